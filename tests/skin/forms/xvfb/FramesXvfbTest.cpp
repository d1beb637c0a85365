// The skinned frames through the SDL backend on an Xvfb of its own: the
// full frame active, inactive, maximized and rolled up, a dialog with the
// light frame, and a window whose menu bar has a menu and a sub-menu open,
// in the flat theme and in the tool's own skin file, an MDI parent with three
// children (one of them maximized in a second picture), saved
// under screenshots/ in the build folder for people to look at and compared
// with their references; and a blended menu over a window that changes
// beneath it, with and without a compositing manager.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL2/SDL.h>
#include <sys/stat.h>

#include "platform/base/Ticks.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/gdi/Gdi.h"
#include "platform/winsys/WindowApi.h"
#include "platform/winsys/sdl/SdlBackend.h"
#include "skin/controls/te_controls_combo.h"
#include "skin/controls/te_controls_label.h"
#include "skin/core/te_engine.h"
#include "skin/core/te_forms.h"
#include "skin/core/te_theme_api.h"
#include "skin/forms/te_forms_frame2.h"
#include "skin/forms/te_forms_mdichild.h"
#include "skin/forms/te_forms_menubar.h"
#include "skin/forms/te_forms_menuview.h"
#include "skin/forms/te_forms_popup.h"
#include "skin/forms/te_forms_popupmenu.h"
#include "skin/forms/te_forms_resources.h"
#include "skin/themes/theme_flat.h"
#include "tests/platform/winsys/sdl/xvfb/XServerFixture.h"
#include "tests/skin/themes/xvfb/SkinXvfbFixture.h"

namespace tarvel {
namespace {

// One 8-bit channel of a 0xRRGGBB pixel.
int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// A skinned frame in the first look on `form`, whose client is a white
// panel (`content`); answers the frame's theme link. Within a loading scope.
TTeThemeLink* FrameWithWhitePanel(TForm* form, TPanel*& content) {
    TTeThemeLink* link = testing::LinkToLook(form, testing::kLooks[0]);
    auto* frame = new TTeForm(form);
    frame->SetThemeLink(link);
    content = new TPanel(form);
    content->SetParent(form);
    content->SetAlign(alClient);
    content->SetBevelOuter(bvNone);
    content->SetCaption("");
    content->SetColor(clWhite);
    return link;
}

// A new form captioned as the tool's, loaded with such a frame; answers
// the frame.
TTeDefaultForm* NewFramedForm(TForm*& form) {
    form = new TForm(Application);
    form->SetCaption("Battery modules");
    TPanel* content = nullptr;
    {
        TLoadingScope scope(form);
        FrameWithWhitePanel(form, content);
        scope.Finish();
    }
    return GetParentQvForm(form);
}

// The application's main form, an MDI parent captioned as the tool's.
TForm* NewMdiParent() {
    TForm* parent = nullptr;
    Application->CreateForm(parent);
    parent->SetFormStyle(fsMDIForm);
    parent->SetCaption("Battery modules");
    return parent;
}

// A new MDI child form captioned `caption`, loaded with the themed child
// frame on `link`; answers the frame.
TTeMDIChild* NewMdiChild(const char* caption, TTeThemeLink* link, TForm*& child) {
    child = new TForm(Application);
    child->SetFormStyle(fsMDIChild);
    child->SetCaption(caption);
    TTeMDIChild* frame = nullptr;
    {
        TLoadingScope scope(child);
        frame = new TTeMDIChild(child);
        frame->SetThemeLink(link);
        frame->SetActive(true);
        scope.Finish();
    }
    return frame;
}

// The flat and skin-file themes and the frames' unit.
class FramesOnX11 : public testing::SkinXvfbTest {
protected:
    void StartUnits() override {
        InitThemeFlat();
        InitThemeSkinFile();
        InitControlBases();
        InitForms();
    }
    void StopUnits() override {
        DoneForms();
        DoneControlBases();
    }
    // A framed form, shown and given the keyboard, as a window manager does,
    // with a white panel filling it and a half-blended edit menu ready to pop
    // up; `content` is the panel.
    TTePopupMenu* ShowFormWithBlendedMenu(TPanel*& content) {
        auto* form = new TForm(Application);
        form->SetCaption("Battery modules");
        TTePopupMenu* menu = nullptr;
        {
            TLoadingScope scope(form);
            TTeThemeLink* link = FrameWithWhitePanel(form, content);
            menu = new TTePopupMenu(form);
            menu->SetThemeLink(link);
            for (const char* caption : {"&Copy", "&Paste", "-", "Select &All"}) {
                auto* item = new TTeItem(form);
                item->SetCaption(Utf8ToWide(caption));
                menu->Items()->Add(item);
            }
            menu->PopupMenuOptions()->Blending()->SetValue(128);
            menu->PopupMenuOptions()->Blending()->SetEnabled(true);
            scope.Finish();
        }
        form->SetBounds(60, 60, 420, 300);
        form->Show();
        Settle(form->Handle());
        EXPECT_TRUE(XGiveFocus(sdl->SdlWindowOf(form->Handle())));
        return menu;
    }
};

using testing::kLooks;
using testing::kScreenWait;
using testing::LinkToLook;
using testing::Look;

TEST_F(FramesOnX11, FramesInEachStateAndTheLightDialogInTheFlatThemeAndTheSkinFile) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.suffix);
        auto shot = [&](HWND h, const char* state) {
            ComparedShot(h, std::string("frame_") + look.suffix + "_" + state + ".png");
        };

        auto* form = new TForm(Application);
        form->SetCaption("Battery modules");
        form->SetColor(clWhite);
        TTeForm* frame = nullptr;
        {
            TLoadingScope scope(form);
            frame = new TTeForm(form);
            frame->SetThemeLink(LinkToLook(form, look));
            frame->SetPerformance(qvfpDoubleBuffer);
            scope.Finish();
        }
        form->SetBounds(60, 60, 480, 320);
        form->Show();
        SetForegroundWindow(form->Handle());
        ASSERT_TRUE(frame->Active() && frame->Themed());
        shot(form->Handle(), "active");

        SendMessage(form->Handle(), WM_NCACTIVATE, 0, 0);
        EXPECT_FALSE(frame->FrameActive());
        shot(form->Handle(), "inactive");
        SendMessage(form->Handle(), WM_NCACTIVATE, 1, 0);

        frame->Maximize();
        EXPECT_EQ(WindowRect(form->Handle()), frame->GetMaximizedRect());
        shot(form->Handle(), "maximized");

        frame->Restore();
        const int captionOnly = frame->GetRollupRect().Height();
        frame->Rollup();
        EXPECT_EQ(WindowRect(form->Handle()).Height(), captionOnly);
        shot(form->Handle(), "rolled_up");
        frame->Restore();

        auto* dialog = new TForm(Application);
        dialog->SetCaption("Port settings");
        dialog->SetColor(clWhite);
        dialog->SetBorderStyle(bsDialog);
        dialog->SetBorderIcons(TBorderIcons{biSystemMenu});
        {
            TLoadingScope scope(dialog);
            auto* light = new TTeForm2(dialog);
            light->SetThemeLink(LinkToLook(dialog, look));
            scope.Finish();
        }
        dialog->SetBounds(600, 120, 320, 220);
        dialog->Show();
        SetForegroundWindow(dialog->Handle());
        shot(dialog->Handle(), "light_dialog");

        delete dialog;
        delete form;
    }
}

// Real keys through the server, pressed and let go.
void Press(const char* key) { XKeyStroke({key}); }

// A step taken on an idle turn while a menu loop runs: `run`, once `ready`
// holds when it has a condition. One whose condition has not held within
// kScreenWait fails, naming what it waited for, and runs anyway.
struct MenuStep {
    template <typename Run>
    MenuStep(Run run) : run(std::move(run)) {}
    template <typename Ready, typename Run>
    MenuStep(Ready ready, std::string what, Run run)
        : ready(std::move(ready)), what(std::move(what)), run(std::move(run)) {}

    std::function<bool()> ready;
    std::string what;
    std::function<void()> run;
};

// Takes the steps one an idle turn while a menu loop runs: the first 400 ms
// from now, each next `gap` ms after the one before (a pace, as a person's;
// what a step needs to have shown, it waits for). A step may queue more; the
// caller clears Application->OnIdle when done.
void StepWhileMenuOpen(std::deque<MenuStep>& steps, DWORD gap = 400) {
    Application->OnIdle = [&steps, gap, next = GetTickCount() + 400, since = DWORD{0}](TObject*,
                                                                                       bool& done) mutable {
        if (MenuLoopLevel() == 0 || steps.empty() || GetTickCount() < next) return;
        MenuStep& step = steps.front();
        if (step.ready && !step.ready()) {
            if (since == 0) since = GetTickCount();
            if (GetTickCount() - since < testing::kScreenWait) {
                // Nothing of ours may come to wake the loop: look again soon.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                done = false;
                return;
            }
            ADD_FAILURE() << "waited " << testing::kScreenWait << " ms for " << step.what;
        }
        since = 0;
        auto run = std::move(step.run);
        steps.pop_front();
        run();
        next = GetTickCount() + gap;
        done = false;
    };
}

TEST_F(FramesOnX11, MenuBarWithAnOpenMenuAndSubMenuInTheFlatThemeAndTheSkinFile) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.suffix);
        auto* form = new TForm(Application);
        form->SetCaption("Battery modules");
        form->SetColor(clWhite);
        TTeMenuBar* bar = nullptr;
        TTeItem* recent = nullptr;
        {
            TLoadingScope scope(form);
            TTeThemeLink* link = LinkToLook(form, look);
            auto* frame = new TTeForm(form);
            frame->SetThemeLink(link);
            bar = new TTeMenuBar(form);
            bar->SetAlign(alTop);
            bar->SetParent(form);
            auto add = [&](TTeItem* parent, const char* caption) {
                auto* item = new TTeItem(form);
                item->SetCaption(Utf8ToWide(caption));
                parent->Add(item);
                return item;
            };
            TTeItem* file = add(bar->Items(), "&File Option");
            add(file, "&Open Records...");
            recent = add(file, "&Recent");
            add(recent, "Module A.csv");
            add(recent, "Module B.csv");
            add(file, "-");
            add(file, "E&xit");
            add(add(bar->Items(), "&Port Setting"), "&Serial Port...");
            add(add(bar->Items(), "&Version Exchange"), "&Read Version");
            add(add(bar->Items(), "&About Project"), "&About...");
            // As form data has it: the link reaches the bar after its items.
            bar->SetThemeLink(link);
            frame->SetMenuBar(bar);
            scope.Finish();
            ASSERT_TRUE(frame->Active() && frame->Themed()) << "the theme defines the window";
        }
        form->SetBounds(60, 60, 520, 360);
        form->Show();
        Settle(form->Handle());
        ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(form->Handle())));
        Settle(form->Handle());

        // Alt+F opens File; down to Recent and Enter opens its sub-menu.
        TTeItem* inner = nullptr;
        bool saved = false;
        ::testing::AssertionResult pictured = ::testing::AssertionFailure();
        std::deque<MenuStep> steps{
            [] { Press("Down"); },
            [] { Press("Return"); },
            MenuStep(
                [&] {
                    // The window with room for the menus on its right.
                    TRect area = WindowRect(form->Handle());
                    area.right += 200;
                    pictured =
                        ScreenMatchesReferenceNow(area, std::string("menubar_xvfb_") + look.suffix + ".png");
                    return static_cast<bool>(pictured);
                },
                "the menus' picture",
                [&] {
                    TTeItemView* v = bar->View();
                    while (v->ChildView) v = v->ChildView;
                    inner = v->RootItem;
                    EXPECT_TRUE(pictured);
                    saved = true;
                    Press("Escape");
                }),
            [] { Press("Escape"); },
            [] { Press("Escape"); },
        };
        StepWhileMenuOpen(steps);
        // Keys alone drive the menus: the pointer stays off them.
        ASSERT_TRUE(XMovePointer(1023, 767));
        XKeyStroke({"Alt_L", "f"});
        const DWORD start = GetTickCount();
        while (!steps.empty() && GetTickCount() - start < 10000) Application->ProcessMessages();
        Application->OnIdle = nullptr;
        EXPECT_TRUE(steps.empty()) << "the menus did not open";
        EXPECT_TRUE(saved);
        EXPECT_EQ(inner, recent);
        delete form;
    }
}

// The screen's `area` saved as `name` under the screenshots.
bool SaveScreenArea(SdlBackend* sdl, const TRect& area, const std::string& name) {
    std::unique_ptr<Surface> screen = sdl->ScreenPixels();
    if (!screen) return false;
    Surface part(area.Width(), area.Height());
    for (int y = 0; y < area.Height(); ++y)
        for (int x = 0; x < area.Width(); ++x)
            part.SetPixel(x, y, screen->Pixel(area.left + x, area.top + y));
    return WritePng(part, (std::string(TARVEL_BINARY_DIR) + "/screenshots/" + name).c_str());
}

// The topmost shown window of ours other than `besides`.
HWND TopShownWindowBesides(HWND besides) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (h != besides && IsWindowVisible(h)) return h;
    return nullptr;
}

// Minimized to the tray of a notification area of the test's own: the
// icon with the form's text as its tip; its right click opens the built
// menu, skinned, with Restore and Close; Restore brings the form back, its
// double click as well, and Close closes it, all through the server.
TEST_F(FramesOnX11, TheTrayIconItsSkinnedMenuRestoreAndClose) {
    std::string why;
    const TRect area = Bounds(700, 0, 72, 24);
    std::unique_ptr<XTrayHost> host = XTrayHost::Start(area, 24, why);
    ASSERT_TRUE(host) << why;
    auto* form = new TForm(Application);
    form->SetCaption("Battery modules");
    form->SetColor(clWhite);
    bool closed = false;
    form->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
    TTeForm* frame = nullptr;
    {
        TLoadingScope scope(form);
        frame = new TTeForm(form);
        frame->SetThemeLink(LinkToLook(form, kLooks[1]));
        frame->MinimizeApplication = false;
        scope.Finish();
    }
    form->SetBounds(60, 60, 400, 260);
    form->Show();
    Settle(form->Handle());
    // The keyboard given to it, as a window manager gives it.
    ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(form->Handle())));
    ASSERT_TRUE(frame->Active() && frame->Themed());

    // The hidden window's keyboard goes, and the program learns it has lost
    // it from the server; a person's next click on the icon comes after that.
    auto toTray = [&] {
        frame->MinToTray();
        const bool docked = RunUntil([&] { return host->Icons().size() == 1; }, kScreenWait);
        const bool unfocused = RunUntil([&] { return SDL_GetKeyboardFocus() == nullptr; }, kScreenWait);
        EXPECT_TRUE(unfocused) << "the program did not hear that the hidden window lost the keyboard";
        return docked && unfocused;
    };
    ASSERT_TRUE(toTray());
    EXPECT_EQ(frame->WindowState(), kwsTray);
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    XTrayHost::Icon icon = host->Icons()[0];
    EXPECT_EQ(host->IconName(icon.window), "Battery modules");
    // The application's picture, not the area's bare background.
    auto differs = [&] {
        std::unique_ptr<Surface> screen = sdl->ScreenPixels();
        if (!screen) return false;
        for (int y = icon.place.top; y < icon.place.bottom; ++y)
            for (int x = icon.place.left; x < icon.place.right; ++x)
                if ((screen->Pixel(x, y) & 0xFFFFFF) != 0x304050u) return true;
        return false;
    };
    EXPECT_TRUE(RunUntil(differs, kScreenWait));
    EXPECT_TRUE(SaveScreenArea(sdl, area, "tray_icon_dara.png"));

    // The pointer onto the open built menu's entry; the click is the next step.
    auto pointAtEntry = [&](int index) {
        TTePopupMenu* menu = frame->SystemMenu();
        HWND shown = TopShownWindowBesides(form->Handle());
        ASSERT_TRUE(menu && shown && index < menu->Items()->Count());
        const TRect r = menu->Items()->GetItem(index)->ItemRect;
        ASSERT_FALSE(r.IsEmpty());
        TPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(shown, p);
        ASSERT_TRUE(XMovePointer(p.x, p.y));
    };
    auto click = [] { ASSERT_TRUE(XClick(1)); };

    // Right click: the built menu, in the skin, under the pointer.
    std::vector<std::string> captions;
    bool pictured = false;
    std::deque<MenuStep> steps{
        [&] {
            if (TTePopupMenu* menu = frame->SystemMenu())
                for (int i = 0; i < menu->Items()->Count(); ++i)
                    captions.push_back(WideToUtf8(menu->Items()->GetItem(i)->Caption()));
            HWND shown = TopShownWindowBesides(form->Handle());
            ASSERT_TRUE(shown);
            TRect r = WindowRect(shown);
            TRect both{std::min(r.left, area.left) - 8, 0, std::max(r.right, area.right) + 8, r.bottom + 8};
            pictured = SaveScreenArea(sdl, both, "tray_menu_dara.png");
            pointAtEntry(0);  // Restore
        },
        click,
    };
    StepWhileMenuOpen(steps);
    const TPoint on{icon.place.left + 12, icon.place.top + 12};
    ASSERT_TRUE(XMovePointer(on.x, on.y));
    ASSERT_TRUE(XClick(3));
    EXPECT_TRUE(RunUntil([&] { return steps.empty() && MenuLoopLevel() == 0; }, 10000)) << "no menu opened";
    EXPECT_TRUE(pictured);
    EXPECT_EQ(captions, (std::vector<std::string>{"&Restore", "-", "&Close"}));
    EXPECT_TRUE(RunUntil([&] { return IsWindowVisible(form->Handle()); }));
    EXPECT_EQ(frame->WindowState(), kwsNormal);
    EXPECT_TRUE(RunUntil([&] { return host->Icons().empty(); }));

    // Back to the tray; the icon's double click restores.
    ASSERT_TRUE(toTray());
    icon = host->Icons()[0];
    ASSERT_TRUE(XMovePointer(icon.place.left + 12, icon.place.top + 12));
    Run(600);  // no double click with the clicks before
    ASSERT_TRUE(XClick(1, 2));
    EXPECT_TRUE(RunUntil([&] { return IsWindowVisible(form->Handle()); }));
    EXPECT_EQ(frame->WindowState(), kwsNormal);

    // And the menu's Close closes the form.
    ASSERT_TRUE(toTray());
    icon = host->Icons()[0];
    steps = {[&] { pointAtEntry(2); }, click};  // Close
    StepWhileMenuOpen(steps);
    ASSERT_TRUE(XMovePointer(icon.place.left + 12, icon.place.top + 12));
    ASSERT_TRUE(XClick(3));
    EXPECT_TRUE(RunUntil([&] { return closed; }, 10000));
    Application->OnIdle = nullptr;
    delete form;
    EXPECT_TRUE(RunUntil([&] { return host->Icons().empty(); }));
}

// A press made by the server on a frame's caption or border closes a
// skinned combo box's open list, on the full and the light frame. (On X11
// the list window loses the activation first and closes itself; the frame's
// own close is the guard where it does not, tested in FrameInputTest.)
TEST_F(FramesOnX11, APressOnTheFramesCaptionOrBorderClosesAnOpenComboList) {
    for (bool light : {false, true}) {
        SCOPED_TRACE(light ? "light frame" : "full frame");
        auto* form = new TForm(Application);
        form->SetCaption("Port settings");
        form->SetColor(clWhite);
        TTeComboBox* combo = nullptr;
        {
            TLoadingScope scope(form);
            TTeThemeLink* link = LinkToLook(form, kLooks[0]);
            if (light) {
                auto* frame = new TTeForm2(form);
                frame->SetThemeLink(link);
            } else {
                auto* frame = new TTeForm(form);
                frame->SetThemeLink(link);
            }
            combo = new TTeComboBox(form);
            combo->SetParent(form);
            combo->SetBounds(20, 20, 160, 21);
            for (const char* port : {"COM1", "COM2", "/dev/ttyUSB0"}) combo->Items()->Add(port);
            scope.Finish();
        }
        form->SetBounds(80, 80, 360, 240);
        form->Show();
        Settle(form->Handle());
        ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(form->Handle())));
        Settle(form->Handle());

        const TRect window = WindowRect(form->Handle());
        const TPoint caption{window.left + window.Width() / 3, window.top + 8};
        const TPoint border{window.left + 1, window.top + window.Height() / 2};
        for (TPoint press : {caption, border}) {
            // The list opens with a click on the box's button, as a user opens it.
            const TRect button = combo->GetButtonRect();
            const TPoint onButton = combo->ClientToScreen(
                TPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
            ASSERT_TRUE(XMovePointer(onButton.x, onButton.y));
            ASSERT_TRUE(XClick(1));
            ASSERT_TRUE(RunUntil([&] { return combo->DroppedDown(); })) << "the list did not open";
            EXPECT_EQ(ActiveComboBox, combo);
            // A while on purpose: what the opening click leaves behind must
            // not close the list.
            Run(200);
            ASSERT_TRUE(combo->DroppedDown());

            ASSERT_TRUE(XMovePointer(press.x, press.y));
            ASSERT_TRUE(XClick(1));
            EXPECT_TRUE(RunUntil([&] { return !combo->DroppedDown(); }))
                << "pressed at " << press.x << "," << press.y;
            EXPECT_EQ(ActiveComboBox, nullptr);
            EXPECT_FALSE(static_cast<bool>(DoCloseActiveComboBox));
            Run(200);  // the next click is no double click
        }
        EXPECT_EQ(WindowRect(form->Handle()), window) << "the presses moved or sized nothing";
        delete form;
        Run(100);
    }
}

// A person drags a frame set to move as an outline by its caption with the
// pointer, through the server: while the button is held the form stays where
// it is and a 2-pixel ring of the screen inverted shows where it goes; let
// go, the form lands there and the ring is gone.
TEST_F(FramesOnX11, AnOutlineDragWithThePointerLandsTheFrameWhereItsOutlineShowed) {
    TForm* form = nullptr;
    TTeDefaultForm* frame = NewFramedForm(form);
    ASSERT_TRUE(frame);
    frame->Dragging()->DragMode = kfdmBorder;
    form->SetBounds(200, 150, 400, 260);
    form->Show();
    Settle(form->Handle());
    ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(form->Handle())));
    Settle(form->Handle());
    const TRect start = WindowRect(form->Handle());
    const TPoint delta{140, 90};
    const TRect lands{start.left + delta.x, start.top + delta.y, start.right + delta.x,
                      start.bottom + delta.y};
    std::unique_ptr<Surface> before = sdl->ScreenPixels();
    ASSERT_TRUE(before);

    const TPoint press{start.left + 150, start.top + frame->GetClientBounds().top / 2};
    ASSERT_TRUE(XMovePointer(press.x, press.y));
    ASSERT_TRUE(XButton(1, true));
    ASSERT_TRUE(RunUntil([&] { return frame->PressedHit() == kwhtCaption; }))
        << "the press did not reach the frame";
    for (int i = 1; i <= 7; ++i) {
        const TPoint at{press.x + delta.x * i / 7, press.y + delta.y * i / 7};
        ASSERT_TRUE(XMovePointer(at.x, at.y));
        const TRect expected{start.left + at.x - press.x, start.top + at.y - press.y,
                             start.right + at.x - press.x, start.bottom + at.y - press.y};
        EXPECT_TRUE(RunUntil([&] { return frame->DragFrame() == expected; })) << "step " << i;
    }
    const TPoint ringAt{(lands.left + lands.right) / 2, lands.bottom - 1};
    EXPECT_TRUE(RunUntil(
        [&] {
            std::unique_ptr<Surface> screen = sdl->ScreenPixels();
            return screen && (screen->Pixel(ringAt.x, ringAt.y) & 0xFFFFFF) ==
                                 ((before->Pixel(ringAt.x, ringAt.y) & 0xFFFFFF) ^ 0xFFFFFFu);
        },
        kScreenWait))
        << "the server did not show the ring";
    EXPECT_TRUE(frame->OutlineDrag());
    EXPECT_EQ(WindowRect(form->Handle()), start) << "the form waits for the release";
    // On the ring's bottom and right edges, beyond the form: the screen as
    // it was, inverted, over two pixels; the third is untouched.
    std::unique_ptr<Surface> during = sdl->ScreenPixels();
    ASSERT_TRUE(during);
    const TPoint edges[][2] = {{{(lands.left + lands.right) / 2, lands.bottom - 1}, {0, -1}},
                               {{lands.right - 1, (start.bottom + lands.bottom) / 2}, {-1, 0}}};
    for (const auto& edge : edges) {
        const TPoint p = edge[0], in = edge[1];
        for (int k = 0; k < 3; ++k) {
            const int x = p.x + k * in.x, y = p.y + k * in.y;
            const uint32_t was = before->Pixel(x, y) & 0xFFFFFF;
            EXPECT_EQ(during->Pixel(x, y) & 0xFFFFFF, k < 2 ? was ^ 0xFFFFFFu : was) << x << "," << y;
        }
    }
    mkdir(dir.c_str(), 0755);
    const TRect area{start.left - 20, start.top - 20, lands.right + 20, lands.bottom + 20};
    EXPECT_TRUE(SaveScreenArea(sdl, area, "frame_outline_drag_flat.png"));

    ASSERT_TRUE(XButton(1, false));
    EXPECT_TRUE(RunUntil([&] { return WindowRect(form->Handle()) == lands; }))
        << "the form is at " << WindowRect(form->Handle()).left << "," << WindowRect(form->Handle()).top;
    EXPECT_FALSE(frame->OutlineDrag());
    Settle(form->Handle());
    // The ring's corner over the form's new place shows the form, once the
    // server has it there.
    const TPoint corner{lands.right - 1, lands.bottom - 1};
    std::unique_ptr<Surface> after, shown;
    EXPECT_TRUE(RunUntil(
        [&] {
            after = sdl->ScreenPixels();
            shown = sdl->WindowPixels(form->Handle());
            return after && shown &&
                   (after->Pixel(corner.x, corner.y) & 0xFFFFFF) ==
                       (shown->Pixel(lands.Width() - 1, lands.Height() - 1) & 0xFFFFFF);
        },
        kScreenWait))
        << "a ring left over the form";
    ASSERT_TRUE(after && shown);
    // Beyond it, the screen again.
    const TPoint beside{start.left - 1, start.top + 50};  // the form left this place
    EXPECT_NE(after->Pixel(beside.x + 2, beside.y) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(SaveScreenArea(sdl, area, "frame_outline_landed_flat.png"));
    delete form;
    Run(100);
}

// A stay-on-top frame: made with _NET_WM_STATE_ABOVE for the window
// manager, kept above a newer active window by our own stacking, and let
// go and taken up again on the mapped window through requests to the window
// manager, neither moving nor activating it.
TEST_F(FramesOnX11, AStayOnTopFrameAsksTheWindowManagerToKeepItAboveAndStaysAbove) {
    std::string why;
    std::unique_ptr<XWindowStateRequests> requests = XWindowStateRequests::Start(why);
    ASSERT_TRUE(requests) << why;
    TForm* form = nullptr;
    TTeDefaultForm* frame = NewFramedForm(form);
    ASSERT_TRUE(frame);
    frame->SetStayOnTop(true);
    form->SetBounds(100, 100, 400, 300);
    form->Show();
    Settle(form->Handle());
    SDL_Window* window = sdl->SdlWindowOf(form->Handle());
    std::vector<std::string> states = XWindowStates(window);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE"), states.end());

    auto* other = new TForm(Application);
    other->SetBorderStyle(bsNone);
    other->SetColor(TColor(0xFF0000));  // blue
    other->SetBounds(300, 200, 300, 250);
    other->Show();
    SetForegroundWindow(other->Handle());
    Settle(other->Handle());
    const TPoint overlap{350, 300};
    auto pixel = [&] {
        std::unique_ptr<Surface> screen = sdl->ScreenPixels();
        return screen ? screen->Pixel(overlap.x, overlap.y) & 0xFFFFFF : 0u;
    };
    EXPECT_EQ(pixel(), 0xFFFFFFu) << "the white panel of the frame above the newer window";

    const TRect placed = WindowRect(form->Handle());
    requests->Take(window);
    frame->SetStayOnTop(false);
    SetWindowPos(other->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    using Request = XWindowStateRequests::Request;
    std::vector<Request> heard;
    EXPECT_TRUE(RunUntil([&] {
        for (const Request& r : requests->Take(window)) heard.push_back(r);
        return !heard.empty();
    }));
    EXPECT_EQ(heard, (std::vector<Request>{{0, "_NET_WM_STATE_ABOVE"}}));
    EXPECT_TRUE(RunUntil([&] { return pixel() == 0x0000FFu; })) << "the blue window now above";

    heard.clear();
    frame->SetStayOnTop(true);
    EXPECT_TRUE(RunUntil([&] {
        for (const Request& r : requests->Take(window)) heard.push_back(r);
        return !heard.empty();
    }));
    EXPECT_EQ(heard, (std::vector<Request>{{1, "_NET_WM_STATE_ABOVE"}}));
    EXPECT_TRUE(RunUntil([&] { return pixel() == 0xFFFFFFu; })) << "the frame above again";
    EXPECT_EQ(WindowRect(form->Handle()), placed);
    EXPECT_EQ(GetActiveWindow(), other->Handle());
    delete other;
    delete form;
    Run(100);
}

// A blended menu open over a window whose content turns from white to blue
// while the menu is open: with a compositing manager on the server the
// menu and its shadow show the blue through them (read back from the root
// window), without one they keep the white that lay beneath when the menu
// opened.
TEST_F(FramesOnX11, ABlendedMenuOverAChangingWindowShowsItsNewContentOnlyWithACompositor) {
    for (bool composing : {true, false}) {
        SCOPED_TRACE(composing ? "compositor" : "none");
        std::string why;
        if (composing) {
            ASSERT_TRUE(StartCompositor(why)) << why;
        }
        CompositorStopper stop;
        // As the program's watch of the server hears it.
        EXPECT_TRUE(RunUntil([&] { return DesktopComposited() == composing; }, kScreenWait));

        TPanel* content = nullptr;
        TTePopupMenu* menu = ShowFormWithBlendedMenu(content);
        TForm* form = static_cast<TForm*>(content->Owner());
        ASSERT_TRUE(XMovePointer(1023, 767));

        uint32_t before[2] = {}, after[2] = {};
        bool read = false;
        // An entry's ground and the shadow's inner column, once the menu is open.
        auto menuPoints = [&](std::array<TPoint, 2>& points) {
            TTeItemView* v = menu->Items()->GetItem(0)->View;
            if (!v || !v->CaptureControl) return false;
            const TRect at = WindowRect(v->CaptureControl->Handle());
            points = {TPoint{at.right - 12, at.top + 8}, TPoint{at.right - 4, (at.top + at.bottom) / 2}};
            return true;
        };
        // The menu is read where the screen shows it: a compositor under
        // load may show it a while after it opened.
        const std::unique_ptr<Surface> bare = sdl->ScreenPixels();
        ASSERT_TRUE(bare);
        auto menuShown = [&] {
            std::array<TPoint, 2> points;
            std::unique_ptr<Surface> screen = sdl->ScreenPixels();
            if (!screen || !menuPoints(points)) return false;
            for (const TPoint& p : points)
                if ((screen->Pixel(p.x, p.y) & 0xFFFFFF) == (bare->Pixel(p.x, p.y) & 0xFFFFFF)) return false;
            return true;
        };
        std::deque<MenuStep> steps{
            MenuStep(menuShown, composing ? "the compositor to show the menu" : "the menu to be shown",
                     [] {}),
            [&] {
                std::array<TPoint, 2> points;
                ASSERT_TRUE(menuPoints(points));
                std::unique_ptr<Surface> screen = sdl->ScreenPixels();
                ASSERT_TRUE(screen);
                for (int i : {0, 1}) before[i] = screen->Pixel(points[i].x, points[i].y) & 0xFFFFFF;
                content->SetColor(clBlue);
                // Blue on the screen beside the menu, and with a compositing
                // manager under it too, once the manager has drawn again.
                const TRect panel = WindowRect(content->Handle());
                const TPoint beside{panel.left + 10, panel.bottom - 10};
                auto blueShown = [&, points, beside] {
                    std::unique_ptr<Surface> screen = sdl->ScreenPixels();
                    if (!screen || (screen->Pixel(beside.x, beside.y) & 0xFFFFFF) != 0x0000FFu) return false;
                    for (int i : {0, 1})
                        if (composing && (screen->Pixel(points[i].x, points[i].y) & 0xFFFFFF) == before[i])
                            return false;
                    return true;
                };
                steps.push_back(MenuStep(
                    blueShown,
                    composing ? "the compositor to show the blue beneath the menu"
                              : "the window to turn blue",
                    [&, points] {
                        std::unique_ptr<Surface> shown = sdl->ScreenPixels();
                        ASSERT_TRUE(shown);
                        for (int i : {0, 1}) after[i] = shown->Pixel(points[i].x, points[i].y) & 0xFFFFFF;
                        read = true;
                        if (composing) {
                            mkdir(dir.c_str(), 0755);
                            EXPECT_TRUE(sdl->SaveScreenPng(dir + "/menu_blended_composited_xvfb.png"));
                        }
                        Press("Escape");
                    }));
            },
        };
        StepWhileMenuOpen(steps);
        menu->Popup(200, 150);
        Application->OnIdle = nullptr;
        ASSERT_TRUE(read) << "the menu did not open";
        if (composing) {
            // Half the menu over blue instead of white: red and green lose
            // half of white's, blue keeps it; the shadow darkens the blue.
            for (int shift : {8, 16})
                EXPECT_NEAR(Channel(after[0], shift), Channel(before[0], shift) - 127, 3);
            EXPECT_NEAR(Channel(after[0], 0), Channel(before[0], 0), 3);
            EXPECT_NEAR(Channel(after[1], 16), 0x3F * 128 / 255, 3);
            EXPECT_NEAR(Channel(after[1], 0), (0x3F * 128 + 0xFF * 127) / 255, 3);
        } else {
            EXPECT_EQ(after[0], before[0]);
            EXPECT_EQ(after[1], before[1]);
        }
        delete form;
        Run(100);
    }
}

// A skinned popup menu used with the pointer through the server: the entry
// under the pointer, placed by the frame inside the menu's edge, lights up,
// and a click on it closes the menu and runs it.
TEST_F(FramesOnX11, APopupMenuIsUsedWithThePointerThroughItsFrame) {
    auto* form = new TForm(Application);
    form->SetCaption("Battery modules");
    form->SetColor(clWhite);
    TTePopupMenu* menu = nullptr;
    std::vector<std::string> chosen;
    {
        TLoadingScope scope(form);
        TTeThemeLink* link = LinkToLook(form, kLooks[0]);
        auto* frame = new TTeForm(form);
        frame->SetThemeLink(link);
        menu = new TTePopupMenu(form);
        menu->SetThemeLink(link);
        for (const char* caption : {"&Copy", "&Paste", "-", "Select &All"}) {
            auto* item = new TTeItem(form);
            item->SetCaption(Utf8ToWide(caption));
            item->OnClick = [&chosen, caption](TObject*) { chosen.push_back(caption); };
            menu->Items()->Add(item);
        }
        scope.Finish();
    }
    form->SetBounds(60, 60, 420, 300);
    form->Show();
    Settle(form->Handle());
    ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(form->Handle())));
    ASSERT_TRUE(XMovePointer(1023, 767));

    TRect paste;
    bool lit = false;
    auto window = [&] { return menu->Items()->GetItem(0)->View->CaptureControl; };
    std::deque<MenuStep> steps{
        [&] {
            const TRect r = menu->Items()->GetItem(1)->ItemRect;
            const TPoint at = window()->ClientToScreen(TPoint{r.left, r.top});
            paste = Bounds(at.x, at.y, r.Width(), r.Height());
            ASSERT_TRUE(XMovePointer(paste.left + 30, (paste.top + paste.bottom) / 2));
        },
        MenuStep([&] { return menu->Items()->GetItem(0)->View->HotItem == menu->Items()->GetItem(1); },
                 "the entry under the pointer to light up",
                 [&] {
                     lit = menu->Items()->GetItem(0)->View->HotItem == menu->Items()->GetItem(1);
                     const TRect w = WindowRect(window()->Handle());
                     const TRect area{w.left - 10, w.top - 10, w.right + 10, w.bottom + 10};
                     EXPECT_TRUE(SaveScreenArea(sdl, area, "menu_popup_pointer_xvfb.png"));
                     ASSERT_TRUE(XClick(1));
                 }),
    };
    StepWhileMenuOpen(steps);
    menu->Popup(200, 150);
    Application->OnIdle = nullptr;
    const DWORD start = GetTickCount();
    while (chosen.empty() && GetTickCount() - start < 3000) Application->ProcessMessages();
    EXPECT_TRUE(steps.empty()) << "the menu closed early";
    EXPECT_TRUE(lit);
    EXPECT_EQ(chosen, std::vector<std::string>{"&Paste"});
    EXPECT_EQ(MenuLoopLevel(), 0);
    delete form;
    Run(100);
}

// A form without a menu bar (the module detail window): Alt alone and Alt
// with a letter no control takes, typed through the server, open its own
// system menu, and Escape closes it.
TEST_F(FramesOnX11, WithoutAMenuBarAltOpensTheSystemMenu) {
    TForm* form = nullptr;
    TTeDefaultForm* frame = NewFramedForm(form);
    ASSERT_TRUE(frame);
    form->SetBounds(60, 60, 420, 300);
    form->Show();
    Settle(form->Handle());
    ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(form->Handle())));
    Settle(form->Handle());
    // The hand comes from the mouse to the keys: the pointer rests on the
    // client, away from where the menu opens.
    const TRect w = WindowRect(form->Handle());
    ASSERT_TRUE(XMovePointer(w.left + 300, w.top + 220));
    Settle(form->Handle());
    const struct {
        const char* name;
        std::vector<const char*> keys;
    } cases[] = {{"alt", {"Alt_L"}}, {"alt_q", {"Alt_L", "q"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTePopupMenu* shown = nullptr;
        std::deque<MenuStep> steps{
            MenuStep([&] { return ActivePopupMenu != nullptr; }, "the system menu to open",
                     [&] {
                         shown = ActivePopupMenu;
                         TRect area = WindowRect(form->Handle());
                         area.bottom += 40;
                         EXPECT_TRUE(SaveScreenArea(
                             sdl, area, std::string("frame_keyboard_sysmenu_") + c.name + "_xvfb.png"));
                         Press("Escape");
                     }),
        };
        StepWhileMenuOpen(steps);
        ASSERT_TRUE(XKeyStroke(c.keys));
        const DWORD start = GetTickCount();
        while ((!steps.empty() || MenuLoopLevel() > 0) && GetTickCount() - start < kScreenWait)
            Application->ProcessMessages();
        Application->OnIdle = nullptr;
        EXPECT_TRUE(steps.empty()) << "waited " << kScreenWait << " ms for the system menu to open";
        EXPECT_EQ(shown, frame->SystemMenu());
        EXPECT_EQ(MenuLoopLevel(), 0) << "Escape closed the menu";
    }
    const HWND handle = form->Handle();
    SDL_Window* const window = sdl->SdlWindowOf(handle);
    delete form;
    EXPECT_TRUE(RunUntil(
        [&] { return sdl->SdlWindowOf(handle) == nullptr && SDL_GetKeyboardFocus() != window; }, kScreenWait))
        << "waited " << kScreenWait << " ms for the form's window to leave the display and the keyboard";
}

// Presses on an open skinned menu, on its edge and around it, through the
// server: a press that the lit entry of an open level holds chooses that
// entry or keeps the menu open; any other press, on a menu's edge or shadow
// as well as outside every level, ends the whole chain. Only one outside
// every menu reaches the window beneath; one on a menu's own window goes
// with it. A press that keeps the menu open is followed by a click on the
// sub-menu's first entry, which then runs.
TEST_F(FramesOnX11, APressOnAnOpenMenuOrAroundItChoosesKeepsOrEndsTheChain) {
    auto* form = new TForm(Application);
    form->SetCaption("Battery modules");
    TTePopupMenu* menu = nullptr;
    TPanel* content = nullptr;
    TTeItem* more = nullptr;
    std::vector<std::string> chosen;
    int contentPresses = 0;
    {
        TLoadingScope scope(form);
        TTeThemeLink* link = FrameWithWhitePanel(form, content);
        content->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++contentPresses; };
        menu = new TTePopupMenu(form);
        menu->SetThemeLink(link);
        auto add = [&](TTeItem* parent, const char* caption) {
            auto* item = new TTeItem(form);
            item->SetCaption(Utf8ToWide(caption));
            item->OnClick = [&chosen, caption](TObject*) { chosen.push_back(caption); };
            parent->Add(item);
            return item;
        };
        for (const char* caption : {"&Copy", "&Paste", "-"}) add(menu->Items(), caption);
        more = add(menu->Items(), "&More");
        for (const char* caption : {"&Cells", "M&odules"}) add(more, caption);
        scope.Finish();
    }
    form->SetBounds(60, 60, 420, 300);
    form->Show();
    Settle(form->Handle());
    ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(form->Handle())));

    // Where the press lands: the top level's entries and edge, the open
    // sub-menu's edge, a shadow, or the form beneath away from every menu.
    enum class At { Paste, Copy, More, TopEdge, SubEdge, TopShadow, Outside };
    struct Case {
        const char* name;
        bool subMenuOpen;
        At at;
        bool staysOpen;
        std::vector<std::string> chosen;
        int contentPresses;
    };
    const Case cases[] = {
        {"entry", false, At::Paste, false, {"&Paste"}, 0},
        {"edge", false, At::TopEdge, false, {}, 0},
        {"shadow", false, At::TopShadow, false, {}, 0},
        {"outside", false, At::Outside, false, {}, 1},
        {"sub_outside", true, At::Outside, false, {}, 1},
        {"sub_edge", true, At::SubEdge, false, {}, 0},
        {"sub_parent_edge", true, At::TopEdge, false, {}, 0},
        {"sub_parent_opener", true, At::More, true, {"&Cells"}, 0},
        {"sub_parent_entry", true, At::Copy, false, {"&Copy"}, 0},
    };

    // The open levels, read only while the menu's loop runs.
    auto top = [&] { return menu->Items()->GetItem(0)->View; };
    auto sub = [&] { return top()->ChildView; };
    auto windowOf = [](TTeItemView* v) { return dynamic_cast<TTePopupWindow*>(v->CaptureControl); };
    auto onScreen = [&](TTeItem* item) {
        const TRect r = item->ItemRect;
        const TPoint at = item->View->CaptureControl->ClientToScreen(TPoint{r.left, r.top});
        return Bounds(at.x, at.y, r.Width(), r.Height());
    };
    auto middle = [](const TRect& r) { return TPoint{r.left + 30, (r.top + r.bottom) / 2}; };
    auto opened = [&](TTeItemView* v) {
        return v && v->InLoop && v->CaptureControl && IsWindowVisible(v->CaptureControl->Handle());
    };
    // Between the window's left side and its entries: the frame's edge.
    auto edgeOf = [&](TTeItemView* v, TTeItem* row) {
        const TRect w = WindowRect(windowOf(v)->Handle());
        const TRect r = onScreen(row);
        EXPECT_GE(r.left - w.left, 2) << "no edge left of the entries";
        return TPoint{(w.left + r.left) / 2, (r.top + r.bottom) / 2};
    };
    auto pointFor = [&](At at) -> TPoint {
        TTeItem* items = menu->Items();
        switch (at) {
            case At::Paste: return middle(onScreen(items->GetItem(1)));
            case At::Copy: return middle(onScreen(items->GetItem(0)));
            case At::More: return middle(onScreen(more));
            case At::TopEdge: return edgeOf(top(), items->GetItem(1));
            case At::SubEdge: return edgeOf(sub(), more->GetItem(1));
            case At::TopShadow: {
                TTePopupWindow* w = windowOf(top());
                const int shadow = w->Frame()->Shadow()->Extent();
                EXPECT_GE(shadow, 2) << "a menu without a shadow";
                const TRect r = WindowRect(w->Handle());
                return TPoint{r.right - 1 - shadow / 2, (r.top + r.bottom) / 2};
            }
            case At::Outside: return content->ClientToScreen(TPoint{20, content->Height() - 20});
        }
        return {};
    };
    auto pointerAt = [](TPoint p) {
        TPoint now;
        return GetCursorPos(now) && now == p;
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen.clear();
        contentPresses = 0;
        ASSERT_TRUE(XMovePointer(1023, 767));
        Run(100);

        // Each step waits until what it needs shows, then acts.
        struct Step {
            std::function<bool()> ready;
            std::function<void()> act;
        };
        TPoint target;
        std::deque<Step> steps;
        if (c.subMenuOpen) {
            steps.push_back(
                {[&] { return opened(top()); },
                 [&] { ASSERT_TRUE(XMovePointer(middle(onScreen(more)).x, middle(onScreen(more)).y)); }});
            // Resting on it opens its sub-menu.
            steps.push_back({[&] { return opened(sub()); }, [] {}});
        }
        steps.push_back({[&] { return opened(top()); },
                         [&] {
                             target = pointFor(c.at);
                             ASSERT_TRUE(XMovePointer(target.x, target.y));
                         }});
        steps.push_back(
            {[&] {
                 return pointerAt(target) &&
                        (c.at != At::Paste || top()->HotItem == menu->Items()->GetItem(1));
             },
             [&] {
                 TTeItemView* v = top();
                 TRect area = WindowRect(windowOf(v)->Handle());
                 if (opened(sub())) {
                     const TRect inner = WindowRect(windowOf(sub())->Handle());
                     area = TRect{std::min(area.left, inner.left), std::min(area.top, inner.top),
                                  std::max(area.right, inner.right), std::max(area.bottom, inner.bottom)};
                 }
                 area = TRect{area.left - 10, area.top - 10, area.right + 10, area.bottom + 10};
                 EXPECT_TRUE(SaveScreenArea(sdl, area, std::string("menu_press_") + c.name + "_xvfb.png"));
                 ASSERT_TRUE(XClick(1));
             }});
        // A press that keeps the menu open: the sub-menu is still there to
        // click on. (After one that ends it the click would land on the form.)
        if (c.staysOpen) {
            steps.push_back({[&] { return opened(sub()); },
                             [&] {
                                 target = middle(onScreen(more->GetItem(0)));
                                 ASSERT_TRUE(XMovePointer(target.x, target.y));
                             }});
            steps.push_back({[&] { return pointerAt(target) && sub()->HotItem == more->GetItem(0); },
                             [&] { ASSERT_TRUE(XClick(1)); }});
        }

        // Every step waits for what it needs; the chain as a whole has what
        // a loaded machine takes for its few steps, the sub-menu's delay and
        // the server's answers.
        const DWORD deadline = GetTickCount() + 4 * kScreenWait;
        bool timedOut = false;
        Application->OnIdle = [&](TObject*, bool& done) {
            if (MenuLoopLevel() == 0) return;
            if (GetTickCount() > deadline) {
                timedOut = true;
                top()->CloseMenu();
                return;
            }
            if (steps.empty() || !steps.front().ready()) return;
            auto act = std::move(steps.front().act);
            steps.pop_front();
            act();
            done = false;
        };
        menu->Popup(200, 150);
        Application->OnIdle = nullptr;
        Application->ProcessMessages();
        RunUntil([&] { return chosen == c.chosen && contentPresses == c.contentPresses; }, kScreenWait);
        EXPECT_FALSE(timedOut) << "the menu stayed open";
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(contentPresses, c.contentPresses);
        EXPECT_EQ(MenuLoopLevel(), 0);
    }
    delete form;
    Run(100);
}

// A blended skinned frame with its shadow over a window that turns from red
// to green: with a compositing manager both show the green at once.
TEST_F(FramesOnX11, ABlendedFrameAndItsShadowShowAChangingWindowBehindThemWithACompositor) {
    std::string why;
    ASSERT_TRUE(StartCompositor(why)) << why;
    CompositorStopper stop;
    ASSERT_TRUE(RunUntil([] { return DesktopComposited(); }, kScreenWait));
    auto* under = new TForm(Application);
    under->SetBorderStyle(bsNone);
    under->SetColor(TColor(0x0000FF));
    under->SetBounds(0, 0, 1024, 700);
    under->Show();
    Settle(under->Handle());

    auto* form = new TForm(Application);
    form->SetCaption("Battery modules");
    TTeForm* frame = nullptr;
    {
        TLoadingScope scope(form);
        frame = new TTeForm(form);
        frame->SetThemeLink(LinkToLook(form, kLooks[0]));
        frame->Blending()->SetValue(128);
        frame->Blending()->SetEnabled(true);
        frame->Shadow()->SetSize(4);
        frame->Shadow()->SetEnabled(true);
        scope.Finish();
    }
    form->SetBounds(100, 100, 404, 304);
    form->Show();
    Settle(form->Handle());
    ASSERT_TRUE(XMovePointer(1023, 767));
    EXPECT_TRUE(RunUntil([&] { return frame->Composited(); }, kScreenWait)) << "the frame did not blend live";
    EXPECT_EQ(XWindowDepth(sdl->SdlWindowOf(form->Handle())), 32);
    const TRect w = WindowRect(form->Handle());
    const TPoint points[2] = {{w.left + 200, w.top + 200}, {w.right - 4, (w.top + w.bottom) / 2}};
    auto read = [&](uint32_t* out) {
        std::unique_ptr<Surface> screen = sdl->ScreenPixels();
        ASSERT_TRUE(screen);
        for (int i : {0, 1}) out[i] = screen->Pixel(points[i].x, points[i].y) & 0xFFFFFF;
    };
    // Each read once the compositor has drawn what it is to show: the form
    // over the red (no longer bare red), then the green beneath.
    uint32_t overRed[2] = {}, overGreen[2] = {};
    EXPECT_TRUE(RunUntil(
        [&] {
            read(overRed);
            return overRed[0] != 0xFF0000u && overRed[1] != 0xFF0000u;
        },
        kScreenWait))
        << "the compositor did not show the form over the red";
    under->SetColor(TColor(0x00FF00));
    EXPECT_TRUE(RunUntil(
        [&] {
            read(overGreen);
            return Channel(overGreen[0], 8) > Channel(overRed[0], 8) + 64 &&
                   Channel(overGreen[1], 8) > Channel(overRed[1], 8) + 64;
        },
        kScreenWait))
        << "the compositor did not show the green beneath the form";
    mkdir(dir.c_str(), 0755);
    EXPECT_TRUE(sdl->SaveScreenPng(dir + "/frame_blended_composited_xvfb.png"));
    // The form's ground and the shadow's inner column take half of the green now.
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Channel(overGreen[i], 16), Channel(overRed[i], 16) - 127, 3);
        EXPECT_NEAR(Channel(overGreen[i], 8), Channel(overRed[i], 8) + 127, 3);
        EXPECT_NEAR(Channel(overGreen[i], 0), Channel(overRed[i], 0), 3);
    }
    delete form;
    delete under;
    Run(100);
}

// A blended menu opened with no compositing manager: one that comes while
// the menu is open has it mix with the window beneath as that turns from
// white to blue; once it goes the menu shows the white it opened over again.
TEST_F(FramesOnX11, ABlendedMenuFollowsACompositorThatComesAndGoesWhileItIsOpen) {
    CompositorStopper stop;
    TPanel* content = nullptr;
    TTePopupMenu* menu = ShowFormWithBlendedMenu(content);
    TForm* form = static_cast<TForm*>(content->Owner());
    ASSERT_TRUE(XMovePointer(1023, 767));

    HWND window = nullptr;
    TPoint point;
    uint32_t opened = 0, overWhite = 0, overBlue = 0, gone = 0;
    int depth = 0;
    bool done = false;
    auto pixel = [&] {
        std::unique_ptr<Surface> screen = sdl->ScreenPixels();
        return screen ? screen->Pixel(point.x, point.y) & 0xFFFFFF : 0u;
    };
    std::deque<MenuStep> steps{
        [&] {
            TTeItemView* v = menu->Items()->GetItem(0)->View;
            ASSERT_TRUE(v && v->CaptureControl);
            window = v->CaptureControl->Handle();
            const TRect at = WindowRect(window);
            point = TPoint{at.right - 12, at.top + 8};  // an entry's ground
            opened = pixel();
            std::string why;
            ASSERT_TRUE(StartCompositor(why)) << why;
        },
        MenuStep([&] { return XWindowDepth(sdl->SdlWindowOf(window)) == 32; },
                 "the menu to take a visual with alpha",
                 [&] {
                     depth = XWindowDepth(sdl->SdlWindowOf(window));
                     overWhite = pixel();
                     content->SetColor(clBlue);
                 }),
        MenuStep([&] { return Channel(pixel(), 8) < Channel(opened, 8) - 64; },
                 "the compositor to show the blue beneath the menu",
                 [&] {
                     overBlue = pixel();
                     mkdir(dir.c_str(), 0755);
                     EXPECT_TRUE(sdl->SaveScreenPng(dir + "/menu_compositor_came_xvfb.png"));
                     StopCompositor();
                 }),
        MenuStep([&] { return pixel() == opened; }, "the menu to show its snapshot again",
                 [&] {
                     gone = pixel();
                     EXPECT_TRUE(sdl->SaveScreenPng(dir + "/menu_compositor_gone_xvfb.png"));
                     done = true;
                     Press("Escape");
                 }),
    };
    StepWhileMenuOpen(steps, 800);
    menu->Popup(200, 150);
    Application->OnIdle = nullptr;
    ASSERT_TRUE(done) << "the menu did not stay open";
    EXPECT_EQ(depth, 32);
    // Live: white at first as in the snapshot, then half of the blue.
    for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(overWhite, shift), Channel(opened, shift), 3);
    for (int shift : {8, 16}) EXPECT_NEAR(Channel(overBlue, shift), Channel(opened, shift) - 127, 3);
    EXPECT_NEAR(Channel(overBlue, 0), Channel(opened, 0), 3);
    // The snapshot of the white it opened over, though blue lies beneath now.
    EXPECT_EQ(gone, opened);
    delete form;
    Run(100);
}

// A blended frame with its shadow and a transparent label, open while a
// compositing manager comes and goes, over a window that changes colour:
// when it comes the frame mixes with the live window beneath (the label's
// ground too), when it goes the frame shows the snapshot taken when it was
// shown again, and through both it keeps its place, the keyboard and its
// content; a repaint right after the manager is gone does no harm.
TEST_F(FramesOnX11, ABlendedFrameFollowsACompositorThatComesAndGoesWhileItIsOpen) {
    CompositorStopper stop;
    auto* under = new TForm(Application);
    under->SetBorderStyle(bsNone);
    under->SetColor(TColor(0x0000FF));
    under->SetBounds(0, 0, 1024, 700);
    under->Show();
    Settle(under->Handle());

    auto* form = new TForm(Application);
    form->SetCaption("Battery modules");
    form->SetColor(clWhite);
    TTeForm* frame = nullptr;
    TLabel* label = nullptr;
    TTeLabel* skinned = nullptr;
    {
        TLoadingScope scope(form);
        frame = new TTeForm(form);
        frame->SetThemeLink(LinkToLook(form, kLooks[0]));
        frame->Blending()->SetValue(128);
        frame->Blending()->SetEnabled(true);
        frame->Shadow()->SetSize(4);
        frame->Shadow()->SetEnabled(true);
        label = new TLabel(form);
        label->SetParent(form);
        label->SetCaption("Cell voltages");
        label->SetTransparent(true);
        label->SetAutoSize(false);
        label->SetBounds(40, 40, 200, 30);
        skinned = new TTeLabel(form);  // transparent unless told otherwise
        skinned->SetParent(form);
        skinned->SetCaption(u"Pack current");
        skinned->SetAutoSize(false);
        skinned->SetBounds(40, 90, 200, 30);
        scope.Finish();
    }
    form->SetBounds(100, 100, 404, 304);
    form->Show();
    SetForegroundWindow(form->Handle());
    Settle(form->Handle());
    // The keyboard given to it, as a window manager gives it.
    ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(form->Handle())));
    ASSERT_TRUE(XMovePointer(1023, 767));
    ASSERT_FALSE(frame->Composited());
    HWND h = form->Handle();
    const TRect placed = WindowRect(h);
    const TRect client = ClientRect(h);
    TPoint origin{0, 0};
    ClientToScreen(h, origin);
    // The form's ground, a pixel of each label's ground right of its text,
    // and the shadow's inner column.
    const TPoint points[4] = {{placed.left + 200, placed.top + 200},
                              {origin.x + 40 + 190, origin.y + 40 + 25},
                              {origin.x + 40 + 190, origin.y + 90 + 25},
                              {placed.right - 4, (placed.top + placed.bottom) / 2}};
    auto read = [&](uint32_t* out) {
        std::unique_ptr<Surface> screen = sdl->ScreenPixels();
        ASSERT_TRUE(screen);
        for (int i : {0, 1, 2, 3}) out[i] = screen->Pixel(points[i].x, points[i].y) & 0xFFFFFF;
    };
    auto waitFor = [&](bool composited) {
        return RunUntil([&] { return frame->Composited() == composited; }, kScreenWait);
    };

    auto expectKept = [&] {
        EXPECT_EQ(WindowRect(h), placed);
        EXPECT_EQ(ClientRect(h), client);
        int x = 0, y = 0;
        SDL_GetWindowPosition(sdl->SdlWindowOf(h), &x, &y);
        EXPECT_EQ((TPoint{x, y}), (TPoint{placed.left, placed.top}));
        EXPECT_EQ(GetActiveWindow(), h);
        // A window made anew takes the keyboard back once the server tells it
        // where the keyboard went meanwhile.
        EXPECT_TRUE(RunUntil([&] { return SDL_GetKeyboardFocus() == sdl->SdlWindowOf(h); }, kScreenWait));
        EXPECT_EQ(label->Caption(), "Cell voltages");
    };
    uint32_t snapshot[4] = {}, overRed[4] = {}, overGreen[4] = {}, gone[4] = {};
    read(snapshot);
    // Reads `out` until the screen shows, at the first `count` points, what
    // the snapshot showed.
    auto readAsSnapshot = [&](uint32_t* out, int count) {
        return RunUntil(
            [&] {
                read(out);
                for (int i = 0; i < count; ++i)
                    for (int shift : {0, 8, 16})
                        if (std::abs(Channel(out[i], shift) - Channel(snapshot[i], shift)) > 3) return false;
                return true;
            },
            kScreenWait);
    };

    std::string why;
    ASSERT_TRUE(StartCompositor(why)) << why;
    ASSERT_TRUE(waitFor(true)) << "the frame did not hear the compositor come";
    EXPECT_EQ(XWindowDepth(sdl->SdlWindowOf(h)), 32);
    expectKept();
    // Mixing live, white over red at half gives what the snapshot gave; the
    // compositor then shows the green beneath.
    EXPECT_TRUE(readAsSnapshot(overRed, 3)) << "the compositor did not show the form over the red";
    under->SetColor(TColor(0x00FF00));
    EXPECT_TRUE(RunUntil(
        [&] {
            read(overGreen);
            for (int i : {0, 1, 2, 3})
                if (Channel(overGreen[i], 8) <= Channel(overRed[i], 8) + 64) return false;
            return true;
        },
        kScreenWait))
        << "the compositor did not show the green beneath the form";
    mkdir(dir.c_str(), 0755);
    EXPECT_TRUE(sdl->SaveScreenPng(dir + "/frame_compositor_came_xvfb.png"));
    // The form's ground, the labels' ground and the shadow take half of the green now.
    for (int i : {0, 1, 2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Channel(overGreen[i], 16), Channel(overRed[i], 16) - 127, 3);
        EXPECT_NEAR(Channel(overGreen[i], 8), Channel(overRed[i], 8) + 127, 3);
        EXPECT_NEAR(Channel(overGreen[i], 0), Channel(overRed[i], 0), 3);
    }
    // Mixing live, white over red at half gives what the snapshot gave.
    for (int i : {0, 1, 2}) {
        SCOPED_TRACE(i);
        for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(overRed[i], shift), Channel(snapshot[i], shift), 3);
    }

    StopCompositor();
    // Painted at once, before the window system has heard the manager go.
    under->SetColor(TColor(0xFF0000));
    form->Invalidate();
    UpdateWindow(h);
    ASSERT_TRUE(waitFor(false)) << "the frame did not hear the compositor go";
    expectKept();
    EXPECT_TRUE(readAsSnapshot(gone, 4)) << "the frame did not show its snapshot again";
    EXPECT_TRUE(sdl->SaveScreenPng(dir + "/frame_compositor_gone_xvfb.png"));
    // The snapshot of the red beneath, taken when the frame was shown, again.
    for (int i : {0, 1, 2, 3}) {
        SCOPED_TRACE(i);
        for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(gone[i], shift), Channel(snapshot[i], shift), 3);
    }
    delete form;
    delete under;
    Run(100);
}

// A person clicks an MDI child's caption buttons through the server: the
// minimize button again as soon as the child is back, the close button twice
// in a row on a child that refuses to close, while another client holds the
// server. A second click on a button within the double-click time comes as a
// double click; each click still does what the button does.
TEST_F(FramesOnX11, AnMdiChildsCaptionButtonClickedTwiceQuicklyActsTwice) {
    TForm* parent = NewMdiParent();
    TTeThemeLink* link = nullptr;
    {
        TLoadingScope scope(parent);
        link = LinkToLook(parent, kLooks[0]);
        auto* frame = new TTeForm(parent);
        frame->SetThemeLink(link);
        scope.Finish();
    }
    parent->SetBounds(40, 40, 640, 480);
    parent->Show();
    TForm* child = nullptr;
    TTeMDIChild* childFrame = NewMdiChild("Module 1", link, child);
    int closes = 0;
    child->OnClose = [&closes](TObject*, TCloseAction& action) {
        ++closes;
        action = caNone;
    };
    child->SetBounds(40, 30, 300, 220);
    child->Show();
    SetForegroundWindow(parent->Handle());
    Settle(parent->Handle());
    ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(parent->Handle())));
    Settle(parent->Handle());
    auto onScreen = [&](TTeBorderIcon icon) {
        const TRect r = childFrame->GetCaptionButtonRect(icon);
        const TRect w = WindowRect(child->Handle());
        return TPoint{w.left + (r.left + r.right) / 2, w.top + (r.top + r.bottom) / 2};
    };

    const TPoint minimize = onScreen(kbiMinimize);
    ASSERT_TRUE(XMovePointer(minimize.x, minimize.y));
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(XClick(1));
        EXPECT_TRUE(RunUntil([&] { return child->WindowState() == wsMinimized; })) << "click " << round;
        child->SetWindowState(wsNormal);
        ASSERT_TRUE(RunUntil([&] { return child->WindowState() == wsNormal; }));
    }
    // The clicks to come must be no double click with these: past the
    // double-click time since the last one, however long the machine took.
    const DWORD lastClick = GetTickCount();
    ASSERT_TRUE(RunUntil([&] { return GetTickCount() - lastClick > GetDoubleClickTime(); }))
        << "the double-click time never passed";

    // Two clicks in one piece: the second press is a double click however
    // long the held server keeps them from the program.
    std::string why;
    const std::unique_ptr<XServerHolder> holder = XServerHolder::Start(why);
    ASSERT_TRUE(holder) << why;
    const TPoint close = onScreen(kbiClose);
    ASSERT_TRUE(XMovePointer(close.x, close.y));
    holder->Hold(300);
    ASSERT_TRUE(XClick(1, 2));
    EXPECT_TRUE(RunUntil([&] { return closes == 2 && holder->Released(); })) << closes << " closes";
    Run(300);
    EXPECT_EQ(closes, 2) << "one close a click";
    EXPECT_EQ(child->WindowState(), wsNormal);
    delete child;
    delete parent;
}

TEST_F(FramesOnX11, MdiParentWithThreeChildrenOneOfThemMaximizedInTheSkinFile) {
    TForm* parent = NewMdiParent();
    TTeThemeLink* link = nullptr;
    TTeMenuBar* bar = nullptr;
    TTeForm* frame = nullptr;
    {
        TLoadingScope scope(parent);
        link = new TTeThemeLink(parent);
        link->SetThemeFile(testing::DaraSkinPath().string());
        frame = new TTeForm(parent);
        frame->SetThemeLink(link);
        bar = new TTeMenuBar(parent);
        bar->SetAlign(alTop);
        bar->SetParent(parent);
        for (const char* caption : {"&File Option", "&Window"}) {
            auto* item = new TTeItem(parent);
            item->SetCaption(Utf8ToWide(caption));
            bar->Items()->Add(item);
        }
        bar->SetThemeLink(link);
        frame->SetMenuBar(bar);
        scope.Finish();
    }
    parent->SetBounds(40, 40, 760, 540);
    parent->Show();
    std::vector<TForm*> children;
    const char* captions[] = {"Module 1", "Module 2", "Module 3"};
    for (int i = 0; i < 3; ++i) {
        TForm* child = nullptr;
        TTeMDIChild* childFrame = NewMdiChild(captions[i], link, child);
        child->SetBounds(20 + 150 * i, 20 + 60 * i, 300, 220);
        child->Show();
        ASSERT_TRUE(childFrame->Themed()) << "the skin file defines the child's window";
        children.push_back(child);
    }
    SetForegroundWindow(parent->Handle());
    Settle(parent->Handle());
    ComparedShot(parent->Handle(), "mdi_three_children_dara.png");

    children[1]->SetWindowState(wsMaximized);
    Settle(parent->Handle());
    EXPECT_TRUE(bar->MDISysItem->Visible() && bar->MDICloseButton->Visible());
    ComparedShot(parent->Handle(), "mdi_child_maximized_dara.png");

    // Restored, with a child past the client's right and bottom edges: the
    // skin's scroll bars and the grip between them.
    children[1]->SetWindowState(wsNormal);
    children[2]->SetBounds(560, 360, 300, 220);
    Settle(parent->Handle());
    for (int b : {SB_VERT, SB_HORZ})
        EXPECT_TRUE(frame->MDIScrollHost(b) && frame->MDIScrollHost(b)->Visible());
    EXPECT_FALSE(frame->MDIGripperRect().IsEmpty());
    ComparedShot(parent->Handle(), "mdi_scrolled_dara.png");

    for (TForm* child : children) delete child;
    delete parent;
}

}  // namespace
}  // namespace tarvel

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return tarvel::RunTestsOnXvfb("the frames");
}

// SDL's D-Bus connection keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
