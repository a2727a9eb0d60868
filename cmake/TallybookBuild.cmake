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

# ccache, when installed, caches every compilation (TB_CCACHE=OFF turns it
# off). Precompiled headers need its pch_defines and time_macros sloppiness.
option(TB_CCACHE "Compile through ccache when it is installed" ON)
find_program(TB_CCACHE_PROGRAM ccache)
if(TB_CCACHE AND TB_CCACHE_PROGRAM AND (NOT CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$"))
  set(tb_launcher /usr/bin/env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${TB_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${tb_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${tb_launcher})
endif()

if(TB_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Kit libraries and plug-ins land together so dlopen finds them by name beside
# each other and beside the executables.
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY_TESTS ${CMAKE_BINARY_DIR}/tests)

include(GNUInstallDirs)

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

# Test code compiles without optimisation: under the sanitizers that takes a
# third of the time, and the libraries under test keep their own flags. It
# also always compiles as -fPIC, the flag Qt's targets pass on, so a test
# that reaches Qt through a library can share the plain precompiled header.
set(TB_TEST_COMPILE_OPTIONS -O0 -fPIC)

# Precompiled headers that every test reuses: GoogleTest and gmock, and for
# Qt tests the Qt headers they use most. Each is built once, in a holder
# executable compiled with the tests' own flags.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets)
set(tb_pch_source ${CMAKE_BINARY_DIR}/tb_test_pch.cpp)
if(NOT EXISTS ${tb_pch_source})
  file(WRITE ${tb_pch_source} "int main() { return 0; }\n")
endif()
add_executable(tb_test_pch EXCLUDE_FROM_ALL ${tb_pch_source})
target_link_libraries(tb_test_pch PRIVATE GTest::gtest GTest::gmock)
target_compile_options(tb_test_pch PRIVATE ${TB_TEST_COMPILE_OPTIONS})
target_precompile_headers(tb_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <optional> <functional>)
add_executable(tb_test_pch_qt EXCLUDE_FROM_ALL ${tb_pch_source})
target_link_libraries(tb_test_pch_qt PRIVATE GTest::gtest GTest::gmock Qt6::Widgets)
target_compile_options(tb_test_pch_qt PRIVATE ${TB_TEST_COMPILE_OPTIONS})
target_precompile_headers(tb_test_pch_qt PRIVATE
  <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <optional> <functional>
  <QApplication> <QByteArray> <QCoreApplication> <QDateTime> <QDialog> <QDir> <QFile> <QFileInfo>
  <QObject> <QProcess> <QRegularExpression> <QString> <QStringList> <QTemporaryDir> <QTimer> <QWidget>)

# tb_add_test(<name> SOURCES ... LIBS ... [QT])
# A GoogleTest executable registered with CTest test by test. With QT the
# test links tb_qt_test_main (a main that builds a QApplication offscreen)
# instead of gtest_main.
function(tb_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${TB_TEST_COMPILE_OPTIONS})
  if(T_QT)
    target_link_libraries(${name} PRIVATE ${T_LIBS} tb_qt_test_main GTest::gtest GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM tb_test_pch_qt)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_precompile_headers(${name} REUSE_FROM tb_test_pch)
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

# tb_install(<target>...)
# Installs what the program and the kit load, in the layout of the build
# tree: executables to bin/, every shared library and plug-in to the one
# library folder lib/ (as <build>/lib), so a library or plug-in finds the
# libraries it links beside it ($ORIGIN) and an executable finds them in
# ../lib. Every shared library and plug-in that is not a test's calls it;
# the install test (cmake/InstallCheck.cmake) fails for one that does not.
function(tb_install)
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
      install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
      install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    else()
      message(FATAL_ERROR "tb_install(${target}): only executables, shared libraries and plug-ins are installed")
    endif()
  endforeach()
endfunction()
