# One generation step per recipe, so a build regenerates only what changed. Outputs go to
# content-gen/ in the build tree (never into the game folder); the pack step reads the global
# properties ZV_CONTENT_GENERATED and ZV_CONTENT_TARGETS.
set(ZV_SOUND_OUT ${CMAKE_BINARY_DIR}/content-gen/sounds)
set(ZV_SOUND_LISTING ${CMAKE_BINARY_DIR}/content-gen/listing)

file(GLOB zv_sound_recipes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/sounds/*.txt)
file(GLOB zv_music_params CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/music/*.txt)

set(zv_sound_outputs)
foreach(recipe ${zv_sound_recipes})
  get_filename_component(name ${recipe} NAME_WE)
  set(out ${ZV_SOUND_OUT}/${name}.ogg)
  add_custom_command(
    OUTPUT ${out} ${ZV_SOUND_LISTING}/${name}.wav
    COMMAND contentgen sound ${recipe} --ogg ${out} --wav ${ZV_SOUND_LISTING}/${name}.wav
    DEPENDS ${recipe} contentgen
    COMMENT "Sound ${name}.ogg"
    VERBATIM)
  list(APPEND zv_sound_outputs ${out})
endforeach()

foreach(params ${zv_music_params})
  get_filename_component(name ${params} NAME_WE)
  set(out ${ZV_SOUND_OUT}/${name}.mo3)
  add_custom_command(
    OUTPUT ${out} ${ZV_SOUND_LISTING}/${name}.wav
    COMMAND contentgen music ${params} --module ${out} --wav ${ZV_SOUND_LISTING}/${name}.wav
    DEPENDS ${params} contentgen
    COMMENT "Music ${name}.mo3"
    VERBATIM)
  list(APPEND zv_sound_outputs ${out})
endforeach()

add_custom_target(zv_sounds ALL DEPENDS ${zv_sound_outputs})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_GENERATED ${zv_sound_outputs})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_TARGETS zv_sounds)
set_property(GLOBAL PROPERTY ZV_SOUND_OUTPUT_DIR ${ZV_SOUND_OUT})
