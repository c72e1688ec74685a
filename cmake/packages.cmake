# Packages made by CPack from the install rules: from a native build two
# Debian packages, mdates (the program) and mdates-dev (the date type's
# headers and package files), and a .tar.gz of both; from the Windows build
# a .zip of both.
#
#   cpack --config build/release/CPackConfig.cmake -B build/release/packages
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
Counts may be in years, months, weeks and days, intervals written in them,
and sequences of dates made; dates are read and written as d.m.y,
YYYY-MM-DD or a strftime-like format. It runs as a console dialogue, or
from a shell or a script with dates as operands or a file of operations,
one result a line.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# For deb_layout.cmake, which CPack runs.
set(CPACK_MDATES_LINKED_STATICALLY ${MDATES_LINKED_STATICALLY})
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

    # One Debian package a component; the archives keep holding everything.
    # CPack puts the one summary above each package's own description.
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL program dev)
    set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME mdates)
    set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
    set(CPACK_DEBIAN_DEV_PACKAGE_NAME mdates-dev)
    set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
    set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE all)
    set(CPACK_DEBIAN_DEV_DESCRIPTION "The date type of mdates and its text, header-only C++20: the interval
between two dates and a date moved by a number of days, in a calendar with
a leap year every fourth year and no century rule, and dates read from and
written to text as d.m.y or YYYY-MM-DD; calendar months, weekdays and ISO
weeks, and formats like strftime's and strptime's. Everything is inline
and constexpr.
.
The package holds the headers, a CMake package (find_package(mdates)
and the target mdates::mdates) and mdates.pc for pkg-config.")
    set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_layout.cmake)
endif()
include(CPack)
