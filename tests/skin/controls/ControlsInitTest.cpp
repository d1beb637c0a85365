// The control library's start and end, and the stopwatch.

#include "skin/controls/te_controls_init.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/winsys/SystemApi.h"
#include "skin/controls/te_controls_speedbutton.h"
#include "skin/controls/te_controls_subscroll.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_winapi.h"

namespace tarvel {
namespace {

// Runs start-up, checks, teardown, a second teardown and a restart in that order, so the globals
// must move between set and null each time.
TEST(ControlsInitTest, StartSetsFlagsMarkHintFontAndClassesAndTheEndFreesThem) {
    InitControls();
    EXPECT_TRUE(IsWinNT());
    EXPECT_FALSE(IsWin98);
    ASSERT_NE(TrueTypeBmp, nullptr);
    EXPECT_EQ(TrueTypeBmp->Width(), 12);
    EXPECT_EQ(TrueTypeBmp->Height(), 12);
    for (const char* name : {"TTeSpeedContainer", "TTeSpeedDivider", "TTeSpeedSpace", "TTeOutlookBarPanel",
                             "TTeOutlookBarButton", "TTeFrame"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    ASSERT_NE(HintFont, nullptr);
    NONCLIENTMETRICSW metrics;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    // The hint font must match the system status-bar font from the non-client metrics, by face
    // name converted from the wide string and by raw logical height.
    EXPECT_EQ(HintFont->Name(), WideToUtf8(metrics.lfStatusFont.lfFaceName));
    EXPECT_EQ(HintFont->Height(), metrics.lfStatusFont.lfHeight);
    // Teardown must reset both globals to null, not just free them.
    DoneControls();
    EXPECT_EQ(TrueTypeBmp, nullptr);
    EXPECT_EQ(HintFont, nullptr);
    // A second teardown with nothing set up must be harmless, and start-up must then work again.
    DoneControls();
    InitControls();
    EXPECT_NE(TrueTypeBmp, nullptr);
    DoneControls();
}

// The bar inside an in-place scroll bar asks for what lies behind it: the
// window it sits in paints nothing there, however often start-up runs.
TEST(ControlsInitTest, StartGivesTheInplaceScrollBarABackgroundPainterThatPaintsNothing) {
    InitControls();
    InitControls();
    TTeInplaceScrollBar holder(nullptr, {});
    const TteBackgroundPainter* painter = FindBackgroundPainter(&holder);
    ASSERT_NE(painter, nullptr);
    // Filling all 8 by 8 pixels red first means any pixel the painter touched would stop reading
    // red at the corners or centre.
    TBitmap picture(8, 8);
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(TRect{0, 0, 8, 8});
    const TteBackground background{TRect{0, 0, 8, 8}, TRect{0, 0, 8, 8}, nullptr, &holder};
    (*painter)(picture.Canvas(), background);
    for (TPoint p : {TPoint{0, 0}, TPoint{4, 4}, TPoint{7, 7}})
        EXPECT_EQ(picture.Canvas()->Pixels(p.x, p.y), clRed) << p.x << "," << p.y;
    DoneControls();
}

TEST(StopwatchTest, AFreshTimerReportsExactlyZeroAndNothingIsEverNegative) {
    TTeTimer fresh;
    EXPECT_EQ(fresh.GetElapsed(), 0.0L);
    EXPECT_GT(fresh.GetFrequency(), 0);
    TTeTimer backwards;
    // The stop reading comes about 1 ms before the start reading, so the raw difference is
    // negative and must clamp to zero.
    backwards.Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    backwards.Start();
    EXPECT_EQ(backwards.GetElapsed(), 0.0L) << "a stop before the start";
}

TEST(StopwatchTest, StartAndStopTimerMeasureFromTheLastStartAndReuseTheTimer) {
    std::unique_ptr<TTeTimer> timer;
    // Stopping an empty pointer returns zero and does not create a timer.
    EXPECT_EQ(StopTimer(timer), 0.0f);
    EXPECT_EQ(timer, nullptr) << "stopping an empty variable makes nothing";
    StartTimer(timer);
    ASSERT_NE(timer, nullptr);
    TTeTimer* first = timer.get();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // A 30 ms sleep must read at least 0.03, so the result is in seconds; the 5 s ceiling rejects
    // a millisecond count near 30.
    const float long_ = StopTimer(timer);
    EXPECT_GE(long_, 0.03f);
    EXPECT_LT(long_, 5.0f);
    StartTimer(timer);
    EXPECT_EQ(timer.get(), first) << "a second start restarts the same timer";
    const float short_ = StopTimer(timer);
    // This run has no sleep, so it is shorter than the 30 ms one.
    EXPECT_LT(short_, long_);
    EXPECT_GE(short_, 0.0f);
    // Each StopTimer takes a fresh stop reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(StopTimer(timer), short_);
}

}  // namespace
}  // namespace tarvel
