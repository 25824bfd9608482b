# Run by the build (cmake -P) for each test program: finds its test suites in its sources and writes
# the ctest file that runs each suite as a test of its own, so that the cases of a long program run
# side by side. It runs again whenever one of the files it read changes, so a new suite is picked up
# by the next build.
#   NAME          the program's target name, the prefix of its ctest tests ("<NAME>/<suite>")
#   SOURCES_FILE  the program's sources, one absolute path a line
#   TESTS_ROOT    the tests folder, against which "fixtures/…" includes are found
#   TIMEOUT       the time-out of one suite, in seconds
#   LOCK_MARKER   a suite whose source, or a file of tests/ it includes (or the source beside such a
#   LOCK          header), names LOCK_MARKER takes the ctest resource LOCK
#   CHECK_SCRIPT  KirnTestSuitesCheck.cmake
#   OUTPUT        the ctest file written; DEPFILE: the files read, for the build
# The ctest file that includes OUTPUT sets kirn_program, the program's file.
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${SOURCES_FILE}" sources)

set(ws "[ \t\r\n]*")
set(id "[A-Za-z_][A-Za-z0-9_]*")
set(read_files "")

# Whether the file, or a file of tests/ that it includes (at any depth), names the marker. A header's
# source beside it counts as included: a fixture's helpers that start the program live there.
function(kirn_names_marker file result)
  set(todo "${file}")
  set(seen "")
  set(found FALSE)
  while(todo AND NOT found)
    list(POP_FRONT todo current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${current}")
    file(READ "${current}" text)
    string(FIND "${text}" "${LOCK_MARKER}" at)
    if(NOT at EQUAL -1)
      set(found TRUE)
      break()
    endif()
    get_filename_component(folder "${current}" DIRECTORY)
    string(REGEX MATCHALL "#[ \t]*include[ \t]*\"[^\"]+\"" includes "${text}")
    foreach(include IN LISTS includes)
      string(REGEX REPLACE ".*\"([^\"]+)\"" "\\1" name "${include}")
      foreach(base IN ITEMS "${folder}" "${TESTS_ROOT}")
        if(EXISTS "${base}/${name}")
          get_filename_component(included "${base}/${name}" ABSOLUTE)
          list(APPEND todo "${included}")
          string(REGEX REPLACE "\\.h$" ".cpp" beside "${included}")
          if(NOT beside STREQUAL included AND EXISTS "${beside}")
            list(APPEND todo "${beside}")
          endif()
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
  set(kirn_seen "${seen}" PARENT_SCOPE)
endfunction()

set(suites "")
foreach(source IN LISTS sources)
  kirn_names_marker("${source}" locked)
  list(APPEND read_files ${kirn_seen})
  file(READ "${source}" text)
  # A macro at the start of a line (after spaces); its arguments may start on the next line.
  string(REGEX MATCHALL "\n[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)${ws}\\(${ws}${id}" found "\n${text}")
  foreach(match IN LISTS found)
    string(REGEX REPLACE "^\n[ \t]*([A-Z_]+)${ws}\\(${ws}(${id})$" "\\1;\\2" parts "${match}")
    list(GET parts 0 macro)
    list(GET parts 1 suite)
    # The names GoogleTest gives the cases: parameterized ones carry the instantiation's prefix,
    # typed ones the type's index.
    if(macro STREQUAL "TEST_P")
      set(filter "*/${suite}.*")
    elseif(macro STREQUAL "TYPED_TEST")
      set(filter "${suite}/*.*")
    elseif(macro STREQUAL "TYPED_TEST_P")
      set(filter "*/${suite}/*.*")
    else()
      set(filter "${suite}.*")
    endif()
    if(NOT suite IN_LIST suites)
      list(APPEND suites "${suite}")
      set(filter_${suite} "${filter}")
      set(cases_${suite} 0)
      set(locked_${suite} FALSE)
    endif()
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
    if(locked)
      set(locked_${suite} TRUE)
    endif()
  endforeach()
endforeach()

set(out "# Written by cmake/KirnTestSuites.cmake for ${NAME}.\n")
set(every "")
foreach(suite IN LISTS suites)
  list(APPEND every "${filter_${suite}}")
  # A disabled suite runs nothing; it still counts as covered.
  if(suite MATCHES "^DISABLED_")
    continue()
  endif()
  set(test "${NAME}/${suite}")
  # ctest starts the costliest first. The suites that take the lock run one after another, most of
  # them long (they start the program): they come first, so that their chain runs from the start
  # beside the others.
  set(cost ${cases_${suite}})
  set(lock "")
  if(locked_${suite})
    math(EXPR cost "${cost} + 1000")
    set(lock " RESOURCE_LOCK ${LOCK}")
  endif()
  set(properties "ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${TIMEOUT} LABELS ${NAME} COST ${cost}${lock}")
  string(APPEND out "add_test([==[${test}]==] \"\${kirn_program}\" [==[--gtest_filter=${filter_${suite}}]==])\n"
                    "set_tests_properties([==[${test}]==] PROPERTIES ${properties})\n")
endforeach()

# Every case the program has runs in one of the tests above, or this test fails and names it.
list(JOIN every ":" every)
string(APPEND out "add_test([==[${NAME}/every-case-runs]==] [==[${CMAKE_COMMAND}]==] \"-DPROGRAM=\${kirn_program}\""
                  " [==[-DFILTER=${every}]==] -P [==[${CHECK_SCRIPT}]==])\n"
                  "set_tests_properties([==[${NAME}/every-case-runs]==] PROPERTIES"
                  " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300 LABELS ${NAME})\n")

file(WRITE "${OUTPUT}" "${out}")

list(REMOVE_DUPLICATES read_files)
list(JOIN read_files " \\\n  " depends)
file(WRITE "${DEPFILE}" "${OUTPUT}: \\\n  ${depends}\n")
