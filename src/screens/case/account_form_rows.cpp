/*
 * Makes the shared pieces of the account screens, so that their fonts, fills and sizes are set in
 * one place. The given parent owns each new widget, and the caller places it in a layout, except
 * for the body, which goes into the screen's column at once.
 */
#include "screens/case/account_form_rows.h"

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_edit.h"
#include "components/ui_font.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kirn {

QVBoxLayout *AddAccountBody(QWidget *screen, QVBoxLayout *column, QMargins margins, int spacing, QWidget *&body)
{
    body = new QWidget(screen);
    auto *stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *background = new Rectangle(body);
    background->SetFill(kFrameGrey);
    stack->addWidget(background, 0, 0);
    auto *content = new QVBoxLayout;
    content->setContentsMargins(margins);
    content->setSpacing(spacing);
    // Shares the cell of the background, so the grey reaches behind the margins too. The
    // background is made first and therefore lies beneath the widgets added to the body later.
    stack->addLayout(content, 0, 0);
    column->addWidget(body, 1);
    return content;
}

QLabel *AccountText(QWidget *parent, const QString &text, int pixelSize, bool bold)
{
    auto *label = new QLabel(text, parent);
    QFont font = UiFont(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

Rectangle *AccountPanel(QWidget *parent, const char *name)
{
    auto *panel = new Rectangle(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->SetFill(kPanelGrey);
    panel->SetCornerRadius(6);
    return panel;
}

TVeltrinEdit *AccountEdit(QWidget *parent, const char *name)
{
    auto *edit = new TVeltrinEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFont(UiFont(16));
    edit->setMinimumHeight(36);
    return edit;
}

} // namespace kirn
