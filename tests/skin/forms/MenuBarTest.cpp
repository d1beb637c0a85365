// The menu bar on a framed form, driven through the UI driver: its height
// follows its items, Alt+letter, F10 and Alt alone enter it, the arrows
// move across its menus, and short-cuts reach its items.

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>

#include "platform/classlib/ActnList.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/winsys/PaintApi.h"
#include "skin/forms/te_forms_bandhost.h"
#include "skin/forms/te_forms_menubar.h"
#include "skin/forms/te_forms_popup.h"
#include "skin/forms/te_forms_popupmenu.h"
#include "tests/skin/PaperFixture.h"
#include "tests/skin/forms/FrameFixture.h"

namespace tarvel::testing {
namespace {

// A band container as the menus know it: the real one, the control bar,
// belongs to a layer above them.
class TBandSite : public TTeControl, public TTeBandHost {
    TARVEL_CLASS(TBandSite, TTeControl)

public:
    using TTeControl::TTeControl;
};

// Notes the menu-bar and tool elements the bar's entries draw with.
class TItemRecordingTheme : public TteTheme {
    TARVEL_CLASS(TItemRecordingTheme, TteTheme)

public:
    struct TCall {
        String op;
        int state;
        TRect rect;
        bool operator==(const TCall&) const = default;
    };
    std::vector<TCall> Calls;
    std::vector<TCall> Of(const String& op) const {
        std::vector<TCall> out;
        for (const TCall& c : Calls)
            if (c.op == op) out.push_back(c);
        return out;
    }

    bool IsToolDefined(TteToolSubclass, const String&) override { return true; }
    bool IsMenuDefined(TteMenuSubclass s, const String&) override { return s == kmscMenuBar; }
    void ToolDrawItem(TteToolSubclass, TCanvas&, const TteToolItemInfo& info, const String&) override {
        Calls.push_back({"Tool", info.DrawState, info.Rect});
    }
    void ToolDrawItemText(TteToolSubclass, TCanvas&, const TteToolItemInfo& info, const TteTextInfo&,
                          const String&) override {
        Calls.push_back({"ToolText", info.DrawState, info.Rect});
    }
    void MenuDrawItem(TteMenuSubclass s, TCanvas&, const TteMenuItemInfo& info, const String&) override {
        if (s == kmscMenuBar) Calls.push_back({"MenuBar", info.DrawState, info.Rect});
    }
};

class MenuBarTest : public FrameTest {
protected:
    // The tick of a menu loop's timer.
    static constexpr uint32_t kMenuTickMs = 50;

    // The main window's bar: four menus, each with a few entries; on a
    // form with the light frame when `light`; given to the full frame while
    // the form data are read when `whileLoading`.
    TTeMenuBar* MakeBar(bool themed, bool light = false, bool whileLoading = false) {
        const std::function<void(TTeDefaultForm*)> early = [this, whileLoading](TTeDefaultForm* frame) {
            form_->OnShortCut = formShortCut_;
            if (!whileLoading) return;
            bar_ = new TTeMenuBar(form_);
            frame->SetMenuBar(bar_);
        };
        TTeDefaultForm* frame =
            light ? MakeLightForm(bsSizeable, TBorderIcons{biSystemMenu, biMinimize, biMaximize}, themed,
                                  TSize{520, 360})
                  : MakeForm(themed, TTeBorderIcons{kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize},
                             TSize{520, 360}, early);
        if (light) form_->OnShortCut = formShortCut_;
        if (!whileLoading) bar_ = new TTeMenuBar(form_);
        if (auto* skinned = dynamic_cast<TTeForm*>(frame)) bar_->SetThemeLink(skinned->ThemeLink());
        bar_->SetAlign(alTop);
        bar_->SetParent(form_);
        file_ = Add(bar_->Items(), "&File Option");
        Add(file_, "&Open Records...");
        TTeItem* recent = Add(file_, "&Recent");
        Add(recent, "Module A.csv");
        Add(recent, "Module B.csv");
        Add(file_, "-");
        Add(file_, "E&xit");
        port_ = Add(bar_->Items(), "&Port Setting");
        Add(port_, "&Serial Port...");
        Add(port_, "&Connect");
        TTeItem* version = Add(bar_->Items(), "&Version Exchange");
        Add(version, "&Read Version");
        Add(version, "&Write Version");
        about_ = Add(bar_->Items(), "&About Project");
        Add(about_, "&About...");
        hidden_ = Add(about_, "&Check");
        hidden_->SetVisible(false);
        hidden_->ShortCut = static_cast<TShortCut>('C' | scCtrl | scAlt);
        hidden_->OnClick = [this](TObject*) { ++checks_; };
        frame->SetMenuBar(bar_);
        edit_ = new TEdit(form_);
        edit_->SetParent(form_);
        // Away from where the menus open, so the mouse rests on none of them.
        edit_->SetBounds(300, 280, 200, 21);
        ui_.RunUntilIdle();
        ui_.Click(edit_);
        // A move to where an earlier test's menu saw the mouse last would be
        // dropped as no move.
        LastMenuMousePos = TPoint{-1, -1};
        return bar_;
    }
    // Runs `then` at the first wait of a menu loop at which `ready` holds;
    // until then each wait moves the test clock on by a tick of the loop's
    // timer. The waits queue themselves: the last action queued.
    void WhenModalReady(std::function<bool()> ready, std::function<void()> then, int ticks = 40) {
        ui_.WhenModal([this, ready, then, ticks] {
            if (ready() || ticks == 0) {
                then();
                return;
            }
            ui_.Backend().AdvanceClock(kMenuTickMs);
            WhenModalReady(ready, then, ticks - 1);
        });
    }
    TTeItem* Add(TTeItem* parent, const char* caption) {
        auto* item = new TTeItem(form_);
        item->SetCaption(Utf8ToWide(caption));
        parent->Add(item);
        return item;
    }
    // The items of the innermost open menu level, or null.
    TTeItem* OpenMenu() {
        TTeItemView* v = bar_->View();
        while (v->ChildView) v = v->ChildView;
        return v == bar_->View() ? nullptr : v->RootItem;
    }

    TTeMenuBar* bar_ = nullptr;
    TTeItem* file_ = nullptr;
    TTeItem* port_ = nullptr;
    TTeItem* about_ = nullptr;
    TTeItem* hidden_ = nullptr;
    TEdit* edit_ = nullptr;
    int checks_ = 0;
    // The form's own short-cut handler, in place before the frame hooks the bar.
    TShortCutEvent formShortCut_;
};

// Loading hands a menu bar's reading order, and a popup menu's, to every
// entry below it, drop-down entries included; an entry then turns the
// left-aligned text of its caption (0x24) and the right-aligned one of its
// short-cut (0x26) as that order says.
TEST_F(MenuBarTest, LoadingHandsTheMenusReadingOrderToEveryEntry) {
    struct Case {
        TBiDiMode mode;
        unsigned left, right;
    };
    const Case cases[] = {{bdLeftToRight, 0x24, 0x26},
                          {bdRightToLeft, 0x20026, 0x20024},
                          {bdRightToLeftNoAlign, 0x20024, 0x20026},
                          {bdRightToLeftReadingOnly, 0x20024, 0x20026}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TForm form(nullptr);
        TTeMenuBar* bar = nullptr;
        TTePopupMenu* popup = nullptr;
        {
            TLoadingScope scope(&form);
            bar = new TTeMenuBar(&form);
            bar->SetParent(&form);
            bar->SetBiDiMode(c.mode);
            popup = new TTePopupMenu(&form);
            popup->SetBiDiMode(c.mode);
            for (TTeItem* root : {bar->Items(), popup->Items()}) {
                auto* menu = new TTeItem(&form);
                root->Add(menu);
                auto* sub = new TTeItem(&form);
                menu->Add(sub);
                sub->Add(new TTeItem(&form));
            }
            scope.Finish();
        }
        for (TTeItem* root : {bar->Items(), popup->Items()})
            for (TTeItem* item = root; item; item = item->Count() ? item->GetItem(0) : nullptr) {
                EXPECT_EQ(item->BiDiMode(), c.mode);
                EXPECT_EQ(item->DrawTextBiDiModeFlags(DT_VCENTER | DT_SINGLELINE), c.left);
                EXPECT_EQ(item->DrawTextBiDiModeFlags(DT_RIGHT | DT_VCENTER | DT_SINGLELINE), c.right);
                EXPECT_EQ(item->DrawTextBiDiModeFlags(0x25), c.mode == bdLeftToRight ? 0x25u : 0x20025u);
            }
    }
}

TEST_F(MenuBarTest, TheHeightFollowsTheItemsAndTheMarginsOfTheBar) {
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "flat theme" : "classic");
        TTeMenuBar* bar = MakeBar(themed);
        const TRect view = bar->GetViewRect();
        const int margins = view.top + (bar->Height() - view.bottom);
        if (!themed) {
            EXPECT_EQ(margins, 2) << "room for the bevel below the items";
        }
        EXPECT_EQ(bar->Height(), bar->View()->ContentHeight + margins);
        EXPECT_GT(bar->View()->ContentHeight, 0);
        // The four menus stand in one row, left to right.
        TRect last{};
        for (TTeItem* item : {file_, port_, about_}) {
            EXPECT_EQ(item->ItemRect.top, view.top);
            EXPECT_GE(item->ItemRect.left, last.right);
            last = item->ItemRect;
        }
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(MenuBarTest, ItemsAddedAfterTheThemeLinkTakeIt) {
    MakeBar(true);
    TteCustomThemeLink* link = bar_->ThemeLink();
    ASSERT_NE(link, nullptr);
    TTeItem* late = Add(port_, "&Disconnect");
    TTeItem* lateMenu = Add(bar_->Items(), "&Help");
    Add(lateMenu, "&Index");
    for (TTeItem* item :
         {file_, file_->GetItem(1)->GetItem(0), hidden_, late, lateMenu, lateMenu->GetItem(0)})
        EXPECT_EQ(item->ThemeLink(), link) << WideToUtf8(item->Caption());
}

TEST_F(MenuBarTest, AltWithALetterOpensThatMenuAndTheArrowsMoveAcrossTheMenus) {
    MakeBar(true);
    std::vector<TTeItem*> open;
    auto look = [&](UINT next) {
        ui_.WhenModal([&, next] {
            open.push_back(OpenMenu());
            ui_.PressKey(next);
        });
    };
    look(VK_RIGHT);
    look(VK_LEFT);
    look(VK_LEFT);  // from the first menu round to the last
    look(VK_ESCAPE);
    ui_.WhenModal([&] {
        open.push_back(OpenMenu());
        ui_.PressKey(VK_ESCAPE);
    });
    ui_.PressKey('F', {ssAlt});
    EXPECT_EQ(open, (std::vector<TTeItem*>{file_, port_, file_, about_, nullptr}));
    EXPECT_EQ(MenuLoopLevel(), 0);
    EXPECT_EQ(ActivePopupMenu, nullptr);
    EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
}

TEST_F(MenuBarTest, F10AndAltAloneEnterTheBarWithoutASystemMenuAfterwards) {
    const struct {
        const char* name;
        bool light, themed;
    } frames[] = {
        {"full frame", false, true}, {"light frame", true, true}, {"classic light frame", true, false}};
    for (const auto& f : frames)
        for (UINT key : {UINT{VK_F10}, UINT{VK_MENU}}) {
            SCOPED_TRACE(std::string(f.name) + " key " + std::to_string(key));
            MakeBar(f.themed, f.light);
            ASSERT_TRUE(GetParentQvForm(bar_)) << "the frame is hooked";
            TTeItem* hot = nullptr;
            int level = 0;
            ui_.WhenModal([&] {
                hot = bar_->View()->HotItem;
                level = MenuLoopLevel();
                ui_.PressKey(VK_ESCAPE);
            });
            ui_.PressKey(key);
            EXPECT_EQ(hot, file_);
            EXPECT_EQ(level, 1) << "the bar alone, no menu open";
            // A system menu after the bar would have waited with nothing to do.
            EXPECT_TRUE(ui_.Problems().empty());
            EXPECT_EQ(MenuLoopLevel(), 0);
            EXPECT_EQ(ActivePopupMenu, nullptr);
            delete form_;
            form_ = nullptr;
        }
}

TEST_F(MenuBarTest, AltWithAHyphenOpensTheSystemMenuAndNotTheBar) {
    const struct {
        const char* name;
        bool light;
    } frames[] = {{"full frame", false}, {"light frame", true}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.name);
        MakeBar(true, f.light);
        TTeDefaultForm* frame = GetParentQvForm(bar_);
        ASSERT_TRUE(frame) << "the frame is hooked";
        TTePopupMenu* shown = nullptr;
        TTeItem* hot = nullptr;
        ui_.WhenModal([&] {
            shown = ActivePopupMenu;
            hot = bar_->View()->HotItem;
            ui_.PressKey(VK_ESCAPE);
        });
        ui_.PressKey(VK_OEM_MINUS, {ssAlt});
        EXPECT_NE(shown, nullptr);
        EXPECT_EQ(shown, frame->SystemMenu());
        EXPECT_EQ(hot, nullptr) << "the bar stays out of it";
        EXPECT_TRUE(ui_.Problems().empty());
        EXPECT_EQ(MenuLoopLevel(), 0);
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(MenuBarTest, TheKeyboardMenuWaitsWhileTheMouseIsCaptured) {
    MakeBar(true);
    const struct {
        UINT key;
        TPoint press;  // apart, so the second press is no double click
    } cases[] = {{VK_F10, TPoint{120, 12}}, {VK_MENU, TPoint{220, 12}}};
    for (const auto& c : cases) {
        const UINT key = c.key;
        SCOPED_TRACE(key);
        // The caption held down: the frame's drag has the mouse.
        Down(c.press);
        ASSERT_EQ(GetCapture(), Window());
        // A menu that opened now would wait with nothing to do: a problem.
        ui_.PressKey(key);
        UpScreen(Screen(c.press));
        EXPECT_TRUE(ui_.Problems().empty()) << "a menu opened while the mouse was captured";
        EXPECT_EQ(MenuLoopLevel(), 0);
        // Let go, the key enters the bar again.
        TTeItem* hot = nullptr;
        ui_.WhenModal([&] {
            hot = bar_->View()->HotItem;
            ui_.PressKey(VK_ESCAPE);
        });
        ui_.PressKey(key);
        EXPECT_EQ(hot, file_);
        EXPECT_TRUE(ui_.Problems().empty());
    }
}

// A press on a bar entry takes the bar into its loop with the entry lit and
// opens nothing yet: the entry's menu opens on the release over it, or, the
// button held, once the mouse has rested half a second. A press soon after
// that menu closed, Escape having left the bar too, reaches the bar as a
// double click and does the same.
TEST_F(MenuBarTest, APressOnAnEntryOpensItsMenuOnTheReleaseOrAfterARestAlsoSoonAfterItClosed) {
    MakeBar(true);
    HeadlessBackend& screen = ui_.Backend();
    const TPoint file = bar_->ClientToScreen(Centre(file_->ItemRect));
    // The lit entry, the open menu and whether the button is held.
    using TSeen = std::tuple<std::string, std::string, bool>;
    auto name = [](TTeItem* item) { return item ? WideToUtf8(item->Caption()) : std::string("none"); };
    std::vector<TSeen> seen;
    auto look = [&] {
        seen.emplace_back(name(bar_->View()->HotItem), name(OpenMenu()), GetKeyState(VK_LBUTTON) < 0);
    };
    uint32_t firstPress = 0, secondPress = 0, openedAfter = 0;
    ui_.WhenModal([&] {
        look();
        screen.MouseUp(file);
    });
    ui_.WhenModal([&] {
        look();
        screen.PressKey(VK_ESCAPE);  // the menu
        screen.PressKey(VK_ESCAPE);  // the bar
        secondPress = screen.Now();
        screen.MouseDown(file);
    });
    ui_.WhenModal([&] {
        look();
        WhenModalReady([&] { return OpenMenu() != nullptr; },
                       [&] {
                           openedAfter = screen.Now() - secondPress;
                           look();
                           screen.MouseUp(file);
                           screen.PressKey(VK_ESCAPE);
                           screen.PressKey(VK_ESCAPE);
                       });
    });
    screen.MouseMove(file);
    firstPress = screen.Now();
    screen.MouseDown(file);
    ui_.RunUntilIdle();
    ASSERT_LT(secondPress - firstPress, GetDoubleClickTime()) << "the second press is no double click";
    const std::string f = name(file_);
    EXPECT_EQ(seen, (std::vector<TSeen>{{f, "none", true}, {f, f, false}, {f, "none", true}, {f, f, true}}));
    EXPECT_GE(openedAfter, 500u);
    EXPECT_LT(openedAfter, 1000u);
    EXPECT_EQ(MenuLoopLevel(), 0);
    EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
}

// Escape closes the menu a click opened with the pointer still on its entry,
// and the bar, resting there, opens it no more, whenever the hand types the
// second Escape, which leaves the bar. The pointer moved on the bar after the
// first Escape, a rest opens the entry under it again.
TEST_F(MenuBarTest, AMenuClosedByEscapeOpensAgainOnlyAfterTheMouseMoved) {
    MakeBar(true);
    HeadlessBackend& screen = ui_.Backend();
    const TPoint file = bar_->ClientToScreen(Centre(file_->ItemRect));
    const TPoint port = bar_->ClientToScreen(Centre(port_->ItemRect));
    auto name = [](TTeItem* item) { return item ? WideToUtf8(item->Caption()) : std::string("none"); };
    const struct {
        uint32_t pauseMs;  // from the first Escape to what the hand does next
        bool moves;        // ... a move onto the next entry, rather than Escape
        const char* opens;
    } cases[] = {{0, false, "none"},    {300, false, "none"},  {700, false, "none"},
                 {1000, false, "none"}, {3000, false, "none"}, {0, true, "&Port Setting"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pauseMs) + (c.moves ? " ms, then a move" : " ms"));
        std::vector<std::string> open;  // the menu open as the first Escape goes, and later
        uint32_t escapedAt = 0, movedAt = 0, openedAfter = 0;
        ui_.WhenModal([&] {
            open.push_back(name(OpenMenu()));
            screen.PressKey(VK_ESCAPE);
            escapedAt = screen.Now();
        });
        WhenModalReady([&] { return OpenMenu() != nullptr || screen.Now() - escapedAt >= c.pauseMs; },
                       [&] {
                           open.push_back(name(OpenMenu()));
                           if (!c.moves) {
                               screen.PressKey(VK_ESCAPE);
                               return;
                           }
                           screen.MouseMove(port);
                           movedAt = screen.Now();
                           WhenModalReady([&] { return OpenMenu() != nullptr; },
                                          [&] {
                                              openedAfter = screen.Now() - movedAt;
                                              open.push_back(name(OpenMenu()));
                                              screen.PressKey(VK_ESCAPE);
                                              screen.PressKey(VK_ESCAPE);
                                          });
                       },
                       c.pauseMs / kMenuTickMs + 2);
        screen.MouseMove(file);
        screen.Click(file);
        ui_.RunUntilIdle();
        const std::string f = name(file_);
        if (c.moves) {
            EXPECT_EQ(open, (std::vector<std::string>{f, "none", c.opens}));
            EXPECT_GE(openedAfter, 500u);
            EXPECT_LT(openedAfter, 1000u);
        } else {
            EXPECT_EQ(open, (std::vector<std::string>{f, c.opens}));
        }
        EXPECT_EQ(MenuLoopLevel(), 0);
        EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
        ui_.AdvanceClock(GetDoubleClickTime() + 10);
    }
}

// A menu closed, and the bar left, with the pointer resting on the menu's
// entry: the bar's next loop, entered by F10 or Alt, starts afresh, and the
// pointer resting on the entry half a second opens its menu, as a rest does
// in any loop whose menu has not just closed.
TEST_F(MenuBarTest, ARestInTheBarsNextLoopOpensTheMenuUnderThePointer) {
    MakeBar(true);
    HeadlessBackend& screen = ui_.Backend();
    const TPoint file = bar_->ClientToScreen(Centre(file_->ItemRect));
    for (UINT key : {UINT{VK_F10}, UINT{VK_MENU}}) {
        SCOPED_TRACE(key == VK_F10 ? "F10" : "Alt");
        // Escape closes the menu the click opened, and a second the bar.
        ui_.WhenModal([&] { screen.PressKey(VK_ESCAPE); });
        ui_.WhenModal([&] { screen.PressKey(VK_ESCAPE); });
        screen.MouseMove(file);
        screen.Click(file);
        ui_.RunUntilIdle();
        ASSERT_EQ(MenuLoopLevel(), 0);
        TTeItem* opened = nullptr;
        WhenModalReady([&] { return OpenMenu() != nullptr; },
                       [&] {
                           opened = OpenMenu();
                           screen.PressKey(VK_ESCAPE);
                           screen.PressKey(VK_ESCAPE);
                       });
        ui_.PressKey(key);
        EXPECT_EQ(opened, file_) << "the rest in the bar's next loop opened no menu";
        EXPECT_EQ(MenuLoopLevel(), 0);
        EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
        ui_.AdvanceClock(GetDoubleClickTime() + 10);
    }
}

// In the bar's keyboard mode a press away from its lit entry ends the mode
// and goes on to the window under it, also when it follows the last press
// on the spot and so comes as a double click.
TEST_F(MenuBarTest, APressAwayFromTheLitEntryEndsTheKeyboardModeAlsoAsADoubleClick) {
    MakeBar(true);
    HeadlessBackend& screen = ui_.Backend();
    int presses = 0, doubles = 0;
    bar_->OnMouseDown = [&presses](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
    bar_->OnDblClick = [&doubles](TObject*) { ++doubles; };
    // The bar right of its last entry: nothing opens there.
    const TPoint bare = bar_->ClientToScreen(TPoint{bar_->Width() - 10, bar_->Height() / 2});
    screen.MouseMove(bare);
    screen.Click(bare);
    ui_.RunUntilIdle();
    int level = 0;
    ui_.WhenModal([&] {
        level = MenuLoopLevel();
        screen.Click(bare);
    });
    ui_.PressKey(VK_F10);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(MenuLoopLevel(), 0);
    EXPECT_EQ(presses, 2) << "the second press reached the bar";
    EXPECT_EQ(doubles, 1);
    EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
}

// Two presses on the bar taken before the first one's menu is readied (the
// window's thread held up, the second on the spot a double click) run no
// second menu loop inside the first: one menu opens, the one under the
// pointer, and it then closes as it would had the hand been slower: the
// first release went to the open menu, so the bar keeps its loop after the
// first Escape and leaves it at the second.
TEST_F(MenuBarTest, PressesTakenWhileTheMenuIsReadiedOpenOneMenu) {
    MakeBar(true);
    HeadlessBackend& screen = ui_.Backend();
    const TPoint file = bar_->ClientToScreen(Centre(file_->ItemRect));
    const struct {
        const char* what;
        TPoint second;
        TTeItem* opens;
    } cases[] = {{"File again", file, file_},
                 {"Port Setting", bar_->ClientToScreen(Centre(port_->ItemRect)), port_}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<TTeItem*, int>> seen;  // the open menu and the number of loops running
        ui_.WhenModal([&] {
            seen.emplace_back(OpenMenu(), MenuLoopLevel());
            screen.PressKey(VK_ESCAPE);
            screen.PressKey(VK_ESCAPE);
        });
        screen.MouseMove(file);
        screen.Click(file);
        screen.MouseMove(c.second);
        screen.Click(c.second);
        ui_.RunUntilIdle();
        EXPECT_EQ(seen, (std::vector<std::pair<TTeItem*, int>>{{c.opens, 2}}));
        EXPECT_EQ(MenuLoopLevel(), 0);
        EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
        ui_.AdvanceClock(GetDoubleClickTime() + 10);
    }
}

// What the hand does while a menu is readied (the window's thread held up)
// waits for that menu's loop, each move and press at its own place: a move
// onto another entry of the bar opens that entry's menu instead, and a press
// away from the menus closes the menu and reaches the window under it.
TEST_F(MenuBarTest, MovesAndPressesMadeWhileAMenuIsReadiedAreThatMenus) {
    MakeBar(true);
    HeadlessBackend& screen = ui_.Backend();
    const TPoint file = bar_->ClientToScreen(Centre(file_->ItemRect));
    const TPoint port = bar_->ClientToScreen(Centre(port_->ItemRect));
    const TPoint edit = edit_->ClientToScreen(Centre(edit_->ClientRect()));
    int editPresses = 0;
    edit_->OnMouseDown = [&editPresses](TObject*, TMouseButton, TShiftState, int, int) { ++editPresses; };
    const struct {
        const char* what;
        std::function<void()> hand;
        TTeItem* opens;
        int editPresses;
    } cases[] = {{"a move onto Port Setting", [&] { screen.MouseMove(port); }, port_, 0},
                 {"a press on the edit",
                  [&] {
                      screen.MouseMove(edit);
                      screen.Click(edit);
                  },
                  nullptr, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editPresses = 0;
        TTeItem* open = nullptr;
        // The hand goes on while File's menu is readied.
        file_->OnBeforeDropDown = [&](TObject*) { c.hand(); };
        if (c.opens)
            ui_.WhenModal([&] {
                open = OpenMenu();
                screen.PressKey(VK_ESCAPE);
                screen.PressKey(VK_ESCAPE);
            });
        screen.MouseMove(file);
        screen.Click(file);
        ui_.RunUntilIdle();
        EXPECT_EQ(open, c.opens);
        EXPECT_EQ(editPresses, c.editPresses);
        EXPECT_EQ(MenuLoopLevel(), 0);
        EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
        ui_.AdvanceClock(GetDoubleClickTime() + 10);
    }
    file_->OnBeforeDropDown = nullptr;
}

// A menu loop starts with the entry under the mouse as far as the queue has
// been read, not where the hand has gone since: an entry clicked, the hand
// gone on to the next before the bar's loop starts, opens its menu, and the
// next one's follows once the move is read.
TEST_F(MenuBarTest, TheLoopLightsTheEntryWhereTheQueuedMouseWasNotWhereItIsNow) {
    MakeBar(true);
    HeadlessBackend& screen = ui_.Backend();
    const TPoint file = bar_->ClientToScreen(Centre(file_->ItemRect));
    const TPoint port = bar_->ClientToScreen(Centre(port_->ItemRect));
    std::vector<TTeItem*> readied;
    file_->OnBeforeDropDown = [&readied](TObject* item) { readied.push_back(static_cast<TTeItem*>(item)); };
    port_->OnBeforeDropDown = file_->OnBeforeDropDown;
    TTeItem* open = nullptr;
    ui_.WhenModal([&] {
        open = OpenMenu();
        screen.PressKey(VK_ESCAPE);
        screen.PressKey(VK_ESCAPE);
    });
    screen.MouseMove(file);
    screen.Click(file);
    screen.MouseMove(port);
    ui_.RunUntilIdle();
    EXPECT_EQ(readied, (std::vector<TTeItem*>{file_, port_}));
    EXPECT_EQ(open, port_);
    EXPECT_EQ(MenuLoopLevel(), 0);
    EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
}

// Escape, Escape typed before the window's thread has readied the menu they
// were typed for (a quick hand, a busy machine) are that menu's: it opens,
// goes again, and the bar with it; none is left open.
TEST_F(MenuBarTest, EscapeTwiceTypedBeforeTheMenuIsReadiedClosesIt) {
    MakeBar(true);
    HeadlessBackend& screen = ui_.Backend();
    const TPoint file = bar_->ClientToScreen(Centre(file_->ItemRect));
    int readied = 0;
    file_->OnBeforeDropDown = [&readied](TObject*) { ++readied; };
    const struct {
        const char* what;
        std::function<void()> open;
    } cases[] = {{"a click on the entry",
                  [&] {
                      screen.MouseMove(file);
                      screen.Click(file);
                  }},
                 {"Alt with its letter", [&] {
                      screen.KeyDown(VK_MENU);
                      screen.PressKey('F');
                      screen.KeyUp(VK_MENU);
                  }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        readied = 0;
        c.open();
        screen.PressKey(VK_ESCAPE);
        screen.PressKey(VK_ESCAPE);
        ui_.RunUntilIdle();
        EXPECT_EQ(readied, 1);
        EXPECT_EQ(MenuLoopLevel(), 0);
        EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
        ui_.AdvanceClock(GetDoubleClickTime() + 10);
    }
}

// Pressed again while its menu is open, however soon, a bar entry leaves the
// menu open and chooses nothing in it.
TEST_F(MenuBarTest, PressingTheEntryOfTheOpenMenuAgainLeavesItOpen) {
    MakeBar(true);
    int chosen = 0;
    for (int i = 0; i < file_->Count(); ++i) file_->GetItem(i)->OnClick = [&chosen](TObject*) { ++chosen; };
    const TPoint file = bar_->ClientToScreen(Centre(file_->ItemRect));
    HeadlessBackend& screen = ui_.Backend();
    std::vector<TTeItem*> open;
    ui_.WhenModal([&] {
        screen.MouseUp(file);
        screen.Click(file);  // with the first press, a double click
    });
    ui_.WhenModal([&] {
        open.push_back(OpenMenu());
        screen.Click(file);
    });
    ui_.WhenModal([&] {
        open.push_back(OpenMenu());
        screen.PressKey(VK_ESCAPE);
        screen.PressKey(VK_ESCAPE);
    });
    screen.MouseMove(file);
    screen.MouseDown(file);
    ui_.RunUntilIdle();
    EXPECT_EQ(open, (std::vector<TTeItem*>{file_, file_}));
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(MenuLoopLevel(), 0);
    EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
}

TEST_F(MenuBarTest, CtrlAltShortCutsReachHiddenItemsOfTheBar) {
    for (bool whileLoading : {false, true}) {
        SCOPED_TRACE(whileLoading ? "bar set while loading" : "bar set after loading");
        checks_ = 0;
        MakeBar(false, false, whileLoading);
        ui_.PressKey('C', {ssCtrl, ssAlt});
        ui_.RunUntilIdle();
        EXPECT_EQ(checks_, 1);
        hidden_->SetEnabled(false);
        ui_.PressKey('C', {ssCtrl, ssAlt});
        ui_.RunUntilIdle();
        EXPECT_EQ(checks_, 1);
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(MenuBarTest, TheBarIsAskedForAShortCutBeforeTheFormsOwnHandler) {
    std::vector<WPARAM> formKeys;  // the modifiers pressed on their own come too
    formShortCut_ = [&](TMessage& key, bool& handled) {
        formKeys.push_back(key.WParam);
        handled = true;
    };
    auto heard = [&](WPARAM key) { return std::count(formKeys.begin(), formKeys.end(), key); };
    for (bool whileLoading : {false, true}) {
        SCOPED_TRACE(whileLoading ? "bar set while loading" : "bar set after loading");
        checks_ = 0;
        formKeys.clear();
        MakeBar(false, false, whileLoading);
        ui_.PressKey('C', {ssCtrl, ssAlt});
        ui_.RunUntilIdle();
        EXPECT_EQ(checks_, 1) << "the bar's item takes its key";
        EXPECT_EQ(heard('C'), 0) << "the form never hears a key the bar took";
        ui_.PressKey('Q', {ssCtrl, ssAlt});
        ui_.RunUntilIdle();
        EXPECT_EQ(heard('Q'), 1) << "a key the bar has not is the form's";
        delete form_;
        form_ = nullptr;
    }
}

// The light frame only keeps its bar: the form's short-cut keys stay the
// form's, and a hidden item's Ctrl+Alt key runs nothing.
TEST_F(MenuBarTest, TheLightFrameHandsItsBarNoShortCut) {
    std::vector<WPARAM> formKeys;
    formShortCut_ = [&](TMessage& key, bool&) { formKeys.push_back(key.WParam); };
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "themed" : "plain");
        checks_ = 0;
        formKeys.clear();
        MakeBar(themed, true);
        ASSERT_EQ(GetParentQvForm2(bar_)->MenuBar(), bar_);
        ui_.PressKey('C', {ssCtrl, ssAlt});
        ui_.RunUntilIdle();
        EXPECT_EQ(checks_, 0);
        EXPECT_EQ(std::count(formKeys.begin(), formKeys.end(), WPARAM{'C'}), 1);
        delete form_;
        form_ = nullptr;
    }
}

TEST_F(MenuBarTest, OnABandContainerTheEntriesAreToolButtonsOverItsFace) {
    MakeBar(false);
    auto* theme = new TItemRecordingTheme();
    ChangeTheme(theme);
    auto repaint = [&] {
        ui_.RunUntilIdle();
        theme->Calls.clear();
        bar_->Invalidate();
        ui_.RunUntilIdle();
    };
    repaint();
    EXPECT_EQ(theme->Of("MenuBar").size(), 4u);
    EXPECT_TRUE(theme->Of("Tool").empty());
    EXPECT_FALSE(file_->IsToolbar());

    auto* site = new TBandSite(form_);
    site->SetColor(clRed);
    site->SetAlign(alTop);
    site->SetHeight(40);
    site->SetParent(form_);
    bar_->SetAlign(alNone);
    bar_->SetAutoSize(false);
    bar_->SetParent(site);
    bar_->SetBounds(20, 5, 480, bar_->Height());
    bar_->ItemsChanged();
    EXPECT_TRUE(file_->IsToolbar());
    repaint();
    EXPECT_TRUE(theme->Of("MenuBar").empty());
    using Calls = std::vector<TItemRecordingTheme::TCall>;
    Calls normal;
    for (TTeItem* item : {file_, port_, port_->Parent()->GetItem(2), about_})
        normal.push_back({"Tool", mtidsNormal, item->ItemRect});
    EXPECT_EQ(theme->Of("Tool"), normal);
    EXPECT_EQ(theme->Of("ToolText").size(), 4u);

    // Hovered outside the loop the entry is hot; the whole bar repaints.
    theme->Calls.clear();
    ui_.Backend().MouseMove(bar_->ClientToScreen(Centre(port_->ItemRect)));
    ui_.RunUntilIdle();
    EXPECT_EQ(theme->Of("Tool").size(), 4u);
    EXPECT_EQ(theme->Of("Tool")[1], (TItemRecordingTheme::TCall{"Tool", mtidsHot, port_->ItemRect}));
    // Inside the loop the open entry is pressed.
    Calls open;
    ui_.WhenModal([&] {
        theme->Calls.clear();
        bar_->Invalidate();
        UpdateWindow(bar_->Handle());
        open = theme->Of("Tool");
        ui_.PressKey(VK_ESCAPE);
    });
    ui_.WhenModal([&] { ui_.PressKey(VK_ESCAPE); });
    ui_.PressKey('F', {ssAlt});
    ASSERT_EQ(open.size(), 4u);
    EXPECT_EQ(open[0], (TItemRecordingTheme::TCall{"Tool", mtidsPressed, file_->ItemRect}));
    // The bar shows the container's face where no entry stands.
    ui_.RunUntilIdle();
    const TPoint free = bar_->ClientToScreen(TPoint{bar_->Width() - 2, 1});
    EXPECT_EQ(ui_.Backend().ScreenPixels()->Pixel(free.x, free.y) & 0xFFFFFF, Rgb(clRed));
    EXPECT_TRUE(ui_.Problems().empty());
}

TEST_F(MenuBarTest, BetweenBeginAndEndUpdateNothingRepaintsAndTheLastEndRepaintsTheWholeBar) {
    MakeBar(false);
    auto* theme = new TItemRecordingTheme();
    ChangeTheme(theme);
    ui_.RunUntilIdle();
    theme->Calls.clear();
    bar_->BeginUpdate();
    bar_->BeginUpdate();
    ui_.Backend().MouseMove(bar_->ClientToScreen(Centre(port_->ItemRect)));
    ui_.RunUntilIdle();
    EXPECT_TRUE(theme->Calls.empty()) << "a hover change while updating repaints nothing";
    bar_->EndUpdate();
    ui_.RunUntilIdle();
    EXPECT_TRUE(theme->Calls.empty()) << "still one update open";
    bar_->EndUpdate();
    ui_.RunUntilIdle();
    EXPECT_EQ(theme->Of("MenuBar").size(), 4u) << "the whole bar, once";
    EXPECT_EQ(bar_->UpdateCount(), 0);
    theme->Calls.clear();
    ui_.Backend().MouseMove(bar_->ClientToScreen(Centre(file_->ItemRect)));
    ui_.RunUntilIdle();
    EXPECT_FALSE(theme->Of("MenuBar").empty()) << "outside an update the hover repaints";
    bar_->EndUpdate();
    EXPECT_EQ(bar_->UpdateCount(), 0) << "an unmatched end does not go below zero";
}

// An entry that changes (the mouse onto it) is drawn at once on a bar that
// paints straight to its window; one that paints through a buffer repaints whole.
TEST_F(MenuBarTest, AnEntryIsDrawnAtOnceUnlessTheBarPaintsThroughABuffer) {
    MakeBar(false);
    auto* theme = new TItemRecordingTheme();
    ChangeTheme(theme);
    for (TTePerformance performance : {qvpNoBuffer, qvpDoubleBuffer}) {
        SCOPED_TRACE(performance == qvpNoBuffer ? "no buffer" : "double buffer");
        bar_->SetPerformance(performance);
        bar_->View()->UpdateHover(TPoint{-1, -1});  // as the mouse leaving the bar
        ui_.RunUntilIdle();
        ASSERT_EQ(bar_->View()->HotItem, nullptr);
        theme->Calls.clear();
        // The hover alone, with no message handled after it.
        bar_->View()->UpdateHover(bar_->ClientToScreen(Centre(port_->ItemRect)));
        ASSERT_EQ(bar_->View()->HotItem, port_);
        TRect dirty;
        const bool invalid = GetUpdateRect(bar_->Handle(), &dirty, false);
        if (performance == qvpNoBuffer) {
            EXPECT_FALSE(invalid) << dirty.left << "," << dirty.top << "," << dirty.right << ","
                                  << dirty.bottom;
            const std::vector<TItemRecordingTheme::TCall> drawn = theme->Of("MenuBar");
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].rect, port_->ItemRect);
        } else {
            EXPECT_TRUE(theme->Calls.empty());
            EXPECT_TRUE(invalid);
            EXPECT_EQ(dirty, bar_->ClientRect());
        }
        ui_.RunUntilIdle();
    }
}

TEST_F(MenuBarTest, OnlyAThemeObjectOtherThanDefaultLaysTheItemsOutAgain) {
    MakeBar(false);
    const TRect laidOut = file_->ItemRect;
    const TRect marker{0, 0, 1, 1};
    file_->ItemRect = marker;
    bar_->SetThemeObject("Other");
    EXPECT_EQ(file_->ItemRect, laidOut);
    file_->ItemRect = marker;
    bar_->SetThemeObject("default");
    EXPECT_EQ(bar_->ThemeObject(), "default");
    EXPECT_EQ(file_->ItemRect, marker) << "the default object keeps the layout";
}

// A bar put on a form being designed becomes the menu bar of the form's
// frame, unless the frame has one already; outside design time the frame
// is told its bar by the form data.
TEST_F(MenuBarTest, ABarPutOnAFormAtDesignTimeBecomesItsFramesMenuBar) {
    const struct {
        const char* name;
        bool designing, frameHasABar, taken;
    } cases[] = {{"designing", true, false, true},
                 {"designing, the frame has a bar", true, true, false},
                 {"running", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTeDefaultForm* frame = MakeForm(false);
        TTeMenuBar* earlier = nullptr;
        if (c.frameHasABar) {
            earlier = new TTeMenuBar(form_);
            frame->SetMenuBar(earlier);
        }
        form_->SetDesigning(c.designing);
        auto* bar = new TTeMenuBar(form_);
        bar->SetParent(form_);
        EXPECT_EQ(frame->MenuBar(), c.taken ? bar : earlier);
        form_->SetDesigning(false);
        delete form_;
        form_ = nullptr;
        ui_.RunUntilIdle();
    }
}

TEST_F(MenuBarTest, TheTopLevelEntriesUpdateTheirActionsWhileTheApplicationIdles) {
    MakeBar(false);
    auto* action = new TAction(form_);
    int updates = 0;
    action->OnUpdate = [&](TObject*) {
        ++updates;
        action->SetEnabled(false);
    };
    port_->SetAction(action);
    Application->OnIdle = [](TObject*, bool& done) { done = false; };
    Application->Idle();
    Application->OnIdle = nullptr;
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(port_->Enabled());
}

TEST_F(MenuBarTest, AScreenshotShowsTheBarWithAnOpenMenuAndASubMenu) {
    MakeBar(true);
    const std::filesystem::path dir = std::filesystem::path(TARVEL_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    bool saved = false;
    TTeItem* inner = nullptr;
    ui_.WhenModal([&] {
        ui_.PressKey(VK_DOWN);
        ui_.PressKey(VK_RETURN);  // Recent
    });
    ui_.WhenModal([&] {
        inner = OpenMenu();
        // What waits to be painted is painted before the picture is taken.
        UpdateWindow(form_->Handle());
        UpdateWindow(bar_->Handle());
        for (TTeItemView* v = bar_->View()->ChildView; v; v = v->ChildView)
            UpdateWindow(v->CaptureControl->Handle());
        saved = ui_.Backend().SaveScreenPng((dir / "menubar_flat.png").string());
        ui_.PressKey(VK_ESCAPE);
    });
    ui_.WhenModal([&] { ui_.PressKey(VK_ESCAPE); });
    ui_.WhenModal([&] { ui_.PressKey(VK_ESCAPE); });
    ui_.PressKey('F', {ssAlt});
    EXPECT_TRUE(saved);
    EXPECT_EQ(inner, file_->GetItem(1));
    EXPECT_TRUE(ui_.Problems().empty());
}

}  // namespace
}  // namespace tarvel::testing
