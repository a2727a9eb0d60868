#pragma once
// The infrared cradle's serial port as the synchronisation window opens and
// closes it through Cipher, and the texts that go with it. The port, once
// open, is kept for the next run (Common().Comm_Port_Open) until closed.

#include <QString>
#include <cstdint>
#include <functional>

namespace tb {

// The rate in bit/s for a Baud_Rate preference index: 0 115200, 1 38400,
// 2 19200; any other index 0 (Cipher then programs 9600).
std::int32_t Cradle_Rate(std::int16_t baud_rate_index);

// "1. Place Scanner in Cradle." LB "2. On the Scanner, Press 6 followed by
// the Blue button." LB "3. Then Press OK."
QString Get_Cradle_Instructions();

// "Unable to Open Comm Port <port>. Please clear the port or try " LB
// "connecting scanner to another port."
QString Port_Failure_Text(std::int16_t port);

// Opens the port unless Comm_Port_Open says it is open already (it is then
// used unchanged): the wait pointer, the status "Openning Comm Port", then
// vbOpenIrCom(Com_Port, Cradle_Rate(Baud_Rate)); 1 sets Comm_Port_Open. Any
// other result (Cipher has shown its own box) shows Port_Failure_Text in
// `status` and in an OK box titled App_Title; there is no retry. The wait
// pointer is off again on return. Returns Comm_Port_Open. Throws
// CipherLoadError when the library cannot be loaded.
bool Open_Cradle_Port(const std::function<void(const QString&)>& status);

// CloseIrCom, then Comm_Port_Open is cleared. Throws CipherLoadError.
void Close_Cradle_Port();

}  // namespace tb
