# The Debian package: `cpack -G DEB` in the build folder. Its dependencies are what
# dpkg-shlibdeps finds the programs linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME telvix)
set(CPACK_PACKAGE_VENDOR "Orvand GmbH")
set(CPACK_PACKAGE_CONTACT "Orvand GmbH <${TELVIX_SUPPORT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Live data and ZIV interface for flue-gas analysers")
# Lines of the extended description stay within 80 columns, as Debian asks.
set(CPACK_PACKAGE_DESCRIPTION
    "Telvix takes measurement data out of portable flue-gas and combustion
analysers and hands it to chimney-sweep office software. Telvix live shows
and exports an instrument's live data (serial port, Bluetooth Smart through
the USB radio adapter, demo instrument); Telvix_ZIV serves the ZIV interface:
it reads and writes the instrument's memory card and captures single
measurements.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TELVIX_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as a plugin at run time, so the library scan cannot see it: the probe
# database needs Qt's SQLite driver. The protocol is set in DejaVu Sans, found by name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite, fonts-dejavu-core")
# probesim starts a bus of its own.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dbus-daemon")
# The programs' own library lives beside them in a private folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/telvix)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/dist/debian/postinst ${PROJECT_SOURCE_DIR}/dist/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
