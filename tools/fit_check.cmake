# fit_check: renders every translated text where the firmware draws it and
# reports the translations that do not fit (tools/README.md). The ctest
# registration is in tests/fit_check.cmake.
add_executable(fit_check ${CMAKE_SOURCE_DIR}/tools/fit_check.cpp)
target_link_libraries(fit_check PRIVATE vornax_headless)
target_compile_options(fit_check PRIVATE ${VORNAX_WARNINGS})
target_compile_definitions(fit_check PRIVATE VX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
