# Fails when an engine source includes a folder that stands later in the layer
# order than its own. Run as: cmake -DROOT=<engine folder> -P check-layers.cmake
# A folder may include itself and the folders before it; unknown folders fail
# too, so a new folder is placed in the order before it is used.
set(LAYERS core io genetic geometry model placement pack2d pack3d result managers
           algorithm taskxml job reports render tuning engine)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the engine folder) is not set")
endif()

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp")
set(bad 0)
foreach(src IN LISTS sources)
  string(REGEX MATCH "^[^/]+" own "${src}")
  list(FIND LAYERS "${own}" own_rank)
  if(own_rank EQUAL -1 OR NOT src MATCHES "/")
    message(SEND_ERROR "${src}: not in a folder of the layer order")
    set(bad 1)
    continue()
  endif()
  file(STRINGS "${ROOT}/${src}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" inc "${line}")
    if(NOT inc MATCHES "/")
      continue()  # a header beside the source
    endif()
    string(REGEX MATCH "^[^/]+" dir "${inc}")
    list(FIND LAYERS "${dir}" rank)
    if(rank EQUAL -1)
      message(SEND_ERROR "${src}: includes \"${inc}\" from a folder outside the layer order")
      set(bad 1)
    elseif(rank GREATER own_rank)
      message(SEND_ERROR "${src}: includes \"${inc}\", a layer above ${own}")
      set(bad 1)
    endif()
  endforeach()
endforeach()

list(LENGTH sources count)
if(bad)
  message(FATAL_ERROR "layer order broken")
endif()
message(STATUS "${count} engine sources include only downward")
