# Runs the text collection into OUT and fails unless it wrote SHIPPED byte
# for byte. -DTOOL= -DDOCUMENT= -DSHIPPED= -DOUT=
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${TOOL} ${DOCUMENT} ${OUT} RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the collection failed (${code})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/text.xml ${SHIPPED} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  execute_process(COMMAND diff -u ${SHIPPED} ${OUT}/text.xml)
  message(FATAL_ERROR "${SHIPPED} is not what the windows collect: refresh it with the target shipped-texts")
endif()
