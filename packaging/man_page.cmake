# Script mode: writes the manual page of vornax-cli from its --help text with
# help2man, dated by the release rather than the build.
#   cmake -DHELP2MAN=<help2man> -DCLI=<vornax-cli> -DINCLUDE=<.h2m> -DOUT=<file>
#         -DVERSION=<x.y> -DDATE=<YYYY-MM-DD> -P man_page.cmake
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --section=1 --source=vornax\ ${VERSION}
                        --manual=User\ Commands --include=${INCLUDE} ${CLI}
                OUTPUT_VARIABLE page RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man ${CLI} failed (${rc}): ${err}")
endif()
string(REGEX REPLACE "\n\\.TH VORNAX-CLI \"1\" \"[^\"]*\"" "\n.TH VORNAX-CLI \"1\" \"${DATE}\"" page "${page}")
# --help ends with "Exit status:", which help2man makes a subsection of OPTIONS.
string(REPLACE "\n.SS \"Exit status:\"\n" "\n.SH \"EXIT STATUS\"\n" page "${page}")
if(NOT page MATCHES "\n\\.TH VORNAX-CLI \"1\" \"${DATE}\"" OR NOT page MATCHES "\n\\.SH \"EXIT STATUS\"\n")
  message(FATAL_ERROR "help2man wrote an unexpected page:\n${page}")
endif()
file(WRITE ${OUT}.tmp "${page}")
file(RENAME ${OUT}.tmp ${OUT})
