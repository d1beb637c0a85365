/*
 * Gives the tool bar, slider and header tests the skinned-control fixture with the tool bar's
 * background painter registered, plus a theme that records what it is asked to draw. Each draw
 * override of TPartRecordingTheme appends a TPartCall with the operation name, a state, a
 * rectangle and a class or position number, and the track overrides also note subclass and object
 * name in TrackAsks. Every Is...Defined answer is true and every transparency answer false.
 * UseRecordingTheme installs the theme and drops what the switch itself drew; RepaintRecorded then
 * clears both logs just before one invalidate, so only that repaint is recorded.
 */
#pragma once
// What the tests of the tool bar, the sliders and the header share: the
// skinned-control fixture with the tool bar's background painter, and a
// theme that notes which track, header and bar parts it was asked to draw.

#include <gtest/gtest.h>

#include <vector>

#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils_draw.h"
#include "skin/extctrls/te_extctrls_toolbar.h"
#include "tests/skin/core/SkinControlFixture.h"

namespace tarvel::testing {

// One recorded draw request; a field the call has no value for is left at zero.
struct TPartCall {
    String op;
    int state = 0;
    TRect rect;
    int kind = 0;  // the thumb or bar class, the section position
};

class TPartRecordingTheme : public TteTheme {
    TARVEL_CLASS(TPartRecordingTheme, TteTheme)

public:
    // Every draw request in call order; the fixture clears it before the repaint a test inspects.
    std::vector<TPartCall> Calls;
    // What each track part was asked of, in call order.
    struct TTrackAsk {
        TteTrackSubclass subclass;
        String object;
    };
    std::vector<TTrackAsk> TrackAsks;
    // Only the operation names of Calls, in order, for comparing sequences without rectangles.
    std::vector<String> Ops() const {
        std::vector<String> out;
        for (const TPartCall& c : Calls) out.push_back(c.op);
        return out;
    }

    // Every subclass and object name counts as defined and opaque; the bar overrides below answer
    // the same way.
    bool IsTrackDefined(TteTrackSubclass, const String&) override { return true; }
    bool IsTrackTransparent(TteTrackSubclass, const String&) override { return false; }
    void TrackBarDraw(TteTrackSubclass s, TCanvas&, const TteTrackBarInfo& info, const String& obj) override {
        Calls.push_back({"TrackBarDraw", info.DrawState, info.Rect, info.BarClass});
        TrackAsks.push_back({s, obj});
    }
    void TrackDrawThumb(TteTrackSubclass s, TCanvas&, const TteTrackThumbInfo& info,
                        const String& obj) override {
        Calls.push_back({"TrackDrawThumb", info.DrawState, info.Rect, info.ThumbClass});
        TrackAsks.push_back({s, obj});
    }

    bool IsHeaderDefined(TteHeaderSubclass, const String&) override { return true; }
    void HeaderDraw(TteHeaderSubclass, TCanvas&, const TteHeaderInfo& info, const String&) override {
        // The frame of the whole header carries no state or kind, so both are recorded as zero.
        Calls.push_back({"HeaderDraw", 0, info.Rect, 0});
    }
    void HeaderDrawSection(TteHeaderSubclass, TCanvas&, const TteHeaderSectionInfo& info,
                           const String&) override {
        Calls.push_back({"HeaderDrawSection", info.DrawState, info.Rect, info.SectionState});
    }
    void HeaderDrawText(TteHeaderSubclass, TCanvas&, const TteHeaderSectionInfo& info,
                        const TteTextInfo& text, const String&) override {
        // Records the text rectangle, not the section's, so tests can check where the caption
        // went.
        Calls.push_back({"HeaderDrawText", info.DrawState, text.Rect, 0});
    }

    bool IsBarDefined(TteBarSubclass, const String&) override { return true; }
    bool IsBarTransparent(TteBarSubclass, const String&) override { return false; }
    // The client area is the bar's own rectangle, with no inset taken by the theme.
    TRect BarGetClientRect(TteBarSubclass, TCanvas&, const TteBarInfo& info, const String&) override {
        return info.Rect;
    }
    void BarDraw(TteBarSubclass, TCanvas&, const TteBarInfo& info, const String&) override {
        Calls.push_back({"BarDraw", 0, info.Rect, 0});
    }
    void BarDrawCaption(TteBarSubclass, TCanvas&, const TteBarInfo&, const TteBarCaptionInfo& caption,
                        const String&) override {
        Calls.push_back({"BarDrawCaption", 0, caption.Rect, 0});
    }
    void BarDrawButton(TteBarSubclass, TCanvas&, const TteBarButtonInfo& info, const String&) override {
        Calls.push_back({"BarDrawButton", info.DrawState, info.Rect, info.ButtonClass});
    }
    void BarDrawText(TteBarSubclass, TCanvas&, const TteTextInfo& text, const String&) override {
        Calls.push_back({"BarDrawText", 0, text.Rect, 0});
    }
};

class ExtBarsTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        RegisterToolBarBackground();
    }

    // Makes a recording theme current; the manager owns it.
    TPartRecordingTheme* UseRecordingTheme() {
        auto* theme = new TPartRecordingTheme();
        ChangeTheme(theme);
        // Runs the repaint the theme change triggers, so the clear that follows drops those calls.
        ui_.RunUntilIdle();
        theme->Calls.clear();
        return theme;
    }
    void RepaintRecorded(TPartRecordingTheme* theme, TControl* control) {
        // Settles pending work first, so nothing from earlier lands in the logs cleared next and
        // only the paint caused by the invalidate is recorded.
        ui_.RunUntilIdle();
        theme->Calls.clear();
        theme->TrackAsks.clear();
        control->Invalidate();
        ui_.RunUntilIdle();
    }
};

}  // namespace tarvel::testing
