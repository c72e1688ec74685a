# Run by CPack before it builds a package from the staged install: the
# Debian package gets what Debian asks of one (a compressed manual page, a
# copyright file, a changelog) and says why its program is static.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/mdates")

execute_process(COMMAND gzip -9nf "${root}/share/man/man1/mdates.1" COMMAND_ERROR_IS_FATAL ANY)

file(READ "${doc}/LICENSE" license)
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" license "${license}")
file(WRITE "${doc}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: mdates

Files: *
Copyright: 2026 the mdates authors
License: Expat
 ${license}")
file(REMOVE "${doc}/LICENSE")

string(TIMESTAMP now "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
"mdates (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${now}
")
execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)

# Scripts call the program in loops, where start-up is nearly all the cost;
# linked statically it starts in half the time.
file(WRITE "${root}/share/lintian/overrides/mdates"
"# Linked statically on purpose: it halves the start-up of every call.
mdates: statically-linked-binary [usr/bin/mdates]
")

# Debian's zsh reads the completions of packages from vendor-completions;
# site-functions under /usr is not on its path.
set(zsh "${root}/share/zsh")
if(EXISTS "${zsh}/site-functions/_mdates")
    file(MAKE_DIRECTORY "${zsh}/vendor-completions")
    file(RENAME "${zsh}/site-functions/_mdates" "${zsh}/vendor-completions/_mdates")
    file(GLOB left "${zsh}/site-functions/*")
    if(NOT left)
        file(REMOVE_RECURSE "${zsh}/site-functions")
    endif()
endif()
