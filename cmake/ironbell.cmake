# Build helpers shared by every subsystem.

set(IRONBELL_WARNINGS -Wall -Wextra)
# scripts/test.sh turns this on for its builds, so a warning fails them;
# scripts/run.sh leaves it off, so a newer compiler's new warning cannot stop a
# user's build.
option(IRONBELL_WERROR "Fail the build on any warning of the project's own code" OFF)
if(IRONBELL_WERROR)
  list(APPEND IRONBELL_WARNINGS -Werror)
endif()
# The sound mix uses double arithmetic that must give the same samples everywhere.
add_compile_options(-ffp-contract=off)

if(IRONBELL_SANITIZE OR IRONBELL_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
  # g++ 12 with the sanitizers at -O1 takes libstdc++'s own std::regex and
  # std::function internals for maybe-uninitialized; the optimised build keeps
  # the warning for our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

# ironbell_skip_gcc12_restrict(SOURCE ...)
# g++ 12 at -O3 (a Release build) warns (-Wrestrict) of a memcpy of 2^63 bytes
# or more whose ends may overlap, inside std::string's _M_replace, which insert
# and replace with a C string reach, and so "text" + std::string. That copy is
# on the branch for text that lies inside the string itself, which a literal
# never does, and no object can be that large: the warning is false. Each
# source file that shows it is named with this beside its target, and g++ 12
# alone leaves the warning out of that file.
function(ironbell_skip_gcc12_restrict)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()

if(IRONBELL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_custom_target(fuzz_all)
endif()

# ironbell_library(NAME SOURCES ... [DEPS ...])
function(ironbell_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${IRONBELL_WARNINGS})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# The clock limit of one unit test case, in seconds. It only catches a test
# that is stuck (a wait that never ends), which ctest then stops and reports
# failed within minutes; it decides no verdict. The slowest unit test case
# takes some 6 s under the sanitizers on a machine busy with twice as many
# jobs as it has cores. The whole runs (labels game_run, whole, slow) keep
# the longer limit scripts/test.sh gives ctest.
set(IRONBELL_UNIT_TEST_TIMEOUT 120)

# ironbell_test(NAME SOURCES ... [DEPS ...] [LABELS label] [BY_SUITE])
# One GoogleTest binary; every test case becomes a CTest test, or with
# BY_SUITE every test suite: the whole-game runs, whose tests of one suite
# all read one run that each process makes once, so that a suite's run is
# made once rather than once for each of its tests.
function(ironbell_test name)
  cmake_parse_arguments(A "BY_SUITE" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${IRONBELL_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    IRONBELL_TESTDATA="${IRONBELL_TESTDATA}"
    IRONBELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  # One label a binary (the discovered tests' properties cannot carry a
  # list): `unit` unless the binary says otherwise (`whole`, `slow`).
  set(label unit)
  if(A_LABELS)
    set(label ${A_LABELS})
  endif()
  if(NOT A_BY_SUITE)
    set(properties LABELS ${label})
    if(label STREQUAL "unit")
      list(APPEND properties TIMEOUT ${IRONBELL_UNIT_TEST_TIMEOUT})
    elseif(label STREQUAL "slow")
      # Minutes long: started first, so the rest fill the other cores.
      list(APPEND properties COST 5000)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ${properties})
    return()
  endif()
  # The suites named by the sources' TEST, TEST_F and TEST_P lines (a
  # parameterised suite runs under its instantiation's prefix); the sources
  # are read again whenever they change.
  set(suites "")
  foreach(source ${A_SOURCES})
    set(path ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(STRINGS ${path} lines REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]+,")
    foreach(line ${lines})
      string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  foreach(suite ${suites})
    add_test(NAME ${suite} COMMAND ${name} --gtest_filter=${suite}.*:*/${suite}.*)
    # Started before the short tests, the longest first as CTest learns
    # their times.
    set_tests_properties(${suite} PROPERTIES LABELS ${label} COST 1000)
    if(label STREQUAL "unit")
      set_tests_properties(${suite} PROPERTIES TIMEOUT ${IRONBELL_UNIT_TEST_TIMEOUT})
    endif()
  endforeach()
  # A suite whose line the pattern misses (indented, wrapped, a kind of test it
  # does not know) would never run, so a target of its own, NAME_suites, runs
  # the linked binary to list its suites, compares them with these and fails
  # the build naming the suite. That target is part of `all` (and so of the
  # folder's tests_AREA), not of the binary's own: a build of `--target NAME`
  # alone links the binary without the comparison. The list is rewritten only
  # when it changes, and the comparison runs again when the list, the binary
  # or the check script does.
  set(registered ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.txt)
  list(JOIN suites "\n" lines)
  file(CONFIGURE OUTPUT ${registered} CONTENT "${lines}\n")
  set(check ${PROJECT_SOURCE_DIR}/cmake/check_registered_suites.cmake)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:${name}> -DSUITES=${registered}
            -DSTAMP=${stamp} -P ${check}
    DEPENDS ${name} ${registered} ${check}
    COMMENT "Checking that CTest runs every suite of ${name}"
    VERBATIM)
  add_custom_target(${name}_suites ALL DEPENDS ${stamp})
endfunction()

# ironbell_fuzz(NAME SOURCES ... [DEPS ...] [CORPUS dir])
# A libFuzzer target, built only with IRONBELL_FUZZ; CTest runs it for
# IRONBELL_FUZZ_SECONDS on a scratch copy of its seed corpus.
function(ironbell_fuzz name)
  if(NOT IRONBELL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${IRONBELL_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_all ${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  set(seed "")
  if(A_CORPUS)
    set(seed ${A_CORPUS})
  endif()
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   $<TARGET_FILE:${name}> -max_total_time=${IRONBELL_FUZZ_SECONDS}
                   -timeout=10 -rss_limit_mb=2048 ${work} ${seed})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
  file(MAKE_DIRECTORY ${work})
endfunction()
