# The rows of the voice-frequency demo result source from data/vf.
set(VX_VF_DEMO_ROWS ${CMAKE_SOURCE_DIR}/data/vf/demo_rows.txt)
file(GLOB VX_VF_DEMO_TEXT_BANKS ${CMAKE_SOURCE_DIR}/data/texts/bank*.txt)
add_custom_command(
  OUTPUT ${VORNAX_GEN_DIR}/vf_demo_rows.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_vf_demo.py ${VX_VF_DEMO_ROWS}
          ${CMAKE_SOURCE_DIR}/data/texts ${VORNAX_GEN_DIR}/vf_demo_rows.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_vf_demo.py ${CMAKE_SOURCE_DIR}/tools/data_lines.py ${VX_VF_DEMO_ROWS} ${VX_VF_DEMO_TEXT_BANKS}
  COMMENT "Generating the VF demo rows"
  VERBATIM)
list(APPEND VORNAX_GENERATED_SOURCES ${VORNAX_GEN_DIR}/vf_demo_rows.cpp)

# Where the tests find the generator, to run it on small bad data sets.
file(CONFIGURE OUTPUT ${VORNAX_GEN_DIR}/vf_demo_tool_paths.h CONTENT
"#pragma once
#define VX_VF_DEMO_PYTHON \"${Python3_EXECUTABLE}\"
#define VX_GEN_VF_DEMO \"${CMAKE_SOURCE_DIR}/tools/gen_vf_demo.py\"
#define VX_VF_DEMO_ROWS \"${VX_VF_DEMO_ROWS}\"
#define VX_VF_DEMO_TEXTS \"${CMAKE_SOURCE_DIR}/data/texts\"
")
