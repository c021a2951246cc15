# One interface target that carries the language level, warnings and sanitizers; every target of
# ours links it, so options never leak into a project that includes us.
add_library(orbwander_options INTERFACE)
target_compile_features(orbwander_options INTERFACE cxx_std_20)
set_target_properties(orbwander_options PROPERTIES INTERFACE_CXX_EXTENSIONS OFF)

target_compile_options(orbwander_options INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Werror>)

# GCC 12 at -O3 reports string concatenation in the standard library as overlapping copies
# (a known false -Wrestrict); the warning says nothing about our code there.
target_compile_options(orbwander_options INTERFACE
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)

if(ORBWANDER_SANITIZE)
  target_compile_options(orbwander_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(orbwander_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds a library for one source folder: orbwander_add_library(terrain) builds orbwander_terrain
# from the given sources, with src/ on the include path ("terrain/VornMap.h").
function(orbwander_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(orbwander_${name} STATIC ${ARG_SOURCES})
  target_include_directories(orbwander_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(orbwander_${name} PUBLIC orbwander_options ${ARG_DEPENDS})
endfunction()

# Adds one GoogleTest executable registered with CTest.
function(orbwander_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE orbwander_options GTest::gtest GTest::gmock GTest::gtest_main ${ARG_DEPENDS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    ORBWANDER_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    ORBWANDER_ASSETS="${PROJECT_SOURCE_DIR}/assets")
  if(EMSCRIPTEN)
    # Run by Node.js on the real file system; one test per program (listing the cases would
    # mean running each program at build time).
    orbwander_web_node_program(${name})
    # The code under test is the libraries' (optimised as for the page); the test's own code
    # needs no more than -O1, which halves its compile time.
    target_compile_options(${name} PRIVATE -O1)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "ORBWANDER_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ORBWANDER_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  endif()
endfunction()

# A program of the browser build that Node.js runs on the machine's files, with the shell's
# environment and its exit status.
function(orbwander_web_node_program name)
  # -O1: the objects are the page's; what the linker's optimiser would add only costs CI time.
  target_link_options(${name} PRIVATE -O1 "SHELL:-s NODERAWFS=1" "SHELL:-s EXIT_RUNTIME=1" "SHELL:-s ALLOW_MEMORY_GROWTH=1"
    "SHELL:-s ENVIRONMENT=node" "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/cmake/web/node-env.js")
endfunction()
