# The Debian package of what `cmake --install` puts in place (desktop/install.cmake): `cpack -G DEB`
# in a build configured with CMAKE_INSTALL_PREFIX=/usr (./dev package) makes pixelwren_VERSION_ARCH.deb.
# Its dependencies are the packages that hold the libraries the binaries link, found by
# dpkg-shlibdeps.
set(PIXELWREN_PACKAGE_MAINTAINER "Pixelwren developers <pixelwren@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pixelwren)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pixelwren developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interpreter of CHIP-8, SUPER-CHIP and XO-CHIP games")
# The long description, below the summary line.
set(CPACK_PACKAGE_DESCRIPTION "Pixelwren runs CHIP-8 programs (ROMs) in a window: Pixelwren's own machine,
CHIP-8, SUPER-CHIP and XO-CHIP, and for the ROMs the community's CHIP-8
database knows, the machine, pace and rules it gives them (Automatic, as the
desktop entry opens them). It has an instruction trace, a debugger with step
back, states and recordings, a headless runner and an assembler.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PIXELWREN_PACKAGE_MAINTAINER}")
# Emulators of other systems; "games" is for packages whose games are in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program names the installed licence notice by the prefix it was built for.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
