/*
 * Tests the performance counter: its frequency is at least one count per microsecond, it follows
 * real time even with the tick source replaced, it never goes backwards, and it refuses null
 * outputs. They also check that PerformanceCountAt maps steady-clock time points onto the same
 * count.
 */
#include "platform/base/Ticks.h"

#include <gtest/gtest.h>

using namespace tarvel;

TEST(PerformanceCounter, MeasuresRealTimeWhateverTheTickSource) {
    int64_t frequency = 0, before = 0, after = 0;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GE(frequency, 1000000);  // at least microseconds
    // A tick source frozen at 7 would show no time passing if the counter read it, yet the 20 ms
    // sleep must still come out as at least 0.019 seconds.
    SetTickSource([] { return 7u; });
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    SetTickSource(nullptr);
    const double seconds = static_cast<double>(after - before) / static_cast<double>(frequency);
    EXPECT_GE(seconds, 0.019);
    EXPECT_LT(seconds, 5.0);
}

TEST(PerformanceCounter, NeverGoesBackAndRefusesNullResults) {
    int64_t last = 0;
    for (int i = 0; i < 1000; ++i) {
        int64_t now = 0;
        ASSERT_TRUE(QueryPerformanceCounter(&now));
        ASSERT_GE(now, last);
        last = now;
    }
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
    EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

TEST(PerformanceCounter, ReadsAtAPointOfTheSteadyClockAsItDoesThen) {
    int64_t frequency = 0, before = 0, after = 0;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    const auto now = std::chrono::steady_clock::now();
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    // now was read between the two counter reads, so its count must fall between them.
    EXPECT_GE(PerformanceCountAt(now), before);
    EXPECT_LE(PerformanceCountAt(now), after);
    // A second earlier is a second of counts earlier.
    EXPECT_EQ(PerformanceCountAt(now) - PerformanceCountAt(now - std::chrono::seconds(1)), frequency);
}
