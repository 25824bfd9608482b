/*
 * Runs the inventory screen through its visits: it wires the controls once, loads the file's
 * documents and measures on entering, and writes the measures back on leaving. PrepareView must
 * come first; after that a visit goes through BeforeEnterView, AfterEnterView, BeforeLeaveView and
 * AfterLeaveView. The entered flag spans the time in which the visit's data is loaded, and
 * handlers that refill the list test it. The pop-ups for menus, questions, counts and schedules
 * are shared: the caller passes in the handlers, which are wrapped so that errors go through
 * GuardedCall. Closing a pop-up only schedules its deletion, since the request may come from the
 * pop-up itself.
 */
#include "screens/inventory/controller_list_view_display.h"
#include "app/shown_script_states.h"

#include "app/area_item_lookup.h"
#include "app/controls/button_styles.h"
#include "app/controls/nav_header_client_info.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/search_header.h"
#include "app/controls/search_info_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dialog_service.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/unique_area_items.h"
#include "app/vo_application.h"
#include "components/list_view.h"
#include "helpers/guid_text.h"
#include "helpers/log.h"
#include "model/ibf_area.h"
#include "model/ibf_file.h"
#include "model/ibf_program.h"
#include "model/json/dynamic_ui_configuration.h"
#include "model/json/json_marshaller.h"
#include "model/json/stage_models.h"
#include "model/vo_settings.h"
#include "proposal/file_items_and_options.h"
#include "proposal/funding_source_helper.h"
#include "proposal/measures_engine.h"
#include "screens/editors/sub_controller_operating_schedule.h"
#include "screens/inventory/add_items_page.h"
#include "screens/inventory/add_items_view.h"
#include "screens/inventory/inventory_switch.h"
#include "screens/inventory/item_count.h"
#include "screens/inventory/list_view_display.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

#include <cmath>

namespace kirn {

// AddItemsView receives a reference to this controller before its construction has ended, so its
// constructor cannot count on members that are initialised later.
TControllerListViewDisplay::TControllerListViewDisplay(
    TListViewDisplay &frame, TPresentationController &presentation, TVOApplication &application)
    : view(frame)
    , m_presentation(presentation)
    , m_application(application)
    , addItemsView(std::make_unique<AddItemsView>(*this, *frame.addItemsPage, presentation, application))
{
    presentation.RegisterViewController(TViewEnum::ListViewDisplay, this);
}

TControllerListViewDisplay::~TControllerListViewDisplay()
{
    // What is still open at the program's end: a shortcut pop-up has no parent, dialogs none either.
    delete itemCountDialog.data();
    // These may be null when nothing is open; deleting a null pointer does nothing, so no test is
    // needed.
    delete tempSubControllerUsesARC.data();
    delete tempSubControllerUsesUNSAFE.data();
}

// Wraps a handler so that it runs inside GuardedCall under a readable name: "DoBack" becomes
// "TControllerListViewDisplay.DoBack". Name and action are held by value, because the result is
// stored in a connection or pop-up and runs long after this call. Callers with an optional handler
// test it before wrapping, since the wrapper itself is never empty.
std::function<void()> TControllerListViewDisplay::guarded(const char *place, std::function<void()> action)
{
    const QString name = QStringLiteral("TControllerListViewDisplay.") + QString::fromLatin1(place);
    return [name, action = std::move(action)] { GuardedCall(name, action); };
}

// To be called once: a second call would connect the signals again, and each click would then run
// its handler twice.
void TControllerListViewDisplay::PrepareView()
{
    QObject::connect(view.NavigationHeader1->btnLeft, &QAbstractButton::clicked, &view, guarded("DoBack", [this] { DoBack(); }));
    view.NavigationHeader1->btnLeft->SetBackgroundGlyphColor(kGreen);
    view.SearchHeader1->edtSearch->setPlaceholderText(QStringLiteral("Filter Items"));
    view.SearchHeader1->Rectangle1->SetFill(kWhite);
    view.SearchHeader1->Rectangle1->SetStroke(kMidGrey, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
    // BeforeEnterView clears the search box while the visit's data is not complete; the entered
    // test keeps such a change from filling the list.
    QObject::connect(view.SearchHeader1, &TSearchHeader::OnChange, &view, guarded("DoAllItemsSearchChange", [this] {
        if (entered)
            FillAllItems();
    }));
    view.SearchHeader1->chbAdditional->hide();
    view.SearchHeader1->chbAdditional->setText(QStringLiteral("Group by area"));
    QObject::connect(view.SearchHeader1->chbAdditional, &QCheckBox::stateChanged, &view,
        guarded("DoInstallationHideInstalledItems", [this] {
            // isVisibleTo asks whether the box itself is hidden within its header, whether or not
            // the header is on screen. A change of the hidden box, which the person cannot have
            // made, refills nothing.
            if (entered && view.SearchHeader1->chbAdditional->isVisibleTo(view.SearchHeader1))
                FillAllItems();
        }));
    view.SearchInfoHeader1->hide();

    view.lvAllItems->OnButtonClick = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
        GuardedCall(QStringLiteral("TControllerListViewDisplay.DoAllItemsButtonClick"),
            [&] { DoAllItemsButtonClick(row, object); });
    };
    // Both moving to another row and clicking one close the count pop-up, as it belongs to the row
    // it was opened for.
    const auto selectionChange = [this](TVOCustomListView *, TVOListViewItem *) {
        GuardedCall(QStringLiteral("TControllerListViewDisplay.DoAllItemsSelectionChange"), [this] { CloseItemCount(); });
    };
    view.lvAllItems->OnItemChange = selectionChange;
    view.lvAllItems->OnItemClick = selectionChange;
    QObject::connect(view.rectMoreMenu, &TInventoryOverlay::clicked, &view, guarded("DoMoreMenuClose", [this] { DoMoreMenuClose(); }));

    SetupDetailButtonRight(view.btnAllItemsAdd);
    QObject::connect(view.btnAllItemsAdd, &QAbstractButton::clicked, &view, guarded("DoAllItemAdd", [this] { DoAllItemAdd(); }));
    view.btnAllItemsAdd->setText(QString());
    view.btnAllItemsAdd->SetTextColor(kWhite);
    view.btnAllItemsAdd->SetBackgroundGlyphColor(kWhite);
    view.btnAllItemsAdd->SetBackgroundGlyphSize(72);
    view.btnAllItemsAdd->SetMiddleGlyph(QStringLiteral("C"));
    view.btnAllItemsAdd->SetMiddleGlyphSize(64);
    view.btnAllItemsAdd->SetMiddleGlyphColor(kGreen);
    view.btnAllItemsAdd->SetForegroundGlyph(QStringLiteral("c"));
    view.btnAllItemsAdd->SetForegroundGlyphSize(48);
    view.btnAllItemsAdd->SetForegroundColor(kWhite);
    view.btnAllItemsAdd->hide();
    view.btnAllItemsChecklist->hide();
    view.tcMode->setCurrentWidget(view.taAllItems);

    // The starting positions are set before the switches are connected, so they do not run
    // DoAllItemsSwitch.
    view.swAllShowArea->SetIsChecked(false);
    view.swAllShowExisting->SetIsChecked(true);
    view.swAllShowRecommended->SetIsChecked(false);
    for (TInventorySwitch *toggle : { view.swAllShowArea, view.swAllShowExisting, view.swAllShowRecommended })
        QObject::connect(toggle, &TInventorySwitch::OnSwitch, &view, guarded("DoAllItemsSwitch", [this] { DoAllItemsSwitch(); }));

    // Started by ShowItemCountAt for a shortcut, whose Done is pressed 10 ms later without the
    // pop-up being shown.
    delayCountDoneTimer = new QTimer(&view);
    delayCountDoneTimer->setSingleShot(true);
    delayCountDoneTimer->setInterval(10);
    QObject::connect(delayCountDoneTimer, &QTimer::timeout, &view, guarded("DoDelayCountDone", [this] { DoDelayCountDone(); }));

    // Without a focus policy a click on these buttons leaves the keyboard focus where it was.
    view.btnDialogOk->setFocusPolicy(Qt::NoFocus);
    view.btnDialogCancel->setFocusPolicy(Qt::NoFocus);
    addItemsView->PrepareView();
}

// Prepares what does not need the file's history or configuration; those follow in AfterEnterView.
// It also runs without a current file, and then leaves the engine and the funding helper unbound.
void TControllerListViewDisplay::BeforeEnterView()
{
    TIBF_File *file = m_application.CurrentFile();
    FillNavHeaderWithClientInfo(view.NavigationHeader1, file);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Items"));
    view.rectMoreMenu->hide();

    measureEngine = std::make_unique<TMeasuresEngine>();
    // Becomes true only after SetFile has returned, so a throw leaves it false and CommitMeasures
    // writes nothing.
    measuresReadable = false;
    if (file) {
        try {
            measureEngine->SetFile(file);
            measuresReadable = true;
        } catch (const JsonReadError &error) {
            // The engine stays unbound: the items show without options and leaving writes no measures.
            Log(ltExcept,
                QStringLiteral("Inventory: the measures of file %1 cannot be read: %2").arg(file->FileID(), error.message()));
            GDialogService().ShowMessage(QStringLiteral(
                "The recommendations of this file cannot be read. Its items are shown without them and the "
                "recommendations are left as they are."));
        }
    }
    fundingSourceHelper = std::make_unique<TFundingSourceHelper>();
    if (file)
        fundingSourceHelper->SetFile(file);
    m_application.currentProposalIndex = -1;

    // Each lookup is told which text stands for its entries: the name for rows and areas, the
    // title for transformation items.
    itemLookupAllItems.SetOnItemLookupObjectToString([](const TExistingAndRecommendedDTO *entry) { return entry->name; });
    itemLookupRecommended.SetOnItemLookupObjectToString([](const TFileTransformationItem *entry) { return entry->title; });
    itemLookupAllAreas.SetOnItemLookupObjectToString([](const TIBF_Area *area) { return area->Name(); });

    view.SearchHeader1->edtSearch->clear();
    // An area name from the previous visit must not carry over to the add page; AfterEnterView
    // sets one again when the start-up asks for it.
    addItemsAreaName.clear();
    addItemsView->BeforeEnterView();
    view.tcMode->setCurrentWidget(view.taAllItems);
    DoMoreMenuClose();
}

// Loads the history and configuration and picks the stage entry of each. The current file must not
// be null, which AfterEnterView checks first. After a failed read an empty document takes the
// place of the unreadable one, so historyItem and configItem can be set either way.
void TControllerListViewDisplay::readFileDocuments()
{
    TIBF_File *file = m_application.CurrentFile();
    // A document that does not read is logged and taken as empty; it is never written back here.
    try {
        fileHistoryItems = JSONModel_FileHistoryItems::FromString(file->History().valueOrDefault());
    } catch (const JsonReadError &error) {
        Log(ltExcept, QStringLiteral("Inventory: the history of file %1 cannot be read: %2").arg(file->FileID(), error.message()));
        fileHistoryItems = std::make_unique<JSONModel_FileHistoryItems>();
    }
    // Points into fileHistoryItems, which owns the stage, and is valid only as long as that
    // document is.
    historyItem = &fileHistoryItems->GetEnsuredStage(m_application.GetLastFileStageID());
    try {
        fileConfigItems = JSONModel_FileConfigItems::FromString(file->Configuration().valueOrDefault());
    } catch (const JsonReadError &error) {
        Log(ltExcept,
            QStringLiteral("Inventory: the configuration of file %1 cannot be read: %2").arg(file->FileID(), error.message()));
        fileConfigItems = std::make_unique<JSONModel_FileConfigItems>();
    }
    // The configuration names its own last stage, while the history entry above goes by the
    // application's stage ID.
    lastStageID = fileConfigItems->GetLastStageID();
    configItem = &fileConfigItems->GetEnsuredStage(lastStageID);
}

void TControllerListViewDisplay::AfterEnterView()
{
    TIBF_File *file = m_application.CurrentFile();
    // Without a file entered stays as it is and nothing is loaded, so the guarded handlers have
    // nothing to work on.
    if (!file)
        return;
    readFileDocuments();
    // Needs configItem, so it must follow readFileDocuments; configurePage in turn needs the kind.
    kind = ReadInventoryFileKind(file->FileType(), file->_Program(), configItem);
    // Set before the view is updated and the page configured, because handlers that run from those
    // steps test it.
    entered = true;
    DoUpdateView();
    if (m_application.areaItemlookup)
        m_application.areaItemlookup->ClearFilter();
    // The visit was asked to start in one area, so the add page opens at once. The name is set
    // after DoAllItemAdd, which clears it when the area switch is on.
    if (m_application.currentListViewStartup.mode == TListViewStartupMode::Area) {
        DoAllItemAdd();
        SetAddItemsAreaName(m_application.currentListViewStartup.areaName);
    }
    configurePage();
    readDynamicUIConfiguration();
}

// Sets the switches, the hide box and the progress label by the kind of file. The first branch
// that fits decides: installation shows existing and recommended items, history tracking only
// existing ones, recommendations offer both switches, and other files show existing items only.
void TControllerListViewDisplay::configurePage()
{
    QCheckBox *hide = view.SearchHeader1->chbAdditional;
    const auto look = [hide] {
        hide->setFixedWidth(180);
        hide->setLayoutDirection(Qt::RightToLeft);
        hide->setText(QStringLiteral("Hide Installed Items"));
    };
    // The area switch is offered for every kind of file; only the existing and recommended
    // switches depend on the argument.
    const auto switchesVisible = [this](bool itemSwitches) {
        view.swAllShowArea->show();
        view.Text3->show();
        view.swAllShowExisting->setVisible(itemSwitches);
        view.swAllShowRecommended->setVisible(itemSwitches);
        view.lblExistingItems->setVisible(itemSwitches);
        view.lblRecommendedItems->setVisible(itemSwitches);
    };
    // Changing a switch runs its handler, so the list follows at once.
    if (kind.IsInstallationFile || (kind.IsTransformationFile && kind.IsForceInstallerMode)) {
        view.swAllShowExisting->SetIsChecked(true);
        view.swAllShowRecommended->SetIsChecked(true);
        switchesVisible(true);
        look();
        hide->show();
        view.lblInstallationProgress->show();
    } else if (kind.historyTracking) {
        view.swAllShowRecommended->SetIsChecked(false);
        view.swAllShowExisting->SetIsChecked(true);
        switchesVisible(false);
        look();
        hide->show();
        view.lblInstallationProgress->show();
    } else if (kind.EnableRecommendations) {
        // The positions of the switches are left as they are here, unlike in the other branches,
        // since both are the person's choice.
        switchesVisible(true);
        hide->hide();
        view.lblInstallationProgress->hide();
    } else {
        view.swAllShowRecommended->SetIsChecked(false);
        view.swAllShowExisting->SetIsChecked(true);
        switchesVisible(false);
        look();
        hide->hide();
        view.lblInstallationProgress->hide();
    }
    // Must come after the branches, because look() sets the text for installed items and would
    // overwrite this one. The callback text below comes last and wins if both tests hold.
    if (kind.IsInspectionFile || kind.IsMonitorInspectionFile || kind.IsInspectionFileNoTransformations)
        hide->setText(QStringLiteral("Hide Inspected Items"));
    if (kind.IsCallbackFile)
        hide->setText(QStringLiteral("Hide Installed Callback Items"));
}

// Without a file state the text stays empty and is read like any other. If the text cannot be
// read, the configuration of an empty text is used, so the add page still gets an object to work
// with.
void TControllerListViewDisplay::readDynamicUIConfiguration()
{
    QString text;
    if (const TVOFileState *state = FindFileStateObjectForFile(m_application.CurrentFile()))
        text = ShownDynamicUIConfiguration(*state);
    std::unique_ptr<JSONDynamicUIConfiguration> configuration;
    try {
        configuration = JSONDynamicUIConfiguration::FromJSONString(text);
    } catch (const JsonReadError &error) {
        Log(ltExcept, QStringLiteral("Inventory: the user-interface configuration cannot be read: %1").arg(error.message()));
        configuration = JSONDynamicUIConfiguration::FromJSONString(QString());
    }
    // The configuration says what is hidden and the field what is visible, hence the negation.
    btnAddItemsBackVisible = !configuration->isAddItemBackButtonHidden;
    addItemsView->AfterEnterView(*configuration);
}

// The order matters. An open count is kept first, so that its Done handler runs while the visit's
// data is loaded and before the measures are written. The measures then go into the file before
// UpdateHash and SaveAnchor deal with it. Closing the pop-up comes last and also happens without a
// file.
void TControllerListViewDisplay::BeforeLeaveView()
{
    if (entered)
        KeepOpenItemCount();
    TIBF_File *file = m_application.CurrentFile();
    if (file && entered) {
        // The proposals take what the visit changed in the measures; a look aligns nothing.
        CommitMeasures();
        m_application.UpdateHash(file, false, true);
        m_application.SaveAnchor();
    }
    CloseItemCount();
}

void TControllerListViewDisplay::CommitMeasures()
{
    // Measures that could not be read stay as they are stored; writing from the unbound engine
    // could replace them.
    if (!measuresReadable || !measureEngine)
        return;
    // The proposals are aligned before UpdateFile, so that the aligned state is what gets written.
    measureEngine->AlignProposalsWithChanges();
    measureEngine->UpdateFile();
}

void TControllerListViewDisplay::AfterLeaveView()
{
    // Cleared first, so that a change signal during the clean-up does not refill the list from
    // data that is being released.
    entered = false;
    addItemsView->AfterLeaveView();
    // The lookups and the list are emptied before the objects behind their entries are released
    // further down.
    itemLookupAllItems.Clear();
    itemLookupRecommended.Clear();
    itemLookupAllAreas.Clear();
    view.lvAllItems->ClearItems();
    uniqueFileItems.reset();
    measureEngine.reset();
    fundingSourceHelper.reset();
    fileOptionItems.reset();
    fileTransformationItems.reset();
    existingAndRecommendedDTOs.reset();
    progressByHash.clear();
    areaProgress.clear();
    // Both point into the documents reset just below, so they are cleared before their owners go.
    historyItem = nullptr;
    configItem = nullptr;
    fileConfigItems.reset();
    fileHistoryItems.reset();
    // The request to start in an area holds for one visit; left in place, the next visit would
    // open the add page again.
    m_application.currentListViewStartup.mode = TListViewStartupMode::Default;
}

void TControllerListViewDisplay::DoBack()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

// The name is kept here and handed to the add page, so a change should go through this method to
// keep the two equal.
void TControllerListViewDisplay::SetAddItemsAreaName(const QString &name)
{
    addItemsAreaName = name;
    addItemsView->SetAreaName(name);
}

void TControllerListViewDisplay::DoAllItemAdd()
{
    // With the list shown by area, adding starts without a preset area, and a name from before is
    // dropped.
    if (view.swAllShowArea->IsChecked())
        SetAddItemsAreaName(QString());
    view.tcMode->setCurrentWidget(view.taAddItems);
    TIBF_File *file = m_application.CurrentFile();
    if (m_application.areaItemlookup && file) {
        // For these kinds the lookup gets the funding helper and the file's selected sources; for
        // others it gets null and an empty text.
        const bool byFunding = kind.IsInstallationFile || kind.IsInstallationFileNoTransformations
            || kind.UseFundingSourceFilter || kind.IsInspectionFile || kind.IsMonitorInspectionFile
            || kind.IsInspectionFileNoTransformations;
        try {
            m_application.areaItemlookup->Filter(QString(), file->_Program(), QString(), true, true, QString(), {},
                byFunding ? fundingSourceHelper.get() : nullptr,
                byFunding ? file->SelectedFundingSources().valueOrDefault() : QString(), false, false);
        } catch (const Error &error) {
            // The index is still loading: say so and open the page all the same.
            GDialogService().ShowMessage(error.message());
        }
    }
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Area and Item"));
    addItemsView->Open();
    m_presentation.ResetControlMover();
}

void TControllerListViewDisplay::AllItemsSaveSelection()
{
    selectionIndex = view.lvAllItems->ItemIndex();
}

void TControllerListViewDisplay::AllItemsRestoreSelection()
{
    // The list may have been refilled since the index was saved. A saved 7 in a list that now has
    // 5 rows is ignored, as is a negative index for no selection.
    if (selectionIndex >= 0 && selectionIndex < view.lvAllItems->Items().Count())
        view.lvAllItems->SetItemIndex(selectionIndex);
}

// ---- Shared pop-ups ----------------------------------------------------------------------------

void TControllerListViewDisplay::CreateMoreMenu(const std::vector<TMoreMenuEntry> &entries)
{
    // Removes the rows of the previous menu, which would otherwise lie under the new ones, and
    // hides a dialog still open in the overlay.
    DoMoreMenuClose();
    view.rectMoreMenu->show();
    int index = 0;
    for (const TMoreMenuEntry &entry : entries) {
        // The event is wrapped in a copy, so the caller's entries stay unchanged; an entry without
        // an event stays without one.
        TMoreMenuEntry wrapped = entry;
        if (entry.clickEvent)
            wrapped.clickEvent = guarded("MoreMenuEntryClick", entry.clickEvent);
        auto *line = new TfrmMoreMenuEntry(view.layMoreMenuItems, wrapped);
        line->setObjectName(QStringLiteral("me%1").arg(index));
        line->move(0, index * TfrmMoreMenuEntry::kHeight + 1);
        line->show();
        ++index;
    }
    // The rows start a point down: the last one ends a point below their count's height.
    view.layMoreMenuItems->resize(view.width(), index * TfrmMoreMenuEntry::kHeight + 1);
    view.layMoreMenuItems->show();
    view.LayoutOverlay();
    // A menu that scrolls opens at its heading.
    view.scrMoreMenu->verticalScrollBar()->setValue(0);
    view.rectMoreMenu->raise();
}

void TControllerListViewDisplay::DoMoreMenuClose()
{
    // An entry may be the sender of this very call: each is released after the event.
    for (QWidget *entry : view.layMoreMenuItems->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Taking the entry out of its parent at once matters because deleteLater only acts later:
        // until then findChildren would still return it and a new menu would share the panel with
        // it.
        entry->hide();
        entry->setParent(nullptr);
        entry->deleteLater();
    }
    view.layMoreMenuItems->resize(view.width(), 0);
    view.rectMoreMenu->hide();
    view.rectDialog->hide();
}

void TControllerListViewDisplay::ShowDialog(
    const QString &title, const QString &text, std::function<void()> okHandler, std::function<void()> cancelHandler)
{
    view.lblDialogTitle->setText(title);
    view.lblDialogText->setText(text);
    // The buttons serve one question after another. Without dropping the earlier connections, OK
    // would also run the handlers of the previous questions.
    QObject::disconnect(view.btnDialogOk, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::disconnect(view.btnDialogCancel, &QAbstractButton::clicked, nullptr, nullptr);
    // A button without a handler gets no connection, so the press does not close the dialog.
    // Closing is up to the handlers, for instance through DoMoreMenuClose.
    if (okHandler)
        QObject::connect(view.btnDialogOk, &QAbstractButton::clicked, &view, guarded("DialogOk", okHandler));
    if (cancelHandler)
        QObject::connect(view.btnDialogCancel, &QAbstractButton::clicked, &view, guarded("DialogCancel", cancelHandler));
    view.rectDialog->show();
    view.rectMoreMenu->show();
    view.LayoutOverlay();
    // The overlay is raised before the dialog; the other way round it would cover it.
    view.rectMoreMenu->raise();
    view.rectDialog->raise();
}

// Opens the count pop-up at a list row, or for a shortcut creates it unseen and lets the timer
// press its Done. One pop-up exists at a time, so an open one is closed first, without its Done.
// The handlers are optional, and the edit button shows only when there is an editEvent.
void TControllerListViewDisplay::ShowItemCountAt(TVOListView *listView, const QRectF &itemRect,
    std::function<void()> doneEvent, std::function<void()> editEvent, int initialCountValue, bool isShortcutDialog)
{
    CloseItemCount();
    auto *popup = new TfrmItemCount(nullptr);
    itemCountDialog = popup;
    popup->SetOpeningCount(initialCountValue);
    if (!isShortcutDialog) {
        // Qt hides a widget when its parent changes, so show() has to come after this.
        popup->setParent(listView);
        popup->resize(int(std::lround(itemRect.width())), TfrmItemCount::kHeight);
        const qreal bottom = itemRect.bottom();
        // The pop-up goes below the row if it fits, otherwise above it. Taking a list height of
        // 600 and a pop-up height of 100, a row ending at 450 gets it at 450, while a row from 500
        // to 550 gets it at 400.
        const qreal top = listView->height() >= popup->height() + bottom ? bottom : itemRect.top() - popup->height();
        popup->move(int(itemRect.left()), int(top));
        popup->btnEdit->setVisible(bool(editEvent));
        popup->show();
        popup->raise();
    } else {
        // A shortcut counts one piece, whatever initialCountValue says.
        popup->SetOpeningCount(1);
    }
    popup->OnDone = doneEvent ? guarded("ItemCountDone", doneEvent) : std::function<void()>();
    popup->OnEdit = editEvent ? guarded("ItemCountEdit", editEvent) : std::function<void()>();
    // The timer fires from the event loop, so doneEvent runs only after this method has returned
    // and the handlers above are in place.
    if (isShortcutDialog)
        delayCountDoneTimer->start();
}

void TControllerListViewDisplay::KeepOpenItemCount()
{
    // Leaving is not the pop-up's cancel: what the person asked for in it is kept as its Done keeps it.
    if (itemCountDialog && itemCountDialog->IsKeptByLeaving())
        itemCountDialog->btnDone->click();
}

void TControllerListViewDisplay::DoDelayCountDone()
{
    delayCountDoneTimer->stop();
    // The pop-up may have been closed during the delay; then there is nothing to confirm.
    if (itemCountDialog)
        itemCountDialog->btnDone->click();
}

void TControllerListViewDisplay::CloseItemCount()
{
    if (!itemCountDialog)
        return;
    // Released after the event that asked, which may be one of the pop-up's own.
    TfrmItemCount *popup = itemCountDialog;
    // Cleared before hiding, so that anything run by the hide finds no open pop-up and does not
    // close it a second time.
    itemCountDialog = nullptr;
    popup->hide();
    popup->deleteLater();
}

void TControllerListViewDisplay::ShowOperatingScheduleAt(std::function<void()> doneEvent, double initialoperatingSchedule,
    double initialpeakoperatingSchedule, const QString &caption, const QString &comment)
{
    // While a schedule dialog is open a second request is dropped, together with its doneEvent.
    // One that has closed but is still remembered does not block a new one.
    if (tempSubControllerUsesARC && !tempSubControllerUsesARC->IsClosed())
        return;
    auto *dialog = new TSubControllerOperatingSchedule();
    // The values go into the dto before Present, so the dialog opens with them.
    dialog->dto.operatingHoursPerYear = initialoperatingSchedule;
    dialog->dto.operatingHoursPerYearInPeak = initialpeakoperatingSchedule;
    dialog->dto.caption = caption;
    dialog->dto.comment = comment;
    dialog->SetOnClose(guarded("OperatingScheduleClose", std::move(doneEvent)));
    tempSubControllerUsesARC = dialog;
    dialog->Present(&view);
}

void TControllerListViewDisplay::CloseTempSubControllerUsesARC()
{
    if (TSubDialog *dialog = tempSubControllerUsesARC) {
        // Forgotten at once but deleted only after the current event, because the dialog's own
        // close handler may be the caller. The control mover is reset even if no dialog was open.
        tempSubControllerUsesARC = nullptr;
        dialog->deleteLater();
    }
    m_presentation.ResetControlMover();
}

void TControllerListViewDisplay::CloseTempSubControllerUsesUNSAFE()
{
    if (TSubDialog *dialog = tempSubControllerUsesUNSAFE) {
        // Same order as for the other dialog: the pointer goes first, the object after the event.
        tempSubControllerUsesUNSAFE = nullptr;
        dialog->deleteLater();
    }
    m_presentation.ResetControlMover();
}

// Finds the area for the text that the rows carry in occurenceAreas; both sides are made with
// GuidToText, so the texts can be compared directly. The first match is returned, and null when
// there is no file or no match. An area without a compare ID is never found.
TIBF_Area *TControllerListViewDisplay::GetArea(const QString &compareID) const
{
    TIBF_File *file = m_application.CurrentFile();
    if (!file)
        return nullptr;
    for (TIBF_Area *area : file->Areas()) {
        if (area->CompareID().hasValue() && GuidToText(area->CompareID().value()) == compareID)
            return area;
    }
    return nullptr;
}

} // namespace kirn
