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
        const uint32_t id = TimeSetEvent(10, [&](int64_t) {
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
        const uint32_t id = TimeSetEvent(10, [&](int64_t) {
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
    const uint32_t id = TimeSetEvent(10, [&](int64_t) {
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
    EXPECT_EQ(TimeSetEvent(0, [](int64_t) {}), 0u);
    EXPECT_EQ(TimeSetEvent(10, nullptr), 0u);
    EXPECT_FALSE(TimeKillEvent(0));
}

TEST(MultimediaTimer, TicksPostedWhileTheGuiThreadIsBusyKeepTheirCountTheirPlacesAndWhenTheyFellDue) {
    // While the GUI thread is busy, another thread posts a task of its own
    // (a received chunk) between ticks: once the GUI thread runs again, the
    // ticks that fell due before it run before it and the later ones after,
    // each told when it fell due, not when it runs.
    testing::GuiQueue gui;
    const PostToGui post = gui.Poster();
    std::mutex posting;  // a tick's post and the chunk's come one at a time
    int posted = 0;
    const auto postedSoFar = [&] {
        std::lock_guard<std::mutex> lock(posting);
        return posted;
    };
    int ticks = 0;
    std::vector<int64_t> fellDue;
    const auto self = std::this_thread::get_id();
    bool onGui = true;
    const uint32_t id = TimeSetEvent(
        10,
        [&](int64_t due) {
            onGui = onGui && std::this_thread::get_id() == self;
            ++ticks;
            fellDue.push_back(due);
        },
        [&](GuiTask task) {
            std::lock_guard<std::mutex> lock(posting);
            ++posted;
            post(std::move(task));
        });
    ASSERT_NE(id, 0u);
    // Stopped however the test ends: its ticks reach into this frame.
    const struct Stop {
        uint32_t id;
        ~Stop() { TimeKillEvent(id); }
    } stop{id};
    ASSERT_TRUE(testing::WaitFor([&] { return postedSoFar() >= 10; }, 10s)) << "no tick was posted";
    int ticksBefore = 0;
    int ticksAtChunk = -1;
    int64_t chunkCame = 0;
    {
        std::lock_guard<std::mutex> lock(posting);
        ticksBefore = posted;
        QueryPerformanceCounter(&chunkCame);
        post([&] { ticksAtChunk = ticks; });
    }
    ASSERT_TRUE(testing::WaitFor([&] { return postedSoFar() >= ticksBefore + 10; }, 10s))
        << "no tick was posted";
    EXPECT_EQ(ticks, 0);

    int64_t ran = 0;
    QueryPerformanceCounter(&ran);
    gui.RunPending();
    EXPECT_EQ(ticksAtChunk, ticksBefore);
    ASSERT_GE(ticks, ticksBefore + 10);
    // Those before the chunk fell due before it came, not when they ran.
    EXPECT_TRUE(std::is_sorted(fellDue.begin(), fellDue.end()));
    EXPECT_LT(fellDue[static_cast<size_t>(ticksBefore) - 1], chunkCame);
    EXPECT_LT(chunkCame, ran);
    EXPECT_TRUE(onGui);
    // Later ticks keep coming to the GUI thread.
    const int first = ticks;
    EXPECT_TRUE(gui.RunUntil([&] { return ticks >= first + 15; }, 10s));
    EXPECT_TRUE(onGui);
}

TEST(MultimediaTimer, NoPostedTickRunsAfterKill) {
    testing::GuiQueue gui;
    int ticks = 0;
    const uint32_t id = TimeSetEvent(
        10, [&](int64_t) { ++ticks; }, gui.Poster());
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
        [&](int64_t) {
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
    own->id = TimeSetEvent(10, [own](int64_t) {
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
