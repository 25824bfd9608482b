// The add-items page's life cycle, its modes, the area panel and the rows of the area's items.
#include "screens/inventory/add_items_view.h"
#include "app/shown_script_states.h"

#include "app/area_item_details.h"
#include "app/area_item_lookup.h"
#include "app/area_stages.h"
#include "app/area_visibility.h"
#include "app/controls/button_styles.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/list_view_setup.h"
#include "app/presentation_controller.h"
#include "app/unique_area_items.h"
#include "app/vo_application.h"
#include "components/list_value.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "helpers/number_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/global_properties.h"
#include "model/json/json_marshaller.h"
#include "model/json/transformation.h"
#include "model/vo_settings.h"
#include "proposal/measures_engine.h"
#include "screens/editors/sub_controller_lv_area_info.h"
#include "screens/inventory/add_items_page.h"
#include "screens/inventory/list_view_display.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>

namespace kirn {

namespace {

// Builds the data for one row button and gives the caller ownership. It sits in this file's
// unnamed namespace, so it does not clash with the helper of the same name in the search half.
std::unique_ptr<TVOActionButtonInstanceData> button(bool visible, const QString &text, const QString &background,
    TAlphaColor backgroundColor, const QString &foreground, TAlphaColor foregroundColor)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = visible;
    data->Text = text;
    data->BackgroundGlyph = background;
    data->BackgroundGlyphColor = backgroundColor;
    data->ForegroundGlyph = foreground;
    data->ForegroundGlyphColor = foregroundColor;
    return data;
}

// "pass" and "fail" anywhere, any letter case; both is a failure.
int passFailState(const QString &text)
{
    // Failure is tested first so that it wins when both words occur. "Passed" gives 1, "Pass,
    // later failed" gives 2 and "pending" gives 0; stateGlyph takes the same numbers.
    if (text.contains(QStringLiteral("fail"), Qt::CaseInsensitive))
        return 2;
    if (text.contains(QStringLiteral("pass"), Qt::CaseInsensitive))
        return 1;
    return 0;
}

// Any state other than 1 and 2 gets the caller's own glyph, because the kinds of row differ in
// what they show for "nothing recorded".
QString stateGlyph(int state, const QString &none)
{
    return state == 1 ? QStringLiteral("U") : state == 2 ? QStringLiteral("%") : none;
}

} // namespace

// The four references are stored, so the objects behind them must outlive the view. No control is
// touched here; PrepareView does that.
AddItemsView::AddItemsView(TControllerListViewDisplay &theOwner, AddItemsPage &thePage,
    TPresentationController &presentation, TVOApplication &application)
    : owner(theOwner)
    , page(thePage)
    , m_presentation(presentation)
    , m_application(application)
{
}

AddItemsView::~AddItemsView() = default;

// Wraps a handler so that it runs through GuardedCall under a fixed prefix and the given place
// name. Name and action are held by value in the returned function, which can therefore outlive
// this call.
std::function<void()> AddItemsView::guarded(const char *place, std::function<void()> action)
{
    const QString name = QStringLiteral("TControllerListViewDisplay.") + QString::fromLatin1(place);
    return [name, action = std::move(action)] { GuardedCall(name, action); };
}

// The file is asked for on each call and not stored, so a change of file is noticed. It can be
// null, and most callers test for that.
TIBF_File *AddItemsView::file() const
{
    return m_application.CurrentFile();
}

// Sets up the controls and their permanent connections. It must run once per page: a second run
// would connect the buttons twice and create a second pair of timers. The two text handlers are
// left out, because they come and go with the open page.
void AddItemsView::PrepareView()
{
    // Both lists start with the same three buttons. The area's list gets its final set in
    // setUpAreaList, once the file kind matters.
    const auto setUp = [](TVOListView *list) {
        using B = TGenericListViewSetupButton;
        TGenericListViewSetup(list, kWhite, kSelected,
            { B::ActionButtonMiddleLeft, B::ActionButtonMiddleRight, B::ActionButtonRight }, false, false);
        list->SetItemHeight(80);
    };
    setUp(page.lvAddItemsInArea);
    setUp(page.lvAddItemsSearch);
    // The handler reads its arguments by reference, which is fine because GuardedCall runs the
    // action before this lambda returns.
    page.lvAddItemsInArea->OnButtonClick
        = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
              GuardedCall(QStringLiteral("TControllerListViewDisplay.DoAddItemsInAreaButtonClick"),
                  [&] { DoAddItemsInAreaButtonClick(row, object); });
          };
    page.lvAddItemsSearch->OnButtonClick
        = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
              GuardedCall(QStringLiteral("TControllerListViewDisplay.DoAddItemsSearchButtonClick"),
                  [&] { DoAddItemsSearchButtonClick(row, object); });
          };

    SetupDetailButtonRight(page.btnAddItemsBack);
    page.btnAddItemsBack->setText(QString());
    page.btnAddItemsBack->SetTextColor(kWhite);
    page.btnAddItemsBack->SetBackgroundGlyphColor(kWhite);
    page.btnAddItemsBack->SetBackgroundGlyphSize(72);
    page.btnAddItemsBack->SetMiddleGlyph(QStringLiteral("C"));
    page.btnAddItemsBack->SetMiddleGlyphSize(64);
    page.btnAddItemsBack->SetMiddleGlyphColor(kGreen);
    page.btnAddItemsBack->SetForegroundGlyph(QStringLiteral("T"));
    page.btnAddItemsBack->SetForegroundGlyphSize(48);
    page.btnAddItemsBack->SetForegroundColor(kWhite);
    // The button stays hidden until showBackButton decides, since that depends on the owner and on
    // the count dialog.
    page.btnAddItemsBack->hide();
    QObject::connect(
        page.btnAddItemsBack, &QAbstractButton::clicked, &page, guarded("DoAddItemBack", [this] { DoAddItemBack(); }));

    SetupDetailButtonRight(page.btnAddAreaMore);
    page.btnAddAreaMore->setText(QString());
    page.btnAddAreaMore->SetForegroundColor(kBlack);
    page.btnAddAreaMore->SetForegroundGlyph(QStringLiteral("#"));
    page.btnAddAreaMore->SetForegroundGlyphSize(24);
    QObject::connect(
        page.btnAddAreaMore, &QAbstractButton::clicked, &page, guarded("DoAddAreaMore", [this] { DoAddAreaMore(); }));
    page.btnAddAdditionalItem->hide();
    page.btnAddItemChecklist->hide();

    // When the area box loses the focus to its drop-down, hiding the list at once would swallow
    // the click on an entry. The 10 ms delay gives the focus time to settle, and the timer then
    // looks at where it went.
    deferredAreaSearchBoxHideTimer = new QTimer(&page);
    deferredAreaSearchBoxHideTimer->setSingleShot(true);
    deferredAreaSearchBoxHideTimer->setInterval(10);
    QObject::connect(
        deferredAreaSearchBoxHideTimer, &QTimer::timeout, &page, guarded("DoDeferredAreaSearchBoxHideTimer", [this] {
            // A drop-down that has the focus is being used and stays; a pick hides it in
            // DoSelectLBAreasItem.
            if (!page.lbAreas->hasFocus())
                page.lbAreas->hide();
        }));
    deferredCloseTimer = new QTimer(&page);
    deferredCloseTimer->setSingleShot(true);
    deferredCloseTimer->setInterval(10);
    QObject::connect(deferredCloseTimer, &QTimer::timeout, &page,
        guarded("DeferredCloseItemCount", [this] { DeferredCloseItemCount(); }));

    // Enter and exit of the area box show and hide the drop-down; a pick takes the area.
    QObject::connect(qApp, &QApplication::focusChanged, &page, [this](QWidget *old, QWidget *now) {
        // The signal reports focus changes of the whole application, so both widgets are compared
        // with the area box and changes between other controls are ignored.
        if (now == page.edtAddAdrea && old != page.edtAddAdrea)
            GuardedCall(QStringLiteral("TControllerListViewDisplay.DoAreaEditEnter"), [this] { DoAreaEditEnter(); });
        else if (old == page.edtAddAdrea && now != page.edtAddAdrea)
            GuardedCall(QStringLiteral("TControllerListViewDisplay.DoAreaEditExit"), [this] { DoAreaEditExit(); });
    });
    QObject::connect(page.lbAreas, &QListWidget::itemClicked, &page, [this](QListWidgetItem *entry) {
        GuardedCall(
            QStringLiteral("TControllerListViewDisplay.DoSelectLBAreasItem"), [&] { DoSelectLBAreasItem(entry); });
    });
    page.lbAreas->hide();

    // Height and caption are set together, as DoAddItemsBtnUpDown tells the panel's state from the
    // height alone.
    page.SetAreaItemsHeight(AddItemsPage::kAreaItemsHeight);
    page.btnUpDown->setText(QStringLiteral("Down"));
    QObject::connect(page.btnUpDown, &QAbstractButton::clicked, &page,
        guarded("DoAddItemsBtnUpDown", [this] { DoAddItemsBtnUpDown(); }));
}

// The old connection is dropped first, so however often this is called, one change of the text
// runs the handler once.
void AddItemsView::attachAreaHandler()
{
    QObject::disconnect(areaConnection);
    areaConnection = QObject::connect(
        page.edtAddAdrea, &QLineEdit::textChanged, &page, guarded("DoAddAreaChange", [this] { DoAddAreaChange(); }));
}

// SetAddItemMode calls this on each full switch of mode, so replacing the connection, and not
// adding one, keeps a keystroke from filtering several times.
void AddItemsView::attachSearchHandler()
{
    QObject::disconnect(searchConnection);
    searchConnection = QObject::connect(page.edtAddSearchCatalog, &QLineEdit::textChanged, &page,
        guarded("DoAddSearchChange", [this] { DoAddSearchChange(); }));
}

// Changing the text with signals on would run DoAddSearchChange and redraw the list from rows that
// the caller is about to rebuild.
void AddItemsView::setSearchTextQuietly(const QString &text)
{
    const QSignalBlocker quiet(page.edtAddSearchCatalog);
    page.edtAddSearchCatalog->setText(text);
}

// Brings the page back to a neutral state before it is shown. The handlers go first, so that
// clearing the boxes cannot start a search or look up an area. Open attaches them again.
void AddItemsView::BeforeEnterView()
{
    QObject::disconnect(areaConnection);
    QObject::disconnect(searchConnection);
    {
        const QSignalBlocker quiet(page.edtAddAdrea);
        page.edtAddAdrea->clear();
    }
    setSearchTextQuietly(QString());
    // The mode is set directly because SetAddItemMode would also rebuild and fill the search list,
    // which is too early here.
    addItemModeData.mode = TAddItemMode::aiModeAddExisting;
    page.lbAreas->hide();
    open = false;
}

void AddItemsView::setUpAreaList()
{
    // The area's rows show the check box wherever progress is tracked, the recommend button where
    // recommendations can be made.
    using B = TGenericListViewSetupButton;
    const TInventoryFileKind &flags = kind();
    TGenericListViewSetupButtons buttons;
    // The first condition that holds decides, so the order matters. A file with both history and
    // transformation tracking gets the history set, which has a check box but no middle right
    // button, unless the installer condition already applied.
    if (flags.IsInstallationFile || (flags.IsTransformationFile && flags.IsForceInstallerMode))
        buttons = { B::Checkbox, B::ActionButtonMiddleLeft, B::ActionButtonMiddleRight, B::ActionButtonRight };
    else if (flags.historyTracking)
        buttons = { B::Checkbox, B::ActionButtonMiddleLeft, B::ActionButtonRight };
    else if (flags.transformationTracking)
        buttons = { B::Checkbox, B::ActionButtonMiddleLeft, B::ActionButtonMiddleRight, B::ActionButtonRight };
    else if (flags.EnableRecommendations)
        buttons = { B::ActionButtonMiddleLeft, B::ActionButtonMiddleRight, B::ActionButtonRight };
    else
        buttons = { B::ActionButtonMiddleLeft, B::ActionButtonRight };
    TGenericListViewSetup(page.lvAddItemsInArea, kWhite, kSelected, buttons, false,
        flags.IsInspectionFile || flags.IsMonitorInspectionFile);
}

// Applies what the configuration allows on the page. The height and the caption are reset only
// when the search is shown, which leaves the layout made by SetSearchHidden alone otherwise.
void AddItemsView::AfterEnterView(const JSONDynamicUIConfiguration &configuration)
{
    page.SetBackBarShown(owner.btnAddItemsBackVisible);
    page.btnAddAreaMore->setVisible(!configuration.isAddItemAreaBurgerButtonHidden);
    page.edtAddAdrea->setEnabled(!configuration.isAddItemAreaComboDisabled);
    page.SetSearchHidden(configuration.isHideAddItemSearch);
    if (!configuration.isHideAddItemSearch) {
        page.SetAreaItemsHeight(AddItemsPage::kAreaItemsHeight);
        page.btnUpDown->setText(QStringLiteral("Down"));
    }
}

// Starts the page's work in a fixed order: the view model must exist before DoAddAreaChange,
// because the search set-up returns without one. The closing call does the first fill of both
// lists from whatever the area box holds.
void AddItemsView::Open()
{
    setUpAreaList();
    vmAddItem = std::make_unique<TViewModelAddItems>();
    // Opening the page filtered the catalog already and said so when the index was loading.
    catalogMessageShown = true;
    attachSearchHandler();
    attachAreaHandler();
    open = true;
    showBackButton();
    DoAddAreaChange();
}

// Setting a text equal to the present one sends no change signal, so in that case the handler is
// called directly. While the page is not open the name is just put in the box, and Open picks it
// up.
void AddItemsView::SetAreaName(const QString &name)
{
    // The box's change runs DoAddAreaChange while the page is open.
    if (page.edtAddAdrea->text() == name && open)
        DoAddAreaChange();
    else
        page.edtAddAdrea->setText(name);
}

// Releases what the page collected, in an order that drops users before what they refer to. The
// count popup closes first, then the handlers go, so nothing can fill the lists again while they
// are emptied.
void AddItemsView::AfterLeaveView()
{
    closeItemCount();
    QObject::disconnect(areaConnection);
    QObject::disconnect(searchConnection);
    open = false;
    page.lvAddItemsInArea->ClearItems();
    page.lvAddItemsSearch->ClearItems();
    // The flattened entries link back to entries of the collection through itemLink, so they are
    // cleared before the collection is released.
    addItemModeData.flattenedAreaItemCollection.clear();
    addItemModeData.areaItemCollection.reset();
    addItemModeData.currentArea = nullptr;
    addItemModeData.areaItemExisting = nullptr;
    addItemModeData.itemReplacement.reset();
    // The view model's rows point into the groups of uniqueFileItems, so it goes first.
    vmAddItem.reset();
    uniqueFileItems.reset();
    addItemData.reset();
    addItemItemInfo.reset();
    automationDataRecommended.reset();
}

// Parses the configuration afresh on each call and gives the result to the caller, so a changed
// setting takes effect at the next fill. Keep the pointer in a local when several flags are
// needed.
std::unique_ptr<JSONDynamicUIConfiguration> AddItemsView::dynamicConfiguration() const
{
    QString text;
    if (const TVOFileState *state = FindFileStateObjectForFile(file()))
        text = ShownDynamicUIConfiguration(*state);
    try {
        return JSONDynamicUIConfiguration::FromJSONString(text);
    } catch (const JsonReadError &error) {
        // A text that cannot be read must not stop the page: the error is logged and an empty text
        // is parsed in its place, so callers still get an object.
        Log(ltExcept,
            QStringLiteral("Inventory: the user-interface configuration cannot be read: %1").arg(error.message()));
        return JSONDynamicUIConfiguration::FromJSONString(QString());
    }
}

// The button is kept away while the count dialog is open, so the page cannot be left underneath
// it.
void AddItemsView::showBackButton()
{
    page.btnAddItemsBack->setVisible(owner.btnAddItemsBackVisible && !owner.itemCountDialog);
}

// Switches the mode and, for adding and plain recommending, restarts the search: empty box, new
// lookup rows, newly filtered catalog, redrawn list. The additional-recommendation mode only
// records itself and leaves the list as it is.
void AddItemsView::SetAddItemMode(TAddItemMode mode)
{
    addItemModeData.mode = mode;
    if (mode != TAddItemMode::aiModeAddExisting && mode != TAddItemMode::aiModeRecommend)
        return;
    const bool recommending = mode == TAddItemMode::aiModeRecommend;
    if (recommending)
        page.btnAddItemsBack->hide();
    else
        showBackButton();
    page.rectAddItemSearchCatalogHeader->SetFill(kWhite);
    // This placeholder remains if SetupAddItemsSearch returns early for lack of a view model or a
    // file. Otherwise the set-up puts its own text in its place.
    page.edtAddSearchCatalog->setPlaceholderText(
        recommending ? QStringLiteral("Search for recommendations") : QStringLiteral("Search the Catalog"));
    // The box is emptied silently and before the set-up, so that the new search starts without a
    // text and runs once.
    setSearchTextQuietly(QString());
    attachSearchHandler();
    SetupAddItemsSearch(recommending);
    if (recommending)
        FillAddItemSearchRecommend();
    else
        FillAddItemSearchExisting();
}

// ---- Area panel ----------------------------------------------------------------------------------

TIBF_Area *AddItemsView::FindAreaOfName(const QString &text) const
{
    TIBF_File *current = file();
    if (!current)
        return nullptr;
    // Whole names are compared without regard to letter case, so "office 1" finds "Office 1" but
    // "Office" does not. If several areas share a name, the first one in the file's order is
    // taken.
    const QString wanted = text.toLower();
    for (TIBF_Area *area : current->Areas()) {
        if (area->Name().toLower() == wanted)
            return area;
    }
    return nullptr;
}

// Runs for each change in the area box. A text that names no area makes the current area null,
// which empties the area's list. The drop-down is filtered last and offers what the text could
// still become.
void AddItemsView::DoAddAreaChange()
{
    TIBF_Area *area = FindAreaOfName(page.edtAddAdrea->text());
    // The area is set before the mode because the search set-up reads the current area's class
    // module.
    m_application.currentArea = area;
    addItemModeData.currentArea = area;
    SetAddItemMode(TAddItemMode::aiModeAddExisting);
    FillAddAreaItems();
    FilterListboxAreas(page.edtAddAdrea->text());
    // A text that matched nothing hid the drop-down; typing on until it matches again brings it back.
    if (page.lbAreas->count() > 0 && page.edtAddAdrea->hasFocus() && !page.lbAreas->isVisible()) {
        page.lbAreas->show();
        page.lbAreas->raise();
    }
}

// The list is shown before it is filtered. FilterListboxAreas hides it again when nothing matches,
// and the reverse order would leave an empty box on the screen.
void AddItemsView::DoAreaEditEnter()
{
    page.lbAreas->show();
    page.lbAreas->raise();
    FilterListboxAreas(page.edtAddAdrea->text());
}

// Hiding waits for the timer, since at this moment the focus may be on its way to the drop-down
// itself.
void AddItemsView::DoAreaEditExit()
{
    deferredAreaSearchBoxHideTimer->start();
}

void AddItemsView::FilterListboxAreas(const QString &filter)
{
    QListWidget *list = page.lbAreas;
    // Painting is switched off while the list is rebuilt, to avoid flicker, and has to be switched
    // on again at the end.
    list->setUpdatesEnabled(false);
    list->clear();
    const QString lowered = filter.toLower();
    if (TIBF_File *current = file()) {
        for (TIBF_Area *area : current->Areas()) {
            if (!IsAreaVisible(area))
                continue;
            // An empty filter lists each visible area. Otherwise the text may occur anywhere in
            // the name, in any letter case.
            if (!filter.isEmpty() && !area->Name().toLower().contains(lowered))
                continue;
            list->addItem(area->Name());
        }
    }
    // The drop-down grows with its entries up to five rows: 3 matches make it three rows high, 8
    // matches five, and the rest is reached by scrolling.
    const int shown = std::min(list->count(), 5);
    list->setFixedHeight(shown * AddItemsPage::kAreaListItemHeight + 2 * list->frameWidth());
    // This method hides an empty list but does not show a filled one; that is left to callers that
    // know where the focus is.
    if (list->count() == 0)
        list->hide();
    list->setUpdatesEnabled(true);
}

void AddItemsView::DoSelectLBAreasItem(QListWidgetItem *entry)
{
    if (!entry)
        return;
    {
        // The box takes the name without running its change handler.
        const QSignalBlocker quiet(page.edtAddAdrea);
        page.edtAddAdrea->setText(entry->text());
    }
    // With the handler held back, the steps of DoAddAreaChange are repeated here without filtering
    // the drop-down, which is hidden at the end instead.
    TIBF_Area *area = FindAreaOfName(page.edtAddAdrea->text());
    m_application.currentArea = area;
    addItemModeData.currentArea = area;
    SetAddItemMode(TAddItemMode::aiModeAddExisting);
    FillAddAreaItems();
    page.lbAreas->hide();
}

// Reacts to an empty box, not to an unknown name: any text enables the search list again, even if
// no area has that name.
void AddItemsView::UpdateNoAreaHandling()
{
    const bool noArea = page.edtAddAdrea->text().isEmpty();
    if (noArea) {
        page.lblNoArea->setText(
            QStringLiteral("Please enter an area name.\r\nAdding area items is disabled temporarily."));
        page.lblNoArea->show();
    } else {
        page.lblNoArea->hide();
    }
    page.lvAddItemsSearch->setEnabled(!noArea);
    page.btnAddAreaMore->setEnabled(!noArea);
    page.btnAddAdditionalItem->hide();
}

void AddItemsView::DoAddAreaMore()
{
    // The owner has one slot for a temporary dialog. While the one in it is still open, a second
    // click does nothing.
    if (owner.tempSubControllerUsesARC && !owner.tempSubControllerUsesARC->IsClosed())
        return;
    auto *dialog = new TSubControllerLVAreaInfo();
    dialog->dto.areaName = page.edtAddAdrea->text();
    // The area the box shows: found as the box finds it, whatever the letter case.
    dialog->dto.area = FindAreaOfName(page.edtAddAdrea->text());
    // The close handler is set before the dialog is presented, so that a close cannot be missed.
    dialog->SetOnClose(guarded("DoAddItemsAreaInfoClose", [this] { DoAddItemsAreaInfoClose(); }));
    owner.tempSubControllerUsesARC = dialog;
    dialog->Present(&owner.view);
}

void AddItemsView::DoAddItemsAreaInfoClose()
{
    // The cast gives null when the slot is empty or holds another kind of dialog. The page is then
    // left as it is and the slot is still cleaned up below.
    auto *dialog = qobject_cast<TSubControllerLVAreaInfo *>(owner.tempSubControllerUsesARC.data());
    if (dialog && dialog->dto.area) {
        // The name is read again because the dialog may have changed it, and it is copied while
        // the dialog still exists.
        const QString name = dialog->dto.area->Name();
        SetAddItemMode(TAddItemMode::aiModeAddExisting);
        {
            // The new name is set silently; the calls below then refresh the items and the
            // drop-down once.
            const QSignalBlocker quiet(page.edtAddAdrea);
            page.edtAddAdrea->setText(name);
        }
        FillAddAreaItems();
        FilterListboxAreas(name);
    }
    owner.CloseTempSubControllerUsesARC();
}

// Returns to the list of all items. The handlers are dropped and the page is marked as closed
// before anything else changes, so that no late text change fills it again. The owner then
// refreshes its own view.
void AddItemsView::DoAddItemBack()
{
    QObject::disconnect(areaConnection);
    QObject::disconnect(searchConnection);
    open = false;
    owner.view.tcMode->setCurrentWidget(owner.view.taAllItems);
    owner.view.NavigationHeader1->lblTitle->setText(QStringLiteral("Items"));
    // Without the view model, the search's change and click handlers return at once.
    vmAddItem.reset();
    page.lbAreas->hide();
    owner.DoUpdateView();
    m_presentation.ResetControlMover();
    closeItemCount();
}

// ---- The area's items ----------------------------------------------------------------------------

void AddItemsView::collectAreaItems(TIBF_Area *area)
{
    // Both collections are emptied before the engine is asked for, so without an engine the area
    // shows no rows and no leftovers of the previous area.
    addItemModeData.flattenedAreaItemCollection.clear();
    addItemModeData.areaItemCollection.reset();
    TMeasuresEngine *engine = owner.MeasureEngine();
    if (!engine)
        return;
    const QString areaID = GuidToText(area->CompareID().valueOr(QUuid()));
    if (measuresReadable()) {
        addItemModeData.areaItemCollection
            = engine->CollectItemsAndReplacementOptionsForArea(areaID, false, QString(), QString());
    } else {
        // The measures do not read: the area's items without options.
        auto collection = std::make_unique<TAreaItemsAndOptions>();
        // The substitute collection has the same shape as the engine's, only without options, so
        // flattening and drawing need no second path. An area that is not visible gives an empty
        // collection.
        collection->areaID = areaID;
        if (IsAreaVisible(area)) {
            for (TIBF_AreaItem *item : area->AreaItems()) {
                // The file is used without a test because FillAddAreaItems, the caller, returns
                // earlier when there is none.
                if (!IsInventoryAreaItemVisible(item, file()->FileType(), owner.lastStageID))
                    continue;
                auto entry = std::make_unique<TAreaItemWithOptions>();
                entry->areaItem = item;
                entry->areaID = areaID;
                entry->itemHash = item->AreaItemHashID();
                collection->itemsAndOptions.push_back(std::move(entry));
            }
        }
        addItemModeData.areaItemCollection = std::move(collection);
    }
    // Both ways of collecting end here, so addAreaRow handles one kind of entry whether or not the
    // measures could be read.
    addItemModeData.flattenedAreaItemCollection
        = engine->FlattenItemsAndReplacementOptionsForArea(*addItemModeData.areaItemCollection);
}

// Redraws the area's items from the text in the area box. It looks the area up itself, sets it as
// the current one, reads the display settings and then adds one row per flattened entry. Callers
// need to set just the box text beforehand.
void AddItemsView::FillAddAreaItems()
{
    UpdateNoAreaHandling();
    TVOListView *list = page.lvAddItemsInArea;
    list->BeginUpdate();
    // The guard ends the list's update on the early return for a missing area as well as at the
    // end.
    const auto endUpdate = qScopeGuard([list] { list->EndUpdate(); });
    list->SetItemIndex(-1);
    list->ClearItems();
    TIBF_Area *area = FindAreaOfName(page.edtAddAdrea->text());
    m_application.currentArea = area;
    // This is the fallback label. It stays when the file is of another kind, has no such property
    // or has properties that cannot be read.
    checkboxLabel = QStringLiteral("Inspection");
    if ((kind().IsInspectionFile || kind().IsMonitorInspectionFile) && file()) {
        try {
            const auto properties
                = GlobalProperties::CreateFromString(file()->GlobalScriptProperties().valueOrDefault());
            if (const GlobalProperty *label = properties->FindGlobalProperty(QStringLiteral("KIRN_LV_CheckboxLabel")))
                checkboxLabel = label->value;
        } catch (const JsonReadError &error) {
            Log(ltExcept,
                QStringLiteral("Inventory: the global script properties cannot be read: %1").arg(error.message()));
        }
    }
    addItemModeData.currentArea = area;
    // The existing item chosen for a recommendation belonged to the old rows, so the choice is
    // dropped with them.
    addItemModeData.areaItemExisting = nullptr;
    // Without an area the collections are emptied too, so that nothing from the previous area
    // stays behind an empty list.
    if (!area || !file()) {
        addItemModeData.flattenedAreaItemCollection.clear();
        addItemModeData.areaItemCollection.reset();
        return;
    }
    collectAreaItems(area);
    const std::unique_ptr<JSONDynamicUIConfiguration> configuration = dynamicConfiguration();
    // The settings are stored before the rows are drawn, because addAreaRow reads them. Most are
    // worded as "hidden" or "disabled" and are turned round here; the photo setting is already
    // positive.
    isShowAddItemRecommendButton = !configuration->isAddItemRecommendButtonDisabled;
    isShowMenuItemRecommendedInfo = !configuration->isMenuItemRecommendedInfoHidden;
    isShowMenuItemRecommendedOperatingSchedule = !configuration->isMenuItemRecommendedChangeOperatingScheduleHidden;
    isShowMenuItemRecommendedRemove = !configuration->isMenuItemRecommendedRemoveHidden;
    isShowExistingItemCountButton = !configuration->isExistingItemCountButtonHidden;
    isShowMenuItemPhoto = configuration->isEnabledPhotoButtonAreaItem;
    for (const auto &entry : addItemModeData.flattenedAreaItemCollection)
        addAreaRow(*entry);
}

// Draws one flattened entry. Background, count and "More..." are common to each row, the switch
// adds texts and the recommend button by kind, and setCheckbox finishes the row. White stands for
// what exists already, green for what a measure brings in.
void AddItemsView::addAreaRow(const TFlattenedAreaItemsAndOptions &entry)
{
    using K = TFlattenedAreaItemsAndOptionsType;
    TVOListViewItem *row = page.lvAddItemsInArea->Items().Add();
    auto background = std::make_unique<TVOBackgroundInstanceData>();
    background->Color = entry.kind == K::isExisting ? kWhite : kLightGreen;
    background->SelectedColor = kSelected;
    background->borderColor = kMidGrey;
    background->borderSelectedColor = kFrameGrey;
    background->borderSides = SideBottom;
    row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));
    // The button shows at least 1, so an entry whose count is 0 still reads as one piece.
    row->SetData(QStringLiteral("ButtonMiddleLeft"),
        ListValue(button(isShowExistingItemCountButton, QStringLiteral("This Area"), QStringLiteral("C"), kFrameGrey,
            QString::number(std::max(1, entry.itemCount)), kBlack)));
    row->SetData(QStringLiteral("ButtonRight"),
        ListValue(
            button(true, QStringLiteral("More..."), QStringLiteral("C"), kFrameGrey, QStringLiteral("#"), kBlack)));

    const TInventoryFileKind &flags = kind();
    bool recommendVisible = false;
    switch (entry.kind) {
    case K::isExisting: {
        row->SetText(entry.name);
        if (entry.hasOriginalName)
            row->SetData(QStringLiteral("det1"), QStringLiteral("Replaces \"%1\"").arg(entry.originalName));
        // The program may be missing, in which case the schedule is shown. Programs that hide the
        // schedule get the class in this line instead.
        const TIBF_Program *program = file()->_Program();
        if (program && program->IsHideOperatingScheduleFunctionality().valueOr(false))
            row->SetData(QStringLiteral("det2"), entry.classIdentifier);
        else {
            // The item's main detail, as a replaced item's row has it.
            QString detail = entry.detail;
            // An entry without a detail of its own takes it from the area item, at index 1 of the
            // returned list.
            if (detail.isEmpty() && entry.itemLink && entry.itemLink->areaItem)
                detail = GetAreaItemMainDetailWithName(*entry.itemLink->areaItem).value(1);
            row->SetData(QStringLiteral("det2"),
                QStringLiteral("Operating schedule: %1 [hours/year]  /  %2")
                    .arg(FloatToText(entry.operatingSchedule), detail));
        }
        // The two kinds without transformations offer the button only if recommendations are
        // enabled for them. The other kinds follow the configuration alone.
        recommendVisible = isShowAddItemRecommendButton
            && !((flags.IsInstallationFileNoTransformations || flags.IsInspectionFileNoTransformations)
                && !flags.EnableRecommendations);
        break;
    }
    case K::isExistingWithRecommendation:
        row->SetText(entry.recommendationName);
        // The recommended item is the title and the existing one moves to this line. With three
        // recommendations it reads "Replaces (+2 more options)" followed by the name, since the
        // one shown is not counted.
        row->SetData(QStringLiteral("det1"),
            entry.recommendationCount == 1 ? QStringLiteral("Replaces \"%1\"").arg(entry.name)
                                           : QStringLiteral(" Replaces (+%1 more options) \"%2\"")
                                                 .arg(entry.recommendationCount - 1)
                                                 .arg(entry.name));
        recommendVisible = isShowAddItemRecommendButton;
        break;
    case K::isAssociated:
        // The leading blanks indent the row, so that it reads as belonging to the one above it.
        row->SetText(QStringLiteral("      ") + entry.name);
        row->SetData(QStringLiteral("det1"), QStringLiteral("      --Associated Measure--"));
        break;
    case K::isAdded:
        row->SetText(entry.name);
        break;
    case K::isAssociatedToExisting:
        row->SetText(entry.name);
        // Names the existing item that the associated one goes with; without a link the quotes
        // stay empty.
        row->SetData(QStringLiteral("det1"),
            QStringLiteral("For \"%1\"")
                .arg(entry.itemLink && entry.itemLink->areaItem ? entry.itemLink->areaItem->Name() : QString()));
        break;
    }
    row->SetData(QStringLiteral("ButtonMiddleRight"),
        ListValue(button(recommendVisible, QStringLiteral("Recommend"), QStringLiteral("C"), kFrameGrey,
            QStringLiteral("Z"), kBlack)));
    setCheckbox(row, entry);
}

// Finds the target that a transformation's action holds for the current area. The result points
// into the action and is not owned by the caller. It is null without a transformation, an action,
// an area or a match.
AreaTarget *AddItemsView::areaTargetOf(TransformationV1 *transformation) const
{
    if (!transformation || !transformation->actionV1 || !addItemModeData.currentArea)
        return nullptr;
    const QString areaID = GuidToText(addItemModeData.currentArea->CompareID().valueOr(QUuid()));
    AreaTarget *found = nullptr;
    // The loop does not stop at a match, so if an area is listed twice, the later target counts.
    for (const auto &target : transformation->actionV1->targets) {
        if (target->areaCompareID == areaID)
            found = target.get();
    }
    return found;
}

// Works in three steps: whether this row has a box at all, which state it has, and which glyph
// shows that state. The state comes either from the area item's history or from the
// transformation's target for this area.
void AddItemsView::setCheckbox(TVOListViewItem *row, const TFlattenedAreaItemsAndOptions &entry)
{
    using K = TFlattenedAreaItemsAndOptionsType;
    const TInventoryFileKind &flags = kind();
    const bool inspection = flags.IsInspectionFile;
    const bool monitor = flags.IsMonitorInspectionFile;
    bool hasBox = false;
    bool byHistory = false;
    switch (entry.kind) {
    case K::isExisting:
        // An existing item has a box only under history tracking, and only if its area item is
        // known, as the state is read from it.
        hasBox = flags.historyTracking && entry.itemLink && entry.itemLink->areaItem;
        byHistory = true;
        break;
    case K::isExistingWithRecommendation:
        // Transformation tracking wins when both kinds are on; the item's history is used only
        // without it.
        hasBox = flags.transformationTracking || flags.historyTracking;
        byHistory = !flags.transformationTracking;
        break;
    default:
        hasBox = flags.transformationTracking;
        break;
    }
    if (!hasBox)
        return;

    int state = 0;
    QString stateText;
    bool haveText = false;
    const TAreaItemWithOptions *link = entry.itemLink;
    // The state stays 0 when the link, the option or the target is missing, so such a row shows
    // the glyph for "nothing recorded".
    if (byHistory) {
        if (link && link->areaItem)
            state = SafeAreaItemInstallationState(link->areaItem);
    } else if (link && measuresReadable()) {
        // The row's own option: the one it shows.
        QString measureID;
        QString transformationID;
        const auto &options = link->optionalReplacements;
        // Returns null for an index outside the options, so an entry that has none needs no
        // separate check.
        const auto optionAt = [&options](qint32 index) -> const TOptionalReplacement * {
            return index >= 0 && index < qint32(options.size()) ? options[size_t(index)].get() : nullptr;
        };
        // An associated row needs two indices: one for the option, which gives the measure, and
        // one for the item within it, which gives the transformation. The other kinds take both
        // ids from the option itself.
        if (entry.kind == K::isAssociated) {
            if (const TOptionalReplacement *option = optionAt(entry.optionIndex)) {
                measureID = option->responsibleMeasureID;
                if (entry.associationIndex >= 0 && entry.associationIndex < qint32(option->associatedItems.size()))
                    transformationID = option->associatedItems[size_t(entry.associationIndex)]->transformationID;
            }
        } else if (const TOptionalReplacement *option
            = optionAt(entry.kind == K::isAssociatedToExisting ? entry.associationIndex : entry.optionIndex)) {
            measureID = option->responsibleMeasureID;
            transformationID = option->transformationID;
        }
        if (const AreaTarget *target
            = areaTargetOf(owner.MeasureEngine()->GetTransformation(measureID, transformationID))) {
            if (inspection || monitor) {
                stateText = inspection ? target->inspectionState : target->monitorInspectionState;
                haveText = true;
                switch (entry.kind) {
                case K::isExistingWithRecommendation:
                    // An inspection text is read for its result, so "Fail: leaking" gives 2. In a
                    // monitor inspection any text counts as done and gives 1.
                    state = inspection ? passFailState(stateText) : (stateText.isEmpty() ? 0 : 1);
                    break;
                case K::isAssociated:
                    state = stateText.isEmpty() ? 0 : 1;
                    break;
                case K::isAdded:
                    state = inspection ? passFailState(stateText) : 0;
                    break;
                case K::isAssociatedToExisting:
                    state = inspection ? (stateText.isEmpty() ? 0 : 1) : passFailState(stateText);
                    break;
                default:
                    break;
                }
            } else {
                // Outside inspections the target's own indicator is the state, with 1 and 2 drawn
                // like the results above.
                state = target->availableIndicator;
            }
        }
    }
    QString glyph;
    switch (entry.kind) {
    case K::isExisting:
        glyph = stateGlyph(state, QStringLiteral("%"));
        break;
    case K::isAssociated:
        // In inspections the recorded text itself is shown in the box, and nothing when no target
        // was found. In other files the state's glyph is used.
        glyph = (inspection || monitor) ? (haveText ? stateText : QString()) : stateGlyph(state, QString());
        break;
    case K::isAssociatedToExisting:
        glyph = stateGlyph(state, QStringLiteral("h"));
        break;
    default:
        glyph = stateGlyph(state, QString());
        break;
    }
    // The configured label applies only when an inspection is tracked by transformations; in other
    // cases the box is labelled "Installed".
    const QString text
        = flags.transformationTracking && (inspection || monitor) ? checkboxLabel : QStringLiteral("Installed");
    row->SetData(
        QStringLiteral("Checkbox"), ListValue(button(true, text, QStringLiteral("h"), kSilverGrey, glyph, kBlack)));
}

// Switches the panel between its normal and its enlarged height. The present height is the only
// record of the state, so any height other than the normal one is taken as enlarged and goes back
// first.
void AddItemsView::DoAddItemsBtnUpDown()
{
    if (page.layAddItemsAreaItems->height() != AddItemsPage::kAreaItemsHeight) {
        page.SetAreaItemsHeight(AddItemsPage::kAreaItemsHeight);
        page.btnUpDown->setText(QStringLiteral("Down"));
    } else {
        // The enlarged panel leaves room for the search header and 200 more: a tab area 1000 high
        // with a header of 60 gives 740.
        page.SetAreaItemsHeight(owner.view.tcMode->height() - (page.rectAddItemSearchCatalogHeader->height() + 200));
        page.btnUpDown->setText(QStringLiteral("Up"));
    }
    // The positions on the page have moved, so the presentation's control mover is reset after
    // either change.
    m_presentation.ResetControlMover();
}

} // namespace kirn
