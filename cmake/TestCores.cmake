# Tests side by side: the test presets run as many at once as the machine has cores. The presets
# hand ctest this build's resource file, which offers one slot for each core, and every test
# that keeps a core busy for long (each end-to-end case with its Wine and display, each source's
# clang-tidy check) takes one with gromel_test_takes_a_core.

cmake_host_system_information(RESULT GROMEL_TEST_CORES QUERY NUMBER_OF_LOGICAL_CORES)
file(WRITE ${CMAKE_BINARY_DIR}/test-cores.json
    "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"cores\": "
    "[{\"id\": \"machine\", \"slots\": ${GROMEL_TEST_CORES}}]}]}\n")

function(gromel_test_takes_a_core)
    set_tests_properties(${ARGN} PROPERTIES RESOURCE_GROUPS "cores:1")
endfunction()
