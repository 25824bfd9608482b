# The libraries of the stack, found once for every folder.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Test)
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Qt6Keychain REQUIRED)
if(KIRN_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # Generated cases: properties that must hold for every value, control or order of edits.
  find_package(rapidcheck CONFIG REQUIRED)
  # The build finds each test program's suites with a script (cmake/test_suites.py).
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()
if(KIRN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
