// Windows, classes, procedures, subclassing, properties, creation and
// destruction.

#include "WinsysFixture.h"

namespace tarvel {
namespace {

using WindowTests = WinsysTest;

TEST_F(WindowTests, CreationSendsItsMessagesInOrder) {
    HWND h = Create(WS_POPUP, Bounds(10, 10, 100, 50));
    ASSERT_TRUE(h);
    // Only the listed messages are compared. A window created without WS_VISIBLE stays hidden.
    EXPECT_EQ(Messages(h, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_FALSE(IsWindowVisible(h));
}

// A procedure that answers WM_CREATE with -1 makes creation return null.
TEST_F(WindowTests, CreateFailsWhenTheProcedureRefuses) {
    HWND refused = Create(WS_POPUP, Bounds(0, 0, 10, 10), nullptr,
                          [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                              if (m == WM_CREATE) return -1;
                              return std::nullopt;
                          });
    EXPECT_EQ(refused, nullptr);
    // The refused window is still taken down: WM_DESTROY and then WM_NCDESTROY are logged under a
    // null handle.
    EXPECT_EQ(Messages(nullptr, {WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    // An unregistered class name gives null.
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr), nullptr);
}

// WM_DESTROY goes down the tree with the parent first, and WM_NCDESTROY comes back up with the
// deepest child first.
TEST_F(WindowTests, DestroyReachesChildrenAfterTheirParent) {
    HWND top = Create(WS_POPUP, Bounds(0, 0, 100, 100));
    HWND child = Create(WS_CHILD, Bounds(0, 0, 10, 10), top);
    HWND grandChild = Create(WS_CHILD, Bounds(0, 0, 5, 5), child);
    // Clearing the log keeps the creation messages out of the comparison.
    log.clear();
    EXPECT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> seen;
    for (const Logged& l : log)
        if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY) seen.emplace_back(l.hwnd, l.msg);
    std::vector<std::pair<HWND, UINT>> expected{{top, WM_DESTROY},        {child, WM_DESTROY},
                                                {grandChild, WM_DESTROY}, {grandChild, WM_NCDESTROY},
                                                {child, WM_NCDESTROY},    {top, WM_NCDESTROY}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(grandChild));
    // A handle that is already destroyed cannot be destroyed again, so the call returns false.
    EXPECT_FALSE(DestroyWindow(top));
}

// A popup given a parent handle becomes its owned window: GW_OWNER and GetParent both return the
// owner, and destroying the owner destroys the popup.
TEST_F(WindowTests, OwnedWindowsDieWithTheirOwner) {
    HWND owner = Create(WS_OVERLAPPEDWINDOW, Bounds(0, 0, 200, 200));
    HWND popup = Create(WS_POPUP, Bounds(0, 0, 50, 50), owner);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    EXPECT_EQ(GetParent(popup), owner);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup));
}

TEST_F(WindowTests, WindowDataIsStoredAndReadBack) {
    HWND h = Create(WS_POPUP | WS_CAPTION, Bounds(0, 0, 100, 100));
    SetWindowLongPtr(h, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_USERDATA), 1234);
    // Frame bits are stored for the frames to read; visibility is not set this way.
    LONG_PTR style = GetWindowLongPtr(h, GWL_STYLE);
    // Setting WS_VISIBLE through GWL_STYLE stores the bit but does not show the window.
    SetWindowLongPtr(h, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_CAPTION)) | WS_VISIBLE);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_FALSE(IsWindowVisible(h));
    SetWindowLongPtr(h, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_EXSTYLE), static_cast<LONG_PTR>(WS_EX_TOOLWINDOW));

    // Text round-trips as UTF-8, the non-ASCII letter included.
    EXPECT_TRUE(SetWindowText(h, "Caption ü"));
    EXPECT_EQ(GetWindowText(h), "Caption ü");
    EXPECT_EQ(GetClassName(h), "Recorder");

    // Property names ignore case. RemoveProp returns the value it removed, and a missing property
    // reads as 0.
    EXPECT_TRUE(SetProp(h, "Owner", 77));
    EXPECT_EQ(GetProp(h, "OWNER"), 77);
    EXPECT_EQ(RemoveProp(h, "owner"), 77);
    EXPECT_EQ(GetProp(h, "Owner"), 0);
}

// A style that changes is announced before and after; the window may
// amend the new one first. A value that changes nothing says nothing.
TEST_F(WindowTests, AChangedStyleIsAnnouncedAndMayBeAmendedFirst) {
    HWND h = Create(WS_POPUP | WS_CAPTION, Bounds(0, 0, 100, 100));
    std::vector<std::pair<DWORD, DWORD>> changing, changed;
    SetHandler(h, [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_STYLECHANGING && m != WM_STYLECHANGED) return std::nullopt;
        // lParam points to the STYLESTRUCT, and wParam says which long is changing, GWL_STYLE or
        // GWL_EXSTYLE.
        auto* s = reinterpret_cast<STYLESTRUCT*>(l);
        (m == WM_STYLECHANGING ? changing : changed).emplace_back(static_cast<DWORD>(w), s->styleOld);
        (m == WM_STYLECHANGING ? changing : changed).emplace_back(static_cast<DWORD>(w), s->styleNew);
        // No sunken edge on this window.
        if (m == WM_STYLECHANGING && w == static_cast<WPARAM>(GWL_EXSTYLE)) s->styleNew &= ~WS_EX_CLIENTEDGE;
        // The handler may edit styleNew during WM_STYLECHANGING, and the edited value is what gets
        // stored and announced afterwards.
        return 0;
    });
    const DWORD ex = WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE;
    // SetWindowLongPtr returns the previous extended style, which was 0.
    EXPECT_EQ(SetWindowLongPtr(h, GWL_EXSTYLE, ex), 0);
    EXPECT_EQ(GetWindowLongPtr(h, GWL_EXSTYLE), static_cast<LONG_PTR>(WS_EX_TOOLWINDOW));
    const DWORD gwlEx = static_cast<DWORD>(GWL_EXSTYLE), gwlStyle = static_cast<DWORD>(GWL_STYLE);
    // WM_STYLECHANGING sees the requested value with WS_EX_CLIENTEDGE in it; WM_STYLECHANGED sees
    // the amended one without it.
    EXPECT_EQ(changing, (std::vector<std::pair<DWORD, DWORD>>{{gwlEx, 0}, {gwlEx, ex}}));
    EXPECT_EQ(changed, (std::vector<std::pair<DWORD, DWORD>>{{gwlEx, 0}, {gwlEx, WS_EX_TOOLWINDOW}}));

    changing.clear(), changed.clear();
    const DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
    SetWindowLongPtr(h, GWL_STYLE, style & ~WS_CAPTION);
    EXPECT_EQ(changing,
              (std::vector<std::pair<DWORD, DWORD>>{{gwlStyle, style}, {gwlStyle, style & ~WS_CAPTION}}));
    EXPECT_EQ(changed, changing);
    // The log holds two messages for each of the two changes, so four in all.
    EXPECT_EQ(Messages(h, {WM_STYLECHANGING, WM_STYLECHANGED}).size(), 4u);

    // The same value again: nothing changes, nothing is said.
    SetWindowLongPtr(h, GWL_STYLE, style & ~WS_CAPTION);
    SetWindowLongPtr(h, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    // The count is still four, because writing the same values again sends nothing.
    EXPECT_EQ(Messages(h, {WM_STYLECHANGING, WM_STYLECHANGED}).size(), 4u);
}

TEST_F(WindowTests, FindWindowExWalksTheChildrenByClassAndText) {
    WNDCLASS spin;
    // The class procedure only forwards to DefWindowProc; the test needs just the class name.
    spin.lpfnWndProc =
        MakeWindowProc([](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); });
    spin.lpszClassName = "Spinner";
    ASSERT_TRUE(RegisterClass(spin));
    HWND top = Create(WS_POPUP, Bounds(0, 0, 100, 100));
    HWND plain = Create(WS_CHILD, Bounds(0, 0, 10, 10), top);
    HWND first = CreateWindowEx(0, "Spinner", "a", WS_CHILD, 0, 0, 5, 5, top);
    HWND second = CreateWindowEx(0, "Spinner", "b", WS_CHILD, 0, 0, 5, 5, top);
    HWND grandChild = CreateWindowEx(0, "Spinner", "a", WS_CHILD, 0, 0, 5, 5, plain);
    ASSERT_TRUE(first && second && grandChild);
    // Children come top of the z-order first: the latest made is on top.
    struct Case {
        HWND parent, after;
        const char* cls;
        const char* text;
        HWND expected;
    } cases[] = {
        {top, nullptr, "spinner", "", second},  // the class name ignores case
        {top, second, "SPINNER", "", first},
        {top, first, "Spinner", "", nullptr},
        {top, nullptr, "Spinner", "a", first},
        {top, nullptr, "", "", second},
        {top, nullptr, "Recorder", "", plain},
        {top, grandChild, "Spinner", "", nullptr},  // not a direct child
        {plain, nullptr, "Spinner", "", grandChild},
        {top, nullptr, "Unknown", "", nullptr},
    };
    // A null "after" starts at the top child, and a given one resumes just past it. Empty class
    // and text match any window, and only direct children of the parent are searched.
    for (const Case& c : cases)
        EXPECT_EQ(FindWindowEx(c.parent, c.after, c.cls, c.text), c.expected)
            << c.cls << " after " << c.after;
    // The Spinner windows are destroyed before their class is unregistered.
    DestroyWindow(top);
    UnregisterClass("Spinner");
}

TEST_F(WindowTests, MessageOnlyWindowRunsAnyCallable) {
    int themeChanges = 0;
    // AllocateMessageWindow accepts a capturing callable, so the handler can count into a local
    // variable.
    HWND hidden = AllocateMessageWindow([&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_THEMECHANGED) return ++themeChanges;
        return DefWindowProc(h, m, w, l);
    });
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(IsWindowVisible(hidden));
    // The message window never appears at a screen point.
    EXPECT_EQ(WindowFromPoint(TPoint{0, 0}), nullptr);
    // SendMessage returns the handler's result, which is the count after its first increment.
    EXPECT_EQ(SendMessage(hidden, WM_THEMECHANGED, 0, 0), 1);
    PostMessage(hidden, WM_THEMECHANGED, 0, 0);
    Pump();
    // The posted message runs only once Pump dispatches it, which brings the count to 2.
    EXPECT_EQ(themeChanges, 2);
    EXPECT_TRUE(DestroyWindow(hidden));
}

// A message posted to a window that is then destroyed is dropped, while another window's posted
// message is still delivered, and posting to the dead handle returns false.
TEST_F(WindowTests, PostedMessagesToADestroyedWindowVanish) {
    HWND popup = Create(WS_POPUP, Bounds(0, 0, 10, 10));
    HWND other = Create(WS_POPUP, Bounds(0, 0, 10, 10));
    PostMessage(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessage(other, WM_USER, 1, 0);
    DestroyWindow(popup);
    log.clear();
    Pump();
    EXPECT_TRUE(Messages(popup, {WM_KEYDOWN}).empty());
    EXPECT_EQ(Messages(other, {WM_USER}).size(), 1u);
    EXPECT_FALSE(PostMessage(popup, WM_USER, 0, 0));
}

// Subclassing as the frames do it: each hook saves the procedure it replaced
// and chains to it. A hook leaves by restoring what it saved, but only while
// it is still on top; otherwise it stays in the chain and only passes on.
struct Hook {
    // The trace is shared by both hooks and the window, so it records the order in which they are
    // called.
    std::vector<std::string>* trace;
    std::string name;
    // saved is the procedure this hook replaced and forwards to, and mine is the procedure this
    // hook installed.
    WNDPROC saved = nullptr;
    WNDPROC mine = nullptr;
    // Once Detach has run, the hook stops tracing but still forwards, so it can stay in the middle
    // of the chain.
    bool active = true;

    void Attach(HWND h) {
        // MakeWindowProc turns the capturing lambda into a WNDPROC that can be installed; every
        // message is forwarded to the saved procedure.
        mine = MakeWindowProc([this](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_USER && active) trace->push_back(name);
            return CallWindowProc(saved, hw, m, w, l);
        });
        // SetWindowLongPtr returns the procedure being replaced, which becomes the next link in
        // the chain.
        saved = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(mine)));
    }
    void Detach(HWND h) {
        active = false;
        // Restoring is done only while this hook is on top; if it were restored under another
        // hook, the hooks above it would be cut out of the chain.
        if (GetWindowLongPtr(h, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(mine))
            SetWindowLongPtr(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(saved));
    }
    // The procedure is freed here, so the window must be destroyed before the hooks go out of
    // scope.
    ~Hook() { FreeWindowProc(mine); }
};

TEST_F(WindowTests, TwoHooksChainInOrderAndUnhookingTheInnerKeepsTheChain) {
    std::vector<std::string> trace;
    HWND h = Create(WS_POPUP, Bounds(0, 0, 10, 10), nullptr,
                    [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                        if (m == WM_USER) trace.push_back("window");
                        return std::nullopt;
                    });
    WNDPROC original = GetWindowProc(h);
    Hook first{&trace, "first"}, second{&trace, "second"};
    first.Attach(h);
    second.Attach(h);
    // Each hook saves whatever was on top when it attached: the first saves the window's own
    // procedure, and the second saves the first hook.
    EXPECT_EQ(first.saved, original);
    EXPECT_EQ(second.saved, first.mine);

    SendMessage(h, WM_USER, 0, 0);
    // The outer hook runs first, and each hook passes the message down to the one below it.
    EXPECT_EQ(trace, (std::vector<std::string>{"second", "first", "window"}));

    // The inner hook leaves while the outer one sits above it.
    first.Detach(h);
    // The first hook was not on top, so the window keeps the second hook and the first stays in
    // the chain, forwarding without tracing.
    EXPECT_EQ(GetWindowProc(h), second.mine);
    trace.clear();
    SendMessage(h, WM_USER, 0, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"second", "window"}));

    // The outer hook leaves and puts back what it saved; the chain still
    // ends at the window's own procedure.
    second.Detach(h);
    // The second hook puts back first.mine, which still forwards to the original procedure.
    EXPECT_EQ(GetWindowProc(h), first.mine);
    trace.clear();
    SendMessage(h, WM_USER, 0, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"window"}));
    DestroyWindow(h);  // before the hooks go
}

TEST_F(WindowTests, AFreedProcedureFallsBackToTheDefault) {
    HWND h = Create(WS_POPUP, Bounds(0, 0, 10, 10));
    WNDPROC gone = MakeWindowProc([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 99; });
    FreeWindowProc(gone);
    // Calling a freed procedure falls back to the default handling, which answers 0 for WM_USER
    // instead of 99.
    EXPECT_EQ(CallWindowProc(gone, h, WM_USER, 0, 0), 0);
    // A value that is not a made procedure is refused: the call returns 0 and the window keeps its
    // procedure.
    EXPECT_EQ(SetWindowLongPtr(h, GWL_WNDPROC, 12345), 0);  // not a procedure: refused
    EXPECT_NE(GetWindowProc(h), nullptr);
}

TEST_F(WindowTests, AProcedureReplacedDuringItsOwnCallFinishesSafely) {
    HWND h = Create(WS_POPUP, Bounds(0, 0, 10, 10));
    WNDPROC original = GetWindowProc(h);
    // The temporary procedure swaps the original back in during its own call and then forwards to
    // it.
    WNDPROC temporary = MakeWindowProc([&](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        SetWindowProc(hw, original);
        return CallWindowProc(original, hw, m, w, l) + 5;
    });
    SetWindowProc(h, temporary);
    FreeWindowProc(temporary);  // only the window keeps it now
    // The default answer to WM_USER is 0, so the 5 comes from the temporary's own addition, which
    // still runs after it has been unhooked and freed.
    EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 5);
    EXPECT_EQ(GetWindowProc(h), original);
}

}  // namespace
}  // namespace tarvel
