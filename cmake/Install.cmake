# What `cmake --install` puts on a system besides quivctl and the desktop agent (which
# src/CMakeLists.txt installs): QuivCore as a shared and a static library with its public
# headers, a CMake package (find_package(QuivCore) gives QuivCore::QuivCore), a pkg-config
# file, the manual page and the shell completions of quivctl.
#
# Files without a component belong to the programs' package; the shared library itself
# forms the component "library", its development files (headers, the link-time name of the
# shared library, the archive, the CMake and pkg-config files, the consumer example) the
# component "dev". cmake/Packaging.cmake makes one Debian package of each.
include(CMakePackageConfigHelpers)

# The two installed libraries are linked from the objects of the tree's own QuivCore, so
# every source is compiled once. Their usage requirements name only what an installed
# consumer finds on its own system: ICU through FindICU, libuuid and simdjson by name (the
# archive's consumers link them; the shared library carries them). libsystemd is not
# linked: the session bus code loads it when a session bus is there.
add_library(QuivCoreShared SHARED $<TARGET_OBJECTS:QuivCore>)
target_link_libraries(QuivCoreShared PUBLIC ICU::uc ICU::i18n PRIVATE ICU::data PkgConfig::UUID simdjson::simdjson ${CMAKE_DL_LIBS})
target_compile_features(QuivCoreShared INTERFACE cxx_std_20)  # what the public headers need
set_target_properties(QuivCoreShared PROPERTIES
  OUTPUT_NAME quivcore EXPORT_NAME QuivCore
  VERSION "${PROJECT_VERSION}" SOVERSION "${PROJECT_VERSION_MAJOR}")

add_library(QuivCoreStatic STATIC $<TARGET_OBJECTS:QuivCore>)
target_link_libraries(QuivCoreStatic PUBLIC ICU::uc ICU::i18n PRIVATE ICU::data uuid simdjson ${CMAKE_DL_LIBS})
target_compile_features(QuivCoreStatic INTERFACE cxx_std_20)
set_target_properties(QuivCoreStatic PROPERTIES OUTPUT_NAME quivcore EXPORT_NAME QuivCoreStatic)

install(TARGETS QuivCoreShared QuivCoreStatic EXPORT QuivCoreTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT library NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT dev
  INCLUDES DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/include/quiv" "${CMAKE_BINARY_DIR}/generated/quiv"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT dev FILES_MATCHING PATTERN "*.hpp")

set(QUIV_CMAKE_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/QuivCore")
install(EXPORT QuivCoreTargets NAMESPACE QuivCore:: DESTINATION "${QUIV_CMAKE_PACKAGE_DIR}" COMPONENT dev)
configure_package_config_file(cmake/QuivCoreConfig.cmake.in "${CMAKE_BINARY_DIR}/QuivCoreConfig.cmake"
  INSTALL_DESTINATION "${QUIV_CMAKE_PACKAGE_DIR}")
# Before 1.0 a minor release may change the interface.
write_basic_package_version_file("${CMAKE_BINARY_DIR}/QuivCoreConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion)
install(FILES "${CMAKE_BINARY_DIR}/QuivCoreConfig.cmake" "${CMAKE_BINARY_DIR}/QuivCoreConfigVersion.cmake"
  DESTINATION "${QUIV_CMAKE_PACKAGE_DIR}" COMPONENT dev)

configure_file(cmake/quivcore.pc.in "${CMAKE_BINARY_DIR}/quivcore.pc" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/quivcore.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT dev)

# The manual pages, compressed as Debian ships manual pages.
foreach(page IN ITEMS quivctl quiv)
  set(_page "${CMAKE_BINARY_DIR}/doc/${page}.1.gz")
  add_custom_command(OUTPUT "${_page}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/doc"
    COMMAND gzip -9 -n -c "${PROJECT_SOURCE_DIR}/doc/${page}.1" > "${_page}"
    DEPENDS "${PROJECT_SOURCE_DIR}/doc/${page}.1"
    COMMENT "Compressing the manual page ${page}(1)")
  list(APPEND QUIV_MANUAL_PAGES "${_page}")
endforeach()
add_custom_target(QuivManualPage ALL DEPENDS ${QUIV_MANUAL_PAGES})
install(FILES ${QUIV_MANUAL_PAGES} DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# Each shell's directory for completions that come with a package.
install(FILES completions/quivctl.bash DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
  RENAME quivctl)
install(FILES completions/_quivctl DESTINATION "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions")
install(FILES completions/quivctl.fish DESTINATION "${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d")

# The consumer example, for the development package's documentation.
install(DIRECTORY examples/consumer DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/libquivcore-dev/examples"
  COMPONENT dev)
