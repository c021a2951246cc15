# The browser build's libraries, under the names the desktop build finds them by, so that the
# folders' CMakeLists.txt stay the same. scripts/web builds them with emcc from Debian's source
# packages and passes their folders; OpenAL is Emscripten's own. There is no libcurl and no
# FFmpeg: the network and video folders take their stand-ins when those targets are missing.
foreach(var ORBWANDER_WEB_SDL2 ORBWANDER_WEB_BULLET ORBWANDER_WEB_PUGIXML ORBWANDER_WEB_OPENSSL ORBWANDER_WEB_HEADERS)
  if(NOT IS_DIRECTORY "${${var}}")
    message(FATAL_ERROR "${var} must name a built library folder (scripts/web build sets it)")
  endif()
endforeach()

# orbwander_web_target(NAME INCLUDE dirs... LIBS files... OPTIONS link-options...)
function(orbwander_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  foreach(lib IN LISTS ARG_LIBS)
    if(NOT EXISTS "${lib}")
      message(FATAL_ERROR "${name}: ${lib} is missing; scripts/web build makes it")
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDE}"
    INTERFACE_LINK_LIBRARIES "${ARG_LIBS}"
    INTERFACE_LINK_OPTIONS "${ARG_OPTIONS}")
endfunction()

set(headers "${ORBWANDER_WEB_HEADERS}/include")

orbwander_web_target(pugixml::pugixml INCLUDE "${ORBWANDER_WEB_PUGIXML}/include"
  LIBS "${ORBWANDER_WEB_PUGIXML}/lib/libpugixml.a")
orbwander_web_target(OpenSSL::Crypto INCLUDE "${ORBWANDER_WEB_OPENSSL}/include"
  LIBS "${ORBWANDER_WEB_OPENSSL}/lib/libcrypto.a")
orbwander_web_target(SDL2::SDL2 INCLUDE "${ORBWANDER_WEB_SDL2}/include/SDL2" "${ORBWANDER_WEB_SDL2}/include"
  LIBS "${ORBWANDER_WEB_SDL2}/lib/libSDL2.a")
set(bullet_libs)
foreach(lib BulletSoftBody BulletDynamics BulletCollision LinearMath)
  list(APPEND bullet_libs "${ORBWANDER_WEB_BULLET}/lib/lib${lib}.a")
endforeach()
orbwander_web_target(PkgConfig::BULLET INCLUDE "${ORBWANDER_WEB_BULLET}/include/bullet" LIBS ${bullet_libs})

# Header-only, from the staging folder: emcc never sees /usr/include.
orbwander_web_target(nlohmann_json::nlohmann_json INCLUDE "${headers}")
orbwander_web_target(glm::glm INCLUDE "${headers}")
orbwander_web_target(CLI11::CLI11 INCLUDE "${headers}")
orbwander_web_target(PkgConfig::TOMLPP INCLUDE "${headers}")

# Debian's stb is a compiled library; here its parts are compiled into ours.
add_library(orbwander_web_stb STATIC "${CMAKE_CURRENT_LIST_DIR}/web/StbParts.c")
target_include_directories(orbwander_web_stb PUBLIC "${headers}/stb")
set_target_properties(orbwander_web_stb PROPERTIES ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
add_library(PkgConfig::STB ALIAS orbwander_web_stb)

# WebGL 2 is OpenGL ES 3.0: the renderer takes the GLES 3.0 header in place of its GL loader.
orbwander_web_target(PkgConfig::EPOXY INCLUDE "${PROJECT_SOURCE_DIR}/tools/shader-export/gles3"
  OPTIONS "SHELL:-s MIN_WEBGL_VERSION=2" "SHELL:-s MAX_WEBGL_VERSION=2")
orbwander_web_target(PkgConfig::OPENAL INCLUDE "${CMAKE_CURRENT_LIST_DIR}/web/include" OPTIONS "-lopenal")

# No threads library of its own: the pool and the workers are web-run's to place.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

if(ORBWANDER_BUILD_TESTS)
  if(NOT IS_DIRECTORY "${ORBWANDER_WEB_GTEST}")
    message(FATAL_ERROR "ORBWANDER_WEB_GTEST must name the built googletest folder (scripts/web test-node sets it)")
  endif()
  foreach(lib gtest gmock gtest_main)
    orbwander_web_target(GTest::${lib} INCLUDE "${ORBWANDER_WEB_GTEST}/include" LIBS "${ORBWANDER_WEB_GTEST}/lib/lib${lib}.a")
  endforeach()
endif()

# Every object throws and catches C++ exceptions: without this a throw aborts the program.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The test programs Node.js runs (scripts/web test-node): those that pass whole without threads,
# processes, a window's GL, sound, network or video (the others test what the browser build
# does not have: worker threads, fork, special files, FFmpeg, libcurl).
set(ORBWANDER_WEB_TEST_FOLDERS compat serial terrain engine_crypto engine_physics engine_ui engine_sdlinput camera
  CACHE STRING "Test folders of the browser build")

# libc++ 13 has only the experimental coroutine types (compat/Coroutine.h): the compiler's
# notice that they will go is no fault of ours.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
