# Running the game from a test script (cmake -P): GAME names the program.

# Runs the game with the arguments given and sets, in the caller's scope:
#   <out>_result   its exit status
#   <out>_summary  its summary line ("frames=" to the line's end; empty when it wrote none)
#   <out>_output   its standard output, <out>_errors its error output
#   <out>_log      both, the standard output first
function(run_game out)
  execute_process(COMMAND "${GAME}" ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REGEX MATCH "frames=[^\n]*" summary "${output}")
  set(${out}_result "${result}" PARENT_SCOPE)
  set(${out}_summary "${summary}" PARENT_SCOPE)
  set(${out}_output "${output}" PARENT_SCOPE)
  set(${out}_errors "${errors}" PARENT_SCOPE)
  set(${out}_log "${output}${errors}" PARENT_SCOPE)
endfunction()

# Empties `folder` (made when missing) and puts a copy of the settings file given after it in.
function(fresh_data_folder folder)
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  if(ARGC GREATER 1)
    file(COPY_FILE "${ARGV1}" "${folder}/settings.xml")
  endif()
endfunction()

# The frame count a solve script was planned for, from its line "# frames <n>".
function(solve_frames script out)
  file(STRINGS "${script}" line REGEX "^# frames [0-9]+$" LIMIT_COUNT 1)
  if(NOT line)
    message(FATAL_ERROR "${script} says not how many frames it needs")
  endif()
  string(REGEX REPLACE "^# frames " "" frames "${line}")
  set(${out} "${frames}" PARENT_SCOPE)
endfunction()

# Watches level `level`'s kept run in an offscreen window for `frames` frames and fails unless it
# ends as `headless_summary` says (the window's screen has a few more objects: its way out and
# the fast-forward label). Sets <out>_drawn (the frames drawn) and <out>_summary in the caller.
function(watch_replay_in_window out level frames headless_summary)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0
                          "${GAME}" --replay ${level} --frames ${frames} ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REGEX MATCH "frames=[^\n]*" summary "${output}")
  string(REGEX REPLACE " objects=[0-9]+" "" headless_end "${headless_summary}")
  string(REGEX REPLACE " objects=[0-9]+" "" windowed_end "${summary}")
  if(NOT result EQUAL 0 OR NOT windowed_end STREQUAL headless_end)
    message(FATAL_ERROR "the watched run ended elsewhere (${result}):\n headless: ${headless_summary}\n"
                        " windowed: ${summary}\n${output}${errors}")
  endif()
  string(REGEX MATCH "frame rate over ([0-9]+) frames" _ "${output}${errors}")
  if("${CMAKE_MATCH_1}" STREQUAL "")
    message(FATAL_ERROR "the windowed replay told no frame rate:\n${output}${errors}")
  endif()
  set(${out}_drawn "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(${out}_summary "${summary}" PARENT_SCOPE)
endfunction()
