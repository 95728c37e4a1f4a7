# Installing the programs; debian/ builds the Debian package from this
# (dpkg-buildpackage). On Windows: a zip and an installer instead.
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
    return()
endif()

include(GNUInstallDirs)
install(TARGETS passwortgenerator passwortgenerator-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
