// Broken programs report their compile error at the offending token (1-based line and column).
#include "platform/script/interpreter.h"

#include <gtest/gtest.h>

namespace kirn::script {
namespace {

// A program that must not compile, with the position and the full message expected for it. The
// name becomes the suffix of the test's name, so it has to be unique in the list and made of
// letters, digits or underscores.
struct BrokenProgram {
    const char *name;
    const char *source;
    int row;
    int col;
    const char *message;
};

class CompileErrorTest : public testing::TestWithParam<BrokenProgram> { };

TEST_P(CompileErrorTest, ReportsTheOffendingToken)
{
    // Setting the source is kept outside the try block: the error is expected from compile, not
    // from handing over the text.
    const BrokenProgram &program = GetParam();
    Interpreter interpreter;
    interpreter.setSource(QString::fromUtf8(program.source));
    try {
        interpreter.compile();
        // FAIL returns from the test at once, so a program that compiles by mistake is reported
        // once and the last check is skipped.
        FAIL() << "compiled";
    } catch (const CompileError &error) {
        EXPECT_EQ(error.message().toStdString(), program.message);
        EXPECT_EQ(error.row(), program.row);
        EXPECT_EQ(error.col(), program.col);
    }
    // A failed compile must not leave the interpreter claiming that it has a program to run.
    EXPECT_FALSE(interpreter.isCompiled());
}

// The position is that of the token where the problem is noticed. A missing semicolon is reported
// at the start of the next statement, a missing end at the empty line after the last break, an
// unterminated string or comment where it opens. A wrong number of arguments points at the
// routine's name: in "  x := F(1);" that is column 8. An unsuitable var argument points at the
// argument itself. "var a" followed by "var A" clashes because names ignore case, and the message
// quotes the later spelling.
INSTANTIATE_TEST_SUITE_P(Programs, CompileErrorTest,
    testing::Values(
        BrokenProgram { "MissingEnd", "var x;\nbegin\n  x := 1;\n", 4, 1, "'end' expected but end of file found" },
        BrokenProgram { "MissingEndOfRoutine", "procedure P;\nbegin\n  if True then\n", 4, 1,
            "statement expected but end of file found" },
        BrokenProgram {
            "UndeclaredVariable", "var x;\nbegin\n  x := 1;\n  y := x;\nend.", 4, 3, "Undeclared identifier: 'y'" },
        BrokenProgram { "UndeclaredInExpression", "var x;\nbegin\n  x := 1 + Missing * 2;\nend.", 3, 12,
            "Undeclared identifier: 'Missing'" },
        BrokenProgram {
            "UnknownRoutine", "begin\n  DoSomething(1, 2);\nend.", 2, 3, "Undeclared identifier: 'DoSomething'" },
        BrokenProgram { "BadToken", "var x;\nbegin\n  x := 1 ? 2;\nend.", 3, 10, "Illegal character '?'" },
        BrokenProgram { "UnterminatedString", "var s;\nbegin\n  s := 'abc;\nend.", 3, 8, "Unterminated string" },
        BrokenProgram { "UnterminatedComment", "begin\n  { never closed\nend.", 2, 3, "Unterminated comment" },
        BrokenProgram { "MissingSemicolon", "var a, b;\nbegin\n  a := 1\n  b := 2;\nend.", 4, 3,
            "';' expected but identifier 'b' found" },
        BrokenProgram { "MissingThen", "var a;\nbegin\n  if a = 1 a := 2;\nend.", 3, 12,
            "'then' expected but identifier 'a' found" },
        BrokenProgram { "TooManyArguments", "procedure P(a);\nbegin\nend;\nbegin\n  P(1, 2);\nend.", 5, 3,
            "Too many actual parameters" },
        BrokenProgram { "NotEnoughArguments",
            "function F(a, b): Integer;\nbegin\nend;\nvar x;\nbegin\n  x := F(1);\nend.", 6, 8,
            "Not enough actual parameters" },
        BrokenProgram { "VarArgumentNeedsVariable", "procedure P(var a);\nbegin\nend;\nbegin\n  P(1 + 2);\nend.", 5, 7,
            "Variable required" },
        BrokenProgram { "BreakOutsideLoop", "begin\n  Break;\nend.", 2, 3, "BREAK or CONTINUE outside of loop" },
        BrokenProgram { "RecordType", "type\n  TPoint = record\n    x: Integer;\n  end;\nbegin\nend.", 2, 12,
            "Type declarations of records and classes are not supported" },
        BrokenProgram { "TypeWithoutEquals", "type\n  TAmount Double;\nbegin\nend.", 2, 11,
            "'=' expected but identifier 'Double' found" },
        BrokenProgram { "Redeclared", "var a;\nvar A: Integer;\nbegin\nend.", 2, 5, "Identifier redeclared: 'A'" },
        BrokenProgram { "UnsatisfiedForward", "procedure P; forward;\nbegin\nend.", 1, 11,
            "Unsatisfied forward or external declaration: 'P'" },
        BrokenProgram {
            "AssignToConstant", "const C = 1;\nbegin\n  C := 2;\nend.", 3, 3, "Left side cannot be assigned to" },
        BrokenProgram { "ConstantNeedsConstant", "const A = 1;\n  C = A + Length('abc');\nbegin\nend.", 2, 11,
            "Constant expression expected" },
        BrokenProgram { "UnknownExceptionClass", "begin\n  try\n  except\n    on E: EMissing do ;\n  end;\nend.", 4, 5,
            "Undeclared identifier: 'EMissing'" },
        BrokenProgram { "TextAfterEnd", "begin\nend.\nx", 3, 1, "end of file expected but identifier 'x' found" }),
    [](const testing::TestParamInfo<BrokenProgram> &info) { return std::string(info.param.name); });

TEST(CompileErrorNestingTest, DeepNestingIsRefusedNotOverflowed)
{
    Interpreter interpreter;
    // Four ways to reach a depth of 5000: parentheses, a chain of additions, a chain of member
    // accesses and nested blocks. The two chains contain no brackets, but must be refused just the
    // same; a guard that counted brackets alone would let them through.
    const QStringList sources {
        QStringLiteral("var x; begin x := ") + QString(5000, u'(') + u'1' + QString(5000, u')')
            + QStringLiteral("; end."),
        QStringLiteral("var x; begin x := 1") + QStringLiteral("+1").repeated(5000) + QStringLiteral("; end."),
        QStringLiteral("var x; begin x := a") + QStringLiteral(".b").repeated(5000) + QStringLiteral("; end."),
        QStringLiteral("begin ") + QStringLiteral("begin ").repeated(5000) + QStringLiteral("end."),
    };
    for (const QString &source : sources) {
        // One interpreter takes the sources in turn, so a refusal must also leave it able to
        // accept and judge the next program.
        interpreter.setSource(source);
        try {
            interpreter.compile();
            FAIL() << "compiled";
        } catch (const CompileError &error) {
            // The full message is compared, so a program refused for another reason, such as a
            // syntax error or the undeclared "a" of the third source, does not pass for a nesting
            // error.
            EXPECT_EQ(error.message(), QStringLiteral("Nesting too deep"));
        }
    }
}

} // namespace
} // namespace kirn::script
