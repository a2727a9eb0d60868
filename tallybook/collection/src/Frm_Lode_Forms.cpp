/*
 * Shows the window that must stay open while a handheld synchronises, and joins the sync control
 * to the exchange logic. Events of the control go to exchange_, which answers through the window's
 * small methods for status text, colour, the exit button and closing. The window holds no exchange
 * rules of its own: the exit button and the question whether it may close are passed to exchange_
 * as well.
 */
#include "collection/Frm_Lode_Forms.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "lodecontrol/LodeControl.h"

namespace tb {

namespace {

// A handheld with a scanner window and a screen: the window's picture.
QPixmap Handheld_Picture() {
    QPixmap picture(48, 72);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(90, 100, 110));
    p.drawRoundedRect(QRectF(4, 6, 40, 62), 6, 6);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(16, 1, 16, 6));
    p.setBrush(QColor(170, 200, 160));
    p.drawRect(QRectF(10, 14, 28, 26));
    p.setBrush(QColor(60, 60, 60));
    // The three keys start at x = 11, 21 and 31, inside the body drawn from 4 to 44.
    for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(11 + i * 10, 50, 6, 6));
    return picture;
}

}  // namespace

Frm_Lode_Forms::Frm_Lode_Forms(QWidget* parent)
    : Frm_Lode_Forms(std::make_unique<lodecontrol::LodeControl>(), parent) {}

// Takes ownership of the control. exchange_ is built on a reference to it, so the control must be
// initialised before exchange_ and outlive it.
Frm_Lode_Forms::Frm_Lode_Forms(std::unique_ptr<lodecontrol::ILodeControl> control, QWidget* parent)
    : QDialog(parent), LodeForms(std::move(control)), exchange_(*LodeForms, *this) {
    setObjectName(QStringLiteral("Frm_Lode_Forms"));
    setWindowTitle(QStringLiteral("Palm Pilot "));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(Handheld_Picture());
    auto* instructions = new QLabel(QStringLiteral("This form must be open when synchronizing devices."), this);
    instructions->setObjectName(QStringLiteral("Label1"));
    instructions->setWordWrap(true);
    auto* statusLabel = new QLabel(QStringLiteral("Hot Sync Status:"), this);
    statusLabel->setObjectName(QStringLiteral("Label2"));
    StatusPane = new QLineEdit(QStringLiteral("Ready"), this);
    StatusPane->setObjectName(QStringLiteral("StatusPane"));
    StatusPane->setReadOnly(true);
    StatusPane->setFocusPolicy(Qt::NoFocus);
    cmd_Close = new QPushButton(QStringLiteral("&Exit"), this);
    cmd_Close->setObjectName(QStringLiteral("cmd_Close"));
    // Enter never presses it.
    cmd_Close->setAutoDefault(false);
    cmd_Close->setDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(instructions, 0, 1, 1, 2);
    grid->addWidget(statusLabel, 1, 1, 1, 2);
    grid->addWidget(StatusPane, 2, 1, 1, 2);
    grid->addWidget(cmd_Close, 3, 2, Qt::AlignRight);
    grid->setColumnMinimumWidth(1, 220);
    // Fixed only after the layout is filled, so the size hint covers every widget.
    setFixedSize(sizeHint());

    connect(cmd_Close, &QPushButton::clicked, this, [this] { exchange_.cmd_Close_Click(); });
    LodeForms->HotSyncStatus = [this](std::int32_t code, std::int32_t result) {
        exchange_.HotSyncStatus(code, result);
    };
    // Comes last because exchange_ may call back into the window, whose methods use StatusPane and
    // cmd_Close.
    exchange_.Form_Load();
}

// The handler holds this window's address. It is removed before the members are destroyed, so a
// late event cannot reach exchange_.
Frm_Lode_Forms::~Frm_Lode_Forms() { LodeForms->HotSyncStatus = nullptr; }

// Escape and the title bar's close button arrive here; the window stays open when exchange_
// refuses.
void Frm_Lode_Forms::reject() {
    if (exchange_.Query_Close()) QDialog::reject();
}

// Both reject and Close_Window end here, so the control is switched off whichever way the window
// closes.
void Frm_Lode_Forms::done(int result) {
    LodeForms->setEnabled(false);
    QDialog::done(result);
}

void Frm_Lode_Forms::Show_Status(const QString& text) { StatusPane->setText(text); }

void Frm_Lode_Forms::Set_Status_Colour(Status_Colour colour) {
    // Works on a copy of the current palette and changes the text role alone, so the other colours
    // stay.
    QPalette palette = StatusPane->palette();
    palette.setColor(QPalette::Text, colour == Status_Colour::Red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    StatusPane->setPalette(palette);
}

void Frm_Lode_Forms::Hide_Exit() { cmd_Close->hide(); }

void Frm_Lode_Forms::Close_Window() { done(QDialog::Accepted); }

void Frm_Lode_Forms::Repaint() { update(); }

}  // namespace tb
