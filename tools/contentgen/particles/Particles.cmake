# The particle pictures the effect files draw, painted with cairo into content-gen/particles/ of
# the build tree; the pack step reads the global properties ZV_CONTENT_GENERATED and
# ZV_CONTENT_TARGETS. The list below is the one place that names them: the generator paints
# exactly these and refuses names it does not know.
if(NOT TARGET PkgConfig::CAIRO)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
endif()

file(GLOB zv_contentgen_particles_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_library(zv_contentgen_particles STATIC ${zv_contentgen_particles_srcs})
target_include_directories(zv_contentgen_particles PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zv_contentgen_particles PUBLIC zv_options zv_data_base PkgConfig::CAIRO)
target_compile_options(zv_contentgen_particles PRIVATE ${ZV_CONTENTGEN_OPT})
target_link_libraries(contentgen PRIVATE zv_contentgen_particles)

set(ZV_PARTICLES_OUT ${CMAKE_BINARY_DIR}/content-gen/particles)
set(zv_particle_pictures
  PartSpark.png PartGlow.png PartMote.png PartStar.png PartStarSpin.png PartDrop.png
  PartDropGreen.png PartDropYellow.png PartSmoke.png PartRing.png PartArrow.png PartCursor.png
  PartBubble.png PartFlame.png PartPaint.png ShaderHeat.png)

set(zv_particle_outputs)
foreach(name ${zv_particle_pictures})
  list(APPEND zv_particle_outputs ${ZV_PARTICLES_OUT}/${name})
endforeach()
add_custom_command(
  OUTPUT ${zv_particle_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZV_PARTICLES_OUT}
  COMMAND contentgen particles --out ${ZV_PARTICLES_OUT} ${zv_particle_pictures}
  DEPENDS contentgen
  COMMENT "Particle pictures"
  VERBATIM)

add_custom_target(zv_particles ALL DEPENDS ${zv_particle_outputs})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_GENERATED ${zv_particle_outputs})
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_TARGETS zv_particles)
set_property(GLOBAL PROPERTY ZV_PARTICLES_OUTPUT_DIR ${ZV_PARTICLES_OUT})
