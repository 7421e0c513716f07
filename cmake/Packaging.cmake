# make package: a Debian package of everything cmake --install puts in place,
# its library dependencies found by dpkg-shlibdeps. The maintainer and the
# home page are settings (ZENDREL_MAINTAINER, ZENDREL_HOMEPAGE).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zendrel)
set(CPACK_PACKAGE_VENDOR "Zendrel")
set(CPACK_PACKAGE_CONTACT "${ZENDREL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browse, check, extract and build Ravnor III archive volumes")
set(CPACK_PACKAGE_DESCRIPTION
    "Zendrel reads, checks, extracts and builds the archive volumes of the game\n"
    "Ravnor III: .pak files and the patch volumes .p00 to .p99. It comes as a\n"
    "window (zendrel) and as a command-line tool for scripts (r3pak).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZENDREL_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZENDREL_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
