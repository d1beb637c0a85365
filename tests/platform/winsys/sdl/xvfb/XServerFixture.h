#pragma once
// An Xvfb of our own on a free display, and real input through its XTest
// extension. X's headers stay in XServerFixture.cpp: their macros clash with
// everything.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/winsys/WinTypes.h"

struct SDL_Window;
union _XEvent;

namespace tarvel {

class SdlBackend;

// The test servers' screen: width x height x depth.
inline constexpr const char* kXvfbScreen = "1024x768x24";
// Starts Xvfb and sets DISPLAY for this process; false, with the reason,
// when it cannot start.
bool StartXvfb(std::string& why, const char* screen = kXvfbScreen);
// Another server beside it, for a test that ends it: its display name; the
// test's DISPLAY is left alone.
bool LaunchXvfb(pid_t& pid, std::string& display, std::string& why, const char* screen = kXvfbScreen);
void StopXvfb();
// The body of an X server test program's main after InitGoogleTest: runs the
// tests on an Xvfb of their own on SDL's X11 driver; answers 77 (skipped)
// naming `what` where there is no Xvfb, 1 when one is there and does not start.
int RunTestsOnXvfb(const char* what, const char* screen = kXvfbScreen);
// SDL's X11 driver on the server. The server can be slow to take a new
// client right after the last test's connection closed, on a loaded
// machine: it is asked for fifteen seconds. Null, with the reason, after that.
std::unique_ptr<SdlBackend> OpenX11Backend(std::string& error);

// Input as a user makes it, through the server.
bool XMovePointer(int x, int y);
bool XButton(int button, bool down);           // 1 left, 2 middle, 3 right
bool XKey(const char* keysymName, bool down);  // "a", "Alt_L", "F4" ...
// A click (`times` clicks: 2 a double click) and a stroke of keys (each
// pressed in the order given, then let go in the reverse order: {"Shift_L",
// "a"}) reach the server in one piece, so the program has every release in
// hand before anything could take the button or key for held down (an
// arrow's repeat, the server's own key repeat), however long a loaded
// machine keeps the test from running between them.
bool XClick(int button, int times = 1);
bool XKeyStroke(const std::vector<const char*>& keysymNames);
// One move of a hand: a button (1 left, 2 middle, 3 right) or a key (a
// keysym's name) going down or up; a paced hand rests `afterMs` before it.
struct XStroke {
    int button = 0;
    const char* key = nullptr;
    bool down = true;
    unsigned afterMs = 0;
    // Instead of a button or a key: the pointer moves to (x, y) on the screen.
    bool moves = false;
    int x = 0, y = 0;
};
inline XStroke XMoveTo(int x, int y, unsigned afterMs = 0) {
    XStroke s;
    s.afterMs = afterMs;
    s.moves = true;
    s.x = x;
    s.y = y;
    return s;
}
// Presses, keys and releases that reach the server in one piece, in the
// order given, as a quick hand's do while another client holds the server.
bool XStrokes(const std::vector<XStroke>& strokes);
// A hand on a connection of its own that keeps its own pace: its strokes go
// to the server at once, and the server takes each one `afterMs` after the
// one before it (XTest's delay), however long the program and the test are
// kept from running meanwhile, as a person's hand is.
class XPacedHand {
public:
    // Null, with the reason, when the server takes no client.
    static std::unique_ptr<XPacedHand> Start(std::string& why);
    ~XPacedHand();
    XPacedHand(const XPacedHand&) = delete;
    XPacedHand& operator=(const XPacedHand&) = delete;
    // Hands the strokes over and returns at once; false when one names no key.
    bool Play(const std::vector<XStroke>& strokes);
    // The server has taken every stroke played so far.
    bool Done();

private:
    XPacedHand() = default;
    void* display_ = nullptr;              // ::Display*
    unsigned long window_ = 0, mark_ = 0;  // ::Window, ::Atom
    unsigned played_ = 0, taken_ = 0;
};
// How many presses of the button the test has sent, clicks included.
unsigned XPressesSent(int button);
// What an input method hands the program, through SDL's event queue: the
// text being composed with the cursor after `cursor` characters (empty text
// gives the composition up), and the text entered.
bool SdlComposition(const char* utf8, int cursor);
bool SdlCommittedText(const char* utf8);
// Gives the keyboard to the window, as a window manager would.
bool XGiveFocus(SDL_Window* window);
// Another client holds the keyboard (an active grab, as a screen locker or
// another program's open menu does) until it is let go again; false when
// the server refused.
bool XGrabKeyboardElsewhere(bool hold);
// Some client holds the keyboard by an active grab; asked without taking it.
bool XKeyboardHeldByAClient();
// The server's clock has moved on: what a client asks as of now from here
// on is later than every event the server made before.
bool XServerClockMovesOn();
// The server's clock has gone `ms` past where it stood at the call: what
// a window manager weighs against the user's last action it saw (openbox
// keeps a new window from the keyboard only within half a second of it).
bool XServerClockPasses(unsigned ms);
// The server gives the keyboard to no window, as when it starts: its input
// focus follows the pointer (PointerRoot), and no window is named active
// on the root window (_NET_ACTIVE_WINDOW) for a manager that starts.
bool XKeyboardToNobody();
// The server gives the keyboard to the window: its input focus is that window.
bool XHasInputFocus(SDL_Window* window);
// The server's input focus: None (0), PointerRoot (1) or a window's id.
unsigned long XInputFocus();
// How a person reads it: "None", "PointerRoot", or the window's id in hex.
std::string XInputFocusName();
// The server gives the keyboard to nobody at all: its input focus is None,
// as a window that held it with nothing to revert to leaves it.
bool XKeyboardToNone();
// Another program beside the tool: a plain window at `place` (screen
// coordinates) on a connection of its own, which sets no input focus, and
// notes each key the server hands it. One that `takesKeyboard` gives itself
// the keyboard on each press on its window, as of the press (as many
// programs do), as it reads its events (TakeKeys).
class XOtherClient {
public:
    // Null, with the reason, when the server takes no client or shows no window.
    static std::unique_ptr<XOtherClient> Start(const TRect& place, std::string& why,
                                               bool takesKeyboard = false);
    ~XOtherClient();
    XOtherClient(const XOtherClient&) = delete;
    XOtherClient& operator=(const XOtherClient&) = delete;
    // The names of the keys pressed on it since the last call ("a", "Return"), oldest first.
    std::vector<std::string> TakeKeys();
    // Brought to the front, as a click on it does without a window manager.
    bool Raise();
    // Gives itself the keyboard on its own, as a program does that starts or
    // is called up from afar; another client's grab of the keyboard does
    // not stop it.
    bool TakeKeyboard();
    // Holds the keyboard for its window (an active grab, as its own open
    // menu does) until let go again; false when the server refused.
    bool GrabKeyboard(bool hold);
    unsigned long Window() const { return window_; }

private:
    XOtherClient() = default;
    void* display_ = nullptr;  // ::Display*
    unsigned long window_ = 0;
};
// A window manager's hold of a press on a window it gives the keyboard to
// on a click: a passive grab of the left button on the window that freezes
// the pointer at the press (GrabModeSync), on a connection of its own,
// until Replay hands the press on to the window as though never grabbed.
// The keyboard is not frozen: keys typed meanwhile reach the window before
// the press.
class XPressHold {
public:
    // Null, with the reason, when the server takes no client or refuses the grab.
    static std::unique_ptr<XPressHold> Start(SDL_Window* window, std::string& why);
    ~XPressHold();
    XPressHold(const XPressHold&) = delete;
    XPressHold& operator=(const XPressHold&) = delete;
    // The press has come to the hold: its server time, or 0 before it.
    unsigned long Held();
    // Hands the held press on, and holds no later one.
    bool Replay();

private:
    XPressHold() = default;
    void* display_ = nullptr;  // ::Display*
    unsigned long window_ = 0;
    unsigned long pressTime_ = 0;
};
// Another program's window at `place` (screen coordinates), mapped on top
// and given the keyboard, as a click on another program does; hidden again
// by XHideOtherWindow (the test's next windows would be behind it).
bool XFocusOtherWindow(const TRect& place);
void XHideOtherWindow();
// Moves and sizes the window from outside, as a window manager, a tiling
// layout or a keyboard maximise does (screen coordinates).
bool XConfigureFromOutside(SDL_Window* window, const TRect& bounds);
// Takes the window off the screen and maps it again from outside, telling
// it no iconic state (WM_STATE), as a window manager that ends does: it
// unmaps the windows it framed, then hands them back mapped.
bool XUnmapAndMap(SDL_Window* window);
// The desktop's work area as a panel or a window manager sets it on the
// root window (_NET_WORKAREA); null takes it away.
bool XSetWorkArea(const TRect* area);
// A compositing manager (xcompmgr, without shadows or fading) on the
// server, started and waited for until it owns _NET_WM_CM_S0; false, with
// the reason, when it cannot run. Stopped with StopCompositor, and at the
// server's end.
bool StartCompositor(std::string& why);
void StopCompositor();
// Stops the compositing manager however the test that started it ends.
struct CompositorStopper {
    ~CompositorStopper() { StopCompositor(); }
};
// A window manager (openbox, with the tests' own settings) on the server,
// started and waited for until it owns WM_S0; false, with the reason, when
// it cannot run. Stopped with StopWindowManager, and at the server's end.
bool StartWindowManager(std::string& why);
// The same with a rule of the user's that starts each window titled
// `title` iconic.
bool StartWindowManagerStartingIconic(std::string& why, const char* title);
void StopWindowManager();
// Another window manager takes over from the running one, as `openbox
// --replace` does: the old one hands its windows back and ends, the new one
// takes them. False, with the reason, when it did not come to own WM_S0.
bool ReplaceWindowManager(std::string& why);
// The window manager ends at once (SIGKILL), as one that crashes: the
// server hands its windows back.
void KillWindowManager();
// The window manager stops answering (SIGSTOP), as one too busy or hung:
// what it holds stays as it is until it ends (KillWindowManager).
void HoldWindowManager();
// Stops the window manager however the test that started it ends.
struct WindowManagerStopper {
    ~WindowManagerStopper() { StopWindowManager(); }
};
// Asks the window manager to change the window's state, as a pager, a task
// bar or a user's tool does (_NET_WM_STATE to the root window): `action` 0
// removes, 1 adds, 2 toggles `state` and `second` ("_NET_WM_STATE_MAXIMIZED_VERT" ...).
bool XAskWindowState(SDL_Window* window, long action, const char* state, const char* second = nullptr);
// Asks the window manager to iconify the window (WM_CHANGE_STATE), as a task
// bar or a keyboard shortcut does.
bool XAskIconify(SDL_Window* window);
// Asks the window manager to bring the window to the front, restored when
// it is iconified (_NET_ACTIVE_WINDOW), as a task bar does.
bool XAskActivate(SDL_Window* window);
// A window manager manages the window (it keeps its WM_STATE), and so hears
// what is asked of it.
bool XManaged(SDL_Window* window);
// The window manager has handled everything asked of it so far (a window's
// map and whether it gives it the keyboard included): it answers a question
// asked after them (_NET_REQUEST_FRAME_EXTENTS). False when it does not
// within the server's time.
bool XManagerCaughtUp();
// The window's _NET_WM_USER_TIME; -1 without one.
long XUserTime(SDL_Window* window);
// The window manager keeps the window iconified (its WM_STATE).
bool XIconic(SDL_Window* window);
// The smallest and largest sizes the window tells a window manager
// (WM_NORMAL_HINTS); a size not told is 0 x 0. False when it cannot be read.
bool XSizeLimits(SDL_Window* window, TSize& least, TSize& most);
// The visual's depth a window was made with on the server; 0 without one.
int XWindowDepth(SDL_Window* window);
// The window's _NET_WM_STATE property as atom names ("_NET_WM_STATE_ABOVE"
// ...): what the window manager is to keep for a window being mapped.
std::vector<std::string> XWindowStates(SDL_Window* window);
// What the window manager lets be done to the window: its
// _NET_WM_ALLOWED_ACTIONS as atom names ("_NET_WM_ACTION_MAXIMIZE_HORZ" ...).
std::vector<std::string> XAllowedActions(SDL_Window* window);

// What the window tells a window manager its frame may offer: the
// functions of its _MOTIF_WM_HINTS (move 4, size 2, minimize 8, maximize
// 16, close 32); -1 when it tells none.
long XFrameFunctions(SDL_Window* window);

// The window tells a window manager it is shown for `owner`'s window
// (WM_TRANSIENT_FOR).
bool XTransientFor(SDL_Window* window, SDL_Window* owner);
// The kind of window it tells a window manager: the first atom's name of its
// _NET_WM_WINDOW_TYPE ("_NET_WM_WINDOW_TYPE_DIALOG" ...), empty without one.
std::string XWindowType(SDL_Window* window);
// A window manager's frame holds the window: its parent is not the root
// window. A manager that ends, or is killed, hands it back to the root.
bool XInManagerFrame(SDL_Window* window);
// The server shows `upper` above `lower`: their top-level windows (a window
// manager's frames around them) compared in the root window's stacking order.
bool XStackedAbove(SDL_Window* upper, SDL_Window* lower);

// What clients ask the window manager about a mapped window's state, heard
// as a window manager hears it (_NET_WM_STATE client messages to the root
// window), on a connection of its own.
class XWindowStateRequests {
public:
    // Null, with the reason, when the server takes no client.
    static std::unique_ptr<XWindowStateRequests> Start(std::string& why);
    ~XWindowStateRequests();
    XWindowStateRequests(const XWindowStateRequests&) = delete;
    XWindowStateRequests& operator=(const XWindowStateRequests&) = delete;

    struct Request {
        long action = 0;    // 0 remove, 1 add, 2 toggle
        std::string state;  // the state's atom name
        bool operator==(const Request&) const = default;
    };
    // The requests about `window` heard since the last call, oldest first.
    std::vector<Request> Take(SDL_Window* window);

private:
    XWindowStateRequests() = default;
    void* display_ = nullptr;  // ::Display*
    std::vector<std::pair<unsigned long, Request>> heard_;
};
// The sizes the server gives a window one after the other, heard as any
// client hears them (ConfigureNotify), on a connection of its own.
class XWindowSizes {
public:
    // Null, with the reason, when the server takes no client.
    static std::unique_ptr<XWindowSizes> Start(SDL_Window* window, std::string& why);
    ~XWindowSizes();
    XWindowSizes(const XWindowSizes&) = delete;
    XWindowSizes& operator=(const XWindowSizes&) = delete;
    // The sizes given since the last call, oldest first.
    std::vector<TSize> Take();

private:
    XWindowSizes() = default;
    void* display_ = nullptr;  // ::Display*
    unsigned long window_ = 0;
};
// The least of window managers, on a connection and a thread of its own: it
// takes every map request (SubstructureRedirect on the root window), notes
// the owner the window tells at that moment (WM_TRANSIENT_FOR), and maps it;
// other requests are done as asked. What a real manager reads to place and
// stack a dialog is what the window told before it asked to be mapped.
class XMapRequests {
public:
    // How it answers. `LosesFirst`: the first map each window asks is lost,
    // as a manager that is still starting loses it; one not asked again
    // within 10 s is mapped all the same (Rescued), so that a program
    // waiting for it goes on. `Late`: it hears every request and answers
    // none, as a manager busy elsewhere, until the program has asked two
    // more things of it since a window's first map (asked again, or
    // anything else), or 5 s have passed; then it answers them in turn.
    enum class Answers { AtOnce, LosesFirst, Late };
    // Null, with the reason, when the server takes no client or another
    // manager runs.
    static std::unique_ptr<XMapRequests> Start(std::string& why, Answers answers = Answers::AtOnce);
    ~XMapRequests();
    XMapRequests(const XMapRequests&) = delete;
    XMapRequests& operator=(const XMapRequests&) = delete;
    // The windows asked to be mapped so far, each with the owner's window it
    // told as it asked (0: none), oldest first.
    std::vector<std::pair<unsigned long, unsigned long>> Heard() const;
    // A lost map was made only by the rescue.
    bool Rescued() const { return rescued_; }

private:
    XMapRequests() = default;
    void Serve();
    void RescueLost();

    void Answer(const ::_XEvent& ev);
    // The requests held unanswered by a late manager, and since when.
    bool Holding() const;

    void* display_ = nullptr;  // ::Display*
    Answers answers_ = Answers::AtOnce;
    std::vector<::_XEvent> held_;
    std::chrono::steady_clock::time_point holdingSince_;
    mutable std::mutex mutex_;
    std::vector<std::pair<unsigned long, unsigned long>> heard_;
    // Windows whose map was lost and not asked again, with when.
    std::map<unsigned long, std::chrono::steady_clock::time_point> lost_;
    std::atomic<bool> rescued_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
// What every client asks of the server, as the server itself records it
// (its RECORD extension) from the start on, on connections of its own: each
// grab of the server (XGrabServer), and each request to be sent key events
// on the root window, as every key of every program is (core ones, or the
// input extension's, raw ones too). Each is told by its client: the base of
// that client's ids.
class XProtocolRecord {
public:
    // Null, with the reason, when the server takes no client or records nothing.
    static std::unique_ptr<XProtocolRecord> Start(std::string& why);
    ~XProtocolRecord();
    XProtocolRecord(const XProtocolRecord&) = delete;
    XProtocolRecord& operator=(const XProtocolRecord&) = delete;
    // The clients that grabbed the server, one for each grab, oldest first:
    // every request the server took before the call is in. False when the
    // record does not catch up within the server's time.
    bool ServerGrabs(std::vector<unsigned long>& clients);
    // The clients that asked for key events on the root window, one for each
    // request, as ServerGrabs.
    bool KeysAskedOnTheRoot(std::vector<unsigned long>& clients);
    // The client that made the window (or any resource).
    unsigned long ClientOf(unsigned long resource) const;
    // The window manager's client (the owner of WM_S0); 0 without one.
    unsigned long ManagerClient() const;

private:
    XProtocolRecord() = default;
    static void Intercept(char* self, void* data);
    void Heard(const unsigned char* request, size_t length, unsigned long client);
    bool CaughtUp();

    void* control_ = nullptr;  // ::Display*
    void* data_ = nullptr;     // ::Display*: the record's own
    unsigned long context_ = 0;
    unsigned long controlClient_ = 0;  // the markers' sender
    unsigned long root_ = 0;
    int inputOpcode_ = -1;
    bool started_ = false;
    unsigned markersSent_ = 0, markersSeen_ = 0;
    std::vector<unsigned long> grabs_, keysAsked_;
};

// The server's id of the window (0 without one).
unsigned long XWindowId(SDL_Window* window);

// The window's _NET_WM_ICON: width, height, then 0xAARRGGBB pixels; empty
// when it has none.
std::vector<unsigned long> XWindowIcon(SDL_Window* window);
// The frame a window manager put around the window (_NET_FRAME_EXTENTS:
// left, right, top, bottom); empty when none has told it.
std::vector<unsigned long> XFrameExtents(SDL_Window* window);
// Some client has made the atom on the server (atoms live as long as it).
bool XAtomMade(const char* name);
// The server shows the window (mapped, and its ancestors too).
bool XViewable(SDL_Window* window);
// How many popup menus (_NET_WM_WINDOW_TYPE_POPUP_MENU) the server shows, any program's.
int XPopupMenusShown();
// Where the server shows the window on the screen, asked of the server
// itself (a window manager's frame moves it inside its own).
TRect XPlaceOnScreen(SDL_Window* window);
// The same by the server's id of the window, for a thread of the test's own
// that asks nothing of SDL.
TRect XPlaceOnScreen(unsigned long window);

// Another client that holds the server (XGrabServer) as a screenshot tool or
// a window manager does: while it holds, the program's X calls that need the
// server wait inside it, whatever thread makes them. Each Hold is served on
// the holder's own thread, so the program's thread runs on into the hold.
class XServerHolder {
public:
    // Null, with the reason, when the server takes no client.
    static std::unique_ptr<XServerHolder> Start(std::string& why);
    ~XServerHolder();
    XServerHolder(const XServerHolder&) = delete;
    XServerHolder& operator=(const XServerHolder&) = delete;
    // Grabs the server for `ms`, `afterMs` from now or after the hold still
    // running.
    void Hold(unsigned ms, unsigned afterMs = 0);
    // As Hold, and the holder's own hand makes `strokes` `strokesAtMs` into
    // the hold: the server sends what they do to the program meanwhile, and
    // answers the program's questions only after the hold.
    void HoldAndMove(unsigned ms, std::vector<XStroke> strokes, unsigned strokesAtMs);
    // Every hold asked for has been released.
    bool Released() const { return released_.load() == asked_.load(); }
    // When each hold ended, on the steady clock, oldest first.
    std::vector<std::chrono::steady_clock::time_point> Releases();

private:
    XServerHolder() = default;
    void Serve();

    void* display_ = nullptr;  // ::Display*
    std::mutex mutex_;
    std::condition_variable wake_;
    struct Asked {
        unsigned ms = 0, afterMs = 0;
        std::vector<XStroke> strokes;
        unsigned strokesAtMs = 0;
    };
    std::vector<Asked> holds_;
    std::vector<std::chrono::steady_clock::time_point> releases_;
    bool stop_ = false;
    std::atomic<unsigned> asked_{0}, released_{0};
    std::thread thread_;
};

// A notification area of the test's own, as a desktop's panel keeps one:
// a window at `place` on a connection of its own that owns
// _NET_SYSTEM_TRAY_S0 and embeds (XEmbed) every icon that asks to dock,
// `iconSize` square side by side from its left. It serves on a thread of
// its own; gone, it hands its icons back to the root window.
class XTrayHost {
public:
    // Null, with the reason, when the server takes no client.
    static std::unique_ptr<XTrayHost> Start(const TRect& place, int iconSize, std::string& why);
    ~XTrayHost();
    XTrayHost(const XTrayHost&) = delete;
    XTrayHost& operator=(const XTrayHost&) = delete;

    struct Icon {
        unsigned long window = 0;
        bool xembedInfo = false;  // it carried _XEMBED_INFO when it asked
        TRect place;              // on the screen
    };
    // The icons embedded now, in the order they came.
    std::vector<Icon> Icons() const;
    // The icon window's _NET_WM_NAME (else WM_NAME).
    std::string IconName(unsigned long window) const;

private:
    XTrayHost() = default;
    void Serve();

    TRect place_;
    int size_ = 0;
    void* display_ = nullptr;  // ::Display*
    unsigned long host_ = 0;
    mutable std::mutex mutex_;
    std::vector<Icon> icons_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Asks the owner of the CLIPBOARD selection for `target` ("TARGETS",
// "image/png" ...) as another program would, from a window of a connection
// of its own, taking INCR transfers; the bytes, or false (with the reason)
// when it is refused or does not come within fifteen seconds. TARGETS comes
// back as the atom names, one per line. `inPieces` hears whether INCR was used.
bool XReadClipboard(const std::string& target, std::vector<unsigned char>& out, std::string& why,
                    bool* inPieces = nullptr);
// Another program takes the CLIPBOARD selection (and holds it with nothing
// to give) until the next call or the end of the process.
bool XTakeClipboard();

// The cursor the server shows now, as the XFixes extension hands it out:
// its size, its hot spot and 0xAARRGGBB pixels. False when it cannot tell.
struct XCursorPicture {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    std::vector<uint32_t> pixels;
};
bool XCurrentCursor(XCursorPicture& out);

}  // namespace tarvel
