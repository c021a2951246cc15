cmake_minimum_required(VERSION 3.25)
# Two runs of the game on one fresh data folder. The first wins level 2 with its solve script
# and goes on with Return, which raises the highest level reached; the second opens on the
# title and presses Return (Play). The second must play the highest level reached, which is
# the level the title offers.
# Arguments: -DGAME=<orbwander> -DSOLVE=<solve-level2.txt> -DDATA=<scratch folder>
include("${CMAKE_CURRENT_LIST_DIR}/../support/RunGame.cmake")
fresh_data_folder("${DATA}")
solve_frames("${SOLVE}" frames)
file(READ "${SOLVE}" solve)
file(WRITE "${DATA}/../win-and-go-on.txt" "${solve}\nf${frames} key tap Return\n")
math(EXPR first_frames "${frames} + 60")
run_game(first --headless --level 2 --frames ${first_frames} --script "${DATA}/../win-and-go-on.txt" --data-dir "${DATA}")
if(NOT first_result EQUAL 0 OR NOT first_summary MATCHES " level=level3")
  message(FATAL_ERROR "the first run did not go on to level 3 (${first_result}): ${first_summary}\n${first_errors}")
endif()
file(READ "${DATA}/settings.xml" settings)
string(REGEX MATCH "<maxlevel>([0-9]+)</maxlevel>" _ "${settings}")
set(maxlevel "${CMAKE_MATCH_1}")
if(NOT maxlevel EQUAL 3)
  message(FATAL_ERROR "the first run left maxlevel '${maxlevel}' in ${DATA}/settings.xml")
endif()

file(WRITE "${DATA}/../play.txt" "f30 key tap Return\n")
run_game(second --headless --frames 200 --script "${DATA}/../play.txt" --data-dir "${DATA}")
if(NOT second_result EQUAL 0)
  message(FATAL_ERROR "the second run failed (${second_result}): ${second_summary}\n${second_errors}")
endif()
if(NOT second_summary MATCHES "scene=game .* level=level${maxlevel}$")
  message(FATAL_ERROR "Play on the title after a restart did not start level ${maxlevel}: ${second_summary}")
endif()
message(STATUS "${second_summary}")
