# Compresses IN into OUT as Debian wants it: the best compression, and no
# name or time stamp in the header, so that the same file gives the same bytes.
execute_process(
  COMMAND ${GZIP} -9n -c ${IN}
  OUTPUT_FILE ${OUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${GZIP} could not compress ${IN}")
endif()
