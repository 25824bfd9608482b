// Builds, checks, updates and destroys the tables of a database against the tables the mapping
// wants. Differences are reported as errors (the update cannot apply them), actions (what the
// update will do) and warnings (left as they are).
#pragma once

#include "platform/mapper/table_schema.h"

#include <QStringList>

#include <vector>

namespace kirn::mapper {

class Database;

struct SchemaValidation {
    QStringList errors;
    QStringList warnings;
    QStringList actions;

    // Valid when nothing is wrong and nothing is left to do; warnings alone keep it valid.
    bool isValid() const { return errors.isEmpty() && actions.isEmpty(); }
};

class DatabaseManager {
public:
    DatabaseManager(Database &database, std::vector<TableSchema> tables);

    const std::vector<TableSchema> &tables() const { return m_tables; }

    // Creates every table with its keys and indexes in one transaction.
    void buildDatabase();
    SchemaValidation validateDatabase();
    // Adds missing tables and columns in one transaction. Raises an Error, changing nothing, when
    // the validation finds a difference that cannot be applied in place.
    void updateDatabase();
    // Drops every table of the file.
    void destroyDatabase();
    // Empties every reference whose target row is gone; rows removed while the foreign-key checks
    // were off can leave such references behind.
    void clearDanglingReferences();

private:
    void createTable(const TableSchema &table);
    void createIndexes(const TableSchema &table);
    bool tableExists(const QString &tableName);

    Database &m_database;
    std::vector<TableSchema> m_tables;
};

} // namespace kirn::mapper
