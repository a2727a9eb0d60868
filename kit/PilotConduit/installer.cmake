# The application installer of the conduit: the application file (.PDA)
# reader and the writers of the forms database (app info, form records, the
# menu record) and of the resource database (menu bars, bitmaps). Pure logic
# over a bounded buffer, as a static PIC library that LodeConduit and the
# tests link.

add_library(tb_conduit_forms STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app_info_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/block_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/forms_install.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pda_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_widths.cpp
)
target_include_directories(tb_conduit_forms PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tb_conduit_forms PUBLIC tb_kit_common tb_hotsync_api)
set_target_properties(tb_conduit_forms PROPERTIES POSITION_INDEPENDENT_CODE ON)
tb_kit_visibility(tb_conduit_forms)
target_compile_options(tb_conduit_forms PRIVATE -fno-gnu-unique)

# The conduit's InstallApplication, over its operation table.
target_sources(tb_conduit_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/install_application.cpp)
target_link_libraries(tb_conduit_core PUBLIC tb_conduit_forms)

tb_add_test(conduit_forms_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/PdaReaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/FormsWriterTest.cpp
  LIBS tb_conduit_forms tb_kit_testsupport)
target_include_directories(conduit_forms_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)

# The installer through the conduit's operation table: a simulated handheld
# in this process, the file backend, Palm::PDB and a decoder of the layouts.
tb_add_test(conduit_install_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/FormsInstallTest.cpp
  LIBS tb_conduit_core tb_simhandheld tb_kit_common tb_kit_testsupport)
target_include_directories(conduit_install_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
