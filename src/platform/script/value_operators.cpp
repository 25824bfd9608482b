/*
 * Computes the unary and binary operators of scripts on Values. binaryOperation tries integer
 * pairs first, then comparisons, then lets a null operand make the result null, and only after
 * that chooses by operator. Arithmetic, division and shifts get operands that numeric has already
 * turned into number types, because some helpers read the raw payload. And, or and xor get the
 * operands as they are, since their type decides between logic and bits. Integer and currency
 * results of arithmetic that outgrow 64 bits continue as Double.
 */
#include "platform/script/value_operators.h"

#include "platform/script/run_meter.h"
#include "platform/script/sandbox.h"
#include "platform/script/script_class.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kirn::script {

namespace {

[[noreturn]] void invalidOperation()
{
    throw ValueError(QStringLiteral("Invalid variant operation"), ExceptionKind::EVariantInvalidOpError);
}

bool isBooleanText(const Value &value)
{
    // Accepts the same words as Value::toBool, with the same trimming and case rules, so toBool
    // does not raise for a text that passes here.
    if (!value.isString())
        return false;
    const QString text = value.stringValue().trimmed();
    return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
        || text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0;
}

// The operand as a number: Int32, Int64, Double, Currency or DateTime.
Value numeric(const Value &value)
{
    // Null, arrays and objects raise; the rest ends as one of the five number types. The text "12"
    // gives Int32 12, and the text "True" gives -1 like the Boolean.
    switch (value.type()) {
    case ValueType::Empty:
        return Value(0);
    case ValueType::Boolean:
        return Value(value.boolValue() ? -1 : 0);
    case ValueType::Int32:
    case ValueType::Int64:
    case ValueType::Double:
    case ValueType::Currency:
    case ValueType::DateTime:
        return value;
    case ValueType::String: {
        Value number;
        if (parseNumber(value.stringValue(), number))
            return number;
        if (isBooleanText(value))
            return Value(value.toBool() ? -1 : 0);
        throw ValueError(QStringLiteral("Could not convert variant of type (String) into type (Double): '%1'")
                             .arg(value.stringValue()),
            ExceptionKind::EVariantTypeCastError);
    }
    default:
        invalidOperation();
    }
}

Value integerResult(qint64 result, const Value &a, const Value &b)
{
    // Int64 is kept once an operand has it: Int64 2 plus Int32 3 is an Int64 5. Two Int32 operands
    // give Int32 unless the result needs more, so 2000000000 + 2000000000 is an Int64.
    if (a.type() == ValueType::Int64 || b.type() == ValueType::Int64)
        return Value::int64(result);
    return Value(result);
}

Value currencyResult(__int128 scaled)
{
    // Too large for the scaled 64-bit form, the result goes on as a Double, giving up exact
    // decimals instead of raising.
    if (scaled > std::numeric_limits<qint64>::max() || scaled < std::numeric_limits<qint64>::min())
        return Value(double(scaled) / 10000.0);
    return Value::currency(qint64(scaled));
}

Value arithmetic(BinaryOp op, const Value &a, const Value &b)
{
    const ValueType ta = a.type();
    const ValueType tb = b.type();
    // The order of these tests ranks the types: date-time before double, double before currency,
    // currency before integers. Both operands must come from numeric, and any operator other than
    // add and subtract is taken as multiply.
    if (ta == ValueType::DateTime || tb == ValueType::DateTime) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        if (op == BinaryOp::Add)
            return Value::dateTime(x + y);
        // The difference of two date-times is a plain number of days; a date-time less a number is
        // again a date-time. For example, 10.5 - 3.25 is the Double 7.25 when both are date-times.
        if (op == BinaryOp::Subtract)
            return ta == ValueType::DateTime && tb == ValueType::DateTime ? Value(x - y) : Value::dateTime(x - y);
        return Value(x * y);
    }
    if (ta == ValueType::Double || tb == ValueType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        switch (op) {
        case BinaryOp::Add:
            return Value(x + y);
        case BinaryOp::Subtract:
            return Value(x - y);
        default:
            return Value(x * y);
        }
    }
    if (ta == ValueType::Currency || tb == ValueType::Currency) {
        // In 128 bits the sum, difference or product of two scaled 64-bit values cannot overflow.
        const __int128 x = a.toCurrencyScaled();
        const __int128 y = b.toCurrencyScaled();
        switch (op) {
        case BinaryOp::Add:
            return currencyResult(x + y);
        case BinaryOp::Subtract:
            return currencyResult(x - y);
        default: {
            // Rounded half away from zero to four decimals.
            __int128 product = x * y;
            // Both factors carry the scale, so one 10000 is divided out: 1.5 * 2.25 is 15000 *
            // 22500 = 337500000, giving 33750, which is 3.375.
            __int128 quotient = product / 10000;
            // Division truncates toward zero and the remainder has the sign of the product, so
            // each sign needs its own test. 0.0001 * 0.5 leaves quotient 0 and remainder 5000,
            // which rounds up to 0.0001.
            const __int128 remainder = product % 10000;
            if (remainder >= 5000)
                ++quotient;
            else if (remainder <= -5000)
                --quotient;
            return currencyResult(quotient);
        }
        }
    }
    // Only Int32 and Int64 get this far, so the raw integers are valid for both operands.
    const qint64 x = a.intValue();
    const qint64 y = b.intValue();
    qint64 result = 0;
    bool overflow = false;
    switch (op) {
    case BinaryOp::Add:
        overflow = __builtin_add_overflow(x, y, &result);
        break;
    case BinaryOp::Subtract:
        overflow = __builtin_sub_overflow(x, y, &result);
        break;
    default:
        overflow = __builtin_mul_overflow(x, y, &result);
        break;
    }
    // The wrapped result is dropped and the operation repeated in double, so a script gets an
    // approximate large number and no error.
    if (overflow) {
        const double dx = double(x);
        const double dy = double(y);
        return Value(op == BinaryOp::Add ? dx + dy : op == BinaryOp::Subtract ? dx - dy : dx * dy);
    }
    return integerResult(result, a, b);
}

bool isWide(const Value &value)
{
    return value.type() == ValueType::Int64;
}

Value integerDivision(BinaryOp op, const Value &a, const Value &b)
{
    // Operands with a fraction are rounded half to even before dividing: 7.5 div 2 is 8 div 2, so
    // 4. The quotient truncates toward zero and the remainder follows the left operand: -7 div 2
    // is -3 and -7 mod 2 is -1.
    const qint64 x = a.toInt64();
    const qint64 y = b.toInt64();
    if (y == 0)
        throw ValueError(QStringLiteral("Division by zero"), ExceptionKind::EDivByZero);
    // This quotient, 2 to the 63rd, does not fit qint64, and C++ leaves both / and % undefined for
    // the pair. The quotient is returned as a Double and the remainder as 0.
    if (x == std::numeric_limits<qint64>::min() && y == -1)
        return op == BinaryOp::IntDivide ? Value(-double(x)) : Value(0);
    return integerResult(op == BinaryOp::IntDivide ? x / y : x % y, a, b);
}

Value shift(BinaryOp op, const Value &a, const Value &b)
{
    const qint64 x = a.toInt64();
    const qint64 count = b.toInt64();
    // The shift is 32 bits wide only if neither operand is Int64 and the left value fits. A Double
    // of 5000000000 is not Int64 by type, but the range test still sends it to the 64-bit branch.
    if (!isWide(a) && !isWide(b) && x >= std::numeric_limits<qint32>::min()
        && x <= std::numeric_limits<qint32>::max()) {
        // Unsigned bits make a right shift fill with zeros: -1 shr 28 is 15. The cast back to
        // qint32 restores the sign, so 1 shl 31 is -2147483648.
        const quint32 bits = quint32(qint32(x));
        // Only the low five bits of the count are used, so 33 shifts by 1 and the count stays in
        // the range C++ allows.
        const int n = int(count & 31);
        return Value(qint64(qint32(op == BinaryOp::Shl ? bits << n : bits >> n)));
    }
    const quint64 bits = quint64(x);
    const int n = int(count & 63);
    return Value::int64(qint64(op == BinaryOp::Shl ? bits << n : bits >> n));
}

bool isLogical(const Value &a, const Value &b)
{
    // True for two Booleans, a Boolean with a true/false text, or two such texts. A Boolean with a
    // number is not logical: True and 6 becomes -1 and 6, which is 6.
    const bool aBool = a.type() == ValueType::Boolean;
    const bool bBool = b.type() == ValueType::Boolean;
    return (aBool && (bBool || isBooleanText(b))) || (bBool && isBooleanText(a))
        || (isBooleanText(a) && isBooleanText(b));
}

Value bitwise(BinaryOp op, const Value &a, const Value &b)
{
    if (isLogical(a, b)) {
        const bool x = a.toBool();
        const bool y = b.toBool();
        switch (op) {
        case BinaryOp::And:
            return Value(x && y);
        case BinaryOp::Or:
            return Value(x || y);
        default:
            return Value(x != y);
        }
    }
    const Value na = numeric(a);
    const Value nb = numeric(b);
    const qint64 x = na.toInt64();
    const qint64 y = nb.toInt64();
    const qint64 result = op == BinaryOp::And ? (x & y) : op == BinaryOp::Or ? (x | y) : (x ^ y);
    // Passes the converted operands, not the originals, so a text such as "5000000000" counts as
    // the Int64 it was read as.
    return integerResult(result, na, nb);
}

// -1, 0, 1; 2 when the two do not order (NaN).
int compare(const Value &a, const Value &b)
{
    const ValueType ta = a.type();
    const ValueType tb = b.type();
    // Null operands are dealt with by valuesEqual and binaryOperation before they call this; here
    // they would reach numeric or the object test and raise.
    if (ta == ValueType::Array || tb == ValueType::Array)
        invalidOperation();
    if (ta == ValueType::Object || tb == ValueType::Object) {
        // An Empty value counts as nil beside an object. Any other type that is no object raises.
        const bool aNil = ta == ValueType::Empty || (ta == ValueType::Object && !a.objectValue());
        const bool bNil = tb == ValueType::Empty || (tb == ValueType::Object && !b.objectValue());
        if ((ta != ValueType::Object && !aNil) || (tb != ValueType::Object && !bNil))
            invalidOperation();
        // For objects 1 means only different, not greater. Past this line both references are
        // known to be set.
        if (aNil || bNil)
            return aNil && bNil ? 0 : 1;
        return a.objectValue()->identity() == b.objectValue()->identity() ? 0 : 1;
    }
    // Empty stands for an empty text here, so Empty equals '' and another Empty. Beside a number
    // it goes through numeric instead and counts as 0.
    const bool aText = ta == ValueType::String || ta == ValueType::Empty;
    const bool bText = tb == ValueType::String || tb == ValueType::Empty;
    if (aText && bText) {
        // Charged before comparing, and by the shorter text, because the comparison cannot read
        // past its end.
        chargeWork(std::min(a.stringValue().size(), b.stringValue().size()));
        const int c = a.stringValue().compare(b.stringValue());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Uses 0 and 1, so False sorts before True. Through numeric True would be -1 and the order
    // would turn round.
    if (ta == ValueType::Boolean && tb == ValueType::Boolean)
        return int(a.boolValue()) - int(b.boolValue());
    if ((ta == ValueType::Boolean && isBooleanText(b)) || (tb == ValueType::Boolean && isBooleanText(a)))
        return int(a.toBool()) - int(b.toBool());
    const Value x = numeric(a);
    const Value y = numeric(b);
    // Compared as integers, since large neighbours beyond 2 to the 53rd could become equal as
    // doubles. The currency case below is exact for the same reason, both sides having the same
    // scale.
    if (x.isInteger() && y.isInteger())
        return x.intValue() < y.intValue() ? -1 : x.intValue() > y.intValue() ? 1 : 0;
    if (x.type() == ValueType::Currency && y.type() == ValueType::Currency)
        return x.intValue() < y.intValue() ? -1 : x.intValue() > y.intValue() ? 1 : 0;
    const double dx = x.toDouble();
    const double dy = y.toDouble();
    if (dx < dy)
        return -1;
    if (dx > dy)
        return 1;
    if (dx == dy)
        return 0;
    return 2;
}

} // namespace

bool valuesEqual(const Value &left, const Value &right)
{
    // Null equals only null. Values that do not order give 2 from compare, so NaN is unequal even
    // to itself.
    if (left.isNull() || right.isNull())
        return left.isNull() && right.isNull();
    return compare(left, right) == 0;
}

// Two integers: the common case of loops and counters, without conversions.
bool integerOperation(BinaryOp op, const Value &left, const Value &right, Value &result)
{
    // Reads the raw integers, so both operands must be Int32 or Int64; binaryOperation checks that
    // before calling.
    const qint64 x = left.intValue();
    const qint64 y = right.intValue();
    switch (op) {
    case BinaryOp::Equal:
        result = Value(x == y);
        return true;
    case BinaryOp::NotEqual:
        result = Value(x != y);
        return true;
    case BinaryOp::Less:
        result = Value(x < y);
        return true;
    case BinaryOp::LessEqual:
        result = Value(x <= y);
        return true;
    case BinaryOp::Greater:
        result = Value(x > y);
        return true;
    case BinaryOp::GreaterEqual:
        result = Value(x >= y);
        return true;
    case BinaryOp::Add:
    case BinaryOp::Subtract:
    case BinaryOp::Multiply:
        result = arithmetic(op, left, right);
        return true;
    case BinaryOp::IntDivide:
    case BinaryOp::Modulo:
        result = integerDivision(op, left, right);
        return true;
    default:
        // The remaining operators, such as real division, shifts and the bitwise ones, are left to
        // the general path; result has not been touched.
        return false;
    }
}

Value binaryOperation(BinaryOp op, const Value &left, const Value &right)
{
    if (left.isInteger() && right.isInteger()) {
        Value result;
        if (integerOperation(op, left, right, result))
            return result;
    }
    switch (op) {
    case BinaryOp::Equal:
        return Value(valuesEqual(left, right));
    case BinaryOp::NotEqual:
        return Value(!valuesEqual(left, right));
    case BinaryOp::Less:
    case BinaryOp::LessEqual:
    case BinaryOp::Greater:
    case BinaryOp::GreaterEqual: {
        // Ordering against null is false in both directions, so null <= null is false although
        // null = null is true.
        if (left.isNull() || right.isNull())
            return Value(false);
        const int c = compare(left, right);
        // Must come before the tests below, where 2 would pass as greater.
        if (c == 2)
            return Value(false);
        switch (op) {
        case BinaryOp::Less:
            return Value(c < 0);
        case BinaryOp::LessEqual:
            return Value(c <= 0);
        case BinaryOp::Greater:
            return Value(c > 0);
        default:
            return Value(c >= 0);
        }
    }
    default:
        break;
    }
    // Comes after the comparisons, which give a Boolean for null, and before the operand types are
    // looked at, so null plus an array is null and does not raise.
    if (left.isNull() || right.isNull())
        return Value::null();
    switch (op) {
    case BinaryOp::Add:
        // Two texts are joined even if both look like numbers: '2' + '3' is '23', but '2' + 3 is
        // 5. An Empty beside a text adds nothing, and two Empty values add up to 0.
        if ((left.isString() || left.isEmpty()) && (right.isString() || right.isEmpty())) {
            if (left.isEmpty() && right.isEmpty())
                return Value(0);
            // The length is added in 64 bits, then checked and charged before the joined text is
            // allocated.
            const qint64 length = qint64(left.stringValue().size()) + right.stringValue().size();
            checkTextLength(length);
            chargeWork(length);
            chargeMemory(length * qint64(sizeof(QChar)));
            return Value(left.stringValue() + right.stringValue());
        }
        return arithmetic(op, numeric(left), numeric(right));
    case BinaryOp::Subtract:
    case BinaryOp::Multiply:
        return arithmetic(op, numeric(left), numeric(right));
    case BinaryOp::Divide:
        // The result is a Double whatever the operand types are: 6 / 3 is a Double 2, not an
        // integer.
        return Value(numeric(left).toDouble() / numeric(right).toDouble());
    case BinaryOp::IntDivide:
    case BinaryOp::Modulo:
        return integerDivision(op, numeric(left), numeric(right));
    case BinaryOp::Shl:
    case BinaryOp::Shr:
        return shift(op, numeric(left), numeric(right));
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor:
        // Takes the operands unconverted, because numeric would turn True into -1 and bitwise
        // could no longer see that it was a Boolean.
        return bitwise(op, left, right);
    default:
        invalidOperation();
    }
}

Value unaryOperation(UnaryOp op, const Value &operand)
{
    if (operand.isNull())
        return operand;
    // Logical for a Boolean or a true/false text, a bit complement for numbers: not 0 is -1, and
    // not 2.5 rounds to 2 first and gives -3.
    if (op == UnaryOp::Not) {
        if (operand.type() == ValueType::Boolean || isBooleanText(operand))
            return Value(!operand.toBool());
        const Value n = numeric(operand);
        if (n.type() == ValueType::Int64)
            return Value::int64(~n.intValue());
        return Value(~n.toInt64());
    }
    const Value n = numeric(operand);
    if (op == UnaryOp::Plus)
        return n;
    switch (n.type()) {
    case ValueType::Int32:
        // Negated in 64 bits, so the smallest Int32 becomes 2147483648 and the constructor makes
        // it an Int64.
        return Value(-n.intValue());
    case ValueType::Int64:
        // The smallest 64-bit value has no positive counterpart, and negating it would overflow,
        // so the result becomes a Double; currency below does the same.
        if (n.intValue() == std::numeric_limits<qint64>::min())
            return Value(-double(n.intValue()));
        return Value::int64(-n.intValue());
    case ValueType::Currency:
        if (n.intValue() == std::numeric_limits<qint64>::min())
            return Value(-n.toDouble());
        return Value::currency(-n.intValue());
    case ValueType::DateTime:
        return Value::dateTime(-n.doubleValue());
    default:
        // Only Double is left here, since numeric returns no other type than the five number
        // types.
        return Value(-n.doubleValue());
    }
}

} // namespace kirn::script
