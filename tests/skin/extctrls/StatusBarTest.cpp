// The status bar: panel layout by view and stretch priority, hit tests,
// panel clicks, the size grip's visibility, shortened texts, hosted
// controls and where new panels go.

#include <gtest/gtest.h>

#include <map>

#include "ExtCtrlsFixture.h"
#include "platform/classlib/ExtCtrls.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"
#include "skin/extctrls/te_extctrls_status.h"
#include "skin/forms/te_forms_frame.h"
#include "skin/forms/te_forms_resources.h"

namespace tarvel {
namespace {

using testing::ExtCtrlsTest;

// One panel for MakeBar, in the order width, view priority, stretch priority and maximum width.
struct TPanelSpec {
    int width, view, stretch, maxWidth;
};

// One draw call recorded by TStatusTheme: the panel's class, the rectangle it was given and the
// text, which stays empty for a panel's own drawing.
struct TStatusCall {
    int panelClass;
    TRect rect;
    WideString text;
};

// A status element whose client area is the whole bar; notes panels and texts.
class TStatusTheme : public TteTheme {
    TARVEL_CLASS(TStatusTheme, TteTheme)

public:
    // Each StatusDrawPanel and StatusDrawText call is appended in drawing order. A test clears
    // both vectors before the repaint it wants to inspect.
    std::vector<TStatusCall> panels, texts;
    // This answers true for every subclass and name, so no status element of the bar is reported
    // as missing from this theme.
    bool IsStatusDefined(TteStatusSubclass, const String&) override { return true; }
    // Handing back the element's own rectangle leaves no inset, so panel rectangles are taken from
    // the full bar.
    TRect StatusGetClientRect(TteStatusSubclass, const TteStatusInfo& info, const String&) override {
        return info.Rect;
    }
    // The background draws nothing, so only panel and text calls leave a record.
    void StatusDraw(TteStatusSubclass, TCanvas&, const TteStatusInfo&, const String&) override {}
    void StatusDrawPanel(TteStatusSubclass, TCanvas&, const TteStatusPanelInfo& info,
                         const String&) override {
        panels.push_back({info.PanelClass, info.Rect, {}});
    }
    void StatusDrawText(TteStatusSubclass, TCanvas&, const TteStatusPanelInfo& info, const TteTextInfo& text,
                        const String&) override {
        texts.push_back({info.PanelClass, text.Rect, text.Text});
    }
};

class StatusBarTest : public ExtCtrlsTest {
protected:
    // A bar whose border rectangle is `available` pixels wide.
    TTeStatusBar* MakeBar(int available, std::initializer_list<TPanelSpec> specs) {
        auto* bar = Make<TTeStatusBar>(0, 0);
        // Width() minus the border rectangle's width is what the bar spends outside that
        // rectangle. Adding it to `available` makes the border rectangle exactly `available` wide:
        // if Width is 100 and the border is 96, a bar for 120 is set to 124.
        bar->SetWidth(available + bar->Width() - bar->GetBorderRect().Width());
        bar->Panels()->BeginUpdate();
        for (const TPanelSpec& s : specs) {
            TTeStatusPanel* p = bar->Panels()->Add();
            // MaxWidth is set before Width because SetWidth is clamped to the maximum, as
            // WidthIsClampedToMaxWidth shows. In the other order the width could be cut to an
            // earlier maximum.
            p->SetMaxWidth(s.maxWidth);
            p->SetWidth(s.width);
            p->SetViewPriority(s.view);
            p->SetStretchPriority(s.stretch);
        }
        bar->Panels()->EndUpdate();
        return bar;
    }
};

TEST_F(StatusBarTest, PanelsGiveUpAndTakeRoomByPriority) {
    // One layout scenario. Here shown and edges hold one entry per panel, in panel order.
    struct Case {
        const char* name;
        int available;
        std::initializer_list<TPanelSpec> panels;
        std::vector<bool> shown;
        std::vector<std::pair<int, int>> edges;  // left and right, from the border's left
    };
    // With 120 for three 50-wide panels (150 in all), the panel of view priority 50 hides at
    // 50..50. With 250, the spare 100 goes first to stretch 60, which takes 30 and stops at its
    // MaxWidth of 80; the other 70 goes to stretch 30, making it 120 wide. The stretching last
    // panel reaches 200 though its MaxWidth is 60. The lone 300-wide panel keeps 0..300 in 120.
    const Case cases[] = {
        {"the lowest view priority goes first",
         120,
         {{50, 100, 0, 10000}, {50, 50, 0, 10000}, {50, 100, 0, 10000}},
         {true, false, true},
         {{0, 50}, {50, 50}, {50, 100}}},
        {"MaxWidth hands the rest of the spare room on",
         250,
         {{50, 100, 0, 10000}, {50, 100, 30, 10000}, {50, 100, 60, 80}},
         {true, true, true},
         {{0, 50}, {50, 170}, {170, 250}}},
        {"a stretching last panel reaches the right edge",
         200,
         {{50, 100, 0, 10000}, {50, 100, 10, 60}},
         {true, true},
         {{0, 50}, {50, 200}}},
        {"view priority 0 never shows, whatever its stretch",
         200,
         {{50, 100, 0, 10000}, {50, 0, 50, 10000}},
         {true, false},
         {{0, 50}, {50, 50}}},
        {"a lone panel of priority 100 is never hidden", 120, {{300, 100, 0, 10000}}, {true}, {{0, 300}}},
        {"among equals the later panel goes",
         100,
         {{50, 50, 0, 10000}, {50, 50, 0, 10000}, {50, 50, 0, 10000}},
         {true, true, false},
         {{0, 50}, {50, 100}, {100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTeStatusBar* bar = MakeBar(c.available, c.panels);
        // Positions are compared from the border rectangle's left, so the checks do not depend on
        // the bar's frame.
        const int b = bar->GetBorderRect().left;
        // Asserted so the per-panel loop cannot index past shown or edges.
        ASSERT_EQ(bar->Panels()->Count(), static_cast<int>(c.shown.size()));
        for (int i = 0; i < bar->Panels()->Count(); ++i) {
            const TTeStatusPanel* p = bar->Panels()->GetItem(i);
            EXPECT_EQ(p->Shown(), c.shown[i]) << i;
            EXPECT_EQ(p->PlacedLeft() - b, c.edges[i].first) << i;
            EXPECT_EQ(p->PlacedRight() - b, c.edges[i].second) << i;
        }
        // Even when a lone panel is placed past the border, as in the 300-wide case, the panels
        // rectangle stops at the border's right.
        EXPECT_LE(bar->GetPanelsRect().right, bar->GetBorderRect().right);
        delete bar;
    }
}

TEST_F(StatusBarTest, HitTestsFindThePanelUnderAPoint) {
    // Panel 0 spans 0..50 and panel 1 spans 50..110 from the border's left, leaving the rest
    // unused.
    TTeStatusBar* bar = MakeBar(300, {{50, 100, 0, 10000}, {60, 100, 0, 10000}});
    const TRect b = bar->GetBorderRect();
    const int y = b.top + 2;
    // A panel owns the points from just right of its left edge through its right edge. An offset
    // of 0 hits nothing, 50 is still panel 0, 51 and 110 are panel 1, and 111 hits nothing. Points
    // above the border's top or on its bottom edge miss.
    const struct {
        TPoint p;
        int panel;
    } cases[] = {
        {{b.left, y}, -1},
        {{b.left + 1, y}, 0},
        {{b.left + 50, y}, 0},
        {{b.left + 51, y}, 1},
        {{b.left + 110, y}, 1},
        {{b.left + 111, y}, -1},
        {{b.left + 20, b.top - 1}, -1},
        {{b.left + 20, b.bottom}, -1},
    };
    for (const auto& c : cases) {
        TTeStatusPanel* found = bar->GetPanelAt(c.p);
        // A miss comes back as a null panel, mapped to -1 here.
        EXPECT_EQ(found ? found->Index() : -1, c.panel) << c.p.x << "," << c.p.y;
    }
}

TEST_F(StatusBarTest, APanelIsClickedWhereItWasPressed) {
    TTeStatusBar* bar = MakeBar(300, {{50, 100, 0, 10000}, {60, 100, 0, 10000}});
    std::vector<int> clicks;
    bar->OnPanelClick = [&](TTeStatusBar*, TTeStatusPanel* p) { clicks.push_back(p->Index()); };
    // x0 lies 10 into panel 0, and x1, 60 further on, lies 70 into panel 1 (50..110).
    const int y = bar->GetBorderRect().top + 3, x0 = bar->GetBorderRect().left + 10, x1 = x0 + 60;
    ui_.ClickAt(bar, {x1, y});
    EXPECT_EQ(clicks, std::vector<int>{1});
    // A right-button release over the panel pressed last clicks it again.
    ui_.ClickAt(bar, {x1, y}, MouseButton::Right);
    EXPECT_EQ(clicks, (std::vector<int>{1, 1}));
    // Pressing in panel 0 and releasing over panel 1 clicks neither: the release must land on the
    // panel that was pressed.
    Down(bar, {x0, y});
    Up(bar, {x1, y});
    EXPECT_EQ(clicks, (std::vector<int>{1, 1}));
}

TEST_F(StatusBarTest, TheSizeGripShowsOnlyInTheCornerOfANormalSizeableForm) {
    TTeStatusBar* bar = MakeBar(300, {{50, 100, 0, 10000}});
    bar->SetAlign(alBottom);
    form_->SetBorderStyle(bsSizeable);
    // After each change to the form or the alignment, pending work is run before checking; the
    // SetSizeGrip changes are checked without it.
    ui_.RunUntilIdle();
    EXPECT_TRUE(bar->IsSizeGripVisible());
    bar->SetSizeGrip(false);
    EXPECT_FALSE(bar->IsSizeGripVisible());
    // The grip is turned back on so the later checks fail only for the form's state, the alignment
    // or the border style.
    bar->SetSizeGrip(true);
    form_->SetWindowState(wsMaximized);
    ui_.RunUntilIdle();
    EXPECT_FALSE(bar->IsSizeGripVisible());
    // The form returns to normal before the alignment is tested, so each check has exactly one
    // failing condition.
    form_->SetWindowState(wsNormal);
    ui_.RunUntilIdle();
    bar->SetAlign(alTop);
    ui_.RunUntilIdle();
    EXPECT_FALSE(bar->IsSizeGripVisible());
    bar->SetAlign(alBottom);
    form_->SetBorderStyle(bsDialog);
    ui_.RunUntilIdle();
    EXPECT_FALSE(bar->IsSizeGripVisible());
}

// The classic grip: three pairs of strokes across the corner, each a
// highlight with a shadow one pixel nearer the corner, the shortest shadow
// two pixels long; every other pixel keeps the bar's face.
TEST_F(StatusBarTest, TheClassicGripDrawsThreePairsOfStrokesAcrossTheCorner) {
    // This bar has no panels, yet the grip still shows.
    TTeStatusBar* bar = MakeBar(300, {});
    bar->SetAlign(alBottom);
    // A yellow face differs from both stroke colors, so every pixel tells stroke from background.
    bar->SetColor(clYellow);
    form_->SetBorderStyle(bsSizeable);
    ui_.RunUntilIdle();
    ASSERT_TRUE(bar->IsSizeGripVisible());
    // Converts a color to its value as read back from the screen, keeping only the low 24 bits so
    // that any upper byte does not spoil the comparison.
    auto screen = [](TColor c) { return ColorRefToPixel(ColorToColorRef(c)) & 0xFFFFFF; };
    // By the distance (across plus up) from the corner pixel inside the grip.
    const std::map<int, TColor> strokes = {{1, clBtnShadow},    {2, clBtnHighlight}, {5, clBtnShadow},
                                           {6, clBtnHighlight}, {9, clBtnShadow},    {10, clBtnHighlight}};
    const TRect grip = RectOffset(bar->GetGripperRect(), -1);
    const TPoint corner{grip.right - 1, grip.bottom - 1};
    std::map<int, int> drawn;
    // Walks the triangle of pixels whose across plus up is below 12. Distances 0, 3, 4, 7, 8 and
    // 11 must keep the yellow face.
    for (int up = 0; up < 12; ++up)
        for (int across = 0; across + up < 12; ++across) {
            const int distance = across + up;
            const auto stroke = strokes.find(distance);
            const TColor want = stroke == strokes.end() ? clYellow : stroke->second;
            EXPECT_EQ(ShownAt(bar, corner.x - across, corner.y - up), screen(want))
                << across << " left, " << up << " up";
            // Counts, per distance, the pixels checked against a stroke color. Distance d has d +
            // 1 pixels in the triangle, so 1 has 2 and 10 has 11: each stroke covers its whole
            // diagonal.
            drawn[distance] += stroke != strokes.end();
        }
    EXPECT_EQ(drawn[1], 2) << "the shortest stroke";
    EXPECT_EQ(drawn[10], 11);
}

TEST_F(StatusBarTest, OnASkinnedFormTheGripSizesTheFormThroughItsFrame) {
    // InitForms here and DoneForms at the end bracket the skinned-form setup, and the test's form
    // is freed between them.
    InitForms();
    {
        // The frame comes with the form's data, as a designed form brings it.
        delete form_;
        form_ = new TForm(Application);
        {
            // The frame is created inside a loading scope and set active, and the loading ends
            // with Finish, as when a form is read from its data.
            TLoadingScope scope(form_);
            (new TTeDefaultForm(form_))->SetActive(true);
            scope.Finish();
        }
        form_->SetBounds(40, 40, 400, 300);
        form_->Show();
        TTeStatusBar* bar = MakeBar(300, {{50, 100, 0, 10000}});
        bar->SetAlign(alBottom);
        ui_.RunUntilIdle();
        ASSERT_TRUE(bar->IsSizeGripVisible());
        const TRect grip = bar->GetGripperRect();
        // A point three pixels in from the grip's right edge, at its middle height, lies inside
        // the grip.
        const TPoint at{grip.right - 3, (grip.top + grip.bottom) / 2};
        const TPoint screen = bar->ClientToScreen(at);
        const TRect before = WindowRect(form_->Handle());
        // The form's non-client hit test answers bottom-right sizing for a point over the grip.
        EXPECT_EQ(SendMessage(form_->Handle(), WM_NCHITTEST, 0, PointToLParam(screen)), HTBOTTOMRIGHT);
        Down(bar, at);
        // The drag moves in two steps of 25 by 15, ending 50 by 30 from the press, and the release
        // at that final point ends it.
        ui_.Backend().MouseMove(TPoint{screen.x + 25, screen.y + 15});
        ui_.RunUntilIdle();
        ui_.Backend().MouseMove(TPoint{screen.x + 50, screen.y + 30});
        ui_.RunUntilIdle();
        ui_.Backend().MouseUp(TPoint{screen.x + 50, screen.y + 30});
        ui_.RunUntilIdle();
        // The form grows by the total drag, 50 by 30, while its top-left corner stays where it
        // was.
        EXPECT_EQ(WindowRect(form_->Handle()),
                  Bounds(before.left, before.top, before.Width() + 50, before.Height() + 30));
        EXPECT_EQ(bar->Top() + bar->Height(), form_->ClientHeight()) << "the bar follows the corner";
    }
    // form_ is cleared so it no longer points at the freed form.
    delete form_;
    form_ = nullptr;
    DoneForms();
}

TEST_F(StatusBarTest, TextTooLongForItsPanelEndsInDotsWithinFourPixels) {
    auto* theme = new TStatusTheme();
    ChangeTheme(theme);
    TTeStatusBar* bar = MakeBar(300, {{90, 100, 0, 10000}, {90, 100, 0, 10000}});
    // Without a grip, only the two panels take room.
    bar->SetSizeGrip(false);
    bar->Panels()->GetItem(0)->SetText(u"Module 3 answered with a checksum error");
    bar->Panels()->GetItem(1)->SetText(u"OK");
    ui_.RunUntilIdle();
    // Drawing from the first idle run is discarded, so only the repaint forced by Invalidate is
    // recorded.
    theme->texts.clear();
    theme->panels.clear();
    bar->Invalidate();
    ui_.RunUntilIdle();
    ASSERT_EQ(theme->texts.size(), 2u);
    const WideString& shortened = theme->texts[0].text;
    ASSERT_GE(shortened.size(), 3u);
    EXPECT_EQ(shortened.substr(shortened.size() - 3), u"...");
    // A 1x1 bitmap gives a canvas carrying the bar's font, on which the shortened text is
    // measured.
    TteBitmap scratch;
    scratch.SetSize(1, 1);
    scratch.GetCanvas()->Font()->Assign(bar->Font());
    // The shortened text, dots included, must leave at least four pixels of its text rectangle
    // free.
    EXPECT_LE(TextWidth(*scratch.GetCanvas(), shortened), theme->texts[0].rect.Width() - 4);
    EXPECT_EQ(theme->texts[1].text, u"OK");
    ASSERT_EQ(theme->panels.size(), 2u);
    // The first panel is drawn as normal and the last as the gripper panel, even with the grip
    // turned off.
    EXPECT_EQ(theme->panels[0].panelClass, kspcNormal);
    EXPECT_EQ(theme->panels[1].panelClass, kspcGripperPanel);
}

TEST_F(StatusBarTest, HostedControlsFillTheirPanelAndCannotBeTheBarsParents) {
    TTeStatusBar* bar = MakeBar(300, {{80, 100, 0, 10000}, {80, 50, 0, 10000}});
    TTeStatusPanel* first = bar->Panels()->GetItem(0);
    // A panel may not host the bar itself or the bar's parent. Both attempts throw and leave the
    // panel empty.
    EXPECT_THROW(first->SetControl(bar), EInvalidOperation);
    EXPECT_THROW(first->SetControl(form_), EInvalidOperation);
    EXPECT_EQ(first->Control(), nullptr);
    auto* hosted = new TPanel(form_);
    hosted->SetParent(bar);  // comes with a third panel
    // Panel 1 takes the control from the added panel 2, which is emptied but not removed.
    bar->Panels()->GetItem(1)->SetControl(hosted);
    ASSERT_EQ(bar->Panels()->Count(), 3);
    EXPECT_EQ(bar->Panels()->GetItem(2)->Control(), nullptr);
    // Freeing the emptied panel leaves two panels, with the second hosting the control.
    delete bar->Panels()->GetItem(2);
    EXPECT_EQ(hosted->BoundsRect(), bar->GetPanelClientRect(bar->Panels()->GetItem(1)));
    EXPECT_TRUE(hosted->Visible());
    // The border rectangle shrinks from 300 to 100. The 80-wide first panel fits, but the second,
    // of lower view priority, hides and its control with it.
    bar->SetWidth(bar->Width() - 200);  // room for the first panel only
    ui_.RunUntilIdle();
    EXPECT_FALSE(bar->Panels()->GetItem(1)->Shown());
    EXPECT_FALSE(hosted->Visible());
    first->SetControl(hosted);  // moves from the other panel
    EXPECT_EQ(bar->Panels()->GetItem(1)->Control(), nullptr);
    // A hosted control elsewhere than in the bar is only forgotten when freed.
    auto* outside = new TShape(form_);
    outside->SetParent(form_);
    first->SetControl(outside);
    delete outside;
    EXPECT_EQ(first->Control(), nullptr);
    // Hosting and then freeing a control that sits on the form adds or frees no panel, so two
    // remain.
    EXPECT_EQ(bar->Panels()->Count(), 2);
}

TEST_F(StatusBarTest, AControlPutIntoTheBarGetsItsOwnPanelAndTakenOutFreesIt) {
    TTeStatusBar* bar = MakeBar(300, {{80, 100, 0, 10000}});
    // Lists each panel's hosted control in order, with null for a panel that has none.
    auto hosts = [bar] {
        std::vector<TControl*> out;
        for (int i = 0; i < bar->Panels()->Count(); ++i) out.push_back(bar->Panels()->GetItem(i)->Control());
        return out;
    };
    auto* windowed = new TPanel(form_);
    windowed->SetParent(bar);
    auto* graphic = new TShape(form_);
    graphic->SetParent(bar);
    // Each control parented into the bar gets a new panel at the end, windowed or not, after
    // MakeBar's empty panel 0.
    ASSERT_EQ(hosts(), (std::vector<TControl*>{nullptr, windowed, graphic}));
    EXPECT_EQ(windowed->BoundsRect(), bar->GetPanelClientRect(bar->Panels()->GetItem(1)));
    EXPECT_EQ(graphic->BoundsRect(), bar->GetPanelClientRect(bar->Panels()->GetItem(2)));
    EXPECT_TRUE(windowed->Visible());

    // Moving the control out of the bar frees its panel.
    windowed->SetParent(form_);
    ASSERT_EQ(hosts(), (std::vector<TControl*>{nullptr, graphic}));
    // The panel that is left moves up into the freed room.
    EXPECT_EQ(bar->GetPanelRect(1).left, bar->GetBorderRect().left + 80);
    // The remaining control follows its panel to its new place.
    EXPECT_EQ(graphic->BoundsRect(), bar->GetPanelClientRect(bar->Panels()->GetItem(1)));

    // Freeing a hosted control frees its panel too.
    delete graphic;
    EXPECT_EQ(hosts(), (std::vector<TControl*>{nullptr}));
    // One left in the bar goes with the form without harm.
    windowed->SetParent(bar);
}

// Read from form data, the bar's panels name their controls: a control put
// into the bar while the bar loads brings no panel of its own.
TEST_F(StatusBarTest, AControlReadIntoTheBarWithItsPanelGetsNoSecondPanel) {
    TTeStatusBar* bar = nullptr;
    TPanel* hosted = nullptr;
    {
        // During loading, the panel is added and the control is parented and hosted, in the order
        // form data reads them.
        TLoadingScope loading(form_);
        bar = new TTeStatusBar(form_);
        bar->SetParent(form_);
        TTeStatusPanel* panel = bar->Panels()->Add();
        hosted = new TPanel(form_);
        hosted->SetParent(bar);
        panel->SetControl(hosted);
        loading.Finish();
    }
    // The loaded panel names the control as its own, so the control's arrival adds no panel.
    ASSERT_EQ(bar->Panels()->Count(), 1);
    EXPECT_EQ(bar->Panels()->GetItem(0)->Control(), hosted);
    // Loaded, the bar gives a control put into it a panel again.
    auto* later = new TPanel(form_);
    later->SetParent(bar);
    EXPECT_EQ(bar->Panels()->Count(), 2);
}

// A control a panel lets go is told that its showing may have changed: when
// the panel takes another control, and when the panel is freed.
TEST_F(StatusBarTest, AControlItsPanelLetsGoHearsItsShowingMayHaveChanged) {
    TTeStatusBar* bar = MakeBar(300, {{80, 100, 0, 10000}, {80, 100, 0, 10000}});
    auto* windowed = new TPanel(form_);
    windowed->SetParent(form_);
    ui_.RunUntilIdle();
    int told = 0;
    // The original window procedure is kept so the hook can pass messages on and be removed
    // afterwards.
    auto inherited = windowed->WindowProc;
    windowed->WindowProc = [&told, inherited](TMessage& m) {
        told += m.Msg == CM_SHOWINGCHANGED;
        inherited(m);
    };
    TTeStatusPanel* first = bar->Panels()->GetItem(0);
    first->SetControl(windowed);
    // Being taken by a panel sends no notice; only being let go does.
    EXPECT_EQ(told, 0);
    first->SetControl(nullptr);
    EXPECT_EQ(told, 1);
    bar->Panels()->GetItem(1)->SetControl(windowed);
    // Freeing the panel lets go of its control, which sends the second notice.
    delete bar->Panels()->GetItem(1);
    EXPECT_EQ(told, 2);
    // Restoring the original procedure matters because the hook holds a reference to the local
    // `told`, which ends with the test.
    windowed->WindowProc = inherited;
}

TEST_F(StatusBarTest, InsertAndAddItemPutPanelsAtTheGivenIndex) {
    TTeStatusBar* bar = MakeBar(300, {{10, 100, 0, 10000}, {20, 100, 0, 10000}});
    // Inserting at 1 shifts the former second panel to index 2.
    TTeStatusPanel* inserted = bar->Panels()->Insert(1);
    EXPECT_EQ(inserted->Index(), 1);
    // An index past the end, 9 with three panels, appends the panel at index 3.
    EXPECT_EQ(bar->Panels()->Insert(9)->Index(), 3);
    TTeStatusBar* other = MakeBar(300, {{30, 100, 0, 10000}});
    TTeStatusPanel* moved = other->Panels()->GetItem(0);
    // AddItem moves an existing panel from the other bar into index 0, keeping its width of 30 and
    // leaving the other bar with no panels.
    bar->Panels()->AddItem(moved, 0);
    EXPECT_EQ(moved->Index(), 0);
    EXPECT_EQ(bar->Panels()->GetItem(0)->Width(), 30);
    EXPECT_EQ(other->Panels()->Count(), 0);
    // Given null, AddItem creates a new panel, which lands at index 5, the end of the five-panel
    // list, rather than at 0.
    EXPECT_EQ(bar->Panels()->AddItem(nullptr, 0)->Index(), 5);
}

// A panel of the bar's user's own class.
class TMeterPanel : public TTeStatusPanel {
    // This subclass adds nothing, so a panel's class alone shows which class the bar chose.
    TARVEL_CLASS(TMeterPanel, TTeStatusPanel)

public:
    using TTeStatusPanel::TTeStatusPanel;
};

TEST_F(StatusBarTest, OnCreatePanelClassChoosesTheClassOfEveryNewPanel) {
    TTeStatusBar* bar = MakeBar(300, {});
    TClass chosen = TMeterPanel::StaticClass();
    int asked = 0;
    // The handler runs once per new panel, with the bar as sender and TTeStatusPanel proposed.
    // Whatever class it assigns is the one created.
    bar->OnCreatePanelClass = [&](TObject* sender, TClass& panelClass) {
        EXPECT_EQ(sender, bar);
        EXPECT_EQ(panelClass, TTeStatusPanel::StaticClass());
        ++asked;
        panelClass = chosen;
    };
    EXPECT_TRUE(bar->Panels()->Add()->Is<TMeterPanel>());
    EXPECT_TRUE(bar->Panels()->Insert(0)->Is<TMeterPanel>());
    EXPECT_TRUE(bar->Panels()->AddItem(nullptr, 0)->Is<TMeterPanel>());
    // Add, Insert and AddItem with null each ask once.
    EXPECT_EQ(bar->Panels()->Count(), 3);
    EXPECT_EQ(asked, 3);
    // A class that is no panel gives a plain panel.
    chosen = TPanel::StaticClass();
    // TPanel is not a TTeStatusPanel, so a plain TTeStatusPanel is made instead.
    TTeStatusPanel* plain = bar->Panels()->Add();
    EXPECT_EQ(plain->ClassType(), TTeStatusPanel::StaticClass());
}

TEST_F(StatusBarTest, AssignCarriesEveryPropertyOfAPanelAndTheClassLibrarysThree) {
    TTeStatusBar* bar = MakeBar(300, {{10, 100, 0, 10000}, {10, 100, 0, 10000}});
    auto* gauge = Make<TPanel>(0, 40);
    gauge->SetName("Gauge");
    // Panel 0 gets a value for every property, a hosted control included, before it is copied to
    // panel 1.
    TTeStatusPanel* from = bar->Panels()->GetItem(0);
    from->SetAlignment(taRightJustify);
    from->SetImageIndex(3);
    from->SetLayout(sglGlyphRight);
    from->SetMargin(5);
    from->SetMaxWidth(90);
    from->SetSpacing(7);
    from->SetStyle(psOwnerDraw);
    from->SetShowImage(false);
    from->SetText(u"COM1");
    from->SetWidth(80);
    from->SetFramed(false);
    from->SetViewPriority(40);
    from->SetStretchPriority(60);
    from->SetControl(gauge);
    TTeStatusPanel* to = bar->Panels()->GetItem(1);
    to->Assign(from);
    EXPECT_EQ(to->Alignment(), taRightJustify);
    EXPECT_EQ(to->ImageIndex(), 3);
    EXPECT_EQ(to->Layout(), sglGlyphRight);
    EXPECT_EQ(to->Margin(), 5);
    EXPECT_EQ(to->MaxWidth(), 90);
    EXPECT_EQ(to->Spacing(), 7);
    EXPECT_EQ(to->Style(), psOwnerDraw);
    EXPECT_FALSE(to->ShowImage());
    EXPECT_EQ(to->Text(), u"COM1");
    EXPECT_EQ(to->Width(), 80);
    EXPECT_FALSE(to->Framed());
    EXPECT_EQ(to->ViewPriority(), 40);
    EXPECT_EQ(to->StretchPriority(), 60);
    // The control of that name among the form's components, which one panel hosts.
    EXPECT_EQ(to->Control(), gauge);
    // Only one panel can host a control, so the copy takes it away from the source.
    EXPECT_EQ(from->Control(), nullptr);

    // The class library's panel gives its alignment, text and width, nothing else.
    auto* plain = new TStatusBar(Form());
    TStatusPanel* source = plain->Panels()->Add();
    source->SetText("Ready");
    source->SetWidth(64);
    source->SetAlignment(taCenter);
    source->SetStyle(psText);
    // Assigning from the class library's panel changes only the text, width and alignment. The
    // style stays psOwnerDraw, the margin 5 and the control the gauge.
    to->Assign(source);
    EXPECT_EQ(to->Text(), u"Ready");
    EXPECT_EQ(to->Width(), 64);
    EXPECT_EQ(to->Alignment(), taCenter);
    EXPECT_EQ(to->Style(), psOwnerDraw);
    EXPECT_EQ(to->Margin(), 5);
    EXPECT_EQ(to->Control(), gauge);
    TFont font;
    // Assigning from something that is neither kind of panel throws EConvertError.
    EXPECT_THROW(to->Assign(&font), EConvertError);
}

// A right-to-left bar reads its panels' texts from the right ("ab!" shows
// as "!ab") and, in bdRightToLeft, swaps their left and right alignment.
TEST_F(StatusBarTest, ARightToLeftBarReadsItsTextsFromTheRightAndMirrorsTheirAlignment) {
    auto shown = [&](TBiDiMode mode, TAlignment alignment, const WideString& text) {
        // Each call builds a fresh 200-wide bar whose single panel fills it, with no grip, and
        // frees it after reading its pixels, so the calls do not affect each other.
        TTeStatusBar* bar = MakeBar(200, {{200, 100, 0, 10000}});
        bar->SetSizeGrip(false);
        bar->SetBiDiMode(mode);
        bar->Panels()->GetItem(0)->SetAlignment(alignment);
        bar->Panels()->GetItem(0)->SetText(text);
        const std::vector<uint32_t> pixels = Shown(bar);
        delete bar;
        return pixels;
    };
    testing::ExpectReadAndAlignedFromTheRight(shown);
}

TEST_F(StatusBarTest, WidthIsClampedToMaxWidth) {
    TTeStatusBar* bar = MakeBar(300, {{50, 100, 0, 10000}});
    TTeStatusPanel* p = bar->Panels()->GetItem(0);
    // Lowering MaxWidth below the current 50 cuts the width to 40 at once.
    p->SetMaxWidth(40);
    EXPECT_EQ(p->Width(), 40);
    p->SetWidth(70);
    EXPECT_EQ(p->Width(), 40);
    // A negative width becomes 0.
    p->SetWidth(-5);
    EXPECT_EQ(p->Width(), 0);
}

}  // namespace
}  // namespace tarvel
