// The operators of script values. One rule set, that of Pascal variants:
// - Null: arithmetic, bitwise and "not" give Null; Null = Null is true, Null = x false, <> the
//   opposite; <, <=, >, >= with Null are false. Empty acts as 0 beside numbers and '' beside text.
// - "+" of two texts joins them; a text beside a number or Boolean is read as a number ("True" and
//   "False" as -1 and 0) and the sum is numeric. Other arithmetic reads texts as numbers.
// - Integers: +, -, * are exact; the result is Int32 when both operands are Int32 and it fits,
//   else Int64; beyond 64 bits it becomes a double. "/" always gives a double (x/0 is INF or NAN).
//   div and mod work on integers (reals are rounded half to even) and raise "Division by zero".
//   Currency beside an integer or currency stays currency; a double makes it double. A date-time
//   plus or minus a number stays a date-time; two date-times subtract to a double.
// - and, or, xor, not: logical on Booleans (texts "True"/"False" count as Booleans beside one),
//   bitwise on integers (Booleans there are -1 and 0). Int32 shifts work on 32 bits, Int64 on 64;
//   shr shifts in zeros.
// - Comparisons: two texts compare ordinally and case-sensitively; a text beside a number is read
//   as a number; Booleans compare as -1 and 0; objects compare by identity (nil included);
//   arrays do not compare.
#pragma once

#include "platform/script/ast.h"
#include "platform/script/value.h"

namespace kirn::script {

Value binaryOperation(BinaryOp op, const Value &left, const Value &right);
Value unaryOperation(UnaryOp op, const Value &operand);
// Equality as "=" gives it, for case labels and "in".
bool valuesEqual(const Value &left, const Value &right);

} // namespace kirn::script
