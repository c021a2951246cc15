cmake_minimum_required(VERSION 3.25)
# Start-up removes the temporary files that killed saves left in the data folder: those of a
# process that no longer runs, and old ones; a running process's fresh one stays.
# Arguments: -DGAME=<program> -DDATA=<scratch data folder>
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
# No process has this id (it is above any pid limit); process 1 always runs.
set(gone 2147483646)
set(stale ".settings.xml.tmp-${gone}-0" ".level2.xml.tmp-${gone}-7" "level2.xml.${gone}-0-123456.tmp")
set(kept ".level2.xml.tmp-1-3" "level2.xml.1-2-654321.tmp" "notes.tmp")
foreach(name IN LISTS stale kept)
  file(WRITE "${DATA}/${name}" "<half")
endforeach()
execute_process(COMMAND "${GAME}" --headless --scene demo --frames 2 --data-dir "${DATA}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the game ended with ${code}: ${out}${err}")
endif()
foreach(name IN LISTS stale)
  if(EXISTS "${DATA}/${name}")
    message(FATAL_ERROR "${name} is still there")
  endif()
endforeach()
foreach(name IN LISTS kept)
  if(NOT EXISTS "${DATA}/${name}")
    message(FATAL_ERROR "${name} was removed")
  endif()
endforeach()
message(STATUS "stale temporaries removed, the others kept")
