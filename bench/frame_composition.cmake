# The frame benchmark draws with the game's own pictures, levels and effects from the built archive,
# set up as the golden frames set it up.
target_link_libraries(bench_frame_composition PRIVATE zv_test_engine)
add_dependencies(bench_frame_composition zv_content)
