#pragma once
// The CSV export window: the caller sets the caption and the export mode,
// then shows it; "&OK" exports into the named file (or the dated one).

#include <QString>

#include "reports/Csv_Export.h"
#include "reports/File_Target_Window.h"

namespace tb {

class Frm_Export_CSV : public File_Target_Window {
    Q_OBJECT
public:
    explicit Frm_Export_CSV(QWidget* parent = nullptr);

    void Set_Caption(const QString& caption);
    // 1 exports the item numbers and quantities, any other number every column.
    void Set_Export_Mode(int mode);
    Export_Mode Mode() const { return mode_; }

protected:
    void Run(const QString& target) override;

private:
    Export_Mode mode_ = Export_Mode::Full;
};

}  // namespace tb
