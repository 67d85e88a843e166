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
# Static: the programs need only DLLs that Windows ships. ASLR and DEP, and no timestamp, so that
# the same sources give the same bytes. ld drops the relocations that ASLR needs unless told.
# Programs, not DLLs, say that they need no compatibility shims under Remote Desktop.
set(program $<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>)
set(dll $<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>)
target_link_options(gromel_platform INTERFACE
    -static -Wl,--nxcompat -Wl,--dynamicbase -Wl,--enable-reloc-section -Wl,--no-insert-timestamp
    $<${program}:-Wl,--tsaware> $<$<CONFIG:Release>:-s>)

# Stack smashing ends the program instead of running on. The guard that the protector checks is
# ours (stackguard/StackGuard.cpp), set at the program's entry before the C runtime starts: GCC's
# libssp would fetch it from advapi32's crypto, which loads DLLs before wWinMain. A target whose
# GROMEL_STACK_GUARD is OFF (the benchmarks' baselines) goes without both, and so do DLLs, which
# would need an entry of their own; ours are only the tests' hooks and planted fixture. The
# platform-free cores link this target privately: on Windows they go into programs of ours, and
# are compiled as those are, protector included, while their consumers link the guard.
set(guarded $<AND:$<NOT:$<STREQUAL:$<TARGET_PROPERTY:GROMEL_STACK_GUARD>,OFF>>,$<NOT:${dll}>>)
set(gui $<BOOL:$<TARGET_PROPERTY:WIN32_EXECUTABLE>>)
target_compile_options(gromel_platform INTERFACE $<${guarded}:-fstack-protector-strong>)
target_link_libraries(gromel_platform INTERFACE $<$<AND:${guarded},${program}>:stack_guard>)
target_link_options(gromel_platform INTERFACE
    $<$<AND:${guarded},${program}>:-Wl,-e,$<IF:${gui},_GuardedWinMainCRTStartup,_GuardedMainCRTStartup>>)

# A Windows program of ours, entered at wWinMain or wmain.
function(gromel_windows_program target)
    target_link_libraries(${target} PRIVATE gromel_platform)
    target_link_options(${target} PRIVATE -municode)
    gromel_warnings(${target})
endfunction()
