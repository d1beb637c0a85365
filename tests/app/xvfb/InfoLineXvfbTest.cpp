// The hint line on the screen with a failure and its cause, and with the
// widest text it can show: each stands whole inside the line, cut at
// neither end, as a person must read it.

#include <algorithm>

#include "app/InfoLine.h"
#include "app/InfoTexts.h"
#include "platform/classlib/StdCtrls_Draw.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

class InfoLineOnX11 : public ToolOnX11 {
protected:
    // No text runs into the line's right end, cut at the edge: its few
    // columns there show only its colour. At the left the text starts after
    // its four blanks, so in its top line's rows those columns are clear
    // too; a wrapped line below starts at the left edge.
    ::testing::AssertionResult ClearOfBothEnds(TControl* line, TColor colour) const {
        const uint32_t want = ColorRefToPixel(ColorToColorRef(colour)) & 0xFFFFFFu;
        const int w = line->ClientWidth(), h = line->ClientHeight();
        const std::vector<uint32_t> pixels = PixelsOf(line);
        if (pixels.size() != static_cast<size_t>(w * h))
            return ::testing::AssertionFailure() << "the line is not on the screen";
        auto inked = [&](int x, int y) {
            return (pixels[static_cast<size_t>(y * w + x)] & 0xFFFFFFu) != want;
        };
        int top = 0;
        while (top < h && std::none_of(pixels.begin() + top * w, pixels.begin() + (top + 1) * w,
                                       [&](uint32_t p) { return (p & 0xFFFFFFu) != want; }))
            ++top;
        const int blanks = MeasureText(line->Font(), "    ", 0, true).cx;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!inked(x, y)) continue;
                if (x >= w - 3) return ::testing::AssertionFailure() << "text at the right end in row " << y;
                if (x < blanks - 1 && y < top + 4)
                    return ::testing::AssertionFailure()
                           << "text in the blanks at column " << x << ", row " << y;
            }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(InfoLineOnX11, TheHintLineShowsAFailuresCauseAndItsWidestTextWhole) {
    StartTool();
    auto* line = dynamic_cast<TInfoLine*>(MainForm->L_Info);
    ASSERT_TRUE(line);
    // Measured in the line's own font, as the form gave it.
    TFont full;
    full.Assign(line->Font());
    String widest;
    int width = 0;
    for (const String& text : InfoLineTexts())
        if (const int w = MeasureText(&full, "    " + text, 0, true).cx; w > width) width = w, widest = text;
    ASSERT_GT(width, line->ClientWidth());
    const std::pair<String, const char*> shown[] = {
        {"set BMS...  Failed! (device status 255)", "hint-line-failure-cause.png"},
        {widest, "hint-line-widest.png"},
    };
    for (const auto& [text, shot] : shown) {
        SCOPED_TRACE(text);
        MainForm->ShowInfo(text, kFailureColor);
        Still(MainForm->Handle());
        EXPECT_TRUE(ClearOfBothEnds(line, kFailureColor));
        const std::vector<uint32_t> pixels = PixelsOf(line);
        EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](uint32_t p) {
            return p != pixels.front();
        })) << "no text shows";
        EXPECT_TRUE(Save(MainForm, shot));
    }
}

// Before anything is said the line is not there and the tool bar closes up
// over it; the first message, from a press, puts it on the screen in front
// of the version label.
TEST_F(ToolOnX11, TheHintLineComesWithTheFirstMessage) {
    StartTool();
    TControl* line = MainForm->L_Info;
    TControl* version = MainForm->Version;
    EXPECT_FALSE(line->Visible());
    EXPECT_LT(version->Left(), line->BoundsRect().right) << "the version label stands in its room";
    EXPECT_TRUE(Save(MainForm, "hint-line-before-any-message.png"));
    ASSERT_TRUE(Click("TB_COMSwitch"));
    ASSERT_TRUE(Await([] { return MainForm->PortOpen != 0; })) << InfoLine();
    Settle(MainForm->Handle());
    EXPECT_TRUE(line->Visible());
    EXPECT_GE(version->Left(), line->BoundsRect().right) << "the version label steps aside";
    EXPECT_TRUE(ShowsColour(line, TPoint{2, 2}, kSuccessColor));
    EXPECT_TRUE(Save(MainForm, "hint-line-first-message.png"));
}

}  // namespace
}  // namespace tarvel
