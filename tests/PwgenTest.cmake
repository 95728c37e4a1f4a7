# Every test of the project is registered here, whatever runs it and wherever:
#
#   pwgen_add_test(NAME <name> KIND gtest|cli|qtest|e2e|script
#                  [SOURCES <file>...]      the test's own executable, named <name>
#                  [LINK <target>...]       what that executable links
#                  [RUNS <executable>]      qtest: one more run of a Qt Test executable made before
#                  [COMMAND <argument>...]  e2e, script: the command line (e2e: the script and its arguments)
#                  [INTERPRETER <program>]  e2e: runs the script; empty, the test fails and says what is missing
#                  [GROUP <group>]          e2e: the script's group, named last on its command line
#                  [SCREEN <platform>]      qtest: QT_QPA_PLATFORM, offscreen unless given
#                  [LOCALE <locale>]        qtest: LC_ALL and LANG, C.UTF-8 unless given
#                  [FONTS]                  qtest: measures text; under Wine it gets the test fonts
#                  [LABELS <label>...]      in place of the kind's label (widget, e2e)
#                  [ENVIRONMENT <name=value>...] [TIMEOUT <seconds>] [PROPERTIES <property> <value>...])
#
# gtest: a GoogleTest executable with GoogleTest's main; its cases become tests of their
#        own, labelled unit and nothing more (one test per executable under Wine: listing
#        the cases would start Wine once more).
# cli:   the same, with the command line's main (SIGPIPE ignored, see cli/TestMain.cpp).
# qtest: a Qt Test executable without a screen.
# e2e:   a script that drives the built program as a user does, on a display of its own.
# script: any other command.
#
# Under Wine every test takes the build's Wine prefix alone: two tests at once in
# one prefix can hang Wine.

# Qt's offscreen platform on Windows reads its fonts from one folder: the faces
# the window tests measure on Linux, so that they measure the same under Wine.
set(PWGEN_TEST_FONTS ${PROJECT_BINARY_DIR}/tests/fonts)
if(WIN32 AND CMAKE_CROSSCOMPILING)
    file(MAKE_DIRECTORY ${PWGEN_TEST_FONTS})
    file(GLOB faces /usr/share/fonts/truetype/liberation2/*.ttf /usr/share/fonts/truetype/dejavu/*.ttf)
    foreach(face ${faces})
        get_filename_component(name ${face} NAME)
        file(CREATE_LINK ${face} ${PWGEN_TEST_FONTS}/${name} SYMBOLIC)
    endforeach()
endif()

function(pwgen_add_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "FONTS" "NAME;KIND;RUNS;INTERPRETER;GROUP;SCREEN;LOCALE;TIMEOUT"
                          "SOURCES;LINK;COMMAND;LABELS;ENVIRONMENT;PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_NAME)
        message(FATAL_ERROR "pwgen_add_test(${arg_NAME}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    set(name ${arg_NAME})
    set(locks)
    set(environment)
    set(labels)
    set(timeout ${arg_TIMEOUT})
    set(on_wine OFF)
    if(WIN32 AND CMAKE_CROSSCOMPILING)
        set(on_wine ON)
    endif()

    if(arg_SOURCES)
        add_executable(${name} ${arg_SOURCES})
        target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        target_link_libraries(${name} PRIVATE ${arg_LINK})
    endif()

    if(arg_KIND STREQUAL "gtest" OR arg_KIND STREQUAL "cli")
        if(arg_KIND STREQUAL "cli")
            set(cli ${PROJECT_SOURCE_DIR}/tests/cli)
            target_sources(${name} PRIVATE ${cli}/TestMain.cpp ${cli}/PasswordPattern.h)
            target_link_libraries(${name} PRIVATE pwgen_cli GTest::gtest)
        else()
            target_link_libraries(${name} PRIVATE GTest::gtest_main)
        endif()
        set(labels unit)
        if(arg_LABELS OR arg_ENVIRONMENT OR arg_TIMEOUT OR arg_PROPERTIES)
            message(FATAL_ERROR "pwgen_add_test(${name}): the cases of a GoogleTest executable take no properties")
        endif()
        if(NOT on_wine)
            gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES NO_PRETTY_TYPES PROPERTIES LABELS unit)
            return()
        endif()
        add_test(NAME ${name} COMMAND ${name})
    elseif(arg_KIND STREQUAL "qtest")
        if(arg_SOURCES)
            target_link_libraries(${name} PRIVATE Qt6::Test)
        endif()
        set(program ${name})
        if(arg_RUNS)
            set(program ${arg_RUNS})
        endif()
        # -silent: a failure's report is its failed checks and warnings, not every passed function
        add_test(NAME ${name} COMMAND ${program} -silent)
        set(labels widget)
        if(NOT arg_SCREEN)
            set(arg_SCREEN offscreen)
        endif()
        if(NOT arg_LOCALE)
            set(arg_LOCALE C.UTF-8)
        endif()
        list(APPEND environment "QT_QPA_PLATFORM=${arg_SCREEN}" "LC_ALL=${arg_LOCALE}" "LANG=${arg_LOCALE}")
    elseif(arg_KIND STREQUAL "e2e")
        if(arg_INTERPRETER)
            add_test(NAME ${name} COMMAND ${arg_INTERPRETER} ${arg_COMMAND} ${arg_GROUP})
        else()
            # Fails rather than vanishes: scripts/deps test installs python3.
            add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "python3 is missing: run scripts/deps test")
            set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "missing")
        endif()
        set(labels e2e)
        if(NOT timeout)
            set(timeout 240)
        endif()
        # one display at a time: two X servers started at the same moment now and
        # then left one group's window unseen for half a minute
        list(APPEND locks display)
        if(arg_GROUP)
            # a failed test's logs and pictures go here, and its report names the folder
            list(APPEND environment PWGEN_E2E_LOGS=${CMAKE_CURRENT_BINARY_DIR}/logs/${arg_GROUP})
        endif()
    elseif(arg_KIND STREQUAL "script")
        add_test(NAME ${name} COMMAND ${arg_COMMAND})
    else()
        message(FATAL_ERROR "pwgen_add_test(${name}): unknown KIND ${arg_KIND}")
    endif()

    if(arg_LABELS)
        set(labels ${arg_LABELS})
    endif()
    list(APPEND environment ${arg_ENVIRONMENT})
    if(on_wine)
        list(APPEND locks wine_prefix)
        if(arg_FONTS)
            list(APPEND environment "QT_QPA_FONTDIR=Z:${PWGEN_TEST_FONTS}")
        endif()
    endif()
    if(arg_PROPERTIES)
        set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES})
    endif()
    # one call each: the parts of a list would read as further properties
    if(labels)
        set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    endif()
    if(environment)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    endif()
    if(locks)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
    endif()
    if(timeout)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
    endif()
endfunction()
