# Where `cmake --install` puts the programs and the desktop files, and the
# Debian package cpack builds from them.
include(GNUInstallDirs)

set(_packaging ${CMAKE_CURRENT_SOURCE_DIR}/packaging)

if(TARGET orvalin-cli)
  install(TARGETS orvalin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/orvalin-cli.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(TARGET orvalin)
  install(TARGETS orvalin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/docs/man/orvalin.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${_packaging}/orvalin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_packaging}/org.orvalin.Orvalin.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # The window's own icon pictures, one per hicolor size.
  foreach(size IN ITEMS 16 32 48 64 128 256)
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/src/gui/resources/orvalin-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME orvalin.png)
  endforeach()
endif()

# The demo type serves orvalin-cli users' file managers as well.
install(FILES ${_packaging}/orvalin.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

set(CPACK_PACKAGE_NAME orvalin)
set(CPACK_PACKAGE_VENDOR "Orvalin developers")
set(CPACK_PACKAGE_CONTACT "Orvalin developers <orvalin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Browse Half-Life demo recordings and see what they hold")
set(CPACK_PACKAGE_DESCRIPTION
    "A window that lists the demos (.dem) of a folder and reads the selected one in the \
background (header, server, players, console, game messages, reading problems), and \
orvalin-cli, which prints the same as JSON for scripts.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's icons and desktop entry need these directories' owners' triggers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
include(CPack)
