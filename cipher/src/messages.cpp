/*
 * Takes one route per error: the installed sink, else a stderr line without the icon.
 */
#include "messages.h"

#include <cstdio>

namespace cipher {

void Messages::show(const char* text, std::int32_t icon) const {
    if (!enabled_) return;
    if (sink_ != nullptr) {
        sink_("Error", text, icon);
        return;
    }
    std::fprintf(stderr, "Cipher: Error: %s\n", text);
}

}  // namespace cipher
