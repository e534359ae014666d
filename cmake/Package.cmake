# The Debian package: `cpack -G DEB` in the build tree. Library dependencies are computed from the
# binary (dpkg-shlibdeps); the fonts it finds through fontconfig are named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvane)
set(CPACK_PACKAGE_VENDOR "The Zorvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three calm number and line puzzles in one collection")
set(CPACK_PACKAGE_DESCRIPTION "Zorvane gathers three puzzle games behind one menu: a 5 x 5 number-merging board, a
shoot-and-merge board of powers of two and a line puzzle of 300 levels, with a shared
player profile, achievements, daily tasks, a sign-in calendar, two looks and six languages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Zorvane developers <developers@zorvane.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZORVANE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-noto-core, fonts-noto-cjk")
include(CPack)
