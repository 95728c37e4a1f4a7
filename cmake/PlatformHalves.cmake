# A platform half is Name_posix.cpp or Name_win.cpp beside the Name.h both implement.
include_guard(GLOBAL)
if(WIN32)
    set(PWGEN_PLATFORM win)
else()
    set(PWGEN_PLATFORM posix)
endif()

# Adds this platform's half of each named component to the target.
function(pwgen_platform_sources target)
    foreach(name IN LISTS ARGN)
        target_sources(${target} PRIVATE ${name}_${PWGEN_PLATFORM}.cpp)
    endforeach()
endfunction()
