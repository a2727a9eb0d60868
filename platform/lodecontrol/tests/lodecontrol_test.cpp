// The control over the real LodeUtil queue and bus, with a fake conduit in a
// child process: requests, events, the wait flag, foreign and stale
// commands, nested notices and a listener that dies holding the flag.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "FakeConduit.h"
#include "HotSyncEnv.h"
#include "kit/KitTestSupport.h"
#include "kit/RecordingSink.h"
#include "lodecontrol/LodeControl.h"
#include "lodeutil.h"

namespace lodecontrol {
namespace {

using testing::Fake_Conduit_Options;
using testing::Run_Until_Exit;
using testing::Spin;
using testing::Start_Fake_Conduit;

constexpr std::uint32_t HNZ7 = 0x484E5A37;

TEST(LodeControl, CreatorTextsAndIds) {
    struct Case {
        std::uint32_t id;
        QString text;
    };
    for (const Case& c : {Case{HNZ7, "HNZ7"}, Case{0x41E94243, QString::fromUtf8("A\u00e9BC")},
                          Case{0x00000001, QString(QChar(0)) + QChar(0) + QChar(0) + QChar(1)}}) {
        EXPECT_EQ(LodeControl::Creator_Text(c.id), c.text) << std::hex << c.id;
        EXPECT_EQ(LodeControl::Creator_Id(c.text), c.id) << c.text.toStdString();
    }
    EXPECT_EQ(LodeControl::Creator_Text(0), "");
    for (const QString& bad : {QString(), QString("HNZ"), QString("HNZ77"), QString::fromUtf8("HN\u20ac7")}) {
        EXPECT_EQ(LodeControl::Creator_Id(bad), std::nullopt) << bad.toStdString();
    }
}

// One test's HotSync installation, a folder for the exchange files and a
// control; the wait bound is short so that a fault cannot hang the test.
class LodeControl_Bus : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LODESTAR_WAIT_LIMIT_MS", "15000", 1);
        files = env.root() + "/files";
        std::filesystem::create_directories(files);
        log = env.root() + "/conduit.log";
    }
    void TearDown() override { unsetenv("LODESTAR_WAIT_LIMIT_MS"); }

    // An existing exchange file of that name.
    QString File(const std::string& name) const {
        const std::string path = files + "/" + name;
        if (!std::filesystem::exists(path)) kittest::WriteFile(path, "table");
        return QString::fromStdString(path);
    }
    int Send(const std::string& name) { return control.Send_Table(File(name), "HNZ7", "PdbBridge.dll", 0, 1, 0); }
    int Receive(const std::string& name) {
        return control.Receive_Table(File(name), "HNZ7", "PdbBridge.dll", 0, 1, 0);
    }
    Fake_Conduit_Options Conduit() const {
        Fake_Conduit_Options o;
        o.log = log;
        return o;
    }
    std::string Log() const { return kittest::ReadFile(log); }
    int Lines_Starting(const std::string& prefix) const {
        int n = 0;
        const std::string l = "\n" + Log();
        for (std::size_t at = l.find("\n" + prefix); at != std::string::npos; at = l.find("\n" + prefix, at + 1)) ++n;
        return n;
    }

    struct Event {
        std::int32_t code;
        std::int32_t result;
        QString creator;
        bool operator==(const Event&) const = default;
    };
    // Records every event with the creator the control names meanwhile,
    // then runs `react` (the window's part).
    void Listen(std::function<void(const Event&)> react = {}) {
        ASSERT_TRUE(control.setEnabled(true));
        control.HotSyncStatus = [this, react](std::int32_t code, std::int32_t result) {
            events.push_back({code, result, control.Sync_Creator()});
            flags.push_back(LF_GetWaitFlag());
            if (react) react(events.back());
        };
    }

    hotsync_test::HotSyncEnv env;
    std::string files, log;
    LodeControl control;
    std::vector<Event> events;
    std::vector<std::int32_t> flags;  // the wait flag seen by each handler
};

TEST_F(LodeControl_Bus, RequestsQueueOneCommandOrAreRefused) {
    KitRecordingSink boxes;
    ASSERT_EQ(Send("ItemList.MDB"), 1);
    ASSERT_EQ(Receive("AddNew.MDB"), 1);
    // The fields as the conduit takes them, in order.
    struct Taken {
        std::int32_t type;
        std::string file;
    };
    for (const Taken& t : {Taken{8, files + "/ItemList.MDB"}, Taken{4, files + "/AddNew.MDB"}}) {
        std::int32_t type = 0, flags = -1, major = -1, minor = -1;
        char file[260] = {};
        std::uint32_t creator = 0;
        const char* plugin = nullptr;
        ASSERT_EQ(LF_GetNextCommandEx(&type, file, sizeof file, &creator, &plugin, &flags, &major, &minor), 1);
        EXPECT_EQ(type, t.type);
        EXPECT_EQ(file, t.file);
        EXPECT_EQ(creator, HNZ7);
        EXPECT_STREQ(plugin, "PdbBridge.dll");
        EXPECT_EQ(flags, 0);
        EXPECT_EQ(major, 1);
        EXPECT_EQ(minor, 0);
    }

    // A path that fills the kit's 259 bytes goes in; one byte more is
    // refused without a cut, as are other creators and plug-in names.
    std::string deep = files + "/";
    while (deep.size() < 259 - 12) deep += "d";
    std::filesystem::create_directories(deep);
    const std::string fits = deep + "/" + std::string(259 - deep.size() - 1, 'f');
    ASSERT_EQ(fits.size(), 259u);
    kittest::WriteFile(fits, "table");
    kittest::WriteFile(fits + "g", "table");
    EXPECT_EQ(control.Send_Table(QString::fromStdString(fits), "HNZ7", "PdbBridge.dll", 0, 1, 0), 1);
    struct Refused {
        QString file, creator, plugin;
    };
    for (const Refused& r : {Refused{QString::fromStdString(fits + "g"), "HNZ7", "PdbBridge.dll"},
                             Refused{File("A.MDB"), "HNZ", "PdbBridge.dll"},
                             Refused{File("A.MDB"), QString::fromUtf8("HN\u20ac7"), "PdbBridge.dll"},
                             Refused{File("A.MDB"), "HNZ7", QString(260, 'p')},
                             Refused{File("A.MDB"), "HNZ7", "../PdbBridge.dll"},
                             Refused{QString(), "HNZ7", "PdbBridge.dll"}}) {
        EXPECT_EQ(control.Send_Table(r.file, r.creator, r.plugin, 0, 1, 0), 0) << r.file.toStdString();
        EXPECT_EQ(control.Receive_Table(r.file, r.creator, r.plugin, 0, 1, 0), 0) << r.file.toStdString();
    }
    // Only the kit's own refusals show its box (plug-in path, no file).
    EXPECT_EQ(boxes.Count(), 4u);

    // A full queue answers 0 without a box.
    boxes.Clear();
    while (Send("ItemList.MDB") == 1) {
    }
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(LodeControl_Bus, EachHandlerHoldsTheHotSyncUntilItsRequestIsQueued) {
    const std::vector<std::string> order = {"AddNew.MDB", "ItemList.MDB", "AddTo.MDB"};
    std::size_t next = 0;
    Listen([&](const Event& e) {
        if (e.code == 2 || next == order.size()) return;
        // The conduit has its reply and logged the notice, but waits while
        // the handler runs, however slow (a box).
        for (int i = 0; i < 400 && Lines_Starting("notice ") < static_cast<int>(events.size()); ++i) Spin(5);
        Spin(20);
        const std::string l = Log();
        EXPECT_EQ(Lines_Starting("notice "), static_cast<int>(events.size())) << l;
        EXPECT_EQ(l.find("released", l.rfind("notice")), std::string::npos) << l;
        const int queued = next == 1 ? Send(order[next]) : Receive(order[next]);
        EXPECT_EQ(queued, 1);
        ++next;
    });
    const pid_t conduit = Start_Fake_Conduit(Conduit());
    ASSERT_TRUE(Run_Until_Exit(conduit)) << Log();

    EXPECT_EQ(events, (std::vector<Event>{{1, 0, "HNZ7"}, {3, 1, "HNZ7"}, {3, 1, "HNZ7"}, {3, 1, "HNZ7"},
                                          {2, 1, "HNZ7"}}));
    for (std::int32_t f : flags) EXPECT_EQ(f, 1);
    // Every request was taken right after the notice that made it, and every
    // wait ended with the flag lowered.
    const std::string expected = "notice 1 0 answered 1\nreleased after ";
    EXPECT_EQ(Log().rfind(expected, 0), 0u) << Log();
    const std::string& l = Log();
    const std::size_t take1 = l.find("take 4 484E5A37 " + files + "/AddNew.MDB PdbBridge.dll 0 1 0");
    const std::size_t take2 = l.find("take 8 484E5A37 " + files + "/ItemList.MDB PdbBridge.dll 0 1 0");
    const std::size_t take3 = l.find("take 4 484E5A37 " + files + "/AddTo.MDB PdbBridge.dll 0 1 0");
    EXPECT_TRUE(take1 != std::string::npos && take1 < take2 && take2 < take3 && take3 != std::string::npos) << l;
    EXPECT_EQ(l.find("limit"), std::string::npos) << l;
    EXPECT_EQ(LF_GetWaitFlag(), 0);
    EXPECT_EQ(kittest::ReadFile(files + "/AddTo.MDB"), "received");
}

TEST_F(LodeControl_Bus, CommandsOfOtherProgramsRaiseNoEvent) {
    Listen();
    ASSERT_EQ(Receive("AddNew.MDB"), 1);
    // Another program's commands: the same file under another type, and
    // another file.
    ASSERT_EQ(LF_AddToCommandQueueEx(8, File("AddNew.MDB").toUtf8().constData(), HNZ7, "PdbBridge.dll", 0, 1, 0), 1);
    ASSERT_EQ(LF_AddToCommandQueueEx(8, File("Setup.MDB").toUtf8().constData(), HNZ7, "PdbBridge.dll", 0, 1, 0), 1);
    ASSERT_EQ(Send("ItemList.MDB"), 1);
    ASSERT_TRUE(Run_Until_Exit(Start_Fake_Conduit(Conduit()))) << Log();
    EXPECT_EQ(events, (std::vector<Event>{{1, 0, "HNZ7"}, {3, 1, "HNZ7"}, {3, 1, "HNZ7"}, {2, 1, "HNZ7"}}));
    EXPECT_EQ(Lines_Starting("take "), 4) << Log();
}

TEST_F(LodeControl_Bus, RequestsBeforeADiscardRunButRaiseNoEvent) {
    // Left in the queue by an earlier HotSync that failed.
    ASSERT_EQ(Receive("AddNew.MDB"), 1);
    ASSERT_EQ(Receive("ItemList.MDB"), 1);
    bool requested = false;
    Listen([&](const Event& e) {
        if (e.code != 1) return;
        control.discardPending();
        EXPECT_EQ(Receive("AddNew.MDB"), 1);
        requested = true;
    });
    ASSERT_TRUE(Run_Until_Exit(Start_Fake_Conduit(Conduit()))) << Log();
    ASSERT_TRUE(requested);
    // Three commands ran; only the one asked for after the discard reports.
    EXPECT_EQ(events, (std::vector<Event>{{1, 0, "HNZ7"}, {3, 1, "HNZ7"}, {2, 1, "HNZ7"}}));
    const std::string& l = Log();
    EXPECT_NE(l.find("take 4 484E5A37 " + files + "/ItemList.MDB"), std::string::npos) << l;
    EXPECT_EQ(l.rfind("notice 3 1"), l.rfind("notice 3")) << l;
}

TEST_F(LodeControl_Bus, ANoticeDuringAHandlerIsAnsweredAtOnceAndHandedOverAfterIt) {
    Fake_Conduit_Options other = Conduit();
    other.creator = 0x41424344;  // 'ABCD'
    other.commands = other.finish = other.ownsFlag = other.wait = false;
    bool otherAnswered = false;
    Listen([&](const Event& e) {
        if (events.size() != 1) return;
        EXPECT_EQ(e.creator, "HNZ7");
        // A second broadcaster while this handler runs its nested loop.
        ASSERT_TRUE(Run_Until_Exit(Start_Fake_Conduit(other)));
        otherAnswered = true;
        EXPECT_EQ(events.size(), 1u);
        EXPECT_EQ(control.Sync_Creator(), "HNZ7");  // still this notice's creator
        EXPECT_EQ(LF_GetWaitFlag(), 2);               // held for both notices
    });
    Fake_Conduit_Options first = Conduit();
    first.commands = first.finish = false;
    ASSERT_TRUE(Run_Until_Exit(Start_Fake_Conduit(first))) << Log();
    EXPECT_TRUE(otherAnswered);
    EXPECT_EQ(events, (std::vector<Event>{{1, 0, "HNZ7"}, {1, 0, "ABCD"}}));
    EXPECT_EQ(LF_GetWaitFlag(), 0);
}

TEST_F(LodeControl_Bus, AListenerThatDiesHoldingTheFlagDoesNotStopTheHotSync) {
    // Another listener that raises the flag and dies before it replies. It
    // runs as a grandchild, so that once dead it is reaped at once rather
    // than kept as this process's zombie; its output does not hold the test
    // runner's pipe, and it is killed at the end should it still run.
    const std::string pidFile = env.root() + "/listener.pid";
    const pid_t parent = fork();
    if (parent == 0) {
        if (fork() == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            kittest::WriteFile(pidFile, std::to_string(getpid()));
            LF_MsgTarget* t = LF_CreateMsgTarget(
                [](void*, std::int32_t, std::int32_t) {
                    LF_IncWaitFlag();
                    _exit(0);
                },
                nullptr);
            for (int i = 0; i < 100; ++i) {
                pollfd p{LF_MsgTargetFd(t), POLLIN, 0};
                if (poll(&p, 1, 100) > 0) LF_MsgTargetDispatch(t);
            }
        }
        _exit(0);
    }
    waitpid(parent, nullptr, 0);
    Listen([&](const Event& e) {
        if (e.code == 1) {
            EXPECT_EQ(Receive("AddNew.MDB"), 1);
        }
    });
    ASSERT_TRUE(env.WaitForListeners(2));
    const bool ended = Run_Until_Exit(Start_Fake_Conduit(Conduit()));
    const pid_t listener = std::atoi(kittest::ReadFile(pidFile).c_str());
    const bool died = listener > 0 && kill(listener, 0) != 0;
    if (!died && listener > 0) kill(listener, SIGKILL);
    ASSERT_TRUE(ended) << Log();
    EXPECT_TRUE(died) << "the other listener never had the notice";
    EXPECT_EQ(events, (std::vector<Event>{{1, 0, "HNZ7"}, {3, 1, "HNZ7"}, {2, 1, "HNZ7"}}));
    EXPECT_EQ(Log().find("limit"), std::string::npos) << Log();
    EXPECT_EQ(LF_GetWaitFlag(), 0);
}

TEST_F(LodeControl_Bus, DisablingInsideAHandlerStopsListeningOnceTheNoticesAreDone) {
    Listen([&](const Event&) { control.setEnabled(false); });
    ASSERT_TRUE(Run_Until_Exit(Start_Fake_Conduit(Conduit()))) << Log();
    // The start was handled; the end found no listener.
    EXPECT_EQ(events, (std::vector<Event>{{1, 0, "HNZ7"}}));
    EXPECT_FALSE(control.isEnabled());
    EXPECT_NE(Log().find("notice 2 1 answered 0"), std::string::npos) << Log();
    EXPECT_TRUE(QDir(QString::fromStdString(env.runtimeDir() + "/bus")).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace lodecontrol
