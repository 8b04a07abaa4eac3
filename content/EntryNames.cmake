# The spelling of archive entry names, shared by the content build and its test.
#
# Extensions an entry may have. The first-start conversion treats other spellings ("PNG", "PnG",
# "aim", "_jpg", ...) as image pairs and scripts, and the music loader wants exactly "ogg" and
# "mo3", so nothing else is packed by accident. "li" is the interface file ("ZorvanOne.li").
set(ZV_CONTENT_EXTENSIONS png jpg ogg mo3 xml dat li)

# zv_entry_name_error(NAME OUT): OUT is empty when NAME may name an entry, else it says why not:
# a base name of letters, digits, "_" and "-", one dot, a listed extension, at most 32 characters.
function(zv_entry_name_error name out)
  list(JOIN ZV_CONTENT_EXTENSIONS "|" pattern)
  list(JOIN ZV_CONTENT_EXTENSIONS ", " shown)
  string(LENGTH "${name}" length)
  if(NOT name MATCHES "^[A-Za-z0-9_-]+\\.(${pattern})$")
    set(${out} "is not a base name, one dot and one of the extensions ${shown} in lower case"
        PARENT_SCOPE)
  elseif(length GREATER 32)
    set(${out} "is longer than 32 characters" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()
