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
