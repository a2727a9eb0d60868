// The conduit's HotSync log and its error dialog.
//
// Log lines go to one current logger: the log library's LogAddEntry (its
// slot, filled while a HotSync has the library bound) or, while the conduit
// writes .PDB files, the "PDB FILE" box. With no logger bound a line is
// dropped.
#pragma once

#include <cstdint>
#include <string>

#include "hotsync/hslog_api.h"

namespace lodeconduit {

using LogAddEntryFn = decltype(&LogAddEntry);

// Activity codes of the log.
constexpr int32_t kLogSessionStart = 19;
constexpr int32_t kLogSessionOk = 20;
constexpr int32_t kLogSessionFailed = 21;
constexpr int32_t kLogText = -1;
constexpr int32_t kLogSendTable = 9;
constexpr int32_t kLogFileError = 13;
constexpr int32_t kLogPluginExport = 17;

// The slot bound to the log library's LogAddEntry (null while unbound).
LogAddEntryFn& LogAddEntrySlot();
// Current logger := the LogAddEntry slot (what it holds when a line is logged).
void UseLogAddEntryLogger();
// Current logger := the "PDB FILE" box.
void UsePdbFileBoxLogger();

// Passes the line to the current logger; dropped when none is bound.
void LogLine(const std::string& text, int32_t activity, int32_t timestampFlag);

// The conduit's error dialog ("Lodestar Forms Conduit Error", OK) through
// the kit's message sink. A coded text (four ASCII digits, then the message)
// shows "Error NNNN: " + message + detail; any other text shows as it
// stands, followed by the detail. A null detail counts as "".
void ShowConduitError(const std::string& text, const std::string& detail = std::string());

}  // namespace lodeconduit
