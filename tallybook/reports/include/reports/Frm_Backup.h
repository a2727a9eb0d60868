#pragma once
// The backup window: "&OK" copies the stock database into the named file
// (or the dated one).

#include "reports/File_Target_Window.h"

namespace tb {

class Frm_Backup : public File_Target_Window {
    Q_OBJECT
public:
    explicit Frm_Backup(QWidget* parent = nullptr);

protected:
    void Run(const QString& target) override;
};

}  // namespace tb
