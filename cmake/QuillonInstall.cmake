# Install rules in the GNU layout, and the Debian package: `cpack -G DEB` in the build folder.

# The project has no public home page nor mail address yet: none is named (base/Settings.h neither),
# rather than a made-up one. The package's required maintainer field names the local system.
set(QUILLON_MAINTAINER "Quillon <quillon@localhost>")

set(programs quillon-cli)
set(manPages quillon-cli)
if(QUILLON_GUI)
  list(APPEND programs quillon)
  list(APPEND manPages quillon)
endif()
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Man pages are installed compressed, as Debian wants them.
set(manFiles)
foreach(page IN LISTS manPages)
  set(roff ${PROJECT_BINARY_DIR}/man/${page}.1)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${roff} @ONLY)
  add_custom_command(OUTPUT ${roff}.gz
    COMMAND gzip -9 -n -f -k ${roff}
    DEPENDS ${roff}
    VERBATIM)
  list(APPEND manFiles ${roff}.gz)
endforeach()
add_custom_target(quillon_man_pages ALL DEPENDS ${manFiles})
install(FILES ${manFiles} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The French pages, for a French locale (man -L fr).
set(frenchManFiles)
foreach(page IN LISTS manPages)
  set(roff ${PROJECT_BINARY_DIR}/man/fr/${page}.1)
  if(EXISTS ${PROJECT_SOURCE_DIR}/man/fr/${page}.1.in)
    configure_file(${PROJECT_SOURCE_DIR}/man/fr/${page}.1.in ${roff} @ONLY)
    add_custom_command(OUTPUT ${roff}.gz
      COMMAND gzip -9 -n -f -k ${roff}
      DEPENDS ${roff}
      VERBATIM)
    list(APPEND frenchManFiles ${roff}.gz)
  endif()
endforeach()
add_custom_target(quillon_french_man_pages ALL DEPENDS ${frenchManFiles})
install(FILES ${frenchManFiles} DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1)

# What Debian wants beside every package: the copyright and the changelog, compressed.
set(changelog ${PROJECT_BINARY_DIR}/doc/changelog)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog ${changelog} COPYONLY)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND gzip -9 -n -f -k ${changelog}
  DEPENDS ${changelog}
  VERBATIM)
add_custom_target(quillon_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillon)
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/quillon-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

if(QUILLON_GUI)
  set(data ${PROJECT_SOURCE_DIR}/data)
  install(FILES ${data}/${QUILLON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${data}/${QUILLON_APP_ID}.metainfo.xml.in ${PROJECT_BINARY_DIR}/data/${QUILLON_APP_ID}.metainfo.xml
    @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/data/${QUILLON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${data}/icons/${QUILLON_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 48x48 256x256)
    install(FILES ${data}/icons/${size}/${QUILLON_APP_ID}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/help/Quillon-help-fr.html ${PROJECT_SOURCE_DIR}/help/Quillon-help-en.html
    DESTINATION ${QUILLON_DATA_DIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR Quillon)
set(CPACK_PACKAGE_CONTACT "${QUILLON_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop sitemap generator")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillon crawls a website over HTTP, page after page, and writes a sitemap
file in the XML format of the Sitemap 0.9 protocol: a simple one listing
every page found, or an advanced one prepared in a grid with change
frequencies and priorities. French and English.
.
The package holds the window, quillon, and the command-line scanner,
quillon-cli.")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
# F1 opens the help page with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are the packages that hold the shared libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
