/*
 * Builds the search bar and turns each change of its text into OnChange. Typing and the clear
 * button share one path: the button only empties the box, and the box's textChanged then leads to
 * edtSearchChange, which updates the button and emits the signal. Both handlers run inside
 * GuardedCall under their own names.
 */
#include "app/controls/search_header.h"

#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/controls/veltrin_button.h"
#include "app/controls/veltrin_edit.h"
#include "app/controls/veltrin_image_button.h"
#include "app/guarded_call.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace kirn {

TSearchHeader::TSearchHeader(QWidget *parent)
    : QWidget(parent)
{
    // The row's margins of 4 above and below leave 40 pixels, the fixed height of the search icon.
    setFixedHeight(48);
    Rectangle1 = new Rectangle(this);
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(Rectangle1, 0, 0);
    Layout1 = new QWidget(this);
    stack->addWidget(Layout1, 0, 0);
    auto *row = new QHBoxLayout(Layout1);
    row->setContentsMargins(4, 4, 8, 4);

    btnSearchIcon = new TVeltrinImageButton(Layout1);
    btnSearchIcon->setFixedSize(40, 40);
    btnSearchIcon->SetBackGroundGlyph(QString());
    btnSearchIcon->SetMiddleGlyph(QString());
    btnSearchIcon->SetForegroundGlyph(QStringLiteral("u"));
    btnSearchIcon->SetForegroundGlyphSize(24);
    // An alpha of 0 makes the button's background fully transparent, so the white of Rectangle1
    // shows through.
    btnSearchIcon->SetBackgroundColor(0x00000000);

    // The search box with its clear button on a white field.
    Rectangle2 = new Rectangle(Layout1);
    auto *field = new QHBoxLayout(Rectangle2);
    field->setContentsMargins(2, 2, 2, 2);
    edtSearch = new TVeltrinEdit(Rectangle2);
    edtSearch->setPlaceholderText(QStringLiteral("Search"));
    // Without its own frame the box forms one field with the clear button on Rectangle2.
    edtSearch->setFrame(false);
    btnClear = new TVeltrinButton(Rectangle2);
    btnClear->setText(QStringLiteral("X"));
    btnClear->setFixedSize(32, 32);
    // The box starts empty and textChanged has not fired yet, so the initial state must be set
    // here.
    btnClear->hide();
    field->addWidget(edtSearch, 1);
    field->addWidget(btnClear);

    chbAdditional = new QCheckBox(Layout1);
    chbAdditional->hide();
    lblCount = new QLabel(Layout1);
    lblAdditionalCount = new QLabel(Layout1);

    row->addWidget(btnSearchIcon);
    row->addWidget(Rectangle2, 1);
    row->addWidget(chbAdditional);
    row->addWidget(lblCount);
    row->addWidget(lblAdditionalCount);

    Rectangle1->SetFill(kWhite);
    Rectangle1->SetStroke(kSilverGrey, Qt::TopEdge | Qt::BottomEdge);

    // textChanged also fires when code sets the text, unlike textEdited, so filling the box from a
    // screen emits OnChange too.
    connect(edtSearch, &QLineEdit::textChanged, this,
        [this] { GuardedCall(QStringLiteral("TSearchHeader.edtSearchChange"), [this] { edtSearchChange(); }); });
    connect(btnClear, &TVeltrinButton::clicked, this,
        [this] { GuardedCall(QStringLiteral("TSearchHeader.btnClearClick"), [this] { btnClearClick(); }); });
}

void TSearchHeader::edtSearchChange()
{
    btnClear->setVisible(!edtSearch->text().isEmpty());
    emit OnChange(edtSearch);
}

void TSearchHeader::btnClearClick()
{
    // Do not emit OnChange here as well: clearing already triggers it through textChanged, and
    // listeners would be told twice.
    edtSearch->clear();
}

} // namespace kirn
