#include "link.h"

#include <algorithm>

#include "device_path.h"

namespace cipher {

namespace {

using std::chrono::milliseconds;

constexpr std::uint32_t kProbeOrder[] = {9600, 38400, 115200, 57600, 19200};
constexpr std::uint8_t kProbeByte = 0x0F;
constexpr std::uint8_t kSetRate = 0x07;
constexpr std::uint8_t kLeaveCommandMode = 0x51;  // 'Q'
constexpr std::uint8_t kCarriageReturn = 0x0D;

constexpr const char* kCannotOpen = "Can not open the COM port!!";
constexpr const char* kCannotConfigure = "Can not configure the IR device!!";
constexpr const char* kCannotInitialize = "Can not initialize the COM port!!";

}  // namespace

RateCode rateCodeFor(std::int32_t requested) {
    switch (requested) {
        case 115200: return {115200, '6'};
        case 57600: return {57600, '5'};
        case 38400: return {38400, '4'};
        case 19200: return {19200, '3'};
        default: return {9600, '2'};
    }
}

Link::Link(Clock& clock, PortOpener opener, const Messages& messages)
    : clock_(clock), opener_(std::move(opener)), messages_(messages) {}

Link::~Link() { close(); }

void Link::close() { port_.reset(); }

void Link::delay100ms() { clock_.sleepUntil(clock_.now() + milliseconds(100)); }

void Link::sendByte(std::uint8_t b) {
    // Single bytes of the programming go unchecked; a failed one shows up as
    // a missing echo or a refused final apply.
    (void)write(&b, 1);
}

std::int32_t Link::open(std::int32_t port, std::int32_t rate) {
    // An open port keeps its lock: close it first, or every later open fails.
    close();
    const auto com = comNumberFor(port);
    if (com) port_ = opener_(devicePathFor(*com));
    if (!port_) {
        messages_.show(kCannotOpen, IconExclamation);
        return 0;
    }
    LineSettings s;
    if (!configure(rate, s)) {
        close();
        messages_.show(kCannotConfigure, IconExclamation);
        return -1;
    }
    if (!port_->apply(s, true)) {
        close();
        messages_.show(kCannotInitialize, IconNone);
        return -1;
    }
    // Bytes left over from the programming (a second echo, adapter chatter)
    // would otherwise be read into the first reply.
    port_->flushInput();
    return 1;
}

bool Link::configure(std::int32_t requested, LineSettings& s) {
    s = LineSettings{38400, true, true};
    port_->apply(s, false);
    delay100ms();

    bool found = false;
    for (std::uint32_t r : kProbeOrder) {
        if (probe(r, s)) {
            found = true;
            break;
        }
    }
    if (!found) return false;

    s.rts = false;  // command mode
    port_->apply(s, false);
    delay100ms();
    sendByte(kSetRate);
    delay100ms();
    const RateCode rc = rateCodeFor(requested);
    sendByte(rc.code);
    s.speed = rc.rate;
    delay100ms();
    sendByte(kLeaveCommandMode);
    delay100ms();
    s.rts = true;
    port_->apply(s, false);
    delay100ms();
    return true;
}

bool Link::probe(std::uint32_t rate, LineSettings& s) {
    s.speed = rate;
    s.rts = false;
    port_->apply(s, false);
    delay100ms();
    // A stray byte (garbage of an earlier mismatched probe, a late echo)
    // must not be taken for this probe's echo.
    port_->flushInput();
    sendByte(kProbeByte);
    delay100ms();

    bool answer = false;
    const TimePoint until = clock_.now() + milliseconds(100);
    for (;;) {
        std::uint8_t b = 0;
        const long n = port_->read(&b, 1);
        if (n >= 0) {
            answer = (n == 1 && b == kProbeByte);
            break;
        }
        if (clock_.now() >= until) break;
        if (port_->waitReadable(until) == Wait::Hangup) clock_.sleepUntil(until);
    }

    s.rts = true;
    port_->apply(s, false);
    delay100ms();
    return answer;
}

std::int32_t Link::write(const void* bytes, std::int32_t count) {
    if (!port_ || count < 0 || (bytes == nullptr && count > 0)) return 0;
    if (count == 0) return 1;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::size_t left = static_cast<std::size_t>(count);
    const TimePoint deadline = clock_.now() + milliseconds(50 + 5 * static_cast<long>(count));
    while (left > 0) {
        const long n = port_->write(p, left);
        if (n < 0) return 0;
        if (n > 0) {
            p += n;
            left -= static_cast<std::size_t>(n);
            continue;
        }
        if (clock_.now() >= deadline) return 0;
        if (port_->waitWritable(deadline) != Wait::Ready) {
            if (clock_.now() >= deadline) return 0;
            // A hang-up makes the next write fail; a spurious wake retries.
        }
    }
    return 1;
}

const char* Link::readLongReply() {
    if (readReply(kLongReplyLimit) >= 0) return line();
    messages_.show("Time out!", IconNone);
    return nullptr;
}

std::int32_t Link::readReply(Duration limit) {
    if (!port_) return -1;
    const TimePoint start = clock_.now();
    const TimePoint wakeBy = start + limit + milliseconds(1);
    std::size_t kept = 0;
    std::uint8_t last = 0;
    bool woken = false;
    for (;;) {
        const long n = port_->read(chunk_.data(), 100);
        if (n > 0) {
            for (long i = 0; i < n && kept < kMaxKept; ++i) line_[kept++] = chunk_[static_cast<std::size_t>(i)];
            last = chunk_[static_cast<std::size_t>(n - 1)];
        } else if (n == 0) {
            last = 0;
        }
        const TimePoint now = clock_.now();
        // The time-out is judged before the terminator: a reply completing
        // after the limit is a time-out, and its bytes are consumed.
        if (now - start > limit) return -1;
        if (last == kCarriageReturn) {
            line_[kept] = 0;
            return static_cast<std::int32_t>(kept);
        }
        if (woken && n <= 0) {
            // Woken for input that was not there: never spin on it.
            clock_.sleepUntil(std::min(wakeBy, now + milliseconds(1)));
        }
        const Wait w = port_->waitReadable(wakeBy);
        woken = (w == Wait::Ready);
        if (w == Wait::Hangup) clock_.sleepUntil(wakeBy);
    }
}

std::int32_t Link::purge() {
    if (!port_) return 0;
    return port_->flushInput() ? 1 : 0;
}

}  // namespace cipher
