#pragma once
// The scanner link over Cipher's open port; the event loop through the
// desktop seam and Qt. The port is opened and closed by the caller.

#include "collection/Cipher_Api.h"
#include "collection/Scanner_Link.h"

namespace tb {

class CipherLink final : public ScannerLink {
public:
    // `api` must outlive the link. Every call may throw CipherLoadError.
    explicit CipherLink(CipherApi& api = Cipher()) : api_(api) {}

    bool write(const QByteArray& frame) override;            // WriteIrCom
    std::optional<QByteArray> read() override;               // vbReadIrCom
    void purge() override;                                   // PurgeIrCom
    void yield() override;                                   // forms::yield()
    void waitWithEvents(std::int64_t deadlineMs) override;   // a QEventLoop until a precise timer fires
    std::int64_t nowMs() override;                           // steady clock

private:
    CipherApi& api_;
};

}  // namespace tb
