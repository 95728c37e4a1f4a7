# Debian's hardening, as dpkg-buildflags gives it to every package Debian
# builds: stack protector, fortified functions, format checks, full RELRO
# (-z relro -z now), and the source tree's path mapped to "." as Debian maps
# it. Optimisation and debug information stay the build type's.
option(PWGEN_DEBIAN_HARDENING "Compile and link with Debian's hardening flags" OFF)
if(PWGEN_DEBIAN_HARDENING)
    find_program(PWGEN_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env
                    "DEB_BUILD_MAINT_OPTIONS=hardening=+all"
                    "DEB_${kind}_MAINT_STRIP=-g -O2"
                    ${PWGEN_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        if(kind STREQUAL LDFLAGS)
            add_link_options(${flags})
        else()
            add_compile_options(${flags})
        endif()
        message(STATUS "Debian hardening ${kind}: ${flags}")
    endforeach()
endif()
