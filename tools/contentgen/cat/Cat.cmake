# The cat: its six animation strips (drawn by the mood effects content/archive/effects/efCat*.xml),
# its thought bubble "CatMind.png" and the six thought pictures, painted with cairo into
# content-gen/cat/ of the build tree; a contact sheet of every frame goes to content-gen/sheets/,
# outside the game folder. The strips are loaded by the cat's own loader as the game's state needs
# them; the bubble and the thoughts are kept for the whole run (content/surfaces.txt).
if(NOT TARGET PkgConfig::CAIRO)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
endif()

file(GLOB zv_contentgen_cat_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(zv_contentgen_cat STATIC ${zv_contentgen_cat_srcs})
target_include_directories(zv_contentgen_cat PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zv_contentgen_cat PUBLIC zv_options zv_data_base PkgConfig::CAIRO ZLIB::ZLIB)
target_compile_options(zv_contentgen_cat PRIVATE ${ZV_CONTENTGEN_OPT})
target_link_libraries(contentgen PRIVATE zv_contentgen_cat)

set(ZV_CAT_OUT ${CMAKE_BINARY_DIR}/content-gen/cat)
set(ZV_CAT_SHEET ${CMAKE_BINARY_DIR}/content-gen/sheets/Cat.png)
set(zv_cat_pictures cat_idle1.png cat_walking1.png cat_flake1.png cat_play1.png cat_otrah1.png
    cat_scared1.png CatMind.png CatMindBomb.png CatMindColors.png CatMindDropSection.png
    CatMindScore.png CatMindStar.png CatMindRain.png)
# CatPictures.dat: each strip's size and content stamp, which name the game's raw caches.
set(zv_cat_outputs ${ZV_CAT_OUT}/CatPictures.dat)
foreach(name ${zv_cat_pictures})
  list(APPEND zv_cat_outputs ${ZV_CAT_OUT}/${name})
endforeach()
add_custom_command(
  OUTPUT ${zv_cat_outputs} ${ZV_CAT_SHEET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZV_CAT_OUT} ${CMAKE_BINARY_DIR}/content-gen/sheets
  COMMAND contentgen cat --out ${ZV_CAT_OUT} --sheet ${ZV_CAT_SHEET}
  DEPENDS contentgen
  COMMENT "The cat's pictures and the contact sheet ${ZV_CAT_SHEET}"
  VERBATIM)
add_custom_target(zv_cat ALL DEPENDS ${zv_cat_outputs} ${ZV_CAT_SHEET})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_GENERATED ${zv_cat_outputs})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_TARGETS zv_cat)
set_property(GLOBAL PROPERTY ZV_CAT_OUTPUT_DIR ${ZV_CAT_OUT})
