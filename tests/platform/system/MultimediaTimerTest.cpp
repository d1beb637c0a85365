#include "platform/system/MultimediaTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "tests/WaitFor.h"
#include "tests/link/GuiQueueFixture.h"

namespace tarvel {
namespace {

using namespace std::chrono_literals;

TEST(MultimediaTimer, TicksEveryPeriodOnItsOwnThreadUntilKilled) {
    // No tick comes before its deadline, on any machine; the pace is kept in
    // at least one of a few windows, as a loaded machine may hold the
    // timer's thread back in the others.
    constexpr int kTicks = 40;
    auto fastest = std::chrono::steady_clock::duration::max();
    for (int window = 0; window < 5 && fastest >= 500ms; ++window) {
        std::atomic<int> ticks{0};
        std::atomic<bool> onOtherThread{true};
        std::atomic<std::chrono::steady_clock::time_point> reached{};
        const auto self = std::this_thread::get_id();
        const auto set = std::chrono::steady_clock::now();
        const uint32_t id = TimeSetEvent(10, [&] {
            if (std::this_thread::get_id() == self) onOtherThread = false;
            if (++ticks == kTicks) reached = std::chrono::steady_clock::now();
        });
        ASSERT_NE(id, 0u);
        testing::WaitFor([&] { return ticks >= kTicks; }, 10s);
        EXPECT_TRUE(TimeKillEvent(id));
        const int atKill = ticks.load();
        ASSERT_GE(atKill, kTicks) << "the timer stopped";
        EXPECT_GE(reached.load() - set, kTicks * 10ms);
        fastest = std::min(fastest, reached.load() - set);
        EXPECT_TRUE(onOtherThread);
        // Nothing is awaited here: no tick must come in five more periods.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(ticks.load(), atKill);
        EXPECT_FALSE(TimeKillEvent(id));
    }
    EXPECT_LT(fastest, 500ms);
}

TEST(MultimediaTimer, DeadlinesDoNotDriftWithTheWorkOfATick) {
    // A loaded machine can hold the timer's thread back for a while, so the
    // time to the 48th tick is taken over a few windows: one that comes
    // early enough shows the deadlines do not move with the work. Relative
    // sleeps could never get there in less than 48 * 16 ms.
    constexpr int kTicks = 48;
    auto fastest = std::chrono::steady_clock::duration::max();
    for (int window = 0; window < 5 && fastest >= 600ms; ++window) {
        std::atomic<int> ticks{0};
        std::atomic<std::chrono::steady_clock::time_point> reached{};
        const auto set = std::chrono::steady_clock::now();
        const uint32_t id = TimeSetEvent(10, [&] {
            if (++ticks == kTicks) reached = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(6ms);
        });
        testing::WaitFor([&] { return ticks >= kTicks; }, 10s);
        TimeKillEvent(id);
        ASSERT_GE(ticks.load(), kTicks) << "the timer stopped";
        fastest = std::min(fastest, reached.load() - set);
    }
    EXPECT_LT(fastest, 600ms);
}

TEST(MultimediaTimer, KillWaitsForATickInProgress) {
    std::atomic<bool> inTick{false};
    std::atomic<bool> entered{false};
    const uint32_t id = TimeSetEvent(10, [&] {
        inTick = true;
        entered = true;
        std::this_thread::sleep_for(150ms);
        inTick = false;
    });
    ASSERT_TRUE(testing::WaitFor([&] { return entered.load(); }, 10s)) << "the timer never ticked";
    EXPECT_TRUE(TimeKillEvent(id));
    EXPECT_FALSE(inTick.load());
}

TEST(MultimediaTimer, RejectsAZeroPeriodOrNoCallback) {
    EXPECT_EQ(TimeSetEvent(0, [] {}), 0u);
    EXPECT_EQ(TimeSetEvent(10, nullptr), 0u);
    EXPECT_FALSE(TimeKillEvent(0));
}

TEST(MultimediaTimer, PostedTicksRunOnTheGuiThreadAndKeepTheirCount) {
    // The ticks that came while the GUI thread was busy run together; a
    // loaded machine may hold the timer's thread back in a window, so the
    // count is taken over a few.
    int best = 0;
    for (int window = 0; window < 5 && best < 20; ++window) {
        testing::GuiQueue gui;
        int ticks = 0;
        const auto self = std::this_thread::get_id();
        bool onGui = true;
        const uint32_t id = TimeSetEvent(
            10,
            [&] {
                onGui = onGui && std::this_thread::get_id() == self;
                ++ticks;
            },
            gui.Poster());
        // The GUI thread is busy for a while: the ticks wait as one queued task.
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(testing::WaitFor([&] { return gui.Queued() != 0; }, 10s)) << "no tick was posted";
        EXPECT_EQ(gui.Queued(), 1u);
        EXPECT_EQ(ticks, 0);
        gui.RunPending();
        best = std::max(best, ticks);
        EXPECT_TRUE(onGui);
        // Later ticks keep coming to the GUI thread.
        const int first = ticks;
        EXPECT_TRUE(gui.RunUntil([&] { return ticks >= first + 15; }, 10s));
        EXPECT_TRUE(onGui);
        TimeKillEvent(id);
    }
    EXPECT_GE(best, 20);
}

TEST(MultimediaTimer, NoPostedTickRunsAfterKill) {
    testing::GuiQueue gui;
    int ticks = 0;
    const uint32_t id = TimeSetEvent(
        10, [&] { ++ticks; }, gui.Poster());
    ASSERT_TRUE(testing::WaitFor([&] { return gui.Queued() != 0; }, 10s)) << "no tick was posted";
    TimeKillEvent(id);
    gui.RunPending();
    EXPECT_EQ(ticks, 0);
}

TEST(MultimediaTimer, KillFromInsideATickStopsTheTimer) {
    testing::GuiQueue gui;
    int ticks = 0;
    uint32_t id = 0;
    id = TimeSetEvent(
        10,
        [&] {
            ++ticks;
            TimeKillEvent(id);
        },
        gui.Poster());
    ASSERT_TRUE(gui.RunUntil([&] { return ticks >= 1; }, 10s));
    gui.RunFor(100ms);
    EXPECT_EQ(ticks, 1);

    // The same from the timer's own thread. That thread is left to finish on
    // its own, so what it touches must outlive this test.
    struct Own {
        std::atomic<int> ticks{0};
        std::atomic<uint32_t> id{0};
    };
    const auto own = std::make_shared<Own>();
    own->id = TimeSetEvent(10, [own] {
        while (own->id.load() == 0) std::this_thread::yield();
        TimeKillEvent(own->id.load());
        ++own->ticks;
    });
    ASSERT_TRUE(testing::WaitFor([&] { return own->ticks.load() != 0; }, 10s)) << "the timer never ticked";
    // Nothing is awaited here: no second tick must come in ten more periods.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(own->ticks.load(), 1);
}

}  // namespace
}  // namespace tarvel
