# Script mode: makes the Debian package of a build in a scratch folder and
# checks it with lintian: no error and no warning; in a release build also no
# missing hardening.
#   cmake -DCPACK=<cpack> -DBUILD=<build dir> -DDEST=<scratch dir> -DRELEASE=<0|1> -P package_check.cmake
file(REMOVE_RECURSE ${DEST})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${DEST}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB deb ${DEST}/vornax_*.deb)
if(NOT rc EQUAL 0 OR NOT deb)
  message(FATAL_ERROR "cpack failed (${rc}): ${out}${err}")
endif()
execute_process(COMMAND dpkg-deb --field ${deb} Maintainer Depends Description
                OUTPUT_VARIABLE fields RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT fields MATCHES "\nDepends: [^\n]*fonts-dejavu-core")
  message(FATAL_ERROR "the package does not depend on the panel's font:\n${fields}")
endif()
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian not found (Debian package lintian; scripts/deps.sh --test installs it)")
endif()
execute_process(COMMAND ${LINTIAN} --display-info ${deb} OUTPUT_VARIABLE report ERROR_VARIABLE err
                RESULT_VARIABLE rc)
set(bad "(^|\n)[EW]: [^\n]*")
if(RELEASE)
  set(bad "${bad}|(^|\n)I: [^\n]*hardening-[^\n]*")
endif()
if(report MATCHES "${bad}" OR rc GREATER 1)
  message(FATAL_ERROR "lintian ${deb} (${rc}):\n${report}${err}")
endif()
message(STATUS "lintian: ${report}")
file(REMOVE_RECURSE ${DEST})
