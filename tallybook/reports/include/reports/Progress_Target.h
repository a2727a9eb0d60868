#pragma once
// A window that shows how far a long build has got.
#include <QString>
#include <cstdint>

namespace tb {

class Progress_Target {
public:
    virtual ~Progress_Target() = default;
    // A message, the current and the total count; an empty message hides
    // the bar. Lets the window's event loop run once.
    virtual void Update_Status(const QString& message, std::int32_t current, std::int32_t total) = 0;
};

}  // namespace tb
