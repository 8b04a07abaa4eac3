# The game's bitmap fonts: each recipe content/fonts/NAME.txt is rendered with FreeType into the
# glyph picture NAME.png and the font file NAME.xml under content-gen/fonts/ of the build tree;
# the pack step reads the global properties ZV_CONTENT_GENERATED and ZV_CONTENT_TARGETS.
find_package(Freetype REQUIRED)

file(GLOB zv_contentgen_font_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(zv_contentgen_fonts STATIC ${zv_contentgen_font_srcs})
target_include_directories(zv_contentgen_fonts PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zv_contentgen_fonts PUBLIC zv_options zv_data_base Freetype::Freetype PNG::PNG)
target_compile_options(zv_contentgen_fonts PRIVATE ${ZV_CONTENTGEN_OPT})
target_link_libraries(contentgen PRIVATE zv_contentgen_fonts)

set(ZV_FONT_OUT ${CMAKE_BINARY_DIR}/content-gen/fonts)
file(GLOB zv_font_recipes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/fonts/*.txt)

set(zv_font_outputs)
foreach(recipe ${zv_font_recipes})
  get_filename_component(name ${recipe} NAME_WE)
  set(png ${ZV_FONT_OUT}/${name}.png)
  set(xml ${ZV_FONT_OUT}/${name}.xml)
  add_custom_command(
    OUTPUT ${png} ${xml}
    COMMAND contentgen font ${recipe} --png ${png} --xml ${xml}
    DEPENDS ${recipe} contentgen
    COMMENT "Font ${name}"
    VERBATIM)
  list(APPEND zv_font_outputs ${png} ${xml})
endforeach()

add_custom_target(zv_fonts ALL DEPENDS ${zv_font_outputs})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_GENERATED ${zv_font_outputs})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_TARGETS zv_fonts)
set_property(GLOBAL PROPERTY ZV_FONT_OUTPUT_DIR ${ZV_FONT_OUT})

# A sample screen of the three fonts with every character they cover, drawn by the game's own font
# engine and glyph blit, for people to look at: into the build folder, never into the game folder.
add_executable(fontsample ${CMAKE_CURRENT_LIST_DIR}/sample/FontSample.cpp)
target_link_libraries(fontsample PRIVATE zv_render)
set(ZV_FONT_SAMPLE ${CMAKE_BINARY_DIR}/content-gen/samples/FontSample.png)
add_custom_command(
  OUTPUT ${ZV_FONT_SAMPLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/content-gen/samples
  COMMAND fontsample ${ZV_FONT_OUT} ${ZV_FONT_SAMPLE}
  DEPENDS fontsample ${zv_font_outputs}
  COMMENT "Font sample screen"
  VERBATIM)
add_custom_target(zv_font_sample ALL DEPENDS ${ZV_FONT_SAMPLE})
