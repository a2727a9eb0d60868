#include "conduit_registry.h"

#include <set>
#include <vector>

#include "kit/KitMessages.h"
#include "kit/KitPaths.h"
#include "registry.h"

namespace runtime_setup {

namespace {

using registry::Hive;
using registry::Value;

constexpr size_t kMaxPalmKey = 255;

// Opens the Palm key: the hive as it is now, or false after the error box.
bool OpenPalmKey(const std::string& palmKey, registry::Hive_File& hive, const SetupErrorFn& error) {
  bool ok = !palmKey.empty() && palmKey.size() <= kMaxPalmKey;
  if (ok) {
    try {
      hive.Load();
      ok = hive.Key_Exists(palmKey);
    } catch (const registry::Registry_Error&) {
      ok = false;
    }
  }
  if (!ok) error(KitFormat("Could not open Palm key = \"%s\"", palmKey.c_str()));
  return ok;
}

std::string Child(const std::string& palmKey, const std::string& name) { return palmKey + "\\" + name; }

std::optional<uint32_t> CreatorOf(const registry::Hive_File& hive, const std::string& key) {
  const std::optional<Value> v = hive.Get(key, "Creator");
  return v ? v->as_dword() : std::nullopt;
}

// One durable change of the current user's hive; false when it failed.
bool Change(const std::function<void(registry::Hive_File&)>& change) {
  try {
    registry::Update_Hive(Hive::Current_User, [&](registry::Hive_File& h) {
      change(h);
      return true;
    });
    return true;
  } catch (const registry::Registry_Error&) {
    return false;
  }
}

}  // namespace

bool RegisterConduit(const std::string& palmKey, uint32_t creator, const std::string& keyName, bool create,
                     const ConduitValues& values, uint32_t hotSyncVersion, const SetupErrorFn& error) {
  registry::Hive_File hive(Hive::Current_User);
  if (!OpenPalmKey(palmKey, hive, error)) return false;
  const bool named = (hotSyncVersion >> 16) >= 2;

  std::string name;
  bool exists = false;
  for (int n = 0;; ++n) {
    const std::string numbered = "Application" + std::to_string(n);
    if (hive.Key_Exists(Child(palmKey, numbered))) {
      if (CreatorOf(hive, Child(palmKey, numbered)) == creator) {
        name = numbered;
        exists = true;
        break;
      }
      continue;
    }
    if (!named) {
      name = numbered;
    } else {
      // The named key is this registration's whatever creator it holds.
      name = keyName;
      exists = hive.Key_Exists(Child(palmKey, keyName));
    }
    break;
  }
  if (!exists && !create) return true;
  const std::string key = Child(palmKey, name);
  if (!exists && !Change([&](registry::Hive_File& h) { h.Create_Key(key); })) {
    error(KitFormat("Could not create new key = \"%s\"", name.c_str()));
    return false;
  }
  const std::vector<std::pair<const char*, Value>> written = {
      {"Conduit", Value::sz(values.conduitPath)},   {"Creator", Value::dword(creator)},
      {"Directory", Value::sz("LodeFormsEE")},      {"File0", Value::sz("LodeFormsEE")},
      {"Integrate", Value::dword(0)},               {"Module", Value::sz("LodeFormsEE")},
      {"Remote0", Value::sz("LodeFormsEE")},        {"Name", Value::sz(values.displayName)},
  };
  for (const auto& [valueName, value] : written) {
    if (!Change([&](registry::Hive_File& h) { h.Set(key, valueName, value); })) {
      error(KitFormat("Could not set value -  key = \"%s\" - value = \"%s\"", name.c_str(), valueName));
      return false;
    }
  }
  return true;
}

bool RemoveConduitsByCreator(const std::string& palmKey, uint32_t low, uint32_t high, const SetupErrorFn& error) {
  registry::Hive_File hive(Hive::Current_User);
  if (!OpenPalmKey(palmKey, hive, error)) return false;
  std::set<std::string> failed;
  for (;;) {
    std::string match;
    for (const std::string& name : hive.Subkeys(palmKey)) {
      if (!KitStartsWithNoCase(name, "Application") || failed.count(name) != 0) continue;
      const std::optional<uint32_t> c = CreatorOf(hive, Child(palmKey, name));
      if (c && *c >= low && *c <= high) {
        match = name;
        break;
      }
    }
    if (match.empty()) break;
    bool removed = false;
    if (!Change([&](registry::Hive_File& h) { removed = h.Remove_Key(Child(palmKey, match)); }) || !removed) {
      failed.insert(match);
      continue;
    }
    try {
      hive.Load();
    } catch (const registry::Registry_Error&) {
      failed.insert(match);
    }
  }
  if (!failed.empty()) {
    error("Could not delete all Handheld registry keys.");
    return false;
  }
  return true;
}

}  // namespace runtime_setup
