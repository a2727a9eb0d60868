/*
 * Turns a message and a step count into a progress state: step 1 of 5 gives 20, and 7 of 5 is held
 * at 100.
 */
#include "reports/Progress_Target.h"

#include <algorithm>
#include <cmath>

namespace tb {

Progress_Bar_State Progress_Of(const QString& message, std::int32_t current, std::int32_t total) {
    if (message.isEmpty()) return {false, 0};
    if (total < 1 || current < 1) return {true, 0};
    const float percent = static_cast<float>(current) / static_cast<float>(total) * 100.0f;
    return {true, static_cast<int>(std::lround(std::clamp(percent, 0.0f, 100.0f)))};
}

}  // namespace tb
