# What `cmake --install` puts where (the freedesktop layout, through GNUInstallDirs), and the
# Debian package CPack makes of the same files.
install(TARGETS orbwander RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The program finds them here (see src/engine/resources/CMakeLists.txt).
install(DIRECTORY "${ORBWANDER_ASSETS_DIR}/" DESTINATION "${ORBWANDER_INSTALL_ASSETSDIR}"
        PATTERN README.md EXCLUDE)
# The desktop looks for these under the data root even when the game's own data goes elsewhere
# (a DATADIR of share/games).
install(FILES "${PROJECT_SOURCE_DIR}/cmake/install/orbwander.desktop"
        DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications")
# Every size tools/make-assets draws, into the desktop's icon theme.
file(GLOB app_icons "${ORBWANDER_ASSETS_DIR}/icons/orbwander-*.png")
foreach(icon IN LISTS app_icons)
  string(REGEX MATCH "orbwander-([0-9]+)\\.png$" matched "${icon}")
  install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${CMAKE_MATCH_1}x${CMAKE_MATCH_1}/apps"
          RENAME orbwander.png)
endforeach()

if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

# `cpack -G DEB` in the build folder (or scripts/package) makes orbwander_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbwander)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Roll a marble over a terrain of square tiles and collect every target before
the time runs out; while the game is paused, raise, lower and smooth tiles so
the marble can get where it must.")
set(CPACK_PACKAGE_CONTACT "The orbwander developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders as a package has them, whatever the umask of whoever builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links are found by dpkg-shlibdeps; these it opens itself or reads
# by path: OpenGL and EGL (through libepoxy and SDL), and the interface's font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
# The settings upload goes over HTTPS.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
include(CPack)
