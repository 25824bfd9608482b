// Every mapped class of a program and the tables they make. Inheritance is stored one table per
// class: the table of a derived class holds the key, the inherited columns and its own, so loading
// an object never needs a join; a reference or list whose target class has derived classes looks
// in each of their tables, and only references to classes without derived classes get a foreign
// key (a target may live in any of the tables otherwise).
#pragma once

#include "platform/mapper/entity_class.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace kirn::mapper {

class MappingSet {
public:
    // Tells the class of a managed object.
    using ClassResolver = std::function<const EntityClass *(const void *object)>;

    void addClass(EntityClass entityClass);
    // Links parents, targets and back references and lays out the rows. Raises an Error for a
    // name that matches nothing or a column that appears twice in one table.
    void finalize(ClassResolver resolver);

    // In the order the classes were added.
    const std::vector<const EntityClass *> &classes() const { return m_order; }
    const EntityClass *findClass(const QString &name) const;
    const EntityClass &classOf(const void *object) const;
    std::vector<TableSchema> tables() const;
    TableSchema tableOf(const EntityClass &entityClass) const;

private:
    void layOut(EntityClass &entityClass);

    std::vector<std::unique_ptr<EntityClass>> m_classes;
    std::vector<const EntityClass *> m_order;
    QHash<QString, EntityClass *> m_byName;
    ClassResolver m_resolver;
};

// The text form of a key in the store: braced, upper case.
QString keyText(const QUuid &key);
QUuid keyFromValue(const SqlValue &value);

} // namespace kirn::mapper
