# The spectrum analyser's limit masks from data/vf.
set(VX_VF_MASKS ${CMAKE_SOURCE_DIR}/data/vf/spectrum_masks.txt)
add_custom_command(
  OUTPUT ${VORNAX_GEN_DIR}/vf_masks.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_vf_masks.py ${VX_VF_MASKS}
          ${CMAKE_SOURCE_DIR}/data/params/lists.txt ${VORNAX_GEN_DIR}/vf_masks.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_vf_masks.py ${CMAKE_SOURCE_DIR}/tools/data_lines.py ${VX_VF_MASKS} ${CMAKE_SOURCE_DIR}/data/params/lists.txt
  COMMENT "Generating the spectrum masks"
  VERBATIM)
list(APPEND VORNAX_GENERATED_SOURCES ${VORNAX_GEN_DIR}/vf_masks.cpp)

# Where the tests find the generator, to run it on small bad data sets.
file(CONFIGURE OUTPUT ${VORNAX_GEN_DIR}/vf_masks_tool_paths.h CONTENT
"#pragma once
#define VX_VF_MASKS_PYTHON \"${Python3_EXECUTABLE}\"
#define VX_GEN_VF_MASKS \"${CMAKE_SOURCE_DIR}/tools/gen_vf_masks.py\"
#define VX_VF_MASKS \"${VX_VF_MASKS}\"
#define VX_VF_MASK_LISTS \"${CMAKE_SOURCE_DIR}/data/params/lists.txt\"
")
