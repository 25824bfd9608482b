/*
 * Turns class descriptions that know each other by name into a linked model with finished table
 * rows. Classes are collected one at a time by addClass; finalize then replaces names by pointers
 * in passes that build on each other: parents, then roots and inherited keys, then list and
 * reference targets, and last the row layout. The tables are read off those rows. The rows point
 * into the classes' own member vectors, so these must not change once finalize has run. The two
 * key functions fix the text form in which keys are stored.
 */
#include "platform/mapper/mapping_set.h"

#include "helpers/error.h"

namespace kirn::mapper {

// Walks up the parent links and compares addresses, so a class counts as deriving from itself. The
// answer is right only once finalize has set the parents.
bool EntityClass::isOrDerivesFrom(const EntityClass &other) const
{
    for (const EntityClass *current = this; current; current = current->parent)
        if (current == &other)
            return true;
    return false;
}

// Lays the GUID's parts out as 16 bytes, highest byte first, and then writes two digits per byte.
// A data1 of 0x1A2B3C4D gives the bytes 1A 2B 3C 4D and so the text "{1A2B3C4D-".
QString keyText(const QUuid &key)
{
    // Written digit by digit: every row the store writes or looks up names its key this way.
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    unsigned char bytes[16];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(key.data1 >> (24 - 8 * i));
    bytes[4] = static_cast<unsigned char>(key.data2 >> 8);
    bytes[5] = static_cast<unsigned char>(key.data2);
    bytes[6] = static_cast<unsigned char>(key.data3 >> 8);
    bytes[7] = static_cast<unsigned char>(key.data3);
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = key.data4[i];
    // 32 digits, 4 hyphens and 2 braces make 38 characters. The string starts uninitialized, so
    // the code below has to write every one of them.
    QString text(38, Qt::Uninitialized);
    QChar *at = text.data();
    *at++ = u'{';
    for (int i = 0; i < 16; ++i) {
        // A hyphen before bytes 4, 6, 8 and 10 gives the usual groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *at++ = u'-';
        *at++ = QChar(digits[bytes[i] >> 4]);
        *at++ = QChar(digits[bytes[i] & 0x0F]);
    }
    *at = u'}';
    return text;
}

// A null column, a value of another type and text that is no GUID all give the null key, so
// callers test for that one case.
QUuid keyFromValue(const SqlValue &value)
{
    if (const QString *text = std::get_if<QString>(&value))
        return QUuid::fromString(*text);
    return {};
}

void MappingSet::addClass(EntityClass entityClass)
{
    if (m_byName.contains(entityClass.name))
        throw Error(QStringLiteral("Class %1 is mapped twice").arg(entityClass.name));
    // The class moves to the heap so that its address stays the same while m_classes grows;
    // m_byName, m_order and later the links between classes hold that address. The argument is
    // empty after the move, which is why the name is read from the new place.
    auto owned = std::make_unique<EntityClass>(std::move(entityClass));
    m_byName.insert(owned->name, owned.get());
    m_order.push_back(owned.get());
    m_classes.push_back(std::move(owned));
}

const EntityClass *MappingSet::findClass(const QString &name) const
{
    return m_byName.value(name, nullptr);
}

// Raises an Error for an object the resolver does not know, and also before finalize has supplied
// a resolver.
const EntityClass &MappingSet::classOf(const void *object) const
{
    const EntityClass *found = m_resolver ? m_resolver(object) : nullptr;
    if (!found)
        throw Error(QStringLiteral("The object's class is not mapped"));
    return *found;
}

void MappingSet::finalize(ClassResolver resolver)
{
    m_resolver = std::move(resolver);
    auto require = [this](const QString &name, const QString &user) -> EntityClass * {
        EntityClass *found = m_byName.value(name, nullptr);
        if (!found)
            throw Error(QStringLiteral("Class %1 used by %2 is not mapped").arg(name, user));
        return found;
    };
    // Parents of all classes come first: the next pass climbs these links and asks isOrDerivesFrom
    // about every pair of classes.
    for (auto &entityClass : m_classes) {
        if (!entityClass->parentName.isEmpty())
            entityClass->parent = require(entityClass->parentName, entityClass->name);
    }
    for (auto &entityClass : m_classes) {
        EntityClass *root = entityClass.get();
        while (root->parent)
            root = const_cast<EntityClass *>(root->parent);
        entityClass->root = root;
        entityClass->descendants.clear();
        for (auto &other : m_classes)
            if (other != entityClass && other->isOrDerivesFrom(*entityClass))
                entityClass->descendants.push_back(other.get());
        // Derived classes use the key of their topmost class.
        if (entityClass->keyColumn.isEmpty() || !entityClass->readKey) {
            entityClass->keyColumn = root->keyColumn;
            entityClass->readKey = root->readKey;
            entityClass->writeKey = root->writeKey;
        }
    }
    for (auto &entityClass : m_classes) {
        for (ListMapping &list : entityClass->lists) {
            list.owner = entityClass.get();
            list.target = require(list.targetClass, entityClass->name + QLatin1Char('.') + list.memberName);
            if (list.mappedBy.isEmpty()) {
                list.resolvedColumn = list.childColumn;
                continue;
            }
            const ReferenceMapping *backReference = nullptr;
            // The back reference may be inherited, so the search climbs from the member class to
            // its ancestors and stops at the nearest class that has it.
            for (const EntityClass *current = list.target; current && !backReference; current = current->parent)
                for (const ReferenceMapping &reference : current->references)
                    if (reference.memberName == list.mappedBy)
                        backReference = &reference;
            if (!backReference)
                throw Error(QStringLiteral("List %1.%2 is mapped by %3, which %4 does not have")
                                .arg(entityClass->name, list.memberName, list.mappedBy, list.targetClass));
            list.resolvedColumn = backReference->column.name;
        }
        for (ReferenceMapping &reference : entityClass->references)
            reference.target
                = require(reference.targetClass, entityClass->name + QLatin1Char('.') + reference.memberName);
    }
    // The layout comes last because a row also depends on other classes: on their descendants for
    // foreign keys and on their lists' resolved columns.
    for (auto &entityClass : m_classes)
        layOut(*entityClass);
}

// Builds the row in the order fields, references, list owners, with the topmost class first in the
// first two groups. If A has field a and reference r, and B derived from A has field b, then B's
// row is a, b, r. The key is not part of the row; tableOf puts it in front.
void MappingSet::layOut(EntityClass &entityClass)
{
    std::vector<const EntityClass *> chain;
    for (const EntityClass *current = &entityClass; current; current = current->parent)
        chain.insert(chain.begin(), current);

    entityClass.row.clear();
    entityClass.allReferences.clear();
    entityClass.allLists.clear();
    auto addColumn = [&](RowColumn column) {
        if (sameName(column.column.name, entityClass.keyColumn))
            throw Error(QStringLiteral("Column %1 appears twice in %2").arg(column.column.name, entityClass.tableName));
        for (const RowColumn &existing : entityClass.row)
            if (sameName(existing.column.name, column.column.name))
                throw Error(
                    QStringLiteral("Column %1 appears twice in %2").arg(column.column.name, entityClass.tableName));
        entityClass.row.push_back(std::move(column));
    };
    // The table of a class that may be the target of a reference, when all its objects live in it.
    auto singleTableOf
        = [](const EntityClass &target) { return target.descendants.empty() ? target.tableName : QString(); };

    for (const EntityClass *current : chain) {
        for (const FieldMapping &field : current->fields) {
            RowColumn column;
            column.kind = RowColumn::Kind::Field;
            column.field = &field;
            column.column = field.column;
            // The key is a column of its own, so no field may claim to be the primary key as well.
            column.column.primaryKey = false;
            addColumn(column);
        }
    }
    for (const EntityClass *current : chain) {
        for (const ReferenceMapping &reference : current->references) {
            const EntityClass *target = m_byName.value(reference.targetClass);
            RowColumn column;
            column.kind = RowColumn::Kind::Reference;
            column.reference = &reference;
            column.column = reference.column;
            // Whatever the model declared, a reference column holds the text from keyText, so its
            // type is set here.
            column.column.type = SqlType::Text;
            column.column.declaredType = QStringLiteral("GUID");
            column.column.referencedTable = singleTableOf(*target);
            column.column.referencedColumn = column.column.referencedTable.isEmpty() ? QString() : target->keyColumn;
            addColumn(column);
            entityClass.allReferences.push_back(&reference);
        }
        for (const ListMapping &list : current->lists)
            entityClass.allLists.push_back(&list);
    }
    // Columns of lists of other classes that hold the owner's key in this class's table.
    for (const auto &owner : m_classes) {
        for (const ListMapping &list : owner->lists) {
            // A list with a back reference already has its column through that reference.
            // Otherwise the column goes into the table of the member class and of each class
            // derived from it, since members can be stored in any of them.
            if (!list.mappedBy.isEmpty() || !entityClass.isOrDerivesFrom(*list.target))
                continue;
            RowColumn column;
            column.kind = RowColumn::Kind::ListOwner;
            column.list = &list;
            column.column.name = list.resolvedColumn;
            column.column.type = SqlType::Text;
            column.column.declaredType = QStringLiteral("GUID");
            column.column.referencedTable = singleTableOf(*owner);
            column.column.referencedColumn = column.column.referencedTable.isEmpty() ? QString() : owner->keyColumn;
            addColumn(column);
        }
    }
}

// Puts the key before the row's columns, so the column at row index i is table column i + 1. The
// object manager's queries use the same order.
TableSchema MappingSet::tableOf(const EntityClass &entityClass) const
{
    TableSchema table;
    table.name = entityClass.tableName;
    ColumnSchema key;
    key.name = entityClass.keyColumn;
    key.type = SqlType::Text;
    key.declaredType = QStringLiteral("GUID");
    key.required = true;
    key.primaryKey = true;
    table.columns.push_back(key);
    for (const RowColumn &column : entityClass.row)
        table.columns.push_back(column.column);
    return table;
}

std::vector<TableSchema> MappingSet::tables() const
{
    std::vector<TableSchema> result;
    for (const EntityClass *entityClass : m_order)
        result.push_back(tableOf(*entityClass));
    return result;
}

} // namespace kirn::mapper
