#pragma once
// The report launcher and the two report option windows behind the main
// window's factory interfaces: each call makes a new window, exec() runs it
// through the forms prompts, and destroying the object releases it.
#include <memory>

#include "windows/Window_Factory.h"

namespace tb {

class Frm_Main_Basic;

std::unique_ptr<Reports_Window> Make_Frm_Reports(Frm_Main_Basic& main);
std::unique_ptr<Report_Options_Window> Make_Frm_Report_Options(QWidget* parent);
std::unique_ptr<Comparison_Report_Options_Window> Make_Frm_Comparison_Report_Options(QWidget* parent);

}  // namespace tb
