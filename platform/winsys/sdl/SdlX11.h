#pragma once
// What SDL2 leaves out on X11, done on the X windows under SDL's: stacking,
// shapes, and reading pixels back from the server. Every function does
// nothing (or answers null/false) when the window is not an X11 one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Surface.h"

struct SDL_Window;
union SDL_Event;

struct _XDisplay;

namespace tarvel {

bool IsX11Window(SDL_Window* window);
// SDL's own connection, reached through its window, kept on the display's
// loss (X11DisplayLoss.h); null when the window is not an X11 one.
::_XDisplay* KeepX11ConnectionOf(SDL_Window* window);
// Flushes the connection's requests and tells whether events wait in it,
// read or not; false once the connection is dead.
bool X11EventsWaiting(::_XDisplay* display);
// The connection's socket, to wait on.
int X11ConnectionFd(::_XDisplay* display);
// Where the server's pointer is now and the buttons held on it (SDL_BUTTON
// bits), asked of the server: SDL answers from what it heard last, which a
// press or a pointer gone elsewhere can leave behind. False once the
// connection is dead or the pointer is on another screen.
bool X11QueryPointer(::_XDisplay* display, TPoint& at, uint32_t& buttons);
// Xlib's default error handler ends the process. A request about a window the
// server has already dropped (a race with the window manager) must not end
// the tool: errors are reported on stderr instead. Installed before SDL
// starts, so SDL's own handler passes errors on to it.
void InstallX11ErrorReporter();
// Stacks the windows so that the first is on top.
void X11Restack(const std::vector<SDL_Window*>& topToBottom);
// The window's shape as rectangles in window coordinates; empty removes it.
bool X11SetShape(SDL_Window* window, const std::vector<TRect>& shape);
// The least and the largest size a window manager may give the window
// (WM_NORMAL_HINTS); a size of 0 sets no limit, equal ones fix the size.
// SDL's own way raises the window and sets the size again.
bool X11SetSizeLimits(SDL_Window* window, TSize least, TSize most);
// Tells any window manager, now or later, that the window's place is where
// its contents stand on the screen (StaticGravity in WM_NORMAL_HINTS): a
// manager that comes puts its frame around them there, one that goes
// leaves them there, and a move puts them where it says.
bool X11KeepContentsInPlace(SDL_Window* window);
// Where the server shows the window on the screen now, asked of it: SDL's
// own reckoning of a window that a manager takes into its frame or hands
// back can be the place inside the frame.
bool X11PlaceOnScreen(SDL_Window* window, TRect& place);
// A window manager's frame holds the window: its parent is not the root.
bool X11InManagerFrame(SDL_Window* window);
// The window's pixels as the server holds them, or a rectangle of the whole
// screen (the root window of `anyWindow`'s screen), opaque.
std::unique_ptr<Surface> X11ReadWindow(SDL_Window* window);
std::unique_ptr<Surface> X11ReadScreen(SDL_Window* anyWindow, const TRect& area);
// The window is shown for `owner` (WM_TRANSIENT_FOR) and is a dialog
// (_NET_WM_WINDOW_TYPE), which a window manager keeps above its owner;
// without an owner, an ordinary window again.
bool X11SetOwner(SDL_Window* window, SDL_Window* owner);
// Asks the window manager to maximize the window both ways or to take that
// back (_NET_WM_STATE), as a pager asks it (Asked); a window no manager
// hears of carries the state itself (Written): for when one takes it.
enum class X11Ask { Failed, Written, Asked };
X11Ask X11AskMaximized(SDL_Window* window, bool maximized);
// The server gives the keyboard to the window (its input focus is the
// window, or follows the pointer); false once it has gone elsewhere.
bool X11HasInputFocus(SDL_Window* window);
// Who has the keyboard on the window's display: nobody (the input focus is
// None, as a window that had it with nothing to revert to leaves it: no
// key reaches any program), the pointer (PointerRoot: the user's or the
// session's choice, each key goes to the program under the pointer), the
// root window (as a window that had it leaves it, reverting to its parent:
// keys go where the pointer is too), or a window. Unknown when it cannot be
// asked.
enum class X11Keyboard { Unknown, Nobody, Pointer, Root, Window };
X11Keyboard X11KeyboardHolder(SDL_Window* window);
// The keyboard is another program's, as the server hands it out now, asked
// on our own connection (X11OpenQueries): its focus is in a window of
// another client's, or follows the pointer (or the root) and the pointer is
// over one. The top-level windows (with a manager's frames) of `ours` are
// ours; nobody's keyboard (None), the desktop under the pointer and the
// window manager's own window (_NET_SUPPORTING_WM_CHECK, where a manager
// keeps the keys when it gives them to no window) are nobody's.
bool X11KeyboardWithAnotherProgram(const std::vector<unsigned long>& ours);
// Gives the window the keyboard as of the server time `time` (that of the
// user's event that led to it): the server passes it over when the focus
// changed after that time. When the window goes the keyboard goes back to
// the pointer, as SDL's own requests for it do too: never to nobody.
bool X11GiveKeyboard(SDL_Window* window, unsigned long time);
// The server gives the keyboard to the window itself (its input focus).
bool X11HoldsKeyboard(SDL_Window* window);
// Holds the pointer and the keyboard for the window's client (active grabs
// as of the server time `time`, that of the user's event that led to it):
// what happens over the client's own windows is told to them as ever, the
// rest to this window. Each device is answered apart. One another client
// held as of that time, or grabbed since (ICCCM: the later grab wins), is
// refused for good, though that client lets go again: as of that time it
// was that client's, and had at its let-go, or asked for as of now, it
// would take that program's input. A device `before` says refused is not
// asked again. Only the pointer's refusal that our own grab of it caused
// is asked again as of now: `pointerGrabbedSince` tells the process
// grabbed the pointer as of now since the user's last press (SDL's capture
// of the click that opens a menu, read with its release, is later than the
// release's time). Held when another client froze the device, or the
// window is not on the screen yet: it may be had later as of the same
// time. Unasked without a time, a window or the display.
enum class X11Grab { Taken, Held, Refused, Unasked };
struct X11Grabs {
    X11Grab pointer = X11Grab::Unasked;
    X11Grab keyboard = X11Grab::Unasked;
};
X11Grabs X11GrabInput(SDL_Window* window, unsigned long time, bool pointerGrabbedSince, X11Grabs before);
// How many grabs of the pointer as of now (CurrentTime) the process has
// asked for on the display, SDL's among them.
unsigned X11PointerGrabsAsOfNow(::_XDisplay* display);
// The system event tells a grab of the pointer or the keyboard ended.
bool X11GrabEnded(const SDL_Event& event);
// The press or release of a button the system event tells: the window the
// server told it to and where on the screen it fell. False for any other
// event.
bool X11ButtonEvent(const SDL_Event& event, unsigned long& window, TPoint& at);
// The server's id of the window; 0 when it is not an X11 one.
unsigned long X11WindowId(SDL_Window* window);
// The window the server shows at the screen point (the deepest, as it
// stacks and shapes them), on `anyWindow`'s screen; 0 when it cannot tell.
unsigned long X11WindowAt(SDL_Window* anyWindow, TPoint at);
// Lets go of the keyboard's grab of the window's client and, unless
// `pointer` is false, of the pointer's, as the server has done on return.
void X11UngrabInput(SDL_Window* window, bool pointer = true);
// The server's time now, as an event of the window's tells it (a property
// of its own appended to); 0 when it cannot be had.
unsigned long X11ServerTime(SDL_Window* window);
// The same on the connection of our own (X11OpenQueries).
unsigned long X11QueriesTime();
// Tells any window manager the server time of the user's last activity in
// the window (_NET_WM_USER_TIME): for a window about to be mapped, that of
// the user's event that led to it. The manager gives a new window no
// keyboard when the user acted elsewhere since; 0 gives it none at all.
bool X11SetUserTime(SDL_Window* window, unsigned long time);
// The server time of the user's key or button event that SDL hands on as
// a system event (SDL_SYSWMEVENT), and whether it is a button's press or a
// key's; 0 for any other event.
unsigned long X11InputTime(const SDL_Event& event, bool& press, bool& keyPress);
// The later of two server times, across the clock's wrap; 0 is no time.
unsigned long X11LaterTime(unsigned long a, unsigned long b);
// The system event (SDL_SYSWMEVENT) tells a window that the keyboard,
// following the pointer, is no longer on it (FocusOut, NotifyPointer): the
// pointer left, or the keyboard was given to a window, which SDL does not
// tell.
bool X11PointerKeyboardLeft(const SDL_Event& event);
// The connection hears the keyboard go from the pointer, or from nobody, to
// a window (focus events on the root window, handed on as system events).
void X11HearRootFocus(::_XDisplay* display);
// The system event tells the keyboard went to a window from the pointer or
// from nobody: when that window is another program's, none of ours has
// heard of it.
bool X11RootKeyboardToWindow(const SDL_Event& event);
// While one lives (`held`), SDL's own requests for the keyboard on this
// thread are not passed on: without a window manager SDL gives each window
// it shows the keyboard, whoever has it.
class X11KeyboardRequestsHeld {
public:
    explicit X11KeyboardRequestsHeld(bool held);
    ~X11KeyboardRequestsHeld();
    X11KeyboardRequestsHeld(const X11KeyboardRequestsHeld&) = delete;
    X11KeyboardRequestsHeld& operator=(const X11KeyboardRequestsHeld&) = delete;

private:
    bool was_;
};
// While one lives, SDL's requests for the keyboard on this thread that ask
// as of now are asked as of `time` (that of the user's event that led to
// them; 0 leaves them as they are), or of the program's own last request
// for it when that is later: the server passes one over when the keyboard
// changed hands since, as the user gave it to another program.
class X11KeyboardRequestsAsOf {
public:
    explicit X11KeyboardRequestsAsOf(unsigned long time);
    ~X11KeyboardRequestsAsOf();
    X11KeyboardRequestsAsOf(const X11KeyboardRequestsAsOf&) = delete;
    X11KeyboardRequestsAsOf& operator=(const X11KeyboardRequestsAsOf&) = delete;

private:
    unsigned long was_;
};
// While one lives, a map of `window` that has not been made within half a
// second is asked again, on a connection of its own, where it was lost: a
// manager that is still starting drops maps asked of it, though it already
// holds the root's maps, and SDL waits for the map of a window it shows.
// While a manager runs, its first answer is its own however late it comes
// (a second map it takes for a restore of a window it keeps iconic): asked
// again only once it has gone past the map (it answered a question asked
// after it) and has neither framed the window nor given it a WM_STATE or
// changed its _NET_WM_STATE. One it keeps unmapped so (iconic, say) SDL is
// told mapped all the same, so that its wait ends. What the manager did is
// heard as the window's own events, in order; the server is never held.
// Null, or a window no manager maps: nothing.
class X11MapAskedAgain {
public:
    explicit X11MapAskedAgain(SDL_Window* window);
    ~X11MapAskedAgain();
    X11MapAskedAgain(const X11MapAskedAgain&) = delete;
    X11MapAskedAgain& operator=(const X11MapAskedAgain&) = delete;

private:
    struct Asking;
    std::unique_ptr<Asking> asking_;
};
// Tells any window manager, now or later, to draw no frame around the
// window (_MOTIF_WM_HINTS): it draws its own.
bool X11SetUndecorated(SDL_Window* window);
// Tells any window manager, now or later, which of its frame's offers the
// window takes (_MOTIF_WM_HINTS): moving and closing always, sizing,
// minimizing and maximizing as given; a box has none of these three.
bool X11SetFrameFunctions(SDL_Window* window, bool sizable, bool minimize, bool maximize);
// The window manager shows the window maximized both ways (its _NET_WM_STATE).
bool X11Maximized(SDL_Window* window);
// The window manager keeps the window iconified (its WM_STATE, or
// _NET_WM_STATE_HIDDEN): an unmap that leaves neither is no iconify (a
// manager that goes or comes takes the window from its frame and back).
bool X11Iconic(SDL_Window* window);
// Tells a window manager, before the window is mapped, whether it is modal
// for its owner (_NET_WM_STATE_MODAL): the manager then hands the keyboard
// to it rather than to the owner, and leaves the owner out of its Alt+Tab.
bool X11SetModal(SDL_Window* window, bool modal);
// Asks the notification area of the window's screen (the freedesktop system
// tray: the owner of _NET_SYSTEM_TRAY_S<screen>) to embed the window as an
// icon (XEmbed); it maps and sizes the window. False when there is none.
bool X11DockInTray(SDL_Window* window);

// A connection of our own to the display SDL opened, for what SDL asks
// nothing about before its first window: opened with the backend, closed
// with it. The questions below answer false or 0 without it.
bool X11OpenQueries();
void X11CloseQueries();
// The server time of the user's last input in any program (a key, a button
// or a move of the pointer), as the screen saver extension tells how long
// ago it was, asked on our own connection: no other program's input is
// heard. A moment early at most, never late; 0 without the extension.
unsigned long X11UserInputTime();
// A compositing manager owns _NET_WM_CM_S<screen> of the default screen.
bool X11CompositorRunning();
// The id of a 32-bit TrueColor visual (alpha beside red, green and blue),
// which a compositing manager mixes by its pixels' alpha; 0 when the
// server offers none.
unsigned long X11ArgbVisual();
// The server's resources text (what xrdb loaded), read on a short
// connection of its own; empty when there is none.
std::string X11ResourcesText();

}  // namespace tarvel
