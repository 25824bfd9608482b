/*
 * A line edit that turns Return into a signal carrying the edit itself, provided something is
 * connected to it.
 */
#include "app/controls/veltrin_edit.h"

#include "app/guarded_call.h"
#include "app/controls/return_key.h"

#include <QKeyEvent>
#include <QMetaMethod>

namespace kirn {

TVeltrinEdit::TVeltrinEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("editstyle"));
}

void TVeltrinEdit::keyPressEvent(QKeyEvent *event)
{
    // With a listener the base class never sees the key, so QLineEdit's returnPressed is not
    // emitted.
    if (IsReturnKey(event) && isSignalConnected(QMetaMethod::fromSignal(&TVeltrinEdit::OnEnterPressed))) {
        event->accept();
        GuardedCall(QStringLiteral("TVeltrinEdit.KeyDown"), [this] { emit OnEnterPressed(this); });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace kirn
