# The xDSL system profiles from data/xdsl.
set(VX_XDSL_DIR ${CMAKE_SOURCE_DIR}/data/xdsl)
add_custom_command(
  OUTPUT ${VORNAX_GEN_DIR}/xdsl_profiles.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_xdsl.py ${VX_XDSL_DIR}/profiles.txt
          ${CMAKE_SOURCE_DIR}/data/texts ${CMAKE_SOURCE_DIR}/data/params/lists.txt
          ${VORNAX_GEN_DIR}/xdsl_profiles.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_xdsl.py ${VX_XDSL_DIR}/profiles.txt
          ${CMAKE_SOURCE_DIR}/data/params/lists.txt
  COMMENT "Generating the xDSL system profiles"
  VERBATIM)
list(APPEND VORNAX_GENERATED_SOURCES ${VORNAX_GEN_DIR}/xdsl_profiles.cpp)

# Where the tests find the generator, to run it on small bad data sets.
file(CONFIGURE OUTPUT ${VORNAX_GEN_DIR}/xdsl_tool_paths.h CONTENT
"#pragma once
#define VX_XDSL_PYTHON \"${Python3_EXECUTABLE}\"
#define VX_GEN_XDSL \"${CMAKE_SOURCE_DIR}/tools/gen_xdsl.py\"
#define VX_XDSL_PROFILES \"${VX_XDSL_DIR}/profiles.txt\"
#define VX_XDSL_TEXTS \"${CMAKE_SOURCE_DIR}/data/texts\"
#define VX_XDSL_LISTS \"${CMAKE_SOURCE_DIR}/data/params/lists.txt\"
")
