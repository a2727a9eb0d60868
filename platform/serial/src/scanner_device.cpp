/*
 * Turns the program's byte stream into frames, runs them against the stored files and display, and
 * sends the replies. received hands bytes to feed, which collects either a length-prefixed frame
 * or a run of 0xFF. A complete frame passes frameDone and decode, a complete burst passes resync,
 * and both end in handle, which counts, looks for a fault, executes and logs. Rejected input goes
 * to violation and gets no reply, and timer discards a frame that stopped midway. Closing the port
 * drops partial input, while files, display, counts and faults stay.
 */
#include "cradlesim/scanner_device.h"

#include <cstdio>

namespace cradlesim {

namespace {

constexpr std::uint8_t kResyncByte = 0xFF;
constexpr int kResyncLength = 4;
// All bytes of a frame, length and checksum included, add up to this modulo 256: command '5'
// travels as 03 35 6D.
constexpr std::uint8_t kFrameSum = 0xA5;
constexpr std::size_t kItemFields = 8;
// Where each field of an item record stands in a read reply: the reply puts
// both prices and the quantity before the vendor.
constexpr std::size_t kItemReadOrder[kItemFields] = {0, 1, 3, 4, 5, 2, 6, 7};

std::vector<std::uint8_t> toBytes(const std::string& s) { return {s.begin(), s.end()}; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes made readable for a log line: printable ASCII as is, the rest as \xHH.
std::string visible(std::string_view s) {
    std::string out;
    for (char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\r') {
            out += "\\r";
        } else if (b >= 0x20 && b < 0x7F && b != '\\') {
            // A backslash takes the hex form \x5C, so one in the data cannot be mistaken for the
            // start of an escape.
            out.push_back(ch);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

std::string hexBytes(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    for (std::uint8_t b : bytes) {
        // A space, two digits and the terminator fill this exactly.
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        out += hex;
    }
    return out;
}

// The text of a stored field from a token of a write: "~" alone is an empty
// field, any other "~" stood for a space.
std::string fieldOfToken(std::string token) {
    if (token == "~") return {};
    // No '~' of a token survives, so in a record stored by a write the '~' that joinedForRead puts
    // between fields is unambiguous. "RED~MUG" is stored as "RED MUG".
    for (char& c : token)
        if (c == '~') c = ' ';
    return token;
}

std::string joinedForRead(int file, const ScanFields& stored) {
    ScanFields order;
    if (file == 5) {
        ScanFields padded = stored;
        // Short item records are padded so that the fixed order can index all eight positions.
        // Fields a to h leave as a~b~d~e~f~c~g~h.
        if (padded.size() < kItemFields) padded.resize(kItemFields);
        for (std::size_t i : kItemReadOrder) order.push_back(padded[i]);
        // Fields beyond the eighth follow in the order they were stored.
        order.insert(order.end(), padded.begin() + kItemFields, padded.end());
    } else {
        order = stored;
    }
    std::string out;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0) out.push_back('~');
        out += order[i];
    }
    return out;
}

}  // namespace

// Ignore is the default action, so an untouched fault will do.
ScannerFault ScannerFault::ignore() { return {}; }
ScannerFault ScannerFault::dropReply() {
    ScannerFault f;
    f.action = Action::DropReply;
    return f;
}
ScannerFault ScannerFault::delay(double ms) {
    ScannerFault f;
    f.action = Action::Delay;
    f.delayMs = ms;
    return f;
}
ScannerFault ScannerFault::inChunks(Reply chunks) {
    ScannerFault f;
    f.action = Action::Chunks;
    f.chunks = std::move(chunks);
    return f;
}
ScannerFault ScannerFault::replace(std::string bytes) {
    ScannerFault f;
    f.action = Action::Replace;
    f.replacement = std::move(bytes);
    return f;
}

const char* actionName(ScannerFault::Action a) {
    switch (a) {
        case ScannerFault::Action::Ignore: return "ignore";
        case ScannerFault::Action::DropReply: return "drop reply";
        case ScannerFault::Action::Delay: return "delay";
        case ScannerFault::Action::Chunks: return "chunks";
        case ScannerFault::Action::Replace: return "replace";
    }
    return "?";
}

std::string formatFrame(const ScannerFrame& f) {
    char head[96];
    std::snprintf(head, sizeof head, "%10.3f %6u '%c'", f.tMs, f.rate, f.command);
    std::string line = head;
    if (f.file >= 0) line += " file " + std::to_string(f.file);
    if (f.record >= 0) line += " rec " + std::to_string(f.record);
    if (f.line >= 0) line += " at " + std::to_string(f.line) + "," + std::to_string(f.column);
    for (const auto& field : f.fields) line += " [" + visible(field) + "]";
    if (!f.text.empty()) line += " \"" + visible(f.text) + "\"";
    line += " -> \"" + visible(f.reply) + "\"";
    if (!f.fault.empty()) line += " (" + f.fault + ")";
    return line + " |" + hexBytes(f.bytes);
}

// Sync mode starts off; until portOpened or setSyncMode turns it on, frames are logged without a
// reply.
ScannerDevice::ScannerDevice(ScannerOptions options)
    : opt_(options), start_(SimClock::now()), free_(options.freeStart) {}

double ScannerDevice::msSinceStart(TimePoint t) const { return Millis(t - start_).count(); }

// Charged when a record is stored and refunded when it goes, so both sides must use this sum. With
// an overhead of 16, {"4711", "2"} costs 16 + 4 + 1 = 21.
std::int64_t ScannerDevice::cost(const ScanFields& fields, std::int64_t overhead) {
    std::int64_t c = overhead;
    for (const auto& f : fields) c += static_cast<std::int64_t>(f.size());
    return c;
}

void ScannerDevice::portOpened(DeviceIo&) {
    // Each opening starts from the option again, whatever command '5' or setSyncMode did before.
    syncMode_ = opt_.syncOnOpen;
    partial_.clear();
    burst_ = 0;
}

void ScannerDevice::portClosed() {
    partial_.clear();
    burst_ = 0;
}

void ScannerDevice::received(DeviceIo& io, std::span<const std::uint8_t> bytes, TimePoint at) {
    const auto gap = std::chrono::duration_cast<SimClock::duration>(Millis(opt_.frameGapMs));
    const bool pending = !partial_.empty() || burst_ > 0;
    // Tested before the new bytes are fed, so a late byte starts a new frame instead of completing
    // a stale one, even when the timer has not run yet.
    if (pending && at - lastRx_ > gap) dropPartial(io, "a pause inside the frame");
    lastRx_ = at;
    for (std::uint8_t b : bytes) feed(io, b, at);
    // Without this wake-up, a frame whose rest never comes would stay pending until the next byte.
    if (!partial_.empty() || burst_ > 0) io.wakeAt(at + gap);
}

void ScannerDevice::timer(DeviceIo& io, TimePoint now) {
    const auto gap = std::chrono::duration_cast<SimClock::duration>(Millis(opt_.frameGapMs));
    // Every unfinished piece asks for its own wake-up, so one may come after newer bytes have
    // arrived; the age test then lets it pass and leaves the decision to the later wake-up. One
    // that comes exactly at the gap must still drop the frame, hence >=.
    if ((!partial_.empty() || burst_ > 0) && now - lastRx_ >= gap) dropPartial(io, "a pause inside the frame");
}

void ScannerDevice::feed(DeviceIo& io, std::uint8_t b, TimePoint at) {
    if (burst_ > 0) {
        if (b == kResyncByte) {
            if (++burst_ == kResyncLength) {
                burst_ = 0;
                resync(io, at);
            }
            return;
        }
        violation(io, at, "resynchronisation burst cut short after " + std::to_string(burst_) + " bytes",
                  std::vector<std::uint8_t>(static_cast<std::size_t>(burst_), kResyncByte));
        burst_ = 0;  // the byte starts a frame
    }
    // 0xFF counts as a burst only between frames; inside one it is ordinary data. As a first byte
    // it is never taken for a length, so a length byte can be 0xFE at most.
    if (partial_.empty() && b == kResyncByte) {
        burst_ = 1;
        return;
    }
    partial_.push_back(b);
    if (partial_.size() < 2) return;
    // Command 2 counts its length byte one short.
    const std::size_t total = partial_[0] + (partial_[1] == '2' ? 1u : 0u);
    // Length, command and checksum are the minimum, and decode relies on it when it cuts two bytes
    // off the front and one off the end. A command '2' frame for record 12 of file 0 has 7 bytes
    // and announces 6.
    if (total < 3) {
        violation(io, at, "length byte too small for a frame", partial_);
        partial_.clear();
        return;
    }
    if (partial_.size() == total) frameDone(io, at);
}

void ScannerDevice::dropPartial(DeviceIo& io, const char* why) {
    std::vector<std::uint8_t> bytes = partial_;
    // A frame and a burst are never pending together, so this fills an empty list. Only the count
    // of a burst was kept, and its bytes are rebuilt from that.
    if (burst_ > 0) bytes.assign(static_cast<std::size_t>(burst_), kResyncByte);
    partial_.clear();
    burst_ = 0;
    violation(io, io.now(), std::string("partial frame dropped: ") + why, std::move(bytes));
}

void ScannerDevice::frameDone(DeviceIo& io, TimePoint at) {
    ScannerFrame f;
    f.tMs = msSinceStart(at);
    f.rate = io.rate();
    f.bytes = std::move(partial_);
    // A moved-from vector has no guaranteed content, and feed needs it empty to take the next byte
    // as a length.
    partial_.clear();
    std::uint8_t sum = 0;
    for (std::uint8_t b : f.bytes) sum = static_cast<std::uint8_t>(sum + b);
    // A frame rejected here or in decode never reaches handle, so it is not counted and does not
    // shift the ordinals that faults go by.
    if (sum != kFrameSum) {
        violation(io, at, "bad checksum", f.bytes);
        return;
    }
    f.command = static_cast<char>(f.bytes[1]);
    if (!decode(io, f, at)) return;
    handle(io, std::move(f));
}

void ScannerDevice::resync(DeviceIo& io, TimePoint at) {
    ScannerFrame f;
    f.tMs = msSinceStart(at);
    f.rate = io.rate();
    // A framed command byte 'R' is rejected by decode as unknown, so in handle 'R' can only mean a
    // burst.
    f.command = 'R';
    f.bytes.assign(kResyncLength, kResyncByte);
    handle(io, std::move(f));
}

bool ScannerDevice::decode(DeviceIo& io, ScannerFrame& f, TimePoint at) {
    // The payload after the command digit, before the checksum.
    const std::string p(f.bytes.begin() + 2, f.bytes.end() - 1);
    auto malformed = [&](const std::string& why) {
        violation(io, at, std::string("command '") + f.command + "': " + why, f.bytes);
        return false;
    };
    auto takeFile = [&](char c) {
        if (c < '0' || c > '6') return false;
        f.file = c - '0';
        return true;
    };
    // Digits from `from` up to `end`: the record number.
    auto takeRecord = [&](std::size_t from, std::size_t end) {
        // Eighteen digits at most: 999999999999999999 still fits a signed 64-bit number, so the
        // loop cannot overflow.
        if (end <= from || end - from > 18) return false;
        std::int64_t n = 0;
        for (std::size_t i = from; i < end; ++i) {
            if (!isDigit(p[i])) return false;
            n = n * 10 + (p[i] - '0');
        }
        f.record = n;
        return true;
    };
    switch (f.command) {
        case '0':
        case '1':
            if (p.size() != 1 || !takeFile(p[0])) return malformed("a file digit expected");
            return true;
        case '2':
            if (p.size() < 3 || !takeFile(p[0]) || p.back() != '~' || !takeRecord(1, p.size() - 1))
                return malformed("file digit, record number and '~' expected");
            return true;
        case '3': {
            const std::size_t space = p.find(' ');
            if (p.empty() || !takeFile(p[0]) || space == std::string::npos || !takeRecord(1, space))
                return malformed("file digit, record number and a space expected");
            const std::string rest = p.substr(space + 1);
            if (!rest.empty()) {
                std::size_t from = 0;
                for (;;) {
                    // Every single space separates, so two in a row or one at the end give an
                    // empty field. For the last token next is npos, and substr clips the length to
                    // what is left.
                    const std::size_t next = rest.find(' ', from);
                    f.fields.push_back(fieldOfToken(rest.substr(from, next - from)));
                    if (next == std::string::npos) break;
                    from = next + 1;
                }
            }
            // Unlike the malformed cases, a wrong field count still returns true: the frame is
            // executed, answered and counted.
            const std::size_t want = f.file == 5 ? kItemFields : 2;
            if (f.fields.size() != want)
                violation(io, at,
                          "file " + std::to_string(f.file) + " written with " + std::to_string(f.fields.size()) +
                              " fields, " + std::to_string(want) + " expected; stored as received",
                          f.bytes);
            return true;
        }
        case '4':
            if (p.size() < 2 || !isDigit(p[0]) || p[1] < '1' || p[1] > '6')
                return malformed("a column digit and a line digit 1-6 expected");
            f.column = p[0] - '0';
            f.line = p[1] - '0';
            f.text = p.substr(2);
            return true;
        case '5':
            if (!p.empty()) return malformed("no payload expected");
            return true;
        case '6':
            if (p.size() != 1) return malformed("one level character expected");
            f.text = p;
            return true;
        default:
            return malformed("unknown command");
    }
}

// Relies on decode having accepted the frame: file and line are used as indexes here without
// another check.
std::string ScannerDevice::execute(ScannerFrame& f) {
    const std::string yes = "True\r";
    switch (f.command) {
        case '0':
            return std::to_string(files_[static_cast<std::size_t>(f.file)].size()) + "\r";
        case '1': {
            ScanFile& file = files_[static_cast<std::size_t>(f.file)];
            // The refund needs the records, so it comes before the clear.
            for (const auto& r : file) free_ += cost(r, opt_.recordOverhead);
            file.clear();
            return yes;
        }
        case '2': {
            const ScanFile& file = files_[static_cast<std::size_t>(f.file)];
            // Records count from 0: in a file of 3, number 3 is the first to get this answer.
            if (f.record >= static_cast<std::int64_t>(file.size())) return "FALSE\r";
            return joinedForRead(f.file, file[static_cast<std::size_t>(f.record)]) + "\r";
        }
        case '3': {
            // Always appended: the program numbers every write 0.
            const std::int64_t c = cost(f.fields, opt_.recordOverhead);
            // A record that costs exactly what is left is still stored. With 2000000 free, one
            // costing 21 is answered "1999979".
            if (c > free_) return "0\r";
            files_[static_cast<std::size_t>(f.file)].push_back(f.fields);
            free_ -= c;
            return std::to_string(free_) + "\r";
        }
        case '4': {
            std::string& line = display_[static_cast<std::size_t>(f.line - 1)];
            const std::size_t col = static_cast<std::size_t>(f.column);
            // Pads with spaces up to the end of the new text, so that replace finds its column
            // inside the line; what stands outside the written span is kept. "AB" with "X" at
            // column 4 becomes "AB  X".
            if (line.size() < col + f.text.size()) line.resize(col + f.text.size(), ' ');
            line.replace(col, f.text.size(), f.text);
            return yes;
        }
        // handle tested syncMode_ before this ran, so the reply to this frame still goes out.
        case '5':
            syncMode_ = false;  // silent until the port is opened again
            return yes;
        case '6':
            level_ = f.text;
            return yes;
        default:  // 'R'
            return yes;
    }
}

const ScannerFault* ScannerDevice::faultFor(char command, int ordinal, int anyOrdinal) const {
    // Exact ordinals come first, and even one set for '*' goes ahead of an onward fault of the
    // command itself.
    if (auto it = faults_.find({command, ordinal}); it != faults_.end()) return &it->second;
    if (auto it = faults_.find({'*', anyOrdinal}); it != faults_.end()) return &it->second;
    // The onward fault that started last at or before this frame.
    auto onward = [&](char c, int n) -> const ScannerFault* {
        const ScannerFault* found = nullptr;
        // The map is sorted by command, then ordinal, so the last match has the highest start:
        // with onward faults from 2 and 5, frame 4 gets the first and frame 6 the second.
        for (const auto& [key, fault] : onwardFaults_)
            if (key.first == c && key.second <= n) found = &fault;
        return found;
    };
    if (const ScannerFault* f = onward(command, ordinal)) return f;
    return onward('*', anyOrdinal);
}

void ScannerDevice::handle(DeviceIo& io, ScannerFrame f) {
    // Counted before the sync test, so unanswered frames advance the ordinals too. '*' runs over
    // all commands: after two '0' frames, the first '3' has ordinal 1 and anyOrdinal 3.
    const int ordinal = ++counts_[f.command];
    const int anyOrdinal = ++counts_['*'];
    if (!syncMode_) {
        f.fault = "not in sync mode";
        frames_.push_back(std::move(f));
        return;
    }
    const ScannerFault* fault = faultFor(f.command, ordinal, anyOrdinal);
    if (fault == nullptr) {
        f.reply = execute(f);
        io.send(toBytes(f.reply), Millis(0));
        frames_.push_back(std::move(f));
        return;
    }
    f.fault = actionName(fault->action);
    if (fault->action != ScannerFault::Action::Ignore) {
        // The command takes effect whatever becomes of its reply, so a write whose reply is
        // dropped is stored all the same.
        const std::string reply = execute(f);
        switch (fault->action) {
            case ScannerFault::Action::DropReply:
                // f.reply stays empty, as nothing is sent; the withheld bytes appear only in the
                // fault text.
                f.fault += " of \"" + visible(reply) + "\"";
                break;
            case ScannerFault::Action::Delay:
                f.fault += " " + std::to_string(static_cast<long>(fault->delayMs)) + " ms";
                f.reply = reply;
                io.send(toBytes(reply), Millis(fault->delayMs));
                break;
            case ScannerFault::Action::Chunks:
                for (const auto& chunk : fault->chunks) {
                    // The log joins the chunks in list order, whatever their offsets.
                    f.reply.append(chunk.bytes.begin(), chunk.bytes.end());
                    io.send(chunk.bytes, Millis(chunk.offsetMs));
                }
                break;
            case ScannerFault::Action::Replace:
                f.reply = fault->replacement;
                io.send(toBytes(f.reply), Millis(0));
                break;
            case ScannerFault::Action::Ignore:
                break;
        }
    }
    io.note("scanner: " + formatFrame(f));
    frames_.push_back(std::move(f));
}

void ScannerDevice::violation(DeviceIo& io, TimePoint at, std::string text, std::vector<std::uint8_t> bytes) {
    // Must come before the moves below, which take text and bytes away.
    io.note("scanner violation: " + text + " |" + hexBytes(bytes));
    violations_.push_back({msSinceStart(at), std::move(text), std::move(bytes)});
}

void ScannerDevice::setFile(int file, ScanFile records) {
    ScanFile& f = files_.at(static_cast<std::size_t>(file));
    // The old records are refunded before the new ones are charged. Room is not checked as in
    // command '3', so a large set can take free_ below zero, and later writes are then answered
    // "0".
    for (const auto& r : f) free_ += cost(r, opt_.recordOverhead);
    f = std::move(records);
    for (const auto& r : f) free_ -= cost(r, opt_.recordOverhead);
}

// Setting the same command and ordinal again replaces the earlier fault; an exact and an onward
// one for the same pair are kept side by side.
void ScannerDevice::setFault(char command, int ordinal, ScannerFault f, bool onward) {
    (onward ? onwardFaults_ : faults_)[{command, ordinal}] = std::move(f);
}

void ScannerDevice::clearFaults() {
    // The counts stay, so the ordinal of a fault set after this must continue from receivedCount:
    // after 3 frames of a command, its next one is 4.
    faults_.clear();
    onwardFaults_.clear();
}

int ScannerDevice::receivedCount(char command) const {
    const auto it = counts_.find(command);
    return it == counts_.end() ? 0 : it->second;
}

std::string ScannerDevice::dump() const {
    std::string out;
    // All frames come first, then all violations. Both carry times since start_, which is how to
    // put them in one order.
    for (const auto& f : frames_) out += formatFrame(f) + "\n";
    for (const auto& v : violations_) {
        char head[32];
        std::snprintf(head, sizeof head, "%10.3f", v.tMs);
        out += std::string(head) + " violation: " + v.text + " |" + hexBytes(v.bytes) + "\n";
    }
    return out;
}

}  // namespace cradlesim
