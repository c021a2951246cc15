cmake_minimum_required(VERSION 3.25)
# A watched walk-through run in a window: the frames whose level clock the walk-through held are
# hurried through, several to each one drawn, and the run still ends exactly as it does played
# headless frame by frame.
# Arguments: -DGAME=<orbwander> -DDATA=<scratch folder>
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

execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0
                        "${GAME}" --replay 1 --frames ${frames} --data-dir "${DATA}"
                RESULT_VARIABLE result OUTPUT_VARIABLE windowed ERROR_VARIABLE errors)
string(REGEX MATCH "frames=[^\n]*" windowed_summary "${windowed}")
# The window's screen has a few more objects (its way out, the label); everything else must agree.
string(REGEX REPLACE " objects=[0-9]+" "" headless_end "${headless_summary}")
string(REGEX REPLACE " objects=[0-9]+" "" windowed_end "${windowed_summary}")
if(NOT result EQUAL 0 OR NOT windowed_end STREQUAL headless_end)
  message(FATAL_ERROR "the watched replay ended elsewhere (${result}):\n headless: ${headless_summary}\n"
                      " windowed: ${windowed_summary}\n${windowed}${errors}")
endif()
string(REGEX MATCH "frame rate over ([0-9]+) frames" _ "${windowed}${errors}")
set(drawn "${CMAKE_MATCH_1}")
if(drawn STREQUAL "")
  message(FATAL_ERROR "the windowed replay told no frame rate:\n${windowed}${errors}")
endif()
math(EXPR half "${frames} / 2")
if(NOT drawn LESS half)
  message(FATAL_ERROR "the walk-through's frames were not hurried: ${drawn} of ${frames} frames drawn")
endif()
message(STATUS "${drawn} of ${frames} frames drawn; ${windowed_summary}")
