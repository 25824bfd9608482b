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

} // namespace kirn::mapper
