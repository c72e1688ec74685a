# The date type and its text for other programs: a CMake package, so that
#
#   find_package(mdates 1 CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE mdates::mdates)
#
# works from the build tree (mdates_DIR set to it) and, installed (the
# component "dev"), with the headers under include/mdates/; and mdates.pc
# for pkg-config, which gives the include directory: the language level is
# the consumer's, C++20 or later. Nothing of it is compiled, so the CMake
# package and the .pc file are the same on every machine: the version file
# does not compare pointer sizes, and the .pc file goes under share/.
include(CMakePackageConfigHelpers)

# lib/cmake rather than CMAKE_INSTALL_LIBDIR, which is lib/<multiarch> for
# the prefix /usr on Debian: the files are the same for every architecture.
set(cmake_dir lib/cmake/mdates)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/mdatesConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/mdatesConfig.cmake INSTALL_DESTINATION ${cmake_dir})
# A 1.x consumer builds against any later 1.y: the type's interface changes
# only with the major version.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/mdatesConfigVersion.cmake
    COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
# The build tree's package: the config and version files beside the
# targets, which name the headers in the source tree.
export(TARGETS mdates_headers NAMESPACE mdates:: FILE ${CMAKE_CURRENT_BINARY_DIR}/mdatesTargets.cmake)

if(NOT MDATES_INSTALL)
    return()
endif()
install(FILES ${MDATES_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mdates COMPONENT dev)
install(TARGETS mdates_headers EXPORT mdates-targets COMPONENT dev)
install(EXPORT mdates-targets NAMESPACE mdates:: FILE mdatesTargets.cmake
    DESTINATION ${cmake_dir} COMPONENT dev)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/mdatesConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/mdatesConfigVersion.cmake
    DESTINATION ${cmake_dir} COMPONENT dev)

# The prefix from the .pc file's own place, so that the file holds wherever
# the prefix is installed or unpacked.
configure_file(${CMAKE_CURRENT_LIST_DIR}/mdates.pc.in ${CMAKE_CURRENT_BINARY_DIR}/mdates.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/mdates.pc DESTINATION ${CMAKE_INSTALL_DATADIR}/pkgconfig COMPONENT dev)
