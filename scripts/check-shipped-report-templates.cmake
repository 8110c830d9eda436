# Runs the template writer into OUT and fails unless the shipped languages
# folder SHIPPED holds exactly the templates it wrote, byte for byte.
# -DTOOL= -DSHIPPED= -DOUT=
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${TOOL} ${OUT} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the template writer failed (${code})")
endif()
file(GLOB_RECURSE written RELATIVE ${OUT} ${OUT}/*.q6t)
file(GLOB_RECURSE shipped RELATIVE ${SHIPPED} ${SHIPPED}/*/reports/*.q6t)
list(SORT written)
list(SORT shipped)
if(NOT written STREQUAL shipped)
  message(FATAL_ERROR "the shipped templates (${shipped}) are not the written ones (${written}): "
                      "refresh them with the target shipped-report-templates")
endif()
foreach(name IN LISTS written)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${SHIPPED}/${name} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${SHIPPED}/${name} is not what the writer writes: refresh it with the target shipped-report-templates")
  endif()
endforeach()
