# Shots, languages, the gallery and animated captures of vornax-cli, end to end.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run expect_rc)
  execute_process(COMMAND ${CLI} ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expect_rc)
    message(FATAL_ERROR "vornax-cli ${ARGN}: exit ${rc}, expected ${expect_rc}\n${out}\n${err}")
  endif()
  set(last_err "${err}" PARENT_SCOPE)
endfunction()

set(clock --clock "2026-02-03 04:05:06")
set(script "POWER wait=3000 shot=main DOWN ENTER wait=500 shot=single_end")

# Two shots in two languages: four pictures, different between the languages,
# each the same as the end-of-run screenshot of the same state.
run(0 ${clock} --locale en,de --keys "${script}" --shots gallery --gallery)
foreach(lang en de)
  foreach(name main single_end)
    if(NOT EXISTS ${WORK}/gallery/${lang}/${name}.png)
      message(FATAL_ERROR "missing shot ${lang}/${name}.png")
    endif()
  endforeach()
  run(0 ${clock} --locale ${lang} --keys "${script}" --settle 0 --screenshot end_${lang}.png)
  file(SHA256 ${WORK}/end_${lang}.png h_end)
  file(SHA256 ${WORK}/gallery/${lang}/single_end.png h_shot)
  if(NOT h_end STREQUAL h_shot)
    message(FATAL_ERROR "${lang}: the shot differs from --screenshot of the same state")
  endif()
endforeach()
file(SHA256 ${WORK}/gallery/en/single_end.png h_en)
file(SHA256 ${WORK}/gallery/de/single_end.png h_de)
if(h_en STREQUAL h_de)
  message(FATAL_ERROR "the English and German shots are the same picture")
endif()
# The gallery: a page per language with links to the other, each showing
# that language's shots only; index.html is the first language's page.
file(READ ${WORK}/gallery/index-en.html html_en)
file(READ ${WORK}/gallery/index-de.html html_de)
file(READ ${WORK}/gallery/index.html html)
if(NOT html STREQUAL html_en OR NOT html_en MATCHES "en/main.png" OR html_en MATCHES "de/main.png"
   OR NOT html_en MATCHES "href=\"index-de.html\"" OR NOT html_de MATCHES "de/single_end.png"
   OR html_de MATCHES "en/single_end.png" OR NOT html_de MATCHES "href=\"index-en.html\""
   OR html_en MATCHES "<script" OR html_de MATCHES "<script")
  message(FATAL_ERROR "the gallery pages do not show each language's shots:\n${html_en}\n${html_de}")
endif()
# A second tour run into the same folder joins the pages, grouped by tour
# (named after its script); a tour without German says so on the German page.
file(WRITE ${WORK}/second-tour.txt "POWER wait=3000 DOWN DOWN ENTER wait=500 shot=dmm_menu\n")
run(0 ${clock} --locale en --script ${WORK}/second-tour.txt --shots gallery --gallery)
file(READ ${WORK}/gallery/index-en.html html_en)
file(READ ${WORK}/gallery/index-de.html html_de)
if(NOT html_en MATCHES "id=\"keys\".*en/main.png.*id=\"second-tour\".*src=\"dmm_menu.png\""
   OR NOT html_de MATCHES "id=\"second-tour\">second-tour</h2>\n<p>Not shot in this language")
  message(FATAL_ERROR "the second tour is not on the pages:\n${html_en}\n${html_de}")
endif()

# Names that could leave the folder, or be no file name, are script errors.
foreach(bad "shot=../x" "shot=a/b" "shot=" "shot=a.png" "shot=ä")
  run(2 --keys "POWER ${bad}" --shots gallery)
  if(NOT last_err MATCHES "bad shot name")
    message(FATAL_ERROR "'${bad}': ${last_err}")
  endif()
endforeach()

# "all" is the instrument's three languages, in any case and inside a list.
foreach(case "all|en;de;ru" "ALL|en;de;ru" "de,All|de;en;ru" "all,it|en;de;ru;it")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 arg)
  list(SUBLIST parts 1 -1 expected)
  file(REMOVE_RECURSE ${WORK}/langs)
  run(0 ${clock} --locale ${arg} --keys "POWER shot=p" --shots langs)
  file(GLOB made RELATIVE ${WORK}/langs ${WORK}/langs/*)
  list(SORT made)
  set(want ${expected})
  list(SORT want)
  if(NOT made STREQUAL want)
    message(FATAL_ERROR "--locale ${arg}: folders ${made}, expected ${want}")
  endif()
endforeach()

# One-language outputs refuse a run in several languages.
run(2 --locale all --keys "POWER" --text)
run(2 --locale en,en --keys "POWER")

# An unwritable shots folder is an output error.
file(WRITE ${WORK}/plain "x")
run(3 --keys "POWER shot=a" --shots plain)

# The animated capture: a GIF89a that loops, deterministic.
run(0 ${clock} --keys "POWER wait=3000 DOWN ENTER wait=2000" --gif a.gif --scale 2)
run(0 ${clock} --keys "POWER wait=3000 DOWN ENTER wait=2000" --gif b.gif --scale 2)
file(READ ${WORK}/a.gif head LIMIT 6 HEX)
file(SHA256 ${WORK}/a.gif ha)
file(SHA256 ${WORK}/b.gif hb)
if(NOT head STREQUAL "474946383961" OR NOT ha STREQUAL hb)
  message(FATAL_ERROR "the GIF is no GIF89a or differs between two runs")
endif()
