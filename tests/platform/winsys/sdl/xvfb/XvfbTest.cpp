// The SDL backend on a real X server: clicks and keys made by the server
// (XTest), pixels read back from it, popups over forms, layered windows, and
// the real wait.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "XServerFixture.h"
#include "platform/base/ThreadStart.h"
#include "platform/gdi/Blend.h"
#include "platform/winsys/DrawnCursors.h"
#include "platform/winsys/sdl/X11Clipboard.h"
#include "platform/winsys/sdl/X11DesktopWatch.h"
#include "tests/platform/winsys/sdl/SdlFixture.h"

namespace tarvel {
namespace {

std::string ScreenshotPath(const std::string& name) {
    std::string dir = std::string(TARVEL_BINARY_DIR) + "/screenshots";
    mkdir(dir.c_str(), 0755);
    return dir + "/" + name;
}

class OnX11 : public SdlTest {
public:
    OnX11() : SdlTest("x11") {}
    static void SetUpTestSuite() { headless_ = HeadlessTreePixels().release(); }
    static void TearDownTestSuite() {
        delete headless_;
        headless_ = nullptr;
    }

protected:
    void SetUp() override {
        SdlTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(backend->OnX11());
        tree.Build(*probe);
        // Mapped, painted and presented, and the server's answers handled.
        ASSERT_TRUE(PumpUntil([&] { return backend->WindowPixels(tree.form) != nullptr; }));
        ASSERT_TRUE(PumpUntilSettled());
        probe->log.clear();
    }

    // A manager of the test's own that answers maps as `answers` says, and
    // a window shown under it, once its show has returned.
    void ShowUnderAManager(XMapRequests::Answers answers, std::unique_ptr<XMapRequests>& manager,
                           HWND& shown) {
        std::string why;
        manager = XMapRequests::Start(why, answers);
        ASSERT_TRUE(manager) << why;
        shown = probe->Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, Bounds(420, 260, 160, 110), nullptr,
                              RGB(90, 90, 90), "other");
        SDL_Window* window = backend->SdlWindowOf(shown);
        ASSERT_TRUE(window);
        EXPECT_TRUE(XViewable(window));
    }

    static TPoint Center(HWND hwnd) {
        TRect r = WindowRect(hwnd);
        return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // The colour (0x00RRGGBB) at a screen point, read through the screen DC.
    static uint32_t ScreenDcPixel(TPoint p) {
        auto pixel = std::make_shared<Surface>(1, 1);
        HBITMAP bitmap = CreateBitmapFromSurface(pixel);
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, bitmap);
        HDC screen = GetDC(nullptr);
        BitBlt(mem, 0, 0, 1, 1, screen, p.x, p.y, SRCCOPY);
        ReleaseDC(nullptr, screen);
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bitmap);
        return pixel->Pixel(0, 0) & 0xFFFFFFu;
    }

    static Surface* headless_;
    WindowTree tree;

    // A per-pixel-alpha popup over `at`, not yet shown: five clear columns,
    // then red at half opacity.
    HWND HalfRedLayeredWindow(const TRect& at) {
        HWND top = probe->Create(WS_POPUP, at, tree.form, 0, "", WS_EX_LAYERED | WS_EX_TOOLWINDOW);
        auto source = std::make_shared<Surface>(at.Width(), at.Height());
        for (int y = 0; y < at.Height(); ++y)
            for (int x = 0; x < at.Width(); ++x) source->SetPixel(x, y, x < 5 ? 0x00000000u : 0x80FF0000u);
        HBITMAP bitmap = CreateBitmapFromSurface(source);
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, bitmap);
        BLENDFUNCTION blend;
        blend.BlendOp = AC_SRC_OVER;
        blend.SourceConstantAlpha = 255;
        blend.AlphaFormat = AC_SRC_ALPHA;
        const TPoint origin{0, 0};
        EXPECT_TRUE(UpdateLayeredWindow(top, nullptr, nullptr, nullptr, mem, &origin, 0, &blend, ULW_ALPHA));
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bitmap);
        return top;
    }
    // Colours within 2 of each other in every channel.
    static bool near(uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    }
};
Surface* OnX11::headless_ = nullptr;

TEST_F(OnX11, AClickMadeByTheServerReachesTheChild) {
    TPoint target = OnScreen(tree.button, TPoint{7, 9});
    ASSERT_TRUE(XMovePointer(target.x, target.y));
    ASSERT_TRUE(XClick(1));
    ASSERT_TRUE(PumpUntil([&] { return Got(tree.button, WM_LBUTTONUP); }));
    EXPECT_EQ(probe->Messages(tree.button, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}).back(),
              WM_LBUTTONUP);
    const Logged* down = probe->Last(tree.button, WM_LBUTTONDOWN);
    ASSERT_TRUE(down);
    EXPECT_EQ(PointFromLParam(down->lParam), (TPoint{7, 9}));
    EXPECT_FALSE(Got(tree.panel, WM_LBUTTONDOWN));
    EXPECT_TRUE(backend->SaveWindowPng(tree.form, ScreenshotPath("sdl_xvfb_form.png")));
    EXPECT_TRUE(backend->SaveScreenPng(ScreenshotPath("sdl_xvfb_screen.png")));
}

TEST_F(OnX11, TheServerShowsThePixelsTheHeadlessDisplayShows) {
    std::unique_ptr<Surface> shown = backend->WindowPixels(tree.form);
    EXPECT_TRUE(SamePixels(shown.get(), headless_));
    // The whole screen, read from the root window, holds the same pixels.
    std::unique_ptr<Surface> screen = backend->ScreenPixels();
    ASSERT_TRUE(screen);
    TRect r = WindowRect(tree.form);
    for (TPoint p : {TPoint{0, 0}, TPoint{r.Width() - 1, r.Height() - 1}, TPoint{60, 40}})
        EXPECT_EQ(screen->Pixel(r.left + p.x, r.top + p.y) & 0xFFFFFF, headless_->Pixel(p.x, p.y) & 0xFFFFFF);
}

TEST_F(OnX11, AWindowPartlyOffTheScreenCanStillBeSaved) {
    SetWindowPos(tree.form, nullptr, -60, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(PumpUntilSettled());
    std::unique_ptr<Surface> shown = backend->WindowPixels(tree.form);
    EXPECT_TRUE(SamePixels(shown.get(), headless_));
}

TEST_F(OnX11, APopupShowsAboveTheFormAndTypingStillGoesToTheForm) {
    TPoint over = Center(tree.side);
    HWND popup = probe->Create(WS_POPUP | WS_BORDER, Bounds(over.x - 40, over.y - 30, 120, 80), tree.form,
                               RGB(20, 160, 60), "", WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    ASSERT_TRUE(popup);
    SetWindowPos(popup, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_TRUE(FlagsOf(popup) & SDL_WINDOW_POPUP_MENU);
    EXPECT_EQ(GetActiveWindow(), tree.form);
    EXPECT_EQ(GetFocus(), tree.button);

    // Above: where the two overlap, the screen shows the popup.
    std::unique_ptr<Surface> screen = backend->ScreenPixels();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->Pixel(over.x, over.y) & 0xFFFFFF, 0x14A03Cu);
    EXPECT_TRUE(backend->SaveScreenPng(ScreenshotPath("sdl_xvfb_popup.png")));

    // Keys typed with the pointer over the popup belong to the form's focus.
    ASSERT_TRUE(XMovePointer(over.x, over.y));
    ASSERT_TRUE(XKeyStroke({"a"}));
    ASSERT_TRUE(PumpUntil([&] { return Got(tree.button, WM_KEYUP); }));
    const Logged* ch = probe->Last(tree.button, WM_CHAR);
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(probe->Messages(tree.button, {WM_CHAR}).size(), 1u);
    EXPECT_EQ(probe->Messages(popup, {WM_KEYDOWN, WM_CHAR, WM_ACTIVATE, WM_SETFOCUS}), std::vector<UINT>{});
    EXPECT_EQ(GetActiveWindow(), tree.form);

    // Gone again, it leaves the keyboard with the form.
    ShowWindow(popup, SW_HIDE);
    ASSERT_TRUE(PumpUntilSettled());
    probe->log.clear();
    TPoint onForm = OnScreen(tree.form, TPoint{100, 120});
    ASSERT_TRUE(XMovePointer(onForm.x, onForm.y));
    ASSERT_TRUE(XKeyStroke({"b"}));
    ASSERT_TRUE(PumpUntil([&] { return Got(tree.button, WM_KEYUP); }));
    ch = probe->Last(tree.button, WM_CHAR);
    ASSERT_TRUE(ch);
    EXPECT_EQ(ch->wParam, static_cast<WPARAM>('b'));
}

// Menus open and close again and again at the same place: the next one
// shows only its own look there, and takes its own clicks.
TEST_F(OnX11, APopupShownWhereAnotherWentShowsOnlyItsOwnLookAndTakesItsOwnClicks) {
    const TPoint over = Center(tree.side);
    const TRect at = Bounds(over.x - 60, over.y - 40, 120, 80);
    const DWORD menu = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    const TPoint left{at.left + 20, at.top + 40}, right{at.left + 100, at.top + 40};
    // Red, shaped to its left half, then gone.
    HWND first = probe->Create(WS_POPUP, at, tree.form, RGB(200, 30, 30), "", menu);
    ASSERT_TRUE(first);
    SetWindowRgn(first, CreateRectRgn(0, 0, 60, 80), true);
    ShowWindow(first, SW_SHOWNA);
    ASSERT_TRUE(PumpUntil([&] { return ScreenDcPixel(left) == 0xC81E1Eu; }));
    ASSERT_NE(ScreenDcPixel(right), 0xC81E1Eu);
    DestroyWindow(first);
    ASSERT_TRUE(PumpUntilSettled());

    HWND second = probe->Create(WS_POPUP, at, tree.form, RGB(20, 160, 60), "", menu);
    ASSERT_TRUE(second);
    ShowWindow(second, SW_SHOWNA);
    EXPECT_TRUE(PumpUntil([&] {
        return ScreenDcPixel(left) == 0x14A03Cu && ScreenDcPixel(right) == 0x14A03Cu;
    })) << std::hex
        << ScreenDcPixel(left) << " " << ScreenDcPixel(right);
    probe->log.clear();
    ASSERT_TRUE(XMovePointer(right.x, right.y));
    ASSERT_TRUE(XClick(1));
    EXPECT_TRUE(PumpUntil([&] { return Got(second, WM_LBUTTONUP); })) << "the click did not reach the popup";
    EXPECT_FALSE(Got(tree.side, WM_LBUTTONDOWN));

    // Shown, hidden and shown again, it stays where it is.
    ShowWindow(second, SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return ScreenDcPixel(right) != 0x14A03Cu; }));
    ShowWindow(second, SW_SHOWNA);
    EXPECT_TRUE(PumpUntil([&] { return ScreenDcPixel(right) == 0x14A03Cu; }));
}

TEST_F(OnX11, TheKeyboardGivenToAFormActivatesItUnlessAModalWindowIsOverIt) {
    HWND dialog =
        probe->Create(WS_OVERLAPPED | WS_THICKFRAME | WS_VISIBLE, Bounds(420, 100, 160, 120), tree.form);
    ASSERT_TRUE(PumpUntilSettled());
    ASSERT_EQ(GetActiveWindow(), dialog);

    ASSERT_TRUE(XGiveFocus(backend->SdlWindowOf(tree.form)));
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == tree.form; }));

    // Disabled under a modal dialog, it is not activated, and keeps the
    // keyboard the display gave it (a window manager's Alt+Tab chose it):
    // the keys typed go to the dialog all the same.
    SetActiveWindow(dialog);
    EnableWindow(tree.form, false);
    ASSERT_TRUE(PumpUntilSettled());
    ASSERT_TRUE(XGiveFocus(backend->SdlWindowOf(tree.form)));
    ASSERT_TRUE(PumpUntil([&] { return SDL_GetKeyboardFocus() == backend->SdlWindowOf(tree.form); }));
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_EQ(SDL_GetKeyboardFocus(), backend->SdlWindowOf(tree.form)) << "the keyboard was taken back";
    EXPECT_EQ(GetActiveWindow(), dialog);
    probe->log.clear();
    ASSERT_TRUE(XKeyStroke({"a"}));
    EXPECT_TRUE(PumpUntil([&] { return Got(dialog, WM_KEYUP); })) << "the key did not reach the dialog";
}

// A window manager that ends (replaced, restarted, killed) takes the window
// off the screen and hands it back mapped, and tells no iconify: the window
// stays as it is, neither minimized nor hidden, whatever reaches the
// program of the unmap before the map.
TEST_F(OnX11, AnUnmapAndMapFromAManagerThatEndsIsNoMinimize) {
    ASSERT_TRUE(XUnmapAndMap(backend->SdlWindowOf(tree.form)));
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_FALSE(IsIconic(tree.form));
    EXPECT_TRUE(IsWindowVisible(tree.form));
    EXPECT_TRUE(PumpUntil([&] { return backend->WindowPixels(tree.form) != nullptr; }))
        << "the window is not on the screen";
}

// A window hidden while the window manager is too busy to let it go is
// still in the manager's keeping when the manager ends: the server (or the
// manager on its way out) maps it again. The program holds it hidden, and
// so it stays.
TEST_F(OnX11, AWindowHiddenJustBeforeTheManagerEndsStaysHidden) {
    WindowManagerStopper stop;
    std::string why;
    ASSERT_TRUE(StartWindowManager(why)) << why;
    HWND other = probe->Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, Bounds(420, 260, 160, 110), nullptr,
                               RGB(90, 90, 90), "other");
    SDL_Window* window = backend->SdlWindowOf(other);
    ASSERT_TRUE(PumpUntil([&] { return XManaged(window) && XViewable(window); }));
    HoldWindowManager();
    ShowWindow(other, SW_HIDE);
    ASSERT_TRUE(PumpUntilSettled());
    ASSERT_FALSE(XViewable(window));
    KillWindowManager();
    EXPECT_TRUE(PumpUntil([&] { return !XViewable(window); })) << "the hidden window came back";
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_FALSE(XViewable(window)) << "the hidden window came back";
    EXPECT_FALSE(IsWindowVisible(other));
    DestroyWindow(other);
}

// A window framed by the window manager tells it what the window's own
// frame would offer: a box (caption and system menu only) neither sizing,
// minimize nor maximize; each box of the style and a sizing border adds
// its offer. The manager here goes by the sizing alone (it keeps its
// minimize and maximize buttons whatever a window tells), and offers no
// maximize to a window whose size is fixed.
TEST_F(OnX11, TheManagersFrameIsToldOnlyWhatTheStyleOffers) {
    WindowManagerStopper stop;
    std::string why;
    ASSERT_TRUE(StartWindowManager(why)) << why;
    constexpr long kMoveAndClose = 4 | 32, kSize = 2, kMinimize = 8, kMaximize = 16;
    struct Case {
        const char* name;
        DWORD style;
        long told;
    };
    const Case cases[] = {
        {"box", WS_CAPTION | WS_SYSMENU, kMoveAndClose},
        {"minimize box", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMoveAndClose | kMinimize},
        {"sizing border", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, kMoveAndClose | kSize},
        {"overlapped", WS_OVERLAPPEDWINDOW, kMoveAndClose | kSize | kMinimize | kMaximize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h =
            probe->Create(c.style | WS_VISIBLE, Bounds(420, 260, 220, 140), nullptr, RGB(90, 90, 90), c.name);
        SDL_Window* window = backend->SdlWindowOf(h);
        ASSERT_TRUE(PumpUntil([&] { return XManaged(window) && !XAllowedActions(window).empty(); }))
            << "the manager did not take the window";
        ASSERT_TRUE(PumpUntilSettled());
        EXPECT_EQ(XFrameFunctions(window), c.told);
        const std::vector<std::string> allowed = XAllowedActions(window);
        const auto offered = [&](const char* action) {
            return std::count(allowed.begin(), allowed.end(), action) > 0;
        };
        const bool sizable = c.told & kSize;
        EXPECT_EQ(offered("_NET_WM_ACTION_RESIZE"), sizable);
        if (!sizable) {
            EXPECT_FALSE(offered("_NET_WM_ACTION_MAXIMIZE_HORZ") || offered("_NET_WM_ACTION_MAXIMIZE_VERT"));
        }
        DestroyWindow(h);
        ASSERT_TRUE(PumpUntilSettled());
    }
}

// A panel that comes, moves or goes changes the area maximised windows and
// menus are kept in; it is read again after each change, however often it
// was read before.
TEST_F(OnX11, TheWorkAreaFollowsTheDesktopsAsItChanges) {
    const TRect screen = backend->ScreenRect();
    const TRect belowAPanel{0, 30, screen.right, screen.bottom};
    const TRect beside{100, 0, screen.right, screen.bottom - 40};
    struct Taken {
        ~Taken() { XSetWorkArea(nullptr); }
    } taken;
    for (const TRect* set : {&belowAPanel, &beside, static_cast<const TRect*>(nullptr)}) {
        const TRect expected = set ? *set : screen;
        for (int i = 0; i < 3; ++i) backend->WorkArea();
        ASSERT_TRUE(XSetWorkArea(set));
        EXPECT_TRUE(PumpUntil([&] { return backend->WorkArea() == expected; }))
            << "still " << backend->WorkArea().left << "," << backend->WorkArea().top << " for "
            << expected.left << "," << expected.top;
    }
}

TEST_F(OnX11, CaptureTakesTheClicksOnOurOtherWindows) {
    HWND other =
        probe->Create(WS_OVERLAPPED | WS_VISIBLE, Bounds(500, 300, 120, 90), nullptr, RGB(90, 90, 90));
    ASSERT_TRUE(PumpUntilSettled());
    SetActiveWindow(tree.form);
    SetCapture(tree.button);
    ASSERT_TRUE(PumpUntilSettled());
    probe->log.clear();
    TPoint p = OnScreen(other, TPoint{30, 20});
    ASSERT_TRUE(XMovePointer(p.x, p.y));
    ASSERT_TRUE(XClick(1));
    ASSERT_TRUE(PumpUntil([&] { return Got(tree.button, WM_LBUTTONUP); }));
    const Logged* down = probe->Last(tree.button, WM_LBUTTONDOWN);
    ASSERT_TRUE(down);
    TPoint expected = p;
    ScreenToClient(tree.button, expected);
    EXPECT_EQ(PointFromLParam(down->lParam), expected);
    EXPECT_FALSE(Got(other, WM_LBUTTONDOWN));
}

// A drag whose release comes off our windows once a window shown meanwhile
// took SDL's grab (no window manager) still ends when the hand lets go.
TEST_F(OnX11, ACapturedDragEndsWhenTheButtonIsLetGoOffOurWindows) {
    const TPoint p = OnScreen(tree.button, TPoint{7, 9});
    ASSERT_TRUE(XMovePointer(p.x, p.y));
    ASSERT_TRUE(XButton(1, true));
    ASSERT_TRUE(PumpUntil([&] { return Got(tree.button, WM_LBUTTONDOWN); })) << "the press";
    SetCapture(tree.button);
    probe->Create(WS_OVERLAPPED | WS_VISIBLE, Bounds(700, 500, 120, 90), nullptr, RGB(90, 90, 90));
    ASSERT_TRUE(PumpUntilSettled());
    ASSERT_TRUE(XMovePointer(980, 740));
    ASSERT_TRUE(PumpUntil([&] {
        const Logged* move = probe->Last(tree.button, WM_MOUSEMOVE);
        TPoint at{980, 740};
        ScreenToClient(tree.button, at);
        return move && PointFromLParam(move->lParam) == at;
    })) << "the move off our windows with the button held";
    ASSERT_TRUE(XButton(1, false));
    EXPECT_TRUE(PumpUntil([&] { return Got(tree.button, WM_LBUTTONUP); }, 5000)) << "the release";
    ReleaseCapture();
}

// The mouse captured first (as a menu's loop takes it), then a press held
// still and small moves with rests: the server holds the button down all
// along, so nothing lets it go before the hand does, and every move says
// the button is down.
TEST_F(OnX11, APressHeldStillUnderCaptureStaysDownUntilTheHandLetsGo) {
    SetCapture(tree.button);
    const TPoint p = OnScreen(tree.button, TPoint{7, 9});
    ASSERT_TRUE(XMovePointer(p.x, p.y));
    TPoint client = p;
    ScreenToClient(tree.button, client);
    ASSERT_TRUE(PumpUntil([&] {
        const Logged* move = probe->Last(tree.button, WM_MOUSEMOVE);
        return move && PointFromLParam(move->lParam) == client;
    })) << "the move onto the button";
    ASSERT_TRUE(PumpUntilSettled());
    ASSERT_TRUE(XButton(1, true));
    ASSERT_TRUE(PumpUntil([&] { return Got(tree.button, WM_LBUTTONDOWN); })) << "the press";
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_FALSE(Got(tree.button, WM_LBUTTONUP)) << "let go while the hand held still";
    for (int step = 1; step <= 4; ++step) {
        TPoint at{p.x + 3 * step, p.y + 2 * step};
        ASSERT_TRUE(XMovePointer(at.x, at.y));
        ScreenToClient(tree.button, at);
        ASSERT_TRUE(PumpUntil([&] {
            const Logged* move = probe->Last(tree.button, WM_MOUSEMOVE);
            return move && PointFromLParam(move->lParam) == at;
        })) << "move "
            << step;
        ASSERT_TRUE(PumpUntilSettled());
        EXPECT_FALSE(Got(tree.button, WM_LBUTTONUP)) << "let go before the hand did, by move " << step;
        EXPECT_TRUE(probe->Last(tree.button, WM_MOUSEMOVE)->wParam & MK_LBUTTON) << "move " << step;
    }
    ASSERT_TRUE(XButton(1, false));
    EXPECT_TRUE(PumpUntil([&] { return Got(tree.button, WM_LBUTTONUP); }, 5000)) << "the release";
    ReleaseCapture();
}

// Under capture the server's pointer is asked as the program pumps. Another
// client holds the server while its hand moves and lets go: the server sends
// the strokes to the program as it makes them, and the answer to its
// question only after the hold, newer than they are. The moves come first,
// in the hand's order, and the release last, where the hand let go.
TEST_F(OnX11, UnderCaptureTheMovesTheServerSentBeforeItsPointerAnswerComeFirst) {
    std::string why;
    const std::unique_ptr<XServerHolder> holder = XServerHolder::Start(why);
    ASSERT_TRUE(holder) << why;
    const TPoint p = OnScreen(tree.button, TPoint{7, 9});
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(XMovePointer(p.x, p.y));
        ASSERT_TRUE(XButton(1, true));
        SetCapture(tree.button);
        // The rounds' presses come one on the other, double clicks too.
        ASSERT_TRUE(PumpUntil([&] {
            return Got(tree.button, WM_LBUTTONDOWN) || Got(tree.button, WM_LBUTTONDBLCLK);
        })) << "the press";
        ASSERT_TRUE(PumpUntilSettled());
        probe->log.clear();
        XStroke release;
        release.button = 1;
        release.down = false;
        holder->HoldAndMove(
            400, {XMoveTo(p.x + 4, p.y + 2), XMoveTo(p.x + 8, p.y + 4), XMoveTo(p.x + 12, p.y + 6), release},
            200);
        EXPECT_TRUE(PumpUntil([&] { return holder->Released() && Got(tree.button, WM_LBUTTONUP); }))
            << "the release";
        ASSERT_TRUE(PumpUntilSettled());
        ReleaseCapture();
        // What the button heard, each place once.
        std::vector<std::pair<UINT, TPoint>> heard;
        for (const Logged& m : probe->log) {
            if (m.hwnd != tree.button || (m.msg != WM_MOUSEMOVE && m.msg != WM_LBUTTONUP)) continue;
            TPoint at = PointFromLParam(m.lParam);
            ClientToScreen(tree.button, at);
            if (heard.empty() || heard.back() != std::pair<UINT, TPoint>{m.msg, at})
                heard.emplace_back(m.msg, at);
        }
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), (std::pair<UINT, TPoint>{WM_LBUTTONUP, TPoint{p.x + 12, p.y + 6}}));
        EXPECT_EQ(
            std::count_if(heard.begin(), heard.end(), [](const auto& h) { return h.first == WM_LBUTTONUP; }),
            1);
        for (size_t i = 1; i < heard.size(); ++i)
            EXPECT_GE(heard[i].second.x, heard[i - 1].second.x) << "went back to an older place";
    }
}

// Another client holds the server while the hand types and a timer falls
// due, and the program, holding the mouse as a menu's loop does, waits on
// the server meanwhile: once let go, the server takes the keys, and they
// come before the timer's message.
TEST_F(OnX11, KeysTheServerTookWhileATimerFellDueComeBeforeIt) {
    ASSERT_TRUE(XGiveFocus(backend->SdlWindowOf(tree.form)));
    ASSERT_TRUE(PumpUntilSettled());
    std::string why;
    const std::unique_ptr<XServerHolder> holder = XServerHolder::Start(why);
    ASSERT_TRUE(holder) << why;
    const std::unique_ptr<XPacedHand> hand = XPacedHand::Start(why);
    ASSERT_TRUE(hand) << why;
    SetCapture(tree.form);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        holder->Hold(400);
        // The hold has begun by now on an idle server; a later start only
        // lets the keys through before the timer.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(hand->Play({{0, "a", true}, {0, "a", false}, {0, "b", true}, {0, "b", false}}));
        SetTimer(tree.form, 1, 10);
        // Once the hold ends the server may answer the window's next question
        // before it takes the hand's keys, which then were not typed yet: the
        // window reads nothing until the server has taken them.
        const uint32_t start = GetTickCount();
        while (!hand->Done() && GetTickCount() - start < 15000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(hand->Done()) << "the server took none of the hand's keys within 15 s";
        std::vector<UINT> order;
        auto keys = [&] { return std::count(order.begin(), order.end(), WM_KEYDOWN); };
        while ((keys() < 2 || std::count(order.begin(), order.end(), WM_TIMER) == 0) &&
               GetTickCount() - start < 15000) {
            MSG m;
            if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                WaitMessage();
                continue;
            }
            if (m.message == WM_KEYDOWN || (m.message == WM_TIMER && m.hwnd == tree.form))
                order.push_back(m.message);
            DispatchMessage(&m);
        }
        KillTimer(tree.form, 1);
        ASSERT_TRUE(PumpUntil([&] { return hand->Done() && holder->Released(); }));
        ASSERT_GE(order.size(), 3u);
        const std::vector<UINT> keysFirst{WM_KEYDOWN, WM_KEYDOWN, WM_TIMER};
        EXPECT_EQ(std::vector<UINT>(order.begin(), order.begin() + 3), keysFirst);
    }
    ReleaseCapture();
}

TEST_F(OnX11, DraggingTheLeftEdgeMovesItWithThePointer) {
    // Our own size loop on the server: the window moves under a captured
    // pointer, and the edge ends exactly where the pointer let go.
    TRect start = WindowRect(tree.form);
    int y = start.top + start.Height() / 2;
    ASSERT_TRUE(XMovePointer(start.left + 1, y));
    ASSERT_TRUE(XButton(1, true));
    for (int step = 1; step <= 6; ++step) ASSERT_TRUE(XMovePointer(start.left + 1 - 5 * step, y));
    ASSERT_TRUE(XButton(1, false));
    ASSERT_TRUE(PumpUntil([&] { return Got(tree.form, WM_EXITSIZEMOVE); }));
    EXPECT_EQ(WindowRect(tree.form), (TRect{start.left - 30, start.top, start.right, start.bottom}));
}

TEST_F(OnX11, CursorsAndOpacityReachTheDisplay) {
    SetCursor(LoadCursor(IDC_SIZEWE));
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SetCursor(nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);

    SetWindowLongPtr(tree.form, GWL_EXSTYLE, GetWindowLongPtr(tree.form, GWL_EXSTYLE) | WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(tree.form, 0, 128, LWA_ALPHA));
    float opacity = 0;
    ASSERT_EQ(SDL_GetWindowOpacity(backend->SdlWindowOf(tree.form), &opacity), 0);
    EXPECT_NEAR(opacity, 128 / 255.0f, 0.01);
}

TEST_F(OnX11, TheServerShowsTheDrawnSplitCursorOverOurWindow) {
    const TRect r = WindowRect(tree.form);
    const TPoint over{r.left + r.Width() / 2, r.top + r.Height() / 2};
    ASSERT_TRUE(XMovePointer(over.x, over.y));
    // The pointer's arrival sets the window's own cursor: ours comes after it.
    TPoint at;
    ASSERT_TRUE(PumpUntil([&] { return GetCursorPos(at) && at == over; })) << "the pointer never arrived";
    ASSERT_TRUE(PumpUntilSettled());
    CursorPicture drawn;
    ASSERT_TRUE(DrawnCursorPicture(IDC_HSPLIT, drawn));
    SetCursor(LoadCursor(IDC_HSPLIT));
    XCursorPicture shown;
    EXPECT_TRUE(PumpUntil([&] { return XCurrentCursor(shown) && shown.pixels == drawn.pixels; }))
        << "the server never showed the split cursor; it shows one of " << shown.width << "x" << shown.height;
    EXPECT_EQ(shown.xhot, drawn.xhot);
    EXPECT_EQ(shown.yhot, drawn.yhot);
    SetCursor(LoadCursor(IDC_ARROW));
}

// Sizable only with a thick frame: a window manager is told a fixed
// dialog's size as both the least and the largest it may give.
TEST_F(OnX11, AFramedDialogIsSizableOnlyWithAThickFrame) {
    HWND dialog =
        probe->Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, Bounds(420, 100, 160, 120), tree.form);
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_FALSE(FlagsOf(dialog) & (SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS));
    EXPECT_EQ(GetActiveWindow(), dialog);  // a dialog takes the keyboard
    SDL_Window* window = backend->SdlWindowOf(dialog);
    TSize least, most;
    ASSERT_TRUE(XSizeLimits(window, least, most));
    const TRect r = WindowRect(dialog);
    EXPECT_EQ(least, (TSize{r.Width(), r.Height()}));
    EXPECT_EQ(most, least);
    SetWindowLongPtr(dialog, GWL_STYLE, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME);
    // Asked on the test's own connection, which the server may serve first.
    EXPECT_TRUE(PumpUntil([&] { return XSizeLimits(window, least, most) && most != least; }))
        << "still told a fixed size";
}

// A window manager reads the owner of a window when it is asked to map it,
// and places and stacks a dialog by it from then on: told after the map, it
// is told too late.
TEST_F(OnX11, AWindowShownForAnotherTellsItsOwnerBeforeItAsksToBeMapped) {
    std::string why;
    std::unique_ptr<XMapRequests> manager = XMapRequests::Start(why);
    ASSERT_TRUE(manager) << why;
    HWND dialog =
        probe->Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, Bounds(420, 100, 160, 120), tree.form);
    SDL_Window* window = backend->SdlWindowOf(dialog);
    ASSERT_TRUE(PumpUntil([&] { return window && XViewable(window); })) << "the dialog was never mapped";
    // A map the manager is slow to make is asked again: each ask tells the owner.
    const std::vector<std::pair<unsigned long, unsigned long>> heard = manager->Heard();
    ASSERT_FALSE(heard.empty()) << "no map request heard";
    for (const auto& [asked, owner] : heard) {
        EXPECT_EQ(asked, XWindowId(window));
        EXPECT_EQ(owner, XWindowId(backend->SdlWindowOf(tree.form)))
            << "the owner the dialog told as it asked to be mapped";
    }
}

// The server may end while the program writes to it: the write is to fail,
// for Xlib to tell the display's loss and the program to end in order, not
// to end the program there with SIGPIPE, its settings unwritten.
TEST_F(OnX11, AWriteToAPeerThatWentFailsWithoutEndingTheProgram) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    const char byte = 0;
    errno = 0;
    EXPECT_EQ(write(ends[1], &byte, 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
}

// A window manager that is still starting loses the maps asked of it. A
// window shown then is asked again until it is mapped: the program goes on,
// where it would wait for the map for ever.
TEST_F(OnX11, AMapTheWindowManagerLostIsAskedAgain) {
    std::unique_ptr<XMapRequests> manager;
    HWND other = nullptr;
    ShowUnderAManager(XMapRequests::Answers::LosesFirst, manager, other);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(manager->Rescued())
        << "mapped only because the manager gave in: the map was never asked again";
    EXPECT_GE(manager->Heard().size(), 2u);
    ASSERT_TRUE(PumpUntil([&] { return backend->WindowPixels(other) != nullptr; }));
    EXPECT_TRUE(IsWindowVisible(other));
    DestroyWindow(other);
}

// A window manager that runs but answers late has the map's first answer,
// however late: nothing asks it the map again meanwhile, which it would
// take for a restore of a window it chose to keep iconic. The program
// waits until it is answered.
TEST_F(OnX11, AWindowManagerThatAnswersLateIsNotAskedTheMapAgain) {
    std::unique_ptr<XMapRequests> manager;
    HWND other = nullptr;
    ShowUnderAManager(XMapRequests::Answers::Late, manager, other);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(manager->Heard().size(), 1u) << "the map was asked again of a manager that had not answered";
    DestroyWindow(other);
}

// A window manager whose user has it start a window iconic keeps it so:
// the window is never mapped, and SDL, which waits for its map, goes on all
// the same; the window is minimized, as the manager shows it, and nothing
// asks the manager to map it again, which it would take for a restore.
TEST_F(OnX11, AWindowTheManagerStartsIconicStaysIconic) {
    std::string why;
    WindowManagerStopper stopper;
    ASSERT_TRUE(StartWindowManagerStartingIconic(why, "starts iconic")) << why;
    HWND other = probe->Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, Bounds(420, 260, 160, 110), nullptr,
                               RGB(90, 90, 90), "starts iconic");
    SDL_Window* window = backend->SdlWindowOf(other);
    ASSERT_TRUE(window);
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(other); })) << "the window system shows it restored";
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_TRUE(XIconic(window)) << "the manager was asked to map it again";
    EXPECT_FALSE(XViewable(window));
    EXPECT_TRUE(IsWindowVisible(other));
    DestroyWindow(other);
}

// The program never holds the server (XGrabServer): while one client
// holds it every other program stands still, and a program stopped inside
// a hold (a debugger, Ctrl+Z, a starved machine) freezes the whole display.
// A map that waits for a window manager, which loses it, answers it late or
// keeps the window iconic, is looked after without a hold, as one made at
// once is. The manager's own holds, as it takes a window, are its own.
TEST_F(OnX11, TheServerIsNeverHeldWhileAMapWaits) {
    enum class Manager { None, AtOnce, LosesFirst, Late, OpenboxIconic };
    const struct {
        const char* what;
        Manager manager;
    } cases[] = {{"no window manager", Manager::None},
                 {"a manager that maps at once", Manager::AtOnce},
                 {"a manager that loses the first map", Manager::LosesFirst},
                 {"a manager that answers late", Manager::Late},
                 {"openbox starting the window iconic", Manager::OpenboxIconic}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const std::unique_ptr<XProtocolRecord> record = XProtocolRecord::Start(why);
        ASSERT_TRUE(record) << why;
        std::unique_ptr<XMapRequests> manager;
        WindowManagerStopper stopper;
        if (c.manager == Manager::OpenboxIconic) {
            ASSERT_TRUE(StartWindowManagerStartingIconic(why, "map waits")) << why;
        } else if (c.manager != Manager::None) {
            const auto answers = c.manager == Manager::AtOnce       ? XMapRequests::Answers::AtOnce
                                 : c.manager == Manager::LosesFirst ? XMapRequests::Answers::LosesFirst
                                                                    : XMapRequests::Answers::Late;
            ASSERT_TRUE(manager = XMapRequests::Start(why, answers)) << why;
        }
        // Shown once the server has mapped it, or the manager has taken it.
        const HWND shown = probe->Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, Bounds(420, 260, 160, 110),
                                         nullptr, RGB(90, 90, 90), "map waits");
        EXPECT_TRUE(IsWindowVisible(shown));
        std::vector<unsigned long> grabs;
        ASSERT_TRUE(record->ServerGrabs(grabs)) << "the record did not catch up";
        std::erase(grabs, record->ManagerClient());
        EXPECT_EQ(grabs.size(), 0u) << "the server was held while the map waited";
        DestroyWindow(shown);
        ASSERT_TRUE(PumpUntilSettled());
    }
}

// A window shown before any event of the user's here tells a window
// manager the program's start as the user's time: the user asked for the
// program, and nothing since.
TEST_F(OnX11, AWindowShownBeforeAnyInputTellsTheProgramsStartAsTheUsersTime) {
    EXPECT_GT(XUserTime(backend->SdlWindowOf(tree.form)), 0);
}

TEST_F(OnX11, TheFormsIconIsTheWindowsIconOnTheServer) {
    HBITMAP color = CreateCompatibleBitmap(nullptr, 4, 3);
    GetBitmapSurface(color)->SetPixel(1, 2, 0xFF00C000);
    ICONINFO info;
    info.hbmColor = color;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(color);
    SendMessage(tree.form, WM_SETICON, 1, static_cast<LPARAM>(icon.Value()));
    // Read on a connection of the test's own: the server may serve it before
    // the program's, so the icon is waited for.
    std::vector<unsigned long> shown;
    EXPECT_TRUE(PumpUntil([&] { return !(shown = XWindowIcon(backend->SdlWindowOf(tree.form))).empty(); }));
    ASSERT_EQ(shown.size(), 2u + 4 * 3);
    EXPECT_EQ(shown[0], 4u);
    EXPECT_EQ(shown[1], 3u);
    EXPECT_EQ(shown[2 + 2 * 4 + 1] & 0xFFFFFFFFu, 0xFF00C000u);
    EXPECT_EQ(shown[2] & 0xFF000000u, 0u);  // transparent stays transparent
    DestroyIcon(icon);
}

TEST_F(OnX11, ATrayIconDocksInTheNotificationAreaShowsItsPictureAndHandsOnTheMouse) {
    // A red 16 x 16 icon whose top-left quarter is transparent.
    HBITMAP color = CreateCompatibleBitmap(nullptr, 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (x >= 8 || y >= 8) GetBitmapSurface(color)->SetPixel(x, y, 0xFFE02020);
    ICONINFO info;
    info.hbmColor = color;
    HICON picture = CreateIconIndirect(&info);
    DeleteObject(color);
    TrayProbe tray("BMS host");
    tray.data.uFlags |= NIF_ICON;
    tray.data.hIcon = picture.Value();

    // No notification area yet: no icon, nothing fails.
    EXPECT_FALSE(tray.Notify(NIM_ADD));
    EXPECT_EQ(backend->TrayIconWindow(tray.window, 1), nullptr);

    std::string why;
    const TRect area = Bounds(500, 0, 120, 24);
    std::unique_ptr<XTrayHost> host = XTrayHost::Start(area, 24, why);
    ASSERT_TRUE(host) << why;
    ASSERT_TRUE(tray.Notify(NIM_ADD));
    ASSERT_TRUE(backend->TrayIconWindow(tray.window, 1));
    ASSERT_TRUE(PumpUntil([&] { return host->Icons().size() == 1; }));
    const XTrayHost::Icon icon = host->Icons()[0];
    EXPECT_TRUE(icon.xembedInfo);
    EXPECT_EQ(host->IconName(icon.window), "BMS host");
    // The picture, scaled to the area's size; its transparent part shows the area.
    auto shown = [&](int x, int y) {
        std::unique_ptr<Surface> screen = backend->ScreenPixels();
        return screen ? screen->Pixel(icon.place.left + x, icon.place.top + y) & 0xFFFFFF : 0u;
    };
    ASSERT_TRUE(PumpUntil([&] { return shown(18, 18) == 0xE02020u; })) << std::hex << shown(18, 18);
    EXPECT_EQ(shown(4, 4), 0x304050u);
    EXPECT_EQ(shown(18, 4), 0xE02020u);
    EXPECT_TRUE(backend->SaveScreenPng(ScreenshotPath("tray_icon_platform.png")));

    tray.data.uFlags = NIF_TIP;
    tray.SetTip("BMS host: module 3");
    ASSERT_TRUE(tray.Notify(NIM_MODIFY));
    EXPECT_EQ(host->IconName(icon.window), "BMS host: module 3");

    // The user's mouse on the icon: its callback, with the pointer's place known.
    const TPoint on{icon.place.left + 12, icon.place.top + 12};
    tray.got.clear();
    ASSERT_TRUE(XMovePointer(on.x, on.y));
    ASSERT_TRUE(XClick(3));
    auto got = [&](UINT mouse) {
        for (const Logged& l : tray.got)
            if (l.msg == TrayProbe::kNotify && l.wParam == 1 && l.lParam == static_cast<LPARAM>(mouse))
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil([&] { return got(WM_RBUTTONUP); }));
    EXPECT_TRUE(got(WM_RBUTTONDOWN));
    TPoint cursor;
    ASSERT_TRUE(GetCursorPos(cursor));
    EXPECT_EQ(cursor, on);
    ASSERT_TRUE(XClick(1, 2));
    ASSERT_TRUE(PumpUntil([&] { return got(WM_LBUTTONDBLCLK); }));
    EXPECT_TRUE(got(WM_LBUTTONDOWN));

    ASSERT_TRUE(tray.Notify(NIM_DELETE));
    EXPECT_EQ(backend->TrayIconWindow(tray.window, 1), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return host->Icons().empty(); }));
    DestroyIcon(picture);
}

TEST_F(OnX11, AShapedFormShowsOnlyItsShape) {
    TRect r = WindowRect(tree.form);
    SetWindowShape(tree.form, {Bounds(0, 0, r.Width() / 2, r.Height())}, true);
    ASSERT_TRUE(PumpUntilSettled());
    std::unique_ptr<Surface> screen = backend->ScreenPixels();
    ASSERT_TRUE(screen);
    TPoint inside{r.left + 5, r.bottom - 5}, outside{r.right - 5, r.bottom - 5};
    EXPECT_EQ(screen->Pixel(inside.x, inside.y) & 0xFFFFFF, headless_->Pixel(5, r.Height() - 5) & 0xFFFFFF);
    EXPECT_EQ(screen->Pixel(outside.x, outside.y) & 0xFFFFFF, 0u);  // the bare root window
}

TEST_F(OnX11, TheKeyColourShowsTheFormBelowAndOpacityMixesWithIt) {
    const TRect f = WindowRect(tree.form);
    const TPoint left{f.left + 20, f.top + 30}, right{f.left + 70, f.top + 30};
    const uint32_t belowLeft = ScreenDcPixel(left), belowRight = ScreenDcPixel(right);
    ASSERT_NE(belowLeft, 0xFF00FFu);

    // Over the form's corner: the key colour, with a red child on the right half.
    HWND keyed = probe->Create(WS_POPUP | WS_VISIBLE, Bounds(f.left, f.top, 100, 60), tree.form,
                               RGB(255, 0, 255), "", WS_EX_LAYERED);
    probe->Create(WS_CHILD | WS_VISIBLE, Bounds(50, 0, 50, 60), keyed, RGB(255, 0, 0));
    ASSERT_TRUE(SetLayeredWindowAttributes(keyed, RGB(255, 0, 255), 0, LWA_COLORKEY));
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_EQ(ScreenDcPixel(left), belowLeft);  // read back from the server
    EXPECT_EQ(ScreenDcPixel(right), 0xFF0000u);

    ASSERT_TRUE(SetLayeredWindowAttributes(keyed, RGB(255, 0, 255), 128, LWA_COLORKEY | LWA_ALPHA));
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_EQ(ScreenDcPixel(left), belowLeft);
    EXPECT_EQ(ScreenDcPixel(right), MixPixels(0xFFFF0000u, 0xFF000000u | belowRight, 128) & 0xFFFFFFu);

    EXPECT_TRUE(backend->SaveScreenPng(ScreenshotPath("sdl_xvfb_layered.png")));
}

TEST_F(OnX11, WithACompositorAPerPixelAlphaWindowMixesWithTheLiveScreenThroughA32BitVisual) {
    std::string why;
    ASSERT_TRUE(StartCompositor(why)) << why;
    CompositorStopper stop;
    // Heard by the program's watch of the server, at once.
    EXPECT_TRUE(PumpUntil([&] { return backend->ComposesWindows(); }));
    EXPECT_TRUE(DesktopComposited());
    // Over the panel, right of its button: five clear columns, then red at half opacity.
    const TRect panel = WindowRect(tree.panel);
    const TRect at = Bounds(panel.left + 115, panel.top + 40, 20, 40);
    HWND top = HalfRedLayeredWindow(at);
    const TPoint clear{at.left + 2, at.top + 20}, red{at.left + 12, at.top + 20};
    const uint32_t below = ScreenDcPixel(red);
    ShowWindow(top, SW_SHOWNA);
    EXPECT_TRUE(PumpUntil([&] { return XWindowDepth(backend->SdlWindowOf(top)) == 32; }))
        << "the window has no 32-bit visual";

    // Read back from the root window, once the compositor has drawn the mix.
    const uint32_t mixed = MixPixels(0xFFFF0000u, 0xFF000000u | below, 128) & 0xFFFFFFu;
    EXPECT_TRUE(PumpUntil([&] { return near(ScreenDcPixel(red), mixed); })) << "the compositor did not mix";
    EXPECT_PRED2(near, ScreenDcPixel(red), mixed);
    EXPECT_EQ(ScreenDcPixel(clear), below);
    // The panel turns green beneath the window: the mix follows.
    SetWindowLongPtr(tree.panel, GWL_USERDATA, static_cast<LONG_PTR>(RGB(0, 200, 0)));
    InvalidateRect(tree.panel, nullptr, true);
    const uint32_t overGreen = MixPixels(0xFFFF0000u, 0xFF00C800u, 128) & 0xFFFFFFu;
    EXPECT_TRUE(PumpUntil([&] {
        return near(ScreenDcPixel(red), overGreen) && ScreenDcPixel(clear) == 0x00C800u;
    })) << "the compositor did not show the green beneath";
    EXPECT_PRED2(near, ScreenDcPixel(red), overGreen);
    EXPECT_EQ(ScreenDcPixel(clear), 0x00C800u);
    EXPECT_TRUE(backend->SaveScreenPng(ScreenshotPath("sdl_xvfb_composited.png")));

    StopCompositor();
    EXPECT_TRUE(PumpUntil([&] { return !backend->ComposesWindows(); }));
    DestroyWindow(top);
}

// A per-pixel-alpha window open while a compositing manager comes and goes:
// made anew with the 32-bit visual when it comes, at the same place, it
// mixes with the live screen; when it goes the window keeps that visual and
// shows its pixels opaque, its clear ones still cut out.
TEST_F(OnX11, APerPixelAlphaWindowFollowsACompositorThatComesAndGoesWhileItIsShown) {
    CompositorStopper stop;
    const TRect panel = WindowRect(tree.panel);
    const TRect at = Bounds(panel.left + 115, panel.top + 40, 20, 40);
    HWND top = HalfRedLayeredWindow(at);
    const TPoint clear{at.left + 2, at.top + 20}, red{at.left + 12, at.top + 20};
    const uint32_t below = ScreenDcPixel(red);
    ShowWindow(top, SW_SHOWNA);
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_EQ(XWindowDepth(backend->SdlWindowOf(top)), 24);
    auto placedAt = [&] {
        int x = 0, y = 0;
        SDL_GetWindowPosition(backend->SdlWindowOf(top), &x, &y);
        return TPoint{x, y};
    };

    std::string why;
    ASSERT_TRUE(StartCompositor(why)) << why;
    const uint32_t mixed = MixPixels(0xFFFF0000u, 0xFF000000u | below, 128) & 0xFFFFFFu;
    EXPECT_TRUE(PumpUntil([&] {
        return XWindowDepth(backend->SdlWindowOf(top)) == 32 && near(ScreenDcPixel(red), mixed);
    })) << "the window was not made anew for the compositor, or not mixed";
    EXPECT_EQ(XWindowDepth(backend->SdlWindowOf(top)), 32);
    EXPECT_EQ(placedAt(), (TPoint{at.left, at.top}));
    EXPECT_PRED2(near, ScreenDcPixel(red), mixed);
    EXPECT_EQ(ScreenDcPixel(clear), below);
    SetWindowLongPtr(tree.panel, GWL_USERDATA, static_cast<LONG_PTR>(RGB(0, 200, 0)));
    InvalidateRect(tree.panel, nullptr, true);
    const uint32_t overGreen = MixPixels(0xFFFF0000u, 0xFF00C800u, 128) & 0xFFFFFFu;
    EXPECT_TRUE(PumpUntil([&] { return near(ScreenDcPixel(red), overGreen); }))
        << "the compositor did not show the green beneath";
    EXPECT_PRED2(near, ScreenDcPixel(red), overGreen);

    StopCompositor();
    // The server takes the window's opaque pixels a little after it shows the
    // clear ones cut out: on a loaded machine, a pump or two later.
    auto redShown = [&] {
        std::unique_ptr<Surface> pixels = backend->WindowPixels(top);
        return pixels && (pixels->Pixel(red.x - at.left, red.y - at.top) & 0xFFFFFF) == 0xFF0000u;
    };
    EXPECT_TRUE(PumpUntil([&] {
        return !backend->ComposesWindows() && ScreenDcPixel(clear) == 0x00C800u && redShown();
    })) << "the window did not hear the compositor go";
    ASSERT_TRUE(PumpUntilSettled());
    EXPECT_FALSE(backend->ComposesWindows());
    EXPECT_EQ(placedAt(), (TPoint{at.left, at.top}));
    // As the server holds the window now: red, not red darkened by its alpha.
    std::unique_ptr<Surface> shown = backend->WindowPixels(top);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Pixel(red.x - at.left, red.y - at.top) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(ScreenDcPixel(clear), 0x00C800u);
    EXPECT_TRUE(backend->SaveScreenPng(ScreenshotPath("sdl_xvfb_compositor_gone.png")));
    DestroyWindow(top);
}

// The server's watches that get no thread say so, and the backend goes on
// without them.
TEST_F(OnX11, AWatchOfTheServerThatGetsNoThreadSaysSo) {
    struct Refusal {
        Refusal() { LimitThreadStarts(0); }
        ~Refusal() { LimitThreadStarts(-1); }
    };
    std::string said;
    {
        Refusal refusal;
        testing::internal::CaptureStderr();
        EXPECT_EQ(X11DesktopWatch::Open([] {}), nullptr);
        EXPECT_EQ(X11ClipboardOwner::Open(), nullptr);
        said = testing::internal::GetCapturedStderr();
    }
    EXPECT_NE(
        said.find(
            "no thread can be started to watch the desktop: windows are mixed with the screen as it "
            "was when they were shown, and a manager that comes or goes leaves the frames as they were"),
        std::string::npos)
        << said;
    EXPECT_NE(said.find("no thread can be started to hand out pictures: a picture copied is not on the "
                        "clipboard"),
              std::string::npos)
        << said;
}

// The compositor, the window manager and the work area are heard on one
// thread: each change is told apart, and only a manager's wakes the window.
TEST_F(OnX11, OneWatchHearsTheManagersAndTheWorkAreaEachApart) {
    using Manager = X11DesktopWatch::Manager;
    auto threads = [] {
        int n = 0;
        if (DIR* dir = opendir("/proc/self/task")) {
            while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
            closedir(dir);
        }
        return n;
    };
    std::atomic<int> woken{0};
    const int before = threads();
    std::unique_ptr<X11DesktopWatch> watch = X11DesktopWatch::Open([&] { ++woken; });
    ASSERT_TRUE(watch);
    EXPECT_EQ(threads(), before + 1);
    ASSERT_TRUE(watch->HearsManagers());
    EXPECT_TRUE(watch->TakeWorkAreaChange()) << "read at first";
    EXPECT_FALSE(watch->TakeWorkAreaChange());
    // The watch's thread tells a change after it has noted it: the telling
    // is waited for too.
    auto heard = [&](Manager m, bool running, int wakes) {
        return PumpUntil([&] { return watch->Running(m) == running && woken >= wakes; }) &&
               watch->TakeChange(m);
    };

    CompositorStopper stopCompositor;
    WindowManagerStopper stopManager;
    std::string why;
    ASSERT_TRUE(StartCompositor(why)) << why;
    EXPECT_TRUE(heard(Manager::Compositing, true, 1));
    EXPECT_FALSE(watch->TakeChange(Manager::Window));
    EXPECT_EQ(woken, 1);
    ASSERT_TRUE(StartWindowManager(why)) << why;
    EXPECT_TRUE(heard(Manager::Window, true, 2));
    EXPECT_FALSE(watch->TakeChange(Manager::Compositing));
    EXPECT_EQ(woken, 2);

    struct Taken {
        ~Taken() { XSetWorkArea(nullptr); }
    } taken;
    const TRect panel{0, 30, 400, 300};
    while (watch->TakeWorkAreaChange()) {
    }
    ASSERT_TRUE(XSetWorkArea(&panel));
    EXPECT_TRUE(PumpUntil([&] { return watch->TakeWorkAreaChange(); }));
    EXPECT_EQ(woken, 2) << "a change of the work area wakes nothing";

    StopWindowManager();
    EXPECT_TRUE(heard(Manager::Window, false, 3));
    StopCompositor();
    EXPECT_TRUE(heard(Manager::Compositing, false, 4));
    EXPECT_EQ(woken, 4);
}

TEST_F(OnX11, APostFromAnotherThreadEndsTheServerWait) { ExpectAPostFromAnotherThreadEndsTheWait(); }

TEST(OnX11Choice, WithAnXDisplayTheProgramGetsRealWindowsOnX11) {
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    ScopedEnv headless("BMS_HEADLESS", nullptr);
    std::unique_ptr<DisplayBackend> display = OpenRealDisplay();
    ASSERT_TRUE(display);
    EXPECT_EQ(static_cast<SdlBackend*>(display.get())->VideoDriver(), "x11");
}

}  // namespace
}  // namespace tarvel
