# pwgen_gzip(<source> <output>): <output> as `gzip -9n` makes it, so the
# packaged manual pages and changelog carry no time stamp. The caller adds
# <output> to a target's DEPENDS.
function(pwgen_gzip source output)
    get_filename_component(plain "${output}" NAME_WLE)
    get_filename_component(dir "${output}" DIRECTORY)
    add_custom_command(
        OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
        COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${dir}/${plain}"
        COMMAND gzip -9nf "${dir}/${plain}"
        DEPENDS "${source}"
        VERBATIM)
endfunction()
