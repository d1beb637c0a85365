// Progress bar, up-down, status bar and tool bar.

#include "platform/classlib/ComCtrls_Bars.h"

#include "ControlFixture.h"

namespace tarvel {
namespace {

class BarsTest : public ControlFixture {};

TEST_F(BarsTest, ProgressBarKeepsItsPositionInRangeAndStepsAround) {
    auto* bar = Add<TProgressBar>("PB", Bounds(10, 10, 102, 16));
    struct Case {
        int set, position;
    } cases[] = {{50, 50}, {-1, 0}, {105, 100}, {100, 100}};
    for (const Case& c : cases) {
        bar->SetPosition(c.set);
        EXPECT_EQ(bar->Position(), c.position) << c.set;
    }
    bar->SetStep(5);
    bar->SetPosition(95);
    // With step 5, 95 steps to exactly 100, and the next step goes to 0 rather than stopping.
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 100);
    bar->StepIt();  // past the end it starts again
    EXPECT_EQ(bar->Position(), 0);
    bar->SetSmooth(true);
    bar->SetBarColor(clBlue);
    bar->SetPosition(50);
    ShowForm();
    // At position 50 the blue fill covers only the left part of the bar, so x 20 is blue and x 80
    // is not.
    EXPECT_EQ(PixelAt(bar, {20, 8}), 0x0000FFu);
    EXPECT_NE(PixelAt(bar, {80, 8}), 0x0000FFu);
}

TEST_F(BarsTest, UpDownStepsItsAssociateAndTellsTheParent) {
    auto* edit = Add<TEdit>("Count", Bounds(10, 10, 60, 21));
    auto* ud = Add<TUpDown>("Spin", Bounds(0, 0, 17, 21));
    ud->SetMax(3);
    ud->SetAssociate(edit);
    // Setting the associate moves the up-down beside the edit and writes the up-down's position,
    // 0, into the edit.
    EXPECT_EQ(ud->Left(), 70);
    EXPECT_EQ(edit->Text(), "0");
    std::vector<int> clicks;
    ud->OnClick = [&](TObject*, TUDBtnType b) {
        clicks.push_back(b == btNext ? ud->Position() : -ud->Position());
    };
    ShowForm();
    // Clicks at y 3 go up; with Max 3 the four clicks give 1, 2, 3 and 3, and OnClick fires on the
    // last even though the position stays put.
    for (int i = 0; i < 4; ++i) ui.ClickAt(ud, TPoint{8, 3});
    EXPECT_EQ(edit->Text(), "3");
    ud->SetWrap(true);
    // With wrap on, going up from 3 gives 0, and the click at y 18 goes down from 0 to 3, recorded
    // as -3.
    ui.ClickAt(ud, TPoint{8, 3});
    EXPECT_EQ(ud->Position(), 0);
    ui.ClickAt(ud, TPoint{8, 18});
    EXPECT_EQ(ud->Position(), 3);
    ui.Click(edit);
    // The down key in the associated edit steps the up-down too: 3 becomes 2, recorded as -2.
    ui.PressKey(VK_DOWN);
    EXPECT_EQ(edit->Text(), "2");
    bool allow = false;
    ud->OnChanging = [&](TObject*, bool& a) { a = allow; };
    // OnChanging sets its flag to false, so the click leaves the position at 2 and records
    // nothing, which is why clicks ends at -2.
    ui.ClickAt(ud, TPoint{8, 3});
    EXPECT_EQ(ud->Position(), 2);
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 3, 3, 0, -3, -2}));
}

TEST_F(BarsTest, StatusBarPanelsAndSimpleText) {
    auto* status = Add<TStatusBar>("Status", Bounds(0, 0, 10, 10));
    TStatusPanel* port = status->Panels()->Add();
    port->SetWidth(120);
    port->SetText("COM1");
    TStatusPanel* rest = status->Panels()->Add();
    rest->SetStyle(psOwnerDraw);
    std::vector<int> drawn;
    status->OnDrawPanel = [&](TStatusBar*, TStatusPanel* p, const TRect&) { drawn.push_back(p->Index()); };
    ShowForm();
    // The status bar sits flush with the form's bottom edge whatever bounds it was given.
    EXPECT_EQ(status->Top() + status->Height(), form->ClientHeight());
    EXPECT_EQ(status->PanelRect(0).right, 118);
    // The last panel takes the rest of the width, and being owner-drawn it reaches OnDrawPanel
    // with index 1.
    EXPECT_EQ(status->PanelRect(1).right, status->ClientWidth());
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), 1);
    status->SetSimplePanel(true);
    status->SetSimpleText("Ready");
    EXPECT_EQ(status->SimpleText(), "Ready");
}

TEST_F(BarsTest, AStatusPanelAssignedFromAnotherTakesEveryProperty) {
    auto* status = Add<TStatusBar>("Status", Bounds(0, 0, 10, 10));
    TStatusPanel* from = status->Panels()->Add();
    from->SetText("COM1");
    from->SetWidth(120);
    from->SetAlignment(taCenter);
    from->SetBevel(pbRaised);
    from->SetStyle(psOwnerDraw);
    TStatusPanel* to = status->Panels()->Add();
    to->Assign(from);
    EXPECT_EQ(to->Text(), "COM1");
    EXPECT_EQ(to->Width(), 120);
    EXPECT_EQ(to->Alignment(), taCenter);
    EXPECT_EQ(to->Bevel(), pbRaised);
    EXPECT_EQ(to->Style(), psOwnerDraw);
    // Assign copies the properties but not the place in the collection, so the copy keeps index 1.
    EXPECT_EQ(to->Index(), 1);
    // A kind it does not know is refused, as every persistent refuses it.
    TFont font;
    EXPECT_THROW(to->Assign(&font), EConvertError);
}

TEST_F(BarsTest, ToolBarLaysOutButtonsAndGroupsChecks) {
    auto* bar = Add<TToolBar>("Tools", Bounds(0, 0, 10, 29));
    std::vector<TToolButton*> buttons;
    for (int i = 0; i < 4; ++i) {
        auto* b = new TToolButton(form);
        b->SetName("Tool" + IntToStr(i));
        b->SetParent(bar);
        buttons.push_back(b);
    }
    buttons[1]->SetStyle(tbsSeparator);
    for (int i : {2, 3}) {
        buttons[static_cast<size_t>(i)]->SetStyle(tbsCheck);
        buttons[static_cast<size_t>(i)]->SetGrouped(true);
    }
    int clicks = 0;
    buttons[0]->OnClick = [&](TObject*) { ++clicks; };
    ShowForm();
    // A normal button moves the next one 23 pixels on, a separator 8.
    EXPECT_EQ(buttons[1]->Left(), buttons[0]->Left() + 23);
    EXPECT_EQ(buttons[2]->Left(), buttons[1]->Left() + 8);
    ui.Click(buttons[0]);
    ui.Click(buttons[2]);
    ui.Click(buttons[3]);
    // Only button 0 has a handler, so clicks counts just that one click.
    EXPECT_EQ(clicks, 1);
    // The two check buttons are grouped: pressing button 3 releases button 2.
    EXPECT_FALSE(buttons[2]->Down());
    EXPECT_TRUE(buttons[3]->Down());
    ui.Click(buttons[3]);  // the last one down of a group stays down
    EXPECT_TRUE(buttons[3]->Down());
    // The separator counts as a button.
    EXPECT_EQ(bar->ButtonCount(), 4);
}

}  // namespace
}  // namespace tarvel
