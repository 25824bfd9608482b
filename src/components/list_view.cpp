/*
 * Builds the list widget and carries out its selection, appearance changes, properties, capability
 * tests and event notices. A change in an appearance slot arrives as a notice, is collected while
 * a batch is open or applied at once, and ends in rebuilt row objects or stale heights, new scroll
 * limits and a repaint. Setting up one row's objects runs under a flag that stops handlers from
 * starting it again. Repaint requests pass through Invalidate, which holds them back while
 * BeginUpdate calls are open. Work that must wait is queued with StartIncident.
 */
#include "components/list_view.h"

#include "components/appearance_registry.h"
#include "components/kinetic_scroller.h"
#include "components/list_errors.h"
#include "components/list_item_glyph_button.h"
#include "components/list_item_object.h"
#include "components/list_view_item.h"
#include "components/list_view_style.h"
#include "components/multi_detail_appearances.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

namespace kirn {

// The timer service is a reference member, so it has to be found in the initialiser list. A
// missing service therefore throws before any child widget, slot or row collection exists.
TVOCustomListView::TVOCustomListView(QWidget *parent, const ListPlatformProfile &profile)
    : QWidget(parent)
    , m_profile(profile)
    , m_timerService([]() -> TimerService & {
        TimerService *service = TimerService::Current();
        if (!service)
            throw EUnsupportedPlatformService(QStringLiteral("IFMXTimerService"));
        return *service;
    }())
{
    RegisterMultiDetailAppearances();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setFixedWidth(16);
    m_scrollBar->setVisible(false);
    // With touch tracking the bar is left unconnected, so moving its value does not scroll the
    // list; the kinetic scroller created below does that instead.
    if (!HasTouchTracking())
        QObject::connect(m_scrollBar, &QScrollBar::valueChanged, m_scrollBar, [this] { ScrollBarChange(); });

    // Virtual calls made from a constructor stay in this class, so each slot first gets the null
    // appearance here, even when a TVOListView is being built.
    m_itemAppearanceProperties = std::make_unique<TVOItemAppearanceProperties>(this, TAppearanceType::Item);
    InitializeItemAppearance(*m_itemAppearanceProperties);
    m_itemEditAppearanceProperties = std::make_unique<TVOItemAppearanceProperties>(this, TAppearanceType::ItemEdit);
    InitializeItemAppearance(*m_itemEditAppearanceProperties);
    m_headerAppearanceProperties = std::make_unique<TVOItemAppearanceProperties>(this, TAppearanceType::Header);
    InitializeItemAppearance(*m_headerAppearanceProperties);
    m_footerAppearanceProperties = std::make_unique<TVOItemAppearanceProperties>(this, TAppearanceType::Footer);
    InitializeItemAppearance(*m_footerAppearanceProperties);

    m_listViewItems = std::make_unique<TVOListViewItems>(this);
    m_listViewItems->SetOnNotify([this](TVOListViewItem *row, TVOListViewItems::Notification action) {
        InvalidateHeights();
        // A click waiting for the next tick must not hand out an object of a row that is gone.
        if (action == TVOListViewItems::Notification::Removed && m_clickEventControl
            && m_clickEventControl->Owner() == row)
            m_clickEventControl = nullptr;
    });

    // Without touch tracking m_aniCalc stays null for the control's whole life, so code that uses
    // it has to test it first, as SetPullToRefresh does.
    if (HasTouchTracking()) {
        m_aniCalc = std::make_unique<KineticScroller>(m_timerService);
        m_aniCalc->SetAnimation(true);
        m_aniCalc->SetInterval(8);
        m_aniCalc->SetBoundsAnimation(HasPhysicsStretchyScrolling());
        m_aniCalc->OnChange = [this] { AniCalcChange(); };
        m_aniCalc->OnStart = [this] { AniCalcStart(); };
        m_aniCalc->OnStop = [this] { AniCalcStop(); };
    }
    UpdateScrollingLimits();
}

TVOCustomListView::~TVOCustomListView()
{
    // The timer and the scroller go first because both call back into this object, and no callback
    // may run while the rows and slots below are being taken apart.
    DestroyRecurrentTimer();
    m_aniCalc.reset();
    m_selectionAlphas.clear();
    m_delayedIncidents.clear();
    // Rows go before the appearances that built them.
    m_listViewItems.reset();
    m_itemAppearanceProperties.reset();
    m_itemEditAppearanceProperties.reset();
    m_headerAppearanceProperties.reset();
    m_footerAppearanceProperties.reset();
}

void TVOCustomListView::InitializeItemAppearance(TVOItemAppearanceProperties &slot)
{
    slot.SetAppearanceClass(&TVONullItemObjects::StaticClass());
}

TVOListView::TVOListView(QWidget *parent, const ListPlatformProfile &profile)
    : TVOCustomListView(parent, profile)
{
    // Fills the slots a second time: the base constructor could not reach the override below, and
    // only now does the call resolve to it.
    for (TAppearanceType type :
        { TAppearanceType::Item, TAppearanceType::ItemEdit, TAppearanceType::Header, TAppearanceType::Footer })
        InitializeItemAppearance(*AppearanceSlot(type));
}

void TVOListView::InitializeItemAppearance(TVOItemAppearanceProperties &slot)
{
    using O = TRegisterAppearanceOption;
    // Each slot type has its own registry option, so the four slots can start with four different
    // default appearances.
    O option = O::DefaultItem;
    switch (slot.AppearanceType()) {
    case TAppearanceType::Item:
        option = O::DefaultItem;
        break;
    case TAppearanceType::ItemEdit:
        option = O::DefaultItemEdit;
        break;
    case TAppearanceType::Header:
        option = O::DefaultHeader;
        break;
    case TAppearanceType::Footer:
        option = O::DefaultFooter;
        break;
    }
    slot.SetAppearanceClass(AppearanceRegistry::Instance().FindAppearanceOption(option));
}

// ---- rows and selection ----

TVOListViewItem *TVOCustomListView::GetItem(int index) const
{
    if (index < 0 || index >= m_listViewItems->Count())
        throw ListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_listViewItems->GetItem(index);
}

// Moves the selection in a fixed order: fade out the old row, store the index, scroll, select,
// fade in the new row. An index outside the active rows becomes -1, so with 3 rows a value of 3
// clears the selection.
void TVOCustomListView::SetItemIndexInternal(int value, bool disableSelection, bool disableCrossfade)
{
    if (value < 0 || value > ItemCount() - 1)
        value = -1;
    // Setting the current index again does nothing at all: no scrolling, no selection call and no
    // repaint.
    if (value == m_itemIndex)
        return;
    // Has to run before the assignment below, while m_itemIndex still names the row that loses the
    // selection.
    if (!m_editMode && m_itemIndex != -1 && !disableCrossfade)
        InsertItemCrossFade(m_itemIndex, false);
    m_itemIndex = value;
    if (value != -1)
        ScrollTo(value);
    if (!disableSelection && value != -1)
        m_listViewItems->GetItem(value)->MouseSelect();
    // Reads the field again instead of value, so if MouseSelect led to another selection, the row
    // that is current by then is the one that fades in.
    if (!m_editMode && m_itemIndex != -1 && !disableCrossfade)
        InsertItemCrossFade(m_itemIndex, true);
    Invalidate();
}

void TVOCustomListView::SetItemIndex(int value)
{
    // Only -1 goes through at once while loading. Any other value is parked in the incident's
    // custom data and is not checked against the row count here.
    if (m_loading && value != -1) {
        StartIncident(TDelayedIncident::SetItemIndex, true, 0, value);
        return;
    }
    SetItemIndexInternal(value, false, false);
}

void TVOCustomListView::SetSelected(TVOListViewItem *row)
{
    SetItemIndex(row ? m_listViewItems->IndexOf(row) : -1);
}

void TVOCustomListView::ClearItems()
{
    m_listViewItems->Clear();
    // Written directly rather than through SetItemIndex, which would start a fade for a row that
    // has just been removed.
    m_itemIndex = -1;
}

void TVOCustomListView::SetFilterPredicate(TVOListViewItems::Predicate predicate)
{
    m_listViewItems->SetFilterPredicate(std::move(predicate));
}

// Answers yes for any of three separate reasons: the row is the selected one, it is checked in
// check box mode, or a cross-fade still shows it. The two flags switch the last two reasons on.
bool TVOCustomListView::CanDisplaySelectionForItem(int index, bool includeMultiSelect, bool includeCrossFaded) const
{
    if (index >= 0 && index < ItemCount()) {
        TVOListViewItem *row = m_listViewItems->GetItem(index);
        const bool hasObjects = row->Count() > 0;
        // The selected row counts only as a normal row with objects, outside edit mode and while
        // no row has its delete button open.
        if (index == m_itemIndex && m_showSelection && hasObjects && row->Purpose() == TVOListItemPurpose::None
            && !m_editMode && m_deleteButtonIndex == -1)
            return true;
        if (includeMultiSelect && row->CheckedState() && hasObjects && HasCheckBoxMode())
            return true;
    }
    if (includeCrossFaded) {
        // Looked up outside the range test above, because the fades are kept by index and not by
        // row. An alpha of 0.0001 or less counts as fully faded.
        auto found = m_selectionAlphas.find(index);
        if (found != m_selectionAlphas.end() && found->second.Alpha > 0.0001)
            return true;
    }
    return false;
}

// ---- appearances ----

TVOItemAppearanceProperties *TVOCustomListView::AppearanceSlot(TAppearanceType type)
{
    switch (type) {
    case TAppearanceType::Item:
        return m_itemAppearanceProperties.get();
    case TAppearanceType::ItemEdit:
        return m_itemEditAppearanceProperties.get();
    case TAppearanceType::Header:
        return m_headerAppearanceProperties.get();
    case TAppearanceType::Footer:
        return m_footerAppearanceProperties.get();
    }
    return nullptr;
}

void TVOCustomListView::SetItemObjectsClassName(const QString &name)
{
    m_itemAppearanceProperties->SetAppearanceClassName(name);
}

void TVOCustomListView::SetItemEditObjectsClassName(const QString &name)
{
    m_itemEditAppearanceProperties->SetAppearanceClassName(name);
}

void TVOCustomListView::SetHeaderAppearanceClassName(const QString &name)
{
    m_headerAppearanceProperties->SetAppearanceClassName(name);
}

void TVOCustomListView::SetFooterAppearanceClassName(const QString &name)
{
    m_footerAppearanceProperties->SetAppearanceClassName(name);
}

void TVOCustomListView::SetItemAppearanceName(const QString &name)
{
    m_itemAppearanceProperties->SetName(name);
}

void TVOCustomListView::SetItemEditAppearanceName(const QString &name)
{
    // Unlike the other three name setters, this one resets the delete button index and the check
    // marks first, so that neither is carried over to the new edit appearance.
    SetDeleteButtonIndex(-1);
    m_listViewItems->CheckAll(false);
    m_itemEditAppearanceProperties->SetName(name);
}

void TVOCustomListView::SetHeaderAppearanceName(const QString &name)
{
    m_headerAppearanceProperties->SetName(name);
}

void TVOCustomListView::SetFooterAppearanceName(const QString &name)
{
    m_footerAppearanceProperties->SetName(name);
}

TVOItemAppearanceProperties *TVOCustomListView::SlotForRow(const TVOListViewItem *row) const
{
    // For normal rows an active edit slot wins over the item slot. Null means that the slot for
    // the row's purpose is inactive, and ResetObjects passes that on as no appearance.
    switch (row->Purpose()) {
    case TVOListItemPurpose::None:
        if (m_itemEditAppearanceProperties->GetActive())
            return m_itemEditAppearanceProperties.get();
        return m_itemAppearanceProperties->GetActive() ? m_itemAppearanceProperties.get() : nullptr;
    case TVOListItemPurpose::Header:
        return m_headerAppearanceProperties->GetActive() ? m_headerAppearanceProperties.get() : nullptr;
    case TVOListItemPurpose::Footer:
        return m_footerAppearanceProperties->GetActive() ? m_footerAppearanceProperties.get() : nullptr;
    }
    // Reached only when the purpose holds a value outside the enumeration.
    throw ListAssertion();
}

void TVOCustomListView::ResetObjects(TVOListViewItem *row)
{
    TVOItemAppearanceProperties *slot = SlotForRow(row);
    setUpRowObjects(
        row, slot ? slot->Objects() : nullptr, [row](TVOItemAppearanceObjects &objects) { objects.ResetObjects(row); });
}

void TVOCustomListView::PrepareEditModeObjects(TVOListViewItem *row)
{
    // Takes the edit slot directly, without asking SlotForRow whether that slot is active.
    setUpRowObjects(row, m_itemEditAppearanceProperties->Objects(),
        [row](TVOItemAppearanceObjects &objects) { objects.InitEditModeObjects(row); });
}

// One row's objects at a time: a handler may change appearances, which would set them up again.
void TVOCustomListView::setUpRowObjects(TVOListViewItem *row, TVOItemAppearanceObjects *appearance,
    const std::function<void(TVOItemAppearanceObjects &)> &setUp)
{
    // A nested call leaves its row untouched, without even marking it as having objects.
    if (m_resettingObjects)
        return;
    m_resettingObjects = true;
    // Lowers the flag on every way out, including an exception from a handler; a flag left up
    // would block all later set-ups.
    const auto done = qScopeGuard([this] { m_resettingObjects = false; });
    // Done before the test for an appearance, so a row that gets no objects is marked as well.
    row->SetHasObjects();
    if (!appearance || appearance->IsNull())
        return;
    bool handled = false;
    // A handler that sets handled to true replaces the appearance's own set-up, but
    // OnUpdateObjects below still follows.
    if (OnUpdatingObjects)
        OnUpdatingObjects(this, row, handled);
    if (!handled)
        setUp(*appearance);
    if (OnUpdateObjects)
        OnUpdateObjects(this, row);
}

void TVOCustomListView::ItemAppearanceChange(TVOItemAppearanceProperties *slot)
{
    // Changes that a handler makes to an appearance while a row is being set up are dropped here,
    // otherwise the rows would be rebuilt from inside their own rebuild. Height notices are not
    // dropped in this way.
    if (m_resettingObjects)
        return;
    ListAssert(slot != nullptr);
    if (m_updatingAppearance > 0)
        m_changedAppearanceObjects.insert(slot->Purpose());
    else
        AppearanceResetObjects({ slot->Purpose() });
}

void TVOCustomListView::ItemAppearanceChangeObjects(TVOItemAppearanceProperties *slot)
{
    ItemAppearanceChange(slot);
}

void TVOCustomListView::ItemAppearanceChangeHeight(TVOItemAppearanceProperties *slot)
{
    ListAssert(slot != nullptr);
    if (m_updatingAppearance > 0)
        m_changedAppearanceHeights.insert(slot->Purpose());
    else
        AppearanceResetHeights({ slot->Purpose() });
}

void TVOCustomListView::BeginAppearanceUpdate()
{
    // Only the outermost call empties the sets; a nested one must keep what the batch has
    // collected so far.
    if (m_updatingAppearance == 0) {
        m_changedAppearanceObjects = {};
        m_changedAppearanceHeights = {};
    }
    ++m_updatingAppearance;
}

void TVOCustomListView::EndAppearanceUpdate(TVOListItemPurposes forceInvalidate)
{
    // An end without a matching begin is ignored, so the counter cannot drop below zero.
    if (m_updatingAppearance == 0)
        return;
    if (--m_updatingAppearance > 0)
        return;
    // Rebuilding objects also marks the heights stale, so the second call covers only the purposes
    // left over. With Header forced, None in the changed objects and None and Footer in the
    // changed heights, None and Header are rebuilt and only Footer gets the height reset.
    AppearanceResetObjects(forceInvalidate + m_changedAppearanceObjects);
    AppearanceResetHeights(m_changedAppearanceHeights - forceInvalidate - m_changedAppearanceObjects);
}

TVOListItemPurposes TVOCustomListView::ActivePurposes() const
{
    TVOListItemPurposes active;
    // The slots are tested for null because a notice can arrive while the constructor is still
    // creating them one after another.
    for (const auto *slot : { m_itemEditAppearanceProperties.get(), m_itemAppearanceProperties.get(),
             m_headerAppearanceProperties.get(), m_footerAppearanceProperties.get() })
        if (slot && slot->GetActive())
            active.insert(slot->Purpose());
    return active;
}

void TVOCustomListView::AppearanceResetObjects(TVOListItemPurposes purposes)
{
    // The constructor fills the slots before it creates the rows, and the destructor drops the
    // rows before the slots; a notice at either time ends here.
    if (!m_listViewItems)
        return;
    const TVOListItemPurposes remaining = purposes * ActivePurposes();
    // This return is needed: an empty set handed to the rows' ResetObjects stands for every row,
    // not for none.
    if (remaining.isEmpty())
        return;
    m_listViewItems->ResetObjects(remaining);
    InvalidateHeights();
    UpdateScrollingLimits();
    Invalidate();
}

void TVOCustomListView::AppearanceResetHeights(TVOListItemPurposes purposes)
{
    if (!m_listViewItems)
        return;
    if ((purposes * ActivePurposes()).isEmpty())
        return;
    InvalidateHeights();
    UpdateScrollingLimits();
    Invalidate();
}

void TVOCustomListView::RefreshAppearances(TVOListItemPurposes purposes)
{
    // Passes the set on unfiltered and neither updates the scroll limits nor repaints, which
    // AppearanceResetObjects does; a caller that needs those has to ask for them.
    m_listViewItems->ResetObjects(purposes);
    InvalidateHeights();
}

void TVOCustomListView::ResizeAppearances()
{
    BeginUpdate();
    try {
        RefreshAppearances();
    } catch (...) {
        // Without this the update counter would stay above zero after an exception, and Invalidate
        // would hold back every later repaint.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TVOCustomListView::UpdateAppearanceStyleResources()
{
    // Runs must not nest, since the inner one would lower the flag while the outer one is still
    // rebuilding rows.
    ListAssert(!m_updateStyleResources);
    m_updateStyleResources = true;
    try {
        RefreshAppearances();
    } catch (...) {
        m_updateStyleResources = false;
        throw;
    }
    m_updateStyleResources = false;
}

TVOListItemStyleResources *TVOCustomListView::GetStyleResources()
{
    // The style is applied on demand, when the resources are asked for before it has been.
    if (!m_styleApplied)
        ApplyStyle();
    return &m_styleResources;
}

// ---- properties ----

void TVOCustomListView::SetTransparent(bool value)
{
    if (value == m_transparent)
        return;
    m_transparent = value;
    Invalidate();
}

void TVOCustomListView::SetAlternatingColors(bool value)
{
    if (value == m_alternatingColors)
        return;
    m_alternatingColors = value;
    Invalidate();
}

void TVOCustomListView::SetShowSelection(bool value)
{
    if (value == m_showSelection)
        return;
    m_showSelection = value;
    Invalidate();
}

void TVOCustomListView::SetSelectionCrossfade(bool value)
{
    if (value == m_selectionCrossfade)
        return;
    m_selectionCrossfade = value;
    Invalidate();
}

void TVOCustomListView::SetItemSpaces(const QMarginsF &value)
{
    if (value == m_itemSpaces)
        return;
    m_itemSpaces = value;
    Invalidate();
}

void TVOCustomListView::SetSideSpace(int value)
{
    // Clamped before the comparison, so -5 on a control whose side space is already 0 changes
    // nothing and does not repaint.
    value = std::max(value, 0);
    if (value == m_sideSpace)
        return;
    m_sideSpace = value;
    Invalidate();
}

QString TVOCustomListView::DeleteButtonText() const
{
    // Once the button exists its own text is the answer; the stored text serves until then.
    return m_deleteButton ? m_deleteButton->text() : m_deleteButtonText;
}

void TVOCustomListView::SetDeleteButtonText(const QString &value)
{
    m_deleteButtonText = value;
    if (m_deleteButton)
        m_deleteButton->setText(value);
}

void TVOCustomListView::SetSearchAlwaysOnTop(bool value)
{
    if (value == m_searchAlwaysOnTop)
        return;
    m_searchAlwaysOnTop = value;
    // The flag helps decide whether the search box counts as a list item, so the heights go stale
    // along with it.
    InvalidateHeights();
    Invalidate();
}

void TVOCustomListView::SetPullToRefresh(bool value)
{
    m_pullToRefresh = value;
    // The flag feeds HasPhysicsStretchyScrolling, so it has to be stored before the scroller is
    // given the new result.
    if (m_aniCalc)
        m_aniCalc->SetBoundsAnimation(HasPhysicsStretchyScrolling());
}

void TVOCustomListView::SetSearchVisible(bool value)
{
    if (value == m_searchVisible)
        return;
    m_searchVisible = value;
    // The box is created once, on the first showing and only where the platform offers search.
    // Hiding it later keeps the widget and its text.
    if (value && HasSearchFeatures() && !m_searchEdit) {
        m_searchEdit = new QLineEdit(this);
        m_searchEdit->setPlaceholderText(QStringLiteral("Search"));
        m_searchEdit->setClearButtonEnabled(true);
        m_searchEdit->setFixedHeight(std::max(32, m_searchEdit->sizeHint().height()));
        // The filter is replaced before OnSearchChange runs, so its handler already sees the
        // filtered rows.
        QObject::connect(m_searchEdit, &QLineEdit::textChanged, m_searchEdit, [this](const QString &text) {
            SetFilterPredicate(TVOListViewItems::MakeSearchPredicate(text));
            if (OnSearchChange)
                OnSearchChange(this);
        });
    }
    if (m_searchEdit) {
        m_searchEdit->setVisible(m_searchVisible);
        // Leaves room for a visible 16-pixel scroll bar when there is no touch tracking: a
        // 300-pixel control gives a 284-pixel box.
        m_searchEdit->resize(
            width() - (m_scrollBar->isVisible() && !HasTouchTracking() ? 16 : 0), m_searchEdit->height());
        UpdateSearchEditPos();
    }
    InvalidateHeights();
    Invalidate();
}

// ---- capability tests ----

bool TVOCustomListView::IsRunningOnDesktop()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS) || defined(Q_OS_LINUX)
    return true;
#else
    return false;
#endif
}

bool TVOCustomListView::HasTouchTracking() const
{
    return m_profile.hasSystemInformation && m_profile.touchTracking;
}

bool TVOCustomListView::HasStretchyScrolling() const
{
    return HasTouchTracking() && m_profile.boundsAnimation;
}

bool TVOCustomListView::HasPhysicsStretchyScrolling() const
{
    // Pull-to-refresh alone is enough to switch the bounds animation on, even where the profile
    // has none, but touch tracking is required in both cases.
    return HasTouchTracking() && (m_pullToRefresh || HasStretchyScrolling());
}

bool TVOCustomListView::HasSearchFeatures() const
{
    return m_profile.hasListingService && (m_profile.searchStayOnTop || m_profile.searchAsFirstItem);
}

bool TVOCustomListView::HasSearchAsItem() const
{
    // The box counts as an item only while its text is empty, and a box not created yet counts as
    // empty. Being pinned takes both the control's flag and the platform's.
    return m_searchVisible && m_profile.hasListingService && !(m_searchAlwaysOnTop && m_profile.searchStayOnTop)
        && m_profile.searchAsFirstItem && (!m_searchEdit || m_searchEdit->text().isEmpty());
}

bool TVOCustomListView::IsDeleteModeAllowed() const
{
    return m_profile.hasListingService && m_profile.editModeDelete;
}

bool TVOCustomListView::HasScrollingStretchGlow() const
{
    return m_profile.hasListingService && m_profile.transitionScrollGlow;
}

bool TVOCustomListView::HasPullRefreshStroke() const
{
    // Drawn while the refresh animation plays or the list is being pulled, on platforms whose
    // profile lacks its own pull-to-refresh transition.
    return m_profile.hasListingService && !m_profile.transitionPullToRefresh
        && (m_pullRefreshAnimation == TPullRefreshAnimation::Playing || GetPullRefreshStrength() > 0);
}

bool TVOCustomListView::HasCheckBoxMode() const
{
    if (!m_editMode)
        return false;
    const QString &name = m_itemEditAppearanceProperties->Name();
    static const QStringList checkNames { QStringLiteral("ListItemShowCheck"),
        QStringLiteral("ListItemRightDetailShowCheck"), QStringLiteral("ImageListItemShowCheck"),
        QStringLiteral("ImageListItemRightButtonShowCheck"), QStringLiteral("ImageListItemBottomDetailShowCheck"),
        QStringLiteral("ImageListItemBottomDetailRightButtonShowCheck") };
    static const QStringList deleteNames { QStringLiteral("ListItemRightDetailDelete"),
        QStringLiteral("ImageListItemDelete"), QStringLiteral("ImageListItemRightButtonDelete") };
    // The mode follows from the edit appearance's name, compared with letter case. The three
    // delete appearances count as check box ones only where the platform does not allow delete
    // mode.
    return checkNames.contains(name) || (!IsDeleteModeAllowed() && deleteNames.contains(name));
}

// ---- notices and events ----

void TVOCustomListView::DoChange()
{
    // Queued before the handler runs, so the later repaint notice is already waiting whatever
    // OnChange does.
    StartIncident(TDelayedIncident::ChangeRepainted, false, 0.1);
    if (OnChange)
        OnChange(this);
}

void TVOCustomListView::DoChangeRepainted()
{
    if (OnChangeRepainted)
        OnChangeRepainted(this);
}

void TVOCustomListView::DoItemChange(TVOListViewItem *row)
{
    // The checked state sets the direction of the fade: in for a row just checked, out for one
    // just unchecked.
    if (m_selectionCrossfade)
        InsertItemCrossFade(m_listViewItems->IndexOf(row), row->CheckedState());
    if (OnItemChange)
        OnItemChange(this, row);
}

void TVOCustomListView::DoItemClick(TVOListViewItem *row)
{
    if (OnItemClick)
        OnItemClick(this, row);
    // Comes after the handler, so a change of the checked state made there is included.
    if (row)
        row->SyncCheckedState();
}

void TVOCustomListView::DoButtonClick(TVOListItemSimpleControl *object)
{
    auto *row = dynamic_cast<TVOListViewItem *>(object->Owner());
    // The object has to belong to a row; any other owner, or none, raises an assertion.
    ListAssert(row != nullptr);
    if (OnButtonClick)
        OnButtonClick(this, row, object);
    m_clickEventControl = object;
    StartIncident(TDelayedIncident::ClickEvent, true, 0);
}

void TVOCustomListView::DoButtonChange(TVOListItemGlyphButton *object)
{
    auto *row = dynamic_cast<TVOListViewItem *>(object->Owner());
    if (OnButtonChange)
        OnButtonChange(this, row, object);
}

void TVOCustomListView::DoEditModeChange()
{
    if (OnEditModeChange)
        OnEditModeChange(this);
}

void TVOCustomListView::DoEditModeChanging(bool &handled)
{
    if (OnEditModeChanging)
        OnEditModeChanging(this, handled);
}

void TVOCustomListView::BeginUpdate()
{
    ++m_updating;
}

void TVOCustomListView::EndUpdate()
{
    if (m_updating == 0)
        return;
    // However many repaints were asked for meanwhile, the last EndUpdate asks for one, and for
    // none if nobody did.
    if (--m_updating == 0 && m_needRepaint) {
        m_needRepaint = false;
        update();
    }
}

void TVOCustomListView::Invalidate()
{
    if (m_updating > 0) {
        m_needRepaint = true;
        return;
    }
    update();
}

} // namespace kirn
