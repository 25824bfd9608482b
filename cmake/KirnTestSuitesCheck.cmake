# Run by ctest (cmake -P): fails, naming them, when the test program has cases that none of the
# filters of its ctest tests runs (a suite or an instance that cmake/test_suites.py did not find).
#   PROGRAM  the test program; FILTER: the filters of its ctest tests, joined by ":"
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_filter=-${FILTER}"
  OUTPUT_VARIABLE listed RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests ended with ${status}")
endif()
# GoogleTest lists each suite as "Suite." on a line of its own and its cases below it, indented.
string(REGEX MATCHALL "\n[^ \n][^\n]*" suites "\n${listed}")
if(suites)
  string(REPLACE "\n" "" suites "${suites}")
  list(JOIN suites "\n  " suites)
  message(FATAL_ERROR "These suites of ${PROGRAM} run in no ctest test: their TEST lines were not "
    "found in its sources, or their instances not in its listing (cmake/test_suites.py):\n  ${suites}")
endif()
