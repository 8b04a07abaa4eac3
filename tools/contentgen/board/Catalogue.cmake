# The piece catalogue and its pictures, generated from content/catalogue/Romb.txt: the board files
# Romb_*.dat, ComplexFishkaTypes.xml and FishCombinations.dat, every piece and field picture, and
# a contact sheet and a map of the frag numbers to look at (in content-gen/sheets/, outside the
# game folder).
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# The sheets' text goes through fontconfig; the generator frees its caches before it ends.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

file(GLOB zv_contentgen_board_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(zv_contentgen_board STATIC ${zv_contentgen_board_srcs})
target_include_directories(zv_contentgen_board PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zv_contentgen_board PUBLIC zv_options zv_data_base)
target_compile_options(zv_contentgen_board PRIVATE ${ZV_CONTENTGEN_OPT})

file(GLOB zv_contentgen_pictures_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../pictures/*.cpp)
add_library(zv_contentgen_pictures STATIC ${zv_contentgen_pictures_srcs})
target_link_libraries(zv_contentgen_pictures PUBLIC zv_contentgen_board PkgConfig::CAIRO
                                                    PkgConfig::FONTCONFIG)
target_compile_options(zv_contentgen_pictures PRIVATE ${ZV_CONTENTGEN_OPT})
target_link_libraries(contentgen PRIVATE zv_contentgen_pictures)

set(ZV_CATALOGUE_DESCRIPTION ${CMAKE_SOURCE_DIR}/content/catalogue/Romb.txt)
set(ZV_CATALOGUE_OUT ${CMAKE_BINARY_DIR}/content-gen/catalogue)
set(ZV_PICTURES_OUT ${CMAKE_BINARY_DIR}/content-gen/pictures)
set(ZV_CONTACT_SHEET ${CMAKE_BINARY_DIR}/content-gen/sheets/Pieces.png)
set(ZV_BOARD_MAP ${CMAKE_BINARY_DIR}/content-gen/sheets/BoardMap.png)
# The output names depend on the description (its prefix and piece names): read it again when it
# changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZV_CATALOGUE_DESCRIPTION})

file(STRINGS ${ZV_CATALOGUE_DESCRIPTION} zv_board_line REGEX "^board ")
set(zv_catalogue_prefix Romb)
if(zv_board_line MATCHES "prefix=([A-Za-z0-9_-]+)")
  set(zv_catalogue_prefix ${CMAKE_MATCH_1})
endif()
set(zv_catalogue_files)
foreach(name ${zv_catalogue_prefix}_FragsTypes.dat ${zv_catalogue_prefix}_Points.dat
        ${zv_catalogue_prefix}_Frags.dat ${zv_catalogue_prefix}_Connects.dat
        ${zv_catalogue_prefix}_FishkasTypes.dat ComplexFishkaTypes.xml FishCombinations.dat)
  list(APPEND zv_catalogue_files ${ZV_CATALOGUE_OUT}/${name})
endforeach()

# Piece pictures: every set of borders ("0", "1" ... "123456") and every complex piece, each in
# the colours 0, 1 and 2; then the pictures kept for the whole run.
set(zv_piece_images 0)
foreach(mask RANGE 1 63)
  set(name "")
  foreach(border RANGE 1 6)
    math(EXPR bit "(${mask} >> (${border} - 1)) & 1")
    if(bit)
      string(APPEND name ${border})
    endif()
  endforeach()
  list(APPEND zv_piece_images ${name})
endforeach()
file(STRINGS ${ZV_CATALOGUE_DESCRIPTION} zv_complex_lines REGEX "^complex ")
foreach(line IN LISTS zv_complex_lines)
  foreach(key name turned)
    if(line MATCHES "[ \t]${key}=([A-Za-z0-9_-]+)")
      list(APPEND zv_piece_images ${CMAKE_MATCH_1})
    endif()
  endforeach()
endforeach()
set(zv_picture_files)
foreach(image ${zv_piece_images} FishStar)
  foreach(suffix .png _1.png _2.png)
    list(APPEND zv_picture_files ${ZV_PICTURES_OUT}/${image}${suffix})
  endforeach()
endforeach()
foreach(name FishBomb CubicPlate0 CubicPlate1 CubicPlate2 CubicPlateColor1 CubicPlateColor2
        CubicOreol ShadowOreol HelpShadowLine1 HelpShadowLine2 HelpShadowLine3 HelpShadowLine4
        HelpShadowLine5 HelpShadowLine6 CubicColor2)
  list(APPEND zv_picture_files ${ZV_PICTURES_OUT}/${name}.png)
endforeach()

add_custom_command(
  OUTPUT ${zv_catalogue_files}
  COMMAND contentgen catalogue ${ZV_CATALOGUE_DESCRIPTION} --out ${ZV_CATALOGUE_OUT}
  DEPENDS ${ZV_CATALOGUE_DESCRIPTION} contentgen
  COMMENT "Catalogue ${zv_catalogue_prefix}"
  VERBATIM)
add_custom_command(
  OUTPUT ${zv_picture_files} ${ZV_CONTACT_SHEET} ${ZV_BOARD_MAP}
  COMMAND contentgen pictures ${ZV_CATALOGUE_DESCRIPTION} --out ${ZV_PICTURES_OUT}
          --sheet ${ZV_CONTACT_SHEET} --board-map ${ZV_BOARD_MAP}
  DEPENDS ${ZV_CATALOGUE_DESCRIPTION} contentgen
  COMMENT "Piece pictures and the contact sheet ${ZV_CONTACT_SHEET}"
  VERBATIM)
add_custom_target(zv_catalogue ALL DEPENDS ${zv_catalogue_files} ${zv_picture_files}
                                           ${ZV_CONTACT_SHEET} ${ZV_BOARD_MAP})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_GENERATED ${zv_catalogue_files} ${zv_picture_files})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_TARGETS zv_catalogue)
set_property(GLOBAL PROPERTY ZV_CATALOGUE_OUTPUT_DIR ${ZV_CATALOGUE_OUT})
set_property(GLOBAL PROPERTY ZV_PICTURES_OUTPUT_DIR ${ZV_PICTURES_OUT})
