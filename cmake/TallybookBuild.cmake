# Read DEVELOPERS.md first: house rules for everything in this repository.
# Shared compiler settings and helpers for every target of the project.

add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(TB_WERROR)
  add_compile_options(-Werror)
endif()
# GCC 12 at -O3 reports a false -Wrestrict inside std::string's operator+.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

if(TB_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Kit libraries and plug-ins land together so dlopen finds them by name beside
# each other and beside the executables.
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY_TESTS ${CMAKE_BINARY_DIR}/tests)

find_package(GTest 1.12 CONFIG REQUIRED)
include(GoogleTest)

# Environment every test runs with: headless Qt, the plug-in folder for
# dlopen. Qt tests also skip leak checks (Qt's one-time allocations).
set(TB_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "TB_PLUGIN_DIR=${CMAKE_BINARY_DIR}/lib"
  "TB_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
)

# tb_add_test(<name> SOURCES ... LIBS ... [QT])
# A GoogleTest executable registered with CTest test by test. With QT the
# test links tb_qt_test_main (a main that builds a QApplication offscreen)
# instead of gtest_main.
function(tb_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} tb_qt_test_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  endif()
  # The test environment travels as an env(1) launcher, so discovery and
  # every discovered test run with all of it (a list-valued ENVIRONMENT
  # property loses its separators on the way through discovery).
  set(test_env ${TB_TEST_ENV})
  if(T_QT)
    list(APPEND test_env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${test_env}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# tb_add_plugin(<name> SOURCES ... LIBS ...)
# A shared library loaded with dlopen by its plain name: lib prefix dropped so
# "DeskMDB" is DeskMDB.so.
function(tb_add_plugin name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${P_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_link_libraries(${name} PRIVATE ${P_LIBS})
endfunction()
