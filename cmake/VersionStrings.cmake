# The version in the forms the version block shows: 1.0.0.1 as numbers and as "1.00.0001".

function(gromel_zero_pad out value width)
    string(LENGTH "${value}" length)
    set(padded "${value}")
    while(length LESS width)
        string(PREPEND padded "0")
        math(EXPR length "${length} + 1")
    endwhile()
    set(${out} "${padded}" PARENT_SCOPE)
endfunction()

gromel_zero_pad(GROMEL_MINOR_2 "${PROJECT_VERSION_MINOR}" 2)
gromel_zero_pad(GROMEL_BUILD_4 "${PROJECT_VERSION_TWEAK}" 4)
set(GROMEL_VERSION_STRING "${PROJECT_VERSION_MAJOR}.${GROMEL_MINOR_2}.${GROMEL_BUILD_4}")
