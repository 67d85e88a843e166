# Warning sets: strict for our code, stricter for the platform-free core.
function(gromel_warnings target)
    cmake_parse_arguments(arg "CORE" "" "" ${ARGN})
    set(cxx $<COMPILE_LANGUAGE:CXX>)
    target_compile_options(${target} PRIVATE
        $<${cxx}:-Wall> $<${cxx}:-Wextra> $<${cxx}:-Wpedantic> $<${cxx}:-Wshadow> $<${cxx}:-Wconversion>)
    if(arg_CORE)
        target_compile_options(${target} PRIVATE $<${cxx}:-Wsign-conversion> $<${cxx}:-Wold-style-cast>)
    endif()
    if(GROMEL_WARNINGS_AS_ERRORS)
        set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ON)
    endif()
endfunction()
