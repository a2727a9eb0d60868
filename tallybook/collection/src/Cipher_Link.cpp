/*
 * Carries the scanner's frames over the Cipher library and supplies the clock, the waits and the
 * event turns that the protocol needs between them. Bytes pass through unchanged; framing and
 * retries are left to the caller.
 */
#include "collection/Cipher_Link.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>

#include "forms/Desktop.h"

namespace tb {

namespace {
constexpr int kReplyBuffer = 256;
constexpr int kMaxReply = 255;
}  // namespace

bool CipherLink::write(const QByteArray& frame) {
    return api_.WriteIrCom(frame.constData(), static_cast<std::int32_t>(frame.size())) != 0;
}

std::optional<QByteArray> CipherLink::read() {
    char buf[kReplyBuffer];
    const std::int32_t n = api_.vbReadIrCom(buf);
    if (n < 0) return std::nullopt;
    // A count of 0 gives an empty array, not nullopt; a count above 255 is cut so the copy stays
    // inside the buffer.
    return QByteArray(buf, n > kMaxReply ? kMaxReply : n);
}

void CipherLink::purge() { api_.PurgeIrCom(); }

void CipherLink::yield() { forms::yield(); }

void CipherLink::waitWithEvents(std::int64_t deadlineMs) {
    // Events (an Abort click) keep arriving; the loop sleeps between them.
    for (std::int64_t left = deadlineMs - nowMs(); left > 0; left = deadlineMs - nowMs()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(static_cast<int>(left));
        loop.exec();
    }
}

std::int64_t CipherLink::nowMs() {
    using namespace std::chrono;
    // The steady clock keeps a deadline valid when the system time is changed.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace tb
