// The methods of "KIRN" as scripts call them.
#include "rules/data_accessor.h"

#include "script_binding/reflected_classes.h"

namespace kirn {

namespace {

// A short name for the lambdas below, which get the bare script object and need the accessor
// behind it.
TDataAccessor &self(script::ScriptObject &object)
{
    return TDataAccessor::FromScript(object);
}

// Arguments are converted to text, not required to be strings already.
QString text(const script::Value &value)
{
    return value.toString();
}

} // namespace

KIRN_DEFINE_CLASS(TDataAccessor)

void TDataAccessor::DescribeClass(ClassBuilder<TDataAccessor> &)
{
}

// The static local makes this safe to call repeatedly: its initialiser runs on the first call
// only, and C++ guards it against threads arriving together. Later calls add nothing, so a method
// is not registered twice. A new group of methods has to be added to this callback to become
// callable.
void TDataAccessor::EnsureScriptMethods()
{
    static const bool added = [] {
        script::ReflectedClasses::instance().extend(staticClassInfo(), [](script::ScriptClass &c) {
            addPropertyAccessMethods(c);
            addNavigationMethods(c);
            addGlobalMethods(c);
            addUiServiceMethods(c);
        });
        // The value carries no information; it only gives the static something to be initialised
        // with.
        return true;
    }();
    (void)added;
}

TDataAccessor &TDataAccessor::FromScript(script::ScriptObject &object)
{
    // The cast is unchecked, so the object must have a host object and that host must be a
    // TDataAccessor. This holds for methods registered on this class and called on its own
    // objects.
    return static_cast<TDataAccessor &>(*script::ReflectedClasses::hostObjectOf(object));
}

// The lambdas index their arguments without testing the length, so the two numbers after a name
// must match what is read: SetPropertyRecommended uses a[3] and is therefore registered with 4, 4.
void TDataAccessor::addPropertyAccessMethods(script::ScriptClass &c)
{
    using Args = std::span<script::Value>;
    using script::ScriptObject;
    c.addMethod(
        QStringLiteral("GetProperty"), 1, 1, [](ScriptObject &o, Args a) { return self(o).GetProperty(text(a[0])); });
    // The C++ method returns nothing, but a script call has to yield a value, hence the empty one.
    c.addMethod(QStringLiteral("SetProperty"), 2, 2, [](ScriptObject &o, Args a) {
        self(o).SetProperty(text(a[0]), a[1]);
        return script::Value();
    });
    c.addMethod(QStringLiteral("HasAreaItemNotes"), 0, 0,
        [](ScriptObject &o, Args) { return script::Value(self(o).HasAreaItemNotes()); });
    c.addMethod(QStringLiteral("SearchGlobal"), 3, 3,
        [](ScriptObject &o, Args a) { return self(o).SearchGlobal(text(a[0]), text(a[1]), a[2].toBool()); });
    c.addMethod(QStringLiteral("SearchGlobalExistingItemIDS"), 1, 1,
        [](ScriptObject &o, Args a) { return self(o).SearchGlobalExistingItemIDS(text(a[0])); });
    c.addMethod(QStringLiteral("GetPropertyGlobal"), 3, 3,
        [](ScriptObject &o, Args a) { return self(o).GetPropertyGlobal(text(a[0]), text(a[1]), text(a[2])); });
    c.addMethod(QStringLiteral("GetAreaNames"), 0, 0, [](ScriptObject &o, Args) { return self(o).GetAreaNames(); });
    c.addMethod(QStringLiteral("GetPropertyGlobalRecommended"), 3, 3, [](ScriptObject &o, Args a) {
        return self(o).GetPropertyGlobalRecommended(text(a[0]), text(a[1]), text(a[2]));
    });
    // The last argument is passed on unconverted, because the right type depends on the property
    // that it is meant for.
    c.addMethod(QStringLiteral("SetPropertyRecommended"), 4, 4, [](ScriptObject &o, Args a) {
        self(o).SetPropertyRecommended(text(a[0]), text(a[1]), text(a[2]), a[3]);
        return script::Value();
    });
    c.addMethod(QStringLiteral("SearchGlobalRecommendedItemIDS"), 1, 1,
        [](ScriptObject &o, Args a) { return self(o).SearchGlobalRecommendedItemIDS(text(a[0])); });
    c.addMethod(QStringLiteral("GetRecommendedTargetIDs"), 2, 2,
        [](ScriptObject &o, Args a) { return self(o).GetRecommendedTargetIDs(text(a[0]), text(a[1])); });
    c.addMethod(QStringLiteral("GetProposalIDs"), 0, 0, [](ScriptObject &o, Args) { return self(o).GetProposalIDs(); });
}

} // namespace kirn
