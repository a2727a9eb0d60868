# The main window of Tallybook: pages, grids, menus, splash and about.
# Included from this folder's CMakeLists.txt.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Test)

# Page tables, query builders and the grid model: no widgets.
add_library(tb_mainwin_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Data_Set_Queries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Data_View.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Grid_Columns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Main_Commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Main_Pages.cpp
)
target_include_directories(tb_mainwin_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tb_mainwin_core PUBLIC tb_workspace tb_db Qt6::Core Qt6::Gui)
set_target_properties(tb_mainwin_core PROPERTIES AUTOMOC ON)

tb_add_test(test_mainwin_logic
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_main_pages.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/test_data_view.cpp
  LIBS tb_mainwin_core tb_workspace_testing QT)

# The windows: main window, splash, about, window factory and shell.
qt_add_resources(TB_MAINWIN_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/pictures/mainwin.qrc)
add_library(tb_mainwin STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Frm_Main_Basic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_About.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frm_Signon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Main_Window_Workspace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Program_Info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Shell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Window_Factory.cpp
  ${TB_MAINWIN_RESOURCES}
)
target_include_directories(tb_mainwin PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tb_mainwin PUBLIC tb_mainwin_core tb_forms tb_registry Qt6::Widgets)
set_target_properties(tb_mainwin PROPERTIES AUTOMOC ON)

tb_add_test(test_main_window
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/test_main_window.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/Main_Window_Fixture.h
  LIBS tb_mainwin tb_workspace_testing Qt6::Test QT)
set_target_properties(test_main_window PROPERTIES AUTOMOC ON)
