/*
 * Sets up the target window for CSV exports and passes the chosen file and the stored mode to
 * Export_As_CSV.
 */
#include "reports/Frm_Export_CSV.h"

#include "stock/Common.h"

namespace tb {

// The caption "Temp" stands until Set_Caption replaces it.
Frm_Export_CSV::Frm_Export_CSV(QWidget* parent)
    : File_Target_Window(parent, {.caption = QStringLiteral("Temp"),
                                  .tab = QStringLiteral("Export CSV File"),
                                  .prompt = QStringLiteral("Select an export location:"),
                                  .buttons = {QStringLiteral("&OK"), QStringLiteral("&Cancel"), QStringLiteral("Select")},
                                  .kind = Csv_Export_Target,
                                  .dialog_title = Common().App_Title,
                                  .dialog_filter = QStringLiteral("Export(CSV) *.csv (*.csv)")}) {
    setObjectName(QStringLiteral("Frm_Export_CSV"));
}

void Frm_Export_CSV::Set_Caption(const QString& caption) { setWindowTitle(caption); }

// The number is narrowed to 16 bits before the test for 1, so 65537 counts as 1.
void Frm_Export_CSV::Set_Export_Mode(int mode) { mode_ = Export_Mode_Of(static_cast<std::int16_t>(mode)); }

void Frm_Export_CSV::Run(const QString& target) { Export_As_CSV(mode_, target); }

}  // namespace tb
