# cmake -DSOURCE=ZorvanOne.li -DTABLE=Comments.txt -DOUT=ZorvanOne.li -P CommentFrames.cmake
# Writes the packed interface file: the hand-written windows of SOURCE with one comment frame a
# level of TABLE ("scene.level | English | German | Russian") appended inside its root, named
# "WBetweenLevel_TFThink" + scene.level as the map looks them up. Only the English text goes in;
# the other columns are the language overlays'.
cmake_minimum_required(VERSION 3.20)
foreach(var SOURCE TABLE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CommentFrames.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${SOURCE}" source)
string(FIND "${source}" "</KovInterface>" root_end REVERSE)
if(root_end LESS 0)
  message(FATAL_ERROR "${SOURCE}: no </KovInterface> to append the comment frames to")
endif()
string(SUBSTRING "${source}" 0 ${root_end} head)
string(SUBSTRING "${source}" ${root_end} -1 tail)

function(xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The frame, its close cross, the text, the line under it and the arrow toward the point on the map.
function(comment_frame name text out)
  set(f "${name}")
  set(${out} "\t<!-- The cat's comment on the map before level ${ARGN}. -->
\t<o c=\"TKovTabForm\">
\t\t<p n=\"ParentName\">WBetweenLevel</p>
\t\t<p n=\"Name\">${f}</p>
\t\t<p n=\"Left\">150</p>
\t\t<p n=\"Top\">300</p>
\t\t<p n=\"Width\">300</p>
\t\t<p n=\"Height\">174</p>
\t\t<p n=\"Picture\">ThinkFrame.png</p>
\t\t<p n=\"TabGroup\">1</p>
\t</o>
\t<o c=\"TKovLabel\">
\t\t<p n=\"ParentName\">${f}</p>
\t\t<p n=\"Name\">${f}_BClose</p>
\t\t<p n=\"Left\">270</p>
\t\t<p n=\"Top\">8</p>
\t\t<p n=\"Width\">22</p>
\t\t<p n=\"Height\">22</p>
\t\t<p n=\"Picture\">Close.png</p>
\t\t<p n=\"MouseOverPicture\">CloseOver.png</p>
\t\t<p n=\"MouseDownPicture\">CloseDown.png</p>
\t\t<p n=\"SoundMouseDown\">ButtonClick.ogg</p>
\t\t<p n=\"OnMouseUp\">SetProp Object=\"${f}\" Prop=\"Visible\" Value=\"False\";</p>
\t</o>
\t<o c=\"TKovLabel\">
\t\t<p n=\"ParentName\">${f}</p>
\t\t<p n=\"Name\">${f}_LThink</p>
\t\t<p n=\"Left\">16</p>
\t\t<p n=\"Top\">14</p>
\t\t<p n=\"Width\">250</p>
\t\t<p n=\"Height\">84</p>
\t\t<p n=\"FontName\">KovUnicode</p>
\t\t<p n=\"Color\">3151390</p>
\t\t<p n=\"MouseOverColor\">3151390</p>
\t\t<p n=\"Alignment\">taLeft</p>
\t\t<p n=\"Layout\">tlTop</p>
\t\t<p n=\"Caption\">${text}</p>
\t</o>
\t<o c=\"TKovLabel\">
\t\t<p n=\"ParentName\">${f}</p>
\t\t<p n=\"Name\">${f}_BReadComments</p>
\t\t<p n=\"Left\">16</p>
\t\t<p n=\"Top\">104</p>
\t\t<p n=\"Width\">268</p>
\t\t<p n=\"Height\">26</p>
\t\t<p n=\"FontName\">KovUnicode</p>
\t\t<p n=\"Color\">1262987</p>
\t\t<p n=\"MouseOverColor\">3970290</p>
\t\t<p n=\"Alignment\">taRight</p>
\t\t<p n=\"Caption\">Press Play to begin</p>
\t</o>
\t<o c=\"TKovLabel\">
\t\t<p n=\"ParentName\">${f}</p>
\t\t<p n=\"Name\">${f}_LArrow</p>
\t\t<p n=\"Left\">10</p>
\t\t<p n=\"Top\">138</p>
\t\t<p n=\"Width\">40</p>
\t\t<p n=\"Height\">34</p>
\t\t<p n=\"Picture\">ThinkArrow.png</p>
\t</o>
" PARENT_SCOPE)
endfunction()

# Lines of the table; a ";" would split a CMake list, so it travels as a placeholder.
file(READ "${TABLE}" table)
string(REPLACE ";" "<semicolon>" table "${table}")
string(REPLACE "\r" "" table "${table}")
string(REPLACE "\n" ";" lines "${table}")
set(frames "")
set(seen "")
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(line MATCHES "[][]")
    message(FATAL_ERROR "${TABLE}:${number}: square brackets are not allowed in a comment")
  endif()
  if(NOT line MATCHES "^([0-9]+)\\.([0-9]+) \\| ([^|]+) \\| ([^|]+) \\| ([^|]+)$")
    message(FATAL_ERROR "${TABLE}:${number}: expected \"scene.level | English | German | Russian\"")
  endif()
  set(key "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
  set(english "${CMAKE_MATCH_3}")
  if(key IN_LIST seen)
    message(FATAL_ERROR "${TABLE}:${number}: level ${key} has a comment already")
  endif()
  list(APPEND seen "${key}")
  string(REPLACE "<semicolon>" ";" english "${english}")
  xml_escape("${english}" english)
  comment_frame("WBetweenLevel_TFThink${key}" "${english}" frame ${key})
  string(APPEND frames "${frame}")
endforeach()

file(WRITE "${OUT}.tmp" "${head}${frames}${tail}")
file(RENAME "${OUT}.tmp" "${OUT}")
