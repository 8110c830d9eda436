# Fails when GL reaches the engine or the painter: a source outside render/gl/
# (the Mesa implementation of our GL layer) that includes a GL, EGL, GLU or
# FreeType header, or a program that needs a GL or FreeType library.
# Run as: cmake -DROOT=<engine folder> -DBINARIES=<programs> [-DREADELF=<tool>] -P check-no-gl.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the engine folder) is not set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/needed-libs.cmake)

set(bad 0)
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp")
foreach(src IN LISTS sources)
  if(src MATCHES "^render/gl/")
    continue()
  endif()
  file(STRINGS "${ROOT}/${src}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](GL/|GLES|EGL/|KHR/|ft2build\\.h|freetype)")
  foreach(line IN LISTS lines)
    message(SEND_ERROR "${src}: ${line}")
    set(bad 1)
  endforeach()
endforeach()

check_needed_libs("${BINARIES}" "GL|EGL|GLU|GLX|OpenGL|OSMesa|gbm|freetype" bad)

if(bad)
  message(FATAL_ERROR "GL outside its layer")
endif()
list(LENGTH sources count)
message(STATUS "${count} engine sources and the programs are free of GL")
