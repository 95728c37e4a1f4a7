# Installing the programs and building the Debian package: cpack -G DEB.
# On Windows: a zip and an installer instead.
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
    return()
endif()

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)

install(TARGETS passwortgenerator passwortgenerator-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian wants both in every package; the changelog compressed.
pwgen_gzip(${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(pwgen_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A stand-in address until the project has its own; set it when building a release.
set(PWGEN_MAINTAINER "Passwortgenerator-Entwickler <passwortgenerator@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME passwortgenerator)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${PWGEN_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from the binaries; the fonts stand in at run time for
# the ones the window asks for by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
# Qt's own texts in the user's language, and a native client on Wayland desktops.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Passwort-Generator / pronounceable password generator")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Ein kleines Fenster erstellt leicht zu merkende Passwörter aus
abwechselnden Vokalen und Konsonanten, auf Wunsch mit Ziffern, einem
Sonderzeichen und großem Anfangsbuchstaben, einzeln mit Kopie in die
Zwischenablage oder als Liste. passwortgenerator-cli gibt sie auf der
Befehlszeile aus.

A small window that makes pronounceable passwords of alternating vowels
and consonants, optionally with digits, a special character and a capital
first letter, one at a time (copied to the clipboard) or as a list;
passwortgenerator-cli prints them on the command line.")

include(CPack)
