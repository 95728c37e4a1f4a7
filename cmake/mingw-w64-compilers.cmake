# The cross compilers for 64-bit Windows: Debian's MinGW-w64 with posix
# threads, as Qt needs them. Qt's own build (scripts/qt-mingw) uses this file
# alone, and its cache key hashes it; the program's toolchain includes it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PWGEN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PWGEN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PWGEN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PWGEN_MINGW_TRIPLE}-windres)

# Append, never set: Qt's own configuration appends its folder as well.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${PWGEN_MINGW_TRIPLE})

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
