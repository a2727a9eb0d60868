// Path and library-name rules of the kit.
//
// Kit paths live in 260-byte buffers on the handheld side: a path of 260
// bytes or more is refused, never cut. Every routine that builds a path
// answers "" (or false) instead of a shortened one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "kit/KitExport.h"

constexpr size_t kKitMaxPath = 260;  // buffer size, NUL included

// True when path fits a kit path buffer (at most 259 bytes).
KIT_EXPORT bool KitPathFits(std::string_view path);

// dir + exactly one '/' + name (no '/' added when dir is empty or already
// ends in one). Answers "" when the result does not fit.
KIT_EXPORT std::string KitJoinPath(std::string_view dir, std::string_view name);

// Folder part of a path ("." when it has none), and the file name part.
KIT_EXPORT std::string KitDirName(std::string_view path);
KIT_EXPORT std::string KitBaseName(std::string_view path);
// File name without its last extension ("a/b/Orders.dbf" -> "Orders").
KIT_EXPORT std::string KitStemName(std::string_view path);

// Library file name for a plug-in name: a final ".dll" (any case) becomes
// ".so", other names stay as they are. "" for an empty name or one that
// contains '/' or "..", so a name can never leave its folder.
KIT_EXPORT std::string KitPluginFileName(std::string_view name);

// Driver library file name for a table file: "Desk" + its last three
// characters in upper case + ".so" ("orders.dbf" -> "DeskDBF.so"). "" when
// those three are not all ASCII letters or digits.
KIT_EXPORT std::string KitTableDriverFileName(std::string_view tableFile);

// Full driver path in a kit folder: kitFolder + "/Bin/LFDDB/" +
// KitTableDriverFileName(tableFile). "" when there is no driver name or the
// path does not fit.
KIT_EXPORT std::string KitTableDriverPath(std::string_view kitFolder, std::string_view tableFile);

// ASCII case-insensitive comparison (bytes >= 0x80 compare as they are).
KIT_EXPORT bool KitEqualsNoCase(std::string_view a, std::string_view b);
KIT_EXPORT bool KitEndsWithNoCase(std::string_view text, std::string_view suffix);
KIT_EXPORT bool KitStartsWithNoCase(std::string_view text, std::string_view prefix);

// text without the ASCII blanks (space, tab) at either end; a view into text.
KIT_EXPORT std::string_view KitTrimBlanks(std::string_view text);

// The per-user folder of the kit's runtime files (message-bus sockets, the
// HotSync host's lock and control socket): $LODESTAR_RUNTIME_DIR when set
// and not empty, else $XDG_RUNTIME_DIR/lodeforms, else "lodeforms-<euid>" in
// $TMPDIR (else /tmp). Worked out on every call from the environment;
// nothing is created (see KitPrepareRuntimeDir).
KIT_EXPORT std::string KitRuntimeDir();

// Makes dir (one level, 0700) when it is missing and checks that it can hold
// private runtime files: a directory, not a symbolic link, owned by the
// effective user, without group or other permission bits. True when it
// can; otherwise false with the reason in *reason (when given).
KIT_EXPORT bool KitPrepareRuntimeDir(const std::string& dir, std::string* reason);

// Why a file of this owner and mode is not private to the effective user:
// "owned by uid N" or "mode 0NNN is open to others"; "" when it is.
KIT_EXPORT std::string KitNotPrivateReason(unsigned owner, unsigned mode);
