# Runs vornax-cli end to end and checks its output and exit codes.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run expect_rc out_var)
  execute_process(COMMAND ${CLI} ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "vornax-cli ${ARGN}: exit ${rc}, expected ${expect_rc}\n${out}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
  set(last_err "${err}" PARENT_SCOPE)
endfunction()

function(expect_err pattern)
  if(NOT last_err MATCHES "${pattern}")
    message(FATAL_ERROR "expected a message matching '${pattern}', got:\n${last_err}")
  endif()
endfunction()

run(0 out --keys "POWER wait=100" --settle 0 --state)
if(NOT out MATCHES "power=1 lamps=1,1")
  message(FATAL_ERROR "during the boot: ${out}")
endif()
run(0 out --keys "POWER wait=3000" --state --text)
if(NOT out MATCHES "power=1 lamps=0,0" OR NOT out MATCHES "MAIN MENU")
  message(FATAL_ERROR "after the boot: ${out}")
endif()
run(0 out --keys "POWER wait=3000 POWER" --state)
if(NOT out MATCHES "power=0 lamps=0,0")
  message(FATAL_ERROR "after POWER POWER: ${out}")
endif()

run(0 out --clock "2026-02-03 04:05:06" --keys "POWER wait=3000 DOWN UP:1200" --screenshot a.png)
run(0 out --clock "2026-02-03 04:05:06" --keys "POWER wait=3000 DOWN UP:1200" --screenshot b.png)
file(SHA256 ${WORK}/a.png ha)
file(SHA256 ${WORK}/b.png hb)
if(NOT ha STREQUAL hb)
  message(FATAL_ERROR "the same script gave different screenshots")
endif()
file(READ ${WORK}/a.png head LIMIT 24 HEX)
# PNG signature, IHDR, width 320 (0x140), height 240 (0xf0)
if(NOT head MATCHES "^89504e470d0a1a0a0000000d4948445200000140000000f0")
  message(FATAL_ERROR "not a 320 x 240 PNG: ${head}")
endif()

run(2 out --keys "POWER BOGUS")
run(2 out --script does-not-exist.txt)
run(2 out --scale 9)
if(EXISTS ${WORK}/c.png)
  message(FATAL_ERROR "a usage error wrote a file")
endif()
run(2 out --keys "POWER NOPE" --screenshot c.png)
if(EXISTS ${WORK}/c.png)
  message(FATAL_ERROR "a usage error wrote a screenshot")
endif()

# A recorded movie plays back to the same state.
run(0 out --clock "2026-02-03 04:05:06" --record m.dat --keys "POWER wait=3000 DOWN DOWN wait=500" --text)
# The status line's clock differs with the settle time: compare what is below it.
string(REGEX REPLACE "(^|\n)0\t[^\n]*" "" recorded "${out}")
run(0 out --clock "2026-02-03 04:05:06" --movie m.dat --settle 5000 --text)
string(REGEX REPLACE "(^|\n)0\t[^\n]*" "" out "${out}")
if(NOT out STREQUAL recorded OR NOT out MATCHES "DMM TESTS")
  message(FATAL_ERROR "the movie did not replay the screen:\n${recorded}\n---\n${out}")
endif()
run(0 out --movie m.dat --settle 3000 --state)
if(NOT out MATCHES "power=1")
  message(FATAL_ERROR "movie playback did not boot: ${out}")
endif()

# --picture shows a picture while the instrument is off; an unknown id writes nothing.
run(0 out --screenshot dark.png)
run(0 out --picture splash --screenshot splash.png)
run(0 out --picture 215 --screenshot p215.png)
file(SHA256 ${WORK}/dark.png hdark)
file(SHA256 ${WORK}/splash.png hsplash)
file(SHA256 ${WORK}/p215.png h215)
if(hsplash STREQUAL hdark OR h215 STREQUAL hdark OR h215 STREQUAL hsplash)
  message(FATAL_ERROR "--picture did not show the picture")
endif()
run(2 out --picture 119 --screenshot none.png)
run(2 out --picture banner2 --screenshot none.png)
if(EXISTS ${WORK}/none.png)
  message(FATAL_ERROR "an unknown picture wrote a screenshot")
endif()

# Random keys in every language: the firmware must switch off within 10 s of
# the final POWER, whatever screen the keys left open.
foreach(case "en;3" "de;5" "ru;8")
  list(GET case 0 lang)
  list(GET case 1 seed)
  run(0 out --locale ${lang} --clock "2026-02-03 04:05:06" --keys "POWER wait=3000" --monkey 150 --seed ${seed} --state)
  if(NOT out MATCHES "power=0")
    message(FATAL_ERROR "monkey ${lang} ${seed}: ${out}")
  endif()
endforeach()

# Exit codes: 0 success, 1 monkey, 2 usage or input, 3 output; --help says so.
run(0 out --help)
if(NOT out MATCHES "Exit status:\n  0  success\n  1  the monkey" OR NOT out MATCHES "3  an output could not be written")
  message(FATAL_ERROR "--help does not document the exit codes:\n${out}")
endif()
# ... in lines that fit a terminal of 80 columns.
file(WRITE ${WORK}/help.txt "${out}")
file(STRINGS ${WORK}/help.txt wide LENGTH_MINIMUM 80)
if(wide)
  message(FATAL_ERROR "--help lines wider than 79 columns:\n${wide}")
endif()

# Printing to an output that cannot take it is an output error, also for the
# options that only print.
if(EXISTS /dev/full)
  foreach(args "--help" "--version" "--list-texts;ru" "--keys;POWER wait=3000;--params")
    execute_process(COMMAND ${CLI} ${args} WORKING_DIRECTORY ${WORK} OUTPUT_FILE /dev/full
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 3 OR NOT err MATCHES "standard output could not be written")
      message(FATAL_ERROR "vornax-cli ${args} >/dev/full: exit ${rc}\n${err}")
    endif()
  endforeach()
endif()

# --params answers in every state: before the first power-on with the table
# that power-on loads, the same as after it but for the clock.
run(0 before --clock "2026-02-03 04:05:06" --params)
run(0 after --clock "2026-02-03 04:05:06" --keys "POWER wait=3000 POWER wait=3000" --settle 0 --params)
string(REGEX REPLACE "DATETIMETXT[^\n]*" "" before "${before}")
string(REGEX REPLACE "DATETIMETXT[^\n]*" "" after "${after}")
if(NOT before MATCHES "LANGUAGETXT\t3\tENGLISH" OR NOT before STREQUAL after)
  message(FATAL_ERROR "--params before the first power-on:\n${before}\n---\nafter a power cycle:\n${after}")
endif()

# --record writes only regular files and never deletes what is at its path.
file(MAKE_DIRECTORY ${WORK}/empty_dir)
run(3 out --record empty_dir --keys "POWER")
expect_err("--record empty_dir: is a directory")
if(NOT IS_DIRECTORY ${WORK}/empty_dir)
  message(FATAL_ERROR "--record deleted a directory")
endif()
run(3 out --record no_dir/m.dat --keys "POWER")
expect_err("no_dir/m.dat: no such directory")
file(WRITE ${WORK}/old.dat "old content")
run(0 out --record old.dat --keys "POWER wait=100")
file(SIZE ${WORK}/old.dat size)
if(NOT size EQUAL 5)
  message(FATAL_ERROR "--record did not replace the old file: ${size} bytes")
endif()

# Inputs that are no files are errors naming the path.
run(2 out --movie empty_dir)
expect_err("empty_dir: is a directory")
run(2 out --script empty_dir)
expect_err("empty_dir: is a directory")
file(WRITE ${WORK}/empty.dat "")
run(2 out --movie empty.dat)
expect_err("empty.dat: the movie is empty")

# A path longer than any fixed buffer plays like any other.
string(REPEAT "d" 200 long)
file(MAKE_DIRECTORY ${WORK}/${long}/${long}/${long})
file(COPY_FILE ${WORK}/m.dat ${WORK}/${long}/${long}/${long}/m.dat)
run(0 out --movie ${long}/${long}/${long}/m.dat --settle 3000 --state)
if(NOT out MATCHES "power=1")
  message(FATAL_ERROR "a movie at a long path did not play: ${out}")
endif()

# Impossible dates are refused; 29 February only in leap years.
run(2 out --clock "2026-02-30 10:00:00")
run(2 out --clock "2027-02-29 10:00:00")
run(2 out --clock "2026-04-31 10:00:00")
run(2 out --clock "2026-01-01 24:00:00")
run(0 out --clock "2028-02-29 23:59:59" --state)

# Bad tokens: line and column, at most 60 characters quoted.
string(REPEAT "X" 100000 big)
file(WRITE ${WORK}/big.txt "POWER\n  wait=10 ${big}\n")
run(2 out --script big.txt)
expect_err("big.txt: line 2, column 11: unknown token 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX[.][.][.]'")
string(LENGTH "${last_err}" len)
if(len GREATER 300)
  message(FATAL_ERROR "the error message echoes the token: ${len} characters")
endif()

# Outputs that cannot be written exit 3; an empty name is bad usage.
run(2 out --screenshot "")
run(3 out --screenshot no_dir/a.png)
run(3 out --screenshot empty_dir)
run(3 out --screenshot /proc/version)

# The monkey switches an instrument that is off on first.
run(0 out --monkey 20 --seed 4 --state)
if(NOT out MATCHES "power=0")
  message(FATAL_ERROR "monkey from off: ${out}")
endif()

# GNU option syntax: joined values, abbreviations, -- and clear refusals
# (a "." in the patterns stands for the ";" that would split the list).
run(0 out --clock=2026-02-03\ 04:05:06 --keys=POWER -kwait=3000 --scale=2 --screenshot=big.png -t --stat)
file(READ ${WORK}/big.png head LIMIT 24 HEX)
if(NOT head MATCHES "0000028000000[1]e0$" OR NOT out MATCHES "MAIN MENU" OR NOT out MATCHES "power=1")
  message(FATAL_ERROR "--scale=2 did not write a 640 x 480 screenshot of the main menu: ${head}\n${out}")
endif()
run(0 out --state --)
if(NOT out MATCHES "power=0")
  message(FATAL_ERROR "-- at the end: ${out}")
endif()
foreach(case
    "--scael|2|unknown option '--scael'. did you mean '--scale'[?]"
    "--screen-shot=a.png|unknown option '--screen-shot'. did you mean '--screenshot'[?]"
    "--lokale|de|unknown option '--lokale'. did you mean '--locale'[?]"
    "--xyzzy|unknown option '--xyzzy'\nTry"
    "-q|unknown option '-q'"
    "--s|option '--s' is ambiguous: --script, --screenshot, --scale"
    "--gallery=yes|--gallery takes no value"
    "--scale|--scale needs N"
    "--state|--|--text|unexpected argument '--text'"
    "--state|extra|unexpected argument 'extra'")
  string(REPLACE "|" ";" args "${case}")
  list(POP_BACK args pattern)
  run(2 out ${args})
  expect_err("vornax-cli: ${pattern}")
endforeach()
