// Code 128 symbols through libzint, as runs of bars in whole modules, and
// their fitting into a box at a device's resolution.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace report {

struct Bar {
    int start;  // in modules from the left edge of the symbol
    int width;  // in modules
};

struct Code128 {
    int modules = 0;  // symbol width without quiet zones
    std::vector<Bar> bars;
};

// Encodes `text`. Returns nullopt when it cannot be carried: empty, a
// character outside printable ASCII (0x20 to 0x7E), or refused by libzint.
std::optional<Code128> encode_code128(const QString& text);

// The module width in device dots for a symbol of `modules` modules plus two
// 10-module quiet zones in `box_dots` dots: round(module_mm) reduced until it
// fits, never below ceil(min_module_mm). Returns 0 when it does not fit.
int fit_module_dots(int modules, double box_dots, double dpi, double module_mm, double min_module_mm);

}  // namespace report
