cmake_minimum_required(VERSION 3.25)
# The replay of a won level, through the program as a player runs it: a slower win keeps the
# faster run, the kept run plays back headless to the same end on the same frame, on the
# terrain it was recorded on (whatever the level file holds now, which stays as it is) and
# with its own switches (the settings file keeps the player's), and a damaged replay file is
# kept aside while the game goes on.
# Arguments: -DGAME=<orbwander> -DSETTINGS=<file> -DDATA=<scratch folder> -DSLOW=<script at 1/60>
#            -DFAST=<script at 1/30 with edits> -DOTHER_LEVEL=<a map file unlike level 1>
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
file(COPY_FILE "${SETTINGS}" "${DATA}/settings.xml")
set(replay "${DATA}/replays/level-1.replay")

# Runs the game; sets <out>_summary (the summary line), <out>_result and <out>_log.
function(play out)
  execute_process(COMMAND "${GAME}" --headless --data-dir "${DATA}" ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REGEX MATCH "frames=[^\n]*" summary "${output}")
  set(${out}_summary "${summary}" PARENT_SCOPE)
  set(${out}_result "${result}" PARENT_SCOPE)
  set(${out}_log "${output}${errors}" PARENT_SCOPE)
endfunction()

function(expect_won name)
  if(NOT ${name}_result EQUAL 0 OR NOT ${name}_summary MATCHES "scene=game .*state=ENDLEVEL ")
    message(FATAL_ERROR "${name}: not won (${${name}_result}): ${${name}_summary}\n${${name}_log}")
  endif()
endfunction()

# The summary without the frames run and the saves: what the level looked like at its end.
function(end_of summary out)
  string(REGEX REPLACE "^frames=[0-9]+ " "" s "${summary}")
  string(REGEX REPLACE " map=[a-z]+( savesfailed=[0-9]+)?" "" s "${s}")
  set(${out} "${s}" PARENT_SCOPE)
endfunction()

play(slow --level 1 --frames 600 --script "${SLOW}")
expect_won(slow)
if(NOT EXISTS "${replay}")
  message(FATAL_ERROR "a won level left no replay: ${slow_log}")
endif()
file(READ "${replay}" slow_replay)

play(fast --level 1 --frame-time 1/30 --frames 400 --script "${FAST}")
expect_won(fast)
file(READ "${replay}" fast_replay)
if(fast_replay STREQUAL slow_replay)
  message(FATAL_ERROR "the faster win did not replace the kept run")
endif()
if(NOT fast_replay MATCHES "\nedit [0-9]+ [-0-9]+ [-0-9]+ raise ")
  message(FATAL_ERROR "the run's edits are not in its replay")
endif()
string(REGEX MATCH "\nframes ([0-9]+)\n" _ "${fast_replay}")
set(won_at "${CMAKE_MATCH_1}")

play(slower --level 1 --frames 600 --script "${SLOW}")
expect_won(slower)
file(READ "${replay}" after_slower)
if(NOT after_slower STREQUAL fast_replay)
  message(FATAL_ERROR "a slower win replaced the kept run")
endif()

# The level is edited since (here: another level altogether); the replay plays its own terrain.
file(COPY_FILE "${OTHER_LEVEL}" "${DATA}/level1.xml")
file(READ "${DATA}/level1.xml" edited_level)
# The player has switched tilt on since: the replay plays as recorded, the file keeps tilt on.
file(READ "${DATA}/settings.xml" settings)
string(REPLACE "<tilt>false</tilt>" "<tilt>true</tilt>" settings "${settings}")
file(WRITE "${DATA}/settings.xml" "${settings}")
play(watched --replay 1)
file(READ "${DATA}/settings.xml" settings_after)
if(NOT settings_after MATCHES "<tilt>true</tilt>")
  message(FATAL_ERROR "watching the replay wrote its own switches over the player's: ${settings_after}")
endif()
expect_won(watched)
if(NOT watched_summary MATCHES "^frames=${won_at} ")
  message(FATAL_ERROR "the replay did not end on the frame it was won in (${won_at}): ${watched_summary}")
endif()
end_of("${fast_summary}" recorded_end)
end_of("${watched_summary}" watched_end)
if(NOT recorded_end STREQUAL watched_end)
  message(FATAL_ERROR "the replay ended elsewhere:\n recorded: ${fast_summary}\n replayed: ${watched_summary}")
endif()
if(NOT watched_summary MATCHES " map=unsaved ")
  message(FATAL_ERROR "the replay saved a map: ${watched_summary}")
endif()
file(READ "${DATA}/level1.xml" level_after)
file(READ "${replay}" replay_after)
if(NOT level_after STREQUAL edited_level OR NOT replay_after STREQUAL fast_replay)
  message(FATAL_ERROR "watching the replay changed the level file or the replay")
endif()

# Without its pause keys (a pad, or keys bound otherwise now), the run still pauses where it
# did: it is won on the same frame with the marble where it was.
string(REGEX REPLACE "\ninput f[0-9]+ key (down|up) P" "" unpaused "${fast_replay}")
if(unpaused STREQUAL fast_replay)
  message(FATAL_ERROR "the recorded run has no pause keys to take out")
endif()
file(WRITE "${replay}" "${unpaused}")
play(unpaused --replay 1)
expect_won(unpaused)
string(REGEX MATCH " marble=[^ ]+ " recorded_marble "${fast_summary}")
if(NOT unpaused_summary MATCHES "^frames=${won_at} " OR NOT unpaused_summary MATCHES "${recorded_marble}")
  message(FATAL_ERROR "without its pause keys the run ended elsewhere:\n recorded: ${fast_summary}\n replayed: ${unpaused_summary}")
endif()

# A damaged replay: kept aside, the watch refused with a reason, the next win kept again.
file(REMOVE "${DATA}/level1.xml")
file(WRITE "${replay}" "orbwander replay 1\nlevel 1\ntime x\n")
play(damaged --replay 1)
if(damaged_result EQUAL 0 OR NOT damaged_log MATCHES "kept as [^\n]*level-1.replay.corrupt")
  message(FATAL_ERROR "a damaged replay was not refused and kept aside (${damaged_result}): ${damaged_log}")
endif()
if(NOT EXISTS "${replay}.corrupt" OR EXISTS "${replay}")
  message(FATAL_ERROR "the damaged replay is not kept aside as level-1.replay.corrupt")
endif()
play(again --level 1 --frames 600 --script "${SLOW}")
expect_won(again)
if(NOT EXISTS "${replay}")
  message(FATAL_ERROR "after a damaged replay, the next win was not kept")
endif()
# A level never won has nothing to watch: refused with a reason.
play(none --replay 7)
if(NOT none_result EQUAL 1 OR NOT none_log MATCHES "level 7 has no replay")
  message(FATAL_ERROR "watching a level without a replay was not refused (${none_result}): ${none_log}")
endif()
message(STATUS "won at frame ${won_at}; replayed: ${watched_summary}")
