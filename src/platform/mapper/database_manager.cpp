/*
 * Compares the tables the model wants with those in the file and creates, extends or drops tables
 * to suit. validateDatabase only reads and sorts the differences; updateDatabase runs it first and
 * goes on only when it found no errors. Building and updating share createTable and createIndexes,
 * so a table gets the same shape either way. Each changing operation runs inside a Transaction
 * whose commit comes last, reached only when every statement before it succeeded.
 */
#include "platform/mapper/database_manager.h"

#include "helpers/error.h"
#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "platform/mapper/transaction.h"

namespace kirn::mapper {

namespace {

struct ExistingColumn {
    QString name;
    QString declaredType;
    bool notNull = false;
    bool hasDefault = false;
    bool primaryKey = false;
    QString referencedTable;
    QString referencedColumn;
};

// Leaves out key and reference, because createTable adds them as table constraints, while
// updateDatabase appends the reference to the column itself.
QString columnDefinition(const ColumnSchema &column)
{
    QString definition = quoteName(column.name) + QLatin1Char(' ') + column.declaredType;
    definition += column.required ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL");
    return definition;
}

QString foreignKeyClause(const ColumnSchema &column)
{
    // A row whose target is removed keeps its place with an empty reference.
    return QStringLiteral("REFERENCES %1 (%2) ON DELETE SET NULL")
        .arg(quoteName(column.referencedTable), quoteName(column.referencedColumn));
}

// The value a required column added to a filled table starts with.
QString defaultForAddedColumn(const ColumnSchema &column)
{
    // SQLite refuses to add a NOT NULL column without a default that is not null, as existing rows
    // need a value. A required Integer column thus ends in NOT NULL DEFAULT 0, a Text one in NOT
    // NULL DEFAULT ''.
    switch (column.type) {
    case SqlType::Integer:
    case SqlType::Real:
        return QStringLiteral("0");
    case SqlType::Blob:
        return QStringLiteral("X''");
    case SqlType::Text:
        break;
    }
    return QStringLiteral("''");
}

QString describeNullability(bool notNull)
{
    return notNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL");
}

std::vector<ExistingColumn> readColumns(Database &database, const QString &tableName)
{
    std::vector<ExistingColumn> columns;
    // Pragma functions take the table name as a bound value.
    Statement info(
        database, QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)"));
    info.bindText(1, tableName);
    while (info.step()) {
        ExistingColumn column;
        column.name = info.columnText(0);
        column.declaredType = info.columnText(1);
        column.notNull = info.columnInt64(2) != 0;
        column.hasDefault = !info.columnIsNull(3);
        column.primaryKey = info.columnInt64(4) != 0;
        columns.push_back(column);
    }
    Statement keys(database, QStringLiteral("SELECT \"from\", \"table\", \"to\" FROM pragma_foreign_key_list(?)"));
    keys.bindText(1, tableName);
    while (keys.step()) {
        for (ExistingColumn &column : columns) {
            if (sameName(column.name, keys.columnText(0))) {
                column.referencedTable = keys.columnText(1);
                column.referencedColumn = keys.columnText(2);
            }
        }
    }
    return columns;
}

QStringList userTables(Database &database)
{
    QStringList names;
    // Skips SQLite's internal tables, which cannot be dropped. The underscore is escaped because
    // LIKE would otherwise take it for any single character and also hide a user table called,
    // say, sqliteXdata.
    Statement query(database,
        QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "ORDER BY name"));
    while (query.step())
        names << query.columnText(0);
    return names;
}

// Each property is tested on its own, so one column can add up to four errors and the caller sees
// all differences at once. They count as errors because ALTER TABLE in SQLite cannot change the
// type, nullability, key or reference of an existing column in place.
void compareColumn(
    const QString &tableName, const ColumnSchema &wanted, const ExistingColumn &existing, SchemaValidation &result)
{
    const QString where = tableName + QLatin1Char('.') + wanted.name;
    if (existing.declaredType.compare(wanted.declaredType, Qt::CaseInsensitive) != 0)
        result.errors << QStringLiteral("Column %1 has type %2, the model needs %3")
                             .arg(where, existing.declaredType, wanted.declaredType);
    if (existing.notNull != wanted.required)
        result.errors << QStringLiteral("Column %1 is %2, the model needs %3")
                             .arg(where, describeNullability(existing.notNull), describeNullability(wanted.required));
    if (existing.primaryKey != wanted.primaryKey)
        result.errors << QStringLiteral("Column %1 differs from the model in being the primary key").arg(where);
    // The referenced column matters only when the model wants a reference at all.
    const bool sameReference = sameName(existing.referencedTable, wanted.referencedTable)
        && (wanted.referencedTable.isEmpty() || sameName(existing.referencedColumn, wanted.referencedColumn));
    if (!sameReference)
        result.errors << QStringLiteral("Column %1 refers to \"%2\", the model needs \"%3\"")
                             .arg(where, existing.referencedTable, wanted.referencedTable);
}

} // namespace

// Keeps a reference to the database, which must outlive the manager.
DatabaseManager::DatabaseManager(Database &database, std::vector<TableSchema> tables)
    : m_database(database)
    , m_tables(std::move(tables))
{
}

// Column definitions must come before table constraints in SQLite, hence the separate loop for
// foreign keys. The key is a table constraint so that it can span columns: key columns a and b
// give one PRIMARY KEY over both. A referenced table need not exist yet, so the order of m_tables
// does not matter here.
void DatabaseManager::createTable(const TableSchema &table)
{
    QStringList parts;
    QStringList keyColumns;
    for (const ColumnSchema &column : table.columns) {
        parts << columnDefinition(column);
        if (column.primaryKey)
            keyColumns << quoteName(column.name);
    }
    if (!keyColumns.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(keyColumns.join(QStringLiteral(", ")));
    for (const ColumnSchema &column : table.columns)
        if (!column.referencedTable.isEmpty())
            parts << QStringLiteral("FOREIGN KEY (%1) %2").arg(quoteName(column.name), foreignKeyClause(column));
    m_database.execute(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(table.name), parts.join(QStringLiteral(", "))));
}

void DatabaseManager::createIndexes(const TableSchema &table)
{
    // Lists and reverse look-ups search by the join columns.
    for (const ColumnSchema &column : table.columns) {
        if (column.referencedTable.isEmpty())
            continue;
        const QString indexName = QStringLiteral("IX_%1_%2").arg(table.name, column.name);
        // IF NOT EXISTS lets updateDatabase call this for tables that already have some of their
        // indexes. Table T with join column c gets IX_T_c.
        m_database.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                               .arg(quoteName(indexName), quoteName(table.name), quoteName(column.name)));
    }
}

bool DatabaseManager::tableExists(const QString &tableName)
{
    // SQLite treats table names that differ only in case as the same table, so the comparison
    // ignores case too.
    Statement query(
        m_database, QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    query.bindText(1, tableName);
    return query.step();
}

// Meant for a file without these tables: CREATE TABLE fails on a name already in use, and the
// commit is then never reached.
void DatabaseManager::buildDatabase()
{
    Transaction transaction(m_database);
    for (const TableSchema &table : m_tables) {
        createTable(table);
        createIndexes(table);
    }
    transaction.commit();
}

// Goes through the wanted tables, then through the tables of the file. A missing table yields a
// single action, without one for each of its columns. A column in both places goes to
// compareColumn; one found only in the file is an error or a warning, depending on whether inserts
// could still succeed without it.
SchemaValidation DatabaseManager::validateDatabase()
{
    SchemaValidation result;
    const QStringList existingTables = userTables(m_database);
    for (const TableSchema &table : m_tables) {
        if (!existingTables.contains(table.name, Qt::CaseInsensitive)) {
            result.actions << QStringLiteral("Create table %1").arg(table.name);
            continue;
        }
        const std::vector<ExistingColumn> existing = readColumns(m_database, table.name);
        for (const ColumnSchema &wanted : table.columns) {
            const auto found = std::find_if(existing.begin(), existing.end(),
                [&](const ExistingColumn &column) { return sameName(column.name, wanted.name); });
            if (found == existing.end()) {
                // ALTER TABLE cannot add a primary key column, so a missing one is an error where
                // any other missing column is an action.
                if (wanted.primaryKey)
                    result.errors << QStringLiteral("Key column %1.%2 is missing").arg(table.name, wanted.name);
                else
                    result.actions << QStringLiteral("Add column %1.%2").arg(table.name, wanted.name);
                continue;
            }
            compareColumn(table.name, wanted, *found, result);
        }
        for (const ExistingColumn &column : existing) {
            if (table.findColumn(column.name))
                continue;
            // A required column the mapper does not write would make every insert fail.
            if (column.notNull && !column.hasDefault)
                result.errors
                    << QStringLiteral("Column %1.%2 is required but not in the model").arg(table.name, column.name);
            else
                result.warnings << QStringLiteral("Column %1.%2 is not in the model").arg(table.name, column.name);
        }
    }
    // The reverse look: tables the model does not know are reported but do not make the database
    // invalid.
    for (const QString &name : existingTables) {
        const bool known = std::any_of(
            m_tables.begin(), m_tables.end(), [&](const TableSchema &table) { return sameName(table.name, name); });
        if (!known)
            result.warnings << QStringLiteral("Table %1 is not in the model").arg(name);
    }
    return result;
}

void DatabaseManager::updateDatabase()
{
    // Runs before the transaction opens, so a refusal leaves the file untouched. Warnings do not
    // stop the update.
    const SchemaValidation validation = validateDatabase();
    if (!validation.errors.isEmpty())
        throw Error(QStringLiteral("The database cannot be updated: ") + validation.errors.join(QStringLiteral("; ")));
    Transaction transaction(m_database);
    for (const TableSchema &table : m_tables) {
        // The schema is looked up again here; the action texts of the validation are for people
        // and are not parsed.
        if (!tableExists(table.name)) {
            createTable(table);
            createIndexes(table);
            continue;
        }
        const std::vector<ExistingColumn> existing = readColumns(m_database, table.name);
        for (const ColumnSchema &wanted : table.columns) {
            const bool present = std::any_of(existing.begin(), existing.end(),
                [&](const ExistingColumn &column) { return sameName(column.name, wanted.name); });
            if (present)
                continue;
            QString definition = columnDefinition(wanted);
            // The default stays in the table's definition. Later validations do not object, since
            // defaults are looked at only for columns outside the model.
            if (wanted.required)
                definition += QStringLiteral(" DEFAULT ") + defaultForAddedColumn(wanted);
            if (!wanted.referencedTable.isEmpty())
                definition += QLatin1Char(' ') + foreignKeyClause(wanted);
            m_database.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(table.name), definition));
        }
        // Comes after the loop because an index may cover a column that has just been added.
        createIndexes(table);
    }
    transaction.commit();
}

void DatabaseManager::destroyDatabase()
{
    // Tables refer to each other; with the checks on, a drop could fail on rows of another table.
    const bool foreignKeys = m_database.foreignKeysEnabled();
    // Must happen before the transaction begins, as SQLite ignores the switch inside one. For the
    // same reason the old setting is restored only after the inner block has ended, on success and
    // on failure alike.
    m_database.setForeignKeysEnabled(false);
    try {
        Transaction transaction(m_database);
        // The names are read completely before the first drop, so no query is still reading the
        // schema while it changes.
        for (const QString &name : userTables(m_database))
            m_database.execute(QStringLiteral("DROP TABLE %1").arg(quoteName(name)));
        transaction.commit();
    } catch (...) {
        // The Transaction object is already destroyed when the handler runs. The earlier setting
        // is put back, which may have been off.
        m_database.setForeignKeysEnabled(foreignKeys);
        throw;
    }
    m_database.setForeignKeysEnabled(foreignKeys);
}

void DatabaseManager::clearDanglingReferences()
{
    Transaction transaction(m_database);
    for (const TableSchema &table : m_tables) {
        for (const ColumnSchema &column : table.columns) {
            if (column.referencedTable.isEmpty())
                continue;
            // With targets 1 and 2, a reference to 3 becomes NULL and one to 1 stays. The IS NOT
            // NULL test skips references that are already empty, which NOT IN would match if the
            // target table had no rows. NOT IN matches nothing once the sub-select yields a NULL,
            // so the referenced column must not contain any.
            m_database.execute(
                QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 IS NOT NULL AND %2 NOT IN (SELECT %3 FROM %4)")
                    .arg(quoteName(table.name), quoteName(column.name), quoteName(column.referencedColumn),
                        quoteName(column.referencedTable)));
        }
    }
    transaction.commit();
}

} // namespace kirn::mapper
