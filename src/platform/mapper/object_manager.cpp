/*
 * Keeps one object in memory for each stored key, and writes changed objects back together. Rows
 * become objects in loadRow, which registers them through track; a write to an object then marks
 * its entry and puts it among the candidates. The flush takes in new objects the candidates reach,
 * compares each candidate's current row with its stored one and writes the differences in one
 * transaction. Removals and storeFields write at once instead. Entries, identities, candidates and
 * the index of list members must agree with each other; a recursive mutex guards them, because
 * public calls nest while objects load.
 */
#include "platform/mapper/object_manager.h"

#include "platform/mapper/database.h"
#include "platform/mapper/statement.h"
#include "platform/mapper/transaction.h"

#include <algorithm>

namespace kirn::mapper {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A null key becomes NULL in the column; its text form would look like a link to a row that does
// not exist.
SqlValue keyValue(const QUuid &key)
{
    if (key.isNull())
        return std::monostate {};
    return keyText(key);
}

// The texts begin with a space because they are appended directly to a column name. Those with a
// question mark must be the ones for which takesValue is true, or the parameters shift against
// their placeholders.
QString operatorSql(Criteria::Operator op)
{
    switch (op) {
    case Criteria::Operator::Equal:
        return QStringLiteral(" = ?");
    case Criteria::Operator::NotEqual:
        return QStringLiteral(" <> ?");
    case Criteria::Operator::Less:
        return QStringLiteral(" < ?");
    case Criteria::Operator::LessOrEqual:
        return QStringLiteral(" <= ?");
    case Criteria::Operator::Greater:
        return QStringLiteral(" > ?");
    case Criteria::Operator::GreaterOrEqual:
        return QStringLiteral(" >= ?");
    case Criteria::Operator::Like:
        return QStringLiteral(" LIKE ?");
    case Criteria::Operator::IsNull:
        return QStringLiteral(" IS NULL");
    case Criteria::Operator::IsNotNull:
        return QStringLiteral(" IS NOT NULL");
    }
    return {};
}

bool takesValue(Criteria::Operator op)
{
    return op != Criteria::Operator::IsNull && op != Criteria::Operator::IsNotNull;
}

QString describeObject(const EntityClass &entityClass, const QUuid &key)
{
    return QStringLiteral("%1 %2").arg(entityClass.name, keyText(key));
}

// The row of such a class can change without a write to the object itself, when another object's
// list gains or loses it. Its stored row is therefore kept all the time.
bool hasListColumns(const EntityClass &entityClass)
{
    return std::any_of(entityClass.row.begin(), entityClass.row.end(),
        [](const RowColumn &column) { return column.kind == RowColumn::Kind::ListOwner; });
}

} // namespace

// Runs on the first write to an object since it was last unmarked. The cast holds because the
// marks that track hands to objects are entries.
void ChangeMark::touchFirst()
{
    if (!m_manager)
        return;
    Lock lock(m_manager->m_mutex);
    m_manager->touchEntry(static_cast<ObjectManager::Entry &>(*this));
}

ObjectManager::ObjectManager(Database &database, const MappingSet &mappings)
    : m_database(database)
    , m_mappings(mappings)
{
#ifndef NDEBUG
    // The check reads the row of each held object again after a flush, so it has to be asked for.
    m_checkFlush = qEnvironmentVariableIsSet("KIRN_CHECK_FLUSH");
#endif
}

// Destroys the objects still held. Changes not flushed by then are lost.
ObjectManager::~ObjectManager()
{
    clear();
}

ObjectManager::Entry *ObjectManager::entryOf(const void *object) const
{
    const auto found = m_entries.find(object);
    return found == m_entries.end() ? nullptr : found->second.get();
}

// Keys are unique within a whole inheritance tree, so the root class is part of the lookup. The
// entry found may belong to a different branch than entityClass, which callers have to check.
ObjectManager::Entry *ObjectManager::identity(const EntityClass &entityClass, const QUuid &key) const
{
    return m_identity.value(IdentityKey { entityClass.root, key }, nullptr);
}

// Takes the object into the manager, which from then on destroys it. The entry lives on the heap,
// so the pointers to it in m_identity, in m_candidates and in the object's mark stay valid when
// m_entries changes.
ObjectManager::Entry &ObjectManager::track(
    void *object, const EntityClass &entityClass, const QUuid &key, EntryState state)
{
    auto entry = std::make_unique<Entry>();
    entry->object = object;
    entry->entityClass = &entityClass;
    entry->key = key;
    entry->state = state;
    // The flush sorts by this number, so the order of the track calls decides the order in which
    // new rows are inserted.
    entry->order = m_nextOrder++;
    entry->m_manager = this;
    Entry &result = *entry;
    m_identity.insert(IdentityKey { entityClass.root, key }, entry.get());
    m_entries[object] = std::move(entry);
    if (entityClass.attachMark) {
        entityClass.attachMark(object, &result);
        result.reportsWrites = true;
    }
    // The stored row is kept when it could not be rebuilt at the first mark: for classes that
    // report no writes, and for rows with columns decided by other objects' lists. Other entries
    // do without it until they are marked.
    result.keepsRow = !result.reportsWrites || hasListColumns(entityClass);
    // New objects must be written and objects that cannot report writes must be compared, so both
    // start as candidates. A stored object that reports its writes starts unmarked.
    if (state != EntryState::Stored || !result.reportsWrites)
        touchEntry(result);
    return result;
}

void ObjectManager::touchEntry(Entry &entry)
{
    // The flag is exchanged in one step, so an entry enters the candidates once however often its
    // object is written before the flush.
    if (entry.m_touched.exchange(true, std::memory_order_relaxed))
        return;
    // Marks come before the write: the row as it stands now is the stored one.
    if (entry.state == EntryState::Stored && !entry.keepsRow)
        entry.row = currentRow(entry, ListAssignments {});
    m_candidates.push_back(&entry);
}

// An object without an entry is passed over; it becomes a candidate when it is saved.
void ObjectManager::touchObject(const void *object)
{
    if (Entry *entry = entryOf(object))
        touchEntry(*entry);
}

// The candidates are plain pointers, so this must run before the entries are freed.
void ObjectManager::dropCandidates(const QSet<const Entry *> &removed)
{
    std::erase_if(m_candidates, [&](const Entry *entry) { return removed.contains(entry); });
}

// Finds the owners by the keys in the entry's stored row. An entry must therefore be taken out
// while it still has its old row and put back after it got the new one.
void ObjectManager::indexListColumns(Entry &entry, bool add)
{
    const EntityClass &entityClass = *entry.entityClass;
    // A new object has no stored row yet; the second bound lets it pass with nothing to index.
    for (size_t i = 0; i < entityClass.row.size() && i < entry.row.size(); ++i) {
        const RowColumn &column = entityClass.row[i];
        if (column.kind != RowColumn::Kind::ListOwner || isNull(entry.row[i]))
            continue;
        const ListOwnerKey owner { column.list, keyFromValue(entry.row[i]) };
        if (add) {
            m_storedListMembers[owner].insert(&entry);
            continue;
        }
        const auto found = m_storedListMembers.find(owner);
        if (found == m_storedListMembers.end())
            continue;
        found->remove(&entry);
        // Sets that become empty are dropped, so the index does not collect owners that have no
        // members left.
        if (found->isEmpty())
            m_storedListMembers.erase(found);
    }
}

void ObjectManager::setStoredRow(Entry &entry, std::vector<SqlValue> row)
{
    if (!entry.keepsRow) {
        // An unmarked object's row is its stored one; a marked object keeps it until the flush.
        if (entry.isTouched())
            entry.row = std::move(row);
        else
            std::vector<SqlValue>().swap(entry.row);
        return;
    }
    // When a member moves from owner K1 to K2, the first call takes it out under K1 and the second
    // adds it under K2. With the row assigned before the first call, the entry would stay listed
    // under K1.
    const bool indexed = hasListColumns(*entry.entityClass);
    if (indexed)
        indexListColumns(entry, false);
    entry.row = std::move(row);
    if (indexed)
        indexListColumns(entry, true);
}

// Reads the key from the object and not from an entry, so it also works for objects the manager
// does not hold.
QUuid ObjectManager::keyOf(const void *object) const
{
    return m_mappings.classOf(object).readKey(object);
}

bool ObjectManager::isManaged(const void *object) const
{
    Lock lock(m_mutex);
    return entryOf(object) != nullptr;
}

void *ObjectManager::managedInstance(const EntityClass &entityClass, const QUuid &key) const
{
    Lock lock(m_mutex);
    const Entry *entry = identity(entityClass, key);
    // With B and C both derived from A, asking for class B with the key of a held C gives none,
    // although the identity lookup finds the C.
    if (!entry || !entry->entityClass->isOrDerivesFrom(entityClass))
        return nullptr;
    return entry->object;
}

// ---------------------------------------------------------------------------------------------
// Reading

std::vector<const EntityClass *> ObjectManager::concreteClasses(const EntityClass &entityClass) const
{
    // The class's own table comes first, then those of its descendants; searches that stop at the
    // first hit go through the tables in this order.
    std::vector<const EntityClass *> classes { &entityClass };
    classes.insert(classes.end(), entityClass.descendants.begin(), entityClass.descendants.end());
    return classes;
}

// Prepares each SQL text once and hands out the same statement again, reset. A second request for
// a text therefore ends a run of it that is still going on. The shared pointers keep the
// statements at fixed addresses, which ClassSql relies on.
Statement &ObjectManager::statement(const QString &sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found = m_statements.insert(sql, std::make_shared<Statement>(m_database, sql));
    Statement &result = *found.value();
    result.reset();
    return result;
}

QString ObjectManager::selectColumns(const EntityClass &entityClass) const
{
    return const_cast<ObjectManager *>(this)->classSql(entityClass).select;
}

// Builds a class's statements on first use. The result columns are the key, the row's columns and
// the rowid: with two row columns the key is value 0, the columns are values 1 and 2, and the
// rowid is value 3. fillObject, storedRowOf and rowidOf count on these places.
ObjectManager::ClassSql &ObjectManager::classSql(const EntityClass &entityClass)
{
    auto found = m_classSql.find(&entityClass);
    if (found != m_classSql.end())
        return found.value();
    const QString table = quoteName(entityClass.tableName);
    const QString key = quoteName(entityClass.keyColumn);
    QStringList columns { key };
    QStringList placeholders { QStringLiteral("?") };
    QStringList excluded;
    ClassSql sql;
    // Columns with a foreign key are listed apart from the plain ones: an update sets the plain
    // columns every time, but a linked column only when its value changed.
    for (size_t i = 0; i < entityClass.row.size(); ++i) {
        const RowColumn &column = entityClass.row[i];
        const QString name = quoteName(column.column.name);
        columns << name;
        placeholders << QStringLiteral("?");
        // In SQLite, excluded names the row that the insert tried to add, so a conflict overwrites
        // the stored columns with the new values.
        excluded << QStringLiteral("%1 = excluded.%1").arg(name);
        (column.column.referencedTable.isEmpty() ? sql.plainColumns : sql.linkedColumns).push_back(i);
    }
    sql.select = QStringLiteral("SELECT %1, rowid FROM %2").arg(columns.join(QStringLiteral(", ")), table);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    sql.insert = &statement(insert);
    // A table with nothing but its key has no column to set, and an empty SET is not valid SQL; an
    // existing row is then left as it is.
    sql.upsert = &statement(insert
        + (excluded.isEmpty()
                ? QStringLiteral(" ON CONFLICT (%1) DO NOTHING").arg(key)
                : QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2").arg(key, excluded.join(QStringLiteral(", ")))));
    sql.remove = &statement(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key));
    return m_classSql.insert(&entityClass, sql).value();
}

namespace {

// A reset statement holds no values: binding a null to it again only costs.
void bindUnlessNull(Statement &statement, int index, const SqlValue &value)
{
    if (!std::holds_alternative<std::monostate>(value))
        statement.bind(index, value);
}

} // namespace

// Cuts the key off the front and the rowid off the end, so that index i here matches index i of
// entityClass.row.
std::vector<SqlValue> ObjectManager::storedRowOf(const EntityClass &entityClass, const std::vector<SqlValue> &values)
{
    return std::vector<SqlValue>(values.begin() + 1, values.begin() + 1 + qsizetype(entityClass.row.size()));
}

// Gives 0 when the values hold no rowid; writeRow takes 0 to mean that the row has to be found by
// its key.
qint64 ObjectManager::rowidOf(const EntityClass &entityClass, const std::vector<SqlValue> &values)
{
    const size_t at = entityClass.row.size() + 1;
    const qint64 *rowid = at < values.size() ? std::get_if<qint64>(&values[at]) : nullptr;
    return rowid ? *rowid : 0;
}

// The text changedLinks names one form of the update: a 0 or 1 for each linked column, then an r
// if the row is found by rowid. With three linked columns of which the second changed, "010r" sets
// the plain columns and that one. Each form is prepared once. The placeholders stand in the order
// plain columns, changed links, rowid, key, and writeRow binds in the same order.
Statement *ObjectManager::updateStatement(ClassSql &sql, const EntityClass &entityClass, const QByteArray &changedLinks)
{
    auto found = sql.updates.find(changedLinks);
    if (found != sql.updates.end())
        return found.value();
    QStringList sets;
    for (size_t column : sql.plainColumns)
        sets << quoteName(entityClass.row[column].column.name) + QStringLiteral(" = ?");
    for (size_t i = 0; i < sql.linkedColumns.size(); ++i)
        if (changedLinks.at(qsizetype(i)) == '1')
            sets << quoteName(entityClass.row[sql.linkedColumns[i]].column.name) + QStringLiteral(" = ?");
    const bool byRowid = changedLinks.endsWith('r');
    // With no column to set there is no statement; the null is remembered too, and writeRow then
    // writes nothing.
    Statement *update = sets.isEmpty()
        ? nullptr
        : &statement(QStringLiteral("UPDATE %1 SET %2 WHERE %3%4 = ?")
                         .arg(quoteName(entityClass.tableName), sets.join(QStringLiteral(", ")),
                             byRowid ? QStringLiteral("rowid = ? AND ") : QString(), quoteName(entityClass.keyColumn)));
    sql.updates.insert(changedLinks, update);
    return update;
}

// Column names become part of the SQL text, so each must be found in the class's table first, and
// an unknown one raises an Error. Values stay out of the text as placeholders. Conditions on A
// (Like) and B (Less) ordered by B give WHERE A LIKE ? AND B < ? ORDER BY B, rowid.
QString ObjectManager::whereClause(const EntityClass &entityClass, const Criteria &criteria) const
{
    const TableSchema table = m_mappings.tableOf(entityClass);
    auto checkedColumn = [&](const QString &name) {
        const ColumnSchema *column = table.findColumn(name);
        if (!column)
            throw Error(QStringLiteral("%1 has no column %2").arg(entityClass.tableName, name));
        return quoteName(column->name);
    };
    QStringList conditions;
    for (const Criteria::Condition &condition : criteria.conditions())
        conditions << checkedColumn(condition.column) + operatorSql(condition.op);
    QString sql;
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The rowid settles ties, so rows with equal values come in a fixed order. An ORDER BY is
    // present in either case, which count relies on.
    if (!criteria.orderColumn().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + checkedColumn(criteria.orderColumn())
            + (criteria.descending() ? QStringLiteral(" DESC") : QString()) + QStringLiteral(", rowid");
    else
        sql += QStringLiteral(" ORDER BY rowid");
    return sql;
}

// Leaves out the conditions that have no placeholder, so the n-th value belongs to the n-th
// question mark.
std::vector<SqlValue> ObjectManager::criteriaParameters(const Criteria &criteria) const
{
    std::vector<SqlValue> parameters;
    for (const Criteria::Condition &condition : criteria.conditions())
        if (takesValue(condition.op))
            parameters.push_back(condition.value);
    return parameters;
}

// Copies all rows before it returns, so the shared statement is free again by the time a row is
// turned into an object and that runs queries of its own.
std::vector<std::vector<SqlValue>> ObjectManager::readRows(const QString &sql, const std::vector<SqlValue> &parameters)
{
    Statement &query = statement(sql);
    // SQLite numbers parameters from 1 but result columns from 0.
    for (size_t i = 0; i < parameters.size(); ++i)
        query.bind(int(i) + 1, parameters[i]);
    std::vector<std::vector<SqlValue>> rows;
    const int columns = query.columnCount();
    while (query.step()) {
        std::vector<SqlValue> row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.push_back(query.column(i));
        rows.push_back(std::move(row));
    }
    query.reset();
    return rows;
}

// Hands over the rows one by one while the query is still running, which avoids holding a large
// result in memory. The handler may load further objects and so come back here with the same SQL.
// A cursor that is open is therefore not reused: the inner call gets a statement of its own, which
// is not cached.
void ObjectManager::forEachRow(const QString &sql, const std::vector<SqlValue> &parameters,
    const std::function<void(const std::vector<SqlValue> &row)> &handle)
{
    std::shared_ptr<Statement> query = m_cursors.value(sql);
    if (!query)
        query = m_cursors.insert(sql, std::make_shared<Statement>(m_database, sql)).value();
    else if (m_openCursors.contains(query.get()))
        query = std::make_shared<Statement>(m_database, sql);
    // Resets the cursor and takes it off the open ones on every way out, also when the handler
    // throws. Otherwise the cursor would count as open from then on.
    struct Open {
        Open(QSet<const Statement *> &open, Statement &query)
            : open(open)
            , query(query)
        {
            open.insert(&query);
        }
        ~Open()
        {
            query.reset();
            open.remove(&query);
        }
        QSet<const Statement *> &open;
        Statement &query;
    } opened(m_openCursors, *query);
    query->reset();
    for (size_t i = 0; i < parameters.size(); ++i)
        query->bind(int(i) + 1, parameters[i]);
    // One buffer serves all rows, so a handler has to copy what it wants to keep.
    std::vector<SqlValue> row(size_t(query->columnCount()));
    while (query->step()) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = query->column(int(i));
        handle(row);
    }
}

// Expects the key at values[0] and does not read it. References get the key of their target and
// load it on their first read. A list owner column has no member in the object; its value lives in
// the entry's stored row.
void ObjectManager::fillObject(void *object, const EntityClass &entityClass, const std::vector<SqlValue> &values)
{
    for (size_t i = 0; i < entityClass.row.size(); ++i) {
        const RowColumn &column = entityClass.row[i];
        const SqlValue &value = values[i + 1];
        switch (column.kind) {
        case RowColumn::Kind::Field:
            column.field->write(object, value);
            break;
        case RowColumn::Kind::Reference:
            if (isNull(value))
                column.reference->setObject(object, nullptr);
            else
                column.reference->setKey(object, keyFromValue(value), this, *column.reference->target);
            break;
        case RowColumn::Kind::ListOwner:
            break;
        }
    }
}

void *ObjectManager::loadRow(const EntityClass &entityClass, const std::vector<SqlValue> &values)
{
    const QUuid key = keyFromValue(values[0]);
    // An object already held is returned as it is. The row read does not overwrite it, so changes
    // not yet flushed survive a query that meets the object again.
    if (Entry *entry = identity(entityClass, key))
        return entry->object;
    void *object = entityClass.create();
    entityClass.writeKey(object, key);
    fillObject(object, entityClass, values);
    // The object is registered before its lists load. A member that leads back to this row then
    // finds this object instead of creating a second one for the same key.
    Entry &entry = track(object, entityClass, key, EntryState::Stored);
    entry.rowid = rowidOf(entityClass, values);
    if (entry.keepsRow)
        setStoredRow(entry, storedRowOf(entityClass, values));
    for (const ListMapping *list : entityClass.allLists)
        list->setUnloaded(object, this, *list);
    // Lists that are not lazy come with their owner, one level deep.
    if (m_loadDepth == 0) {
        // Members loaded from here see a depth of 1 and leave their own lists unloaded, even those
        // that are not lazy; these load on their first read. Without this limit a tree would come
        // in whole.
        ++m_loadDepth;
        try {
            for (const ListMapping *list : entityClass.allLists)
                if (!list->lazy)
                    loadList(object, *list);
        } catch (...) {
            // The depth must go back on an error as well, or no later load would bring the lists
            // that belong with their owner.
            --m_loadDepth;
            throw;
        }
        --m_loadDepth;
    }
    return object;
}

void *ObjectManager::find(const EntityClass &entityClass, const QUuid &key)
{
    Lock lock(m_mutex);
    if (key.isNull())
        return nullptr;
    // A held object answers without a query. If it is of another branch of the same root, the
    // answer is none, and the tables are not searched since the key is taken.
    if (Entry *entry = identity(entityClass, key))
        return entry->entityClass->isOrDerivesFrom(entityClass) ? entry->object : nullptr;
    for (const EntityClass *concrete : concreteClasses(entityClass)) {
        const QString sql
            = selectColumns(*concrete) + QStringLiteral(" WHERE %1 = ?").arg(quoteName(concrete->keyColumn));
        const auto rows = readRows(sql, { keyText(key) });
        if (!rows.empty())
            return loadRow(*concrete, rows.front());
    }
    return nullptr;
}

// The criteria are tested against the stored rows, so changes that wait for a flush do not count.
// The order holds within each table; the rows of derived classes follow those of the class itself.
std::vector<void *> ObjectManager::list(const EntityClass &entityClass, const Criteria &criteria)
{
    Lock lock(m_mutex);
    std::vector<void *> objects;
    const std::vector<SqlValue> parameters = criteriaParameters(criteria);
    for (const EntityClass *concrete : concreteClasses(entityClass)) {
        forEachRow(selectColumns(*concrete) + whereClause(*concrete, criteria), parameters,
            [&](const std::vector<SqlValue> &row) {
                void *object = loadRow(*concrete, row);
                // loadRow looks objects up by root and key, so it may return a held object of
                // another class than the row's table.
                if (m_mappings.classOf(object).isOrDerivesFrom(entityClass))
                    objects.push_back(object);
            });
    }
    return objects;
}

// Goes through the tables as list does, with the order applied within each, and stops at the first
// table that has a match.
void *ObjectManager::first(const EntityClass &entityClass, const Criteria &criteria)
{
    Lock lock(m_mutex);
    const std::vector<SqlValue> parameters = criteriaParameters(criteria);
    for (const EntityClass *concrete : concreteClasses(entityClass)) {
        const auto rows = readRows(
            selectColumns(*concrete) + whereClause(*concrete, criteria) + QStringLiteral(" LIMIT 1"), parameters);
        if (!rows.empty())
            return loadRow(*concrete, rows.front());
    }
    return nullptr;
}

qint64 ObjectManager::count(const EntityClass &entityClass, const Criteria &criteria)
{
    Lock lock(m_mutex);
    qint64 total = 0;
    const std::vector<SqlValue> parameters = criteriaParameters(criteria);
    for (const EntityClass *concrete : concreteClasses(entityClass)) {
        // Counting needs the conditions alone. whereClause still ends with its default ORDER BY
        // rowid, which the truncation cuts off again.
        Criteria unordered;
        for (const Criteria::Condition &condition : criteria.conditions())
            unordered.where(condition.column, condition.op, condition.value);
        QString where = whereClause(*concrete, unordered);
        where.truncate(where.lastIndexOf(QStringLiteral(" ORDER BY ")));
        const auto rows = readRows(
            QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoteName(concrete->tableName)) + where, parameters);
        // COUNT(*) gives one row with one integer even for an empty table, so both front calls
        // find something.
        total += std::get<qint64>(rows.front().front());
    }
    return total;
}

void *ObjectManager::loadReference(const EntityClass &target, const QUuid &key)
{
    return find(target, key);
}

void ObjectManager::loadList(void *owner, const ListMapping &list)
{
    Lock lock(m_mutex);
    // setItems also marks the list as loaded, so an empty result is not asked for again on the
    // next read.
    list.setItems(owner, loadListItems(list, keyOf(owner)));
}

std::vector<void *> ObjectManager::loadListItems(const ListMapping &list, const QUuid &ownerKey)
{
    Lock lock(m_mutex);
    std::vector<void *> items;
    // An owner without a key has no stored members, so there is nothing to query.
    if (ownerKey.isNull())
        return items;
    for (const EntityClass *concrete : concreteClasses(*list.target)) {
        const QString sql = selectColumns(*concrete)
            + QStringLiteral(" WHERE %1 = ? ORDER BY rowid").arg(quoteName(list.resolvedColumn));
        forEachRow(sql, { keyText(ownerKey) },
            [&](const std::vector<SqlValue> &row) { items.push_back(loadRow(*concrete, row)); });
    }
    return items;
}

// Reads the row again and overwrites the members, so changes not yet flushed are lost. An object
// whose row does not exist yet, or not any more, raises an Error.
void ObjectManager::refresh(void *object)
{
    Lock lock(m_mutex);
    Entry *entry = entryOf(object);
    if (!entry || entry->state != EntryState::Stored)
        throw Error(QStringLiteral("Only a stored object can be refreshed"));
    const EntityClass &entityClass = *entry->entityClass;
    const QString sql
        = selectColumns(entityClass) + QStringLiteral(" WHERE %1 = ?").arg(quoteName(entityClass.keyColumn));
    const auto rows = readRows(sql, { keyText(entry->key) });
    if (rows.empty())
        throw Error(QStringLiteral("%1 is no longer stored").arg(describeObject(entityClass, entry->key)));
    fillObject(object, entityClass, rows.front());
    entry->rowid = rowidOf(entityClass, rows.front());
    // The row just read becomes the one to compare with. A mark set earlier stays; the next flush
    // then finds no difference and clears it.
    setStoredRow(*entry, storedRowOf(entityClass, rows.front()));
    // Lists go back to unloaded and so drop members added but not flushed. Those that are not lazy
    // are read again at once.
    for (const ListMapping *list : entityClass.allLists) {
        if (list->lazy)
            list->setUnloaded(object, this, *list);
        else
            loadList(object, *list);
    }
}

// ---------------------------------------------------------------------------------------------
// Saving

void ObjectManager::save(void *object)
{
    Lock lock(m_mutex);
    const EntityClass &entityClass = m_mappings.classOf(object);
    // A held object must not get a second entry. Nothing reaches the database here; save registers
    // the object and the flush writes it.
    if (entryOf(object))
        throw ObjectAlreadyPersistent(
            QStringLiteral("%1 is already persistent").arg(describeObject(entityClass, entityClass.readKey(object))));
    // A key is assigned by save itself; an object that brings its own goes through saveWithId.
    if (!entityClass.readKey(object).isNull())
        throw Error(QStringLiteral("A new %1 cannot be saved with a key of its own").arg(entityClass.name));
    QSet<const void *> processed;
    internalSave(object, processed);
}

// Takes the object's own key if it has one; internalSave creates one otherwise. The object must be
// new to the store, because it is written with a plain INSERT.
void ObjectManager::saveWithId(void *object)
{
    Lock lock(m_mutex);
    QSet<const void *> processed;
    internalSave(object, processed);
}

void ObjectManager::internalSave(void *object, QSet<const void *> &processed)
{
    Lock lock(m_mutex);
    if (processed.contains(object))
        return;
    // Noted before anything is followed: two objects that refer to each other would otherwise save
    // one another without end.
    processed.insert(object);
    const EntityClass &entityClass = m_mappings.classOf(object);
    QUuid key = entityClass.readKey(object);
    if (key.isNull()) {
        key = QUuid::createUuid();
        entityClass.writeKey(object, key);
    } else if (entryOf(object) || identity(entityClass, key)) {
        throw ObjectAlreadyPersistent(QStringLiteral("%1 is already persistent").arg(describeObject(entityClass, key)));
    }
    // Targets are registered before the object and so get a lower order. If the target gets 7 and
    // the object 8, the target's row is inserted first.
    for (const ReferenceMapping *reference : entityClass.allReferences) {
        const ReferenceState state = reference->read(object);
        if (state.loaded && state.object)
            saveOrUpdateInternal(state.object, processed);
    }
    // List members are reached by the cascade only after this, so a member first met there gets a
    // higher order than its owner.
    track(object, entityClass, key, EntryState::Insert);
    cascadeAssociations(object, entityClass, processed);
}

// For a held object this only looks for new objects it reaches; its own changes are found by the
// flush. An object not held must have a key and is registered for an upsert, which works whether
// or not its row exists.
void ObjectManager::update(void *object)
{
    Lock lock(m_mutex);
    if (entryOf(object)) {
        saveOrUpdate(object);
        return;
    }
    const EntityClass &entityClass = m_mappings.classOf(object);
    const QUuid key = entityClass.readKey(object);
    if (key.isNull())
        throw Error(QStringLiteral("A %1 without key cannot be updated").arg(entityClass.name));
    QSet<const void *> processed;
    saveOrUpdateInternal(object, processed);
}

void ObjectManager::saveOrUpdate(void *object)
{
    Lock lock(m_mutex);
    QSet<const void *> processed;
    saveOrUpdateInternal(object, processed);
}

// Sorts an object into one of three cases. A held one is followed for new objects behind it, one
// without a key is saved as new, and one with an unknown key is registered as an upsert. The set
// processed ends cycles and is shared by the whole walk.
void ObjectManager::saveOrUpdateInternal(void *object, QSet<const void *> &processed)
{
    if (processed.contains(object))
        return;
    const EntityClass &entityClass = m_mappings.classOf(object);
    if (const Entry *entry = entryOf(object)) {
        processed.insert(object);
        // An object unchanged since the last flush reaches nothing new: whatever it reaches was
        // saved with it then, and a new object met further down marks the one that holds it.
        if (entry->state == EntryState::Stored && entry->reportsWrites && !entry->isTouched())
            return;
        cascadeAssociations(object, entityClass, processed);
        return;
    }
    const QUuid key = entityClass.readKey(object);
    if (key.isNull()) {
        internalSave(object, processed);
        return;
    }
    // An object with a key that the manager does not hold: its row may or may not be stored yet,
    // so the flush writes it either way.
    if (identity(entityClass, key))
        throw ObjectAlreadyPersistent(QStringLiteral("%1 is already persistent").arg(describeObject(entityClass, key)));
    processed.insert(object);
    for (const ReferenceMapping *reference : entityClass.allReferences) {
        const ReferenceState state = reference->read(object);
        if (state.loaded && state.object)
            saveOrUpdateInternal(state.object, processed);
    }
    track(object, entityClass, key, EntryState::Upsert);
    cascadeAssociations(object, entityClass, processed);
}

// Follows loaded references and lists. What is not loaded is still just a key or a pending query,
// so no new object can hide behind it.
void ObjectManager::cascadeAssociations(void *object, const EntityClass &entityClass, QSet<const void *> &processed)
{
    for (const ReferenceMapping *reference : entityClass.allReferences) {
        const ReferenceState state = reference->read(object);
        if (state.loaded && state.object)
            saveOrUpdateInternal(state.object, processed);
    }
    for (const ListMapping *list : entityClass.allLists) {
        if (!list->isLoaded(object))
            continue;
        for (void *item : list->items(object)) {
            if (!item)
                continue;
            // A member added to a list that its back reference decides belongs to this owner.
            if (!list->mappedBy.isEmpty()) {
                const EntityClass &itemClass = m_mappings.classOf(item);
                for (const ReferenceMapping *reference : itemClass.allReferences) {
                    if (reference->memberName != list->mappedBy)
                        continue;
                    const ReferenceState state = reference->read(item);
                    // Both forms of an empty reference count, loaded without an object and
                    // unloaded without a key. A member that already points at some owner keeps it.
                    if ((state.loaded && !state.object) || (!state.loaded && state.key.isNull())) {
                        // The mark must come before the change, since the first mark may take the
                        // object's current row as its stored one.
                        touchObject(item);
                        reference->setObject(item, object);
                    }
                }
            }
            saveOrUpdateInternal(item, processed);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Comparing and writing

SqlValue ObjectManager::referenceValue(const ReferenceState &state) const
{
    // The key is enough for the column, so writing an unloaded reference does not load its target.
    if (!state.loaded)
        return keyValue(state.key);
    if (!state.object)
        return std::monostate {};
    // A new target has a key only once it was saved. The flush therefore runs its cascade before
    // it reads rows; without it the column would come out as NULL.
    return keyValue(keyOf(state.object));
}

// Collects what loaded lists say about columns in their members' rows: which owner has each item,
// and which lists are loaded at all. The second part is needed to tell a member dropped from a
// loaded list from one whose list was not read. Lists with a back reference are left out, because
// there the member's own reference decides.
ObjectManager::ListAssignments ObjectManager::listAssignments(bool candidatesOnly) const
{
    ListAssignments assignments;
    auto add = [&](const Entry &entry) {
        for (const ListMapping *list : entry.entityClass->allLists) {
            if (!list->mappedBy.isEmpty() || !list->isLoaded(entry.object))
                continue;
            assignments.loadedLists.insert(ListOwnerKey { list, entry.key });
            for (void *item : list->items(entry.object))
                assignments.owners.insert({ item, list }, entry.key);
        }
    };
    // The flush and isObjectChanged look at the candidates' lists alone; the check after a flush
    // takes in every entry and can so find what the marks missed.
    if (candidatesOnly) {
        for (const Entry *entry : m_candidates)
            add(*entry);
    } else {
        for (const auto &[object, entry] : m_entries)
            add(*entry);
    }
    return assignments;
}

void ObjectManager::addListMembersOfCandidates()
{
    // The candidates grow while they are walked: a member may own lists of its own.
    for (size_t i = 0; i < m_candidates.size(); ++i) {
        const Entry &owner = *m_candidates[i];
        for (const ListMapping *list : owner.entityClass->allLists) {
            if (!list->mappedBy.isEmpty() || !list->isLoaded(owner.object))
                continue;
            // Both the present and the stored members are marked. If a and b are stored under this
            // owner and the list now holds b and c, then a must lose its owner and c must get one.
            // Nothing was written to either object, so no mark of their own would bring them into
            // the flush.
            for (void *item : list->items(owner.object))
                touchObject(item);
            const auto stored = m_storedListMembers.constFind(ListOwnerKey { list, owner.key });
            if (stored == m_storedListMembers.constEnd())
                continue;
            const QSet<Entry *> members = stored.value();
            for (Entry *member : members)
                touchEntry(*member);
        }
    }
}

std::vector<SqlValue> ObjectManager::currentRow(const Entry &entry, const ListAssignments &assignments) const
{
    std::vector<SqlValue> row;
    readCurrentRow(entry, assignments, row);
    return row;
}

// Gives the values in the order of entityClass.row, as they would be stored now. It fills the
// caller's buffer, so the flush can use one buffer for many rows.
void ObjectManager::readCurrentRow(const Entry &entry, const ListAssignments &assignments, std::vector<SqlValue> &row) const
{
    const EntityClass &entityClass = *entry.entityClass;
    row.clear();
    row.reserve(entityClass.row.size());
    for (size_t i = 0; i < entityClass.row.size(); ++i) {
        const RowColumn &column = entityClass.row[i];
        switch (column.kind) {
        case RowColumn::Kind::Field:
            row.push_back(column.field->read(entry.object));
            break;
        case RowColumn::Kind::Reference:
            row.push_back(referenceValue(column.reference->read(entry.object)));
            break;
        case RowColumn::Kind::ListOwner: {
            // Say K1 is stored as the owner. If K2's loaded list holds the object, the column
            // becomes K2. If K1's list is not among the loaded ones, it stays K1. If K1's list is
            // loaded and lacks the object, it becomes NULL.
            const auto owner = assignments.owners.constFind({ entry.object, column.list });
            if (owner != assignments.owners.constEnd()) {
                row.push_back(keyText(owner.value()));
                break;
            }
            // Not in any loaded list: it keeps its owner unless that owner's loaded list lost it.
            SqlValue stored = entry.state == EntryState::Stored ? entry.row[i] : SqlValue();
            if (!isNull(stored) && assignments.loadedLists.contains(ListOwnerKey { column.list, keyFromValue(stored) }))
                stored = std::monostate {};
            row.push_back(stored);
            break;
        }
        }
    }
}

// An object that is not held or not stored yet counts as changed. For rows with list columns the
// lists of the candidates are asked as well, so being moved between lists counts as a change too.
bool ObjectManager::isObjectChanged(const void *object)
{
    Lock lock(m_mutex);
    const Entry *entry = entryOf(object);
    if (!entry || entry->state != EntryState::Stored)
        return true;
    // Marks come before writes: an unmarked object holds its stored row.
    if (!entry->keepsRow && !entry->isTouched())
        return false;
    return currentRow(*entry, hasListColumns(*entry->entityClass) ? listAssignments(true) : ListAssignments {})
        != entry->row;
}

// Reports plain fields and leaves out references and list owners. For an object not stored yet
// every field is reported with an empty old value; for one not held the result is empty.
std::vector<ColumnChange> ObjectManager::changedFields(const void *object)
{
    Lock lock(m_mutex);
    std::vector<ColumnChange> changes;
    const Entry *entry = entryOf(object);
    if (!entry || (entry->state == EntryState::Stored && !entry->keepsRow && !entry->isTouched()))
        return changes;
    const EntityClass &entityClass = *entry->entityClass;
    for (size_t i = 0; i < entityClass.row.size(); ++i) {
        const RowColumn &column = entityClass.row[i];
        if (column.kind != RowColumn::Kind::Field)
            continue;
        SqlValue current = column.field->read(object);
        const bool stored = entry->state == EntryState::Stored;
        if (stored && entry->row[i] == current)
            continue;
        changes.push_back(
            { column.column.name, column.field->memberName, stored ? entry->row[i] : SqlValue(), std::move(current) });
    }
    return changes;
}

// Updates a stored row or inserts a new one, without changing the entry's state or stored row; the
// flush does that after the commit.
void ObjectManager::writeRow(Entry &entry, const std::vector<SqlValue> &row)
{
    ClassSql &sql = classSql(*entry.entityClass);
    if (entry.state == EntryState::Stored) {
        // Without the stored row at hand every linked column counts as changed.
        const bool known = entry.row.size() == row.size();
        QByteArray changedLinks(qsizetype(sql.linkedColumns.size()), '0');
        for (size_t i = 0; i < sql.linkedColumns.size(); ++i)
            if (!known || row[sql.linkedColumns[i]] != entry.row[sql.linkedColumns[i]])
                changedLinks[qsizetype(i)] = '1';
        // Must be the last character, as updateStatement looks for it at the end.
        if (entry.rowid != 0)
            changedLinks.append('r');
        Statement *update = updateStatement(sql, *entry.entityClass, changedLinks);
        if (!update)
            return;
        update->reset();
        // The index also moves on for nulls, which are not bound. Their placeholder stays empty
        // and is stored as NULL, while the values after it keep their places.
        int index = 1;
        for (size_t column : sql.plainColumns)
            bindUnlessNull(*update, index++, row[column]);
        for (size_t i = 0; i < sql.linkedColumns.size(); ++i)
            if (changedLinks.at(qsizetype(i)) == '1')
                bindUnlessNull(*update, index++, row[sql.linkedColumns[i]]);
        if (entry.rowid == 0) {
            update->bindText(index, keyText(entry.key));
            update->execute();
            return;
        }
        update->bindInt64(index, entry.rowid);
        // The key is tested along with the rowid, because SQLite may give a freed rowid to another
        // row, which must not be overwritten.
        update->bindText(index + 1, keyText(entry.key));
        // A row written anew since it was read (removed and stored again) has another rowid:
        // found by its key then.
        if (update->executeCountingChanges() == 0) {
            // With the rowid at 0 the second call goes by the key and returns before it gets here,
            // so this happens at most once.
            entry.rowid = 0;
            writeRow(entry, row);
        }
        return;
    }
    // An insert fails if the key is already stored, while an upsert overwrites that row.
    Statement &insert = entry.state == EntryState::Upsert ? *sql.upsert : *sql.insert;
    insert.reset();
    insert.bindText(1, keyText(entry.key));
    // The key is parameter 1, so the row's first value, at index 0, is parameter 2.
    for (size_t i = 0; i < row.size(); ++i)
        bindUnlessNull(insert, int(i) + 2, row[i]);
    insert.execute();
}

// The steps depend on their order. The cascade gives new objects their keys and entries, then the
// members of changed lists are marked, and only then are rows read and compared. Before that, a
// row could miss the key of a new target or the change of an owner.
void ObjectManager::flush()
{
    Lock lock(m_mutex);
    // New objects that changed ones reach are saved with them; the candidates grow meanwhile.
    {
        // One set serves the whole walk, so an object reached from several candidates is followed
        // once.
        QSet<const void *> processed;
        for (size_t i = 0; i < m_candidates.size(); ++i)
            saveOrUpdateInternal(m_candidates[i]->object, processed);
    }
    addListMembersOfCandidates();
    std::vector<Entry *> entries = m_candidates;
    // New rows in the order they were saved; then changed ones.
    std::sort(entries.begin(), entries.end(), [](const Entry *a, const Entry *b) { return a->order < b->order; });

    // Taken once the candidates are complete, so that the lists of objects just added are
    // included.
    const ListAssignments assignments = listAssignments(true);
    // Each row is written as soon as it is read, in one room: a commit of thousands of wide rows
    // would otherwise hold all of them at once. Entries change only once the transaction is in.
    std::unique_ptr<Transaction> transaction;
    // Pairs the entries written with their new rows. Nothing of this reaches the entries before
    // the commit, so after a failure they are still marked, and new ones still count as new.
    std::vector<std::pair<Entry *, std::vector<SqlValue>>> written;
    std::vector<SqlValue> row;
    // A stored row that the entry does not keep past the flush is not needed after the write.
    auto forgetsRow = [](const Entry &entry) { return entry.state == EntryState::Stored && !entry.keepsRow; };
    for (Entry *entry : entries) {
        readCurrentRow(*entry, assignments, row);
        // A mark says that a member was written, not that its value differs. An object changed and
        // set back, or one without marks that stayed the same, is not written.
        if (entry->state == EntryState::Stored && row == entry->row)
            continue;
        // The transaction starts at the first row that differs, so a flush without changes does
        // not write to the database. SQLite drops the deferral at the end of a transaction, which
        // is why it is set anew for each.
        if (!transaction) {
            transaction = std::make_unique<Transaction>(m_database);
            // References among the new rows are checked once all of them are written.
            m_database.execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        }
        writeRow(*entry, row);
        if (forgetsRow(*entry))
            written.emplace_back(entry, std::vector<SqlValue>());
        else
            written.emplace_back(entry, std::exchange(row, {}));
    }
    if (transaction) {
        transaction->commit();
        for (auto &[entry, stored] : written) {
            if (forgetsRow(*entry))
                continue;
            entry->state = EntryState::Stored;
            setStoredRow(*entry, std::move(stored));
        }
    }
    // Every candidate's row is the stored one now; objects of classes without marks stay.
    std::erase_if(m_candidates, [](Entry *entry) {
        // A class that reports no writes gives no sign of its next change, so its objects stay
        // candidates with their flag set and are compared by every flush.
        if (!entry->reportsWrites)
            return false;
        entry->m_touched.store(false, std::memory_order_relaxed);
        if (!entry->keepsRow)
            std::vector<SqlValue>().swap(entry->row);
        return true;
    });
    if (m_checkFlush) {
        const QStringList missed = unwrittenChanges();
        if (!missed.isEmpty())
            throw Error(QStringLiteral("The flush missed changes: %1").arg(missed.join(QStringLiteral("; "))));
    }
}

// Writes the named fields of one stored object at once, without a flush. References, list owners
// and names that match no field are passed over, and other changes of the object keep waiting.
void ObjectManager::storeFields(void *object, const QStringList &columnNames)
{
    Lock lock(m_mutex);
    Entry *entry = entryOf(object);
    // A new object is written whole by the next flush; an unmarked one holds its stored row.
    if (!entry || entry->state != EntryState::Stored || (!entry->keepsRow && !entry->isTouched()))
        return;
    const EntityClass &entityClass = *entry->entityClass;
    QStringList assignments;
    std::vector<std::pair<size_t, SqlValue>> values;
    for (size_t i = 0; i < entityClass.row.size(); ++i) {
        const RowColumn &column = entityClass.row[i];
        if (column.kind != RowColumn::Kind::Field || !columnNames.contains(column.column.name, Qt::CaseInsensitive))
            continue;
        SqlValue current = column.field->read(object);
        // Fields equal to the stored row are left out; if none remains, no statement runs.
        if (current == entry->row[i])
            continue;
        assignments << quoteName(column.column.name) + QStringLiteral(" = ?");
        values.emplace_back(i, std::move(current));
    }
    if (values.empty())
        return;
    Statement &update = statement(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                      .arg(quoteName(entityClass.tableName), assignments.join(QStringLiteral(", ")),
                                          quoteName(entityClass.keyColumn)));
    int index = 1;
    for (const auto &[column, value] : values)
        update.bind(index++, value);
    update.bindText(index, keyText(entry->key));
    update.execute();
    // The stored row takes the new values, so the next flush does not see them as changes again.
    // Fields alone are touched, so the index of list members stays right.
    for (auto &[column, value] : values)
        entry->row[column] = std::move(value);
}

// Compares each held object with a fresh read of its row and not with the row its entry keeps.
// That also finds a write that no mark reported, and objects reachable through loaded members that
// the manager does not hold.
QStringList ObjectManager::unwrittenChanges()
{
    Lock lock(m_mutex);
    QStringList found;
    const ListAssignments assignments = listAssignments(false);
    for (const auto &[object, entry] : m_entries) {
        const EntityClass &entityClass = *entry->entityClass;
        const QString name = describeObject(entityClass, entry->key);
        if (entry->state != EntryState::Stored) {
            found << name + QStringLiteral(": not written");
            continue;
        }
        const auto stored = readRows(selectColumns(entityClass)
                + QStringLiteral(" WHERE %1 = ?").arg(quoteName(entityClass.keyColumn)),
            { keyText(entry->key) });
        if (stored.empty()) {
            found << name + QStringLiteral(": no longer stored");
            continue;
        }
        const std::vector<SqlValue> row = currentRow(*entry, assignments);
        // The row read begins with the key, so its column i + 1 belongs to index i.
        for (size_t i = 0; i < row.size(); ++i)
            if (row[i] != stored.front()[i + 1])
                found << name + QStringLiteral(": ") + entityClass.row[i].column.name;
        for (const ReferenceMapping *reference : entityClass.allReferences) {
            const ReferenceState state = reference->read(object);
            if (state.loaded && state.object && !entryOf(state.object))
                found << name + QStringLiteral(": reaches an object not held in ") + reference->memberName;
        }
        for (const ListMapping *list : entityClass.allLists) {
            if (!list->isLoaded(object))
                continue;
            for (void *item : list->items(object))
                if (item && !entryOf(item))
                    found << name + QStringLiteral(": reaches an object not held in ") + list->memberName;
        }
    }
    // Sorting makes the message independent of the order of m_entries, which is keyed by address.
    found.sort();
    return found;
}

// ---------------------------------------------------------------------------------------------
// Removing

void ObjectManager::collectRemovals(void *object, QSet<const void *> &seen, std::vector<Entry *> &order)
{
    if (seen.contains(object))
        return;
    // Noted before the parts are followed, which ends cycles. removeAll uses the same set
    // afterwards to find what still points at removed objects.
    seen.insert(object);
    Entry *entry = entryOf(object);
    if (!entry)
        return;
    const EntityClass &entityClass = *entry->entityClass;
    for (const ReferenceMapping *reference : entityClass.allReferences) {
        if (!reference->cascadeRemove)
            continue;
        const ReferenceState state = reference->read(object);
        // A target that is to be removed as well must be loaded first, because its own parts are
        // found by walking it. A null key gives none here.
        void *target = state.loaded ? state.object : loadReference(*reference->target, state.key);
        if (!state.loaded)
            reference->setObject(object, target);
        if (target)
            collectRemovals(target, seen, order);
    }
    for (const ListMapping *list : entityClass.allLists) {
        if (!list->cascadeRemove)
            continue;
        // Stored members of an unloaded list belong to the owner too; without loading them their
        // rows would stay behind.
        if (!list->isLoaded(object))
            loadList(object, *list);
        for (void *item : list->items(object))
            if (item)
                collectRemovals(item, seen, order);
    }
    // Owned parts first, so that their rows go before the owner's.
    order.push_back(entry);
}

void ObjectManager::remove(void *object)
{
    Lock lock(m_mutex);
    if (!entryOf(object)) {
        const EntityClass &entityClass = m_mappings.classOf(object);
        throw Error(QStringLiteral("%1 is not managed and cannot be removed")
                        .arg(describeObject(entityClass, entityClass.readKey(object))));
    }
    removeAll({ object });
}

// Works in three stages: collect the objects with their owned parts, delete their rows in one
// transaction, and then clean up memory. Objects that are not held are passed over. Unlike a save,
// the deletion does not wait for the flush.
void ObjectManager::removeAll(const std::vector<void *> &objects)
{
    Lock lock(m_mutex);
    QSet<const void *> removed;
    std::vector<Entry *> order;
    for (void *object : objects)
        if (entryOf(object))
            collectRemovals(object, removed, order);
    if (order.empty())
        return;

    Transaction transaction(m_database);
    m_database.execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    for (Entry *entry : order) {
        // An object waiting for its insert has no row. One waiting for an upsert may have one, so
        // its delete is run.
        if (entry->state == EntryState::Insert)
            continue;
        Statement &remove = *classSql(*entry->entityClass).remove;
        remove.reset();
        remove.bindText(1, keyText(entry->key));
        remove.execute();
    }
    // Memory changes only after the commit, so if a delete fails, the objects and their entries
    // are still there.
    transaction.commit();

    // Nothing that stays may point at a destroyed object; what pointed at one is written next.
    for (const auto &[other, entry] : m_entries) {
        if (removed.contains(other))
            continue;
        for (const ReferenceMapping *reference : entry->entityClass->allReferences) {
            const ReferenceState state = reference->read(other);
            if (state.loaded && state.object && removed.contains(state.object)) {
                // Marking may read the stored row through the reference, and that asks the target
                // for its key. The target must still exist at this point, so objects are destroyed
                // in the last loop.
                touchEntry(*entry);
                reference->setObject(entry->object, nullptr);
            }
        }
        for (const ListMapping *list : entry->entityClass->allLists) {
            if (!list->isLoaded(other))
                continue;
            std::vector<void *> items = list->items(other);
            const auto kept
                = std::remove_if(items.begin(), items.end(), [&](void *item) { return removed.contains(item); });
            if (kept != items.end()) {
                items.erase(kept, items.end());
                // The owner is not marked for this: the link was stored in the members' rows, and
                // those are deleted.
                list->setItems(entry->object, items);
            }
        }
    }
    // Must come before the entries are erased below; the next flush would otherwise follow
    // pointers to freed entries.
    dropCandidates(QSet<const Entry *>(order.begin(), order.end()));
    for (Entry *entry : order) {
        indexListColumns(*entry, false);
        // Object and class are copied out because erasing from m_entries frees the entry.
        void *removedObject = entry->object;
        const EntityClass &entityClass = *entry->entityClass;
        m_identity.remove(IdentityKey { entityClass.root, entry->key });
        m_entries.erase(removedObject);
        entityClass.destroy(removedObject);
    }
}

void ObjectManager::removeAllStored(const std::vector<const EntityClass *> &classes)
{
    Lock lock(m_mutex);
    // Held objects would stand for rows that are about to go, so all of them are destroyed first,
    // those of other classes too, and changes not flushed are dropped.
    clear();
    Transaction transaction(m_database);
    m_database.execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
    for (const EntityClass *entityClass : classes)
        for (const EntityClass *concrete : concreteClasses(*entityClass))
            removeStoredRows(*concrete, QString(), 0);
    transaction.commit();
}

// Removes rows and the parts they own in SQL alone, without loading an object. If Order owns Line
// through the column owner, emptying Order first runs a delete on Line where owner is IN the keys
// selected from Order, and then the delete on Order. An empty condition means the whole table.
void ObjectManager::removeStoredRows(const EntityClass &concrete, const QString &condition, int depth)
{
    // Each owner level nests one more selection: a class that owns its own kind (a tree) or owns
    // an owner of itself is followed a few levels deep only, which keeps the statements few.
    constexpr int kDeepestOwnership = 4;
    // Depths 0 to 4 are carried out; at depth 5 the walk ends, also for classes that own
    // themselves.
    if (depth > kDeepestOwnership)
        return;
    const QString table = quoteName(concrete.tableName);
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    // These selections are nested into the conditions for the owned rows and read this table when
    // those deletes run. The rows here must therefore still be there, so their own delete comes
    // last.
    const QString keys = QStringLiteral("SELECT %1 FROM %2%3").arg(quoteName(concrete.keyColumn), table, where);
    for (const ReferenceMapping *reference : concrete.allReferences) {
        if (!reference->cascadeRemove || !reference->target)
            continue;
        const QString owned
            = QStringLiteral("SELECT %1 FROM %2%3").arg(quoteName(reference->column.name), table, where);
        for (const EntityClass *target : concreteClasses(*reference->target))
            removeStoredRows(*target, QStringLiteral("%1 IN (%2)").arg(quoteName(target->keyColumn), owned), depth + 1);
    }
    for (const ListMapping *list : concrete.allLists) {
        if (!list->cascadeRemove || !list->target)
            continue;
        for (const EntityClass *target : concreteClasses(*list->target))
            removeStoredRows(
                *target, QStringLiteral("%1 IN (%2)").arg(quoteName(list->resolvedColumn), keys), depth + 1);
    }
    m_database.execute(QStringLiteral("DELETE FROM %1%2").arg(table, where));
}

void ObjectManager::clear()
{
    Lock lock(m_mutex);
    // The entries are moved out first, so the manager is already empty when the objects are
    // destroyed. The entries themselves live until the end of the function, and the marks the
    // objects hold stay valid that long.
    auto entries = std::move(m_entries);
    m_entries.clear();
    m_identity.clear();
    m_candidates.clear();
    m_storedListMembers.clear();
    for (auto &[object, entry] : entries)
        entry->entityClass->destroy(entry->object);
}

// Exchanges objects that the manager does not hold for the held ones with the same key, in the
// loaded references and lists of this one object. It does not go deeper, returns the object it was
// given, and does not destroy the ones replaced.
void *ObjectManager::replaceWithManagedInstances(void *object)
{
    Lock lock(m_mutex);
    const EntityClass &entityClass = m_mappings.classOf(object);
    auto managedFor = [this](void *target) -> void * {
        // Held objects, those without a key and those whose key is not held stay in place; the
        // last two are then new to the manager and are taken in by a later save.
        if (!target || entryOf(target))
            return target;
        const EntityClass &targetClass = m_mappings.classOf(target);
        const QUuid key = targetClass.readKey(target);
        if (key.isNull())
            return target;
        Entry *entry = identity(targetClass, key);
        return entry ? entry->object : target;
    };
    for (const ReferenceMapping *reference : entityClass.allReferences) {
        const ReferenceState state = reference->read(object);
        if (!state.loaded || !state.object)
            continue;
        void *managed = managedFor(state.object);
        if (managed != state.object) {
            touchObject(object);
            reference->setObject(object, managed);
        }
    }
    for (const ListMapping *list : entityClass.allLists) {
        if (!list->isLoaded(object))
            continue;
        std::vector<void *> items = list->items(object);
        bool changed = false;
        for (void *&item : items) {
            void *managed = managedFor(item);
            changed = changed || managed != item;
            item = managed;
        }
        if (changed) {
            touchObject(object);
            // The members are marked as well, because the link to the owner is stored in their
            // rows and not in the owner's.
            for (void *item : items)
                touchObject(item);
            list->setItems(object, items);
        }
    }
    return object;
}

} // namespace kirn::mapper
