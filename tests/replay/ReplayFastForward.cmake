cmake_minimum_required(VERSION 3.25)
# A watched walk-through run in a window: the frames whose level clock the walk-through held are
# hurried through, several to each one drawn, and the run still ends exactly as it does played
# headless frame by frame.
# Arguments: -DGAME=<orbwander> -DDATA=<scratch folder>
include("${CMAKE_CURRENT_LIST_DIR}/../support/RunGame.cmake")
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
set(replay "${DATA}/replays/level-1.replay")

# A newcomer's first launch: the walk-through to its end and level 1 won, so its run is kept.
execute_process(COMMAND "${GAME}" --headless --newcomer keyboard --newcomer-levels 1 --data-dir "${DATA}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT EXISTS "${replay}")
  message(FATAL_ERROR "the newcomer's won level 1 left no replay (${result}):\n${output}${errors}")
endif()
file(READ "${replay}" kept)
string(REGEX MATCH "\nframes ([0-9]+)\n" _ "${kept}")
set(frames "${CMAKE_MATCH_1}")
if(NOT kept MATCHES "\nplayer [0-9]+ [0-9]+ 1 ")
  message(FATAL_ERROR "the kept run is not one with the walk-through on:\n${kept}")
endif()

execute_process(COMMAND "${GAME}" --headless --replay 1 --data-dir "${DATA}"
                RESULT_VARIABLE result OUTPUT_VARIABLE headless ERROR_VARIABLE errors)
string(REGEX MATCH "frames=[^\n]*" headless_summary "${headless}")
if(NOT result EQUAL 0 OR NOT headless_summary MATCHES "^frames=${frames} .*state=ENDLEVEL ")
  message(FATAL_ERROR "the headless replay did not end won on frame ${frames} (${result}): ${headless}${errors}")
endif()

watch_replay_in_window(windowed 1 ${frames} "${headless_summary}" --data-dir "${DATA}")
set(drawn "${windowed_drawn}")
math(EXPR half "${frames} / 2")
if(NOT drawn LESS half)
  message(FATAL_ERROR "the walk-through's frames were not hurried: ${drawn} of ${frames} frames drawn")
endif()
message(STATUS "${drawn} of ${frames} frames drawn; ${windowed_summary}")
