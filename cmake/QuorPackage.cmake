# The system as one Debian package, "quor", built by CPack from the install rules
# (tools/package). Its dependencies on the Debian 12 libraries come from dpkg-shlibdeps over
# every program and library; the packages that are not linked but loaded or started at run
# time are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quor)
set(CPACK_PACKAGE_VENDOR "${QUOR_COMPANY}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${QUOR_COMPANY} <packages@amberline.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "platform for business database applications")
set(CPACK_PACKAGE_DESCRIPTION
"Applications are objects in repository tables of the application's own
database. The designer, QuorStudio, edits them; the runtime, QuorHost, runs
them by interpreting the stored objects. The package holds both, the package
builder, the assembly loader and the help manager, with their libraries, over
unixODBC and the PostgreSQL ODBC driver.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The driver the programs reach PostgreSQL through and odbcinst, which the post-install
# calls; the dialog font; xdg-utils for mail and opening documents.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "odbc-postgresql, odbcinst, fonts-dejavu-core, fonts-dejavu-extra, xdg-utils")
# psql is the package builder's bulk-copy program; the image formats read TGA and TIFF
# wallpapers; Qt's translations give its file dialogs the programs' language; pkexec runs
# the designer's administrator tasks elevated.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "postgresql-client, qt6-image-formats-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pkexec")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/tools/packaging/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
