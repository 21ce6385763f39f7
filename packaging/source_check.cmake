# Script mode: makes the source package and checks that it holds the sources
# and no build folder.
#   cmake -DCPACK=<cpack> -DBUILD=<build dir> -DDEST=<scratch dir> -P source_check.cmake
file(REMOVE_RECURSE ${DEST})
execute_process(COMMAND ${CPACK} --config ${BUILD}/CPackSourceConfig.cmake -B ${DEST}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB tarball ${DEST}/vornax-*.tar.gz)
if(NOT rc EQUAL 0 OR NOT tarball)
  message(FATAL_ERROR "cpack --config CPackSourceConfig.cmake failed (${rc}): ${out}${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tzf ${tarball} OUTPUT_VARIABLE entries RESULT_VARIABLE rc)
string(REGEX MATCHALL "(^|\n)vornax-[^/\n]+/build[^/\n]*/[^\n]*" built "${entries}")
if(NOT rc EQUAL 0 OR built)
  string(SUBSTRING "${built}" 0 600 built)
  message(FATAL_ERROR "the source package holds build folders:${built}")
endif()
foreach(f CMakeLists.txt LICENSE README.md packaging/changelog cli/main.cpp)
  if(NOT entries MATCHES "/${f}\n")
    message(FATAL_ERROR "the source package lacks ${f}")
  endif()
endforeach()
file(REMOVE_RECURSE ${DEST})
