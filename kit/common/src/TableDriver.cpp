#include "kit/TableDriver.h"

// Out of line so the vtable and typeinfo live once, in this library.
CTableDriver::~CTableDriver() = default;
