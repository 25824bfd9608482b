#include "app/controls/veltrin_number_box.h"

#include "app/guarded_call.h"
#include "app/controls/return_key.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>

namespace kirn {

TVeltrinNumberBox::TVeltrinNumberBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}

float TVeltrinNumberBox::GetRealValue() const
{
    return static_cast<float>(valueFromText(lineEdit()->text()));
}

void TVeltrinNumberBox::keyPressEvent(QKeyEvent *event)
{
    if (IsReturnKey(event) && isSignalConnected(QMetaMethod::fromSignal(&TVeltrinNumberBox::OnEnterPressed))) {
        event->accept();
        GuardedCall(QStringLiteral("TVeltrinNumberBox.KeyDown"), [this] { emit OnEnterPressed(this); });
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

} // namespace kirn
