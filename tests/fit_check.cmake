# The text fit check (tools/fit_check). Included from tests/CMakeLists.txt to
# register the tests; run with -P it is one case of the check's own tests.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DCHECK=fit_check -DARGS=a|b|c -DEXPECT=exit status -DMATCH=regex of the
  # output; <semi> in ARGS stands for a semicolon.
  string(REPLACE "|" ";" args "${ARGS}")
  string(REPLACE "<semi>" "\\;" args "${args}")
  execute_process(COMMAND ${CHECK} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL EXPECT)
    message(FATAL_ERROR "exit status ${rc}, expected ${EXPECT}\n${out}${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${MATCH}")
    message(FATAL_ERROR "output does not match '${MATCH}':\n${out}${err}")
  endif()
  return()
endif()

# The languages the translators have finished must fit.
add_test(NAME fit_check_translations
         COMMAND fit_check --languages-file ${CMAKE_SOURCE_DIR}/tools/fit_languages.txt)

# The check itself, on candidate texts. A small class file places one text
# where its English does not fit (room 70 px for "SELECT Rx OR Tx").
set(VX_FIT_FIXTURE ${CMAKE_CURRENT_BINARY_DIR}/fit_check_fixture)
file(MAKE_DIRECTORY ${VX_FIT_FIXTURE})
file(WRITE ${VX_FIT_FIXTURE}/narrow.txt "menu SELECTRXORTX 250 320\n")
file(WRITE ${VX_FIT_FIXTURE}/generic.txt "at SELECTRXORTX 250\n")
file(WRITE ${VX_FIT_FIXTURE}/bad.txt "menu NOSUCHTEXTTXT 10 100\nmenu SELECTRXORTX 100 50\nfloat SAVETXT\n")
string(REPEAT "Eine Zeile mit vielen Worten, die umbrechen muss. " 40 VX_FIT_LONG_PAGE)

# name | arguments (| separated, <semi> for a semicolon) | exit status | output regex
set(VX_FIT_CASES
  "softkey_too_wide|--try|de|SAVETXT|SPEICHERN|1|de SAVETXT \\(259\\): softkey label \"SPEICHERN\" does not fit \\(width 66 px, room 51 px\\)"
  "softkey_fits|--try|de|SAVETXT|SICHERN|0|de SAVETXT \\(259\\): fits"
  "cyrillic_softkey|--try|ru|SAVETXT|СОХРАНИТЬ|1|ru SAVETXT \\(259\\): softkey label \"СОХРАНИТЬ\""
  "list_label|--try|de|LANGUAGETXT|SPRACHE DER ANZEIGE UND DER TEXTE|1|list label before the value column"
  "option_value|--try|it|ENGLISHTXT|INGLESE BRITANNICO E AMERICANO INSIEME|1|it ENGLISHTXT \\(218\\): value at x 170"
  "english_too_wide_not_blamed|--classes|${VX_FIT_FIXTURE}/narrow.txt|--try|de|SELECTRXORTX|BITTE Rx ODER Tx WÄHLEN, DANN ENTER|0|warning: en SELECTRXORTX .*room 70 px.*de SELECTRXORTX \\(768\\): fits"
  "generic_within_english|--classes|${VX_FIT_FIXTURE}/generic.txt|--try|de|SELECTRXORTX|Rx ODER Tx|0|fits"
  "generic_wider_than_english|--classes|${VX_FIT_FIXTURE}/generic.txt|--try|de|SELECTRXORTX|BITTE Rx ODER Tx WÄHLEN|1|text at x 250 .*room 1[0-9][0-9] px"
  "page_fits|--try|de|12024|\\b232,004,036<semi>\\r074Zeigt den Isolationswiderstand.|0|de 12024 \\(12024\\): fits"
  "page_too_long|--try|de|12024|${VX_FIT_LONG_PAGE}|1|help page runs into the softkey bar"
  "page_over_picture|--try|de|12024|\\b232,004,036<semi>\\v040\\t010ÜBER DEM BILD|1|text runs over picture 232 at \\(4, 36\\)"
  "page_word_cut|--try|de|12024|Ein WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW Wort|1|word \"W+\" cut at the right edge"
  "page_heading_left_of_column|--try|de|MAINMENUTEXV|\\v028\\tl135MANUELLE BETRIEBSARTEN:|1|right-aligned to x 135 does not fit"
  "no_glyph|--try|de|SAVETXT|Ж|2|no glyph for U\\+0416"
  "bad_class_file|--classes|${VX_FIT_FIXTURE}/bad.txt|2|unknown text NOSUCHTEXTTXT.*column ends before it starts.*unknown kind float"
  "report_never_fails|--report|de|0|fit_check: 2533 texts. de: [0-9]+ translated")
foreach(case IN LISTS VX_FIT_CASES)
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name)
  list(POP_BACK fields match)
  list(POP_BACK fields expect)
  string(REPLACE ";" "|" args "${fields}")
  add_test(NAME fit_check_${name}
           COMMAND ${CMAKE_COMMAND} -DCHECK=$<TARGET_FILE:fit_check> "-DARGS=${args}" -DEXPECT=${expect}
                   "-DMATCH=${match}" -P ${CMAKE_CURRENT_SOURCE_DIR}/fit_check.cmake)
endforeach()
