// The Return key as the edit controls see it: the main Return key and the keypad's Enter key.
#pragma once

#include <QKeyEvent>

namespace kirn {

inline bool IsReturnKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace kirn
