# The frame benchmark draws with the game's own pictures, levels and effects from the built archive.
target_compile_definitions(bench_frame_composition PRIVATE ZV_GAME_DIR="${ZV_GAME_DIR}")
add_dependencies(bench_frame_composition zv_content)
