# The folders of the cross compiler's own runtime DLLs (libstdc++, libgcc,
# winpthread), which the programs need beside Qt's: for running under Wine
# and for shipping. Sets pwgen_gcc_dlls and pwgen_pthread_dlls.
include_guard(GLOBAL)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE pwgen_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE pwgen_winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(pwgen_gcc_dlls "${pwgen_libstdcxx}" DIRECTORY)
get_filename_component(pwgen_pthread_dlls "${pwgen_winpthread}" DIRECTORY)
get_filename_component(pwgen_pthread_dlls "${pwgen_pthread_dlls}" REALPATH)
