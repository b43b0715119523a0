# QScintilla for Qt 6 (libqscintilla2-qt6-dev) ships neither a CMake package nor a
# pkg-config file: the imported target QScintilla::QScintilla is made from its library and
# headers here.
find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets PrintSupport)
find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6)
get_target_property(_quor_qt_core_include Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h HINTS ${_quor_qt_core_include})

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(QScintilla
    REQUIRED_VARS QSCINTILLA_LIBRARY QSCINTILLA_INCLUDE_DIR)

if(QScintilla_FOUND AND NOT TARGET QScintilla::QScintilla)
    add_library(QScintilla::QScintilla SHARED IMPORTED)
    set_target_properties(QScintilla::QScintilla PROPERTIES
        IMPORTED_LOCATION "${QSCINTILLA_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${QSCINTILLA_INCLUDE_DIR}"
        INTERFACE_COMPILE_DEFINITIONS QSCINTILLA_DLL
        INTERFACE_LINK_LIBRARIES "Qt6::Widgets;Qt6::PrintSupport")
endif()
