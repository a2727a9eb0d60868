#pragma once
// Where the dithering stages report misuse (a row asked out of order, a blur
// that is too short). Nothing is shown or logged: the stages only refuse the
// request, and Dither never makes one.

inline constexpr const char* kXblurShortRow = "xblur: n may not be less than 3\n";
inline constexpr const char* kHipassRowOrder = "gethipassrow: y error\n";

// Does nothing; kept as the one place such reports go.
inline void report_error(const char* /*file*/, int /*line*/, const char* /*message*/) {}
