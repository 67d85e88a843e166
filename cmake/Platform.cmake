# How our Windows programs are compiled and linked, carried as usage requirements of one target.

add_library(gromel_platform INTERFACE)
if(NOT WIN32)
    return()
endif()

# The exe has a size budget; the core's tests run with the same flags as the exe.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

# _WIN32_WINNT is the oldest Windows we support, so a newer call fails to compile, not to load.
target_compile_definitions(gromel_platform INTERFACE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
# Stack smashing ends the program instead of running on (its support is linked in statically).
target_compile_options(gromel_platform INTERFACE -fstack-protector-strong)
# Static: the programs need only DLLs that Windows ships. ASLR and DEP, and no timestamp, so that
# the same sources give the same bytes. ld drops the relocations that ASLR needs unless told.
# Programs, not DLLs, say that they need no compatibility shims under Remote Desktop.
set(program $<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>)
target_link_options(gromel_platform INTERFACE
    -static -fstack-protector-strong -Wl,--nxcompat -Wl,--dynamicbase -Wl,--enable-reloc-section -Wl,--no-insert-timestamp
    $<${program}:-Wl,--tsaware> $<$<CONFIG:Release>:-s>)

# A Windows program of ours, entered at wWinMain or wmain.
function(gromel_windows_program target)
    target_link_libraries(${target} PRIVATE gromel_platform)
    target_link_options(${target} PRIVATE -municode)
    gromel_warnings(${target})
endfunction()
