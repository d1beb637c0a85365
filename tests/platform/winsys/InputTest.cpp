// Mouse routing, capture, tracking, double clicks, the default move loop,
// focus and the keyboard.

#include "WinsysFixture.h"
#include "platform/winsys/Backend.h"

namespace tarvel {
namespace {

class InputTests : public WinsysTest {
protected:
    // A visible top-level window at (100, 100) with two children side by side.
    void BuildTree() {
        // Bounds are x, y, width and height, a child's relative to its parent: a covers screen
        // 110..159 by 110..159 and b covers 200..249 by 110..159, so (135, 135) is on a and (235,
        // 135) on b.
        parent = Create(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, Bounds(100, 100, 200, 150));
        // Each child asks for a leave message after every move, takes the capture on a press and
        // gives it back on the release, so tests see capture and leave messages without further
        // setup.
        auto child = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_MOUSEMOVE) {
                TRACKMOUSEEVENT tme;
                tme.dwFlags = TME_LEAVE;
                tme.hwndTrack = h;
                TrackMouseEvent(&tme);
            }
            if (m == WM_LBUTTONDOWN) SetCapture(h);
            if (m == WM_LBUTTONUP && GetCapture() == h) ReleaseCapture();
            return std::nullopt;
        };
        a = Create(WS_CHILD | WS_VISIBLE, Bounds(10, 10, 50, 50), parent, child);
        b = Create(WS_CHILD | WS_VISIBLE, Bounds(100, 10, 50, 50), parent, child);
        // Pump delivers the creation and show messages, and clearing the log after keeps them out
        // of every test's trace.
        Pump();
        log.clear();
    }

    // Keeps, in log order, only the mouse and cursor messages of the two children, dropping the
    // parent's and any other kinds.
    std::vector<std::pair<HWND, UINT>> MouseTrace() const {
        static const std::vector<UINT> kinds{
            WM_NCHITTEST, WM_SETCURSOR,     WM_MOUSEMOVE,      WM_MOUSELEAVE,  WM_LBUTTONDOWN,
            WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_CAPTURECHANGED, WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN};
        std::vector<std::pair<HWND, UINT>> out;
        for (const Logged& l : log)
            if ((l.hwnd == a || l.hwnd == b) && std::find(kinds.begin(), kinds.end(), l.msg) != kinds.end())
                out.emplace_back(l.hwnd, l.msg);
        return out;
    }

    HWND parent = nullptr, a = nullptr, b = nullptr;
};

TEST_F(InputTests, AScriptedMouseSequenceGivesTheMessagesInOrder) {
    BuildTree();
    backend->MouseMove(TPoint{135, 135});  // over a
    backend->MouseMove(TPoint{235, 135});  // over b: a is left
    backend->MouseDown(TPoint{235, 135});  // b takes the capture
    backend->MouseMove(TPoint{20, 30});    // far outside every window
    backend->MouseUp(TPoint{20, 30});
    Pump();
    // The move to b reaches b before a hears it was left. While b holds the capture, the move and
    // the release go straight to it without hit test or cursor messages. The release ends the
    // capture, and b is then told it was left.
    std::vector<std::pair<HWND, UINT>> expected{
        {a, WM_NCHITTEST},      {a, WM_SETCURSOR},   {a, WM_MOUSEMOVE},  {b, WM_NCHITTEST},
        {b, WM_SETCURSOR},      {b, WM_MOUSEMOVE},   {a, WM_MOUSELEAVE}, {b, WM_NCHITTEST},
        {b, WM_SETCURSOR},      {b, WM_LBUTTONDOWN}, {b, WM_MOUSEMOVE},  {b, WM_LBUTTONUP},
        {b, WM_CAPTURECHANGED}, {b, WM_MOUSELEAVE},  // the capture is gone and the mouse is elsewhere
    };
    EXPECT_EQ(MouseTrace(), expected);
    // The captured messages are in b's client coordinates, outside it too.
    const Logged* up = Last(b, WM_LBUTTONUP);
    ASSERT_TRUE(up);
    // b's client origin is screen (200, 110), so (20, 30) becomes (-180, -80).
    EXPECT_EQ(PointFromLParam(up->lParam), (TPoint{20 - 200, 30 - 110}));
    EXPECT_EQ(GetCapture(), nullptr);
}

// A capture that ends while later moves still wait in the queue: the move it
// makes tells the windows where the mouse is now, not where it was at the
// release, so the window last told of the mouse is the one under it.
TEST_F(InputTests, ACaptureEndedBeforeLaterMovesAreReadLeavesTheMouseWhereItIs) {
    BuildTree();
    backend->MouseMove(TPoint{235, 135});  // over b
    backend->MouseDown(TPoint{235, 135});  // b takes the capture
    backend->MouseUp(TPoint{235, 135});    // and lets it go
    backend->MouseMove(TPoint{135, 135});  // on over a before any of it is read
    Pump();
    // Collects the order in which the children were told of moves, including any move made when
    // the capture ends.
    std::vector<HWND> moved;
    for (const Logged& l : log)
        if (l.msg == WM_MOUSEMOVE && (l.hwnd == a || l.hwnd == b)) moved.push_back(l.hwnd);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.back(), a) << "the last move went to the window the mouse has left";
    EXPECT_TRUE(Messages(a, {WM_MOUSELEAVE}).empty()) << "a was left while the mouse stays on it";
}

// Another program took the keyboard while the hand's moves still wait: a
// look that leaves the mouse queued (a menu being readied) still takes the
// change of activation, so a capture taken after it is not ended by it.
TEST_F(InputTests, ALookThatLeavesTheMouseQueuedTakesAnEarlierLossOfTheKeyboard) {
    BuildTree();
    SetActiveWindow(parent);
    Pump();
    backend->MouseMove(TPoint{135, 135});
    // The move is queued first and the change of activation after it.
    QueueAppActivation(parent, false);
    MSG m;
    // The three ranges cover everything but the non-client mouse range
    // WM_NCMOUSEMOVE..WM_NCMBUTTONDBLCLK and the client range WM_MOUSEFIRST..WM_MOUSELAST, so the
    // move stays queued while the activation change is dispatched.
    while (PeekMessage(&m, nullptr, 0, WM_NCMOUSEMOVE - 1, PM_REMOVE) ||
           PeekMessage(&m, nullptr, WM_NCMBUTTONDBLCLK + 1, WM_MOUSEFIRST - 1, PM_REMOVE) ||
           PeekMessage(&m, nullptr, WM_MOUSELAST + 1, 0xFFFFFFFF, PM_REMOVE))
        DispatchMessage(&m);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // Taken after the activation change was read; Pump then delivers the waiting move, which must
    // neither end the capture nor be dropped.
    SetCapture(a);
    Pump();
    EXPECT_EQ(GetCapture(), a) << "a loss of the keyboard older than the capture ended it";
    EXPECT_FALSE(Messages(a, {WM_MOUSEMOVE}).empty()) << "the move was lost";
}

TEST_F(InputTests, DoubleClicksNeedTheClassStyleTimeAndPlace) {
    BuildTree();
    // Each case gives the milliseconds between two clicks, the horizontal offset of the second and
    // whether they make a double click; the cases put the time limit between 100 and 600 ms and
    // the distance limit between 2 and 5 pixels.
    struct Case {
        uint32_t gapMs;
        int dx;
        bool doubled;
    } cases[] = {{100, 0, true}, {100, 2, true}, {600, 0, false}, {100, 5, false}};
    for (const Case& c : cases) {
        log.clear();
        backend->AdvanceClock(2000);  // forget earlier clicks
        backend->Click(TPoint{135, 135});
        Pump();
        backend->AdvanceClock(c.gapMs);
        backend->Click(TPoint{135 + c.dx, 135});
        Pump();
        bool doubled = !Messages(a, {WM_LBUTTONDBLCLK}).empty();
        EXPECT_EQ(doubled, c.doubled) << c.gapMs << " ms, " << c.dx << " px";
    }
}

TEST_F(InputTests, LookingAtInputWithOtherFiltersChangesNothing) {
    BuildTree();
    backend->Click(TPoint{135, 135});
    MSG m;
    // Filters that the click does not pass, and a look that leaves it queued.
    EXPECT_FALSE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
    // A keyboard-only range excludes mouse messages.
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    // PM_NOREMOVE shows the press but leaves it queued.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_EQ(m.message, WM_LBUTTONDOWN);
    Pump();
    // After the looks, the press and release arrive once each, and the peek did not turn the press
    // into a double click.
    EXPECT_EQ(Messages(a, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(InputTests, TheWheelGoesToTheFocusWindowAndUpToItsParents) {
    BuildTree();
    SetFocus(a);
    // The wheel is over b, yet it goes to the focus window a, and a, which leaves it unhandled,
    // passes it on to parent.
    backend->Wheel(TPoint{235, 135}, -WHEEL_DELTA);
    Pump();
    const Logged* wheel = Last(parent, WM_MOUSEWHEEL);
    ASSERT_TRUE(wheel);
    EXPECT_EQ(Messages(a, {WM_MOUSEWHEEL}).size(), 1u);
    EXPECT_TRUE(Messages(b, {WM_MOUSEWHEEL}).empty());
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel->wParam), -WHEEL_DELTA);
    // The wheel message carries screen coordinates, not the client coordinates of the window it
    // reaches.
    EXPECT_EQ(PointFromLParam(wheel->lParam), (TPoint{235, 135}));
}

TEST_F(InputTests, DisabledChildrenLetTheirParentHaveTheClickAndDisabledFormsSwallowIt) {
    BuildTree();
    EnableWindow(a, false);
    backend->Click(TPoint{135, 135});
    Pump();
    // A disabled a gets not even the hit test; the press goes to parent, under it.
    EXPECT_TRUE(Messages(a, {WM_NCHITTEST, WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(Messages(parent, {WM_LBUTTONDOWN}).size(), 1u);

    EnableWindow(parent, false);
    log.clear();
    backend->Click(TPoint{235, 135});
    Pump();
    // With parent disabled, its enabled child b gets nothing either, and the log holds no press or
    // release at all.
    EXPECT_TRUE(Messages(nullptr, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
}

// A press on a window disabled by a dialog it owns, which another window
// has covered, brings the dialog to the front and activates it; the press
// itself is swallowed.
TEST_F(InputTests, APressOnAWindowDisabledByItsDialogBringsTheDialogForward) {
    HWND owner = Create(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 400, 300));
    HWND dialog = Create(WS_POPUP | WS_VISIBLE, Bounds(100, 100, 150, 100), owner);
    HWND other = Create(WS_POPUP | WS_VISIBLE, Bounds(80, 80, 200, 150));
    SetActiveWindow(dialog);
    EnableWindow(owner, false);
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Pump();
    // other now covers the dialog, which lies wholly inside it.
    ASSERT_EQ(GetTopWindow(nullptr), other);
    log.clear();
    // (20, 20) lies on the owner alone, outside both other and the dialog.
    backend->Click(TPoint{20, 20});
    Pump();
    EXPECT_EQ(GetTopWindow(nullptr), dialog);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_TRUE(Messages(nullptr, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
}

TEST_F(InputTests, TransparentHitTestsPassToTheWindowBelow) {
    BuildTree();
    // glass covers parent's whole client and answers every hit test with HTTRANSPARENT.
    HWND glass = Create(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 200, 150), parent,
                        [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                            if (m == WM_NCHITTEST) return HTTRANSPARENT;
                            return std::nullopt;
                        });
    BringWindowToTop(glass);
    // Placed above a and b, so it is hit-tested first.
    SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    log.clear();
    backend->Click(TPoint{135, 135});
    Pump();
    // The down, and the move that follows the end of a's capture; the up
    // went to a as it held the capture.
    EXPECT_EQ(Messages(glass, {WM_NCHITTEST}).size(), 2u);
    EXPECT_TRUE(Messages(glass, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(Messages(a, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(InputTests, NonClientHitsGiveNonClientMessagesInScreenCoordinates) {
    HWND framed = Create(WS_POPUP | WS_VISIBLE, Bounds(300, 300, 100, 100), nullptr,
                         [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                             // The window's top edge is at screen y 300, so screen y below 320 is
                             // the caption band.
                             if (m == WM_NCHITTEST && GET_Y_LPARAM(l) < 320) return HTCAPTION;
                             if (m == WM_NCLBUTTONDOWN) return 0;  // handled: no move loop
                             return std::nullopt;
                         });
    Pump();
    log.clear();
    backend->MouseDown(TPoint{350, 310});
    Pump();
    const Logged* down = Last(framed, WM_NCLBUTTONDOWN);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->wParam, static_cast<WPARAM>(HTCAPTION));
    // Non-client messages carry screen coordinates, here the press point itself.
    EXPECT_EQ(PointFromLParam(down->lParam), (TPoint{350, 310}));
    backend->MouseUp(TPoint{350, 310});
    // The second press comes at the same clock time and place, so it pairs with the first.
    backend->MouseDown(TPoint{350, 310});
    Pump();
    EXPECT_EQ(Messages(framed, {WM_NCLBUTTONDBLCLK}).size(), 1u);  // no class style needed
}

TEST_F(InputTests, TheDefaultProcedureMovesAndSizesUntilTheButtonIsReleased) {
    HWND h = Create(WS_POPUP | WS_VISIBLE | WS_THICKFRAME, Bounds(300, 300, 200, 100), nullptr,
                    [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
                        // The caption band is screen y 304 to 319; elsewhere the default hit test
                        // with the thick frame applies.
                        if (m == WM_NCHITTEST && GET_Y_LPARAM(l) < 320 && GET_Y_LPARAM(l) >= 304)
                            return HTCAPTION;
                        return std::nullopt;
                    });
    Pump();
    backend->MouseDown(TPoint{350, 310});
    backend->MouseMove(TPoint{360, 330});
    backend->MouseMove(TPoint{380, 350});
    backend->MouseUp(TPoint{380, 350});
    Pump();
    // The drag moves the mouse by (30, 40) from the press, so the window moves from (300, 300) to
    // (330, 340); the moves and the release are read by the default move loop, which runs between
    // the enter and exit messages.
    EXPECT_EQ(WindowRect(h), Bounds(330, 340, 200, 100));
    EXPECT_EQ(Messages(h, {WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
              (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
    EXPECT_EQ(GetCapture(), nullptr);

    // The bottom-right corner of the thick frame sizes, not below the minimum.
    backend->MouseDown(TPoint{529, 439});
    backend->MouseMove(TPoint{100, 100});
    backend->MouseUp(TPoint{100, 100});
    Pump();
    // Dragging that corner up and left past the window would give a negative size; the size clamps
    // to the minimum track size and the top-left corner stays.
    EXPECT_EQ(WindowRect(h),
              Bounds(330, 340, GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)));
}

TEST_F(InputTests, SysCommandMinimizeIconifiesAndKeyMenuDoesNothing) {
    HWND h = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, Bounds(0, 0, 200, 200));
    TRect before = WindowRect(h);
    // SC_KEYMENU, with a letter or with none, changes neither the iconic state nor the window
    // rect.
    SendMessage(h, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    SendMessage(h, WM_SYSCOMMAND, SC_KEYMENU, 0);
    EXPECT_FALSE(IsIconic(h));
    EXPECT_EQ(WindowRect(h), before);
    // Posted, so it takes effect only when Pump dispatches it.
    PostMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    EXPECT_TRUE(IsIconic(h));
}

TEST_F(InputTests, FocusMovesWithItsMessages) {
    HWND top = Create(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 200, 200));
    HWND e1 = Create(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 10, 10), top);
    HWND e2 = Create(WS_CHILD | WS_VISIBLE, Bounds(20, 0, 10, 10), top);
    SetFocus(e1);
    log.clear();
    // SetFocus answers the window that had the focus before.
    EXPECT_EQ(SetFocus(e2), e1);
    EXPECT_EQ(GetFocus(), e2);
    // The change sends exactly two messages, the loss before the gain, each naming the other
    // window in wParam.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].hwnd, e1);
    EXPECT_EQ(log[0].msg, WM_KILLFOCUS);
    EXPECT_EQ(reinterpret_cast<HWND>(log[0].wParam), e2);
    EXPECT_EQ(log[1].hwnd, e2);
    EXPECT_EQ(log[1].msg, WM_SETFOCUS);
    EXPECT_EQ(reinterpret_cast<HWND>(log[1].wParam), e1);
    // Hiding the focus window leaves no window with the focus.
    ShowWindow(e2, SW_HIDE);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(InputTests, KeysBecomeKeyAndCharacterMessages) {
    HWND top = Create(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 200, 200));
    HWND edit = Create(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 10, 10), top);
    SetFocus(edit);
    log.clear();
    int16_t shiftSeen = 0;
    // Set after the log is cleared; it records the Shift state that GetKeyState reports while the
    // 'A' character is handled.
    SetHandler(edit, [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CHAR && w == 'A') shiftSeen = GetKeyState(VK_SHIFT);
        return std::nullopt;
    });
    // Shift is down only around 'A', so 'A' stays capital and 'B' becomes 'b'.
    backend->KeyDown(VK_SHIFT);
    backend->PressKey('A');
    backend->KeyUp(VK_SHIFT);
    backend->PressKey('B');
    Pump();
    std::vector<WPARAM> chars;
    for (const Logged& l : log)
        if (l.hwnd == edit && l.msg == WM_CHAR) chars.push_back(l.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'A', 'b'}));
    EXPECT_LT(shiftSeen, 0);  // as of the message, not of now
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    const Logged* up = Last(edit, WM_KEYUP);
    ASSERT_TRUE(up);
    // The release message's lParam carries the transition bit of a key going up.
    EXPECT_TRUE(up->lParam & KF_UP_BIT);
}

TEST_F(InputTests, AltLetterIsASystemKeyAndReachesTheKeyboardMenu) {
    HWND top = Create(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 200, 200));
    HWND edit = Create(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 10, 10), top);
    SetFocus(edit);
    log.clear();
    // Alt held around F makes both the key message and the character message system ones.
    backend->KeyDown(VK_MENU);
    backend->PressKey('F');
    backend->KeyUp(VK_MENU);
    Pump();
    const Logged* down = Last(edit, WM_SYSKEYDOWN);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->wParam, static_cast<WPARAM>('F'));
    EXPECT_TRUE(down->lParam & KF_ALTDOWN_BIT);
    const Logged* ch = Last(edit, WM_SYSCHAR);
    ASSERT_TRUE(ch);
    // The character is lowercase because Shift was not held.
    EXPECT_EQ(ch->wParam, static_cast<WPARAM>('f'));
    // The menu command goes to the top-level window, not to edit, which had the focus, and carries
    // the letter in lParam.
    const Logged* menu = Last(top, WM_SYSCOMMAND);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->wParam, SC_KEYMENU);
    EXPECT_EQ(menu->lParam, 'f');
    EXPECT_EQ(Messages(top, {WM_SYSCOMMAND}).size(), 1u);  // Alt was not alone

    log.clear();
    // Alt pressed and released alone asks for the menu with no letter.
    backend->PressKey(VK_MENU);
    Pump();
    menu = Last(top, WM_SYSCOMMAND);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->lParam, 0);
}

// Alt is the menu key only when nothing came between its press and its
// release: a click on a window, or a button the display kept for itself (a
// window manager's Alt-drag), makes it Alt with something else.
TEST_F(InputTests, AltWithAClickOrTheDisplaysOwnDragBetweenOpensNoMenu) {
    HWND top = Create(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 200, 200));
    HWND edit = Create(WS_CHILD | WS_VISIBLE, Bounds(0, 0, 10, 10), top);
    const struct {
        const char* what;
        std::function<void()> between;
    } cases[] = {
        {"a click",
         [&] {
             // (100, 100) lies in top but outside edit.
             backend->Click(TPoint{100, 100});
         }},
        {"the display's own drag", [] { QueueAltInterrupted(); }},
    };
    for (const auto& c : cases) {
        // Each round starts with top active, edit focused and a cleared log.
        SetActiveWindow(top);
        SetFocus(edit);
        Pump();
        log.clear();
        backend->KeyDown(VK_MENU);
        // Whatever comes between marks this Alt press as used with something else.
        c.between();
        backend->KeyUp(VK_MENU);
        Pump();
        EXPECT_TRUE(Messages(top, {WM_SYSCOMMAND}).empty()) << c.what;

        // The next Alt alone is the menu key again.
        log.clear();
        // A new Alt alone shows that the interruption did not stick to later presses.
        backend->PressKey(VK_MENU);
        Pump();
        const Logged* menu = Last(top, WM_SYSCOMMAND);
        ASSERT_TRUE(menu) << c.what;
        EXPECT_EQ(menu->wParam, SC_KEYMENU) << c.what;
    }
}

TEST_F(InputTests, AltReleasedAfterAltF4OfAFormThatStaysOpenOpensNoMenu) {
    struct Case {
        const char* what;
        bool formTakesF4;  // the form handles the key itself, the default procedure never sees it
    } cases[] = {{"closed by the default procedure", false}, {"closed by the form", true}};
    for (const Case& c : cases) {
        // The form refuses WM_CLOSE, so it survives the close and the same window takes the Alt
        // press after it.
        HWND form = Create(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 200, 200), nullptr,
                           [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
                               if (m == WM_CLOSE) return 0;  // the form refuses to close
                               if (c.formTakesF4 && m == WM_SYSKEYDOWN && w == VK_F4) {
                                   SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
                                   return 0;
                               }
                               return std::nullopt;
                           });
        SetActiveWindow(form);
        Pump();
        log.clear();
        backend->KeyDown(VK_MENU);
        // F4 with Alt held: in the first case the default procedure makes SC_CLOSE of it, in the
        // second the form sends SC_CLOSE itself; either way the Alt release that follows must add
        // no SC_KEYMENU.
        backend->PressKey(VK_F4);
        backend->KeyUp(VK_MENU);
        Pump();
        std::vector<WPARAM> commands;
        for (const Logged& l : log)
            if (l.hwnd == form && l.msg == WM_SYSCOMMAND) commands.push_back(l.wParam);
        EXPECT_EQ(commands, std::vector<WPARAM>{SC_CLOSE}) << c.what;
        EXPECT_TRUE(IsWindow(form)) << c.what;

        // Alt alone still is the menu key afterwards.
        log.clear();
        backend->PressKey(VK_MENU);
        Pump();
        const Logged* menu = Last(form, WM_SYSCOMMAND);
        ASSERT_TRUE(menu) << c.what;
        EXPECT_EQ(menu->wParam, SC_KEYMENU) << c.what;
        // Destroyed so that the next case starts with a new form.
        DestroyWindow(form);
    }
}

TEST_F(InputTests, ActivationByClickAsksMouseActivate) {
    HWND first = Create(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 100, 100));
    HWND second = Create(WS_POPUP | WS_VISIBLE, Bounds(200, 0, 100, 100), nullptr,
                         [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                             // MA_NOACTIVATEANDEAT: the click does not activate second and its
                             // press is discarded; the release still arrives.
                             if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
                             return std::nullopt;
                         });
    SetActiveWindow(first);
    Pump();
    log.clear();
    backend->Click(TPoint{250, 50});
    Pump();
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_TRUE(Messages(second, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(Messages(second, {WM_LBUTTONUP}).size(), 1u);

    // SetActiveWindow takes effect at once, without Pump.
    SetActiveWindow(second);
    EXPECT_EQ(GetActiveWindow(), second);
    log.clear();
    // A click on first activates it through the mouse, so its WM_ACTIVATE carries WA_CLICKACTIVE.
    backend->Click(TPoint{50, 50});
    Pump();
    EXPECT_EQ(GetActiveWindow(), first);
    const Logged* act = Last(first, WM_ACTIVATE);
    ASSERT_TRUE(act);
    EXPECT_EQ(LOWORD(act->wParam), WA_CLICKACTIVE);
}

TEST_F(InputTests, TheCursorPositionIsNowAndTheMessagePositionIsThen) {
    BuildTree();
    backend->MouseMove(TPoint{135, 135});
    backend->MouseMove(TPoint{400, 400});
    TPoint now;
    // GetCursorPos reports the latest position fed in, though both moves are still queued.
    ASSERT_TRUE(GetCursorPos(now));
    EXPECT_EQ(now, (TPoint{400, 400}));
    MSG m;
    // The first queued message is the move to (135, 135), and its pt and GetMessagePos give where
    // the mouse was when that move was queued.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.pt, (TPoint{135, 135}));
    EXPECT_EQ(GetMessagePos(), (TPoint{135, 135}));
}

TEST_F(InputTests, SetCursorPicksTheShapeOfTheHit) {
    HWND h = Create(WS_POPUP | WS_VISIBLE, Bounds(0, 0, 100, 100), nullptr,
                    [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                        // Every point of the window claims the bottom-right sizing border.
                        if (m == WM_NCHITTEST) return HTBOTTOMRIGHT;
                        return std::nullopt;
                    });
    (void)h;
    backend->MouseMove(TPoint{50, 50});
    Pump();
    // The default handling of the cursor message maps HTBOTTOMRIGHT to the diagonal sizing shape.
    EXPECT_EQ(backend->CursorShape(), IDC_SIZENWSE);
}

}  // namespace
}  // namespace tarvel
