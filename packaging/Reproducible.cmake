# The same source builds the same bytes wherever it lies: the trees' paths
# stay out of the binaries (debug information, __FILE__). The time stamps
# come from SOURCE_DATE_EPOCH where a tool would embed one (rcc, dpkg-deb,
# the Windows packages).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${CMAKE_BINARY_DIR}" NORMALIZE pwgen_build_inside)
    if(NOT pwgen_build_inside)
        add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
    endif()
endif()
