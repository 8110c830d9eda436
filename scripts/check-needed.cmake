# Fails when a program needs a shared library whose name starts with one of
# the forbidden prefixes (e.g. Qt6: the headless grid's tests link no Qt).
# Run as: cmake -DBINARIES=<programs> -DFORBIDDEN=<prefixes> [-DREADELF=<tool>] -P check-needed.cmake
if(NOT BINARIES OR NOT FORBIDDEN)
  message(FATAL_ERROR "BINARIES and FORBIDDEN must be set")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/needed-libs.cmake)

set(bad 0)
string(REPLACE ";" "|" pattern "${FORBIDDEN}")
check_needed_libs("${BINARIES}" "${pattern}" bad)
if(bad)
  message(FATAL_ERROR "a forbidden library is linked")
endif()
message(STATUS "no program needs ${FORBIDDEN}")
