// The range bar: values and coordinates with the guarded arithmetic, the
// two thumbs pushing each other, clicks, drags, keys and what it asks a
// theme for.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ExtBarsFixture.h"
#include "skin/extctrls/te_extctrls_rangebar.h"
#include "skin/themes/theme_flat.h"
#include "tests/skin/PaperFixture.h"

namespace tarvel {
namespace {

class RangeBarTest : public testing::ExtBarsTest {
protected:
    TTeRangeBar* MakeRange() {
        auto* r = Make<TTeRangeBar>(10, 10);
        r->OnLowChange = [this, r](TObject*) { events_.push_back("L" + std::to_string(r->LowPosition())); };
        r->OnHighChange = [this, r](TObject*) { events_.push_back("H" + std::to_string(r->HighPosition())); };
        return r;
    }
    std::vector<std::string> events_;
};

// A bar of 0..100, 150 wide, so that a value step (1.15 pixels) is finer
// than the half thumb the classic and the themed thumbs lie apart.
TTeRangeBar* PlaceThumbs(TTeRangeBar* r, int low, int high) {
    r->SetMax(100);
    r->SetLowPosition(0);
    r->SetHighPosition(high);
    r->SetLowPosition(low);
    return r;
}

TEST_F(RangeBarTest, ValuesAndCoordinatesMeetAtTheInnerThumbEdge) {
    auto* r = MakeRange();
    // 150 wide, thumbs 9: the travel V = 150 - 18 - 18 + 1 = 115 starts at 9 + 9 - 1 = 17.
    struct Case {
        int value, coordinate;
    };
    const Case toCoordinate[] = {{0, 17}, {10, 132}, {3, 17 + 34} /* 34.5 halves to even */, {5, 17 + 58}};
    for (const Case& c : toCoordinate) EXPECT_EQ(r->PositionCoordinate(c.value), c.coordinate) << c.value;
    const Case toValue[] = {{0, 19}, {0, 0}, {10, 134}, {10, 500}, {5, 75}, {1, 25}, {0, 24}};
    for (const Case& c : toValue) EXPECT_EQ(r->CoordinatePosition(c.coordinate), c.value) << c.coordinate;
}

TEST_F(RangeBarTest, SmallBarsWideRangesAndInvertedLimitsStayInBounds) {
    auto* r = MakeRange();
    r->SetMax(INT_MAX);
    r->SetMin(INT_MIN);
    EXPECT_EQ(r->PositionCoordinate(INT_MIN), 17);
    EXPECT_EQ(r->PositionCoordinate(INT_MAX), 132);
    EXPECT_EQ(r->CoordinatePosition(132 + 2), INT_MAX);
    EXPECT_EQ(r->CoordinatePosition(-5), INT_MIN);
    // Narrower than both thumbs and margins: no travel, nothing divides by it.
    r->SetWidth(20);
    EXPECT_EQ(r->PositionCoordinate(0), 17);
    EXPECT_EQ(r->CoordinatePosition(10), INT_MIN);
    r->SetFrequency(0);
    EXPECT_EQ(r->Frequency(), 1);
    r->SetWidth(150);
    // Limits that would cross are refused; positions follow limits that do not.
    auto* s = MakeRange();
    s->SetMin(20);
    s->SetMax(-5);
    EXPECT_EQ(s->Min(), 0);
    EXPECT_EQ(s->Max(), 10);
    s->SetMin(5);
    s->SetMax(6);
    EXPECT_EQ(s->LowPosition(), 5);
    EXPECT_EQ(s->HighPosition(), 6);
    ui_.RunUntilIdle();  // paints a bar with no travel and one with limits pulled in
}

TEST_F(RangeBarTest, APushedThumbMovesFirstAndEachThumbReportsItsOwnChanges) {
    auto* r = MakeRange();
    struct Case {
        bool high;
        int value, low, highAfter;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {false, 5, 5, 7, {"L5"}},
        {true, 9, 5, 9, {"H9"}},
        {false, 9, 9, 9, {"L9"}},
        {false, 9, 9, 9, {}},                 // unchanged value: nothing
        {false, 10, 10, 10, {"H10", "L10"}},  // past the high thumb: it goes first
        {true, 2, 2, 2, {"L2", "H2"}},
        {true, 50, 2, 10, {"H10"}},  // clamped to Max
        {false, -4, 0, 10, {"L0"}},
    };
    for (const Case& c : cases) {
        events_.clear();
        if (c.high)
            r->SetHighPosition(c.value);
        else
            r->SetLowPosition(c.value);
        EXPECT_EQ(r->LowPosition(), c.low) << c.value;
        EXPECT_EQ(r->HighPosition(), c.highAfter) << c.value;
        EXPECT_EQ(events_, c.events) << c.value;
    }
}

TEST_F(RangeBarTest, AClickBesideTheThumbsCollapsesTheIntervalThere) {
    auto* r = MakeRange();
    Down(r, {120, 15});  // 10 x 101 / 115 = 8.8
    Up(r, {120, 15});
    EXPECT_EQ(r->LowPosition(), 9);
    EXPECT_EQ(r->HighPosition(), 9);
    EXPECT_EQ(events_, (std::vector<std::string>{"H9", "L9"}));
    EXPECT_TRUE(r->IsFocused());
    EXPECT_FALSE(r->DraggingLow() || r->DraggingHigh());
}

TEST_F(RangeBarTest, DraggingTheLowThumbPastTheHighOneCarriesItAlong) {
    auto* r = MakeRange();
    const int c = r->PositionCoordinate(3);
    Down(r, {c - 4, 10});
    EXPECT_TRUE(r->DraggingLow());
    EXPECT_FALSE(r->DraggingHigh());
    MoveTo(r, {110, 10});  // (114 - 19) x 10 / 115 = 8.3
    EXPECT_EQ(r->LowPosition(), 8);
    EXPECT_EQ(r->HighPosition(), 8);
    EXPECT_EQ(events_, (std::vector<std::string>{"H8", "L8"}));
    MoveTo(r, {-40, 10});  // the pointer is held to the bar
    EXPECT_EQ(r->LowPosition(), 0);
    EXPECT_EQ(r->HighPosition(), 8);
    Up(r, {-40, 10});
    EXPECT_FALSE(r->DraggingLow());
    // The high thumb is taken where it starts, at its coordinate.
    Down(r, {r->PositionCoordinate(8) + 2, 10});
    EXPECT_TRUE(r->DraggingHigh());
    Up(r, {r->PositionCoordinate(8) + 2, 10});
}

TEST_F(RangeBarTest, KeysMoveTheLowThumbAndWithShiftOrCtrlTheHighOne) {
    auto* r = MakeRange();
    r->SetFocus();
    ui_.RunUntilIdle();
    struct Case {
        WORD key;
        TShiftState shift;
        int low, high;
    };
    const Case cases[] = {
        {VK_RIGHT, {}, 4, 7}, {VK_RIGHT, {ssShift}, 4, 8}, {VK_LEFT, {ssCtrl}, 4, 7},
        {VK_NEXT, {}, 6, 7},  {VK_NEXT, {}, 8, 8},         {VK_HOME, {ssShift}, 0, 0},
        {VK_END, {}, 10, 10}, {VK_PRIOR, {ssCtrl}, 8, 8},  {VK_UP, {}, 7, 8},
    };
    for (const Case& c : cases) {
        ui_.PressKey(c.key, c.shift);
        EXPECT_EQ(r->LowPosition(), c.low) << c.key;
        EXPECT_EQ(r->HighPosition(), c.high) << c.key;
    }
}

TEST_F(RangeBarTest, EqualPositionsShareOnePixelColumn) {
    auto* r = MakeRange();
    r->SetLowPosition(5);
    r->SetHighPosition(5);
    const int c = r->PositionCoordinate(5), y = 10;
    // The low thumb covers c - 8 .. c, the high one c .. c + 8; a hit on the
    // shared column takes the high thumb.
    struct Case {
        int x;
        bool low, high;
    };
    const Case cases[] = {{c - 9, false, false}, {c - 8, true, false}, {c - 1, true, false},
                          {c, false, true},      {c + 1, false, true}, {c + 7, false, true}};
    for (const Case& k : cases) {
        EXPECT_EQ(r->PtInLowThumb(k.x, y), k.low) << k.x - c;
        EXPECT_EQ(r->PtInHighThumb(k.x, y), k.high) << k.x - c;
    }
    r->HighThumbVisible = false;
    EXPECT_FALSE(r->PtInHighThumb(c + 1, y));
    // Classic painting: the high thumb's lit edge on the shared column, the
    // shadow inside the low thumb's covered dark edge just before it, and
    // its lit edge eight pixels back; the high thumb's dark edge ends it.
    r->HighThumbVisible = true;
    r->Invalidate();
    const std::pair<int, TColor> columns[] = {
        {c - 8, clBtnHighlight}, {c - 2, clBtnFace},   {c - 1, clBtnShadow}, {c, clBtnHighlight},
        {c + 1, clBtnFace},      {c + 7, clBtnShadow}, {c + 8, cl3DDkShadow}};
    for (const auto& [x, colour] : columns) EXPECT_EQ(ShownAt(r, x, 12), testing::Rgb(colour)) << x - c;
}

TEST_F(RangeBarTest, ThemedThumbsAreCentredAndShowTheirOwnState) {
    auto* theme = UseRecordingTheme();
    auto* r = MakeRange();
    const int low = r->PositionCoordinate(3), high = r->PositionCoordinate(7);
    Down(r, {high + 2, 10});
    RepaintRecorded(theme, r);
    ASSERT_EQ(theme->Ops(), (std::vector<String>{"TrackBarDraw", "TrackDrawThumb", "TrackDrawThumb"}));
    EXPECT_EQ(theme->Calls[1].rect.left, low - 4);
    EXPECT_EQ(theme->Calls[1].rect.Width(), 9);
    EXPECT_EQ(theme->Calls[1].state, kttdsFocused);
    EXPECT_EQ(theme->Calls[2].rect.left, high - 4);
    EXPECT_EQ(theme->Calls[2].state, kttdsPressed);
    Up(r, {high + 2, 10});
}

TEST_F(RangeBarTest, APressTakesTheThumbDrawnUnderItWithAndWithoutATheme) {
    enum Took { None, Low, High };
    // Low 30 and high 70 stand at 51 and 97; 50 and 53 at 75 and 78. The
    // classic low thumb covers 43..51 and the high one 97..105; a theme
    // draws 47..55 and 93..101, 9 wide and centred. Across, both run 7..26.
    struct Case {
        int low, high, x, y;
        Took classic, themed;
    };
    const Case cases[] = {
        {30, 70, 47, 12, Low, Low},   // the classic low thumb's middle
        {30, 70, 51, 12, None, Low},  // the themed one's middle; the classic outline stops short of it
        {30, 70, 55, 12, None, Low},
        {30, 70, 44, 12, Low, None},
        {30, 70, 42, 12, None, None},
        {30, 70, 56, 12, None, None},
        {30, 70, 74, 12, None, None},   // between the thumbs
        {30, 70, 97, 12, High, High},   // the themed high thumb's middle
        {30, 70, 101, 12, High, High},  // the classic one's middle
        {30, 70, 93, 12, None, High},
        {30, 70, 104, 12, High, None},
        {30, 70, 92, 12, None, None},
        {30, 70, 106, 12, None, None},
        {30, 70, 51, 6, None, None},   // above the thumbs
        {30, 70, 51, 27, None, None},  // below them
        // Close themed thumbs overlap: the high one, drawn last, is on top.
        {50, 53, 72, 12, Low, Low},
        {50, 53, 76, 12, None, High},
        {50, 53, 80, 12, High, High},
        {50, 53, 83, 12, High, None},
        {50, 50, 73, 12, Low, High},
        {50, 50, 77, 12, High, High},
    };
    auto* r = MakeRange();
    InitThemeFlat();
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "themed" : "classic");
        if (themed) {
            ChangeTheme(std::string_view("Flat"));
            ui_.RunUntilIdle();
        }
        for (const Case& k : cases) {
            PlaceThumbs(r, k.low, k.high);
            Down(r, {k.x, k.y});
            const Took took = r->DraggingLow() ? Low : r->DraggingHigh() ? High : None;
            EXPECT_EQ(took, themed ? k.themed : k.classic)
                << k.low << ".." << k.high << " at " << k.x << "," << k.y;
            if (took == None) {
                EXPECT_EQ(r->LowPosition(), r->HighPosition()) << "a miss collapses the interval";
            }
            EXPECT_FALSE(r->DraggingLow() && r->DraggingHigh());
            Up(r, {k.x, k.y});
        }
    }
}

TEST_F(RangeBarTest, EveryPixelAThemedThumbShowsTakesItAndNoOtherDoes) {
    InitThemeFlat();
    ChangeTheme(std::string_view("Flat"));
    auto* r = MakeRange();
    struct Case {
        bool vertical;
        int low, high;
    };
    const Case cases[] = {{false, 30, 70}, {false, 50, 53}, {true, 30, 70}, {true, 0, 100}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (k.vertical ? "vertical " : "horizontal ") << k.low << ".." << k.high);
        r->SetOrientation(k.vertical ? ktoVertical : ktoHorizontal);
        r->SetBounds(10, 10, k.vertical ? 45 : 150, k.vertical ? 150 : 45);
        PlaceThumbs(r, k.low, k.high);
        // A line along the bar across the thumbs but clear of the track.
        auto at = [&](int along) { return k.vertical ? TPoint{8, along} : TPoint{along, 8}; };
        const std::vector<uint32_t> pixels = Shown(r);
        auto pixel = [&](TPoint p) { return pixels[p.y * r->Width() + p.x]; };
        const uint32_t background = pixel(at(2));
        int shown = 0;
        for (int along = 0; along < 150; ++along) {
            const TPoint p = at(along);
            const bool thumb = pixel(p) != background;
            shown += thumb;
            EXPECT_EQ(r->PtInLowThumb(p.x, p.y) || r->PtInHighThumb(p.x, p.y), thumb) << along;
        }
        EXPECT_GE(shown, 9);
    }
}

TEST_F(RangeBarTest, ADraggedThemedThumbStaysUnderThePointer) {
    auto* theme = UseRecordingTheme();
    auto* r = PlaceThumbs(MakeRange(), 30, 70);
    // Where the theme was last asked to draw a thumb: the low one first.
    auto drawnMiddle = [&](bool high) {
        RepaintRecorded(theme, r);
        const TRect box = theme->Calls.at(high ? 2 : 1).rect;
        return (box.left + box.right - 1) / 2;
    };
    for (bool high : {false, true}) {
        SCOPED_TRACE(high ? "high" : "low");
        PlaceThumbs(r, 30, 70);
        const int from = drawnMiddle(high);
        Down(r, {from, 12});
        ASSERT_TRUE(high ? r->DraggingHigh() : r->DraggingLow());
        // The values step by 1.15 pixels; the thumb keeps within three of
        // the pointer, from the press on, either way.
        for (int x : {from, from + 1, from + 9, from + 25, from - 12, from - 30}) {
            MoveTo(r, {x, 12});
            EXPECT_NEAR(drawnMiddle(high), x, 3) << x - from;
        }
        Up(r, {from - 30, 12});
    }
}

TEST_F(RangeBarTest, ThemedPartsAreAskedOfTheRangeBarsOwnObject) {
    auto* theme = UseRecordingTheme();
    auto* r = MakeRange();
    r->SetThemeObject("Slider");
    RepaintRecorded(theme, r);
    ASSERT_EQ(theme->Ops(), (std::vector<String>{"TrackBarDraw", "TrackDrawThumb", "TrackDrawThumb"}));
    ASSERT_EQ(theme->TrackAsks.size(), 3u);
    for (const auto& asked : theme->TrackAsks) {
        EXPECT_EQ(asked.subclass, ktscRangeBar);
        EXPECT_EQ(asked.object, "Slider");
    }
}

}  // namespace
}  // namespace tarvel
