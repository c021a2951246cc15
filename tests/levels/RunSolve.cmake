cmake_minimum_required(VERSION 3.25)
# Plays one level headless from a fresh data folder (holding only the settings file) with its
# solve script, and fails unless the level ends won.
# Arguments: -DGAME=<orbwander> -DLEVEL=<n> -DFRAMES=<n> -DSCRIPT=<file> -DSETTINGS=<file> -DDATA=<scratch folder>
include("${CMAKE_CURRENT_LIST_DIR}/../support/RunGame.cmake")
fresh_data_folder("${DATA}" "${SETTINGS}")
run_game(run --headless --level ${LEVEL} --frames ${FRAMES} --script "${SCRIPT}" --data-dir "${DATA}")
if(NOT run_result EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL}: the game failed (${run_result}): ${run_summary}\n${run_errors}")
endif()
if(NOT run_summary MATCHES "scene=game .*state=ENDLEVEL ")
  message(FATAL_ERROR "level ${LEVEL} not won by ${SCRIPT}: ${run_summary}")
endif()
message(STATUS "level ${LEVEL}: ${run_summary}")
