/*
 * Shows the splash with the logo and version, and closes itself with Accepted when a single-shot
 * timer runs out. No user action is needed to end it.
 */
#include "windows/frm_Signon.h"

#include <QLabel>
#include <QVBoxLayout>

#include "forms/Timer.h"
#include "windows/Program_Info.h"

namespace tb {

frm_Signon::frm_Signon(QWidget* parent) : QDialog(parent) {
    Load_Pictures();
    setObjectName(QStringLiteral("frm_Signon"));
    setWindowTitle(QStringLiteral("Tallybook"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setPixmap(QPixmap(QStringLiteral(":/mainwin/splash.png")));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    auto* serial = new QLabel(QStringLiteral("Loading Tallybook v") + Version_Text(), this);
    serial->setObjectName(QStringLiteral("lbl_SerialNumber"));
    serial->setAlignment(Qt::AlignCenter);
    layout->addWidget(serial);
    timer1_ = new forms::Timer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    // The 2.5 seconds count from construction, not from when the window is shown, though the timer
    // can fire only once an event loop runs.
    timer1_->setInterval(2500);
    timer1_->setSingleShot(true);
    timer1_->setTimerType(Qt::PreciseTimer);
    connect(timer1_, &forms::Timer::timeout, this, &QDialog::accept);
    timer1_->start();
    setFixedSize(sizeHint());
}

// Left empty so that Escape or closing the window cannot end the splash early; only the timer's
// accept() does.
void frm_Signon::reject() {}

}  // namespace tb
