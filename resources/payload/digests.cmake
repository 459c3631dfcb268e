# The table of the payload's digests, carried by the setup as the resource
# SHA256 PAYLOAD: one line "NAME TYPE <sha256>" per payload file. Run at build
# time (cmake -P), after the files are made: OUT is the table's path, ENTRIES
# the payload's "NAME TYPE PATH" items joined by "|".
string(REPLACE "|" ";" entries "${ENTRIES}")
set(text "")
foreach(item IN LISTS entries)
  if(NOT item MATCHES "^([^ ]+) ([^ ]+) (.+)$")
    message(FATAL_ERROR "digests.cmake: faulty entry: ${item}")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(type ${CMAKE_MATCH_2})
  file(SHA256 "${CMAKE_MATCH_3}" digest)
  string(APPEND text "${name} ${type} ${digest}\n")
endforeach()
file(WRITE "${OUT}.tmp" "${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
