cmake_minimum_required(VERSION 3.25)
# Level 2 played on a gamepad alone: its solve run with every arrow key turned into the same
# direction on the d-pad of pad 0, plugged in at the first frame, must win it.
# Arguments: -DGAME=<orbwander> -DSCRIPT=<solve-level2.txt> -DFRAMES=<n> -DSETTINGS=<file> -DDATA=<scratch folder>
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}/config")
file(WRITE "${DATA}/config/orbwander.toml" "")
file(COPY_FILE "${SETTINGS}" "${DATA}/settings.xml")

file(READ "${SCRIPT}" keys)
set(pad "f1 pad 0 connect\n${keys}")
foreach(pair "UpArrow;dpup" "DownArrow;dpdown" "LeftArrow;dpleft" "RightArrow;dpright")
  list(GET pair 0 from)
  list(GET pair 1 to)
  string(REGEX REPLACE "key (down|up) ${from}" "pad 0 button ${to} \\1" pad "${pad}")
endforeach()
if(pad MATCHES "key (down|up|tap)")
  message(FATAL_ERROR "the pad run still presses a key")
endif()
file(WRITE "${DATA}/pad.txt" "${pad}")

execute_process(
  COMMAND "${GAME}" --headless --level 2 --frames ${FRAMES} --script "${DATA}/pad.txt" --data-dir "${DATA}"
          --config "${DATA}/config/orbwander.toml"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(REGEX MATCH "frames=[^\n]*" summary "${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the game failed (${result}): ${summary}\n${errors}")
endif()
if(NOT summary MATCHES "scene=game .*state=ENDLEVEL ")
  message(FATAL_ERROR "level 2 not won on the d-pad: ${summary}")
endif()
message(STATUS "d-pad: ${summary}")
