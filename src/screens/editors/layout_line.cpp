/*
 * Builds the line widget that holds one property's name and editor, with a validation frame behind
 * them. The frame starts hidden, and once shown it reports a click by passing itself as the
 * sender. The columns are arranged by a row layout, whereas the frame follows the line's size
 * through the resize handler.
 */
#include "screens/editors/layout_line.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace kirn {

namespace {

constexpr int kFrameMargin = 5;
const char *const kEditorColumnMark = "kirnEditorColumn";

} // namespace

ValidationFrame::ValidationFrame(QWidget *parent)
    : Rectangle(parent)
{
    setObjectName(QStringLiteral("validationFrame"));
    SetFill(0);
    SetStroke(kDefaultStroke, Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge);
    SetStrokeThickness(2);
    SetCornerRadius(5);
    // A shown frame takes clicks where no editor lies over it.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    hide();
}

void ValidationFrame::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press and the release keeps them from passing on to the parent widgets.
    event->accept();
    emit clicked(this);
}

void ValidationFrame::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

EditorLine::EditorLine(QWidget *parent)
    : QWidget(parent)
{
    // The frame comes first, so that it lies below the two columns.
    m_frame = new ValidationFrame(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_nameLayout = new QWidget(this);
    m_nameLayout->setFixedWidth(kNameWidth);
    m_nameLayout->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_editorLayout = new QWidget(this);
    m_editorLayout->setProperty(kEditorColumnMark, true);
    row->addWidget(m_nameLayout);
    row->addWidget(m_editorLayout, 1);
}

bool EditorLine::IsEditorColumn(const QWidget *widget)
{
    return widget && widget->property(kEditorColumnMark).toBool();
}

void EditorLine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame is in no layout, so it is placed by hand: a line of 400 by 40 gives a frame of 390
    // by 30.
    m_frame->setGeometry(rect().adjusted(kFrameMargin, kFrameMargin, -kFrameMargin, -kFrameMargin));
    m_frame->lower();
}

} // namespace kirn
