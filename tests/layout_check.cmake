# One layout test: SCRIPT in LANG with --check-layout. EXPECT 0 wants no
# fault; EXPECT 4 (a run on LAYOUT_PENDING) wants the known faults, and fails
# once they are gone so that the entry is removed.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
    COMMAND ${CLI} --locale ${LANG} --clock "2026-03-01 09:00:00" --check-layout --script ${SCRIPT} --shots ${WORK}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(EXPECT EQUAL 4 AND rc EQUAL 4)
    message(STATUS "known faults (on LAYOUT_PENDING):\n${err}")
elseif(EXPECT EQUAL 4 AND rc EQUAL 0)
    message(FATAL_ERROR "no layout fault any more: take this run off LAYOUT_PENDING in tests/CMakeLists.txt")
elseif(NOT rc EQUAL 0)
    message(FATAL_ERROR "${SCRIPT} in ${LANG}: exit ${rc}\n${err}")
endif()
