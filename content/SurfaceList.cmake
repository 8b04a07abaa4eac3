# "surfaces.dat", the pictures kept loaded for the whole run, from the list surfaces.txt beside
# this file: one entry name a line, "#" starts a comment. It is written at configure time, so a
# wrong line stops the build at once, and only when the names change, so nothing is repacked
# needlessly. Included by content/CMakeLists.txt before it collects the generated files.
set(zv_surface_list ${CMAKE_CURRENT_LIST_DIR}/surfaces.txt)
set(zv_surfaces_dat ${CMAKE_CURRENT_BINARY_DIR}/generated/surfaces.dat)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zv_surface_list})

file(READ ${zv_surface_list} zv_surface_text)
string(REPLACE "\r" "" zv_surface_text "${zv_surface_text}")
# One list element a line; a ";" in the file would split a line, and no entry name holds one.
string(REPLACE ";" "," zv_surface_text "${zv_surface_text}")
string(REPLACE "\n" ";" zv_surface_lines "${zv_surface_text}")
set(zv_surface_names)
set(zv_surface_keys)
set(zv_line 0)
foreach(line IN LISTS zv_surface_lines)
  math(EXPR zv_line "${zv_line} + 1")
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(LENGTH "${line}" length)
  if(NOT line MATCHES "^[A-Za-z0-9_-]+\\.(png|jpg)$" OR length GREATER 32)
    message(FATAL_ERROR "content/surfaces.txt line ${zv_line}: \"${line}\" is not the name of a "
                        "picture entry (a base name, one dot and png or jpg, at most 32 characters).")
  endif()
  string(TOLOWER "${line}" key)
  if(key IN_LIST zv_surface_keys)
    message(FATAL_ERROR "content/surfaces.txt line ${zv_line}: \"${line}\" is listed twice "
                        "(names are compared ignoring case).")
  endif()
  list(APPEND zv_surface_keys ${key})
  list(APPEND zv_surface_names ${line})
endforeach()

list(JOIN zv_surface_names "\n" zv_surface_dat_text)
# Lines end in CR LF, so the game takes the file for plain text.
file(CONFIGURE OUTPUT ${zv_surfaces_dat} CONTENT "${zv_surface_dat_text}\n" @ONLY NEWLINE_STYLE DOS)
set_property(GLOBAL APPEND PROPERTY ZV_CONTENT_GENERATED ${zv_surfaces_dat})
