# Text catalogue and translations -> text_ids.h and the text banks.
set(VX_TEXTS_DIR ${CMAKE_SOURCE_DIR}/data/texts)
set(VX_TEXTS_INPUTS
    ${VX_TEXTS_DIR}/bank0.txt ${VX_TEXTS_DIR}/bank3000.txt ${VX_TEXTS_DIR}/bank6000.txt
    ${VX_TEXTS_DIR}/bank9000.txt ${VX_TEXTS_DIR}/bank12000.txt
    ${VX_TEXTS_DIR}/ru.po ${VX_TEXTS_DIR}/de.po ${VX_TEXTS_DIR}/it.po)

# text_ids.h is rewritten only when the names change, so editing a text does
# not rebuild everything that names texts.
add_custom_command(
  OUTPUT ${VORNAX_GEN_DIR}/texts_data.cpp
  BYPRODUCTS ${VORNAX_GEN_DIR}/text_ids.h
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_texts.py
          --data ${VX_TEXTS_DIR} --out ${VORNAX_GEN_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_texts.py ${VX_TEXTS_INPUTS}
  COMMENT "Generating the text banks"
  VERBATIM)
list(APPEND VORNAX_GENERATED_SOURCES ${VORNAX_GEN_DIR}/texts_data.cpp ${VORNAX_GEN_DIR}/text_ids.h)

# Where the tests find the generator, to run it on small bad catalogues.
file(CONFIGURE OUTPUT ${VORNAX_GEN_DIR}/texts_tool_paths.h CONTENT
"#pragma once
#define VX_PYTHON \"${Python3_EXECUTABLE}\"
#define VX_GEN_TEXTS \"${CMAKE_SOURCE_DIR}/tools/gen_texts.py\"
#define VX_PO_SYNC \"${CMAKE_SOURCE_DIR}/tools/po_sync.py\"
#define VX_TEXTS_DIR \"${VX_TEXTS_DIR}\"
")
