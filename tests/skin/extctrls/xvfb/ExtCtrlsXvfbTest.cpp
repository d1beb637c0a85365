// The main window's bars through the SDL backend on an Xvfb of their own: a
// page control of thirteen tabs in two rows, a tool bar of six picture
// buttons, progress bars and a status bar, and the style pickers with the
// theme preview and a paint box, in the flat theme and in the tool's skin
// file, and an extended combo whose item is chosen with the server's
// pointer, saved under screenshots/ in the build folder for people to look
// at and compared with their references; a band of a control bar dragged
// out into a floating window of its own and back, and the low thumb of a
// themed range bar taken where it is drawn and dragged, through the server.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/Docking.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/ImageLists.h"
#include "platform/winsys/WindowApi.h"
#include "platform/winsys/sdl/SdlBackend.h"
#include "skin/controls/te_controls_speedbutton.h"
#include "skin/core/te_engine.h"
#include "skin/core/te_theme_api.h"
#include "skin/extctrls/te_extctrls_comboex.h"
#include "skin/extctrls/te_extctrls_controlbar.h"
#include "skin/extctrls/te_extctrls_pages.h"
#include "skin/extctrls/te_extctrls_paintbox.h"
#include "skin/extctrls/te_extctrls_pickers.h"
#include "skin/extctrls/te_extctrls_preview.h"
#include "skin/extctrls/te_extctrls_progress.h"
#include "skin/extctrls/te_extctrls_rangebar.h"
#include "skin/extctrls/te_extctrls_status.h"
#include "skin/extctrls/te_extctrls_toolbar.h"
#include "skin/forms/te_forms_menubar.h"
#include "skin/forms/te_forms_resources.h"
#include "skin/themes/theme_flat.h"
#include "tests/platform/winsys/sdl/xvfb/XServerFixture.h"
#include "tests/skin/themes/xvfb/SkinXvfbFixture.h"

namespace tarvel {
namespace {

class ExtCtrlsOnX11 : public testing::SkinXvfbTest {
protected:
    void StartUnits() override {
        InitThemeFlat();
        InitControlBases();
        RegisterTabSheetBackground();
        RegisterControlBarBackground();
    }
    void StopUnits() override { DoneControlBases(); }

    // Shows the form, lets it paint, and compares its window, saved as
    // `name`, with its reference.
    void ShowAndCompare(TForm& form, const std::string& name) {
        form.Show();
        ComparedShot(form.Handle(), name);
    }
    // Moves the server's pointer from `from` to `to` in steps of a few
    // pixels, the program seeing each, as a hand moves a mouse.
    void Glide(TPoint from, TPoint to) {
        const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / 6 + 1;
        for (int i = 1; i <= steps; ++i)
            MovePointerSeen(
                TPoint{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
};

// Six 16 x 16 pictures: a coloured square with a white diagonal.
void AddPictures(TImageList& images) {
    images.SetSize(16, 16);
    for (TColor color : {clRed, clGreen, clBlue, clNavy, clPurple, clTeal}) {
        TBitmap picture;
        picture.SetSize(16, 16);
        picture.Canvas()->Brush()->SetColor(color);
        picture.Canvas()->FillRect(TRect{0, 0, 16, 16});
        picture.Canvas()->Brush()->SetColor(clWhite);
        for (int i = 2; i < 14; ++i) picture.Canvas()->FillRect(TRect{i, i, i + 2, i + 1});
        images.AddMasked(&picture, clFuchsia);
    }
}

TEST_F(ExtCtrlsOnX11, PagesToolBarProgressAndStatusBarsInTheFlatThemeAndTheSkinFile) {
    for (const testing::Look& look : testing::kLooks) {
        SCOPED_TRACE(look.suffix);
        testing::UseLook(look);

        auto form = std::make_unique<TForm>(Application);
        form->SetCaption("Tarvel BMS");
        form->SetColor(clBtnFace);
        form->SetBounds(40, 40, 660, 420);
        TImageList images(form.get());
        AddPictures(images);

        auto* bar = new TTeToolBar(form.get());
        bar->SetParent(form.get());
        bar->SetAlign(alTop);
        bar->SetHeight(30);
        const char* hints[] = {"Connect", "Disconnect", "Read", "Write", "Export", "Settings"};
        for (int i = 0; i < 6; ++i) {
            if (i == 4) {
                auto* divider = new TTeSpeedDivider(form.get());
                divider->SetParent(bar);
                divider->SetLeft(1000);
            }
            auto* b = new TTeSpeedButton(form.get());
            b->SetParent(bar);
            b->SetLeft(2000 + i);
            b->SetImages(&images);
            b->SetImageIndex(i);
            b->SetHint(hints[i]);
            b->SetShowCaption(false);
            if (i == 1) b->SetEnabled(false);
        }

        auto* pages = new TTePageControl(form.get());
        pages->SetParent(form.get());
        pages->SetBounds(8, 38, 640, 250);
        pages->SetMultiLine(true);
        std::vector<TTeTabSheet*> sheets;
        for (const char* caption :
             {"Realtime", "Cells", "Temperatures", "Balance", "Alarms", "Export", "History", "Parameters",
              "Calibration", "Firmware", "Ports", "Log", "About"}) {
            auto* sheet = new TTeTabSheet(form.get());
            sheet->SetText(caption);
            sheet->SetTabControl(pages);
            sheets.push_back(sheet);
        }
        pages->SetActivePage(sheets[1]);

        const struct {
            bool smooth;
            int position;
        } progress[] = {{false, 35}, {true, 70}, {false, 130}};
        for (int i = 0; i < 3; ++i) {
            auto* p = new TTeProgressBar(form.get());
            p->SetParent(form.get());
            p->SetBounds(8 + i * 215, 298, 200, 16);
            p->SetSmooth(progress[i].smooth);
            p->SetPosition(progress[i].position);
        }

        // A control bar: the menu as tool buttons and a short tool bar, each in a band.
        auto* bands = new TTeControlBar(form.get());
        bands->SetParent(form.get());
        bands->SetBounds(8, 322, 640, 30);
        bands->SetColor(clBtnFace);
        auto* menu = new TTeMenuBar(form.get());
        menu->SetBounds(11, 2, 220, 22);
        menu->SetParent(bands);
        for (const char16_t* caption : {u"&File Option", u"&Port Setting", u"&About Project"}) {
            auto* item = new TTeItem(form.get());
            item->SetCaption(caption);
            menu->Items()->Add(item);
        }
        auto* tools = new TTeToolBar(form.get());
        tools->SetBounds(300, 2, 78, 26);
        tools->SetParent(bands);
        for (int i = 0; i < 3; ++i) {
            auto* b = new TTeSpeedButton(form.get());
            b->SetParent(tools);
            b->SetLeft(1000 + i);
            b->SetImages(&images);
            b->SetImageIndex(i);
            b->SetShowCaption(false);
            b->SetFlat(true);
        }

        auto* status = new TTeStatusBar(form.get());
        status->SetParent(form.get());
        status->SetAlign(alBottom);
        const struct {
            const char16_t* text;
            int width, stretch;
        } panels[] = {{u"COM3 115200", 110, 0}, {u"5 modules, 80 cells", 160, 0}, {u"Ready", 80, 50}};
        for (const auto& p : panels) {
            TTeStatusPanel* panel = status->Panels()->Add();
            panel->SetText(p.text);
            panel->SetWidth(p.width);
            panel->SetStretchPriority(p.stretch);
        }

        ShowAndCompare(*form, std::string("extctrls_bars_") + look.suffix + ".png");
        EXPECT_EQ(pages->RowCount(), 2);
    }
}

TEST_F(ExtCtrlsOnX11, PickersThemePreviewAndPaintBoxInTheFlatThemeAndTheSkinFile) {
    InitForms();
    for (const testing::Look& look : testing::kLooks) {
        SCOPED_TRACE(look.suffix);
        testing::UseLook(look);
        auto form = std::make_unique<TForm>(Application);
        form->SetCaption("Styles");
        form->SetColor(clBtnFace);
        form->SetBounds(40, 40, 560, 330);
        auto place = [&](TControl* c, int left, int top, int width, int height) {
            c->SetParent(form.get());
            c->SetBounds(left, top, width, height);
        };
        auto* pens = new TTePenStyleList(form.get());
        place(pens, 10, 10, 160, 7 * pens->ItemHeight() + 6);
        auto* brushes = new TTeBrushStyleList(form.get());
        place(brushes, 180, 10, 160, 8 * brushes->ItemHeight() + 6);
        auto* box = new TTeBrushStyleBox(form.get());
        place(box, 10, 200, 160, box->Height());
        box->SetBrushStyle(bsCross);
        // The preview draws the same look through a link of its own.
        TTeThemeLink* link = testing::LinkToLook(form.get(), look);
        ASSERT_TRUE(link->GetTheme());
        auto* preview = new extctrls::TTeThemePreview(form.get());
        place(preview, 350, 10, 190, 150);
        preview->SetThemeLink(link);
        auto* paint = new TTePaintBox(form.get());
        place(paint, 350, 170, 190, 110);
        paint->SetColor(clWhite);
        paint->OnPaint = [paint](TObject*) {
            TCanvas& c = *paint->Canvas();
            c.FillRect(TRect{0, 0, paint->Width(), paint->Height()});
            c.Pen()->SetStyle(psDashDot);
            c.Brush()->SetColor(clNavy);
            c.Brush()->SetStyle(bsDiagCross);
            c.Rectangle(8, 8, paint->Width() - 8, paint->Height() - 8);
        };
        ShowAndCompare(*form, std::string("extctrls_pickers_") + look.suffix + ".png");
    }
    DoneForms();
}

TEST_F(ExtCtrlsOnX11, ABandDraggedOutFloatsInItsOwnWindowAndDraggedBackDocksUnderItsProbeLine) {
    testing::UseLook(testing::kLooks[0]);
    auto form = std::make_unique<TForm>(Application);
    form->SetCaption("Bands");
    form->SetColor(clBtnFace);
    form->SetBounds(40, 40, 420, 120);
    TImageList images(form.get());
    AddPictures(images);
    auto* bar = new TTeControlBar(form.get());
    bar->SetParent(form.get());
    bar->SetBounds(8, 8, 400, 30);
    bar->SetColor(clBtnFace);
    auto tools = [&](const char* name, int left, int top, int first) {
        auto* t = new TTeToolBar(form.get());
        t->SetName(name);
        t->SetBounds(left, top, 90, 26);
        t->SetParent(bar);
        for (int i = 0; i < 3; ++i) {
            auto* b = new TTeSpeedButton(form.get());
            b->SetParent(t);
            b->SetLeft(1000 + i);
            b->SetImages(&images);
            b->SetImageIndex(first + i);
            b->SetShowCaption(false);
            b->SetFlat(true);
        }
        return t;
    };
    TTeToolBar* a = tools("Port", 11, 2, 0);
    TTeToolBar* b = tools("Records", 160, 2, 3);
    TTeToolBar* c = tools("Export", 11, 60, 1);
    b->SetDragKind(dkDock);
    form->Show();
    Settle(form->Handle());
    // Given the keyboard, as a window manager gives it: SDL holds the pointer
    // through a drag only for a window with the keyboard.
    ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(form->Handle())));
    ASSERT_NE(a->Top(), c->Top());
    ASSERT_EQ(a->Top(), b->Top());

    // Out: by the grabber, up past the bar and down below the form.
    const TPoint grabber = bar->ClientToScreen(TPoint{b->Left() - 6, b->Top() + 8});
    MovePointerSeen(grabber);
    ASSERT_TRUE(XButton(1, true));
    const TPoint above{grabber.x, grabber.y - 70};
    const TPoint below{grabber.x + 40, WindowRect(form->Handle()).bottom + 60};
    Glide(grabber, above);
    Glide(above, below);
    ASSERT_TRUE(XButton(1, false));
    ASSERT_TRUE(RunUntil([&] { return b->Floating(); })) << "the band did not float";
    TToolDockForm* host = FloatingHost(b);
    Settle(host->Handle());
    EXPECT_NE(host->Handle(), form->Handle());
    EXPECT_GT(b->ClientToScreen(TPoint{0, 0}).y, WindowRect(form->Handle()).bottom);
    EXPECT_EQ(bar->DockItems().size(), 2u);
    {
        TRect area = WindowRect(form->Handle());
        const TRect floating = WindowRect(host->Handle());
        area = TRect{std::min(area.left, floating.left) - 4, std::min(area.top, floating.top) - 4,
                     std::max(area.right, floating.right) + 4, std::max(area.bottom, floating.bottom) + 4};
        Still(form->Handle());
        EXPECT_TRUE(ScreenMatchesReference(area, "extctrls_band_floating.png"));
        Unstill();
    }

    // Back: by the window's caption strip, over the bar's second row right
    // of the band there. It docks as it enters and goes on moving as a band.
    const TRect strip = host->CaptionRect();
    const TPoint caption = host->ClientToScreen(TPoint{strip.left + 12, (strip.top + strip.bottom) / 2});
    MovePointerSeen(caption);
    ASSERT_TRUE(XButton(1, true));
    const TPoint rest = bar->ClientToScreen(TPoint{200, c->Top() + 6});
    Glide(caption, rest);
    EXPECT_EQ(b->Parent(), bar) << "not docked on entering the bar";
    EXPECT_EQ(bar->DraggedControl(), b);
    ASSERT_TRUE(XButton(1, false));
    EXPECT_TRUE(RunUntil([&] { return bar->DraggedControl() == nullptr; }))
        << "the release did not end the drag";
    EXPECT_FALSE(b->Floating());
    // In the row under its probe line: the second, after the band there.
    EXPECT_EQ(b->Top(), c->Top());
    EXPECT_GT(b->Left(), c->Left() + c->Width());
    ASSERT_EQ(bar->DockItems().size(), 3u);
    EXPECT_EQ(bar->DockItems()[1]->Control, c);
    EXPECT_EQ(bar->DockItems()[2]->Control, b);
    EXPECT_FALSE(bar->DockItems()[2]->Break);
    ComparedShot(form->Handle(), "extctrls_band_docked.png");
}

TEST_F(ExtCtrlsOnX11, AnItemChosenWithThePointerInTheExtendedComboIsShownAndTold) {
    testing::UseLook(testing::kLooks[1]);
    auto form = std::make_unique<TForm>(Application);
    form->SetCaption("Modules");
    form->SetColor(clBtnFace);
    form->SetBounds(40, 40, 320, 220);
    TImageList images(form.get());
    AddPictures(images);
    auto* combo = new TTeComboBoxEx(form.get());
    combo->SetParent(form.get());
    combo->SetLeft(20);
    combo->SetTop(20);
    combo->SetWidth(200);
    combo->SetImages(&images);
    const char* captions[] = {"Pack", "Module 1", "Cell 3", "Cell 4"};
    for (int i = 0; i < 4; ++i) combo->ItemsEx()->AddItem(captions[i], i, i, -1, i == 0 ? 0 : 1, nullptr);
    std::vector<int> changes;
    combo->OnChange = [&](TObject*) { changes.push_back(combo->ItemIndex()); };
    form->Show();
    Settle(form->Handle());

    auto click = [&](TPoint screen) {
        MovePointerSeen(screen);
        EXPECT_TRUE(XClick(1));
    };
    const TRect button = combo->ButtonRect();
    click(combo->ClientToScreen(TPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
    ASSERT_TRUE(RunUntil([&] { return combo->GetDroppedDown(); })) << "the button drops the list";
    HWND list = combo->DropDownHandle();
    ASSERT_NE(list, nullptr);
    const TRect dropped = WindowRect(list);
    EXPECT_EQ(dropped.Width(), 200);
    EXPECT_EQ(dropped.Height(), 4 * combo->GetItemHt() + 2);
    const TRect shown = WindowRect(form->Handle());
    EXPECT_TRUE(ScreenMatchesReference(TRect{shown.left, shown.top, shown.right, dropped.bottom + 4},
                                       "extctrls_comboex_dropped_dara.png"));

    // The third row, as the list lays its rows out below its border.
    click(TPoint{dropped.left + 60, dropped.top + 1 + 2 * combo->GetItemHt() + combo->GetItemHt() / 2});
    ASSERT_TRUE(RunUntil([&] { return !combo->GetDroppedDown(); })) << "a click chooses and closes";
    Run(100);  // on purpose: time for a second, wrong change to be told
    EXPECT_EQ(changes, (std::vector<int>{2})) << "told once, of the chosen item";
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->GetText(), "Cell 3");
    ShowAndCompare(*form, "extctrls_comboex_chosen_dara.png");
}

TEST_F(ExtCtrlsOnX11, AnAutomaticComboIsDraggedFromItsEditOrItsFaceWhileItsButtonStillDropsTheList) {
    testing::UseLook(testing::kLooks[1]);
    auto form = std::make_unique<TForm>(Application);
    form->SetCaption("Modules");
    form->SetColor(clBtnFace);
    form->SetBounds(40, 40, 440, 240);
    auto makeCombo = [&](int top, TComboBoxStyle style) {
        auto* combo = new TTeComboBoxEx(form.get());
        combo->SetParent(form.get());
        combo->SetBounds(20, top, 160, combo->Height());
        combo->SetStyle(style);
        combo->SetDragMode(dmAutomatic);
        for (const char* caption : {"Pack", "Module 1", "Module 2"})
            combo->ItemsEx()->AddItem(caption, -1, -1, -1, 0, nullptr);
        return combo;
    };
    TTeComboBoxEx* edited = makeCombo(20, csDropDown);
    TTeComboBoxEx* listed = makeCombo(80, csDropDownList);
    listed->SetItemIndex(1);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(230, 20, 180, 180);
    panel->SetCaption("Drop here");
    struct Drop {
        TObject* source;
        TPoint at;
    };
    std::vector<Drop> drops;
    panel->OnDragOver = [&](TObject*, TObject* source, int, int, TDragState, bool& accept) {
        accept = source == edited || source == listed;
    };
    panel->OnDragDrop = [&](TObject*, TObject* source, int x, int y) {
        drops.push_back({source, TPoint{x, y}});
    };
    form->Show();
    Settle(form->Handle());

    auto drag = [&](TPoint from, TPoint to, const char* picture) {
        MovePointerSeen(from);
        ASSERT_TRUE(XButton(1, true));
        Glide(from, to);
        if (picture) Shot(form->Handle(), picture);
        ASSERT_TRUE(XButton(1, false));
    };
    // Pressed in the edit: the combo, not the edit's text, goes with the pointer.
    const TPoint inEdit = edited->ClientToScreen(TPoint{30, edited->Height() / 2});
    drag(inEdit, panel->ClientToScreen(TPoint{60, 50}), "extctrls_combo_dragged_dara.png");
    ASSERT_TRUE(RunUntil([&] { return drops.size() == 1; })) << "a drop from the edited combo";
    EXPECT_EQ(drops[0].source, edited);
    EXPECT_EQ(drops[0].at, (TPoint{60, 50}));
    EXPECT_FALSE(edited->Dragging());
    EXPECT_EQ(edited->GetText(), "") << "the edit's text is left as it was";

    // Pressed on the face of the list style, left of the button: focused and dragged.
    const TPoint onFace = listed->ClientToScreen(TPoint{30, listed->Height() / 2});
    drag(onFace, panel->ClientToScreen(TPoint{80, 120}), nullptr);
    ASSERT_TRUE(RunUntil([&] { return drops.size() == 2; })) << "a drop from the listed combo";
    EXPECT_EQ(drops[1].source, listed);
    EXPECT_EQ(drops[1].at, (TPoint{80, 120}));
    EXPECT_EQ(GetFocus(), listed->Handle());
    EXPECT_FALSE(listed->GetDroppedDown());

    // The button is the combo's own: it drops the list and drags nothing.
    const TRect button = listed->ButtonRect();
    const TPoint onButton = listed->ClientToScreen(TPoint{(button.left + button.right) / 2, button.top + 4});
    MovePointerSeen(onButton);
    ASSERT_TRUE(XClick(1));
    ASSERT_TRUE(RunUntil([&] { return listed->GetDroppedDown(); })) << "the button drops the list";
    EXPECT_FALSE(listed->Dragging());
    listed->SetDroppedDown(false);
    Run(100);  // on purpose: time for a drop that must not come
    EXPECT_EQ(drops.size(), 2u);
}

TEST_F(ExtCtrlsOnX11, TheDrawnLowThumbOfAThemedRangeBarIsTakenWhereItIsSeenAndFollowsThePointer) {
    testing::UseLook(testing::kLooks[0]);  // the flat theme draws the track parts
    auto form = std::make_unique<TForm>(Application);
    form->SetCaption("Cell voltage window");
    form->SetColor(clBtnFace);
    form->SetBounds(40, 40, 340, 100);
    auto* range = new TTeRangeBar(form.get());
    range->SetParent(form.get());
    range->SetBounds(20, 20, 300, 45);
    range->SetMax(100);
    range->SetLowPosition(20);
    range->SetHighPosition(80);
    std::vector<int> lows;
    int highChanges = 0;
    range->OnLowChange = [&](TObject*) { lows.push_back(range->LowPosition()); };
    range->OnHighChange = [&](TObject*) { ++highChanges; };
    form->Show();
    Settle(form->Handle());

    // The middle of the low thumb as the theme draws it: centred on its
    // coordinate, half a thumb from where the classic one would be.
    const int middle = range->PositionCoordinate(20);
    const TPoint press = range->ClientToScreen(TPoint{middle, 16});
    MovePointerSeen(press);
    ASSERT_TRUE(XButton(1, true));
    ASSERT_TRUE(RunUntil([&] { return range->DraggingLow(); })) << "the press missed the drawn low thumb";
    EXPECT_FALSE(range->DraggingHigh());
    EXPECT_EQ(range->LowPosition(), 20) << "a press on the thumb does not move it";
    EXPECT_EQ(range->HighPosition(), 80);

    const TPoint to{press.x + 110, press.y};
    Glide(press, to);
    ASSERT_TRUE(RunUntil([&] {
        return std::abs(range->PositionCoordinate(range->LowPosition()) - (middle + 110)) <= 3;
    })) << "the thumb stands at "
        << range->PositionCoordinate(range->LowPosition()) << ", the pointer at " << middle + 110;
    ComparedShot(form->Handle(), "extctrls_rangebar_dragged.png", Pointer::Stays);
    ASSERT_TRUE(XButton(1, false));
    ASSERT_TRUE(RunUntil([&] { return !range->DraggingLow(); }));
    EXPECT_EQ(range->HighPosition(), 80);
    EXPECT_EQ(highChanges, 0);
    ASSERT_FALSE(lows.empty());
    EXPECT_TRUE(std::is_sorted(lows.begin(), lows.end())) << "the thumb went back on its way right";
    EXPECT_EQ(lows.back(), range->LowPosition());
}

}  // namespace
}  // namespace tarvel

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return tarvel::RunTestsOnXvfb("the extended controls' gallery");
}

// SDL's D-Bus connection keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
