# Runs one fuzz target: new inputs go to a fresh work folder (the checked-in
# corpus is only read), crashes to the work folder's parent.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(parent ${WORK} DIRECTORY)
get_filename_component(name ${WORK} NAME)
execute_process(COMMAND ${TARGET} -runs=${RUNS} -seed=1 -max_len=${MAX_LEN} -print_final_stats=1
                        -artifact_prefix=${parent}/${name}- ${WORK} ${CORPUS}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} failed (${rc}); the input that crashed it is in ${parent}")
endif()
