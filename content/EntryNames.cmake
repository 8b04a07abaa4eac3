# The spelling of archive entry names, shared by the content build and its test.
#
# Extensions an entry may have. The first-start conversion treats other spellings ("PNG", "PnG",
# "_jpg", ...) as image pairs, and the music loader wants exactly "ogg" and "mo3", so nothing else
# is packed by accident. "li" is the interface file ("ZorvanOne.li"), "aim" an image script.
# The packing step writes "_JPG" and "_PNG" (a picture as colour and mask) and "_aim" (a script)
# into the shipped archive; sources keep the lower-case extensions.
set(ZV_CONTENT_EXTENSIONS png jpg ogg mo3 xml dat li aim _JPG _PNG _aim)

# zv_entry_name_error(NAME OUT): OUT is empty when NAME may name an entry, else it says why not:
# a base name of letters, digits, "_" and "-", one dot, a listed extension, at most 32 characters.
function(zv_entry_name_error name out)
  list(JOIN ZV_CONTENT_EXTENSIONS "|" pattern)
  list(JOIN ZV_CONTENT_EXTENSIONS ", " shown)
  string(LENGTH "${name}" length)
  if(NOT name MATCHES "^[A-Za-z0-9_-]+\\.(${pattern})$")
    set(${out} "is not a base name, one dot and one of the extensions ${shown} as spelt here"
        PARENT_SCOPE)
  elseif(length GREATER 32)
    set(${out} "is longer than 32 characters" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()
