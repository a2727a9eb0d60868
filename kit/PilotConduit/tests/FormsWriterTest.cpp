// The handheld layouts: the bounded writer, scripts and action blocks, the
// forms app info, control entries, form records with their continuations,
// the menu record and menu bars with their geometry.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app_info_writer.h"
#include "block_writer.h"
#include "form_writer.h"
#include "bounded_writer.h"
#include "kit/ByteOrder.h"
#include "menu_writer.h"
#include "pda_samples.h"
#include "text_widths.h"

using namespace lodeconduit;

namespace {

// A writer over its own transfer buffer.
struct Buffer {
  std::vector<uint8_t> bytes;
  BoundedWriter w;
  explicit Buffer(size_t capacity = 0xFC00) : bytes(capacity), w(bytes.data(), capacity) {}
  uint16_t u16(size_t at) const { return PalmLoad16(bytes.data() + at); }
  uint32_t u32(size_t at) const { return PalmLoad32(bytes.data() + at); }
  std::string cstr(size_t at) const { return std::string(reinterpret_cast<const char*>(bytes.data() + at)); }
  std::string raw(size_t at, size_t n) const { return std::string(bytes.begin() + at, bytes.begin() + at + n); }
};

// Every byte 5 pixels wide.
const TableTextWidths& FixedWidths() {
  static const TableTextWidths widths([] {
    std::array<uint8_t, 256> a{};
    a.fill(5);
    return a;
  }());
  return widths;
}

}  // namespace

TEST(BoundedWriter, FillsExactlyToCapacityThenStaysFull) {
  Buffer b(8);
  b.w.u32be(0x01020304);
  b.w.u16be(0x0506);
  b.w.u8(7);
  b.w.u8(8);
  EXPECT_FALSE(b.w.full());
  EXPECT_EQ(b.w.size(), 8u);
  EXPECT_EQ(b.u32(0), 0x01020304u);
  b.w.clear();
  b.w.bytes("abcdefg", 7);
  b.w.u16be(1);  // one byte short: nothing written, full from now on
  b.w.u8(1);
  EXPECT_TRUE(b.w.full());
  EXPECT_EQ(b.w.size(), 7u);
  EXPECT_EQ(b.bytes[7], 8);  // left as the first fill wrote it

  Buffer c(8);
  c.w.u16be(1);
  BoundedWriter sub = c.w.sub();
  EXPECT_EQ(sub.capacity(), 6u);
  sub.cstr("hello");
  c.w.commit(sub);
  EXPECT_EQ(c.w.size(), 8u);
  EXPECT_EQ(c.cstr(2), "hello");
  c.w.patch16(7, 0);  // past what was written
  EXPECT_TRUE(c.w.full());
}

TEST(Blocks, ScriptTableOffsetsSkipEmptyScriptsAndBlocksStayEven) {
  PdaScriptTable table = {pdafixture::SampleScript(1, 3), PdaScript{}, pdafixture::SampleScript(2, 4)};
  Buffer b;
  WriteScriptTable(table, b.w);
  // count, three offsets, a block of 8 + 3 (+1 pad) and one of 8 + 4.
  EXPECT_EQ(b.w.size(), 8u + 12 + 12);
  EXPECT_EQ(b.u16(0), 3);
  EXPECT_EQ(b.u16(2), 8);
  EXPECT_EQ(b.u16(4), 0);
  EXPECT_EQ(b.u16(6), 20);
  EXPECT_EQ(b.u16(8), 8);
  EXPECT_EQ(b.u16(10), 1);
  EXPECT_EQ(b.u16(12), 2);
  EXPECT_EQ(b.bytes[14], 0x01);  // low byte of c = 0x1201
  EXPECT_EQ(b.bytes[15], 0);
  EXPECT_EQ(b.raw(16, 3), std::string("\x01\x02\x03", 3));
  EXPECT_EQ(b.bytes[19], 0);
  EXPECT_EQ(ScriptBlockSize(table[0]), 12u);
  EXPECT_EQ(ScriptBlockSize(table[1]), 0u);
}

TEST(Blocks, ActionBlockPlacesEveryPartAtAnEvenOffset) {
  const PdaAction a = pdafixture::SampleAction(278, 5);
  Buffer b;
  WriteActionBlock(a, b.w);
  EXPECT_EQ(b.u16(0), a.a);
  EXPECT_EQ(b.u16(2), a.b);
  EXPECT_EQ(b.u16(4), a.c);
  EXPECT_EQ(b.u16(6), a.d);
  EXPECT_EQ(b.u16(8), 2);
  EXPECT_EQ(b.u16(10), 3);
  EXPECT_EQ(b.raw(18, 8), std::string(8, '\0'));
  // Entries at 26, 16 bytes each: a number, then a text's offset.
  EXPECT_EQ(b.u16(26), 1);
  EXPECT_EQ(b.u16(32), 5);
  EXPECT_EQ(b.raw(34, 8), std::string(8, '\0'));
  EXPECT_EQ(b.u16(42 + 4), 0x8006);
  EXPECT_EQ(b.u16(48), 58);
  EXPECT_EQ(b.cstr(58), "field5");  // 58 + 7 = 65
  const size_t partA = b.u16(12);
  EXPECT_EQ(partA, 66u);
  EXPECT_EQ(b.u16(partA), 12);
  EXPECT_EQ(b.u16(partA + 2), 12 + 3 + 1);
  EXPECT_EQ(b.u32(partA + 4), a.x);
  EXPECT_EQ(b.u32(partA + 8), a.y);
  EXPECT_EQ(b.cstr(partA + 12), "go5");
  EXPECT_EQ(b.cstr(partA + 16), "back");
  const size_t partB = b.u16(14);
  EXPECT_EQ(partB, partA + 22);
  EXPECT_EQ(b.u16(partB), 2);
  EXPECT_EQ(b.u16(partB + 2), 7);
  EXPECT_EQ(b.u32(partB + 4 + 6), 0x10000004u);
  const size_t script = b.u16(16);
  EXPECT_EQ(script, partB + 24);
  EXPECT_EQ(b.u16(script), 8);
  EXPECT_EQ(b.w.size(), script + 14);  // 8 + 5 code bytes, padded

  // Without part A, part B or a script the offsets stay 0.
  Buffer c;
  WriteActionBlock(pdafixture::SampleAction(54, 5, false), c.w);
  EXPECT_EQ(c.u16(12), 0);
  EXPECT_EQ(c.u16(14), 0);
  EXPECT_EQ(c.u16(16), 0);
  EXPECT_EQ(c.w.size(), 66u);
}

TEST(AppInfo, Version54HasNoOptionalParts) {
  const PdaApplication app = pdafixture::SampleApplication(54);
  Buffer b;
  ASSERT_TRUE(BuildFormsAppInfo(app, {"EHNZ70100_ITEM_LIST", "EHNZ70100_COUNTS"}, b.w));
  EXPECT_EQ(b.raw(0, 4), "LFAP");
  EXPECT_EQ(b.cstr(4), "Stock Count");
  EXPECT_EQ(b.u16(36), 0x0230);
  EXPECT_EQ(b.u16(38), 0x0402);
  EXPECT_EQ(b.u16(40), 2);
  EXPECT_EQ(b.u16(42), 2);
  EXPECT_EQ(b.u16(44), 2);
  EXPECT_EQ(b.u16(46), 0x4646);
  EXPECT_EQ(b.u32(48), 0x12345678u);
  for (size_t at : {52, 94, 96, 98, 100, 102}) EXPECT_EQ(b.u16(at), 0) << at;
  EXPECT_EQ(b.raw(54, 4 + 32 + 4), std::string(40, '\0'));
  EXPECT_EQ(b.cstr(116), "EHNZ70100_ITEM_LIST");
  EXPECT_EQ(b.cstr(150), "EHNZ70100_COUNTS");
  // Schemas after the two entries: 34 + 44 per field.
  const size_t items = b.u16(116 + 32);
  const size_t counts = b.u16(150 + 32);
  EXPECT_EQ(items, 184u);
  EXPECT_EQ(counts, items + 34 + 88);
  EXPECT_EQ(b.u32(items), 1u);
  EXPECT_EQ(b.u16(items + 4), 2);
  EXPECT_EQ(b.u32(items + 6), 3u);
  EXPECT_EQ(b.u16(items + 10), 4);
  EXPECT_EQ(b.u16(items + 12), 2);
  EXPECT_EQ(b.raw(items + 14, 20), std::string(20, '\0'));
  EXPECT_EQ(b.cstr(items + 34 + 44), "Price");
  EXPECT_EQ(b.u16(items + 34 + 44 + 32), 10);
  EXPECT_EQ(b.raw(items + 34 + 44 + 34, 4), std::string("F\x02\x00\x01", 4));
  EXPECT_EQ(b.w.size(), counts + 34 + 44);
}

TEST(AppInfo, LatestVersionPlacesStringsExtraAndScriptsInOrder) {
  PdaApplication app = pdafixture::SampleApplication(278);
  app.name = std::string(40, 'a');
  app.trailerText = std::string(40, 't');
  app.extra = "odds";  // leaves the size odd before the script tables
  Buffer b;
  ASSERT_TRUE(BuildFormsAppInfo(app, {"A", "B"}, b.w));
  EXPECT_EQ(b.cstr(4), std::string(31, 'a'));
  EXPECT_EQ(b.bytes[54], 0x54);
  EXPECT_EQ(b.bytes[55], 0x55);
  EXPECT_EQ(b.bytes[56], 0x56);
  EXPECT_EQ(b.bytes[57], 0x57);
  EXPECT_EQ(b.cstr(58), std::string(31, 't'));
  EXPECT_EQ(b.u32(90), 0xCAFEF00Du);
  EXPECT_EQ(b.u16(94), 3);
  EXPECT_EQ(b.u16(98), 0x9898);
  const size_t strings = b.u16(96);
  const size_t schemasEnd = 116 + 68 + (34 + 88) + (34 + 44);
  EXPECT_EQ(strings, schemasEnd);
  EXPECT_EQ(strings % 2, 0u);
  for (size_t i = 0; i < 3; ++i) {
    const size_t entry = strings + 4 * i;
    EXPECT_EQ(b.cstr(entry + b.u16(entry)), app.strings[i]);
    EXPECT_EQ(b.u16(entry + 2), 0);
  }
  // "one\0" "\0" "three\0" then one more NUL: 12 bytes after the entries.
  EXPECT_EQ(b.bytes[strings + 12 + 11], 0);
  const size_t extra = b.u16(52);
  EXPECT_EQ(extra, strings + 12 + 12);
  EXPECT_EQ(b.cstr(extra), "odds");
  const size_t scripts1 = b.u16(100);
  const size_t scripts2 = b.u16(102);
  EXPECT_EQ(scripts1, extra + 6);
  EXPECT_EQ(b.u16(scripts1), 3);
  EXPECT_EQ(scripts2 % 2, 0u);
  EXPECT_EQ(b.u16(scripts2), 2);
  EXPECT_EQ(b.w.size() % 2, 0u);
}

TEST(AppInfo, TablesBeyondOneBufferOverflowAndTheSharedCreatorFollowsTheFlag) {
  PdaApplication app;
  app.version = 54;
  PdaTable wide;
  wide.fields.resize(1500);
  app.tables = {wide};
  Buffer b;
  EXPECT_FALSE(BuildFormsAppInfo(app, {"T"}, b.w));
  app.tables[0].fields.resize(1400);  // 116 + 34 + 34 + 61,600 bytes
  EXPECT_TRUE(BuildFormsAppInfo(app, {"T"}, b.w));

  EXPECT_EQ(TableDbCreator(app, 0x484E5A37), 0x484E5A37u);
  app.flags = 0x400;
  EXPECT_EQ(TableDbCreator(app, 0x484E5A37), 0x514C5145u);
}

TEST(Controls, EachTypeLaysOutItsData) {
  const uint32_t v = 278;
  struct Case {
    uint16_t type;
    size_t dataBeforeAction;  // where the action block starts, 0: none
    uint16_t typeValue;       // at 26
  };
  // Texts: 4/5 "Label 3", 8 "Push", 11 "Odd", 12 "Even".
  const std::vector<Case> cases = {
      {2, 0, 0},     {3, 52, 300},  {4, 0, 0},    {5, 0, 0},     {6, 0, 601},   {7, 0, 700},
      {8, 36 + 8, 0}, {9, 0, 900},  {10, 78, 0}, {11, 36 + 10, 1100}, {12, 36 + 12, 1200},
      {13, 0, 1300}, {14, 52, 1400}, {15, 0, 1500}, {16, 0, 0},   {17, 36 + 22 + 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const PdaControl control = pdafixture::SampleControl(v, c.type, 3);
    Buffer b;
    const size_t size = WriteControl(control, v, "RES", b.w);
    ASSERT_EQ(size, b.w.size());
    EXPECT_EQ(size % 2, 0u);
    EXPECT_EQ(b.raw(0, 4), "CTRL");
    EXPECT_EQ(b.u16(4), 36);
    EXPECT_EQ(b.u16(6), size);
    EXPECT_EQ(b.u16(8), c.type);
    EXPECT_EQ(b.u32(10), control.attributes | (c.type == 9 ? 4u : 0u));
    EXPECT_EQ(b.u16(14), 13);
    EXPECT_EQ(b.u16(22), 50);
    EXPECT_EQ(b.u16(24), 60);
    EXPECT_EQ(b.u16(26), c.typeValue);
    EXPECT_EQ(b.raw(28, 8), std::string(8, '\0'));
    if (c.dataBeforeAction != 0) {
      Buffer action;
      WriteActionBlock(control.action, action.w);
      EXPECT_EQ(b.raw(c.dataBeforeAction, action.w.size()), action.raw(0, action.w.size()));
      EXPECT_EQ(size, c.dataBeforeAction + action.w.size());
    }
    switch (c.type) {
      case 3:
        EXPECT_EQ(b.u16(36), 301);
        EXPECT_EQ(b.u16(48), 307);
        EXPECT_EQ(b.u16(50), 16);
        break;
      case 4:
        EXPECT_EQ(b.cstr(36), "Label 3");
        EXPECT_EQ(size, 36u + 8);
        break;
      case 6:
        EXPECT_EQ(b.u16(36), 600);
        EXPECT_EQ(b.u16(38), 602);
        EXPECT_EQ(size, 40u);
        break;
      case 8:
        EXPECT_EQ(b.u16(36), 8);
        EXPECT_EQ(b.cstr(38), "Push");
        break;
      case 9:
        EXPECT_EQ(b.u16(36), 1);
        EXPECT_EQ(b.u16(38), 901);
        break;
      case 10:
        EXPECT_EQ(b.u16(36), 1000);
        EXPECT_EQ(b.u16(38), 3);
        EXPECT_EQ(b.u16(40), 42);
        // a b c d e f written a b d e f c
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(b.u16(42 + 2 * i), (std::array<int, 6>{1, 2, 4, 5, 6, 3}[i]));
        break;
      case 11:
        EXPECT_EQ(b.u32(36), 0u);
        EXPECT_EQ(b.u16(40), 10);
        EXPECT_EQ(b.cstr(42), "Odd");
        break;
      case 12:
        EXPECT_EQ(b.u16(36), 1201);
        EXPECT_EQ(b.u16(38), 1202);
        EXPECT_EQ(b.u16(40), 12);
        EXPECT_EQ(b.cstr(42), "Even");
        break;
      case 13:
        EXPECT_EQ(size, 38u);
        break;
      case 15:
        EXPECT_EQ(b.u32(36) >> 16, 1501u);
        EXPECT_EQ(b.u32(38), 1502u << 16);
        EXPECT_EQ(b.u32(42), 1503u << 16);
        EXPECT_EQ(size, 46u);
        break;
      case 17:
        EXPECT_EQ(b.u16(36), 1700);
        EXPECT_EQ(b.u16(38), 22);
        EXPECT_EQ(b.u16(40), 22 + 16);
        EXPECT_EQ(b.u16(58), 8);
        break;
      default:
        break;
    }
  }
}

TEST(Controls, BitmapControlLinksToItsResource) {
  // Creator HNZ7, version 1.0, application App.pda: resource database EHNZ70100#APP.
  const PdaControl c = pdafixture::BitmapControl(278, 1000, {1, 2, 3});
  Buffer b;
  ASSERT_EQ(WriteControl(c, 278, "EHNZ70100#APP", b.w), 72u);
  EXPECT_EQ(b.u16(26), 0xFFFF);
  EXPECT_EQ(b.bytes[36], 0xFF);
  EXPECT_EQ(b.bytes[37], 0);
  EXPECT_EQ(b.bytes[38], 33);
  EXPECT_EQ(b.bytes[39], 0);
  EXPECT_EQ(b.raw(40, 4), "LFRL");
  EXPECT_EQ(b.raw(44, 28), "RSRC:EHNZ70100#APP:Tbmp:1000");
  // Before version 263 the sixth head value is not written; type 17 has no
  // action before 273.
  const PdaControl old = pdafixture::SampleControl(272, 17, 3);
  Buffer o;
  EXPECT_EQ(WriteControl(old, 262, "R", o.w), 36u + 22 + 16);
  EXPECT_EQ(o.u16(24), 0);
  EXPECT_EQ(o.u16(40), 0);
}

namespace {

struct Records {
  std::vector<std::string> records;
  int failAt = -1;  // index of a write that fails
  RecordSinkFn Sink() {
    return [this](const BoundedWriter& r) {
      if (static_cast<int>(records.size()) == failAt) return false;
      records.emplace_back(reinterpret_cast<const char*>(r.data()), r.size());
      return true;
    };
  }
};

uint16_t U16(const std::string& s, size_t at) { return PalmLoad16(reinterpret_cast<const uint8_t*>(s.data() + at)); }

}  // namespace

TEST(Forms, HeadCarriesValuesAndScriptTableBeforeTheControls) {
  for (uint32_t v : {258u, 264u}) {
    SCOPED_TRACE(v);
    PdaForm f = pdafixture::SampleForm(v, 1);
    f.controls.resize(3);
    Buffer b;
    Records out;
    std::vector<QueuedBitmap> bitmaps;
    ASSERT_TRUE(WriteFormRecords(f, v, "R", b.w, out.Sink(), bitmaps));
    ASSERT_EQ(out.records.size(), 1u);
    const std::string& r = out.records[0];
    EXPECT_EQ(r.substr(0, 4), "FORM");
    EXPECT_EQ(U16(r, 4), 161);
    EXPECT_EQ(U16(r, 6), 3);
    EXPECT_EQ(U16(r, 8), 3);
    EXPECT_EQ(U16(r, 10), 1);
    EXPECT_EQ(U16(r, 12), 160);
    EXPECT_EQ(U16(r, 14), 162);
    Buffer scripts;
    if (v >= 259) WriteScriptTable(f.scripts, scripts.w);
    EXPECT_EQ(U16(r, 16), v >= 259 ? 36 : 0);
    EXPECT_EQ(U16(r, 18), 36 + scripts.w.size());
    EXPECT_EQ(r.substr(36 + scripts.w.size(), 4), "CTRL");
    EXPECT_TRUE(bitmaps.empty());
  }
}

TEST(Forms, LargeFormsContinueInFrmxRecordsAndQueueEachBitmapOnce) {
  const uint32_t v = 278;
  PdaForm f = pdafixture::SampleForm(v, 1);
  f.controls.clear();
  // Label controls of 36 + 1000 bytes fill the first record beside the head
  // and scripts, a last one leaves 10 bytes: the bitmap control is the first
  // that does not fit.
  PdaControl label = pdafixture::SampleControl(v, 4, 1);
  label.text = std::string(999, 'x');
  Buffer scripts;
  WriteScriptTable(f.scripts, scripts.w);
  const size_t labels = (0xFC00 - 36 - scripts.w.size()) / 1036;
  const size_t rest = 0xFC00 - 36 - scripts.w.size() - labels * 1036;
  ASSERT_GT(rest, 60u);
  for (size_t i = 0; i < labels; ++i) f.controls.push_back(label);
  PdaControl filler = label;
  filler.text = std::string(rest - 47, 'y');
  f.controls.push_back(filler);
  const size_t first = labels + 1;
  f.controls.push_back(pdafixture::BitmapControl(v, 77, std::vector<uint8_t>(2000, 1)));
  for (int i = 0; i < 70; ++i) f.controls.push_back(label);
  Buffer b;
  Records out;
  std::vector<QueuedBitmap> bitmaps;
  ASSERT_TRUE(WriteFormRecords(f, v, "R", b.w, out.Sink(), bitmaps));
  ASSERT_EQ(out.records.size(), 3u);
  EXPECT_EQ(U16(out.records[0], 6), f.controls.size());
  EXPECT_EQ(U16(out.records[0], 8), first);
  const std::string& more = out.records[1];
  EXPECT_EQ(more.substr(0, 4), "FRMX");
  EXPECT_EQ(more.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(more.substr(10, 8), std::string(8, '\0'));
  EXPECT_EQ(U16(more, 18), 36);
  EXPECT_EQ(more.substr(36, 4), "CTRL");
  EXPECT_EQ(U16(more, 36 + 8), 7);  // the control that did not fit leads
  size_t total = 0;
  for (const std::string& r : out.records) {
    EXPECT_LE(r.size(), 0xFC00u);
    total += U16(r, 8);
  }
  EXPECT_EQ(total, f.controls.size());
  ASSERT_EQ(bitmaps.size(), 1u);
  EXPECT_EQ(bitmaps[0].id, 77);
  EXPECT_EQ(bitmaps[0].bytes.size(), 2000u);
}

TEST(Forms, FirstRecordMayHoldNoControlButAContinuationMust) {
  const uint32_t v = 278;
  PdaForm f;
  f.hasScripts = true;
  f.scripts = {pdafixture::SampleScript(1, 0xFC00 - 36 - 4 - 8 - 100)};
  f.controls = {pdafixture::SampleControl(v, 3, 1)};
  Buffer b;
  Records out;
  std::vector<QueuedBitmap> bitmaps;
  ASSERT_TRUE(WriteFormRecords(f, v, "R", b.w, out.Sink(), bitmaps));
  ASSERT_EQ(out.records.size(), 2u);
  EXPECT_EQ(U16(out.records[0], 8), 0);
  EXPECT_EQ(U16(out.records[1], 8), 1);

  // A control larger than a whole record.
  PdaControl huge = pdafixture::SampleControl(v, 3, 1);
  huge.action.entries.resize(0xFC00 / 16);
  f.controls = {huge};
  EXPECT_FALSE(WriteFormRecords(f, v, "R", b.w, out.Sink(), bitmaps));
  // A failing record write.
  Records failing;
  failing.failAt = 0;
  EXPECT_FALSE(WriteFormRecords(pdafixture::SampleForm(v, 1), v, "R", b.w, failing.Sink(), bitmaps));
}

TEST(Menus, GeometryFollowsTheTitlesAndClampsAtTheRightEdge) {
  auto bar = [](std::vector<PdaMenu> menus) {
    PdaMenuBar b;
    b.menus = std::move(menus);
    return b;
  };
  auto menu = [](std::string title, std::vector<std::pair<std::string, char>> items, uint16_t edit = 0) {
    PdaMenu m;
    m.title = std::move(title);
    m.editFlag = edit;
    uint16_t id = 1;
    for (auto& [text, key] : items) m.items.push_back({text, static_cast<uint8_t>(key), id++, {}});
    return m;
  };
  struct Expect {
    int left, width, height, titleLeft, titleWidth;
    size_t items;
  };
  struct Case {
    const char* name;
    PdaMenuBar bar;
    std::vector<Expect> menus;
  };
  const std::vector<Case> cases = {
      {"new and separator", bar({menu("File", {{"New", 0}, {"-", 0}})}), {{6, 24, 16, 4, 30, 2}}},
      {"shortcut adds 36", bar({menu("File", {{"New", 'N'}, {"Open", 0}})}), {{6, 60, 22, 4, 30, 2}}},
      {"no items", bar({menu("Help", {})}), {{6, 0, 0, 4, 30, 0}}},
      {"edit items appended", bar({menu("Edit", {}, 1)}), {{6, 110, 82, 4, 30, 8}}},
      // The second title starts at 144 and its 39-wide menu would pass 156,
      // so the menu ends at 158.
      {"right edge",
       bar({menu(std::string(26, 't'), {{"x", 0}}), menu("ab", {{"abcdef", 0}})}),
       {{6, 14, 11, 4, 140, 1}, {119, 39, 11, 144, 20, 1}}},
      {"never below 0", bar({menu("a", {{std::string(40, 'w'), 'W'}})}), {{0, 245, 11, 4, 15, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<MenuLayout> got = LayoutMenuBar(c.bar, FixedWidths());
    ASSERT_EQ(got.size(), c.menus.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].left, c.menus[i].left) << i;
      EXPECT_EQ(got[i].width, c.menus[i].width) << i;
      EXPECT_EQ(got[i].height, c.menus[i].height) << i;
      EXPECT_EQ(got[i].titleLeft, c.menus[i].titleLeft) << i;
      EXPECT_EQ(got[i].titleWidth, c.menus[i].titleWidth) << i;
      EXPECT_EQ(got[i].items.size(), c.menus[i].items) << i;
    }
  }
  const std::vector<MenuLayout> edit = LayoutMenuBar(bar({menu("Edit", {{"Mine", 0}}, 1)}), FixedWidths());
  ASSERT_EQ(edit[0].items.size(), 9u);
  EXPECT_EQ(edit[0].items[0].text, "Mine");
  for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(edit[0].items[1 + i].id, 300 + i);
  EXPECT_EQ(edit[0].items[6].text, "-");
  EXPECT_EQ(edit[0].items[6].shortcut, 0);
  EXPECT_EQ(edit[0].items[8].text, "Graffiti Help");
  EXPECT_EQ(edit[0].items[8].shortcut, 'G');
}

TEST(Menus, DefaultWidthsComeFromTheMenuFontTable) {
  EXPECT_EQ(DefaultTextWidths().Width("File"), 6 + 3 + 3 + 6);
  EXPECT_EQ(DefaultTextWidths().Width("W@ "), 10 + 9 + 3);
  EXPECT_EQ(DefaultTextWidths().Width("\t\xE9"), 6);
}

TEST(Menus, MenuRecordHoldsEveryItemsActionInOrder) {
  const std::vector<PdaMenuBar> bars = {pdafixture::SampleBar(278, 1), pdafixture::SampleBar(278, 2)};
  Buffer b;
  ASSERT_TRUE(BuildMenuRecord(bars, b.w));
  EXPECT_EQ(b.raw(0, 4), "MENU");
  EXPECT_EQ(b.u16(4), 8);  // 4 items per bar, no edit items
  EXPECT_EQ(b.u16(6), 0);
  size_t at = 8;
  for (const PdaMenuBar& bar : bars) {
    for (const PdaMenu& m : bar.menus) {
      for (const PdaMenuItem& item : m.items) {
        Buffer action;
        WriteActionBlock(item.action, action.w);
        EXPECT_EQ(b.u16(at), item.id);
        EXPECT_EQ(b.u16(at + 2), action.w.size() + 4);
        EXPECT_EQ(b.raw(at + 4, action.w.size()), action.raw(0, action.w.size()));
        at += action.w.size() + 4;
      }
    }
  }
  EXPECT_EQ(b.w.size(), at);

  Buffer small(200);
  EXPECT_FALSE(BuildMenuRecord(bars, small.w));
}

TEST(Menus, MenuBarResourceUsesOffsetsForItsStrings) {
  const PdaMenuBar bar = pdafixture::SampleBar(278, 8000);
  Buffer b;
  ASSERT_TRUE(BuildMenuBarResource(bar, FixedWidths(), b.w));
  EXPECT_EQ(b.u16(20), 0xFFFF);
  EXPECT_EQ(b.u16(26), 3);
  const size_t items = 32 + 3 * 34;
  const std::vector<std::string> titles = {"Record", "Edit", "Options"};
  const std::vector<size_t> counts = {3, 8, 1};
  size_t item = items;
  for (size_t m = 0; m < 3; ++m) {
    const size_t e = 32 + 34 * m;
    EXPECT_EQ(b.u16(e + 6), 14);
    EXPECT_EQ(b.u16(e + 18), 0);
    EXPECT_EQ(b.u16(e + 22), 12);
    EXPECT_EQ(b.cstr(b.u32(e + 24)), titles[m]);
    EXPECT_EQ(b.u16(e + 28), counts[m]);
    EXPECT_EQ(b.u32(e + 30), item);
    item += 8 * counts[m];
  }
  EXPECT_EQ(b.u16(items), 1001);
  EXPECT_EQ(b.bytes[items + 2], 'N');
  EXPECT_EQ(b.cstr(b.u32(items + 4)), "New");
  EXPECT_EQ(b.cstr(b.u32(items + 8 + 4)), "-");
  EXPECT_EQ(b.u16(items + 3 * 8), 300);
  EXPECT_EQ(b.cstr(b.u32(items + 3 * 8 + 4)), "Undo");
  EXPECT_EQ(b.cstr(b.u32(items + 11 * 8 + 4)), "About Stock");
  // The strings end the resource: the last item's text.
  EXPECT_EQ(b.w.size(), b.u32(items + 11 * 8 + 4) + 12);

  Buffer small(100);
  EXPECT_FALSE(BuildMenuBarResource(bar, FixedWidths(), small.w));
}
