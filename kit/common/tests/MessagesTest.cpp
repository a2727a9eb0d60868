/*
 * Checks the message functions through recording sinks that capture text, title and flags and give
 * a chosen answer, plus one run of the default stderr sink. The title and the current sink are
 * process-wide, so tests set the title they compare, and a recording sink is in force only while
 * its object lives.
 */
#include <gtest/gtest.h>

#include <string>

#include "kit/KitMessages.h"
#include "kit/RecordingSink.h"

TEST(KitMessages, ShowKitErrorSplitsTheCode) {
  KitSetApplicationTitle("Tallybook");
  struct Case {
    const char* coded;
    const char* detail;
    const char* shown;
  };
  // A code counts only as four leading digits: "123x" and "12" stay plain text, "1234" leaves an
  // empty message, and a null text acts like an empty one.
  const Case cases[] = {
      {"1190Could not open specified table file - ", "/tmp/x.mdb",
       "Lodestar Forms DLL Error 1190: Could not open specified table file - \n/tmp/x.mdb"},
      {"1190Could not open", nullptr, "Lodestar Forms DLL Error 1190: Could not open"},
      {"Unknown type in CDeskMDB::AddValue", nullptr, "Lodestar Forms DLL Error: Unknown type in CDeskMDB::AddValue"},
      {"12", nullptr, "Lodestar Forms DLL Error: 12"},
      {"", nullptr, "Lodestar Forms DLL Error: "},
      {nullptr, "d", "Lodestar Forms DLL Error: \nd"},
      {"123x", nullptr, "Lodestar Forms DLL Error: 123x"},
      {"1234", nullptr, "Lodestar Forms DLL Error 1234: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    KitRecordingSink sink;
    EXPECT_EQ(ShowKitError(c.coded, c.detail), kKitAnswerOk);
    ASSERT_EQ(sink.Count(), 1u);
    EXPECT_EQ(sink.Boxes()[0].text, c.shown);
    EXPECT_EQ(sink.Boxes()[0].title, "Tallybook");
    EXPECT_EQ(sink.Boxes()[0].flags, kKitBoxOk);
  }
}

TEST(KitMessages, FormatCutsAt1023AndUsesExclamation) {
  KitRecordingSink sink;
  std::string longText(2000, 'x');
  MessageBoxFormat("Error: could not open file \"%s\".", longText.c_str());
  ASSERT_EQ(sink.Count(), 1u);
  // The 1024-byte buffer keeps one byte for the terminator.
  EXPECT_EQ(sink.LastText().size(), 1023u);
  EXPECT_EQ(sink.LastText().substr(0, 28), "Error: could not open file \"");
  // MessageBoxFormat also ORs in kKitBoxOk, so this holds only while that flag is 0.
  EXPECT_EQ(sink.Boxes()[0].flags, kKitBoxIconExclamation);
  MessageBoxFormat("%d rows", 5);
  EXPECT_EQ(sink.LastText(), "5 rows");
}

TEST(KitMessages, KitFormatKeepsLongTextsWhole) {
  const std::string longText(5000, 'y');
  EXPECT_EQ(KitFormat("[%s] %d", longText.c_str(), 42), "[" + longText + "] 42");
  EXPECT_EQ(KitFormat("%s", ""), "");
  EXPECT_EQ(KitFormat(nullptr), "");
}

TEST(KitMessages, SinksNestAndRestore) {
  KitRecordingSink outer(7);
  {
    KitRecordingSink inner(3);
    EXPECT_EQ(KitMessageBox("inner", kKitBoxOk), 3);
    EXPECT_EQ(inner.Count(), 1u);
  }
  // The inner sink is gone, so the outer one answers again, and it has not seen the inner message.
  EXPECT_EQ(KitMessageBoxTitled("outer", "T", kKitBoxIconStop), 7);
  ASSERT_EQ(outer.Count(), 1u);
  EXPECT_EQ(outer.Boxes()[0].title, "T");
  EXPECT_EQ(outer.Boxes()[0].flags, kKitBoxIconStop);
}

TEST(KitMessages, DefaultSinkWritesOneStderrLineAndAnswersOk) {
  // Null selects the built-in stderr sink.
  KitSetMessageSink(nullptr, nullptr);
  KitSetApplicationTitle("Tallybook");
  testing::internal::CaptureStderr();
  int answer = KitMessageBox("first\n\nsecond", kKitBoxOk);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, kKitAnswerOk);
  EXPECT_EQ(err, "Tallybook: first | second\n");
}
