#pragma once
// The catalogue upload to the scanner in its cradle: every Inventory row,
// active or not, in Item_Number order as the item file (5), then the
// two-character prefix index of what was sent as file 6.

#include <QString>
#include <cstdint>
#include <vector>

#include "collection/Sync_Host.h"

namespace tb {

// The prefix index built during one upload: an entry opens at each item
// whose number is shorter than two characters or whose first two characters
// differ (case counts) from the last entry's.
class Prefix_Index {
public:
    struct Entry {
        QString prefix;          // the first two characters, or the whole number
        std::int32_t position;   // the 0-based position in file 5 of the item that opened it
        bool operator==(const Entry&) const = default;
    };
    void Add(const QString& item_number, std::int32_t position);
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    QString last_;
};

// The scanner's free memory below which the items stop.
inline constexpr std::int32_t Low_Scanner_Memory = 75000;

// The upload. Clears Abort_Process first. Standalone: opens the port
// (nothing more when it does not open), shows "Ready Scanner" and the
// cradle box (OK/Cancel; Cancel sets Abort_Process), and at the end leaves
// the scanner's sync mode and closes the port. The catalogue is read into
// memory first. Items stop at a write that failed or when the free memory
// falls below Low_Scanner_Memory, with the box "Memory in the Scanner is
// running low or" LB "cradle connection is bad." LB "Please try again."
// (the item that failed is neither counted nor indexed); the index of the
// items sent still goes. An Abort stops the items and skips the index (the
// scanner keeps its old one). Status "Sending Items" LB "Rec: s / t" LB
// "Free: m" at s = 0, 1 and every 10th, "Uploading Indexes" LB "Rec: k /
// last", then "Processing - Aborted" or "Processing - Complete". Errors go
// to Log_Error ("Update_Inventory") and end the upload; a standalone run
// then leaves the port open for the next one.
void Update_Inventory(Sync_Host& host, bool Standalone);

}  // namespace tb
