# Run by cpack alone (CPACK_INSTALL_SCRIPTS), never by `cmake --install`: the files that belong
# to the .deb and mean nothing in a folder of one's own, namely the package's changelog and
# lintian's overrides. CMakeLists.txt hands over its folders as CPACK_PLONTRIK_SOURCE and
# CPACK_PLONTRIK_BUILD.
# file(INSTALL) puts DESTDIR, the staging folder, in front by itself.
set(root "${CPACK_PACKAGING_INSTALL_PREFIX}")
file(INSTALL "${CPACK_PLONTRIK_BUILD}/gz/changelog.Debian.gz"
  DESTINATION "${root}/share/doc/${CPACK_PACKAGE_NAME}")
file(INSTALL "${CPACK_PLONTRIK_SOURCE}/packaging/lintian-overrides"
  DESTINATION "${root}/share/lintian/overrides" RENAME "${CPACK_PACKAGE_NAME}")
