// The interpreter as a host uses it: routines called by name with arguments, host functions,
// objects and classes, run-time errors with positions, and the limits that stop runaway scripts.
#include "platform/script/interpreter.h"

#include "platform/script/checked_regex.h"

#include <gtest/gtest.h>

#include <limits>

namespace kirn::script {
namespace {

// A list of texts, as a host would publish one.
class TextList : public ScriptObject {
public:
    const ScriptClass &scriptClass() const override { return *textListClass(); }
    // Does nothing but count. The object's memory belongs to the shared pointers that hold it, so
    // a script calling Free cannot leave the host with a dangling object.
    void free() override { ++freed; }

    std::vector<QString> items;
    int freed = 0;

    // Builds the class description on the first call and returns the same one ever after. It is
    // held by a shared pointer because interpreters take it through addClass, and a derived class
    // in a later test names it as its parent.
    static std::shared_ptr<ScriptClass> textListClass()
    {
        static std::shared_ptr<ScriptClass> instance = [] {
            auto c = std::make_shared<ScriptClass>(QStringLiteral("TTextList"));
            // The two numbers bound the argument count: none here, exactly one for Add below. A
            // class method gets no object, since it is called on the class name and makes the
            // object itself.
            c->addClassMethod(QStringLiteral("CreateList"), 0, 0,
                [](std::span<Value>) { return Value::object(std::make_shared<TextList>()); });
            c->addMethod(QStringLiteral("Add"), 1, 1, [](ScriptObject &self, std::span<Value> args) {
                // The cast is unchecked and relies on the method being reached through this class
                // or one derived from it whose objects really are TextList objects; the derived
                // class in a later test keeps to that.
                auto &list = static_cast<TextList &>(self);
                list.items.push_back(args[0].toString());
                // Gives the index of the new item, counted from 0: the first Add returns 1 - 1 =
                // 0.
                return Value(qint64(list.items.size()) - 1);
            });
            c->addProperty(QStringLiteral("Count"), [](ScriptObject &self, std::span<const Value>) {
                return Value(qint64(static_cast<TextList &>(self).items.size()));
            });
            // Takes one index, a getter and a setter. The closing true makes it the default
            // property, so that a script may write list[1] for list.Strings[1].
            c->addIndexedProperty(
                QStringLiteral("Strings"), 1,
                [](ScriptObject &self, std::span<const Value> index) {
                    auto &list = static_cast<TextList &>(self);
                    const qint64 i = index[0].toInt64();
                    // The index is compared as a signed number before it is turned into a size, so
                    // a negative one is refused as well. The error thrown here knows no position;
                    // the script's caller still receives one, that of the indexing expression.
                    if (i < 0 || i >= qint64(list.items.size()))
                        throw kirn::Error(QStringLiteral("List index out of bounds (%1)").arg(i));
                    return Value(list.items[size_t(i)]);
                },
                [](ScriptObject &self, std::span<const Value> index, const Value &value) {
                    static_cast<TextList &>(self).items.at(size_t(index[0].toInt64())) = value.toString();
                },
                true);
            return c;
        }();
        return instance;
    }
};

// A utility record and the collection that holds them, reached as Utilities.items[i].Usage.
class Utility : public ScriptObject {
public:
    explicit Utility(double usage)
        : usage(usage)
    {
    }
    const ScriptClass &scriptClass() const override
    {
        // One description for the class, built when it is first asked for and shared by the
        // objects, which differ in their usage value alone.
        static const ScriptClass instance = [] {
            ScriptClass c(QStringLiteral("TUtility"));
            c.addProperty(
                QStringLiteral("Usage"),
                [](ScriptObject &self, std::span<const Value>) { return Value(static_cast<Utility &>(self).usage); },
                [](ScriptObject &self, std::span<const Value>, const Value &value) {
                    // Writes straight into the host's object, so the host sees the new value as
                    // soon as the script's assignment has run.
                    static_cast<Utility &>(self).usage = value.toDouble();
                });
            return c;
        }();
        return instance;
    }
    double usage;
};

class Utilities : public ScriptObject {
public:
    const ScriptClass &scriptClass() const override
    {
        static const ScriptClass instance = [] {
            ScriptClass c(QStringLiteral("TUtilities"));
            // Has a getter but no setter: a script can reach an element and change it, but cannot
            // put another in its place. The element is handed out by shared pointer, so
            // Utilities.items[1].Usage := 10 changes the host's own object and not a copy.
            c.addIndexedProperty(QStringLiteral("items"), 1, [](ScriptObject &self, std::span<const Value> index) {
                return Value::object(static_cast<Utilities &>(self).items.at(size_t(index[0].toInt64())));
            });
            c.addProperty(QStringLiteral("Count"), [](ScriptObject &self, std::span<const Value>) {
                return Value(qint64(static_cast<Utilities &>(self).items.size()));
            });
            return c;
        }();
        return instance;
    }
    std::vector<std::shared_ptr<Utility>> items;
};

class InterpreterTest : public testing::Test {
protected:
    // Sets the source, looks the routine up and calls it. Because setting the source resets the
    // global variables even if the text is unchanged, each run starts with fresh globals. An
    // unknown routine is recorded as a failure, but the call is still made.
    Value run(const QString &source, const QString &routine, std::vector<Value> args = {})
    {
        interpreter.setSource(source);
        const Routine found = interpreter.findRoutine(routine);
        EXPECT_TRUE(found.isValid()) << routine.toStdString();
        return interpreter.call(found, args);
    }

    // Runs a routine that should fail and returns the error by value, so that the test can look at
    // its message and position. If nothing is thrown, a failure is recorded and an empty error
    // returned, and the caller's comparisons then fail too instead of crashing.
    RuntimeError runFailing(const QString &source, const QString &routine, std::vector<Value> args = {})
    {
        try {
            run(source, routine, std::move(args));
        } catch (const RuntimeError &error) {
            return error;
        }
        ADD_FAILURE() << "no run-time error";
        return RuntimeError(QString(), {});
    }

    // The test framework builds a new fixture for each test, so functions, classes and limits set
    // on this interpreter do not reach the next test.
    Interpreter interpreter;
};

TEST_F(InterpreterTest, CallsRoutinesByNameWithArgumentsAndResults)
{
    const QString source = QStringLiteral(R"(
function Calculate(changedProperty): Variant;
begin
  if changedProperty = Null then
    Result := 'no change'
  else
    Result := 'changed ' + changedProperty;
end;

procedure Nothing;
begin
end;
)");
    // The script spells the routine "Calculate"; finding it in lower case shows that the lookup
    // ignores case.
    EXPECT_EQ(run(source, QStringLiteral("calculate"), { Value::null() }).toString(), QStringLiteral("no change"));
    EXPECT_EQ(run(source, QStringLiteral("Calculate"), { Value(QStringLiteral("Usage")) }).toString(),
        QStringLiteral("changed Usage"));
    // A procedure has no result, and the host receives an empty value for it, which is not the
    // same as Null.
    EXPECT_TRUE(run(source, QStringLiteral("Nothing")).isEmpty());
    // Asking for a routine that the program lacks is an ordinary question with an invalid routine
    // as the answer, not an error.
    EXPECT_FALSE(interpreter.findRoutine(QStringLiteral("IsComplete")).isValid());
    const Routine calculate = interpreter.findRoutine(QStringLiteral("Calculate"));
    EXPECT_TRUE(calculate.isFunction());
    EXPECT_EQ(calculate.parameterCount(), 1);
    // The parameter has no default value, so a call from the host without arguments is refused at
    // run time.
    EXPECT_THROW(interpreter.call(calculate, {}), RuntimeError);
}

TEST_F(InterpreterTest, IntegerArithmeticOnVariablesTypesOverflowsAndFailsAsVariantsDo)
{
    // Each expression reads the parameters x and y (and the local z := x) in place.
    struct Case {
        // The row's type is checked along with its text, since "6" as Int32 and "6" as Int64 look
        // alike but behave differently in later arithmetic.
        const char *expression;
        Value x;
        Value y;
        ValueType type;
        const char *text;
    };
    const qint64 int64Max = std::numeric_limits<qint64>::max();
    const qint64 int64Min = std::numeric_limits<qint64>::min();
    // Results move to a wider type instead of wrapping: Int32 to Int64, and Int64 to Double, where
    // 2 to the power of 63 prints as 9.22337203685478E18. The smallest Int64 div -1 is such a
    // case, as its positive counterpart does not fit. Division cuts towards zero and the remainder
    // takes the sign of the left side: -7 div 2 = -3 and -7 mod 2 = -1. The mixed row is 17 + 4 *
    // 2 - 17 mod 5 = 17 + 8 - 2 = 23. The smallest Int32 is written as a difference because
    // 2147483648 is no int.
    const Case cases[] = {
        { "x + y", Value(2147483647), Value(1), ValueType::Int64, "2147483648" },
        { "x - y", Value(-2147483647 - 1), Value(1), ValueType::Int64, "-2147483649" },
        { "x + y", Value(40), Value(2), ValueType::Int32, "42" },
        { "x * y", Value::int64(2), Value(3), ValueType::Int64, "6" },
        // A partial result beyond 32 bits makes the whole expression Int64.
        { "(x * y) div y", Value(65536), Value(65536), ValueType::Int64, "65536" },
        { "z + y * 2 - x mod 5", Value(17), Value(4), ValueType::Int32, "23" },
        { "x + y", Value(int64Max), Value(1), ValueType::Double, "9.22337203685478E18" },
        { "x div y", Value(int64Min), Value(-1), ValueType::Double, "9.22337203685478E18" },
        { "x mod y", Value(-7), Value(-1), ValueType::Int32, "0" },
        { "x div y", Value(-7), Value(2), ValueType::Int32, "-3" },
        { "x mod y", Value(-7), Value(2), ValueType::Int32, "-1" },
        // Operands beyond 32 bits divide in full; an Int64 that fits keeps its type.
        { "x div y", Value::int64(10000000000), Value(3), ValueType::Int64, "3333333333" },
        { "x mod y", Value::int64(-10000000001), Value(7), ValueType::Int64, "-5" },
        { "x div y", Value(7), Value::int64(-4294967296), ValueType::Int64, "0" },
        { "x div y", Value(-2147483647 - 1), Value(2), ValueType::Int32, "-1073741824" },
        { "x mod y", Value(-2147483647 - 1), Value::int64(3), ValueType::Int64, "-2" },
        { "x + y", Value(2), Value(QStringLiteral("5")), ValueType::Int32, "7" },
        { "x + y", Value(2.5), Value(1), ValueType::Double, "3.5" },
        { "x + y", Value(QStringLiteral("a")), Value(QStringLiteral("b")), ValueType::String, "ab" },
        { "x < y", Value::int64(int64Max), Value(1), ValueType::Boolean, "False" },
        { "x - 1 >= y + 1", Value(5), Value(3), ValueType::Boolean, "True" },
    };
    for (const Case &c : cases) {
        // Builds a small function around the expression. The parameters are untyped and the result
        // is a Variant, so no declared type converts the value and hides the type that the
        // arithmetic chose.
        const QString source
            = QStringLiteral("function F(x, y): Variant;\nvar z;\nbegin\n  z := x;\n  Result := %1;\nend;")
                  .arg(QString::fromUtf8(c.expression));
        const Value result = run(source, QStringLiteral("F"), { c.x, c.y });
        EXPECT_EQ(result.type(), c.type) << c.expression;
        EXPECT_EQ(result.toString().toStdString(), c.text) << c.expression;
    }
    // The operator mod binds tighter than +, so the failing node is "1 mod y". Column 19 is where
    // "mod" stands in "  Result := x + 1 mod y;"; the addition at column 15 would be the wrong
    // place to blame.
    const RuntimeError error
        = runFailing(QStringLiteral("function F(x, y): Variant;\nbegin\n  Result := x + 1 mod y;\nend;"),
            QStringLiteral("F"), { Value(1), Value(0) });
    EXPECT_EQ(error.message(), QStringLiteral("Division by zero"));
    EXPECT_EQ(error.row(), 3);
    EXPECT_EQ(error.col(), 19);
}

TEST_F(InterpreterTest, ArithmeticReadsVariablesOfEveryKindAndTheLeftOperandBeforeTheRight)
{
    // The operands come from different places: a var parameter, locals of the enclosing routine
    // changed by a nested one, globals, and a global that a called function changes while the
    // expression is being worked out.
    const QString source = QStringLiteral(R"(
var
  total, x: Integer;

procedure AddTwice(var v: Integer; step: Integer);
begin
  v := v + step;
  v := v + step;
end;

function Outer(n: Integer): Integer;
var
  sum, i: Integer;

  procedure Add(k: Integer);
  begin
    sum := sum + k * 2;
    total := total + 1;
  end;

begin
  sum := 0;
  for i := 1 to n do
    Add(i);
  AddTwice(sum, 5);
  Result := sum * 100 + total;
end;

function Bump: Integer;
begin
  x := 10;
  Result := 5;
end;

function LeftFirst: Integer;
begin
  x := 1;
  Result := x + Bump;
end;
)");
    // 2 * (1 + 2 + 3) + 10 = 22; total counts the three calls.
    EXPECT_EQ(run(source, QStringLiteral("Outer"), { Value(3) }).toString(), QStringLiteral("2203"));
    // LeftFirst sets x to 1 and adds Bump, which sets x to 10 and returns 5. The left operand is
    // read before the call, so the sum is 1 + 5 = 6; reading x afterwards would give 15.
    EXPECT_EQ(run(source, QStringLiteral("LeftFirst")).toString(), QStringLiteral("6"));
}

TEST_F(InterpreterTest, GlobalsLiveUntilTheSourceIsSetAgain)
{
    const QString source = QStringLiteral("var calls: Integer;\n"
                                          "function Next: Integer; begin calls := calls + 1; Result := calls; end;");
    EXPECT_EQ(run(source, QStringLiteral("Next")).toInt(), 1);
    const Routine next = interpreter.findRoutine(QStringLiteral("Next"));
    // Called without setting the source again, so the global keeps the 1 from the call before and
    // reaches 2.
    EXPECT_EQ(interpreter.call(next).toInt(), 2);
    // Setting even the same text clears the globals, and counting starts again from 0.
    interpreter.setSource(source);
    // The same text is not compiled again: the routine found before still belongs to it.
    EXPECT_EQ(interpreter.call(next).toInt(), 1);
    // One added space makes it another text and therefore another program. The routine found
    // earlier belongs to the old one, and calling it must raise an error instead of running
    // something stale.
    interpreter.setSource(source + u' ');
    EXPECT_THROW(interpreter.call(next), RuntimeError);
}

TEST_F(InterpreterTest, HostFunctionsTakeVarArgumentsAndReportErrorsAtTheCall)
{
    // Takes exactly one argument, and 1u marks it as a var argument: what the function stores in
    // args[0] goes back into the script's variable. The returned True is separate from that and is
    // ignored by the script.
    interpreter.addFunction(QStringLiteral("Twice"), { 1, 1, 1u, [](std::span<Value> args) {
                                                          args[0] = Value(args[0].toInt64() * 2);
                                                          return Value(true);
                                                      } });
    // The return type is spelled out because the body only throws; otherwise the lambda would be
    // taken to return nothing and would not fit a host function.
    interpreter.addFunction(QStringLiteral("Refuse"),
        { 0, 0, 0, [](std::span<Value>) -> Value { throw kirn::Error(QStringLiteral("refused")); } });
    const QString source = QStringLiteral("function F: Integer;\nvar x;\nbegin\n  x := 21;\n  Twice(x);\n"
                                          "  Result := x;\nend;\n"
                                          "function G: string;\nbegin\n  try\n    Refuse;\n  except\n"
                                          "    on E: Exception do Result := 'caught ' + E.Message;\n  end;\nend;\n"
                                          "procedure H;\nbegin\n  Refuse;\nend;\n");
    // The script's x goes in as 21 and comes back as 42 through the argument, not through the
    // function's result.
    EXPECT_EQ(run(source, QStringLiteral("F")).toInt(), 42);
    // A host error becomes an exception that the script can catch by the general class, with the
    // host's text as its message.
    EXPECT_EQ(run(source, QStringLiteral("G")).toString(), QStringLiteral("caught refused"));
    const RuntimeError error = runFailing(source, QStringLiteral("H"));
    EXPECT_EQ(error.message(), QStringLiteral("refused"));
    EXPECT_EQ(error.row(), 18);
    EXPECT_EQ(error.col(), 3);
}

TEST_F(InterpreterTest, RemovedFunctionsAreUndeclared)
{
    // A most of -1 sets no upper bound, so the function takes any number of arguments.
    interpreter.addFunction(QStringLiteral("WriteLn"), { 0, -1, 0, [](std::span<Value>) { return Value(); } });
    const QString source = QStringLiteral("procedure P;\nbegin\n  WriteLn('x');\nend;");
    // Runs once first, so that a compiled program using the function exists when the function is
    // taken away.
    run(source, QStringLiteral("P"));
    // Finds the function in spite of the different case and answers true because there was one to
    // remove.
    EXPECT_TRUE(interpreter.removeFunction(QStringLiteral("writeln")));
    // The text is the same as before, yet the program compiled earlier must not be used again: it
    // refers to a function that no longer exists, so compile has to look at the source anew and
    // refuse it.
    interpreter.setSource(source);
    try {
        interpreter.compile();
        FAIL() << "compiled";
    } catch (const CompileError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Undeclared identifier: 'WriteLn'"));
        EXPECT_EQ(error.row(), 3);
    }
}

TEST(InterpreterHostTest, InterpretersStartedFromOneHostPublishAndRemoveOnTheirOwn)
{
    // Interpreters share the libraries and, from a prototype's host, its names; what one of them
    // publishes or removes afterwards must not reach the others.
    const auto compiles = [](Interpreter &interpreter, const QString &expression) {
        // Starts from a cleared interpreter each time, so the answer depends on the names it knows
        // now and not on a program left over from the previous expression.
        interpreter.clear();
        interpreter.setSource(
            QStringLiteral("procedure P;\nvar x;\nbegin\n  x := ") + expression + QStringLiteral(";\nend;"));
        try {
            interpreter.compile();
            return true;
        } catch (const CompileError &) {
            return false;
        }
    };
    Interpreter prototype;
    // Both changes are made before the host is handed on, so the interpreters started from it know
    // Answer and lack UpperCase from the beginning.
    prototype.addConstant(QStringLiteral("Answer"), Value(qint64(42)));
    EXPECT_TRUE(prototype.removeFunction(QStringLiteral("UpperCase")));

    Interpreter first(prototype.host());
    Interpreter second(prototype.host());
    // Started without a host, it has the full libraries and none of the prototype's names.
    Interpreter fresh;
    // From here on each change is made to one interpreter alone, after the others have been
    // started; a shared table of names would let it show through in the rest.
    first.addConstant(QStringLiteral("OnlyFirst"), Value(qint64(1)));
    EXPECT_TRUE(first.removeFunction(QStringLiteral("LowerCase")));
    EXPECT_TRUE(fresh.removeFunction(QStringLiteral("Trim")));

    // Each row gives an expression and, for the five interpreters, whether it compiles. LowerCase,
    // for example, is missing from first alone, although first and second were started from the
    // same host, and UpperCase is missing from the three that share the prototype's names.
    const struct {
        const char *call;
        bool prototype, first, second, fresh, later;
    } cases[] = {
        {"Answer", true, true, true, false, false},
        {"OnlyFirst", false, true, false, false, false},
        {"UpperCase('a')", false, false, false, true, true},
        {"LowerCase('a')", true, false, true, true, true},
        {"Trim('a')", true, true, true, false, true},
    };
    for (const auto &c : cases) {
        const QString call = QString::fromLatin1(c.call);
        EXPECT_EQ(compiles(prototype, call), c.prototype) << c.call;
        EXPECT_EQ(compiles(first, call), c.first) << c.call;
        EXPECT_EQ(compiles(second, call), c.second) << c.call;
        EXPECT_EQ(compiles(fresh, call), c.fresh) << c.call;
        Interpreter later; // made after the others changed: the libraries are whole
        EXPECT_EQ(compiles(later, call), c.later) << c.call;
    }
}

TEST_F(InterpreterTest, HostObjectsChainsAndIndexedProperties)
{
    auto utilities = std::make_shared<Utilities>();
    // Usage values whose sum is easy to follow: Total adds 1.5 + 2.5 = 4 and then sets the second
    // one to 10.
    utilities->items = { std::make_shared<Utility>(1.5), std::make_shared<Utility>(2.5) };
    interpreter.addObject(QStringLiteral("Utilities"), utilities);
    // 0xFF009900 is 4278229248, more than an Int32 can hold, so the script must receive it as an
    // Int64 and not as a negative number.
    interpreter.addConstant(QStringLiteral("VeltrinBrandGreen"), Value(qint64(0xFF009900)));
    const QString source = QStringLiteral(R"(
function Total: Double;
var i;
begin
  Result := 0;
  for i := 0 to Utilities.Count - 1 do
    Result := Result + Utilities.items[i].Usage;
  Utilities.items[1].Usage := 10;
end;
function Colour: Variant;
begin
  Result := VeltrinBrandGreen;
end;
)");
    EXPECT_EQ(run(source, QStringLiteral("Total")).toDouble(), 4.0);
    // The script's assignment has reached the object that the host still holds, so objects are
    // shared with a script and not copied into it.
    EXPECT_EQ(utilities->items[1]->usage, 10.0);
    const Value colour = run(source, QStringLiteral("Colour"));
    EXPECT_EQ(colour.type(), ValueType::Int64);
    EXPECT_EQ(colour.toInt64(), 4278229248LL);

    // Publishing an object again under its name reaches the script without recompiling.
    auto other = std::make_shared<Utilities>();
    other->items = { std::make_shared<Utility>(7), std::make_shared<Utility>(1) };
    interpreter.addObject(QStringLiteral("Utilities"), other);
    // Gives 7 + 1 = 8 from the new object. The source is not set in between, so the compiled
    // program must look up the published object when it runs and not hold on to the first one.
    EXPECT_EQ(interpreter.call(interpreter.findRoutine(QStringLiteral("Total"))).toDouble(), 8.0);
}

TEST_F(InterpreterTest, ClassConstructorsDefaultPropertiesWithAndFree)
{
    // Publishes the class by name, which is what allows the script to write TTextList.CreateList;
    // no list object is handed in by the host.
    interpreter.addClass(TextList::textListClass());
    // Goes through the list in each notation: by method, by bare names inside "with", by the
    // default property and by the named one. The items a, b, c become A, B, c, and since the loop
    // reads each item twice, once as list[i] and once as list.Strings[i], the text is "AABBcc"
    // before the class name is added.
    const QString source = QStringLiteral(R"(
function Build: string;
var list, i;
begin
  list := TTextList.CreateList;
  list.Add('a');
  list.Add('b');
  with list do begin
    Add('c');
    Strings[0] := 'A';
  end;
  list[1] := 'B';
  Result := '';
  for i := 0 to list.Count - 1 do
    Result := Result + list[i] + list.Strings[i];
  Result := Result + ' ' + list.ClassName;
  if list <> nil then
    list.Free;
end;
function Outside: string;
var list;
begin
  list := TTextList.CreateList;
  Result := list[3];
end;
)");
    EXPECT_EQ(run(source, QStringLiteral("Build")).toString(), QStringLiteral("AABBcc TTextList"));
    const RuntimeError error = runFailing(source, QStringLiteral("Outside"));
    EXPECT_EQ(error.message(), QStringLiteral("List index out of bounds (3)"));
    EXPECT_EQ(error.row(), 24);
    EXPECT_EQ(error.col(), 17);
}

TEST_F(InterpreterTest, RunTimeErrorsCarryThePositionOfTheFailingNode)
{
    struct Case {
        const char *body;
        int row;
        int col;
        const char *message;
    };
    // The test puts "procedure P;" in front, so the first line of a body is row 2. Arithmetic
    // errors point at the operator, a Null condition at its "if", and a bad index on the left of
    // an assignment at the start of the statement. In "  z := 10 div z;" the operator stands at
    // column 11.
    const Case cases[] = {
        { "var z;\nbegin\n  z := 0;\n  z := 10 div z;\nend;", 5, 11, "Division by zero" },
        { "var s;\nbegin\n  s := 'abc';\n  s := s * 2;\nend;", 5, 10,
            "Could not convert variant of type (String) into type (Double): 'abc'" },
        { "var n;\nbegin\n  n := Null;\n  if n then n := 1;\nend;", 5, 3,
            "Could not convert variant of type (Null) into type (Boolean)" },
        { "begin\n  raise Exception.Create('stop here');\nend;", 3, 3, "stop here" },
        { "var o;\nbegin\n  o := nil;\n  o.Free;\nend;", 5, 3, "Object reference is nil" },
        { "var a: array[0..1] of Integer;\nbegin\n  a[2] := 1;\nend;", 4, 3,
            "Variant or safe array index out of bounds" },
        { "begin\n  raise;\nend;", 3, 3, "Re-raising an exception only allowed in exception handler" },
    };
    for (const Case &c : cases) {
        const RuntimeError error = runFailing(QStringLiteral("procedure P;\n") + QString::fromUtf8(c.body), "P");
        EXPECT_EQ(error.message().toStdString(), c.message) << c.body;
        EXPECT_EQ(error.row(), c.row) << c.body;
        EXPECT_EQ(error.col(), c.col) << c.body;
    }
}

TEST_F(InterpreterTest, ErrorEventsGivePositionsAndAClearedFlagEndsWithTheSilentAbort)
{
    // One call of an error handler. The defaulted comparison lets a test check message, row and
    // column in one go.
    struct Report {
        QString message;
        int row;
        int col;
        bool operator==(const Report &) const = default;
    };
    std::vector<Report> compileReports;
    std::vector<Report> runtimeReports;
    // Both handlers read it by reference, so the test can change how errors are delivered between
    // two calls without setting the handlers again.
    bool show = false;
    // The flag decides what the host's call throws after the report: left set, the error itself;
    // cleared, a ScriptAbort, which tells the host that the error has been reported already.
    interpreter.setOnCompileError([&](Interpreter &, const QString &message, int row, int col, bool &showException) {
        compileReports.push_back({ message, row, col });
        showException = show;
    });
    interpreter.setOnRuntimeError([&](Interpreter &, const QString &message, int row, int col, bool &showException) {
        runtimeReports.push_back({ message, row, col });
        showException = show;
    });
    // The second operand is missing, and the error is found at the semicolon: column 16 of "
    // Result := 1 +;".
    const QString broken = QStringLiteral("function Calculate(p): Variant;\nbegin\n  Result := 1 +;\nend;\n");
    const QString failing = QStringLiteral("function Calculate(p): Variant;\nvar zero;\nbegin\n  zero := 0;\n"
                                           "  Result := 1 div zero;\nend;\n");
    const QString working = QStringLiteral("function Calculate(p): Variant;\nbegin\n  Result := p;\nend;\n");

    interpreter.setSource(broken);
    try {
        // Looking up a routine needs a compiled program, so this is where the broken source is
        // first noticed, without a call to compile.
        interpreter.findRoutine(QStringLiteral("Calculate"));
        ADD_FAILURE() << "no abort";
    } catch (const ScriptAbort &abort) {
        // The abort replaces the error but keeps its position, so the host can still point at the
        // place.
        EXPECT_EQ(abort.row(), 3);
        EXPECT_EQ(abort.col(), 16);
    }
    ASSERT_EQ(compileReports.size(), 1u);
    EXPECT_EQ(compileReports[0].row, 3);
    EXPECT_EQ(compileReports[0].col, 16);
    EXPECT_FALSE(compileReports[0].message.isEmpty());

    show = true; // the handler leaves the flag set: the error itself reaches the caller
    EXPECT_THROW(interpreter.compile(), CompileError);
    // The failed compile was not remembered as done: asking again compiles again and reports a
    // second time.
    EXPECT_EQ(compileReports.size(), 2u);

    show = false;
    interpreter.setSource(failing);
    const Routine calculate = interpreter.findRoutine(QStringLiteral("Calculate"));
    EXPECT_THROW(interpreter.call(calculate, { Value::null() }), ScriptAbort);
    ASSERT_EQ(runtimeReports.size(), 1u);
    // The operator "div" stands at column 15 of the fifth line, the same position rule as for
    // errors thrown directly.
    EXPECT_EQ(runtimeReports[0], (Report { QStringLiteral("Division by zero"), 5, 15 }));

    // The same interpreter goes on working; a missing routine is no error.
    interpreter.clear();
    interpreter.setSource(working);
    EXPECT_FALSE(interpreter.findRoutine(QStringLiteral("IsComplete")).isValid());
    EXPECT_EQ(interpreter.call(interpreter.findRoutine(QStringLiteral("calculate")), { Value(QStringLiteral("Width")) })
                  .toString(),
        QStringLiteral("Width"));
    // Null passes through the untyped parameter and the Variant result unchanged and is not turned
    // into an empty value.
    EXPECT_TRUE(interpreter.call(interpreter.findRoutine(QStringLiteral("CALCULATE")), { Value::null() }).isNull());
    // Neither the missing routine nor the successful calls have added a report.
    EXPECT_EQ(compileReports.size(), 2u);
    EXPECT_EQ(runtimeReports.size(), 1u);
}

TEST_F(InterpreterTest, EndlessLoopsAndUnboundedRecursionStopWithinTheLimits)
{
    // The limits are set far below what the scripts would use, so they strike quickly: Spin and
    // SpinRepeat would loop for ever and Deep would call itself without end.
    ExecutionLimits limits;
    limits.maxSteps = 200'000;
    limits.maxCallDepth = 100;
    interpreter.setLimits(limits);
    // Handlers are placed where they could do harm. If the one inside Spin's loop caught the limit
    // error, the loop would simply go on; if those in Deep did, the call would return -1 and no
    // error would reach the host. The limits must therefore pass through handlers. SpinRepeat
    // covers the other kind of loop, without a handler.
    const QString source = QStringLiteral(R"(
procedure Spin;
begin
  while True do
    try
      ;
    except
    end;
end;
function Deep(n: Integer): Integer;
begin
  try
    Result := Deep(n + 1);
  except
    Result := -1;
  end;
end;
procedure SpinRepeat;
var i;
begin
  i := 0;
  repeat
    i := i + 1;
  until False;
end;
)");
    const RuntimeError spin = runFailing(source, QStringLiteral("Spin"));
    const QString stepLimit = QStringLiteral("Script step limit exceeded (200000 steps)");
    EXPECT_EQ(spin.message(), stepLimit);
    EXPECT_EQ(spin.row(), 4);
    const RuntimeError deep = runFailing(source, QStringLiteral("Deep"), { Value(0) });
    EXPECT_EQ(deep.message(), QStringLiteral("Script call depth limit exceeded (100 calls)"));
    EXPECT_EQ(runFailing(source, QStringLiteral("SpinRepeat")).message(), stepLimit);
    // The budget counts from each call of the host anew.
    EXPECT_EQ(runFailing(source, QStringLiteral("Spin")).message(), stepLimit);
}

TEST_F(InterpreterTest, RunawayScriptsEndWithAReportedErrorNamingTheLimitAndTheInterpreterGoesOn)
{
    ExecutionLimits limits;
    limits.maxMilliseconds = 300;
    // Puts the step limit out of reach, so that Spin is stopped by the clock and the other
    // routines by the limit each is meant to hit.
    limits.maxSteps = std::numeric_limits<qint64>::max();
    limits.maxTextLength = 1'000'000;
    limits.maxArrayLength = 100'000;
    // Takes the text first and the pattern second. A limit error thrown by the regular expression
    // has to travel through this host function and end the script like the interpreter's own
    // limits.
    interpreter.addFunction(QStringLiteral("RegExIsMatch"), { 2, 2, 0, [](std::span<Value> args) {
                                                                 CheckedRegex regex(args[1].toString());
                                                                 return Value(regex.isMatch(args[0].toString()));
                                                             } });
    std::vector<QString> reported;
    // Clears the flag, so the host's call ends with a ScriptAbort, and the text that names the
    // limit is found only in this list.
    interpreter.setOnRuntimeError([&](Interpreter &, const QString &message, int, int, bool &showException) {
        reported.push_back(message);
        showException = false;
    });
    // Grow doubles its text: after 18 rounds 'ab' has 524288 characters, and the next would reach
    // 1048576, over the limit of 1000000. Its handler surrounds the loop, so a caught limit would
    // let the routine end normally and the missing abort would be noticed. GrowByCopies reaches
    // the same size through Copy, and Huge asks for 1000001 elements at once, ten times what is
    // allowed.
    const QString source = QStringLiteral(R"(
procedure Spin;
begin
  while True do
    try
    except
    end;
end;
function Deep(n: Integer): Integer;
begin
  Result := Deep(n + 1);
end;
procedure Grow;
var s;
begin
  s := 'ab';
  try
    while True do
      s := s + s;
  except
  end;
end;
procedure GrowByCopies;
var s;
begin
  s := 'ab';
  while True do
    s := Copy(s, 1, Length(s)) + s;
end;
procedure Huge;
var a;
begin
  a := VarArrayCreate([0, 1000000], varVariant);
end;
function Catastrophic: Boolean;
var s, i;
begin
  s := '';
  for i := 1 to 10000 do
    s := s + 'a';
  Result := RegExIsMatch(s + 'b', '(a+)+$');
end;
function Fine: Integer;
begin
  Result := 42;
end;
)");
    interpreter.setSource(source);
    struct Case {
        const char *routine;
        QString message;
        int milliseconds; // the other limits must strike first, however slow a loaded machine runs
    };
    const Case cases[] = {
        { "Spin", QStringLiteral("Script time limit exceeded (300 ms)"), 300 },
        { "Deep", QString(), 600'000 }, // the call depth or the native stack, whichever the build reaches first
        { "Grow", QStringLiteral("Script text size limit exceeded (1000000 characters)"), 600'000 },
        { "GrowByCopies", QStringLiteral("Script text size limit exceeded (1000000 characters)"), 600'000 },
        { "Huge", QStringLiteral("Script array size limit exceeded (100000 elements)"), 600'000 },
        { "Catastrophic", QStringLiteral("Regular expression match limit exceeded (1000000 steps)"), 600'000 },
    };
    for (const Case &c : cases) {
        // Spin is to be stopped by time and gets 300 ms; the rest get ten minutes, so that a slow
        // machine cannot let the clock strike before the limit under test.
        limits.maxMilliseconds = c.milliseconds;
        interpreter.setLimits(limits);
        const Routine routine = interpreter.findRoutine(QString::fromUtf8(c.routine));
        // Deep is the one routine with a parameter here and starts from 0; the others must be
        // called with no argument.
        const std::vector<Value> args
            = routine.parameterCount() ? std::vector<Value> { Value(0) } : std::vector<Value> {};
        EXPECT_THROW(interpreter.call(routine, args), ScriptAbort) << c.routine;
        ASSERT_FALSE(reported.empty()) << c.routine;
        // An empty message marks the case with two acceptable outcomes, which is judged by how the
        // text begins.
        if (c.message.isEmpty()) {
            EXPECT_TRUE(reported.back().startsWith(QStringLiteral("Script call depth limit exceeded"))
                || reported.back().startsWith(QStringLiteral("Script stack limit exceeded")))
                << reported.back().toStdString();
        } else {
            EXPECT_EQ(reported.back(), c.message) << c.routine;
        }
        // After each abort the same interpreter, with the same source, must still run an ordinary
        // routine; a stack or budget left in disorder by the aborted script would show here.
        EXPECT_EQ(interpreter.call(interpreter.findRoutine(QStringLiteral("Fine"))).toInt(), 42);
    }
    // One report for each case: no limit was reported twice, and the runs of Fine reported
    // nothing.
    EXPECT_EQ(reported.size(), std::size(cases));
}

TEST_F(InterpreterTest, AssignmentsParametersAndResultsTakeTheDeclaredType)
{
    // Has a value meet a declared type in each place where that can happen: parameter, default
    // parameter, result, result set by the function's name, Exit with a value, local and global
    // variable.
    const QString source = QStringLiteral(R"(
var
  counter: Integer;
  text: string;

function Twice(x: Integer): Integer;
begin
  Result := x * 2;
end;

function Label(const name: string; count: Integer = 3): string;
begin
  Result := name + IntToStr(count);
end;

function Unset: string;
begin
end;

function ByName: Integer;
begin
  ByName := '7';
end;

function Leave: Boolean;
begin
  Exit(1);
end;

function Bump(amount): Variant;
var
  small: Byte;
begin
  small := 250;
  small := small + amount;
  Inc(counter, '2');
  Result := small;
end;

function Joined(value): string;
begin
  text := value;
  Result := text + '!';
end;

function Typed(value: Double): Variant;
begin
  Result := value;
end;
)");
    struct Case {
        const char *routine;
        std::vector<Value> args;
        ValueType expectedType;
        QString expectedText;
    };
    // Twice(2.5) is 4 and not 5, because the parameter becomes 2 before the multiplication.
    // Label(12) joins the text "12" and the default count 3 to "123". Bump(10) works out 250 + 10
    // = 260, and the Byte variable keeps 260 - 256 = 4. Leave turns the 1 given to Exit into True.
    // Unset never assigns its result and still returns an empty text, not an empty value.
    const Case cases[] = {
        { "Twice", { Value(QStringLiteral("21")) }, ValueType::Int32, QStringLiteral("42") },
        { "Twice", { Value(2.5) }, ValueType::Int32, QStringLiteral("4") },
        { "Label", { Value(12) }, ValueType::String, QStringLiteral("123") },
        { "Unset", {}, ValueType::String, QString() },
        { "ByName", {}, ValueType::Int32, QStringLiteral("7") },
        { "Leave", {}, ValueType::Boolean, QStringLiteral("True") },
        { "Bump", { Value(10) }, ValueType::Int32, QStringLiteral("4") }, // a Byte keeps its low 8 bits
        { "Joined", { Value(12) }, ValueType::String, QStringLiteral("12!") },
        { "Typed", { Value(QStringLiteral("1.5")) }, ValueType::Double, QStringLiteral("1.5") },
    };
    for (const Case &c : cases) {
        const Value result = run(source, QString::fromUtf8(c.routine), c.args);
        EXPECT_EQ(result.type(), c.expectedType) << c.routine;
        EXPECT_EQ(result.toString(), c.expectedText) << c.routine;
    }
    // Inc converted its text step: the Integer variable still counts.
    EXPECT_EQ(run(source, QStringLiteral("Bump"), { Value(1) }).toInt(), 251);

    // The conversion of an argument supplied by the host fails like one inside the script and
    // arrives as a run-time error.
    const RuntimeError wrong = runFailing(source, QStringLiteral("Twice"), { Value(QStringLiteral("abc")) });
    EXPECT_EQ(wrong.message(), QStringLiteral("Could not convert variant of type (String) into type (Integer): 'abc'"));
    // The error also carries the script's exception object, so a host can tell the kind of failure
    // by class and need not read the message.
    EXPECT_EQ(wrong.exceptionObject().objectValue()->scriptClass().name(), QStringLiteral("EVariantTypeCastError"));
}

TEST_F(InterpreterTest, LibraryFaultsRaiseDelphisExceptionClasses)
{
    interpreter.addFunction(QStringLiteral("Fail"),
        { 0, 0, 0, [](std::span<Value>) -> Value { throw kirn::Error(QStringLiteral("host failure")); } });
    struct Case {
        const char *statement;
        const char *className;
        QString message;
    };
    // Each statement fails in a library function, an operator or an index access, and must raise
    // the class a Delphi script would expect to name in its handler. The last row shows the
    // fallback: a plain host error is just an Exception.
    const Case cases[] = {
        { "x := StrToInt('12a')", "EConvertError", QStringLiteral("'12a' is not a valid integer value") },
        { "x := StrToFloat('1.5x')", "EConvertError", QStringLiteral("'1.5x' is not a valid floating point value") },
        { "x := StrToDate('soon')", "EConvertError", QStringLiteral("'soon' is not a valid date") },
        { "x := EncodeDate(2023, 2, 30)", "EConvertError", QStringLiteral("Invalid argument to date encode") },
        { "x := Format('%d', ['abc'])", "EConvertError",
            QStringLiteral("Format '%d' invalid or incompatible with argument") },
        { "x := Format('%d %d', [1])", "EConvertError", QStringLiteral("No argument for format '%d'") },
        { "x := 10 div zero", "EDivByZero", QStringLiteral("Division by zero") },
        { "x := 10 mod zero", "EDivByZero", QStringLiteral("Division by zero") },
        { "x := Round(zero / zero)", "EInvalidOp", QStringLiteral("Invalid floating point operation") },
        { "x := 'abc' * 2", "EVariantTypeCastError",
            QStringLiteral("Could not convert variant of type (String) into type (Double): 'abc'") },
        { "x := VarArrayOf([1, 2])[5]", "EVariantBadIndexError",
            QStringLiteral("Variant or safe array index out of bounds") },
        { "x := 'abc'[9]", "ERangeError", QStringLiteral("Index out of bounds") },
        { "x := TStringList.Create; x := x.Strings[3]", "EStringListError",
            QStringLiteral("List index out of bounds (3)") },
        { "x := Fail", "Exception", QStringLiteral("host failure") },
    };
    for (const Case &c : cases) {
        // The statement replaces %1. A "%d" inside it survives, because arg replaces numbered
        // markers in the template and does not search the text it inserts.
        const QString source = QStringLiteral(R"(
function Probe: string;
var x, zero;
begin
  zero := 0;
  try
    %1;
    Result := 'no exception';
  except
    on E: Exception do
      Result := E.ClassName + ': ' + E.Message;
  end;
end;
)")
                                   .arg(QString::fromUtf8(c.statement));
        // Had the statement raised nothing, Probe would return "no exception", so the comparison
        // fails with a readable text.
        EXPECT_EQ(run(source, QStringLiteral("Probe")).toString(),
            QString::fromUtf8(c.className) + QStringLiteral(": ") + c.message)
            << c.statement;
    }
}

TEST_F(InterpreterTest, HandlersCatchByAncestorAndABareRaisePassesTheSameObjectOn)
{
    // Handlers are tried from top to bottom and the first class that is an ancestor of the
    // exception wins, so the general Exception has to come last. A division by zero is an
    // EIntError, EOverflow an EMathError and a failed cast an EVariantError, while EConvertError
    // fits none of the three and falls through. In Reraised the inner handler stores the object
    // before passing it on, so the outer one can compare the two.
    const QString source = QStringLiteral(R"(
var kept;

function B(value: Boolean): string;
begin
  if value then
    Result := 'T'
  else
    Result := 'F';
end;

function Ancestors(statement: Integer): string;
var zero;
begin
  zero := 0;
  try
    case statement of
      1: zero := 1 div zero;
      2: raise EOverflow.Create('big');
      3: zero := StrToInt('x');
      4: zero := 'x' + 1;
    end;
  except
    on E: EIntError do Result := 'EIntError ' + E.ClassName;
    on E: EMathError do Result := 'EMathError ' + E.ClassName;
    on E: EVariantError do Result := 'EVariantError ' + E.ClassName;
    on E: Exception do Result := 'Exception ' + E.ClassName;
  end;
end;

function Reraised: string;
begin
  try
    try
      StrToInt('x');
    except
      on E: EConvertError do begin
        kept := E;
        raise;
      end;
    end;
  except
    on E: Exception do
      Result := E.ClassName + ' ' + B(E = kept) + ' ' + E.Message;
  end;
end;
)");
    EXPECT_EQ(
        run(source, QStringLiteral("Ancestors"), { Value(1) }).toString(), QStringLiteral("EIntError EDivByZero"));
    EXPECT_EQ(
        run(source, QStringLiteral("Ancestors"), { Value(2) }).toString(), QStringLiteral("EMathError EOverflow"));
    EXPECT_EQ(
        run(source, QStringLiteral("Ancestors"), { Value(3) }).toString(), QStringLiteral("Exception EConvertError"));
    EXPECT_EQ(run(source, QStringLiteral("Ancestors"), { Value(4) }).toString(),
        QStringLiteral("EVariantError EVariantTypeCastError"));
    // The "T" is the answer to E = kept: the outer handler received the very object that the inner
    // one had, not a new exception with the same text.
    EXPECT_EQ(run(source, QStringLiteral("Reraised")).toString(),
        QStringLiteral("EConvertError T 'x' is not a valid integer value"));
}

TEST_F(InterpreterTest, IsAndAsTestTheClassesOfHostAndLibraryObjects)
{
    // A host class derived from another: a sorted text list is a text list.
    auto sorted = std::make_shared<ScriptClass>(QStringLiteral("TSortedTextList"), TextList::textListClass().get());
    // Adds no behaviour and just reports the class it was given. It must really derive from
    // TextList, because the methods inherited from the parent class cast the object to TextList.
    class SortedTextList : public TextList {
    public:
        explicit SortedTextList(const ScriptClass &c)
            : m_class(c)
        {
        }
        const ScriptClass &scriptClass() const override { return m_class; }
        // A reference and not a copy, so the class description has to outlive the object.
        const ScriptClass &m_class;
    };
    interpreter.addClass(TextList::textListClass());
    interpreter.addClass(sorted);
    interpreter.addObject(QStringLiteral("Plain"), std::make_shared<TextList>());
    interpreter.addObject(QStringLiteral("Sorted"), std::make_shared<SortedTextList>(*sorted));
    // In Tests, the sorted list is both a TTextList and a TSortedTextList (TT). The plain list is
    // neither sorted nor of the library's TStringList, whatever the similar names (FF). A nil is
    // of no class (F), and casting nil does not fail but gives nil again, which Assigned denies
    // (F).
    const QString source = QStringLiteral(R"(
function B(value: Boolean): string;
begin
  if value then
    Result := 'T'
  else
    Result := 'F';
end;

function Tests: string;
var none;
begin
  none := nil;
  Result := B(Sorted is TTextList) + B(Sorted is TSortedTextList)
    + B(Plain is TSortedTextList) + B(Plain is TStringList)
    + B(none is TTextList) + B(Assigned(none as TTextList));
end;

function Cast: Integer;
begin
  (Sorted as TTextList).Add('a');
  Result := (Sorted as TSortedTextList).Count;
end;

function FailingCast: string;
begin
  try
    Result := (Plain as TSortedTextList).Count;
  except
    on E: EInvalidCast do
      Result := E.ClassName + ': ' + E.Message;
  end;
end;

function Uncaught: Integer;
begin
  Result := (Plain as TSortedTextList).Count;
end;
)");
    EXPECT_EQ(run(source, QStringLiteral("Tests")).toString(), QStringLiteral("TTFFFF"));
    // Add is reached by a cast to the parent and Count by a cast to the class itself; the count of
    // 1 shows that both casts lead to the same object.
    EXPECT_EQ(run(source, QStringLiteral("Cast")).toInt(), 1);
    EXPECT_EQ(
        run(source, QStringLiteral("FailingCast")).toString(), QStringLiteral("EInvalidCast: Invalid class typecast"));
    const RuntimeError uncaught = runFailing(source, QStringLiteral("Uncaught"));
    EXPECT_EQ(uncaught.message(), QStringLiteral("Invalid class typecast"));
    EXPECT_EQ(uncaught.row(), 37);
    EXPECT_EQ(uncaught.col(), 20);
}

TEST_F(InterpreterTest, RecursionGoesTenThousandCallsDeep)
{
    // Both functions add the numbers from n down to 0 and return after 10001 nested calls. The
    // second keeps a try block open at each level, which makes a level heavier; if an ordinary
    // exception were raised on the way, its handler would give -1 and spoil the sum.
    const QString source = QStringLiteral(R"(
function Sum(n: Integer): Integer;
begin
  if n = 0 then
    Result := 0
  else
    Result := n + Sum(n - 1);
end;

function SumWithHandlers(n: Integer): Integer;
begin
  try
    if n = 0 then
      Result := 0
    else
      Result := n + SumWithHandlers(n - 1);
  except
    Result := -1;
  end;
end;
)");
    // The expected sum is 10000 * 10001 / 2 = 50005000.
    EXPECT_EQ(run(source, QStringLiteral("Sum"), { Value(10000) }).toInt(), 50005000);
    EXPECT_EQ(run(source, QStringLiteral("SumWithHandlers"), { Value(10000) }).toInt(), 50005000);
    // A script run from inside a script continues on the same stack and is bounded by it.
    interpreter.setSource(source);
    Interpreter inner;
    inner.setSource(source);
    // The host function runs a second interpreter while the first is in the middle of a call. The
    // lambda holds inner by reference, so InnerSum may be called only while inner is alive.
    interpreter.addFunction(QStringLiteral("InnerSum"), { 1, 1, 0, [&inner](std::span<Value> args) {
                                                             return inner.call(
                                                                 inner.findRoutine(QStringLiteral("Sum")), { args[0] });
                                                         } });
    // run replaces the source of the outer interpreter with a single function, while inner keeps
    // the program that contains Sum; the two sources do not affect each other.
    EXPECT_EQ(
        run(QStringLiteral("function Outer: Integer; begin Result := InnerSum(10000); end;"), QStringLiteral("Outer"))
            .toInt(),
        50005000);
}

} // namespace
} // namespace kirn::script
