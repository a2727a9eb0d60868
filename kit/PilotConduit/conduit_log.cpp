/*
 * Routes log lines to a switchable logger and shows the error dialog. The current logger is a
 * pointer to a slot, not a function, so binding or clearing the library's slot takes effect at the
 * next line without selecting the logger again. The dialog bypasses that choice.
 */
#include "conduit_log.h"

#include "kit/KitMessages.h"

namespace lodeconduit {
namespace {

int32_t PdbFileBox(const char* text, int32_t, int32_t) {
  KitMessageBoxTitled(text != nullptr ? text : "", "PDB FILE", kKitBoxOk);
  return 0;
}

LogAddEntryFn g_logAddEntry = nullptr;
LogAddEntryFn g_pdbFileBox = PdbFileBox;
// The slot the current logger is read from at each line.
LogAddEntryFn* g_current = &g_logAddEntry;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

LogAddEntryFn& LogAddEntrySlot() { return g_logAddEntry; }
void UseLogAddEntryLogger() { g_current = &g_logAddEntry; }
void UsePdbFileBoxLogger() { g_current = &g_pdbFileBox; }

void LogLine(const std::string& text, int32_t activity, int32_t timestampFlag) {
  if (*g_current != nullptr) (*g_current)(text.c_str(), activity, timestampFlag);
}

void ShowConduitError(const std::string& text, const std::string& detail) {
  std::string shown;
  // The length test comes first and guards the indexing. "1234No file" shows as "Error 1234: No
  // file".
  if (text.size() >= 4 && IsDigit(text[0]) && IsDigit(text[1]) && IsDigit(text[2]) && IsDigit(text[3])) {
    shown = "Error " + text.substr(0, 4) + ": " + text.substr(4) + detail;
  } else {
    shown = text + detail;
  }
  KitMessageBoxTitled(shown, "Lodestar Forms Conduit Error", kKitBoxOk);
}

}  // namespace lodeconduit
