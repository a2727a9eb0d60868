# The install test: installs the build into a temporary prefix, checks that
# every shared library and plug-in outside the tests was installed, that
# every installed binary finds its libraries, and that the installed program
# starts. Included once at the end of the root CMakeLists.txt, when every
# target is known.

# Appends to `out` the shared libraries and plug-ins defined under `dir`,
# leaving out the folders of tests.
function(tb_collect_loadable dir out)
  set(found ${${out}})
  get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${dir})
  if(NOT relative MATCHES "(^|/)(tests|testing)(/|$)")
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
        list(APPEND found ${target})
      endif()
    endforeach()
  endif()
  get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tb_collect_loadable(${sub} found)
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(tb_loadable)
tb_collect_loadable(${CMAKE_SOURCE_DIR} tb_loadable)
set(tb_loadable_files)
foreach(target IN LISTS tb_loadable)
  list(APPEND tb_loadable_files $<TARGET_FILE_NAME:${target}>)
endforeach()

find_program(TB_TIMEOUT timeout REQUIRED)
add_test(NAME Tallybook.Install
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_check.sh ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_LIBDIR}
                 ${tb_loadable_files})
set_tests_properties(Tallybook.Install PROPERTIES ENVIRONMENT "${TB_TEST_ENV}" TIMEOUT 180)
