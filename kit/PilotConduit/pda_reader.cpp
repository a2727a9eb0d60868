/*
 * Parses a little-endian application file front to back into a PdaApplication. PdaReader is a
 * cursor whose first failure sticks: later reads yield zeros or empty texts, so the parsing code
 * tests for failure only at chosen points. Parser handles the nested structures and
 * ParsePdaApplication fixes their order; the stored version decides which fields are present, so
 * one misjudged field shifts everything after it. Counts are checked against the bytes left before
 * a vector is sized by them.
 */
#include "pda_reader.h"

#include <cstring>
#include <vector>

#include "kit/ByteOrder.h"
#include "kit/KitFiles.h"

namespace lodeconduit {

PdaReader::PdaReader(std::span<const uint8_t> bytes, PdaWarningFn warn) : bytes_(bytes), warn_(std::move(warn)) {}

// Moves the cursor past n bytes, or fails and leaves it where it was. Callers find their data
// behind the cursor, at pos_ - n.
bool PdaReader::Take(size_t n) {
  if (Failed()) return false;
  if (n > Remaining()) {
    Fail(kPdaCorrupted);
    return false;
  }
  pos_ += n;
  return true;
}

uint16_t PdaReader::U16() { return Take(2) ? LoadLe16(bytes_.data() + pos_ - 2) : 0; }

uint32_t PdaReader::U32() { return Take(4) ? LoadLe32(bytes_.data() + pos_ - 4) : 0; }

void PdaReader::Bytes(uint8_t* out, size_t n) {
  if (Take(n)) {
    std::memcpy(out, bytes_.data() + pos_ - n, n);
  } else {
    // The output is cleared on failure, so the caller never sees stale bytes.
    std::memset(out, 0, n);
  }
}

void PdaReader::Skip(size_t n) { Take(n); }

// A file that ends inside the signature fails as corrupted; codedText is used only when four bytes
// are there and differ.
bool PdaReader::Signature(const char (&sig)[5], const char* codedText) {
  if (!Take(4)) return false;
  if (std::memcmp(bytes_.data() + pos_ - 4, sig, 4) == 0) return true;
  Fail(codedText);
  return false;
}

std::string PdaReader::String() {
  const uint16_t length = U16();
  // The full stored length is consumed even when the text is cut below, so the next field is still
  // read from its proper place. An overlong text costs only a warning.
  if (!Take(length)) return {};
  const char* p = reinterpret_cast<const char*>(bytes_.data() + pos_ - length);
  if (length >= kPdaMaxString) {
    Warn(kPdaStringTooBig);
    return std::string(p, kPdaMaxString - 1);
  }
  return std::string(p, length);
}

bool PdaReader::Count(uint64_t count, size_t smallest, uint64_t limit) {
  if (Failed()) return false;
  // Dividing instead of multiplying rules out overflow. With 100 bytes left and entries of at
  // least 36, a count of 2 passes and 3 is refused.
  if (count > limit || (smallest != 0 && count > Remaining() / smallest)) {
    Fail(kPdaCorrupted);
    return false;
  }
  return true;
}

void PdaReader::Fail(const char* codedText) {
  // Later failures usually follow from the first one, so the first text is the one kept.
  if (error_ == nullptr) error_ = codedText;
}

void PdaReader::Warn(const char* codedText) const {
  if (warn_) warn_(codedText);
}

// An error text ending in " - " expects the file name after it. The length test keeps the
// comparison from starting before a shorter text.
bool PdaReadResult::NamesFile() const {
  if (error == nullptr) return false;
  const size_t n = std::strlen(error);
  return n >= 3 && std::strcmp(error + n - 3, " - ") == 0;
}

namespace {

constexpr uint32_t kScriptSignature = 0x4C534352;  // 'LSCR', stored R C S L
constexpr size_t kScriptSmallest = 8;               // signature and an empty length
constexpr size_t kTableSmallest = 36;               // empty name, head, skipped words
constexpr size_t kFieldSize = 44;
constexpr size_t kActionEntrySmallest = 12;
constexpr size_t kPartBSize = 14;
// The size of an action with nothing optional in it: 4 skipped bytes, four u16, two empty strings,
// two u32 and two u16 make 4 + 8 + 4 + 8 + 4. Parts that only newer versions store are left out,
// because a larger value would refuse valid older files.
constexpr size_t kActionSmallest = 28;
constexpr size_t kFormSmallest = 16;                // signature, four u16, control count
constexpr size_t kControlSmallest = 16;             // type, attributes, five u16
constexpr size_t kBarSmallest = 10;
constexpr size_t kMenuSmallest = 14;
constexpr size_t kItemSmallest = 12 + kActionSmallest;
constexpr size_t kListItemSize = 12;
constexpr uint64_t kU16Limit = 0xFFFF;

// Borrows the caller's reader, so both advance the same cursor. Its methods may return early with
// a partly filled structure; the caller has to test Failed() before relying on it.
class Parser {
 public:
  Parser(PdaReader& r, uint32_t version) : r_(r), v_(version) {}

  void Script(PdaScript& s) {
    const uint32_t sig = r_.U32();
    // A wrong signature is only a warning, and reading goes on as if it had matched.
    if (!r_.Failed() && sig != kScriptSignature) r_.Warn(kPdaBadScriptSignature);
    const uint32_t length = r_.U32();
    // An empty script ends right here: its three values are not stored either.
    if (length == 0 || r_.Failed()) return;
    // The length covers the code only, so a length of 10 needs 16 more bytes. Testing for 6 first
    // keeps the unsigned subtraction from wrapping.
    if (r_.Remaining() < 6 || length > r_.Remaining() - 6) {
      r_.Fail(kPdaCorrupted);
      return;
    }
    s.a = r_.U16();
    s.b = r_.U16();
    s.c = r_.U16();
    s.code.resize(length);
    r_.Bytes(s.code.data(), length);
  }

  void ScriptTable(PdaScriptTable& table) {
    // Files before version 264 store no count and always hold eight scripts.
    uint32_t count = 8;
    if (v_ >= 264) count = r_.U16();
    if (!r_.Count(count, kScriptSmallest)) return;
    table.resize(count);
    for (PdaScript& s : table) {
      Script(s);
      if (r_.Failed()) return;
    }
  }

  void Action(PdaAction& a) {
    r_.Skip(4);
    a.a = r_.U16();
    a.flags = r_.U16();
    a.b = r_.U16();
    a.c = r_.U16();
    a.s1 = r_.String();
    a.s2 = r_.String();
    a.x = r_.U32();
    a.y = r_.U32();
    a.d = r_.U16();
    const uint16_t n = r_.U16();
    if (!r_.Count(n, kActionEntrySmallest)) return;
    a.entries.resize(n);
    for (PdaActionEntry& e : a.entries) {
      r_.Skip(4);
      e.e1 = r_.U16();
      e.e2 = r_.U16();
      e.e3 = r_.U16();
      // Text and number share one place in the file, so exactly one of them is read; the other
      // keeps its default.
      if (e.HasText()) {
        e.text = r_.String();
      } else {
        e.e4 = r_.U16();
      }
      if (r_.Failed()) return;
    }
    if (v_ > 256) {
      const uint16_t m = r_.U16();
      // With a count of zero the file has no k, and reading one would shift all that follows.
      if (m != 0) {
        a.k = r_.U16();
        if (!r_.Count(m, kPartBSize)) return;
        a.partB.resize(m);
        for (PdaActionPartB& b : a.partB) {
          r_.Skip(4);
          b.v1 = r_.U16();
          b.v2 = r_.U16();
          b.v3 = r_.U16();
          b.v4 = r_.U32();
        }
      }
    }
    if (v_ > 258) Script(a.script);
  }

  void Table(PdaTable& t) {
    t.name = r_.String();
    t.h0 = r_.U32();
    t.h4 = r_.U16();
    t.h6 = r_.U32();
    t.h10 = r_.U16();
    const uint16_t fields = r_.U16();
    r_.Skip(20);
    if (!r_.Count(fields, kFieldSize)) return;
    t.fields.resize(fields);
    for (PdaField& f : t.fields) {
      r_.Bytes(f.name.data(), f.name.size());
      f.width = r_.U16();
      r_.Bytes(&f.letter, 1);
      r_.Bytes(&f.decimals, 1);
      f.flags = r_.U16();
      r_.Skip(6);
    }
  }

  void Control(PdaControl& c) {
    c.type = r_.U16();
    c.attributes = r_.U32();
    for (uint16_t& h : c.head) h = r_.U16();
    if (v_ > 262) c.head6 = r_.U16();
    if (r_.Failed()) return;
    if (c.type < 2 || c.type > 17) {
      // The length of an unknown control is unknown: nothing after it can be read.
      r_.Fail(kPdaFormCopyFailed);
      return;
    }
    auto words = [&](size_t n) {
      // The largest n passed below is 8, the size of c.words; a larger one would write past the
      // array.
      for (size_t i = 0; i < n; ++i) c.words[i] = r_.U16();
    };
    auto action = [&] {
      c.hasAction = true;
      Action(c.action);
    };
    // A control carries no length of its own, so each case must consume exactly what its type
    // stores. A new type needs a case here and a wider range check above.
    switch (c.type) {
      case 2:
      case 16:
        break;
      case 3:
      case 14:
        words(8);
        action();
        break;
      case 4:
      case 5:
        c.text = r_.String();
        break;
      case 6:
        words(3);
        break;
      case 7:
        if (c.HasBitmap()) {
          c.bitmapId = r_.U16();
          const uint16_t size = r_.U16();
          if (r_.Failed()) return;
          // An oversized bitmap fails the whole file; it is neither cut nor skipped.
          if (size > kPdaMaxBitmap) {
            r_.Fail(kPdaFormCopyFailed);
            return;
          }
          if (!r_.Count(size, 1)) return;
          c.bitmap.resize(size);
          r_.Bytes(c.bitmap.data(), size);
        } else {
          words(1);
        }
        break;
      case 8:
        c.text = r_.String();
        action();
        break;
      case 9:
        words(2);
        break;
      case 10: {
        words(1);
        const uint16_t n = r_.U16();
        if (!r_.Count(n, kListItemSize)) return;
        c.items.resize(n);
        for (PdaListItem& item : c.items) {
          for (uint16_t& w : item.v) w = r_.U16();
        }
        action();
        break;
      }
      case 11:
        c.text = r_.String();
        words(1);
        action();
        break;
      case 12:
        c.text = r_.String();
        words(3);
        action();
        break;
      case 13:
        words(1);
        break;
      case 15:
        words(4);
        break;
      case 17:
        words(1);
        Script(c.script);
        // Older files end this control after its script.
        if (v_ >= 273) action();
        break;
    }
  }

  void Form(PdaForm& f) {
    if (!r_.Signature("FORM", kPdaCorrupted)) return;
    for (uint16_t& w : f.f) w = r_.U16();
    if (v_ >= 259) {
      f.hasScripts = true;
      ScriptTable(f.scripts);
    }
    const uint32_t controls = r_.U32();
    // Stored as 32 bits, but accepted only up to 65535.
    if (!r_.Count(controls, kControlSmallest, kU16Limit)) return;
    f.controls.resize(controls);
    for (PdaControl& c : f.controls) {
      Control(c);
      if (r_.Failed()) return;
    }
  }

  void MenuBar(PdaMenuBar& bar) {
    if (!r_.Signature("MBAR", kPdaBarCorrupted)) return;
    // Stored as 32 bits, of which the low 16 are kept: 0x000103E8 becomes 0x03E8.
    bar.id = static_cast<uint16_t>(r_.U32());
    const uint16_t menus = r_.U16();
    if (!r_.Count(menus, kMenuSmallest)) return;
    bar.menus.resize(menus);
    for (PdaMenu& menu : bar.menus) {
      if (!r_.Signature("MENU", kPdaMenuCorrupted)) return;
      menu.title = r_.String();
      menu.id = r_.U32();
      menu.editFlag = r_.U16();
      const uint16_t items = r_.U16();
      if (!r_.Count(items, kItemSmallest)) return;
      menu.items.resize(items);
      for (PdaMenuItem& item : menu.items) {
        if (!r_.Signature("MITM", kPdaItemCorrupted)) return;
        item.text = r_.String();
        const std::string shortcut = r_.String();
        // The file stores the shortcut as a text; only its first byte counts, so "C" gives 0x43.
        item.shortcut = shortcut.empty() ? 0 : static_cast<uint8_t>(shortcut[0]);
        item.id = static_cast<uint16_t>(r_.U32());
        Action(item.action);
        if (r_.Failed()) return;
      }
    }
  }

 private:
  PdaReader& r_;
  uint32_t v_;
};

// The trailer: the file's last u16 is n; n bytes before the end stand a
// string and a u32, which must end before that u16. Returns the trailer's
// start, 0 after a failure (then r is failed).
size_t ReadTrailer(std::span<const uint8_t> file, PdaApplication& app, PdaReader& r, const PdaWarningFn& warn) {
  const size_t size = file.size();
  // Reading the last two bytes relies on the caller having refused files shorter than 8 bytes.
  const size_t n = LoadLe16(file.data() + size - 2);
  // Eight is the least that fits: an empty string (2), the u32 (4) and the closing u16 (2).
  if (n < 8 || n > size) {
    r.Fail(kPdaCorrupted);
    return 0;
  }
  // A reader of its own leaves the main cursor at the forms. In a 1000-byte file with n = 20 it
  // covers the 18 bytes from 980, and the u16 at 998 stays outside.
  PdaReader t(file.subspan(size - n, n - 2), warn);
  app.trailerText = t.String();
  app.trailerValue = t.U32();
  if (t.Failed()) {
    // The caller looks only at r, so the inner reader's failure is passed on to it.
    r.Fail(kPdaCorrupted);
    return 0;
  }
  app.hasTrailer = true;
  return size - n;
}

}  // namespace

// Resets app first, then fills it step by step; after an error it holds whatever was read up to
// there and must not be used.
PdaReadResult ParsePdaApplication(std::span<const uint8_t> file, PdaApplication& app, const PdaWarningFn& warn) {
  app = PdaApplication{};
  if (file.size() < 8) return {kPdaNotAnApp};
  PdaReader r(file, warn);
  if (!r.Signature("LFAP", kPdaNotAnApp)) return {r.Error()};
  app.version = r.U32();
  if (app.version < kPdaMinVersion) return {kPdaBadVersion};
  const uint32_t v = app.version;
  Parser p(r, v);

  app.x48 = r.U32();
  app.name = r.String();
  app.flags = r.U32();
  app.x46 = r.U16();
  if (v > 257) {
    // The string is there whatever the flag says; only the flag places it.
    app.hasExtra = r.U16() != 0;
    app.extra = r.String();
  }
  if (v > 259) {
    app.x54 = r.U16();
    app.x55 = r.U16();
    app.x56 = r.U16();
  }
  if (v > 261) app.x98 = r.U16();
  if (v > 271) app.x57 = r.U16();
  // The three counts stand together, forms first, but the bodies follow in another order: tables,
  // then forms, then bars.
  const uint32_t forms = r.U32();
  const uint32_t bars = r.U32();
  const uint32_t tables = r.U32();
  // Form, bar and table counts go into 16-bit fields of the handheld block.
  if (!r.Count(tables, kTableSmallest, kU16Limit) || !r.Count(forms, kFormSmallest, kU16Limit) ||
      !r.Count(bars, kBarSmallest, kU16Limit)) {
    return {r.Error()};
  }
  app.tables.resize(tables);
  for (PdaTable& t : app.tables) {
    p.Table(t);
    if (r.Failed()) return {r.Error()};
  }
  if (v > 260) {
    app.hasStrings = true;
    const uint16_t count = r.U16();
    // Even an empty string takes two bytes, its length.
    if (!r.Count(count, 2)) return {r.Error()};
    app.strings.resize(count);
    for (std::string& s : app.strings) s = r.String();
  }
  if (v > 276) {
    app.hasScripts1 = true;
    p.ScriptTable(app.scripts1);
  }
  if (v > 277) {
    app.hasScripts2 = true;
    p.ScriptTable(app.scripts2);
  }
  // Catches a failure in the strings or script tables above, which are read without a test of
  // their own.
  if (r.Failed()) return {r.Error()};
  size_t trailerStart = file.size();
  if (v > 274) {
    // Read before the forms although it lies at the end, because its start is the limit they are
    // checked against.
    trailerStart = ReadTrailer(file, app, r, warn);
    if (r.Failed()) return {r.Error()};
  }

  app.forms.resize(forms);
  for (PdaForm& f : app.forms) {
    p.Form(f);
    if (r.Failed()) return {r.Error()};
  }
  app.bars.resize(bars);
  for (PdaMenuBar& bar : app.bars) {
    p.MenuBar(bar);
    if (r.Failed()) return {r.Error()};
  }
  // The trailer lies after everything else.
  if (r.Position() > trailerStart) return {kPdaCorrupted};
  // Unread bytes between the last menu bar and the trailer, or the end of the file, are accepted.
  return {};
}

PdaReadResult ReadPdaFile(const std::string& path, PdaApplication& app, const PdaWarningFn& warn) {
  app = PdaApplication{};
  std::vector<uint8_t> bytes;
  // A file over the size limit counts as corrupted; every other read failure is reported as one
  // that cannot be opened.
  switch (KitReadRegularFile(path, bytes, kPdaMaxFileSize)) {
    case kReadOk:
      break;
    case kReadTooBig:
      return {kPdaCorrupted};
    default:
      return {kPdaCannotOpen};
  }
  return ParsePdaApplication(bytes, app, warn);
}

}  // namespace lodeconduit
