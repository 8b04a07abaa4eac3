# Shared compile settings and the small helpers every folder uses.

option(ZV_WERROR "Treat compiler warnings as errors (./check sets it)" OFF)

add_library(zv_options INTERFACE)
target_compile_options(zv_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(ZV_WERROR)
  target_compile_options(zv_options INTERFACE -Werror)
endif()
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

# ---- Tests ----
#
# Every CTest entry has a label and a time-out. The labels: "unit" (a subsystem's own tests,
# seconds at most), "e2e" (the real game run headless), "golden" (pictures compared with stored
# ones), "fuzz" (the fuzz targets' fixed runs) and "slow" (whatever takes more than about ten
# seconds alone, added to the others: `ctest -LE slow` is the quick loop). A time-out is about
# five times what the test takes alone in the sanitizer build, so that it holds when four tests
# share one core (`ctest -j 8` on two cores).
set(ZV_TEST_TIMEOUT_unit 120)
set(ZV_TEST_TIMEOUT_e2e 300)
set(ZV_TEST_TIMEOUT_golden 300)
set(ZV_TEST_TIMEOUT_fuzz 300)
set(ZV_TEST_TIMEOUT_slow 900)
set(ZV_TEST_ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

# zv_test(NAME DIR [LABEL label] [TIMEOUT seconds] [LIBS...]): one GoogleTest executable of the
# tests in DIR, registered test by test. Every test gets the label (default "unit") and its
# time-out (default that of the label); zv_test_properties below gives single tests others.
# The executable links the shared set-up of tests/support, whose main() gives every test its own
# scratch folder with the log in it.
function(zv_test name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LABEL;TIMEOUT" "")
  if(NOT arg_LABEL)
    set(arg_LABEL unit)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT ${ZV_TEST_TIMEOUT_${arg_LABEL}})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${arg_UNPARSED_ARGUMENTS} zv_test_main)
  target_compile_definitions(${name} PRIVATE ZV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS
    PROPERTIES LABELS ${arg_LABEL} TIMEOUT ${arg_TIMEOUT} ENVIRONMENT "${ZV_TEST_ENVIRONMENT}")
  # The properties of single tests are set once the discovered list is known, in CTest.
  set(rules ${CMAKE_CURRENT_BINARY_DIR}/${name}_rules.cmake)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${rules})
  set_property(TARGET ${name} PROPERTY ZV_TEST_RULES "")
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zv_write_test_rules [[${name}]] [[${rules}]])")
endfunction()

# zv_test_properties(TARGET REGEX regex [LABELS label...] [TIMEOUT seconds]
#                    [FIXTURES_SETUP name] [FIXTURES_REQUIRED name]):
# properties of the tests of the zv_test executable TARGET whose names match regex (CMake's
# syntax, matched in CTest against "Suite.Test" or "Prefix/Suite.Test/Param"). LABELS replaces the
# executable's label; TIMEOUT defaults to the longest of the labels' time-outs.
function(zv_test_properties target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "REGEX;TIMEOUT;FIXTURES_SETUP;FIXTURES_REQUIRED"
                        "LABELS")
  if(NOT arg_REGEX)
    message(FATAL_ERROR "zv_test_properties(${target}): no REGEX")
  endif()
  set(props)
  if(arg_LABELS)
    # A list inside a list property: joined by a mark that the writer turns back into ";".
    string(JOIN "<zv-list>" labels ${arg_LABELS})
    string(APPEND props " LABELS \"${labels}\"")
    if(NOT arg_TIMEOUT)
      set(arg_TIMEOUT 0)
      foreach(label ${arg_LABELS})
        if(ZV_TEST_TIMEOUT_${label} GREATER arg_TIMEOUT)
          set(arg_TIMEOUT ${ZV_TEST_TIMEOUT_${label}})
        endif()
      endforeach()
    endif()
  endif()
  if(arg_TIMEOUT)
    string(APPEND props " TIMEOUT ${arg_TIMEOUT}")
  endif()
  foreach(key FIXTURES_SETUP FIXTURES_REQUIRED)
    if(arg_${key})
      string(APPEND props " ${key} \"${arg_${key}}\"")
    endif()
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY ZV_TEST_RULES
               "  if(zv_test MATCHES \"${arg_REGEX}\")\n    set_tests_properties(\"\${zv_test}\" PROPERTIES${props})\n  endif()\n")
endfunction()

# Writes what zv_test_properties collected for TARGET (called at the end of its folder).
function(zv_write_test_rules target file)
  get_property(rules TARGET ${target} PROPERTY ZV_TEST_RULES)
  string(JOIN "" body ${rules})
  string(REPLACE "<zv-list>" ";" body "${body}")
  file(CONFIGURE OUTPUT ${file} CONTENT
       "# Generated by zv_test_properties: properties of single tests of ${target}.\nforeach(zv_test IN LISTS ${target}_TESTS)\n@body@endforeach()\n"
       @ONLY)
endfunction()

# zv_add_test(NAME name LABELS label... [TIMEOUT seconds] COMMAND command...): a test registered
# by hand (a tool's run, a fuzz target, a script), with its label and time-out like every other.
function(zv_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TIMEOUT;WORKING_DIRECTORY" "LABELS;COMMAND")
  if(NOT arg_NAME OR NOT arg_LABELS OR NOT arg_COMMAND)
    message(FATAL_ERROR "zv_add_test: NAME, LABELS and COMMAND are needed")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 0)
    foreach(label ${arg_LABELS})
      if(ZV_TEST_TIMEOUT_${label} GREATER arg_TIMEOUT)
        set(arg_TIMEOUT ${ZV_TEST_TIMEOUT_${label}})
      endif()
    endforeach()
  endif()
  if(arg_WORKING_DIRECTORY)
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND} WORKING_DIRECTORY ${arg_WORKING_DIRECTORY})
  else()
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  endif()
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${arg_LABELS}" TIMEOUT ${arg_TIMEOUT}
                                              ENVIRONMENT "${ZV_TEST_ENVIRONMENT}")
endfunction()
