# Debian packages, built by CPack in the build directory (`cpack -G DEB`):
#   quiv             quivctl, the desktop agent, the string bundle, libquivcore.so.0, the
#                    manual page and the shell completions
#   quiv-desktop     the desktop face QuivDesktop (Qt 6), its application entry and icon;
#                    quiv alone is headless and pulls no toolkit
#   libquivcore-dev  the headers, libquivcore.so and libquivcore.a, the CMake package and
#                    the pkg-config file
# The programs look for their files under CMAKE_INSTALL_PREFIX, so the packages install
# there too: configure with -DCMAKE_INSTALL_PREFIX=/usr for packages laid out the Debian way.
set(QUIV_PACKAGE_CONTACT "Quiv maintainers <maintainers@quiv.invalid>" CACHE STRING
    "Maintainer named in the Debian packages")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quiv)
set(CPACK_PACKAGE_VENDOR Quiv)
set(CPACK_PACKAGE_CONTACT "${QUIV_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified dev)
if(QUIV_BUILD_DESKTOP)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME quiv)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_SECTION utils)
# quivctl wakes the agent over the user's session bus, which can also start it.
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_RECOMMENDS "default-dbus-session-bus | dbus-session-bus")
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "command-line entry to the Quiv to-do list
quivctl lists, adds, completes and updates the tasks of the Quiv desktop
agent (朴屿) through JSON command files in the user's data directory, and
prints the agent's JSON answer. The package contains quivctl, the desktop
agent that keeps the tasks, and the shared library libquivcore.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libquivcore-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "quiv (= ${PROJECT_VERSION}), libicu-dev, uuid-dev, libsystemd-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION "development files of QuivCore, the Quiv core library
QuivCore holds the records, rules and formats of the Quiv to-do list,
clipboard history and focus timer: the command file formats, the data
directories, localized texts, task text rules and categories, the focus
timer and the export archive. This package contains the C++20 headers,
the shared and static libraries, a CMake package (find_package(QuivCore))
and a pkg-config file (quivcore).")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME quiv-desktop)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION x11)
# The window's texts are Chinese unless the user prefers English: without a CJK font they
# show as boxes.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "quiv (= ${PROJECT_VERSION}), fonts-wqy-zenhei | fonts-noto-cjk")
set(CPACK_DEBIAN_DESKTOP_DESCRIPTION "desktop window of the Quiv to-do list
The window of Quiv (朴屿): a small round orb that opens into the task
list, pinned open or collapsing when it loses focus, with a tray icon
and a global shortcut (Ctrl+Alt+Q). It answers quivctl like the
headless agent of the quiv package, which starts it when a display is
available.")
include(CPack)
