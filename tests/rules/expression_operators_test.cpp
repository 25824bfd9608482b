/*
 * Evaluates small expression trees against dictionaries filled by hand and checks the type and
 * text of each result, without a file or stored objects. A table of cases covers the operators:
 * each row builds its tree, the engine's CalculateExpressionInternal computes it, and
 * ResultToString gives the text to compare. Failures are ordinary results of type rdtError with a
 * message, not exceptions. The tests after the table cover the conversion of operands, missing
 * nodes, the limit on nesting and the rendering of trees as text.
 */
#include "rules/expression_engine.h"

#include "fixtures/rules/expression_builders.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kirn;
using namespace rules_test;

namespace {

// An engine whose dictionaries hold a few values of each type and one program lookup table.
class ExpressionOperatorsTest : public testing::Test {
protected:
    ExpressionOperatorsTest()
    {
        engine.fileData.insert(QStringLiteral("File.Count"), TResult::number(4));
        engine.fileData.insert(QStringLiteral("File.Name"), TResult::text(QStringLiteral("ABC")));
        engine.fileData.insert(QStringLiteral("File.Flag"), TResult::flag(true));
        // The type stays number and only the null mark is added, so that this value can take part
        // in arithmetic and comparisons as 0.
        TResult nullNumber = TResult::number(0);
        nullNumber.isNull = true;
        engine.fileData.insert(QStringLiteral("File.Null"), nullNumber);
        // The same key is put in the file's and the item's dictionary with different values, 1 and
        // 7, so that a result shows which one was read.
        engine.fileData.insert(QStringLiteral("Shared"), TResult::number(1));
        item.insert(QStringLiteral("Shared"), TResult::number(7));
        // The engine gets the address, not a copy, so the dictionary has to live as long as trees
        // are evaluated. The lookup tables are attached in the same way, but by the tests that
        // need them.
        engine.areaItemData = &item;
        // Table names and keys are in lower case because the operators lower the text they look
        // for: "Rates" and "A" find rates and a. A key of two parts is joined with ##, so "A" and
        // "5" become a##5. The key 4 serves the case where a number variable is used as key.
        tables.insert(QStringLiteral("rates"),
            { { QStringLiteral("a"), QStringLiteral("0.12") }, { QStringLiteral("4"), QStringLiteral("four") },
                { QStringLiteral("a##5"), QStringLiteral("dual") } });
    }

    TExpressionEngine engine;
    TResultDictionary item;
    TProgramLookupTables tables;
};

// One row of the operator table: what to evaluate and what must come out.
struct OperatorCase {
    const char *name;
    // A function instead of a finished tree, because the test framework copies the rows and a
    // unique_ptr cannot be copied. Each run builds a fresh tree.
    std::function<std::unique_ptr<Expression>()> tree;
    // Checked apart from the text, since equal texts can hide different types: "=" turns the
    // literal 12 into a number, while "?" hands the same literal on as a text.
    TResultDatatype type;
    const char *text; // ResultToString of the result
    // Rows may leave this out; false keeps the engine's table pointer unset, for the messages
    // about tables that are not loaded.
    bool withTables = true;
};

// Google Test finds this function through the namespace of OperatorCase and prints the row's name
// when a case fails, in place of the bytes of the struct.
void PrintTo(const OperatorCase &c, std::ostream *os)
{
    *os << c.name;
}

// Most operators replace the error of an operand with their own message, whereas "?" passes on the
// error of the branch it chose. "and" with false and an unknown variable is therefore an error,
// not false: a first operand cannot shield the second. Equality tries the types in turn: 4 and
// "4.0" agree as numbers, but 4 and "abc" share no type and give an error. Division by zero and
// the root of a negative number are numeric results, INF, -INF or NAN, and not errors.
const OperatorCase kOperatorCases[] = {
    // Flags: operands asked for as flags, both evaluated, no short-circuit.
    { "and of true and FALSE", [] { return Op("and", Lit("true"), Lit("FALSE")); }, rdtBoolean, "false" },
    { "and of two trues", [] { return Op("and", Lit("TRUE"), Var("File.Flag")); }, rdtBoolean, "true" },
    { "and evaluates its second operand", [] { return Op("and", Lit("false"), Var("Unknown")); }, rdtError,
        "Invalid datatype in operator and" },
    { "or of false and true", [] { return Op("or", Lit("false"), Lit("true")); }, rdtBoolean, "true" },
    { "or of a non-flag literal", [] { return Op("or", Lit("yes"), Lit("true")); }, rdtError,
        "Invalid datatype in operator or" },
    { "not of true", [] { return Op("not", Lit("true")); }, rdtBoolean, "false" },
    { "not of a number", [] { return Op("not", Var("File.Count")); }, rdtError, "Invalid datatype in operator not" },
    // Equality in stages: numbers, flags, texts.
    { "== ignores letter case", [] { return Op("==", Lit("ABC"), Lit("abc")); }, rdtBoolean, "true" },
    { "<> respects letter case", [] { return Op("<>", Lit("ABC"), Lit("abc")); }, rdtBoolean, "true" },
    { "<> of equal texts", [] { return Op("<>", Var("File.Name"), Lit("ABC")); }, rdtBoolean, "false" },
    { "== of a number variable and 4.0", [] { return Op("==", Var("File.Count"), Lit("4.0")); }, rdtBoolean, "true" },
    { "== of a number and a text", [] { return Op("==", Var("File.Count"), Lit("abc")); }, rdtError,
        "Invalid datatype in operator equals" },
    { "<> of a number and a text", [] { return Op("<>", Var("File.Count"), Lit("abc")); }, rdtError,
        "Invalid datatype in operator not equal" },
    { "== of flags written differently", [] { return Op("==", Lit("true"), Var("File.Flag")); }, rdtBoolean, "true" },
    { "<> of different flags", [] { return Op("<>", Lit("false"), Var("File.Flag")); }, rdtBoolean, "true" },
    { "== of NaN and NaN", [] { return Op("==", Sub(Op("/", Lit("0"), Lit("0"))), Sub(Op("/", Lit("0"), Lit("0")))); },
        rdtBoolean, "false" },
    { "<> of NaN and 1", [] { return Op("<>", Sub(Op("/", Lit("0"), Lit("0"))), Lit("1")); }, rdtBoolean, "true" },
    // Comparisons of numbers; a null number computes as 0.
    { "> of 3 and 2", [] { return Op(">", Lit("3"), Lit("2")); }, rdtBoolean, "true" },
    { "< of 3 and 2", [] { return Op("<", Lit("3"), Lit("2")); }, rdtBoolean, "false" },
    { ">= of equal numbers", [] { return Op(">=", Lit("2"), Lit("2.0")); }, rdtBoolean, "true" },
    { "<= of a null number and 0", [] { return Op("<=", Var("File.Null"), Lit("0")); }, rdtBoolean, "true" },
    { "> of NaN and 1", [] { return Op(">", Sub(Op("/", Lit("0"), Lit("0"))), Lit("1")); }, rdtBoolean, "false" },
    { "> of a text", [] { return Op(">", Lit("abc"), Lit("1")); }, rdtError,
        "Invalid datatype in operator greater than" },
    { "< of a flag", [] { return Op("<", Var("File.Flag"), Lit("1")); }, rdtError,
        "Invalid datatype in operator less than" },
    { ">= of a text", [] { return Op(">=", Lit("1"), Lit("x")); }, rdtError,
        "Invalid datatype in operator greater or equal" },
    { "<= of a text", [] { return Op("<=", Lit("1"), Lit("x")); }, rdtError,
        "Invalid datatype in operator less or equal" },
    // Arithmetic.
    { "+ of 1.5 and 2", [] { return Op("+", Lit("1.5"), Lit("2")); }, rdtDouble, "3.5" },
    { "+ with a decimal comma", [] { return Op("+", Lit("1,5"), Lit("2")); }, rdtError,
        "Invalid datatype in operator add" },
    { "+ without second operand", [] { return Op("+", Lit("1")); }, rdtError, "Invalid datatype in operator add" },
    { "- of 10 and 4", [] { return Op("-", Lit("10"), Lit("4")); }, rdtDouble, "6" },
    { "- of a text", [] { return Op("-", Lit("a"), Lit("4")); }, rdtError, "Invalid datatype in operator subtract" },
    { "* of 2.5 and 4", [] { return Op("*", Lit("2.5"), Lit("4")); }, rdtDouble, "10" },
    { "* of a text", [] { return Op("*", Lit("2"), Lit("b")); }, rdtError, "Invalid datatype in operator multiply" },
    { "/ of 1 by 0", [] { return Op("/", Lit("1"), Lit("0")); }, rdtDouble, "INF" },
    { "/ of -1 by 0", [] { return Op("/", Lit("-1"), Lit("0")); }, rdtDouble, "-INF" },
    { "/ of 0 by 0", [] { return Op("/", Lit("0"), Lit("0")); }, rdtDouble, "NAN" },
    { "/ of 1 by 3", [] { return Op("/", Lit("1"), Lit("3")); }, rdtDouble, "0.333333333333333" },
    { "/ of a text", [] { return Op("/", Lit("1"), Lit("c")); }, rdtError, "Invalid datatype in operator divide" },
    { "sqrt of 16", [] { return Op("sqrt", Lit("16")); }, rdtDouble, "4" },
    { "sqrt of -4", [] { return Op("sqrt", Lit("-4")); }, rdtDouble, "NAN" },
    { "sqrt of a text", [] { return Op("sqrt", Lit("x")); }, rdtError, "Invalid datatype in operator sqrt" },
    { "^ of 2 and 10", [] { return Op("^", Lit("2"), Lit("10")); }, rdtDouble, "1024" },
    { "^ with exponent 0", [] { return Op("^", Lit("5"), Lit("0")); }, rdtDouble, "1" },
    { "^ of a negative base and 0.5", [] { return Op("^", Lit("-8"), Lit("0.5")); }, rdtDouble, "NAN" },
    { "^ of a text", [] { return Op("^", Lit("x"), Lit("2")); }, rdtError,
        "Invalid datatype in operator Raise to the Power of ^" },
    // Copying: a flag first, then a number, then a text.
    { "= of 12", [] { return Op("=", Lit("12")); }, rdtDouble, "12" },
    { "= of TRUE", [] { return Op("=", Lit("TRUE")); }, rdtBoolean, "true" },
    { "= of abc", [] { return Op("=", Lit("abc")); }, rdtString, "abc" },
    { "= of an unknown variable", [] { return Op("=", Var("Unknown")); }, rdtError,
        "Invalid datatype in operator assign" },
    // Choosing: a literal branch is a text, a variable keeps its type, errors pass through.
    { "? of yes", [] { return Op("?", Lit("yes"), Lit("1"), Lit("2")); }, rdtError, "Invalid datatype in operator ?" },
    { "? of TRUE with a number variable", [] { return Op("?", Lit("TRUE"), Var("File.Count"), Lit("x")); }, rdtDouble,
        "4" },
    { "? of false with a literal 12", [] { return Op("?", Lit("false"), Var("File.Count"), Lit("12")); }, rdtString,
        "12" },
    { "? passes the chosen error on", [] { return Op("?", Lit("true"), Var("Unknown"), Lit("1")); }, rdtError,
        "Property not found Unknown" },
    { "? without the chosen operand", [] { return Op("?", Lit("true")); }, rdtError, "Operator not assigned" },
    // Lookup tables.
    { "tl1 of Rates and A", [] { return Op("tl1", Lit("Rates"), Lit("A")); }, rdtString, "0.12" },
    { "tl1 with a number key", [] { return Op("tl1", Lit("rates"), Var("File.Count")); }, rdtString, "four" },
    { "tl1 of a number table name", [] { return Op("tl1", Var("File.Count"), Lit("A")); }, rdtError,
        "TL1: operand1 must be a string" },
    { "tl1 of an unknown table", [] { return Op("tl1", Lit("Missing"), Lit("A")); }, rdtError,
        "TL1: Lookup tables not found: Missing" },
    { "tl1 of an unknown key", [] { return Op("tl1", Lit("Rates"), Lit("Zzz")); }, rdtError,
        "TL1: Lookup value not found: zzz" },
    { "tl1 without tables", [] { return Op("tl1", Var("File.Count"), Lit("A")); }, rdtError,
        "TL1: Lookup tables not loaded. SetupFileData needs to be included.", false },
    { "tl2 of Rates, A and 5", [] { return Op("tl2", Lit("Rates"), Lit("A"), Lit("5")); }, rdtString, "dual" },
    { "tl2 of an unknown key", [] { return Op("tl2", Lit("Rates"), Lit("B"), Lit("5")); }, rdtError,
        "TLDual: Lookup value not found: b##5" },
    { "tl2 of an unknown table", [] { return Op("tl2", Lit("Other"), Lit("B"), Lit("5")); }, rdtError,
        "TLDual: Lookup tables not found: Other" },
    { "tl2 of a flag table name", [] { return Op("tl2", Var("File.Flag"), Lit("B"), Lit("5")); }, rdtError,
        "TLDual: operand1 must be a string" },
    { "tl2 without tables", [] { return Op("tl2", Lit("Rates"), Lit("A"), Lit("5")); }, rdtError,
        "TLDual: Lookup tables not loaded. SetupFileData needs to be included.", false },
    // Operators and operands that are not known.
    { "AND in capitals", [] { return Op("AND", Lit("true"), Lit("true")); }, rdtError, "Invalid operator AND" },
    { "an operand type in capitals",
        [] {
            auto tree = Op("=", Lit("1"));
            // Changed after building, because the type has to differ from the valid one in its
            // capital letter alone. Operand types, like operator names, are matched with letter
            // case.
            tree->_operand1->_type = QStringLiteral("Literal");
            return tree;
        },
        rdtError, "Invalid datatype in operator assign" },
    { "the item's value before the file's", [] { return Op("=", Var("Shared")); }, rdtDouble, "7" },
};

// Joins the filled engine of the fixture with the table row as parameter.
class OperatorTable : public ExpressionOperatorsTest, public testing::WithParamInterface<OperatorCase> { };

TEST_P(OperatorTable, GivesTheTypeAndTextOfThePart)
{
    const OperatorCase &c = GetParam();
    // The check for missing tables comes before that of the operands: the row "tl1 without tables"
    // has a number as table name and still gets the message about tables not loaded.
    if (c.withTables)
        engine.programLookupTables = &tables;
    // Held in a variable, since the engine receives a bare pointer and the tree must outlive the
    // call.
    const auto tree = c.tree();
    const TResult result = engine.CalculateExpressionInternal(tree.get());
    EXPECT_EQ(result.dataType, c.type);
    EXPECT_EQ(ResultToString(result), QString::fromUtf8(c.text));
}

// A new row in the array becomes a test without further registration. The tests are numbered by
// position, so a row inserted in the middle shifts the numbers of those behind it.
INSTANTIATE_TEST_SUITE_P(Operators, OperatorTable, testing::ValuesIn(kOperatorCases));

TEST_F(ExpressionOperatorsTest, OperandValuesFollowTheRequiredType)
{
    // "+" uses two operands; the third is there so that an operand can be read at each valid
    // index. The operator itself is not evaluated here.
    const auto tree = Op("+", Lit("yes"), Var("File.Null"), Lit("2.5"));
    // The required type guides literals only. "yes" asked for as a number comes back as a text,
    // which leaves the refusal to the operator, but asked for as a flag it is an error at once.
    // "2.5" becomes a text or a number as required. Indexes count from 1, so 4 is out of range.
    struct {
        TResultDatatype required;
        int index;
        TResultDatatype type;
        QString text;
    } const cases[] = {
        { rdtDouble, 1, rdtString, QStringLiteral("yes") },
        { rdtBoolean, 1, rdtError, QStringLiteral("Could not convert yes to required data type boolean.") },
        { rdtError, 1, rdtError, QStringLiteral("Required data type Error is not supported.") },
        { rdtString, 3, rdtString, QStringLiteral("2.5") },
        { rdtDouble, 3, rdtDouble, QStringLiteral("2.5") },
        { rdtBoolean, 2, rdtDouble, QStringLiteral("0") }, // a variable keeps its own type
        { rdtDouble, 4, rdtError, QStringLiteral("Invalid operand index 4") },
    };
    for (const auto &c : cases) {
        const TResult value = engine.GetOperandValue(*tree, c.required, c.index);
        EXPECT_EQ(value.dataType, c.type) << c.index << " " << c.required;
        EXPECT_EQ(ResultToString(value), c.text) << c.index << " " << c.required;
    }
    // The text of a null number is "0", so the null mark needs a check of its own: it has to
    // survive the reading of the operand.
    EXPECT_TRUE(engine.GetOperand2Value(*tree, rdtDouble).isNull);
    const auto invalidType = Op("=", nullptr);
    invalidType->_operand1 = Lit("1");
    // Neither a literal, a variable nor a nested expression: an unknown type gives an error result
    // and is not taken for a literal.
    invalidType->_operand1->_type = QStringLiteral("constant");
    EXPECT_EQ(engine.GetOperand1Value(*invalidType, rdtDouble).valueError, QStringLiteral("Invalid operand type"));
}

TEST_F(ExpressionOperatorsTest, MissingTreeAndSubExpressionAreErrors)
{
    EXPECT_EQ(engine.CalculateExpressionInternal(nullptr).valueError, QStringLiteral("Unassigned expression"));
    // The condition picks the empty sub-expression, and "?" hands its error on unchanged, so the
    // message is the same as for a missing tree.
    const auto tree = Op("?", Lit("true"), Sub(nullptr));
    EXPECT_EQ(engine.CalculateExpressionInternal(tree.get()).valueError, QStringLiteral("Unassigned expression"));
}

// A chain of "?" nodes, each choosing its nested node, ending in the literal 1.
std::unique_ptr<Expression> NestedChoices(int depth)
{
    // The innermost node is level one, and each pass of the loop wraps one more around it: a depth
    // of 3 gives two "?" nodes around the "=".
    auto tree = Op("=", Lit("1"));
    for (int i = 1; i < depth; ++i)
        tree = Op("?", Lit("true"), Sub(std::move(tree)));
    return tree;
}

TEST_F(ExpressionOperatorsTest, NestingIsCappedAtFiveHundredLevels)
{
    // Exactly at the limit the tree still computes, and the literal 1 travels up through all the
    // choices.
    const auto deepest = NestedChoices(TExpressionEngine::kMaxExpressionDepth);
    EXPECT_EQ(ResultToString(engine.CalculateExpressionInternal(deepest.get())), QStringLiteral("1"));
    // One level more is refused. The "?" nodes pass the error of their chosen branch on, so the
    // message from the deepest point arrives at the top unaltered.
    const auto tooDeep = NestedChoices(TExpressionEngine::kMaxExpressionDepth + 1);
    const TResult result = engine.CalculateExpressionInternal(tooDeep.get());
    EXPECT_EQ(result.dataType, rdtError);
    EXPECT_EQ(result.valueError, QStringLiteral("Expression nesting too deep"));
    // The engine is usable again afterwards.
    EXPECT_EQ(ResultToString(engine.CalculateExpressionInternal(deepest.get())), QStringLiteral("1"));
    // Rendering has a limit as well: the text carries a notice instead of the call descending
    // through all 2000 levels. The temporary tree lives until the end of the whole statement, so
    // the bare pointer stays valid during the call.
    EXPECT_TRUE(engine.ExpressionToString(NestedChoices(2000).get()).contains(QStringLiteral("nesting too deep")));
}

TEST_F(ExpressionOperatorsTest, TreesRenderAsOperandOperatorOperand)
{
    // Variables are rendered bare and literals in quotes. Nested parts get no parentheses, so (a +
    // 1) * 2 reads like a + 1 * 2, and the text cannot be used to rebuild a tree. A third operand
    // is left out, a missing second one is named as invalid even for "not", and a missing tree
    // reads "true".
    struct {
        std::unique_ptr<Expression> tree;
        QString text;
    } cases[] = {
        { nullptr, QStringLiteral("true") },
        { Op("+", Var("File.ZIP"), Lit("10")), QStringLiteral("File.ZIP + \"10\"") },
        { Op("not", Var("X")), QStringLiteral("X not [Invalid operand : null]") },
        { Op("*", Sub(Op("+", Var("a"), Lit("1"))), Lit("2"), Lit("never")), QStringLiteral("a + \"1\" * \"2\"") },
        { Op("?", Sub(nullptr), Lit("x")), QStringLiteral("Invalid expression: null] ? \"x\"") },
    };
    // Taken by reference, because the rows own their trees and cannot be copied.
    for (const auto &c : cases)
        EXPECT_EQ(engine.ExpressionToString(c.tree.get()), c.text);
    auto odd = Op("==", Lit("1"), Lit("2"));
    // The renderer writes an unknown operand type into the text and carries on, so the rest of the
    // tree stays readable.
    odd->_operand2->_type = QStringLiteral("constant");
    EXPECT_EQ(engine.ExpressionToString(odd.get()), QStringLiteral("\"1\" == [Invalid operand type: constant]"));
    // 2 is out of range here, while GetOperandValue accepts it as the second operand: the two
    // methods count their operands differently.
    EXPECT_EQ(engine.ParseOperand(*odd, 2), QStringLiteral("[Invalid operand index: 2]"));
}

} // namespace
