#include "platform/system/MultimediaTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Ticks.h"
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
        const uint32_t id = TimeSetEvent(10, [&](const TickRun&) {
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
        const uint32_t id = TimeSetEvent(10, [&](const TickRun&) {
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
    const uint32_t id = TimeSetEvent(10, [&](const TickRun&) {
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
    EXPECT_EQ(TimeSetEvent(0, [](const TickRun&) {}), 0u);
    EXPECT_EQ(TimeSetEvent(10, nullptr), 0u);
    EXPECT_FALSE(TimeKillEvent(0));
}

TEST(MultimediaTimer, TicksThatFallDueWhileTheGuiThreadIsHeldWaitAsOneRunOnEachSideOfAChunk) {
    // While the GUI thread is held, another thread posts a task of its own
    // (a received chunk) through the same lane: however many ticks fall due
    // meanwhile, the queue holds one run of ticks before the chunk and one
    // after it. Each run is told how many ticks it stands for and when they
    // fell due, not when it runs.
    testing::GuiQueue gui;
    const auto lane = std::make_shared<GuiLane>(gui.Poster());
    std::vector<TickRun> runs;
    const auto self = std::this_thread::get_id();
    bool onGui = true;
    const uint32_t id = TimeSetEvent(
        10,
        [&](const TickRun& ticks) {
            onGui = onGui && std::this_thread::get_id() == self;
            runs.push_back(ticks);
        },
        lane);
    ASSERT_NE(id, 0u);
    // Stopped however the test ends: its ticks reach into this frame.
    const struct Stop {
        uint32_t id;
        ~Stop() { TimeKillEvent(id); }
    } stop{id};
    ASSERT_TRUE(testing::WaitFor([&] { return gui.Queued() != 0; }, 10s)) << "no tick was posted";
    std::this_thread::sleep_for(300ms);  // the hold itself, not a wait for anything
    EXPECT_EQ(gui.Queued(), 1u);
    int64_t chunkCame = 0;
    int ticksAtChunk = -1;
    QueryPerformanceCounter(&chunkCame);
    lane->Post([&] { ticksAtChunk = static_cast<int>(runs.size()); });
    ASSERT_TRUE(testing::WaitFor([&] { return gui.Queued() == 3; }, 10s)) << "no tick after the chunk";
    std::this_thread::sleep_for(300ms);  // the hold goes on
    EXPECT_EQ(gui.Queued(), 3u);
    EXPECT_TRUE(runs.empty());

    int64_t ran = 0;
    QueryPerformanceCounter(&ran);
    gui.RunPending();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(ticksAtChunk, 1);
    // Many ticks in each run, a period apart, and those before the chunk
    // fell due before it came.
    int64_t perSecond = 0;
    QueryPerformanceFrequency(&perSecond);
    for (const TickRun& run : runs) {
        EXPECT_GT(run.count, 1u);
        EXPECT_GE(run.lastDue - run.firstDue, (run.count - 1) * perSecond / 100 - perSecond / 1000);
        EXPECT_LT(run.lastDue, ran);
    }
    EXPECT_LT(runs[0].lastDue, chunkCame);
    EXPECT_LE(runs[0].lastDue, runs[1].firstDue);
    EXPECT_TRUE(onGui);
    // Ticks keep coming to the GUI thread once it runs again, a run each.
    EXPECT_TRUE(gui.RunUntil([&] { return runs.size() >= 10; }, 10s));
    EXPECT_TRUE(onGui);
}

TEST(MultimediaTimer, TicksDueSinceCountsOnlyTheRunsTicksFromThatMoment) {
    const TickRun run{100, 140, 5};  // due at 100, 110, 120, 130, 140
    const struct {
        int64_t since;
        uint32_t due;
    } cases[] = {{50, 5}, {100, 5}, {101, 4}, {120, 3}, {135, 1}, {140, 1}, {141, 0}};
    for (const auto& c : cases) EXPECT_EQ(TicksDueSince(run, c.since), c.due) << c.since;
    EXPECT_EQ(TicksDueSince(TickRun{100, 100, 1}, 100), 1u);
    EXPECT_EQ(TicksDueSince(TickRun{100, 100, 1}, 101), 0u);
}

TEST(MultimediaTimer, NoPostedTickRunsAfterKill) {
    testing::GuiQueue gui;
    int ticks = 0;
    const uint32_t id = TimeSetEvent(
        10, [&](const TickRun&) { ++ticks; }, std::make_shared<GuiLane>(gui.Poster()));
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
        [&](const TickRun&) {
            ++ticks;
            TimeKillEvent(id);
        },
        std::make_shared<GuiLane>(gui.Poster()));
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
    own->id = TimeSetEvent(10, [own](const TickRun&) {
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
