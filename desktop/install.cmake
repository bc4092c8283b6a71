# `cmake --install` (and the Debian package, desktop/package.cmake) puts Pixelwren on a freedesktop
# desktop: the binaries, a menu entry that opens .ch8 files, their MIME type, the window's icon in
# the hicolor sizes and the AppStream metadata; the manual pages and the bash completion; the
# notice of the ROM facts the program carries.
include(GNUInstallDirs)

set(PIXELWREN_ICON_SOURCE ${PROJECT_SOURCE_DIR}/host/qt/resources)
set(PIXELWREN_ICON_SIZES 16 32 48 64 128 256)

install(TARGETS pixelwren pixelwren-asm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET pixelwren-window)
  install(TARGETS pixelwren-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})  # beside it: it is found there
endif()
# The CHIP-8 database's notice, which goes with the facts of it built into the program.
install(FILES ${PIXELWREN_ROM_DATA}/LICENSE.md DESTINATION ${PIXELWREN_ROM_DATA_LICENSE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${PIXELWREN_DOC_DIR})  # the manual page points to it
install(FILES ${CMAKE_CURRENT_LIST_DIR}/pixelwren.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/pixelwren.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PIXELWREN_ICON_SOURCE}/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME pixelwren.svg)
foreach(size IN LISTS PIXELWREN_ICON_SIZES)
  install(FILES ${PIXELWREN_ICON_SOURCE}/icon_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME pixelwren.png)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/org.pixelwren.Pixelwren.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Made at build time from the option table (app/CMakeLists.txt), the pages compressed.
install(FILES ${PIXELWREN_MANUAL_DIR}/pixelwren.1.gz ${PIXELWREN_MANUAL_DIR}/pixelwren-asm.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET pixelwren-window)
  install(FILES ${PIXELWREN_MANUAL_DIR}/pixelwren-window.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)  # a link
endif()
install(FILES ${PIXELWREN_MANUAL_DIR}/pixelwren DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
