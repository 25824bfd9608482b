// The system's list control: one widget that owns its rows, draws each kind of row with the row
// appearance chosen for its slot, keeps the selection, runs edit mode and the swipe-to-delete button,
// filters through an optional search box, scrolls kinetically with touch (with pull-to-refresh) or
// with its scroll bar, and paints every row itself. Every deferred and animated step runs on one
// 16 ms timer that exists only while something is pending.
#pragma once

#include "components/item_appearance_properties.h"
#include "components/list_item_style_resources.h"
#include "components/list_platform_profile.h"
#include "components/list_view_host.h"
#include "components/list_view_items.h"
#include "components/timer_service.h"

#include <QMarginsF>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLineEdit;
class QPainter;
class QPushButton;
class QScrollBar;

namespace kirn {

// Only declared here, although m_aniCalc owns one through a unique_ptr. The control's constructor
// and destructor must therefore be defined where the full class is known.
class KineticScroller;
class StyleImage;
class TVOCustomListView;
class TVOListItemObject;

// The platform lacks a service the control cannot do without.
class EUnsupportedPlatformService : public Error {
public:
    // Puts the name into the message: "IFMXTimerService" gives "Unsupported platform service:
    // IFMXTimerService".
    explicit EUnsupportedPlatformService(const QString &service)
        : Error(QStringLiteral("Unsupported platform service: %1").arg(service))
    {
    }
};

using TNotifyListEvent = std::function<void(TVOCustomListView *sender)>;
using TItemEvent = std::function<void(TVOCustomListView *sender, TVOListViewItem *item)>;
using TItemClickEventEx = std::function<void(
    TVOCustomListView *sender, int itemIndex, QPointF localClickPos, TVOListItemObject *itemObject)>;
using TItemControlEvent
    = std::function<void(TVOCustomListView *sender, TVOListViewItem *item, TVOListItemSimpleControl *object)>;
using THandleChangeEvent = std::function<void(TVOCustomListView *sender, bool &handled)>;
using TUpdatingObjectsEvent = std::function<void(TVOCustomListView *sender, TVOListViewItem *item, bool &handled)>;
using TDeletingItemEvent = std::function<void(TVOCustomListView *sender, int index, bool &canDelete)>;
using TDeleteItemEvent = std::function<void(TVOCustomListView *sender, int index)>;
using TDeleteChangeVisibilityEvent = std::function<void(TVOCustomListView *sender, bool value)>;

// Rows, row objects and appearance slots talk to the control through ListViewHost, while Qt drives
// it as a widget. Its events are plain function fields rather than signals, so each holds one
// handler, and assigning a new one replaces the old.
class TVOCustomListView : public QWidget, public ListViewHost {
public:
    enum class TDelayedIncident { ChangeRepainted, Invalidate, SetItemIndex, ClickEvent };
    // One queued piece of deferred work. The entry holds values only, so anything larger that it
    // needs, such as the clicked object, has to be kept in a field of the control.
    struct TDelayedIncidentEntry {
        TDelayedIncident Incident;
        bool Triggered = false;
        double StartTime = 0;
        double TimeToWait = 0;
        // For SetItemIndex this is the row index to select; incidents started without a value
        // carry 0.
        qint64 CustomData = 0;
    };
    // The fade of one row's selection mark. CanDisplaySelectionForItem treats an Alpha above
    // 0.0001 as still visible.
    struct TItemSelectionAlpha {
        double StartTime = 0;
        double Alpha = 0;
        double StartAlpha = 0;
    };
    enum class TTransitionType { None, EditMode, DeleteMode };
    enum class TInternalDragMode { None, Drag, Swype };
    enum class TPullRefreshAnimation { NotPlaying, Playing, Finished };

    // Press travel that turns into a swipe or a drag, and the wait of a touch tap.
    static constexpr double kSwipeThreshold = 40;
    static constexpr double kDragThreshold = 10;
    static constexpr double kTapSelectDelay = 0.25;
    // Milliseconds between ticks, which gives about 62 ticks a second (1000 / 16 = 62.5).
    static constexpr int kRecurrentTimerInterval = 16;
    static constexpr double kDeleteButtonWidth = 72;

    // The timer service is the platform's current one; none raises EUnsupportedPlatformService.
    explicit TVOCustomListView(
        QWidget *parent = nullptr, const ListPlatformProfile &profile = ListPlatformProfile::Current());
    // Defined in the source file because it has to destroy the KineticScroller, which is an
    // incomplete type here.
    ~TVOCustomListView() override;

    const ListPlatformProfile &Profile() const { return m_profile; }

    // ---- rows and selection ----
    TVOListViewItems &Items() override { return *m_listViewItems; }
    // The limit for every index that GetItem and SetItemIndex accept. With no rows no index is
    // valid, and SetItemIndexInternal turns any value into -1.
    int ItemCount() const { return m_listViewItems->Count(); }
    // The active row at the index; raises "List index out of bounds (%d)" outside 0..ItemCount-1.
    TVOListViewItem *GetItem(int index) const;
    int ItemIndex() const override { return m_itemIndex; }
    void SetItemIndex(int value) override;
    // The first flag leaves out the call to the row's MouseSelect, the second both cross-fades.
    // Scrolling to the row and the repaint happen in either case.
    void SetItemIndexInternal(int value, bool disableSelection = false, bool disableCrossfade = false) override;
    // A bare write without range check, scrolling, fade, selection call or repaint. The caller
    // must supply an index that is already right for the active rows, or -1.
    void StoreItemIndex(int value) override { m_itemIndex = value; }
    TVOListViewItem *Selected() { return GetSelected(); }
    // A null row clears the selection. Any other goes through SetItemIndex, so during loading it
    // waits like an index does.
    void SetSelected(TVOListViewItem *row);
    // Empties the list without selection events.
    void ClearItems();
    // Typing in the search box sets a predicate through this same method, so one given by a screen
    // lasts only until the search text next changes.
    void SetFilterPredicate(TVOListViewItems::Predicate predicate);

    // ---- appearances ----
    TVOItemAppearanceProperties *AppearanceSlot(TAppearanceType type) override;
    QString ItemAppearanceClassName() const { return m_itemAppearanceProperties->AppearanceClassName(); }
    QString ItemEditAppearanceClassName() const { return m_itemEditAppearanceProperties->AppearanceClassName(); }
    QString HeaderAppearanceClassName() const { return m_headerAppearanceProperties->AppearanceClassName(); }
    QString FooterAppearanceClassName() const { return m_footerAppearanceProperties->AppearanceClassName(); }
    // By registered class name, ignoring letter case; an unknown name gives rows no objects.
    void SetItemObjectsClassName(const QString &name);
    void SetItemEditObjectsClassName(const QString &name);
    void SetHeaderAppearanceClassName(const QString &name);
    void SetFooterAppearanceClassName(const QString &name);
    // By registered display name ("" the empty appearance, "Null" none).
    QString ItemAppearanceName() const { return m_itemAppearanceProperties->Name(); }
    void SetItemAppearanceName(const QString &name);
    void SetItemEditAppearanceName(const QString &name);
    void SetHeaderAppearanceName(const QString &name);
    void SetFooterAppearanceName(const QString &name);
    // The current row appearances of normal and edit-mode rows.
    TVOItemAppearanceObjects *ItemObjects() const { return m_itemAppearanceProperties->Objects(); }
    TVOItemAppearanceObjects *ItemEditObjects() const { return m_itemEditAppearanceProperties->Objects(); }
    // The height held by the slot for normal rows; GetItemHeight answers for one particular row.
    int ItemHeight() const { return m_itemAppearanceProperties->GetHeight(); }
    void SetItemHeight(int value) { m_itemAppearanceProperties->SetHeight(value); }
    int ItemEditHeight() const { return m_itemEditAppearanceProperties->GetHeight(); }
    void SetItemEditHeight(int value) { m_itemEditAppearanceProperties->SetHeight(value); }
    int HeaderHeight() const { return m_headerAppearanceProperties->GetHeight(); }
    void SetHeaderHeight(int value) { m_headerAppearanceProperties->SetHeight(value); }
    int FooterHeight() const { return m_footerAppearanceProperties->GetHeight(); }
    void SetFooterHeight(int value) { m_footerAppearanceProperties->SetHeight(value); }

    void BeginAppearanceUpdate() override;
    // Rows of the purposes in forceInvalidate are rebuilt even if no change was collected for
    // them, provided that a slot with that purpose is active. Only the call that closes the
    // outermost batch does any work.
    void EndAppearanceUpdate(TVOListItemPurposes forceInvalidate) override;
    void ItemAppearanceChange(TVOItemAppearanceProperties *slot) override;
    // Treated exactly like ItemAppearanceChange, to which it forwards.
    void ItemAppearanceChangeObjects(TVOItemAppearanceProperties *slot) override;
    void ItemAppearanceChangeHeight(TVOItemAppearanceProperties *slot) override;
    void ResetObjects(TVOListViewItem *row) override;
    void PrepareEditModeObjects(TVOListViewItem *row) override;
    // Rebuilds the objects of the rows with these purposes (every row for an empty set).
    void RefreshAppearances(TVOListItemPurposes purposes = {});

    // ---- properties ----
    bool EditMode() const override { return m_editMode; }
    void SetEditMode(bool value);
    bool CanSwipeDelete() const { return m_canSwipeDelete; }
    void SetCanSwipeDelete(bool value) { m_canSwipeDelete = value; }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    bool AllowSelection() const { return m_allowSelection; }
    // Only stores the flag. A selection already made stays, and no repaint is asked for, unlike
    // with SetShowSelection.
    void SetAllowSelection(bool value) { m_allowSelection = value; }
    bool AlternatingColors() const { return m_alternatingColors; }
    void SetAlternatingColors(bool value);
    bool ShowSelection() const { return m_showSelection; }
    void SetShowSelection(bool value);
    bool SelectionCrossfade() const { return m_selectionCrossfade; }
    void SetSelectionCrossfade(bool value);
    QMarginsF ItemSpaces() const override { return m_itemSpaces; }
    void SetItemSpaces(const QMarginsF &value);
    int SideSpace() const { return m_sideSpace; }
    void SetSideSpace(int value);
    QString DeleteButtonText() const;
    void SetDeleteButtonText(const QString &value);
    bool AutoTapScroll() const { return m_autoTapScroll; }
    void SetAutoTapScroll(bool value) { m_autoTapScroll = value; }
    int AutoTapTreshold() const { return m_autoTapTreshold; }
    void SetAutoTapTreshold(int value) { m_autoTapTreshold = value; }
    bool DisableMouseWheel() const { return m_disableMouseWheel; }
    void SetDisableMouseWheel(bool value) { m_disableMouseWheel = value; }
    bool SearchVisible() const { return m_searchVisible; }
    void SetSearchVisible(bool value);
    bool SearchAlwaysOnTop() const { return m_searchAlwaysOnTop; }
    void SetSearchAlwaysOnTop(bool value);
    bool PullToRefresh() const { return m_pullToRefresh; }
    void SetPullToRefresh(bool value);
    // Null until the box has been switched on for the first time on a platform with search
    // features, so callers must test it.
    QLineEdit *SearchEdit() const { return m_searchEdit; }
    // Exists from construction on, also with touch tracking, where changes to its value are not
    // listened to.
    QScrollBar *ScrollBar() const { return m_scrollBar; }
    // Null as long as no delete button has been created; DeleteButtonText and SetDeleteButtonText
    // both allow for that.
    QPushButton *DeleteButton() const { return m_deleteButton; }

    // While the control is being loaded, a selection waits for the first timer tick.
    void SetLoading(bool value) { m_loading = value; }

    // ---- capability tests ----
    static bool IsRunningOnDesktop();
    // The constructor chooses between scroll bar and kinetic scroller by this answer, so it must
    // stay the same afterwards. It reads only the profile copy taken at construction.
    bool HasTouchTracking() const;
    bool HasStretchyScrolling() const;
    bool HasPhysicsStretchyScrolling() const;
    bool HasSearchFeatures() const;
    // Whether the search box scrolls along as the first item instead of staying in place. The
    // answer changes with the text in the box, so it should be asked afresh and not stored.
    bool HasSearchAsItem() const;
    bool IsDeleteModeAllowed() const override;
    bool HasScrollingStretchGlow() const;
    bool HasPullRefreshStroke() const;
    bool HasCheckBoxMode() const;
    bool CanDisplaySelectionForItem(int index, bool includeMultiSelect, bool includeCrossFaded) const;
    // Half strength in edit mode, full strength otherwise.
    double GetDefaultSelectionAlpha() const { return m_editMode ? 0.5 : 1; }

    // ---- layout and scrolling ----
    int GetItemHeight(int index) const;
    void UpdateItemLookups();
    int FindItemAbsoluteAt(int viewAt);
    // Just raises a flag, so it costs nothing to call repeatedly. It neither recomputes the sums
    // nor asks for a repaint.
    void InvalidateHeights() override { m_heightSumsNeedUpdate = true; }
    // The row's rectangle in control coordinates; empty for an index outside the active rows.
    QRectF GetItemRect(int index);
    QRectF GetItemRelRect(int index, const QRectF &locRect, double sideSpace = 0) const;
    QRectF GetHeaderRelRect(int startItem, int headerIndex, const QRectF &locRect, double sideSpace = 0) const;
    QMarginsF GetFinalItemSpaces(bool forceIncludeScrollBar) const override;
    int MaxKnownHeight() const { return m_maxKnownHeight; }
    double ScrollViewPos() const { return m_scrollViewPos; }
    void SetScrollViewPos(double value);
    double GetMaxScrollViewPos() const;
    void UpdateScrollingLimits() override;
    void ScrollTo(int index);
    double ScrollScale() const { return m_scrollScale; }
    double GetSeparatorLineHeight() const;
    double AlignValueToPixel(double value) const;
    // Null on a control without touch tracking.
    KineticScroller *AniCalc() const { return m_aniCalc.get(); }
    bool ScrollingActive() const { return m_scrollingActive; }
    double ScrollStretchStrength() const { return m_scrollStretchStrength; }

    // ---- painting ----
    // Paints the control on the canvas at the given device-pixel scale.
    void PaintTo(QPainter &canvas, double scale);
    void Invalidate() override;
    // Takes the same path as Invalidate, so open BeginUpdate calls hold it back too.
    void RepaintControl() override { Invalidate(); }
    // Calls nest and must be paired with EndUpdate, also when an exception is thrown in between,
    // or the control stops asking for repaints.
    void BeginUpdate() override;
    void EndUpdate() override;
    // True only while UpdateAppearanceStyleResources rebuilds the rows, which lets row objects
    // tell that rebuild from an ordinary one.
    bool UpdatingStyleResources() const override { return m_updateStyleResources; }
    double GetAbsoluteOpacity() const override { return 1; }
    // Points to a member of the control, so the result must not be deleted and is valid only as
    // long as the control lives.
    TVOListItemStyleResources *GetStyleResources() override;
    double Width() const override { return width(); }
    // Counts of paints (tests and the benchmark read it).
    int PaintCount() const { return m_paintCount; }

    // ---- rows ask the controller ----
    double GetEditModeTransitionAlpha() const override { return m_editModeTransitionAlpha; }
    double GetDeleteModeTransitionAlpha() const override { return m_deleteModeTransitionAlpha; }
    void FeedbackItemClickChecked(TVOListItem *item, bool checked) override;
    double GetItemEditOffset(TVOListItem *item) const override;
    double GetItemDeleteCutoff(TVOListItem *item) const override;
    double GetItemCurrentSelectionAlpha(TVOListItem *item) const override;
    // A rectangle at the origin with the widget's full size, not four insets: a 300 by 500 control
    // gives (0, 0, 300, 500).
    QRectF GetClientMargins() const override { return QRectF(0, 0, width(), height()); }

    // ---- input (the widget's events come here) ----
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    void MouseMove(Qt::KeyboardModifiers shift, double x, double y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y);
    void MouseWheel(Qt::KeyboardModifiers shift, int wheelDelta, bool horizontal, bool &handled);
    // Returns whether the key was consumed.
    bool KeyDown(int key, QChar keyChar, Qt::KeyboardModifiers shift);
    void DoMouseLeave();
    TVOListItemObject *FindLocalItemObjectAtPosition(int itemIndex, QPointF position);

    // ---- edit mode, delete button, incidents ----
    int DeleteButtonIndex() const { return m_deleteButtonIndex; }
    // An index of -1 means no row has the button open. While another value is held,
    // CanDisplaySelectionForItem no longer reports a row merely for being the selected one.
    void SetDeleteButtonIndex(int newIndex);
    void DoDeleteButtonClick();
    // DoChange starts its incident untriggered with a wait of 0.1. A selection parked during
    // loading and a button click start triggered with no wait.
    void StartIncident(TDelayedIncident incident, bool triggered, double timeToWait, qint64 customData = 0);
    void TriggerIncidents(TDelayedIncident incident, bool resetStartupTime);
    bool HasRecurrentTimerEvents() const;
    bool HasRecurrentTimer() const { return m_recurrentTimerHandle != 0; }
    TTransitionType TransitionType() const { return m_transitionType; }

    // ---- animations and pull-to-refresh ----
    void InsertItemCrossFade(int index, bool showAnimation);
    double GetItemSelectionAlpha(int index) const;
    // Tells only whether fade entries exist, whatever their alpha is at the moment.
    bool HasSelectionAlphas() const { return !m_selectionAlphas.empty(); }
    double GetPullRefreshStrength() const;
    int GetPullRefreshIndicatorSteps() const;
    double GetPullRefreshIndicatorAlpha() const;
    double GetPullRefreshStrokeWidth() const;
    TPullRefreshAnimation PullRefreshAnimation() const { return m_pullRefreshAnimation; }
    bool PullRefreshTriggered() const { return m_pullRefreshTriggered; }

    // ---- events ----
    TNotifyListEvent OnChange;
    // Follows OnChange at a distance: DoChange queues the incident for it and then calls OnChange
    // directly.
    TNotifyListEvent OnChangeRepainted;
    TNotifyListEvent OnSearchChange;
    TItemEvent OnItemClick;
    TItemClickEventEx OnItemClickEx;
    // Called after the row's fade has been started, if SelectionCrossfade is on.
    TItemEvent OnItemChange;
    THandleChangeEvent OnEditModeChanging;
    TNotifyListEvent OnEditModeChange;
    TItemControlEvent OnButtonClick;
    TItemControlEvent OnButtonChange;
    // Called once a row's objects are set up, also when an OnUpdatingObjects handler did the work
    // itself. Rows without an appearance do not raise it.
    TItemEvent OnUpdateObjects;
    // Called before the set-up; setting handled to true skips the appearance's own work.
    // Appearance changes made inside the handler do not trigger another rebuild.
    TUpdatingObjectsEvent OnUpdatingObjects;
    TDeleteChangeVisibilityEvent OnDeleteChangeVisible;
    TDeletingItemEvent OnDeletingItem;
    TDeleteItemEvent OnDeleteItem;
    TNotifyListEvent OnPullRefresh;

    // ---- notices from rows ----
    void DoItemChange(TVOListViewItem *row) override;
    void DoChange() override;
    // The host interface asks for this notice, but the control has nobody to pass it on to.
    void ObserversListSelectionChanged() override { }
    void DoButtonClick(TVOListItemSimpleControl *object) override;
    void DoButtonChange(TVOListItemGlyphButton *object) override;

protected:
    virtual void ScrollStretchChanged();
    // This method and the three below raise the events of the same names. An override that leaves
    // out the base call silences the event, and for DoItemClick it also skips syncing the row's
    // checked state.
    virtual void DoChangeRepainted();
    virtual void DoItemClick(TVOListViewItem *row);
    virtual void DoEditModeChange();
    virtual void DoEditModeChanging(bool &handled);
    // Gives a new slot its first appearance (this class: none).
    virtual void InitializeItemAppearance(TVOItemAppearanceProperties &slot);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Shared by ResetObjects and PrepareEditModeObjects, which differ only in the appearance and
    // in setUp. The callback runs at most once and before the method returns, so it may capture
    // the row pointer.
    void setUpRowObjects(TVOListViewItem *row, TVOItemAppearanceObjects *appearance,
        const std::function<void(TVOItemAppearanceObjects &)> &setUp);
    // structure
    void AppearanceResetObjects(TVOListItemPurposes purposes);
    // Leaves the row objects alone and only makes the heights stale, then renews the scroll limits
    // and repaints. Purposes without an active slot are ignored.
    void AppearanceResetHeights(TVOListItemPurposes purposes);
    TVOListItemPurposes ActivePurposes() const;
    void ResizeAppearances();
    void UpdateAppearanceStyleResources();
    void ApplyStyle();
    void UpdateSearchEditPos();
    // Null when the slot for the row's purpose is inactive.
    TVOItemAppearanceProperties *SlotForRow(const TVOListViewItem *row) const;

    // scrolling
    void UpdateScrollViewPos(double value);
    void UpdateScrollBar();
    void ScrollBarChange();
    void AniCalcChange();
    void AniCalcStart();
    void AniCalcStop();
    void UpdateScrollStretchStrength(double value);
    double SearchHeight() const;
    bool SearchShownAsItem() const;

    // painting
    void DrawListItems(QPainter &canvas, double absOpacity);
    void DrawIndexFill(QPainter &canvas, int index, const QRectF &locRect, double opacity);
    void DrawHeaderItem(QPainter &canvas, const QRectF &locRect, int startItem, int headerIndex, double opacity);
    int GetNumberOfPassesForObjects(int startItem, int endItem);
    int GetNumberOfSubPassesForObjects(int startItem, int endItem);
    void PaintPullRefreshIndicator(QPainter &canvas, double strength, double opacity);
    void PaintPullRefreshStroke(QPainter &canvas, double strength, double opacity);
    void PaintScrollingStretchGlow(QPainter &canvas, double intensity, double opacity);

    // input
    int RowAt(double y);
    QPointF PointInRow(int row, double x, double y);
    // Always agrees, so nothing can veto a selection at this point.
    bool ObserversBeforeSelection() { return true; }
    void PressSelection(int index);
    void ReleaseSelection(int index);
    void TapSelection(int index);
    void ProcessTapSelectItem();
    void AnimateScrollToTop(double seconds);
    void ProcessScrollAnimation();

    // edit mode and incidents
    void EditModeAppearances();
    void ProcessDelayedIncidents();
    void ProcessIncident(const TDelayedIncidentEntry &entry);
    void UpdateRecurrentTimer();
    void DestroyRecurrentTimer();
    void RecurrentTimerEvent();

    // animations
    void ProcessSelectionAlphas();
    void InitEditModeAnimation();
    void ResetEditModeAnimation();
    void InitDeleteModeAnimation();
    void ResetDeleteModeAnimation();
    void ProcessTransitionAnimation();
    void UpdateDeleteButtonLayout();
    void UpdatePullRefreshState();
    void StartPullRefreshAnimation();
    void ProcessPullRefreshAnimation();

    ListPlatformProfile m_profile;
    // Bound once during construction and also handed to the kinetic scroller, so the service has
    // to outlive the control.
    TimerService &m_timerService;
    // Declared before the slots, so the default reverse order would destroy the slots first. The
    // destructor resets the rows explicitly to keep them from outliving the appearances that built
    // them.
    std::unique_ptr<TVOListViewItems> m_listViewItems;
    bool m_painting = false;
    // Up while one row's objects are being set up; nested set-ups and object change notices are
    // ignored meanwhile.
    bool m_resettingObjects = false;
    // All four slots exist from the end of construction until the destructor, so the accessors
    // above use them without a null test.
    std::unique_ptr<TVOItemAppearanceProperties> m_itemAppearanceProperties;
    std::unique_ptr<TVOItemAppearanceProperties> m_itemEditAppearanceProperties;
    std::unique_ptr<TVOItemAppearanceProperties> m_headerAppearanceProperties;
    std::unique_ptr<TVOItemAppearanceProperties> m_footerAppearanceProperties;
    // Zero means that no timer is running.
    TimerService::Handle m_recurrentTimerHandle = 0;
    std::vector<TDelayedIncidentEntry> m_delayedIncidents;
    // Keyed by row index rather than by row, so an entry stays with the position and not with the
    // row that was there when the fade began.
    std::map<int, TItemSelectionAlpha> m_selectionAlphas;
    // Either -1 or an index that was valid when SetItemIndexInternal stored it. StoreItemIndex
    // writes here unchecked.
    int m_itemIndex = -1;
    std::unique_ptr<KineticScroller> m_aniCalc;
    double m_scrollViewPos = 0;
    QPointF m_mouseDownAt;
    QPointF m_mouseClickPrev;
    QPointF m_mouseClickDelta;
    bool m_mouseClicked = false;
    int m_mouseClickIndex = -1;
    int m_mouseEventIndex = -1;
    int m_mouseSetItemIndex = -1;
    // Left, top, right, bottom: 10 and 11 at the sides take 21 off the width, and nothing is taken
    // off the height.
    QMarginsF m_itemSpaces { 10, 0, 11, 0 };
    double m_mousePrevScrollPos = 0;
    int m_clickEventItemIndex = -1;
    QPointF m_clickEventMousePos;
    // Borrowed from a row between a button click and the ClickEvent incident that it queues. The
    // rows' Removed notice clears it when its owner goes, so that it never points into a deleted
    // row.
    TVOListItemObject *m_clickEventControl = nullptr;
    std::vector<int> m_heightSums;
    // Starts raised because no sums have been computed yet.
    bool m_heightSumsNeedUpdate = true;
    int m_maxKnownHeight = 0;
    int m_sideSpace = 0;
    double m_scrollScale = 1;
    TAlphaColor m_backgroundStyleColor = kListWhite;
    TAlphaColor m_selectionStyleColor = kListBlue;
    TAlphaColor m_itemStyleFillColor = kListWhite;
    TAlphaColor m_itemStyleFillAltColor = kListWhite;
    TAlphaColor m_itemStyleFrameColor = kListBlack;
    // Neither this pointer nor the next is freed by the control; null means there is no image.
    const StyleImage *m_selectionStyleImage = nullptr;
    const StyleImage *m_headerStyleImage = nullptr;
    QScrollBar *m_scrollBar = nullptr;
    bool m_scrollBarOpaque = false;
    bool m_transparent = false;
    bool m_allowSelection = true;
    bool m_alternatingColors = false;
    bool m_scrollingActive = false;
    bool m_scrollingMouseTouch = false;
    bool m_needShowScrollBar = false;
    int m_tapSelectItemIndex = -1;
    int m_tapSelectNewIndexApplied = -1;
    double m_tapSelectStartTime = 0;
    bool m_showSelection = true;
    bool m_autoTapScroll = false;
    int m_autoTapTreshold = 8;
    int m_autoTapDistance = 0;
    // Kept so that a text set before the button exists is not lost.
    QString m_deleteButtonText = QStringLiteral("Delete");
    bool m_editMode = false;
    bool m_canSwipeDelete = true;
    int m_deleteButtonIndex = -1;
    int m_prevDeleteButtonIndex = -1;
    // The number of open BeginAppearanceUpdate calls; notices are collected while it is above
    // zero.
    int m_updatingAppearance = 0;
    // This set and the next are emptied when a new outermost batch begins, not when one ends, so
    // between batches they still hold the last batch's purposes.
    TVOListItemPurposes m_changedAppearanceObjects;
    TVOListItemPurposes m_changedAppearanceHeights;
    TVOListItemStyleResources m_styleResources;
    bool m_styleApplied = false;
    bool m_updateStyleResources = false;
    bool m_disableMouseWheel = false;
    double m_transitionStartTime = 0;
    TTransitionType m_transitionType = TTransitionType::None;
    double m_editModeTransitionAlpha = 0;
    double m_deleteModeTransitionAlpha = 0;
    QWidget *m_deleteLayout = nullptr;
    QPushButton *m_deleteButton = nullptr;
    TInternalDragMode m_dragListMode = TInternalDragMode::None;
    // A child widget, deleted by Qt along with the control. It is hidden rather than destroyed
    // when the search is switched off.
    QLineEdit *m_searchEdit = nullptr;
    bool m_searchVisible = false;
    // Pins the box only where the profile's searchStayOnTop agrees; otherwise searchAsFirstItem
    // decides whether it scrolls with the rows.
    bool m_searchAlwaysOnTop = true;
    bool m_selectionCrossfade = false;
    bool m_pullToRefresh = false;
    bool m_pullRefreshTriggered = false;
    TPullRefreshAnimation m_pullRefreshAnimation = TPullRefreshAnimation::NotPlaying;
    double m_pullRefreshAnimationStartTime = 0;
    double m_pullRefreshAnimationStopTime = 0;
    double m_scrollStretchStrength = 0;
    bool m_loading = false;
    bool m_selectionAppliedDuringPress = false;
    // The number of open BeginUpdate calls.
    int m_updating = 0;
    // Raised by Invalidate while updates are held back, and lowered by the last EndUpdate when it
    // asks for the repaint.
    bool m_needRepaint = false;
    int m_paintCount = 0;
    // The animation of ScrollViewPos back to the top after a tap in the top band.
    bool m_scrollAnimating = false;
    double m_scrollAnimationStart = 0;
    double m_scrollAnimationDuration = 0;
    double m_scrollAnimationFrom = 0;
};

// The list control that forms and screens place: its slots start with the registered defaults.
class TVOListView : public TVOCustomListView {
public:
    // Adds no state of its own; it differs from the base only in what the slots start with.
    explicit TVOListView(
        QWidget *parent = nullptr, const ListPlatformProfile &profile = ListPlatformProfile::Current());

protected:
    // A further subclass with its own override must also call it for the four slots from its own
    // constructor, because calls made during base construction do not reach it.
    void InitializeItemAppearance(TVOItemAppearanceProperties &slot) override;
};

} // namespace kirn
