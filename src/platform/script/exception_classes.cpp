/*
 * Builds one shared table of script classes from a static list of kinds, names and parents, and
 * serves it by kind or publishes it to a host table. A compile-time check ties each row's position
 * to the value of its kind, so a kind works directly as an index. The table is made on first use,
 * in list order, because each class needs a pointer to a parent that already exists.
 */
#include "platform/script/exception_classes.h"

#include <array>

namespace kirn::script {

namespace {

struct ClassEntry {
    ExceptionKind kind;
    const char16_t *name;
    ExceptionKind parent; // the root names itself
};

// Parents come before their descendants.
constexpr ClassEntry kClasses[] = {
    { ExceptionKind::Exception, u"Exception", ExceptionKind::Exception },
    { ExceptionKind::EConvertError, u"EConvertError", ExceptionKind::Exception },
    { ExceptionKind::EExternal, u"EExternal", ExceptionKind::Exception },
    { ExceptionKind::EIntError, u"EIntError", ExceptionKind::EExternal },
    { ExceptionKind::EDivByZero, u"EDivByZero", ExceptionKind::EIntError },
    { ExceptionKind::ERangeError, u"ERangeError", ExceptionKind::EIntError },
    { ExceptionKind::EIntOverflow, u"EIntOverflow", ExceptionKind::EIntError },
    { ExceptionKind::EMathError, u"EMathError", ExceptionKind::EExternal },
    { ExceptionKind::EInvalidOp, u"EInvalidOp", ExceptionKind::EMathError },
    { ExceptionKind::EZeroDivide, u"EZeroDivide", ExceptionKind::EMathError },
    { ExceptionKind::EOverflow, u"EOverflow", ExceptionKind::EMathError },
    { ExceptionKind::EUnderflow, u"EUnderflow", ExceptionKind::EMathError },
    { ExceptionKind::EInvalidCast, u"EInvalidCast", ExceptionKind::Exception },
    { ExceptionKind::EStringListError, u"EStringListError", ExceptionKind::Exception },
    { ExceptionKind::EVariantError, u"EVariantError", ExceptionKind::Exception },
    { ExceptionKind::EVariantTypeCastError, u"EVariantTypeCastError", ExceptionKind::EVariantError },
    { ExceptionKind::EVariantOverflowError, u"EVariantOverflowError", ExceptionKind::EVariantError },
    { ExceptionKind::EVariantInvalidOpError, u"EVariantInvalidOpError", ExceptionKind::EVariantError },
    { ExceptionKind::EVariantBadVarTypeError, u"EVariantBadVarTypeError", ExceptionKind::EVariantError },
    { ExceptionKind::EVariantBadIndexError, u"EVariantBadIndexError", ExceptionKind::EVariantError },
    { ExceptionKind::EVariantInvalidArgError, u"EVariantInvalidArgError", ExceptionKind::EVariantError },
    { ExceptionKind::EVariantNotAnArrayError, u"EVariantNotAnArrayError", ExceptionKind::EVariantError },
};
constexpr size_t kClassCount = std::size(kClasses);

// Row i must hold the kind with value i. The count test at the end also notices missing rows at
// the tail, but it names the last enumerator: a kind added after that one must be named here
// instead.
constexpr bool listedInOrder()
{
    for (size_t i = 0; i < kClassCount; ++i) {
        if (size_t(kClasses[i].kind) != i)
            return false;
    }
    return kClassCount == size_t(ExceptionKind::EVariantNotAnArrayError) + 1;
}
static_assert(listedInOrder(), "every kind once, in the order of the enumeration");

using ClassTable = std::array<std::shared_ptr<const ScriptClass>, kClassCount>;

const ClassTable &classes()
{
    // Initialisation of a local static runs once, even when several threads arrive together.
    // Returning the array moves only the shared pointers, so the raw parent pointers taken below
    // still hold.
    static const ClassTable table = [] {
        ClassTable made;
        for (const ClassEntry &entry : kClasses) {
            const size_t index = size_t(entry.kind);
            const bool isRoot = entry.kind == ExceptionKind::Exception;
            // The parent is read from the rows already made; a row listed before its parent would
            // pass null here and lose its ancestry.
            auto c = std::make_shared<ScriptClass>(
                QString::fromUtf16(entry.name), isRoot ? nullptr : made[size_t(entry.parent)].get());
            if (isRoot) {
                // Both accessors cast without a check, so they rely on self being an
                // ExceptionObject, which is what Create makes.
                c->addProperty(
                    QStringLiteral("Message"),
                    [](ScriptObject &self, std::span<const Value>) {
                        return Value(static_cast<ExceptionObject &>(self).message());
                    },
                    [](ScriptObject &self, std::span<const Value>, const Value &value) {
                        static_cast<ExceptionObject &>(self).setMessage(value.toString());
                    });
            }
            // Each class makes objects of its own class, so Create is not inherited.
            const ScriptClass *own = c.get();
            // The lambda holds a plain pointer to the class it is added to; a shared pointer there
            // would make the class own itself and never be freed.
            c->addClassMethod(QStringLiteral("Create"), 1, 1, [own](std::span<Value> args) {
                return Value::object(std::make_shared<ExceptionObject>(*own, args[0].toString()));
            });
            made[index] = std::move(c);
        }
        return made;
    }();
    return table;
}

} // namespace

// There is no range check: kind must be a listed enumerator. EDivByZero, for example, has the
// value 4 and picks row 4.
const ScriptClass &standardExceptionClass(ExceptionKind kind)
{
    return *classes()[size_t(kind)];
}

void addExceptionClasses(HostTable &host)
{
    for (const auto &scriptClass : classes())
        host.addClass(scriptClass);
}

} // namespace kirn::script
