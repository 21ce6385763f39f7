# Script mode: writes the manual page of vornax-cli from its --help text.
#   cmake -DCLI=<vornax-cli> -DOUT=<file> -DVERSION=<x.y> -P man_page.cmake
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vornax-cli --help failed (${rc})")
endif()
# roff: a backslash is written \e; a line starting with . or ' is protected.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TIMESTAMP today "%Y-%m-%d" UTC)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP today "%Y-%m-%d" UTC)
endif()
file(WRITE ${OUT}.tmp
".TH VORNAX-CLI 1 \"\" \"vornax ${VERSION}\" \"User Commands\"
.SH NAME
vornax-cli \\- run the VORNAX firmware without a window, in virtual time
.SH SYNOPSIS
.B vornax-cli
[\\fIOPTIONS\\fR]
.SH DESCRIPTION
.B vornax-cli
runs the firmware of the VORNAX demonstration program headless: a script of
key presses runs far faster than real time and gives the same screens bit for
bit every time. It writes screenshots, the text on the screen, key movies and
galleries of screens for manuals.
.PP
The options, script tokens and exit codes, as printed by
.BR \"vornax-cli --help\" :
.PP
.nf
${help}.fi
.SH SEE ALSO
.BR vornax (1)
")
file(RENAME ${OUT}.tmp ${OUT})
