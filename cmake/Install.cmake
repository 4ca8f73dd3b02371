# Installs the programs and their German man pages, and describes the Debian package for CPack.
# Included at the end of the top CMakeLists.txt, when every program's target is known.
include(GNUInstallDirs)

set(KB_INSTALLED_PROGRAMS kulissenbau kulissenbau-vorschau kulissenbau-werkstatt)
install(TARGETS ${KB_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian ships man pages compressed with gzip -9n (no name, no time stamp, so the bytes are
# the same on every build); without gzip the pages are installed as they are.
find_program(KB_GZIP gzip)
set(KB_MAN_FILES)
set(KB_MAN_SUFFIX .1)
if(KB_GZIP)
  set(KB_MAN_SUFFIX .1.gz)
endif()
foreach(program IN LISTS KB_INSTALLED_PROGRAMS)
  set(page ${PROJECT_SOURCE_DIR}/man/${program}.1)
  if(KB_GZIP)
    set(packed ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
    add_custom_command(OUTPUT ${packed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${KB_GZIP} -9 -n -c ${page} > ${packed}
      DEPENDS ${page}
      COMMENT "Packing the man page ${program}(1)"
      VERBATIM)
    list(APPEND KB_MAN_FILES ${packed})
  else()
    list(APPEND KB_MAN_FILES ${page})
  endif()
endforeach()
add_custom_target(kb_man_pages ALL DEPENDS ${KB_MAN_FILES})
install(FILES ${KB_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# What the install and package check expects of this build (read by cmake/install_test.sh).
file(WRITE ${CMAKE_BINARY_DIR}/install-expected.txt
  "programs=${KB_INSTALLED_PROGRAMS}\nansilove=${KB_HAVE_ANSILOVE}\nansilove_package=${ANSILOVE_PACKAGE}\nman=${KB_MAN_SUFFIX}\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kulissenbau)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kulissenbau <kulissenbau@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bildschirm-Templates für den Mehrbenutzer-Chat der Mailbox")
set(CPACK_PACKAGE_DESCRIPTION "kulissenbau baut aus ANSI-Bildschirmen NAME.1 bis NAME.n \
das Template NAME.VLX für den Chat der Mailbox. kulissenbau-vorschau zeigt und prüft ein \
Template. kulissenbau-werkstatt bearbeitet es.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) names the linked libraries' packages. libansilove is not linked (the
# preview loads it for --png only), so its package is recommended by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(KB_HAVE_ANSILOVE)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${ANSILOVE_PACKAGE})
endif()
include(CPack)

if(KB_TESTS)
  # Installs into a scratch prefix, builds the Debian package and checks both.
  add_test(NAME install_and_package
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND}
      ${CMAKE_CPACK_COMMAND})
  set_tests_properties(install_and_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  # Runs README.md's install lines against this build (no build of its own).
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME readme_install_lines
      COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/e2e/readme_install_lines.py
        ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND})
    set_tests_properties(readme_install_lines PROPERTIES TIMEOUT 300)
  endif()
  # Each man page is formatted with every warning on; any warning fails the test.
  foreach(program IN LISTS KB_INSTALLED_PROGRAMS)
    add_test(NAME man_page_${program}
      COMMAND ${PROJECT_SOURCE_DIR}/man/man_page_test.sh ${PROJECT_SOURCE_DIR}/man/${program}.1
        $<TARGET_FILE:${program}> ${PROJECT_VERSION})
    set_tests_properties(man_page_${program} PROPERTIES SKIP_RETURN_CODE 77)
  endforeach()
endif()
