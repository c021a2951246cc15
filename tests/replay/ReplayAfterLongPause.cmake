cmake_minimum_required(VERSION 3.25)
# A player pauses for a long while (the frame-time average halves down to nothing), restarts
# from the pause and wins: the run kept for "Watch the best run" must play back to the same
# win, not be set aside as damaged.
# Arguments: -DGAME=<orbwander> -DSETTINGS=<file> -DDATA=<scratch folder> -DSOLVE=<solve script>
include("${CMAKE_CURRENT_LIST_DIR}/../support/RunGame.cmake")
fresh_data_folder("${DATA}" "${SETTINGS}")
set(replay "${DATA}/replays/level-1.replay")

# Paused on the first frame, restarted (R, then R again to answer) 20 s later, then solved.
set(pause_frames 1200)
set(script "f1 key down P\nf2 key up P\n")
math(EXPR at "${pause_frames}")
foreach(press 0 4)
  math(EXPR down "${at} + ${press}")
  math(EXPR up "${down} + 1")
  string(APPEND script "f${down} key down R\nf${up} key up R\n")
endforeach()
math(EXPR shift "${at} + 10")
file(STRINGS "${SOLVE}" solve REGEX "^f[0-9]+ ")
foreach(line IN LISTS solve)
  string(REGEX MATCH "^f([0-9]+) (.*)$" _ "${line}")
  math(EXPR frame "${CMAKE_MATCH_1} + ${shift}")
  string(APPEND script "f${frame} ${CMAKE_MATCH_2}\n")
endforeach()
file(WRITE "${DATA}/restart-and-solve.txt" "${script}")
solve_frames("${SOLVE}" solve_length)
math(EXPR frames "${shift} + ${solve_length}")

run_game(played --headless --level 1 --frames ${frames} --script "${DATA}/restart-and-solve.txt" --data-dir "${DATA}")
if(NOT played_result EQUAL 0 OR NOT played_summary MATCHES "state=ENDLEVEL " OR NOT EXISTS "${replay}")
  message(FATAL_ERROR "the restarted level was not won with its run kept (${played_result}): ${played_log}")
endif()
file(READ "${replay}" kept)
string(REGEX MATCH "\nframes ([0-9]+)\n" _ "${kept}")
set(won_at "${CMAKE_MATCH_1}")
if(NOT kept MATCHES "\naverage 0 ")
  message(FATAL_ERROR "the pause was too short to bring the frame-time average to 0:\n${kept}")
endif()

run_game(watched --headless --replay 1 --data-dir "${DATA}")
if(NOT watched_result EQUAL 0 OR NOT watched_summary MATCHES "^frames=${won_at} .*state=ENDLEVEL ")
  message(FATAL_ERROR "the kept run did not play back to its win on frame ${won_at} (${watched_result}): "
                      "${watched_log}")
endif()
if(EXISTS "${replay}.corrupt" OR NOT EXISTS "${replay}")
  message(FATAL_ERROR "the kept run was set aside as damaged: ${watched_log}")
endif()
