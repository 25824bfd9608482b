// Evaluation and rendering of expression trees: operands, the operator table and its 19 operators.
#include "rules/expression_engine.h"

#include "helpers/number_text.h"
#include "model/bo_base_object.h"

#include <cmath>

namespace kirn {

namespace {

// Keeps track of how deep the evaluation is inside the tree.
class DepthGuard {
public:
    // Holds a reference and undoes its own increment when it goes out of scope, so the depth is
    // right again on every return path. Copying is forbidden because a copy would decrement a
    // second time.
    explicit DepthGuard(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    int &m_depth;
};

TResult invalidDatatype(const char *errorText)
{
    return TResult::error(QString::fromLatin1(errorText));
}

} // namespace

void TExpressionEngine::RegisterOperators()
{
    // Names are matched exactly, so "And" is an invalid operator. Note that "=" hands its operand
    // through, while "==" compares. A new operator can be evaluated only once it has an entry
    // here.
    operators.insert(QStringLiteral("and"), &TExpressionEngine::operatorAnd);
    operators.insert(QStringLiteral("or"), &TExpressionEngine::operatorOr);
    operators.insert(QStringLiteral("not"), &TExpressionEngine::operatorNot);
    operators.insert(QStringLiteral("=="), &TExpressionEngine::operatorEquals);
    operators.insert(QStringLiteral("<>"), &TExpressionEngine::operatorNotEqual);
    operators.insert(QStringLiteral(">"), &TExpressionEngine::operatorGreaterThan);
    operators.insert(QStringLiteral("<"), &TExpressionEngine::operatorLessThan);
    operators.insert(QStringLiteral(">="), &TExpressionEngine::operatorGreaterOrEqual);
    operators.insert(QStringLiteral("<="), &TExpressionEngine::operatorLessOrEqual);
    operators.insert(QStringLiteral("+"), &TExpressionEngine::operatorAdd);
    operators.insert(QStringLiteral("-"), &TExpressionEngine::operatorSubtract);
    operators.insert(QStringLiteral("*"), &TExpressionEngine::operatorMultiply);
    operators.insert(QStringLiteral("/"), &TExpressionEngine::operatorDivide);
    operators.insert(QStringLiteral("sqrt"), &TExpressionEngine::operatorSquareRoot);
    operators.insert(QStringLiteral("^"), &TExpressionEngine::operatorRaiseToPower);
    operators.insert(QStringLiteral("="), &TExpressionEngine::operatorAssign);
    operators.insert(QStringLiteral("?"), &TExpressionEngine::operatorIfElse);
    operators.insert(QStringLiteral("tl1"), &TExpressionEngine::operatorTableLookup1);
    operators.insert(QStringLiteral("tl2"), &TExpressionEngine::operatorTableLookupDual);
}

// Evaluates for an area and item set up earlier, found by their identifiers. An object that is
// null or was not set up leaves its pointer null, so its variables give "Property not found"
// rather than values from a previous call.
TResult TExpressionEngine::CalculateExpression(
    const Expression *ex, const TBOBaseObject *theArea, const TBOBaseObject *theAreaItem)
{
    const auto currentOf = [](const std::map<QUuid, std::unique_ptr<TResultDictionary>> &map,
                               const TBOBaseObject *object) -> TResultDictionary * {
        if (!object)
            return nullptr;
        const auto it = map.find(object->GetClassInfo().keyOf(*object));
        return it == map.end() ? nullptr : it->second.get();
    };
    // Must come before the two searches, which would otherwise miss areas and items still waiting
    // to be copied.
    copyPendingAreasAndItems();
    areaData = currentOf(areasData, theArea);
    areaItemData = currentOf(areaItemsData, theAreaItem);
    return CalculateExpressionInternal(ex);
}

TResult TExpressionEngine::CalculateExpressionInternal(const Expression *ex)
{
    if (!ex)
        return TResult::error(QStringLiteral("Unassigned expression"));
    // Operands that are expressions come back here, so the depth counts nesting, not the number of
    // operators. The count is raised before the test, so level kMaxExpressionDepth itself still
    // runs and the next one returns an error, which keeps a deep tree from exhausting the stack.
    const DepthGuard guard(m_depth);
    if (m_depth > kMaxExpressionDepth)
        return TResult::error(QStringLiteral("Expression nesting too deep"));
    const auto op = operators.constFind(ex->_operator);
    if (op == operators.cend())
        return TResult::error(QStringLiteral("Invalid operator %1").arg(ex->_operator));
    return (this->*op.value())(*ex);
}

const TResult *TExpressionEngine::findVariable(const QString &key) const
{
    // The first dictionary holding the key wins, in the order item, client, building, project,
    // file, area. The casts give the braced list a single element type, which C++ needs to deduce
    // it. The returned pointer refers into a dictionary, so the value must be copied before that
    // dictionary changes.
    for (const TResultDictionary *dictionary : { static_cast<const TResultDictionary *>(areaItemData), &clientInfoData,
             &buildingInfoData, &projectInfoData, &fileData, static_cast<const TResultDictionary *>(areaData) }) {
        if (!dictionary)
            continue;
        const auto it = dictionary->constFind(key);
        if (it != dictionary->cend())
            return &it.value();
    }
    return nullptr;
}

TResult TExpressionEngine::literalAs(const QString &literal, TResultDatatype requiredDataType) const
{
    switch (requiredDataType) {
    case rdtDouble: {
        bool ok = false;
        // Text that is no number comes back as text, not as an error. Number operators still
        // reject it by its type, and staged can move on to comparing texts.
        const double value = TextToFloat(literal, &ok);
        return ok ? TResult::number(value) : TResult::text(literal);
    }
    case rdtBoolean: {
        // Letter case is ignored, so "True" works, but "1" or "yes" gives an error result.
        const QString lower = literal.toLower();
        if (lower == u"false")
            return TResult::flag(false);
        if (lower == u"true")
            return TResult::flag(true);
        return TResult::error(QStringLiteral("Could not convert %1 to required data type boolean.").arg(literal));
    }
    case rdtString:
        return TResult::text(literal);
    case rdtError:
        break;
    }
    return TResult::error(QStringLiteral("Required data type Error is not supported."));
}

// Only literals are converted to the required type; variables and nested expressions return the
// type they have. A text variable holding "12" stays text even when a number is asked for, so the
// operators check dataType themselves. Operand indexes start at 1.
TResult TExpressionEngine::GetOperandValue(const Expression &ex, TResultDatatype requiredDataType, int operandindex)
{
    const Operand *operand = nullptr;
    switch (operandindex) {
    case 1:
        operand = ex._operand1.get();
        break;
    case 2:
        operand = ex._operand2.get();
        break;
    case 3:
        operand = ex._operand3.get();
        break;
    default:
        return TResult::error(QStringLiteral("Invalid operand index %1").arg(operandindex));
    }
    if (!operand)
        return TResult::error(QStringLiteral("Operator not assigned"));
    if (operand->_type == u"variable") {
        if (const TResult *value = findVariable(operand->_variable))
            return *value;
        return TResult::error(QStringLiteral("Property not found %1").arg(operand->_variable));
    }
    if (operand->_type == u"expression")
        return CalculateExpressionInternal(operand->_expression.get());
    if (operand->_type == u"literal")
        return literalAs(operand->_literal, requiredDataType);
    return TResult::error(QStringLiteral("Invalid operand type"));
}

TResult TExpressionEngine::GetOperand1Value(const Expression &ex, TResultDatatype requiredDataType)
{
    return GetOperandValue(ex, requiredDataType, 1);
}

TResult TExpressionEngine::GetOperand2Value(const Expression &ex, TResultDatatype requiredDataType)
{
    return GetOperandValue(ex, requiredDataType, 2);
}

TResult TExpressionEngine::GetOperand3Value(const Expression &ex, TResultDatatype requiredDataType)
{
    return GetOperandValue(ex, requiredDataType, 3);
}

// ---- Flags ----

TResult TExpressionEngine::operatorAnd(const Expression &ex)
{
    // Both sides are evaluated before either is tested, so there is no short cut: false with an
    // invalid right side gives an error, not false. The text of an inner error is replaced by this
    // operator's own.
    const TResult a = GetOperand1Value(ex, rdtBoolean);
    const TResult b = GetOperand2Value(ex, rdtBoolean);
    if (a.dataType != rdtBoolean || b.dataType != rdtBoolean)
        return invalidDatatype("Invalid datatype in operator and");
    return TResult::flag(a.valueBoolean && b.valueBoolean);
}

TResult TExpressionEngine::operatorOr(const Expression &ex)
{
    const TResult a = GetOperand1Value(ex, rdtBoolean);
    const TResult b = GetOperand2Value(ex, rdtBoolean);
    if (a.dataType != rdtBoolean || b.dataType != rdtBoolean)
        return invalidDatatype("Invalid datatype in operator or");
    return TResult::flag(a.valueBoolean || b.valueBoolean);
}

TResult TExpressionEngine::operatorNot(const Expression &ex)
{
    const TResult a = GetOperand1Value(ex, rdtBoolean);
    if (a.dataType != rdtBoolean)
        return invalidDatatype("Invalid datatype in operator not");
    return TResult::flag(!a.valueBoolean);
}

// ---- Equality: numbers, else flags, else texts; each stage asks for the operands anew ----

TResult TExpressionEngine::staged(const Expression &ex, bool equals, const char *errorText)
{
    // The first stage in which both sides have the wanted type decides. Literals "10" and "10.0"
    // meet as numbers and are equal. A text variable "10" against the literal "10" fails here as
    // text and number, fails next as text and error, then matches as two texts.
    TResult a = GetOperand1Value(ex, rdtDouble);
    TResult b = GetOperand2Value(ex, rdtDouble);
    // A NaN is unequal even to itself, so "==" gives false and "<>" gives true.
    if (a.dataType == rdtDouble && b.dataType == rdtDouble)
        return TResult::flag(equals ? a.valueDouble == b.valueDouble : a.valueDouble != b.valueDouble);
    a = GetOperand1Value(ex, rdtBoolean);
    b = GetOperand2Value(ex, rdtBoolean);
    // For "<>" equals is false, so true against false gives false == false, which is true.
    if (a.dataType == rdtBoolean && b.dataType == rdtBoolean)
        return TResult::flag(equals == (a.valueBoolean == b.valueBoolean));
    // A numeric variable against the literal "abc" gets this far too, but the variable stays a
    // number, so the datatype error follows. An operand that is an expression is evaluated for the
    // third time here.
    a = GetOperand1Value(ex, rdtString);
    b = GetOperand2Value(ex, rdtString);
    if (a.dataType == rdtString && b.dataType == rdtString) {
        // Stored programs rely on "==" ignoring letter case while "<>" respects it.
        if (equals)
            return TResult::flag(a.valueString.toLower() == b.valueString.toLower());
        return TResult::flag(a.valueString != b.valueString);
    }
    return invalidDatatype(errorText);
}

TResult TExpressionEngine::operatorEquals(const Expression &ex)
{
    return staged(ex, true, "Invalid datatype in operator equals");
}

TResult TExpressionEngine::operatorNotEqual(const Expression &ex)
{
    return staged(ex, false, "Invalid datatype in operator not equal");
}

// ---- Comparisons and arithmetic on numbers ----

TResult TExpressionEngine::comparisonOperator(const Expression &ex, bool (*op)(double, double), const char *errorText)
{
    // Serves the four ordering operators, whose lambdas capture nothing because only such lambdas
    // convert to a plain function pointer. Texts are not ordered: the literal "abc" arrives as
    // text and gives the operator's error. With a NaN on either side all four answer false.
    const TResult a = GetOperand1Value(ex, rdtDouble);
    const TResult b = GetOperand2Value(ex, rdtDouble);
    if (a.dataType != rdtDouble || b.dataType != rdtDouble)
        return invalidDatatype(errorText);
    return TResult::flag(op(a.valueDouble, b.valueDouble));
}

TResult TExpressionEngine::numberOperator(const Expression &ex, double (*op)(double, double), const char *errorText)
{
    // The arithmetic is done on doubles, so "7" / "2" gives 3.5. Infinities and NaN count as
    // numbers and pass on into enclosing operators.
    const TResult a = GetOperand1Value(ex, rdtDouble);
    const TResult b = GetOperand2Value(ex, rdtDouble);
    if (a.dataType != rdtDouble || b.dataType != rdtDouble)
        return invalidDatatype(errorText);
    return TResult::number(op(a.valueDouble, b.valueDouble));
}

TResult TExpressionEngine::operatorGreaterThan(const Expression &ex)
{
    return comparisonOperator(
        ex, [](double a, double b) { return a > b; }, "Invalid datatype in operator greater than");
}

TResult TExpressionEngine::operatorLessThan(const Expression &ex)
{
    return comparisonOperator(
        ex, [](double a, double b) { return a < b; }, "Invalid datatype in operator less than");
}

TResult TExpressionEngine::operatorGreaterOrEqual(const Expression &ex)
{
    return comparisonOperator(
        ex, [](double a, double b) { return a >= b; }, "Invalid datatype in operator greater or equal");
}

TResult TExpressionEngine::operatorLessOrEqual(const Expression &ex)
{
    return comparisonOperator(
        ex, [](double a, double b) { return a <= b; }, "Invalid datatype in operator less or equal");
}

TResult TExpressionEngine::operatorAdd(const Expression &ex)
{
    return numberOperator(
        ex, [](double a, double b) { return a + b; }, "Invalid datatype in operator add");
}

TResult TExpressionEngine::operatorSubtract(const Expression &ex)
{
    return numberOperator(
        ex, [](double a, double b) { return a - b; }, "Invalid datatype in operator subtract");
}

TResult TExpressionEngine::operatorMultiply(const Expression &ex)
{
    return numberOperator(
        ex, [](double a, double b) { return a * b; }, "Invalid datatype in operator multiply");
}

TResult TExpressionEngine::operatorDivide(const Expression &ex)
{
    // Division by zero gives an infinity, 0/0 NaN: rules render them as "INF" and "NAN".
    return numberOperator(
        ex, [](double a, double b) { return a / b; }, "Invalid datatype in operator divide");
}

TResult TExpressionEngine::operatorSquareRoot(const Expression &ex)
{
    const TResult a = GetOperand1Value(ex, rdtDouble);
    if (a.dataType != rdtDouble)
        return invalidDatatype("Invalid datatype in operator sqrt");
    // A negative operand gives NaN as a number result, not an error: 9 gives 3, -1 gives NaN.
    return TResult::number(std::sqrt(a.valueDouble));
}

TResult TExpressionEngine::operatorRaiseToPower(const Expression &ex)
{
    // The left operand is the base, so 2 ^ 3 gives 8. A negative base with a fractional exponent
    // gives NaN.
    return numberOperator(
        ex, [](double a, double b) { return std::pow(a, b); }, "Invalid datatype in operator Raise to the Power of ^");
}

// ---- Copying and choosing ----

TResult TExpressionEngine::operatorAssign(const Expression &ex)
{
    // The order of attempts sets the type of a literal: "true" becomes a flag, "12" fails as a
    // flag and becomes a number, "abc" fails as both and stays text. A variable keeps its own
    // type, so a text variable "true" remains text. A nested expression may be evaluated up to
    // three times.
    TResult a = GetOperand1Value(ex, rdtBoolean);
    if (a.dataType == rdtBoolean)
        return a;
    a = GetOperand1Value(ex, rdtDouble);
    if (a.dataType == rdtDouble)
        return a;
    a = GetOperand1Value(ex, rdtString);
    if (a.dataType == rdtString)
        return a;
    return invalidDatatype("Invalid datatype in operator assign");
}

TResult TExpressionEngine::operatorIfElse(const Expression &ex)
{
    const TResult condition = GetOperand1Value(ex, rdtBoolean);
    if (condition.dataType != rdtBoolean)
        return invalidDatatype("Invalid datatype in operator ?");
    // Only the chosen branch is evaluated, so an error in the other has no effect, and the
    // branch's result is returned unchanged, error or not. Literals are asked for as text, so a
    // branch literal "12" is text and an enclosing "+" rejects it, while a numeric variable stays
    // a number.
    return condition.valueBoolean ? GetOperand2Value(ex, rdtString) : GetOperand3Value(ex, rdtString);
}

// ---- Lookup tables of the file's program ----

TResult TExpressionEngine::tableLookup(const Expression &ex, bool dual)
{
    const QString prefix = dual ? QStringLiteral("TLDual: ") : QStringLiteral("TL1: ");
    const TResult table = GetOperand1Value(ex, rdtString);
    const TResult key1 = GetOperand2Value(ex, rdtString);
    const TResult key2 = dual ? GetOperand3Value(ex, rdtString) : TResult();
    // The pointer is also null when the file has no program or the program has no tables, so this
    // message can appear after SetupFileData too.
    if (!programLookupTables)
        return TResult::error(prefix + QStringLiteral("Lookup tables not loaded. SetupFileData needs to be included."));
    if (table.dataType != rdtString)
        return TResult::error(prefix + QStringLiteral("operand1 must be a string"));
    // Table name and keys are lowered before the search, so the tables must hold them in lower
    // case to be found.
    const auto found = programLookupTables->constFind(table.valueString.toLower());
    if (found == programLookupTables->cend())
        return TResult::error(prefix + QStringLiteral("Lookup tables not found: ") + table.valueString);
    QString key = ResultToString(key1).toLower();
    // Two keys are joined by ##, so "Gas" and "North" look up "gas##north", and the order of the
    // operands matters. A numeric key is searched by the text ResultToString gives it, so the
    // table must spell it the same way.
    if (dual)
        key += QStringLiteral("##") + ResultToString(key2).toLower();
    const auto value = found->constFind(key);
    if (value == found->cend())
        return TResult::error(prefix + QStringLiteral("Lookup value not found: ") + key);
    // A found value is text even when it looks like a number, so using it directly under ">" or
    // "*" gives a datatype error.
    return TResult::text(value.value());
}

TResult TExpressionEngine::operatorTableLookup1(const Expression &ex)
{
    return tableLookup(ex, false);
}

TResult TExpressionEngine::operatorTableLookupDual(const Expression &ex)
{
    return tableLookup(ex, true);
}

// ---- Rendering ----

QString TExpressionEngine::ExpressionToString(const Expression *ex) const
{
    // No expression reads as true here, while evaluating a null expression gives an error result.
    if (!ex)
        return QStringLiteral("true");
    return ExpressionToStringInternal(*ex);
}

QString TExpressionEngine::ExpressionToStringInternal(const Expression &ex) const
{
    return renderExpression(ex, 1);
}

QString TExpressionEngine::ParseOperand(const Expression &ex, int index) const
{
    // The index starts at 0 here, unlike in GetOperandValue: 0 is the first operand, 1 the second.
    switch (index) {
    case 0:
        return renderOperand(ex._operand1.get(), 1);
    case 1:
        return renderOperand(ex._operand2.get(), 1);
    default:
        return QStringLiteral("[Invalid operand index: %1]").arg(index);
    }
}

QString TExpressionEngine::renderExpression(const Expression &ex, int depth) const
{
    if (depth > kMaxExpressionDepth)
        return QStringLiteral("Expression nesting too deep");
    // Variable Area.Width, operator > and literal 10 come out as Area.Width > "10". Both operands
    // get the same depth, as only a nested expression adds a level in renderOperand.
    return renderOperand(ex._operand1.get(), depth) + QLatin1Char(' ') + ex._operator + QLatin1Char(' ')
        + renderOperand(ex._operand2.get(), depth);
}

QString TExpressionEngine::renderOperand(const Operand *operand, int depth) const
{
    if (!operand)
        return QStringLiteral("[Invalid operand : null]");
    if (operand->_type == u"variable")
        return operand->_variable;
    if (operand->_type == u"literal")
        return QLatin1Char('"') + operand->_literal + QLatin1Char('"');
    if (operand->_type == u"expression") {
        if (!operand->_expression)
            return QStringLiteral("Invalid expression: null]");
        return renderExpression(*operand->_expression, depth + 1);
    }
    return QStringLiteral("[Invalid operand type: %1]").arg(operand->_type);
}

} // namespace kirn
