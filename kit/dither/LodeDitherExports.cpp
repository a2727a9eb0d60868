// The module's three entry points, bound by name after dlopen.

#include <new>

#include "CLodeDither.h"

extern "C" {

CLodeDitherBase* LodeDither_New() { return new (std::nothrow) CLodeDither; }

void LodeDither_Delete(CLodeDitherBase* dither) { delete dither; }

unsigned LodeDither_GetVersion() { return kLodeDitherVersion; }

}
