# The conversion benchmark reads the game.zxc of this build.
target_compile_definitions(bench_image_conversion PRIVATE ZV_GAME_DIR="${ZV_GAME_DIR}")
