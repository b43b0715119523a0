# Compiler settings and the helper functions every folder of the project uses.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Debug CACHE STRING "Build type" FORCE)
endif()

find_program(QUOR_CCACHE ccache)
if(QUOR_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${QUOR_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QUOR_CCACHE})
endif()

# Programs and libraries land in one folder each, so that a program finds its libraries
# and the files shipped beside it the same way in the build tree as when installed.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
include(QuorInstall)

# The system's texts are code page 1251 inside: every narrow literal of the project is
# compiled to it, and Qt may never turn a narrow text into a QString on its own.
option(QUOR_FUZZ "Build the libFuzzer programs (needs clang)" OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fexec-charset=CP1251)
elseif(QUOR_FUZZ)
    # clang compiles literals only as UTF-8: a fuzzing build looks for crashes and hangs,
    # not for the texts' bytes.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
    add_link_options(-fsanitize=address,undefined)
else()
    message(FATAL_ERROR "The system's literals are code page 1251, which only GCC compiles; "
                        "clang is for -DQUOR_FUZZ=ON builds only")
endif()
add_compile_options(-Wall -Wextra)
# GCC 12 at -O2 reports overlapping copies inside libstdc++'s own string assignment and
# concatenation (a known false positive of its -Wrestrict); no code of ours is concerned.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
add_compile_definitions(QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
# A sanitized shared library finds the sanitizer runtime in the program that loads it, so
# a fuzzing build cannot ask for every symbol to be resolved at link time.
if(NOT QUOR_FUZZ)
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-Wl,--no-undefined>)
endif()

include(QuorLinker)

find_package(GTest REQUIRED)
include(GoogleTest)

set(QUOR_COMPANY "Amberline Systems Inc")
set(QUOR_COPYRIGHT "Copyright (C) 2026 Amberline Systems Inc")
set(QUOR_PRODUCT "Quor Server")
set(QUOR_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# quor_version_table(<target> [DESCRIPTION text])
# Gives the target its version table: product name, product and file version, company,
# copyright, found by name as QuorVersionTable_<target>.
function(quor_version_table target)
    cmake_parse_arguments(ARG "" "DESCRIPTION" "" ${ARGN})
    set(QUOR_TARGET ${target})
    set(QUOR_DESCRIPTION "${ARG_DESCRIPTION}")
    if(NOT QUOR_DESCRIPTION)
        set(QUOR_DESCRIPTION ${target})
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(QUOR_FILENAME ${target})
    else()
        set(QUOR_FILENAME lib${target}.so)
    endif()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.cpp)
    configure_file(${QUOR_CMAKE_DIR}/VersionTable.cpp.in ${out} @ONLY)
    target_sources(${target} PRIVATE ${out})
    target_link_libraries(${target} PRIVATE PlatformVersion)
endfunction()

# The system without its tests and benchmarks: every program and shared library, and the
# files shipped beside them; tools/run builds this target only.
add_custom_target(QuorSystem)

# quor_add_library(<name> [STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A shared library whose public headers sit in <folder>/<lowercase name>/.
function(quor_add_library name)
    cmake_parse_arguments(ARG "STATIC;NO_VERSION" "DESCRIPTION" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
    if(ARG_STATIC)
        add_library(${name} STATIC ${ARG_SOURCES})
    else()
        add_library(${name} SHARED ${ARG_SOURCES})
        add_dependencies(QuorSystem ${name})
        quor_install_library(${name})
    endif()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    if(NOT ARG_NO_VERSION)
        quor_version_table(${name} DESCRIPTION "${ARG_DESCRIPTION}")
    endif()
endfunction()

# quor_add_program(<name> SOURCES ... [LIBS ...])
# A program exports its symbols, so that its version table and the entry points its
# libraries look up by name in their host are found with dlsym.
function(quor_add_program name)
    cmake_parse_arguments(ARG "" "DESCRIPTION" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    add_dependencies(QuorSystem ${name})
    quor_install_program(${name})
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    quor_version_table(${name} DESCRIPTION "${ARG_DESCRIPTION}")
endfunction()

# Test programs compile against precompiled headers of what nearly every test file includes:
# GoogleTest and the standard containers, and for QT tests the Qt widgets. Each header set
# is compiled once, by a target that builds nothing else, and every test program reuses it.
# The compiler takes a precompiled header only where the flags and the macros it saw match:
# the host and every test program compile position independent code (-fPIC, as Qt asks of
# the programs that link it), and the host sees no macro that differs between test programs
# (QTest stays out: it reads the test's folder from a macro). QUOR_PCH=OFF compiles every
# file on its own.
option(QUOR_PCH "Compile tests against precompiled headers" ON)
set(QUOR_TEST_PCH_HEADERS <gtest/gtest.h> <string> <vector> <memory> <map>)
set(QUOR_QT_TEST_PCH_HEADERS ${QUOR_TEST_PCH_HEADERS} <QApplication> <QWidget> <QDialog>
    <QString> <QPainter>)

# Test sources carry line tables and function names only (-g1): a debugger's and a
# sanitizer's stack traces keep their functions, files and lines, and the compiler writes
# and the linker reads a fraction of the debug information. QUOR_TEST_DEBUG_INFO=ON gives
# them full debug information (variables and types) as the libraries have.
option(QUOR_TEST_DEBUG_INFO "Full debug information for test sources" OFF)
set(QUOR_TEST_COMPILE_OPTIONS)
if(NOT QUOR_TEST_DEBUG_INFO)
    set(QUOR_TEST_COMPILE_OPTIONS $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endif()

# _quor_test_compile(<target> [QT]): the compile settings of a test source: its debug
# information and its precompiled headers.
function(_quor_test_compile target)
    cmake_parse_arguments(ARG "QT" "" "" ${ARGN})
    target_compile_options(${target} PRIVATE ${QUOR_TEST_COMPILE_OPTIONS})
    if(NOT QUOR_PCH)
        return()
    endif()
    target_compile_options(${target} PRIVATE -fPIC)
    if(ARG_QT)
        set(host QuorQtTestPch)
        _quor_pch_host(${host} QUOR_QT_TEST_PCH_HEADERS GTest::gtest Qt6::Widgets)
    else()
        set(host QuorTestPch)
        _quor_pch_host(${host} QUOR_TEST_PCH_HEADERS GTest::gtest)
    endif()
    target_compile_options(${host} PRIVATE ${QUOR_TEST_COMPILE_OPTIONS})
    target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# _quor_pch_host(<host> <headers variable> [LIBS ...]): the target <host> that compiles the
# headers for the test programs that reuse it.
function(_quor_pch_host host headers_variable)
    if(TARGET ${host})
        return()
    endif()
    set(source ${CMAKE_BINARY_DIR}/pch/${host}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "")
    endif()
    add_library(${host} OBJECT EXCLUDE_FROM_ALL ${source})
    foreach(lib IN LISTS ARGN)
        if(lib MATCHES "^Qt6::(.*)")
            find_package(Qt6 REQUIRED COMPONENTS ${CMAKE_MATCH_1})
        endif()
    endforeach()
    target_link_libraries(${host} PRIVATE ${ARGN})
    target_precompile_headers(${host} PRIVATE ${${headers_variable}})
endfunction()

# Libraries compile against precompiled headers as well: the standard containers, and for
# a library that sees Qt's widgets (links Qt6::Widgets, or a library that passes it on),
# the widgets, which are most of what such a file reads. Two hosts compile them, with the
# macros every library has; a library's own macros (its _EXPORTS, its Qt modules) the
# headers do not read (the build warns of a file that could not use them).
set(QUOR_LIBRARY_PCH_HEADERS <string> <vector> <memory> <map> <functional> <algorithm>
    <cstdint>)
set(QUOR_QT_LIBRARY_PCH_HEADERS ${QUOR_LIBRARY_PCH_HEADERS} <QApplication> <QWidget>
    <QDialog> <QMdiSubWindow> <QString> <QPointer> <QPainter>)

# _quor_sees(<out> <target> <library>...): whether the target links one of the libraries
# itself or through the public links of what it links, which carry their headers to it.
function(_quor_sees out target)
    get_target_property(queue ${target} LINK_LIBRARIES)
    set(seen)
    set(found FALSE)
    while(queue)
        list(POP_FRONT queue item)
        if(item IN_LIST ARGN)
            set(found TRUE)
            break()
        endif()
        if(item IN_LIST seen OR NOT TARGET ${item})
            continue()
        endif()
        list(APPEND seen ${item})
        get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(FILTER interface EXCLUDE REGEX "^\\$<LINK_ONLY:")
            list(APPEND queue ${interface})
        endif()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# _quor_targets(<out> <folder>): the targets of the folder and of those below it.
function(_quor_targets out folder)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS folders)
        _quor_targets(below ${sub})
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# quor_precompile_libraries(): called at the end of the top folder, once every library is
# known. Every C++ library without precompiled headers of its own reuses a host's.
function(quor_precompile_libraries)
    if(NOT QUOR_PCH)
        return()
    endif()
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    set(hosts QuorLibraryPch QuorQtLibraryPch)
    _quor_pch_host(QuorLibraryPch QUOR_LIBRARY_PCH_HEADERS)
    _quor_pch_host(QuorQtLibraryPch QUOR_QT_LIBRARY_PCH_HEADERS Qt6::Widgets)
    _quor_targets(targets ${CMAKE_SOURCE_DIR})
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
        get_target_property(sources ${target} SOURCES)
        if(NOT type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$" OR own OR reuse
           OR disabled OR target IN_LIST hosts)
            continue()
        endif()
        set(c_sources ${sources})
        list(FILTER c_sources INCLUDE REGEX "\\.c$")
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        if(c_sources OR NOT sources)
            continue()
        endif()
        _quor_sees(qt ${target} Qt6::Widgets Qt::Widgets)
        if(qt)
            target_precompile_headers(${target} REUSE_FROM QuorQtLibraryPch)
        else()
            target_precompile_headers(${target} REUSE_FROM QuorLibraryPch)
        endif()
    endforeach()
endfunction()

# quor_add_test_objects(<name> [QT] SOURCES ... [LIBS ...])
# Test support that several test programs share (fixtures, sample data), compiled once:
# an object library whose objects each test program that names it in LIBS links as if they
# were its own sources, static initializers (test resets) included. The folders of its
# sources are on the include path of those programs; QUOR_TEST_PICTURES is the folder of
# the tests' pictures.
function(quor_add_test_objects name)
    cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} OBJECT ${ARG_SOURCES})
    set(folders)
    foreach(source IN LISTS ARG_SOURCES)
        get_filename_component(folder ${source} DIRECTORY BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND folders ${folder})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    target_include_directories(${name} PUBLIC ${folders})
    target_link_libraries(${name} PUBLIC PlatformTesting ${ARG_LIBS})
    target_compile_definitions(${name} PRIVATE
        QUOR_TEST_PICTURES="${CMAKE_BINARY_DIR}/pictures")
    if(ARG_QT)
        find_package(Qt6 REQUIRED COMPONENTS Widgets)
        target_link_libraries(${name} PUBLIC Qt6::Widgets)
        _quor_test_compile(${name} QT)
    else()
        _quor_test_compile(${name})
    endif()
endfunction()

# quor_add_test(<name> SOURCES ... [LIBS ...] [QT] [DATABASE] [TIMEOUT seconds] [LABELS ...]
#               [ENVIRONMENT VAR=value])
# A GoogleTest program; each test case runs as its own process with its own temporary
# home, XDG and machine folders (the test main of platform/testing sets them up). Run
# whole, as one process, the program gives each case after the first new folders and a
# new database; process-wide state a case changes is put back by the resets its test files
# register (testsupport::AddTestReset).
# QT gives the process a QApplication on the offscreen platform. DATABASE makes the cases
# need the database fixture; such a test is linked with PlatformTestingDatabase and gets
# its own database from testsupport::TestConnectString() (testing/TestDatabase.h).
# ENVIRONMENT sets one variable for the cases (a test without a database), for instance
# QT_QPA_PLATFORM with a screen of a given size.
function(quor_add_test name)
    cmake_parse_arguments(ARG "QT;DATABASE;SCHEMA_DATABASE" "TIMEOUT;ENVIRONMENT"
        "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_QT)
        target_link_libraries(${name} PRIVATE PlatformTestingQtMain)
    else()
        target_link_libraries(${name} PRIVATE PlatformTestingMain)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    if(ARG_QT)
        _quor_test_compile(${name} QT)
    else()
        _quor_test_compile(${name})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 60)
    endif()
    set(props TIMEOUT ${ARG_TIMEOUT})
    if(ARG_LABELS)
        list(APPEND props LABELS "${ARG_LABELS}")
    endif()
    if(ARG_ENVIRONMENT)
        if(ARG_DATABASE OR ARG_SCHEMA_DATABASE)
            message(FATAL_ERROR "${name}: ENVIRONMENT is for tests without a database")
        endif()
        list(APPEND props ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    if(ARG_SCHEMA_DATABASE)
        quor_database_test_properties(props)
        target_link_libraries(${name} PRIVATE PlatformTestingDatabase
            PlatformTestingSchemaOnly)
    elseif(ARG_DATABASE)
        quor_database_test_properties(props)
        target_link_libraries(${name} PRIVATE PlatformTestingDatabase)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ${props})
endfunction()

# The database tests of a ctest run share one private PostgreSQL cluster, started by the
# fixture QuorDatabase (platform/testing), which records where it is in this file.
set(QUOR_TEST_DATABASE_FILE ${CMAKE_BINARY_DIR}/testdb/fixture.conf)
# A test's database is a clone of a repository (compatibility schema and model); with
# quor_add_test's SCHEMA_DATABASE, of the bare compatibility schema, for the platform
# layers' own tests.
function(quor_database_test_properties properties_variable)
    set(${properties_variable} ${${properties_variable}} FIXTURES_REQUIRED QuorDatabase
        ENVIRONMENT QUOR_TEST_DATABASE=${QUOR_TEST_DATABASE_FILE} PARENT_SCOPE)
endfunction()

# quor_add_benchmark(<name> SOURCES ... [LIBS ...] [DATABASE])
# A Google Benchmark program, registered as a test with the label bench: tools/test leaves
# it out, `ctest -L bench` runs it (with the database fixture when DATABASE is given).
function(quor_add_benchmark name)
    cmake_parse_arguments(ARG "DATABASE" "" "SOURCES;LIBS" ${ARGN})
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
    # Measured in Release; a Debug build's benchmark needs only the tests' line tables.
    target_compile_options(${name} PRIVATE ${QUOR_TEST_COMPILE_OPTIONS})
    add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.05)
    set(props LABELS bench TIMEOUT 300)
    if(ARG_DATABASE)
        quor_database_test_properties(props)
    endif()
    set_tests_properties(${name} PROPERTIES ${props})
endfunction()

# quor_add_fuzz_target(<name> SOURCES ... [LIBS ...] CORPUS <folder> [MALLOC_LIMIT_MB <n>]
#                      [MAX_LEN <bytes>])
# The sources define LLVMFuzzerTestOneInput. Every build gets a corpus runner, registered as
# a test, that feeds each file of CORPUS once and, with MALLOC_LIMIT_MB, fails on any single
# allocation above n MiB; a QUOR_FUZZ build also gets <name>_fuzz, the libFuzzer program for
# long runs, listed with its corpus, limit and largest input (MAX_LEN, 64 KiB unless given)
# in fuzz-targets.txt of the build folder, which tools/fuzz reads.
function(quor_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "CORPUS;TIMEOUT;MALLOC_LIMIT_MB;MAX_LEN" "SOURCES;LIBS" ${ARGN})
    add_executable(${name}_corpus ${ARG_SOURCES})
    target_link_libraries(${name}_corpus PRIVATE PlatformFuzzCorpusMain ${ARG_LIBS})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set(limit)
    if(ARG_MALLOC_LIMIT_MB)
        set(limit -malloc_limit_mb=${ARG_MALLOC_LIMIT_MB})
    endif()
    add_test(NAME ${name}_corpus COMMAND ${name}_corpus ${limit} ${ARG_CORPUS})
    set_tests_properties(${name}_corpus PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS fuzz)
    if(QUOR_FUZZ)
        add_executable(${name}_fuzz ${ARG_SOURCES})
        target_link_libraries(${name}_fuzz PRIVATE ${ARG_LIBS})
        target_link_options(${name}_fuzz PRIVATE -fsanitize=fuzzer)
        if(NOT ARG_MALLOC_LIMIT_MB)
            set(ARG_MALLOC_LIMIT_MB 2048)
        endif()
        if(NOT ARG_MAX_LEN)
            set(ARG_MAX_LEN 65536)
        endif()
        set_property(GLOBAL APPEND PROPERTY QUOR_FUZZ_TARGETS
            "${name}\t${ARG_CORPUS}\t${ARG_MALLOC_LIMIT_MB}\t${ARG_MAX_LEN}")
    endif()
endfunction()

# Writes fuzz-targets.txt: one line per fuzz target, its name, corpus folder, allocation
# limit in MiB and largest input in bytes, separated by tabs. Called at the end of the top
# folder, once every target is known.
function(quor_write_fuzz_targets)
    get_property(targets GLOBAL PROPERTY QUOR_FUZZ_TARGETS)
    list(SORT targets)
    string(REPLACE ";" "\n" lines "${targets}")
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${lines}\n")
endfunction()
