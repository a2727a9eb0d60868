// The Palm database container: layout checks, both list kinds, and the
// independent Palm::PDB reader/writer as a peer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/KitTestSupport.h"
#include "kit/PalmDbFile.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The block sizes here, 8, 4, 3, 0 and 5 bytes, fix the offsets that the layout and cut tests
// expect, so a change here moves those numbers. The empty second record covers the case of two
// entries with one offset.
PalmDbFile SampleRecords() {
  PalmDbFile db;
  db.header.name = "Sample-DB";
  db.header.type = PalmFourCC("DATA");
  db.header.creator = PalmFourCC("TEST");
  db.header.attributes = kPalmDbAttrBackup;
  db.header.creationDate = 0xE0000001;
  db.header.modificationDate = 0xE0000002;
  db.header.uniqueIdSeed = 9;
  db.appInfo = Bytes("APPINFO!");
  db.sortInfo = Bytes("SORT");
  // Flag and category share one byte, written as 0x43 for category 3; the id has three different
  // bytes, so a swapped order would show.
  db.records.push_back({kPalmRecDirty | 3, 0x010203, Bytes("one")});
  db.records.push_back({0, 2, {}});
  db.records.push_back({kPalmRecDeleted, 3, Bytes("three")});
  return db;
}

// The resource attribute makes Serialize and Parse use the resource list. Neither app info nor
// sort info is set, so both offsets are written as 0.
PalmDbFile SampleResources() {
  PalmDbFile db;
  db.header.name = "Sample-RSRC";
  db.header.type = PalmFourCC("appl");
  db.header.creator = PalmFourCC("TEST");
  db.header.attributes = kPalmDbAttrResource;
  db.header.version = 1;
  db.gap[0] = db.gap[1] = 0;
  db.resources.push_back({PalmFourCC("tAIN"), 1000, Bytes("App")});
  // The length is given because the data begins with a null byte.
  db.resources.push_back({PalmFourCC("code"), 1, Bytes(std::string("\0\1\2", 3))});
  return db;
}

// Leaves out what Serialize computes, the entry count and the offsets, because it does not store
// them back in the object it writes. The gap bytes are not compared either.
void ExpectSame(const PalmDbFile& a, const PalmDbFile& b) {
  EXPECT_EQ(a.header.name, b.header.name);
  EXPECT_EQ(a.header.attributes, b.header.attributes);
  EXPECT_EQ(a.header.version, b.header.version);
  EXPECT_EQ(a.header.creationDate, b.header.creationDate);
  EXPECT_EQ(a.header.modificationDate, b.header.modificationDate);
  EXPECT_EQ(a.header.type, b.header.type);
  EXPECT_EQ(a.header.creator, b.header.creator);
  EXPECT_EQ(a.header.uniqueIdSeed, b.header.uniqueIdSeed);
  EXPECT_EQ(a.appInfo, b.appInfo);
  EXPECT_EQ(a.sortInfo, b.sortInfo);
  // Stops here on a size mismatch, as the loop could index past the shorter list.
  ASSERT_EQ(a.records.size(), b.records.size());
  for (size_t i = 0; i < a.records.size(); ++i) {
    EXPECT_EQ(a.records[i].attributes, b.records[i].attributes) << i;
    EXPECT_EQ(a.records[i].uniqueId, b.records[i].uniqueId) << i;
    EXPECT_EQ(a.records[i].data, b.records[i].data) << i;
  }
  ASSERT_EQ(a.resources.size(), b.resources.size());
  for (size_t i = 0; i < a.resources.size(); ++i) {
    EXPECT_EQ(a.resources[i].type, b.resources[i].type) << i;
    EXPECT_EQ(a.resources[i].id, b.resources[i].id) << i;
    EXPECT_EQ(a.resources[i].data, b.resources[i].data) << i;
  }
}

}  // namespace

TEST(PalmDbFile, RecordAndResourceDatabasesSurviveARoundTrip) {
  for (const PalmDbFile& db : {SampleRecords(), SampleResources()}) {
    SCOPED_TRACE(db.header.name);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(db.Serialize(bytes), kPalmDbOk);
    PalmDbFile back;
    ASSERT_EQ(back.Parse(bytes), kPalmDbOk);
    ExpectSame(db, back);
    // Counted from the lists on writing; the samples do not set numEntries themselves.
    EXPECT_EQ(back.header.numEntries, db.IsResourceDb() ? 2 : 3);
  }
}

TEST(PalmDbFile, SerializeLaysOutTheCanonicalOrder) {
  std::vector<uint8_t> bytes;
  PalmDbFile db = SampleRecords();
  // Differs from the zero fill of the output buffer, so the two gap bytes can be seen in place.
  db.gap[0] = db.gap[1] = 0xFF;
  ASSERT_EQ(db.Serialize(bytes), kPalmDbOk);
  // header 78 + 3 entries of 8 + gap 2 = 104: app info, sort info, records.
  PalmDbLayout layout;
  ASSERT_EQ(PalmDbReadLayout(bytes, layout), kPalmDbOk);
  // 78 + 3 * 8 = 102; the gap fills 102 and 103.
  EXPECT_EQ(layout.listEnd, 102u);
  EXPECT_EQ(bytes[102], 0xFF);
  EXPECT_EQ(bytes[103], 0xFF);
  EXPECT_EQ(layout.appInfo.offset, 104u);
  EXPECT_EQ(layout.appInfo.size, 8u);
  EXPECT_EQ(layout.sortInfo.offset, 112u);
  EXPECT_EQ(layout.sortInfo.size, 4u);
  ASSERT_EQ(layout.data.size(), 3u);
  EXPECT_EQ(layout.data[0].offset, 116u);
  // Record 0 takes 116 to 118, and the empty record 1 leaves record 2 the same start, 119; its 5
  // bytes end the file at 124.
  EXPECT_EQ(layout.data[1].offset, 119u);
  EXPECT_EQ(layout.data[1].size, 0u);
  EXPECT_EQ(layout.data[2].offset, 119u);
  EXPECT_EQ(bytes.size(), 124u);
  // Entry 0: offset, attributes, 24-bit unique id.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 78, bytes.begin() + 86),
            (std::vector<uint8_t>{0, 0, 0, 116, 0x43, 0x01, 0x02, 0x03}));

  // A resource database: 10-byte entries, no app info.
  ASSERT_EQ(SampleResources().Serialize(bytes), kPalmDbOk);
  ASSERT_EQ(PalmDbReadLayout(bytes, layout), kPalmDbOk);
  EXPECT_TRUE(layout.resourceList);
  // 78 + 2 * 10 + 2 gap bytes = 100. When the same list is read as records, the first entry's type
  // code is taken for an offset, which lies far past the end.
  EXPECT_EQ(layout.data[0].offset, 100u);
  EXPECT_EQ(layout.header.appInfoOffset, 0u);
  // Read as records whatever the header says: 8-byte entries.
  ASSERT_EQ(PalmDbReadLayout(bytes, layout, PalmDbListKind::kRecords), kPalmDbBadOffset);
}

TEST(PalmDbFile, WriterRefusesWhatTheFormatCannotHold) {
  PalmDbFile db;
  db.header.name = std::string(33, 'n');
  std::vector<uint8_t> out{1};
  EXPECT_EQ(db.Serialize(out), kPalmDbNameTooLong);
  EXPECT_TRUE(out.empty());
  db.header.name = std::string(32, 'n');  // fills the field, no terminator
  // One more than a 16-bit count can hold; the name is valid by now, so the count alone decides.
  db.records.resize(kPalmDbMaxEntries + 1);
  EXPECT_EQ(db.Serialize(out), kPalmDbTooManyEntries);
  db.records.resize(kPalmDbMaxEntries);
  // 65535 empty records share one offset: 78 + 65535 * 8 + 2 = 524360, which is also the file
  // size, and the reader accepts a block starting there.
  ASSERT_EQ(db.Serialize(out), kPalmDbOk);
  PalmDbFile back;
  ASSERT_EQ(back.Parse(out), kPalmDbOk);
  EXPECT_EQ(back.header.name, std::string(32, 'n'));
  EXPECT_EQ(back.records.size(), kPalmDbMaxEntries);
}

TEST(PalmDbFile, CorruptFilesGiveAStatusNeverARead) {
  std::vector<uint8_t> good;
  ASSERT_EQ(SampleRecords().Serialize(good), kPalmDbOk);
  // Every cut: before the list ends the file is truncated; a cut inside the
  // data leaves a record start past the end.
  for (size_t len = 0; len < good.size(); ++len) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(len));
    PalmDbLayout layout;
    PalmDbStatus st = PalmDbReadLayout(cut, layout);
    // 102 is the end of the list. From 102 to 118 the start of the last record, 119, lies beyond
    // the cut; at 119 it equals the size, which is allowed, and the record just reads shorter.
    if (len < 102) EXPECT_EQ(st, kPalmDbTruncated) << len;
    else if (len < 119) EXPECT_EQ(st, kPalmDbBadOffset) << len;
    else EXPECT_EQ(st, kPalmDbOk) << len;  // only the last record's bytes are cut
  }
  struct Patch {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
    PalmDbStatus status;
  };
  // The good file has its list end at 102, app info at 104, the first record at 116 and 124 bytes
  // in all. So app info at 256 or 80 falls outside the data, sort info at 103 precedes app info,
  // and record 1 at 115 precedes record 0.
  const Patch patches[] = {
      {"app info past the end", 52, {0, 0, 1, 0}, kPalmDbBadOffset},
      {"app info inside the list", 52, {0, 0, 0, 80}, kPalmDbBadOffset},
      {"sort info before app info", 56, {0, 0, 0, 103}, kPalmDbBadOffset},
      {"record inside the list", 78, {0, 0, 0, 0}, kPalmDbBadOffset},
      {"records out of order", 86, {0, 0, 0, 115}, kPalmDbBadOffset},
      {"chained list", 72, {0, 0, 0, 1}, kPalmDbChainedList},
      {"count past the end", 76, {0xFF, 0xFF}, kPalmDbTruncated},
  };
  for (const auto& p : patches) {
    std::vector<uint8_t> bad = good;
    std::copy(p.bytes.begin(), p.bytes.end(), bad.begin() + static_cast<long>(p.at));
    PalmDbFile db;
    EXPECT_EQ(db.Parse(bad), p.status) << p.what;
    EXPECT_TRUE(db.records.empty()) << p.what;
  }
}

TEST(PalmDbFile, LoadRefusesWhatIsNotARegularFile) {
  kittest::TempDir dir;
  PalmDbFile db;
  EXPECT_EQ(db.Load(dir / "missing.pdb"), kPalmDbCannotRead);
  EXPECT_EQ(db.Load(dir.path()), kPalmDbCannotRead);
  // Readable, but shorter than the 78-byte header, so Parse and not the read refuses it.
  kittest::WriteFile(dir / "short.pdb", "abc");
  EXPECT_EQ(db.Load(dir / "short.pdb"), kPalmDbTruncated);
  EXPECT_NE(std::string(PalmDbStatusText(kPalmDbTruncated)), "");
}

TEST(PalmDbFile, PalmPdbPeerReadsOursAndWritesFilesWeRead) {
  if (!kittest::HavePalmPdb()) {
    GTEST_SKIP() << "perl with Palm::PDB (libpalm-pdb-perl) is not installed";
  }
  kittest::TempDir dir;
  // Ours, read by the peer.
  std::vector<uint8_t> bytes;
  for (const PalmDbFile& db : {SampleRecords(), SampleResources()}) {
    ASSERT_EQ(db.Serialize(bytes), kPalmDbOk);
    kittest::WriteFile(dir / "ours.pdb", Str(bytes));
    // The peer prints the fields joined by bars; its error output is dropped, so a failing script
    // shows up as a wrong or empty text.
    std::string out = kittest::Run(
        "perl -MPalm::PDB -MPalm::Raw -e 'Palm::PDB::RegisterPRCHandlers(\"Palm::Raw\", \"\");"
        " $p=Palm::PDB->new; $p->Load(shift);"
        " print join(\"|\", $p->{name}, $p->{type}, $p->{creator}, $p->{attributes}{resource} ? 1 : 0,"
        " $p->{appinfo} // \"\", $p->{sort} // \"\");"
        " print \"|\", $_->{data} for @{$p->{records} || []}; print \"|\", $_->{type}, \":\", $_->{id}, \":\", $_->{data}"
        " for @{$p->{resources} || []};' " +
        dir / "ours.pdb" + " 2>/dev/null");
    if (db.IsResourceDb()) {
      // The three bars in a row come from the empty app info and sort info.
      EXPECT_EQ(out, "Sample-RSRC|appl|TEST|1|||tAIN:1000:App|code:1:" + std::string("\0\1\2", 3));
    } else {
      EXPECT_EQ(out, "Sample-DB|DATA|TEST|0|APPINFO!|SORT|one||three");
    }
  }

  // The peer's, read by us.
  int status = 0;
  kittest::Run(
      "cd " + dir.path() +
          " && perl -MPalm::PDB -MPalm::Raw -e '"
          "$p=Palm::Raw->new; $p->{name}=\"RecDb\"; $p->{type}=\"DATA\"; $p->{creator}=\"TEST\"; $p->{appinfo}=\"AI\";"
          "$p->{records}=[{data=>\"one\",attributes=>{},category=>2,id=>5},{data=>\"two\",attributes=>{},category=>0,id=>6}];"
          "$p->Write(\"peer.pdb\");"
          "$r=Palm::Raw->new; $r->{name}=\"ResDb\"; $r->{type}=\"appl\"; $r->{creator}=\"TEST\"; $r->{attributes}{resource}=1;"
          "$r->{resources}=[{type=>\"tAIN\",id=>1000,data=>\"App\"},{type=>\"code\",id=>1,data=>\"xyz\"}];"
          "$r->Write(\"peer.prc\");' 2>/dev/null",
      &status);
  // The status covers both the cd and the perl run; without the two files the loads below would
  // say nothing.
  ASSERT_EQ(status, 0);
  PalmDbFile rec;
  ASSERT_EQ(rec.Load(dir / "peer.pdb"), kPalmDbOk);
  EXPECT_EQ(rec.header.name, "RecDb");
  EXPECT_EQ(rec.header.type, PalmFourCC("DATA"));
  EXPECT_EQ(Str(rec.appInfo), "AI");
  ASSERT_EQ(rec.records.size(), 2u);
  EXPECT_EQ(Str(rec.records[0].data), "one");
  // The category shares its byte with flag bits, so only the masked part is compared.
  EXPECT_EQ(rec.records[0].attributes & kPalmRecCategoryMask, 2);
  EXPECT_EQ(rec.records[0].uniqueId, 5u);
  EXPECT_EQ(Str(rec.records[1].data), "two");
  PalmDbFile res;
  ASSERT_EQ(res.Load(dir / "peer.prc"), kPalmDbOk);
  ASSERT_TRUE(res.IsResourceDb());
  ASSERT_EQ(res.resources.size(), 2u);
  EXPECT_EQ(res.resources[0].type, PalmFourCC("tAIN"));
  EXPECT_EQ(res.resources[0].id, 1000);
  EXPECT_EQ(Str(res.resources[1].data), "xyz");
}
