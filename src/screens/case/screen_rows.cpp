/*
 * Builds the recurring rows of a screen by appending them to the column layout the caller passes
 * in, so the order of the calls is the order from top to bottom. Each function creates its widgets
 * as children of the screen, which then owns them, and hands back the part the caller goes on to
 * fill or connect. The form and the body are added with stretch 1 and take the height that the
 * header rows leave.
 */
#include "screens/case/screen_rows.h"

#include "app/controls/content_header.h"
#include "app/controls/navigation_header.h"
#include "app/controls/palette.h"
#include "app/controls/sidebar.h"
#include "app/controls/tool_header.h"
#include "app/controls/veltrin_image_button.h"
#include "app/guarded_call.h"
#include "components/ui_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kirn {

TToolHeader *AddToolHeaderRow(QWidget *screen, QVBoxLayout *column)
{
    auto *header = new TToolHeader(screen);
    header->setObjectName(QStringLiteral("ToolHeader1"));
    column->addWidget(header);
    return header;
}

TNavigationHeader *AddNavigationHeaderRow(QWidget *screen, QVBoxLayout *column)
{
    auto *header = new TNavigationHeader(screen);
    header->setObjectName(QStringLiteral("NavigationHeader1"));
    column->addWidget(header);
    return header;
}

QVBoxLayout *AddCreateForm(QWidget *screen, QVBoxLayout *column, const QString &caption)
{
    auto *form = new QVBoxLayout;
    form->setContentsMargins(60, 30, 60, 20);
    form->setSpacing(10);
    auto *title = new QLabel(caption, screen);
    title->setFont(UiFont(28));
    form->addWidget(title);
    column->addLayout(form, 1);
    return form;
}

// The same edit comes back, so a caller can create, place and keep it in one expression, for
// instance with NewTextEdit as the last argument.
QLineEdit *AddLabelledEdit(QWidget *screen, QVBoxLayout *form, const QString &caption, QLineEdit *edit)
{
    auto *label = new QLabel(caption, screen);
    label->setFont(UiFont(15));
    form->addWidget(label);
    edit->setFont(UiFont(16));
    form->addWidget(edit);
    return edit;
}

QLineEdit *NewTextEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

EditScreenBody AddEditScreenBody(QWidget *screen, QVBoxLayout *column, int contentSpacing)
{
    // The nested layouts start without a parent; addLayout below hands each to the one around it,
    // down to the column.
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    auto *sidebar = new TSidebar(screen);
    sidebar->setObjectName(QStringLiteral("Sidebar1"));
    body->addWidget(sidebar);
    auto *content = new QVBoxLayout;
    content->setSpacing(contentSpacing);
    auto *contentHeader = new TContentHeader(screen);
    contentHeader->setObjectName(QStringLiteral("ContentHeader1"));
    content->addWidget(contentHeader);
    auto *form = new QVBoxLayout;
    form->setContentsMargins(30, 10, 30, 10);
    content->addLayout(form, 1);
    body->addLayout(content, 1);
    column->addLayout(body, 1);
    return { sidebar, contentHeader, form };
}

void ConnectBackButton(TNavigationHeader *header, const QString &place, std::function<void()> back)
{
    TVeltrinImageButton *button = header->btnLeft;
    button->SetBackgroundGlyphColor(kGreen);
    // The button is also the context of the connection, so the lambda and its copies of place and
    // back go when the button does. Whatever back refers to must live as long as the button. Each
    // call adds a connection: calling twice for one header would run both callbacks on a tap.
    QObject::connect(
        button, &QAbstractButton::clicked, button, [place, back = std::move(back)] { GuardedCall(place, back); });
}

} // namespace kirn
