# Shared compile settings and the small helpers every folder uses.

add_library(zv_options INTERFACE)
target_compile_options(zv_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_include_directories(zv_options INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
if(ZV_SANITIZE)
  target_compile_options(zv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(zv_options INTERFACE -fsanitize=address,undefined)
endif()

configure_file(${CMAKE_SOURCE_DIR}/cmake/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/BuildConfig.h @ONLY)

# zv_library(NAME DIR [DEPS...]): a static library of every source file in DIR (not in its
# subfolders, which are libraries of their own). New files are picked up at the next build
# without touching this list.
function(zv_library name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    # A folder whose subsystem is not built yet still gives a library to link.
    set(srcs ${CMAKE_BINARY_DIR}/generated/Empty.cpp)
    file(WRITE ${srcs} "// nothing here yet\n")
  endif()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC zv_options ${ARGN})
endfunction()

# zv_test(NAME DIR [LIBS...]): one GoogleTest executable for a subsystem's tests.
function(zv_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  # Set-up that every test folder shares.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE ZV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
