# The Windows package: a ZIP of the three programs and the German LIESMICH.txt (cpack -G ZIP).
# Included at the end of the top CMakeLists.txt in the Windows build.
set(KB_INSTALLED_PROGRAMS kulissenbau kulissenbau-vorschau kulissenbau-werkstatt)
install(TARGETS ${KB_INSTALLED_PROGRAMS} RUNTIME DESTINATION .)

# Windows' editors expect CRLF line ends; the file is kept with LF beside the code.
file(READ ${PROJECT_SOURCE_DIR}/windows_console/LIESMICH.txt kb_readme)
string(REPLACE "\n" "\r\n" kb_readme "${kb_readme}")
file(WRITE ${CMAKE_BINARY_DIR}/LIESMICH.txt "${kb_readme}")
install(FILES ${CMAKE_BINARY_DIR}/LIESMICH.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kulissenbau)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_PACKAGE_FILE_NAME kulissenbau-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(KB_TESTS)
  # Builds the ZIP and checks what it holds.
  add_test(NAME zip_package
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/zip_package_test.sh ${CMAKE_BINARY_DIR}
      ${CMAKE_CPACK_COMMAND})
  set_tests_properties(zip_package PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()
