# The stored demo results: data/demo_results/packets.hex turned into the table
# the result memory loads. The packets come from the firmware itself: the
# target demo_results runs the key scripts of data/demo_results and writes the
# file anew (commit it); the ctest demo_results_current fails while it is stale.
set(VX_DEMO_RESULTS_DIR ${CMAKE_SOURCE_DIR}/data/demo_results)
set(VX_DEMO_PACKETS ${VX_DEMO_RESULTS_DIR}/packets.hex)
add_custom_command(
  OUTPUT ${VORNAX_GEN_DIR}/demo_results.cpp
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_demo_results.py ${VX_DEMO_PACKETS}
          ${VORNAX_GEN_DIR}/demo_results.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_demo_results.py ${CMAKE_SOURCE_DIR}/tools/data_lines.py ${VX_DEMO_PACKETS}
  COMMENT "Generating the stored demo results"
  VERBATIM)
list(APPEND VORNAX_GENERATED_SOURCES ${VORNAX_GEN_DIR}/demo_results.cpp)

add_executable(make_demo_results ${CMAKE_SOURCE_DIR}/tools/make_demo_results.cpp)
target_link_libraries(make_demo_results PRIVATE vornax_headless)
target_compile_options(make_demo_results PRIVATE ${VORNAX_WARNINGS})
add_custom_target(demo_results
  COMMAND make_demo_results ${VX_DEMO_RESULTS_DIR} ${VX_DEMO_PACKETS}
  COMMENT "Making the stored demo results from data/demo_results"
  VERBATIM)
