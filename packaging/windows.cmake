# The Windows archive: Project2.exe at its top, the licence texts of everything the
# program links, a README that says how to rebuild it against another Qt, and the
# source of this very build for that rebuild.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${LAUNCHER_PACKAGE_NAME}-${PROJECT_VERSION}-win64)

# The texts get Windows line ends, so that every Notepad shows them as lines.
set(zip_texts ${CMAKE_CURRENT_BINARY_DIR}/zip)
function(launcher_windows_text source destination)
  file(READ ${source} text)
  if(destination STREQUAL "README.txt")
    string(CONFIGURE "${text}" text @ONLY)
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${zip_texts}/${destination} "${text}")
  get_filename_component(folder ${destination} DIRECTORY)
  install(FILES ${zip_texts}/${destination} DESTINATION ./${folder})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

launcher_windows_text(windows/README.txt README.txt)
launcher_windows_text(${PROJECT_SOURCE_DIR}/LICENSE licenses/KAVORIN-Zumtrix.txt)
file(GLOB licence_texts RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/windows/licenses windows/licenses/*.txt)
foreach(text IN LISTS licence_texts)
  launcher_windows_text(windows/licenses/${text} licenses/${text})
endforeach()

# The source a user rebuilds the program from, taken from git at packaging time.
find_package(Git)
set(source_prefix ${LAUNCHER_PACKAGE_NAME}-${PROJECT_VERSION})
install(CODE "
  set(git \"${GIT_EXECUTABLE}\")
  set(source_dir \"${PROJECT_SOURCE_DIR}\")
  set(prefix \"${source_prefix}\")
  set(archive \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/source/${source_prefix}-source.zip\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/windows/source_archive.cmake\")")
