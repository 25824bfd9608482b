/*
 * Lists the files on the device and lets the person search them, open one, delete one or get
 * directions to it. Entering reads the files once into a sorted lookup and a table of ready-made
 * row texts; each change of the search text then rebuilds the rows from these two. A click finds
 * its file by the row's position, makes it the current file and starts a single-shot timer, so the
 * real work runs after the click's own event has returned. Deleting asks first and then loads
 * everything anew.
 */
#include "screens/case/controller_home.h"

#include "app/catalog_loader_hold.h"
#include "app/controls/controller_part_tool_header.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/search_info_header.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dashboard_counts.h"
#include "app/dialog_service.h"
#include "app/file_conflict_marks.h"
#include "app/file_state_marks.h"
#include "app/guarded_call.h"
#include "app/list_view_setup.h"
#include "app/presentation_controller.h"
#include "app/url_opening.h"
#include "app/vo_application.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "helpers/date_time.h"
#include "model/ibf_client_info.h"
#include "model/ibf_file.h"
#include "model/ibf_user_extension.h"
#include "model/json/json_marshaller.h"
#include "model/json/stage_models.h"
#include "model/vo_settings.h"
#include "screens/case/home.h"
#include "screens/case/side_bar_home.h"
#include "sync/merged_copy.h"

#include <QLabel>
#include <QLocale>

#include <algorithm>

namespace kirn {

namespace {

// The status of a new file and of one in progress.
constexpr TAlphaColor kNewFileOrange = 0xFFF5A623;
constexpr TAlphaColor kFileInProgressBlue = 0xFF7D9FC6;

// Deleting a file whose edits the server never received loses them: the person is told so.
const QString kDeleteQuestion = QStringLiteral("Do you want to delete the Project and all its content?");
const QString kDeleteUnsentQuestion
    = QStringLiteral("The changes to this Project were never sent to the server and will be lost. "
                     "Do you want to delete the Project and all its content?");
// A file held back for a decision, or decided and not yet sent, loses the decision too.
const QString kDeleteUndecidedQuestion
    = QStringLiteral("This Project was changed on this device and on the server and waits for your decision. "
                     "Deleting it loses the changes made on this device, and the decision is never made. "
                     "Do you want to delete the Project and all its content?");
const QString kDeleteDecidedQuestion
    = QStringLiteral("The changes to this Project and your decision between this device's values and the "
                     "server's were never sent to the server and will be lost. "
                     "Do you want to delete the Project and all its content?");

// What deleting the file loses, in words.
QString DeleteQuestion(const TIBF_File *file)
{
    // The first match decides, so the order matters: a file in conflict or with a decision to send
    // may hold unsent changes as well, and the question should name the greater loss.
    if (IsFileChangedOnBothSides(file))
        return kDeleteUndecidedQuestion;
    if (HasChoiceToSend(*file))
        return kDeleteDecidedQuestion;
    return HoldsUnsentChanges(file) ? kDeleteUnsentQuestion : kDeleteQuestion;
}

// The last configuration stage's date and kind; a configuration that does not read counts as no
// date (logged).
struct LastStage {
    DateTime assessment;
    // This default is not shown for a file without a date: ValuesOf tests the date first and then
    // leaves the kind out.
    TEnumFileType fileType = TEnumFileType::SiteAssessmentData;
};

LastStage LastStageOf(const TIBF_File *file)
{
    LastStage result;
    const std::unique_ptr<JSONModel_FileConfigItems> configuration
        = ReadColumnDocument<JSONModel_FileConfigItems>(file->Configuration().valueOrDefault(),
            QStringLiteral("TIBF_File"), file->ID(), QStringLiteral("Configuration"));
    if (!configuration)
        return result;
    // The stage is a reference into the configuration, which is freed on return, so its values are
    // copied into the result.
    const JSONModel_FileConfigItem &stage = configuration->GetEnsuredStage(configuration->GetLastStageID());
    result.assessment = stage.assessmentDateTime;
    result.fileType = stage.fileType;
    return result;
}

// The locale's short date and long time; the time is left out at midnight.
QString DateAndTimeText(const QDateTime &local)
{
    const QLocale locale;
    QString text = locale.toString(local.date(), QLocale::ShortFormat);
    // The comparison is exact: 00:00:00 gives the date alone, while 00:00:01 already adds a blank
    // and the time.
    if (local.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(local.time(), QLocale::LongFormat);
    return text;
}

QString KindText(TEnumFileType fileType, const DateTime &assessmentUtc)
{
    using T = TEnumFileType;
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added later. A value outside the named ones falls through to the empty text.
    switch (fileType) {
    case T::SiteAssessmentData:
    case T::ConsolidatedSiteAssessmentData:
    case T::SiteAssessmentDataNoTransformations:
        // The UTC value becomes local time before the text is made, so the midnight test follows
        // the local clock. At two hours ahead of UTC, 22:00 UTC on the 3rd is shown as the 4th
        // without a time.
        return QStringLiteral("Site Assessment File, Date:")
            + DateAndTimeText(assessmentUtc.toQDateTime(Qt::UTC).toLocalTime());
    case T::ProposalData:
    case T::ConsolidatedProposalData:
    case T::AcceptedProposalData:
        return QStringLiteral("Proposal File");
    case T::InstallationData:
    case T::ConsolidatedInstallationData:
    case T::InstallationDataNoTransformations:
        return QStringLiteral("Installation File");
    case T::VerificationData:
    case T::VerificationDataNoTransformations:
        return QStringLiteral("Inspection File");
    case T::MonitorInspection:
        return QStringLiteral("Monitor Inspection File");
    case T::CallbackNoTransformations:
        return QStringLiteral("Callback File");
    }
    return QString();
}

// Each call makes a fresh object, because every row hands its button data over to its own
// ListValue.
std::unique_ptr<TVOActionButtonInstanceData> actionButton(
    const QString &text, const QString &foregroundGlyph, TAlphaColor foregroundColor)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = true;
    data->Text = text;
    data->BackgroundGlyph = QStringLiteral("C");
    data->BackgroundGlyphColor = kFrameGrey;
    data->ForegroundGlyph = foregroundGlyph;
    data->ForegroundGlyphColor = foregroundColor;
    return data;
}

void addTag(TVOTagInstanceDataList &tags, const QString &text, TAlphaColor textColor, TAlphaColor background)
{
    auto &tag = tags.Add<TVOTagInstanceDataTag>();
    tag.Text = text;
    tag.TextColor = textColor;
    tag.BackgroundColor = background;
    tag.align = TTextAlign::Leading;
}

} // namespace

TControllerHome::TControllerHome(THome &view, TPresentationController &presentation, TVOApplication &application)
    : view(view)
    , m_presentation(presentation)
    , m_application(application)
    , delayTimer(&view)
    , delayTimerLeave(&view)
    , delayDeleteTimer(&view)
    , delayGeoCodeTimer(&view)
{
    presentation.RegisterViewController(TViewEnum::Home, this);
}

TControllerHome::~TControllerHome() = default;

void TControllerHome::PrepareView()
{
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(view.ToolHeaderSimple1);
    QObject::connect(view.edtSearch, &QLineEdit::textChanged, &view,
        [this] { GuardedCall(QStringLiteral("TControllerHome.DoChange"), [this] { DoChange(); }); });
    view.SearchInfoHeader1->hide();
    QFont italic = view.SearchInfoHeader1->lblText->font();
    italic.setItalic(true);
    view.SearchInfoHeader1->lblText->setFont(italic);
    view.NavigationHeader1->btnLeft->hide();
    view.NavigationHeader1->btnRight->hide();
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Home"));
    view.NavigationHeader1->lblSubTitle->setText(QStringLiteral("Projects Currently Assigned..."));
    // Ties a button to a member function run through GuardedCall under the given name. The view is
    // the context object, so the connection ends with the view. The name is kept as a bare pointer
    // and must therefore be a string literal.
    const auto bind = [this](QAbstractButton *button, const char *name, void (TControllerHome::*handler)()) {
        QObject::connect(button, &QAbstractButton::clicked, &view, [this, name, handler] {
            GuardedCall(QStringLiteral("TControllerHome.") + QString::fromLatin1(name),
                [this, handler] { (this->*handler)(); });
        });
    };
    bind(view.SideBarHome1->btnSync, "DoSynchronize", &TControllerHome::DoSynchronize);
    bind(view.SideBarHome1->btnAccount, "DoAccount", &TControllerHome::DoAccount);
    bind(view.btnClear, "DoClearClick", &TControllerHome::DoClearClick);
    view.SideBarHome1->btnNewFile->hide();
    // Set before the first entry hands the lookup its files, since the lookup depends on it for a
    // file's search text.
    itemLookup.SetOnItemLookupObjectToString(
        [this](const TIBF_File *file) { return DoItemLookupObjectToString(file); });
    const struct {
        QTimer *timer;
        int interval;
        const char *name;
        void (TControllerHome::*handler)();
    } timers[] = {
        { &delayTimer, 1, "DoDelayTimer", &TControllerHome::DoDelayTimer },
        { &delayTimerLeave, 100, "DoDelayTimerLeave", &TControllerHome::DoDelayTimerLeave },
        { &delayDeleteTimer, 10, "DoDelayDeleteTimer", &TControllerHome::DoDelayDeleteTimer },
        { &delayGeoCodeTimer, 10, "DoDelayGeoCodeTimer", &TControllerHome::DoDelayGeoCodeTimer },
    };
    // Each start gives one call, and starting a timer that is still waiting restarts it, so two
    // quick clicks lead to one run of the handler.
    for (const auto &entry : timers) {
        entry.timer->setSingleShot(true);
        entry.timer->setInterval(entry.interval);
        // The entry is captured by copy because the table is local and gone when the timer fires.
        QObject::connect(entry.timer, &QTimer::timeout, &view, [this, entry] {
            GuardedCall(QStringLiteral("TControllerHome.") + QString::fromLatin1(entry.name),
                [this, entry] { (this->*entry.handler)(); });
        });
    }
    view.VOListView1->OnButtonClick
        = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
              GuardedCall(QStringLiteral("TControllerHome.DoOnButtonClick"), [&] { DoOnButtonClick(row, object); });
          };
}

void TControllerHome::BeforeEnterView()
{
    // Home begins without a current file. A click on a row button sets one, and what follows
    // either takes it along to the dashboard or clears it again.
    m_application.SetCurrentFile(nullptr);
    m_application.SetSynchronizing(false);
    cpToolHeaderSimple->Initialize();
    THomeListViewSetup(view.VOListView1, kWhite, kSelected);
    // Must run before the loop below, because it also checks the anchor object that the loop
    // reads.
    IntializeLookupList();
    int doneFiles = 0;
    // Counts by the done mark alone, so a done file is included even when its row shows another
    // status, such as a pending decision.
    for (TIBF_File *file : m_application.StartupObject().anchorObject->TransferFiles())
        doneFiles += IsFileMarkedAsDone(file) ? 1 : 0;
    view.SideBarHome1->lblBadgeText->setText(QString::number(doneFiles));
    view.SideBarHome1->lblBadgeBackground->setVisible(doneFiles > 0);
}

void TControllerHome::AfterEnterView()
{
    FillListView();
    UpdateFilesCount();
    // Lifts the lock that a click on "View Project" puts on the list.
    view.VOListView1->setEnabled(true);
    view.NoteEntered();
}

void TControllerHome::BeforeLeaveView()
{
    // Both hold plain file pointers, so they are dropped with the visit and built again on the
    // next entry. A late click then finds no shown files and does nothing.
    itemLookup.Clear();
    m_rowValues.clear();
}

void TControllerHome::AfterLeaveView()
{
    view.VOListView1->ClearItems();
}

void TControllerHome::BackFromModalView(const std::any &)
{
    // The result of the modal view is not looked at: any return leads to the client information
    // screen once the timer fires.
    delayTimer.start();
}

void TControllerHome::IntializeLookupList()
{
    // The catalog loader reads the store on its thread: it pauses while the files are read.
    CatalogLoaderHold hold(m_application.GetCatalogIndexLoader());
    m_application.StartupObject().CheckAnchorObject();
    QList<TIBF_File *> files;
    // The dates are collected up front because each one means reading a configuration document;
    // the sort would otherwise do that at every comparison.
    QHash<const TIBF_File *, DateTime> dates;
    for (TIBF_File *file : m_application.StartupObject().anchorObject->TransferFiles()) {
        files.append(file);
        dates.insert(file, LastStageOf(file).assessment);
    }
    // The sort is stable, so files with equal dates, such as those without one, keep their order
    // from TransferFiles.
    std::stable_sort(files.begin(), files.end(),
        [&dates](const TIBF_File *a, const TIBF_File *b) { return dates.value(a) < dates.value(b); });
    itemLookup.SetItems(files, false);
    m_rowValues.clear();
    // Worked out once per load, so that filling the list after a keystroke needs no counting and
    // no reading of configurations.
    for (TIBF_File *file : files)
        m_rowValues.insert(file, ValuesOf(file));
}

QString TControllerHome::DoItemLookupObjectToString(const TIBF_File *file)
{
    // The lookup passes a const file, but giving it a missing client record changes it, hence the
    // cast.
    auto *editable = const_cast<TIBF_File *>(file);
    if (editable->ClientInfo() == nullptr) {
        // A file without client record gets an empty one, committed at once.
        editable->SetClientInfo(new TIBF_ClientInfo);
        m_application.SaveAnchor();
    }
    const TIBF_ClientInfo *client = editable->ClientInfo();
    QString text;
    // Empty fields are skipped, so no double blanks arise. Company "Lodge", no street, city
    // "Springfield" and zip "12345" give "Lodge Springfield 12345 " with one blank at the end.
    for (const QString &field : { client->Company(), client->StreetAddress1(), client->City(), client->Zip() }) {
        if (!field.isEmpty())
            text += field + QLatin1Char(' ');
    }
    return text;
}

TControllerHome::RowValues TControllerHome::ValuesOf(TIBF_File *file) const
{
    RowValues values;
    if (const TIBF_ClientInfo *client = file->ClientInfo()) {
        values.company = client->Company();
        values.det1 = client->StreetAddress1();
        values.det2 = client->City() + QStringLiteral(", ") + client->Zip();
    }
    values.metrics = GetFileMetricString(file);
    // A held-back file goes nowhere until the person decides, done or not; one whose copy does not
    // merge with the server's goes nowhere until the server's copy can be merged.
    if (IsFileChangedOnBothSides(file)) {
        // The status is the first match in this chain. A file that is done and also changed on
        // both sides shows "DECISION NEEDED", and "DONE" appears when nothing above it applies.
        values.statusText = QStringLiteral("DECISION NEEDED");
        values.statusColor = kDarkRed;
    } else if (!NotMergedReasonOfFile(file).isEmpty()) {
        values.statusText = QStringLiteral("NOT MERGED, NOT SENT");
        values.statusColor = kDarkRed;
    } else if (HasChoiceToSend(*file)) {
        // Decided, and still unsent until the next synchronisation.
        values.statusText = QStringLiteral("DECIDED, NOT SENT");
        values.statusColor = kNewFileOrange;
    } else if (IsFileMarkedAsDone(file)) {
        values.statusText = QStringLiteral("DONE");
        values.statusColor = kGrey;
    } else if (file->FileState() == TEnumFileState::New) {
        values.statusText = QStringLiteral("NEW");
        values.statusColor = kNewFileOrange;
    } else {
        values.statusText = QStringLiteral("IN PROGRESS");
        values.statusColor = kFileInProgressBlue;
    }
    // An unreadable configuration arrives here as a zero date and is shown like a stage whose date
    // was never assigned.
    const LastStage stage = LastStageOf(file);
    values.kindText = stage.assessment.isZero() ? QStringLiteral("  Site Assessment Date: not assigned")
                                                : QStringLiteral("  ") + KindText(stage.fileType, stage.assessment);
    return values;
}

QString TControllerHome::GetFileMetricString(TIBF_File *file)
{
    // A count that throws a standard exception costs this row its metrics and nothing more; the
    // other rows still load.
    try {
        TVOApplication *application = GApplication;
        // Every piece has its numbers put in before the pieces are joined, so a %1 in one cannot
        // take the number of another. Photos are a sum: 3 of the file and 4 of its area items show
        // as "Photos: (7)".
        return QStringLiteral("ToDo: (%1) Completed: (%2)")
                   .arg(GetAuditScriptCount(file))
                   .arg(GetAuditScriptCompletedCount(file))
            + QStringLiteral("           Items: (%1)").arg(application->GetAreaItemExistingCount(file))
            + QStringLiteral("  Photos: (%1)").arg(GetFilePhotoCount(file) + GetAreaItemPhotoCount(file))
            // The same count as the dashboard's "Notes Summary": every note the summary lists.
            + QStringLiteral("  Notes: (%1)").arg(GetTotalFileNoteCount(file))
            + QStringLiteral("          Measures: (%1)").arg(application->GetAreaItemRecommendationCount(file))
            + QStringLiteral("          Docs: (%1)").arg(GetDocumentCount(file));
    } catch (const std::exception &) {
        return QStringLiteral("Error Occurred");
    }
}

// Gives the files in the order of the filtered list. FillListView adds one row per file in this
// order and DoOnButtonClick maps a row back by its index, so the rows must be rebuilt whenever the
// filter or the files change.
QList<TIBF_File *> TControllerHome::ShownFiles() const
{
    QList<TIBF_File *> files;
    for (const TItemLookupEntry<TIBF_File> &entry : itemLookup.GetFilteredList())
        files.append(entry.object);
    return files;
}

void TControllerHome::FillListView()
{
    TVOListView *list = view.VOListView1;
    // Pairs with EndUpdate below; the rows are cleared and added between the two, so an early
    // return in between would leave the update open.
    list->BeginUpdate();
    list->ClearItems();
    for (TIBF_File *file : ShownFiles()) {
        // A file missing from the table gives empty values here, not an error.
        const RowValues values = m_rowValues.value(file);
        TVOListViewItem *row = list->Items().Add();
        row->SetText(values.company);
        row->SetData(QStringLiteral("det1"), values.det1);
        row->SetData(QStringLiteral("det2"), values.det2);
        row->SetData(QStringLiteral("TextBottom"), values.metrics);
        auto tags = std::make_unique<TVOTagInstanceDataList>();
        addTag(*tags, values.statusText, kWhite, values.statusColor);
        // The colour value 0 also has an alpha of 0, unlike the status colours, which start with
        // FF.
        addTag(*tags, values.kindText, kBlack, 0);
        // The list value takes the tags over, so both must have been added before this line.
        row->SetData(QStringLiteral("TagObject"), ListValue(std::move(tags)));
        auto background = std::make_unique<TVOBackgroundInstanceData>();
        background->Color = kWhite;
        background->SelectedColor = kSelected;
        background->borderColor = kMidGrey;
        background->borderSelectedColor = kFrameGrey;
        background->borderSides = SideBottom;
        row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));
        row->SetData(QStringLiteral("ButtonMiddleLeft"),
            ListValue(actionButton(QStringLiteral("Delete"), QStringLiteral("$"), kDarkRed)));
        row->SetData(QStringLiteral("ButtonMiddleRight"),
            ListValue(actionButton(QStringLiteral("Directions"), QStringLiteral("I"), kBlack)));
        row->SetData(QStringLiteral("ButtonRight"),
            ListValue(actionButton(QStringLiteral("View Project"), QStringLiteral("w"), kBlack)));
    }
    list->EndUpdate();

    TVOSettings *settings = m_application.Settings();
    // Without settings the date stays at its default and is treated like a synchronisation that
    // never ran.
    const DateTime lastSync = settings ? settings->LastSync() : DateTime();
    const QLocale locale;
    // No synchronisation yet: nothing to show.
    view.SideBarHome1->lblLastSyncDate->setText(
        lastSync.isZero() ? QString() : locale.toString(lastSync.date(), QLocale::ShortFormat));
    view.SideBarHome1->lblLastSyncTime->setText(
        lastSync.isZero() ? QString() : locale.toString(lastSync.time(), QLocale::LongFormat));
}

void TControllerHome::UpdateFilesCount()
{
    const int total = itemLookup.GetTotalCount();
    const int shown = itemLookup.GetFilterCount();
    // The header carries a message for two cases, no files at all and no match; in all others it
    // is hidden, so its old text may stay.
    view.SearchInfoHeader1->setVisible(total == 0 || shown == 0);
    // Tested first because with no files the shown and total counts are equal too, and the next
    // branch would leave out the message. With 5 files, a filter matching 2 gives "Showing 2 of 5
    // Projects", and one matching none also shows the header.
    if (total == 0) {
        view.lblFileCount->setText(QStringLiteral("0 Projects"));
        view.SearchInfoHeader1->SetIsLargeHeight(false);
        view.SearchInfoHeader1->lblText->setText(QStringLiteral("No Projects are downloaded."));
    } else if (shown == total) {
        view.lblFileCount->setText(
            total == 1 ? QStringLiteral("%1 Project").arg(total) : QStringLiteral("%1 Projects").arg(total));
    } else {
        view.lblFileCount->setText(QStringLiteral("Showing %1 of %2 Projects").arg(shown).arg(total));
        if (shown == 0) {
            view.SearchInfoHeader1->SetIsLargeHeight(false);
            view.SearchInfoHeader1->lblText->setText(QStringLiteral("No Projects match your criteria."));
        }
    }
    // Follows the text and not the result: a search that matches every file can still be cleared.
    view.btnClear->setVisible(!view.edtSearch->text().isEmpty());
}

void TControllerHome::DoChange()
{
    // The filter comes first, because both the rows and the counts are taken from its result.
    itemLookup.Filter(view.edtSearch->text());
    FillListView();
    UpdateFilesCount();
}

void TControllerHome::DoClearClick()
{
    // Clearing a field that holds text raises textChanged, which runs DoChange and brings all
    // files back, so nothing more is needed here.
    view.edtSearch->clear();
}

void TControllerHome::DoAccount()
{
    m_presentation.PresentView(TViewEnum::Account);
}

void TControllerHome::DoSynchronize()
{
    m_presentation.PresentView(TViewEnum::Synchronize);
}

void TControllerHome::DoOnButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    if (row == nullptr || object == nullptr)
        return;
    // The row itself holds no file; its position is looked up in the shown files, and a row that
    // is not in the list or lies past their end is ignored.
    const int index = view.VOListView1->Items().IndexOf(row);
    const QList<TIBF_File *> files = ShownFiles();
    if (index < 0 || index >= files.size())
        return;
    // The timers and the answer to the delete question run later and take no arguments, so the
    // current file is how they learn which row was clicked.
    m_application.SetCurrentFile(files.at(index));
    const QString name = object->Name();
    if (name == QLatin1String("ButtonRight")) {
        if (m_application.CurrentFile()) {
            // Against repeated clicks until the dashboard is shown.
            view.VOListView1->setEnabled(false);
            delayTimerLeave.start();
        }
    } else if (name == QLatin1String("ButtonMiddleRight")) {
        delayGeoCodeTimer.start();
    } else if (name == QLatin1String("ButtonMiddleLeft")) {
        if (m_application.CurrentFile() == nullptr)
            return;
        // Cancel is the preselected button. The file stays current while the question is open; OK
        // starts the delete timer, and any other answer clears the current file again.
        GDialogService().MessageDialog(DeleteQuestion(m_application.CurrentFile()), QMessageBox::Question,
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, [this](QMessageBox::StandardButton button) {
                GuardedCall(QStringLiteral("TControllerHome.DeleteAnswer"), [&] {
                    if (button == QMessageBox::Ok)
                        delayDeleteTimer.start();
                    else
                        m_application.SetCurrentFile(nullptr);
                });
            });
    }
}

void TControllerHome::DoDelayTimer()
{
    // The client information screen reads this flag on entering; left set from earlier, it would
    // show the project record instead of the client's.
    m_application.useProjectInfo = false;
    m_presentation.PresentViewWithInsert(TViewEnum::ClientInfo, TViewEnum::CaseData);
}

void TControllerHome::DoDelayTimerLeave()
{
    // The current file stays set, since the dashboard works on the open case.
    m_presentation.PresentView(TViewEnum::CaseData);
}

void TControllerHome::DoDelayDeleteTimer()
{
    // The filter goes first: its change rebuilds rows of the files still listed.
    view.edtSearch->clear();
    if (TIBF_File *file = m_application.CurrentFile())
        m_application.RemoveFile(file);
    // Cleared right after the removal, so that no later step works with the file that is gone.
    m_application.SetCurrentFile(nullptr);
    view.VOListView1->ClearItems();
    // Needed even though clearing the search may already have rebuilt the rows: that happened
    // while the removed file was still in the lookup, and with an empty search field it did not
    // happen at all.
    IntializeLookupList();
    FillListView();
    UpdateFilesCount();
}

void TControllerHome::DoDelayGeoCodeTimer()
{
    TIBF_File *file = m_application.CurrentFile();
    if (file == nullptr)
        return;
    // The client record is fetched before the current file is cleared, as the file was made
    // current just to bring it to this timer. Without a client record there is no address, and
    // nothing opens.
    const TIBF_ClientInfo *client = file->ClientInfo();
    m_application.SetCurrentFile(nullptr);
    if (client)
        OpenGeoCode(client->StreetAddress1(), client->City(), client->Zip(), client->State());
}

} // namespace kirn
