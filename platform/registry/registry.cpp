/*
 * Keeps a registry hive in memory as a flat list of keys with their values and stores it as a .reg
 * text file, one file per hive. Load reads the whole file and hands it to Parse; Save writes the
 * text from Serialize to a temporary file and renames it over the old one. Update_Hive runs Load,
 * a caller's change and Save under an exclusive lock, so changes that other processes may also
 * make belong there: Save alone writes back whatever was loaded, over anything stored since.
 * Read_Value takes no lock, because the rename shows a reader either the old file or the new one.
 * Failures travel as Registry_Error.
 */
#include "registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace registry {
namespace {

constexpr const char* kHeader = "Windows Registry Editor Version 5.00";

// Folds ASCII letters only, whatever the locale; other bytes, such as those of accented UTF-8
// letters, must match exactly.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_text(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

// Key paths compare without case and without stray backslashes at the ends.
std::string clean_path(const std::string& path) {
    size_t b = 0, e = path.size();
    while (b < e && path[b] == '\\') ++b;
    while (e > b && path[e - 1] == '\\') --e;
    return path.substr(b, e - b);
}

// True for keys strictly below parent, not for parent itself. The backslash test keeps siblings
// apart: "Software\AppX" has an 'X' where "Software\App" ends, so it is not under it. Both paths
// must already be cleaned.
bool is_under(const std::string& path, const std::string& parent) {
    if (path.size() <= parent.size() || path[parent.size()] != '\\') return false;
    return same_text(path.substr(0, parent.size()), parent);
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Being noreturn, it can end a function that has to return a value, as in read_quoted and
// parse_data.
[[noreturn]] void fail_at(int line, const std::string& what) {
    throw Registry_Error("registry line " + std::to_string(line) + ": " + what);
}

// Reads a quoted name or text starting at s[pos] == '"'; pos ends after the
// closing quote. Backslash escapes \\ and \".
std::string read_quoted(const std::string& s, size_t& pos, int line) {
    std::string out;
    ++pos;
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"') return out;
        // The character after a backslash is taken as it is, so \n yields the letter n and not a
        // line break. A backslash with nothing after it ends in the unterminated error.
        if (c == '\\') {
            if (pos >= s.size()) break;
            out += s[pos++];
        } else {
            out += c;
        }
    }
    fail_at(line, "unterminated quoted text");
}

// Escapes just what read_quoted undoes. A line break would pass through and split the line, which
// is why format_data keeps such text away from here.
std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = fold(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Items have one or two digits: "0d,a" gives the bytes 13 and 10. Empty items are skipped, so a
// trailing comma or an empty list is accepted.
std::string parse_hex_bytes(const std::string& list, int line) {
    std::string out;
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ',')) {
        item = trim(item);
        if (item.empty()) continue;
        if (item.size() > 2 || hex_digit(item[0]) < 0 || (item.size() == 2 && hex_digit(item[1]) < 0))
            fail_at(line, "bad hex byte '" + item + "'");
        int v = hex_digit(item[0]);
        if (item.size() == 2) v = v * 16 + hex_digit(item[1]);
        out += static_cast<char>(v);
    }
    return out;
}

std::string hex_list(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Without the unsigned cast a byte from 0x80 up could be negative, and the shift below
        // would index before the digit table.
        auto b = static_cast<unsigned char>(bytes[i]);
        if (i) out += ',';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

Value parse_data(const std::string& data, int line) {
    if (!data.empty() && data[0] == '"') {
        size_t pos = 0;
        std::string text = read_quoted(data, pos, line);
        // Only blanks may follow the closing quote.
        if (!trim(data.substr(pos)).empty()) fail_at(line, "text after the value");
        return Value::sz(text);
    }
    if (data.rfind("dword:", 0) == 0) {
        std::string digits = trim(data.substr(6));
        // Eight hex digits are exactly 32 bits, so the limit keeps v from overflowing.
        if (digits.empty() || digits.size() > 8) fail_at(line, "bad dword");
        uint32_t v = 0;
        for (char c : digits) {
            int d = hex_digit(c);
            if (d < 0) fail_at(line, "bad dword");
            v = v * 16 + static_cast<uint32_t>(d);
        }
        return Value::dword(v);
    }
    if (data.rfind("hex:", 0) == 0) return Value{Value_Type::Binary, parse_hex_bytes(data.substr(4), line)};
    if (data.rfind("hex(", 0) == 0) {
        size_t close = data.find("):");
        if (close == std::string::npos) fail_at(line, "bad hex type");
        std::string t = data.substr(4, close - 4);
        uint32_t type = 0;
        if (t.empty()) fail_at(line, "bad hex type");
        for (char c : t) {
            int d = hex_digit(c);
            if (d < 0) fail_at(line, "bad hex type");
            type = type * 16 + static_cast<uint32_t>(d);
        }
        // The type number is kept even when Value_Type has no name for it; format_data writes it
        // back in the same hex(n) form.
        return Value{static_cast<Value_Type>(type), parse_hex_bytes(data.substr(close + 2), line)};
    }
    fail_at(line, "unknown value form");
}

// Picks the most readable form that parse_data turns back into the same type and bytes. Quoted
// text implies one NUL at the end, so text without it, with a NUL inside or with a line break goes
// to the hex(n) form.
std::string format_data(const Value& v) {
    if (v.type == Value_Type::Sz && !v.data.empty() && v.data.back() == '\0' &&
        v.data.find('\0') == v.data.size() - 1 && v.data.find('\n') == std::string::npos)
        return quote(v.data.substr(0, v.data.size() - 1));
    // A Dword whose data is not four bytes long gives no number here and falls through to hex(n),
    // which keeps its bytes.
    if (auto d = v.as_dword()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", *d);
        return buf;
    }
    if (v.type == Value_Type::Binary) return "hex:" + hex_list(v.data);
    char buf[24];
    std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
    return buf + hex_list(v.data);
}

}  // namespace

// The stored data includes the closing NUL, so "ab" takes three bytes; format_data relies on it.
Value Value::sz(const std::string& text) { return Value{Value_Type::Sz, text + '\0'}; }

// Stores the low byte first on every host: 0x12345678 becomes 78 56 34 12.
Value Value::dword(uint32_t n) {
    std::string d(4, '\0');
    for (int i = 0; i < 4; ++i) d[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return Value{Value_Type::Dword, d};
}

std::optional<uint32_t> Value::as_dword() const {
    if (type != Value_Type::Dword || data.size() != 4) return std::nullopt;
    uint32_t n = 0;
    // Starts at the highest byte and shifts it up. The unsigned cast stops a byte from 0x80 up
    // from setting all the bits above it.
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(data[static_cast<size_t>(i)]);
    return n;
}

// The first variable that is set and not empty wins; an empty one counts as unset. With no HOME
// the folder is relative to the working directory.
std::filesystem::path Registry_Dir() {
    if (const char* d = std::getenv("LODESTAR_REGISTRY_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        return std::filesystem::path(x) / "lodestar-registry";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".config" / "lodestar-registry";
}

// The name serves both as the file name and in each key line, so Parse_Hive must accept it or a
// saved hive could not be loaded again.
const char* Hive_Name(Hive hive) {
    return hive == Hive::Local_Machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::optional<Hive> Parse_Hive(const std::string& name) {
    if (same_text(name, "HKEY_LOCAL_MACHINE") || same_text(name, "HKLM")) return Hive::Local_Machine;
    if (same_text(name, "HKEY_CURRENT_USER") || same_text(name, "HKCU")) return Hive::Current_User;
    return std::nullopt;
}

Hive_File::Hive_File(Hive hive) : hive_(hive) {}

static std::filesystem::path hive_path(const std::filesystem::path& dir, Hive hive) {
    return dir / (std::string(Hive_Name(hive)) + ".reg");
}

namespace {

// Reads errno when called, so code that cleans up before throwing has to take this text before its
// close or unlink, which may change errno.
std::string errno_text() { return std::strerror(errno); }

// Creates dir and its parents; the folders made here are 0700 (hives are per user).
void make_private_dir(const std::filesystem::path& dir) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return;
    // Parents come first; the recursion stops at an existing folder, at the root or at a relative
    // path with no parent.
    if (dir.has_parent_path() && dir.parent_path() != dir) make_private_dir(dir.parent_path());
    // EEXIST is accepted because another process may create the folder between the check and this
    // call.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw Registry_Error("cannot create " + dir.string() + ": " + errno_text());
}

// A write may take only part of the bytes, so it goes on from where the last one stopped, and
// repeats one that a signal interrupted.
bool write_all(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Syncs a folder so that a rename in it survives a crash.
void sync_dir(const std::filesystem::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Not reported: by now the rename has taken effect, and only its survival of a crash is less
    // sure.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// Drops the old content first, so after an exception the object does not hold the earlier keys any
// more.
void Hive_File::Load(const std::filesystem::path& dir) {
    keys_.clear();
    auto file = hive_path(dir, hive_);
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return;   // a hive that was never written is empty
        throw Registry_Error("cannot read " + file.string() + ": " + errno_text());
    }
    std::string text;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::string why = errno_text();
            ::close(fd);
            throw Registry_Error("cannot read " + file.string() + ": " + why);
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    // Parse knows only line numbers; the file name is added here.
    try {
        Parse(text);
    } catch (const Registry_Error& e) {
        throw Registry_Error(file.string() + ": " + e.what());
    }
}

// The temporary file lies in the same folder, so the rename stays within one file system and
// replaces the target in one step. The data is synced before the rename; otherwise a crash could
// leave the final name on incomplete content.
void Hive_File::Save(const std::filesystem::path& dir) const {
    make_private_dir(dir);
    auto target = hive_path(dir, hive_);
    auto tmp = target;
    // The process id keeps two processes from writing the same temporary file.
    tmp += ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw Registry_Error("cannot write " + tmp.string() + ": " + errno_text());
    // The mode given to open counts only when the file is created, so fchmod also covers one left
    // by an earlier run. The chain stops at the first failure, which leaves errno describing that
    // step.
    bool ok = ::fchmod(fd, 0600) == 0 && write_all(fd, Serialize()) && ::fsync(fd) == 0;
    std::string why = ok ? std::string() : errno_text();
    // Close can report a late write error. It counts only when nothing failed before, so the first
    // reason is the one kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno_text();
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        throw Registry_Error("cannot write " + tmp.string() + ": " + why);
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        why = errno_text();
        ::unlink(tmp.c_str());
        throw Registry_Error("cannot replace " + target.string() + ": " + why);
    }
    sync_dir(dir);
}

// Lines take effect in order: a later value replaces an earlier one, and a deletion affects only
// what was read before it. Text with nothing but blank lines and comments gives an empty hive,
// even without a header.
void Hive_File::Parse(const std::string& text) {
    keys_.clear();
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    std::string current;
    bool in_key = false;
    bool header_seen = false;
    while (std::getline(in, raw)) {
        ++line;
        // Errors in a continued hex list name the line where the entry began.
        int start_line = line;
        std::string s = trim(raw);
        // Hex lists may continue on the next line after a trailing backslash.
        while (!s.empty() && s.back() == '\\' && s.find("hex") != std::string::npos) {
            s.pop_back();
            std::string next;
            if (!std::getline(in, next)) break;
            ++line;
            s += trim(next);
        }
        if (s.empty() || s[0] == ';') continue;
        if (!header_seen) {
            // A UTF-8 byte order mark is three bytes beginning with EF; it is cut off so that the
            // header compares equal.
            if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF) s = trim(s.substr(3));
            if (s != kHeader && s != "REGEDIT4") fail_at(start_line, "missing header line");
            header_seen = true;
            continue;
        }
        if (s[0] == '[') {
            if (s.back() != ']') fail_at(start_line, "unterminated key line");
            // For "[-HKEY_CURRENT_USER\Software\App]" remove becomes true, hive is
            // "HKEY_CURRENT_USER" and current is "Software\App". A line with the hive name alone
            // gives the empty path, the hive's root.
            std::string full = s.substr(1, s.size() - 2);
            bool remove = !full.empty() && full[0] == '-';
            if (remove) full.erase(0, 1);
            size_t slash = full.find('\\');
            std::string hive = full.substr(0, slash);
            auto h = Parse_Hive(hive);
            if (!h || *h != hive_) fail_at(start_line, "key of another hive: " + hive);
            current = slash == std::string::npos ? std::string() : clean_path(full.substr(slash + 1));
            if (remove) {
                Remove_Key(current);
                // No key is open after a deletion, so a value line that follows directly is an
                // error.
                in_key = false;
            } else {
                // A key listed twice is merged into its first entry.
                if (!find(current)) keys_.push_back(Key{current, {}});
                in_key = true;
            }
            continue;
        }
        if (!in_key) fail_at(start_line, "value outside a key");
        std::string name;
        size_t pos = 0;
        // The @ stands for the key's default value, which is stored under the empty name.
        if (s[0] == '@') {
            pos = 1;
        } else if (s[0] == '"') {
            name = read_quoted(s, pos, start_line);
        } else {
            fail_at(start_line, "value line must start with a quoted name or @");
        }
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
        if (pos >= s.size() || s[pos] != '=') fail_at(start_line, "missing '='");
        std::string data = trim(s.substr(pos + 1));
        // Only a bare dash deletes; the text "-" still has its quotes at this point.
        if (data == "-") {
            Remove_Value(current, name);
            continue;
        }
        // Uses set_value and not Set, since Set refuses the empty path and the file may hold
        // values at the hive's root.
        set_value(current, name, parse_data(data, start_line));
    }
    if (!header_seen && !keys_.empty()) fail_at(1, "missing header line");
}

// Keys and values keep their stored order, and a key without values still gets its line, so empty
// keys survive a save.
std::string Hive_File::Serialize() const {
    std::string out = std::string(kHeader) + "\n";
    for (const Key& k : keys_) {
        out += "\n[";
        out += Hive_Name(hive_);
        if (!k.path.empty()) {
            out += '\\';
            out += k.path;
        }
        out += "]\n";
        for (const Named_Value& v : k.values) {
            out += v.name.empty() ? std::string("@") : quote(v.name);
            out += '=';
            out += format_data(v.value);
            out += '\n';
        }
    }
    return out;
}

// The pointer leads into keys_ and is good only until a key is added or removed.
Key* Hive_File::find(const std::string& key_path) {
    std::string p = clean_path(key_path);
    for (Key& k : keys_)
        if (same_text(k.path, p)) return &k;
    return nullptr;
}

const Key* Hive_File::find(const std::string& key_path) const {
    return const_cast<Hive_File*>(this)->find(key_path);
}

// Parents need no entry of their own: with only "Software\Lode\Recent" stored, "Software\Lode"
// exists too, though find does not return it.
bool Hive_File::Key_Exists(const std::string& key_path) const {
    if (find(key_path)) return true;
    std::string p = clean_path(key_path);
    for (const Key& k : keys_)
        if (is_under(k.path, p)) return true;   // a parent of a stored key exists too
    return false;
}

// A missing key and a missing value give the same empty answer.
std::optional<Value> Hive_File::Get(const std::string& key_path, const std::string& name) const {
    const Key* k = find(key_path);
    if (!k) return std::nullopt;
    for (const Named_Value& v : k->values)
        if (same_text(v.name, name)) return v.value;
    return std::nullopt;
}

namespace {

// A path that names a key below the hive's root: not empty, no empty component.
void check_key_path(const std::string& key_path) {
    // Backslashes at the ends are gone after cleaning, so a double one left over marks an empty
    // component inside the path.
    std::string p = clean_path(key_path);
    if (p.empty()) throw Registry_Error("empty key path");
    if (p.find("\\\\") != std::string::npos)
        throw Registry_Error("empty component in key path '" + key_path + "'");
}

// Sorting by capitals puts an underscore after the letters; with small letters it would come
// before them.
std::string upper_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

void Hive_File::Set(const std::string& key_path, const std::string& name, const Value& value) {
    check_key_path(key_path);
    set_value(key_path, name, value);
}

// Adds the key when needed. An existing value is replaced in place and keeps its position and the
// spelling of its name.
void Hive_File::set_value(const std::string& key_path, const std::string& name, const Value& value) {
    Key* k = find(key_path);
    if (!k) {
        keys_.push_back(Key{clean_path(key_path), {}});
        k = &keys_.back();
    }
    for (Named_Value& v : k->values) {
        if (same_text(v.name, name)) {
            v.value = value;
            return;
        }
    }
    k->values.push_back(Named_Value{name, value});
}

// Adds only the named key; Key_Exists and Subkeys derive its parents from the path.
void Hive_File::Create_Key(const std::string& key_path) {
    check_key_path(key_path);
    if (!find(key_path)) keys_.push_back(Key{clean_path(key_path), {}});
}

// Lists direct children only, including those known just as part of a deeper path.
std::vector<std::string> Hive_File::Subkeys(const std::string& key_path) const {
    std::string parent = clean_path(key_path);
    std::vector<std::string> names;
    for (const Key& k : keys_) {
        size_t start = 0;
        if (!parent.empty()) {
            if (!is_under(k.path, parent)) continue;
            start = parent.size() + 1;
        } else if (k.path.empty()) {
            continue;
        }
        // With parent "Software" and path "Software\Lode\Recent", start is 9 and the next
        // backslash is at 13, so the name is the four characters "Lode". Without another backslash
        // the count is huge and substr stops at the end.
        std::string name = k.path.substr(start, k.path.find('\\', start) - start);
        if (name.empty()) continue;
        // Several stored keys can share one child; the spelling met first is kept.
        bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return same_text(n, name); });
        if (!seen) names.push_back(name);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return upper_ascii(a) < upper_ascii(b); });
    return names;
}

// The key stays, even when its last value goes.
bool Hive_File::Remove_Value(const std::string& key_path, const std::string& name) {
    Key* k = find(key_path);
    if (!k) return false;
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
        if (same_text(it->name, name)) {
            k->values.erase(it);
            return true;
        }
    }
    return false;
}

// Takes the keys below along with the key; false when nothing matched.
bool Hive_File::Remove_Key(const std::string& key_path) {
    std::string p = clean_path(key_path);
    auto before = keys_.size();
    std::erase_if(keys_, [&](const Key& k) { return same_text(k.path, p) || is_under(k.path, p); });
    return keys_.size() != before;
}

// The lock is on a file of its own because Save replaces the hive file: a lock on that would stay
// with the old file while others lock the new one. The change runs on freshly loaded data, and
// nothing is written when it returns false.
void Update_Hive(Hive hive, const std::function<bool(Hive_File&)>& change, const std::filesystem::path& dir) {
    make_private_dir(dir);
    auto lock_path = hive_path(dir, hive);
    lock_path += ".lock";
    int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw Registry_Error("cannot open " + lock_path.string() + ": " + errno_text());
    // Waits without limit. A change must not call Update_Hive for the same hive and folder: the
    // inner call opens the lock file anew and would wait for the outer one forever.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        std::string why = errno_text();
        ::close(fd);
        throw Registry_Error("cannot lock " + lock_path.string() + ": " + why);
    }
    try {
        Hive_File file(hive);
        file.Load(dir);
        if (change(file)) file.Save(dir);
    } catch (...) {
        ::close(fd);
        // Closing the descriptor releases the lock, also when loading, the change or saving
        // throws.
        throw;
    }
    ::close(fd);
}

// An unreadable or malformed hive looks the same as a missing value, so callers needing the reason
// must use Load themselves.
std::optional<Value> Read_Value(Hive hive, const std::string& key_path, const std::string& name) {
    try {
        Hive_File f(hive);
        f.Load();
        return f.Get(key_path, name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace registry
