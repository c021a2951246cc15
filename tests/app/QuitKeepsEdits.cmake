cmake_minimum_required(VERSION 3.25)
# The program quits right after the player raised a tile: the level file must hold the edit,
# and the next launch must start from it (raising the same tile again stacks on the first).
# Arguments: -DGAME=<program> -DASSETS=<assets folder> -DDATA=<scratch data folder>
#            -DSCRIPT=<input script: pause, click tile (1, 7), U, quit>
include("${CMAKE_CURRENT_LIST_DIR}/../support/RunGame.cmake")
file(REMOVE_RECURSE "${DATA}")
set(ENV{ORBWANDER_ASSETS} "${ASSETS}")
set(tile_pattern "<tile x=\"1\" z=\"7\" c=\"([0-9.]+)\"")

function(play_once expected_centre)
  run_game(run --headless --level 1 --frames 600 --script "${SCRIPT}" --data-dir "${DATA}")
  if(NOT run_result EQUAL 0)
    message(FATAL_ERROR "the game ended with ${run_result}: ${run_log}")
  endif()
  file(READ "${DATA}/level1.xml" level)
  if(NOT level MATCHES "${tile_pattern}")
    message(FATAL_ERROR "level1.xml has no tile (1, 7)")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL "${expected_centre}")
    message(FATAL_ERROR "tile (1, 7) has centre ${CMAKE_MATCH_1} in the file, not ${expected_centre}")
  endif()
  message(STATUS "tile (1, 7) saved with centre ${CMAKE_MATCH_1}")
endfunction()

play_once("1.5")         # a flat tile at 1 becomes a pyramid
play_once("1.85355341")  # from the pyramid's centre reading 1.35355, raised by 0.5
