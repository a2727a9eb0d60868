#pragma once
// What the scanner read-out and the catalogue upload need of the
// synchronisation window: its status and progress, the captions of its six
// boxes (Posting_Host), the cradle's port, and the link the run's protocol
// objects talk through. The window implements it; tests use a recorder.

#include <QString>
#include <cstdint>

#include "collection/Process_Post.h"
#include "collection/Scanner_Link.h"

namespace tb {

class Sync_Host : public Posting_Host {
public:
    // With a text: the status shows it and the progress bar, made visible,
    // shows current / total (0 when total < 1 or current <= 0). With an
    // empty text: the status is cleared and the bar hidden at 0. Yields.
    virtual void Update_Status(const QString& text, std::int32_t current, std::int32_t total) = 0;
    // Opens the cradle's port unless it is open (collection/Cradle_Port.h);
    // false when it is not open afterwards (the user was told).
    virtual bool Open_Comm_Port() = 0;
    virtual void Close_Comm_Port() = 0;
    // The link of the open port; lives as long as the host.
    virtual ScannerLink& Scanner_Link() = 0;
};

}  // namespace tb
