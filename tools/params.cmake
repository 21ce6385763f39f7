# The parameter table's defaults, lists and key table from data/params.
set(VX_PARAMS_DIR ${CMAKE_SOURCE_DIR}/data/params)
add_custom_command(
  OUTPUT ${VORNAX_GEN_DIR}/param_defaults.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_params.py ${VX_PARAMS_DIR}
          ${VORNAX_GEN_DIR}/param_defaults.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_params.py ${VX_PARAMS_DIR}/params.txt
          ${VX_PARAMS_DIR}/lists.txt ${VX_PARAMS_DIR}/option_keys.txt
  COMMENT "Generating the parameter table"
  VERBATIM)
list(APPEND VORNAX_GENERATED_SOURCES ${VORNAX_GEN_DIR}/param_defaults.cpp)

# Where the tests find the generator, to run it on small bad data sets.
file(CONFIGURE OUTPUT ${VORNAX_GEN_DIR}/params_tool_paths.h CONTENT
"#pragma once
#define VX_PARAMS_PYTHON \"${Python3_EXECUTABLE}\"
#define VX_GEN_PARAMS \"${CMAKE_SOURCE_DIR}/tools/gen_params.py\"
#define VX_PARAMS_DIR \"${VX_PARAMS_DIR}\"
")
