// The frame the window system draws around a top-level window with a
// caption when no window manager does: its size around the client asked,
// its parts under the pointer, its close button, and the change as a manager
// comes and goes.

#include "WinsysFixture.h"

namespace tarvel {
namespace {

class OwnFrameTests : public WinsysTest {
protected:
    void SetUp() override {
        WinsysTest::SetUp();
        backend->SetWindowManager(false);
        Pump();
    }
    // What the frame's parts are under a point of the window.
    static LRESULT HitAt(HWND h, int x, int y) {
        const TRect r = WindowRect(h);
        return SendMessage(h, WM_NCHITTEST, 0, PointToLParam(TPoint{r.left + x, r.top + y}));
    }
    static TRect ClientOnScreen(HWND h) {
        TRect c = ClientRect(h);
        MapWindowPoints(h, nullptr, c);
        return c;
    }
};

// The border and caption of each kind of window, with the client kept at
// the size asked, as a window manager's frame keeps it.
TEST_F(OwnFrameTests, ACaptionedWindowIsFramedAroundTheClientItAskedFor) {
    const struct Case {
        const char* kind;
        DWORD style, exStyle;
        int border, caption;
    } cases[] = {
        {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, 3, 19},
        {"sizable", WS_OVERLAPPEDWINDOW, 0, 4, 19},
        {"tool window", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, 3, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        HWND h = Create(c.style | WS_VISIBLE, Bounds(100, 80, 200, 120), nullptr, {}, c.exStyle);
        EXPECT_EQ(ClientRect(h), Rect(0, 0, 200, 120));
        EXPECT_EQ(WindowRect(h), Bounds(100, 80, 200 + 2 * c.border, 120 + 2 * c.border + c.caption));
        EXPECT_EQ(HitAt(h, 40, c.border + c.caption / 2), HTCAPTION);
        EXPECT_EQ(HitAt(h, 200 + 2 * c.border - c.border - 6, c.border + c.caption / 2), HTCLOSE);
        EXPECT_EQ(HitAt(h, 40, c.border + c.caption + 10), HTCLIENT);
        // Whatever frames it, the display is asked to.
        EXPECT_TRUE(backend->SurfaceInfo(h).decorated);
        DestroyWindow(h);
    }
    // A window without a caption stays as it was.
    HWND plain = Create(WS_POPUP | WS_VISIBLE, Bounds(10, 10, 50, 40));
    EXPECT_EQ(ClientRect(plain), Rect(0, 0, 50, 40));
}

// A manager that comes takes the frame over, one that goes hands it back:
// the client stays where it is on the screen, at its size, each time.
TEST_F(OwnFrameTests, TheFrameComesOffAndBackAroundTheClientAsAManagerComesAndGoes) {
    HWND h = Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, Bounds(100, 80, 200, 120), nullptr, {},
                    WS_EX_DLGMODALFRAME);
    const TRect client = ClientOnScreen(h);
    const TRect framed = WindowRect(h);
    backend->SetWindowManager(true);
    Pump();
    EXPECT_EQ(WindowRect(h), client);
    EXPECT_EQ(ClientOnScreen(h), client);
    backend->SetWindowManager(false);
    Pump();
    EXPECT_EQ(WindowRect(h), framed);
    EXPECT_EQ(ClientOnScreen(h), client);
}

// A press on the close button closes the window when it is let go there;
// slid off before it is let go, it closes nothing.
TEST_F(OwnFrameTests, TheCloseButtonClosesTheWindowWhenThePressIsLetGoOnIt) {
    for (const bool slidOff : {true, false}) {
        SCOPED_TRACE(slidOff ? "slid off" : "let go on it");
        HWND h = Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, Bounds(100, 80, 200, 120), nullptr,
                        {}, WS_EX_DLGMODALFRAME);
        Pump();
        const TRect r = WindowRect(h);
        const TPoint close{r.right - 3 - 8, r.top + 3 + 9};
        backend->MouseMove(close);
        backend->MouseDown(close);
        backend->MouseMove(TPoint{close.x + 1, close.y});
        const TPoint release = slidOff ? TPoint{close.x - 60, close.y} : close;
        backend->MouseMove(release);
        backend->MouseUp(release);
        Pump();
        EXPECT_EQ(IsWindow(h), slidOff);
        EXPECT_EQ(GetCapture(), nullptr);
        if (IsWindow(h)) DestroyWindow(h);
    }
}

// The second press of a double click on the close button is tracked as the
// first: the button shows pushed while it is held, and a release there asks
// the window to close again (this one refuses, as a form that may not close).
TEST_F(OwnFrameTests, TheSecondPressOfADoubleClickOnTheCloseButtonIsTrackedAsTheFirst) {
    TPoint close;
    std::vector<uint32_t> unpushed;
    int closeAsked = 0, pushedShown = 0;
    auto look = [&] {
        const std::unique_ptr<Surface> screen = backend->ScreenPixels();
        std::vector<uint32_t> pixels;
        for (int y = close.y - 5; y <= close.y + 5; ++y)
            for (int x = close.x - 6; x <= close.x + 6; ++x) pixels.push_back(screen->Pixel(x, y));
        return pixels;
    };
    // Each press is let go once the frame has shown the button pushed.
    HWND h = Create(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, Bounds(100, 80, 200, 120), nullptr,
        [&](HWND w, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
            if (m == WM_CLOSE) {
                ++closeAsked;
                return 0;
            }
            if (m != WM_NCPAINT || unpushed.empty()) return std::nullopt;
            DefWindowProc(w, m, wp, lp);
            if (look() != unpushed) {
                ++pushedShown;
                backend->MouseUp(close);
            }
            return 0;
        },
        WS_EX_DLGMODALFRAME);
    Pump();
    const TRect r = WindowRect(h);
    close = TPoint{r.right - 3 - 8, r.top + 3 + 9};
    unpushed = look();
    backend->MouseMove(close);
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press == 1 ? "first press" : "second press");
        backend->MouseDown(close);
        Pump();
        EXPECT_EQ(pushedShown, press);
        if (pushedShown < press) {
            backend->MouseUp(close);
            Pump();
        }
        EXPECT_EQ(closeAsked, press);
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// A drag by the caption moves the window with every step of the pointer.
TEST_F(OwnFrameTests, ADragByTheCaptionMovesTheWindow) {
    HWND h = Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, Bounds(100, 80, 200, 120), nullptr, {},
                    WS_EX_DLGMODALFRAME);
    Pump();
    const TRect start = WindowRect(h);
    const TPoint press{start.left + 40, start.top + 12};
    backend->MouseMove(press);
    backend->MouseDown(press);
    for (int i = 1; i <= 5; ++i) backend->MouseMove(TPoint{press.x + 7 * i, press.y + 3 * i});
    backend->MouseUp(TPoint{press.x + 35, press.y + 15});
    Pump();
    EXPECT_EQ(WindowRect(h), Bounds(start.left + 35, start.top + 15, start.Width(), start.Height()));
}

}  // namespace
}  // namespace tarvel
