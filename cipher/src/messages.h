// Error boxes of the link: titled "Error", shown only while enabled, sent to a
// replaceable sink.
#pragma once

#include <cstdint>

namespace cipher {

using MessageSinkFn = void (*)(const char* title, const char* text, std::int32_t icon);

enum Icon : std::int32_t { IconNone = 0, IconExclamation = 1 };

class Messages {
public:
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // Null restores the default sink (one line on stderr).
    void setSink(MessageSinkFn sink) { sink_ = sink; }
    // Hands the text to the sink when enabled; never throws.
    void show(const char* text, std::int32_t icon) const;

private:
    bool enabled_ = true;
    MessageSinkFn sink_ = nullptr;
};

}  // namespace cipher
