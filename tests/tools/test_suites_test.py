"""The script that makes each test suite a ctest test of its own (cmake/test_suites.py), on small test
folders written here: which suites it finds, with which filters, and which take the report port's lock."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../cmake/test_suites.py")

# A fixture that starts the built program, one that only builds it in the test's process, and a
# device whose start of the program lives in its source beside the header.
FIXTURES = {
    "fixtures/process.h": """
#pragma once
// Starts KIRN_EXECUTABLE, the built program.
inline void startBuiltProgram()
{
    QProcess::startDetached(QStringLiteral(KIRN_EXECUTABLE), {});
}
inline void startInProcess() { RunningProgram program(0); }
""",
    "fixtures/device.h": """
#pragma once
class Device {
public:
    void startOwnProcess();
    void showWindow();
    // A wrapper: calls the start of the source beside.
    void restart() { startOwnProcess(); }
};
""",
    "fixtures/device.cpp": """
#include "fixtures/device.h"
void Device::startOwnProcess()
{
    process.start(QStringLiteral(KIRN_EXECUTABLE), {});
}
void Device::showWindow()
{
    window.show();
}
""",
    "fixtures/port.h": """
#pragma once
const QString kProgram = QStringLiteral(KIRN_EXECUTABLE);
""",
}

CASES = [
    # (name, source, expected: suite -> (filter, locked))
    ("names the program itself", """
TEST(DirectTest, Starts)
{
    QProcess::execute(QStringLiteral(KIRN_EXECUTABLE), {});
}
""", {"DirectTest": ("DirectTest.*", True)}),
    ("calls a fixture's start", """
#include "fixtures/process.h"
TEST_F(FixtureTest, Starts) { startBuiltProgram(); }
""", {"FixtureTest": ("FixtureTest.*", True)}),
    ("builds the program only in its own process", """
#include "fixtures/process.h"
TEST(InProcessTest, Builds) { startInProcess(); }
""", {"InProcessTest": ("InProcessTest.*", False)}),
    ("calls a wrapper of a start in the source beside the header", """
#include "fixtures/device.h"
TEST(WrapperTest, Restarts) { Device().restart(); }
""", {"WrapperTest": ("WrapperTest.*", True)}),
    ("uses a device that could start the program but only shows its window", """
#include "fixtures/device.h"
TEST(WindowTest, Shows) { Device().showWindow(); }
""", {"WindowTest": ("WindowTest.*", False)}),
    ("includes a header that names the program outside any function", """
#include "fixtures/port.h"
TEST(ConstantTest, Reads) { EXPECT_FALSE(kProgram.isEmpty()); }
""", {"ConstantTest": ("ConstantTest.*", True)}),
    ("names the program in comments and texts only", """
// KIRN_EXECUTABLE is not started here.
/* Nor KIRN_EXECUTABLE here. */
TEST(CommentTest, Says) { EXPECT_EQ(text, "KIRN_EXECUTABLE"); }
""", {"CommentTest": ("CommentTest.*", False)}),
    ("names the report port", """
TEST(PortTest, Binds) { TReportRESTServer server(environment, TReportRESTServer::kReportPort); }
""", {"PortTest": ("PortTest.*", True)}),
    ("parameterized, typed and split macros; none in a raw string or a comment", """
class Param : public testing::TestWithParam<int> {};
TEST_P(Param, Case) {}
INSTANTIATE_TEST_SUITE_P(Values, Param, testing::Values(1, 2));
TYPED_TEST(Typed, Case) {}
TEST_F(
    SplitTest, Case) {}
const char *text = R"(
TEST(NotASuite, InARawString) {}
)";
// TEST(NotASuite, InAComment) {}
TEST(Param, Plain) {}
""", {"Param/param": ("*/Param.*", False), "Typed/typed": ("Typed/*.*", False), "SplitTest": ("SplitTest.*", False),
      "Param": ("Param.*", False)}),
]


def suites_written(output):
    """Suite -> (filter, locked) from the ctest file the script wrote."""
    with open(output, encoding="utf-8") as f:
        text = f.read()
    found = {}
    for suite, filter_ in re.findall(r"add_test\(\[==\[program/([\w/-]+)\]==\] \S+ \[==\[--gtest_filter=([^\]]+)\]==\]", text):
        locked = re.search(r"set_tests_properties\(\[==\[program/" + suite + r"\]==\][^\n]*RESOURCE_LOCK port\b", text)
        found[suite] = (filter_, bool(locked))
    return found


def run_script(folder, source, listing=""):
    """Runs the script on the test sources (one, or a tuple of them) in the folder, against a program
    that lists the given text as its cases; the ctest file it wrote, and the arguments the program was
    given."""
    for path, text in FIXTURES.items():
        os.makedirs(os.path.join(folder, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(folder, path), "w", encoding="utf-8") as f:
            f.write(text)
    sources = os.path.join(folder, "sources.txt")
    with open(sources, "w", encoding="utf-8") as list_:
        for index, text in enumerate(source if isinstance(source, tuple) else (source,)):
            test_source = os.path.join(folder, "case{}_test.cpp".format(index))
            with open(test_source, "w", encoding="utf-8") as f:
                f.write(text)
            list_.write(test_source + "\n")
    with open(os.path.join(folder, "listing.txt"), "w", encoding="utf-8") as f:
        f.write(listing)
    program = os.path.join(folder, "program")
    with open(program, "w", encoding="utf-8") as f:
        f.write('#!/bin/sh\necho "$@" > "{0}/arguments.txt"\ncat "{0}/listing.txt"\n'.format(folder))
    os.chmod(program, 0o755)
    output = os.path.join(folder, "suites.cmake")
    subprocess.run([sys.executable, SCRIPT, "--name", "program", "--sources-file", sources, "--tests-root", folder,
                    "--timeout", "60", "--marker", "KIRN_EXECUTABLE", "--marker", "kReportPort", "--lock", "port",
                    "--long-marker", "TestServerProcess",
                    "--check-script", "check.cmake", "--cmake", "cmake", "--program", program, "--output", output],
                   check=True)
    arguments = os.path.join(folder, "arguments.txt")
    asked = None
    if os.path.exists(arguments):
        with open(arguments, encoding="utf-8") as f:
            asked = f.read().strip()
    return output, asked


def check_filter(output):
    with open(output, encoding="utf-8") as f:
        return re.search(r"\[==\[-DFILTER=([^\]]*)\]==\]", f.read()).group(1)


# Two instantiations of a suite that starts the program and one of a suite that does not, as the
# program lists them: a case per line below its suite, with the parameter after the case's name.
PARAMETERIZED = """
class Sweep : public testing::TestWithParam<User> {};
TEST_P(Sweep, LooksAtEverything) { QProcess::execute(QStringLiteral(KIRN_EXECUTABLE), {}); }
TEST_P(Sweep, ChangesNothing) { QProcess::execute(QStringLiteral(KIRN_EXECUTABLE), {}); }
INSTANTIATE_TEST_SUITE_P(Seed, Sweep, testing::Values(ina, ivo), UserName);
INSTANTIATE_TEST_SUITE_P(AsSent, Sweep, testing::Values(ina), UserName);
""", """
TEST_P(Table, Gives) {}
INSTANTIATE_TEST_SUITE_P(Rows, Table, testing::Range(0, 11));
TEST(Plain, Case) {}
"""
PARAMETERIZED_LISTING = """Seed/Sweep.
  LooksAtEverything/ina  # GetParam() = ina as installer
  LooksAtEverything/ivo  # GetParam() = ivo
  ChangesNothing/ina  # GetParam() = ina as installer
  ChangesNothing/ivo  # GetParam() = ivo
AsSent/Sweep.
  LooksAtEverything/ina  # GetParam() = ina as installer
  ChangesNothing/ina  # GetParam() = ina as installer
Rows/Table.
""" + "".join("  Gives/{}  # GetParam() = {}\n".format(row, row) for row in range(11))


class TestSuitesScriptTest(unittest.TestCase):
    def test_suites_their_filters_and_the_lock(self):
        for name, source, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                output, _ = run_script(folder, source)
                self.assertEqual(suites_written(output), expected)

    def test_a_parameterized_suite_runs_as_a_test_per_instance(self):
        with tempfile.TemporaryDirectory() as folder:
            output, asked = run_script(folder, PARAMETERIZED, PARAMETERIZED_LISTING)
            # Only the parameterized suites are listed.
            self.assertEqual(asked, "--gtest_list_tests --gtest_filter=*/Sweep.*:*/Table.*")
            written = suites_written(output)
            # Each instance of the suite that starts the program, over its cases, and with the lock.
            self.assertEqual({suite: entry for suite, entry in written.items() if suite.startswith("Sweep/")}, {
                "Sweep/Seed/ina": ("Seed/Sweep.*/ina", True),
                "Sweep/Seed/ivo": ("Seed/Sweep.*/ivo", True),
                "Sweep/AsSent/ina": ("AsSent/Sweep.*/ina", True)})
            # Eleven rows of a table share four tests, each row in one of them, none with the lock.
            tables = {suite: entry for suite, entry in written.items() if suite.startswith("Table/")}
            self.assertEqual(sorted(tables), ["Table/params-{}-of-4".format(group) for group in range(1, 5)])
            rows = sorted(row for filter_, locked in tables.values() for row in filter_.split(":"))
            self.assertEqual(rows, sorted("Rows/Table.*/{}".format(row) for row in range(11)))
            self.assertFalse(any(locked for _, locked in tables.values()))
            self.assertEqual(written["Plain"], ("Plain.*", False))
            # The check runs what the tests run: the instances, not the whole suites.
            self.assertEqual(sorted(check_filter(output).split(":")),
                             sorted(["Plain.*"] + [filter_ for filter_, _ in written.values() if filter_ != "Plain.*"
                                                   for filter_ in filter_.split(":")]))

    def test_long_suites_start_first_and_the_locked_ones_before_them(self):
        with tempfile.TemporaryDirectory() as folder:
            output, _ = run_script(folder, (
                "".join("TEST(ManyQuick, Case{}) {{}}\n".format(case) for case in range(30)),
                "TEST(WithServer, Syncs) { TestServerProcess server; }\n",
                "TEST(WithProgram, Starts) { QProcess::execute(QStringLiteral(KIRN_EXECUTABLE), {}); }\n"))
            with open(output, encoding="utf-8") as f:
                costs = dict(re.findall(r"\(\[==\[program/(\w+)\]==\][^\n]* COST (\d+)", f.read()))
            self.assertGreater(int(costs["WithServer"]), int(costs["ManyQuick"]))
            self.assertGreater(int(costs["WithProgram"]), int(costs["WithServer"]))

    def test_the_check_covers_every_suite_found(self):
        with tempfile.TemporaryDirectory() as folder:
            output, asked = run_script(folder, "TEST(A, One) {}\nTEST_P(B, Two) {}\nTEST(DISABLED_C, Three) {}\n")
            # A parameterized suite the program does not list stays one test.
            self.assertEqual(asked, "--gtest_list_tests --gtest_filter=*/B.*")
            with open(output, encoding="utf-8") as f:
                text = f.read()
            # The disabled suite gets no test of its own, and the check counts it as run.
            self.assertNotIn("program/DISABLED_C]", text)
            self.assertEqual(check_filter(output), "A.*:*/B.*:DISABLED_C.*")

    def test_a_program_without_parameterized_suites_is_not_started(self):
        with tempfile.TemporaryDirectory() as folder:
            _, asked = run_script(folder, "TEST(A, One) {}\n")
            self.assertIsNone(asked)


if __name__ == "__main__":
    unittest.main()
