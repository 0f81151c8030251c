# `make package`: a Debian package of the installed tree under /opt/scrivora, its desktop files
# linked into /usr. Dependencies: the shared libraries the program loads, worked out by
# dpkg-shlibdeps, and what it needs without linking to it (the X11 platform plugin and
# a Simplified Chinese font).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrivora)
set(CPACK_PACKAGE_VENDOR "The Scrivora developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Scrivora developers <scrivora@scrivora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal article collection manager")
set(CPACK_PACKAGE_DESCRIPTION "Scrivora keeps the texts you collect in one data file in your
home folder, files them in a tree of categories and sub-categories, and lets
you read and edit them page by page. The interface is in Simplified Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/scrivora)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SCRIVORA_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    "${CMAKE_BINARY_DIR}/bin")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk | fonts-arphic-ukai")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, desktop-file-utils")

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/PackageConfig.cmake)
include(CPack)
