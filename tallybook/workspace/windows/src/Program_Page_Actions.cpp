#include "windows/Program_Page_Actions.h"

#include <QComboBox>
#include <QLineEdit>

#include "stock/Entry_Posting.h"
#include "windows/Frm_Main_Basic.h"
#include "windows/Main_Window_Posting.h"

namespace tb {
namespace {

void Post_Page_Entry(Frm_Main_Basic& window, Page page, Posting_Kind kind) {
    Main_Window_Posting posting(window);
    Post_Entry(posting, kind, window.Search_Box(page)->text(), window.Quantity_Box(page)->currentText());
}

}  // namespace

void Program_Page_Actions::Find_Add(Frm_Main_Basic& window) { Post_Page_Entry(window, Page::Add, Posting_Kind::Add); }

void Program_Page_Actions::Find_Subtract(Frm_Main_Basic& window) {
    Post_Page_Entry(window, Page::Subtract, Posting_Kind::Subtract);
}

void Program_Page_Actions::Find_Replace(Frm_Main_Basic& window) {
    Post_Page_Entry(window, Page::Replace, Posting_Kind::Replace);
}

}  // namespace tb
