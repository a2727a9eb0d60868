// The splash window: the program's name and version, closed by its own
// timer after 2500 ms. Escape does not close it early.
#pragma once

#include <QDialog>

#include "forms/Timer.h"

namespace tb {

class frm_Signon : public QDialog {
    Q_OBJECT
public:
    explicit frm_Signon(QWidget* parent = nullptr);
    forms::Timer* Timer1() const { return timer1_; }

public slots:
    void reject() override;   // ignored: the splash always lasts its time

private:
    forms::Timer* timer1_;
};

}  // namespace tb
