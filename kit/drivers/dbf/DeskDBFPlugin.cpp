// The three exports of DeskDBF.so.
#include "DeskDBF.h"

KIT_DEFINE_TABLE_DRIVER_EXPORTS(CDeskDBF)
