// Reading the designer's application file (.PDA).
//
// The file is little-endian; a string is a u16 length and that many bytes.
// The whole file is parsed into a PdaApplication before anything is written,
// so a truncated or lying file is found before a database is touched. Every
// read, count and offset is checked against the bytes that remain: a file
// that ends early or claims more than it holds is "corrupted", never read
// past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "pda_model.h"

namespace lodeconduit {

// Coded texts (four digits, then the message) of the application file.
inline constexpr const char* kPdaCannotOpen = "1000Could not open specified application file - ";
inline constexpr const char* kPdaNotAnApp = "1010Not an application file (.PDA) or file corrupted - ";
inline constexpr const char* kPdaBadVersion = "1020Application file (.PDA) version is incompatible - ";
inline constexpr const char* kPdaCorrupted = "1040Application file (.PDA) corrupted.";
inline constexpr const char* kPdaStringTooBig = "1050String in application (.PDA) file is too big.";
inline constexpr const char* kPdaFormCopyFailed = "1100Error occurred while copying form to handheld.";
inline constexpr const char* kPdaBadScriptSignature = "1250Wrong signature when reading script!";
inline constexpr const char* kPdaBarCorrupted = "1440Application file (.PDA) corrupted.";
inline constexpr const char* kPdaMenuCorrupted = "1450Application file (.PDA) corrupted.";
inline constexpr const char* kPdaItemCorrupted = "1460Application file (.PDA) corrupted.";

// Strings of this length or more are cut to one byte less.
constexpr size_t kPdaMaxString = 1024;
// Files above this size are refused as corrupted before they are read.
constexpr size_t kPdaMaxFileSize = 64u << 20;
// Largest bitmap a control may carry: one transfer buffer.
constexpr size_t kPdaMaxBitmap = 0xFC00;

// Receives the warnings of a parse (coded texts), which goes on after them.
using PdaWarningFn = std::function<void(const char* codedText)>;

// A cursor over the bytes of an application file. Reads are little-endian
// and checked: the first read that does not fit, or a count the remaining
// bytes cannot hold, fails the cursor with a coded text; from then on every
// read answers 0 (or "") and moves nothing.
class PdaReader {
 public:
  // bytes must outlive the reader; warn (may be empty) receives 1050.
  PdaReader(std::span<const uint8_t> bytes, PdaWarningFn warn);

  uint16_t U16();
  uint32_t U32();
  // Copies n bytes to out (zeros after a failure).
  void Bytes(uint8_t* out, size_t n);
  void Skip(size_t n);
  // True when the next four bytes are sig's characters; moves past them
  // either way. A mismatch fails the cursor with codedText.
  bool Signature(const char (&sig)[5], const char* codedText);
  // A length-prefixed string. A length of kPdaMaxString or more warns with
  // 1050, keeps the first kPdaMaxString - 1 bytes and skips the rest, so the
  // next field is read from its place.
  std::string String();
  // Checks count <= remaining / smallest (smallest: the least bytes one
  // element takes in the file) and count <= limit; false (and failed with
  // 1040) otherwise.
  bool Count(uint64_t count, size_t smallest, uint64_t limit = UINT32_MAX);

  void Fail(const char* codedText);
  bool Failed() const { return error_ != nullptr; }
  // The coded text of the first failure, nullptr while none.
  const char* Error() const { return error_; }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  void Warn(const char* codedText) const;

 private:
  bool Take(size_t n);

  std::span<const uint8_t> bytes_;
  PdaWarningFn warn_;
  size_t pos_ = 0;
  const char* error_ = nullptr;
};

// What stopped a read: nullptr error means the application was read.
struct PdaReadResult {
  const char* error = nullptr;  // a coded text of this header
  // The text ends in " - " and is shown with the file as its detail.
  bool NamesFile() const;
  bool ok() const { return error == nullptr; }
};

// Parses a whole application file held in memory into app (replaced).
// Warnings go to warn as they occur. Fails with 1010 (fewer than 8 bytes, not
// "LFAP"), 1020 (version 53 or less), 1040/1440/1450/1460 (corrupted), 1100
// (a control type outside 2..17, a bitmap above kPdaMaxBitmap); app then
// holds what was read so far.
PdaReadResult ParsePdaApplication(std::span<const uint8_t> file, PdaApplication& app, const PdaWarningFn& warn);

// Reads the file at path (a regular file, at most kPdaMaxFileSize bytes) and
// parses it. A file that cannot be opened or read gives 1000, a larger one
// 1040; then as ParsePdaApplication.
PdaReadResult ReadPdaFile(const std::string& path, PdaApplication& app, const PdaWarningFn& warn);

}  // namespace lodeconduit
