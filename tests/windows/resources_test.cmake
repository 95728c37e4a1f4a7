# cmake -DWINDRES=windres -DPROGRAM=passwortgenerator.exe -DDESCRIPTION=... -P resources_test.cmake
# Explorer's view of a program: its icon group and its version record, German
# for the Western code page; and the manifest Windows reads at its start.
execute_process(COMMAND ${WINDRES} -i ${PROGRAM} -O rc OUTPUT_VARIABLE rc RESULT_VARIABLE code
                COMMAND_ERROR_IS_FATAL ANY)
foreach(wanted "Type: group icon" "Has 4 elements" "VERSIONINFO" "FILEVERSION ${VERSION_COMMA}"
               "LANGUAGE 7, 1" "BLOCK \"040704E4\"" "VALUE \"Translation\", 0x407, 1252"
               "\"FileDescription\", \"${DESCRIPTION}\"" "\"ProductName\", \"Passwortgenerator\""
               "RT_MANIFEST" "level=\"\"asInvoker\"\"" "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
               ">PerMonitorV2<")
    string(FIND "${rc}" "${wanted}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${PROGRAM} lacks ${wanted}; its resources:\n${rc}")
    endif()
endforeach()
