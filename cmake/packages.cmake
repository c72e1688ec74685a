# Packages made by CPack from the install rules: a Debian package and a
# .tar.gz from a native build, a .zip from the Windows build.
#
#   cpack --config build/CPackConfig.cmake -B build/packages
set(CPACK_PACKAGE_NAME mdates)
set(CPACK_PACKAGE_VENDOR "the mdates authors")
set(MDATES_MAINTAINER "the mdates authors <mdates@example.org>" CACHE STRING
    "The maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT "${MDATES_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MDATES_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "day arithmetic on calendar dates")
set(CPACK_PACKAGE_DESCRIPTION
"mdates counts the days between two dates and moves a date by a number of
days, in a calendar with a leap year every fourth year and no century rule.
It runs as a console dialogue, or from a shell or a script with dates as
operands or a file of operations, one result a line.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
    set(CPACK_GENERATOR DEB TGZ)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_layout.cmake)
endif()
include(CPack)
