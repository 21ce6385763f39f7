# vornax --help, -h and --version answer without a display: the window
# system (xcb, with no DISPLAY) would abort the program if it were asked.
# Usage: cmake -DVORNAX=path -DVERSION=x.y -P help_check.cmake
function(run expect_regex)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
                          ${VORNAX} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 20)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vornax ${ARGN}: exit ${rc}\n${out}${err}")
  endif()
  if(NOT out MATCHES "${expect_regex}")
    message(FATAL_ERROR "vornax ${ARGN}: unexpected output\n${out}")
  endif()
endfunction()
string(REPLACE "." "\\." version_re "${VERSION}")
run("^vornax ${version_re}\n$" --version)
run("^usage: vornax \\[-d\\].*\n  Power +F12\n.*  Left +Left arrow, Backspace\n" --help)
run("^usage: vornax" -h)
run("^usage: vornax" -d --help)
