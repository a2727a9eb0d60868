#pragma once
// The one exception type of the database layer.

#include <stdexcept>
#include <string>

namespace db {

// Thrown by every operation of the layer that fails. Carries the engine's
// extended result code (0 when the failure is ours, not the engine's), the
// source ("SQLite") and the description: the engine's message or our own
// text. what() returns the description. osError holds errno for failures
// of file-system calls (createNew, PendingFile), else 0.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& description, int code = 0, int osError = 0);

    int code = 0;                 // extended SQLite result code, 0 if none
    int osError = 0;              // errno of a failed system call, 0 if none
    std::string source = "SQLite";
    std::string description;

    // True for SQLITE_BUSY and SQLITE_LOCKED (another connection holds the
    // lock): the "table in use" case.
    bool busy() const;
};

}  // namespace db
