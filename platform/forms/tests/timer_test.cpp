// The windows' timers: on the event loop in the program, on the fake clock
// in tests.
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "forms/Desktop.h"
#include "forms/Services.h"
#include "forms/Timer.h"
#include "forms/testing/FakeDesktop.h"

namespace {

// A timer that notes each timeout with the fake time it came at.
struct Noted {
    forms::Timer timer;
    std::vector<std::int64_t> at;
    Noted(forms::testing::FakeDesktop& d, int ms, bool singleShot) {
        timer.setInterval(ms);
        timer.setSingleShot(singleShot);
        QObject::connect(&timer, &forms::Timer::timeout, [this, &d] { at.push_back(d.elapsed()); });
    }
};

}  // namespace

TEST(Timer, TheFakeClockRunsTimersOutInOrderOfTheirDeadlines) {
    forms::testing::FakeDesktop desktop;
    forms::ServicesGuard services({.desktop = &desktop});
    Noted repeating(desktop, 300, false), once(desktop, 500, true), restarted(desktop, 400, true);
    std::vector<std::string> order;
    QObject::connect(&repeating.timer, &forms::Timer::timeout, [&] { order.push_back("repeating"); });
    QObject::connect(&once.timer, &forms::Timer::timeout, [&] {
        order.push_back("once");
        restarted.timer.start();   // a handler starting a timer: its interval runs from now (500)
    });
    QObject::connect(&restarted.timer, &forms::Timer::timeout, [&] { order.push_back("restarted"); });
    repeating.timer.start();
    once.timer.start();
    desktop.advance(299);
    EXPECT_TRUE(repeating.at.empty());
    desktop.advance(1000);   // to 1299
    EXPECT_EQ(repeating.at, (std::vector<std::int64_t>{300, 600, 900, 1200}));
    EXPECT_EQ(once.at, std::vector<std::int64_t>{500});
    EXPECT_EQ(restarted.at, std::vector<std::int64_t>{900});
    // At 900 both are due: the one armed first runs first.
    EXPECT_EQ(order, (std::vector<std::string>{"repeating", "once", "repeating", "restarted", "repeating",
                                                "repeating"}));
    EXPECT_TRUE(repeating.timer.isActive());
    EXPECT_FALSE(once.timer.isActive());

    // start() again begins the interval anew; stop() ends it.
    once.timer.start();
    desktop.advance(400);
    once.timer.start();
    desktop.advance(400);
    EXPECT_EQ(once.at.size(), 1u);
    desktop.advance(100);
    EXPECT_EQ(once.at.back(), 2199);
    repeating.timer.stop();
    desktop.advance(1000);
    EXPECT_EQ(repeating.at.size(), 7u);
    EXPECT_FALSE(repeating.timer.isActive());
}

TEST(Timer, ATimerOutlivingItsDesktopIsStoppedAndOneDestroyedIsForgotten) {
    Noted* kept = nullptr;
    auto desktop = std::make_unique<forms::testing::FakeDesktop>();
    {
        forms::ServicesGuard services({.desktop = desktop.get()});
        {
            Noted gone(*desktop, 100, false);
            gone.timer.start();
        }   // destroyed while armed
        desktop->advance(1000);   // nothing to run
        kept = new Noted(*desktop, 100, false);
        kept->timer.start();
    }
    desktop.reset();
    EXPECT_FALSE(kept->timer.isActive());
    delete kept;
}

TEST(Timer, TheEventLoopRunsTheRealOnes) {
    forms::QtDesktop desktop;
    forms::ServicesGuard services({.desktop = &desktop});
    forms::Timer timer;
    timer.setInterval(20);
    timer.setSingleShot(true);
    int fired = 0;
    QObject::connect(&timer, &forms::Timer::timeout, [&] { ++fired; });
    timer.start();
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 2000));
    EXPECT_FALSE(timer.isActive());
    timer.setSingleShot(false);
    timer.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired == 3; }, 2000));
    timer.stop();
    QTest::qWait(60);
    EXPECT_EQ(fired, 3);
}
