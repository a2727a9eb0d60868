// Conduit registrations in the current user's hive: created, updated,
// named by HotSync version, removed by creator, and the failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "conduit_registry.h"
#include "kit/KitTestSupport.h"
#include "registry.h"

using namespace runtime_setup;

namespace {

constexpr const char* kPalm = "Software\\Palm Computing\\Pilot Desktop";
constexpr uint32_t kV3 = 3u << 16;
constexpr uint32_t kV1 = 1u << 16 | 5;

class Registration : public ::testing::Test {
 protected:
  Registration() { ::setenv("LODESTAR_REGISTRY_DIR", dir_.path().c_str(), 1); }
  ~Registration() override { ::unsetenv("LODESTAR_REGISTRY_DIR"); }

  // Seeds the hive with .reg lines under the header.
  void Seed(const std::string& body) {
    registry::Hive_File h(registry::Hive::Current_User);
    h.Parse("Windows Registry Editor Version 5.00\n\n" + body);
    h.Save(dir_.path());
  }
  registry::Hive_File Hive() const {
    registry::Hive_File h(registry::Hive::Current_User);
    h.Load(dir_.path());
    return h;
  }
  std::string HiveText() const { return kittest::ReadFile(dir_ / "HKEY_CURRENT_USER.reg"); }
  static std::string Key(const std::string& name) { return std::string(kPalm) + "\\" + name; }
  std::optional<uint32_t> CreatorOf(const std::string& name) const {
    auto v = Hive().Get(Key(name), "Creator");
    return v ? v->as_dword() : std::nullopt;
  }

  bool Register(uint32_t creator, const std::string& name, bool create, uint32_t version = kV3) {
    return RegisterConduit(kPalm, creator, name, create, values_, version, ErrorFn());
  }
  SetupErrorFn ErrorFn() {
    return [this](const std::string& text) { errors_.push_back(text); };
  }

  kittest::TempDir dir_;
  ConduitValues values_{"/opt/lodestar/lib/LodeConduit.so", "Lodestar Forms EE App"};
  std::vector<std::string> errors_;
};

const char* kBase = "[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Core]\n\"Path\"=\"/data\"\n";

}  // namespace

TEST_F(Registration, NewKeyHoldsTheEightValuesInWriteOrder) {
  Seed(kBase);
  ASSERT_TRUE(Register(0x514C5130, "ApplicationLodeFormsVXQ0", true));
  EXPECT_TRUE(errors_.empty());
  const std::string text = HiveText();
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\ApplicationLodeFormsVXQ0]\n"
                      "\"Conduit\"=\"/opt/lodestar/lib/LodeConduit.so\"\n"
                      "\"Creator\"=dword:514c5130\n"
                      "\"Directory\"=\"LodeFormsEE\"\n"
                      "\"File0\"=\"LodeFormsEE\"\n"
                      "\"Integrate\"=dword:00000000\n"
                      "\"Module\"=\"LodeFormsEE\"\n"
                      "\"Remote0\"=\"LodeFormsEE\"\n"
                      "\"Name\"=\"Lodestar Forms EE App\"\n"),
            std::string::npos)
      << text;
  // Texts keep their terminating zero.
  EXPECT_EQ(Hive().Get(Key("ApplicationLodeFormsVXQ0"), "Module")->data, std::string("LodeFormsEE\0", 12));
}

TEST_F(Registration, ExistingRegistrationOfTheCreatorIsUpdatedWhereItIs) {
  // HotSync 3: Application0 is another conduit's, Application1 ours for QLQ3.
  Seed(std::string(kBase) +
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Application0]\n\"Creator\"=dword:44415445\n"
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Application1]\n\"Creator\"=dword:514c5133\n"
       "\"Conduit\"=\"/old.so\"\n");
  for (uint32_t n = 0; n <= 9; ++n) {
    ASSERT_TRUE(Register(0x514C5130 + n, "ApplicationLodeFormsVXQ" + std::to_string(n), true));
  }
  const registry::Hive_File h = Hive();
  EXPECT_EQ(h.Get(Key("Application1"), "Conduit")->data, values_.conduitPath + '\0');
  EXPECT_FALSE(h.Key_Exists(Key("ApplicationLodeFormsVXQ3")));
  for (uint32_t n : {0u, 1u, 2u, 4u, 9u}) EXPECT_EQ(CreatorOf("ApplicationLodeFormsVXQ" + std::to_string(n)), 0x514C5130 + n);
  EXPECT_EQ(CreatorOf("Application0"), 0x44415445u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Registration, BeforeHotSync2NewKeysTakeTheFirstFreeNumber) {
  Seed(std::string(kBase) +
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Application0]\n\"Creator\"=dword:1\n"
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Application1]\n\"Creator\"=\"QLQ1\"\n"
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Application2]\n\"Creator\"=dword:2\n");
  // A creator stored as text is no match.
  ASSERT_TRUE(Register(0x514C5131, "ApplicationLodeFormsVXQ1", true, kV1));
  EXPECT_EQ(CreatorOf("Application3"), 0x514C5131u);
  EXPECT_FALSE(Hive().Key_Exists(Key("ApplicationLodeFormsVXQ1")));
  ASSERT_TRUE(Register(0x514C5131, "ApplicationLodeFormsVXQ1", true, kV1));
  EXPECT_FALSE(Hive().Key_Exists(Key("Application4")));
}

TEST_F(Registration, UpdateOnlyMakesNothingNewAndNamedKeysAreOurs) {
  Seed(kBase);
  const std::string before = HiveText();
  ASSERT_TRUE(Register(0x514C5146, "ApplicationLodeFormsEE", false));
  EXPECT_EQ(HiveText(), before);
  // A named key holding another creator is taken over, not scanned past.
  Seed(std::string(kBase) +
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\ApplicationLodeFormsEE]\n\"Creator\"=dword:1\n");
  ASSERT_TRUE(Register(0x514C5146, "ApplicationLodeFormsEE", false));
  EXPECT_EQ(CreatorOf("ApplicationLodeFormsEE"), 0x514C5146u);
}

TEST_F(Registration, PalmKeyMustOpen) {
  Seed(kBase);
  EXPECT_FALSE(RegisterConduit("", 1, "A", true, values_, kV3, ErrorFn()));
  EXPECT_FALSE(RegisterConduit("Software\\Nobody", 1, "A", true, values_, kV3, ErrorFn()));
  EXPECT_FALSE(RemoveConduitsByCreator(std::string(256, 'k'), 1, 1, ErrorFn()));
  EXPECT_EQ(errors_, (std::vector<std::string>{"Could not open Palm key = \"\"",
                                               "Could not open Palm key = \"Software\\Nobody\"",
                                               "Could not open Palm key = \"" + std::string(256, 'k') + "\""}));
}

TEST_F(Registration, FailedWritesNameTheKeyAndValue) {
  Seed(std::string(kBase) +
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Application0]\n\"Creator\"=dword:514c5133\n");
  // Every save of this process fails: its temporary file's name is taken.
  const std::string tmp = dir_ / ("HKEY_CURRENT_USER.reg.tmp" + std::to_string(::getpid()));
  ASSERT_EQ(::mkdir(tmp.c_str(), 0700), 0);
  EXPECT_FALSE(Register(0x514C5133, "ApplicationLodeFormsVXQ3", true));
  EXPECT_FALSE(Register(0x514C5134, "ApplicationLodeFormsVXQ4", true));
  EXPECT_EQ(errors_, (std::vector<std::string>{
                         "Could not set value -  key = \"Application0\" - value = \"Conduit\"",
                         "Could not create new key = \"ApplicationLodeFormsVXQ4\""}));
  errors_.clear();
  EXPECT_FALSE(RemoveConduitsByCreator(kPalm, 0x514C5130, 0x514C5139, ErrorFn()));
  EXPECT_EQ(errors_, (std::vector<std::string>{"Could not delete all Handheld registry keys."}));
  ::rmdir(tmp.c_str());
}

TEST_F(Registration, RemovalTakesTheCreatorRangeOnly) {
  Seed(std::string(kBase) +
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Application0]\n\"Creator\"=dword:514c5130\n"
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\APPLICATIONLodeFormsVXQ9]\n\"Creator\"=dword:514c5139\n"
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\ApplicationLodeFormsEE]\n\"Creator\"=dword:514c5146\n"
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Application1]\n\"Creator\"=dword:41424344\n"
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Application2]\n\"Creator\"=dword:41424344\n"
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Application3]\n\"Creator\"=\"QLQ5\"\n"
       "\n[HKEY_CURRENT_USER\\Software\\Palm Computing\\Pilot Desktop\\Other]\n\"Creator\"=dword:514c5135\n");
  ASSERT_TRUE(RemoveConduitsByCreator(kPalm, 0x514C5130, 0x514C5139, ErrorFn()));
  registry::Hive_File h = Hive();
  EXPECT_FALSE(h.Key_Exists(Key("Application0")));
  EXPECT_FALSE(h.Key_Exists(Key("ApplicationLodeFormsVXQ9")));
  for (const char* kept : {"ApplicationLodeFormsEE", "Application1", "Application2", "Application3", "Other"}) {
    EXPECT_TRUE(h.Key_Exists(Key(kept))) << kept;
  }
  ASSERT_TRUE(RemoveConduitsByCreator(kPalm, 0x41424344, 0x41424344, ErrorFn()));
  h = Hive();
  EXPECT_FALSE(h.Key_Exists(Key("Application1")));
  EXPECT_FALSE(h.Key_Exists(Key("Application2")));
  EXPECT_TRUE(h.Key_Exists(Key("Core")));
  EXPECT_TRUE(errors_.empty());
}
