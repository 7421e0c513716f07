# make package: a Debian package for each program, of what cmake --install
# puts in place for its component, their library dependencies found by
# dpkg-shlibdeps. The command line goes apart from the window so that it
# installs without Qt. The maintainer and the home page are settings
# (ZENDREL_MAINTAINER, ZENDREL_HOMEPAGE).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zendrel)
set(CPACK_PACKAGE_VENDOR "Zendrel")
set(CPACK_PACKAGE_CONTACT "${ZENDREL_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZENDREL_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SOURCE zendrel)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZENDREL_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_R3PAK_PACKAGE_NAME r3pak)
set(CPACK_DEBIAN_R3PAK_DESCRIPTION
    "read, check, extract and build Ravnor III archive volumes\n"
    "r3pak lists, checks, extracts, mounts, compares and builds the archive\n"
    "volumes of the game Ravnor III, .pak files and their patch volumes .p00\n"
    "to .p99, a base and its patches as one. Its output suits scripts, with\n"
    "JSON for list, check, info and diff.")
string(JOIN "" CPACK_DEBIAN_R3PAK_DESCRIPTION ${CPACK_DEBIAN_R3PAK_DESCRIPTION})
# Mounting as a user goes through fusermount3.
set(CPACK_DEBIAN_R3PAK_PACKAGE_RECOMMENDS "fuse3")
set(CPACK_DEBIAN_R3PAK_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_COMPONENTS_ALL r3pak)

if(ZENDREL_GUI)
  set(CPACK_DEBIAN_ZENDREL_PACKAGE_NAME zendrel)
  set(CPACK_DEBIAN_ZENDREL_DESCRIPTION
      "browse, check, extract and build Ravnor III archive volumes\n"
      "Zendrel reads, checks, extracts and builds the archive volumes of the game\n"
      "Ravnor III: .pak files and the patch volumes .p00 to .p99. This is its\n"
      "window (zendrel), which shows a volume or a base with its patches as a\n"
      "tree, previews text, images and DDS textures, and builds volumes and\n"
      "patches from folders. File managers get the volumes' file type, and in\n"
      "Dolphin a volume's menu extracts or mounts it with r3pak, the command\n"
      "line, which comes with the window.")
  string(JOIN "" CPACK_DEBIAN_ZENDREL_DESCRIPTION ${CPACK_DEBIAN_ZENDREL_DESCRIPTION})
  # Dolphin's menu runs r3pak, and the window's metadata names it as one of
  # its programs.
  set(CPACK_COMPONENT_ZENDREL_DEPENDS r3pak)
  set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
  # Qt's own dialogs in the interface's language, and a native Wayland
  # window; the menu's Extract to a Folder asks for the folder with kdialog.
  set(CPACK_DEBIAN_ZENDREL_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
  set(CPACK_DEBIAN_ZENDREL_PACKAGE_SUGGESTS "kdialog")
  list(APPEND CPACK_COMPONENTS_ALL zendrel)
endif()
include(CPack)
