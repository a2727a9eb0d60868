// Visibility of the kit's shared types and functions.
//
// Kit libraries build with hidden visibility; everything that crosses a
// library boundary (exported functions, classes whose objects, vtables or
// exceptions are shared between dlopen'ed modules) carries KIT_EXPORT so that
// one definition and one typeinfo serve the whole process.
#pragma once

#define KIT_EXPORT __attribute__((visibility("default")))
