cmake_minimum_required(VERSION 3.25)
# Prints the size of a PNG as "png <width>x<height>" (from its header), or fails.
# Arguments: -DFILE=<picture>
file(READ "${FILE}" header LIMIT 24 HEX)
if(NOT header MATCHES "^89504e470d0a1a0a")
  message(FATAL_ERROR "${FILE} is not a PNG")
endif()
string(SUBSTRING "${header}" 32 8 width_hex)
string(SUBSTRING "${header}" 40 8 height_hex)
math(EXPR width "0x${width_hex}")
math(EXPR height "0x${height_hex}")
message(STATUS "png ${width}x${height}")
