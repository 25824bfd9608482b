# Helpers that give every library, test and benchmark the same settings.

set(KIRN_WARNINGS -Wall -Wextra -Werror -Wno-error=deprecated-declarations)
# GCC 12 at -O3 reports an impossible memcpy bound inside std::string once batched sources inline
# into each other (the Release build of the benchmarks); it stays a warning there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Release")
  list(APPEND KIRN_WARNINGS -Wno-error=stringop-overflow)
endif()

# kirn_add_library(<name> SOURCES <files…> [DEPS <targets…>] [PCH])
# A static library of one folder; its headers are included as "folder/file.h" from src/.
function(kirn_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${KIRN_WARNINGS} ${KIRN_PROGRAM_OPTIONS})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM kirn_pch)
endfunction()

# kirn_add_test(<name> SOURCES <files…> DEPS <targets…> [TIMEOUT <seconds>])
# One test program. ctest runs each of its suites as a test of its own ("<name>/<suite>", label
# <name>), so that the cases of a long program run side by side; the build finds the suites in the
# sources (cmake/test_suites.py), a parameterized suite as a test per instance ("<name>/<Suite>/<prefix>/
# <parameter>"), and "<name>/every-case-runs" fails when a case is in none of them.
# A suite whose source starts the built program (KIRN_EXECUTABLE) takes turns with the others that
# do: the program's report server listens on one fixed port. Suites that start the test server or the
# program in their process start early (their cost). TIMEOUT is one suite's.
# One case alone: <program> --gtest_filter=Suite.Case.
function(kirn_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 1200)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KIRN_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kirn_test_main)
  target_precompile_headers(${name} REUSE_FROM kirn_test_pch)

  set(sources "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    string(APPEND sources "${source}\n")
  endforeach()
  set(sources_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.txt)
  file(CONFIGURE OUTPUT ${sources_file} CONTENT "${sources}")
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  # After each link, so that it sees every source change and the program can list the instances of
  # its parameterized suites; a change of the script links again.
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/test_suites.py --name ${name}
      --sources-file ${sources_file} --tests-root ${PROJECT_SOURCE_DIR}/tests --timeout ${ARG_TIMEOUT}
      --marker KIRN_EXECUTABLE --marker kReportPort --lock kirn_report_port
      --long-marker TestServerProcess --long-marker RunningProgram
      --check-script ${PROJECT_SOURCE_DIR}/cmake/KirnTestSuitesCheck.cmake --cmake ${CMAKE_COMMAND}
      --program $<TARGET_FILE:${name}> --output ${suites_file}
    COMMENT "Finding the test suites of ${name}"
    VERBATIM)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/test_suites.py)
  # ctest reads the suites found by the last build; before any, one test says the program is not built.
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake CONTENT
    "set(kirn_program [==[$<TARGET_FILE:${name}>]==])\nif(EXISTS [==[${suites_file}]==])\n  include([==[${suites_file}]==])\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
endfunction()

# kirn_add_benchmark(<name> SOURCES <files…> DEPS <targets…>)
function(kirn_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KIRN_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# Precompiled headers shared by every library (Qt Core, the standard library and the JSON library
# the models are read with, which most sources include) and every test (the same plus GoogleTest).
# Users reuse them, so they are built with the same options.
file(WRITE ${CMAKE_BINARY_DIR}/pch/pch_stub.cpp "")
add_library(kirn_pch STATIC ${CMAKE_BINARY_DIR}/pch/pch_stub.cpp)
set_target_properties(kirn_pch PROPERTIES AUTOMOC OFF)
target_compile_options(kirn_pch PRIVATE ${KIRN_WARNINGS} ${KIRN_PROGRAM_OPTIONS})
target_link_libraries(kirn_pch PUBLIC Qt6::Core)
target_precompile_headers(kirn_pch PUBLIC
  <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QHash>
  <QtCore/QList> <QtCore/QMap> <QtCore/QObject> <QtCore/QByteArray> <QtCore/QUuid>
  <memory> <vector> <string> <functional> <optional> <nlohmann/json.hpp>)

if(KIRN_BUILD_TESTS)
  file(WRITE ${CMAKE_BINARY_DIR}/pch/test_pch_stub.cpp "")
  add_library(kirn_test_pch STATIC ${CMAKE_BINARY_DIR}/pch/test_pch_stub.cpp)
  set_target_properties(kirn_test_pch PROPERTIES AUTOMOC OFF)
  target_compile_options(kirn_test_pch PRIVATE ${KIRN_WARNINGS})
  # Tests build windows: the widgets' headers, the ones most tests include, are read once too. QtTest
  # stays out: what its header declares depends on the Qt modules each program links.
  target_link_libraries(kirn_test_pch PUBLIC Qt6::Core Qt6::Widgets GTest::gtest GTest::gmock)
  target_precompile_headers(kirn_test_pch PUBLIC
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QHash>
    <QtCore/QList> <QtCore/QMap> <QtCore/QObject> <QtCore/QByteArray> <QtCore/QUuid>
    <memory> <vector> <string> <functional> <optional> <nlohmann/json.hpp> <gtest/gtest.h> <gmock/gmock.h>
    <QtCore/QDir> <QtCore/QFile> <QtCore/QTemporaryDir> <QtCore/QTimer> <QtCore/QElapsedTimer>
    <QtCore/QProcess> <QtGui/QImage> <QtGui/QPainter> <QtWidgets/QApplication> <QtWidgets/QWidget>
    <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QPlainTextEdit> <QtWidgets/QVBoxLayout>
    <QtWidgets/QHBoxLayout> <QtWidgets/QPushButton> <QtWidgets/QScrollArea> <QtWidgets/QStackedWidget>)
endif()
