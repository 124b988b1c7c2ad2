# The Debian package that scripts/package.sh builds with CPack: everything
# cmake --install puts under /usr, with the libraries it needs found by
# dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VENDOR KALVEN)
set(CPACK_PACKAGE_CONTACT "Quillmark maintainers <quillmark@kalven.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sales opportunity tracker for the customers of a telephone book")
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quillmark keeps, for every customer or prospect in the telephone book of an
organiser program, a list of sales opportunities: item, quantity, unit
price, amount, project, status, estimated sale date and comment. One window
lists, filters, sorts, totals, prints and exports them; quillmark-export
writes the same list from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILLMARK_WEB_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened through the desktop: spreadsheets and the manual by xdg-open; Qt's
# own dialogs in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# What Debian asks of every package: its copyright and changelog under
# /usr/share/doc, the changelog compressed.
set(doc ${CMAKE_INSTALL_DATADIR}/doc/quillmark)
set(changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
string(TIMESTAMP release_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/changelog.Debian
"quillmark (${PROJECT_VERSION}-1) stable; urgency=medium

  * Release ${PROJECT_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${release_date}
")
add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/changelog.Debian > ${changelog}
    DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${doc})
install(FILES ${CMAKE_SOURCE_DIR}/data/copyright DESTINATION ${doc})

include(CPack)
