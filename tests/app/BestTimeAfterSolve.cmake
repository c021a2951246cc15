cmake_minimum_required(VERSION 3.25)
# Level 1 won twice by its solve script on one data folder whose best-times file is damaged.
# The first run keeps the damaged file aside and leaves the time it won in (the summary's
# time, to the hundredth) with today's date; the second, the same run again, ties it and
# leaves the file as it was.
# Arguments: -DGAME=<orbwander> -DSOLVE=<solve-level1.txt> -DSETTINGS=<file> -DDATA=<scratch folder>
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
file(COPY_FILE "${SETTINGS}" "${DATA}/settings.xml")
set(damaged "[levels.1]\nseconds = fast\n")
file(WRITE "${DATA}/best-times.toml" "${damaged}")
file(STRINGS "${SOLVE}" frames_line REGEX "^# frames [0-9]+$" LIMIT_COUNT 1)
string(REGEX REPLACE "^# frames " "" frames "${frames_line}")
string(TIMESTAMP today "%Y-%m-%d")

foreach(run first second)
  execute_process(
    COMMAND "${GAME}" --headless --level 1 --frames ${frames} --script "${SOLVE}" --data-dir "${DATA}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REGEX MATCH "frames=[^\n]*" summary "${output}")
  if(NOT result EQUAL 0 OR NOT summary MATCHES "scene=game .*state=ENDLEVEL .*time=([0-9]+\\.[0-9][0-9]) ")
    message(FATAL_ERROR "the ${run} run did not win level 1 (${result}): ${summary}\n${errors}")
  endif()
  set(time "${CMAKE_MATCH_1}")
  file(READ "${DATA}/best-times.toml" times)
  if(NOT times MATCHES "\n\\[levels\\.1\\]\nseconds = ${time}\ndate = ${today}\n")
    message(FATAL_ERROR "the ${run} run won in ${time} s but left:\n${times}")
  endif()
  if(run STREQUAL "first")
    file(READ "${DATA}/best-times.toml.corrupt" aside)
    if(NOT aside STREQUAL damaged)
      message(FATAL_ERROR "the damaged file was not kept aside as it was: '${aside}'\n${errors}")
    endif()
    set(after_first "${times}")
  elseif(NOT times STREQUAL after_first)
    message(FATAL_ERROR "a tie changed the file:\n${after_first}\nbecame\n${times}")
  endif()
  message(STATUS "${run} run: ${summary}")
endforeach()
if(EXISTS "${DATA}/best-times.toml.corrupt-2")
  message(FATAL_ERROR "the second run found the file the first one wrote damaged")
endif()
