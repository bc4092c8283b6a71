# `cmake --install` (and the Debian package, desktop/package.cmake) puts Pixelwren on a freedesktop
# desktop: the binaries, a menu entry that opens .ch8 files, their MIME type, the window's icon in
# the hicolor sizes and the AppStream metadata; the manual pages and the bash completion; the
# notice of the ROM facts the program carries.
include(GNUInstallDirs)

# The file types the window opens, one line each: the MIME type, its glob, its description and the
# icon a file manager shows for it. The type file, the desktop entry's MimeType and the AppStream
# metadata's media types are made from this list (in the build tree's desktop/).
set(PIXELWREN_FILE_TYPES
    "application/x-chip8-rom|*.ch8|CHIP-8 program|application-x-executable"
    "text/x-octo|*.8o|CHIP-8 program source in Octo's language|text-x-generic")
set(PIXELWREN_MIME_TYPE_LIST "")
set(PIXELWREN_MIME_TYPES_XML "")
set(PIXELWREN_MEDIATYPES_XML "")
foreach(line IN LISTS PIXELWREN_FILE_TYPES)
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 type)
  list(GET fields 1 glob)
  list(GET fields 2 comment)
  list(GET fields 3 icon)
  string(APPEND PIXELWREN_MIME_TYPE_LIST "${type};")
  string(APPEND PIXELWREN_MEDIATYPES_XML "    <mediatype>${type}</mediatype>\n")
  set(text "")
  if(type MATCHES "^text/")
    set(text "    <sub-class-of type=\"text/plain\"/>\n")  # a source: a text editor opens it too
  endif()
  string(APPEND PIXELWREN_MIME_TYPES_XML "  <mime-type type=\"${type}\">\n    <comment>${comment}</comment>\n${text}"
         "    <generic-icon name=\"${icon}\"/>\n    <glob pattern=\"${glob}\"/>\n  </mime-type>\n")
endforeach()
set(PIXELWREN_DESKTOP_DIR ${PROJECT_BINARY_DIR}/desktop)
foreach(file pixelwren.desktop pixelwren.xml org.pixelwren.Pixelwren.metainfo.xml)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${file}.in ${PIXELWREN_DESKTOP_DIR}/${file} @ONLY)
endforeach()

set(PIXELWREN_ICON_SOURCE ${PROJECT_SOURCE_DIR}/host/qt/resources)
set(PIXELWREN_ICON_SIZES 16 32 48 64 128 256)

install(TARGETS pixelwren pixelwren-asm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET pixelwren-window)
  install(TARGETS pixelwren-window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})  # beside it: it is found there
endif()
# The CHIP-8 database's notice, which goes with the facts of it built into the program.
install(FILES ${PIXELWREN_ROM_DATA}/LICENSE.md DESTINATION ${PIXELWREN_ROM_DATA_LICENSE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${PIXELWREN_DOC_DIR})  # the manual page points to it
install(FILES ${PIXELWREN_DESKTOP_DIR}/pixelwren.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PIXELWREN_DESKTOP_DIR}/pixelwren.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PIXELWREN_ICON_SOURCE}/icon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME pixelwren.svg)
foreach(size IN LISTS PIXELWREN_ICON_SIZES)
  install(FILES ${PIXELWREN_ICON_SOURCE}/icon_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME pixelwren.png)
endforeach()
install(FILES ${PIXELWREN_DESKTOP_DIR}/org.pixelwren.Pixelwren.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Made at build time from the option table (app/CMakeLists.txt), the pages compressed.
install(FILES ${PIXELWREN_MANUAL_DIR}/pixelwren.1.gz ${PIXELWREN_MANUAL_DIR}/pixelwren-asm.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET pixelwren-window)
  install(FILES ${PIXELWREN_MANUAL_DIR}/pixelwren-window.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)  # a link
endif()
install(FILES ${PIXELWREN_MANUAL_DIR}/pixelwren DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
