#pragma once
// Real windows through SDL2: one SDL window per top-level window, showing its
// back buffer, and the display's input handed to the window system. The X11
// video driver is preferred (absolute positions, override-redirect popups,
// pointer grabs, shapes, reading pixels back); elsewhere the backend does
// what SDL offers and degrades to plain windows. While it is open, sounds
// play through SDL's audio.

#include <atomic>
#include <climits>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/winsys/Backend.h"
#include "platform/winsys/sdl/SdlKeys.h"
#include "platform/winsys/sdl/SdlX11.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

struct _XDisplay;

namespace tarvel {

class SessionClient;
class SoundOutput;
class X11ClipboardOwner;
class X11DesktopWatch;

class SdlBackend : public DisplayBackend {
public:
    // Starts SDL's video on `videoDriver` ("x11", "offscreen" ...); empty
    // takes SDL_VIDEODRIVER when it is set, else x11 when an X display is
    // set, then Wayland when one is set. Null, with the reason in `error`,
    // when no display can be opened.
    static std::unique_ptr<SdlBackend> Open(const std::string& videoDriver = "",
                                            std::string* error = nullptr);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    std::string VideoDriver() const;
    bool OnX11() const { return x11_; }

    // ---- what is shown ----
    SDL_Window* SdlWindowOf(HWND window) const;  // null while never shown
    HWND WindowOfSdlId(uint32_t windowId) const;
    // A window as the display shows it (read back from the X server on X11,
    // the presented surface elsewhere), or the screen: read back from the X
    // server, or, where there is none or it cannot show a window's blending,
    // every visible window of ours in z-order over the desktop colour,
    // mixed as the windows ask.
    std::unique_ptr<Surface> WindowPixels(HWND window) const;
    std::unique_ptr<Surface> ScreenPixels() const override;
    std::unique_ptr<Surface> ScreenAreaPixels(const TRect& area) override;
    bool SaveWindowPng(HWND window, const std::string& path) const;
    bool SaveScreenPng(const std::string& path) const;

    // ---- the tray icon ----
    // On X11 an icon is a small window the notification area embeds
    // (XEmbed); its pixels cut out where the icon is transparent, its title
    // the tip. The mouse on it posts `callbackMessage` (wParam `id`, lParam
    // WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONUP ...) to `notify`.
    // Without a notification area there is no icon. Null for none.
    SDL_Window* TrayIconWindow(HWND notify, UINT id) const;

    // ---- DisplayBackend ----
    uint32_t Now() override;
    void WaitForEvents(uint32_t timeoutMs) override;
    void Wake() override;
    void PumpEvents() override;
    void WindowAnswered(HWND window) override;
    TRect ScreenRect() override;
    TRect WorkArea() override;
    int PixelsPerInch() override;
    void CreateSurface(HWND window, const TopLevelInfo& info) override;
    void UpdateSurface(HWND window, const TopLevelInfo& info) override;
    void DestroySurface(HWND window) override;
    void RestackSurfaces(const std::vector<HWND>& topToBottom) override;
    void Present(HWND window, const TRect& dirty) override;
    void SetCursorShape(int standardCursor) override;
    void SetMouseCapture(bool on) override;
    void HoldMenuInput(HWND window, bool on) override;
    void SetCursorPosition(TPoint screen) override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    // On X11 the picture is offered as image/png and image/bmp.
    void OfferClipboardImage(std::shared_ptr<const std::vector<uint8_t>> dib,
                             std::shared_ptr<const Surface> pixels) override;
    bool ClipboardImageHeld() override;
    bool AddTrayIcon(HWND notify, UINT id, UINT callbackMessage, const std::string& tip,
                     std::shared_ptr<const Surface> icon) override;
    void RemoveTrayIcon(HWND notify, UINT id) override;
    // On X11: a compositing manager runs. A per-pixel-alpha window is then
    // made with a 32-bit visual and shows its partly transparent pixels
    // mixed with the live screen, and the screen is read back from the
    // server, which mixes.
    bool ComposesWindows() override;
    bool FramesWindows() override;

    // ---- the session manager ----
    // On X11 where SESSION_MANAGER is set: registers with the manager (on a
    // thread; the GUI never waits for it), `command` being the program's
    // command line, and its requests reach the windows' end-session path
    // from the event pump. False when there is none to join.
    bool JoinSessionManager(std::vector<std::string> command);
    // Registered, and the manager still there.
    bool InSessionManager() const;

private:
    SDL_Cursor* DrawnCursor(int standardCursor);
    struct TopLevel {
        SDL_Window* window = nullptr;
        TopLevelInfo info;                // as last applied
        bool popup = false;               // made as a popup that never takes the keyboard
        bool toolWindow = false;          // made without a task-bar entry
        bool argb = false;                // made with the 32-bit visual: its pixels carry their alpha
        uint32_t movedAt = 0;             // when we last moved or sized it
        bool movedUnderCapture = false;   // shown and moved while the mouse was captured
        bool heardWhileSettling = false;  // the display told of bounds while our own move settled
        TRect passedOn;  // the display's bounds last passed on, until the window system keeps them or others
        std::vector<TRect> shownShape;  // as last given to the display
        TSize toldLeast, toldLargest;   // the size limits as last given to the display
        // The display minimized or restored it itself, and the window has not answered yet.
        enum class Iconic { Unasked, Yes, No } displayIconic = Iconic::Unasked;
        // The same for maximized, the state last seen on the display, and
        // the state last asked of a window manager while it has yet to
        // show it (Unasked: none is on its way).
        Iconic displayZoomed = Iconic::Unasked;
        bool displayMaximized = false;
        Iconic maximizeAsked = Iconic::Unasked;
        // A window manager came or went while the window showed: it frames
        // the window anew, or hands it back, as it finds it, and may find it
        // before the window system's change for it reached the display. Till
        // the display shows the window where that change puts it, in the
        // frame that belongs to it, what it shows otherwise is the manager's
        // doing, not the user's.
        bool reframing = false;
        TSize sizeBeforeReframing;  // as the change was heard
        int reframingAsks = 0;      // own bounds asked again since
        // Bounds the display gave, passed on and not answered yet: till then
        // the window system's bounds are kept here, not shown, for they are
        // from before.
        int boundsUnanswered = 0;
        TRect windowBounds;
    };
    struct TrayIcon {
        SDL_Window* window = nullptr;
        UINT callbackMessage = 0;
        std::shared_ptr<const Surface> icon;
    };

    SdlBackend() = default;
    TopLevel* Find(HWND window);
    const TopLevel* Find(HWND window) const;
    TopLevel* FindBySdlId(uint32_t windowId, HWND* hwnd = nullptr);
    bool MakeSdlWindow(const TopLevelInfo& info, TopLevel& t);
    void ApplyInfo(TopLevel& t, const TopLevelInfo& info);
    // The window as `info` says, on the display it has.
    void ApplyShown(TopLevel& t, const TopLevelInfo& info);
    void ForgetSdlWindow(TopLevel& t);
    // A popup's SDL window, hidden, kept for the next popup of its kind at
    // the same place and size: making one waits on the server many times,
    // and moving or sizing one through SDL waits longer still.
    bool KeepSparePopup(TopLevel& t);
    bool TakeSparePopup(const TopLevelInfo& info, TopLevel& t);
    // `call`, which SDL may make wait on the server's answer: a display lost
    // meanwhile ends the wait. Not made once the display is lost.
    void AwaitServer(SDL_Window* window, void (*call)(SDL_Window*));
    // The same for a call that waits for the window to be mapped.
    void AwaitMapped(TopLevel& t, void (*call)(SDL_Window*));
    // Since the user's last input here, the user pressed or typed in
    // another program, which has the keyboard now.
    bool UserWentElsewhere() const;
    // The window is shown with its pixels' alpha, through the 32-bit visual.
    bool WantsArgb(const TopLevelInfo& info);
    void Restack();
    void KeepKeyboard();
    // The window goes (hidden or destroyed).
    void KeyboardGoesWith(SDL_Window* window);
    // No program has the keyboard: `holder` says nobody, or the pointer has
    // it from a window of ours that went.
    bool KeyboardWithNobody(X11Keyboard holder);
    SDL_Window* KeyboardTarget();
    void CopyToWindow(TopLevel& t, const TRect& dirty);
    // The window's region, less what a colour key or pixels' alpha hide.
    void ApplyShape(TopLevel& t);
    // The sizes a window manager may give the window `info` describes.
    void ApplySizeLimits(TopLevel& t, const TopLevelInfo& info);
    // SDL is to let the window be sized (SDL_WINDOW_RESIZABLE).
    bool SdlResizable(const TopLevelInfo& info) const;
    // What a window manager's frame around a decorated window may offer.
    void TellFrameFunctions(TopLevel& t, const TopLevelInfo& info);
    // Puts the window's contents at `at` on the screen. SDL moves a window
    // to where the frame it reckons a manager drew would stand (NorthWest
    // gravity, and a frame that may be stale once the manager has gone);
    // ours keep their contents in place instead (StaticGravity): the frame
    // SDL takes off is added first.
    void MoveSdlWindow(TopLevel& t, TPoint at);
    TPoint ToScreen(uint32_t windowId, int x, int y);
    // A move of the mouse to the window system, remembered as the last told.
    void QueuePointerMove(TPoint screen);
    // While the mouse is captured: a move of the pointer SDL did not tell.
    void FollowCapturedPointer();
    // While Alt is held: a button or a move the display kept for itself.
    void FollowAltHold();

    // SdlBackendEvents.cpp
    void Translate(const SDL_Event& ev);
    void TranslateWindowEvent(const SDL_Event& ev);
    void FollowDisplayBounds(HWND hwnd, TopLevel& t);
    // While the window is framed anew: the display's bounds `now` are the
    // manager's, and the window's own are asked again (true); or the
    // reframing is over, or not the window system's yet (false).
    bool HoldOwnBoundsWhileReframing(TopLevel& t, const TRect& now);
    // The keyboard has gone from our windows, or is going.
    bool KeyboardLeft();
    // Notes the keys SDL reports as held along with the keyboard's arrival.
    void NoteKeysHeldOnArrival();
    // The key-down is one of those (each counts once).
    bool HeldWhenKeyboardCame(int scancode, uint32_t timestamp);
    // Hands a held Alt release on, once it has waited (or at once): no menu
    // key when the keyboard went meanwhile.
    void SettleAltRelease(bool now);
    // A maximize or restore the display did itself goes to the window.
    void FollowDisplayMaximized(HWND hwnd, TopLevel& t);
    void AskMaximized(TopLevel& t, bool maximized);
    // What the display told while our own moves settled, looked at once they have.
    void FollowSettledWindows();
    // Milliseconds until the next of those looks, `limit` when none waits.
    uint32_t UntilSettled(uint32_t limit);
    void TranslateKey(const SDL_Event& ev);
    // A key the server handed us while the keyboard follows the pointer:
    // the program is active again, and the key goes to its active window.
    void KeyUnderThePointer();
    // With the server's keyboard with nobody, a press on one of our windows,
    // or a window the program activates, takes it, as of the user's event
    // that led to it; from another program's window, a press alone.
    void TakeKeyboardOnInput();
    // The keyboard, following the pointer, may have been given to another's window.
    void FollowKeyboardFromThePointer();
    // SDL's system events hand on the server's time of the user's keys and buttons.
    static int NoteInputTime(void* backend, SDL_Event* event);
    void TranslateText(const char* utf8);
    // The input method's pre-edit text; `start` counts characters.
    void TranslateEditing(const char* utf8, int start);
    void SettleFocus();
    // The keyboard, ours until the window manager went, given back to our
    // active window.
    void KeepKeyboardAsTheManagerGoes();
    void SyncLockKeys();
    void FollowCaret();

    // A compositing manager came or went: a per-pixel-alpha window gets the
    // 32-bit visual it now needs, and every window hears of it
    // (WM_DWMCOMPOSITIONCHANGED) to choose between live mixing and a snapshot.
    void FollowCompositor();
    // As last heard, without asking the server, where a watch hears it.
    bool CompositorRunning() const;
    // Whether the desktop watch follows the managers: without it a window
    // manager is taken to frame the windows, and a compositor is asked for.
    bool HearsManagers() const;
    // The screen's pixels in `screen` (within the displays), as people see them.
    std::unique_ptr<Surface> ScreenPart(const TRect& screen) const;
    // A window manager came or went: the window system takes over or gives
    // up the frames of the decorated windows.
    void FollowWindowManager();

    bool TranslateTrayEvent(const SDL_Event& ev);
    void PaintTrayIcon(TrayIcon& tray);
    void TranslateDrop(const SDL_Event& ev);

    bool x11_ = false;
    int pixelsPerInch_ = 0;  // 0 until asked
    bool DisplayLost() const;
    bool lossTold_ = false;               // the windows were told the session ends with the display
    unsigned long argbVisual_ = 0;        // the X server's 32-bit visual, 0 without one
    std::shared_ptr<SoundOutput> sound_;  // the sound output while this display is open
    std::unique_ptr<X11ClipboardOwner> clipboardOwner_;  // made at the first picture copied
    // On X11, while the display is open: the managers as last heard, and
    // the work area read anew only after a change.
    std::unique_ptr<X11DesktopWatch> desktopWatch_;
    std::vector<TopLevel> sparePopups_;  // hidden, the last kept last
    TRect workArea_;
    std::unique_ptr<SessionClient> session_;  // while the program is in a managed session
    uint32_t wakeEvent_ = 0;
    std::atomic<bool> wakePending_{false};
    // On X11 the window system waits on SDL's connection and this eventfd,
    // not in SDL's wait: SDL wakes that through a second connection of its
    // own, which a gone server turns into an exit from the waking thread, or
    // a hold on SDL's queue for ever.
    ::_XDisplay* sdlDisplay_ = nullptr;
    int wakeFd_ = -1;
    void WaitOnConnection(uint32_t timeoutMs);
    std::map<HWND, TopLevel> tops_;
    std::vector<HWND> order_;           // top first, as last restacked
    std::vector<SDL_Window*> stacked_;  // the shown windows as last stacked on the display
    std::map<std::pair<HWND, UINT>, TrayIcon> trays_;
    std::map<int, SDL_Cursor*> cursors_;
    bool keyboardOrphaned_ = false;       // a window of ours that held the keys went away
    bool keyboardToPointerOurs_ = false;  // ... and the server's keyboard with it, to the pointer
    SDL_Window* askedTarget_ = nullptr;   // the last request for the keyboard: to
    SDL_Window* askedFrom_ = nullptr;     // ... and from
    bool captured_ = false;
    SDL_Window* menuGrab_ = nullptr;      // the window an open menu holds the pointer and keyboard for
    bool menuGrabEnded_ = false;          // ... and a grab ended since
    unsigned long menuGrabTime_ = 0;      // the user's event they were last taken as of
    int menuGrabRetakes_ = 0;             // ... and how often since
    bool menuGrabAfterRelease_ = false;   // ... taken once the buttons held are let go
    bool menuGrabHeldElsewhere_ = false;  // ... frozen by another client, or not shown, when last asked for
    X11Grabs menuGrabs_;                  // the server's last answers for each device, as of
    unsigned long menuGrabsAsOf_ = 0;     // ... this user's event
    // A menu that ended with a button down (the press that closed it) holds
    // the pointer for this window of ours until the buttons are let go.
    SDL_Window* menuGrabToRelease_ = nullptr;
    // SDL lets go of the pointer and the keyboard as its own capture of a
    // press ends: an open menu takes them again.
    void KeepMenuGrab();
    void TakeMenuGrab();
    // Where a press or release fell, as the server told it: a menu's grab
    // brings those over another program's window, or over none, to the
    // menu's window, which SDL tells at the nearest point of its own.
    struct ButtonPlace {
        bool held = false;  // told to the window holding the pointer: `at` and `ours` hold, not SDL's place
        TPoint at;          // on the screen
        bool ours = true;   // over a window of ours
    };
    ButtonPlace serverButton_;  // the server's last press or release, for the one SDL queues next
    // The places of the presses and releases SDL has queued, oldest first:
    // noted as SDL queues each (NoteInputTime), taken as it is read.
    std::deque<ButtonPlace> buttonPlaces_;
    // The server shows one of our windows at the screen point (`anyWindow`'s screen).
    bool OursAt(SDL_Window* anyWindow, TPoint at) const;
    TPoint pointerTold_{INT_MIN, INT_MIN};  // the mouse's place last told the window system
    uint32_t buttonsHeld_ = 0;              // SDL's button bits told the window system as held
    uint32_t pointerAskedAt_ = 0;           // when the server's pointer was last asked
    uint32_t releasesTold_ = 0;             // ... told released before SDL told it
    uint32_t sdlPointerTold_ = 0;           // how many moves and presses SDL has told
    // Translates what SDL has for us now, reading the connection.
    void TranslateWaiting();

    // Keyboard and focus bookkeeping of the event translation.
    char16_t lastKeyChars_[2] = {0, 0};  // what the last key makes, plain and shifted
    bool composing_ = false;             // the input method shows pre-edit text
    bool altHeld_ = false;               // Alt is down, as the display told
    bool altInterrupted_ = false;        // ... and something the windows never saw came since
    bool altReleaseHeld_ = false;  // Alt's release that would open the menu, waiting to see the keyboard stay
    uint32_t altReleasedAt_ = 0;
    VirtualKey altRelease_;
    // The key-downs SDL queued with a window of ours getting the keyboard:
    // keys held then, for another program (scancode, SDL's time).
    std::vector<std::pair<int, uint32_t>> heldWhenKeyboardCame_;
    bool lockKeysSynced_ = false;
    bool appActive_ = true;
    bool activationQueued_ = false;  // in this pump
    uint32_t focusLostAt_ = 0;
    bool focusLossPending_ = false;
    TRect caretRect_;
    // The server's time of the user's last key or button event, and of the
    // last press; 0 before any.
    unsigned long inputTime_ = 0;
    unsigned long pressTime_ = 0;
    // The server's time as the display opened: before the user's first event
    // here, what the windows shown answer is the program's start.
    unsigned long startTime_ = 0;
    // The pointer's grabs as of now made by the time of the user's last key
    // or button press (X11PointerGrabsAsOfNow).
    unsigned pointerGrabsAtPress_ = 0;
    // A press on one of our windows, or an activation, while the server's
    // keyboard was with none of them: it may be nobody's or another program's (TakeKeyboardOnInput).
    bool pressedWithoutKeyboard_ = false;
    // The pointer's or nobody's keyboard went to a window (FollowKeyboardFromThePointer).
    bool keyboardMayHaveLeft_ = false;
    HWND activeSeen_ = nullptr;  // the window system's active window as last looked at

    // The drop being received.
    bool dropping_ = false;
    std::vector<std::string> droppedFiles_;
};

// The real display for the program, or null, with a line that says why in
// `why`: BMS_HEADLESS=1, no display set, SDL asked for its screenless
// drivers (SDL_VIDEODRIVER=offscreen or dummy, as the test runs set), or no
// display that opens (the line names it).
std::unique_ptr<DisplayBackend> OpenRealDisplay(std::string* why = nullptr);
// SdlBackend::JoinSessionManager for the program's display when it is one.
bool JoinSessionManager(DisplayBackend* backend, std::vector<std::string> command);

}  // namespace tarvel
