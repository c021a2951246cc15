cmake_minimum_required(VERSION 3.25)
# Level 2 played with the rolling keys moved to I, J, K and L by a keys.toml beside the
# configuration file: its solve run, retyped for the new keys, must win it, and the same run
# on the arrow keys must leave the marble where it started.
# Arguments: -DGAME=<orbwander> -DSCRIPT=<solve-level2.txt> -DFRAMES=<n> -DSETTINGS=<file> -DDATA=<scratch folder>
include("${CMAKE_CURRENT_LIST_DIR}/../support/RunGame.cmake")
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}/config")
file(WRITE "${DATA}/config/orbwander.toml" "")
file(WRITE "${DATA}/config/keys.toml"
  "roll_forward = [\"I\"]\nroll_back = [\"K\"]\nroll_left = [\"J\"]\nroll_right = [\"L\"]\n")

file(READ "${SCRIPT}" arrows)
set(ijkl "${arrows}")
foreach(pair "UpArrow;I" "DownArrow;K" "LeftArrow;J" "RightArrow;L")
  list(GET pair 0 from)
  list(GET pair 1 to)
  string(REPLACE " ${from}" " ${to}" ijkl "${ijkl}")
endforeach()
file(WRITE "${DATA}/ijkl.txt" "${ijkl}")
file(WRITE "${DATA}/still.txt" "# no input\n")

function(play name script out)
  fresh_data_folder("${DATA}/${name}" "${SETTINGS}")
  run_game(run --headless --level 2 --frames ${FRAMES} --script "${script}" --data-dir "${DATA}/${name}"
           --config "${DATA}/config/orbwander.toml")
  if(NOT run_result EQUAL 0)
    message(FATAL_ERROR "${name}: the game failed (${run_result}): ${run_summary}\n${run_errors}")
  endif()
  if(run_errors MATCHES "keys ")
    message(FATAL_ERROR "${name}: the bindings were not taken as written:\n${run_errors}")
  endif()
  message(STATUS "${name}: ${run_summary}")
  set(${out} "${run_summary}" PARENT_SCOPE)
endfunction()

play(ijkl "${DATA}/ijkl.txt" won)
if(NOT won MATCHES "scene=game .*state=ENDLEVEL ")
  message(FATAL_ERROR "level 2 not won on I, J, K and L: ${won}")
endif()

play(still "${DATA}/still.txt" still)
play(arrows "${SCRIPT}" arrows)
string(REGEX MATCH "marble=[^ ]*" start "${still}")
string(REGEX MATCH "marble=[^ ]*" after "${arrows}")
if(NOT arrows MATCHES "state=RUNNING targets=0/" OR NOT after STREQUAL start)
  message(FATAL_ERROR "the arrow keys still roll the marble after they were bound away: ${arrows} (at rest: ${still})")
endif()
