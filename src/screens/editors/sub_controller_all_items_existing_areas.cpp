/*
 * Shows one row for each area in dto.areaIDs that the open file has, and reports back which one
 * the user wants to go to. The opener fills dto before the frame is built, because CreateFrame
 * reads the title and fills the list at once. FillListview keeps each area's ID in the detail text
 * of its row, and DoAreasButtonClick copies that text to dto.returnAreaID before closing. Done
 * ends in DoOk, which empties returnAreaID, so the opener can tell a choice from a plain close.
 */
#include "screens/editors/sub_controller_all_items_existing_areas.h"

#include "app/controls/palette.h"
#include "app/controls/veltrin_button.h"
#include "app/guarded_call.h"
#include "app/list_view_setup.h"
#include "app/vo_application.h"
#include "components/list_item_simple_control.h"
#include "components/list_view.h"
#include "components/list_view_item.h"
#include "components/multi_detail_objects.h"
#include "model/ibf_area.h"
#include "model/ibf_file.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kirn {

namespace {

// The caller owns the returned data until ListValue takes it over for a row. The foreground glyph
// is black for each button of this list.
std::unique_ptr<TVOActionButtonInstanceData> button(bool visible, const QString &text, const QString &backgroundGlyph,
    const QString &foregroundGlyph, TAlphaColor backgroundColor)
{
    auto data = std::make_unique<TVOActionButtonInstanceData>();
    data->Visible = visible;
    data->Text = text;
    data->BackgroundGlyph = backgroundGlyph;
    data->ForegroundGlyph = foregroundGlyph;
    data->BackgroundGlyphColor = backgroundColor;
    data->ForegroundGlyphColor = kBlack;
    return data;
}

// Counts of 0 or less read as one.
int atLeastOne(int count)
{
    return count > 0 ? count : 1;
}

// Area IDs are GUID text whose letter case differs between sources.
TIBF_Area *areaWithID(TIBF_File *file, const QString &areaID)
{
    if (file == nullptr)
        return nullptr;
    for (TIBF_Area *area : file->Areas()) {
        // An area without a compare ID is passed over. QUuid::toString() writes the braces, so
        // areaID has to be in the braced form to match.
        const Nullable<QUuid> id = area->CompareID();
        if (id.hasValue() && id.value().toString().compare(areaID, Qt::CaseInsensitive) == 0)
            return area;
    }
    return nullptr;
}

} // namespace

TSubViewFrmAllItemsExistingAreas::TSubViewFrmAllItemsExistingAreas(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TSubViewFrmAllItemsExistingAreas"));
    // The selector names this one object, so the grey does not spread to the child widgets. It has
    // to stay equal to the object name set above.
    setStyleSheet(
        QStringLiteral("QFrame#TSubViewFrmAllItemsExistingAreas { background: %1; }").arg(StyleSheetColor(kFrameGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    lblTitle = new QLabel(QStringLiteral("Areas for"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(16);
    lblTitle->setFont(titleFont);
    lblTitle->setContentsMargins(10, 0, 0, 0);
    lblTitle->setFixedHeight(50);
    column->addWidget(lblTitle);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(20, 0, 20, 0);
    lvAreas = new TVOListView(this);
    lvAreas->setObjectName(QStringLiteral("lvAreas"));
    middle->addWidget(lvAreas);
    // The stretch gives the list all height left over by the 50 pixel title and the 60 pixel
    // bottom row (a 40 pixel button with margins of 10 above and below).
    column->addLayout(middle, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 10, 20, 10);
    bottom->addStretch(1);
    btnDone = new TVeltrinButton(this);
    btnDone->setObjectName(QStringLiteral("btnDone"));
    btnDone->setText(QStringLiteral("Done"));
    btnDone->SetBackgroundColor(kLightGrey);
    btnDone->setFixedSize(64, 40);
    bottom->addWidget(btnDone);
    column->addLayout(bottom);
}

TSubControllerAllItemsExistingAreas::TSubControllerAllItemsExistingAreas(QObject *parent)
    : TSubDialog(parent)
{
}

// Fills the frame completely before returning it, so changes made to dto afterwards do not reach
// the rows.
QWidget *TSubControllerAllItemsExistingAreas::CreateFrame(QWidget *overlay)
{
    view = new TSubViewFrmAllItemsExistingAreas(overlay);
    using B = TGenericListViewSetupButton;
    // The four slots chosen here are the ones FillListview supplies data for by name, from
    // ButtonLeft to ButtonRight.
    TGenericListViewSetup(view->lvAreas, kWhite, kSelected,
        { B::ActionButtonLeft, B::ActionButtonMiddleLeft, B::ActionButtonMiddleRight, B::ActionButtonRight }, false,
        false);
    view->lvAreas->SetItemHeight(80);
    view->lvAreas->SetItemEditHeight(80);
    view->lvAreas->OnButtonClick = [this](TVOCustomListView *, TVOListViewItem *row, TVOListItemSimpleControl *object) {
        GuardedCall(QStringLiteral("TSubControllerAllItemsExistingAreas.DoAreasButtonClick"),
            [&] { DoAreasButtonClick(row, object); });
    };
    view->lblTitle->setText(QStringLiteral("Areas for\r\n%1").arg(dto.title));
    FillListview();
    connect(view->btnDone, &QAbstractButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSubControllerAllItemsExistingAreas.DoOk"), [this] { DoOk(); }); });
    return view;
}

void TSubControllerAllItemsExistingAreas::FillListview()
{
    TVOListView *list = view->lvAreas;
    TIBF_File *file = GApplication ? GApplication->CurrentFile() : nullptr;
    list->BeginUpdate();
    list->SetItemIndex(-1);
    list->ClearItems();
    // Counts the rows added, not the positions read, so the stripes stay regular when an ID is
    // skipped: with positions 0 and 2 found, the rows are white and grey.
    int shown = 0;
    // Runs by position because areaIDs and areaCounts are parallel lists; a skipped area must not
    // shift the counts of those after it.
    for (int position = 0; position < dto.areaIDs.size(); ++position) {
        TIBF_Area *area = areaWithID(file, dto.areaIDs.at(position));
        if (area == nullptr)
            continue;
        TVOListViewItem *row = list->Items().Add();
        row->SetText(area->Name());
        // The ID is kept exactly as the opener passed it, so the opener gets back its own
        // spelling.
        row->SetDetail(dto.areaIDs.at(position));

        auto background = std::make_unique<TVOBackgroundInstanceData>();
        background->Color = shown % 2 == 0 ? kWhite : kFrameGrey;
        background->SelectedColor = kSelected;
        background->borderColor = kMidGrey;
        background->borderSelectedColor = kFrameGrey;
        background->borderSides = SideBottom;
        row->SetData(QStringLiteral("Background"), ListValue(std::move(background)));

        const int areaCount = atLeastOne(area->AreaCount().valueOrDefault());
        // A position past the end of areaCounts counts as 0 and is shown as 1. With three IDs and
        // the counts 4 and 0, the rows show 4, 1 and 1.
        const int itemCount = atLeastOne(position < dto.areaCounts.size() ? dto.areaCounts.at(position) : 0);
        row->SetData(QStringLiteral("ButtonLeft"),
            ListValue(button(
                true, QStringLiteral("%1x").arg(areaCount), QStringLiteral("C"), QStringLiteral("v"), kFrameGrey)));
        row->SetData(QStringLiteral("ButtonMiddleLeft"),
            ListValue(
                button(true, QStringLiteral("Used"), QStringLiteral("C"), QString::number(itemCount), kFrameGrey)));
        row->SetData(QStringLiteral("ButtonMiddleRight"),
            ListValue(button(true, QStringLiteral("-> Area"), QStringLiteral("C"), QStringLiteral("q"), kFrameGrey)));
        row->SetData(QStringLiteral("ButtonRight"),
            ListValue(button(false, QStringLiteral("More..."), QString(), QStringLiteral("#"), kGreen)));
        ++shown;
    }
    list->EndUpdate();
}

void TSubControllerAllItemsExistingAreas::DoAreasButtonClick(TVOListViewItem *row, TVOListItemSimpleControl *object)
{
    // The other buttons only display figures or are hidden, so a tap on them leaves the dialog
    // open.
    if (IsClosed() || row == nullptr || object == nullptr || object->Name() != QStringLiteral("ButtonMiddleRight"))
        return;
    // Set before Close, so that the choice is already in dto when the opener learns that the
    // dialog has ended.
    dto.returnAreaID = row->Detail();
    Close();
}

void TSubControllerAllItemsExistingAreas::DoOk()
{
    if (IsClosed())
        return;
    view->btnDone->setEnabled(false);
    dto.returnAreaID.clear();
    Close();
}

} // namespace kirn
