cmake_minimum_required(VERSION 3.25)
# A player pauses for a long while (the frame-time average halves down to nothing), restarts
# from the pause, pauses again to think and wins. The run kept for "Watch the best run" plays
# back to the same win, headless and in a window, where its paused stretch is hurried through.
# Arguments: -DGAME=<orbwander> -DSETTINGS=<file> -DDATA=<scratch folder> -DSOLVE=<solve script>
include("${CMAKE_CURRENT_LIST_DIR}/../support/RunGame.cmake")
fresh_data_folder("${DATA}" "${SETTINGS}")
set(replay "${DATA}/replays/level-1.replay")

# Paused on the first frame; restarted (R, then R again to answer) 20 s later; the new run
# paused for 10 s before the level is solved.
set(first_pause 1200)
set(second_pause 600)
set(script "f1 key down P\nf2 key up P\n")
foreach(press 0 4)
  math(EXPR down "${first_pause} + ${press}")
  math(EXPR up "${down} + 1")
  string(APPEND script "f${down} key down R\nf${up} key up R\n")
endforeach()
math(EXPR paused_at "${first_pause} + 10")
math(EXPR resumed_at "${paused_at} + ${second_pause}")
foreach(at ${paused_at} ${resumed_at})
  math(EXPR up "${at} + 1")
  string(APPEND script "f${at} key down P\nf${up} key up P\n")
endforeach()
math(EXPR shift "${resumed_at} + 5")
file(STRINGS "${SOLVE}" solve REGEX "^f[0-9]+ ")
foreach(line IN LISTS solve)
  string(REGEX MATCH "^f([0-9]+) (.*)$" _ "${line}")
  math(EXPR frame "${CMAKE_MATCH_1} + ${shift}")
  string(APPEND script "f${frame} ${CMAKE_MATCH_2}\n")
endforeach()
file(WRITE "${DATA}/pauses-and-solve.txt" "${script}")
solve_frames("${SOLVE}" solve_length)
math(EXPR frames "${shift} + ${solve_length}")

run_game(played --headless --level 1 --frames ${frames} --script "${DATA}/pauses-and-solve.txt" --data-dir "${DATA}")
if(NOT played_result EQUAL 0 OR NOT played_summary MATCHES "state=ENDLEVEL " OR NOT EXISTS "${replay}")
  message(FATAL_ERROR "the restarted level was not won with its run kept (${played_result}): ${played_log}")
endif()
file(READ "${replay}" kept)
string(REGEX MATCH "\nframes ([0-9]+)\n" _ "${kept}")
set(won_at "${CMAKE_MATCH_1}")
if(NOT kept MATCHES "\naverage 0 ")
  message(FATAL_ERROR "the first pause was too short to bring the frame-time average to 0:\n${kept}")
endif()
if(NOT kept MATCHES "\nstate [0-9]+ paused\n")
  message(FATAL_ERROR "the kept run has no pause in it:\n${kept}")
endif()

run_game(watched --headless --replay 1 --data-dir "${DATA}")
if(NOT watched_result EQUAL 0 OR NOT watched_summary MATCHES "^frames=${won_at} .*state=ENDLEVEL ")
  message(FATAL_ERROR "the kept run did not play back to its win on frame ${won_at} (${watched_result}): "
                      "${watched_log}")
endif()
if(EXISTS "${replay}.corrupt" OR NOT EXISTS "${replay}")
  message(FATAL_ERROR "the kept run was set aside as damaged: ${watched_log}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0
                        "${GAME}" --replay 1 --frames ${won_at} --data-dir "${DATA}"
                RESULT_VARIABLE result OUTPUT_VARIABLE windowed ERROR_VARIABLE errors)
string(REGEX MATCH "frames=[^\n]*" windowed_summary "${windowed}")
# The window's screen has a few more objects (its way out, the label); everything else must agree.
string(REGEX REPLACE " objects=[0-9]+" "" headless_end "${watched_summary}")
string(REGEX REPLACE " objects=[0-9]+" "" windowed_end "${windowed_summary}")
if(NOT result EQUAL 0 OR NOT windowed_end STREQUAL headless_end)
  message(FATAL_ERROR "the watched run ended elsewhere (${result}):\n headless: ${watched_summary}\n"
                      " windowed: ${windowed_summary}\n${windowed}${errors}")
endif()
string(REGEX MATCH "frame rate over ([0-9]+) frames" _ "${windowed}${errors}")
set(drawn "${CMAKE_MATCH_1}")
math(EXPR at_most "${won_at} - ${second_pause} / 2")
if(drawn STREQUAL "" OR NOT drawn LESS at_most)
  message(FATAL_ERROR "the paused stretch was not hurried: ${drawn} of ${won_at} frames drawn\n${windowed}${errors}")
endif()
message(STATUS "${drawn} of ${won_at} frames drawn; ${windowed_summary}")
