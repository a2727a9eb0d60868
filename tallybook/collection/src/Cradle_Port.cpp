/*
 * Opens and closes the cradle's port with the settings held in Common(), and keeps Comm_Port_Open
 * there in step with it. Opening reports its progress through the caller's status function, and a
 * failure is shown both there and in a message box.
 */
#include "collection/Cradle_Port.h"

#include "collection/Cipher_Api.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "windows/Busy_Cursor.h"

namespace tb {

namespace {

// Drops the wait pointer on every way out, errors included.
struct Busy_Scope {
    Busy_Scope() { Show_Busy_Cursor(); }
    ~Busy_Scope() { Show_Normal_Cursor(); }
    Busy_Scope(const Busy_Scope&) = delete;
    Busy_Scope& operator=(const Busy_Scope&) = delete;
};

}  // namespace

// Maps the stored setting to bits per second, so index 1 gives 38400; an index outside 0 to 2
// gives 0, which is passed on to the library as it is.
std::int32_t Cradle_Rate(std::int16_t baud_rate_index) {
    switch (baud_rate_index) {
    case 0: return 115200;
    case 1: return 38400;
    case 2: return 19200;
    default: return 0;
    }
}

QString Get_Cradle_Instructions() {
    return QStringLiteral("1. Place Scanner in Cradle.\r\n2. On the Scanner, Press 6 followed by the Blue button.\r\n"
                          "3. Then Press OK.");
}

QString Port_Failure_Text(std::int16_t port) {
    return QStringLiteral("Unable to Open Comm Port ") + QString::number(port) +
           QStringLiteral(". Please clear the port or try \r\nconnecting scanner to another port.");
}

bool Open_Cradle_Port(const std::function<void(const QString&)>& status) {
    const Busy_Scope busy;
    status(QStringLiteral("Openning Comm Port"));
    Common_State& common = Common();
    // The flag decides, so a second call succeeds without opening the port again.
    if (common.Comm_Port_Open) return true;
    if (Cipher().vbOpenIrCom(common.Com_Port, Cradle_Rate(common.Baud_Rate)) == 1) {
        common.Comm_Port_Open = true;
        return true;
    }
    const QString text = Port_Failure_Text(common.Com_Port);
    status(text);
    forms::message(text, common.App_Title, forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None);
    return false;
}

void Close_Cradle_Port() {
    // If this call throws, the flag below keeps its value.
    Cipher().CloseIrCom();
    Common().Comm_Port_Open = false;
}

}  // namespace tb
