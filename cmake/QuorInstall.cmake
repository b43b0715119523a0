# Where `cmake --install` puts the system: the GNU layout (CMAKE_INSTALL_*), the programs in
# the program folder, the shared libraries and plug-ins in a private folder of the library
# folder, the files the programs read at run time in a folder of the data folder. The
# programs find both from their own folder, the same way under any prefix.
include(GNUInstallDirs)

set(QUOR_INSTALL_LIBRARYDIR ${CMAKE_INSTALL_LIBDIR}/quor)
set(QUOR_INSTALL_RESOURCEDIR ${CMAKE_INSTALL_DATADIR}/quor)

# The two folders relative to the program folder, as platform/folders looks for them.
file(RELATIVE_PATH _quor_libraries ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_LIBDIR}/quor)
file(RELATIVE_PATH _quor_resources ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_DATADIR}/quor)
set(QUOR_INSTALL_LAYOUT_DEFINITIONS
    QUOR_LIBRARIES_FROM_PROGRAMS="${_quor_libraries}/"
    QUOR_RESOURCES_FROM_PROGRAMS="${_quor_resources}/")

# The layout for tools/package, which checks a package against it.
file(WRITE ${CMAKE_BINARY_DIR}/install-layout.sh
    "bindir=${CMAKE_INSTALL_BINDIR}\nlibraries=${QUOR_INSTALL_LIBRARYDIR}\n"
    "resources=${QUOR_INSTALL_RESOURCEDIR}\ndatadir=${CMAKE_INSTALL_DATADIR}\n")
# Installing builds nothing: tools/package builds the system first, and a package made from
# a build of the whole project (CI) does not build it again.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Installed, a program finds the libraries in the private folder and a library finds the
# others beside itself; in the build tree both keep their build run paths.
set(CMAKE_INSTALL_RPATH "$ORIGIN/${_quor_libraries}")

# quor_install_program(<target>): the program into the program folder.
function(quor_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# quor_install_library(<target>): a shared library or plug-in into the private folder, not
# executable (mode 0644, as Debian wants its libraries).
function(quor_install_library target)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${target} LIBRARY DESTINATION ${QUOR_INSTALL_LIBRARYDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# quor_install_resources([DESTINATION <sub folder>] FILES ...): files the programs read at
# run time, which the build tree keeps in the program folder (in the same sub folder).
function(quor_install_resources)
    cmake_parse_arguments(ARG "" "DESTINATION" "FILES" ${ARGN})
    set(destination ${QUOR_INSTALL_RESOURCEDIR})
    if(ARG_DESTINATION)
        string(APPEND destination /${ARG_DESTINATION})
    endif()
    install(FILES ${ARG_FILES} DESTINATION ${destination})
endfunction()
