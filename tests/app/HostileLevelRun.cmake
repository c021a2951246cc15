# Plays level 1 headless from a level file changed by hand: -DGAME=... -DLEVEL=<packaged level1.xml>
# -DDATA=<fresh data folder> -DSCRIPT=... -DFROM=<text> -DTO=<text it becomes>. Prints the game's
# output and then the files the data folder holds, each as "file NAME: first bytes".
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
file(READ "${LEVEL}" level)
string(REPLACE "${FROM}" "${TO}" changed "${level}")
if(changed STREQUAL level)
  message(FATAL_ERROR "\"${FROM}\" is not in ${LEVEL}")
endif()
file(WRITE "${DATA}/level1.xml" "${changed}")
execute_process(COMMAND "${GAME}" --headless --level 1 --frames 200 --script "${SCRIPT}" --data-dir "${DATA}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game exited with ${rc}")
endif()
file(GLOB files RELATIVE "${DATA}" "${DATA}/*")
list(SORT files)
foreach(name ${files})
  file(READ "${DATA}/${name}" head LIMIT 300)
  message("file ${name}: ${head}")
endforeach()
