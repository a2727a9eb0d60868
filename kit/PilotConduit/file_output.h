// Whole files the conduit writes on disk (.PDB/.PRC): written under a
// temporary name beside the target and renamed over it only when every
// byte is written, so a failure never leaves a half file or harms an older
// one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lodeconduit {

// Writes bytes as the file at path. Returns 0, or the errno of the call that
// failed (EIO for a short write that set none); on failure no file is left
// at the temporary name and an earlier file at path is untouched.
int WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);

// Tests replace the writer to inject failures; null restores the real one.
using FileWriterFn = int (*)(const std::string& path, const std::vector<uint8_t>& bytes);
void SetFileWriterForTests(FileWriterFn writer);

}  // namespace lodeconduit
