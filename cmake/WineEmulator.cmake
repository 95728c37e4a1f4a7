# Windows programs built on Linux run under Wine: CTest runs every test
# executable through build-windows/wine-run.
find_program(PWGEN_WINE wine REQUIRED)
get_filename_component(pwgen_qt_bin "${PWGEN_QT_MINGW}/bin" REALPATH)
include(${CMAKE_CURRENT_LIST_DIR}/MingwRuntimeDlls.cmake)
set(PWGEN_MINGW_DLL_DIRS "${pwgen_gcc_dlls};${pwgen_pthread_dlls}")
set(PWGEN_QT_DLL_DIR "${pwgen_qt_bin}")
# Wine reads Unix paths in WINEPATH as they are (drive Z:).
set(PWGEN_WINE_PATH "${pwgen_qt_bin};${pwgen_gcc_dlls};${pwgen_pthread_dlls}")
set(PWGEN_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                      WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
