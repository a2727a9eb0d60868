#pragma once
// A window that shows how far a long build has got, and what its progress
// bar shows for one report.
#include <QString>
#include <cstdint>

namespace tb {

class Progress_Target {
public:
    virtual ~Progress_Target() = default;
    // A message, the current and the total count; an empty message hides
    // the bar. Lets the window's event loop run once.
    virtual void Update_Status(const QString& message, std::int32_t current, std::int32_t total) = 0;
    // A message alone; a window without a status text only lets its event
    // loop run once.
    virtual void Display_Status_Message(const QString& /*message*/) {}
};

// What a progress bar of range 0 to 100 shows.
struct Progress_Bar_State {
    bool visible = false;
    int value = 0;
    bool operator==(const Progress_Bar_State&) const = default;
};

// The bar for one report: hidden at 0 for an empty message; otherwise shown
// at current / total x 100 (single precision, rounded, clamped to 0..100,
// since a bar ignores a value outside its range), and at 0 while the total
// is below 1 or the current count below 1.
Progress_Bar_State Progress_Of(const QString& message, std::int32_t current, std::int32_t total);

}  // namespace tb
