/*
 * Runs the simulated port on one loop thread, which waits in ppoll for posts, opens and closes,
 * input and the next due time. Input goes from readMaster through handleInput to the adapter, and
 * once that is transparent, through toDevice to the device. Answers come back through send or
 * adapterSend into outputs_, and runDue writes them to the program when they are due. Other
 * threads change the simulation only through post and stop, which wake the loop by eventfd, and
 * they follow it through the log and the values set by publish. CradleSim owns the core and its
 * thread and forwards calls to them.
 */
#include "cradlesim/cradle_sim.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cradlesim {

namespace {

// Without inotify the loop sleeps no longer than this, so an open or close is looked for about
// every 10 ms.
constexpr auto kFallbackRecheck = std::chrono::milliseconds(10);

double msBetween(TimePoint a, TimePoint b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

SimClock::duration toDuration(Millis m) { return std::chrono::duration_cast<SimClock::duration>(m); }

}  // namespace

// ---------------------------------------------------------------- SimCore

SimCore::SimCore(SimOptions options, std::unique_ptr<Device> device)
    : opt_(options),
      log_(options.echoLog),
      adapter_(*this, options.adapterRate, options.adapterPresent),
      device_(std::move(device)),
      start_(SimClock::now()) {
    eventFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd_ >= 0 && ::inotify_add_watch(inotifyFd_, pty_.slavePath().c_str(), IN_OPEN | IN_CLOSE) < 0) {
        ::close(inotifyFd_);
        // From here on, -1 selects the fallback: run then calls checkFallback instead of
        // handleInotify.
        inotifyFd_ = -1;
    }
    if (inotifyFd_ < 0) note("inotify unavailable: open and close found by hang-up");
    publish();
}

SimCore::~SimCore() {
    if (eventFd_ >= 0) ::close(eventFd_);
    if (inotifyFd_ >= 0) ::close(inotifyFd_);
}

void SimCore::publish() {
    rateSeen_ = adapter_.rate();
    phaseSeen_ = adapter_.phase();
}

void SimCore::stop() {
    // The flag is set before the wake-up, so the woken loop finds it. Without the write, a loop
    // with nothing due would sleep on, since ppoll then has no timeout.
    stop_ = true;
    const std::uint64_t one = 1;
    (void)!::write(eventFd_, &one, sizeof one);
}

void SimCore::post(std::function<void(SimCore&)> fn) {
    {
        // The function is queued before the eventfd is written, so the wake-up finds it. Posts run
        // in the order they were queued.
        std::lock_guard lock(postMu_);
        posts_.push_back(std::move(fn));
    }
    const std::uint64_t one = 1;
    (void)!::write(eventFd_, &one, sizeof one);
}

void SimCore::event(EventKind k, std::uint32_t speed, std::vector<std::uint8_t> bytes, std::string text) {
    const TimePoint t = SimClock::now();
    Event e;
    e.tMs = msBetween(start_, t);
    // Depends on open_ and openedAt_, so opened() sets both before it logs, and closed() logs
    // before it clears open_.
    e.sinceOpenMs = open_ ? msBetween(openedAt_, t) : 0;
    e.kind = k;
    e.speed = speed;
    e.bytes = std::move(bytes);
    e.text = std::move(text);
    log_.add(std::move(e));
}

SimClock::duration SimCore::lineTime(std::size_t bytes) const {
    if (!opt_.paced || bytes == 0) return SimClock::duration::zero();
    // Ten bits go out per byte, so 12 bytes at 9600 take 120 / 9600 s = 12.5 ms. The rate is the
    // one in force when the output or delivery is queued.
    const double seconds = static_cast<double>(bytes) * 10.0 / static_cast<double>(adapter_.rate());
    return std::chrono::duration_cast<SimClock::duration>(std::chrono::duration<double>(seconds));
}

void SimCore::queueOutput(std::vector<std::uint8_t> bytes, TimePoint due) {
    if (!open_) {
        event(EventKind::Note, 0, std::move(bytes), "dropped: port closed");
        return;
    }
    if (!bytes.empty()) outputs_.emplace(due, std::move(bytes));
}

void SimCore::adapterSend(std::vector<std::uint8_t> bytes, Millis delay, int lineBytes) {
    queueOutput(std::move(bytes), now() + toDuration(delay) + lineTime(static_cast<std::size_t>(lineBytes)));
}

void SimCore::toDevice(std::span<const std::uint8_t> bytes, TimePoint at) {
    if (!opt_.paced) {
        device_->received(*this, bytes, at);
        return;
    }
    // The burst is complete on the line once its last byte has been clocked out.
    const TimePoint begin = std::max(at, rxFree_);
    // Pieces that overlap wait for each other: at 9600, 12 bytes read at 0 ms finish at 12.5 ms,
    // and 12 more read at 5 ms finish at 25 ms. Because rxFree_ does not move back during a
    // connection, deliveries_ stays sorted by due time, and runDue relies on that when it looks
    // only at the front.
    rxFree_ = begin + lineTime(bytes.size());
    // The bytes are copied because the span points into the buffer of the current read, which is
    // gone before the delivery is due.
    deliveries_.push_back({rxFree_, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

void SimCore::adapterEvent(bool violation, std::string text) {
    // Published before the event is logged, so a thread that waitFor wakes on this event already
    // reads the new phase and rate.
    publish();
    event(violation ? EventKind::Violation : EventKind::Phase, adapter_.rate(), {}, std::move(text));
}

void SimCore::send(std::vector<std::uint8_t> bytes, Millis delay, Chunking chunking) {
    TimePoint due = now() + toDuration(Millis(opt_.latencyMs) + delay);
    // Each call takes at most one fault, oldest first. A device that answers one burst with
    // several sends therefore uses up a fault for each send. The notes for dropped and replaced
    // replies log the original bytes; those for cut replies and dropped bytes log what is left.
    if (!replyFaults_.empty()) {
        ReplyFault f = std::move(replyFaults_.front());
        replyFaults_.pop_front();
        switch (f.kind) {
            case ReplyFault::Kind::Silence:
                event(EventKind::Note, 0, bytes, "fault: reply dropped");
                return;
            case ReplyFault::Kind::Garbage:
                event(EventKind::Note, 0, bytes, "fault: reply replaced by garbage");
                bytes = f.garbage.empty() ? std::vector<std::uint8_t>{0xE3, 0x9C, 0x00, 0x7F, 0xFF, 0x41} : f.garbage;
                break;
            case ReplyFault::Kind::Short:
                // A keep at or above the length leaves the reply whole, though the note is still
                // logged. A keep of 0 empties it, and queueOutput then queues nothing.
                if (f.keep < bytes.size()) bytes.resize(f.keep);
                event(EventKind::Note, 0, bytes, "fault: reply cut short");
                break;
            case ReplyFault::Kind::Late:
                due += toDuration(Millis(f.delayMs));
                event(EventKind::Note, 0, bytes, "fault: reply late by " + std::to_string(f.delayMs) + " ms");
                break;
            case ReplyFault::Kind::DropByte:
                if (f.index < bytes.size()) bytes.erase(bytes.begin() + static_cast<long>(f.index));
                event(EventKind::Note, 0, bytes, "fault: byte " + std::to_string(f.index) + " dropped");
                break;
        }
    }
    if (!opt_.paced) {
        queueOutput(std::move(bytes), due);
        return;
    }
    if (!chunking.perByte) {
        const auto t = due + lineTime(bytes.size());
        queueOutput(std::move(bytes), t);
        return;
    }
    // A byte is complete only after its own line time, hence i + 1: at 9600 the bytes leave about
    // 1.04, 2.08 and 3.13 ms after due. Counting each from due keeps rounding from adding up.
    for (std::size_t i = 0; i < bytes.size(); ++i) queueOutput({bytes[i]}, due + lineTime(i + 1));
}

void SimCore::opened() {
    // Comes first because queueOutput drops everything while open_ is false, including what the
    // device may send from portOpened.
    open_ = true;
    openedAt_ = now();
    // The line starts out free, so traffic of the previous connection cannot delay this one.
    rxFree_ = openedAt_;
    event(EventKind::Open, pty_.slaveSpeed(), {});
    adapter_.portOpened();
    device_->portOpened(*this);
    publish();
}

void SimCore::closed() {
    // Whatever the program wrote before it closed belongs to that connection.
    readMaster();
    // Cleared after the last read, which may itself have queued answers, so nothing meant for this
    // connection is carried into the next. Reply faults not yet used do stay queued.
    outputs_.clear();
    deliveries_.clear();
    timers_.clear();
    adapter_.portClosed();
    device_->portClosed();
    event(EventKind::Close, 0, {});
    // Cleared last, so that the close event still shows the time since the open.
    open_ = false;
    publish();
}

void SimCore::handleInput(std::vector<std::uint8_t> bytes) {
    const std::uint32_t speed = pty_.slaveSpeed();
    // The speed is sampled when the bytes are read. With checkSpeed off, bytes count as heard at
    // whatever speed the program has set.
    const bool heard = !opt_.checkSpeed || adapter_.hears(speed);
    const TimePoint at = now();
    log_.countBytes(bytes.size(), 0);
    // Logged before the adapter sees the bytes, so the input stands ahead of the phase changes and
    // violations it causes.
    event(heard ? EventKind::Rx : EventKind::Noise, speed, bytes);
    adapter_.received(bytes, heard, at);
    publish();
}

void SimCore::readMaster() {
    std::vector<std::uint8_t> data;
    // The limit of 64 packets keeps a program that writes without pause from holding up posts and
    // due output in the loop.
    for (int i = 0; i < 64; ++i) {
        std::uint8_t status = 0;
        const auto kind = pty_.readPacket(data, status);
        if (kind == PtyMaster::ReadKind::Data) {
            handleInput(std::move(data));
            data.clear();
        } else if (kind == PtyMaster::ReadKind::Control) {
            if (status & TIOCPKT_FLUSHREAD) event(EventKind::Purge, pty_.slaveSpeed(), {}, "input");
            if (status & TIOCPKT_FLUSHWRITE) event(EventKind::Purge, pty_.slaveSpeed(), {}, "output");
        } else {
            return;
        }
    }
}

void SimCore::runDue() {
    // Taken once, so work that the callbacks schedule for later than t waits for the next pass.
    const TimePoint t = now();
    while (!deliveries_.empty() && deliveries_.front().due <= t) {
        Delivery d = std::move(deliveries_.front());
        deliveries_.pop_front();
        // The device is given the time the line finished, not the time of this pass, so a late
        // wake-up does not stretch the gaps it measures. Deliveries run ahead of timers so that a
        // timer due in the same pass already knows of this input.
        device_->received(*this, d.bytes, d.due);
    }
    while (!timers_.empty() && *timers_.begin() <= t) {
        const TimePoint due = *timers_.begin();
        // Removed before the call, because the device may set a new wake-up from inside timer.
        timers_.erase(timers_.begin());
        device_->timer(*this, std::max(due, t));
    }
    while (open_ && !outputs_.empty() && outputs_.begin()->first <= t) {
        auto node = outputs_.extract(outputs_.begin());
        auto& bytes = node.mapped();
        const long w = pty_.write(bytes.data(), bytes.size());
        if (w > 0) {
            log_.countBytes(0, static_cast<std::uint64_t>(w));
            // Only the part the program's queue accepted is logged: if 4 of 10 bytes fit, this
            // event shows 4 and the other 6 are queued again below.
            event(EventKind::Tx, adapter_.rate(), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + w));
            bytes.erase(bytes.begin(), bytes.begin() + w);
        }
        if (w < 0) {
            event(EventKind::Note, 0, bytes, "write to the program failed");
            continue;
        }
        if (!bytes.empty()) {
            // The program's input queue is full: try again shortly.
            outputs_.emplace(t + std::chrono::milliseconds(1), std::move(bytes));
            break;
        }
    }
}

void SimCore::handleInotify() {
    alignas(inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(inotifyFd_, buf, sizeof buf);
        if (n <= 0) return;
        for (ssize_t off = 0; off < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buf + off);
            if (ev->mask & IN_OPEN) {
                // Only the first opener starts a connection and only the last one ends it. For the
                // events open, open, close, close the count goes 1, 2, 1, 0, with opened() called
                // at the first and closed() at the fourth.
                if (openCount_++ == 0) opened();
                event(EventKind::Note, 0, {}, "openers " + std::to_string(openCount_));
            }
            if (ev->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
                if (openCount_ > 0 && --openCount_ == 0) closed();
                event(EventKind::Note, 0, {}, "openers " + std::to_string(openCount_));
            }
            // Records vary in length: each header is followed by len bytes of name.
            off += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        }
    }
    // Two closes by two openers in the same instant arrive as one event; the
    // hang-up on the master tells when nobody has the port open any more.
    if (open_) {
        pollfd p{pty_.fd(), POLLIN, 0};
        if (::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP)) {
            openCount_ = 0;
            closed();
            event(EventKind::Note, 0, {}, "openers 0 (hang-up)");
        }
    }
}

void SimCore::checkFallback() {
    pollfd p{pty_.fd(), POLLIN, 0};
    ::poll(&p, 1, 0);
    // The master's hang-up flag alone decides here: clear counts as open and set as closed, so
    // several openers look like one connection.
    const bool hup = (p.revents & POLLHUP) != 0;
    if (!open_ && !hup) opened();
    if (open_ && hup) closed();
}

void SimCore::run() {
    // Line time is emulated with timers: keep their slack near zero.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    while (!stop_) {
        // Control posts first, then opens and closes, then input, then due output.
        std::vector<pollfd> fds;
        fds.push_back({eventFd_, POLLIN, 0});
        if (inotifyFd_ >= 0) fds.push_back({inotifyFd_, POLLIN, 0});
        const TimePoint t = now();
        // While the port is closed the master is left out, since its hang-up would end every ppoll
        // at once and make the loop spin.
        const bool masterPolled = open_ && t >= masterPause_;
        if (masterPolled) fds.push_back({pty_.fd(), POLLIN, 0});

        // Holds the earliest time at which something is due. If it stays empty, ppoll sleeps until
        // a descriptor wakes it.
        std::optional<TimePoint> next;
        auto consider = [&](TimePoint x) { next = next ? std::min(*next, x) : x; };
        if (!outputs_.empty()) consider(outputs_.begin()->first);
        if (!deliveries_.empty()) consider(deliveries_.front().due);
        if (!timers_.empty()) consider(*timers_.begin());
        if (open_ && !masterPolled) consider(masterPause_);
        if (inotifyFd_ < 0) consider(t + kFallbackRecheck);

        timespec ts{};
        timespec* tsp = nullptr;
        if (next) {
            // Something already overdue gives a wait of zero; ppoll rejects a negative timeout.
            const auto left = std::max(SimClock::duration::zero(), *next - t);
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
            tsp = &ts;
        }
        const int r = ::ppoll(fds.data(), fds.size(), tsp, nullptr);
        // A signal is harmless: revents is still 0 in each entry, so the pass goes on to the due
        // work.
        if (r < 0 && errno != EINTR) break;

        if (fds[0].revents & POLLIN) {
            std::uint64_t v = 0;
            (void)!::read(eventFd_, &v, sizeof v);
            std::vector<std::function<void(SimCore&)>> todo;
            {
                std::lock_guard lock(postMu_);
                // Swapped out so that the functions run without the lock and may call post
                // themselves; what they post runs in the next pass.
                todo.swap(posts_);
            }
            for (auto& fn : todo) fn(*this);
        }
        if (stop_) break;
        if (inotifyFd_ >= 0) {
            if (fds[1].revents & POLLIN) handleInotify();
        } else {
            checkFallback();
        }
        // The port may have been closed since ppoll returned. The master is always the last entry
        // pushed, so back() finds it with or without inotify.
        if (masterPolled && open_) {
            const short rev = fds.back().revents;
            if (rev & POLLIN) readMaster();
            // The hang-up can show before inotify reports the close. Leaving the master out for 1
            // ms keeps the loop from spinning meanwhile.
            if ((rev & POLLHUP) && inotifyFd_ >= 0) masterPause_ = now() + std::chrono::milliseconds(1);
        }
        runDue();
    }
}

// ---------------------------------------------------------------- CradleSim

CradleSim::CradleSim(SimOptions options, std::unique_ptr<Device> device)
    : core_(std::make_unique<SimCore>(options, std::move(device))) {
    thread_ = std::thread([c = core_.get()] { c->run(); });
}

CradleSim::~CradleSim() {
    // The thread uses the core through a raw pointer, so it has to be joined before core_ is
    // destroyed. Posts still queued at this point may not run.
    core_->stop();
    if (thread_.joinable()) thread_.join();
}

const std::string& CradleSim::slavePath() const { return core_->pty().slavePath(); }
void CradleSim::post(std::function<void(SimCore&)> fn) { core_->post(std::move(fn)); }
void CradleSim::setAdapterFaults(AdapterFaults f) {
    // Returns before the loop has applied the faults; they take effect in order with other posts.
    post([f = std::move(f)](SimCore& c) { c.adapter().setFaults(f); });
}
void CradleSim::injectReplyFault(ReplyFault f) {
    post([f = std::move(f)](SimCore& c) { c.setReplyFault(f); });
}
void CradleSim::sendNow(std::vector<std::uint8_t> bytes) {
    post([b = std::move(bytes)](SimCore& c) mutable { c.sendNow(std::move(b)); });
}
Log CradleSim::log() const { return core_->logBook().snapshot(); }
bool CradleSim::waitFor(const std::function<bool(const Log&)>& pred, std::chrono::milliseconds timeout) const {
    return core_->logBook().waitFor(pred, timeout);
}
std::uint32_t CradleSim::adapterRate() const { return core_->rateSeen(); }
Phase CradleSim::phase() const { return core_->phaseSeen(); }
termios CradleSim::slaveTermios() const { return core_->pty().slaveTermios(); }
Device& CradleSim::device() { return core_->device(); }

}  // namespace cradlesim
