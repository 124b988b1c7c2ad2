# The environment of every test: headless, with its own config folder so that
# no test ever reads or writes a user's settings.
function(quillmark_test_environment name out)
    set(${out} "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-config;LC_ALL=C.UTF-8"
        PARENT_SCOPE)
endfunction()

# quillmark_add_test(NAME SOURCES src... LIBS lib...)
# One Qt Test executable, run headless with its own config folder.
function(quillmark_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    quillmark_test_environment(${name} environment)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# A throwaway PostgreSQL server for the tests that need one (the fixture
# pg_server in tests/CMakeLists.txt): its folder, and the file that holds
# its libpq connection string while it runs.
set(QUILLMARK_TEST_SERVER_DIR ${CMAKE_BINARY_DIR}/tests/pg-server)
set(QUILLMARK_TEST_SERVER_FILE ${QUILLMARK_TEST_SERVER_DIR}/connection)

# quillmark_add_server_test(NAME TARGET [TEST_FUNCTION...])
# Runs the test executable TARGET once more, as the test NAME, against the
# throwaway server: QUILLMARK_TEST_SERVER_FILE names the file that holds
# the connection string. The server is started before and stopped after
# every test that needs it, also when they fail. Test functions named after
# TARGET are the only ones run there.
function(quillmark_add_server_test name target)
    add_test(NAME ${name} COMMAND ${target} ${ARGN})
    quillmark_test_environment(${name} environment)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment};QUILLMARK_TEST_SERVER_FILE=${QUILLMARK_TEST_SERVER_FILE}"
        FIXTURES_REQUIRED pg_server)
endfunction()
