/*
 * Lists the notes of the open file in one searchable list and opens a single note in a dialog.
 * Entering builds owned rows from the file's three notes columns and from the measures engine,
 * hands plain pointers to them to a lookup, and the view then shows what the lookup's filter lets
 * through. Typing in the search field only refilters and redraws, while closing a dialog with a
 * changed note rebuilds rows, lookup and view in that order. The rows must outlive the lookup's
 * use of them, and the position of a view row is what leads a click back to its note.
 */
#include "attachments/controller_notes_summary.h"

#include "app/case_finders.h"
#include "app/controls/nav_header_client_info.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/search_header.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/data_folders.h"
#include "app/guarded_call.h"
#include "app/list_view_setup.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "attachments/measures_and_notes.h"
#include "attachments/notes_columns.h"
#include "attachments/sub_controller_photo_note.h"
#include "attachments/sub_controller_text_note.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_appearances.h"
#include "components/multi_detail_objects.h"
#include "helpers/log.h"
#include "model/ibf_area.h"
#include "model/ibf_area_item.h"
#include "model/ibf_file.h"
#include "model/json/area_item_note_helper.h"
#include "model/json/json_marshaller.h"
#include "proposal/measures_engine.h"

#include <QLabel>
#include <QLocale>
#include <QTimer>

namespace kirn {

namespace {

using DTO = TControllerNotesSummaryDTO;
using Type = TControllerNotesSummaryDTOType;
using Target = TControllerNotesTargetType;

// Bundles the look of one button cell. A cell that should not show still gets its data with
// visible set to false, as FillNoteView does for ButtonMiddleRight and for notes that cannot be
// opened.
std::unique_ptr<TVOActionButtonInstanceData> button(bool visible, const QString &text, const QString &backgroundGlyph,
    TAlphaColor backgroundColor, const QString &foregroundGlyph)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = visible;
    data->Text = text;
    data->BackgroundGlyph = backgroundGlyph;
    data->BackgroundGlyphColor = backgroundColor;
    data->ForegroundGlyph = foregroundGlyph;
    data->ForegroundGlyphColor = kBlack;
    return data;
}

QString leftGlyph(Type type)
{
    switch (type) {
    case Type::typeJSONNoteText:
    case Type::typeRecommendedNoteText:
        return QStringLiteral("P");
    case Type::typeJSONNotePhoto:
        return QStringLiteral("z");
    case Type::typeZAZNote:
        break;
    }
    return QString();
}

// Decides whether the View button shows. Stored notes follow their read-only flag: FillNoteList
// sets it for text notes, so those get no button, while a photo note carries its own flag.
// Recommended notes are openable although their rows are flagged read-only, because they are
// edited through the measures engine.
bool canOpen(const DTO &note)
{
    switch (note.noteType) {
    case Type::typeJSONNoteText:
    case Type::typeJSONNotePhoto:
        return !note.isReadOnly;
    case Type::typeRecommendedNoteText:
    case Type::typeZAZNote:
        break;
    }
    return true;
}

} // namespace

TControllerNotesSummary::TControllerNotesSummary(
    TMeasuresAndNotes &frame, TPresentationController &presentation, TVOApplication &application)
    : view(frame)
    , m_presentation(presentation)
    , m_application(application)
{
    // The presentation keeps the address of this controller under the view's enum value, so the
    // object must not be moved once it is constructed.
    presentation.RegisterViewController(TViewEnum::MeasuresAndNotes, this);
}

TControllerNotesSummary::~TControllerNotesSummary() = default;

void TControllerNotesSummary::PrepareView()
{
    // The timer belongs to the view and puts off destroying a closed dialog. DoNoteClose runs from
    // the dialog's own close callback, and resetting the dialog there would destroy an object
    // whose code is still on the call stack.
    deferredCloseTimer = new QTimer(&view);
    deferredCloseTimer->setInterval(10);
    deferredCloseTimer->setSingleShot(true);
    QObject::connect(deferredCloseTimer, &QTimer::timeout, &view, [this] {
        GuardedCall(QStringLiteral("TControllerNotesSummary.DoDeferredCloseTempSubController"),
            [this] { tempSubController.reset(); });
    });
    view.SearchHeader1->edtSearch->setPlaceholderText(QStringLiteral("Filter Notes"));
    view.SearchHeader1->Rectangle1->SetFill(kWhite);
    view.lblNoSchedules->hide();
    view.VOListView1->OnButtonClick = [this](
                                          TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
        GuardedCall(QStringLiteral("TControllerNotesSummary.DoOnButtonClick"), [&] { DoOnButtonClick(row, object); });
    };
    // The filter matches against the string returned here, so a search finds words of the note
    // itself but not the item name or date shown on the second line.
    itemLookup.SetOnItemLookupObjectToString([](const DTO *note) { return note->Text; });
    QObject::connect(view.SearchHeader1, &TSearchHeader::OnChange, &view,
        [this] { GuardedCall(QStringLiteral("TControllerNotesSummary.DoChange"), [this] { DoChange(); }); });
    QObject::connect(view.NavigationHeader1->btnLeft, &QAbstractButton::clicked, &view,
        [this] { GuardedCall(QStringLiteral("TControllerNotesSummary.DoBack"), [this] { DoBack(); }); });
}

void TControllerNotesSummary::BeforeEnterView()
{
    TIBF_File *file = m_application.CurrentFile();
    FillNavHeaderWithClientInfo(view.NavigationHeader1, file);
    view.NavigationHeader1->btnLeft->SetBackgroundGlyphColor(kGreen);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Notes Summary"));
    using B = TGenericListViewSetupButton;
    TGenericListViewSetup(
        view.VOListView1, kWhite, kSelected, { B::Checkbox, B::ActionButtonLeft, B::ActionButtonRight }, false, false);
    // The checkbox belongs to the appearance shared by the rows, so it is switched once per entry
    // here. It is hidden when the notes of the whole file are listed.
    if (auto *look = dynamic_cast<TVOMultiDetailItemAppearance *>(view.VOListView1->ItemObjects()))
        look->Checkbox().SetVisible(m_application.currentNoteTarget != TNoteTarget::AllInFileTarget);

    // The engine has to exist before FillNoteList, which asks it for the recommended notes. If
    // reading fails, the pointer stays set and only the binding to the file is absent, so the null
    // test in FillNoteList still passes.
    me = std::make_unique<TMeasuresEngine>();
    if (file != nullptr) {
        try {
            me->SetFile(file);
        } catch (const JsonReadError &error) {
            // The engine stays unbound: no notes of recommended items, nothing written over the text.
            Log(ltExcept,
                QStringLiteral("Notes summary: the measures of file %1 cannot be read: %2")
                    .arg(file->FileID(), error.message()));
        }
    }
    // Rows first, lookup second: the lookup is loaded with pointers into the rows made by this
    // call. The view itself is filled later, in AfterEnterView.
    FillNoteList();
    InitializeLookupList();
}

void TControllerNotesSummary::AfterEnterView()
{
    FillNoteView();
}

// Drops the rows and the engine; BeforeEnterView makes both again, so nothing read from the file
// is carried over from one visit to the next.
void TControllerNotesSummary::BeforeLeaveView()
{
    notes.clear();
    itemLookup.Clear();
    me.reset();
}

void TControllerNotesSummary::AfterLeaveView()
{
    itemLookup.Clear();
}

void TControllerNotesSummary::BackFromModalView(const std::any &)
{
    GetPhotoPath();
}

void TControllerNotesSummary::FillNoteList()
{
    // The lookup is emptied before the rows because it holds plain pointers to them. The return
    // below leaves both empty, and it also skips the recommended notes when the target is anything
    // but the whole file.
    itemLookup.Clear();
    notes.clear();
    TIBF_File *file = m_application.CurrentFile();
    if (file == nullptr || m_application.currentNoteTarget != TNoteTarget::AllInFileTarget)
        return;
    // The order here is the order on screen: area items, file, areas, with photos ahead of texts
    // within each column. Recommended notes are added after them.
    const std::pair<TNotesColumn, Target> columns[] = { { TNotesColumn::AreaItemNotes, Target::nttAreaItem },
        { TNotesColumn::FileNotes, Target::nttFile }, { TNotesColumn::AreaNotes, Target::nttArea } };
    for (const auto &[column, target] : columns) {
        // A column that does not read is logged and left out; the others are listed.
        TAreaItemNoteHelper helper;
        if (!LoadNotesColumn(helper, *file, column))
            continue;
        // Turns a note's key into the name shown for it. The target is copied through an init
        // capture because C++17 does not let a lambda capture a structured binding directly. File
        // notes ignore the key; area items are found by hash and areas by compare ID, and a key
        // that finds nothing falls through to the removed text.
        auto nameOf = [&, target = target](const QString &hash) {
            if (target == Target::nttFile)
                return QStringLiteral("File");
            // An empty key names nothing, as on the photos of recommended items.
            if (hash.isEmpty())
                return QStringLiteral("Item was removed");
            if (target == Target::nttAreaItem) {
                if (const TIBF_AreaItem *item = FindAreaItemByHash(file, hash))
                    return item->Name();
            } else if (const TIBF_Area *area = FindAreaByCompareID(file, hash)) {
                return area->Name();
            }
            return QStringLiteral("Item was removed");
        };
        for (const TAreaItemPhotoNote *photo : helper.GetPhotoNotes()) {
            auto row = std::make_unique<DTO>();
            row->noteType = Type::typeJSONNotePhoto;
            row->jsonID = photo->id;
            row->photoPath = photo->photoPath;
            row->Text = photo->text;
            row->areaItemName = nameOf(photo->hash);
            row->target = target;
            row->lastChangedTime = photo->lastChangedDateTime;
            row->isReadOnly = photo->isReadOnly;
            notes.push_back(std::move(row));
        }
        for (const TAreaItemTextNote *text : helper.GetTextNotes()) {
            auto row = std::make_unique<DTO>();
            row->noteType = Type::typeJSONNoteText;
            row->jsonID = text->id;
            row->Text = text->text;
            row->areaItemName = nameOf(text->hash);
            row->target = target;
            row->lastChangedTime = text->lastChangedDateTime;
            // Set for text notes whatever the column says, which makes canOpen hide their View
            // button.
            row->isReadOnly = true;
            notes.push_back(std::move(row));
        }
    }
    // Recommended notes have no JSON id and no time stamp. The measure and transformation ids
    // identify them instead, and the text dialog receives both to find the note in the engine.
    if (me) {
        for (const TRecommendedNoteInfo &info : me->GetRecommendedNotes()) {
            auto row = std::make_unique<DTO>();
            row->noteType = Type::typeRecommendedNoteText;
            row->Text = info.note;
            row->areaItemName = info.recommendedItemName;
            row->measureID = info.measureID;
            row->transformationID = info.transformationID;
            row->target = Target::nttRecommendedItem;
            row->isReadOnly = true;
            notes.push_back(std::move(row));
        }
    }
}

// Hands the lookup non-owning pointers in list order. It has to run again after each FillNoteList,
// since that call destroys the rows the old pointers led to.
void TControllerNotesSummary::InitializeLookupList()
{
    QList<DTO *> rows;
    rows.reserve(qsizetype(notes.size()));
    for (const auto &note : notes)
        rows.append(note.get());
    itemLookup.SetItems(rows, false);
}

QString TControllerNotesSummary::ContextLine(const DTO &note) const
{
    switch (note.noteType) {
    case Type::typeJSONNoteText:
    case Type::typeJSONNotePhoto: {
        // A note that came without a time stamp has no date to show (day 0 is 30 Dec 1899).
        if (note.lastChangedTime.isZero())
            return QStringLiteral("On item: %1").arg(note.areaItemName);
        // The stamp is read as UTC and turned to local time before the date is cut off. A note
        // saved at 23:30 UTC on 4 May therefore shows 5 May in a zone two hours ahead.
        const QDate date = note.lastChangedTime.toQDateTime(Qt::UTC).toLocalTime().date();
        return QStringLiteral("On item: %1, last update: %2")
            .arg(note.areaItemName, QLocale().toString(date, QLocale::ShortFormat));
    }
    case Type::typeRecommendedNoteText:
        return QStringLiteral("On recommended item: %1").arg(note.areaItemName);
    case Type::typeZAZNote:
        break;
    }
    return QString();
}

// Rebuilds the rows from the filtered list, one row per entry in the same order. DoOnButtonClick
// relies on this: row 2 of the view must be entry 2 of the filtered list, so skipping or sorting
// rows here would open the wrong note.
void TControllerNotesSummary::FillNoteView()
{
    TVOListView *list = view.VOListView1;
    list->BeginUpdate();
    list->SetItemIndex(-1);
    list->ClearItems();
    for (const TItemLookupEntry<DTO> &entry : itemLookup.GetFilteredList()) {
        const DTO &note = *entry.object;
        TVOListViewItem *row = list->Items().Add();
        row->SetText(note.Text);
        row->SetData(QStringLiteral("det2"), ContextLine(note));
        auto background = std::make_unique<TVOBackgroundInstanceData>();
        background->Color = kWhite;
        background->SelectedColor = kSelected;
        background->borderColor = kMidGrey;
        background->borderSelectedColor = kFrameGrey;
        background->borderSides = SideBottom;
        row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));
        row->SetData(QStringLiteral("TagObject"), ListValue(std::make_unique<TVOTagInstanceDataList>()));
        row->SetData(QStringLiteral("Checkbox"),
            ListValue(button(true, QString(), QStringLiteral("h"), kSilverGrey, QString())));
        row->SetData(QStringLiteral("ButtonLeft"),
            ListValue(button(true, QString(), QStringLiteral("C"), 0, leftGlyph(note.noteType))));
        row->SetData(QStringLiteral("ButtonMiddleRight"), ListValue(button(false, QString(), QString(), 0, QString())));
        const bool viewable = canOpen(note);
        const QString caption = note.noteType == Type::typeZAZNote ? QString() : QStringLiteral("View");
        row->SetData(QStringLiteral("ButtonRight"),
            ListValue(button(viewable, caption, QStringLiteral("C"), kFrameGrey, QStringLiteral("B"))));
    }
    list->EndUpdate();
    UpdateNotesCount();
}

// Sets the count label and the text for an empty list. With 12 notes, no filter gives "12 notes",
// a filter matching 3 gives "Showing 3 of 12 notes", and one matching none also shows the no-match
// text.
void TControllerNotesSummary::UpdateNotesCount()
{
    const int filtered = itemLookup.GetFilterCount();
    const int total = itemLookup.GetTotalCount();
    QLabel *count = view.SearchHeader1->lblCount;
    QLabel *empty = view.lblNoSchedules;
    empty->setVisible(filtered == 0 || total == 0);
    // Tested before the comparison of filtered and total, because with no notes both are 0 and the
    // branch for an unfiltered list would take the case.
    if (total == 0) {
        count->setText(QStringLiteral("0 Items"));
        QString what;
        switch (m_application.currentNoteTarget) {
        case TNoteTarget::AllInFileTarget:
            break;
        case TNoteTarget::FileTarget:
            what = QStringLiteral("file");
            break;
        case TNoteTarget::AreaTarget:
            what = QStringLiteral("area");
            break;
        case TNoteTarget::AreaItemTarget:
            what = QStringLiteral("item");
            break;
        }
        // An empty word means the whole file is the target, which has its own sentence without the
        // hint about adding notes.
        empty->setText(what.isEmpty() ? QStringLiteral("There are no notes in this file..")
                                      : QStringLiteral("This %1 has no notes yet. Add some by tapping the Type Note "
                                                       "or Photo Note buttons.")
                                            .arg(what));
    } else if (filtered == total) {
        count->setText((filtered == 1 ? QStringLiteral("%1 note") : QStringLiteral("%1 notes")).arg(total));
    } else {
        count->setText(QStringLiteral("Showing %1 of %2 notes").arg(filtered).arg(total));
        if (filtered == 0)
            empty->setText(QStringLiteral("No notes match your criteria."));
    }
}

void TControllerNotesSummary::DoBack()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

void TControllerNotesSummary::DoChange()
{
    itemLookup.Filter(view.SearchHeader1->edtSearch->text());
    FillNoteView();
}

void TControllerNotesSummary::DoOnButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    if (row == nullptr || object == nullptr)
        return;
    // The tick lives only in the cell's glyph and not in the note, so the next FillNoteView, for
    // example after typing in the search field, draws the boxes empty again.
    if (object->Name() == QLatin1String("Checkbox")) {
        auto *checkbox = dynamic_cast<TVOListItemActionButton *>(object);
        if (checkbox != nullptr && checkbox->InstanceData() != nullptr) {
            QString &glyph = checkbox->InstanceData()->ForegroundGlyph;
            glyph = glyph.isEmpty() ? QStringLiteral("U") : QString();
            view.VOListView1->Invalidate();
        }
        return;
    }
    if (object->Name() != QLatin1String("ButtonRight"))
        return;
    // Maps the clicked row to its note by position in the filtered list, not in the full list of
    // notes. The range check covers a row the view no longer holds, for which the index is
    // negative.
    const int index = view.VOListView1->Items().IndexOf(row);
    const TItemLookupEntries<DTO> &shown = itemLookup.GetFilteredList();
    if (index < 0 || index >= shown.size())
        return;
    const DTO &note = *shown.at(index).object;
    // One dialog at a time: while one is open, a click on another View button does nothing.
    if (tempSubController) {
        if (!tempSubController->IsClosed())
            return;
        tempSubController.reset();
    }
    switch (note.noteType) {
    case Type::typeJSONNoteText:
    case Type::typeRecommendedNoteText: {
        auto dialog = std::make_unique<TSubControllerTextNote>();
        dialog->dto.text = note.Text;
        if (note.noteType == Type::typeJSONNoteText) {
            dialog->dto.jsonID = note.jsonID;
            // The target passes between two enums by number, so their enumerators must keep the
            // same values. The photo branch depends on the same match with its own enum.
            dialog->dto.target = TNotesTargetType(int(note.target));
            dialog->dto.isReadOnly = note.isReadOnly;
        } else {
            dialog->dto.target = TNotesTargetType::nttRecommendedItem;
            // The dialog borrows the engine while this controller keeps ownership, so the engine
            // has to stay alive as long as the dialog uses it.
            dialog->dto.me = me.get();
            dialog->dto.measureID = note.measureID;
            dialog->dto.tranformationID = note.transformationID;
            dialog->dto.isReadOnly = false;
        }
        // The plain pointer is taken before the dialog is moved into the member. Moving a
        // unique_ptr leaves the object where it is, so the callback can still read the changed
        // flag through it.
        TSubControllerTextNote *opened = dialog.get();
        dialog->SetOnClose([this, opened] { DoNoteClose(opened->dto.isChanged); });
        tempSubController = std::move(dialog);
        break;
    }
    case Type::typeJSONNotePhoto: {
        auto dialog = std::make_unique<TSubControllerPhotoNote>();
        dialog->dto.text = note.Text;
        dialog->dto.photoPath = note.photoPath;
        dialog->dto.target = TPhotoNotesTargetType(int(note.target));
        dialog->dto.jsonID = note.jsonID;
        dialog->dto.isReadOnly = note.isReadOnly;
        TSubControllerPhotoNote *opened = dialog.get();
        dialog->SetOnClose([this, opened] { DoNoteClose(opened->dto.isChanged); });
        tempSubController = std::move(dialog);
        break;
    }
    case Type::typeZAZNote:
        // Returns instead of breaking because no dialog was made, and the call to Present below
        // would go through an empty pointer.
        return;
    }
    tempSubController->Present(&view);
}

// Runs when a note dialog closes. A changed note reloads the rows from the file, which discards
// the old filter result, so the filter is applied again before the view is redrawn. The timer
// starts whether or not anything changed, since the closed dialog has to be released in both
// cases.
void TControllerNotesSummary::DoNoteClose(bool isChanged)
{
    if (isChanged) {
        FillNoteList();
        InitializeLookupList();
        // The search field keeps its text, so the list keeps following it.
        itemLookup.Filter(view.SearchHeader1->edtSearch->text());
        FillNoteView();
    }
    deferredCloseTimer->start();
}

} // namespace kirn
