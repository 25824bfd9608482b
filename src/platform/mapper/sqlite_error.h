// The error of a failing SQLite call: SQLite's message with its result code.
#pragma once

#include "helpers/error.h"

namespace kirn::mapper {

class SqliteError : public Error {
public:
    SqliteError(const QString &message, int resultCode)
        : Error(message)
        , m_resultCode(resultCode)
    {
    }

    // SQLite's extended result code (SQLITE_CONSTRAINT_FOREIGNKEY, SQLITE_BUSY, …).
    int resultCode() const { return m_resultCode; }

private:
    int m_resultCode;
};

} // namespace kirn::mapper
