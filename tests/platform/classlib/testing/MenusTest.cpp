// Menus: short-cut texts, short-cut keys through the form, popup menus in
// their own windows with the modal menu loop.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/ImageLists.h"
#include "platform/classlib/Menus.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/classlib/testing/UiDriver.h"

namespace tarvel {
namespace {

TEST(ShortCuts, TextAndKeysConvertBothWays) {
    struct Case {
        TShortCut shortCut;
        const char* text;
    };
    const Case cases[] = {
        {static_cast<TShortCut>('X' | scCtrl | scAlt), "Ctrl+Alt+X"},
        {static_cast<TShortCut>((VK_F1 + 4) | scShift), "Shift+F5"},
        {static_cast<TShortCut>(VK_DELETE), "Del"},
        {static_cast<TShortCut>('S' | scCtrl), "Ctrl+S"},
        {static_cast<TShortCut>('7' | scShift | scCtrl | scAlt), "Shift+Ctrl+Alt+7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
        EXPECT_EQ(TextToShortCut(c.text), c.shortCut);
    }
    // Parsing ignores case, and an unknown key name gives scNone.
    EXPECT_EQ(TextToShortCut("ctrl+alt+x"), static_cast<TShortCut>('X' | scCtrl | scAlt));
    EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), scNone);
    EXPECT_EQ(ShortCutToText(scNone), "");
    // ShortCut builds the same value as OR-ing the key with each modifier flag.
    EXPECT_EQ(ShortCut('A', {ssCtrl, ssShift}), static_cast<TShortCut>('A' | scCtrl | scShift));
}

class MenusTest : public ::testing::Test {
protected:
    // Items are owned by the form but added to parent; OnClick records captions in the order the
    // clicks arrive.
    TMenuItem* Item(TMenuItem* parent, const char* caption, TShortCut shortCut = scNone) {
        auto* item = new TMenuItem(form);
        item->SetCaption(caption);
        item->SetShortCut(shortCut);
        item->OnClick = [this](TObject* s) { clicked.push_back(static_cast<TMenuItem*>(s)->Caption()); };
        parent->Add(item);
        return item;
    }

    void SetUp() override {
        form = new TForm(Application);
        form->SetName("Main");
        form->SetBounds(100, 100, 300, 200);
        edit = new TEdit(form);
        edit->SetName("Edit");
        edit->SetParent(form);
        edit->SetBounds(10, 10, 200, 21);
    }

    TUiDriver ui;
    TForm* form = nullptr;
    TEdit* edit = nullptr;
    std::vector<String> clicked;
};

TEST_F(MenusTest, AShortCutClicksTheParentsThenTheItemAndADisabledOneStopsTheChain) {
    auto* menu = new TMainMenu(form);
    TMenuItem* file = Item(menu->Items(), "&File");
    Item(file, "&Save", static_cast<TShortCut>('S' | scCtrl | scAlt));
    // Hidden, yet its short-cut must still click it.
    TMenuItem* hidden = Item(file, "&Check", static_cast<TShortCut>('C' | scCtrl | scAlt));
    hidden->SetVisible(false);
    TMenuItem* tools = Item(menu->Items(), "&Tools");
    // A disabled parent stops the chain: neither it nor its children are clicked by short-cut.
    tools->SetEnabled(false);
    Item(tools, "&Address", static_cast<TShortCut>('A' | scCtrl | scAlt));
    form->SetMenu(menu);
    form->Show();
    // Keys go to the focused edit, from which the form looks up menu short-cuts.
    ui.Click(edit);

    ui.PressKey('S', {ssCtrl, ssAlt});
    // The parent is clicked before the item.
    EXPECT_EQ(clicked, (std::vector<String>{"&File", "&Save"}));
    clicked.clear();
    ui.PressKey('C', {ssCtrl, ssAlt});  // hidden, yet its short-cut works
    EXPECT_EQ(clicked, (std::vector<String>{"&File", "&Check"}));
    clicked.clear();
    ui.PressKey('A', {ssCtrl, ssAlt});
    EXPECT_TRUE(clicked.empty());
    // The disabled chain still takes the key, so none of it reaches the edit.
    EXPECT_EQ(ui.Text(edit), "");  // the key was taken all the same
    ui.PressKey('S', {ssCtrl});    // no such short-cut: not a menu key
    EXPECT_TRUE(clicked.empty());

    // Deleting the menu clears the form's reference, and its short-cuts stop working.
    delete menu;
    EXPECT_EQ(form->Menu(), nullptr);
    ui.PressKey('S', {ssCtrl, ssAlt});
    EXPECT_TRUE(clicked.empty());
}

TEST_F(MenusTest, ARightClickShowsThePopupMenuAndTheChosenItemIsClickedAfterItCloses) {
    auto* popup = new TPopupMenu(form);
    Item(popup->Items(), "&Copy");
    Item(popup->Items(), "-");
    // The trailing spaces stay part of the caption, as the click log shows.
    Item(popup->Items(), "Save and clear    ");
    TMenuItem* disabled = Item(popup->Items(), "&Disabled");
    disabled->SetEnabled(false);
    edit->SetPopupMenu(popup);
    form->Show();

    // With the mouse: the third row (under the separator).
    bool windowShown = false;
    // Runs once the menu loop is waiting, while RightClick below is still inside it.
    ui.WhenModal([&] {
        HWND menu = ActiveMenuWindow();
        ASSERT_TRUE(menu);
        windowShown = IsWindowVisible(menu);
        const std::string png = (std::filesystem::path(TARVEL_BINARY_DIR) / "popup_menu.png").string();
        ui.Backend().SaveWindowPng(menu, png);
        TRect r = WindowRect(menu);
        TFont menuFont;
        // Row height is the text height of "Wg" plus 6, at least 19.
        const int row = std::max(MeasureText(&menuFont, "Wg", 0, false).cy + 6, 19);
        // With row 19 the point lands 3 + 19 + 8 + 9 = 39 pixels below the menu's top, half a row
        // into the item below the separator.
        TPoint third{r.left + 20, r.top + 3 + row + 8 + row / 2};
        ui.Backend().MouseMove(third);
        ui.Backend().Click(third);
        ui.RunUntilIdle();
    });
    ui.RightClick(edit);
    EXPECT_TRUE(windowShown);
    EXPECT_EQ(clicked, std::vector<String>{"Save and clear    "});
    // The popup remembers the control it was shown for.
    EXPECT_EQ(popup->PopupComponent(), edit);
    EXPECT_EQ(ActiveMenuWindow(), nullptr);

    // With keys: Down skips the separator; a disabled item cannot be chosen;
    // Escape closes without a choice.
    clicked.clear();
    // The first Down selects Copy, the next skips the separator to Save, the third reaches
    // Disabled; Return there chooses nothing, so the loop goes on to the next script, Escape.
    ui.WhenModal([&] {
        ui.PressKey(VK_DOWN);
        ui.PressKey(VK_DOWN);
        ui.PressKey(VK_DOWN);
        ui.PressKey(VK_RETURN);
    });
    ui.WhenModal([&] { ui.PressKey(VK_ESCAPE); });
    ui.RightClick(edit);
    EXPECT_TRUE(clicked.empty());
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(MenusTest, OnContextPopupComesBeforeTheMenuAndMayTakeItsPlace) {
    auto* popup = new TPopupMenu(form);
    Item(popup->Items(), "&Copy");
    auto* panel = new TPanel(form);
    panel->SetName("Panel");
    panel->SetParent(form);
    panel->SetBounds(10, 60, 120, 60);
    panel->SetPopupMenu(popup);
    form->Show();
    // The panel's popup menu, and the edit's standard menu of its own.
    for (TControl* control : std::initializer_list<TControl*>{panel, edit}) {
        for (bool handle : {true, false}) {
            SCOPED_TRACE(control->Name() + (handle ? " handled" : " not handled"));
            std::vector<TPoint> asked;
            control->OnContextPopup = [&](TObject* sender, TPoint at, bool& handled) {
                EXPECT_EQ(sender, control);
                asked.push_back(at);
                handled = handle;
            };
            bool menuShown = false;
            // A script is queued only when a menu is expected, so none is left over after the
            // handled case.
            if (!handle)
                ui.WhenModal([&] {
                    menuShown = ActiveMenuWindow() != nullptr;
                    ui.PressKey(VK_ESCAPE);
                });
            // OnContextPopup gets the point in the control's client coordinates, (7, 5) as
            // clicked.
            ui.ClickAt(control, TPoint{7, 5}, MouseButton::Right);
            EXPECT_EQ(asked, (std::vector<TPoint>{TPoint{7, 5}}));
            EXPECT_EQ(menuShown, !handle);
            EXPECT_EQ(ActiveMenuWindow(), nullptr);
        }
    }
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(MenusTest, ASubmenuOpensBesideItsItemAndAClickOutsideCancels) {
    auto* popup = new TPopupMenu(form);
    TMenuItem* more = Item(popup->Items(), "&More");
    Item(more, "&Inner");
    // The form must be shown and active for the scripted keys to reach the menu loop.
    form->Show();  // keys go to the active form's focus, where the menu loop takes them
    ui.RunUntilIdle();
    ui.WhenModal([&] {
        // Down selects More, Right opens its submenu beside it, Return chooses Inner; only Inner's
        // click is logged.
        ui.PressKey(VK_DOWN);
        ui.PressKey(VK_RIGHT);
        ui.PressKey(VK_RETURN);
    });
    // Popup returns only once the menu loop has ended.
    popup->Popup(200, 200);
    EXPECT_EQ(clicked, std::vector<String>{"&Inner"});

    clicked.clear();
    ui.WhenModal([&] {
        // (5, 5) on the screen lies outside a menu opened at (200, 200), so the click cancels it.
        ui.Backend().Click(TPoint{5, 5});
        ui.RunUntilIdle();
    });
    popup->Popup(200, 200);
    EXPECT_TRUE(clicked.empty());
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(MenusTest, TheMainMenuBarSitsAboveTheClientAreaAndOpensByClickAndByAlt) {
    auto* menu = new TMainMenu(form);
    TMenuItem* file = Item(menu->Items(), "&File");
    Item(file, "&Open");
    Item(file, "E&xit");
    Item(menu->Items(), "&Help");
    form->SetMenu(menu);
    form->Show();
    ui.RunUntilIdle();
    const int bar = GetSystemMetrics(SM_CYMENU);
    // The space between window top and client top must equal the bar height alone.
    EXPECT_EQ(form->ClientOrigin().y - WindowRect(form->Handle()).top, bar);
    EXPECT_EQ(form->ClientHeight(), 200 - bar);
    EXPECT_TRUE(
        ui.SaveScreenshot(form, (std::filesystem::path(TARVEL_BINARY_DIR) / "main_menu.png").string()));

    ui.WhenModal([&] {
        // The click opens File's popup; two Downs reach Exit.
        ui.PressKey(VK_DOWN);
        ui.PressKey(VK_DOWN);
        ui.PressKey(VK_RETURN);
    });
    // 12 pixels into the window and half a bar above the client area lies on File.
    TPoint onFile{WindowRect(form->Handle()).left + 12, form->ClientOrigin().y - bar / 2};
    ui.Backend().MouseMove(onFile);
    ui.Backend().Click(onFile);
    ui.RunUntilIdle();
    EXPECT_EQ(clicked, (std::vector<String>{"&File", "E&xit"}));

    clicked.clear();
    ui.Click(edit);
    ui.WhenModal([&] {
        ui.PressKey(VK_DOWN);
        ui.PressKey(VK_RETURN);
    });
    // Alt+F opens File, and one Down selects Open.
    ui.PressKey('F', {ssAlt});
    EXPECT_EQ(clicked, (std::vector<String>{"&File", "&Open"}));
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(MenusTest, AnItemShowsItsPictureFromTheMenusImageList) {
    auto* images = new TImageList(form);
    images->SetWidth(16);
    images->SetHeight(16);
    // One all-red 16x16 picture, which becomes index 0.
    TBitmap red(16, 16);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&red, nullptr);
    auto* popup = new TPopupMenu(form);
    popup->SetImages(images);
    Item(popup->Items(), "&Picture")->SetImageIndex(0);
    Item(popup->Items(), "&Plain");
    form->Show();
    ui.RunUntilIdle();
    uint32_t inColumn = 0, besideText = 0;
    ui.WhenModal([&] {
        HWND menu = ActiveMenuWindow();
        auto pixels = ui.Backend().WindowPixels(menu);
        ASSERT_TRUE(pixels);
        TFont menuFont;
        const int row = std::max(MeasureText(&menuFont, "Wg", 0, false).cy + 6, 19);
        // Pixel 13 across, in the middle of the first row, lies in the picture column of Picture;
        // the same spot on the second row, Plain, must not be red.
        inColumn = pixels->Pixel(3 + 10, 3 + row / 2) & 0xFFFFFF;
        besideText = pixels->Pixel(3 + 10, 3 + row + row / 2) & 0xFFFFFF;
        ui.PressKey(VK_ESCAPE);
    });
    popup->Popup(100, 100);
    EXPECT_EQ(inColumn, 0xFF0000u);
    EXPECT_NE(besideText, 0xFF0000u);
    // Freeing the image list clears the popup's reference to it.
    delete images;
    EXPECT_EQ(popup->Images(), nullptr);
}

class MenuBarTest : public MenusTest {
protected:
    // Bar: File (Open, Exit), Edit (Copy, More with Inner), Help (About); the edit takes focus so
    // bar keys come through the form.
    void SetUp() override {
        MenusTest::SetUp();
        auto* menu = new TMainMenu(form);
        TMenuItem* file = Item(menu->Items(), "&File");
        Item(file, "&Open");
        Item(file, "E&xit");
        TMenuItem* editMenu = Item(menu->Items(), "&Edit");
        Item(editMenu, "&Copy");
        Item(Item(editMenu, "&More"), "&Inner");
        Item(Item(menu->Items(), "&Help"), "&About");
        form->SetMenu(menu);
        form->Show();
        ui.Click(edit);
    }
    static String Hot() { return ActiveMenuBarItem() ? ActiveMenuBarItem()->Caption() : String("(none)"); }
    // Whether the bar shows its first item selected.
    bool FirstItemLit() {
        auto pixels = ui.Backend().WindowPixels(form->Handle());
        const TRect wr = WindowRect(form->Handle());
        // The vertical middle of the bar, and 2 pixels in from the client's left edge, in the
        // window's own pixel coordinates.
        const int y = form->ClientOrigin().y - wr.top - GetSystemMetrics(SM_CYMENU) / 2;
        const int x = form->ClientOrigin().x - wr.left + 2;
        return pixels && (pixels->Pixel(x, y) & 0xFFFFFF) == ColorRefToPixel(ColorToColorRef(clHighlight));
    }
};

TEST_F(MenuBarTest, AltAloneOrF10SelectsTheFirstItemAndLeftRightMoveAlongTheBar) {
    // Alt alone and F10 must behave the same.
    for (UINT key : {static_cast<UINT>(VK_MENU), static_cast<UINT>(VK_F10)}) {
        SCOPED_TRACE(key);
        std::vector<String> seen;
        bool lit = false;
        ui.WhenModal([&] {
            seen.push_back(Hot());
            lit = FirstItemLit();
            // With only the bar active, the form's window is the menu window.
            EXPECT_EQ(ActiveMenuWindow(), form->Handle());
            ui.PressKey(VK_RIGHT);
        });
        ui.WhenModal([&] {
            seen.push_back(Hot());
            ui.PressKey(VK_LEFT);
            // Left twice goes from Edit to File, then round to Help.
            ui.PressKey(VK_LEFT);
        });
        ui.WhenModal([&] {
            seen.push_back(Hot());
            ui.PressKey(VK_ESCAPE);
        });
        ui.PressKey(key);
        EXPECT_EQ(seen, (std::vector<String>{"&File", "&Edit", "&Help"}));
        EXPECT_TRUE(lit);
        EXPECT_EQ(ActiveMenuBarItem(), nullptr);
        EXPECT_EQ(ActiveMenuWindow(), nullptr);
        // After Escape the highlight must be gone from the bar.
        EXPECT_FALSE(FirstItemLit()) << "the bar is drawn plain again";
        EXPECT_TRUE(clicked.empty());
        EXPECT_TRUE(ui.Problems().empty());
    }
}

TEST_F(MenuBarTest, FromAnOpenPopupLeftAndRightOpenTheNeighboursPopup) {
    std::vector<String> seen;
    const auto look = [&] {
        seen.push_back(Hot());
        EXPECT_NE(ActiveMenuWindow(), form->Handle()) << "a popup is open";
    };
    // The bar must first be entered by the Alt press below; Down then opens File.
    ui.WhenModal([&] { ui.PressKey(VK_DOWN); });  // opens File with its first item selected
    ui.WhenModal([&] {
        look();
        ui.PressKey(VK_RIGHT);  // Open has no sub-items: on to Edit
    });
    ui.WhenModal([&] {
        look();
        ui.PressKey(VK_DOWN);
        ui.PressKey(VK_RIGHT);  // More's submenu
        ui.PressKey(VK_LEFT);   // closes only the submenu
        ui.PressKey(VK_LEFT);   // back to File
    });
    ui.WhenModal([&] {
        look();
        ui.PressKey(VK_LEFT);  // round to Help
    });
    ui.WhenModal([&] {
        look();
        ui.PressKey(VK_RETURN);
    });
    ui.PressKey(VK_MENU);
    EXPECT_EQ(seen, (std::vector<String>{"&File", "&Edit", "&File", "&Help"}));
    // Each bar item is clicked as its popup opens, so File, Edit, File and Help appear; About,
    // chosen last, ends the list.
    EXPECT_EQ(clicked, (std::vector<String>{"&File", "&Edit", "&File", "&Help", "&About"}));
    EXPECT_EQ(ActiveMenuBarItem(), nullptr);
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(MenuBarTest, EscapeClosesThePopupBackToTheBarAndThenTheBar) {
    std::vector<String> seen;
    // First Escape closes Edit's popup back to the bar; the second closes the bar.
    ui.WhenModal([&] { ui.PressKey(VK_ESCAPE); });
    ui.WhenModal([&] {
        seen.push_back(Hot());
        EXPECT_EQ(ActiveMenuWindow(), form->Handle());
        ui.PressKey(VK_ESCAPE);
    });
    // Alt+E opens Edit's popup directly.
    ui.PressKey('E', {ssAlt});
    EXPECT_EQ(seen, std::vector<String>{"&Edit"});
    EXPECT_EQ(ActiveMenuBarItem(), nullptr);

    // Alt inside an open popup ends everything at once, and letting it go
    // does not select the bar again.
    ui.WhenModal([&] { ui.PressKey(VK_DOWN); });
    // Alt inside the popup ends the whole loop, so the later Alt release does not enter the bar
    // again.
    ui.WhenModal([&] { ui.PressKey(VK_MENU); });
    ui.PressKey(VK_MENU);
    EXPECT_EQ(ActiveMenuBarItem(), nullptr);
    EXPECT_EQ(ActiveMenuWindow(), nullptr);

    // Opened by a click, Escape leaves the menu at once.
    ui.WhenModal([&] { ui.PressKey(VK_ESCAPE); });
    TPoint onFile{WindowRect(form->Handle()).left + 12,
                  form->ClientOrigin().y - GetSystemMetrics(SM_CYMENU) / 2};
    ui.Backend().MouseMove(onFile);
    ui.Backend().Click(onFile);
    ui.RunUntilIdle();
    EXPECT_EQ(ActiveMenuBarItem(), nullptr);
    // Edit from Alt+E, File opened by Down, and File from the click.
    EXPECT_EQ(clicked, (std::vector<String>{"&Edit", "&File", "&File"}));
    EXPECT_TRUE(ui.Problems().empty());
}

// A press on a bar item soon after the one that opened its menu comes as a
// double click once Escape has closed that menu; it opens the menu again.
TEST_F(MenuBarTest, APressOnAnItemSoonAfterItsMenuClosedOpensItAgain) {
    const TPoint onFile{WindowRect(form->Handle()).left + 12,
                        form->ClientOrigin().y - GetSystemMetrics(SM_CYMENU) / 2};
    std::vector<String> open;
    auto lookAndEscape = [&] {
        open.push_back(Hot());
        ui.Backend().PressKey(VK_ESCAPE);
    };
    uint32_t firstPress = 0, secondPress = 0;
    // Runs in the first menu: escape, then press again at once, which opens the second menu
    // handled by the script below.
    ui.WhenModal([&] {
        lookAndEscape();
        secondPress = ui.Backend().Now();
        ui.Backend().Click(onFile);
    });
    ui.WhenModal(lookAndEscape);
    ui.Backend().MouseMove(onFile);
    firstPress = ui.Backend().Now();
    ui.Backend().Click(onFile);
    ui.RunUntilIdle();
    // The gap must be under the double-click time, so the second press really does come as a
    // double click.
    ASSERT_LT(secondPress - firstPress, GetDoubleClickTime()) << "the second press is no double click";
    EXPECT_EQ(open, (std::vector<String>{"&File", "&File"}));
    EXPECT_EQ(ActiveMenuBarItem(), nullptr);
    EXPECT_TRUE(ui.Problems().empty());
}

// A menu drawn elsewhere: holds the capture on its window and waits through
// the application's idle call until it loses the capture or is told to end.
HWND gForeignMenu = nullptr;
// Given to SetMenuWindowProbe, so the driver sees gForeignMenu as the open menu window while it is
// set.
HWND ForeignMenuWindow() { return gForeignMenu; }

TEST_F(MenusTest, AProbedForeignMenuLoopIsDrivenAsAMenu) {
    form->Show();
    ui.RunUntilIdle();
    SetMenuWindowProbe(&ForeignMenuWindow);
    int keysSeen = 0;
    // Stands in for a foreign menu loop: holds the capture and calls Application->Idle on each
    // wait, ending on lost capture, enough keys or 100 waits.
    auto runLoop = [&](int endAfterKeys) {
        gForeignMenu = form->Handle();
        SetCapture(gForeignMenu);
        // Bounded, so a driver that misses the loop fails rather than hangs.
        for (int waits = 0; GetCapture() == gForeignMenu && keysSeen < endAfterKeys && waits < 100; ++waits) {
            Application->Idle();
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                if (msg.message == WM_KEYDOWN) ++keysSeen;
        }
        // Released here only if the driver has not already taken it.
        if (GetCapture() == gForeignMenu) ReleaseCapture();
        gForeignMenu = nullptr;
    };

    // The scripted key is queued for the loop, not pumped by the driver.
    bool activeInAction = false;
    ui.WhenModal([&] {
        activeInAction = ActiveMenuWindow() == form->Handle();
        ui.PressKey(VK_DOWN);
    });
    // The key is posted to the queue, and the loop counts it and ends after one.
    runLoop(1);
    EXPECT_TRUE(activeInAction);
    EXPECT_EQ(keysSeen, 1);
    EXPECT_TRUE(ui.Problems().empty());

    // With nothing scripted the driver takes the capture away and says so.
    runLoop(100);
    EXPECT_EQ(keysSeen, 1);
    EXPECT_EQ(ui.Problems().size(), 1u);
    EXPECT_EQ(ActiveMenuWindow(), nullptr);
    // The probe is global, so it is cleared before leaving.
    SetMenuWindowProbe(nullptr);
}

TEST_F(MenusTest, ItemsFreeTheirSubItemsAndLeaveTheirParent) {
    auto* menu = new TPopupMenu(form);
    TMenuItem* top = Item(menu->Items(), "Top");
    Item(top, "A");
    TMenuItem* b = Item(top, "B");
    // Counted after all three items exist.
    const int owned = form->ComponentCount();
    delete b;
    EXPECT_EQ(top->Count(), 1);
    delete top;
    EXPECT_EQ(menu->Items()->Count(), 0);
    // Deleting top freed A with it; with B gone earlier, the form owns three fewer.
    EXPECT_EQ(form->ComponentCount(), owned - 3);
    EXPECT_EQ(menu->Items()->Find("top"), nullptr);
}

}  // namespace
}  // namespace tarvel
