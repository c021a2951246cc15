cmake_minimum_required(VERSION 3.25)
# Runs the game with a --frame-time it must refuse: exit code 2, nothing on the standard output,
# and one line on the error output that names the option and says why.
# Arguments: -DGAME=<orbwander> -DVALUE=<text> -DREASON=<words the line holds> -DDATA=<scratch folder>
#            [-DWINDOWED=1: without --headless]
include("${CMAKE_CURRENT_LIST_DIR}/../support/RunGame.cmake")
set(mode --headless)
if(WINDOWED)
  set(mode "")
endif()
run_game(run ${mode} --frame-time "${VALUE}" --frames 5 --data-dir "${DATA}")
if(NOT run_result EQUAL 2)
  message(FATAL_ERROR "--frame-time '${VALUE}': exit code ${run_result}, not 2\n${run_output}${run_errors}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${run_errors}")
list(LENGTH lines count)
if(NOT count EQUAL 1 OR NOT run_errors MATCHES "^orbwander: --frame-time .*${REASON}")
  message(FATAL_ERROR "--frame-time '${VALUE}': expected one line saying '${REASON}', got:\n${run_errors}")
endif()
if(NOT run_output STREQUAL "")
  message(FATAL_ERROR "--frame-time '${VALUE}': the run went on:\n${run_output}")
endif()
