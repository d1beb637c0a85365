// The drawn scroll bar: geometry, setters and events, the key table, drag
// clamping and repetition on the test clock, and its classic look.

#include <gtest/gtest.h>

#include <vector>

#include "SkinControlFixture.h"
#include "skin/core/te_controls_scrollbar.h"
#include "skin/core/te_utils_system.h"

namespace tarvel {
namespace {

using testing::Rgb;
using testing::SkinControlTest;
using testing::TStyledDraw;
using testing::TStylesInForce;

// One OnScroll call as the bar reported it: the code and the position it proposed, recorded before
// any test hook can rewrite that position.
struct TScrolled {
    TTeScrollCode code;
    int pos;
    friend bool operator==(const TScrolled&, const TScrolled&) = default;
};

// Builds one bar per test on the fixture's form and records every OnScroll and OnChange it raises.
// The mouse helpers drive the bar through the test backend in screen coordinates and then run the
// UI until idle, so each step's effects, timers aside, have landed before the next check.
class TeScrollBarTest : public SkinControlTest {
protected:
    // A horizontal bar whose track (between the buttons) is 200 pixels long.
    TTeScrollBar* MakeBar(int pageSize = 10) {
        bar_ = new TTeScrollBar(Form());
        bar_->SetParent(Form());
        // The width adds one thumb-sized button at each end to a 200-pixel track, and the height
        // is one thumb, so the geometry tests can count in whole track pixels.
        bar_->SetBounds(20, 40, 200 + 2 * Thumb(), Thumb());
        bar_->SetPageSize(pageSize);
        // The position arrives by reference. It is recorded first, so scrolls_ keeps what the bar
        // proposed, and the optional onScroll_ hook may then overwrite it to decide the final
        // position.
        bar_->OnScroll = [this](TObject*, TTeScrollCode code, int& pos) {
            scrolls_.push_back({code, pos});
            if (onScroll_) onScroll_(code, pos);
        };
        bar_->OnChange = [this](TObject*) { ++changes_; };
        // Lets parenting and bounds settle before a test reads geometry or pixels.
        Ui().RunUntilIdle();
        return bar_;
    }
    // The system thumb size gives both the bar's height and each button's length in these tests.
    static int Thumb() { return GetSystemMetrics(SM_CYVTHUMB); }

    TPoint Screen(int x, int y) { return bar_->ClientToScreen(TPoint{x, y}); }
    // The pointer moves onto the spot before the press, as a real mouse would, so hover state is
    // already set when the press arrives.
    void Down(int x, int y) {
        Ui().Backend().MouseMove(Screen(x, y));
        Ui().Backend().MouseDown(Screen(x, y));
        Ui().RunUntilIdle();
    }
    void MoveTo(int x, int y) {
        Ui().Backend().MouseMove(Screen(x, y));
        Ui().RunUntilIdle();
    }
    void Up(int x, int y) {
        Ui().Backend().MouseUp(Screen(x, y));
        Ui().RunUntilIdle();
    }
    // Advances the test clock so the bar's repeat timer fires as it would over that much real
    // time.
    void Wait(uint32_t ms) { Ui().AdvanceClock(ms, 1); }

    TTeScrollBar* bar_ = nullptr;
    std::vector<TScrolled> scrolls_;
    // Empty unless a test sets it; when set, it runs after the record on each OnScroll and may
    // change pos.
    std::function<void(TTeScrollCode, int&)> onScroll_;
    int changes_ = 0;
};

// A bar made without an owner still takes its defaults: a range of 0 to 100, no page, buttons
// shown and horizontal. It subscribes to the theme manager as soon as it is built.
TEST_F(TeScrollBarTest, ANewBarIsOneHundredTwentyOneWideAndAThumbHigh) {
    TTeScrollBar bar(nullptr);
    EXPECT_EQ(bar.Width(), 121);
    EXPECT_EQ(bar.Height(), Thumb());
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.PageSize(), 0);
    EXPECT_TRUE(bar.ShowButtons());
    EXPECT_EQ(bar.Orientation(), ksoHorizontal);
    EXPECT_EQ(bar.ThemeObject(), "default");
    EXPECT_EQ(bar.Performance(), qvpDoubleBuffer);
    EXPECT_TRUE(bar.ControlStyle.Contains(csCaptureMouse));
    EXPECT_TRUE(ThemeManager->IsSubscribed(&bar));
}

// With no page, Position clamps into [Min, Max], and OnChange fires only when the stored value
// really moves. So 150 becomes 100 with one change, and setting 150 or 100 again changes nothing.
TEST_F(TeScrollBarTest, SettersHoldTheRangeAndTellChangesOnce) {
    MakeBar(0);
    bar_->SetPosition(150);
    EXPECT_EQ(bar_->Position(), 100);
    EXPECT_EQ(changes_, 1);
    bar_->SetPosition(150);
    bar_->SetPosition(100);
    EXPECT_EQ(changes_, 1);

    // A Max below Min is raised to Min (0). The position is pulled down with it, which counts as
    // one more change.
    bar_->SetMax(-5);
    EXPECT_EQ(bar_->Max(), 0);
    EXPECT_EQ(bar_->Position(), 0);
    EXPECT_EQ(changes_, 2);
    bar_->SetMax(50);
    bar_->SetMin(80);  // above Max: becomes Max
    EXPECT_EQ(bar_->Min(), 50);
    EXPECT_EQ(bar_->Position(), 50);

    bar_->SetMin(0);
    // A page larger than the range is cut to Max - Min + 1, here 50 - 0 + 1 = 51. A negative page
    // is ignored and the old 51 stays.
    bar_->SetPageSize(500);
    EXPECT_EQ(bar_->PageSize(), 51);
    bar_->SetPageSize(-3);
    EXPECT_EQ(bar_->PageSize(), 51);
    // Shrinking Max to 20 cuts the page to 21 and pulls the position to 20. Position clamps to
    // Max, not to Max - PageSize + 1.
    bar_->SetMax(20);
    EXPECT_EQ(bar_->PageSize(), 21);
    EXPECT_EQ(bar_->Position(), 20);
}

TEST_F(TeScrollBarTest, GeometryOfButtonsTrackAndSlider) {
    const int t = Thumb();
    MakeBar(10);
    EXPECT_EQ(bar_->GetBtnSize(), t);
    EXPECT_EQ(bar_->GetLeftTopBtnRect(), (TRect{0, 0, t, t}));
    EXPECT_EQ(bar_->GetRightBottomBtnRect(), (TRect{200 + t, 0, 200 + 2 * t, t}));
    EXPECT_EQ(bar_->GetBackgroundRect(), (TRect{t, 0, 200 + t, t}));
    EXPECT_EQ(bar_->GetSliderSize(), 20);  // round(200 * 10 / 101)

    // Range 91 over a track of 180 pixels.
    const struct {
        // With page 10 the slider can take Max - PageSize + 1 = 91 positions over 200 - 20 = 180
        // pixels. So 45 maps to 45 * 180 / 91 ≈ 89, 91 maps to the far end, and 100 stays clamped
        // at 180. With no page the slider is a thumb wide, and the 100 positions spread over the
        // 184 pixels left beside it, so 50 lands at 92.
        int page, position, coord;
    } cases[] = {{10, 0, t}, {10, 45, t + 89}, {10, 91, t + 180}, {10, 100, t + 180},
                 {0, 0, t},  {0, 50, t + 92},  {0, 100, t + 184}};
    for (const auto& k : cases) {
        bar_->SetPageSize(k.page);
        bar_->SetPosition(k.position);
        EXPECT_EQ(bar_->SliderCoord(), k.coord) << k.page << " " << k.position;
        const TRect slider = bar_->GetSliderRect();
        EXPECT_EQ(slider.left, k.coord);
        // The two track pieces meet the slider exactly: the first ends at its left edge and the
        // second starts at its right edge, each running to the background's end.
        EXPECT_EQ(bar_->GetLeftTopTrackRect(), (TRect{t, 0, k.coord, t}));
        EXPECT_EQ(bar_->GetRightBottomTrackRect(), (TRect{slider.right, 0, 200 + t, t}));
    }
    bar_->SetPageSize(0);
    EXPECT_EQ(bar_->GetSliderSize(), t);

    bar_->SetPageSize(10);
    const struct {
        int coord, position;
    } back[] = {{t, 0}, {t + 89, 45}, {t + 180, 91}, {t + 200, 91}, {0, 0}};
    // PositionOfCoord inverts the mapping: t + 89 gives 89 * 91 / 180 ≈ 45. Coordinates past the
    // track's end stay at 91, and those before its start stay at 0.
    for (const auto& k : back) EXPECT_EQ(bar_->PositionOfCoord(k.coord), k.position) << k.coord;

    // Shorter than two buttons: buttons of half its length, no slider.
    bar_->SetBounds(20, 40, 20, t);
    // 20 pixels cannot hold two thumb-sized buttons, so each takes half (10), and the track has no
    // room left for a slider.
    EXPECT_EQ(bar_->GetBtnSize(), 10);
    EXPECT_EQ(bar_->GetSliderSize(), 0);
    EXPECT_TRUE(bar_->GetSliderRect().IsEmpty());

    // A vertical bar measures along its height.
    bar_->SetOrientation(ksoVertical);
    bar_->SetBounds(20, 40, t, 200 + 2 * t);
    EXPECT_EQ(bar_->GetBackgroundRect(), (TRect{0, t, t, 200 + t}));
    EXPECT_EQ(bar_->GetSliderSize(), 20);
    // For a vertical bar the system size fixes the width, to one thumb, rather than the height.
    bar_->UpdateSytemSize();
    EXPECT_EQ(bar_->Width(), t);
}

// A border of 2 adds 2 pixels on every side. The system size grows to t + 4 and every part shifts
// by 2, while the track stays 200 wide once the bar is widened by 4.
TEST_F(TeScrollBarTest, ABorderInsetsEveryPartAndIsDrawnAsASunkenEdge) {
    const int t = Thumb();
    MakeBar(10);
    bar_->SetBorderWidth(2);
    bar_->UpdateSytemSize();
    EXPECT_EQ(bar_->Height(), t + 4);
    bar_->SetWidth(200 + 2 * t + 4);
    EXPECT_EQ(bar_->GetLeftTopBtnRect(), (TRect{2, 2, 2 + t, 2 + t}));
    EXPECT_EQ(bar_->GetRightBottomBtnRect(), (TRect{202 + t, 2, 202 + 2 * t, 2 + t}));
    EXPECT_EQ(bar_->GetBackgroundRect(), (TRect{2 + t, 2, 202 + t, 2 + t}));
    EXPECT_EQ(bar_->GetSliderSize(), 20);
    Ui().RunUntilIdle();
    // Shadow at the top-left corner and highlight at the bottom-right make the edge look sunken.
    EXPECT_EQ(ShownAt(bar_, 0, 0), Rgb(clBtnShadow));
    EXPECT_EQ(ShownAt(bar_, bar_->Width() - 1, t + 3), Rgb(clBtnHighlight));
}

// Each key raises exactly one OnScroll with its code, even when the position cannot move (PageDown
// at 100, Left at 0).
TEST_F(TeScrollBarTest, KeysStepThroughScrollWithTheirCodes) {
    MakeBar(10);
    bar_->SetLargeChange(25);
    bar_->SetSmallChange(3);
    bar_->SetPosition(50);
    // From 50 with page 10, paging steps by the page size (10), not by the large change (25). Both
    // arrow pairs step by the small change (3). End jumps to Max (100), not to Max - PageSize + 1.
    const struct {
        WORD key;
        TTeScrollCode code;
        int position;
    } cases[] = {{VK_PRIOR, kscPageUp, 40}, {VK_NEXT, kscPageDown, 50},  {VK_LEFT, kscLineUp, 47},
                 {VK_UP, kscLineUp, 44},    {VK_RIGHT, kscLineDown, 47}, {VK_DOWN, kscLineDown, 50},
                 {VK_END, kscBottom, 100},  {VK_NEXT, kscPageDown, 100}, {VK_HOME, kscTop, 0},
                 {VK_LEFT, kscLineUp, 0}};
    for (const auto& k : cases) {
        scrolls_.clear();
        WORD key = k.key;
        bar_->ImitateKeyDown(key, {});
        ASSERT_EQ(scrolls_.size(), 1u) << k.key;
        EXPECT_EQ(scrolls_[0], (TScrolled{k.code, k.position})) << k.key;
        EXPECT_EQ(bar_->Position(), k.position) << k.key;
    }
    // Without a page the large change steps.
    bar_->SetPageSize(0);
    // With PageSize 0, PageDown from 0 steps by the large change, to 25.
    WORD next = VK_NEXT;
    bar_->ImitateKeyDown(next, {});
    EXPECT_EQ(bar_->Position(), 25);
    // Other keys do nothing.
    scrolls_.clear();
    WORD other = 'A';
    bar_->ImitateKeyDown(other, {});
    EXPECT_TRUE(scrolls_.empty());
    // The handler has the last word.
    onScroll_ = [](TTeScrollCode, int& pos) { pos = 5; };
    WORD home = VK_HOME;
    bar_->ImitateKeyDown(home, {});
    EXPECT_EQ(bar_->Position(), 5);
}

TEST_F(TeScrollBarTest, DraggingPastTheEndStopsAtMaxAndReleaseTellsPositionThenEnd) {
    const int t = Thumb();
    MakeBar(0);
    // With no page the slider sits at the track's start, a thumb wide. Pressing 4 pixels into it
    // starts a drag and reports kscTrack at once with the current position.
    Down(t + 4, 8);
    EXPECT_TRUE(bar_->GetSliderPressed());
    ASSERT_EQ(scrolls_.size(), 1u);
    EXPECT_EQ(scrolls_[0], (TScrolled{kscTrack, 0}));

    scrolls_.clear();
    // The slider's left edge follows the pointer and keeps the 4-pixel grab offset. It lands 92
    // pixels into the 184-pixel travel, and 92 * 100 / 184 = 50.
    MoveTo(t + 4 + 92, 8);  // the middle of the track
    EXPECT_EQ(bar_->Position(), 50);
    MoveTo(1000, 8);  // far past the end
    ASSERT_FALSE(scrolls_.empty());
    EXPECT_EQ(scrolls_.back(), (TScrolled{kscTrack, 101})) << "the mapping stops at Max - PageSize + 1";
    // Position still clamps the reported 101 to Max, 100.
    EXPECT_EQ(bar_->Position(), 100);
    // Dragging back before the start clamps to Min.
    MoveTo(-300, 8);
    EXPECT_EQ(bar_->Position(), 0);
    MoveTo(1000, 8);

    scrolls_.clear();
    // Release reports the final position as kscPosition, then kscEndScroll, and clears the pressed
    // slider.
    Up(1000, 8);
    EXPECT_EQ(scrolls_, (std::vector<TScrolled>{{kscPosition, 100}, {kscEndScroll, 100}}));
    EXPECT_FALSE(bar_->GetSliderPressed());

    // A handler's change of the position does not move a dragged slider.
    onScroll_ = [](TTeScrollCode code, int& pos) {
        if (code == kscTrack) pos = 7;
    };
    Down(bar_->GetSliderRect().left + 2, 8);
    MoveTo(t + 2 + 46, 8);  // grabbed 2 pixels in: the edge at 46 of 184
    EXPECT_EQ(bar_->Position(), 25);
    Up(t + 2 + 46, 8);
}

// Holding the second button: a step at once, the next after the keyboard
// delay (400 ms), then one every 14 ms, until the button is let go or the
// pointer leaves it.
TEST_F(TeScrollBarTest, HoldingAButtonStepsAtOnceThenAfterTheDelayThenAtTheRate) {
    const int t = Thumb();
    ASSERT_EQ(GetKeyBoardDelayInterval(), 400);
    ASSERT_EQ(GetKeyBoardSpeedInterval(), 14);
    MakeBar(10);
    // 200 + t + 4 lies 4 pixels into the second button, which starts where the 200-pixel track
    // ends.
    const int bx = 200 + t + 4;
    // Waits add up. The first step comes on the press and the second at 400 ms, then one every 14
    // ms. So 414 ms gives 3, 428 ms gives 4, and 28 ms more give two steps, reaching 6.
    const struct {
        uint32_t wait;
        int position;
    } timeline[] = {{0, 1}, {399, 1}, {1, 2}, {13, 2}, {1, 3}, {14, 4}, {28, 6}};
    Down(bx, 8);
    for (const auto& step : timeline) {
        Wait(step.wait);
        EXPECT_EQ(bar_->Position(), step.position) << "after " << step.wait;
    }
    MoveTo(100, 8);  // off the button: no more steps
    Wait(100);
    EXPECT_EQ(bar_->Position(), 6);
    MoveTo(bx, 8);  // back on it: the steps go on
    Wait(14);
    EXPECT_EQ(bar_->Position(), 7);
    Up(bx, 8);
    Wait(1000);
    EXPECT_EQ(bar_->Position(), 7);
    // Release stops the repeat timer, so a long wait adds nothing.
    EXPECT_FALSE(bar_->RepeatTimer()->Enabled());
    // Every report made while the button was held is a line step, apart from the closing
    // kscEndScroll.
    for (const TScrolled& s : scrolls_) EXPECT_TRUE(s.code == kscLineDown || s.code == kscEndScroll);
}

TEST_F(TeScrollBarTest, HoldingTheTrackPagesUntilTheSliderReachesThePointer) {
    MakeBar(10);
    // x = 200 is in the track beyond the slider, so the press pages down at once, by the page
    // size.
    Down(200, 8);
    EXPECT_EQ(bar_->Position(), 10);
    Wait(2000);
    // Slider at 90 covers the pointer: the track under it is no longer pressed.
    EXPECT_EQ(bar_->Position(), 90);
    EXPECT_TRUE(bar_->PtInSlider(TPoint{200, 8}));
    Up(200, 8);
    // Nine PageDown reports in all (10, 20 … 90): one per step, including the first at the press.
    int pages = 0;
    for (const TScrolled& s : scrolls_) pages += s.code == kscPageDown ? 1 : 0;
    EXPECT_EQ(pages, 9);
}

TEST_F(TeScrollBarTest, AutoScrollRepeatsAtTheRateUntilTheEnd) {
    MakeBar(0);
    // Auto-scroll steps by one at the repeat rate with no initial delay, from 95 up to Max.
    bar_->SetPosition(95);
    bar_->SetAutoSrcollDown(true);
    EXPECT_EQ(bar_->Position(), 95) << "no step at once";
    Wait(14);
    EXPECT_EQ(bar_->Position(), 96);
    Wait(1000);
    // On reaching Max it turns itself off and stops the timer.
    EXPECT_EQ(bar_->Position(), 100);
    EXPECT_FALSE(bar_->AutoScrollDown());
    EXPECT_FALSE(bar_->RepeatTimer()->Enabled());

    bar_->SetAutoSrcollDown(true);
    bar_->SetAutoSrcollUp(true);  // one direction at a time
    EXPECT_FALSE(bar_->AutoScrollDown());
    Wait(14 * 3);
    // Three ticks of 14 ms step up from 100 to 97.
    EXPECT_EQ(bar_->Position(), 97);
    // Turning the direction off stops the steps.
    bar_->SetAutoSrcollUp(false);
    Wait(1000);
    EXPECT_EQ(bar_->Position(), 97);
}

// With visual styles in force the track, buttons and slider come from the
// "ScrollBar" style: buttons numbered by end and direction, each with its
// normal, hot, pressed and disabled state; the slider by its direction.
TEST_F(TeScrollBarTest, VisualStylePartsAndStatesOfEveryPiece) {
    using TPiece = std::pair<int, int>;  // part, state
    const int t = Thumb();
    // Puts visual styles in force for the test's scope, so the bar's drawing goes through the
    // style calls that Draws() records.
    const TStylesInForce styles;
    MakeBar(10);
    // Each step acts first. A fresh repaint then lists the pieces drawn, as (part, state) pairs in
    // drawing order. Disabled drops the last pair, the slider, and vertical changes the first and
    // last parts.
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<TPiece> want;
    } steps[] = {
        {"normal", [] {}, {{4, 1}, {1, 9}, {1, 13}, {2, 1}}},
        {"first button hot", [&] { MoveTo(2, 2); }, {{4, 1}, {1, 10}, {1, 13}, {2, 1}}},
        {"second button pressed", [&] { Down(200 + t + 2, 2); }, {{4, 1}, {1, 9}, {1, 15}, {2, 1}}},
        {"slider hot",
         [&] {
             // The press on the second button is released before the slider is hovered, so only
             // one piece differs from normal.
             Up(200 + t + 2, 2);
             MoveTo(bar_->GetSliderRect().left + 2, 2);
         },
         {{4, 1}, {1, 9}, {1, 13}, {2, 2}}},
        {"slider dragged",
         [&] { Down(bar_->GetSliderRect().left + 2, 2); },
         {{4, 1}, {1, 9}, {1, 13}, {2, 3}}},
        {"disabled: no slider",
         [&] {
             Up(bar_->GetSliderRect().left + 2, 2);
             bar_->SetEnabled(false);
         },
         {{4, 1}, {1, 12}, {1, 16}}},
        {"vertical",
         [&] {
             bar_->SetEnabled(true);
             MoveTo(0, -30);  // onto the form beside the bar
             bar_->SetOrientation(ksoVertical);
             bar_->SetBounds(20, 40, t, 200 + 2 * t);
         },
         {{6, 1}, {1, 1}, {1, 5}, {3, 1}}},
        {"vertical disabled", [&] { bar_->SetEnabled(false); }, {{6, 1}, {1, 4}, {1, 8}}},
    };
    for (const auto& step : steps) {
        step.act();
        // Cleared after the act, so only this repaint's draws are compared.
        TStylesInForce::Draws().clear();
        bar_->Repaint();
        Ui().RunUntilIdle();
        std::vector<TPiece> drawn;
        for (const TStyledDraw& d : TStylesInForce::Draws()) {
            EXPECT_EQ(d.cls, u"ScrollBar");
            drawn.push_back({d.part, d.state});
        }
        EXPECT_EQ(drawn, step.want) << step.what;
    }
}

// A theme with a scroll-bar object, telling what it was asked to draw.
class TScrollRecordingTheme : public TteTheme {
public:
    // One drawing request. Buttons and areas share one list, with areas offset by 100 so their
    // classes cannot be mistaken for button classes.
    struct TDrawn {
        int cls;  // a button or slider class, or 100 + an area class
        int state;
        TRect rect;
        String object;
        friend bool operator==(const TDrawn&, const TDrawn&) = default;
    };
    std::vector<TDrawn> Drawn;

    // Claims only the scroll-bar subclass, whatever the object name, so the bar hands this theme
    // every piece it draws.
    bool IsScrollDefined(TteScrollSubclass s, const String&) override { return s == ksscScrollBar; }
    void ScrollDrawButton(TteScrollSubclass, TCanvas&, const TteScrollButtonInfo& info,
                          const String& obj) override {
        Drawn.push_back({info.ButtonClass, info.DrawState, info.Rect, obj});
    }
    void ScrollDrawArea(TteScrollSubclass, TCanvas&, const TteScrollAreaInfo& info,
                        const String& obj) override {
        Drawn.push_back({100 + info.AreaClass, info.DrawState, info.Rect, obj});
    }
};

// A bar whose theme defines its object leaves border, background, buttons,
// track and slider to the theme, each with its class and state.
TEST_F(TeScrollBarTest, AThemeDrawsEveryPieceWithItsClassAndState) {
    using TDrawn = TScrollRecordingTheme::TDrawn;
    const int t = Thumb();
    TScrollRecordingTheme theme;
    testing::TFixedLink link(&theme);
    MakeBar(10);
    bar_->SetThemeLink(&link);
    bar_->SetThemeObject("Bar");
    bar_->SetBorderWidth(2);
    // A border of 2 on each side leaves the track 200 wide and each button a thumb square.
    bar_->SetBounds(20, 40, 200 + 2 * t + 4, t + 4);
    auto drawn = [&] {
        theme.Drawn.clear();
        bar_->Repaint();
        Ui().RunUntilIdle();
        return theme.Drawn;
    };
    const TRect first = bar_->GetLeftTopBtnRect(), second = bar_->GetRightBottomBtnRect();
    const TRect track = bar_->GetBackgroundRect();
    // The order is the two buttons, then the track as one area, then the slider, each with the
    // object name set above.
    EXPECT_EQ(drawn(), (std::vector<TDrawn>{{ksbcLeft, ksbdsNormal, first, "Bar"},
                                            {ksbcRight, ksbdsNormal, second, "Bar"},
                                            {100 + ksacHorizontal, ksadsNormal, track, "Bar"},
                                            {ksbcHorzSlider, ksbdsNormal, bar_->GetSliderRect(), "Bar"}}));
    EXPECT_NE(ShownAt(bar_, 0, 0), Rgb(clBtnShadow)) << "no border of its own";

    // A press on the second button shows as its pressed state. The press is then released and the
    // pointer moved to the first button to see the hot state.
    Down(second.left + 2, 4);
    EXPECT_EQ(drawn()[1], (TDrawn{ksbcRight, ksbdsPressed, second, "Bar"}));
    Up(second.left + 2, 4);
    MoveTo(first.left + 2, 4);
    EXPECT_EQ(drawn()[0], (TDrawn{ksbcLeft, ksbdsHot, first, "Bar"}));
    const TRect slider = bar_->GetSliderRect();
    Down(slider.left + 2, 4);
    EXPECT_EQ(drawn()[3], (TDrawn{ksbcHorzSlider, ksbdsPressed, bar_->GetSliderRect(), "Bar"}));
    Up(slider.left + 2, 4);

    // Disabled: no slider, the track alone.
    bar_->SetEnabled(false);
    EXPECT_EQ(drawn(), (std::vector<TDrawn>{{ksbcLeft, ksbdsDisabled, first, "Bar"},
                                            {ksbcRight, ksbdsDisabled, second, "Bar"},
                                            {100 + ksacHorizontal, ksadsNormal, track, "Bar"}}));
    // Re-enabled and turned vertical, the same four pieces come with the up, down, vertical-area
    // and vertical-slider classes.
    bar_->SetEnabled(true);
    bar_->SetOrientation(ksoVertical);
    bar_->SetBounds(20, 40, t + 4, 200 + 2 * t + 4);
    const std::vector<TDrawn> vertical = drawn();
    ASSERT_EQ(vertical.size(), 4u);
    EXPECT_EQ(vertical[0].cls, ksbcUp);
    EXPECT_EQ(vertical[1].cls, ksbcDown);
    EXPECT_EQ(vertical[2].cls, 100 + ksacVertical);
    EXPECT_EQ(vertical[3].cls, ksbcVertSlider);
    // Unhooks the link before the local theme and link go out of scope, because the bar, parented
    // to the form, outlives them.
    bar_->SetThemeLink(nullptr);
}

// With no theme the bar draws the classic look: a halftone track, frame
// control buttons and a raised slider; a dragged slider is flat.
TEST_F(TeScrollBarTest, ClassicLookWithoutATheme) {
    const int t = Thumb();
    MakeBar(10);
    bar_->SetPosition(45);
    Ui().RunUntilIdle();
    // The slider's left edge. The checks below read its 20-pixel frame, and s + 19 is its last
    // column.
    const int s = bar_->SliderCoord();
    // Two neighbouring track pixels must differ, one the scroll-bar colour and the other the
    // highlight, whichever the pattern puts first.
    const uint32_t a = ShownAt(bar_, t + 1, 1), b = ShownAt(bar_, t + 2, 1);
    EXPECT_NE(a, b) << "halftone";
    EXPECT_TRUE((a == Rgb(clScrollBar) && b == Rgb(clBtnHighlight)) ||
                (b == Rgb(clScrollBar) && a == Rgb(clBtnHighlight)));
    // A raised slider: light on the outer top-left, dark on the outer bottom-right, highlight just
    // inside and face in the middle.
    EXPECT_EQ(ShownAt(bar_, s, 0), Rgb(cl3DLight));
    EXPECT_EQ(ShownAt(bar_, s + 19, t - 1), Rgb(cl3DDkShadow));
    EXPECT_EQ(ShownAt(bar_, s + 1, 1), Rgb(clBtnHighlight));
    EXPECT_EQ(ShownAt(bar_, s + 10, 8), Rgb(clBtnFace));
    EXPECT_EQ(ShownAt(bar_, 2, 2), Rgb(clBtnFace)) << "the button's face";
    // Compares the whole drawn bar with a stored picture.
    EXPECT_TRUE(GalleryMatches("gallery_scrollbar_classic.png"));

    // Pressing inside the slider starts a drag, which draws the slider flat.
    Down(s + 5, 8);
    EXPECT_EQ(ShownAt(bar_, s, 0), Rgb(clBtnShadow)) << "dragged: a flat outline";
    EXPECT_EQ(ShownAt(bar_, s + 1, 1), Rgb(clBtnFace));
    Up(s + 5, 8);
}

}  // namespace
}  // namespace tarvel
