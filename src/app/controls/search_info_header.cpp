/*
 * Stacks a centred label on a background rectangle in one grid cell, at one of two fixed heights.
 */
#include "app/controls/search_info_header.h"

#include "app/controls/rectangle.h"

#include <QGridLayout>

namespace kirn {

TSearchInfoHeader::TSearchInfoHeader(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(32);
    Rectangle1 = new Rectangle(this);
    lblText = new QLabel(this);
    lblText->setAlignment(Qt::AlignCenter);
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(Rectangle1, 0, 0);
    stack->addWidget(lblText, 0, 0);
}

void TSearchInfoHeader::SetIsLargeHeight(bool large)
{
    // Flag and height change together here; calling setFixedHeight from outside would leave
    // IsLargeHeight out of step.
    m_isLargeHeight = large;
    setFixedHeight(large ? 64 : 32);
}

} // namespace kirn
