/*
 * Describes both classes to the reflection registry, so that a script can reach their properties,
 * fields and methods by name. Properties come from the member macro, while public fields and
 * methods are added to the builder by hand. Methods with parameters go through lambdas that turn
 * script values into C++ arguments and the result back into a Value.
 */
#include "script_binding/bound_thing.h"

#include "helpers/number_text.h"

namespace kirn {

KIRN_DEFINE_JSON_MODEL(TBoundPart)

KIRN_DEFINE_CLASS(TBoundThing)

void TBoundThing::DescribeClass(ClassBuilder<TBoundThing> &builder)
{
    using namespace declare;
    KIRN_MEMBERS_TBoundThing(KIRN_DESCRIBE)
        builder.member<QString>(QStringLiteral("Fnote"), &TBoundThing::Fnote, specs());
    builder.member<JsonArray<TBoundPart>>(QStringLiteral("Fitems"), &TBoundThing::Fitems, specs());
    builder.method(QStringLiteral("Area"), { QStringLiteral("Double") }, &TypeOf<double>(),
        [](TBoundThing &self, const std::vector<Value> &args) { return Value::number(self.Area(args[0].toDouble())); });
    // A null result type goes with the empty Value the lambda returns, since Rename gives nothing
    // back.
    builder.method(QStringLiteral("Rename"), { QStringLiteral("string") }, nullptr,
        [](TBoundThing &self, const std::vector<Value> &args) {
            self.Rename(args[0].toText());
            return Value();
        });
    builder.method(QStringLiteral("Describe"), &TBoundThing::Describe);
    builder.method(QStringLiteral("AddPart"), { QStringLiteral("string"), QStringLiteral("Double") }, &TypeOf<qint32>(),
        [](TBoundThing &self, const std::vector<Value> &args) {
            return Value::int32(self.AddPart(args[0].toText(), args[1].toDouble()));
        });
    builder.method(QStringLiteral("Fail"), &TBoundThing::Fail);
}

QString TBoundThing::Describe() const
{
    // One arg() call with three strings substitutes in a single pass, so a name that itself
    // contains "%2" stays as typed.
    return QStringLiteral("%1 (%2 x %3)").arg(Name(), IntToText(Count()), FloatToText(Width()));
}

qint32 TBoundThing::AddPart(const QString &caption, double size)
{
    TBoundPart &part = Fitems.appendNew();
    part.caption = caption;
    part.size = size;
    // Index of the part just appended: the first call on an empty list returns 0.
    return qint32(Fitems.count() - 1);
}

void TBoundThing::Fail() const
{
    throw Error(QStringLiteral("refused"));
}

} // namespace kirn
