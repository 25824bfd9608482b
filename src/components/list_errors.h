// The errors the list control raises: list look-ups, index range, programming errors and
// copies between appearance or row object kinds that do not fit.
#pragma once

#include "helpers/error.h"

namespace kirn {

// A list look-up failed ("Item not found", "List index out of bounds (%d)").
class ListError : public Error {
public:
    using Error::Error;
};

// An index outside the list's range.
class ListIndexError : public Error {
public:
    explicit ListIndexError(qsizetype index)
        : Error(QStringLiteral("Argument out of range (%1)").arg(index))
    {
    }
};

// A programming error inside the list control; it is not caught inside the control.
class ListAssertion : public Error {
public:
    ListAssertion()
        : Error(QStringLiteral("Assertion failure"))
    {
    }
};

// A copy between two kinds that cannot be copied into each other.
class AssignError : public Error {
public:
    AssignError(const QString &sourceClass, const QString &destinationClass)
        : Error(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceClass, destinationClass))
    {
    }
};

// Raises the list control's assertion failure when the condition does not hold.
inline void ListAssert(bool condition)
{
    if (!condition)
        throw ListAssertion();
}

} // namespace kirn
