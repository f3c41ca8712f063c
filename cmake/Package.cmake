# The Debian package: `cpack -G DEB --config build/CPackConfig.cmake` makes
# build/tunnelrush_<version>_<arch>.deb from the install rules, under /usr.
# Its library dependencies are found by dpkg-shlibdeps from what the
# executable links; the menu entry, the icon and the AppStream metadata come
# with it, and it has no maintainer scripts, so removing it leaves nothing.

set(TUNNELRUSH_APP_ID "org.tunnelrush.Tunnelrush" CACHE STRING "The AppStream component id")
set(TUNNELRUSH_PUBLIC_URL "https://tunnelrush.example" CACHE STRING
    "Where the repository is published: the package's homepage, and the base of the screenshots' addresses")
set(TUNNELRUSH_MAINTAINER "Tunnelrush developers <maintainers@tunnelrush.example>" CACHE STRING
    "The package's maintainer, as Debian writes it")

configure_file(${CMAKE_SOURCE_DIR}/dist/tunnelrush.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${TUNNELRUSH_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${TUNNELRUSH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME tunnelrush)
set(CPACK_PACKAGE_VENDOR "Tunnelrush developers")
set(CPACK_PACKAGE_CONTACT "${TUNNELRUSH_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "metro station management game")
set(CPACK_PACKAGE_DESCRIPTION
    "A single-player 2D management game: you run metro stations seen in side view. Passengers walk in from the \
street, shop in the stores you build, queue on the platform and board trains, while a day clock with peak hours, \
incidents, festivals, leases and combos keeps you busy.")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TUNNELRUSH_PUBLIC_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens libGL itself when the window is made, so the link does not name
# it: the OpenGL library and a GLX vendor are named here, and Mesa's
# drivers (with the software renderer) are what Debian gives them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libglx-mesa0 | libglx-vendor")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
