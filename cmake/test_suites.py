"""Run by the build each time it links a test program: finds its test suites in its sources and writes
the ctest file that runs each suite as a test of its own, so that the cases of a long program run side
by side. A parameterized suite runs as a test per instance (the program lists them), in at most
MOST_TESTS_OF_A_SUITE tests. The ctest file that includes its output sets kirn_program, the program's
file.

A suite whose source starts the built program takes the ctest resource lock: the program's report
server listens on one fixed port. A source starts it when its code names one of the markers (the
program's path, the report port), or calls a function of the test folder that does, at any depth
through the files it includes (a header's source beside it counts as included). Where a marker stands
outside any function, every file that includes it counts as starting the program.

A fresh build folder has no times of earlier runs, and ctest starts the tests in the order of their
cost: a suite whose source reaches one of the long markers (in the same way: the test server, the
whole program in the test's process) costs a hundred times its cases, so that the long suites start
early and the short ones fill the cores beside them at the end.
"""

import argparse
import os
import re
import subprocess
import sys

SUITE = re.compile(r"^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*([A-Za-z_]\w*)", re.M)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
# A function's head: its name, the parameters and the opening brace of its body (lambdas have no name
# before their parameters; control statements are left out below).
FUNCTION = re.compile(r"([A-Za-z_]\w*)\s*\(([^;{}()]|\([^;{}()]*\))*\)[^;{}()]*\{")
# A parameterized suite's instances beyond this many share tests: each test costs a start of the
# program (a fraction of a second), and most large tables are quick; a long suite of four instances,
# like the looking-only sweep, still runs every one beside the others.
MOST_TESTS_OF_A_SUITE = 4
NOT_FUNCTIONS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "void", "alignof",
                 "static_assert", "noexcept", "requires", "operator"}


def code_of(text):
    """The text without comments and with string literals emptied, line breaks kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            paren = text.find("(", i)
            end = text.find(")" + text[i + 2:paren] + '"', paren)
            j = n if paren < 0 or end < 0 else end + len(text[i + 2:paren]) + 2
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def functions_of(code):
    """(name, body) of each function defined in the code, nested ones included."""
    found = []
    for match in FUNCTION.finditer(code):
        name = match.group(1)
        if name in NOT_FUNCTIONS:
            continue
        depth, i = 0, match.end() - 1
        while i < len(code):
            if code[i] == "{":
                depth += 1
            elif code[i] == "}":
                depth -= 1
                if depth == 0:
                    break
            i += 1
        found.append((name, match.end() - 1, i))
    return found


def mentions(code, names):
    return any(re.search(r"\b" + re.escape(name) + r"\b", code) for name in names)


class Sources:
    def __init__(self, tests_root):
        self.tests_root = tests_root
        self.codes = {}

    def code(self, path):
        if path not in self.codes:
            with open(path, encoding="utf-8", errors="replace") as f:
                self.codes[path] = code_of(f.read())
        return self.codes[path]

    def closure(self, path):
        """The file and the files of the test folder it includes, at any depth, with the source beside
        each header."""
        seen, todo = [], [path]
        while todo:
            current = todo.pop()
            if current in seen:
                continue
            seen.append(current)
            folder = os.path.dirname(current)
            with open(current, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for name in INCLUDE.findall(text):
                for base in (folder, self.tests_root):
                    included = os.path.normpath(os.path.join(base, name))
                    if os.path.isfile(included):
                        todo.append(included)
                        beside = re.sub(r"\.h$", ".cpp", included)
                        if beside != included and os.path.isfile(beside):
                            todo.append(beside)
                        break
        return seen


def reaches(sources, path, markers):
    """Whether the source names a marker or calls a function of its closure that does."""
    files = sources.closure(path)
    starters = set(markers)
    everywhere = False
    definitions = []
    for file in files:
        code = sources.code(file)
        functions = functions_of(code)
        definitions += [(name, code[begin:end]) for name, begin, end in functions]
        for marker in markers:
            for hit in re.finditer(r"\b" + re.escape(marker) + r"\b", code):
                if not any(begin < hit.start() < end for _, begin, end in functions):
                    everywhere = True
    if everywhere:
        return True
    grown = True
    while grown:
        grown = False
        for name, body in definitions:
            if name not in starters and mentions(body, starters):
                starters.add(name)
                grown = True
    own = sources.code(path)
    return mentions(own, starters)


def instances_of(program, filters):
    """Suite -> [(prefix, parameter, cases)] of the program's parameterized suites, in its order, as
    the program lists them: "Prefix/Suite." on a line, below it "  Case/parameter  # GetParam() = ..."."""
    environment = dict(os.environ)
    # Run by the build, not under scripts/test: the sanitizers' settings of the tests.
    environment.setdefault("ASAN_OPTIONS", "new_delete_type_mismatch=0:detect_leaks=0")
    listed = subprocess.run([program, "--gtest_list_tests", "--gtest_filter=" + ":".join(filters)],
                            env=environment, stdout=subprocess.PIPE, check=True, timeout=300).stdout
    found = {}
    suite = None
    for line in listed.decode("utf-8", errors="replace").splitlines():
        header = re.match(r"([A-Za-z_]\w*)/([A-Za-z_]\w*)\.(\s|$)", line)
        case = re.match(r"  [A-Za-z_]\w*/(\w+)(\s|$)", line)
        if header:
            prefix, suite = header.group(1), header.group(2)
        elif case and suite:
            instances = found.setdefault(suite, {})
            key = (prefix, case.group(1))
            instances[key] = instances.get(key, 0) + 1
    return {suite: [(prefix, parameter, cases) for (prefix, parameter), cases in instances.items()]
            for suite, instances in found.items()}


def main():
    parser = argparse.ArgumentParser()
    for option in ("name", "sources-file", "tests-root", "timeout", "lock", "check-script", "cmake", "program",
                   "output"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--marker", action="append", required=True)
    parser.add_argument("--long-marker", action="append", default=[])
    args = parser.parse_args()

    with open(args.sources_file, encoding="utf-8") as f:
        paths = [line.strip() for line in f if line.strip()]
    sources = Sources(os.path.normpath(args.tests_root))
    suites = {}
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        found = SUITE.findall(code_of(text))
        locked = bool(found) and reaches(sources, path, args.marker)
        long_ = bool(found) and reaches(sources, path, args.long_marker)
        for macro, suite in found:
            # The names GoogleTest gives the cases: parameterized ones carry the instantiation's
            # prefix, typed ones the type's index. A plain suite and a parameterized one may share a
            # name: they are two suites to GoogleTest, and two tests here.
            pattern, kind = {"TEST_P": ("*/{}.*", "/param"), "TYPED_TEST": ("{}/*.*", "/typed"),
                             "TYPED_TEST_P": ("*/{}/*.*", "/typed-param")}.get(macro, ("{}.*", ""))
            entry = suites.setdefault(suite + kind, {"filter": pattern.format(suite), "cases": 0, "locked": False,
                                                     "long": False})
            entry["cases"] += 1
            entry["locked"] = entry["locked"] or locked
            entry["long"] = entry["long"] or long_

    # A parameterized suite: a test per instance (its prefix and parameter, over every case), or per
    # group of instances where there are more than MOST_TESTS_OF_A_SUITE. One the program does not
    # list (a suite without instances) stays one test.
    tests = []
    parameterized = [suite[:-len("/param")] for suite in suites if suite.endswith("/param")]
    instances = instances_of(args.program, ["*/{}.*".format(suite) for suite in parameterized]) if parameterized else {}
    for suite, entry in suites.items():
        # A disabled suite runs nothing; the check below still counts it as covered.
        if suite.startswith("DISABLED_"):
            continue
        listed = instances.get(suite[:-len("/param")], []) if suite.endswith("/param") else []
        if not listed:
            tests.append((suite, entry["filter"], entry["cases"], entry))
            continue
        name = suite[:-len("/param")]
        if len(listed) <= MOST_TESTS_OF_A_SUITE:
            for prefix, parameter, cases in listed:
                tests.append(("{}/{}/{}".format(name, prefix, parameter), "{}/{}.*/{}".format(prefix, name, parameter),
                              cases, entry))
        else:
            for group in range(MOST_TESTS_OF_A_SUITE):
                part = listed[group::MOST_TESTS_OF_A_SUITE]
                tests.append(("{}/params-{}-of-{}".format(name, group + 1, MOST_TESTS_OF_A_SUITE),
                              ":".join("{}/{}.*/{}".format(prefix, name, parameter) for prefix, parameter, _ in part),
                              sum(cases for _, _, cases in part), entry))

    lines = ["# Written by cmake/test_suites.py for {}.".format(args.name)]
    for suite, filter_, cases, entry in tests:
        test = "{}/{}".format(args.name, suite)
        # ctest starts the costliest first. The suites that take the lock run one after another, most
        # of them long (they start the program): they come first, so that their chain runs from the
        # start beside the others.
        cost = cases * (100 if entry["long"] else 1) + (100000 if entry["locked"] else 0)
        lock = " RESOURCE_LOCK " + args.lock if entry["locked"] else ""
        lines.append('add_test([==[{}]==] "${{kirn_program}}" [==[--gtest_filter={}]==])'.format(test, filter_))
        lines.append("set_tests_properties([==[{}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT {} "
                     "LABELS {} COST {}{})".format(test, args.timeout, args.name, cost, lock))
    # Every case the program has runs in one of the tests above, or this test fails and names it.
    every = ":".join([filter_ for _, filter_, _, _ in tests] +
                     [entry["filter"] for suite, entry in suites.items() if suite.startswith("DISABLED_")])
    check = "{}/every-case-runs".format(args.name)
    lines.append('add_test([==[{}]==] [==[{}]==] "-DPROGRAM=${{kirn_program}}" [==[-DFILTER={}]==] -P [==[{}]==])'.format(
        check, args.cmake, every, args.check_script))
    lines.append("set_tests_properties([==[{}]==] PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300 "
                 "LABELS {})".format(check, args.name))
    with open(args.output, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    sys.exit(main())
