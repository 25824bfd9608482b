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
  target_compile_options(${name} PRIVATE ${KIRN_WARNINGS})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_DEPS})
  target_precompile_headers(${name} REUSE_FROM kirn_pch)
endfunction()

# kirn_add_test(<name> SOURCES <files…> DEPS <targets…> [CASES <filter…>])
# One test program, run whole as one ctest test: starting a Qt program once per case cost more than
# the cases themselves, above all in the sanitizer build on a small machine. One case alone:
# <program> --gtest_filter=Suite.Case. A program whose cases each take minutes names them with
# CASES instead: one ctest test "<name>.<n>" a filter, run side by side.
function(kirn_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;CASES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KIRN_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kirn_test_main)
  target_precompile_headers(${name} REUSE_FROM kirn_test_pch)
  if(NOT ARG_CASES)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 2400)
  endif()
  foreach(filter ${ARG_CASES})
    string(REGEX REPLACE "[^A-Za-z0-9_]+" "_" case "${filter}")
    string(REGEX REPLACE "^_+|_+$" "" case "${case}")
    add_test(NAME ${name}.${case} COMMAND ${name} --gtest_filter=${filter})
    set_tests_properties(${name}.${case} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 2400)
  endforeach()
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
target_compile_options(kirn_pch PRIVATE ${KIRN_WARNINGS})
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
  target_link_libraries(kirn_test_pch PUBLIC Qt6::Core GTest::gtest GTest::gmock)
  target_precompile_headers(kirn_test_pch PUBLIC
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QHash>
    <QtCore/QList> <QtCore/QMap> <QtCore/QObject> <QtCore/QByteArray> <QtCore/QUuid>
    <memory> <vector> <string> <functional> <optional> <nlohmann/json.hpp> <gtest/gtest.h> <gmock/gmock.h>)
endif()
