/*
 * Turns the reflection registry into the tables, columns and accessors through which the mapper
 * reads and writes model objects. On first use the model's classes are registered, and each entity
 * class becomes a mapper::EntityClass whose entries are mostly lambdas over its FieldInfo objects.
 * The finished set and its two indexes live in one shared instance that StoreMappings, StoreClass
 * and StoreList read, while StoreColumn asks reflection directly. Objects cross the boundary to
 * the mapper as void pointers, which have to hold the address of their TBOBaseObject, because the
 * casts here cannot check it.
 */
#include "model/store_mapping.h"

#include "helpers/date_time.h"
#include "helpers/error.h"
#include "model/bo_base_object.h"
#include "model/enum_info.h"
#include "model/lazy_handles.h"
#include "model/model_registration.h"
#include "model/reflection.h"
#include "model/store_attributes.h"
#include "model/stored_names.h"
#include "model/vo_recently_used_area_item.h"

#include <memory>

namespace kirn {

namespace {

using mapper::SqlType;
using mapper::SqlValue;

// Text columns without a width of their own.
constexpr qint32 kDefaultTextWidth = 100;

const ReflectedObject &reflected(const void *object)
{
    // A cast from void adjusts no address, so it has to name the very type the pointer was made
    // from. The step from TBOBaseObject to ReflectedObject is then an ordinary conversion, which
    // the compiler gets right even if that base does not lie at the start.
    return *static_cast<const TBOBaseObject *>(object);
}

ReflectedObject &reflected(void *object)
{
    return *static_cast<TBOBaseObject *>(object);
}

// The mapper hands over its own loader interface, but the model's handles need the model's
// LazyLoader. An object of another kind raises here, and so does a null pointer, since
// dynamic_cast gives null for it.
LazyLoader *modelLoader(mapper::LazyLoader *loader)
{
    auto *result = dynamic_cast<LazyLoader *>(loader);
    if (!result)
        throw Error(QStringLiteral("The object manager cannot load the model's references"));
    return result;
}

// How a column's values travel to SQLite, and the type text its table declares for it.
struct ColumnType {
    SqlType type;
    QString declared;
};

// Only texts and enumerations get past the switch to the width rule below; the other named kinds
// have one fixed declaration. BIT shares the integer storage type, while dates and GUIDs are kept
// as text.
ColumnType columnTypeOf(const FieldInfo &field)
{
    const TypeInfo &type = field.type();
    switch (type.kind()) {
    case TypeInfo::Kind::Integer:
        return { SqlType::Integer, QStringLiteral("INTEGER") };
    case TypeInfo::Kind::Int64:
        return { SqlType::Integer, QStringLiteral("BIGINT") };
    case TypeInfo::Kind::Double:
        return { SqlType::Real, QStringLiteral("FLOAT") };
    case TypeInfo::Kind::Boolean:
        return { SqlType::Integer, QStringLiteral("BIT") };
    case TypeInfo::Kind::DateTime:
        return { SqlType::Text, QStringLiteral("DATETIME") };
    case TypeInfo::Kind::Guid:
        return { SqlType::Text, QStringLiteral("GUID") };
    case TypeInfo::Kind::Text:
    case TypeInfo::Kind::Enumeration:
    default:
        break;
    }
    // A length of 0 counts as not given and a negative one as unlimited: 0 gives VARCHAR(100), 40
    // gives VARCHAR(40), -1 gives TEXT. An enumeration without a ColumnAttribute also gets
    // VARCHAR(100), for its value name.
    qint32 width = kDefaultTextWidth;
    if (const auto *column = field.GetCustomAttribute<ColumnAttribute>())
        width = column->length == 0 ? kDefaultTextWidth : column->length;
    if (width < 0)
        return { SqlType::Text, QStringLiteral("TEXT") };
    return { SqlType::Text, QStringLiteral("VARCHAR(%1)").arg(width) };
}

// The counterpart of fromSql; a change to the stored form of a kind has to be made in both. An
// empty value becomes NULL.
SqlValue toSql(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Empty:
        return std::monostate {};
    case Value::Kind::Boolean:
        return qint64(value.toBool() ? 1 : 0);
    case Value::Kind::Int32:
    case Value::Kind::Int64:
        return value.toInt64();
    case Value::Kind::Double:
        return value.toDouble();
    case Value::Kind::Text:
        return value.toText();
    case Value::Kind::DateTime:
        return value.toDateTime().toStoredText();
    case Value::Kind::Guid:
        return mapper::keyText(value.toGuid());
    case Value::Kind::Enumeration:
        // The name is stored, not the ordinal, so values can be reordered without touching stored
        // rows, but a renamed value no longer matches them.
        return value.toEnum().name;
    case Value::Kind::Object:
    case Value::Kind::List:
        break;
    }
    throw Error(QStringLiteral("A reference or list cannot be stored in a column"));
}

// SQLite keeps a type with each value rather than enforcing the column's, so a text member may
// meet a number. NULL and blobs give a null string.
QString textOf(const SqlValue &value)
{
    if (const QString *text = std::get_if<QString>(&value))
        return *text;
    if (const qint64 *number = std::get_if<qint64>(&value))
        return QString::number(*number);
    // Fifteen significant digits keep the binary rounding out of the text: 0.1 gives "0.1", where
    // seventeen would give "0.10000000000000001".
    if (const double *number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 15);
    return QString();
}

double numberOf(const SqlValue &value)
{
    if (const double *number = std::get_if<double>(&value))
        return *number;
    if (const qint64 *number = std::get_if<qint64>(&value))
        return double(*number);
    return textOf(value).toDouble();
}

// A real value loses its fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. Text has to be a
// whole integer: "12" gives 12, but "12.5" fails to parse and gives 0.
qint64 integerOf(const SqlValue &value)
{
    if (const qint64 *number = std::get_if<qint64>(&value))
        return *number;
    if (const double *number = std::get_if<double>(&value))
        return qint64(*number);
    return textOf(value).toLongLong();
}

// A stored value as the member's value; NULL in a required column gives the type's zero value.
Value fromSql(const SqlValue &value, const TypeInfo &type)
{
    const bool null = mapper::isNull(value);
    if (null && type.isNullable())
        return Value();
    switch (type.kind()) {
    case TypeInfo::Kind::Text:
        return Value::text(null ? QStringLiteral("") : textOf(value));
    case TypeInfo::Kind::Integer:
        return Value::int32(qint32(null ? 0 : integerOf(value)));
    case TypeInfo::Kind::Int64:
        return Value::int64(null ? 0 : integerOf(value));
    case TypeInfo::Kind::Double:
        return Value::number(null ? 0.0 : numberOf(value));
    case TypeInfo::Kind::Boolean:
        return Value::boolean(!null && integerOf(value) != 0);
    case TypeInfo::Kind::DateTime: {
        // Text that yields no date becomes the default DateTime, even in a nullable column; only
        // NULL there gives an empty value.
        const Nullable<DateTime> stored = null ? Nullable<DateTime>() : DateTime::fromStoredText(textOf(value));
        return Value::dateTime(stored.valueOr(DateTime()));
    }
    case TypeInfo::Kind::Guid:
        return Value::guid(null ? QUuid() : QUuid::fromString(textOf(value)));
    case TypeInfo::Kind::Enumeration: {
        const EnumInfo *info = type.enumInfo();
        // A negative ordinal, from a name the enumeration does not find, is raised to 0, so -1
        // becomes 0 and 3 stays 3. Such a row reads as the value with ordinal 0, and writing the
        // member back stores that value's name.
        const int ordinal = null ? 0 : std::max(0, info->ordinalOf(textOf(value)));
        return Value::enumeration(ordinal, info->valueName(ordinal));
    }
    default:
        break;
    }
    throw Error(QStringLiteral("Column of type %1 cannot be read").arg(type.name()));
}

// Maps a plain member to a column, passing its values through toSql and fromSql. The column is
// required exactly when the member's type is not nullable, which matches fromSql giving a zero
// value for NULL there.
mapper::FieldMapping valueField(const FieldInfo &field)
{
    mapper::FieldMapping mapping;
    mapping.memberName = field.name();
    mapping.column.name = ColumnName(field);
    const ColumnType type = columnTypeOf(field);
    mapping.column.type = type.type;
    mapping.column.declaredType = type.declared;
    mapping.column.required = !field.type().isNullable();
    const TypeInfo &fieldType = field.type();
    // The lambdas keep the field by reference, so the mapping can be used only as long as the
    // registry's FieldInfo lives.
    mapping.read = [&field](const void *object) { return toSql(field.getValue(reflected(object))); };
    mapping.write = [&field, &fieldType](void *object, const SqlValue &value) {
        field.setValue(reflected(object), fromSql(value, fieldType));
    };
    return mapping;
}

// Maps a reference to the column holding the target's key. The accessors tell a loaded target from
// one known only by key, so that reading the state never has to fetch the target.
mapper::ReferenceMapping referenceField(const FieldInfo &field)
{
    mapper::ReferenceMapping mapping;
    mapping.memberName = field.name();
    mapping.column.name = ColumnName(field);
    mapping.targetClass = field.type().referencedClass()->name();
    const auto *association = field.GetCustomAttribute<AssociationAttribute>();
    mapping.cascadeRemove = association && association->cascade.testFlag(TCascadeType::Remove);
    // The state is a loaded flag, the object and the key. A member without a handle always counts
    // as loaded; a handle still pending answers with its key alone, so an untouched reference can
    // be stored again without reading its target.
    mapping.read = [&field](const void *object) {
        ReferenceBase *handle = field.reference(const_cast<ReflectedObject &>(reflected(object)));
        if (!handle)
            return mapper::ReferenceState { true, field.getValue(reflected(object)).toObject(), QUuid() };
        if (handle->isLoaded())
            return mapper::ReferenceState { true, handle->loadedObject(), QUuid() };
        return mapper::ReferenceState { false, nullptr, handle->pendingKey() };
    };
    mapping.setObject = [&field](void *object, void *target) {
        field.setValue(reflected(object), Value::object(static_cast<TBOBaseObject *>(target)));
    };
    // With a handle, only the key and the loader are noted and the target is left unread.
    mapping.setKey
        = [&field](void *object, const QUuid &key, mapper::LazyLoader *loader, const mapper::EntityClass &target) {
              if (ReferenceBase *handle = field.reference(reflected(object))) {
                  handle->setPending(key, modelLoader(loader));
                  return;
              }
              // A reference without handle is read at once.
              field.setValue(
                  reflected(object), Value::object(static_cast<TBOBaseObject *>(loader->loadReference(target, key))));
          };
    return mapping;
}

// Maps a list, whose rows are found through a column in the element's table rather than in the
// owner's. The accessors keep apart a list not yet read and one that is loaded but empty.
mapper::ListMapping listField(const FieldInfo &field)
{
    mapper::ListMapping mapping;
    mapping.memberName = field.name();
    mapping.targetClass = field.type().referencedClass()->name();
    const auto *association = field.GetCustomAttribute<ManyValuedAssociationAttribute>();
    mapping.mappedBy = association ? association->mappedBy : QString();
    mapping.childColumn = ListOwnerColumnName(field);
    // Lists are lazy by default, also without an association. Either an association with lazy off
    // or a FetchEagerAttribute is enough to load the list with its owner; the attribute wins over
    // an association that says lazy.
    mapping.lazy = (!association || association->lazy) && !field.IsDefined<FetchEagerAttribute>();
    mapping.cascadeRemove = association && association->cascade.testFlag(TCascadeType::Remove);
    mapping.isLoaded = [&field](const void *object) {
        return field.list(const_cast<ReflectedObject &>(reflected(object)))->isLoaded();
    };
    mapping.items = [&field](const void *object) {
        const QList<TBOBaseObject *> &items
            = field.list(const_cast<ReflectedObject &>(reflected(object)))->loadedItems();
        // Each pointer converts from TBOBaseObject to void here, which is the address the mapper's
        // other callbacks expect.
        return std::vector<void *>(items.begin(), items.end());
    };
    mapping.setItems = [&field](void *object, const std::vector<void *> &items) {
        QList<TBOBaseObject *> members;
        members.reserve(qsizetype(items.size()));
        for (void *item : items)
            members.append(static_cast<TBOBaseObject *>(item));
        field.list(reflected(object))->setLoadedItems(members);
    };
    // The owner's key is read at this moment, so it has to be in the object before its lists are
    // set unloaded. The class asked for it is the object's actual one, which may be derived from
    // the class that declares the list.
    mapping.setUnloaded = [&field](void *object, mapper::LazyLoader *loader, const mapper::ListMapping &) {
        const ClassInfo &owner = reflected(object).GetClassInfo();
        field.list(reflected(object))->setPending(owner.keyOf(reflected(object)), field, modelLoader(loader));
    };
    return mapping;
}

// The members as the server sent them (TBOBaseObject::MembersAsRead): one column of every table,
// kept as the bytes of their JSON text.
mapper::FieldMapping membersAsReadField()
{
    // No FieldInfo stands behind this column, so its accessors go to TBOBaseObject directly and
    // its member name is the constant by which callers recognise it.
    mapper::FieldMapping mapping;
    mapping.memberName = kMembersAsReadMember;
    mapping.column.name = QStringLiteral("MEMBERS_AS_READ");
    mapping.column.type = SqlType::Blob;
    mapping.column.declaredType = QStringLiteral("BLOB");
    mapping.read = [](const void *object) -> SqlValue {
        const QByteArray &record = static_cast<const TBOBaseObject *>(object)->MembersAsRead();
        // An object without a record stores NULL rather than an empty blob; write turns NULL back
        // into an empty record.
        if (record.isEmpty())
            return std::monostate {};
        return record;
    };
    // Text is accepted as well as a blob and taken as its UTF-8 bytes. Any other value clears the
    // record instead of leaving the old one in the object.
    mapping.write = [](void *object, const SqlValue &value) {
        QByteArray record;
        if (const QByteArray *bytes = std::get_if<QByteArray>(&value))
            record = *bytes;
        else if (const QString *text = std::get_if<QString>(&value))
            record = text->toUtf8();
        static_cast<TBOBaseObject *>(object)->SetMembersAsRead(record);
    };
    return mapping;
}

// Decided by the prefix of the class name alone, so an entity class named otherwise gets no column
// for the members as read.
bool travelsToTheServer(const ClassInfo &classInfo)
{
    return classInfo.name().startsWith(QLatin1String("TIBF_")) || classInfo.name().startsWith(QLatin1String("TIVF_"));
}

// The attribute alone is not enough: a class without a key field cannot be mapped.
bool isEntity(const ClassInfo &classInfo)
{
    return classInfo.IsDefined<EntityAttribute>() && classInfo.keyField();
}

// Builds one class's mapping from the fields it declares itself; inherited ones are reached
// through parentName. It may be called only for a class that passes isEntity, because the key
// field is dereferenced unchecked.
mapper::EntityClass entityClassOf(const ClassInfo &classInfo)
{
    mapper::EntityClass entityClass;
    entityClass.name = classInfo.name();
    entityClass.tableName = TableName(classInfo);
    if (classInfo.parent() && isEntity(*classInfo.parent()))
        entityClass.parentName = classInfo.parent()->name();
    const FieldInfo *key = classInfo.keyField();
    // Only the class that declares the key describes it. With an inherited key, keyColumn, readKey
    // and writeKey stay unset here.
    if (&key->owner() == &classInfo) {
        entityClass.keyColumn = KeyColumnName(classInfo);
        entityClass.readKey = [key](const void *object) { return key->getValue(reflected(object)).toGuid(); };
        entityClass.writeKey
            = [key](void *object, const QUuid &value) { key->setValue(reflected(object), Value::guid(value)); };
    }
    for (const auto &field : classInfo.ownFields()) {
        // The key already has its own entries above; as a value field too it would appear twice in
        // the table.
        if (field.get() == key)
            continue;
        switch (field->type().kind()) {
        case TypeInfo::Kind::List:
            entityClass.lists.push_back(listField(*field));
            break;
        case TypeInfo::Kind::Reference:
        case TypeInfo::Kind::Object:
            entityClass.references.push_back(referenceField(*field));
            break;
        default:
            entityClass.fields.push_back(valueField(*field));
            break;
        }
    }
    // Only the entities that travel to and from the server (the building model's and the
    // organisation's) are read from its documents; a derived class's table has it from its parent.
    if (entityClass.parentName.isEmpty() && travelsToTheServer(classInfo))
        entityClass.fields.push_back(membersAsReadField());
    // The object passes to the caller as a bare pointer, to be ended with destroy. It is released
    // only after the cast has succeeded, so a class that is no TBOBaseObject raises and its
    // instance is still deleted. Returning the TBOBaseObject pointer, not the ReflectedObject one,
    // gives the address the accessors rely on.
    entityClass.create = [&classInfo]() -> void * {
        std::unique_ptr<ReflectedObject> object = classInfo.createInstance();
        auto *entity = dynamic_cast<TBOBaseObject *>(object.get());
        if (!entity)
            throw Error(QStringLiteral("%1 cannot be created").arg(classInfo.name()));
        object.release();
        return entity;
    };
    entityClass.destroy = [](void *object) { delete static_cast<TBOBaseObject *>(object); };
    entityClass.attachMark
        = [](void *object, mapper::ChangeMark *mark) { static_cast<TBOBaseObject *>(object)->SetChangeMark(mark); };
    return entityClass;
}

// Both indexes point into mappings, so they are filled only after the classes have been added, and
// the struct stays where it was allocated.
struct StoreMappingTables {
    mapper::MappingSet mappings;
    QHash<const ClassInfo *, const mapper::EntityClass *> byClass;
    QHash<const FieldInfo *, const mapper::ListMapping *> byListField;
};

// The order matters: classes are registered before reflection is asked for them, parents are added
// before children, and the class index is complete before finalize gets its copy.
StoreMappingTables *buildTables()
{
    RegisterModelClasses();
    RegisterStoreClasses();
    auto *tables = new StoreMappingTables;
    std::vector<const ClassInfo *> entities;
    for (const ClassInfo *classInfo : Reflection().classes())
        if (isEntity(*classInfo))
            entities.push_back(classInfo);
    // Parents first, so that a derived class finds its parent mapped.
    std::stable_sort(entities.begin(), entities.end(), [](const ClassInfo *a, const ClassInfo *b) {
        // Counts the class and its ancestors: a class without parent has depth 1, its child 2. The
        // stable sort keeps the registry's order among equals.
        auto depth = [](const ClassInfo *c) {
            int d = 0;
            for (; c; c = c->parent())
                ++d;
            return d;
        };
        return depth(a) < depth(b);
    });
    for (const ClassInfo *classInfo : entities)
        tables->mappings.addClass(entityClassOf(*classInfo));
    for (const ClassInfo *classInfo : entities)
        tables->byClass.insert(classInfo, tables->mappings.findClass(classInfo->name()));
    // The lambda owns a copy of the index. Going through tables() instead would re-enter the
    // initialisation that is still running if finalize calls it. It finds an object's mapping by
    // its actual class and gives null for a class not mapped.
    auto byClass = tables->byClass;
    tables->mappings.finalize(
        [byClass](const void *object) { return byClass.value(&reflected(object).GetClassInfo(), nullptr); });
    for (const ClassInfo *classInfo : entities) {
        const mapper::EntityClass *entityClass = tables->byClass.value(classInfo);
        // The address of each list mapping is kept, so this runs after finalize, and the lists may
        // not be changed afterwards.
        for (const mapper::ListMapping &list : entityClass->lists)
            tables->byListField.insert(classInfo->FindField(list.memberName), &list);
    }
    return tables;
}

const StoreMappingTables &tables()
{
    // The language makes this initialisation run once even when several threads arrive together;
    // the others wait. If building raises, the next call tries again.
    static const std::unique_ptr<StoreMappingTables> instance(buildTables());
    return *instance;
}

} // namespace

const mapper::MappingSet &StoreMappings()
{
    return tables().mappings;
}

const mapper::EntityClass &StoreClass(const ClassInfo &entityClass)
{
    // Classes are matched by the address of their ClassInfo, so the argument has to be the
    // registry's own object.
    const mapper::EntityClass *found = tables().byClass.value(&entityClass, nullptr);
    if (!found)
        throw Error(QStringLiteral("%1 is not stored").arg(entityClass.name()));
    return *found;
}

const mapper::ListMapping *StoreList(const FieldInfo &listField)
{
    return tables().byListField.value(&listField, nullptr);
}

QString StoreColumn(const ClassInfo &entityClass, QStringView memberOrPropertyName)
{
    // The name is tried as a member first and then as a property, which leads to the field behind
    // it.
    const FieldInfo *field = entityClass.FindField(memberOrPropertyName);
    if (!field) {
        if (const PropertyInfo *property = entityClass.FindProperty(memberOrPropertyName))
            field = property->field();
    }
    const QString column = field ? ColumnName(*field) : QString();
    // One error covers an unknown name, a property without a field and a list, for which
    // ColumnName gives an empty name.
    if (column.isEmpty())
        throw Error(
            QStringLiteral("%1 has no stored column %2").arg(entityClass.name(), memberOrPropertyName.toString()));
    return column;
}

} // namespace kirn
