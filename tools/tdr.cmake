# The reflectometer's tables and demo waveform from data/tdr.
set(VX_TDR_DIR ${CMAKE_SOURCE_DIR}/data/tdr)
add_custom_command(
  OUTPUT ${VORNAX_GEN_DIR}/tdr_tables.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_tdr.py ${VX_TDR_DIR}
          ${CMAKE_SOURCE_DIR}/data/params/lists.txt ${VORNAX_GEN_DIR}/tdr_tables.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_tdr.py ${VX_TDR_DIR}/settings.txt ${VX_TDR_DIR}/demo_waveform.txt
          ${CMAKE_SOURCE_DIR}/data/params/lists.txt
  COMMENT "Generating the reflectometer tables"
  VERBATIM)
list(APPEND VORNAX_GENERATED_SOURCES ${VORNAX_GEN_DIR}/tdr_tables.cpp)

# Where the tests find the generator, to run it on small bad data sets.
file(CONFIGURE OUTPUT ${VORNAX_GEN_DIR}/tdr_tool_paths.h CONTENT
"#pragma once
#define VX_TDR_PYTHON \"${Python3_EXECUTABLE}\"
#define VX_GEN_TDR \"${CMAKE_SOURCE_DIR}/tools/gen_tdr.py\"
#define VX_TDR_DIR \"${VX_TDR_DIR}\"
#define VX_TDR_PARAM_LISTS \"${CMAKE_SOURCE_DIR}/data/params/lists.txt\"
")
