/*
 * Turns text into Code 128 bars through libzint and picks how many device dots one module gets.
 * encode_code128 measures in whole modules, free of any resolution, and fit_module_dots scales
 * that width to a box, so one encoded symbol can serve several devices.
 */
#include "report/barcode.h"

#include <cmath>
#include <zint.h>

namespace report {

std::optional<Code128> encode_code128(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return std::nullopt;
    const QByteArray bytes = text.toLatin1();

    struct Symbol {
        zint_symbol* s = ZBarcode_Create();
        ~Symbol() { ZBarcode_Delete(s); }
    } sym;
    if (!sym.s) return std::nullopt;
    sym.s->symbology = BARCODE_CODE128;
    sym.s->input_mode = DATA_MODE;
    sym.s->show_hrt = 0;
    sym.s->whitespace_width = 0;
    // Results below ZINT_ERROR are warnings that still leave a usable symbol.
    if (ZBarcode_Encode(sym.s, reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size())) >= ZINT_ERROR)
        return std::nullopt;
    if (ZBarcode_Buffer_Vector(sym.s, 0) >= ZINT_ERROR || !sym.s->vector || sym.s->width <= 0) return std::nullopt;

    Code128 code;
    code.modules = sym.s->width;
    // The vector has libzint's own scale, so `unit` is its length per module: 202 for 101 modules
    // gives 2, and a bar at x 22 starts at module 11.
    const double unit = double(sym.s->vector->width) / sym.s->width;
    for (const zint_vector_rect* r = sym.s->vector->rectangles; r; r = r->next) {
        const int start = int(std::lround(r->x / unit));
        const int width = int(std::lround(r->width / unit));
        if (width > 0) code.bars.push_back({start, width});
    }
    if (code.bars.empty()) return std::nullopt;
    return code;
}

int fit_module_dots(int modules, double box_dots, double dpi, double module_mm, double min_module_mm) {
    // At 600 dpi, 0.25 mm starts at 6 dots and 0.19 mm allows 5. With 101 modules a 700-dot box
    // takes 5 (121 * 5 = 605), and a 600-dot box gives 0.
    int m = std::max(1, int(std::lround(module_mm * dpi / 25.4)));
    // The 1e-9 stops floating-point noise on a whole product from costing an extra dot.
    const int min_m = std::max(1, int(std::ceil(min_module_mm * dpi / 25.4 - 1e-9)));
    while (m > min_m && double(modules + 20) * m > box_dots) --m;
    if (m < min_m) m = min_m;
    return double(modules + 20) * m > box_dots ? 0 : m;
}

}  // namespace report
