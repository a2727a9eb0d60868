// Registry stand-in: the two hives HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER,
// each kept as one text file in the .reg format ("HKEY_LOCAL_MACHINE.reg",
// "HKEY_CURRENT_USER.reg") in the folder Registry_Dir() names. Key paths use
// backslashes ("SOFTWARE\Vendor\Product"); key and value names compare
// without ASCII case, as the original store does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace registry {

enum class Hive { Local_Machine, Current_User };

// Value types with their usual numbers (REG_SZ = 1, REG_BINARY = 3, REG_DWORD = 4 ...).
enum class Value_Type : uint32_t {
    None = 0, Sz = 1, Expand_Sz = 2, Binary = 3, Dword = 4, Multi_Sz = 7, Qword = 11
};

// One stored value: its type and its raw bytes as the store hands them out.
// A REG_SZ holds the text followed by one NUL byte; a REG_DWORD four bytes,
// little-endian.
struct Value {
    Value_Type type = Value_Type::None;
    std::string data;

    static Value sz(const std::string& text);   // text + NUL
    static Value dword(uint32_t number);
    // The number of a REG_DWORD value; nullopt for another type or size.
    std::optional<uint32_t> as_dword() const;
};

struct Named_Value {
    std::string name;   // "" is the key's default value (@ in the file)
    Value value;
};

struct Key {
    std::string path;   // without the hive, as first written
    std::vector<Named_Value> values;
};

// Thrown for a hive file that cannot be parsed or written; the message names
// the file and, for a parse error, the line.
struct Registry_Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The folder of the hive files: $LODESTAR_REGISTRY_DIR when set and not empty,
// else $XDG_CONFIG_HOME/lodestar-registry, else ~/.config/lodestar-registry.
std::filesystem::path Registry_Dir();

// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
const char* Hive_Name(Hive hive);
// The hive named by text ("HKEY_LOCAL_MACHINE", "HKLM", any case); nullopt if none.
std::optional<Hive> Parse_Hive(const std::string& name);

// One hive in memory. Load() of a missing file gives an empty hive.
class Hive_File {
public:
    explicit Hive_File(Hive hive);

    // Reads the hive from dir; throws Registry_Error on a malformed file and
    // on a file that exists but cannot be read (never taken as empty, so a
    // later Save cannot replace what it holds).
    void Load(const std::filesystem::path& dir = Registry_Dir());
    // Writes the hive into dir (created 0700 when missing) through a
    // temporary file (0600) that is synced and renamed into place, then
    // syncs the folder: the write is durable when Save returns. Throws
    // Registry_Error when it cannot. Readers never see half a file.
    void Save(const std::filesystem::path& dir = Registry_Dir()) const;

    // Parses .reg text; keys of another hive are refused. Throws Registry_Error
    // with the line number.
    void Parse(const std::string& text);
    std::string Serialize() const;

    bool Key_Exists(const std::string& key_path) const;
    // The value, or nullopt when the key or the value is missing.
    std::optional<Value> Get(const std::string& key_path, const std::string& name) const;
    // Creates the key (and keeps its first spelling) and sets the value.
    // Throws Registry_Error for an empty path or one with an empty
    // component (two backslashes in a row): no value is ever written at the
    // hive's root.
    void Set(const std::string& key_path, const std::string& name, const Value& value);
    // Creates an empty key when it is missing (refuses paths as Set does).
    void Create_Key(const std::string& key_path);
    // Names of the direct subkeys of key_path ("" = the hive's top keys),
    // including those only implied by deeper keys; each in its first
    // spelling, once, ordered by their ASCII upper-case form.
    std::vector<std::string> Subkeys(const std::string& key_path) const;
    // True when a value was removed.
    bool Remove_Value(const std::string& key_path, const std::string& name);
    // Removes the key and its subkeys; true when something was removed.
    bool Remove_Key(const std::string& key_path);

    const std::vector<Key>& Keys() const { return keys_; }

private:
    Key* find(const std::string& key_path);
    void set_value(const std::string& key_path, const std::string& name, const Value& value);
    const Key* find(const std::string& key_path) const;

    Hive hive_;
    std::vector<Key> keys_;
};

// Changes a hive file so that writers in other processes never lose each
// other's writes: takes an exclusive flock on "<hive file>.lock" in dir
// (waiting for other writers), loads the hive, calls change and, when it
// returns true, saves the hive; the lock is dropped at the end. Throws
// Registry_Error when the folder or lock cannot be made or the file cannot
// be loaded or saved; nothing is saved after a failed Load or when change
// throws (its exception passes through).
void Update_Hive(Hive hive, const std::function<bool(Hive_File&)>& change,
                 const std::filesystem::path& dir = Registry_Dir());

// Read-only lookup of one value in the hive's file under Registry_Dir().
// Returns nullopt when the file, key or value is missing or the file is
// malformed (never throws).
std::optional<Value> Read_Value(Hive hive, const std::string& key_path, const std::string& name);

}  // namespace registry
