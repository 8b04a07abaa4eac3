# The pictures around the board (frame, stack holder, discard slot, progress bar), the bonus signs,
# the map's path points and the plain buttons and panel of the interface's windows, painted with
# cairo into content-gen/ui/ of the build tree, with a sample screen in content-gen/sheets/
# (outside the game folder). The list below is the one place
# that names them: the generator paints exactly these and refuses names it does not know.
if(NOT TARGET PkgConfig::CAIRO)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
endif()

file(GLOB zv_contentgen_ui_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(zv_contentgen_ui STATIC ${zv_contentgen_ui_srcs})
target_include_directories(zv_contentgen_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zv_contentgen_ui PUBLIC zv_options zv_data_base PkgConfig::CAIRO)
target_compile_options(zv_contentgen_ui PRIVATE ${ZV_CONTENTGEN_OPT})
target_link_libraries(contentgen PRIVATE zv_contentgen_ui)

set(ZV_UI_OUT ${CMAKE_BINARY_DIR}/content-gen/ui)
set(ZV_UI_SHEET ${CMAKE_BINARY_DIR}/content-gen/sheets/Frame.png)
set(zv_ui_pictures
  GamePlay_Top.png GamePlay_Bottom.png GamePlay_Left.png GamePlay_Right.png Stack.png
  DropSection.png GProgress.png GProgressGreen.png GProgressRed.png BonusSignFlake.png
  BonusSignSun.png BonusSignWater.png BonusSignBoom.png MapPoint.png MapPointGold.png
  MapPointNow.png Button.png ButtonOver.png ButtonDown.png ButtonSmall.png ButtonSmallOver.png
  ButtonSmallDown.png Panel.png LoadingTrack.png LoadingStep.png ThinkFrame.png ThinkArrow.png
  Close.png CloseOver.png CloseDown.png CheckBox.png CheckBoxOn.png SliderTrack.png SliderKnob.png
  SliderKnobOver.png)

set(zv_ui_outputs)
foreach(name ${zv_ui_pictures})
  list(APPEND zv_ui_outputs ${ZV_UI_OUT}/${name})
endforeach()
add_custom_command(
  OUTPUT ${zv_ui_outputs} ${ZV_UI_SHEET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZV_UI_OUT} ${CMAKE_BINARY_DIR}/content-gen/sheets
  COMMAND contentgen ui --out ${ZV_UI_OUT} --sheet ${ZV_UI_SHEET} ${zv_ui_pictures}
  DEPENDS contentgen
  COMMENT "Frame, stack holder, bonus signs and map points; sample screen ${ZV_UI_SHEET}"
  VERBATIM)

add_custom_target(zv_ui_pictures ALL DEPENDS ${zv_ui_outputs} ${ZV_UI_SHEET})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_GENERATED ${zv_ui_outputs})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_TARGETS zv_ui_pictures)
