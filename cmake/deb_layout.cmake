# Run by CPack before it builds the packages from the staged install: each
# Debian package gets what Debian asks of one (a copyright file and a
# changelog under its own doc directory, a compressed manual page), the
# program's package says why its program is static when it is, and the .pc
# file of the headers' package names its prefix. Each component is
# staged in a directory of its own, one package each: program is mdates,
# dev is mdates-dev.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

file(READ "${CPACK_RESOURCE_FILE_LICENSE}" license)
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" license "${license}")
string(TIMESTAMP now "%a, %d %b %Y %H:%M:%S +0000" UTC)

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER "${component}" upper)
    set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
    set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
    set(doc "${root}/share/doc/${package}")

    # The license is in the copyright file; README.md stays beside it.
    file(REMOVE "${doc}/LICENSE")
    file(WRITE "${doc}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: mdates

Files: *
Copyright: 2026 the mdates authors
License: Expat
 ${license}")

    file(WRITE "${doc}/changelog"
"mdates (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${now}
")
    execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(program "${CPACK_TEMPORARY_DIRECTORY}/program${CPACK_PACKAGING_INSTALL_PREFIX}")
execute_process(COMMAND gzip -9nf "${program}/share/man/man1/mdates.1" COMMAND_ERROR_IS_FATAL ANY)

# Scripts call the program in loops, where start-up is nearly all the cost;
# linked statically it starts in half the time. Only a static program says
# so (-DMDATES_STATIC=OFF links it dynamically).
if(CPACK_MDATES_LINKED_STATICALLY)
    file(WRITE "${program}/share/lintian/overrides/mdates"
"# Linked statically on purpose: it halves the start-up of every call.
mdates: statically-linked-binary [usr/bin/mdates]
")
endif()

# Debian's zsh reads the completions of packages from vendor-completions;
# site-functions under /usr is not on its path.
set(zsh "${program}/share/zsh")
if(EXISTS "${zsh}/site-functions/_mdates")
    file(MAKE_DIRECTORY "${zsh}/vendor-completions")
    file(RENAME "${zsh}/site-functions/_mdates" "${zsh}/vendor-completions/_mdates")
    file(GLOB left "${zsh}/site-functions/*")
    if(NOT left)
        file(REMOVE_RECURSE "${zsh}/site-functions")
    endif()
endif()

# Installed by the package, the .pc file names its prefix, /usr, rather than
# finding it from its own place: pkg-config then sees -I/usr/include as the
# system's own and leaves it out.
set(pc "${CPACK_TEMPORARY_DIRECTORY}/dev${CPACK_PACKAGING_INSTALL_PREFIX}/share/pkgconfig/mdates.pc")
file(READ "${pc}" relocatable)
string(REPLACE "prefix=\${pcfiledir}/../.." "prefix=${CPACK_PACKAGING_INSTALL_PREFIX}" fixed "${relocatable}")
if(fixed STREQUAL relocatable)
    message(FATAL_ERROR "no relocatable prefix in ${pc}")
endif()
file(WRITE "${pc}" "${fixed}")
