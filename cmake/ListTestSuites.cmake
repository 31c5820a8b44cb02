# Included by CTest before it runs a test program's tests (see tilvarok_test_suites): lists the
# program's suites and writes one CTest test per suite, or per SUITES_PER_TEST suites in their
# order, named by them all (imaging_core/Threads+Utils). A suite's tests share one process:
# starting a test program (and the hundred shared libraries it loads) cost more than most tests.
# In: PROGRAM, PREFIX, OUTPUT, WORKING_DIRECTORY, COST, SUITES_PER_TEST. The tests' environment is
# read from SUITE_ENVIRONMENT as the list is included, so a changed one needs no new list.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  # A program that cannot list its tests is one failing test, not a silent gap.
  file(WRITE "${OUTPUT}" "add_test([==[${PREFIX}/NOT_LISTED]==] [==[${PROGRAM}]==] --gtest_list_tests)\n")
  return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)" AND suite AND NOT suite MATCHES "^DISABLED_")
    # A suite whose every test is disabled runs nothing and gets no entry.
    list(FIND suites "${suite}" known)
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND known EQUAL -1)
      list(APPEND suites "${suite}")
    endif()
  endif()
endforeach()

set(script "")
list(LENGTH suites count)
set(first 0)
while(first LESS count)
  math(EXPR last "${first} + ${SUITES_PER_TEST} - 1")
  if(last GREATER_EQUAL count)
    math(EXPR last "${count} - 1")
  endif()
  set(names "")
  set(filter "")
  foreach(at RANGE ${first} ${last})
    list(GET suites ${at} suite)
    list(APPEND names "${suite}")
    list(APPEND filter "${suite}.*")
  endforeach()
  list(JOIN names "+" names)
  list(JOIN filter ":" filter)
  set(name "${PREFIX}/${names}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    " ENVIRONMENT \"\${SUITE_ENVIRONMENT}\" COST ${COST})\n")
  math(EXPR first "${last} + 1")
endwhile()
file(WRITE "${OUTPUT}" "${script}")
