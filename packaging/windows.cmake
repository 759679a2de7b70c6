# The Windows archive: Project2.exe at its top, the licence texts of everything the
# program links, a README that says how to rebuild it against another Qt, and the
# source of this very build for that rebuild.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${LAUNCHER_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
