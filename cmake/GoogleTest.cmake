# GoogleTest as GTest::gtest_main: the host has it installed; the cross build compiles Debian's sources.

if(NOT WIN32)
    find_package(GTest REQUIRED)
    return()
endif()

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# The win32 thread model has no std::mutex: our hook gives GoogleTest a Notification without it.
# GoogleTest includes its hook in quotes, and -iquote folders come first for those.
target_compile_options(gtest PUBLIC -iquote ${CMAKE_CURRENT_LIST_DIR}/googletest)
if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
endif()

# The Wine prefix that the tests under Wine start from; made once by the wine.prefix test, then
# only ever copied, so that the tests run side by side, each in a prefix of its own.
set(GROMEL_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)

# A console test exe that ctest runs under Wine, in a copy of the prepared prefix.
function(gromel_wine_test name target)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
        ${SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tools/winesession.py run ${GROMEL_WINEPREFIX} -- wine)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wineprefix)
    gromel_test_takes_a_core(${name})
endfunction()
