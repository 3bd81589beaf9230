# Renders the manual page PAGE with MAN's warnings on and reads its NAME
# line with LEXGROG: any warning, or a whatis line not naming NAME, fails.
execute_process(COMMAND "${MAN}" --warnings -E UTF-8 -l "${PAGE}"
                OUTPUT_QUIET ERROR_VARIABLE warnings RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man --warnings on ${PAGE} (${result}):\n${warnings}")
endif()
execute_process(COMMAND "${LEXGROG}" "${PAGE}" OUTPUT_VARIABLE whatis RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT whatis MATCHES "\"${NAME} - ")
  message(FATAL_ERROR "lexgrog on ${PAGE} (${result}): ${whatis}")
endif()
message(STATUS "${whatis}")
