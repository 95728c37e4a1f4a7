# Cross-compiles the program for 64-bit Windows against the Qt that
# scripts/qt-mingw built. Qt's moc, rcc and uic come from Debian's own Qt of
# the same version.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-compilers.cmake)

# scripts/qt-mingw keeps this link on the build that matches the present
# compiler and options.
if(DEFINED ENV{PWGEN_QT_MINGW})
    set(PWGEN_QT_MINGW "$ENV{PWGEN_QT_MINGW}")
elseif(DEFINED ENV{PWGEN_CACHE_DIR})
    set(PWGEN_QT_MINGW "$ENV{PWGEN_CACHE_DIR}/qt-mingw")
else()
    set(PWGEN_QT_MINGW "/var/cache/passwortgenerator/qt-mingw")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${PWGEN_QT_MINGW}")

set(QT_HOST_PATH /usr CACHE PATH "Debian's Qt, whose host tools serve the cross build")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
