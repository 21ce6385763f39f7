# The standard cable tables from data/cable.
set(VX_CABLES_CSV ${CMAKE_SOURCE_DIR}/data/cable/standard_cables.csv)
add_custom_command(
  OUTPUT ${VORNAX_GEN_DIR}/cable_table.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_cables.py ${VX_CABLES_CSV}
          ${CMAKE_SOURCE_DIR}/data/params/lists.txt ${VORNAX_GEN_DIR}/cable_table.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_cables.py ${VX_CABLES_CSV} ${CMAKE_SOURCE_DIR}/data/params/lists.txt
  COMMENT "Generating the standard cable tables"
  VERBATIM)
list(APPEND VORNAX_GENERATED_SOURCES ${VORNAX_GEN_DIR}/cable_table.cpp)

# Where the tests find the generator, to run it on small bad data sets.
file(CONFIGURE OUTPUT ${VORNAX_GEN_DIR}/cables_tool_paths.h CONTENT
"#pragma once
#define VX_CABLES_PYTHON \"${Python3_EXECUTABLE}\"
#define VX_GEN_CABLES \"${CMAKE_SOURCE_DIR}/tools/gen_cables.py\"
#define VX_CABLES_CSV \"${VX_CABLES_CSV}\"
#define VX_CABLES_LISTS \"${CMAKE_SOURCE_DIR}/data/params/lists.txt\"
")
