# cmake -DRUNNER=wine-run -DPROGRAM=CrashWithoutReport.exe -P crash_test.cmake
execute_process(COMMAND ${RUNNER} ${PROGRAM} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(code EQUAL 0 OR NOT out MATCHES "before the crash")
    message(FATAL_ERROR "the helper did not crash as it should (${code}): ${out} ${err}")
endif()
if("${out}${err}" MATCHES "Unhandled|starting debugger|Backtrace")
    message(FATAL_ERROR "the crash went to a debugger or a report:\n${err}")
endif()
