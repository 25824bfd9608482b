/*
 * Registers the language's basic routines, the root class and the exception classes in a host
 * table. The routines receive their arguments as a span; Inc and Dec also write their result back
 * into it, while the others only return a value. Arrays answer Length, High and Low from their
 * items and bounds, and other values are measured by their text form.
 */
#include "platform/script/core_library.h"

#include "platform/script/exception_classes.h"
#include "platform/script/value_operators.h"

namespace kirn::script {

namespace {

// Leaves the new value in args[0] and returns an empty one. A missing second argument means 1, so
// Inc on 5 gives 6, and Dec on 5 with 3 gives 2.
Value step(std::span<Value> args, BinaryOp op)
{
    const Value amount = args.size() > 1 ? args[1] : Value(1);
    args[0] = binaryOperation(op, args[0], amount);
    return {};
}

Value length(std::span<Value> args)
{
    const Value &value = args[0];
    if (value.isArray())
        return Value(qint64(value.arrayValue().items.size()));
    // Numbers are measured as text too: Length(12) is 2.
    return Value(qint64(value.toString().size()));
}

} // namespace

void addCoreLibrary(HostTable &host)
{
    host.addClass(ScriptClass::objectRootShared());
    addExceptionClasses(host);
    // The mask 1u has bit 0 set, for args[0], the argument that step() changes.
    host.addFunction(
        QStringLiteral("Inc"), { 1, 2, 1u, [](std::span<Value> args) { return step(args, BinaryOp::Add); } });
    host.addFunction(
        QStringLiteral("Dec"), { 1, 2, 1u, [](std::span<Value> args) { return step(args, BinaryOp::Subtract); } });
    host.addFunction(QStringLiteral("Length"), { 1, 1, 0, length });
    host.addFunction(QStringLiteral("High"), { 1, 1, 0, [](std::span<Value> args) {
                                                  if (args[0].isArray())
                                                      return Value(args[0].arrayValue().highBound());
                                                  // Text positions count from 1, so the last one
                                                  // equals the length. For an empty text High is 0 and
                                                  // Low is 1, and an ascending loop between them does
                                                  // not run.
                                                  return Value(qint64(args[0].toString().size()));
                                              } });
    host.addFunction(QStringLiteral("Low"), { 1, 1, 0, [](std::span<Value> args) {
                                                 if (args[0].isArray())
                                                     return Value(args[0].arrayValue().lowBound);
                                                 return Value(1);
                                             } });
    host.addFunction(QStringLiteral("Ord"), { 1, 1, 0, [](std::span<Value> args) {
                                                 const Value &value = args[0];
                                                 if (value.isString()) {
                                                     // The text must be exactly one UTF-16 unit: 'A'
                                                     // gives 65, while an empty text, 'ab' or a character
                                                     // stored as a surrogate pair raises the error.
                                                     if (value.stringValue().size() != 1)
                                                         throw ValueError(QStringLiteral("Ordinal type required"));
                                                     return Value(int(value.stringValue().at(0).unicode()));
                                                 }
                                                 // True counts as 1 here, unlike the -1 it becomes
                                                 // when converted to a declared number type.
                                                 if (value.type() == ValueType::Boolean)
                                                     return Value(value.boolValue() ? 1 : 0);
                                                 return Value(value.toInt64());
                                             } });
    host.addFunction(QStringLiteral("Chr"), { 1, 1, 0, [](std::span<Value> args) {
                                                 const qint64 code = args[0].toInt64();
                                                 // The range is tested before the cast, which would
                                                 // keep only the low 16 bits and turn 65601 into 65,
                                                 // the letter A.
                                                 if (code < 0 || code > 0xFFFF)
                                                     throw ValueError(QStringLiteral("Character code out of range"),
                                                         ExceptionKind::ERangeError);
                                                 return Value(QString(QChar(char16_t(code))));
                                             } });
    host.addFunction(QStringLiteral("Assigned"), { 1, 1, 0, [](std::span<Value> args) {
                                                      const Value &value = args[0];
                                                      // Only an object value with a real object behind it
                                                      // is assigned; nil, numbers, texts and arrays give
                                                      // False.
                                                      return Value(value.isObject() && value.objectValue() != nullptr);
                                                  } });
}

} // namespace kirn::script
