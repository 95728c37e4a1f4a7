# cmake -DWINDRES=windres -DPROGRAM=passwortgenerator.exe -DDESCRIPTION=... -P resources_test.cmake
# Explorer's view of a program: its icon group and its version record.
execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -O rc OUTPUT_VARIABLE rc RESULT_VARIABLE code
                COMMAND_ERROR_IS_FATAL ANY)
foreach(wanted "Type: group icon" "Has 4 elements" "VERSIONINFO" "FILEVERSION ${VERSION_COMMA}"
               "\"FileDescription\", \"${DESCRIPTION}\"" "\"ProductName\", \"Passwortgenerator\"")
    string(FIND "${rc}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${PROGRAM} lacks ${wanted}; its resources:\n${rc}")
    endif()
endforeach()
