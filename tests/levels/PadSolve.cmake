cmake_minimum_required(VERSION 3.25)
# Level 2 played on a gamepad alone: its solve run with every arrow key turned into the same
# direction on the d-pad of pad 0, plugged in at the first frame, must win it.
# Arguments: -DGAME=<orbwander> -DSCRIPT=<solve-level2.txt> -DFRAMES=<n> -DSETTINGS=<file> -DDATA=<scratch folder>
include("${CMAKE_CURRENT_LIST_DIR}/../support/RunGame.cmake")
fresh_data_folder("${DATA}" "${SETTINGS}")
file(MAKE_DIRECTORY "${DATA}/config")
file(WRITE "${DATA}/config/orbwander.toml" "")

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

run_game(pad --headless --level 2 --frames ${FRAMES} --script "${DATA}/pad.txt" --data-dir "${DATA}"
         --config "${DATA}/config/orbwander.toml")
if(NOT pad_result EQUAL 0)
  message(FATAL_ERROR "the game failed (${pad_result}): ${pad_summary}\n${pad_errors}")
endif()
if(NOT pad_summary MATCHES "scene=game .*state=ENDLEVEL ")
  message(FATAL_ERROR "level 2 not won on the d-pad: ${pad_summary}")
endif()
message(STATUS "d-pad: ${pad_summary}")
