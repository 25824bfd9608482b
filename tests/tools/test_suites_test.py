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


def suites_written(folder, output):
    """Suite -> (filter, locked) from the ctest file the script wrote."""
    with open(output, encoding="utf-8") as f:
        text = f.read()
    found = {}
    for suite, filter_ in re.findall(r"add_test\(\[==\[program/([\w/-]+)\]==\] \S+ \[==\[--gtest_filter=([^\]]+)\]==\]", text):
        locked = re.search(r"set_tests_properties\(\[==\[program/" + suite + r"\]==\][^\n]*RESOURCE_LOCK port\b", text)
        found[suite] = (filter_, bool(locked))
    return found


class TestSuitesScriptTest(unittest.TestCase):
    def test_suites_their_filters_and_the_lock(self):
        for name, source, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                for path, text in FIXTURES.items():
                    os.makedirs(os.path.join(folder, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(folder, path), "w", encoding="utf-8") as f:
                        f.write(text)
                test_source = os.path.join(folder, "case_test.cpp")
                with open(test_source, "w", encoding="utf-8") as f:
                    f.write(source)
                sources = os.path.join(folder, "sources.txt")
                with open(sources, "w", encoding="utf-8") as f:
                    f.write(test_source + "\n")
                output = os.path.join(folder, "suites.cmake")
                subprocess.run([sys.executable, SCRIPT, "--name", "program", "--sources-file", sources, "--tests-root",
                                folder, "--timeout", "60", "--marker", "KIRN_EXECUTABLE", "--marker", "kReportPort",
                                "--lock", "port", "--check-script", "check.cmake", "--cmake", "cmake", "--output",
                                output, "--depfile", output + ".d"], check=True)
                self.assertEqual(suites_written(folder, output), expected)

    def test_the_check_covers_every_suite_found(self):
        with tempfile.TemporaryDirectory() as folder:
            test_source = os.path.join(folder, "case_test.cpp")
            with open(test_source, "w", encoding="utf-8") as f:
                f.write("TEST(A, One) {}\nTEST_P(B, Two) {}\nTEST(DISABLED_C, Three) {}\n")
            sources = os.path.join(folder, "sources.txt")
            with open(sources, "w", encoding="utf-8") as f:
                f.write(test_source + "\n")
            output = os.path.join(folder, "suites.cmake")
            subprocess.run([sys.executable, SCRIPT, "--name", "program", "--sources-file", sources, "--tests-root",
                            folder, "--timeout", "60", "--marker", "KIRN_EXECUTABLE", "--lock", "port",
                            "--check-script", "check.cmake", "--cmake", "cmake", "--output", output, "--depfile",
                            output + ".d"], check=True)
            with open(output, encoding="utf-8") as f:
                text = f.read()
            # The disabled suite gets no test of its own, and the check counts it as run.
            self.assertNotIn("program/DISABLED_C]", text)
            self.assertIn("[==[-DFILTER=A.*:*/B.*:DISABLED_C.*]==]", text)
            with open(output + ".d", encoding="utf-8") as f:
                self.assertTrue(f.read().startswith(output + ": \\\n  " + test_source))


if __name__ == "__main__":
    unittest.main()
