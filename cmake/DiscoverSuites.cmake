# Run after a test program is linked: lists its tests and writes one ctest test
# per suite, which runs the suite's tests in one process. Starting a sanitized
# program costs about as much as a short test, so a process per test doubled
# the test stage.
#
#   -D EXECUTABLE=... -D NAME=... -D OUTPUT=... -D TIMEOUT=... -D RESULTS=...
#   [-D LABELS=a|b]  labels of every suite besides its folder's
#   [-D SKIP_RETURN_CODE=77] [-D COST=...] [-D RESOURCE_LOCK=...] [-D ENVIRONMENT=VAR=value]
#   [-D LANES=n]  the suites share n slots of the resource RESOURCE_LOCK
#                 (tests/ resources of the build, see tarvel_xvfb_test), so
#                 any n of them run at once: a lock per lane, handed out in
#                 turn, left one lane twice as long as the other
#   [-D TIMED=regex]  suites matching it measure periods: each takes all the
#                 lanes but one, so it never runs beside more than one other
#                 suite of its program, the load it was tuned under, and
#                 starts before the others
#   [-D FIRST=regex]  suites matching it are long: they start before the
#                 others but the timed ones, so none ends the stage alone
#                 (with or without lanes)
#   [-D SPLIT=regex]  suites matching it run a process per test: each of
#                 their tests waits on the line for many seconds and uses
#                 little of a core, so one suite run whole ended the stage
#                 long after the others
# Writes OUTPUT (the ctest script) and OUTPUT.cases: one line per suite with
# its ctest name, how many tests it lists and where its run leaves GoogleTest's
# XML report (under RESULTS), for scripts/test to count passed, failed and
# skipped tests from.

execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${errors}")
endif()

set(extra "")
if(LABELS)
  string(REPLACE "|" ";" LABELS "${LABELS}")
  string(APPEND extra " LABELS [==[${LABELS}]==]")
endif()
foreach(property SKIP_RETURN_CODE COST)
  if(DEFINED ${property})
    string(APPEND extra " ${property} ${${property}}")
  endif()
endforeach()
if(DEFINED ENVIRONMENT)
  string(APPEND extra " ENVIRONMENT [==[${ENVIRONMENT}]==]")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(table "")
set(suite "")
set(split OFF)
set(cases 0)
if(NOT LANES)
  set(LANES 1)
endif()
# One ctest test: the program run with `filter`, its report at `report`.
macro(add_suite_test name filter report)
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${filter}]==] "
    "[==[--gtest_output=xml:${report}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${TIMEOUT}${extra}${lock})\n")
endmacro()
macro(close_suite)
  if(NOT suite STREQUAL "")
    string(APPEND table "${test}\t${cases}\t${report}\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    close_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(test "${NAME}/${suite}")
    set(report "${RESULTS}/${NAME}/${suite}.xml")
    set(cases 0)
    set(lock "")
    if(DEFINED RESOURCE_LOCK)
      if(LANES GREATER 1)
        set(slots 1)
        if(DEFINED TIMED AND suite MATCHES "${TIMED}")
          math(EXPR slots "${LANES} - 1")
          if(slots LESS 1)
            set(slots 1)
          endif()
          # ctest starts the dearest first.
          string(APPEND lock " COST 2000")
        elseif(DEFINED FIRST AND suite MATCHES "${FIRST}")
          string(APPEND lock " COST 1500")
        endif()
        string(PREPEND lock " RESOURCE_GROUPS ${RESOURCE_LOCK}:${slots}")
      else()
        set(lock " RESOURCE_LOCK ${RESOURCE_LOCK}")
      endif()
    elseif(DEFINED FIRST AND suite MATCHES "${FIRST}")
      # A cold run has no costs of earlier runs to order by.
      set(lock " COST 1500")
    endif()
    set(split OFF)
    if(DEFINED SPLIT AND suite MATCHES "${SPLIT}")
      # Its tests are written out one by one below; no row for the suite.
      set(split ON)
      set(splitSuite "${suite}")
      set(suite "")
    else()
      add_suite_test("${test}" "${suite}.*" "${report}")
    endif()
  elseif(split AND line MATCHES "^  ([^ ]+)")
    set(one "${NAME}/${splitSuite}.${CMAKE_MATCH_1}")
    set(oneReport "${RESULTS}/${NAME}/${splitSuite}.${CMAKE_MATCH_1}.xml")
    add_suite_test("${one}" "${splitSuite}.${CMAKE_MATCH_1}" "${oneReport}")
    string(APPEND table "${one}\t1\t${oneReport}\n")
  elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
    math(EXPR cases "${cases} + 1")
  endif()
endforeach()
close_suite()

file(WRITE "${OUTPUT}" "${script}")
file(WRITE "${OUTPUT}.cases" "${table}")
