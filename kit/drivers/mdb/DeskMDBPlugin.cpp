// The three exports of DeskMDB.so.
#include "DeskMDB.h"

KIT_DEFINE_TABLE_DRIVER_EXPORTS(CDeskMDB)
