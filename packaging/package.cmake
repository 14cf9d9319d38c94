# The Debian package, made by "cpack -G DEB" in a Release build: what the
# install rules put in place, under /usr, named quarn_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "${QUARN_AUTHORS}")
set(CPACK_PACKAGE_VENDOR "The Quarn authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Quarn reads an LDraw model (a plain-text description of a model built of\n"
    "LEGO bricks) with the parts of the LDraw library it uses, and writes one\n"
    "POV-Ray 3.7 scene that renders it: meshes by colour, exact solids for\n"
    "the common primitives, the LGEO library's parts where they exist, a\n"
    "camera fitted to the model, lights and a floor.\n"
    "\n"
    "With -check it writes no scene and reports the faults of LDraw files,\n"
    "a folder tree or a whole library instead.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS povray)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS leocad)
set(CPACK_STRIP_FILES ON)
# Whatever the packager's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
