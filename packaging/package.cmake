# `cmake --install` and the Debian package (scripts/package): the game in /usr/games, its data in
# /usr/share/games/dig-and-build, and what a desktop needs to show it in its menus.
set(DIG_APP_ID com.digandbuild.kids)

install(TARGETS dig-and-build RUNTIME DESTINATION ${DIG_INSTALL_BIN_DIR})
install(DIRECTORY assets scenes DESTINATION ${DIG_INSTALL_DATA_DIR})
install(FILES packaging/${DIG_APP_ID}.desktop DESTINATION share/applications)
install(FILES packaging/${DIG_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES packaging/icons/dig-and-build-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME dig-and-build.png)
endforeach()
install(FILES packaging/icons/dig-and-build.svg DESTINATION share/icons/hicolor/scalable/apps)

# Debian keeps its manual pages gzipped.
set(_man ${CMAKE_BINARY_DIR}/dig-and-build.6.gz)
add_custom_command(OUTPUT ${_man} COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/dig-and-build.6 > ${_man}
                   DEPENDS packaging/dig-and-build.6)
add_custom_target(dig_manual ALL DEPENDS ${_man})
install(FILES ${_man} DESTINATION share/man/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dig-and-build)
set(CPACK_PACKAGE_VENDOR "The Dig & Build developers")
set(CPACK_PACKAGE_CONTACT "The Dig & Build developers <games@digandbuild.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "construction game for small children")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Build four houses with construction machines: assemble the truck for the
job in the workshop by dragging its parts and fuel it, tap on the building
site to play each step of the job, then wash the truck with five tools.
For children of two to six; it plays with touch or the mouse.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries from what the binary links (dpkg-shlibdeps); the lettering's font by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL_image, SDL_ttf and SDL_mixer are loaded as the game runs, so the libraries the binary links
# don't name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-comic-neue | fonts-dejavu-core, libsdl2-image-2.0-0 (>= 2.6.0), libsdl2-ttf-2.0-0 (>= 2.20.0), libsdl2-mixer-2.0-0 (>= 2.6.0)")
include(CPack)
