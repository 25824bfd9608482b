// One open SQLite database file (a connection). Opened in serialized mode, so that a connection
// reached from two threads can never be corrupted, and with foreign-key enforcement on.
#pragma once

#include <QString>

struct sqlite3;

namespace kirn::mapper {

class Database {
public:
    enum class OpenMode {
        ReadWrite, // created when missing
        ReadOnly, // only looked at: nothing is written to the file or beside it
    };

    // Opens the file, creating it when it is missing. Raises SqliteError when it cannot be opened.
    explicit Database(const QString &fileName);
    // Read-only, the file must exist.
    Database(const QString &fileName, OpenMode mode);
    ~Database();

    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Runs SQL that takes no parameters and returns no rows (schema statements, pragmas). Never
    // called with text built from values: values go through Statement's bound parameters.
    void execute(const QString &sql);

    void setForeignKeysEnabled(bool enabled);
    bool foreignKeysEnabled();

    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    bool inTransaction() const;

    const QString &fileName() const { return m_fileName; }
    sqlite3 *handle() const { return m_handle; }

private:
    QString m_fileName;
    sqlite3 *m_handle = nullptr;
};

// Raises SqliteError for a result code that is not a success, with the connection's message.
// A result that says the file is damaged also leaves the mark of damageMarkOf beside the file,
// unless the connection is read-only: one that only looks tells its caller what it found.
void checkResult(sqlite3 *handle, int resultCode, const QString &context);

// The SQLite results that say the file itself is damaged, not that it is busy or unwritable.
bool isDamageCode(int resultCode);

// The file beside a database file that a connection which met damage in it leaves, holding
// SQLite's messages: damage may show on a page that a check of the whole file passes over (an
// index that no longer matches its table), and whoever opens the file next must know of it.
QString damageMarkOf(const QString &databaseFile);

} // namespace kirn::mapper
