/*
 * Runs a headless X server for the tests and acts as every other client around the program: it
 * starts Xvfb and points DISPLAY at it, fakes input through XTest, starts, replaces and stops a
 * compositing manager and a window manager, and reads back what the server holds about SDL's
 * windows. Most free functions share one lazily opened input connection (gInput) and its clock
 * window, so they work only between StartXvfb and StopXvfb. Each helper object that must be a
 * client of its own opens its own connection and closes it in its destructor. Those that serve on
 * a thread of their own stop and join it first. Waits are bounded by kServerWait, and most actions
 * end with an XSync, so the server has handled every request sent before a test looks.
 */
#include "XServerFixture.h"

#include "platform/winsys/sdl/SdlBackend.h"

// Before X's headers, whose macros would break it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XI2proto.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/record.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace tarvel {

namespace {

// Pid of the Xvfb child; -1 when none runs. StopXvfb kills and reaps it only when it is positive.
pid_t gServer = -1;
// Pid of the compositing manager, -1 when none; StopManager sets it back to -1 once the process is
// reaped.
pid_t gCompositor = -1;
// Pid of the window manager, -1 when none; ReplaceWindowManager moves it to the new process and
// KillWindowManager clears it.
pid_t gWindowManager = -1;
// Empty when no file is written; StopWindowManager unlinks the file and clears the name, while
// KillWindowManager leaves both.
std::string gWindowManagerConfig;  // the window manager's settings file while it runs
::Display* gInput = nullptr;
::Window gClock = None;  // gInput's window whose property changes tell the server's time
// Presses sent, by button number.
std::map<int, unsigned> gPresses;

::Display* InputDisplay() {
    // Opened on first use and kept until StopXvfb. A failed open leaves it null, so the next call
    // tries again, and every caller checks for null.
    if (!gInput) gInput = XOpenDisplay(nullptr);
    return gInput;
}

// How long the server, or a client of it, may take to answer on a loaded
// two-core machine.
constexpr std::chrono::seconds kServerWait{15};

// Asks `done` until it holds or the server's time has passed; true when it
// held.
bool PollUntil(const std::function<bool()>& done) {
    // The deadline is fixed before the first ask, so done() is asked at least once even with no
    // time left. It is then asked every 20 ms, about 750 times in 15 s when it is quick.
    for (const auto end = std::chrono::steady_clock::now() + kServerWait;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// XSync blocks until the server has handled every request queued so far, keeping queued events
// (False). It always returns true so it can close a chain of && after the requests it waits for.
bool Done(::Display* d) {
    XSync(d, False);
    return true;
}

// The key that types the keysym of that name ("a", "Alt_L" ...); 0 when none does.
KeyCode KeyOf(::Display* d, const char* keysymName) {
    // An unknown name gives NoSymbol, and a keysym no key of the server's keymap types gives 0
    // from XKeysymToKeycode, so both come out as 0.
    const KeySym sym = XStringToKeysym(keysymName);
    return sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
}

// Whether an executable of that name is on PATH.
bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    // The loop runs while from <= size, so a trailing colon yields one more, empty entry. Empty
    // entries mean the current directory, as shells read them. Example: "/usr/bin::" tries
    // "/usr/bin", "." and "."; an unset PATH tries "." alone.
    for (size_t from = 0; from <= dirs.size();) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos) to = dirs.size();
        const std::string dir = to > from ? dirs.substr(from, to - from) : ".";
        if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        from = to + 1;
    }
    return false;
}

}  // namespace

// Starts Xvfb with -displayfd aimed at a pipe and reads the display number it writes, ending in a
// newline. On success pid holds the child and display is ":" plus the number. When the server ends
// or stays silent, the child is killed, reaped and pid set to -1; a failed fork leaves pid
// negative.
bool LaunchXvfb(pid_t& pid, std::string& display, std::string& why, const char* screen) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe";
        return false;
    }
    pid = fork();
    if (pid < 0) {
        why = "cannot fork";
        return false;
    }
    if (pid == 0) {
        // A test run that dies takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        // The pipe is made without close-on-exec, so this write end survives the exec, and its
        // number goes to the server as text.
        std::string fd = std::to_string(fds[1]);
        // Only the server's error output is silenced; a failed open leaves it as it was.
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDERR_FILENO);
        // -displayfd: the server picks a free display and writes its number.
        // -noreset: a server resets when its last client leaves, and resets
        // the connection of a test that opens the display meanwhile
        // (ECONNRESET, "x11 not available"); suites without a test input
        // connection leave it clientless between tests.
        // -extension GLX: nothing here draws with GL, and the GL stack's
        // start moves the server onto every core in turn to learn their
        // caches; on busy cores that took it over 30 s to start.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               "-noreset", "-extension", "GLX", static_cast<char*>(nullptr));
        // Reached only when the exec failed; 127 is the shell's status for a command not found.
        // _exit skips the exit handlers copied from the test program.
        _exit(127);
    }
    // Closing the parent's copy of the write end lets read return 0 as soon as the server ends
    // without writing, instead of waiting out the poll.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Reads until a newline arrives; each poll waits at most 30 s, so a server that writes nothing
    // fails after 30 s and one that ends early fails at its end.
    while (number.find('\n') == std::string::npos && poll(&p, 1, 30000) == 1) {
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        // 0 is end of file (the server ended), and negative is a read error; either leaves the
        // loop with no newline.
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        why = "Xvfb ended or gave no display number within 30 s";
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return false;
    }
    // Everything from the newline on is dropped: "99\n" gives ":99".
    number.erase(number.find('\n'));
    display = ":" + number;
    return true;
}

// Keeps the child in gServer and sets DISPLAY, replacing any set before, so every later
// XOpenDisplay(nullptr) and SDL's X11 driver reach this server.
bool StartXvfb(std::string& why, const char* screen) {
    std::string display;
    if (!LaunchXvfb(gServer, display, why, screen)) return false;
    setenv("DISPLAY", display.c_str(), 1);
    return true;
}

// The managers go first, while the server still answers StopManager's selection checks. Closing
// the input connection destroys the clock window, so gClock is reset with it. The server is reaped
// last, so no zombie is left.
void StopXvfb() {
    StopWindowManager();
    StopCompositor();
    if (gInput) XCloseDisplay(gInput);
    gInput = nullptr;
    gClock = None;
    if (gServer > 0) {
        kill(gServer, SIGTERM);
        int status = 0;
        waitpid(gServer, &status, 0);
    }
    gServer = -1;
}

// Returns the tests' result; 77 with a SKIPPED line when Xvfb is not on PATH; 1 when it is there
// and did not start.
int RunTestsOnXvfb(const char* what, const char* screen) {
    // The build lists the suites of every test program, on machines with no Xvfb too.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    std::string why;
    if (!StartXvfb(why, screen)) {
        // Skipped only where there is no Xvfb; one that is there and does not
        // start is a failure, not tests quietly left out.
        if (!OnPath("Xvfb")) {
            std::printf("SKIPPED: no X server for %s: %s\n", what, why.c_str());
            return 77;
        }
        std::printf("FAILED: the X server for %s did not start: %s\n", what, why.c_str());
        return 1;
    }
    // Set after DISPLAY, so every backend a test opens uses X11 on this server whatever other
    // video drivers exist.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const int result = RUN_ALL_TESTS();
    // One server serves every test of the run, together with its input connection and whatever
    // managers are still running.
    StopXvfb();
    return result;
}

bool XMovePointer(int x, int y) {
    ::Display* d = InputDisplay();
    // Screen -1 means the pointer's current screen, and CurrentTime means no delay. The && chain
    // skips the sync when the fake fails.
    return d && XTestFakeMotionEvent(d, -1, x, y, CurrentTime) && Done(d);
}

bool XButton(int button, bool down) {
    ::Display* d = InputDisplay();
    // The press is counted before it is sent, even when the fake then fails; releases are not
    // counted.
    if (d && down) ++gPresses[button];
    return d && XTestFakeButtonEvent(d, static_cast<unsigned>(button), down ? True : False, CurrentTime) &&
           Done(d);
}

// Sends `times` clicks as press and release pairs. Once one fake fails, ok stays false and no more
// are sent, yet the loop's increment still raises gPresses by `times`.
bool XClick(int button, int times) {
    ::Display* d = InputDisplay();
    if (!d) return false;
    // Queued by Xlib and sent with the sync, together.
    bool ok = true;
    for (int i = 0; i < times; ++i, ++gPresses[button])
        ok = ok && XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, CurrentTime) &&
             XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, CurrentTime);
    // Done is called first, so the fakes already queued reach the server even when a later one
    // failed.
    return Done(d) && ok;
}

// operator[] adds a zero entry for a button never pressed.
unsigned XPressesSent(int button) { return gPresses[button]; }

// Fills `out` with the cursor the server shows now, read through XFixes; false with no connection,
// no XFixes extension or no image.
bool XCurrentCursor(XCursorPicture& out) {
    ::Display* d = InputDisplay();
    int event = 0, error = 0;
    if (!d || !XFixesQueryExtension(d, &event, &error)) return false;
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (!image) return false;
    out.width = image->width;
    out.height = image->height;
    out.xhot = image->xhot;
    out.yhot = image->yhot;
    // The pixels come as longs, one ARGB value in the low 32 bits of each.
    out.pixels.assign(image->pixels, image->pixels + static_cast<size_t>(image->width) * image->height);
    // The image is one Xlib allocation, freed once its fields are copied.
    XFree(image);
    return true;
}

bool XKey(const char* keysymName, bool down) {
    ::Display* d = InputDisplay();
    if (!d) return false;
    const KeyCode code = KeyOf(d, keysymName);
    // A name without a key gives code 0 and sends nothing.
    return code && XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime) && Done(d);
}

// Presses the keys in order and releases them in reverse, as a chord: {"Control_L", "c"} sends
// Control down, c down, c up, Control up. Every name is resolved first, so an unknown one sends
// nothing at all.
bool XKeyStroke(const std::vector<const char*>& keysymNames) {
    ::Display* d = InputDisplay();
    if (!d) return false;
    std::vector<KeyCode> codes;
    for (const char* name : keysymNames) {
        const KeyCode code = KeyOf(d, name);
        if (!code) return false;
        codes.push_back(code);
    }
    bool ok = true;
    for (KeyCode code : codes) ok = ok && XTestFakeKeyEvent(d, code, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        ok = ok && XTestFakeKeyEvent(d, *it, False, CurrentTime);
    // The sync runs before ok is read, so fakes already queued are sent even after a failure.
    return Done(d) && ok;
}

namespace {

// Queues the strokes on the connection, each with its rest before it
// (XTest's delay, kept by the server); false when one names no key.
bool QueueStrokes(::Display* d, const std::vector<XStroke>& strokes) {
    // Each stroke is a move when `moves` is set, else a key when `key` is named, else a button.
    // afterMs is the delay XTest has the server wait before playing it. Once ok is false, the &&
    // skips the remaining fakes, but button presses are still counted.
    bool ok = true;
    for (const XStroke& s : strokes) {
        if (s.moves) {
            ok = ok && XTestFakeMotionEvent(d, -1, s.x, s.y, s.afterMs);
        } else if (s.key) {
            const KeyCode code = KeyOf(d, s.key);
            // An unknown key name gives code 0, which fails ok and sends nothing for that stroke.
            ok = ok && code && XTestFakeKeyEvent(d, code, s.down ? True : False, s.afterMs);
        } else {
            if (s.down) ++gPresses[s.button];
            ok = ok &&
                 XTestFakeButtonEvent(d, static_cast<unsigned>(s.button), s.down ? True : False, s.afterMs);
        }
    }
    return ok;
}

}  // namespace

// Plays the strokes on the shared input connection. Done returns once the server has handled them,
// and a connection's later requests wait behind its paced strokes, as XPacedHand's comments note.
bool XStrokes(const std::vector<XStroke>& strokes) {
    ::Display* d = InputDisplay();
    if (!d) return false;
    // Queued by Xlib and sent with the sync, together.
    const bool ok = QueueStrokes(d, strokes);
    return Done(d) && ok;
}

// A connection of its own, so paced strokes never hold back the shared input connection. Its
// window and atom are made before any stroke, and the sync makes sure the server has both before
// Start returns.
std::unique_ptr<XPacedHand> XPacedHand::Start(std::string& why) {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        why = "the server takes no client";
        return nullptr;
    }
    std::unique_ptr<XPacedHand> hand(new XPacedHand);
    hand->display_ = d;
    // A window of its own, never shown, whose property changes tell the hand
    // how far the server has come.
    hand->window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, hand->window_, PropertyChangeMask);
    // Asked now: asked behind paced strokes, it would wait out their pace.
    hand->mark_ = XInternAtom(d, "TARVEL_PACED_HAND", False);
    XSync(d, False);
    return hand;
}

XPacedHand::~XPacedHand() {
    if (display_) XCloseDisplay(static_cast<::Display*>(display_));
}

// Queues the strokes and then a property change behind them. The server takes a connection's
// requests in order, so the change, and the notice Done counts, comes after the last stroke.
// XFlush sends without waiting, so Play returns while the strokes still play.
bool XPacedHand::Play(const std::vector<XStroke>& strokes) {
    auto* d = static_cast<::Display*>(display_);
    const bool ok = QueueStrokes(d, strokes);
    // Taken after the strokes: its notice comes once they are all done.
    const unsigned char none = 0;
    // One byte, replaced each time; its value does not matter, only the notice.
    XChangeProperty(d, window_, mark_, XA_INTEGER, 8, PropModeReplace, &none, 1);
    XFlush(d);
    // played_ counts calls to Play, which Done compares with the notices received.
    ++played_;
    return ok;
}

// Reads only what the server has already sent, without blocking, and counts each PropertyNotify.
// After two Plays and one notice it returns false; a later call that reads the second returns
// true. Events of other types are dropped.
bool XPacedHand::Done() {
    auto* d = static_cast<::Display*>(display_);
    while (XPending(d)) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == PropertyNotify) ++taken_;
    }
    return taken_ == played_;
}

namespace {

::Window XWindowOf(SDL_Window* window) {
    // SDL_VERSION fills the version field that SDL_GetWindowWMInfo requires before it answers.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // 0 for a null window, a window SDL cannot describe, or one not on X11; every caller treats 0
    // as no window.
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}

// Where a window is asked to be, under a window manager too.
void AskPlace(::Display* d, ::Window w, const TRect& place) {
    XSizeHints hints{};
    // USPosition and USSize mark the place as chosen by the user, which a window manager takes
    // over one a program picks for itself.
    hints.flags = USPosition | USSize;
    hints.x = place.left;
    hints.y = place.top;
    hints.width = place.Width();
    hints.height = place.Height();
    XSetWMNormalHints(d, w, &hints);
}

}  // namespace

bool XGiveFocus(SDL_Window* window) {
    ::Display* d = InputDisplay();
    ::Window w = XWindowOf(window);
    if (!d || !w) return false;
    // RevertToParent: when the window becomes unviewable, the focus passes to its parent.
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    return Done(d);
}

// Hands the keyboard to whatever window is under the pointer, and clears the root's active-window
// note so a manager started later focuses nothing stale.
bool XKeyboardToNobody() {
    ::Display* d = InputDisplay();
    if (!d) return false;
    XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    // A manager that starts gives the keyboard back to the window an earlier
    // one left named active, which may be an id the program has again.
    XDeleteProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False));
    return Done(d);
}

bool XHasInputFocus(SDL_Window* window) {
    ::Display* d = InputDisplay();
    ::Window w = XWindowOf(window), focus = None;
    int revert = 0;
    // The && chain asks the server only when both the connection and the window exist.
    return d && w && XGetInputFocus(d, &focus, &revert) && focus == w;
}

// None when there is no connection or the query fails; PointerRoot is a possible answer too, which
// XInputFocusName names.
unsigned long XInputFocus() {
    ::Display* d = InputDisplay();
    ::Window focus = None;
    int revert = 0;
    if (!d || !XGetInputFocus(d, &focus, &revert)) return None;
    return focus;
}

std::string XInputFocusName() {
    const unsigned long focus = XInputFocus();
    if (focus == None) return "None";
    if (focus == PointerRoot) return "PointerRoot";
    char id[32];
    // Any other focus is shown as a hexadecimal window id, e.g. 0x1a00007.
    std::snprintf(id, sizeof id, "0x%lx", focus);
    return id;
}

// Grabs the keyboard for the input connection on the root, so keys go to this client rather than
// the program. Any status but GrabSuccess (AlreadyGrabbed, GrabFrozen ...) gives false; `hold`
// false releases only this client's grab.
bool XGrabKeyboardElsewhere(bool hold) {
    ::Display* d = InputDisplay();
    if (!d) return false;
    if (!hold) {
        XUngrabKeyboard(d, CurrentTime);
        return Done(d);
    }
    return XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
           GrabSuccess;
}

// With focus None, the server discards every key event until the focus is set again.
bool XKeyboardToNone() {
    ::Display* d = InputDisplay();
    if (!d) return false;
    XSetInputFocus(d, None, RevertToNone, CurrentTime);
    return Done(d);
}

// Another client with its own window at `place`, which a test can give the keyboard. An empty
// place is refused before connecting. When the window is not viewable within kServerWait, the
// returned null destroys `other`, whose destructor closes the connection.
std::unique_ptr<XOtherClient> XOtherClient::Start(const TRect& place, std::string& why, bool takesKeyboard) {
    ::Display* d = place.IsEmpty() ? nullptr : XOpenDisplay(nullptr);
    if (!d) {
        why = place.IsEmpty() ? "no place for the window" : "the server takes no client";
        return nullptr;
    }
    std::unique_ptr<XOtherClient> other(new XOtherClient);
    other->display_ = d;
    const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), place.left, place.top,
                                           static_cast<unsigned>(place.Width()),
                                           static_cast<unsigned>(place.Height()), 0, 0, 0x4080c0);
    other->window_ = w;
    // It takes the keyboard only as the server or a manager hands it over.
    AskPlace(d, w, place);
    // Key presses are always selected; button presses only when it takes the keyboard, since
    // TakeKeys answers a press by focusing the window.
    XSelectInput(d, w, KeyPressMask | (takesKeyboard ? ButtonPressMask : 0));
    XMapRaised(d, w);
    XSync(d, False);
    // Under a window manager the map is redirected, so viewable means the manager has mapped it
    // too.
    const bool shown = PollUntil([&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
    });
    if (!shown) {
        why = "the other program's window never showed";
        return nullptr;
    }
    return other;
}

XOtherClient::~XOtherClient() {
    if (display_) XCloseDisplay(static_cast<::Display*>(display_));
}

bool XOtherClient::Raise() {
    auto* d = static_cast<::Display*>(display_);
    XRaiseWindow(d, window_);
    return Done(d);
}

bool XOtherClient::TakeKeyboard() {
    auto* d = static_cast<::Display*>(display_);
    // Uses the client's own connection, so the focus change is this client's request, not the
    // input connection's.
    XSetInputFocus(d, window_, RevertToParent, CurrentTime);
    return Done(d);
}

// An active grab on its own window; `hold` false releases it. Any status but GrabSuccess gives
// false.
bool XOtherClient::GrabKeyboard(bool hold) {
    auto* d = static_cast<::Display*>(display_);
    if (!hold) {
        XUngrabKeyboard(d, CurrentTime);
        return Done(d);
    }
    return XGrabKeyboard(d, window_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
}

// After the sync, every event the server produced before answering it is queued. Returns the names
// of the key presses in order, "?" for a key with no keysym name. A button press first moves the
// focus to this window at the press's own time, as a click-to-focus program does.
std::vector<std::string> XOtherClient::TakeKeys() {
    auto* d = static_cast<::Display*>(display_);
    XSync(d, False);
    std::vector<std::string> keys;
    while (XPending(d)) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == ButtonPress) {
            XSetInputFocus(d, window_, RevertToParent, ev.xbutton.time);
            XSync(d, False);
        }
        if (ev.type != KeyPress) continue;
        // Index 0 is the key's unshifted keysym, so Shift with "a" still gives "a".
        const char* name = XKeysymToString(XLookupKeysym(&ev.xkey, 0));
        keys.emplace_back(name ? name : "?");
    }
    return keys;
}

// Grabs button 1 on the program's window from another client, with the pointer in synchronous
// mode. After a press the server freezes pointer events until this client allows them, so the
// program gets nothing until Replay.
std::unique_ptr<XPressHold> XPressHold::Start(SDL_Window* window, std::string& why) {
    const ::Window w = XWindowOf(window);
    ::Display* d = w ? XOpenDisplay(nullptr) : nullptr;
    if (!d) {
        why = w ? "the server takes no client" : "no window to hold the press of";
        return nullptr;
    }
    std::unique_ptr<XPressHold> hold(new XPressHold);
    hold->display_ = d;
    hold->window_ = w;
    // Another client's grab of the button there is an error (BadAccess).
    static bool refused;
    refused = false;
    // Installed only around the grab and its sync, since Xlib's default error handler ends the
    // program.
    auto* previous = XSetErrorHandler([](::Display*, XErrorEvent*) {
        refused = true;
        return 0;
    });
    XGrabButton(d, Button1, AnyModifier, w, False, ButtonPressMask | ButtonReleaseMask, GrabModeSync,
                GrabModeAsync, None, None);
    // The sync makes a BadAccess for the grab arrive while this handler is still set.
    XSync(d, False);
    XSetErrorHandler(previous);
    if (refused) {
        why = "the server refused the grab of the button";
        return nullptr;
    }
    return hold;
}

XPressHold::~XPressHold() {
    if (display_) XCloseDisplay(static_cast<::Display*>(display_));
}

// 0 until a press arrives on the window; the first press's server time is then kept, and later
// presses are left queued. XCheckTypedWindowEvent never blocks.
unsigned long XPressHold::Held() {
    auto* d = static_cast<::Display*>(display_);
    XSync(d, False);
    XEvent ev;
    if (!pressTime_ && XCheckTypedWindowEvent(d, window_, ButtonPress, &ev)) pressTime_ = ev.xbutton.time;
    return pressTime_;
}

// The passive grab goes before the replay, so the replayed press is not caught by it again and
// reaches the program as if no grab had been there.
bool XPressHold::Replay() {
    auto* d = static_cast<::Display*>(display_);
    XUngrabButton(d, Button1, AnyModifier, window_);
    XAllowEvents(d, ReplayPointer, CurrentTime);
    return Done(d);
}

namespace {
::Window gOtherWindow = 0;
}  // namespace

// One grey window on the input connection, made on first use and reused after. Each call moves it
// to `place`, maps and raises it, waits until it is viewable and then focuses it; false for an
// empty place or a window that never shows.
bool XFocusOtherWindow(const TRect& place) {
    ::Display* d = InputDisplay();
    if (!d || place.IsEmpty()) return false;
    if (!gOtherWindow) {
        gOtherWindow = XCreateSimpleWindow(d, DefaultRootWindow(d), place.left, place.top,
                                           static_cast<unsigned>(place.Width()),
                                           static_cast<unsigned>(place.Height()), 0, 0, 0x808080);
        if (!gOtherWindow) return false;
    }
    // The hints serve a window manager that places windows from them; the direct move covers a
    // window made earlier at another place.
    AskPlace(d, gOtherWindow, place);
    XMoveResizeWindow(d, gOtherWindow, place.left, place.top, static_cast<unsigned>(place.Width()),
                      static_cast<unsigned>(place.Height()));
    XMapRaised(d, gOtherWindow);
    // The keyboard goes only to a window on the screen.
    const bool shown = PollUntil([&] {
        XWindowAttributes a{};
        return XGetWindowAttributes(d, gOtherWindow, &a) && a.map_state == IsViewable;
    });
    if (!shown) return false;
    // RevertToPointerRoot: once the window is hidden, the keyboard follows the pointer.
    XSetInputFocus(d, gOtherWindow, RevertToPointerRoot, CurrentTime);
    return Done(d);
}

// Unmaps without destroying, so the next XFocusOtherWindow reuses the same window.
void XHideOtherWindow() {
    ::Display* d = InputDisplay();
    if (!d || !gOtherWindow) return;
    XUnmapWindow(d, gOtherWindow);
    Done(d);
}

// A move and resize sent by another client, as a window manager or tool would; zero or negative
// sizes are refused.
bool XConfigureFromOutside(SDL_Window* window, const TRect& bounds) {
    ::Display* d = InputDisplay();
    ::Window w = XWindowOf(window);
    if (!d || !w || bounds.Width() <= 0 || bounds.Height() <= 0) return false;
    XMoveResizeWindow(d, w, bounds.left, bounds.top, static_cast<unsigned>(bounds.Width()),
                      static_cast<unsigned>(bounds.Height()));
    return Done(d);
}

bool XUnmapAndMap(SDL_Window* window) {
    ::Display* d = InputDisplay();
    ::Window w = XWindowOf(window);
    if (!d || !w) return false;
    XUnmapWindow(d, w);
    // The sync has the server unmap before the map is sent, so the program sees an unmap followed
    // by a map.
    XSync(d, False);
    XMapWindow(d, w);
    return Done(d);
}

// Sets the root's _NET_WORKAREA to one x, y, width, height set, or deletes it when `area` is null.
bool XSetWorkArea(const TRect* area) {
    ::Display* d = InputDisplay();
    if (!d) return false;
    Atom property = XInternAtom(d, "_NET_WORKAREA", False);
    if (!area) {
        XDeleteProperty(d, DefaultRootWindow(d), property);
    } else {
        // With left 0, top 30, right 800, bottom 600 the items are 0, 30, 800, 570.
        const long items[4] = {area->left, area->top, area->Width(), area->Height()};
        XChangeProperty(d, DefaultRootWindow(d), property, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(items), 4);
    }
    return Done(d);
}

namespace {

// The 32-bit items of a window's property (Xlib hands them as longs).
std::vector<unsigned long> XWindowProperty32(::Window w, const char* name, Atom type, long most) {
    ::Display* d = InputDisplay();
    if (!d || !w) return {};
    Atom property = XInternAtom(d, name, False);
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, most, False, type, &actual, &format, &count, &after, &data) !=
            Success ||
        !data)
        return {};
    std::vector<unsigned long> out;
    // Format-32 items come as C longs, 8 bytes each on 64-bit builds, so they are read as unsigned
    // long and not as 32-bit words.
    if (format == 32) {
        auto* values = reinterpret_cast<unsigned long*>(data);
        out.assign(values, values + count);
    }
    XFree(data);
    return out;
}

std::vector<unsigned long> XWindowProperty32(SDL_Window* window, const char* name, Atom type, long most) {
    return XWindowProperty32(XWindowOf(window), name, type, most);
}

}  // namespace

// Counts the root's direct children that are viewable and whose first window type is
// _NET_WM_WINDOW_TYPE_POPUP_MENU; 0 with no connection.
int XPopupMenusShown() {
    ::Display* d = InputDisplay();
    if (!d) return 0;
    const Atom popupMenu = XInternAtom(d, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    // Held, so no window goes while it is looked at.
    XGrabServer(d);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    int shown = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
            const std::vector<unsigned long> types =
                XWindowProperty32(children[i], "_NET_WM_WINDOW_TYPE", XA_ATOM, 8);
            if (!types.empty() && types.front() == popupMenu) ++shown;
        }
    if (children) XFree(children);
    // Ungrab and sync before returning, so no test goes on with the server still held.
    XUngrabServer(d);
    XSync(d, False);
    return shown;
}

std::vector<unsigned long> XWindowIcon(SDL_Window* window) {
    // Up to 65536 items: width, height and the pixels of each size, so a 128×128 icon alone takes
    // 16386.
    return XWindowProperty32(window, "_NET_WM_ICON", AnyPropertyType, 1 << 16);
}

std::vector<unsigned long> XFrameExtents(SDL_Window* window) {
    return XWindowProperty32(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
}

// Passing True looks the name up without creating it, so this tells whether any client has
// interned the name since the server started.
bool XAtomMade(const char* name) {
    ::Display* d = InputDisplay();
    return d && XInternAtom(d, name, True) != None;
}

bool XViewable(SDL_Window* window) {
    ::Display* d = InputDisplay();
    ::Window w = XWindowOf(window);
    XWindowAttributes a{};
    return d && w && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

TRect XPlaceOnScreen(SDL_Window* window) { return XPlaceOnScreen(XWindowOf(window)); }

// The window's origin translated to root coordinates, with its inside width and height. A window
// at 5, 20 in a frame at 100, 100 gives left 105, top 120. Empty on any failure.
TRect XPlaceOnScreen(unsigned long window) {
    ::Display* d = InputDisplay();
    const ::Window w = window;
    XWindowAttributes a{};
    ::Window child = 0;
    int x = 0, y = 0;
    if (!d || !w || !XGetWindowAttributes(d, w, &a) ||
        !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return {};
    return TRect{x, y, x + a.width, y + a.height};
}

namespace {

// A manager of the server's (a compositing or window manager): started,
// then waited for until it owns its selection; false, with the reason, when
// it cannot run. `argv` ends with a null.
bool StartManager(pid_t& pid, const char* const* argv, const char* selectionName, std::string& why) {
    ::Display* d = InputDisplay();
    if (!d) {
        why = "no X server";
        return false;
    }
    // A manager ends with the test program if it dies, but not with the
    // thread that started it (the parent's death that signals it is that
    // thread's end): one a test's own thread starts ends with the server.
    const bool fromMainThread = gettid() == getpid();
    pid = fork();
    if (pid < 0) {
        why = "cannot fork";
        return false;
    }
    if (pid == 0) {
        if (fromMainThread) prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The manager's output and error output go to /dev/null; a failed open leaves them as they
        // were.
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        // execvp searches PATH. The const_cast only fits exec's parameter type; exec does not
        // change the strings.
        execvp(argv[0], const_cast<char* const*>(argv));
        // 127 is read below as a program not installed.
        _exit(127);
    }
    const Atom selection = XInternAtom(d, selectionName, False);
    int status = 0;
    bool ended = false;
    // Each round reaps without blocking, so a manager that ends is seen at once instead of after
    // kServerWait.
    const bool owned = PollUntil([&] {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        return ended || XGetSelectionOwner(d, selection) != None;
    });
    // Success only while it runs: one that took the selection and then ended counts as failed.
    if (owned && !ended) return true;
    if (ended) {
        pid = -1;
        // Exit status 127 means the exec failed, i.e. the program is not on PATH; any other end
        // counts as ending at once.
        why = std::string(argv[0]) +
              (WIFEXITED(status) && WEXITSTATUS(status) == 127 ? " is not installed" : " ended at once");
    } else {
        // On this path pid still names the running child, so the caller can stop it.
        why = std::string(argv[0]) + " did not take " + selectionName + " within " +
              std::to_string(kServerWait.count()) + " s";
    }
    return false;
}

// Asks the manager to end, kills it after kServerWait, then waits until the server has dropped its
// selection, so a manager started next does not see the old owner. A pid of 0 or less does
// nothing.
void StopManager(pid_t& pid, const char* selectionName) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);  // one held hears it only once it runs again
    // One that does not end when asked is ended.
    int status = 0;
    // waitpid returns the pid once reaped and -1 when it is no child of ours; both leave the wait,
    // and only 0 (still running) keeps it going.
    if (!PollUntil([&] { return waitpid(pid, &status, WNOHANG) != 0; })) {
        std::fprintf(stderr, "the manager of %s did not end within %lld s of SIGTERM: killed\n",
                     selectionName, static_cast<long long>(kServerWait.count()));
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    pid = -1;
    // The selection goes with the manager's connection.
    if (::Display* d = InputDisplay()) {
        const Atom selection = XInternAtom(d, selectionName, False);
        if (!PollUntil([&] { return XGetSelectionOwner(d, selection) == None; }))
            std::fprintf(stderr, "%s was still owned %lld s after its manager ended\n", selectionName,
                         static_cast<long long>(kServerWait.count()));
    }
}

// Screen 0's selections: the compositing manager's from EWMH and the window manager's from ICCCM.
constexpr const char* kCompositorSelection = "_NET_WM_CM_S0";
constexpr const char* kWindowManagerSelection = "WM_S0";

}  // namespace

// A compositing manager from an earlier start is stopped first, so gCompositor names at most one.
// The stop after a failure also ends one that runs without taking its selection.
bool StartCompositor(std::string& why) {
    StopCompositor();
    const char* const argv[] = {"xcompmgr", nullptr};
    if (StartManager(gCompositor, argv, kCompositorSelection, why)) return true;
    StopCompositor();
    return false;
}

void StopCompositor() { StopManager(gCompositor, kCompositorSelection); }

namespace {

// The tests' window manager settings, not the user's: one desktop, windows
// where their program asks, Alt+Tab goes to the next window, a press focuses and raises, the Super key with
// the right button sizes a window (a key the programs leave alone, where
// Alt would be theirs as well), and Alt with the left button moves one, as
// most desktops have it.
constexpr const char* kWindowManagerConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard>
    <keybind key="A-Tab"><action name="NextWindow"><dialog>no</dialog><bar>no</bar></action></keybind>
  </keyboard>
  <mouse>
    <dragThreshold>1</dragThreshold>
    <context name="Frame">
      <mousebind button="W-Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="W-Right" action="Drag"><action name="Resize"/></mousebind>
      <mousebind button="A-Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="A-Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";

}  // namespace

namespace {

// The window manager's settings in a file of its own, named in
// gWindowManagerConfig, with a rule for windows titled `iconicTitle` when given.
bool WriteWindowManagerConfig(const char* iconicTitle) {
    // mkstemp replaces the six Xs in place and creates the file for this user alone, so the name
    // must be a writable array.
    char config[] = "/tmp/tarvel-openbox-XXXXXX";
    const int fd = mkstemp(config);
    if (fd < 0) return false;
    std::string text = kWindowManagerConfig;
    if (iconicTitle) {
        // The rule goes before the last closing tag. A title "Demo" adds an applications element
        // asking the manager to start windows of that title iconic.
        const std::string end = "</openbox_config>";
        text.insert(text.rfind(end), std::string("  <applications><application title=\"") + iconicTitle +
                                         "\"><iconic>yes</iconic></application></applications>\n");
    }
    // A short write counts as failure, but the name is kept either way so StopWindowManager
    // removes the file.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    gWindowManagerConfig = config;  // it reads them after it owns its selection
    return written;
}

// Waits until the window manager manages a window mapped now. It owns its
// selection while it still starts, and a map asked then is lost (openbox:
// the window stays unmapped, and SDL, which waits for the map of a window it
// shows, for ever); asked again, it is made. The probe never takes the keyboard.
bool AwaitManaging(std::string& why) {
    ::Display* d = InputDisplay();
    if (!d) return false;
    XSetWindowAttributes attrs{};
    // Value mask 0, so attrs is unused; depth and visual come from the root.
    const ::Window probe = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                         CopyFromParent, 0, &attrs);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(d, probe, &hints);
    // One pixel in the corner, with no frame: nothing of what a test shows is covered.
    XSizeHints place{};
    // Position 0, 0, marked as asked by both user and program, so the manager leaves the probe in
    // the corner.
    place.flags = USPosition | PPosition;
    XSetWMNormalHints(d, probe, &place);
    const long noFrame[5] = {2, 0, 0, 0, 0};  // decorations given, none
    const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    XChangeProperty(d, probe, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(noFrame), 5);
    XMapWindow(d, probe);
    XSync(d, False);
    // A window manager puts WM_STATE on each window it manages, so the property and a viewable map
    // together mean the probe is managed.
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    int looks = 0;
    const bool managed = PollUntil([&] {
        // Every tenth look, about every 200 ms, the map is asked again, for a manager that lost
        // the first while it started.
        if (++looks % 10 == 0) XMapWindow(d, probe);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // At most two items of type WM_STATE: the state and the icon window.
        const bool has = XGetWindowProperty(d, probe, wmState, 0, 2, False, wmState, &type, &format, &count,
                                            &after, &data) == Success &&
                         type == wmState && count > 0;
        if (data) XFree(data);
        XWindowAttributes now{};
        return has && XGetWindowAttributes(d, probe, &now) && now.map_state == IsViewable;
    });
    // Destroyed whatever the outcome, so nothing of the probe stays on screen.
    XDestroyWindow(d, probe);
    XSync(d, False);
    if (!managed)
        why =
            "the window manager did not manage a window within " + std::to_string(kServerWait.count()) + " s";
    return managed;
}

}  // namespace

bool StartWindowManager(std::string& why) { return StartWindowManagerStartingIconic(why, nullptr); }

// Any window manager running is stopped first. Every failure path ends the process and removes the
// settings file, so nothing half started remains.
bool StartWindowManagerStartingIconic(std::string& why, const char* title) {
    StopWindowManager();
    if (!WriteWindowManagerConfig(title)) {
        why = "the window manager's settings could not be written";
    } else {
        const char* const argv[] = {"openbox", "--sm-disable", "--config-file", gWindowManagerConfig.c_str(),
                                    nullptr};
        // AwaitManaging runs only after the selection is owned, which is when the manager starts
        // to handle windows.
        if (StartManager(gWindowManager, argv, kWindowManagerSelection, why) && AwaitManaging(why))
            return true;
    }
    StopWindowManager();
    return false;
}

// Starts a second window manager with --replace and waits until WM_S0 has an owner other than the
// old one and the old process has ended. gWindowManager names the new process whatever the
// outcome. With no connection or no manager running, it simply starts one.
bool ReplaceWindowManager(std::string& why) {
    ::Display* d = InputDisplay();
    if (!d || gWindowManager <= 0) return StartWindowManager(why);
    const Atom selection = XInternAtom(d, kWindowManagerSelection, False);
    // The old owner is noted, so "taken" means the owner has become another window, not just that
    // the selection is owned.
    const ::Window before = XGetSelectionOwner(d, selection);
    const pid_t old = gWindowManager;
    const char* const argv[] = {
        "openbox", "--sm-disable", "--replace", "--config-file", gWindowManagerConfig.c_str(), nullptr};
    pid_t next = -1;
    // On this failure the old manager keeps running and stays in gWindowManager.
    if (!StartManager(next, argv, kWindowManagerSelection, why)) return false;
    // Owned still by the old one at first: the new one has it once the old has let go.
    const bool taken = PollUntil([&] {
        const ::Window now = XGetSelectionOwner(d, selection);
        return now != None && now != before;
    });
    int status = 0;
    // The old manager is this process's child, so it is reaped here.
    const bool oldEnded = PollUntil([&] { return waitpid(old, &status, WNOHANG) != 0; });
    gWindowManager = next;
    if (!taken) why = "the new window manager did not take WM_S0";
    // When both waits fail, this message wins, being set last.
    if (!oldEnded) why = "the old window manager did not end";
    // AwaitManaging runs only when both waits succeeded and overwrites why only when it fails.
    return taken && oldEnded && AwaitManaging(why);
}

// SIGKILL gives the manager no chance to tidy up; the wait until the server drops its selection,
// which happens as the killed client's connection closes, comes after. The settings file stays
// until StopWindowManager.
void KillWindowManager() {
    if (gWindowManager <= 0) return;
    kill(gWindowManager, SIGKILL);
    waitpid(gWindowManager, nullptr, 0);
    gWindowManager = -1;
    if (::Display* d = InputDisplay()) {
        const Atom selection = XInternAtom(d, kWindowManagerSelection, False);
        // The result is ignored: a selection still owned after kServerWait is left as it is.
        PollUntil([&] { return XGetSelectionOwner(d, selection) == None; });
    }
}

void HoldWindowManager() {
    // SIGSTOP freezes the manager until SIGCONT; StopManager sends both, so a held manager can
    // still be stopped.
    if (gWindowManager > 0) kill(gWindowManager, SIGSTOP);
}

void StopWindowManager() {
    StopManager(gWindowManager, kWindowManagerSelection);
    if (!gWindowManagerConfig.empty()) unlink(gWindowManagerConfig.c_str());
    gWindowManagerConfig.clear();
}

namespace {

// A client message to the root window about `window`, as pagers, task bars
// and wmctrl ask the window manager.
bool AskWindowManager(SDL_Window* window, const char* type, std::initializer_list<long> data) {
    ::Display* d = InputDisplay();
    ::Window w = XWindowOf(window);
    // The data list must hold no more than the five longs a format-32 client message carries.
    if (!d || !w) return false;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, type, False);
    ev.xclient.format = 32;
    int i = 0;
    for (long l : data) ev.xclient.data.l[i++] = l;
    // Sent to the root with both substructure masks, so the client that redirects the root, the
    // window manager, receives it.
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    return Done(d);
}

}  // namespace

// `action` is EWMH's remove (0), add (1) or toggle (2); the second state is optional and sent as 0
// when absent.
bool XAskWindowState(SDL_Window* window, long action, const char* state, const char* second) {
    ::Display* d = InputDisplay();
    if (!d) return false;
    const long first = static_cast<long>(XInternAtom(d, state, False));
    const long other = second ? static_cast<long>(XInternAtom(d, second, False)) : 0;
    // Source 2: a pager or a user's tool, which the manager always obeys.
    return AskWindowManager(window, "_NET_WM_STATE", {action, first, other, 2});
}

// WM_CHANGE_STATE with IconicState is the ICCCM request to iconify a window.
bool XAskIconify(SDL_Window* window) { return AskWindowManager(window, "WM_CHANGE_STATE", {IconicState}); }

bool XAskActivate(SDL_Window* window) {
    // Source 2, time CurrentTime, and 0 for the requester's active window, meaning none.
    return AskWindowManager(window, "_NET_ACTIVE_WINDOW", {2, CurrentTime, 0});
}

namespace {

// The window's WM_STATE as the window manager keeps it; empty while it
// manages no such window.
std::vector<unsigned long> XWmState(SDL_Window* window) {
    ::Display* d = InputDisplay();
    if (!d) return {};
    // WM_STATE's type is the WM_STATE atom itself, so the type is interned by the same name.
    return XWindowProperty32(window, "WM_STATE", XInternAtom(d, "WM_STATE", False), 2);
}

}  // namespace

bool XManaged(SDL_Window* window) { return !XWmState(window).empty(); }

// Sends _NET_REQUEST_FRAME_EXTENTS about a new unmapped window and waits until the manager sets
// _NET_FRAME_EXTENTS on it. The manager handles requests in order, so its answer shows it has
// dealt with what came earlier. False with no manager or no answer within kServerWait.
bool XManagerCaughtUp() {
    ::Display* d = InputDisplay();
    if (!d) return false;
    const ::Window asking = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, asking, PropertyChangeMask);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = asking;
    ev.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    ev.xclient.format = 32;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(d);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    const auto until = std::chrono::steady_clock::now() + kServerWait;
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < until) {
        // Never blocks; a property notice for another property is consumed and the loop goes on.
        if (XCheckTypedWindowEvent(d, asking, PropertyNotify, &ev)) {
            answered = ev.xproperty.atom == extents;
            continue;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        // Sleeps up to 20 ms or until the server sends something, then checks again.
        poll(&p, 1, 20);
    }
    XDestroyWindow(d, asking);
    return Done(d) && answered;
}

long XUserTime(SDL_Window* window) {
    const std::vector<unsigned long> time = XWindowProperty32(window, "_NET_WM_USER_TIME", XA_CARDINAL, 1);
    // -1 when the property is absent, so a time of 0 stays distinct.
    return time.empty() ? -1 : static_cast<long>(time[0]);
}

bool XIconic(SDL_Window* window) {
    const std::vector<unsigned long> state = XWmState(window);
    // The first WM_STATE item is the state itself; IconicState is 3.
    return !state.empty() && state[0] == IconicState;
}

bool XSizeLimits(SDL_Window* window, TSize& least, TSize& most) {
    ::Display* d = InputDisplay();
    ::Window w = XWindowOf(window);
    XSizeHints hints{};
    long supplied = 0;
    if (!d || !w || !XGetWMNormalHints(d, w, &hints, &supplied)) return false;
    // A limit the hints do not give is an empty TSize; true is returned even when neither is
    // given.
    least = (hints.flags & PMinSize) ? TSize{hints.min_width, hints.min_height} : TSize{};
    most = (hints.flags & PMaxSize) ? TSize{hints.max_width, hints.max_height} : TSize{};
    return true;
}

int XWindowDepth(SDL_Window* window) {
    ::Display* d = InputDisplay();
    ::Window w = XWindowOf(window);
    XWindowAttributes attrs;
    // 0 when the connection, window or query is missing.
    if (!d || !w || !XGetWindowAttributes(d, w, &attrs)) return 0;
    return attrs.depth;
}

namespace {

std::string AtomName(::Display* d, Atom atom) {
    // None (0) gives an empty name without asking the server.
    char* name = atom ? XGetAtomName(d, atom) : nullptr;
    if (!name) return {};
    std::string out = name;
    XFree(name);
    return out;
}

}  // namespace

namespace {

// The names of the atoms a window's property lists.
std::vector<std::string> XAtomNames(SDL_Window* window, const char* property) {
    std::vector<std::string> out;
    // At most 64 atoms; the order is the property's.
    for (unsigned long atom : XWindowProperty32(window, property, XA_ATOM, 64))
        out.push_back(AtomName(InputDisplay(), static_cast<Atom>(atom)));
    return out;
}

}  // namespace

std::vector<std::string> XWindowStates(SDL_Window* window) { return XAtomNames(window, "_NET_WM_STATE"); }

std::vector<std::string> XAllowedActions(SDL_Window* window) {
    return XAtomNames(window, "_NET_WM_ALLOWED_ACTIONS");
}

long XFrameFunctions(SDL_Window* window) {
    ::Display* d = InputDisplay();
    if (!d) return -1;
    const std::vector<unsigned long> hints =
        XWindowProperty32(window, "_MOTIF_WM_HINTS", XInternAtom(d, "_MOTIF_WM_HINTS", False), 5);
    // The first item holds the flags, whose bit 0 says functions are given, and the second holds
    // the functions. -1 when the property is absent or that bit is clear.
    if (hints.size() < 2 || !(hints[0] & 1)) return -1;
    return static_cast<long>(hints[1]);
}

bool XTransientFor(SDL_Window* window, SDL_Window* owner) {
    ::Display* d = InputDisplay();
    ::Window w = XWindowOf(window), o = XWindowOf(owner), told = 0;
    // True only when the window's transient-for hint names exactly the owner's X window.
    return d && w && o && XGetTransientForHint(d, w, &told) && told == o;
}

std::string XWindowType(SDL_Window* window) {
    const std::vector<unsigned long> types = XWindowProperty32(window, "_NET_WM_WINDOW_TYPE", XA_ATOM, 8);
    // The first type's name; empty when the property is absent.
    return types.empty() ? std::string() : AtomName(InputDisplay(), static_cast<Atom>(types.front()));
}

namespace {

// The child of the root window that holds `w`: a window manager's frame, or
// the window itself.
::Window TopLevelOf(::Display* d, ::Window w) {
    // Climbs parents until the parent is the root. A window without a parent (the root itself) is
    // returned as is, and a failed query gives 0.
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root || !parent) return w;
        w = parent;
    }
}

}  // namespace

bool XInManagerFrame(SDL_Window* window) {
    ::Display* d = InputDisplay();
    const ::Window w = XWindowOf(window);
    // A manager that reparented the window into a frame makes its top level differ from the
    // window.
    return d && w && TopLevelOf(d, w) != w;
}

bool XStackedAbove(SDL_Window* upper, SDL_Window* lower) {
    ::Display* d = InputDisplay();
    if (!d) return false;
    // Top levels are compared, so under a manager the frames' order decides.
    const ::Window up = TopLevelOf(d, XWindowOf(upper)), low = TopLevelOf(d, XWindowOf(lower));
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!up || !low || !XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
    // The root's children come bottom first.
    int upAt = -1, lowAt = -1;
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == up) upAt = static_cast<int>(i);
        if (children[i] == low) lowAt = static_cast<int>(i);
    }
    if (children) XFree(children);
    // False unless both are direct children of the root and the upper comes later in the
    // bottom-first list.
    return upAt >= 0 && lowAt >= 0 && upAt > lowAt;
}

// A client of its own that selects the root's substructure notices. Requests sent to the root with
// SubstructureNotifyMask, as _NET_WM_STATE requests are, reach it as well as the manager.
std::unique_ptr<XWindowStateRequests> XWindowStateRequests::Start(std::string& why) {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        why = "the server takes no client";
        return nullptr;
    }
    // Many clients may hear the root's substructure; only the window
    // manager may redirect it.
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    std::unique_ptr<XWindowStateRequests> watch(new XWindowStateRequests);
    watch->display_ = d;
    return watch;
}

XWindowStateRequests::~XWindowStateRequests() {
    if (display_) XCloseDisplay(static_cast<::Display*>(display_));
}

std::vector<XWindowStateRequests::Request> XWindowStateRequests::Take(SDL_Window* window) {
    auto* d = static_cast<::Display*>(display_);
    const Atom netState = XInternAtom(d, "_NET_WM_STATE", False);
    XSync(d, False);
    while (XPending(d)) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type != ClientMessage || ev.xclient.message_type != netState || ev.xclient.format != 32)
            continue;
        // Both property slots are read, and each non-zero one is a request of its own: adding both
        // maximized states gives two Requests with action 1.
        for (int i : {1, 2})
            if (ev.xclient.data.l[i])
                heard_.push_back(
                    {ev.xclient.window,
                     Request{ev.xclient.data.l[0], AtomName(d, static_cast<Atom>(ev.xclient.data.l[i]))}});
    }
    // Requests about other windows stay in heard_ for a later Take about them; the ones returned
    // are removed.
    const ::Window w = XWindowOf(window);
    std::vector<Request> out;
    for (auto it = heard_.begin(); it != heard_.end();)
        if (it->first == w) {
            out.push_back(it->second);
            it = heard_.erase(it);
        } else {
            ++it;
        }
    return out;
}

std::unique_ptr<XWindowSizes> XWindowSizes::Start(SDL_Window* window, std::string& why) {
    const ::Window w = XWindowOf(window);
    ::Display* d = w ? XOpenDisplay(nullptr) : nullptr;
    if (!d) {
        why = w ? "the server takes no client" : "no X window";
        return nullptr;
    }
    // StructureNotify on the program's window, from a connection of its own, so its
    // ConfigureNotify events are not taken from anyone else.
    XSelectInput(d, w, StructureNotifyMask);
    XSync(d, False);
    std::unique_ptr<XWindowSizes> sizes(new XWindowSizes);
    sizes->display_ = d;
    sizes->window_ = w;
    return sizes;
}

XWindowSizes::~XWindowSizes() {
    if (display_) XCloseDisplay(static_cast<::Display*>(display_));
}

std::vector<TSize> XWindowSizes::Take() {
    auto* d = static_cast<::Display*>(display_);
    XSync(d, False);
    std::vector<TSize> out;
    while (XPending(d)) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type != ConfigureNotify || ev.xconfigure.window != window_) continue;
        const TSize size{ev.xconfigure.width, ev.xconfigure.height};
        // Repeats in a row collapse: 100×80, 100×80 (a move only), 120×80 gives 100×80, 120×80; an
        // A, B, A run is kept whole.
        if (out.empty() || !(out.back() == size)) out.push_back(size);
    }
    return out;
}

std::unique_ptr<SdlBackend> OpenX11Backend(std::string& error) {
    // Tried every 200 ms until it opens or kServerWait has passed; `error` holds the last failure.
    auto backend = SdlBackend::Open("x11", &error);
    for (const auto end = std::chrono::steady_clock::now() + kServerWait;
         !backend && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        backend = SdlBackend::Open("x11", &error);
    }
    return backend;
}

// Pushes a text-editing event as an input method would, for the window with keyboard focus or
// window 0 when none. SDL_strlcpy cuts the text to fit the event's buffer; the selection length is
// 0.
bool SdlComposition(const char* utf8, int cursor) {
    SDL_Event ev{};
    ev.type = SDL_TEXTEDITING;
    ev.edit.windowID = SDL_GetKeyboardFocus() ? SDL_GetWindowID(SDL_GetKeyboardFocus()) : 0;
    SDL_strlcpy(ev.edit.text, utf8, sizeof ev.edit.text);
    ev.edit.start = cursor;
    ev.edit.length = 0;
    // SDL_PushEvent gives 1 when queued, 0 when a filter dropped it and a negative value on error.
    return SDL_PushEvent(&ev) == 1;
}

bool SdlCommittedText(const char* utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = SDL_GetKeyboardFocus() ? SDL_GetWindowID(SDL_GetKeyboardFocus()) : 0;
    SDL_strlcpy(ev.text.text, utf8, sizeof ev.text.text);
    // Same as SdlComposition, with committed text instead of composition.
    return SDL_PushEvent(&ev) == 1;
}

// ---- a notification area ----

std::unique_ptr<XServerHolder> XServerHolder::Start(std::string& why) {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        why = "the server takes no client";
        return nullptr;
    }
    std::unique_ptr<XServerHolder> holder(new XServerHolder);
    holder->display_ = d;
    // The thread serves the holds in order until the destructor stops it. The raw pointer it keeps
    // stays valid because the destructor joins the thread before anything is freed.
    holder->thread_ = std::thread([raw = holder.get()] { raw->Serve(); });
    return holder;
}

// stop_ is set under the mutex, so Serve cannot miss it between checking and sleeping. A hold
// under way is cut short but still released. The join comes before the connection closes, since
// Serve uses it.
XServerHolder::~XServerHolder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(static_cast<::Display*>(display_));
}

void XServerHolder::Hold(unsigned ms, unsigned afterMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // asked_ counts every request queued, whether a plain hold or one with strokes.
        holds_.push_back(Asked{ms, afterMs, {}, 0});
        ++asked_;
    }
    wake_.notify_all();
}

void XServerHolder::HoldAndMove(unsigned ms, std::vector<XStroke> strokes, unsigned strokesAtMs) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Strokes are clamped to the hold, so the wait after them never goes below zero: ms 300
        // with strokesAtMs 500 gives 300 and a remaining wait of 0.
        holds_.push_back(Asked{ms, 0, std::move(strokes), std::min(strokesAtMs, ms)});
        ++asked_;
    }
    wake_.notify_all();
}

std::vector<std::chrono::steady_clock::time_point> XServerHolder::Releases() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy, taken under the lock Serve appends under.
    return releases_;
}

// Runs holds one at a time, in the order asked. It waits afterMs, grabs the server from this
// connection, plays any strokes at strokesAtMs, waits out the rest of the hold, ungrabs, and notes
// the time.
void XServerHolder::Serve() {
    auto* d = static_cast<::Display*>(display_);
    // The predicate makes every timed wait end early once stop_ is set.
    const auto stopped = [this] { return stop_; };
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !holds_.empty(); });
        if (stop_) return;
        const Asked asked = holds_.front();
        // Taken off the queue before the hold, so a Hold called meanwhile queues behind it.
        holds_.erase(holds_.begin());
        if (wake_.wait_for(lock, std::chrono::milliseconds(asked.afterMs), stopped)) return;
        // Unlocked before the grab, so other threads' Hold and Releases calls never wait on the
        // server.
        lock.unlock();
        XGrabServer(d);
        // The sync puts the grab in effect before the hold's time starts counting.
        XSync(d, False);
        {
            // The hold itself: the server serves this client alone meanwhile.
            std::unique_lock<std::mutex> held(mutex_);
            unsigned waited = 0;
            if (!asked.strokes.empty()) {
                wake_.wait_for(held, std::chrono::milliseconds(asked.strokesAtMs), stopped);
                waited = asked.strokesAtMs;
                // The strokes come from the grabbing client itself, which the server still serves
                // during its grab; their results are ignored.
                QueueStrokes(d, asked.strokes);
                XSync(d, False);
            }
            wake_.wait_for(held, std::chrono::milliseconds(asked.ms - waited), stopped);
        }
        XUngrabServer(d);
        XSync(d, False);
        lock.lock();
        // The release time is taken after the ungrab has been synced.
        releases_.push_back(std::chrono::steady_clock::now());
        ++released_;
    }
}

namespace {

// The connection's next event, for a client serving on a thread of its own;
// false once `stop` is set.
bool NextEvent(::Display* d, const std::atomic<bool>& stop, XEvent& ev) {
    // Polls in 50 ms steps, so a stop is seen within about that time rather than blocking in
    // XNextEvent for good.
    while (!stop) {
        if (XPending(d)) {
            XNextEvent(d, &ev);
            return true;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 50);
    }
    return false;
}

}  // namespace

// Takes screen 0's tray selection with an override-redirect window at `place`, which no window
// manager frames or moves. It announces itself with a MANAGER message to the root, then serves
// dock requests on a thread.
std::unique_ptr<XTrayHost> XTrayHost::Start(const TRect& place, int iconSize, std::string& why) {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        why = "the server takes no client";
        return nullptr;
    }
    std::unique_ptr<XTrayHost> host(new XTrayHost());
    host->place_ = place;
    host->size_ = iconSize;
    host->display_ = d;
    const ::Window root = DefaultRootWindow(d);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0x304050;
    // SubstructureNotify on the host gives the destroy and reparent notices of the icons docked in
    // it.
    a.event_mask = SubstructureNotifyMask;
    host->host_ = XCreateWindow(d, root, place.left, place.top, static_cast<unsigned>(place.Width()),
                                static_cast<unsigned>(place.Height()), 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
    XMapRaised(d, host->host_);
    const Atom selection = XInternAtom(d, "_NET_SYSTEM_TRAY_S0", False);
    XSetSelectionOwner(d, selection, host->host_, CurrentTime);
    // Who watches for a new notification area hears of it.
    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom(d, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long>(selection);
    manager.xclient.data.l[2] = static_cast<long>(host->host_);
    // StructureNotifyMask on the root, where tray clients listen for a new tray's MANAGER message.
    XSendEvent(d, root, False, StructureNotifyMask, &manager);
    XSync(d, False);
    // Checked after the sync, so the owner read is what the server holds now.
    if (XGetSelectionOwner(d, selection) != host->host_) {
        why = "the tray selection is not ours";
        return nullptr;
    }
    host->thread_ = std::thread([h = host.get()] { h->Serve(); });
    return host;
}

// The thread is joined before the icons are touched, so icons_ is read here without the lock; the
// join takes at most about one 50 ms poll.
XTrayHost::~XTrayHost() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    auto* d = static_cast<::Display*>(display_);
    if (!d) return;
    // Icons still here go back to the root, as a panel that quits leaves them.
    for (const Icon& icon : icons_) {
        XUnmapWindow(d, icon.window);
        XReparentWindow(d, icon.window, DefaultRootWindow(d), 0, 0);
    }
    if (host_) XDestroyWindow(d, host_);
    XSync(d, False);
    XCloseDisplay(d);
}

// Handles dock requests (opcode 0, the icon in data.l[2]). Each icon is reparented into the host
// at the next slot, sized square, told it is embedded and mapped. Icons leave the list when
// destroyed or reparented elsewhere.
void XTrayHost::Serve() {
    auto* d = static_cast<::Display*>(display_);
    const Atom opcode = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);
    const Atom xembed = XInternAtom(d, "_XEMBED", False);
    const Atom info = XInternAtom(d, "_XEMBED_INFO", False);
    XEvent ev;
    while (NextEvent(d, stop_, ev)) {
        if (ev.type == ClientMessage && ev.xclient.message_type == opcode && ev.xclient.data.l[1] == 0) {
            const ::Window icon = static_cast<::Window>(ev.xclient.data.l[2]);
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // _XEMBED_INFO holds a version and flags; hasInfo needs both items.
            const bool hasInfo = XGetWindowProperty(d, icon, info, 0, 2, False, info, &type, &format, &count,
                                                    &after, &data) == Success &&
                                 data && count == 2;
            if (data) XFree(data);
            std::lock_guard<std::mutex> lock(mutex_);
            // The slot follows the count at docking: with size 24, the third icon goes at x 48,
            // and after a removal the next takes count × size.
            const int x = static_cast<int>(icons_.size()) * size_;
            XSelectInput(d, icon, StructureNotifyMask);
            XReparentWindow(d, icon, host_, x, 0);
            XResizeWindow(d, icon, static_cast<unsigned>(size_), static_cast<unsigned>(size_));
            XEvent notify{};
            notify.xclient.type = ClientMessage;
            notify.xclient.window = icon;
            notify.xclient.message_type = xembed;
            notify.xclient.format = 32;
            notify.xclient.data.l[0] = CurrentTime;
            notify.xclient.data.l[1] = 0;  // XEMBED_EMBEDDED_NOTIFY
            // data.l[3] is the embedder's window, the host.
            notify.xclient.data.l[3] = static_cast<long>(host_);
            XSendEvent(d, icon, False, NoEventMask, &notify);
            XMapRaised(d, icon);
            XSync(d, False);
            icons_.push_back(
                Icon{icon, hasInfo,
                     TRect{place_.left + x, place_.top, place_.left + x + size_, place_.top + size_}});
        } else if (ev.type == DestroyNotify || ev.type == ReparentNotify) {
            const ::Window gone = ev.type == DestroyNotify ? ev.xdestroywindow.window : ev.xreparent.window;
            // A reparent into the host is the docking itself, not a leaving.
            if (ev.type == ReparentNotify && ev.xreparent.parent == host_) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = icons_.begin(); it != icons_.end(); ++it)
                if (it->window == gone) {
                    icons_.erase(it);
                    break;
                }
        }
    }
}

std::vector<XTrayHost::Icon> XTrayHost::Icons() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return icons_;
}

// Reads through the shared input connection, not the tray's. _NET_WM_NAME is tried first and
// WM_NAME after; empty when neither is set.
std::string XTrayHost::IconName(unsigned long window) const {
    ::Display* d = InputDisplay();
    if (!d) return {};
    XTextProperty text{};
    std::string name;
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    if (XGetTextProperty(d, window, &text, netName) && text.value) {
        // nitems counts bytes for these 8-bit text properties, so the value is copied without its
        // terminator.
        name.assign(reinterpret_cast<const char*>(text.value), text.nitems);
        XFree(text.value);
    } else if (XGetWMName(d, window, &text) && text.value) {
        name.assign(reinterpret_cast<const char*>(text.value), text.nitems);
        XFree(text.value);
    }
    return name;
}

// ---- reading the clipboard as another program ----

namespace {

// Waits for an event of `type` on `w`, kServerWait at most.
bool WaitFor(::Display* d, ::Window w, int type, XEvent& ev) {
    // Events of other types or windows stay queued for later calls.
    const auto until = std::chrono::steady_clock::now() + kServerWait;
    while (std::chrono::steady_clock::now() < until) {
        if (XCheckTypedWindowEvent(d, w, type, &ev)) return true;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, 20);
    }
    return false;
}

}  // namespace

namespace {

// The server's time now; 0 when it does not tell.
unsigned long ServerTime(::Display* d) {
    // Made once on the input connection; StopXvfb resets gClock when that connection closes.
    if (gClock == None) {
        gClock = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(d, gClock, PropertyChangeMask);
    }
    // A zero-length append changes nothing, and the server tells the time of it.
    const Atom mark = XInternAtom(d, "TARVEL_TEST_TIME", False);
    XChangeProperty(d, gClock, mark, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XFlush(d);
    XEvent ev;
    // The notice carries the server's time in milliseconds; 0 on a timeout.
    return WaitFor(d, gClock, PropertyNotify, ev) ? ev.xproperty.time : 0;
}

}  // namespace

bool XServerClockMovesOn() {
    ::Display* d = InputDisplay();
    const unsigned long start = d ? ServerTime(d) : 0;
    // True once two readings differ within kServerWait; false at once when the first reading
    // fails.
    return start && PollUntil([&] {
               const unsigned long now = ServerTime(d);
               return now && now != start;
           });
}

bool XServerClockPasses(unsigned ms) {
    ::Display* d = InputDisplay();
    const unsigned long start = d ? ServerTime(d) : 0;
    return start && PollUntil([&] {
               const unsigned long now = ServerTime(d);
               // The difference is taken as 32-bit signed, so a wrap of the server's millisecond
               // clock still counts right: start 4294967040 and now 256 give 512.
               return now && static_cast<int32_t>(now - start) >= static_cast<int32_t>(ms);
           });
}

bool XKeyboardHeldByAClient() {
    ::Display* d = InputDisplay();
    const unsigned long now = d ? ServerTime(d) : 0;
    if (!now) return false;
    // Asked as of a time the server has not reached, the grab is refused
    // whatever happens; the server tells first whether a client holds it.
    const int asked = XGrabKeyboard(d, gClock, False, GrabModeAsync, GrabModeAsync, now + 60000);
    if (asked == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
    return asked == AlreadyGrabbed;
}

// Reads the clipboard from a fresh connection, as another program would. CLIPBOARD is converted to
// `target` into a property of its own window, the answer is awaited, and the property is read and
// deleted. INCR transfers are assembled from their pieces, and TARGETS becomes newline-separated
// atom names.
bool XReadClipboard(const std::string& target, std::vector<unsigned char>& out, std::string& why,
                    bool* inPieces) {
    out.clear();
    if (inPieces) *inPieces = false;
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        why = "the server takes no client";
        return false;
    }
    struct Closer {
        ::Display* d;
        // Closes the connection on every return, which also destroys the window and its property.
        ~Closer() { XCloseDisplay(d); }
    } closer{d};
    const ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, w, PropertyChangeMask);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom wanted = XInternAtom(d, target.c_str(), False);
    const Atom property = XInternAtom(d, "TARVEL_TEST_PASTE", False);
    const Atom incr = XInternAtom(d, "INCR", False);
    XConvertSelection(d, clipboard, wanted, property, w, CurrentTime);
    XFlush(d);
    XEvent ev;
    if (!WaitFor(d, w, SelectionNotify, ev)) {
        why = "no answer from the clipboard's owner";
        return false;
    }
    // None means the owner refused the target, or the selection has no owner, for which the server
    // answers the same way.
    if (ev.xselection.property == None) {
        why = "the owner refused " + target;
        return false;
    }
    auto take = [&](Atom& type, std::vector<unsigned char>& bytes) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads up to 1 << 24 four-byte units and deletes the property (True); for INCR that
        // deletion asks the owner for the next piece.
        if (XGetWindowProperty(d, w, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count,
                               &after, &data) != Success)
            return false;
        // Format-32 items come as longs, 8 bytes on 64-bit builds, and format-16 as shorts: three
        // atoms at format 32 give 24 bytes there.
        const size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
        if (data) bytes.assign(data, data + count * unit);
        if (data) XFree(data);
        return true;
    };
    // Property notices from the first answer on are the transfer's.
    while (XCheckTypedWindowEvent(d, w, PropertyNotify, &ev)) {
    }
    Atom type = 0;
    std::vector<unsigned char> bytes;
    if (!take(type, bytes)) {
        why = "the answer cannot be read";
        return false;
    }
    // The INCR answer is already deleted by take, which starts the transfer; the owner then sets
    // the property once per piece and ends with an empty one.
    if (type == incr) {
        if (inPieces) *inPieces = true;
        for (;;) {
            // Each new piece is announced by the property being set again.
            do {
                if (!WaitFor(d, w, PropertyNotify, ev)) {
                    why = "the INCR transfer stopped";
                    return false;
                }
            } while (ev.xproperty.state != PropertyNewValue || ev.xproperty.atom != property);
            std::vector<unsigned char> piece;
            if (!take(type, piece)) {
                why = "a piece cannot be read";
                return false;
            }
            // An empty piece ends the transfer; the pieces before it are in `out` in order.
            if (piece.empty()) break;
            out.insert(out.end(), piece.begin(), piece.end());
        }
        return true;
    }
    // Each atom becomes its name and a newline: TARGETS and UTF8_STRING give
    // "TARGETS\nUTF8_STRING\n". Atoms without a name are skipped.
    if (target == "TARGETS") {
        const auto* atoms = reinterpret_cast<const long*>(bytes.data());
        for (size_t i = 0; i < bytes.size() / sizeof(long); ++i) {
            char* name = XGetAtomName(d, static_cast<Atom>(atoms[i]));
            if (!name) continue;
            out.insert(out.end(), name, name + std::strlen(name));
            out.push_back('\n');
            XFree(name);
        }
        return true;
    }
    out = std::move(bytes);
    return true;
}

bool XTakeClipboard() {
    ::Display* d = InputDisplay();
    if (!d) return false;
    static ::Window taker = 0;
    // One window made on first use and kept, so every call takes the clipboard for the same
    // client.
    if (!taker) taker = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    XSetSelectionOwner(d, clipboard, taker, CurrentTime);
    XSync(d, False);
    // True when the server names this window as the owner after the sync.
    return XGetSelectionOwner(d, clipboard) == taker;
}

unsigned long XWindowId(SDL_Window* window) { return XWindowOf(window); }

// Two connections, as RECORD needs: control creates the context and data runs it asynchronously.
// All clients are recorded for GrabServer, NoOperation, ChangeWindowAttributes and, with XInput
// present, XISelectEvents. Start returns only once data has started to flow.
std::unique_ptr<XProtocolRecord> XProtocolRecord::Start(std::string& why) {
    std::unique_ptr<XProtocolRecord> record(new XProtocolRecord());
    auto* control = XOpenDisplay(nullptr);
    record->control_ = control;
    auto* data = control ? XOpenDisplay(nullptr) : nullptr;
    record->data_ = data;
    int major = 0, minor = 0;
    // data is opened only after control, so this one check covers both, and the destructor closes
    // whichever did open.
    if (!data) {
        why = "the server takes no client";
        return nullptr;
    }
    if (!XRecordQueryVersion(control, &major, &minor)) {
        why = "the server has no RECORD extension";
        return nullptr;
    }
    // A fresh resource id of the control connection masked to its id base identifies it, so its
    // own no-ops can be told apart as markers.
    record->controlClient_ = record->ClientOf(XAllocID(control));
    record->root_ = DefaultRootWindow(control);
    int event = 0, error = 0;
    // -1 when the server has no XInput extension, which leaves out the fourth range.
    if (!XQueryExtension(control, "XInputExtension", &record->inputOpcode_, &event, &error))
        record->inputOpcode_ = -1;
    // The grabs; the markers that tell how far the record has come (a
    // request no client makes otherwise); the event masks asked for.
    XRecordRange* ranges[4] = {};
    for (XRecordRange*& range : ranges)
        if (!(range = XRecordAllocRange())) {
            why = "no memory";
            return nullptr;
        }
    ranges[0]->core_requests = {X_GrabServer, X_GrabServer};
    ranges[1]->core_requests = {X_NoOperation, X_NoOperation};
    ranges[2]->core_requests = {X_ChangeWindowAttributes, X_ChangeWindowAttributes};
    // max with 0 avoids casting -1 to a byte when XInput is absent; that range is then not passed.
    const auto input = static_cast<unsigned char>(std::max(record->inputOpcode_, 0));
    ranges[3]->ext_requests.ext_major = {input, input};
    ranges[3]->ext_requests.ext_minor = {X_XISelectEvents, X_XISelectEvents};
    XRecordClientSpec clients = XRecordAllClients;
    record->context_ =
        XRecordCreateContext(control, 0, &clients, 1, ranges, record->inputOpcode_ > 0 ? 4 : 3);
    // The context keeps its own copy of the ranges, so they are freed here.
    for (XRecordRange* range : ranges) XFree(range);
    XSync(control, False);
    // Adapts the record callback's signature to Intercept's.
    const auto intercept = [](XPointer self, XRecordInterceptData* d) {
        XProtocolRecord::Intercept(self, d);
    };
    if (!record->context_ || !XRecordEnableContextAsync(data, record->context_, intercept,
                                                        reinterpret_cast<XPointer>(record.get()))) {
        why = "the server records nothing";
        return nullptr;
    }
    // Whatever the server takes after it starts is recorded.
    if (!PollUntil([&] {
            // Reads what has arrived without blocking and calls Intercept for each datum.
            XRecordProcessReplies(data);
            return record->started_;
        })) {
        why = "the record did not start";
        return nullptr;
    }
    return record;
}

// The context is disabled and freed from control, which ends the data connection's enabled stream,
// before both connections close.
XProtocolRecord::~XProtocolRecord() {
    auto* control = static_cast<::Display*>(control_);
    auto* data = static_cast<::Display*>(data_);
    if (context_) {
        XRecordDisableContext(control, context_);
        XRecordFreeContext(control, context_);
        XSync(control, False);
    }
    if (data) XCloseDisplay(data);
    if (control) XCloseDisplay(control);
}

// data_len counts 4-byte units; id_base names the client that sent the request. Every datum is
// freed after it is read.
void XProtocolRecord::Intercept(char* self, void* recorded) {
    auto* d = static_cast<XRecordInterceptData*>(recorded);
    auto& r = *reinterpret_cast<XProtocolRecord*>(self);
    if (d->category == XRecordStartOfData) r.started_ = true;
    if (d->category == XRecordFromClient)
        r.Heard(d->data, static_cast<size_t>(d->data_len) * 4, static_cast<unsigned long>(d->id_base));
    XRecordFreeData(d);
}

namespace {

// memcpy avoids unaligned reads; the bytes are taken in this machine's order.
uint32_t Card32At(const unsigned char* bytes, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}
uint16_t Card16At(const unsigned char* bytes, size_t at) {
    uint16_t value = 0;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

}  // namespace

// A request of the client's, in the byte order of this machine, as every
// client of the test server is.
void XProtocolRecord::Heard(const unsigned char* request, size_t length, unsigned long client) {
    // Anything shorter than a request header is ignored.
    if (length < 4) return;
    if (request[0] == X_GrabServer) grabs_.push_back(client);
    // Only the control connection's no-ops count as markers; other clients' do not.
    if (request[0] == X_NoOperation && client == controlClient_) ++markersSeen_;
    // ChangeWindowAttributes: the window, which values are given, then each in turn.
    if (request[0] == X_ChangeWindowAttributes && length >= 12 && Card32At(request, 4) == root_) {
        const uint32_t given = Card32At(request, 8);
        // The values follow in mask bit order, one 4-byte word each, so the event mask sits at 12
        // plus 4 for each lower bit set. With CWBackPixel and CWEventMask given, it is at 16.
        const size_t at =
            12 + 4 * static_cast<size_t>(std::popcount(given & static_cast<uint32_t>(CWEventMask - 1)));
        if ((given & static_cast<uint32_t>(CWEventMask)) && length >= at + 4 &&
            (Card32At(request, at) & (KeyPressMask | KeyReleaseMask)))
            keysAsked_.push_back(client);
    }
    // XISelectEvents: the window and the number of masks, then each device's
    // mask with its length in words.
    if (static_cast<int>(request[0]) == inputOpcode_ && request[1] == X_XISelectEvents && length >= 12 &&
        Card32At(request, 4) == root_) {
        bool keys = false;
        size_t at = 12;
        for (unsigned masks = Card16At(request, 8); masks > 0 && length >= at + 4; --masks) {
            const size_t bytes = 4 * static_cast<size_t>(Card16At(request, at + 2));
            at += 4;
            // Event type n is bit n % 8 of mask byte n / 8, so a raw key press (13) is bit 5 of
            // byte 1. A bit past the mask's length or the request's end counts as clear.
            for (const int type : {XI_KeyPress, XI_KeyRelease, XI_RawKeyPress, XI_RawKeyRelease})
                if (static_cast<size_t>(type / 8) < bytes && length > at + type / 8)
                    keys |= (request[at + type / 8] >> (type % 8)) & 1;
            at += bytes;
        }
        if (keys) keysAsked_.push_back(client);
    }
}

// Sends one no-op from control and waits until the record has seen that many markers. The server
// records requests in the order it takes them, so all earlier grabs and selections are noted by
// then. markersSent_ rises with each call.
bool XProtocolRecord::CaughtUp() {
    auto* control = static_cast<::Display*>(control_);
    auto* data = static_cast<::Display*>(data_);
    XNoOp(control);
    XSync(control, False);
    const unsigned sent = ++markersSent_;
    return PollUntil([&] {
        XRecordProcessReplies(data);
        return markersSeen_ >= sent;
    });
}

bool XProtocolRecord::ServerGrabs(std::vector<unsigned long>& clients) {
    if (!CaughtUp()) return false;
    clients = grabs_;
    return true;
}

bool XProtocolRecord::KeysAskedOnTheRoot(std::vector<unsigned long>& clients) {
    if (!CaughtUp()) return false;
    clients = keysAsked_;
    return true;
}

unsigned long XProtocolRecord::ClientOf(unsigned long resource) const {
    // Masking a resource id with the id-base mask gives its client's base, the same value the
    // record reports as id_base.
    return resource & XRecordIdBaseMask(static_cast<::Display*>(control_));
}

unsigned long XProtocolRecord::ManagerClient() const {
    auto* control = static_cast<::Display*>(control_);
    // The window manager's client, found from the owner of WM_S0; 0 when no one owns it.
    const ::Window owner = XGetSelectionOwner(control, XInternAtom(control, kWindowManagerSelection, False));
    return owner == None ? 0 : ClientOf(owner);
}

std::unique_ptr<XMapRequests> XMapRequests::Start(std::string& why, Answers answers) {
    ::Display* d = XOpenDisplay(nullptr);
    if (!d) {
        why = "the server takes no client";
        return nullptr;
    }
    const ::Window root = DefaultRootWindow(d);
    XWindowAttributes attrs;
    // Only one client may redirect the root's children: asked first, since
    // Xlib's answer to a refused selection ends the program.
    if (!XGetWindowAttributes(d, root, &attrs) || (attrs.all_event_masks & SubstructureRedirectMask)) {
        why = "another window manager runs";
        XCloseDisplay(d);
        return nullptr;
    }
    // The sync puts the redirect in effect before Start returns.
    XSelectInput(d, root, SubstructureRedirectMask);
    XSync(d, False);
    std::unique_ptr<XMapRequests> manager(new XMapRequests());
    manager->display_ = d;
    manager->answers_ = answers;
    manager->thread_ = std::thread([m = manager.get()] { m->Serve(); });
    return manager;
}

XMapRequests::~XMapRequests() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(static_cast<::Display*>(display_));
}

// Each round first answers the held requests once holding has ended. With nothing pending, it
// makes lost maps and polls for up to 50 ms. Every map request is recorded with its window's
// transient-for owner, or 0, before it is answered or held.
void XMapRequests::Serve() {
    auto* d = static_cast<::Display*>(display_);
    XEvent ev;
    while (!stop_) {
        if (!held_.empty() && !Holding()) {
            for (const XEvent& h : held_) Answer(h);
            held_.clear();
            XFlush(d);
        }
        if (!XPending(d)) {
            RescueLost();
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 50);
            continue;
        }
        XNextEvent(d, &ev);
        if (ev.type != MapRequest && ev.type != ConfigureRequest) continue;
        if (ev.type == MapRequest) {
            ::Window owner = 0;
            if (!XGetTransientForHint(d, ev.xmaprequest.window, &owner)) owner = 0;
            std::lock_guard<std::mutex> lock(mutex_);
            heard_.emplace_back(ev.xmaprequest.window, owner);
        }
        // Under Late, holding begins at a map request when nothing is held, and later map and
        // configure requests join it while Holding() is true, so their order is kept. They are
        // answered together once three are held or 5 s have passed.
        if (answers_ == Answers::Late && (held_.empty() ? ev.type == MapRequest : Holding())) {
            if (held_.empty()) holdingSince_ = std::chrono::steady_clock::now();
            held_.push_back(ev);
            continue;
        }
        Answer(ev);
        XFlush(d);
    }
}

// False once three requests are held or 5 s have passed since the first.
bool XMapRequests::Holding() const {
    return held_.size() < 3 && std::chrono::steady_clock::now() - holdingSince_ < std::chrono::seconds(5);
}

void XMapRequests::Answer(const XEvent& ev) {
    auto* d = static_cast<::Display*>(display_);
    if (ev.type == MapRequest) {
        const ::Window window = ev.xmaprequest.window;
        bool lose = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // heard_ already holds this request, so a count of 1 means the window's first map,
            // which LosesFirst drops and notes in lost_; a later request maps it and clears the
            // note.
            lose = answers_ == Answers::LosesFirst &&
                   std::count_if(heard_.begin(), heard_.end(),
                                 [&](const auto& h) { return h.first == window; }) == 1;
            if (lose)
                lost_[window] = std::chrono::steady_clock::now();
            else
                lost_.erase(window);
        }
        if (!lose) XMapWindow(d, window);
    } else if (ev.type == ConfigureRequest) {
        const XConfigureRequestEvent& r = ev.xconfigurerequest;
        // The request's values pass through with its value mask, so only the fields it asked for
        // change.
        XWindowChanges c{r.x, r.y, r.width, r.height, r.border_width, r.above, r.detail};
        XConfigureWindow(d, r.window, static_cast<unsigned>(r.value_mask), &c);
    }
}

void XMapRequests::RescueLost() {
    auto* d = static_cast<::Display*>(display_);
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = lost_.begin(); it != lost_.end();) {
        if (std::chrono::steady_clock::now() - it->second < std::chrono::seconds(10)) {
            ++it;
            continue;
        }
        XMapWindow(d, it->first);
        XFlush(d);
        rescued_ = true;
        it = lost_.erase(it);
    }
}

std::vector<std::pair<unsigned long, unsigned long>> XMapRequests::Heard() const {
    // A copy under the lock, since Serve appends to heard_ on its own thread.
    std::lock_guard<std::mutex> lock(mutex_);
    return heard_;
}

}  // namespace tarvel
