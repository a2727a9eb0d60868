// Stands in for the application installer until it is built: every
// installation of an application file fails (0) without touching a database.
#include "install_switch.h"

namespace lodeconduit {

int32_t InstallApplication(const std::string&, uint32_t, int32_t, int32_t, int32_t) { return 0; }

}  // namespace lodeconduit
