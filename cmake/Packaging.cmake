# Debian packages, built by CPack in the build directory (`cpack -G DEB`), one for each
# install component:
#   quiv             (component Unspecified) quivctl, the desktop agent, the string bundle,
#                    the manual page and the shell completions
#   libquivcore0     (component library) libquivcore.so.0, the shared library
#   quiv-desktop     (component desktop) the desktop face QuivDesktop (Qt 6), its
#                    application entry and icon; quiv alone is headless, with no toolkit
#   libquivcore-dev  (component dev) the headers, libquivcore.so and libquivcore.a, the
#                    CMake package, the pkg-config file and the consumer example
# Each carries the machine-readable copyright file (cmake/debian/copyright, the licence of
# LICENSE) and the changelog (cmake/debian/changelog) in /usr/share/doc/<package>. A new
# package is one more quiv_debian_package() call and its component's variables.
# The programs look for their files under CMAKE_INSTALL_PREFIX, so the packages install
# there too: configure with -DCMAKE_INSTALL_PREFIX=/usr for packages laid out the Debian way.
#
# lintian (scripts/check-install.sh) reports no error and no warning on any package. Its
# informational tags, which it shows only when asked (-I), are left as they are:
#   hardening-no-bindnow, hardening-no-fortify-functions: the programs are built with this
#     tree's own flags; a Debian source package would add dpkg-buildflags' hardening flags.
#   binary-has-unneeded-section, static-library-has-unneeded-sections: the .comment
#     section that names the compiler, which the strip CPack runs keeps.
#   no-symbols-control-file (libquivcore0): a C++ library whose interface still moves
#     before 1.0 keeps a shlibs file only, as Debian allows.
set(QUIV_PACKAGE_CONTACT "Quiv maintainers <maintainers@quiv.invalid>" CACHE STRING
    "Maintainer named in the Debian packages")

# The changelog, compressed as Debian ships changelogs; its newest entry must name the
# version being built.
file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/debian/changelog" _quiv_changelog_head LIMIT_COUNT 1)
if(NOT _quiv_changelog_head MATCHES "^quiv \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog: the newest entry is not version ${PROJECT_VERSION}")
endif()
set(QUIV_DEBIAN_CHANGELOG "${CMAKE_BINARY_DIR}/doc/changelog.gz")
add_custom_command(OUTPUT "${QUIV_DEBIAN_CHANGELOG}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/doc"
  COMMAND gzip -9 -n -c "${PROJECT_SOURCE_DIR}/cmake/debian/changelog" > "${QUIV_DEBIAN_CHANGELOG}"
  DEPENDS "${PROJECT_SOURCE_DIR}/cmake/debian/changelog"
  COMMENT "Compressing the Debian changelog")
add_custom_target(QuivDebianChangelog ALL DEPENDS "${QUIV_DEBIAN_CHANGELOG}")

# quiv_debian_package(COMPONENT PACKAGE SECTION): the install component COMPONENT becomes
# the package PACKAGE, with its copyright file and changelog.
set(QUIV_DEBIAN_COMPONENTS)
macro(quiv_debian_package component package section)
  string(TOUPPER "${component}" _quiv_upper)
  set(CPACK_DEBIAN_${_quiv_upper}_PACKAGE_NAME "${package}")
  set(CPACK_DEBIAN_${_quiv_upper}_PACKAGE_SECTION "${section}")
  list(APPEND QUIV_DEBIAN_COMPONENTS "${component}")
  install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/copyright" "${QUIV_DEBIAN_CHANGELOG}"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}" COMPONENT "${component}")
endmacro()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quiv)
set(CPACK_PACKAGE_VENDOR Quiv)
set(CPACK_PACKAGE_CONTACT "${QUIV_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(QUIV_DEBIAN_LIBRARY_DEPENDS "libquivcore0 (= ${PROJECT_VERSION})")

# quiv: the programs. Their run-time dependencies come from dpkg-shlibdeps.
quiv_debian_package(Unspecified quiv utils)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_DEPENDS "${QUIV_DEBIAN_LIBRARY_DEPENDS}")
# quivctl wakes the agent over the user's session bus, which can also start it; the shell
# completions read quivctl's answer with jq.
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_RECOMMENDS "default-dbus-session-bus | dbus-session-bus, jq")
set(CPACK_DEBIAN_UNSPECIFIED_DESCRIPTION "command-line entry to the Quiv to-do list
quivctl lists, adds, completes and updates the tasks of the Quiv desktop
agent (朴屿) through JSON command files in the user's data directory, and
prints the agent's JSON answer. The package contains quivctl and the
desktop agent that keeps the tasks.")

# libquivcore0: the shared library, named after its soname. ldconfig runs through the
# trigger in cmake/debian/triggers, so CPack's own shlibdeps run stays off here: with it,
# CPack writes maintainer scripts that call ldconfig. The dependencies come from
# dpkg-shlibdeps all the same, run by cpack on the built library (QuivCPackLibraryDepends.cmake),
# and the shlibs file tells other packages' dpkg-shlibdeps which package holds the library.
quiv_debian_package(library libquivcore0 libs)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS OFF)
file(WRITE "${CMAKE_BINARY_DIR}/debian/library/shlibs" "libquivcore ${PROJECT_VERSION_MAJOR} libquivcore0 (>= ${PROJECT_VERSION})\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
  "${PROJECT_SOURCE_DIR}/cmake/debian/triggers" "${CMAKE_BINARY_DIR}/debian/library/shlibs")
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "Quiv core library
QuivCore holds the records, rules and formats of the Quiv to-do list,
clipboard history and focus timer: the command file formats, the data
directories, localized texts, task text rules and categories, the focus
timer and the export archive. This package contains the shared library.")
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/QuivCPackLibraryDepends.cmake" CONTENT "\
# Read by cpack: the run-time dependencies of libquivcore0, from dpkg-shlibdeps, which
# wants a debian/control in its working directory.
set(_quiv_work \"${CMAKE_BINARY_DIR}/debian/shlibdeps\")
file(MAKE_DIRECTORY \"\${_quiv_work}/debian\")
file(TOUCH \"\${_quiv_work}/debian/control\")
execute_process(COMMAND dpkg-shlibdeps -O \"$<TARGET_FILE:QuivCoreShared>\"
  WORKING_DIRECTORY \"\${_quiv_work}\" OUTPUT_VARIABLE _quiv_substvars RESULT_VARIABLE _quiv_result
  ERROR_VARIABLE _quiv_errors)
if(NOT _quiv_result EQUAL 0 OR NOT _quiv_substvars MATCHES \"shlibs:Depends=([^\\n]*)\")
  message(FATAL_ERROR \"dpkg-shlibdeps on libquivcore failed: \${_quiv_errors}\")
endif()
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS \"\${CMAKE_MATCH_1}\")
")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_BINARY_DIR}/QuivCPackLibraryDepends.cmake")

# libquivcore-dev: what building against the library needs.
quiv_debian_package(dev libquivcore-dev libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${QUIV_DEBIAN_LIBRARY_DEPENDS}, libicu-dev, uuid-dev, libsimdjson-dev")
set(CPACK_DEBIAN_DEV_DESCRIPTION "development files of QuivCore, the Quiv core library
QuivCore holds the records, rules and formats of the Quiv to-do list,
clipboard history and focus timer. This package contains the C++20
headers, the link-time name of the shared library, the static library,
a CMake package (find_package(QuivCore)), a pkg-config file (quivcore)
and an example program.")

# quiv-desktop: the window, the one package that pulls the toolkit.
if(QUIV_BUILD_DESKTOP)
  quiv_debian_package(desktop quiv-desktop x11)
  set(CPACK_DEBIAN_DESKTOP_PACKAGE_SHLIBDEPS ON)
  # The window's texts are Chinese unless the user prefers English: without a CJK font
  # they show as boxes.
  set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "quiv (= ${PROJECT_VERSION}), fonts-wqy-zenhei | fonts-noto-cjk")
  set(CPACK_DEBIAN_DESKTOP_DESCRIPTION "desktop window of the Quiv to-do list
The window of Quiv (朴屿): a small round orb that opens into the task
list, pinned open or collapsing when it loses focus, with a tray icon
and a global shortcut (Ctrl+Alt+Q). It answers quivctl like the
headless agent of the quiv package, which starts it when a display is
available.")
endif()

set(CPACK_COMPONENTS_ALL ${QUIV_DEBIAN_COMPONENTS})
include(CPack)
