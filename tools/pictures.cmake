# Packs the pictures of data/pictures (indexed PNG in the instrument palette)
# into the picture table and the boot pictures.
set(VORNAX_PICTURE_DIR ${CMAKE_SOURCE_DIR}/data/pictures)
file(GLOB VORNAX_PICTURE_FILES CONFIGURE_DEPENDS ${VORNAX_PICTURE_DIR}/*.png)
add_custom_command(
  OUTPUT ${VORNAX_GEN_DIR}/pictures.cpp ${VORNAX_GEN_DIR}/picture_sources.h
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_pictures.py
          ${VORNAX_PICTURE_DIR}/pictures.txt
          ${VORNAX_GEN_DIR}/pictures.cpp ${VORNAX_GEN_DIR}/picture_sources.h
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_pictures.py ${CMAKE_SOURCE_DIR}/tools/picture_png.py
          ${VORNAX_PICTURE_DIR}/pictures.txt ${VORNAX_PICTURE_FILES}
  COMMENT "Packing pictures"
  VERBATIM)
list(APPEND VORNAX_GENERATED_SOURCES ${VORNAX_GEN_DIR}/pictures.cpp)
