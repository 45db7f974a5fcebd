# The Debian package, through CPack: `cpack --config CPackConfig.cmake` in the
# build folder (./dev package builds, lints and test-installs it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${MVT_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # mvt-kit_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MVT_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MVT_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when first needed (pc/library.h), so not among the libraries the
# programs link, which the line above finds: said here. dpkg-shlibdeps adds
# the rest to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpng16-16 (>= 1.6.2), zlib1g (>= 1:1.1.4), libtelnet2 (>= 0.21)")
# The summary is the Description's first line, the rest its long form.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Morvantine release kit: an application form and a VGA intro")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two programs of the group Morvantine (MvT) from the days of MS-DOS,
rebuilt to run natively.
.
mvt-appgen is the group's application generator: an 80 x 25 colour
text-mode questionnaire for the terminal that writes an application
file in code page 437, ready to upload to the group's board.
.
mvt-loader is the group's advertisement intro: VGA 320 x 200 graphics
with copper bars, a scroller and a zooming logo, and a song played on
an emulated AdLib card, in a window with sound.
.
Both also run headless, for scripted runs, snapshots and videos.")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
include(CPack)
