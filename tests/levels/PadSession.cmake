cmake_minimum_required(VERSION 3.25)
# A session played with a gamepad alone, headless, from the title screen: A plays the level
# shown, Start pauses, the stick moves the pause panel's focus down and back, A resumes, the
# d-pad rolls level 1 along its solve route (its arrow keys turned into d-pad buttons), and A
# on the end panel goes on to level 2. The script holds pad lines only.
# Arguments: -DGAME=<orbwander> -DSOLVE=<solve-level1.txt> -DSETTINGS=<file> -DDATA=<scratch folder>
include("${CMAKE_CURRENT_LIST_DIR}/../support/RunGame.cmake")
set(start 112)  # the solve starts here, after the pause, from the marble at rest
set(script "${DATA}/pad-session.txt")
set(lines "f5 pad 0 connect\nf10 pad 0 button a tap\nf30 pad 0 button start tap\n"
          "f40 pad 0 axis lefty 1\nf42 pad 0 axis lefty 0\nf45 pad 0 axis lefty -1\nf47 pad 0 axis lefty 0\n"
          "f60 pad 0 button a tap\n")
set(last 0)
file(STRINGS "${SOLVE}" solve_lines REGEX "^f[0-9]+ key (down|up) [A-Za-z]+Arrow$")
foreach(line IN LISTS solve_lines)
  string(REGEX MATCH "^f([0-9]+) key (down|up) ([A-Za-z]+)Arrow$" _ "${line}")
  math(EXPR frame "${CMAKE_MATCH_1} + ${start}")
  string(TOLOWER "dp${CMAKE_MATCH_3}" button)
  string(APPEND lines "f${frame} pad 0 button ${button} ${CMAKE_MATCH_2}\n")
  set(last ${frame})
endforeach()
if(last EQUAL 0)
  message(FATAL_ERROR "no arrow keys in ${SOLVE}")
endif()
math(EXPR next "${last} + 30")
math(EXPR frames "${next} + 70")
string(APPEND lines "f${next} pad 0 button a tap\n")

file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
file(WRITE "${script}" ${lines})
file(STRINGS "${script}" keyboard REGEX "^[^ ]+ [^p]")
if(keyboard)
  message(FATAL_ERROR "the session's script uses more than the pad: ${keyboard}")
endif()

function(play frames expected what)
  fresh_data_folder("${DATA}/run" "${SETTINGS}")
  run_game(run --headless --frames ${frames} --script "${script}" --data-dir "${DATA}/run")
  if(NOT run_result EQUAL 0)
    message(FATAL_ERROR "the game failed (${run_result}): ${run_summary}\n${run_errors}")
  endif()
  if(NOT run_summary MATCHES "${expected}")
    message(FATAL_ERROR "${what}: ${run_summary}")
  endif()
  message(STATUS "${what}: ${run_summary}")
endfunction()

play(50 "scene=game .*state=PAUSE .*level=level1" "Start pauses level 1")
play(${frames} "scene=game .*state=RUNNING .*level=level2" "level 1 won and level 2 playing")
file(READ "${DATA}/run/settings.xml" settings)
if(NOT settings MATCHES "<maxlevel>2</maxlevel>")
  message(FATAL_ERROR "winning level 1 did not open level 2: ${settings}")
endif()
