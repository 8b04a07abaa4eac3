# The content build's entry-name rule on a table of names: cmake -DZV_SOURCE_DIR=... -P this file.
include(${ZV_SOURCE_DIR}/content/EntryNames.cmake)

set(failures 0)
foreach(name IN ITEMS "surfaces.dat" "Stack.png" "vibe-bgm.mo3" "ZorvanOne.li" "Scene12.xml"
                      "Bomb.ogg" "Back_1.jpg" "ABCDEFGHIJKLMNOPQRSTUVWXYZab.xml" "Cat.aim"
                      "Cat._aim" "Cat._JPG" "Cat._PNG")
  zv_entry_name_error("${name}" error)
  if(error)
    message(SEND_ERROR "\"${name}\" was refused: ${error}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
foreach(name IN ITEMS "Stack.PNG" "Stack.PnG" "Stack.pNg" "Cat.AIM" "Cat._Aim" "Cat._jpg"
                      "Cat._PnG" "Cat._png" "Music.Ogg" "Music.MO3" "photo.jpeg" "noextension" "two.dots.xml"
                      ".png" "with space.png" "tab\t.png" "sub/dir.png" "back\\slash.png"
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabc.xml" "")
  zv_entry_name_error("${name}" error)
  if(NOT error)
    message(SEND_ERROR "\"${name}\" was accepted")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} names judged wrongly")
endif()
