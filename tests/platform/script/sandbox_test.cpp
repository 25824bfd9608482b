// The bounds of the sandbox that a hostile script meets however it spends its steps: the time limit
// holds when few steps each do much work (long texts, long lists, copies, searches), the memory a
// script holds is bounded and given back, and one event's budget spans all of its calls.
#include "fixtures/qt_print.h"
#include "platform/script/checked_regex.h"
#include "platform/script/event_budget.h"
#include "platform/script/interpreter.h"


#include <gtest/gtest.h>

#include <limits>

namespace kirn::script {
namespace {

// Makes a text of at least n characters by doubling, in a handful of steps.
const char *const kLongText = R"(
function LongText(n: Integer): string;
begin
  Result := 'ab';
  while Length(Result) < n do
    Result := Result + Result;
end;
)";

class SandboxTest : public testing::Test {
protected:
    SandboxTest()
    {
        interpreter.addFunction(QStringLiteral("RegExIsMatch"), { 2, 2, 0, [](std::span<Value> args) {
                                                                     CheckedRegex regex(args[1].toString());
                                                                     return Value(regex.isMatch(args[0].toString()));
                                                                 } });
        interpreter.setOnRuntimeError([this](Interpreter &, const QString &message, int, int, bool &showException) {
            reported.push_back(message);
            showException = false;
        });
    }

    void use(const ExecutionLimits &limits, const QString &routines)
    {
        interpreter.setLimits(limits);
        interpreter.setSource(QString::fromLatin1(kLongText) + routines);
    }

    // The message the run ended with; empty when it ended well.
    QString outcome(const char *routine)
    {
        const Routine found = interpreter.findRoutine(QString::fromLatin1(routine));
        EXPECT_TRUE(found.isValid()) << routine;
        try {
            interpreter.call(found);
        } catch (const ScriptAbort &) {
            return reported.empty() ? QStringLiteral("<abort without report>") : reported.back();
        }
        return QString();
    }

    Interpreter interpreter;
    std::vector<QString> reported;
};

// Loops of fewer steps than the clock was once read after: each step does a lot at once.
TEST_F(SandboxTest, StepsThatEachDoMuchWorkStopAtTheTimeLimit)
{
    ExecutionLimits limits;
    limits.maxMilliseconds = 300;
    limits.maxSteps = std::numeric_limits<qint64>::max();
    use(limits, QStringLiteral(R"(
procedure UpperCases;
var s, t: string; i: Integer;
begin
  s := LongText(4000000);
  for i := 1 to 900 do
    t := UpperCase(s);
end;

procedure Comparisons;
var s, t: string; i, same: Integer;
begin
  s := LongText(4000000);
  t := LongText(4000000);
  same := 0;
  for i := 1 to 900 do
    if s = t then
      same := same + 1;
end;

procedure Concatenations;
var s, t: string; i: Integer;
begin
  s := LongText(4000000);
  for i := 1 to 900 do
    t := s + 'x';
end;

procedure CharacterWrites;
var s, t: string; i: Integer;
begin
  // Longer than the others: copying is the cheapest work of all, and an optimised build on a
  // quick machine copied 900 times 4 million characters within the limit.
  s := LongText(16000000);
  for i := 1 to 900 do
  begin
    t := s;
    t[1] := 'x';
  end;
end;

procedure ArrayWrites;
var a, b; i: Integer;
begin
  a := VarArrayCreate([0, 999999], varVariant);
  for i := 1 to 900 do
  begin
    b := a;
    b[0] := i;
  end;
end;

procedure ListSearches;
var s: string; list: TStringList; i: Integer;
begin
  s := LongText(1000000);
  list := TStringList.Create;
  for i := 1 to 300 do
    list.Add(s);
  for i := 1 to 50 do
    list.IndexOf(s + 'x');
end;

procedure OneSearch;
var haystack, needle: string;
begin
  haystack := StringReplace(LongText(1000000), 'b', 'a', [rfReplaceAll]);
  needle := 'b' + Copy(haystack, 1, 20000);
  Pos(needle, haystack);
end;

procedure OneMatch;
var block, s: string; i: Integer;
begin
  block := 'aaaaaaaaaaaaaaaaaaaab';
  s := '';
  for i := 1 to 4000 do
    s := s + block;
  RegExIsMatch(s + 'b', '(a|aa)*$');
end;
)"));
    const QString timeLimit = QStringLiteral("Script time limit exceeded (300 ms)");
    for (const char *routine : { "UpperCases", "Comparisons", "Concatenations", "CharacterWrites", "ArrayWrites",
             "ListSearches", "OneSearch", "OneMatch" }) {
        // Each loop runs fewer than 1,024 steps, each of much work: a clock read only every so
        // many steps would let it finish, seconds later, without a word.
        EXPECT_EQ(outcome(routine), timeLimit) << routine;
    }
}

TEST_F(SandboxTest, TheMemoryAScriptHoldsIsBoundedAndGivenBackWhileMakingMuchAndSharingIsNoFault)
{
    ExecutionLimits limits;
    limits.maxMemoryBytes = 32 * 1024 * 1024;
    // Memory is what this test bounds: time enough for the copying on a loaded machine.
    limits.maxMilliseconds = 120'000;
    use(limits, QStringLiteral(R"(
var
  kept: TStringList;

procedure ListOfCopies;
var s: string; list: TStringList; i: Integer;
begin
  s := LongText(1000000);
  list := TStringList.Create;
  for i := 1 to 100 do
    list.Add(s + IntToStr(i));
end;

procedure ArrayOfCopies;
var s, a; i: Integer;
begin
  s := LongText(1000000);
  a := VarArrayCreate([0, 99], varVariant);
  for i := 0 to 99 do
    a[i] := s + IntToStr(i);
end;

function Deep(n: Integer; s: string): Integer;
var t: string;
begin
  t := s + IntToStr(n);
  if n > 0 then
    Result := Deep(n - 1, s)
  else
    Result := 0;
end;

procedure DeepCopies;
begin
  Deep(100, LongText(1000000));
end;

procedure KeepMore;
var i: Integer;
begin
  if not Assigned(kept) then
    kept := TStringList.Create;
  for i := 1 to 6 do
    kept.Add(LongText(1000000) + IntToStr(kept.Count));
end;

function KeptCount: Integer;
begin
  if Assigned(kept) then
    Result := kept.Count
  else
    Result := -1;
end;

procedure Churn;
var s, t: string; i: Integer;
begin
  s := LongText(1000000);
  for i := 1 to 300 do
    t := s + IntToStr(i);
end;

procedure OneTextManyTimes;
var s: string; list: TStringList; i: Integer;
begin
  s := LongText(1000000);
  list := TStringList.Create;
  for i := 1 to 3000 do
    list.Add(s);
end;
)"));
    const QString memoryLimit = QStringLiteral("Script memory limit exceeded (32 MiB)");
    for (const char *routine : { "ListOfCopies", "ArrayOfCopies", "DeepCopies" })
        EXPECT_EQ(outcome(routine), memoryLimit) << routine;
    // Made and dropped, or held once however often it is referred to: no limit is reached.
    EXPECT_EQ(outcome("Churn"), QString());
    EXPECT_EQ(outcome("OneTextManyTimes"), QString());

    // Global variables hold on between calls and count as the script's; a call that a limit ended
    // leaves none of them behind.
    EXPECT_EQ(outcome("KeepMore"), QString());
    EXPECT_EQ(interpreter.call(interpreter.findRoutine(QStringLiteral("KeptCount"))).toInt(), 6);
    EXPECT_EQ(outcome("KeepMore"), QString());
    EXPECT_EQ(outcome("KeepMore"), memoryLimit);
    EXPECT_EQ(interpreter.call(interpreter.findRoutine(QStringLiteral("KeptCount"))).toInt(), -1);
    EXPECT_EQ(outcome("KeepMore"), QString());
}

TEST_F(SandboxTest, OneEventsBudgetSpansEveryCallAndAnInnerBudgetNeverOutlastsIt)
{
    ExecutionLimits limits;
    limits.maxMilliseconds = 60'000;
    limits.maxSteps = std::numeric_limits<qint64>::max();
    use(limits, QStringLiteral(R"(
procedure Spin;
begin
  while True do
    ;
end;

function Fine: Integer;
begin
  Result := 42;
end;
)"));
    const QString eventLimit = QStringLiteral("Script time limit exceeded (300 ms)");
    {
        const EventBudget event(300);
        EXPECT_EQ(outcome("Spin"), eventLimit);
        // The budget is spent: the event runs no further script, however short.
        EXPECT_EQ(outcome("Fine"), eventLimit);
        const EventBudget inner(60'000);
        EXPECT_EQ(outcome("Spin"), eventLimit);
    }
    // After the event each call has its own limit again.
    EXPECT_EQ(interpreter.call(interpreter.findRoutine(QStringLiteral("Fine"))).toInt(), 42);
    {
        const EventBudget event(300);
        EXPECT_EQ(interpreter.call(interpreter.findRoutine(QStringLiteral("Fine"))).toInt(), 42);
    }
}

} // namespace
} // namespace kirn::script
