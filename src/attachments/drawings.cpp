/*
 * Builds the widget tree of the drawings screen in code and hands it to a controller. The
 * constructor stacks header, strip and panel in a layout, while the pen options and the area
 * picker float above their parents outside any layout. After that the frame only reacts to size
 * changes: it places the picker and asks the controller to lay out the tiles again. The controller
 * works on the frame's public widget pointers, so they must all be set before it is made.
 */
#include "attachments/drawings.h"

#include "app/controls/callout_panel.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_edit.h"
#include "attachments/controller_drawings.h"
#include "attachments/drawing_widgets.h"
#include "attachments/vector_paint_box.h"
#include "components/ui_font.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kirn {

namespace {

constexpr quint32 kPanelColor = kPaleYellow;
constexpr int kStripHeight = 103;
// Equals the fixed height of the tool buttons; if those grow, this must grow with them or they no
// longer fit.
constexpr int kToolBarHeight = 73;

// Returns the widget in its own type, so that making, naming and storing it fit in one expression.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QWidget *optionGrid(QWidget *parent, const char *name)
{
    auto *grid = named(new QWidget(parent), name);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return grid;
}

} // namespace

TDrawings::TDrawings(QWidget *parent, TPresentationController &presentation, TVOApplication &application)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Drawings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    NavigationHeader1 = named(new TNavigationHeader(this), "NavigationHeader1");
    layout->addWidget(NavigationHeader1);

    VertScrollBox1 = named(new QScrollArea(this), "VertScrollBox1");
    VertScrollBox1->setFixedHeight(kStripHeight);
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget takes ownership. The scroll area is not set to
    // resize its content, so this widget keeps its own size, and whoever places tiles in it must
    // size it as well.
    fldrawings = named(new QWidget, "fldrawings");
    VertScrollBox1->setWidget(fldrawings);
    layout->addWidget(VertScrollBox1);

    panel = named(new QWidget(this), "panel");
    // A plain child widget does not paint its palette's window colour unless this is on, so the
    // panel colour below would not show.
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(kPanelColor));
    panel->setPalette(colours);
    // The stretch gives the panel all the height that the header and the strip leave.
    layout->addWidget(panel, 1);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(10, 6, 10, 0);
    panelLayout->setSpacing(4);

    auto *titleRow = new QHBoxLayout;
    auto *titleLabel = new QLabel(QStringLiteral("Drawing"), panel);
    titleLabel->setFont(UiFont(16));
    titleRow->addWidget(titleLabel);
    edtTitle = named(new TVeltrinEdit(panel), "edtTitle");
    titleRow->addWidget(edtTitle, 1);
    panelLayout->addLayout(titleRow);

    auto *toolBar = new QHBoxLayout;
    toolBar->setSpacing(6);
    using Shape = TDrawingToolButton::Shape;
    // Uses the panel as parent, so the panel must exist before the first call.
    auto tool = [this](const char *caption, const char *glyph, Shape shape, const char *name) {
        return named(new TDrawingToolButton(QString::fromUtf8(caption), QString::fromUtf8(glyph), shape, panel), name);
    };
    imgSelect = tool("View", "[", Shape::Glyph, "imgSelect");
    pLinkArea = tool("Area", "e", Shape::Glyph, "pLinkArea");
    // The pen's glyph is the icon font's "&".
    pPen = tool("Pen", "&", Shape::Glyph, "pPen");
    // Circle and Rect draw a shape instead of a glyph, so their glyph is empty.
    pCircle = tool("Circle", "", Shape::Circle, "pCircle");
    pRect = tool("Rect", "", Shape::Rect, "pRect");
    pMove = tool("Move Area", "X", Shape::Glyph, "pMove");
    pUndo = tool("Undo", "Q", Shape::Glyph, "pUndo");
    pDeleteDrawing = tool("Delete", "t", Shape::Glyph, "pDeleteDrawing");
    pDeleteDrawing->SetGlyphColor(kRed);
    for (TDrawingToolButton *button : { imgSelect, pLinkArea, pPen, pCircle, pRect })
        toolBar->addWidget(button);
    // Keeps the drawing tools at the left and pushes the move, undo and delete buttons to the
    // right edge.
    toolBar->addStretch(1);
    for (TDrawingToolButton *button : { pMove, pUndo, pDeleteDrawing })
        toolBar->addWidget(button);
    // A layout cannot be given a fixed height, so a holder widget carries it; setLayout also makes
    // the holder the parent of the buttons.
    auto *toolBarHolder = new QWidget(panel);
    toolBarHolder->setFixedHeight(kToolBarHeight);
    toolBarHolder->setLayout(toolBar);
    toolBar->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(toolBarHolder);

    fDrawBox = named(new TVectorPaintBox(panel), "fDrawBox");
    auto *canvasHolder = new QVBoxLayout;
    canvasHolder->setContentsMargins(0, 10, 0, 10);
    canvasHolder->addWidget(fDrawBox);
    panelLayout->addLayout(canvasHolder, 1);

    // A child of the canvas but in no layout, so it floats over the drawing and its position
    // counts from the canvas's top left corner.
    cpPen = named(new TCalloutPanel(fDrawBox), "cpPen");
    cpPen->SetCalloutWidth(23);
    cpPen->SetCalloutLength(11);
    cpPen->SetCalloutPosition(TCalloutPosition::Top);
    cpPen->setGeometry(0, 0, 505, 169);
    auto *options = new QHBoxLayout(cpPen);
    options->setContentsMargins(5, 5, 5, 5);
    options->setSpacing(0);
    laySmoothing = optionGrid(cpPen, "laySmoothing");
    layThickness = optionGrid(cpPen, "layThickness");
    layColor = optionGrid(cpPen, "layColor");
    LayFill = optionGrid(cpPen, "LayFill");
    // Aligned to the top, each grid keeps its own height instead of being stretched to the
    // panel's.
    for (QWidget *grid : { laySmoothing, layThickness, layColor, LayFill })
        options->addWidget(grid, 0, Qt::AlignTop);
    options->addStretch(1);
    cpPen->hide();

    // The area picker over the panel.
    rectDialogBackground = named(new Rectangle(panel), "rectDialogBackground");
    rectDialogBackground->SetFill(0xCC808080);
    rectDialogBackground->hide();
    rectItemSelection = named(new Rectangle(panel), "rectItemSelection");
    rectItemSelection->SetFill(kPanelColor);
    rectItemSelection->hide();
    auto *picker = new QVBoxLayout(rectItemSelection);
    picker->setContentsMargins(12, 12, 12, 12);
    auto *pickerTitle = new QLabel(QStringLiteral("Enter new Area or select an existing Area"), rectItemSelection);
    pickerTitle->setFont(UiFont(16));
    pickerTitle->setWordWrap(true);
    picker->addWidget(pickerTitle);
    auto *pickerButtons = new QHBoxLayout;
    btnCancelArea = named(new QPushButton(QStringLiteral("Cancel"), rectItemSelection), "btnCancelArea");
    btnCancelArea->setStyleSheet(QStringLiteral("color: #FF0000;"));
    btnOkArea = named(new QPushButton(QStringLiteral("Done"), rectItemSelection), "btnOkArea");
    // The buttons and the list leave the focus in the edit, whose loss hides the picker.
    for (QPushButton *button : { btnCancelArea, btnOkArea }) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(UiFont(16));
    }
    pickerButtons->addWidget(btnCancelArea);
    pickerButtons->addStretch(1);
    pickerButtons->addWidget(btnOkArea);
    picker->addLayout(pickerButtons);
    edtFilter = named(new TVeltrinEdit(rectItemSelection), "edtFilter");
    edtFilter->setPlaceholderText(QStringLiteral("Area"));
    picker->addWidget(edtFilter);
    lbItems = named(new QListWidget(rectItemSelection), "lbItems");
    lbItems->setFocusPolicy(Qt::NoFocus);
    // Rows are kept in text order, so a row number does not tell when an item was added. Code that
    // needs the item behind a row must take it from the item itself.
    lbItems->setSortingEnabled(true);
    lbItems->setAlternatingRowColors(true);
    lbItems->setFont(UiFont(16));
    // Lets the list measure one row for all, so every item must have the same height.
    lbItems->setUniformItemSizes(true);
    picker->addWidget(lbItems, 1);

    // Must stay after the last widget, since the controller receives this frame and the pointers
    // hold no valid value until assigned, and before the event filter, which uses the controller.
    m_controller = std::make_unique<TControllerDrawings>(*this, presentation, application);
    // The tiles are laid out for the strip's width, which it gets only when the screen is shown
    // and laid out (after the screen was entered), and again whenever it changes.
    VertScrollBox1->viewport()->installEventFilter(this);
}

// Watches the viewport instead of the frame, because its width is what the tiles have to fit. The
// event is passed on through the base class, so the viewport still handles its own resize.
bool TDrawings::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == VertScrollBox1->viewport() && event->type() == QEvent::Resize)
        m_controller->LayoutTiles();
    return QWidget::eventFilter(watched, event);
}

// The controller is a member and goes before the child widgets, which the QWidget destructor
// deletes. Removing the filter first keeps a late resize of the viewport from reaching a
// controller that is gone.
TDrawings::~TDrawings()
{
    VertScrollBox1->viewport()->removeEventFilter(this);
}

void TDrawings::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rectDialogBackground->setGeometry(panel->rect());
    // A panel of 800 by 700 gives a picker at 50, 50 that is 700 wide and 400 high, with 250
    // pixels free below it.
    rectItemSelection->setGeometry(panel->rect().adjusted(50, 50, -50, -250));
}

} // namespace kirn
