cmake_minimum_required(VERSION 3.25)
# Runs the game with a --frame-time it must refuse: exit code 2, nothing on the standard output,
# and one line on the error output that names the option and says why.
# Arguments: -DGAME=<orbwander> -DVALUE=<text> -DREASON=<words the line holds> -DDATA=<scratch folder>
#            [-DWINDOWED=1: without --headless]
set(mode --headless)
if(WINDOWED)
  set(mode "")
endif()
execute_process(
  COMMAND "${GAME}" ${mode} --frame-time "${VALUE}" --frames 5 --data-dir "${DATA}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 2)
  message(FATAL_ERROR "--frame-time '${VALUE}': exit code ${result}, not 2\n${output}${errors}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${errors}")
list(LENGTH lines count)
if(NOT count EQUAL 1 OR NOT errors MATCHES "^orbwander: --frame-time .*${REASON}")
  message(FATAL_ERROR "--frame-time '${VALUE}': expected one line saying '${REASON}', got:\n${errors}")
endif()
if(NOT output STREQUAL "")
  message(FATAL_ERROR "--frame-time '${VALUE}': the run went on:\n${output}")
endif()
