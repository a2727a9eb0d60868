// Registrations of the kit's conduit with HotSync: subkeys of the current
// user's Palm key holding the conduit's path, its creator, the folder and
// files it syncs, and the name shown during a HotSync.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace runtime_setup {

// Shows one error (the installer's error box).
using SetupErrorFn = std::function<void(const std::string& text)>;

struct ConduitValues {
  std::string conduitPath;
  std::string displayName;
};

// Creators of the standard set: 'QLQF' (updated only), 'QLQ0'..'QLQ9'.
constexpr uint32_t kStandardCreatorF = 0x514C5146;
constexpr uint32_t kStandardCreator0 = 0x514C5130;
constexpr uint32_t kStandardCreator9 = 0x514C5139;

// Writes the eight registration values for creator under palmKey (HKCU):
// into a subkey "Application<n>" that already carries the creator (as a
// 4-byte number), else, from HotSync 2.0 on (hotSyncVersion >> 16 >= 2),
// into the subkey keyName (created when missing; an existing one with
// another creator is taken over), below 2.0 into a new "Application<n>" at
// the first free n. With create false nothing new is made and true
// returned. Each value is its own durable write. False after an error,
// shown through error: an empty, missing or over-long (255+) Palm key, a key
// that cannot be created, a value that cannot be written.
bool RegisterConduit(const std::string& palmKey, uint32_t creator, const std::string& keyName, bool create,
                     const ConduitValues& values, uint32_t hotSyncVersion, const SetupErrorFn& error);

// Deletes every subkey of palmKey whose name begins with "Application" (no
// ASCII case) and whose "Creator" is a 4-byte number in [low, high]. A key
// that cannot be deleted is skipped and reported once at the end ("Could
// not delete all Handheld registry keys."). False after an error.
bool RemoveConduitsByCreator(const std::string& palmKey, uint32_t low, uint32_t high, const SetupErrorFn& error);

}  // namespace runtime_setup
