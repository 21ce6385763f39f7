# The bridge demo source table from data/bridge.
add_custom_command(
  OUTPUT ${VORNAX_GEN_DIR}/bridge_demo_source.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_bridge.py
          ${CMAKE_SOURCE_DIR}/data/bridge/demo_source.txt ${VORNAX_GEN_DIR}/bridge_demo_source.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_bridge.py ${CMAKE_SOURCE_DIR}/data/bridge/demo_source.txt
  COMMENT "Generating the bridge demo source"
  VERBATIM)
list(APPEND VORNAX_GENERATED_SOURCES ${VORNAX_GEN_DIR}/bridge_demo_source.cpp)
