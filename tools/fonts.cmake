# Font tables from the BDF sources in data/fonts, and the specimen program.
file(GLOB VORNAX_FONT_BDF CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/fonts/*.bdf)
set(VORNAX_FONT_TABLES ${VORNAX_GEN_DIR}/font_tables.cpp)
add_custom_command(
  OUTPUT ${VORNAX_FONT_TABLES}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_fonts.py ${CMAKE_SOURCE_DIR}/data/fonts
          ${VORNAX_FONT_TABLES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_fonts.py ${CMAKE_SOURCE_DIR}/data/fonts/metrics.txt ${VORNAX_FONT_BDF}
  COMMENT "Generating the font tables from data/fonts"
  VERBATIM)
list(APPEND VORNAX_GENERATED_SOURCES ${VORNAX_FONT_TABLES})

# font_specimen OUT.png [SCALE]: every font in English, German and Russian.
add_executable(font_specimen ${CMAKE_SOURCE_DIR}/tools/font_specimen.cpp)
target_link_libraries(font_specimen PRIVATE vornax_headless)
target_compile_options(font_specimen PRIVATE ${VORNAX_WARNINGS})
