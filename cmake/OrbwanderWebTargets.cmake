# The browser build's programs: orbwander.js/.wasm with its data package for the page, and
# orbwander-node.js, the same program for Node.js on the machine's files (the headless runs
# that prove the build).
set(web_assets "${PROJECT_SOURCE_DIR}/assets")
set(web_levels "${PROJECT_SOURCE_DIR}/tests/levels")

# The page's program: the assets at /assets and the solve runs at /tests/levels in
# orbwander.data, which the page downloads before the program starts.
file(GLOB web_solve_scripts RELATIVE "${web_levels}" CONFIGURE_DEPENDS "${web_levels}/solve-level*.txt")
set(web_data_options "SHELL:--preload-file ${web_assets}@/assets" "SHELL:--preload-file ${web_levels}/settings.xml@/tests/levels/settings.xml")
# The interface's font, where the desktop program finds it (fonts-dejavu-core).
set(web_font "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
if(EXISTS "${web_font}")
  list(APPEND web_data_options "SHELL:--preload-file ${web_font}@${web_font}")
else()
  message(WARNING "${web_font} is missing (fonts-dejavu-core): the page's program will show no text")
endif()
foreach(script IN LISTS web_solve_scripts)
  list(APPEND web_data_options "SHELL:--preload-file ${web_levels}/${script}@/tests/levels/${script}")
endforeach()
target_link_options(orbwander PRIVATE ${web_data_options}
  "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s ENVIRONMENT=web" "SHELL:-s FORCE_FILESYSTEM=1"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=['FS','FS_createPath','FS_createDataFile','callMain','ENV']")
set_target_properties(orbwander PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
# The page's program starts from the browser's frames: the desktop run in main.cpp is unused.
set_source_files_properties("${PROJECT_SOURCE_DIR}/src/app/main.cpp" DIRECTORY "${PROJECT_SOURCE_DIR}/src/app" PROPERTIES
  COMPILE_OPTIONS "-Wno-unused-function;-Wno-unused-const-variable")

# The Node.js twin: the same sources, libraries and definitions.
get_target_property(web_app_dir orbwander SOURCE_DIR)
get_target_property(web_app_sources orbwander SOURCES)
list(TRANSFORM web_app_sources PREPEND "${web_app_dir}/")
add_executable(orbwander-node ${web_app_sources})
foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS LINK_LIBRARIES)
  get_target_property(value orbwander ${property})
  if(value)
    set_target_properties(orbwander-node PROPERTIES ${property} "${value}")
  endif()
endforeach()
orbwander_web_node_program(orbwander-node)
target_compile_definitions(orbwander-node PRIVATE ORBWANDER_NODE_PROGRAM=1)
list(REMOVE_ITEM web_app_sources "${web_app_dir}/BrowserRun.cpp")
set_property(TARGET orbwander-node PROPERTY SOURCES ${web_app_sources})
set_target_properties(orbwander-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/node")

# A launcher with the flag that Node.js 20 needs for this Emscripten's output.
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/node/orbwander"
  CONTENT "#!/bin/sh\nexec node --no-experimental-fetch \"$<TARGET_FILE:orbwander-node>\" \"$@\"\n"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(ORBWANDER_BUILD_TESTS)
  # Every packaged level's solve run, as the desktop suite plays it.
  foreach(script IN LISTS web_solve_scripts)
    string(REGEX REPLACE "^solve-level([0-9]+)\\.txt$" "\\1" level "${script}")
    file(STRINGS "${web_levels}/${script}" frames_line REGEX "^# frames [0-9]+$" LIMIT_COUNT 1)
    string(REGEX REPLACE "^# frames " "" frames "${frames_line}")
    add_test(NAME web.solve.level${level}
      COMMAND "${CMAKE_COMMAND}" "-DGAME=${CMAKE_BINARY_DIR}/node/orbwander" -DLEVEL=${level} -DFRAMES=${frames}
              "-DSCRIPT=${web_levels}/${script}" "-DSETTINGS=${web_levels}/settings.xml"
              "-DDATA=${CMAKE_CURRENT_BINARY_DIR}/solve-data${level}" -P "${web_levels}/RunSolve.cmake")
    set_tests_properties(web.solve.level${level} PROPERTIES ENVIRONMENT "ORBWANDER_ASSETS=${web_assets}")
  endforeach()
endif()
