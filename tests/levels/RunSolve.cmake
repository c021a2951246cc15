cmake_minimum_required(VERSION 3.25)
# Plays one level headless from a fresh data folder (holding only the settings file) with its
# solve script, and fails unless the level ends won.
# Arguments: -DGAME=<orbwander> -DLEVEL=<n> -DFRAMES=<n> -DSCRIPT=<file> -DSETTINGS=<file> -DDATA=<scratch folder>
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
file(COPY_FILE "${SETTINGS}" "${DATA}/settings.xml")
execute_process(
  COMMAND "${GAME}" --headless --level ${LEVEL} --frames ${FRAMES} --script "${SCRIPT}" --data-dir "${DATA}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(REGEX MATCH "frames=[^\n]*" summary "${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL}: the game failed (${result}): ${summary}\n${errors}")
endif()
if(NOT summary MATCHES "scene=game .*state=ENDLEVEL ")
  message(FATAL_ERROR "level ${LEVEL} not won by ${SCRIPT}: ${summary}")
endif()
message(STATUS "level ${LEVEL}: ${summary}")
