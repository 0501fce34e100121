# Checks of the type-library generator. With BAD (one faulty table): the
# generator must fail with a message holding the text of the table's first
# line ("# expect: <text>"). Without: the real and the fixture tables must
# regenerate byte-identical output.
file(REMOVE_RECURSE ${WORK})
if(BAD)
  file(STRINGS ${BAD} first LIMIT_COUNT 1)
  string(REGEX REPLACE "^# expect: " "" expected "${first}")
  execute_process(COMMAND ${PYTHON} ${GEN} --out ${WORK} --stem bad ${BAD}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${BAD}: the generator accepted a faulty table")
  endif()
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${BAD}: expected \"${expected}\", got: ${err}")
  endif()
  message(STATUS "refused as expected: ${err}")
  return()
endif()

foreach(set IN ITEMS TABLES FIXTURE)
  file(GLOB tables ${${set}}/*.yaml)
  foreach(run IN ITEMS a b)
    execute_process(COMMAND ${PYTHON} ${GEN} --out ${WORK}/${set}_${run} --stem same ${tables}
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${set}: the generator refused good tables: ${err}")
    endif()
  endforeach()
  foreach(f IN ITEMS com/same.h same.cpp same_tests.cpp same.idl)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${set}_a/${f} ${WORK}/${set}_b/${f}
                    RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
      message(FATAL_ERROR "${set}: ${f} differs between two runs over the same tables")
    endif()
  endforeach()
endforeach()
