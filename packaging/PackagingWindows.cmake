# The Windows programs with the DLLs they need, as a zip and as an NSIS
# installer (cpack -G ZIP / -G NSIS). The DLLs are found from the programs'
# imports (objdump), and from those of the Qt plugins that Qt loads by name.
set(pwgen_objdump ${PWGEN_MINGW_TRIPLE}-objdump)
# Windows' own DLLs, as Wine provides them: never shipped.
set(PWGEN_WINDOWS_DLLS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows CACHE PATH "Windows' own DLLs (Wine's)")
find_program(PWGEN_OBJDUMP ${pwgen_objdump} REQUIRED)
find_program(PWGEN_STRIP ${PWGEN_MINGW_TRIPLE}-strip REQUIRED)
get_filename_component(pwgen_qt_root "${PWGEN_QT_MINGW}" REALPATH)
include(${CMAKE_SOURCE_DIR}/cmake/MingwRuntimeDlls.cmake)

# CMake looks for a Windows DLL by its name in lower case, which on Linux
# misses Qt6Core.dll: the search goes through links named that way.
set(pwgen_qt_dlls ${CMAKE_BINARY_DIR}/packaging/qt-dlls)
file(MAKE_DIRECTORY ${pwgen_qt_dlls})
file(GLOB pwgen_qt_dll_files ${pwgen_qt_root}/bin/*.dll)
foreach(dll ${pwgen_qt_dll_files})
    get_filename_component(name ${dll} NAME)
    string(TOLOWER ${name} name)
    file(CREATE_LINK ${dll} ${pwgen_qt_dlls}/${name} SYMBOLIC)
endforeach()

# The folders as regular expressions that match them literally (Debian's Qt
# version, and so the cache folder's name, has a "+" in it), each character
# escaped twice: once for the regular expression, once for the install script.
foreach(dir pwgen_qt_dlls pwgen_gcc_dlls pwgen_pthread_dlls)
    string(REGEX REPLACE "([][+.*?()^$|\\{}])" "\\\\\\\\\\1" ${dir}_regex "${${dir}}")
endforeach()

install(TARGETS passwortgenerator passwortgenerator-cli
        RUNTIME DESTINATION .)
# The platform and the native style: Qt looks for them beside the program.
set(pwgen_plugins
    platforms/qwindows.dll
    styles/qwindowsvistastyle.dll
)
foreach(plugin ${pwgen_plugins})
    get_filename_component(dir ${plugin} DIRECTORY)
    install(FILES ${pwgen_qt_root}/plugins/${plugin} DESTINATION ${dir})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright DESTINATION . RENAME copyright.txt)

# Walks the imports of the programs and the plugins, recursively; Windows'
# own DLLs stay out.
install(CODE "
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${PWGEN_OBJDUMP})
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES \"$<TARGET_FILE:passwortgenerator>\" \"$<TARGET_FILE:passwortgenerator-cli>\"
        MODULES \"${pwgen_qt_root}/plugins/platforms/qwindows.dll\"
                \"${pwgen_qt_root}/plugins/styles/qwindowsvistastyle.dll\"
        DIRECTORIES \"${pwgen_qt_dlls}\" \"${pwgen_gcc_dlls}\" \"${pwgen_pthread_dlls}\"
        RESOLVED_DEPENDENCIES_VAR pwgen_found
        UNRESOLVED_DEPENDENCIES_VAR pwgen_missing
        PRE_EXCLUDE_REGEXES \"^api-ms-\" \"^ext-ms-\"
        POST_INCLUDE_REGEXES \"^${pwgen_qt_dlls_regex}/\" \"^${pwgen_gcc_dlls_regex}/\" \"^${pwgen_pthread_dlls_regex}/\"
        POST_EXCLUDE_REGEXES \".*\"
    )
    # What is left unresolved must be Windows' own: a DLL that Wine, which
    # implements Windows' DLLs, has as well.
    foreach(dll \${pwgen_missing})
        string(TOLOWER \"\${dll}\" name)
        if(NOT EXISTS \"${PWGEN_WINDOWS_DLLS}/\${name}\")
            message(FATAL_ERROR \"No DLL found for \${dll}\")
        endif()
    endforeach()
    foreach(link \${pwgen_found})
        # The DLL itself, by its own name.
        file(REAL_PATH \${link} dll)
        file(INSTALL \${dll} DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
        # Debian's MinGW runtime comes with its debugging symbols: 24 MB of libstdc++.
        get_filename_component(name \${dll} NAME)
        execute_process(COMMAND ${PWGEN_STRIP} --strip-unneeded \"\${CMAKE_INSTALL_PREFIX}/\${name}\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
")

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME passwortgenerator)
set(CPACK_PACKAGE_VENDOR Korvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME passwortgenerator-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Passwortgenerator)
# The installer's own record; never the program's settings key
# (Software\Korvel\vostraline), which the uninstaller would otherwise remove.
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Passwortgenerator-Installation)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Passwort-Generator")
# The licence page shows the licence itself.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_PACKAGE_NAME "Passwort-Generator")
set(CPACK_NSIS_DISPLAY_NAME "Passwort-Generator")
set(CPACK_NSIS_INSTALLED_ICON_NAME passwortgenerator.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/icons/passwortgenerator.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/data/icons/passwortgenerator.ico)
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")

# The installer's own template (packaging/windows/NSIS.template.in): per user,
# German, and never a success while a file stayed old.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)

include(CPack)
