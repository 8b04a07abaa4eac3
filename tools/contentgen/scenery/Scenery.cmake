# The scenery: the twelve panoramas Scene1.jpg ... Scene12.jpg (the levels' back pictures), the
# map of the trip map.jpg, the title picture Title.jpg and the block pictures of finished layers
# (Block*.png), painted with cairo into content-gen/scenery/ of the build tree and encoded with
# libjpeg; a contact sheet of the scenes, the map and the blocks goes to content-gen/sheets/,
# outside the game folder. The panoramas and blocks are
# loaded with the levels that name them, the map and the title for the whole run
# (content/surfaces.txt).
if(NOT TARGET PkgConfig::CAIRO)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
endif()
find_package(JPEG REQUIRED)

file(GLOB zv_contentgen_scenery_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(zv_contentgen_scenery STATIC ${zv_contentgen_scenery_srcs})
target_include_directories(zv_contentgen_scenery PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zv_contentgen_scenery PUBLIC zv_contentgen_board PkgConfig::CAIRO
                                                   JPEG::JPEG Freetype::Freetype)
target_compile_options(zv_contentgen_scenery PRIVATE ${ZV_CONTENTGEN_OPT})
target_link_libraries(contentgen PRIVATE zv_contentgen_scenery)

set(ZV_SCENERY_OUT ${CMAKE_BINARY_DIR}/content-gen/scenery)
set(ZV_SCENERY_SHEET ${CMAKE_BINARY_DIR}/content-gen/sheets/Scenes.png)
set(zv_scenery_pictures map.jpg Title.jpg BlockStone.png BlockSand.png BlockBrick.png BlockWood.png
    BlockMoss.png)
foreach(n RANGE 1 12)
  list(APPEND zv_scenery_pictures Scene${n}.jpg)
endforeach()
set(zv_scenery_outputs)
foreach(name ${zv_scenery_pictures})
  list(APPEND zv_scenery_outputs ${ZV_SCENERY_OUT}/${name})
endforeach()
add_custom_command(
  OUTPUT ${zv_scenery_outputs} ${ZV_SCENERY_SHEET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZV_SCENERY_OUT}
          ${CMAKE_BINARY_DIR}/content-gen/sheets
  COMMAND contentgen scenery ${ZV_CATALOGUE_DESCRIPTION} --out ${ZV_SCENERY_OUT}
          --sheet ${ZV_SCENERY_SHEET}
  DEPENDS contentgen ${ZV_CATALOGUE_DESCRIPTION}
  COMMENT "Panoramas, the map, blocks and the contact sheet ${ZV_SCENERY_SHEET}"
  VERBATIM)
add_custom_target(zv_scenery ALL DEPENDS ${zv_scenery_outputs} ${ZV_SCENERY_SHEET})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_GENERATED ${zv_scenery_outputs})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_TARGETS zv_scenery)
