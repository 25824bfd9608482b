// The object manager: the one place that loads, tracks and writes mapped objects. It keeps one
// instance per class and key (identity map), owns and finally destroys every object it holds, and
// knows each object's row as loaded or last written, so that a flush writes exactly the rows that
// differ from it, all in one transaction. References and lists load on their first read.
// Every operation holds one mutex, so a second thread can use the manager without corrupting it.
//
// A flush costs what changed, not what is loaded: each held object carries a change mark (see
// EntityClass::attachMark) that its writes set, and the flush builds and compares only the rows
// of marked and new objects, of the members of marked owners' lists, and of every object whose
// class has no marks.
//
// Memory follows what changed too: writes set the mark before they write, so an unmarked object
// still holds its stored row and needs no copy of it. The copy is taken at the first mark and
// dropped by the flush, except for classes without marks and classes with list columns (whose
// stored owners the flush looks up), which keep it all along.
#pragma once

#include "helpers/error.h"
#include "helpers/uuid_hash.h"
#include "platform/mapper/criteria.h"
#include "platform/mapper/mapping_set.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kirn::mapper {

class Database;
class Statement;

// Raised when an object would become a second persistent object of one class and key.
class ObjectAlreadyPersistent : public Error {
public:
    using Error::Error;
};

// A field column of a stored object whose value differs from its row as loaded or last written.
struct ColumnChange {
    QString columnName;
    QString memberName;
    SqlValue oldValue;
    SqlValue newValue;
};

class ObjectManager : public LazyLoader {
public:
    ObjectManager(Database &database, const MappingSet &mappings);
    ~ObjectManager() override;

    ObjectManager(const ObjectManager &) = delete;
    ObjectManager &operator=(const ObjectManager &) = delete;

    const MappingSet &mappings() const { return m_mappings; }
    Database &database() { return m_database; }
    // Held by every operation; a caller may hold it across several.
    std::recursive_mutex &mutex() const { return m_mutex; }

    // Reading. Objects already managed are returned as they are, not reloaded.
    void *find(const EntityClass &entityClass, const QUuid &key);
    std::vector<void *> list(const EntityClass &entityClass, const Criteria &criteria = {});
    void *first(const EntityClass &entityClass, const Criteria &criteria = {});
    qint64 count(const EntityClass &entityClass, const Criteria &criteria = {});

    // Writing. New and attached objects are written by the next flush; their associations are
    // saved or updated with them.
    // A new object without key: it gets a new key.
    void save(void *object);
    // An object with a key that the manager does not hold yet: it is attached and written as it is.
    void update(void *object);
    // save for an object without key, update for one with; for a managed object its associations.
    void saveOrUpdate(void *object);
    // A new object that already carries its key (from the server): it keeps the key.
    void saveWithId(void *object);
    // saveWithId's work: processed collects every object met, so each is saved once.
    void internalSave(void *object, QSet<const void *> &processed);
    // Removes the object's row and those of its owned parts at once, takes them out of the loaded
    // lists and references of other managed objects and destroys them.
    void remove(void *object);
    // Removes several objects in one transaction; objects the manager does not hold are skipped.
    void removeAll(const std::vector<void *> &objects);
    // Deletes every stored row of the classes (and of the classes derived from them) and, as
    // removing each object would, the rows of what they own, in one transaction and without
    // loading any object: a store of tens of thousands of objects is emptied in a moment. Forgets
    // and destroys every held object first.
    void removeAllStored(const std::vector<const EntityClass *> &classes);
    void flush();
    // Writes the named field columns of a stored object to its row at once (those that differ
    // from it) and takes them as stored, leaving every other change for the next flush: a value
    // worked out from the object, kept without the object counting as changed.
    void storeFields(void *object, const QStringList &columnNames);
    // Reads the object's row again; its references and lists load anew on their next read.
    void refresh(void *object);
    // Forgets and destroys every object.
    void clear();

    bool isManaged(const void *object) const;
    // True for an object the manager does not hold or holds without a stored row, else whether a
    // column differs from the row as loaded or last written.
    bool isObjectChanged(const void *object);
    // The field columns (not references or list columns) whose current value differs from the row
    // as loaded or last written, in row order; every field for an object without a stored row.
    std::vector<ColumnChange> changedFields(const void *object);
    // The check of the marks: compares every held object's row with its row in the database and
    // lists each column that differs or each object that reaches one the manager does not hold
    // ("TIBF_Area <key>: NAME"). Right after a flush the list is empty unless a write was never
    // marked.
    QStringList unwrittenChanges();
    // Runs unwrittenChanges after every flush and raises when it finds any; a debug build turns it
    // on for every manager when the environment sets KIRN_CHECK_FLUSH.
    void setCheckFlush(bool on) { m_checkFlush = on; }
    // The managed instance of a class (or a class derived from it) and key; none when not held.
    void *managedInstance(const EntityClass &entityClass, const QUuid &key) const;
    // Points the object's loaded references and list members at the managed instances of their
    // class and key, where those are other objects. Returns the object.
    void *replaceWithManagedInstances(void *object);

    void *loadReference(const EntityClass &target, const QUuid &key) override;
    void loadList(void *owner, const ListMapping &list) override;
    // The stored members of the list of the owner with that key, as managed objects.
    std::vector<void *> loadListItems(const ListMapping &list, const QUuid &ownerKey);

private:
    enum class EntryState { Insert, Upsert, Stored };
    struct Entry : ChangeMark {
        bool reportsWrites = false; // the class hands out marks: unmarked means unchanged
        // The stored row is kept while unmarked too: for classes without marks or with list
        // columns. Else it is taken at the first mark, before the write, and dropped by the flush.
        bool keepsRow = true;
        void *object = nullptr;
        const EntityClass *entityClass = nullptr;
        QUuid key;
        EntryState state = EntryState::Stored;
        quint64 order = 0;
        std::vector<SqlValue> row; // Stored: the row as loaded or last written (see keepsRow)
        // The row's rowid as last read, 0 when not known: an update finds the row by it without
        // a search of the key's index, and checks the key as well.
        qint64 rowid = 0;
    };
    using IdentityKey = ScopedUuid<EntityClass>;
    using ListOwnerKey = ScopedUuid<ListMapping>;
    // The owner key each list member's own list column should hold, and the lists that are loaded.
    struct ListAssignments {
        QHash<std::pair<const void *, const ListMapping *>, QUuid> owners;
        QSet<ListOwnerKey> loadedLists;
    };

    Entry *entryOf(const void *object) const;
    Entry *identity(const EntityClass &entityClass, const QUuid &key) const;
    Entry &track(void *object, const EntityClass &entityClass, const QUuid &key, EntryState state);
    friend class ChangeMark;
    // Adds the entry to the flush's candidates once.
    void touchEntry(Entry &entry);
    void touchObject(const void *object);
    // Forgets removed entries among the candidates.
    void dropCandidates(const QSet<const Entry *> &removed);
    // The stored row changes: keeps the index of list columns in step.
    void setStoredRow(Entry &entry, std::vector<SqlValue> row);
    void indexListColumns(Entry &entry, bool add);
    // Adds to the candidates the members of the candidates' own-column lists, both those they
    // hold now and those the store gave them.
    void addListMembersOfCandidates();
    QUuid keyOf(const void *object) const;

    void saveOrUpdateInternal(void *object, QSet<const void *> &processed);
    void cascadeAssociations(void *object, const EntityClass &entityClass, QSet<const void *> &processed);
    void collectRemovals(void *object, QSet<const void *> &seen, std::vector<Entry *> &order);
    // Deletes the rows of the concrete class that the condition selects (every row without one),
    // after the rows they own; depth counts the owners above, so that a class owning its own kind
    // ends.
    void removeStoredRows(const EntityClass &concrete, const QString &condition, int depth);

    // From every held object's loaded lists, or only from those of the flush's candidates: an
    // object that is not a candidate holds the lists it held at the last flush.
    ListAssignments listAssignments(bool candidatesOnly) const;
    std::vector<SqlValue> currentRow(const Entry &entry, const ListAssignments &assignments) const;
    // The same into a row kept by the caller, whose room is reused.
    void readCurrentRow(const Entry &entry, const ListAssignments &assignments, std::vector<SqlValue> &row) const;
    SqlValue referenceValue(const ReferenceState &state) const;

    // Runs a query and reads all its rows first, so that loading them may run other queries.
    std::vector<std::vector<SqlValue>> readRows(const QString &sql, const std::vector<SqlValue> &parameters);
    // Steps through a query and hands each row to `handle` as it is read: loading many objects
    // never holds all their rows at once, whose memory would stay scattered between the texts the
    // objects keep. Handling a row may run other queries, this one included: a query still being
    // stepped is prepared once more for them.
    void forEachRow(const QString &sql, const std::vector<SqlValue> &parameters,
        const std::function<void(const std::vector<SqlValue> &row)> &handle);
    void *loadRow(const EntityClass &entityClass, const std::vector<SqlValue> &values);
    void fillObject(void *object, const EntityClass &entityClass, const std::vector<SqlValue> &values);
    std::vector<const EntityClass *> concreteClasses(const EntityClass &entityClass) const;
    Statement &statement(const QString &sql);
    QString selectColumns(const EntityClass &entityClass) const;
    QString whereClause(const EntityClass &entityClass, const Criteria &criteria) const;
    std::vector<SqlValue> criteriaParameters(const Criteria &criteria) const;
    void writeRow(Entry &entry, const std::vector<SqlValue> &row);

    // The statements of one class, made once.
    struct ClassSql {
        QString select; // SELECT key, row columns and rowid FROM table
        Statement *insert = nullptr;
        Statement *upsert = nullptr;
        Statement *remove = nullptr;
        // An update sets every plain column, and of the linked ones (references and list owners,
        // each with its index and foreign key) only those that changed: setting a linked column
        // makes the store rework its index and check its key even when the value stays.
        std::vector<size_t> plainColumns;
        std::vector<size_t> linkedColumns;
        // The update of each set of changed linked columns ('1' for each that changed), with 'r'
        // after them for the update of a row found by its rowid.
        QHash<QByteArray, Statement *> updates;
    };
    ClassSql &classSql(const EntityClass &entityClass);
    // The update of a stored row that sets the plain columns and the changed linked ones.
    Statement *updateStatement(ClassSql &sql, const EntityClass &entityClass, const QByteArray &changedLinks);
    // The row of an object from a select's values (the key, the row, the rowid), and its rowid.
    static std::vector<SqlValue> storedRowOf(const EntityClass &entityClass, const std::vector<SqlValue> &values);
    static qint64 rowidOf(const EntityClass &entityClass, const std::vector<SqlValue> &values);

    Database &m_database;
    const MappingSet &m_mappings;
    mutable std::recursive_mutex m_mutex;
    std::unordered_map<const void *, std::unique_ptr<Entry>> m_entries;
    // Objects that may differ from their stored row: marked, new, or of classes without marks.
    std::vector<Entry *> m_candidates;
    // For each own-column list and owner key, the held objects whose stored row names that owner.
    QHash<ListOwnerKey, QSet<Entry *>> m_storedListMembers;
    bool m_checkFlush = false;
    QHash<IdentityKey, Entry *> m_identity;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    // The statements of forEachRow, one per query, and those being stepped.
    QHash<QString, std::shared_ptr<Statement>> m_cursors;
    QSet<const Statement *> m_openCursors;
    QHash<const EntityClass *, ClassSql> m_classSql;
    quint64 m_nextOrder = 0;
    int m_loadDepth = 0;
};

} // namespace kirn::mapper
