# Renders the man page PAGE as plain text into TEXT with GROFF: no bold,
# underline or colour codes, no hyphenation, one continuous page.
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-cbou -rHY=0 -rcR=1 ${PAGE}
  OUTPUT_FILE ${TEXT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${TEXT})
  message(FATAL_ERROR "${GROFF} could not render ${PAGE}")
endif()
