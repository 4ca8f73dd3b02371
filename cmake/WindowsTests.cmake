# The tests of the Windows build: GoogleTest built from its sources with the cross compiler, and
# every test run under wine with one wine server kept up for the whole run (without it each test
# process would start a server of its own, some seconds each). Included by the top CMakeLists.txt.
set(KB_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH
  "GoogleTest's sources, built for the Windows tests (Debian: apt-get install googletest)")
if(NOT EXISTS ${KB_GOOGLETEST_SOURCES}/CMakeLists.txt)
  message(FATAL_ERROR "The Windows tests need GoogleTest's sources in ${KB_GOOGLETEST_SOURCES} "
    "(on Debian: apt-get install googletest), or configure with -DKB_TESTS=OFF.")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${KB_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
endif()
if(NOT TARGET GTest::gtest_main)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
if(NOT TARGET GTest::gmock)
  add_library(GTest::gmock ALIAS gmock)
endif()

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The Windows tests run under wine, which was not found "
    "(on Debian: apt-get install wine wine64), or configure with -DKB_TESTS=OFF.")
endif()
find_program(KB_WINESERVER wineserver REQUIRED)
# wine's own folder (C: and the registry) lies in the build folder; its notes and the installers
# of Mono and Gecko, which no test needs, stay off, so that it runs without a display.
set(KB_WINE_ENVIRONMENT WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all
  "WINEDLLOVERRIDES=mscoree,mshtml=")
# The server stays up until the last test is done; the first start makes wine's folder. The
# server and wine's own processes keep no output of ctest's open, so that the start can end.
add_test(NAME wine_server_start COMMAND ${CMAKE_COMMAND} -E env ${KB_WINE_ENVIRONMENT}
  sh -c "mkdir -p \"$WINEPREFIX\" && { \"$0\" -p && \"$1\" cmd /c exit; } </dev/null >/dev/null 2>&1"
  ${KB_WINESERVER} ${CMAKE_CROSSCOMPILING_EMULATOR})
add_test(NAME wine_server_stop COMMAND ${CMAKE_COMMAND} -E env ${KB_WINE_ENVIRONMENT}
  ${KB_WINESERVER} -k)
set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine)

# Adds the tests of a GoogleTest executable, one ctest test per test in its sources, run under
# wine beside the one server.
function(kb_add_windows_tests name)
  gtest_add_tests(TARGET ${name} SOURCES ${ARGN} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    TEST_LIST tests)
  set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine
    ENVIRONMENT "${KB_WINE_ENVIRONMENT}")
endfunction()
