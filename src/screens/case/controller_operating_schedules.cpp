/*
 * Lists the current file's operating schedules, narrowed by the search text, and lets the user
 * add, edit, delete or choose the default. Entering loads the schedules into itemLookup, and
 * FillListview makes one row per filtered entry in the same order. Clicks and deletions find their
 * schedule by row index, so the rows must be rebuilt whenever the lookup changes. Changing the
 * default may also carry the new hours to the file's items, depending on the answer to a question;
 * the rows are then refreshed through a short timer.
 */
#include "screens/case/controller_operating_schedules.h"

#include "app/controls/controller_part_tool_header.h"
#include "app/controls/nav_header_client_info.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/plain_detail.h"
#include "app/controls/rectangle.h"
#include "app/controls/search_header.h"
#include "app/controls/sidebar.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/list_view_setup.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_appearances.h"
#include "components/multi_detail_objects.h"
#include "helpers/number_text.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/ibf_operating_schedule.h"
#include "model/local_database.h"
#include "screens/case/operating_schedules.h"
#include "screens/case/screen_rows.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace kirn {

namespace {
// This glyph is the only record of a ticked row: clicks set or clear it, and DoRemoveItem compares
// against it.
const QString kChecked = QStringLiteral("U");
constexpr int kMakeDefaultWidth = 80;
// The frame of the schedules' title panel.
constexpr TAlphaColor kSchedulesTitleFrame = 0xFFEDE8A1;

// Prepares the data of one row button. The caller owns the result and may still alter it, as the
// checkbox does with its colour, before moving it into the row.
std::unique_ptr<TVOActionButtonInstanceData> rowButton(
    bool visible, const QString &text, const QString &backgroundGlyph, const QString &foregroundGlyph)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = visible;
    data->Text = text;
    data->BackgroundGlyph = backgroundGlyph;
    data->ForegroundGlyph = foregroundGlyph;
    data->BackgroundGlyphColor = kFrameGrey;
    data->ForegroundGlyphColor = kBlack;
    return data;
}

double defaultHours(const TIBF_File *file)
{
    return file->Default_Operating_Schedule().valueOrDefault();
}

// A schedule without hours is never the default.
bool isDefault(const TIBF_OperatingSchedule *schedule, const TIBF_File *file)
{
    // The default is matched by hours, not by identity: with a file default of 4368, two schedules
    // of 4368 hours both count as default. Exact comparison works because MakeDefault copies the
    // value unchanged.
    return schedule->HoursPerYear().hasValue() && schedule->HoursPerYear().value() == defaultHours(file);
}

// Gives null when the row has no object of that name or it is not an action button, so callers
// check the result before reading the glyph.
TVOActionButtonInstanceData *checkboxOf(TVOListViewItem *row)
{
    auto *checkbox = dynamic_cast<TVOListItemActionButton *>(row->Objects().ObjectByName(QStringLiteral("Checkbox")));
    return checkbox ? checkbox->InstanceData() : nullptr;
}

} // namespace

// Items hold hours, not a link to a schedule, so the ones to change are found by value. Going from
// 4368 to 8736, an item with 4368 becomes 8736 and one with 2000 stays. An item without hours is
// compared by its fallback value, and empty new hours are passed on as empty.
void ApplyOperatingScheduleToItems(TIBF_File *file, double oldHours, const Nullable<double> &newHours)
{
    for (TIBF_Area *area : file->Areas()) {
        for (TIBF_AreaItem *item : area->AreaItems()) {
            if (item->Operating_Schedule().valueOrDefault() == oldHours)
                item->SetOperating_Schedule(newHours);
        }
    }
}

QString OperatingScheduleChangeQuestion(double oldHours, double newHours)
{
    return QStringLiteral("The default operating schedule has changed from \r\n%1 hours per year\r\nto\r\n%2 hours per "
                          "year\r\n\r\nDo you want to apply this change to all items that used the old operating "
                          "schedules hours per year?")
        .arg(FloatToText(oldHours), FloatToText(newHours));
}

TControllerOperatingSchedules::TControllerOperatingSchedules(
    TOperatingSchedules &view_, TPresentationController &presentation, TVOApplication &application)
    : view(view_)
    , m_presentation(presentation)
    , m_application(application)
{
}

TControllerOperatingSchedules::~TControllerOperatingSchedules() = default;

void TControllerOperatingSchedules::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(view.ToolHeader1);
    ConnectBackButton(
        view.NavigationHeader1, QStringLiteral("TControllerOperatingSchedules.DoBack"), [this] { DoBack(); });
    view.VOListView1->OnButtonClick
        = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
              GuardedCall(QStringLiteral("TControllerOperatingSchedules.DoOnButtonClick"),
                  [&] { DoOnButtonClick(row, object); });
          };
    view.PlainDetail1->Rectangle1->SetFill(kFrameGrey);
    view.PlainDetail1->Rectangle1->SetStroke(
        kSchedulesTitleFrame, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
    view.PlainDetail1->lblTitle->setText(QStringLiteral("Operating Schedules"));
    view.PlainDetail1->lblIcon->setText(QStringLiteral("D"));
    QObject::connect(view.TSearchHeader1, &TSearchHeader::OnChange, view.TSearchHeader1,
        [this] { GuardedCall(QStringLiteral("TControllerOperatingSchedules.DoChange"), [this] { DoChange(); }); });
    view.TSearchHeader1->edtSearch->setPlaceholderText(QStringLiteral("Filter Schedules"));
    view.TSearchHeader1->chbAdditional->hide();
    TSideBarAddRemove *sidebar = view.SideBarAddRemove1;
    QObject::connect(sidebar->btnAdd, &QAbstractButton::clicked, sidebar->btnAdd,
        [this] { GuardedCall(QStringLiteral("TControllerOperatingSchedules.DoAddItem"), [this] { DoAddItem(); }); });
    QObject::connect(sidebar->btnRemove, &QAbstractButton::clicked, sidebar->btnRemove, [this] {
        GuardedCall(QStringLiteral("TControllerOperatingSchedules.DoRemoveItem"), [this] { DoRemoveItem(); });
    });
    sidebar->btnNotesAndMeasures->hide();
    sidebar->btnClone->hide();
    // A child of the view, so it is destroyed with the screen; MakeDefault relies on that to tell
    // whether the screen still exists.
    deferTimer = new QTimer(&view);
    deferTimer->setInterval(10);
    deferTimer->setSingleShot(true);
    QObject::connect(deferTimer, &QTimer::timeout, deferTimer, [this] {
        GuardedCall(QStringLiteral("TControllerOperatingSchedules.DoDeferredFilleListview"),
            [this] { DoDeferredFilleListview(); });
    });
    // The search text of a schedule is its name, a space and its hours, so the filter has both to
    // work on. Missing hours enter as the fallback value although the row shows none.
    itemLookup.SetOnItemLookupObjectToString([](const TIBF_OperatingSchedule *schedule) {
        return schedule->Name() + QLatin1Char(' ') + FloatToText(schedule->HoursPerYear().valueOrDefault());
    });
}

void TControllerOperatingSchedules::BeforeEnterView()
{
    cpToolHeader->Initialize();
    FillNavHeaderWithClientInfo(view.NavigationHeader1, m_application.CurrentFile());
    using B = TGenericListViewSetupButton;
    TGenericListViewSetup(view.VOListView1, kWhite, kSelected,
        { B::Checkbox, B::ActionButtonMiddleRight, B::ActionButtonRight }, false, false);
    // "Make Default" is wider than a standard button's caption room.
    for (TVOItemAppearanceObjects *objects : { view.VOListView1->ItemObjects(), view.VOListView1->ItemEditObjects() }) {
        // Both the normal and the edit appearance are widened; an appearance of another type is
        // left as it is.
        if (auto *look = dynamic_cast<TVOMultiDetailItemAppearance *>(objects)) {
            look->BeginUpdate();
            look->ActionButtonMiddleRight().SetWidth(kMakeDefaultWidth);
            look->EndUpdate();
        }
    }
    const bool writable = !m_application.IsCurrentFileReadOnly();
    TSideBarAddRemove *sidebar = view.SideBarAddRemove1;
    sidebar->btnAdd->setEnabled(writable);
    // Nothing is ticked on entry. UpdateDeleteButton enables the button once a row is ticked and
    // the file is writable.
    sidebar->btnRemove->setEnabled(false);
    sidebar->btnNotesAndMeasures->setEnabled(writable);
    InitializeItemLookup();
}

void TControllerOperatingSchedules::AfterEnterView()
{
    FillListview();
}

// The lookup holds plain pointers to schedules of the file, so they are dropped when the screen is
// left and loaded again on the next entry.
void TControllerOperatingSchedules::AfterLeaveView()
{
    itemLookup.Clear();
}

// Reloads the lookup from the current file, or leaves it empty when there is none. It does not
// touch the rows; FillListview has to follow.
void TControllerOperatingSchedules::InitializeItemLookup()
{
    QList<TIBF_OperatingSchedule *> schedules;
    if (TIBF_File *file = m_application.CurrentFile()) {
        for (TIBF_OperatingSchedule *schedule : file->Operating_Schedules())
            schedules.append(schedule);
    }
    itemLookup.SetItems(schedules, false);
    // Text still in the search box applies at once, so a reload after a deletion keeps the user's
    // filter.
    itemLookup.Filter(view.TSearchHeader1->edtSearch->text());
}

// Tells an empty file from a filter without matches. One schedule unfiltered gives "1 operating
// schedule"; 2 matches out of 5 give "Showing 2 of 5 operating schedules"; 0 out of 5 also shows
// the label saying that nothing matches.
void TControllerOperatingSchedules::DisplayOperatingScheduleCount()
{
    const int total = itemLookup.GetTotalCount();
    const int filtered = itemLookup.GetFilterCount();
    view.lblNoSchedules->setVisible(filtered == 0 || total == 0);
    view.TSearchHeader1->lblAdditionalCount->clear();
    QLabel *count = view.TSearchHeader1->lblCount;
    if (total == 0) {
        count->setText(QStringLiteral("0 Items"));
        view.lblNoSchedules->setText(QStringLiteral("There are no operating schedules in this file yet. By default it "
                                                    "will use Manual Entry (2400 hours per year)."));
    } else if (filtered == total) {
        count->setText((total == 1 ? QStringLiteral("%1 operating schedule") : QStringLiteral("%1 operating schedules"))
                           .arg(total));
    } else {
        count->setText(QStringLiteral("Showing %1 of %2 operating schedules").arg(filtered).arg(total));
        if (filtered == 0)
            view.lblNoSchedules->setText(QStringLiteral("No items match your criteria."));
    }
}

// Rebuilds the rows from the filtered list. Row n must stand for entry n, because DoOnButtonClick
// and DoRemoveItem rely on it. Ticks live in the row data and are lost with each rebuild.
void TControllerOperatingSchedules::FillListview()
{
    DisplayOperatingScheduleCount();
    TIBF_File *file = m_application.CurrentFile();
    TVOListView *list = view.VOListView1;
    list->BeginUpdate();
    // The selection is let go before the rows it could refer to are cleared.
    list->SetSelected(nullptr);
    list->ClearItems();
    for (const auto &entry : itemLookup.GetFilteredList()) {
        TIBF_OperatingSchedule *schedule = entry.object;
        const bool isTheDefault = file && isDefault(schedule, file);
        TVOListViewItem *row = list->Items().Add();
        row->SetText(schedule->Name() + (isTheDefault ? QStringLiteral(" [Default]") : QString()));
        // A schedule received without hours shows nothing after the caption.
        row->SetData(QStringLiteral("det1"),
            QStringLiteral("Hours Per Year: ")
                + (schedule->HoursPerYear().hasValue() ? FloatToText(schedule->HoursPerYear().value()) : QString()));
        auto background = std::make_unique<TVOBackgroundInstanceData>();
        background->Color = kWhite;
        row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));
        auto checkbox = rowButton(true, QString(), QStringLiteral("h"), QString());
        checkbox->BackgroundGlyphColor = kSilverGrey;
        row->SetData(QStringLiteral("Checkbox"), ListValue(std::move(checkbox)));
        row->SetData(QStringLiteral("ButtonMiddleRight"),
            ListValue(
                rowButton(!isTheDefault, QStringLiteral("Make Default"), QStringLiteral("C"), QStringLiteral("U"))));
        row->SetData(QStringLiteral("ButtonRight"),
            ListValue(rowButton(true, QStringLiteral("Edit"), QStringLiteral("C"), QStringLiteral("B"))));
        // Tag 1 marks a default row, whose "Make Default" button is hidden; DoOnButtonClick tests
        // the tag as well, so a click there has no effect.
        row->SetTag(isTheDefault ? 1 : 0);
    }
    list->EndUpdate();
    // The new rows are unticked, so the remove button has to be brought back in line.
    UpdateDeleteButton();
}

void TControllerOperatingSchedules::UpdateDeleteButton()
{
    view.SideBarAddRemove1->btnRemove->setEnabled(
        !m_application.IsCurrentFileReadOnly() && LVIsAnythingChecked(view.VOListView1));
}

// Runs on each change of the search field; the rebuild also clears the ticks, so a row hidden by
// the filter cannot stay marked for deletion.
void TControllerOperatingSchedules::DoChange()
{
    itemLookup.Filter(view.TSearchHeader1->edtSearch->text());
    FillListview();
}

void TControllerOperatingSchedules::DoDeferredFilleListview()
{
    deferTimer->stop();
    FillListview();
}

void TControllerOperatingSchedules::DoAddItem()
{
    m_presentation.PresentView(TViewEnum::NewOperatingSchedule);
}

// Finds the schedule by the row's index, then acts by the name of the clicked object. An index
// outside the filtered list is ignored.
void TControllerOperatingSchedules::DoOnButtonClick(TVOListViewItem *item, TVOListItemSimpleControl *object)
{
    if (!item || !object)
        return;
    const int index = item->Index();
    const auto &schedules = itemLookup.GetFilteredList();
    if (index < 0 || index >= schedules.size())
        return;
    TIBF_OperatingSchedule *schedule = schedules.at(index).object;
    if (object->Name() == QLatin1String("Checkbox")) {
        if (TVOActionButtonInstanceData *checkbox = checkboxOf(item)) {
            // The tick is switched directly in the row's data, so the list is asked to repaint
            // itself.
            checkbox->ForegroundGlyph = checkbox->ForegroundGlyph == kChecked ? QString() : kChecked;
            view.VOListView1->update();
        }
        UpdateDeleteButton();
    } else if (object->Name() == QLatin1String("ButtonRight")) {
        // PresentView is given only the screen's name, so the schedule to edit is placed in the
        // application beforehand.
        m_application.currentOperatingSchedule = schedule;
        m_presentation.PresentView(TViewEnum::ViewEditOperatingSchedule);
    } else if (object->Name() == QLatin1String("ButtonMiddleRight") && item->Tag() == 0) {
        MakeDefault(schedule);
    }
}

// Sets the file's default hours at once and then asks whether items with the old hours should
// follow. Hash, saving and refresh wait for the answer.
void TControllerOperatingSchedules::MakeDefault(TIBF_OperatingSchedule *schedule)
{
    TIBF_File *file = m_application.CurrentFile();
    m_application.currentOperatingSchedule = schedule;
    // Read before the setters below overwrite it: the question names the old hours, and the items
    // to change are found by them.
    const double oldHours = defaultHours(file);
    const double newHours = schedule->HoursPerYear().valueOrDefault();
    // The default changes whatever the answer.
    file->SetDefault_Operating_Schedule(schedule->HoursPerYear());
    // The peak hours belong to the same schedule and change together with the yearly hours.
    file->SetDefault_Operating_ScheduleInPeak(schedule->HoursPerYearInPeak());
    // The answer may come after the screen was left: the closure holds what it changes.
    QPointer<QTimer> timer = deferTimer;
    TVOApplication *application = &m_application;
    // Kept nullable for the items, while newHours is a plain number for the question's text; a
    // schedule without hours thus empties the items' value instead of writing the fallback.
    const Nullable<double> hours = schedule->HoursPerYear();
    GDialogService().MessageDialog(OperatingScheduleChangeQuestion(oldHours, newHours), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
        [this, application, file, oldHours, hours, timer](QMessageBox::StandardButton answer) {
            GuardedCall(QStringLiteral("TControllerOperatingSchedules.MakeDefault"), [&] {
                // Any answer but Yes leaves the items at their hours. The hash and the save still
                // follow, because the default has changed either way.
                if (answer == QMessageBox::Yes)
                    ApplyOperatingScheduleToItems(file, oldHours, hours);
                application->UpdateHash(file, false, true);
                application->SaveAnchor();
                // Only this branch uses the controller's own members. It is skipped when the timer
                // went with its screen or another file has become current.
                if (timer && application->CurrentFile() == file) {
                    DisplayOperatingScheduleCount();
                    timer->start();
                }
            });
        });
}

// Deletes the ticked schedules among the rows shown. The file's default hours are not altered
// here, so afterwards a row may no longer carry the default mark.
void TControllerOperatingSchedules::DoRemoveItem()
{
    TIBF_File *file = m_application.CurrentFile();
    if (!file)
        return;
    // It could point to one of the schedules about to be destroyed.
    m_application.currentOperatingSchedule = nullptr;
    TVOListView *list = view.VOListView1;
    // A copy, and the rows stay in place during the loop, so row index and list index keep
    // matching while schedules are removed from the file.
    const auto schedules = itemLookup.GetFilteredList();
    TVeltrinObjectManager *manager = objectStore->ObjectManager();
    for (int index = list->ItemCount() - 1; index >= 0; --index) {
        TVOActionButtonInstanceData *checkbox = checkboxOf(list->Items().GetItem(index));
        if (!checkbox || checkbox->ForegroundGlyph != kChecked || index >= schedules.size())
            continue;
        TIBF_OperatingSchedule *schedule = schedules.at(index).object;
        // Taken off the file and saved before the object is destroyed, so the file's list does not
        // hold a dead pointer while it is hashed and stored.
        file->Operating_Schedules().remove(schedule);
        // A removal is a change of the file: the upload must carry it.
        m_application.MarkCurrentFileAsChanged();
        m_application.UpdateHash(file, false, true);
        m_application.SaveAnchor();
        // A schedule known to the object manager must be removed through it; one it does not
        // manage is simply deleted here.
        if (manager->IsManaged(schedule))
            manager->Remove(schedule);
        else
            delete schedule;
    }
    // The lookup still points to the destroyed schedules and must be reloaded before FillListview
    // reads it.
    itemLookup.Clear();
    InitializeItemLookup();
    FillListview();
}

void TControllerOperatingSchedules::DoBack()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

} // namespace kirn
