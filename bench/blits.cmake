# The blit benchmark compares against pixman's compositing; only the benchmark links it.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(bench_blits PRIVATE PkgConfig::PIXMAN)
target_compile_definitions(bench_blits PRIVATE
  ZV_GENERATED_FONTS_DIR="${CMAKE_BINARY_DIR}/content-gen/fonts")
add_dependencies(bench_blits zv_fonts)
