// The hint line on the screen with the widest text it can show: its start
// first, then, slid along, its end, both inside the line.

#include "app/InfoLine.h"
#include "app/InfoTexts.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

TEST_F(ToolOnX11, TheHintLineShowsItsWidestTextWhole) {
    StartTool();
    auto* line = dynamic_cast<TInfoLine*>(MainForm->L_Info);
    ASSERT_TRUE(line);
    String widest;
    int width = 0;
    for (const String& text : InfoLineTexts()) {
        MainForm->ShowInfo(text, kFailureColor);
        if (line->TextWidth() > width) width = line->TextWidth(), widest = text;
    }
    MainForm->ShowInfo(widest, kFailureColor);
    const int room = line->ClientWidth();
    ASSERT_GT(width, room);
    Still(MainForm->Handle());
    const std::vector<uint32_t> start = PixelsOf(line);
    EXPECT_TRUE(Save(MainForm, "hint-line-widest-start.png"));
    ASSERT_TRUE(Await([&] { return line->TextOffset() == room - width; }, 30000)) << widest;
    Settle(MainForm->Handle());
    EXPECT_NE(PixelsOf(line), start) << "the screen still shows the start";
    EXPECT_TRUE(Save(MainForm, "hint-line-widest-end.png"));
    ASSERT_TRUE(Await([&] { return line->TextOffset() == 0; }, 30000)) << "never back at its start";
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
