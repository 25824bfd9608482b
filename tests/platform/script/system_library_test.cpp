// The system library as scripts use it: each expression is evaluated by a script and compared with
// the value Delphi's routine of that name gives; failures compare the message.
#include "platform/script/interpreter.h"

#include <gtest/gtest.h>

namespace kirn::script {
namespace {

// Evaluates Pascal snippets in an interpreter and compares the text of the result, or of the
// error, with a fixed string. A snippet becomes the body of a script function F, which is set as
// the source, looked up and called; its result is read back as text. The tables of cases go
// through expectAll, which is told by a member pointer whether to expect a value or a failure. One
// interpreter serves all cases of a test, and each evaluation replaces its source. The last test
// compiles calls to unknown names and scans the list of registered names instead.
class SystemLibraryTest : public ::testing::Test {
protected:
    // The text form of what the script function returns.
    QString evaluate(const QString &declarations, const QString &body)
    {
        // The header takes row 1, the declarations row 2, even when they are empty, and begin row
        // 3, so the body starts on row 4. A test that checks an error's row depends on this
        // layout.
        interpreter.setSource(QStringLiteral("function F: Variant;\n") + declarations + QStringLiteral("\nbegin\n")
            + body + QStringLiteral("\nend;\n"));
        return interpreter.call(interpreter.findRoutine(QStringLiteral("F"))).toString();
    }
    QString expression(const char *text)
    {
        // The text is decoded as UTF-8, which lets a case hold letters outside ASCII as escaped
        // bytes.
        return evaluate(QString(), QStringLiteral("Result := ") + QString::fromUtf8(text) + u';');
    }
    // Runs the expression for its error alone and drops the value. Only a RuntimeError is turned
    // into its message; an expression that succeeds gives a text that matches no expected message,
    // so the case fails visibly.
    QString failure(const char *text)
    {
        try {
            expression(text);
        } catch (const RuntimeError &error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    }

    Interpreter interpreter;
};

// One row of a table: the Pascal expression, which also labels a failure, and the text it must
// give or the message it must raise.
struct Case {
    const char *expression;
    const char *expected;
};

// The member pointer chooses between expression and failure, so both kinds of table share one
// loop. EXPECT_EQ lets the remaining cases run after a mismatch.
void expectAll(
    SystemLibraryTest &test, std::initializer_list<Case> cases, QString (SystemLibraryTest::*run)(const char *))
{
    for (const Case &c : cases)
        EXPECT_EQ((test.*run)(c.expression).toStdString(), c.expected) << c.expression;
}

// Makes the two protected helpers public, since the tests name them as
// &SystemLibraryCases::expression and pass them to a free function. The pointers still have the
// base class's type, which is what expectAll takes.
class SystemLibraryCases : public SystemLibraryTest {
public:
    using SystemLibraryTest::expression;
    using SystemLibraryTest::failure;
};

TEST_F(SystemLibraryCases, TextRoutines)
{
    // Copy counts from 1, treats start 0 as 1 and clips the count to the text: from 4, ten
    // characters of Hello give lo. StringReplace does not look again at what it has put in, so
    // replacing a by ab in aaa ends with ababab. The UTF-8 literals are split after the escape
    // because a C++ hex escape would otherwise take the following b and c as further digits.
    expectAll(*this,
        {
            { "Copy('Hello', 2, 3)", "ell" },
            { "Copy('Hello', 0, 2)", "He" },
            { "Copy('Hello', 4, 10)", "lo" },
            { "Copy('Hello', 6, 1)", "" },
            { "Copy('Hello', 2, -1)", "" },
            { "Pos('l', 'Hello')", "3" },
            { "Pos('', 'Hello')", "0" },
            { "Pos('x', 'Hello')", "0" },
            { "UpperCase('\xC3\xA4"
              "bc')",
                "\xC3\xA4"
                "BC" },
            { "LowerCase('\xC3\x84"
              "BC')",
                "\xC3\x84"
                "bc" },
            { "Trim(#9' a b '#13#10)", "a b" },
            { "TrimLeft('  a ')", "a " },
            { "TrimRight('  a ')", "  a" },
            { "IntToStr(-42)", "-42" },
            { "StrToInt(' 12')", "12" },
            { "StrToInt('$FF')", "255" },
            { "StrToInt('-0x10')", "-16" },
            { "StrToIntDef('x', 7)", "7" },
            { "FloatToStr(0.1)", "0.1" },
            { "FloatToStr(1/3)", "0.333333333333333" },
            { "FloatToStr(1e20)", "1E20" },
            { "FloatToStr(0.00001)", "1E-5" },
            { "StrToFloat(' 1.5e3 ')", "1500" },
            { "StrToFloatDef('1,5', 2.5)", "2.5" },
            { "StringReplace('aXbxc', 'x', '-', [rfReplaceAll, rfIgnoreCase])", "a-b-c" },
            { "StringReplace('aXbxc', 'x', '-', [])", "aXb-c" },
            { "StringReplace('aaa', 'a', 'ab', [rfReplaceAll])", "ababab" },
            { "QuotedStr('it''s')", "'it''s'" },
            { "Chr(65) + Chr(66)", "AB" },
            { "Ord('A')", "65" },
            { "CompareText('abc', 'ABD')", "-1" },
            { "CompareText('abcd', 'ABC')", "1" },
            { "SameText('Hello', 'hELLO')", "True" },
        },
        &SystemLibraryCases::expression);
    // Delete changes its variable in place. Removing two characters from position 2 of Hello
    // leaves Hlo, position 0 changes nothing, and a count past the end stops there, which leaves
    // Hel.
    EXPECT_EQ(evaluate(QStringLiteral("var s;"),
                  QStringLiteral("s := 'Hello'; Delete(s, 2, 2); Result := s; s := 'Hello'; Delete(s, 0, 1);"
                                 "Result := Result + ',' + s; Delete(s, 4, 10); Result := Result + ',' + s;"))
                  .toStdString(),
        "Hlo,Hello,Hel");
    // Position 3 puts XY before the third character; a position past the end, here 99, appends.
    EXPECT_EQ(evaluate(QStringLiteral("var s, t;"),
                  QStringLiteral("s := 'Hello'; Insert('XY', s, 3); t := 'Hello'; Insert('!', t, 99);"
                                 "Result := s + ',' + t;"))
                  .toStdString(),
        "HeXYllo,Hello!");
    // A blank is accepted before the number but not after it. 2147483648 is one above the largest
    // 32-bit integer, and the decimal separator is a dot whatever the locale of a reader may
    // suggest.
    expectAll(*this,
        {
            { "StrToInt('12 ')", "'12 ' is not a valid integer value" },
            { "StrToInt('2147483648')", "'2147483648' is not a valid integer value" },
            { "StrToFloat('1,5')", "'1,5' is not a valid floating point value" },
        },
        &SystemLibraryCases::failure);
}

TEST_F(SystemLibraryCases, FormatAndFormatFloat)
{
    // An explicit index also moves the position for what follows: after %0:s the plain %s takes
    // argument 1, hence b a b. The star takes its width from the arguments, so 4 pads 42 to four
    // places. FormatFloat rounds halves away from zero, 2.5 to 3 and -2.25 to (2.3), where Round
    // would go to the even number. It rounds 1.005 up to 1.01 although the nearest double lies
    // slightly below 1.005. A value that rounds to zero loses its minus sign.
    expectAll(*this,
        {
            { "Format('%d items', [3])", "3 items" },
            { "Format('%5.2f|%-4s|%x', [3.14159, 'ab', 255])", " 3.14|ab  |FF" },
            { "Format('%.3d', [7])", "007" },
            { "Format('%s=%g', ['x', 0.5])", "x=0.5" },
            { "Format('%e', [1234.5])", "1.23450000000000E+003" },
            { "Format('%n', [1234567.5])", "1,234,567.50" },
            { "Format('%1:s %0:s %s', ['a', 'b'])", "b a b" },
            { "Format('%*d|', [4, 42])", "  42|" },
            { "Format('100%%', [])", "100%" },
            { "FormatFloat('0.00', 1.005)", "1.01" },
            { "FormatFloat('0.00', 2.5)", "2.50" },
            { "FormatFloat('#,##0.00', 1234567.891)", "1,234,567.89" },
            { "FormatFloat('0.##', 2.5)", "2.5" },
            { "FormatFloat('#.##', 0.5)", ".5" },
            { "FormatFloat('0', -0.4)", "0" },
            { "FormatFloat('0', 2.5)", "3" },
            { "FormatFloat('0.0;(0.0)', -2.25)", "(2.3)" },
            { "FormatFloat('0.0;(0.0);''zero''', 0)", "zero" },
            { "FormatFloat('0.00E+00', 12345)", "1.23E+04" },
            { "FormatFloat('\"$\"#,##0', 1234)", "$1,234" },
            { "FormatFloat('000', 7)", "007" },
            { "FormatFloat('', 0.25)", "0.25" },
        },
        &SystemLibraryCases::expression);
    // The message quotes the failing specifier, not the whole format: with one argument for two
    // %d, it names the second %d alone.
    expectAll(*this,
        {
            { "Format('%d', [1.5])", "Format '%d' invalid or incompatible with argument" },
            { "Format('%f', ['x'])", "Format '%f' invalid or incompatible with argument" },
            { "Format('%d %d', [1])", "No argument for format '%d'" },
        },
        &SystemLibraryCases::failure);
}

TEST_F(SystemLibraryCases, NumberRoutines)
{
    // Round takes halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and it also
    // accepts a number held as text. Trunc and Int cut towards zero. Sqrt(-1) and Ln(0) return NAN
    // and -INF as values and raise nothing.
    expectAll(*this,
        {
            { "Abs(-3)", "3" },
            { "Abs(-2.5)", "2.5" },
            { "Round(2.5)", "2" },
            { "Round(3.5)", "4" },
            { "Round(-2.5)", "-2" },
            { "Round('7.5')", "8" },
            { "Trunc(-2.7)", "-2" },
            { "Int(-2.7)", "-2" },
            { "Frac(2.75)", "0.75" },
            { "Sqrt(16)", "4" },
            { "Sqrt(-1)", "NAN" },
            { "Power(2, 10)", "1024" },
            { "Power(4, 0.5)", "2" },
            { "Min(3, 7)", "3" },
            { "Max(2.5, 1)", "2.5" },
            { "Sqr(12)", "144" },
            { "Sqr(1.5)", "2.25" },
            { "Exp(0)", "1" },
            { "Ln(1)", "0" },
            { "Ln(0)", "-INF" },
        },
        &SystemLibraryCases::expression);
    // The division itself yields infinity without an error; it is Round that raises, because
    // infinity has no integer form.
    EXPECT_EQ(failure("Round(1/0)").toStdString(), "Invalid floating point operation");
}

TEST_F(SystemLibraryCases, DateRoutinesUseIsoDates)
{
    // A date is a count of days with the time as its fraction: 1900-01-01 is day 2, 0.5 is noon
    // and 0.75 is 18:00. Adding 1.5/86400 adds a second and a half, printed as 01.500. In a
    // format, mm means the month unless it follows the hour, where it means minutes, so h:mm gives
    // 6:00. The c format leaves out the time when it is midnight.
    expectAll(*this,
        {
            { "DateToStr(EncodeDate(2024, 2, 29))", "2024-02-29" },
            { "EncodeDate(1900, 1, 1) + 0", "1900-01-01" },
            { "Trunc(EncodeDate(1900, 1, 1))", "2" },
            { "FormatDateTime('dd/mm/yyyy hh:nn', EncodeDate(2024, 3, 5) + 0.5)", "05-03-2024 12:00" },
            { "FormatDateTime('d mmm yy, dddd', EncodeDate(2024, 3, 5))", "5 Mar 24, Tuesday" },
            { "FormatDateTime('h:mm am/pm', EncodeDate(2024, 3, 5) + 0.75)", "6:00 pm" },
            { "FormatDateTime('yyyy-mm-dd\"T\"hh:nn:ss.zzz', EncodeDate(2024, 3, 5) + 0.5 + 1.5/86400)",
                "2024-03-05T12:00:01.500" },
            { "FormatDateTime('c', EncodeDate(2024, 3, 5))", "2024-03-05" },
            { "FormatDateTime('mmmm', EncodeDate(2024, 12, 1))", "December" },
            { "DateToStr(StrToDate('2024-03-05'))", "2024-03-05" },
            { "Frac(Date)", "0" },
            { "Now >= Date", "True" },
        },
        &SystemLibraryCases::expression);
    // DecodeDate returns its parts through the three variables, so this needs declarations and a
    // body of several statements. The %d specifiers show that the parts are plain integers,
    // without leading zeros.
    EXPECT_EQ(
        evaluate(QStringLiteral("var y, m, d;"),
            QStringLiteral("DecodeDate(EncodeDate(2024, 3, 5), y, m, d); Result := Format('%d/%d/%d', [y, m, d]);"))
            .toStdString(),
        "2024/3/5");
    // 2023 is not a leap year, so its February has no day 29. StrToDate reads the year-month-day
    // form and rejects the dotted one.
    expectAll(*this,
        {
            { "EncodeDate(2023, 2, 29)", "Invalid argument to date encode" },
            { "StrToDate('05.03.2024')", "'05.03.2024' is not a valid date" },
        },
        &SystemLibraryCases::failure);
}

TEST_F(SystemLibraryCases, VariantRoutines)
{
    // Elements of a varVariant array start as Empty, those of a varInteger array as 0. VarArrayOf
    // counts from 0, so two elements give a high bound of 1. Null and Unassigned are different
    // values: VarIsNull is false for Unassigned, and their type codes differ.
    expectAll(*this,
        {
            { "VarArrayLowBound(VarArrayCreate([1, 3], varVariant), 1)", "1" },
            { "VarArrayHighBound(VarArrayCreate([1, 3], varVariant), 1)", "3" },
            { "VarIsEmpty(VarArrayCreate([1, 3], varVariant)[2])", "True" },
            { "VarArrayCreate([0, 1], varInteger)[1]", "0" },
            { "VarArrayHighBound(VarArrayOf([1, 'a']), 1)", "1" },
            { "VarArrayOf([1, 'a'])[1]", "a" },
            { "VarIsNull(Null)", "True" },
            { "VarIsNull(Unassigned)", "False" },
            { "VarIsEmpty(Unassigned)", "True" },
            { "VarToStr(Null)", "" },
            { "VarType(Unassigned)", "0" },
            { "VarType(Null)", "1" },
            { "VarType(1)", "3" },
            { "VarType(1.5)", "5" },
            { "VarType(True)", "11" },
            { "VarType('a')", "258" },
            { "VarType(VarArrayOf([1]))", "8204" },
            { "VarType(EncodeDate(2024, 1, 1))", "7" },
        },
        &SystemLibraryCases::expression);
    // The array has one dimension, so asking for the bound of dimension 2 is the error.
    EXPECT_EQ(
        failure("VarArrayHighBound(VarArrayOf([1]), 2)").toStdString(), "Variant or safe array index out of bounds");
}

TEST_F(SystemLibraryCases, StringLists)
{
    const QString declarations = QStringLiteral("var L, R;");
    struct ListCase {
        const char *body;
        const char *expected;
    };
    // IndexOf and Values ignore case. Assigning an empty text through Values removes the entry,
    // and a comma at the end of CommaText adds an empty item. Without StrictDelimiter a blank
    // separates items as well, so 'a b;c' gives three, with it two. Text splits at CRLF, LF or CR
    // alone, but writes CRLF after every line: one, two and three come to 5 + 5 + 7 = 17
    // characters. In the last case the item must outlive the list it was read from.
    const ListCase cases[] = {
        { "L.Add('b'); L.Add('A'); L.Add('c'); L.Sort; Result := L.CommaText;", "A,b,c" },
        { "L.Add('a'); Result := L.Add('b');", "1" },
        { "L.Add('a'); L.Add('b'); Result := L.IndexOf('B');", "1" },
        { "L.Add('a'); Result := L.IndexOf('z');", "-1" },
        { "L.Add('a'); L.Add('b'); L.Add('c'); L.Delete(0); Result := IntToStr(L.Count) + L[0] + L.Strings[1];",
            "2bc" },
        { "L.Add('a'); L[0] := 'z'; Result := L.Strings[0];", "z" },
        { "L.Add('a'); L.Clear; Result := L.Count;", "0" },
        { "L.CommaText := 'x, \"y z\",w,\"q\"\"t\"'; Result := IntToStr(L.Count) + '|' + L[1] + '|' + L[3];",
            "4|y z|q\"t" },
        { "L.Add('x'); L.Add('y z'); L.Add(''); L.Add('a,b'); Result := L.CommaText;", "x,\"y z\",,\"a,b\"" },
        { "L.CommaText := 'a,'; Result := L.Count;", "2" },
        { "L.Delimiter := ';'; L.StrictDelimiter := True; L.DelimitedText := 'a b;c'; "
          "Result := IntToStr(L.Count) + L[0];",
            "2a b" },
        { "L.Delimiter := ';'; L.DelimitedText := 'a b;c'; Result := IntToStr(L.Count) + L[0];", "3a" },
        { "L.Add('x'); L.Add('y z'); L.Delimiter := '|'; Result := L.DelimitedText;", "x|\"y z\"" },
        { "L.Values['k'] := 'v'; L.Values['n'] := 'w'; Result := L.Values['K'] + L.Names[1] + L.Text;",
            "vnk=v\r\nn=w\r\n" },
        { "L.Values['k'] := 'v'; L.Values['k'] := ''; Result := L.Count;", "0" },
        { "L.Add('plain'); Result := '[' + L.Names[0] + L.Values['plain'] + ']';", "[]" },
        { "L.Text := 'one'#13#10'two'#10'three'#13; Result := IntToStr(L.Count) + L[2] + IntToStr(Length(L.Text));",
            "3three17" },
        { "R := TStringList.Create; R.Add('a'); L.Add(R[0]); R.Free; Result := L[0] + L.ClassName;",
            "aTVeltrinStringList" },
    };
    for (const ListCase &c : cases) {
        // Each body gets a fresh list in L and must set Result before the added L.Free runs.
        EXPECT_EQ(evaluate(declarations,
                      QStringLiteral("L := TVeltrinStringList.CreateList;\n") + QString::fromUtf8(c.body)
                          + QStringLiteral("\nL.Free;"))
                      .toStdString(),
            c.expected)
            << c.body;
    }
    try {
        evaluate(declarations, QStringLiteral("L := TVeltrinStringList.CreateList;\nL.Add('a');\nResult := L[5];"));
        // Without this the test would pass when no error is raised, as the checks are inside the
        // handler.
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("List index out of bounds (5)"));
        // The body starts on row 4 and the faulty index is in its third line, so the error belongs
        // to row 6.
        EXPECT_EQ(error.row(), 6);
    }
}

TEST_F(SystemLibraryCases, RoutinesThatReachOutsideTheProgramAreUnknown)
{
    const char *const removed[] = { "AssignFile", "Reset", "Rewrite", "Append", "CloseFile", "Write", "WriteLn",
        "ReadLn", "EOF", "FilePos", "FileSize", "CreateOleObject", "GetActiveOleObject", "Machine", "Scripter" };
    for (const char *name : removed) {
        interpreter.removeFunction(QString::fromUtf8(name));
        // The name replaces %1 on row 5 after two blanks, which is where row 5 and column 3 below
        // come from. The argument x is declared and set, so the called name is the one thing left
        // for the compiler to reject.
        interpreter.setSource(
            QStringLiteral("procedure P;\nvar x;\nbegin\n  x := 1;\n  %1(x);\nend;\n").arg(QString::fromUtf8(name)));
        try {
            interpreter.compile();
            ADD_FAILURE() << name << " compiled";
        } catch (const CompileError &error) {
            EXPECT_EQ(error.message().toStdString(), std::string("Undeclared identifier: '") + name + "'");
            EXPECT_EQ(error.row(), 5) << name;
            EXPECT_EQ(error.col(), 3) << name;
        }
    }
    // Nothing in the library reads or writes files, starts processes, opens connections, touches
    // the registry or shows a dialog.
    const char *const outside[] = { "file", "dir", "path", "read", "write", "load", "save", "exec", "shell", "process",
        "run", "socket", "http", "url", "net", "registry", "reg", "ole", "dialog", "message", "show", "input", "print",
        "env", "machine", "scripter", "halt", "sleep" };
    const QStringList names = interpreter.names();
    // An empty or nearly empty list would let the loop below pass without checking anything.
    EXPECT_GT(names.size(), 60);
    for (const QString &name : names) {
        // A fragment counts wherever it occurs in a name: run is inside trunc, and ole inside
        // varboolean. A new library name that contains one by chance fails here until it is
        // exempted below.
        for (const char *fragment : outside) {
            const QString lower = name.toLower();
            // Type codes and the truncation of numbers only share letters with the outside.
            if (lower == u"varolestr" || lower == u"varboolean" || lower == u"trunc")
                continue;
            EXPECT_FALSE(lower.contains(QString::fromUtf8(fragment))) << name.toStdString();
        }
    }
}

} // namespace
} // namespace kirn::script
