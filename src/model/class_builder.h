// Declaring classes to reflection. Each property of an entity is declared once, in a member list
// macro in its header; the same list declares the C++ member, getter and setter inside the class
// and describes field, property, attributes and mapping to the registry in the source file.
//
//   // ibf_thing.h
//   #define KIRN_MEMBERS_TIBF_Thing(E)
//       E(VALUE, QString, Name, Tracked, (DisplayName("Name"), D, L, StringSize(100)), ())
//       E(REF, TIBF_File, _File, FFile, Tracked, (DisplayName("File")), ())
//       E(LIST, TIBF_Part, Parts, FParts, (DisplayName("Parts")), (MappedBy{"FThing"}))
//       E(COMPUTED, Nullable<double>, Total, (DisplayName("Total")))
//       E(MEMBER, QString, FTags, ())
//       E(SLOTS, F, 10, Tracked, (), ())
//   class TIBF_Thing : public TBOBaseObject {
//       KIRN_ENTITY(TIBF_Thing, TBOBaseObject)
//       KIRN_MEMBERS_TIBF_Thing(KIRN_DECLARE)
//   };
//   // ibf_thing.cpp
//   KIRN_DEFINE_CLASS(TIBF_Thing)
//   void TIBF_Thing::DescribeClass(ClassBuilder<TIBF_Thing> &builder)
//   {
//       using namespace declare;
//       builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Thing"), DisplayGroupOrder("")));
//       builder.key();
//       KIRN_MEMBERS_TIBF_Thing(KIRN_DESCRIBE)
//   }
//
// (Name the list's parameter E, not X: X is the hash-exclusion mark.)
// Entries (the first argument names the kind):
//   VALUE(Type, Name, Setter, propertyAttributes, memberAttributes)        member F<Name>
//   VALUE_M(Type, Name, Member, Setter, propertyAttributes, memberAttributes)
//   REF(TargetClass, Name, Member, Setter, propertyAttributes, memberAttributes)   lazy reference
//   LIST(ElementClass, Name, Member, propertyAttributes, memberAttributes)    lazy list, getter only
//   COMPUTED(Type, Name, propertyAttributes)     read-only; the class defines `Type Name() const`
//   MEMBER(Type, Member, memberAttributes)       a stored member without property
//   SLOTS(Family, Count, Setter, propertyAttributes, memberAttributes)  generic slots 1..Count
// Setter: Tracked, Plain, Direct (member written straight, no report), Ignored (setter does
// nothing), ReadOnly. C++ accessors: `Name()` and `SetName(v)`; slots `S100(n)`, `SetS100(n, v)`,
// `F(n)`, `SetF(n, v)` … with n counted from 1.
#pragma once

#include "model/bo_base_object.h"
#include "model/enum_info.h"
#include "model/lazy_handles.h"
#include "model/reflection.h"
#include "model/slot_family.h"
#include "model/stored_names.h"

#include <QStringList>

#include <array>
#include <type_traits>

namespace kirn {

// A time of day (TTime): a DateTime whose date part is the zero date.
class TimeOfDay : public DateTime {
public:
    // A type of its own so that templates can tell a time from a date with time and describe it as
    // TTime. It adds no state, and building it from a DateTime keeps whatever date part that value
    // has.
    TimeOfDay() = default;
    TimeOfDay(const DateTime &value)
        : DateTime(value)
    {
    }
};

namespace detail {
// A time travels inside a Value as a date-time: to() hands it over as one and from() wraps it
// again. That it is a time of day is known from the property's TypeInfo, not from the Value.
template <> struct ValueTraits<TimeOfDay> {
    static Value to(const TimeOfDay &v) { return Value::dateTime(v); }
    static TimeOfDay from(const Value &v) { return TimeOfDay(v.toDateTime()); }
};

// Has no general definition, so using a type without a specialisation as a property or member
// fails to compile; enumerations take another path in TypeOfImpl. A new value type needs a
// specialisation here with both names, since Nullable<T> reads nullableName from the entry of T.
// The kind is the same with and without Nullable; nullability is a flag of the TypeInfo.
template <typename T> struct TypeName;
template <> struct TypeName<QString> {
    static constexpr const char *name = "string";
    static constexpr const char *nullableName = "Nullable<System.string>";
    static constexpr TypeInfo::Kind kind = TypeInfo::Kind::Text;
};
template <> struct TypeName<qint32> {
    static constexpr const char *name = "Integer";
    static constexpr const char *nullableName = "Nullable<System.Integer>";
    static constexpr TypeInfo::Kind kind = TypeInfo::Kind::Integer;
};
template <> struct TypeName<qint64> {
    static constexpr const char *name = "Int64";
    static constexpr const char *nullableName = "Nullable<System.Int64>";
    static constexpr TypeInfo::Kind kind = TypeInfo::Kind::Int64;
};
template <> struct TypeName<double> {
    static constexpr const char *name = "Double";
    static constexpr const char *nullableName = "Nullable<System.Double>";
    static constexpr TypeInfo::Kind kind = TypeInfo::Kind::Double;
};
template <> struct TypeName<bool> {
    static constexpr const char *name = "Boolean";
    static constexpr const char *nullableName = "Nullable<System.Boolean>";
    static constexpr TypeInfo::Kind kind = TypeInfo::Kind::Boolean;
};
template <> struct TypeName<DateTime> {
    static constexpr const char *name = "TDateTime";
    static constexpr const char *nullableName = "Nullable<System.TDateTime>";
    static constexpr TypeInfo::Kind kind = TypeInfo::Kind::DateTime;
};
// Shares the kind DateTime with the entry above, so code that must treat times differently has to
// look at the name.
template <> struct TypeName<TimeOfDay> {
    static constexpr const char *name = "TTime";
    static constexpr const char *nullableName = "Nullable<System.TTime>";
    static constexpr TypeInfo::Kind kind = TypeInfo::Kind::DateTime;
};
template <> struct TypeName<QUuid> {
    static constexpr const char *name = "TGUID";
    static constexpr const char *nullableName = "Nullable<System.TGUID>";
    static constexpr TypeInfo::Kind kind = TypeInfo::Kind::Guid;
};

// Builds one TypeInfo per C++ type on first use. The returned reference stays valid until the
// program ends, so field and property descriptions can refer to it.
template <typename T> struct TypeOfImpl {
    static const TypeInfo &get()
    {
        // An enumeration needs no TypeName entry. The value T {} serves only to select the
        // EnumInfoOf overload by its type, and that function's result supplies both the name and
        // the list of values. It must outlive the TypeInfo, which is given its address. The other
        // branch is discarded for enumerations, so the absent TypeName is not looked up.
        if constexpr (std::is_enum_v<T>) {
            static const TypeInfo type(TypeInfo::Kind::Enumeration, EnumInfoOf(T {}).name(), false, &EnumInfoOf(T {}));
            return type;
        } else {
            static const TypeInfo type(TypeName<T>::kind, QString::fromLatin1(TypeName<T>::name), false);
            return type;
        }
    }
};
// The more specialised template, hence chosen for Nullable<T>. It goes straight to TypeName<T>:
// Nullable<double> becomes "Nullable<System.Double>" with kind Double and the nullable flag set. A
// nullable enumeration would need a TypeName entry, as the enumeration branch above is not used
// here.
template <typename T> struct TypeOfImpl<Nullable<T>> {
    static const TypeInfo &get()
    {
        static const TypeInfo type(TypeName<T>::kind, QString::fromLatin1(TypeName<T>::nullableName), true);
        return type;
    }
};

// The types of references and lists; a class type by itself is the type of an object property.
// The class name is passed in: a class may refer to itself while it is being described.
template <typename T> const TypeInfo &ObjectTypeOf(const QString &className)
{
    // The function's address is passed and not its result. T can be the class whose description is
    // running at this moment, and calling staticClassInfo() then would enter the initialisation of
    // its static a second time. The static here exists once per T and keeps the name of the first
    // call, so callers have to pass the same name for the same T.
    static const TypeInfo type(TypeInfo::Kind::Object, className, false, nullptr, &T::staticClassInfo);
    return type;
}
// The type of a reference's field, while its property has the plain object type: for TIBF_File the
// field reads "Proxy<TIBF_File>" and the property "TIBF_File".
template <typename T> const TypeInfo &ProxyTypeOf(const QString &className)
{
    static const TypeInfo type(
        TypeInfo::Kind::Reference, QStringLiteral("Proxy<%1>").arg(className), false, nullptr, &T::staticClassInfo);
    return type;
}
// The type of a list's property. The field behind the same list takes its type from
// ListProxyTypeOf, so the two differ in name but share the kind List and the element class.
template <typename T> const TypeInfo &ListTypeOf(const QString &className)
{
    static const TypeInfo type(
        TypeInfo::Kind::List, QStringLiteral("TList<%1>").arg(className), false, nullptr, &T::staticClassInfo);
    return type;
}
// The type of a list's field, for example "Proxy<TList<TIBF_Part>>". The class function given
// along is that of the element, not of a list class.
template <typename T> const TypeInfo &ListProxyTypeOf(const QString &className)
{
    static const TypeInfo type(
        TypeInfo::Kind::List, QStringLiteral("Proxy<TList<%1>>").arg(className), false, nullptr, &T::staticClassInfo);
    return type;
}

} // namespace detail

// For plain values, enumerations and Nullable. References and lists take their types from the
// functions above, which need the class name as text.
template <typename T> const TypeInfo &TypeOf()
{
    return detail::TypeOfImpl<T>::get();
}

// The vocabulary of member lists and class descriptions.
namespace declare {

// What an entry's attribute group yields: attributes in the order written, and mapping options.
struct Specs {
    // The attributes are owned here, so a Specs is moved on its way into a ClassInfo. A caller
    // that needs them more than once, such as slotFamily, has to copy them one by one.
    AttributeList attributes;
    QString mappedBy; // list: the element's back-reference member
    bool owned = false; // reference: removing the owner removes the target
    bool noRemove = false; // list: removing the owner leaves the members
    bool foreignJoin = false; // list: the element's table holds the owner's key in LIST_… column
    bool noJoinColumn = false; // reference: plain (not proxied) and without join column
    bool explicitColumns = false; // text slots: explicit columns with their lengths
    QString columnName; // explicit column
    // Takes effect only together with columnName: without a name columnAttributes creates no
    // column attribute and the length is dropped.
    qint32 columnLength = 0;
};

// Attribute tags written without arguments.
struct DTag { };
struct LTag { };
struct XTag { };
struct RequiredTag { };
struct NoSyncTag { };
struct OidOnlyTag { };
struct PasswordTag { };
struct SyncInTag { };
struct SyncOutTag { };
struct EntityTag { };
struct AutomappingTag { };
struct IdTag { };
struct AnchorTag { };
struct StandAlonePersistenceTag { };
struct OwnedTag { };
struct NoRemoveTag { };
struct ForeignJoinTag { };
struct NoJoinColumnTag { };
struct ExplicitColumnsTag { };
// An aggregate, written with braces as in MappedBy{"FThing"}. The text is copied into a QString
// when the item is applied, so a string literal is all it needs.
struct MappedBy {
    const char *member;
};
// The length may be left out: Column{"NAME"} passes 0 on to the column attribute.
struct Column {
    const char *name;
    qint32 length = 0;
};

// The tags are constants so that a list can write a bare D, and their types select the apply
// overload at compile time. A description function needs "using namespace declare" before it
// expands the list, for these names are looked up there. The class body needs no such line,
// because the declaring macros drop the attribute groups unread.
inline constexpr DTag D; // VisibleInDetailView(true)
inline constexpr LTag L; // VisibleInListView(true)
inline constexpr XTag X; // ExcludeFromHash
inline constexpr RequiredTag Required; // RuleRequiredField("", rrtError, "")
inline constexpr NoSyncTag NoSync; // MobileNoSync
inline constexpr OidOnlyTag OidOnly; // SyncOIDOnly
inline constexpr PasswordTag Password;
inline constexpr SyncInTag SyncIn; // PortalSyncIn
inline constexpr SyncOutTag SyncOut; // PortalSyncout
inline constexpr EntityTag Entity;
inline constexpr AutomappingTag Automapping;
inline constexpr IdTag Id; // Id("ID", Guid)
inline constexpr AnchorTag Anchor;
inline constexpr StandAlonePersistenceTag StandAlonePersistence;
inline constexpr OwnedTag Owned;
inline constexpr NoRemoveTag NoRemove;
inline constexpr ForeignJoinTag ForeignJoin;
inline constexpr NoJoinColumnTag NoJoinColumn;
inline constexpr ExplicitColumnsTag ExplicitColumns;

// Attributes with arguments come from functions like this one. Each call makes a new object, which
// specs() takes over through the apply overload for attribute pointers. The text is read as UTF-8,
// whereas member and column names are read as Latin-1.
inline std::unique_ptr<const Attribute> DisplayName(const char *name)
{
    return std::make_unique<DisplayNameAttribute>(QString::fromUtf8(name));
}
inline std::unique_ptr<const Attribute> Group(const char *name, const char *image = "")
{
    return std::make_unique<DisplayGroupAttribute>(QString::fromUtf8(name), QString::fromUtf8(image));
}
inline std::unique_ptr<const Attribute> DisplayGroupOrder(const char *order)
{
    return std::make_unique<DisplayGroupOrderAttribute>(QString::fromUtf8(order));
}
// DetailView(true) equals the tag D, just as ListView(true) equals L; the functions are there to
// write false as well.
inline std::unique_ptr<const Attribute> DetailView(bool visible)
{
    return std::make_unique<VisibleInDetailViewAttribute>(visible);
}
inline std::unique_ptr<const Attribute> ListView(bool visible)
{
    return std::make_unique<VisibleInListViewAttribute>(visible);
}
inline std::unique_ptr<const Attribute> StringSize(qint32 size)
{
    return std::make_unique<StringSizeAttribute>(size);
}
inline std::unique_ptr<const Attribute> ValueList(const char *typeName, bool allowManualEntries)
{
    return std::make_unique<ValueListAttribute>(QString::fromUtf8(typeName), allowManualEntries);
}

// The type of an item decides which overload runs. A new tag takes three steps: an empty struct, a
// constant of that type, and an overload declared in this block. The block has to stay above
// specs(), which finds the overload for attribute pointers by ordinary lookup at the place where
// it is defined.
void apply(Specs &specs, std::unique_ptr<const Attribute> attribute);
void apply(Specs &specs, DTag);
void apply(Specs &specs, LTag);
void apply(Specs &specs, XTag);
void apply(Specs &specs, RequiredTag);
void apply(Specs &specs, NoSyncTag);
void apply(Specs &specs, OidOnlyTag);
void apply(Specs &specs, PasswordTag);
void apply(Specs &specs, SyncInTag);
void apply(Specs &specs, SyncOutTag);
void apply(Specs &specs, EntityTag);
void apply(Specs &specs, AutomappingTag);
void apply(Specs &specs, IdTag);
void apply(Specs &specs, AnchorTag);
void apply(Specs &specs, StandAlonePersistenceTag);
void apply(Specs &specs, OwnedTag);
void apply(Specs &specs, NoRemoveTag);
void apply(Specs &specs, ForeignJoinTag);
void apply(Specs &specs, NoJoinColumnTag);
void apply(Specs &specs, ExplicitColumnsTag);
void apply(Specs &specs, MappedBy mappedBy);
void apply(Specs &specs, Column column);

// Applies the items from left to right, so attributes keep the order in which they were written
// and a later Column or MappedBy replaces an earlier one. The group (DisplayName("Name"), D, L,
// StringSize(100)) gives four attributes in that order; (Owned) gives no attribute but owned =
// true; the empty group () gives a Specs with its defaults.
template <typename... A> Specs specs(A &&...items)
{
    Specs result;
    (apply(result, std::forward<A>(items)), ...);
    return result;
}

} // namespace declare

namespace detail {
// What the member lists' setters and handles mark: business objects tell their store of writes.
template <typename C> void MarkChanged(C &object)
{
    // Decided at compile time, so the same setter text also compiles in reflected classes that
    // have no MarkChanged; there it does nothing.
    if constexpr (std::is_base_of_v<TBOBaseObject, C>)
        object.MarkChanged();
}
// The same choice for references and lists, which keep their owner in order to mark it themselves.
// It is called from member initialisers, when the TBOBaseObject part of the object is already
// constructed but the owner's later members are not.
template <typename C> TBOBaseObject *MarkedOwner(C *object)
{
    if constexpr (std::is_base_of_v<TBOBaseObject, C>)
        return object;
    else
        return nullptr;
}
} // namespace detail

// Builds the ClassInfo of class C; used by the description function of each class.
template <typename C> class ClassBuilder {
public:
    using Describe = void (*)(ClassBuilder &);

    // For classes without a description function. It calls finish() of the ClassInfo and not that
    // of the builder, so the class gets neither members nor a factory: reflection knows it as a
    // parent but is given no way to create it.
    static std::unique_ptr<ClassInfo> root(const QString &name, const ClassInfo *parent = nullptr)
    {
        auto info = std::make_unique<ClassInfo>(name, parent);
        info->finish();
        return info;
    }

    // The description has to run before finish(), which closes the ClassInfo with everything added
    // so far. KIRN_DEFINE_CLASS calls this while initialising the class's static, so a description
    // must not ask for its own staticClassInfo(), directly or through another class; that is why
    // targets are passed as names and function addresses.
    static std::unique_ptr<ClassInfo> build(const QString &name, const ClassInfo *parent, Describe describe)
    {
        auto info = std::make_unique<ClassInfo>(name, parent);
        ClassBuilder builder(*info);
        describe(builder);
        builder.finish();
        return info;
    }

    const ClassInfo &classInfo() const { return m_info; }

    // Appends, so further calls add to earlier ones. Only the attributes are used; mapping options
    // such as Owned have no effect on a class.
    void classAttributes(declare::Specs specs) { append(m_info.m_attributes, std::move(specs.attributes)); }

    // The key member "ID" (GUID, required) in the column <stored name>_ID or the one given.
    void key(const QString &column = QString())
    {
        // The key becomes a field without a property, so it is reached through the fields or
        // through ID() and SetID(). A stored class name THING gives the column THING_ID. QUuid is
        // not nullable, which makes the column required. The class needs the member m_ID that
        // KIRN_ENTITY declares.
        declare::Specs specs;
        specs.columnName = column.isEmpty() ? StoredClassName(m_info.name()) + QStringLiteral("_ID") : column;
        addValueField<QUuid>(QStringLiteral("ID"), &C::m_ID, std::move(specs));
    }

    // Handles one VALUE entry: first the field, then a property that points to it. The two write
    // differently. The property follows the setter kind: Tracked, Plain and Ignored go through the
    // C++ setter, Direct stores into the member, ReadOnly gets no write function. The field's
    // write function stores into the member whatever the kind is, and so bypasses UpdateAdapter.
    template <typename T>
    void value(const QString &name, const QString &member, T C::*field, SetterKind kind, void (C::*setter)(const T &),
        declare::Specs propertySpecs, declare::Specs memberSpecs)
    {
        const FieldInfo *fieldInfo = addValueField<T>(member, field, std::move(memberSpecs));
        PropertyInfo::Access access;
        access.get = [field](const ReflectedObject &o) { return Value::of(static_cast<const C &>(o).*field); };
        // Gives the bare address of the member, for readers that want to avoid a Value. The
        // pointer carries no type, so the reader must go by the property's TypeInfo, and it is
        // valid only as long as the object lives.
        access.member
            = [field](const ReflectedObject &o) -> const void * { return &(static_cast<const C &>(o).*field); };
        // Direct comes with a null setter pointer, so the write is done here. The mark goes first,
        // since the store has to be told while the member still holds its stored value.
        if (kind == SetterKind::Direct) {
            access.set = [field](ReflectedObject &o, const Value &v) {
                markChanged(static_cast<C &>(o));
                static_cast<C &>(o).*field = v.to<T>();
            };
        } else if (kind != SetterKind::ReadOnly) {
            // Includes Ignored, whose setter does nothing: writing such a property is accepted
            // without effect, whereas a ReadOnly property has no write function at all.
            access.set = [setter](ReflectedObject &o, const Value &v) { (static_cast<C &>(o).*setter)(v.to<T>()); };
        }
        addProperty(name, TypeOf<T>(), kind, fieldInfo, std::move(access), std::move(propertySpecs));
    }

    // Handles one REF entry. Field and property read differently: the field takes loadedObject(),
    // what the handle holds already, while the property calls get() as the C++ getter does. Code
    // that must not cause a load should therefore go through the field.
    template <typename T>
    void reference(const QString &name, const QString &member, const QString &targetName, Reference<T> C::*field,
        SetterKind kind, void (C::*setter)(T *), declare::Specs propertySpecs, declare::Specs memberSpecs)
    {
        AttributeList attributes;
        // Saving and merging the owner extend to the target. Removing does so only with Owned,
        // because a target may be shared with other objects. Lists have it the other way round:
        // they remove their members unless told otherwise.
        TCascadeTypes cascade = TCascadeType::SaveUpdate | TCascadeType::Merge;
        if (memberSpecs.owned)
            cascade |= TCascadeType::Remove;
        attributes.push_back(std::make_unique<AssociationAttribute>(true, cascade));
        if (!memberSpecs.noJoinColumn)
            attributes.push_back(std::make_unique<JoinColumnAttribute>(JoinColumnNameFor(m_info.name(), member)));
        append(attributes, std::move(memberSpecs.attributes));
        FieldInfo::Access fieldAccess;
        fieldAccess.get = [field](const ReflectedObject &o) {
            return Value::object((static_cast<const C &>(o).*field).loadedObject());
        };
        // There is no markChanged() here, unlike for plain values: the handle was given its owner
        // when it was constructed and marks it itself.
        fieldAccess.set = [field](ReflectedObject &o, const Value &v) { setReference(static_cast<C &>(o).*field, v); };
        // Gives out the handle instead of the object, so that code without knowledge of T can work
        // with the reference through its base class.
        fieldAccess.reference
            = [field](ReflectedObject &o) -> ReferenceBase * { return &(static_cast<C &>(o).*field); };
        // NoJoinColumn has two effects that belong together: the join column attribute above is
        // left out, and the field's type is the plain class instead of its Proxy form.
        const TypeInfo &fieldType
            = memberSpecs.noJoinColumn ? detail::ObjectTypeOf<T>(targetName) : detail::ProxyTypeOf<T>(targetName);
        const FieldInfo *fieldInfo = addField(member, fieldType, std::move(attributes), std::move(fieldAccess));

        PropertyInfo::Access access;
        access.get
            = [field](const ReflectedObject &o) { return Value::object((static_cast<const C &>(o).*field).get()); };
        if (kind == SetterKind::Direct) {
            access.set = [field](ReflectedObject &o, const Value &v) { setReference(static_cast<C &>(o).*field, v); };
        } else if (kind != SetterKind::ReadOnly) {
            // objectOf checks the class before the setter sees the pointer. A Value without an
            // object arrives as null, which is how a reference is cleared.
            access.set
                = [setter](ReflectedObject &o, const Value &v) { (static_cast<C &>(o).*setter)(objectOf<T>(v)); };
        }
        addProperty(
            name, detail::ObjectTypeOf<T>(targetName), kind, fieldInfo, std::move(access), std::move(propertySpecs));
    }

    // Handles one LIST entry. The list object belongs to its owner for good and is not exchanged,
    // hence the property is ReadOnly and neither access has a write function; contents change
    // through the list that the readers hand out.
    template <typename T>
    void list(const QString &name, const QString &member, const QString &elementName, ObjectList<T> C::*field,
        declare::Specs propertySpecs, declare::Specs memberSpecs)
    {
        AttributeList attributes;
        TCascadeTypes cascade = TCascadeType::SaveUpdate | TCascadeType::Merge;
        // Removing the owner removes the members unless NoRemove is given. With
        // (MappedBy{"FThing"}) the cascade is SaveUpdate, Merge and Remove, and FThing is passed
        // on as the element's back reference.
        if (!memberSpecs.noRemove)
            cascade |= TCascadeType::Remove;
        attributes.push_back(std::make_unique<ManyValuedAssociationAttribute>(true, cascade, memberSpecs.mappedBy));
        if (memberSpecs.foreignJoin)
            attributes.push_back(
                std::make_unique<ForeignJoinColumnAttribute>(ForeignJoinColumnNameFor(m_info.name(), member)));
        append(attributes, std::move(memberSpecs.attributes));
        FieldInfo::Access fieldAccess;
        // The access takes a const object but has to hand out a list that can be changed. The cast
        // matches the declaration of the member, which is mutable for the same reason.
        fieldAccess.get = [field](const ReflectedObject &o) {
            return Value::list(const_cast<ObjectList<T> *>(&(static_cast<const C &>(o).*field)));
        };
        // The list through its base class, for code that handles lists without knowing the element
        // type.
        fieldAccess.list = [field](ReflectedObject &o) -> ObjectListBase * { return &(static_cast<C &>(o).*field); };
        const FieldInfo *fieldInfo
            = addField(member, detail::ListProxyTypeOf<T>(elementName), std::move(attributes), std::move(fieldAccess));

        PropertyInfo::Access access;
        access.get = [field](const ReflectedObject &o) {
            return Value::list(const_cast<ObjectList<T> *>(&(static_cast<const C &>(o).*field)));
        };
        addProperty(name, detail::ListTypeOf<T>(elementName), SetterKind::ReadOnly, fieldInfo, std::move(access),
            std::move(propertySpecs));
    }

    // Has no field behind it, as the null pointer says, and so no member address and no write
    // function. The C++ method runs on each read; code that walks all properties must allow for a
    // null field.
    template <typename T> void computed(const QString &name, T (C::*getter)() const, declare::Specs propertySpecs)
    {
        PropertyInfo::Access access;
        access.get = [getter](const ReflectedObject &o) { return Value::of((static_cast<const C &>(o).*getter)()); };
        addProperty(name, TypeOf<T>(), SetterKind::ReadOnly, nullptr, std::move(access), std::move(propertySpecs));
    }

    // A field without a property: it takes part in what works on fields, and code that goes by
    // properties does not see it.
    template <typename T> void member(const QString &member, T C::*field, declare::Specs memberSpecs)
    {
        addValueField<T>(member, field, std::move(memberSpecs));
    }

    // Turns one SLOTS entry into Count fields and Count properties, as if each had been listed
    // separately. Slots are counted from 1 in names and setters but from 0 in the array: for n = 3
    // the access functions keep index 2, and the field is named like the property with an F in
    // front. Of memberSpecs only explicitColumns is read, so attributes meant for the slots belong
    // in the property group.
    template <SlotFamily Family, size_t Count>
    void slotFamily(std::array<typename SlotValue<Family>::Storage, Count> C::*field, SetterKind kind,
        void (C::*setter)(int, const typename SlotValue<Family>::Type &), const declare::Specs &propertySpecs,
        const declare::Specs &memberSpecs)
    {
        using T = typename SlotValue<Family>::Type;
        for (int n = 1; n <= int(Count); ++n) {
            const QString &name = SlotPropertyName(Family, n);
            declare::Specs fieldSpecs;
            // The column takes the property's name in capitals. Without ExplicitColumns fieldSpecs
            // stays empty, and columnAttributes then yields no attribute.
            if (memberSpecs.explicitColumns) {
                fieldSpecs.columnName = name.toUpper();
                fieldSpecs.columnLength = SlotColumnLength(Family);
            }
            FieldInfo::Access fieldAccess;
            const size_t index = size_t(n - 1);
            // The array can hold a more compact form than the type the property shows. SlotRead
            // leads from the stored form to the value, so each read has to pass through it.
            fieldAccess.get = [field, index](const ReflectedObject &o) {
                return Value::of(SlotRead((static_cast<const C &>(o).*field)[index]));
            };
            fieldAccess.set = [field, index](ReflectedObject &o, const Value &v) {
                markChanged(static_cast<C &>(o));
                (static_cast<C &>(o).*field)[index] = v.to<T>();
            };
            AttributeList fieldAttributes = columnAttributes<T>(fieldSpecs);
            const FieldInfo *fieldInfo
                = addField(QLatin1Char('F') + name, TypeOf<T>(), std::move(fieldAttributes), std::move(fieldAccess));

            PropertyInfo::Access access;
            access.get = [field, index](const ReflectedObject &o) {
                return Value::of(SlotRead((static_cast<const C &>(o).*field)[index]));
            };
            access.member = [field, index](const ReflectedObject &o) -> const void * {
                return &(static_cast<const C &>(o).*field)[index];
            };
            // The address above points to the stored form. This flag warns its reader that a
            // SlotText lies there and not the type named by TypeOf<T>().
            access.memberIsSlotText = std::is_same_v<typename SlotValue<Family>::Storage, SlotText>;
            if (kind == SetterKind::Direct) {
                access.set = [field, index](ReflectedObject &o, const Value &v) {
                    markChanged(static_cast<C &>(o));
                    (static_cast<C &>(o).*field)[index] = v.to<T>();
                };
            } else if (kind != SetterKind::ReadOnly) {
                // Keeps n and not index, because the C++ slot setters count from 1 and subtract
                // themselves.
                access.set
                    = [setter, n](ReflectedObject &o, const Value &v) { (static_cast<C &>(o).*setter)(n, v.to<T>()); };
            }
            // All slots share one propertySpecs, which owns its attributes, so each slot gets
            // copies: one DisplayName on ten slots makes ten objects. The size given by the family
            // comes first, ahead of the written attributes; a family with size 0 gets none.
            // Copying throws for attribute kinds that CloneSlotAttribute does not know.
            declare::Specs attributes;
            if (SlotStringSize(Family) > 0)
                attributes.attributes.push_back(std::make_unique<StringSizeAttribute>(SlotStringSize(Family)));
            for (const auto &attribute : propertySpecs.attributes)
                attributes.attributes.push_back(cloneAttribute(*attribute));
            addProperty(name, TypeOf<T>(), kind, fieldInfo, std::move(access), std::move(attributes));
        }
    }

    // A method callable by name. Parameterless methods returning a value or nothing.
    template <typename R> void method(const QString &name, R (C::*function)() const) { addMethod(name, function); }
    // Pointers to const and non-const methods are different types, hence two overloads with one
    // implementation.
    template <typename R> void method(const QString &name, R (C::*function)()) { addMethod(name, function); }
    // Any other method: the declared parameter type names and an invoker.
    void method(const QString &name, const QStringList &parameterTypes, const TypeInfo *returnType,
        std::function<Value(C &, const std::vector<Value> &)> invoke)
    {
        // The arguments are handed over as the caller passed them, by position; invoke is
        // responsible for turning each Value into the type it needs. A null returnType stands for
        // a method that returns nothing, as in addMethod.
        m_info.m_ownMethods.push_back(std::make_unique<MethodInfo>(name, m_info, AttributeList(), parameterTypes,
            returnType, [invoke](ReflectedObject &o, const std::vector<Value> &args) {
                return invoke(static_cast<C &>(o), args);
            }));
    }

    // Members in another order than their properties: the member names in declaration order (the
    // key stays first). Every member must be named once.
    void memberOrder(const QStringList &names);

private:
    // Private, because a builder is useful only between the creation of the ClassInfo and its
    // finish(); build() keeps to that order.
    explicit ClassBuilder(ClassInfo &info)
        : m_info(info)
    {
    }

    void finish()
    {
        // The test is made from outside the class, so the default constructor has to be public to
        // count, even though the builder is a friend. Abstract classes and those without such a
        // constructor stay without a factory and cannot be created through reflection.
        if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
            m_info.m_factory = [] { return std::unique_ptr<ReflectedObject>(new C()); };
        m_info.finish();
    }

    // Takes the source list by value and moves each pointer over, so the caller gives up its
    // attributes and the order is kept.
    static void append(AttributeList &to, AttributeList from)
    {
        for (auto &attribute : from)
            to.push_back(std::move(attribute));
    }

    // Yields a column attribute only if a name was given. Whether the column is required follows
    // from the C++ type alone: with Column{"TOTAL"} a qint32 member passes true and a
    // Nullable<qint32> member passes false.
    template <typename T> static AttributeList columnAttributes(const declare::Specs &specs)
    {
        AttributeList attributes;
        if (!specs.columnName.isEmpty())
            attributes.push_back(
                std::make_unique<ColumnAttribute>(specs.columnName, !TypeOf<T>().isNullable(), specs.columnLength));
        return attributes;
    }

    // Shared by key, value and member. The column attribute comes first, followed by the
    // attributes in the order written.
    template <typename T> const FieldInfo *addValueField(const QString &member, T C::*field, declare::Specs specs)
    {
        AttributeList attributes = columnAttributes<T>(specs);
        append(attributes, std::move(specs.attributes));
        FieldInfo::Access access;
        access.get = [field](const ReflectedObject &o) { return Value::of(static_cast<const C &>(o).*field); };
        // Writes past the C++ setter: the store learns of it through the mark, but neither the
        // open editor nor the current file is told.
        access.set = [field](ReflectedObject &o, const Value &v) {
            markChanged(static_cast<C &>(o));
            static_cast<C &>(o).*field = v.to<T>();
        };
        return addField(member, TypeOf<T>(), std::move(attributes), std::move(access));
    }

    // The returned pointer is kept by the property that belongs to the field. It stays valid when
    // further fields are added and when memberOrder rearranges them, because the list holds
    // pointers and the FieldInfo itself does not move.
    const FieldInfo *addField(
        const QString &name, const TypeInfo &type, AttributeList attributes, FieldInfo::Access access)
    {
        m_info.m_ownFields.push_back(
            std::make_unique<FieldInfo>(name, m_info, std::move(attributes), type, std::move(access)));
        return m_info.m_ownFields.back().get();
    }

    // The field pointer is null for computed properties. The order of the calls is the order of
    // the properties, independent of memberOrder.
    void addProperty(const QString &name, const TypeInfo &type, SetterKind kind, const FieldInfo *field,
        PropertyInfo::Access access, declare::Specs specs)
    {
        m_info.m_ownProperties.push_back(std::make_unique<PropertyInfo>(
            name, m_info, std::move(specs.attributes), type, kind, field, std::move(access)));
    }

    // F is either kind of method pointer. The result type is taken from a call on a non-const
    // object, which is allowed for both.
    template <typename F> void addMethod(const QString &name, F function)
    {
        using R = decltype((std::declval<C &>().*function)());
        const TypeInfo *returnType = nullptr;
        // References and const are stripped first, so a method returning const QString & is
        // described as a plain string. A void method keeps the null type and gives an empty Value
        // when called.
        if constexpr (!std::is_void_v<R>)
            returnType = &TypeOf<std::decay_t<R>>();
        m_info.m_ownMethods.push_back(std::make_unique<MethodInfo>(name, m_info, AttributeList(), QStringList(),
            returnType, [function](ReflectedObject &o, const std::vector<Value> &) {
                if constexpr (std::is_void_v<R>) {
                    (static_cast<C &>(o).*function)();
                    return Value();
                } else {
                    return Value::of((static_cast<C &>(o).*function)());
                }
            }));
    }

    // Guards the static_cast below: null passes through, an object of a wrong class throws. It
    // asks for T's class information only when a value is written, not while classes are being
    // described, so it does not run into the nesting that build() has to avoid.
    template <typename T> static T *objectOf(const Value &v)
    {
        ReflectedObject *object = v.toObject();
        if (!object)
            return nullptr;
        if (!object->GetClassInfo().inheritsFrom(T::staticClassInfo()))
            throw Error(QStringLiteral("Object of class %1 where %2 is expected")
                            .arg(object->GetClassInfo().name(), T::staticClassInfo().name()));
        return static_cast<T *>(object);
    }

    // Member writes without setter tell the store as the setters do, before they write.
    static void markChanged(C &object) { detail::MarkChanged(object); }

    // For handles known only by their base class. The target type is not available here, so the
    // check is that the object is a business object at all. The cast turns null into null, so a
    // Value without an object passes the check and clears the reference.
    static void setReference(ReferenceBase &reference, const Value &v)
    {
        ReflectedObject *object = v.toObject();
        TBOBaseObject *entity = dynamic_cast<TBOBaseObject *>(object);
        if (object && !entity)
            throw Error(
                QStringLiteral("Object of class %1 is not a business object").arg(object->GetClassInfo().name()));
        reference.setObject(entity);
    }

    // Defined below the class, since the function it forwards to is declared only after it.
    static std::unique_ptr<const Attribute> cloneAttribute(const Attribute &attribute);

    // Not owned: it refers to the object that build() holds and hands to its caller once the
    // builder is done.
    ClassInfo &m_info;
};

namespace detail {
// Copies one of the attribute kinds that slot families carry (each slot owns its attributes).
std::unique_ptr<const Attribute> CloneSlotAttribute(const Attribute &attribute);
// Independent of C, so the source file holds one copy for all classes. The names have to cover
// every field except ID, each exactly once, or it throws.
void ReorderFields(std::vector<std::unique_ptr<FieldInfo>> &fields, const QStringList &names, const QString &className);
} // namespace detail

template <typename C> std::unique_ptr<const Attribute> ClassBuilder<C>::cloneAttribute(const Attribute &attribute)
{
    return detail::CloneSlotAttribute(attribute);
}

// Works on the fields added up to now, so it belongs after the member list in a description;
// called earlier, it would reject the names as unknown. Only the fields are rearranged.
template <typename C> void ClassBuilder<C>::memberOrder(const QStringList &names)
{
    detail::ReorderFields(m_info.m_ownFields, names, m_info.name());
}

} // namespace kirn

// ---- Class declaration ------------------------------------------------------------------------

// Inside the class body of a reflected class that is not an entity.
#define KIRN_CLASS(ClassName, ParentName)                                                                              \
public:                                                                                                                \
    static const ::kirn::ClassInfo &staticClassInfo();                                                                 \
    const ::kirn::ClassInfo &GetClassInfo() const override                                                             \
    {                                                                                                                  \
        return staticClassInfo();                                                                                      \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    using Self = ClassName;                                                                                            \
    using Parent = ParentName;                                                                                         \
    friend class ::kirn::ClassBuilder<ClassName>;                                                                      \
    static void DescribeClass(::kirn::ClassBuilder<ClassName> &builder);

// Inside the class body of an entity with its own key "ID" (ID() and SetID()).
#define KIRN_ENTITY(ClassName, ParentName)                                                                             \
    KIRN_CLASS(ClassName, ParentName)                                                                                  \
    QUuid m_ID;                                                                                                        \
                                                                                                                       \
public:                                                                                                                \
    const QUuid &ID() const                                                                                            \
    {                                                                                                                  \
        return m_ID;                                                                                                   \
    }                                                                                                                  \
    void SetID(const QUuid &value)                                                                                     \
    {                                                                                                                  \
        m_ID = value;                                                                                                  \
    }                                                                                                                  \
                                                                                                                       \
private:

// In the source file of the class.
#define KIRN_DEFINE_CLASS(ClassName)                                                                                   \
    const ::kirn::ClassInfo &ClassName::staticClassInfo()                                                              \
    {                                                                                                                  \
        static const std::unique_ptr<::kirn::ClassInfo> info = ::kirn::ClassBuilder<ClassName>::build(                 \
            QStringLiteral(#ClassName), &Parent::staticClassInfo(), &ClassName::DescribeClass);                        \
        return *info;                                                                                                  \
    }

// ---- Member list expansion --------------------------------------------------------------------

#define KIRN_DECLARE(kind, ...) KIRN_DECLARE_##kind(__VA_ARGS__)
// The first argument completes the macro's name: E(VALUE, QString, Name, ...) becomes
// KIRN_DESCRIBE_VALUE(QString, Name, ...). The results use the names builder and Self, so they fit
// only inside DescribeClass with its parameter named builder. Parentheses keep the commas of an
// attribute group together; a type with a comma of its own would be split and needs an alias.
#define KIRN_DESCRIBE(kind, ...) KIRN_DESCRIBE_##kind(__VA_ARGS__)

// The order matters: compare, report, mark, store. The comparison needs the old value, and both
// calls expect the member to still hold it. Setting "A" over "A" reports changed = false, yet the
// store is still told and the member written again. The class must have an UpdateAdapter, as
// TBOBaseObject provides.
#define KIRN_VALUE_SETTER_Tracked(Type, Name, Member)                                                                  \
    void Set##Name(const Type &value)                                                                                  \
    {                                                                                                                  \
        const bool changed = !(Member == value);                                                                       \
        UpdateAdapter(QStringLiteral(#Name), changed);                                                                 \
        ::kirn::detail::MarkChanged(*this);                                                                            \
        Member = value;                                                                                                \
    }
// Tells the store but not the editor or the application: no line is flagged and the current file
// is not marked as changed.
#define KIRN_VALUE_SETTER_Plain(Type, Name, Member)                                                                    \
    void Set##Name(const Type &value)                                                                                  \
    {                                                                                                                  \
        ::kirn::detail::MarkChanged(*this);                                                                            \
        Member = value;                                                                                                \
    }
// In C++ the same as Plain. The difference lies in reflection, which gets no setter pointer for
// Direct and writes the member itself.
#define KIRN_VALUE_SETTER_Direct(Type, Name, Member) KIRN_VALUE_SETTER_Plain(Type, Name, Member)
// The setter exists so that callers and reflection can use it like another, but the value is
// dropped and no mark is set.
#define KIRN_VALUE_SETTER_Ignored(Type, Name, Member)                                                                  \
    void Set##Name(const Type &)                                                                                       \
    {                                                                                                                  \
    }
// Expands to nothing, so the class has no setter of that name; the field's write function in
// reflection is still there.
#define KIRN_VALUE_SETTER_ReadOnly(Type, Name, Member)

// Chooses what the description passes as setter. Self is the alias from KIRN_CLASS, so the class
// name need not be repeated in the list.
#define KIRN_SETTER_POINTER_Tracked(Name) &Self::Set##Name
#define KIRN_SETTER_POINTER_Plain(Name) &Self::Set##Name
#define KIRN_SETTER_POINTER_Ignored(Name) &Self::Set##Name
// There is no setter to call for Direct and ReadOnly. value() and reference() must therefore test
// for both kinds before they use the pointer. The null pointer is accepted because the describing
// macros state the value type explicitly.
#define KIRN_SETTER_POINTER_Direct(Name) nullptr
#define KIRN_SETTER_POINTER_ReadOnly(Name) nullptr

// Derives the member's name from the property: Name is stored in FName. The describing macro
// builds it in the same way, and the two have to agree.
#define KIRN_DECLARE_VALUE(Type, Name, Setter, propertyAttributes, memberAttributes)                                   \
    KIRN_DECLARE_VALUE_M(Type, Name, F##Name, Setter, propertyAttributes, memberAttributes)
// The braces give each member a defined start value, such as 0, false or null for built-in types.
// The entry sets its own access labels and leaves the class body in the public part, so code
// written after a list should begin with a label.
#define KIRN_DECLARE_VALUE_M(Type, Name, Member, Setter, propertyAttributes, memberAttributes)                         \
private:                                                                                                               \
    Type Member {};                                                                                                    \
                                                                                                                       \
public:                                                                                                                \
    const Type &Name() const                                                                                           \
    {                                                                                                                  \
        return Member;                                                                                                 \
    }                                                                                                                  \
    KIRN_VALUE_SETTER_##Setter(Type, Name, Member)

// Compares which object is referred to, not its contents; get() may have to load the old target
// for that. No mark is set here because the handle's set() does so itself, after the report to the
// editor.
#define KIRN_REF_SETTER_Tracked(Target, Name, Member)                                                                  \
    void Set##Name(Target *value)                                                                                      \
    {                                                                                                                  \
        const bool changed = Member.get() != value;                                                                    \
        UpdateAdapter(QStringLiteral(#Name), changed);                                                                 \
        Member.set(value);                                                                                             \
    }
// Leaves out the comparison and with it the call of get(); the store is still told by the handle.
#define KIRN_REF_SETTER_Plain(Target, Name, Member)                                                                    \
    void Set##Name(Target *value)                                                                                      \
    {                                                                                                                  \
        Member.set(value);                                                                                             \
    }
#define KIRN_REF_SETTER_Direct(Target, Name, Member) KIRN_REF_SETTER_Plain(Target, Name, Member)
// Takes the pointer without using it; ownership and the present reference stay as they are.
#define KIRN_REF_SETTER_Ignored(Target, Name, Member)                                                                  \
    void Set##Name(Target *)                                                                                           \
    {                                                                                                                  \
    }
#define KIRN_REF_SETTER_ReadOnly(Target, Name, Member)

// The handle keeps the address of the object it sits in. That holds because TBOBaseObject forbids
// copying, so a business object does not change its place during its life.
#define KIRN_DECLARE_REF(Target, Name, Member, Setter, propertyAttributes, memberAttributes)                           \
private:                                                                                                               \
    ::kirn::Reference<Target> Member { ::kirn::detail::MarkedOwner(this) };                                            \
                                                                                                                       \
public:                                                                                                                \
    Target *Name() const                                                                                               \
    {                                                                                                                  \
        return Member.get();                                                                                           \
    }                                                                                                                  \
    KIRN_REF_SETTER_##Setter(Target, Name, Member)

// The getter is const and still returns a list that can be changed, hence mutable. No setter is
// declared: changes go through the list, which knows its owner and marks it.
#define KIRN_DECLARE_LIST(Element, Name, Member, propertyAttributes, memberAttributes)                                 \
private:                                                                                                               \
    mutable ::kirn::ObjectList<Element> Member { ::kirn::detail::MarkedOwner(this) };                                  \
                                                                                                                       \
public:                                                                                                                \
    ::kirn::ObjectList<Element> &Name() const                                                                          \
    {                                                                                                                  \
        return Member;                                                                                                 \
    }

// Declares the method only. The class's source file has to define it, or linking fails, since the
// description takes its address.
#define KIRN_DECLARE_COMPUTED(Type, Name, propertyAttributes)                                                          \
public:                                                                                                                \
    Type Name() const;

// Private and without getter or setter. Methods of the class that write it must call MarkChanged()
// first, because nothing else tells the store.
#define KIRN_DECLARE_MEMBER(Type, Member, memberAttributes)                                                            \
private:                                                                                                               \
    Type Member {};

// The type that getters and setters show, as opposed to the storage type below, which the array
// holds and which may differ, as for SlotText.
#define KIRN_SLOT_TYPE(Family) ::kirn::SlotValue<::kirn::SlotFamily::Family>::Type
#define KIRN_SLOT_STORAGE(Family) ::kirn::SlotValue<::kirn::SlotFamily::Family>::Storage

// Slot 1 is index 0. For n = 0 the subtraction gives -1, which becomes a huge size_t, so at()
// throws std::out_of_range just as it does for n above the count; this happens before anything is
// reported or marked. From there on the order is that of the tracked value setter.
#define KIRN_SLOT_SETTER_Tracked(Family)                                                                               \
    void Set##Family(int n, const KIRN_SLOT_TYPE(Family) & value)                                                      \
    {                                                                                                                  \
        KIRN_SLOT_STORAGE(Family) &slot = F##Family.at(size_t(n - 1));                                                 \
        const bool changed = !(slot == value);                                                                         \
        UpdateAdapter(::kirn::SlotPropertyName(::kirn::SlotFamily::Family, n), changed);                               \
        ::kirn::detail::MarkChanged(*this);                                                                            \
        slot = value;                                                                                                  \
    }
#define KIRN_SLOT_SETTER_Plain(Family)                                                                                 \
    void Set##Family(int n, const KIRN_SLOT_TYPE(Family) & value)                                                      \
    {                                                                                                                  \
        ::kirn::detail::MarkChanged(*this);                                                                            \
        F##Family.at(size_t(n - 1)) = value;                                                                           \
    }
// Direct slots have no setter of their own; SetX writes the member itself and reports nothing.
#define KIRN_SLOT_SETTER_Direct(Family) KIRN_SLOT_SETTER_Plain(Family)

// Slots know three setter kinds: Tracked, Plain and Direct. Another word in a SLOTS entry has no
// macro to expand to and does not compile.
#define KIRN_SLOT_SETTER_POINTER_Tracked(Family) &Self::Set##Family
#define KIRN_SLOT_SETTER_POINTER_Plain(Family) &Self::Set##Family
#define KIRN_SLOT_SETTER_POINTER_Direct(Family) nullptr

// One array holds the whole family: SLOTS(F, 10, Tracked, (), ()) declares FF with ten elements,
// read by F(1) to F(10); other numbers make at() throw. The getter's decltype(auto) passes on
// exactly what SlotRead returns, be it a reference or a value.
#define KIRN_DECLARE_SLOTS(Family, Count, Setter, propertyAttributes, memberAttributes)                                \
private:                                                                                                               \
    std::array<KIRN_SLOT_STORAGE(Family), Count> F##Family {};                                                         \
                                                                                                                       \
public:                                                                                                                \
    static constexpr int Family##Count = Count;                                                                        \
    decltype(auto) Family(int n) const                                                                                 \
    {                                                                                                                  \
        return ::kirn::SlotRead(F##Family.at(size_t(n - 1)));                                                         \
    }                                                                                                                  \
    KIRN_SLOT_SETTER_##Setter(Family)

// Has to build the member name exactly as KIRN_DECLARE_VALUE does; it serves both as the address
// of the member and, as text, as the name of the field.
#define KIRN_DESCRIBE_VALUE(Type, Name, Setter, propertyAttributes, memberAttributes)                                  \
    KIRN_DESCRIBE_VALUE_M(Type, Name, F##Name, Setter, propertyAttributes, memberAttributes)
// The attribute group brings its own parentheses and so becomes the argument list of specs: (D, L)
// turns into specs(D, L) and () into specs(). The private member can be named here because
// DescribeClass belongs to the class.
#define KIRN_DESCRIBE_VALUE_M(Type, Name, Member, Setter, propertyAttributes, memberAttributes)                        \
    builder.template value<Type>(QStringLiteral(#Name), QStringLiteral(#Member), &Self::Member,                        \
        ::kirn::SetterKind::Setter, KIRN_SETTER_POINTER_##Setter(Name), ::kirn::declare::specs propertyAttributes,     \
        ::kirn::declare::specs memberAttributes);
// REF(TIBF_File, _File, FFile, ...) registers the property _File and the field FFile. The target's
// name goes along as text so that its class information need not be asked for during the
// description.
#define KIRN_DESCRIBE_REF(Target, Name, Member, Setter, propertyAttributes, memberAttributes)                          \
    builder.template reference<Target>(QStringLiteral(#Name), QStringLiteral(#Member), QStringLiteral(#Target),        \
        &Self::Member, ::kirn::SetterKind::Setter, KIRN_SETTER_POINTER_##Setter(Name),                                 \
        ::kirn::declare::specs propertyAttributes, ::kirn::declare::specs memberAttributes);
// Passes no setter kind, as list() fixes it to ReadOnly.
#define KIRN_DESCRIBE_LIST(Element, Name, Member, propertyAttributes, memberAttributes)                                \
    builder.template list<Element>(QStringLiteral(#Name), QStringLiteral(#Member), QStringLiteral(#Element),           \
        &Self::Member, ::kirn::declare::specs propertyAttributes, ::kirn::declare::specs memberAttributes);
// The type in the entry must be exactly the method's return type, since a method pointer does not
// convert between return types.
#define KIRN_DESCRIBE_COMPUTED(Type, Name, propertyAttributes)                                                         \
    builder.template computed<Type>(QStringLiteral(#Name), &Self::Name, ::kirn::declare::specs propertyAttributes);
#define KIRN_DESCRIBE_MEMBER(Type, Member, memberAttributes)                                                           \
    builder.template member<Type>(QStringLiteral(#Member), &Self::Member, ::kirn::declare::specs memberAttributes);
// Passes one setter for the whole family; slotFamily binds the slot number to it for each
// property. Count is a template argument and must therefore be a constant, the same one the array
// was declared with.
#define KIRN_DESCRIBE_SLOTS(Family, Count, Setter, propertyAttributes, memberAttributes)                               \
    builder.template slotFamily<::kirn::SlotFamily::Family, Count>(&Self::F##Family, ::kirn::SetterKind::Setter,       \
        KIRN_SLOT_SETTER_POINTER_##Setter(Family), ::kirn::declare::specs propertyAttributes,                          \
        ::kirn::declare::specs memberAttributes);
