/*
 * Runs the drawings screen of a file: the stored drawings are read on entering, shown one at a
 * time on a vector canvas, and written back on leaving if they differ from what was entered with.
 * The working copy is allDrawings, while the canvas holds just the current drawing; SelectDrawing
 * takes the canvas's content back into the list before it shows another one. PrepareView wires the
 * controls to the handlers and has to run before the view is entered. Tool options are remembered
 * per tool in settings, and UpdateButtons brings the controls in line with the canvas. If the
 * stored text cannot be read, m_unreadable blocks both editing and saving.
 */
#include "attachments/controller_drawings.h"

#include "app/area_stages.h"
#include "app/area_visibility.h"
#include "app/case_finders.h"
#include "app/controls/callout_panel.h"
#include "app/controls/nav_header_client_info.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/dialog_service.h"
#include "app/guarded_call.h"
#include "app/presentation_controller.h"
#include "app/vo_application.h"
#include "attachments/drawing_widgets.h"
#include "attachments/drawings.h"
#include "attachments/svg_path_text.h"
#include "helpers/guid_text.h"
#include "helpers/single_float.h"
#include "model/ibf_area.h"
#include "model/ibf_file.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <cmath>

namespace kirn {

namespace {

const QString kNewDrawingTitle = QStringLiteral("New Drawing");
// The tag of the tile that adds a drawing. The other tiles carry a drawing's id, and
// DoDeferredSelectDrawing tells the two apart by this text.
const QString kAddTag = QStringLiteral("+");
constexpr int kTileStep = TDrawingTile::kSide + 10;

// The drawings as a person sees them: each path in the one spelling the canvas writes, and without
// the size a drawing takes from the screen it was last shown on.
QList<TDrawingDTO> AsSeen(QList<TDrawingDTO> drawings)
{
    // The list comes by value, so the changes below touch a copy and the caller's drawings keep
    // their sizes and spelling.
    for (TDrawingDTO &drawing : drawings) {
        drawing.targetSize = QSizeF();
        for (TPathDataDTO &path : drawing.data)
            path.pathData = PathToSvgText(SvgTextToPath(path.pathData));
    }
    return drawings;
}
// The pen colours besides the palette's: green, yellow, purple and brown.
constexpr TAlphaColor kPenGreen = 0xFF008000;
constexpr TAlphaColor kPenYellow = 0xFFFFFF00;
constexpr TAlphaColor kPenPurple = 0xFF800080;
constexpr TAlphaColor kPenBrown = 0xFFA52A2A;
// The tile of the drawing on the canvas: orange, framed in cornflower blue.
constexpr TAlphaColor kCurrentTileFill = 0xFFFFA500;
constexpr TAlphaColor kCurrentTileStroke = 0xFF6495ED;
// The side of one option button's cell in pixels; a grid of three by three cells is 3 * 48 = 144
// pixels wide and high.
constexpr int kOptionCell = 48;

// A tool's enum value is its place in settings, so that array needs a place for every tool the
// canvas can be set to.
size_t index(TFunctionDraw tool)
{
    return size_t(tool);
}

// These tools draw path entries, so undo looks at the canvas's paths for them and at its links for
// the link tool.
bool isShapeTool(TFunctionDraw tool)
{
    return tool == TFunctionDraw::fdPen || tool == TFunctionDraw::fdRectangle || tool == TFunctionDraw::fdEllipse;
}

} // namespace

// The view is held by reference and must outlive the controller. Registering hands out this
// pointer, so the controller must not be moved to another address afterwards.
TControllerDrawings::TControllerDrawings(
    TDrawings &frame, TPresentationController &presentation, TVOApplication &application)
    : view(frame)
    , m_presentation(presentation)
    , m_application(application)
{
    presentation.RegisterViewController(TViewEnum::Drawings, this);
}

TControllerDrawings::~TControllerDrawings() = default;

// Every signal handler connected here runs through this call, because Qt does not support
// exceptions that leave a slot. The place completes the name given to GuardedCall: "DoUndo"
// becomes "TControllerDrawings.DoUndo".
void TControllerDrawings::guarded(const char *place, const std::function<void()> &action)
{
    GuardedCall(QStringLiteral("TControllerDrawings.") + QString::fromLatin1(place), action);
}

// Meant to run once per view: a second run would connect each handler again and append a second
// set of option buttons to the lists. The handlers capture this, so the controller has to live as
// long as the widgets can send signals.
void TControllerDrawings::PrepareView()
{
    settings.fill(TDrawingToolSettings());
    TVectorPaintBox *canvas = view.fDrawBox;
    // The same value as the first thickness button, so UpdateButtons finds a button to mark from
    // the start.
    canvas->SetThickness(2);
    canvas->SetForegroundColor(kBlack);
    canvas->SetBackgroundColor(kWhite);
    canvas->SetFuncDraw(TFunctionDraw::fdLinkArea);
    QObject::connect(canvas, &TVectorPaintBox::OnAddAreaLinkClick, canvas,
        [this](Qt::MouseButton, Qt::KeyboardModifiers, double x, double y) {
            guarded("DoOnLinkAreaClick", [&] { DoOnLinkAreaClick(x, y); });
        });
    QObject::connect(canvas, &TVectorPaintBox::OnAreaLinkClick, canvas,
        [this](TAreaLinkEntry *link) { guarded("DoOnAreaLinkClick", [&] { DoOnAreaLinkClick(link); }); });
    // Undo depends on how many entries the canvas holds, so the buttons are worked out again after
    // each change it reports.
    QObject::connect(canvas, &TVectorPaintBox::OnChanged, canvas,
        [this] { guarded("DoPaintBoxChanged", [&] { UpdateButtons(); }); });

    // The area picker.
    QObject::connect(view.edtFilter, &QLineEdit::textEdited, view.edtFilter,
        [this](const QString &text) { guarded("DoFilterChange", [&] { FilterListboxAreas(text); }); });
    QObject::connect(view.lbItems, &QListWidget::itemClicked, view.lbItems,
        [this] { guarded("DoSelectLBAreasItem", [&] { DoSelectLBAreasItem(); }); });
    QObject::connect(view.btnOkArea, &QPushButton::clicked, view.btnOkArea,
        [this] { guarded("DoOnOkArea", [&] { DoOnOkArea(); }); });
    QObject::connect(view.btnCancelArea, &QPushButton::clicked, view.btnCancelArea,
        [this] { guarded("DoOnCancelArea", [&] { HideListboxAreas(); }); });

    // The order here is the order of the buttons in both colour grids; the nine colours fill three
    // rows of three.
    colors = { kBlack, kGrey, kWhite, kRed, kPenGreen, kBlue, kPenYellow, kPenPurple, kPenBrown };
    // Appends an option to its list and puts it in the next free cell, worked out from the list's
    // size before the append: with 4 buttons present and 3 columns, the new one goes to row 4 / 3
    // = 1, column 4 % 3 = 1. The grid's layout must be a QGridLayout, as the cast does not check
    // it.
    auto addOption = [this](QWidget *grid, int columns, TDrawingOptionButton::Kind kind, double value, quint32 color,
                         QList<TDrawingOptionButton *> &list) {
        auto *button = new TDrawingOptionButton(kind, value, color, grid);
        const int at = int(list.size());
        static_cast<QGridLayout *>(grid->layout())->addWidget(button, at / columns, at % columns);
        QObject::connect(button, &QAbstractButton::clicked, button,
            [this, button] { guarded("OnOptionClick", [&] { DoOptionClick(button); }); });
        list.append(button);
        return button;
    };
    // Gives the widths 2, 4, 6 and so on up to 18.
    for (int step = 1; step <= 9; ++step)
        addOption(view.layThickness, 3, TDrawingOptionButton::Kind::Thickness, 2.0 * step, 0, thicknessBtns);
    for (quint32 color : colors)
        addOption(view.layColor, 3, TDrawingOptionButton::Kind::Color, 0, color, foregroundColorBtns);
    for (quint32 color : colors)
        addOption(view.LayFill, 3, TDrawingOptionButton::Kind::Fill, 0, color, backgroundColorBtns);
    // These are flattening tolerances for the canvas; the buttons show only the numbers 1 to 3.
    const double smoothing[] = { 0.8, 4.0, 16.0 };
    for (int step = 0; step < 3; ++step) {
        addOption(view.laySmoothing, 1, TDrawingOptionButton::Kind::Smoothing, smoothing[step], 0, SmoothnessBtns)
            ->setText(QString::number(step + 1));
    }
    // The sizes are fixed here because DoDrawingToolClick adds up the grids' widths to size the
    // options panel.
    for (QWidget *grid : { view.laySmoothing, view.layThickness, view.layColor, view.LayFill })
        grid->setFixedSize(grid == view.laySmoothing ? kOptionCell : 3 * kOptionCell, 3 * kOptionCell);
    // Matches the first smoothing button, which UpdateButtons therefore marks until another is
    // chosen.
    canvas->SetFlatteningTolerance(0.8);

    const std::pair<TDrawingToolButton *, TFunctionDraw> plainTools[] = { { view.imgSelect, TFunctionDraw::fdNone },
        { view.pLinkArea, TFunctionDraw::fdLinkArea }, { view.pMove, TFunctionDraw::fdMoveArea } };
    // The init capture makes a copy of the structured binding, which a C++17 lambda cannot capture
    // by its name alone.
    for (const auto &[button, tool] : plainTools) {
        QObject::connect(button, &QAbstractButton::clicked, button,
            [this, tool = tool] { guarded("DoToolClick", [&] { DoToolClick(tool); }); });
    }
    // Unlike the plain tools, these have options: DoDrawingToolClick opens the panel when the tool
    // is already the active one.
    const std::pair<TDrawingToolButton *, TFunctionDraw> drawingTools[] = { { view.pPen, TFunctionDraw::fdPen },
        { view.pRect, TFunctionDraw::fdRectangle }, { view.pCircle, TFunctionDraw::fdEllipse } };
    for (const auto &[button, tool] : drawingTools) {
        QObject::connect(button, &QAbstractButton::clicked, button,
            [this, tool = tool] { guarded("DoDrawingToolClick", [&] { DoDrawingToolClick(tool); }); });
    }
    QObject::connect(
        view.pUndo, &QAbstractButton::clicked, view.pUndo, [this] { guarded("DoUndo", [&] { DoUndo(); }); });
    QObject::connect(view.pDeleteDrawing, &QAbstractButton::clicked, view.pDeleteDrawing,
        [this] { guarded("DoDeleteDrawing", [&] { DoDeleteDrawing(); }); });
    QObject::connect(view.NavigationHeader1->btnLeft, &QAbstractButton::clicked, view.NavigationHeader1->btnLeft,
        [this] { guarded("DoBack", [&] { DoBack(); }); });

    // Puts off the choice of a tile until its click handler has returned. The view owns the timer,
    // and since it repeats, the handler has to stop it.
    deferTimer = new QTimer(&view);
    deferTimer->setInterval(10);
    deferTimer->setSingleShot(false);
    QObject::connect(deferTimer, &QTimer::timeout, deferTimer,
        [this] { guarded("DoDeferredSelectDrawing", [&] { DoDeferredSelectDrawing(); }); });
}

void TControllerDrawings::BeforeEnterView()
{
    TIBF_File *file = m_application.CurrentFile();
    FillNavHeaderWithClientInfo(view.NavigationHeader1, file);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Drawings"));
    HideListboxAreas();
    view.cpPen->hide();
    view.fDrawBox->ResizeBitmap();
    allDrawings = TDrawingDTOs();
    // Without this, the first SelectDrawing would take what the canvas still holds from the last
    // visit into the newly read list, if a drawing there had the same id.
    currentDrawingID.clear();
    m_unreadable = false;

    const QString text = file ? file->FileDrawings().valueOrDefault() : QString();
    try {
        allDrawings = TDrawingDTOs::FromJson(text);
    } catch (const JsonReadError &error) {
        LogBadColumnJson(file->GetClassInfo().name(), file->ID(), QStringLiteral("FileDrawings"), error.message());
        // The assignment above did not take place, so allDrawings is still the empty one; the flag
        // keeps this emptiness from being saved over the stored text.
        m_unreadable = true;
    }
    // A readable list thus holds at least one drawing, which the first() below relies on.
    if (!m_unreadable && allDrawings.drawings.isEmpty())
        AppendNewDrawing();
    // The ids must be there before the snapshot is taken, or giving them would count as a change
    // on leaving, and before the tiles take them as their tags.
    GiveDrawingsIds();

    // What entering worked out (a first empty drawing, ids) is what leaving compares with.
    m_drawingsAsEntered = AsSeen(allDrawings.drawings);

    CreateDrawingsListItems();
    if (m_unreadable) {
        // No drawing is selected here, so currentDrawingID stays empty and SelectDrawing would
        // take nothing from the canvas.
        view.fDrawBox->FromDTO(nullptr);
        view.fDrawBox->DrawPathes();
        view.edtTitle->clear();
    } else {
        SelectDrawing(allDrawings.drawings.first().id);
    }
    // A single untouched drawing starts with the link tool, anything else with the selection tool.
    // The size is tested first, so an unreadable, empty list is never indexed.
    const bool onlyEmpty = allDrawings.drawings.size() == 1 && allDrawings.drawings[0].data.isEmpty()
        && allDrawings.drawings[0].areaLinks.isEmpty();
    view.fDrawBox->SetFuncDraw(onlyEmpty ? TFunctionDraw::fdLinkArea : TFunctionDraw::fdNone);
    // Nothing can be drawn on drawings that could not be read, so nothing replaces them.
    for (QWidget *control : std::initializer_list<QWidget *> { view.imgSelect, view.pLinkArea, view.pPen, view.pCircle,
             view.pRect, view.pMove, view.pDeleteDrawing, view.fDrawBox, view.edtTitle })
        control->setEnabled(!m_unreadable);
    // This gives all tool buttons the inactive look, and UpdateButtons then highlights the active
    // one; the other way round the highlight would be lost.
    DisableAllButtons();
    UpdateButtons();

    if (m_unreadable)
        GDialogService().ShowMessage(
            QStringLiteral("The drawings of this file cannot be read. They are left unchanged."));
}

void TControllerDrawings::BeforeLeaveView()
{
    HideListboxAreas();
    view.cpPen->hide();
    if (m_unreadable)
        return;
    TIBF_File *file = m_application.CurrentFile();
    if (!file)
        return;
    // Selecting the current drawing again brings the canvas's content and the title into
    // allDrawings. It has to come before the comparison, or the last strokes would be missed.
    SelectDrawing(currentDrawingID);
    // Drawings only looked at are no change: neither the empty drawing made on entering nor the
    // stored ones in the canvas's spelling are written, and no area is made for their links.
    if (AsSeen(allDrawings.drawings) == m_drawingsAsEntered)
        return;
    // Comes before ToJson because it writes the new areas' identifiers into the links; the other
    // way round the links would be stored without them.
    CreateNewAreas();
    file->SetFileDrawings(allDrawings.ToJson());
    m_application.SaveAnchor();
}

void TControllerDrawings::GiveDrawingsIds()
{
    // The canvas's content goes back into the drawing of its id: a drawing read without one, or with
    // one an earlier drawing holds, would never get what was drawn on it.
    QSet<QString> seen;
    // The first holder of an id keeps it: the ids A, empty, A become A and two new ones.
    for (TDrawingDTO &drawing : allDrawings.drawings) {
        if (drawing.id.isEmpty() || seen.contains(drawing.id))
            drawing.id = GuidToText(NewGuid());
        seen.insert(drawing.id);
    }
}

// Adds to the working list only; the caller must rebuild the tiles and select the drawing. The id
// is given at once because both steps find the drawing by it.
void TControllerDrawings::AppendNewDrawing()
{
    TDrawingDTO drawing;
    drawing.id = GuidToText(NewGuid());
    drawing.title = kNewDrawingTitle;
    allDrawings.drawings.append(drawing);
}

// Qt lists children in the order they were made, so the adding tile comes first and the drawings
// follow in list order. LayoutTiles depends on this.
QList<TDrawingTile *> TControllerDrawings::Tiles() const
{
    return view.fldrawings->findChildren<TDrawingTile *>(QString(), Qt::FindDirectChildrenOnly);
}

// Deletes every tile and makes new ones, so changed titles and removed drawings show up. It must
// not run inside a tile's own click handler, as that tile would be deleted while its signal is
// still being sent.
void TControllerDrawings::CreateDrawingsListItems()
{
    for (TDrawingTile *tile : Tiles())
        delete tile;
    auto addTile = [this](const QString &glyph, const QString &title, const QString &tag) {
        auto *tile = new TDrawingTile(glyph, title, tag, view.fldrawings);
        tile->setObjectName(QStringLiteral("tile") + tag);
        tile->setEnabled(!m_unreadable);
        QObject::connect(tile, &QAbstractButton::clicked, tile,
            [this, tile] { guarded("DoDrawingItemClick", [&] { DoDrawingItemClick(tile); }); });
        // A child made after its parent is already on screen stays hidden until it is shown.
        tile->show();
    };
    addTile(QStringLiteral("c"), QStringLiteral("Add new Drawing"), kAddTag);
    for (const TDrawingDTO &drawing : allDrawings.drawings)
        addTile(QStringLiteral("e"), drawing.title, drawing.id);
    LayoutTiles();
}

void TControllerDrawings::LayoutTiles()
{
    const QList<TDrawingTile *> tiles = Tiles();
    const int width = view.VertScrollBox1->viewport()->width();
    // At least one tile per row, also when the viewport is narrower than a tile; otherwise the
    // divisions below would be by zero.
    const int perRow = std::max(1, width / kTileStep);
    // The extra one is the adding tile. With 7 drawings and 3 tiles per row, 8 / 3 is rounded up
    // to 3 rows, and the tile at index 4 stands in row 1, column 1.
    const int rows = int(std::ceil(double(allDrawings.drawings.size() + 1) / perRow));
    for (int at = 0; at < tiles.size(); ++at)
        tiles[at]->move((at % perRow) * kTileStep, (at / perRow) * kTileStep);
    // The container gets the full height of all rows, which gives the scroll area its range.
    view.fldrawings->resize(width, rows * kTileStep);
}

// Stores the drawing on the canvas, then shows the one with this id. An id that is not in the list
// leaves the canvas and currentDrawingID as they are, but the storing has still taken place.
void TControllerDrawings::SelectDrawing(const QString &id)
{
    if (!currentDrawingID.isEmpty()) {
        // The title and the id are kept outside the canvas, so they are put back before the whole
        // list entry is replaced.
        TDrawingDTO taken = view.fDrawBox->ToDTO();
        taken.title = view.edtTitle->text();
        taken.id = currentDrawingID;
        for (TDrawingDTO &drawing : allDrawings.drawings) {
            if (drawing.id == currentDrawingID) {
                drawing = taken;
                break;
            }
        }
    }
    // The title may just have changed, so the tiles are made anew; their colours therefore have to
    // be set after this.
    CreateDrawingsListItems();
    for (const TDrawingDTO &drawing : allDrawings.drawings) {
        if (drawing.id == id) {
            view.fDrawBox->FromDTO(&drawing);
            view.edtTitle->setText(drawing.title);
            currentDrawingID = id;
            break;
        }
    }
    for (TDrawingTile *tile : Tiles()) {
        if (tile->Tag() == currentDrawingID)
            tile->SetColors(kCurrentTileFill, kCurrentTileStroke);
        else
            tile->SetColors(kSilver, kSilver);
    }
    view.fDrawBox->DrawPathes();
}

void TControllerDrawings::DoBack()
{
    m_presentation.BackWithWaitMessage(CWaitMessage);
}

// Tools without a button, such as fdBitmapStamp, give null. Callers that may meet such a tool have
// to check the result.
TDrawingToolButton *TControllerDrawings::ToolButton(TFunctionDraw tool) const
{
    switch (tool) {
    case TFunctionDraw::fdNone:
        return view.imgSelect;
    case TFunctionDraw::fdLinkArea:
        return view.pLinkArea;
    case TFunctionDraw::fdMoveArea:
        return view.pMove;
    case TFunctionDraw::fdPen:
        return view.pPen;
    case TFunctionDraw::fdRectangle:
        return view.pRect;
    case TFunctionDraw::fdEllipse:
        return view.pCircle;
    default:
        return nullptr;
    }
}

void TControllerDrawings::DoToolClick(TFunctionDraw tool)
{
    view.fDrawBox->SetFuncDraw(tool);
    view.cpPen->hide();
    DisableAllButtons();
    UpdateButtons();
}

// The first click on a tool makes it active and returns; a click on the tool that is already
// active opens its options panel.
void TControllerDrawings::DoDrawingToolClick(TFunctionDraw tool)
{
    TVectorPaintBox *canvas = view.fDrawBox;
    if (canvas->FuncDraw() != tool) {
        view.cpPen->hide();
        canvas->SetFuncDraw(tool);
        DisableAllButtons();
        const TDrawingToolSettings &chosen = settings[index(tool)];
        if (tool == TFunctionDraw::fdPen)
            view.pPen->SetGlyphColor(chosen.foregroundColor);
        else
            ToolButton(tool)->SetShapeColors(chosen.foregroundColor, chosen.backgroundColor);
        // The canvas must have the tool's settings before UpdateButtons runs, because the option
        // buttons are marked by comparing them with the canvas.
        SetupSettings(tool);
        UpdateButtons();
        return;
    }
    // Smoothing is offered for the pen only, a fill for the shapes only.
    const bool pen = tool == TFunctionDraw::fdPen;
    view.laySmoothing->setVisible(pen);
    view.LayFill->setVisible(!pen);
    int width = 10;
    for (QWidget *grid : { view.laySmoothing, view.layThickness, view.layColor, view.LayFill }) {
        // Tests isHidden and not isVisible, because children of a panel that is not shown yet
        // count as not visible. The pen gives 10 + 48 + 144 + 144 = 346 pixels, a shape 10 + 3 *
        // 144 = 442.
        if (!grid->isHidden())
            width += grid->width();
    }
    view.cpPen->resize(width, view.cpPen->height());
    view.cpPen->show();
    view.cpPen->raise();
}

// Loads the tool's remembered settings into the canvas and lines the panel's callout up with the
// tool's button. The smoothing is not among them and stays as it was.
void TControllerDrawings::SetupSettings(TFunctionDraw tool)
{
    const TDrawingToolSettings &chosen = settings[index(tool)];
    TVectorPaintBox *canvas = view.fDrawBox;
    canvas->SetForegroundColor(chosen.foregroundColor);
    canvas->SetBackgroundColor(chosen.backgroundColor);
    canvas->SetThickness(chosen.thickness);
    canvas->SetNoFill(chosen.noFill);
    if (TDrawingToolButton *button = ToolButton(tool))
        view.cpPen->SetCalloutOffset(button->x() + 5);
}

// A colour, fill or thickness goes to the canvas, to take effect now, and to the active tool's
// settings, to come back when that tool is chosen again.
void TControllerDrawings::DoOptionClick(TDrawingOptionButton *button)
{
    TVectorPaintBox *canvas = view.fDrawBox;
    TDrawingToolSettings &chosen = settings[index(canvas->FuncDraw())];
    switch (button->OptionKind()) {
    case TDrawingOptionButton::Kind::Color:
        canvas->SetForegroundColor(button->Color());
        chosen.foregroundColor = button->Color();
        break;
    case TDrawingOptionButton::Kind::Fill:
        canvas->SetBackgroundColor(button->Color());
        chosen.backgroundColor = button->Color();
        break;
    case TDrawingOptionButton::Kind::Thickness:
        // UpdateButtons converts the button's value in the same way before it tests for equality,
        // so both places must keep the same rounding.
        canvas->SetThickness(NearestFiniteSingle(button->Value()));
        chosen.thickness = NearestFiniteSingle(button->Value());
        break;
    // Kept by the canvas alone, so it does not change with the tool.
    case TDrawingOptionButton::Kind::Smoothing:
        canvas->SetFlatteningTolerance(button->Value());
        break;
    }
    view.cpPen->hide();
    UpdateButtons();
}

// Changes the look only: the buttons can still be clicked.
void TControllerDrawings::DisableAllButtons()
{
    for (TDrawingToolButton *button :
        { view.imgSelect, view.pLinkArea, view.pPen, view.pCircle, view.pRect, view.pMove }) {
        button->SetStroke(kGrey, 1);
        button->SetFill(kPaleGrey);
    }
    view.pPen->SetGlyphColor(kGrey);
}

void TControllerDrawings::UpdateButtons()
{
    TVectorPaintBox *canvas = view.fDrawBox;
    const TFunctionDraw tool = canvas->FuncDraw();
    if (TDrawingToolButton *current = ToolButton(tool)) {
        const TDrawingToolSettings &chosen = settings[index(tool)];
        if (tool == TFunctionDraw::fdRectangle || tool == TFunctionDraw::fdEllipse) {
            current->SetStroke(chosen.foregroundColor, 3);
            current->SetFill(chosen.backgroundColor);
            current->SetShapeColors(chosen.foregroundColor, chosen.backgroundColor);
        } else {
            current->SetStroke(kBlack, 3);
            current->SetFill(kWhite);
        }
        if (tool == TFunctionDraw::fdPen)
            view.pPen->SetGlyphColor(chosen.foregroundColor);
    }
    // More than one entry is needed because DoUndo keeps the first; the two conditions have to
    // stay in step.
    bool undo = false;
    if (isShapeTool(tool))
        undo = canvas->PathDataEntries().size() > 1;
    else if (tool == TFunctionDraw::fdLinkArea)
        undo = canvas->LinkAreaEntries().size() > 1;
    view.pUndo->setEnabled(undo && !m_unreadable);

    // Marks the first button that matches and clears the rest, so no more than one in a list is
    // marked, and none if the canvas holds a value that no button offers.
    auto ring
        = [](const QList<TDrawingOptionButton *> &buttons, const std::function<bool(TDrawingOptionButton *)> &is) {
              bool found = false;
              for (TDrawingOptionButton *button : buttons) {
                  button->SetChosen(!found && is(button));
                  found = found || button->IsChosen();
              }
          };
    ring(
        thicknessBtns, [&](TDrawingOptionButton *b) { return NearestFiniteSingle(b->Value()) == canvas->Thickness(); });
    ring(foregroundColorBtns, [&](TDrawingOptionButton *b) { return b->Color() == canvas->ForegroundColor(); });
    ring(backgroundColorBtns, [&](TDrawingOptionButton *b) { return b->Color() == canvas->BackgroundColor(); });
    // Compared with a margin, since the tolerance may come back slightly rounded; the offered
    // values lie much further apart than 0.01.
    ring(SmoothnessBtns,
        [&](TDrawingOptionButton *b) { return std::abs(b->Value() - canvas->FlatteningTolerance()) < 0.01; });
}

void TControllerDrawings::DoUndo()
{
    TVectorPaintBox *canvas = view.fDrawBox;
    const TFunctionDraw tool = canvas->FuncDraw();
    // The first element or link of a drawing is never undone.
    if (isShapeTool(tool) || tool == TFunctionDraw::fdBitmapStamp) {
        if (canvas->PathDataEntries().size() > 1)
            canvas->PathDataEntries().pop_back();
    } else if (tool == TFunctionDraw::fdLinkArea) {
        if (canvas->LinkAreaEntries().size() > 1)
            canvas->LinkAreaEntries().pop_back();
    }
    // The entry was taken straight out of the canvas's own list, so the redraw is asked for here.
    canvas->DrawPathes();
    UpdateButtons();
}

void TControllerDrawings::DoDeleteDrawing()
{
    GDialogService().MessageDialog(QStringLiteral("Do you want to delete the drawing?"), QMessageBox::Warning,
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No, [this](QMessageBox::StandardButton answer) {
            // The answer arrives in a callback, which therefore has its own guard. The deletion
            // changes the working list only; the file is written on leaving the view.
            guarded("DoDeleteDrawing", [&] {
                if (answer != QMessageBox::Yes)
                    return;
                if (!currentDrawingID.isEmpty()) {
                    for (qsizetype at = 0; at < allDrawings.drawings.size(); ++at) {
                        if (allDrawings.drawings[at].id == currentDrawingID) {
                            allDrawings.drawings.removeAt(at);
                            break;
                        }
                    }
                }
                // Deleting the last drawing puts an empty one in its place, so first() below has
                // something to return.
                if (allDrawings.drawings.isEmpty())
                    AppendNewDrawing();
                CreateDrawingsListItems();
                // currentDrawingID still names the deleted drawing, so SelectDrawing finds no
                // entry for the canvas's content and drops it. Of A, B and C with B deleted, A is
                // shown next.
                SelectDrawing(allDrawings.drawings.first().id);
            });
        });
}

void TControllerDrawings::DoDrawingItemClick(TDrawingTile *tile)
{
    // A second tap before the selection has run does nothing.
    tile->setEnabled(false);
    // The tag is copied because the tile itself is deleted when the list is rebuilt.
    drawingTagString = tile->Tag();
    deferTimer->start();
}

void TControllerDrawings::DoDeferredSelectDrawing()
{
    // Stopped first, as the repeating timer would otherwise fire again, also when the selection
    // below raises.
    deferTimer->stop();
    if (drawingTagString == kAddTag) {
        AppendNewDrawing();
        // The container has to grow by the new tile before the scroll bar's maximum reaches it.
        CreateDrawingsListItems();
        view.VertScrollBox1->verticalScrollBar()->setValue(view.VertScrollBox1->verticalScrollBar()->maximum());
        SelectDrawing(allDrawings.drawings.last().id);
    } else {
        SelectDrawing(drawingTagString);
    }
}

void TControllerDrawings::DoOnLinkAreaClick(double x, double y)
{
    // The position is kept until an area is chosen in the picker; PlaceLink puts the link there.
    lastItemClick = QPointF(x, y);
    ShowListboxAreas();
}

void TControllerDrawings::DoOnAreaLinkClick(TAreaLinkEntry *link)
{
    m_application.currentListViewStartup = { TListViewStartupMode::Area, link->name };
    m_presentation.PresentViewWithWaitMessage(
        TViewEnum::ListViewDisplay, QStringLiteral("Navigating to Area. Please wait."));
}

QList<TIBF_Area *> TControllerDrawings::VisibleAreas() const
{
    QList<TIBF_Area *> areas;
    if (TIBF_File *file = m_application.CurrentFile()) {
        for (TIBF_Area *area : file->Areas()) {
            if (IsAreaVisible(area))
                areas.append(area);
        }
    }
    return areas;
}

TIBF_Area *TControllerDrawings::GetAreaByName(const QString &name) const
{
    // The qualified name is needed: inside this method the plain name would find the method
    // itself.
    return kirn::GetAreaByName(m_application.CurrentFile(), name);
}

void TControllerDrawings::ShowListboxAreas()
{
    view.rectDialogBackground->setGeometry(view.panel->rect());
    // In a panel of 1000 by 800 pixels the picker starts at 50, 50 and measures 900 by 500. It is
    // raised after the background so that it lies on top.
    view.rectItemSelection->setGeometry(view.panel->rect().adjusted(50, 50, -50, -250));
    view.rectDialogBackground->show();
    view.rectDialogBackground->raise();
    view.rectItemSelection->show();
    view.rectItemSelection->raise();
    view.edtFilter->clear();
    // Clearing the field by code does not send textEdited, so the full list has to be filled in
    // here.
    FilterListboxAreas(QString());
    view.edtFilter->setFocus();
}

void TControllerDrawings::HideListboxAreas()
{
    view.rectDialogBackground->hide();
    view.rectItemSelection->hide();
}

// Lists the visible areas whose name contains the text, ignoring case; an empty text lists them
// all.
void TControllerDrawings::FilterListboxAreas(const QString &filter)
{
    view.lbItems->clear();
    const QString lower = filter.toLower();
    for (TIBF_Area *area : VisibleAreas()) {
        if (lower.isEmpty() || area->Name().toLower().contains(lower)) {
            auto *row = new QListWidgetItem(area->Name(), view.lbItems);
            row->setSizeHint(QSize(0, 40));
        }
    }
}

// Without an area the link gets an empty identifier, which makes CreateNewAreas create the area
// when the view is left.
void TControllerDrawings::PlaceLink(const QString &name, TIBF_Area *area)
{
    view.fDrawBox->AddAreaLink(area ? AreaCompareIDText(area) : QString(), name, lastItemClick, QSizeF(1, 1));
}

void TControllerDrawings::DoOnOkArea()
{
    const QString name = view.edtFilter->text();
    if (name.isEmpty()) {
        HideListboxAreas();
        return;
    }
    TIBF_Area *area = GetAreaByName(name);
    // The name of an existing area may be linked as it is. A new name must not be on the canvas
    // already, because each link without an area gets an area of its own, and two of them would
    // share the name.
    if (!area && !view.fDrawBox->IsAreaNameUnique(name)) {
        HideListboxAreas();
        GDialogService().ShowMessage(QStringLiteral("The Area Name is not unique.\r\nThe Area name must be unqiue. "
                                                    "Please try again and enter a different name."));
        return;
    }
    PlaceLink(name, area);
    HideListboxAreas();
    UpdateButtons();
}

void TControllerDrawings::DoSelectLBAreasItem()
{
    if (QListWidgetItem *row = view.lbItems->currentItem()) {
        const QString name = row->text();
        PlaceLink(name, GetAreaByName(name));
        UpdateButtons();
    }
    HideListboxAreas();
}

// Creates an area for each link whose identifier matches none in the file. The caller has to make
// sure that there is a current file.
void TControllerDrawings::CreateNewAreas()
{
    TIBF_File *file = m_application.CurrentFile();
    for (TDrawingDTO &drawing : allDrawings.drawings) {
        for (TLinkAreaDTO &link : drawing.areaLinks) {
            // An empty id matches no area: a name typed on the canvas.
            if (FindAreaByCompareID(file, link.areaCompareID))
                continue;
            auto *area = new TIBF_Area;
            const QUuid compareID = NewGuid();
            area->SetCompareID(compareID);
            area->SetName(link.name);
            area->SetDefault_Operating_Schedule(file->Default_Operating_Schedule().valueOrDefault());
            file->Areas().append(area);
            area->Set_File(file);
            SetupNewAreaStage(area, m_application.GetLastFileStageID());
            // The link gets the text of the identifier just given to the area, so the next look-up
            // finds the area and no second one is made.
            link.areaCompareID = GuidToText(compareID);
        }
    }
}

} // namespace kirn
