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

}  // namespace
}  // namespace tarvel
