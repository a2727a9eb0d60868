// LodeDither libraries that fail the bridge's checks: FAKE_OLD answers
// version 0xFF, FAKE_NO_OBJECT makes no object.
#include "LodeDither.h"

extern "C" {
LODEDITHER_EXPORT CLodeDitherBase* LodeDither_New() { return nullptr; }
LODEDITHER_EXPORT void LodeDither_Delete(CLodeDitherBase*) {}
#ifdef FAKE_OLD
LODEDITHER_EXPORT unsigned LodeDither_GetVersion() { return 0xFF; }
#else
LODEDITHER_EXPORT unsigned LodeDither_GetVersion() { return kLodeDitherVersion; }
#endif
}
