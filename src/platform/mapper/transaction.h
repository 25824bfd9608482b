// One unit of work on a database: all of it is written or none of it. Transactions nest (an
// inner one is a savepoint of the outer); one left without commit() is rolled back.
#pragma once

#include <QString>

namespace kirn::mapper {

class Database;

class Transaction {
public:
    explicit Transaction(Database &database);
    ~Transaction();

    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();

private:
    Database &m_database;
    QString m_savepoint;
    bool m_open = true;
};

// Many reads taken as one: the file's lock is taken and its cache checked once for all of them
// rather than once per statement, which is most of what loading a whole object graph of small
// queries costs. It only ever ends by release, never by rollback, so that whatever is written on
// the connection meanwhile is kept.
class ReadBatch {
public:
    explicit ReadBatch(Database &database);
    ~ReadBatch();

    ReadBatch(const ReadBatch &) = delete;
    ReadBatch &operator=(const ReadBatch &) = delete;

    // Releases the batch; raises when SQLite refuses. The destructor releases one left open.
    void end();

private:
    Database &m_database;
    QString m_savepoint;
    bool m_open = true;
};

} // namespace kirn::mapper
