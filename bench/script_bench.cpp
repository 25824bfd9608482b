// Speed of the script interpreter against Lua 5.4 embedded in the same process: fib(27), a loop of
// a million integer additions, building a 100,000-character string, and 100,000 rounds of short text
// routines (copy, upper case, search, number to text, comparison), the calls whose work and results
// the sandbox meters. Each pair runs the same algorithm; the program ends with the ratios
// (interpreter time / Lua time).
#include "platform/script/interpreter.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdio>
#include <map>
#include <string>

namespace {

using kirn::script::Interpreter;
using kirn::script::Value;

// The two sources hold matching routines, and kCases pairs them by name with a shared argument.
// main registers each pair under the prefixes lua/ and kirn/, and RatioReporter keeps the times
// under those full names so that printRatios can join them again. A change to a routine here needs
// the same change in the Lua text, or the ratio compares different work. Texts, for example, cuts
// the 7 characters from position 10, gets FIXTURE1 in round 1 and counts one hit per round.
const char *const kPascalSource = R"(
function Fib(n: Integer): Integer;
begin
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;

function Loop(count: Integer): Integer;
var
  i, total: Integer;
begin
  total := 0;
  for i := 1 to count do
    total := total + i mod 7;
  Result := total;
end;

function Build(count: Integer): Integer;
var
  i: Integer;
  s: string;
begin
  s := '';
  for i := 1 to count do
    s := s + 'x';
  Result := Length(s);
end;

function Texts(count: Integer): Integer;
var
  i, found: Integer;
  s, t: string;
begin
  found := 0;
  s := 'Lighting fixture';
  for i := 1 to count do
  begin
    t := UpperCase(Copy(s, 10, 7)) + IntToStr(i);
    if Pos('FIX', t) > 0 then
      found := found + 1;
    if t = s then
      found := found - 1;
  end;
  Result := found;
end;
)";

// string.sub takes an inclusive end, so 10 to 16 matches Copy with start 10 and length 7. The last
// argument of string.find turns pattern matching off, as Pos searches plain text. The build
// routine collects parts and joins them once, because Lua strings are immutable and appending
// would copy the growing text.
const char *const kLuaSource = R"(
function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

function loop(count)
  local total = 0
  for i = 1, count do
    total = total + i % 7
  end
  return total
end

function build(count)
  local parts = {}
  for i = 1, count do
    parts[#parts + 1] = 'x'
  end
  return #table.concat(parts)
end

function texts(count)
  local found = 0
  local s = 'Lighting fixture'
  for i = 1, count do
    local t = string.upper(string.sub(s, 10, 16)) .. tostring(i)
    if string.find(t, 'FIX', 1, true) then
      found = found + 1
    end
    if t == s then
      found = found - 1
    end
  end
  return found
end
)";

struct Case {
    const char *pascal;
    const char *lua;
    int argument;
};

// The routine names must match the sources above, and the keys become part of the benchmark names.
const std::map<std::string, Case> kCases {
    { "fib27", { "Fib", "fib", 27 } },
    { "loop1e6", { "Loop", "loop", 1000000 } },
    { "string1e5", { "Build", "build", 100000 } },
    { "texts1e5", { "Texts", "texts", 100000 } },
};

void runKirn(benchmark::State &state, const std::string &name)
{
    const Case &c = kCases.at(name);
    Interpreter interpreter;
    kirn::script::ExecutionLimits limits;
    // A billion steps leave about a thousand for each round of the million-round loop, so the
    // limit does not cut the workload short.
    limits.maxSteps = 1'000'000'000;
    interpreter.setLimits(limits);
    interpreter.setSource(QString::fromUtf8(kPascalSource));
    const auto routine = interpreter.findRoutine(QString::fromUtf8(c.pascal));
    const Value argument(c.argument);
    for (auto _ : state)
        benchmark::DoNotOptimize(interpreter.call(routine, std::span<const Value>(&argument, 1)));
}

void runLua(benchmark::State &state, const std::string &name)
{
    const Case &c = kCases.at(name);
    lua_State *lua = luaL_newstate();
    luaL_openlibs(lua);
    if (luaL_dostring(lua, kLuaSource) != LUA_OK) {
        // The message belongs to the Lua state, so it is reported before the state is closed.
        state.SkipWithError(lua_tostring(lua, -1));
        lua_close(lua);
        return;
    }
    for (auto _ : state) {
        // lua_call takes the function and its argument off the stack, so both are pushed again in
        // each round. The pop below removes the result and keeps the stack from growing.
        lua_getglobal(lua, c.lua);
        lua_pushinteger(lua, c.argument);
        lua_call(lua, 1, 1);
        benchmark::DoNotOptimize(lua_tointeger(lua, -1));
        lua_pop(lua, 1);
    }
    lua_close(lua);
}

// Collects the time per iteration of each run to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Times are stored in each run's own unit, and the ratio holds because main gives both sides
    // milliseconds. A later run of the same name replaces the earlier one. The base class must
    // still be called, or the usual table would not be printed.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const
    {
        // A pair is left out when one side has no time, for instance after a name filter, and the
        // check for a positive Lua time avoids a division by zero. Times of 30 and 10 print as
        // 3.00.
        for (const auto &[name, c] : kCases) {
            const auto kirn = m_times.find("kirn/" + name);
            const auto lua = m_times.find("lua/" + name);
            if (kirn != m_times.end() && lua != m_times.end() && lua->second > 0)
                std::printf("ratio %s: %.2f (interpreter / Lua)\n", name.c_str(), kirn->second / lua->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    for (const auto &[name, c] : kCases) {
        benchmark::RegisterBenchmark(("lua/" + name).c_str(), runLua, name)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("kirn/" + name).c_str(), runKirn, name)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The times are complete once RunSpecifiedBenchmarks has returned, so the ratios follow it.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
