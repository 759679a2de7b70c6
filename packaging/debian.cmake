# The Debian package: what it holds beyond the program, desktop entry and icons that
# window/ installs, and its control fields.

set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${LAUNCHER_PACKAGE_NAME})

# Debian wants the changelog and the manual page compressed at the highest level and
# without gzip's time stamp, so that the same sources give the same package.
find_program(LAUNCHER_GZIP gzip REQUIRED)
set(compressed_docs)
foreach(doc changelog Project2.1)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${doc})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/debian/${doc} ${copy}
    COMMAND ${LAUNCHER_GZIP} -9nf ${copy}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/debian/${doc}
    VERBATIM)
  list(APPEND compressed_docs ${copy}.gz)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${compressed_docs})

install(FILES debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/Project2.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages come from the program itself, through dpkg-shlibdeps; what it
# cannot see are the faces of the window's own font set (art/font_set.conf).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary on the first line itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small Russian-language window, the free edition 1.2, that starts the
KAVORIN programs for the Zumtrix likes-exchange service and opens the maker's
web pages. You pick a browser and a speed and press one of the task buttons;
the launcher starts the matching program from the folder KAVORIN under its
current folder. Started from the desktop menu, that is ~/KAVORIN.")

# Resolve the program's own symbols at start so that its whole GOT can be made
# read-only, as Debian builds its packages (Debian's Qt libraries already are).
target_link_options(Project2 PRIVATE -Wl,-z,relro,-z,now)

# Debian's strip also drops the compiler's notes, which only make the program larger.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/Project2\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
