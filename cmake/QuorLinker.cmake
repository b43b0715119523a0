# The linker: lld, or mold, where the machine has one (tools/setup installs lld); either
# links the test programs with their debug information about five times faster than the
# GNU linker, which links where neither is installed. lld comes first: mold finishes its
# work in a process of its own that the build's processor times (tools/build-cost) miss.
# QUOR_LINKER=lld, mold or bfd chooses one by name.
include(CheckLinkerFlag)

set(QUOR_LINKER "" CACHE STRING "The linker: lld, mold or bfd (empty: the first installed)")
if(QUOR_LINKER)
    set(candidates ${QUOR_LINKER})
else()
    set(candidates lld mold)
endif()
set(QUOR_LINKER_USED bfd)
foreach(linker IN LISTS candidates)
    if(linker STREQUAL "bfd")
        break()
    endif()
    check_linker_flag(CXX -fuse-ld=${linker} QUOR_LINKER_${linker}_WORKS)
    if(QUOR_LINKER_${linker}_WORKS)
        set(QUOR_LINKER_USED ${linker})
        break()
    endif()
endforeach()
if(QUOR_LINKER AND NOT QUOR_LINKER STREQUAL QUOR_LINKER_USED)
    message(FATAL_ERROR "The linker ${QUOR_LINKER} does not link with ${CMAKE_CXX_COMPILER}")
endif()
if(NOT QUOR_LINKER_USED STREQUAL "bfd")
    add_link_options(-fuse-ld=${QUOR_LINKER_USED})
endif()
message(STATUS "Linker: ${QUOR_LINKER_USED}")
