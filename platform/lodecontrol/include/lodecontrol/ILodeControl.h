#pragma once
// What a window hosting the handheld-forms control relies on: the creator of
// the handheld application being synchronised, the two table transfers it
// queues for the running HotSync, and the HotSync's status event.

#include <QString>
#include <cstdint>
#include <functional>

namespace lodecontrol {

// The codes of HotSyncStatus.
inline constexpr std::int32_t Sync_Started = 1;       // a handheld application's HotSync begins
inline constexpr std::int32_t Sync_Finished = 2;      // it ended; result 1: every transfer succeeded
inline constexpr std::int32_t Transfer_Finished = 3;  // a requested transfer ended; result != 0: success

class ILodeControl {
public:
    virtual ~ILodeControl() = default;

    // Member 6: the creator code of the application whose HotSync is
    // running, four characters; "" when there is none.
    virtual QString Sync_Creator() const = 0;

    // Method 17: queues the copy of a desktop exchange file's table to the
    // handheld during the running (or next) HotSync and returns at once;
    // one HotSyncStatus 3 reports its end. Returns 1 when queued, 0 when
    // refused (then no event follows).
    virtual int Send_Table(const QString& file, const QString& creator, const QString& plugin,
                           std::int32_t flags, std::uint8_t major, std::uint8_t minor) = 0;
    // Method 18: the same for replacing the desktop file's table with the
    // handheld's.
    virtual int Receive_Table(const QString& file, const QString& creator, const QString& plugin,
                              std::int32_t flags, std::uint8_t major, std::uint8_t minor) = 0;

    // "Enabled": true starts listening to the HotSync's notices, false
    // stops. Returns false when listening cannot start.
    virtual bool setEnabled(bool on) = 0;

    // Requests made so far never raise their HotSyncStatus 3 (they may still
    // run): for a window that starts its sequence over.
    virtual void discardPending() = 0;

    // The event: called on the user-interface thread, one notice at a time,
    // while the HotSync waits for it to return. It must not throw.
    std::function<void(std::int32_t code, std::int32_t result)> HotSyncStatus;
};

}  // namespace lodecontrol
