# Script mode: writes the manual page of vornax from its source, with the
# KEYS table taken from `vornax --help` (the rows of Help > Keyboard).
#   cmake -DPROGRAM=<vornax> -DIN=<vornax.1.in> -DOUT=<file> -DPROJECT_VERSION=<x.y>
#         -DVORNAX_RELEASE_DATE=<YYYY-MM-DD> -P vornax_page.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
string(FIND "${help}" "\nKeyboard" at)
if(NOT rc EQUAL 0 OR at LESS 0)
  message(FATAL_ERROR "vornax --help (${rc}) prints no keyboard table:\n${help}")
endif()
string(SUBSTRING "${help}" ${at} -1 keyboard)
string(REPLACE ";" "\\;" keyboard "${keyboard}")
string(REPLACE "\n" ";" lines "${keyboard}")
set(VORNAX_KEYS "")
foreach(line IN LISTS lines)
  # "  Instrument key   computer keys": roff wants \- for a minus and \e for a backslash.
  if(line MATCHES "^  ([^ ].*[^ ])   +([^ ].*)$")
    set(row "${CMAKE_MATCH_1}\t${CMAKE_MATCH_2}")
    string(REPLACE "\\" "\\e" row "${row}")
    string(REPLACE "-" "\\-" row "${row}")
    string(APPEND VORNAX_KEYS "${row}\n")
  endif()
endforeach()
if(NOT VORNAX_KEYS MATCHES "^Power\tF12\n")
  message(FATAL_ERROR "vornax --help: no keyboard rows found in\n${keyboard}")
endif()
configure_file(${IN} ${OUT}.tmp @ONLY)
file(RENAME ${OUT}.tmp ${OUT})
