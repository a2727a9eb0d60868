#pragma once
// A new file written under a temporary name, then moved into place.

#include <string>

namespace db {

// Creates an empty file beside the target (same folder, so rename stays on
// one file system) with a random suffix, exclusively and with mode 0666 less
// the umask. Write it (open it as a Database, or as a stream), then commit.
// Unless committed, the destructor deletes it and its "-journal". Move-only.
// A commit writes the file to the disk (fsync) before it takes the target's
// name and the folder after, so a power loss never leaves an empty or
// partial file under the final name. Every error names the target, never
// the temporary name.
class PendingFile {
public:
    // Throws db::Error (with osError) when the file cannot be created.
    explicit PendingFile(const std::string& target);
    PendingFile(PendingFile&&) noexcept;
    PendingFile& operator=(PendingFile&&) = delete;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    // The temporary file's path, and the path it is meant for.
    const std::string& path() const { return path_; }
    const std::string& target() const { return target_; }

    // Renames it over the target (replacing a file there). Throws on failure
    // (also when the file or the folder cannot be written to the disk).
    void commitReplace();
    // Moves it to the target only when no file is there (link + unlink).
    // Returns false, deleting the temporary file, when the target exists;
    // throws on other failures.
    bool commitNoReplace();
    // Deletes the temporary file now. Never throws.
    void discard() noexcept;
    bool committed() const { return committed_; }

private:
    std::string target_;
    std::string path_;
    bool committed_ = false;
};

}  // namespace db
