# The product's helpers cut down to what the code model shows: a library of empty sources, and
# a flavoured one built once per program with that program's definition (as zm_add_library does).
set(FIXTURE_EMPTY "${CMAKE_BINARY_DIR}/empty.cpp")
file(WRITE "${FIXTURE_EMPTY}" "")

function(fixture_library name type)
    add_library(${name} ${type} "${FIXTURE_EMPTY}")
endfunction()

function(fixture_flavoured name)
    foreach(flavour ide rtm)
        string(TOUPPER ${flavour} upper)
        add_library(${name}_${flavour} SHARED "${FIXTURE_EMPTY}")
        target_compile_definitions(${name}_${flavour} PUBLIC ZM_${upper}=1)
    endforeach()
endfunction()

# A link made inside a function of the project's own: the call names neither command nor target
# the way a text reader would look for.
function(fixture_link target library)
    target_link_libraries(${target} PRIVATE ${library})
endfunction()
