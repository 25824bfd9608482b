// What the mapper knows of one entity class: its table, key, columns, references and lists, and
// how to reach them on an object. The mapper never sees the classes themselves: objects are plain
// addresses, and the operations below (filled in by the model) read and write their members.
#pragma once

#include "platform/mapper/change_mark.h"
#include "platform/mapper/sql_value.h"
#include "platform/mapper/table_schema.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

namespace kirn::mapper {

struct EntityClass;
struct ListMapping;

// Loads what a lazy reference or list needs on its first read; the object manager is one.
class LazyLoader {
public:
    virtual ~LazyLoader() = default;
    // The managed object of that class (or a class derived from it) and key; none when not stored.
    virtual void *loadReference(const EntityClass &target, const QUuid &key) = 0;
    // Fills the list of the owner with its stored members.
    virtual void loadList(void *owner, const ListMapping &list) = 0;
};

// A plain member stored in one column. Loading writes the member without any change report.
struct FieldMapping {
    QString memberName;
    ColumnSchema column;
    std::function<SqlValue(const void *object)> read;
    std::function<void(void *object, const SqlValue &value)> write;
};

// A single reference as it stands: the loaded object (none for an empty reference), or the key of
// an object still to be loaded.
struct ReferenceState {
    bool loaded = true;
    void *object = nullptr;
    QUuid key;
};

// A single reference kept in a join column of the owner's table.
struct ReferenceMapping {
    QString memberName;
    ColumnSchema column;
    QString targetClass;
    bool cascadeRemove = false; // removing the owner removes the target
    // Never loads.
    std::function<ReferenceState(const void *object)> read;
    // Sets the loaded target (none: empty reference).
    std::function<void(void *object, void *target)> setObject;
    // Sets a target still to be loaded: the reference asks the loader on its first read.
    std::function<void(void *object, const QUuid &key, LazyLoader *loader, const EntityClass &target)> setKey;

    // Filled in by the mapping set.
    const EntityClass *target = nullptr;
};

// A list of owned objects found by a column of the members' table that holds the owner's key: the
// column of the members' back reference named by mappedBy, or else a column of its own.
struct ListMapping {
    QString memberName;
    QString targetClass;
    QString mappedBy; // member name of the back reference; empty when the column is the list's own
    QString childColumn; // for a list without back reference: the column in the members' table
    bool lazy = true; // else loaded together with the owner
    bool cascadeRemove = true;
    std::function<bool(const void *object)> isLoaded;
    // Never loads.
    std::function<std::vector<void *>(const void *object)> items;
    // Replaces the members and marks the list as loaded.
    std::function<void(void *object, const std::vector<void *> &items)> setItems;
    // Marks the list as not loaded yet: it asks the loader on its first read.
    std::function<void(void *object, LazyLoader *loader, const ListMapping &list)> setUnloaded;

    // Filled in by the mapping set.
    const EntityClass *owner = nullptr;
    const EntityClass *target = nullptr;
    QString resolvedColumn; // the column in the members' table that holds the owner's key
};

// One column of a class's table row after the key, in table order.
struct RowColumn {
    enum class Kind { Field, Reference, ListOwner };
    Kind kind = Kind::Field;
    const FieldMapping *field = nullptr;
    const ReferenceMapping *reference = nullptr;
    const ListMapping *list = nullptr; // ListOwner: the list of another class whose key the column holds
    ColumnSchema column;
};

struct EntityClass {
    QString name;
    QString tableName;
    QString parentName; // empty for a class without a mapped parent
    // The key: a GUID in its own column, declared by the topmost mapped class.
    QString keyColumn;
    std::function<QUuid(const void *object)> readKey;
    std::function<void(void *object, const QUuid &key)> writeKey;
    // The class's own members, in declaration order; the parent's come from the parent.
    std::vector<FieldMapping> fields;
    std::vector<ReferenceMapping> references;
    std::vector<ListMapping> lists;
    std::function<void *()> create;
    std::function<void(void *object)> destroy;
    // Hands the object the mark its writes set (none: the object leaves the manager). A class
    // without it cannot report writes: the flush compares its objects' rows every time.
    std::function<void(void *object, ChangeMark *mark)> attachMark;

    // Filled in by the mapping set.
    const EntityClass *parent = nullptr;
    const EntityClass *root = nullptr;
    std::vector<const EntityClass *> descendants; // classes derived from this one, at any depth
    std::vector<RowColumn> row;
    std::vector<const ReferenceMapping *> allReferences; // own and inherited
    std::vector<const ListMapping *> allLists; // own and inherited

    bool isOrDerivesFrom(const EntityClass &other) const;
};

} // namespace kirn::mapper
