/*
 * Exercises the run-time class descriptions: small entity classes are declared through member-list
 * macros, and the tests look up, read, write, call and create through the resulting ClassInfo
 * objects. Each member list is expanded twice, with KIRN_DECLARE in the class and with
 * KIRN_DESCRIBE in DescribeClass, so accessors and description come from the same rows. Expected
 * lists and counts follow the order of those rows and of the attributes, so an edit to a fixture
 * class usually needs matching edits in several tests.
 */
#include "model/class_builder.h"

#include "fixtures/qt_print.h"
#include "model/ibf_area_item.h"

#include <gtest/gtest.h>

namespace kirn {
namespace {

// Ordinals follow this order from 0, so Blue is 2 in the value tests.
KIRN_ENUM(TTestColour, Red, Green, Blue)

// clang-format off
#define KIRN_MEMBERS_TTestBase(E) \
    E(VALUE, QString, Name, Tracked, (DisplayName("Base Name"), X), ()) \
    E(VALUE, Nullable<double>, Width, Plain, (), ()) \
    E(VALUE, TTestColour, Colour, Tracked, (), (NoSync))

#define KIRN_MEMBERS_TTestChild(E) \
    E(VALUE, Nullable<QString>, NAME, Tracked, (DisplayName("Child Name")), ()) \
    E(VALUE, qint32, Count, Direct, (StringSize(10), StringSize(20)), ()) \
    E(LIST, TTestChild, Children, FChildren, (), ()) \
    E(COMPUTED, Nullable<double>, Twice, ())
// clang-format on

class TTestBase : public TBOBaseObject {
    KIRN_ENTITY(TTestBase, TBOBaseObject)
    KIRN_MEMBERS_TTestBase(KIRN_DECLARE)

        public : int touched = 0;
    // The counter lets a test tell a call that reached this object from one that was refused.
    void Touch() { ++touched; }
    QString Shout(const QString &text) const { return text.toUpper(); }
};

// NAME differs from the base's Name only in case, so both exist side by side and lookups that
// ignore case have to choose. Count carries the same attribute kind twice, and Twice has no field
// behind it.
class TTestChild : public TTestBase {
    KIRN_ENTITY(TTestChild, TTestBase)
    KIRN_MEMBERS_TTestChild(KIRN_DECLARE)
};

// Two anchors, to show which one the anchor search takes.
class TTestAnchorA : public TBOBaseObject {
    KIRN_ENTITY(TTestAnchorA, TBOBaseObject)
};
class TTestAnchorB : public TTestAnchorA {
    KIRN_ENTITY(TTestAnchorB, TTestAnchorA)
};
class TTestPlain : public TBOBaseObject {
    KIRN_ENTITY(TTestPlain, TBOBaseObject)
};

KIRN_DEFINE_CLASS(TTestBase)
void TTestBase::DescribeClass(ClassBuilder<TTestBase> &builder)
{
    using namespace declare;
    // These four follow the child's single attribute in the inherited list, which makes five
    // entries with "Base" at index 4.
    builder.classAttributes(specs(Entity, Automapping, Id, DisplayName("Base")));
    // Describing the key before the other members puts ID ahead of FName in the expected field
    // list. It adds a field but no property.
    builder.key();
    // The expansion ends its own statements, so no semicolon follows it and the next builder call
    // can share the line.
    KIRN_MEMBERS_TTestBase(KIRN_DESCRIBE) builder.method(QStringLiteral("Touch"), &TTestBase::Touch);
    // A method with a parameter is described by hand: parameter list, result type and a lambda
    // that unpacks the arguments. at() throws on a missing argument instead of reading past the
    // end.
    builder.method(QStringLiteral("Shout"), { QStringLiteral("string") }, &TypeOf<QString>(),
        [](TTestBase &o, const std::vector<Value> &args) { return Value::text(o.Shout(args.at(0).toText())); });
}

KIRN_DEFINE_CLASS(TTestChild)
void TTestChild::DescribeClass(ClassBuilder<TTestChild> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(DisplayName("Child")));
    KIRN_MEMBERS_TTestChild(KIRN_DESCRIBE)
}

// Worked out from the inherited Width on each call. A missing Width gives no value rather than 0.
Nullable<double> TTestChild::Twice() const
{
    return Width().hasValue() ? Nullable<double>(Width().value() * 2) : Nullable<double>();
}

KIRN_DEFINE_CLASS(TTestAnchorA)
void TTestAnchorA::DescribeClass(ClassBuilder<TTestAnchorA> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Entity, Anchor));
}
// Describes nothing itself, so whatever the anchor search sees on this class comes from
// TTestAnchorA.
KIRN_DEFINE_CLASS(TTestAnchorB)
void TTestAnchorB::DescribeClass(ClassBuilder<TTestAnchorB> &)
{
}
KIRN_DEFINE_CLASS(TTestPlain)
void TTestPlain::DescribeClass(ClassBuilder<TTestPlain> &builder)
{
    using namespace declare;
    builder.classAttributes(specs(Anchor));
}

// The auto parameter makes this a template, so it takes property, field and method lists alike.
// Order is kept, which makes the comparisons below check order as well as content.
QStringList namesOf(const auto &members)
{
    QStringList names;
    for (const auto *member : members)
        names << member->name();
    return names;
}

TEST(ReflectionTest, MembersComeOwnClassFirstInDeclarationOrder)
{
    const ClassInfo &child = TTestChild::staticClassInfo();
    EXPECT_EQ(child.name(), QStringLiteral("TTestChild"));
    EXPECT_EQ(child.parent(), &TTestBase::staticClassInfo());
    // A name that differs only in case does not hide the inherited one: NAME and Name are both
    // listed.
    EXPECT_EQ(
        namesOf(child.properties()), QStringList({ "NAME", "Count", "Children", "Twice", "Name", "Width", "Colour" }));
    // Twice is absent because a computed member has no field.
    EXPECT_EQ(
        namesOf(child.fields()), QStringList({ "FNAME", "FCount", "FChildren", "ID", "FName", "FWidth", "FColour" }));
    EXPECT_EQ(namesOf(child.methods()), QStringList({ "Touch", "Shout" }));
}

TEST(ReflectionTest, LookupsIgnoreCaseAndPreferTheOwnClass)
{
    TTestChild child;
    // A null found means that the lookup must give nothing; owner is the class that declared the
    // property. "name" must yield the child's NAME, although the base has a Name too, because the
    // own class is searched first.
    const struct {
        const char *name;
        const ClassInfo *owner;
        const char *found;
    } cases[] = {
        { "name", &TTestChild::staticClassInfo(), "NAME" },
        { "NAME", &TTestChild::staticClassInfo(), "NAME" },
        { "wIdTh", &TTestBase::staticClassInfo(), "Width" },
        { "colour", &TTestBase::staticClassInfo(), "Colour" },
        { "Colours", nullptr, nullptr },
        { "", nullptr, nullptr },
    };
    for (const auto &c : cases) {
        const PropertyInfo *property = GetProperty(&child, QString::fromLatin1(c.name));
        // Stops the test when only one side is null, so inside the branch below both property and
        // c.found can be used.
        ASSERT_EQ(property != nullptr, c.found != nullptr) << c.name;
        if (property) {
            EXPECT_EQ(property->name(), QString::fromLatin1(c.found));
            EXPECT_EQ(&property->owner(), c.owner);
        }
    }
    EXPECT_EQ(GetField(&child, u"fname")->name(), QStringLiteral("FNAME"));
    EXPECT_EQ(GetField(&child, u"id")->name(), QStringLiteral("ID"));
    // A null object gives an empty answer instead of being dereferenced.
    EXPECT_EQ(GetProperty(nullptr, u"Name"), nullptr);
    EXPECT_TRUE(GetProperties(nullptr).empty());
    EXPECT_TRUE(HasMethod(&child, u"touch"));
    // Fields go by their own names: the field behind Name is FName.
    EXPECT_FALSE(HasField(&child, u"Name"));
}

TEST(ReflectionTest, TypesAreNamedAsDeclared)
{
    const ClassInfo &child = TTestChild::staticClassInfo();
    // The inner type name changes inside a Nullable: a text is "string" by itself but
    // "System.string" when wrapped.
    const struct {
        const char *member;
        const char *type;
        bool nullable;
    } cases[] = {
        { "NAME", "Nullable<System.string>", true },
        { "Width", "Nullable<System.Double>", true },
        { "Count", "Integer", false },
        { "Colour", "TTestColour", false },
        { "Children", "TList<TTestChild>", false },
        { "Twice", "Nullable<System.Double>", true },
    };
    for (const auto &c : cases) {
        const PropertyInfo *property = child.FindProperty(QString::fromLatin1(c.member));
        ASSERT_NE(property, nullptr) << c.member;
        EXPECT_EQ(property->type().name(), QString::fromLatin1(c.type)) << c.member;
        EXPECT_EQ(property->type().isNullable(), c.nullable) << c.member;
    }
    EXPECT_EQ(TTestBase::staticClassInfo().FindProperty(u"Name")->type().name(), QStringLiteral("string"));
    // The field shows the Proxy around the list, while the property Children shows only the list
    // type.
    EXPECT_EQ(child.FindField(u"FChildren")->type().name(), QStringLiteral("Proxy<TList<TTestChild>>"));
    EXPECT_EQ(child.FindField(u"ID")->type().name(), QStringLiteral("TGUID"));
}

TEST(ReflectionTest, GenericTypeChecks)
{
    // Every sample gets the same kind, so the differing answers can come only from the name.
    const auto type = [](const char *name) { return TypeInfo(TypeInfo::Kind::List, QString::fromLatin1(name), false); };
    EXPECT_TRUE(type("TList<TIBF_Area>").IsGenericTList());
    EXPECT_FALSE(type("TObjectList<TIBF_Area>").IsGenericTList());
    EXPECT_FALSE(type("TList").IsGenericTList());
    // An opening bracket alone is not enough, and the next check shows that letter case counts.
    EXPECT_FALSE(type("TList<").IsGenericTList());
    EXPECT_FALSE(type("tlist<TIBF_Area>").IsGenericTList());
    EXPECT_TRUE(type("Proxy<TList<TIBF_Area>>").IsGenericTypeOf(u"Proxy"));
    // Only the outermost type is judged; a TList inside a Proxy does not count.
    EXPECT_FALSE(type("Proxy<TList<TIBF_Area>>").IsGenericTList());
}

TEST(ReflectionTest, AttributesInDeclarationOrderWithInheritedClassAttributes)
{
    const ClassInfo &child = TTestChild::staticClassInfo();
    // Class attributes: own first, then the parent's.
    const auto all = child.GetAllCustomAttributes();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(dynamic_cast<const DisplayNameAttribute *>(all[0])->name, QStringLiteral("Child"));
    EXPECT_NE(dynamic_cast<const EntityAttribute *>(all[1]), nullptr);
    EXPECT_EQ(dynamic_cast<const DisplayNameAttribute *>(all[4])->name, QStringLiteral("Base"));
    EXPECT_TRUE(child.IsDefined<EntityAttribute>());
    // The single lookup takes the first match, the child's own, while the plural one returns the
    // child's and the base's.
    EXPECT_EQ(child.GetCustomAttribute<DisplayNameAttribute>()->name, QStringLiteral("Child"));
    EXPECT_EQ(child.GetCustomAttributes<DisplayNameAttribute>().size(), 2u);
    EXPECT_FALSE(child.IsDefined<AnchorAttribute>());

    // Property attributes: the property's own only.
    const PropertyInfo *count = child.FindProperty(u"Count");
    const auto sizes = count->GetCustomAttributes<StringSizeAttribute>();
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0]->size, 10);
    EXPECT_EQ(sizes[1]->size, 20);
    const StringSizeAttribute *first = nullptr;
    // With a repeated kind the first one declared is handed out, here the size 10.
    EXPECT_TRUE(count->TryGetCustomAttribute(first));
    EXPECT_EQ(first->size, 10);
    EXPECT_TRUE(TTestBase::staticClassInfo().FindProperty(u"Name")->IsDefined<ExcludeFromHashAttribute>());
    // The child's NAME takes over nothing from the base's Name, though the two match when case is
    // ignored.
    EXPECT_FALSE(child.FindProperty(u"NAME")->IsDefined<ExcludeFromHashAttribute>());
    // In a member row the last bracket belongs to the field and the one before it to the property.
    // Colour has NoSync in the last one only, so FColour carries it and Colour does not.
    EXPECT_TRUE(child.FindField(u"FColour")->IsDefined<MobileNoSyncAttribute>());
    EXPECT_FALSE(child.FindProperty(u"Colour")->IsDefined<MobileNoSyncAttribute>());
    // Any attribute kind matches the base kind.
    EXPECT_EQ(count->GetCustomAttributes<Attribute>().size(), 2u);
}

TEST(ReflectionTest, ValuesAreReadAndWrittenByName)
{
    TTestChild child;
    const ClassInfo &info = child.GetClassInfo();
    info.FindProperty(u"width")->setValue(child, Value::number(2.5));
    EXPECT_EQ(child.Width(), Nullable<double>(2.5));
    // 2.5 * 2 gives 5, computed from the Width just written by name.
    EXPECT_EQ(info.FindProperty(u"Twice")->getValue(child), Value::number(5));
    // An empty Value clears a nullable member, and the computed Twice then becomes empty too.
    info.FindProperty(u"Width")->setValue(child, Value());
    EXPECT_TRUE(child.Width().isNull());
    EXPECT_TRUE(info.FindProperty(u"Twice")->getValue(child).isEmpty());

    // Enumeration names are matched without regard to case.
    info.FindProperty(u"Colour")->setValue(child, Value::text(QStringLiteral("blue")));
    EXPECT_EQ(child.Colour(), TTestColour::Blue);
    EXPECT_EQ(info.FindProperty(u"Colour")->getValue(child), Value::enumeration(2, QStringLiteral("Blue")));
    // The name decides, not the ordinal: 7 is no ordinal of this enumeration, yet Green is stored.
    info.FindProperty(u"Colour")->setValue(child, Value::enumeration(7, QStringLiteral("Green")));
    EXPECT_EQ(child.Colour(), TTestColour::Green);
    EXPECT_THROW(info.FindProperty(u"Colour")->setValue(child, Value::text(QStringLiteral("Purple"))), Error);

    info.FindProperty(u"Count")->setValue(child, Value::int32(4));
    EXPECT_EQ(child.Count(), 4);
    // A text is not converted to a number, even when it holds digits.
    EXPECT_THROW(info.FindProperty(u"Count")->setValue(child, Value::text(QStringLiteral("4"))), Error);
    // A member that is not nullable refuses an empty Value instead of falling back to 0.
    EXPECT_THROW(info.FindProperty(u"Count")->setValue(child, Value()), Error);
    EXPECT_THROW(info.FindProperty(u"Twice")->setValue(child, Value::number(1)), Error);
    EXPECT_FALSE(info.FindProperty(u"Twice")->isWritable());
    // A list is changed through its own methods and never replaced as a whole.
    EXPECT_FALSE(info.FindProperty(u"Children")->isWritable());

    // A property of another class cannot be used on this object.
    TTestBase base;
    EXPECT_THROW(info.FindProperty(u"Count")->getValue(base), Error);

    // The value leads to the live list, not a copy, so the append below shows up in
    // child.Children().
    ObjectListBase *children = info.FindProperty(u"Children")->getValue(child).toList();
    ASSERT_NE(children, nullptr);
    TTestChild grandChild;
    children->appendObject(&grandChild);
    EXPECT_EQ(child.Children().count(), 1);
    // The untyped list interface still checks the element's class: a TTestBase is no TTestChild.
    EXPECT_THROW(children->appendObject(&base), Error);
}

TEST(ReflectionTest, ValueMembersAreReadInPlaceAsTheirOwnType)
{
    TTestBase base;
    TTestChild child;
    TIBF_AreaItem item;
    const auto property
        = [](const ReflectedObject &object, const char16_t *name) { return object.GetClassInfo().FindProperty(name); };
    // Comparing addresses proves that memberOf hands out the member itself and not a copy.
    EXPECT_EQ(property(child, u"Width")->memberOf<Nullable<double>>(child), &child.Width());
    EXPECT_EQ(property(child, u"NAME")->memberOf<Nullable<QString>>(child), &child.NAME());
    EXPECT_EQ(property(base, u"Name")->memberOf<QString>(base), &base.Name());
    EXPECT_EQ(property(child, u"Count")->memberOf<qint32>(child), &child.Count());
    // A numbered slot has a property of its own, and F12 must be the very member that F(12)
    // returns.
    EXPECT_EQ(property(item, u"F12")->memberOf<Nullable<double>>(item), &item.F(12));
    // A text slot is kept compactly: its member is no Nullable<QString>.
    item.SetS100(3, QStringLiteral("T8"));
    EXPECT_EQ(property(item, u"S100_3")->memberOf<Nullable<QString>>(item), nullptr);
    ASSERT_NE(property(item, u"S100_3")->memberOf<SlotText>(item), nullptr);
    EXPECT_EQ(property(item, u"S100_3")->memberOf<SlotText>(item)->view(), u"T8");
    EXPECT_EQ(property(item, u"F12")->memberOf<SlotText>(item), nullptr);
    // Another type than the declared one, and a computed value, have no member to read.
    EXPECT_EQ(property(child, u"Width")->memberOf<double>(child), nullptr);
    // The type has to match exactly; wrapping it in Nullable already makes it another type.
    EXPECT_EQ(property(child, u"Count")->memberOf<Nullable<qint32>>(child), nullptr);
    EXPECT_EQ(property(child, u"Twice")->memberOf<Nullable<double>>(child), nullptr);
    // An object of the wrong class is an error, whereas a wrong type only gives null.
    EXPECT_THROW(property(child, u"Count")->memberOf<qint32>(base), Error);
}

TEST(ReflectionTest, ParameterlessMethodsAreCalledByName)
{
    TTestChild child;
    EXPECT_TRUE(TryCallParameterlessMethod(&child, u"touch"));
    EXPECT_EQ(child.touched, 1);
    // Shout exists but needs an argument, so the call is refused without throwing.
    EXPECT_FALSE(TryCallParameterlessMethod(&child, u"Shout"));
    EXPECT_FALSE(TryCallParameterlessMethod(&child, u"Nothing"));
    EXPECT_FALSE(TryCallParameterlessMethod(nullptr, u"Touch"));
    EXPECT_EQ(child.touched, 1);
    EXPECT_EQ(GetMethod(&child, u"shout")->invoke(child, { Value::text(QStringLiteral("hi")) }),
        Value::text(QStringLiteral("HI")));
}

TEST(ReflectionTest, ContextFindsTypesByExactNameAndTheLastAnchor)
{
    ReflectionContext context;
    context.Register(TTestBase::staticClassInfo());
    context.Register(TTestAnchorA::staticClassInfo());
    context.Register(TTestPlain::staticClassInfo());
    context.Register(TTestAnchorB::staticClassInfo());
    context.Register(TTestChild::staticClassInfo());
    context.Register(TTestBase::staticClassInfo());
    // Six registrations leave five classes, because the second one of TTestBase adds nothing.
    EXPECT_EQ(context.classes().size(), 5u);
    EXPECT_EQ(context.FindTypeBySimpleName(u"TTestChild"), &TTestChild::staticClassInfo());
    // Unlike member lookups, class lookups respect case, and the next check shows that a prefix is
    // not enough.
    EXPECT_EQ(context.FindTypeBySimpleName(u"ttestchild"), nullptr);
    EXPECT_EQ(context.FindTypeBySimpleName(u"TTest"), nullptr);
    // TTestPlain carries Anchor without Entity; TTestAnchorB inherits both and comes last.
    EXPECT_EQ(context.GetAnchorClass(), &TTestAnchorB::staticClassInfo());

    ReflectionContext empty;
    EXPECT_EQ(empty.GetAnchorClass(), nullptr);
}

TEST(ReflectionTest, InstancesAreCreatedByClass)
{
    std::unique_ptr<ReflectedObject> object = TTestChild::staticClassInfo().createInstance();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(&object->GetClassInfo(), &TTestChild::staticClassInfo());
    // The check follows more than one step up: TTestChild, TTestBase, TBOBaseObject.
    EXPECT_TRUE(object->GetClassInfo().inheritsFrom(TBOBaseObject::staticClassInfo()));
    EXPECT_EQ(TBOBaseObject::staticClassInfo().parent(), &ReflectedObject::staticClassInfo());
    // The root class describes itself under a name other than its C++ one.
    EXPECT_EQ(ReflectedObject::staticClassInfo().name(), QStringLiteral("TObject"));
}

} // namespace
} // namespace kirn
