// The SDL display's input: waiting, waking, and SDL's events made into the
// window system's input (mouse at screen points, virtual keys, characters,
// activation, close, minimize and restore requests).

#include <SDL2/SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/base/Strings.h"
#include "platform/winsys/SessionEnd.h"
#include "platform/winsys/Winsys.h"
#include "platform/winsys/sdl/SdlBackend.h"
#include "platform/winsys/sdl/SdlKeys.h"
#include "platform/winsys/sdl/SdlX11.h"
#include "platform/winsys/sdl/SessionClient.h"
#include "platform/winsys/sdl/X11DisplayLoss.h"

namespace tarvel {

namespace {

// A program that loses the keyboard to another is told so only when no
// window of ours has taken it back within this time: moving between our own
// windows passes through a moment with none.
constexpr uint32_t kFocusLossGraceMs = 150;

// Within this time of our own move or resize, the display's reports of
// positions are echoes of earlier requests, not the user's doing.
constexpr uint32_t kOwnMoveSettleMs = 250;

// A window manager's Alt+Tab can hand Alt's release to us just before the
// keyboard goes: a release that would open the menu waits this long to see
// whether the keyboard stays.
constexpr uint32_t kAltReleaseSettleMs = 150;

// A window framed anew asks for its own bounds this often at the most.
constexpr int kReframingAsks = 3;

// A keyboard that went this shortly before the window manager did went with it.
constexpr uint32_t kManagerLeftWithKeyboardMs = 1000;

// A menu's grab the server refused is asked for again this often.
constexpr uint32_t kMenuGrabAskMs = 20;

// Set while this thread pumps: the input it queues needs no wake-up.
thread_local bool tPumping = false;

bool MouseButtonOf(uint8_t sdlButton, MouseButton& out) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
        case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
        case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
    }
    return false;
}

}  // namespace

bool SdlBackend::DisplayLost() const { return x11_ && X11DisplayLost(); }

void SdlBackend::WaitForEvents(uint32_t timeoutMs) {
    uint32_t wait = timeoutMs;
    if (DisplayLost()) {
        // SDL's wait would find the dead socket readable at once, for ever;
        // the program is ending, and others still wake it through SDL's queue.
        SDL_Event ev;
        const uint32_t end = Now() + std::min<uint32_t>(wait, 20);
        while (SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0 &&
               static_cast<int32_t>(end - Now()) > 0)
            SDL_Delay(1);
        return;
    }
    if (focusLossPending_) {
        uint32_t gone = Now() - focusLostAt_;
        wait = std::min(wait, gone >= kFocusLossGraceMs ? 0 : kFocusLossGraceMs - gone);
    }
    if (altReleaseHeld_) {
        const uint32_t gone = Now() - altReleasedAt_;
        wait = std::min(wait, gone >= kAltReleaseSettleMs ? 0 : kAltReleaseSettleMs - gone);
    }
    // Nothing the server sends tells that another client let go.
    if (menuGrab_ && menuGrabHeldElsewhere_) wait = std::min(wait, kMenuGrabAskMs);
    wait = UntilSettled(wait);
    if (sdlDisplay_ && wakeFd_ >= 0)
        WaitOnConnection(wait);
    else if (wait == INFINITE)
        SDL_WaitEvent(nullptr);
    else
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(wait, INT_MAX)));
}

void SdlBackend::Wake() {
    if (tPumping) return;
    // One wake-up in SDL's queue is enough however many threads post.
    if (wakePending_.exchange(true)) return;
    SDL_Event ev{};
    ev.type = wakeEvent_;
    if (SDL_PushEvent(&ev) != 1) wakePending_ = false;
    // After the push, so a wait woken here finds the event queued.
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
    }
}

void SdlBackend::WaitOnConnection(uint32_t timeoutMs) {
    SDL_Event ev;
    if (SDL_PeepEvents(&ev, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    if (X11EventsWaiting(sdlDisplay_) || DisplayLost()) return;
    pollfd fds[2] = {{X11ConnectionFd(sdlDisplay_), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    poll(fds, 2, timeoutMs == INFINITE ? -1 : static_cast<int>(std::min<uint32_t>(timeoutMs, INT_MAX)));
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = read(wakeFd_, &count, sizeof count);
}

namespace {
constexpr uint32_t kPointerAskMs = 5;
}  // namespace

void SdlBackend::TranslateWaiting() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev) == 1) Translate(ev);
}

void SdlBackend::PumpEvents() {
    tPumping = true;
    activationQueued_ = false;
    if (!lockKeysSynced_) SyncLockKeys();
    if (session_) session_->Pump();
    TranslateWaiting();
    // Each message of a burst pumps the display, and each ask of the
    // server's pointer waits for its answer: asked every few milliseconds at
    // most, still oftener than a screen shows a change.
    if (const uint32_t now = Now(); now - pointerAskedAt_ >= kPointerAskMs) {
        pointerAskedAt_ = now;
        FollowCapturedPointer();
        FollowAltHold();
    }
    tPumping = false;
    FollowSettledWindows();
    FollowCompositor();
    FollowWindowManager();
    SettleAltRelease(false);
    SettleFocus();
    KeepMenuGrab();
    TakeKeyboardOnInput();
    FollowKeyboardFromThePointer();
    // An activation just queued changes the window that should hold the
    // keys; asking for them before it is taken would undo it.
    if (!activationQueued_) KeepKeyboard();
    FollowCaret();
    // The display went: the session ends with it, once, unasked.
    if (!lossTold_ && DisplayLost()) {
        lossTold_ = true;
        QueueSessionEndNow();
    }
}

TPoint SdlBackend::ToScreen(uint32_t windowId, int x, int y) {
    // While the mouse is captured, windows move under it (our move and size
    // loops), and a point relative to a window that has moved since the
    // event was made would jitter: the server's pointer position holds for
    // such a window. Not for one that keeps its place: a hand ahead of a
    // busy machine would have all its waiting moves told at its last place.
    TopLevel* t = FindBySdlId(windowId);
    if (!t || (captured_ && x11_ && t->movedUnderCapture)) {
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        return TPoint{gx, gy};
    }
    // Our bounds, not SDL's idea of the position: the window system routes
    // by the bounds it gave.
    return TPoint{t->info.bounds.left + x, t->info.bounds.top + y};
}

void SdlBackend::QueuePointerMove(TPoint screen) {
    pointerTold_ = screen;
    QueueMouseMove(screen);
}

// While the mouse is captured every move and the release are ours, which SDL
// does not always tell. It tells a move only when it changes the pointer's
// place in its window, and a window that moves with the pointer (our move
// and size loops) keeps that place. And a window SDL shows gives up SDL's
// grab when the display has no window manager (SDL gives it the keyboard),
// so a release off our windows reaches none of them. Whatever wakes us, the
// server's pointer is asked for, and what was not told is told. Asked, not
// SDL's global state: that is what SDL heard last, and a button it has not
// heard of yet would read as let go, ending a drag the hand still holds.
void SdlBackend::FollowCapturedPointer() {
    if (!captured_ || !x11_) return;
    TPoint at;
    uint32_t held = 0;
    if (!X11QueryPointer(sdlDisplay_, at, held)) return;
    // The moves and presses the server sent before its answer are older than
    // it, and wait in the connection: told first, in their order. A move or
    // press SDL tells now may be newer than the answer, which then says
    // nothing more.
    const uint32_t sdlToldBefore = sdlPointerTold_;
    TranslateWaiting();
    if (sdlPointerTold_ != sdlToldBefore) return;
    if (at != pointerTold_) QueuePointerMove(at);
    for (uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
        const uint32_t bit = SDL_BUTTON(button);
        MouseButton b;
        if (!(buttonsHeld_ & bit) || (held & bit) || !MouseButtonOf(button, b)) continue;
        buttonsHeld_ &= ~bit;
        releasesTold_ |= bit;
        QueueMouseButton(b, false, at);
    }
}

// A window manager takes Alt with a button for its own moves and sizes: the
// press, the drag and the release go to it alone, and we hear only Alt go
// down and up. What it did shows on the server (a button held) or on our
// window (moved or sized from outside); either makes that Alt no menu key.
void SdlBackend::FollowAltHold() {
    if (!altHeld_ || altInterrupted_ || !x11_) return;
    TPoint at;
    uint32_t held = 0;
    if (X11QueryPointer(sdlDisplay_, at, held) && held) {
        altInterrupted_ = true;
        QueueAltInterrupted();
    }
}

// No window of ours has the keyboard, or SDL has yet to hand on that it
// went: the server is asked, since a window manager's Alt+Tab may hand a
// key's release on just before the focus goes.
bool SdlBackend::KeyboardLeft() {
    if (focusLossPending_) return true;
    SDL_Event waiting[32];
    const int count = SDL_PeepEvents(waiting, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i)
        if (waiting[i].window.event == SDL_WINDOWEVENT_FOCUS_LOST) return true;
    SDL_Window* focused = SDL_GetKeyboardFocus();
    return x11_ && focused && FindBySdlId(SDL_GetWindowID(focused)) && !X11HasInputFocus(focused);
}

// SDL reports the keys held when the keyboard comes as key-downs it queues
// in the same dispatch as the focus change, right behind it: those are in
// the queue already when the focus change is read, where a key a hand
// presses later is not. That dispatch asks the server between the two, and
// another thread's wake-up may be queued meanwhile: the program's own
// events are passed over.
void SdlBackend::NoteKeysHeldOnArrival() {
    heldWhenKeyboardCame_.clear();
    SDL_Event queued[32];
    const int count = SDL_PeepEvents(queued, 32, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < count; ++i) {
        if (queued[i].type >= SDL_USEREVENT) continue;
        if (queued[i].type != SDL_KEYDOWN) break;
        heldWhenKeyboardCame_.emplace_back(queued[i].key.keysym.scancode, queued[i].key.timestamp);
    }
}

bool SdlBackend::HeldWhenKeyboardCame(int scancode, uint32_t timestamp) {
    const auto it = std::find(heldWhenKeyboardCame_.begin(), heldWhenKeyboardCame_.end(),
                              std::pair<int, uint32_t>{scancode, timestamp});
    if (it == heldWhenKeyboardCame_.end()) return false;
    heldWhenKeyboardCame_.erase(it);
    return true;
}

void SdlBackend::Translate(const SDL_Event& ev) {
    if (ev.type == wakeEvent_) {
        wakePending_ = false;
        return;
    }
    ButtonPlace place;
    if ((ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) && !buttonPlaces_.empty()) {
        place = buttonPlaces_.front();
        buttonPlaces_.pop_front();
    }
    // Input keeps its order: a held Alt release goes before what follows it.
    if (altReleaseHeld_ && ev.type != SDL_WINDOWEVENT) SettleAltRelease(true);
    if (!trays_.empty() && TranslateTrayEvent(ev)) return;
    switch (ev.type) {
        case SDL_MOUSEMOTION:
            ++sdlPointerTold_;
            QueuePointerMove(ToScreen(ev.motion.windowID, ev.motion.x, ev.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            ++sdlPointerTold_;
            MouseButton b;
            if (!MouseButtonOf(ev.button.button, b)) break;
            // Double clicks are told apart by the window system itself, by
            // time and distance, as for every display.
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            // A press a menu's grab brought from over another program's
            // window, or none, is no press on ours: it takes no keyboard.
            if (down && x11_ && place.ours) {
                SDL_Window* focused = SDL_GetKeyboardFocus();
                if (!focused || !FindBySdlId(SDL_GetWindowID(focused))) pressedWithoutKeyboard_ = true;
            }
            const uint32_t bit = SDL_BUTTON(ev.button.button);
            if (!down && (releasesTold_ & bit)) {  // told already, from the server's pointer
                releasesTold_ &= ~bit;
                break;
            }
            buttonsHeld_ = down ? buttonsHeld_ | bit : buttonsHeld_ & ~bit;
            releasesTold_ &= ~bit;
            pointerTold_ = place.held ? place.at : ToScreen(ev.button.windowID, ev.button.x, ev.button.y);
            QueueMouseButton(b, down, pointerTold_, place.ours);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int steps = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            if (steps)
                QueueMouseWheel(steps * WHEEL_DELTA,
                                ToScreen(ev.wheel.windowID, ev.wheel.mouseX, ev.wheel.mouseY));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: TranslateKey(ev); break;
        case SDL_TEXTINPUT: TranslateText(ev.text.text); break;
        case SDL_TEXTEDITING: TranslateEditing(ev.edit.text, ev.edit.start); break;
        case SDL_TEXTEDITING_EXT:
            TranslateEditing(ev.editExt.text ? ev.editExt.text : "", ev.editExt.start);
            SDL_free(ev.editExt.text);
            break;
        case SDL_WINDOWEVENT: TranslateWindowEvent(ev); break;
        case SDL_DROPBEGIN:
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPCOMPLETE: TranslateDrop(ev); break;
        default: break;  // the program quits through its own windows, not SDL_QUIT
    }
}

// With the server's keyboard following the pointer (no window manager, or
// one that went or was replaced leaves it so: the user's or the session's
// choice), no window of ours has it, yet the server hands a key typed with
// the pointer on one of ours to that window, as it does to any program's.
// The key is the program's, as a key is under a window manager: it goes to
// the active window, the program active again first. The keyboard stays
// where it is: the next key over another program is that program's.
void SdlBackend::KeyUnderThePointer() {
    if (!x11_) return;
    SDL_Window* focused = SDL_GetKeyboardFocus();
    if (focused && FindBySdlId(SDL_GetWindowID(focused))) return;
    auto takes = [](const TopLevel* t, HWND h) {
        return t && t->window && !t->popup && t->info.visible && !t->info.minimized && IsWindowEnabled(h);
    };
    HWND hwnd = GetActiveWindow();
    TopLevel* target = Find(hwnd);
    if (!takes(target, hwnd)) {
        SDL_Window* under = SDL_GetMouseFocus();
        target = under ? FindBySdlId(SDL_GetWindowID(under), &hwnd) : nullptr;
    }
    if (!takes(target, hwnd)) {
        target = nullptr;
        for (HWND h : order_)
            if (TopLevel* t = Find(h); takes(t, h)) {
                target = t;
                hwnd = h;
                break;
            }
    }
    // Keys SDL still holds from before the keyboard went to another program
    // are not for us now.
    const X11Keyboard holder = target ? X11KeyboardHolder(target->window) : X11Keyboard::Unknown;
    if (holder != X11Keyboard::Pointer && holder != X11Keyboard::Root) return;
    focusLossPending_ = false;
    appActive_ = true;
    if (GetActiveWindow() != hwnd) {
        QueueAppActivation(hwnd, true);
        activationQueued_ = true;
    }
}

// The server's keyboard with nobody (its focus None, as a window that held
// it with nothing to revert to leaves it) reaches no program: a press on one
// of our windows, or a window the program activates, takes it for our
// active window, as of the press or the user's last key or button. A window
// of another program that holds it (given it, or taking it on its own
// press, as many programs do) gives it up to a press on ours alone, as it
// would to a press on any program that takes the keyboard itself. The
// server passes that over when the keyboard changed hands after it. Keys
// that follow the pointer are left to follow it, but for those a window of
// ours left to it as it went, which are ours as from nobody.
void SdlBackend::TakeKeyboardOnInput() {
    unsigned long time = 0;
    if (const HWND active = GetActiveWindow(); active != activeSeen_) {
        activeSeen_ = active;
        if (active) time = inputTime_;
    }
    bool pressed = false;
    if (pressedWithoutKeyboard_) {
        pressedWithoutKeyboard_ = false;
        time = pressTime_;
        pressed = true;
    }
    if (!time || !x11_) return;
    SDL_Window* focused = SDL_GetKeyboardFocus();
    if (focused && FindBySdlId(SDL_GetWindowID(focused))) return;
    SDL_Window* target = KeyboardTarget();
    if (!target) return;
    const X11Keyboard holder = X11KeyboardHolder(target);
    if (!KeyboardWithNobody(holder) && !(pressed && holder == X11Keyboard::Window)) return;
    focusLossPending_ = false;
    appActive_ = true;
    askedTarget_ = askedFrom_ = nullptr;
    keyboardToPointerOurs_ = false;
    X11GiveKeyboard(target, time);
}

// SDL tells nothing of a keyboard that followed the pointer, or was nobody's,
// and was then given to a window (a window manager that starts takes it, a
// program takes it on its own press): the program loses it all the same,
// once none of our windows has it.
void SdlBackend::FollowKeyboardFromThePointer() {
    if (!std::exchange(keyboardMayHaveLeft_, false) || !appActive_ || focusLossPending_) return;
    SDL_Window* focused = SDL_GetKeyboardFocus();
    if (focused && FindBySdlId(SDL_GetWindowID(focused))) return;
    SDL_Window* any = KeyboardTarget();
    if (!any || X11KeyboardHolder(any) != X11Keyboard::Window || X11HasInputFocus(any)) return;
    focusLostAt_ = Now();
    focusLossPending_ = true;
}

bool SdlBackend::OursAt(SDL_Window* anyWindow, TPoint at) const {
    const unsigned long shown = X11WindowAt(anyWindow, at);
    for (const auto& entry : tops_)
        if (entry.second.window && X11WindowId(entry.second.window) == shown) return true;
    return false;
}

int SdlBackend::NoteInputTime(void* backend, SDL_Event* event) {
    auto* self = static_cast<SdlBackend*>(backend);
    // SDL queues each press and release right after the system event of
    // the server's event it comes from: the place noted from that one goes
    // with it. A step of the wheel SDL makes of a press takes none.
    switch (event->type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            self->buttonPlaces_.push_back(std::exchange(self->serverButton_, {}));
            return 1;
        case SDL_MOUSEWHEEL: self->serverButton_ = {}; return 1;
        case SDL_SYSWMEVENT: break;
        default: return 1;
    }
    if (X11PointerKeyboardLeft(*event) || X11RootKeyboardToWindow(*event)) self->keyboardMayHaveLeft_ = true;
    if (self->menuGrab_ && X11GrabEnded(*event)) self->menuGrabEnded_ = true;
    bool press = false, keyPress = false;
    if (const unsigned long time = X11InputTime(*event, press, keyPress)) {
        // A press that a window manager held till it gave the keyboard comes
        // after the keys typed since: the user's last input is the latest.
        self->inputTime_ = X11LaterTime(self->inputTime_, time);
        if (press) self->pressTime_ = time;
        // Before SDL's capture of the press, which follows this event.
        if (press || keyPress) self->pointerGrabsAtPress_ = X11PointerGrabsAsOfNow(self->sdlDisplay_);
    }
    unsigned long told = 0;
    if (TPoint at; X11ButtonEvent(*event, told, at)) {
        // The window that holds the pointer for a menu is told of a press
        // over another program's window, or over none, as of one over
        // itself: the window shown there says which. One of ours shown there
        // since (a menu the press was made for, opening late) is taken for
        // the one pressed, as the menu takes the press at its place.
        SDL_Window* holding = self->menuGrab_ ? self->menuGrab_ : self->menuGrabToRelease_;
        const bool held = holding && told == X11WindowId(holding);
        self->serverButton_ = held ? ButtonPlace{true, at, self->OursAt(holding, at)} : ButtonPlace{};
    }
    return 0;
}

void SdlBackend::TranslateKey(const SDL_Event& ev) {
    if (ev.type == SDL_KEYDOWN && !ev.key.repeat) KeyUnderThePointer();
    const SDL_Keysym& sym = ev.key.keysym;
    VirtualKey key = VirtualKeyOf(sym.sym, sym.mod);
    const bool down = ev.type == SDL_KEYDOWN;
    if ((sym.sym == SDLK_LALT || sym.sym == SDLK_RALT) && !ev.key.repeat) {
        // SDL lets every held key go when the keyboard leaves, before it says
        // the focus went: an Alt release then is no menu key (Alt+Tab, or
        // another program taking the keyboard while Alt is down).
        const bool menuKey = !down && altHeld_ && !altInterrupted_;
        altHeld_ = down;
        altInterrupted_ = false;
        if (menuKey && KeyboardLeft()) {
            QueueAltInterrupted();
        } else if (menuKey && key.vk) {
            altReleaseHeld_ = true;
            altReleasedAt_ = Now();
            altRelease_ = key;
            return;
        }
        // Held when the keyboard came (Alt+Tab back): pressed for another
        // program, no menu key here either.
        if (down && HeldWhenKeyboardCame(sym.scancode, ev.key.timestamp)) {
            if (key.vk) QueueKey(key.vk, down, key.scanCode);
            altInterrupted_ = true;
            QueueAltInterrupted();
            return;
        }
    }
    if (down) {
        lastKeyChars_[0] = key.vk ? CharFromKey(key.vk, false, false) : 0;
        lastKeyChars_[1] = key.vk ? CharFromKey(key.vk, true, false) : 0;
    }
    // Keys of other layouts with no virtual key here reach the windows
    // through their text alone.
    if (key.vk) QueueKey(key.vk, down, key.scanCode);
}

void SdlBackend::TranslateText(const char* utf8) {
    WideString text = Utf8ToWide(utf8);
    if (composing_) {
        // What the input method composed is entered once, as its result.
        composing_ = false;
        lastKeyChars_[0] = lastKeyChars_[1] = 0;
        QueueCompositionResult(text);
        return;
    }
    auto madeByKey = [this](char16_t c) {
        auto lower = [](char16_t x) { return x >= 'A' && x <= 'Z' ? static_cast<char16_t>(x + 32) : x; };
        return c && (lower(c) == lower(lastKeyChars_[0]) || c == lastKeyChars_[1]);
    };
    // A character the key just pressed makes already comes from
    // TranslateMessage; only the rest (other layouts, the input method) is
    // handed on, or it would arrive twice.
    bool fromKey = text.size() == 1 && madeByKey(text[0]);
    lastKeyChars_[0] = lastKeyChars_[1] = 0;
    if (fromKey) return;
    for (char16_t c : text) QueueChar(c);
}

void SdlBackend::TranslateEditing(const char* utf8, int start) {
    const WideString text = Utf8ToWide(utf8);
    // Empty pre-edit text after some: the composition was given up (after a
    // result there is none left to end).
    if (text.empty() && !composing_) return;
    composing_ = !text.empty();
    int cursor = 0;
    for (int chars = 0; cursor < static_cast<int>(text.size()) && chars < start; ++chars)
        cursor += text[static_cast<size_t>(cursor)] >= 0xD800 && text[static_cast<size_t>(cursor)] <= 0xDBFF
                      ? 2
                      : 1;
    QueueComposition(text, std::min(cursor, static_cast<int>(text.size())));
}

// The files of one drop come one event each between a begin and a
// complete; they are handed on together. SDL tells no point: the drop lands
// where the pointer is, or in the middle of the window when the pointer
// cannot be read there.
void SdlBackend::TranslateDrop(const SDL_Event& ev) {
    if (ev.type == SDL_DROPBEGIN) {
        dropping_ = true;
        droppedFiles_.clear();
        return;
    }
    if (ev.type == SDL_DROPFILE && ev.drop.file) droppedFiles_.emplace_back(ev.drop.file);
    if (ev.drop.file) SDL_free(ev.drop.file);
    if (ev.type == SDL_DROPCOMPLETE || !dropping_) {
        dropping_ = false;
        TopLevel* t = FindBySdlId(ev.drop.windowID);
        if (!t || droppedFiles_.empty()) {
            droppedFiles_.clear();
            return;
        }
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        TPoint at{gx, gy};
        const TRect& b = t->info.bounds;
        if (!b.Contains(at)) at = TPoint{b.left + b.Width() / 2, b.top + b.Height() / 2};
        QueueFileDrop(at, std::exchange(droppedFiles_, {}));
    }
}

// The window system keeps its own toggle states from the keys it sees; a
// lock already on when we start is pressed once for it.
void SdlBackend::SyncLockKeys() {
    lockKeysSynced_ = true;
    if (SDL_GetModState() & KMOD_CAPS) {
        QueueKey(VK_CAPITAL, true);
        QueueKey(VK_CAPITAL, false);
    }
}

// The mouse on a tray icon goes to the icon's owner as the icon's callback;
// the pointer's place is the window system's cursor position first, so a
// menu opened there opens under it.
bool SdlBackend::TranslateTrayEvent(const SDL_Event& ev) {
    uint32_t id = 0;
    switch (ev.type) {
        case SDL_MOUSEMOTION: id = ev.motion.windowID; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: id = ev.button.windowID; break;
        case SDL_MOUSEWHEEL: id = ev.wheel.windowID; break;
        case SDL_WINDOWEVENT: id = ev.window.windowID; break;
        default: return false;
    }
    for (auto& [key, tray] : trays_) {
        if (!tray.window || SDL_GetWindowID(tray.window) != id) continue;
        if (ev.type == SDL_WINDOWEVENT) {
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                PaintTrayIcon(tray);
            return true;
        }
        UINT mouse = WM_MOUSEMOVE;
        if (ev.type != SDL_MOUSEMOTION) {
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN, twice = down && ev.button.clicks >= 2;
            switch (ev.type == SDL_MOUSEWHEEL ? 0 : ev.button.button) {
                case SDL_BUTTON_LEFT:
                    mouse = twice ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                    break;
                case SDL_BUTTON_RIGHT:
                    mouse = twice ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                    break;
                default: return true;
            }
        }
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        QueueMouseMove(TPoint{gx, gy});
        PostMessage(key.first, tray.callbackMessage, key.second, static_cast<LPARAM>(mouse));
        return true;
    }
    return false;
}

void SdlBackend::TranslateWindowEvent(const SDL_Event& ev) {
    HWND hwnd = nullptr;
    TopLevel* t = FindBySdlId(ev.window.windowID, &hwnd);
    if (!t) return;
    switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: QueueCloseRequest(hwnd); break;
        case SDL_WINDOWEVENT_SHOWN:
            // Mapped by another: a window manager that ended while it still
            // kept a window we had just hidden hands it back mapped (so does
            // the server, from that manager's save-set). The program holds
            // it hidden.
            if (!t->info.visible && t->window) AwaitServer(t->window, SDL_HideWindow);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            CopyToWindow(*t, TRect{0, 0, t->info.bounds.Width(), t->info.bounds.Height()});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
            focusLossPending_ = false;
            NoteKeysHeldOnArrival();
            const bool wasActive = appActive_;
            appActive_ = true;
            // A window the display gave the keyboard to (a click on its
            // decoration, the task bar) is activated unless it is already.
            // Popups never take activation, and a window under a modal one
            // sends the keys back to our active window (KeepKeyboard).
            if (t->popup || !IsWindowEnabled(hwnd)) break;
            if (!wasActive || GetActiveWindow() != hwnd) {
                QueueAppActivation(hwnd, true);
                activationQueued_ = true;
            }
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
            heldWhenKeyboardCame_.clear();
            if (altReleaseHeld_) {
                QueueAltInterrupted();
                SettleAltRelease(true);
            }
            if (!focusLossPending_) focusLostAt_ = Now();
            focusLossPending_ = true;
            break;
        // Minimizing, maximizing and restoring by the display (a window
        // manager, a task bar, a key) come as the system commands the window
        // would get from its own buttons, after the fact; our own requests
        // echo back here and are known by the state last applied.
        case SDL_WINDOWEVENT_MINIMIZED:
            // SDL says so of every unmap, a manager's going or coming
            // (which takes the window from its frame and back) too: only
            // the display's iconify is one.
            if (!t->info.minimized && (!x11_ || X11Iconic(t->window))) {
                t->displayIconic = TopLevel::Iconic::Yes;
                QueueDisplayState(hwnd, SC_MINIMIZE);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (t->info.minimized) {
                t->displayIconic = TopLevel::Iconic::No;
                QueueDisplayState(hwnd, SC_RESTORE);
                break;
            }
            FollowDisplayMaximized(hwnd, *t);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED: FollowDisplayMaximized(hwnd, *t); break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: FollowDisplayBounds(hwnd, *t); break;
        case SDL_WINDOWEVENT_LEAVE:
            // The pointer went where we get no more motion: one last move
            // there lets the windows see it leave.
            if (!captured_) {
                int gx = 0, gy = 0;
                SDL_GetGlobalMouseState(&gx, &gy);
                QueueMouseMove(TPoint{gx, gy});
            }
            break;
        default: break;
    }
}

// A window of ours is moved and sized by the display too: by the frame it
// draws for a decorated one, and, for one that draws its own frame, by a
// window manager, a tiling layout or a keyboard maximise. The window system
// is told, and its answer (limits) is applied back. Popups are placed by us
// alone.
void SdlBackend::FollowDisplayBounds(HWND hwnd, TopLevel& t) {
    if (t.popup || t.info.minimized || t.displayIconic == TopLevel::Iconic::Yes) return;
    // A maximize comes with its size: the state first, so the window keeps
    // the bounds it had to restore to.
    FollowDisplayMaximized(hwnd, t);
    if (Now() - t.movedAt < kOwnMoveSettleMs) {
        // Likely the echo of our own move; what it leaves is looked at once settled.
        t.heardWhileSettling = true;
        return;
    }
    t.heardWhileSettling = false;
    TRect now;
    if (!x11_ || !X11PlaceOnScreen(t.window, now)) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(t.window, &x, &y);
        SDL_GetWindowSize(t.window, &w, &h);
        now = Bounds(x, y, w, h);
    }
    if (t.reframing && HoldOwnBoundsWhileReframing(t, now)) return;
    if (now == t.info.bounds) {
        t.passedOn = TRect{};
        return;
    }
    // The window system answered these bounds with others, and the display
    // keeps them regardless: asking again would only start the same exchange.
    if (now == t.passedOn) return;
    t.passedOn = now;
    if (t.boundsUnanswered++ == 0) t.windowBounds = t.info.bounds;
    if (captured_) t.movedUnderCapture = true;
    t.info.bounds = now;  // already so on the display
    if (altHeld_ && !altInterrupted_) {
        altInterrupted_ = true;
        QueueAltInterrupted();
    }
    QueueSurfaceMoved(hwnd, now);
}

// A manager that comes reads the window's geometry as it takes it into its
// frame, and puts it back so once it is framed: a change of ours that reached
// the server in between is undone (one that goes does the same as it hands
// the window back). Ours is asked again until the display shows it in the
// frame that belongs to it.
bool SdlBackend::HoldOwnBoundsWhileReframing(TopLevel& t, const TRect& now) {
    const TRect& own = t.info.bounds;
    // The window system has not changed the window for the new frame yet,
    // or holds bounds of the display's it has to answer.
    if (TSize{own.Width(), own.Height()} == t.sizeBeforeReframing || t.boundsUnanswered > 0) return false;
    if (now == own) {
        t.reframing = X11InManagerFrame(t.window) != FramesWindows();
        return false;
    }
    // A manager that keeps to bounds of its own has them after a few asks.
    if (++t.reframingAsks > kReframingAsks) {
        t.reframing = false;
        return false;
    }
    MoveSdlWindow(t, TPoint{own.left, own.top});
    SDL_SetWindowSize(t.window, std::max(1, own.Width()), std::max(1, own.Height()));
    t.movedAt = Now();
    return true;
}

// The window kept what the display did, or took its own state or bounds:
// then the display shows those.
void SdlBackend::WindowAnswered(HWND window) {
    TopLevel* t = Find(window);
    if (!t || !t->window || DisplayLost()) return;
    if (t->boundsUnanswered > 0 && --t->boundsUnanswered == 0 && t->windowBounds != t->info.bounds) {
        TopLevelInfo info = t->info;
        info.bounds = t->windowBounds;
        ApplyInfo(*t, info);
    }
    if (t->displayZoomed != TopLevel::Iconic::Unasked) {
        const bool zoomed = t->displayZoomed == TopLevel::Iconic::Yes;
        t->displayZoomed = TopLevel::Iconic::Unasked;
        if (t->info.visible && t->info.maximized != zoomed) AskMaximized(*t, t->info.maximized);
    }
    if (t->displayIconic == TopLevel::Iconic::Unasked) return;
    const bool iconic = t->displayIconic == TopLevel::Iconic::Yes;
    t->displayIconic = TopLevel::Iconic::Unasked;
    if (!t->info.visible || t->info.minimized == iconic) return;
    if (t->info.minimized)
        SDL_MinimizeWindow(t->window);
    else
        AwaitServer(t->window, SDL_RestoreWindow);
}

// The display's maximized state is read from the server, not from SDL's
// flags, which an iconify and restore clear. A change that is not what the
// window shows is the display's own, unless a window manager has yet to show
// what we asked last: then it is one of our asks on its way.
void SdlBackend::FollowDisplayMaximized(HWND hwnd, TopLevel& t) {
    if (!x11_ || t.popup || !t.window || !t.info.visible) return;
    const bool now = X11Maximized(t.window);
    if (now == t.displayMaximized) return;
    t.displayMaximized = now;
    const TopLevel::Iconic shown = now ? TopLevel::Iconic::Yes : TopLevel::Iconic::No;
    if (t.maximizeAsked == shown || now == t.info.maximized) t.maximizeAsked = TopLevel::Iconic::Unasked;
    if (now == t.info.maximized || t.maximizeAsked != TopLevel::Iconic::Unasked) return;
    t.displayZoomed = shown;
    QueueDisplayState(hwnd, now ? SC_MAXIMIZE : SC_RESTORE);
}

void SdlBackend::AskMaximized(TopLevel& t, bool maximized) {
    // What the display did itself and the window keeps needs no asking.
    const TopLevel::Iconic did = maximized ? TopLevel::Iconic::Yes : TopLevel::Iconic::No;
    if (t.displayZoomed == did || !x11_) return;
    const bool held = X11Maximized(t.window);
    switch (X11AskMaximized(t.window, maximized)) {
        case X11Ask::Failed: return;
        // Nobody answers: the server holds what the window shows.
        case X11Ask::Written: t.maximizeAsked = TopLevel::Iconic::Unasked; return;
        // The manager shows it, or an earlier ask, later; what the server
        // holds already needs no answer.
        case X11Ask::Asked:
            if (held != maximized || t.maximizeAsked != TopLevel::Iconic::Unasked) t.maximizeAsked = did;
            return;
    }
}

void SdlBackend::FollowSettledWindows() {
    for (auto& [hwnd, t] : tops_)
        if (t.heardWhileSettling && t.window && Now() - t.movedAt >= kOwnMoveSettleMs)
            FollowDisplayBounds(hwnd, t);
}

uint32_t SdlBackend::UntilSettled(uint32_t limit) {
    for (auto& [hwnd, t] : tops_) {
        if (!t.heardWhileSettling) continue;
        const uint32_t gone = Now() - t.movedAt;
        limit = std::min(limit, gone >= kOwnMoveSettleMs ? 0 : kOwnMoveSettleMs - gone);
    }
    return limit;
}

void SdlBackend::SettleAltRelease(bool now) {
    if (!altReleaseHeld_ || (!now && Now() - altReleasedAt_ < kAltReleaseSettleMs)) return;
    altReleaseHeld_ = false;
    if (KeyboardLeft()) QueueAltInterrupted();
    QueueKey(altRelease_.vk, false, altRelease_.scanCode);
}

void SdlBackend::SettleFocus() {
    if (!focusLossPending_) return;
    SDL_Window* focused = SDL_GetKeyboardFocus();
    if (focused && FindBySdlId(SDL_GetWindowID(focused))) {
        focusLossPending_ = false;
        return;
    }
    if (Now() - focusLostAt_ < kFocusLossGraceMs) return;
    focusLossPending_ = false;
    // Gone to the pointer, which is on one of ours: the next key is ours still.
    SDL_Window* under = SDL_GetMouseFocus();
    const X11Keyboard holder = x11_ && under && FindBySdlId(SDL_GetWindowID(under)) ? X11KeyboardHolder(under)
                                                                                    : X11Keyboard::Unknown;
    if (holder == X11Keyboard::Pointer || holder == X11Keyboard::Root) return;
    appActive_ = false;
    QueueAppActivation(GetActiveWindow(), false);
    activationQueued_ = true;
}

// A window manager that goes can take the keyboard with it: the server
// hands it to nobody as the manager's frames go. It was ours, or was until
// just before, so ours it stays: our active window gets it back, as it had
// it before any manager came, as of the server's time now (the manager's
// going is no event of the user's). A keyboard the server hands to the
// pointer instead stays there.
void SdlBackend::KeepKeyboardAsTheManagerGoes() {
    const bool ours = appActive_ || focusLossPending_ || Now() - focusLostAt_ < kManagerLeftWithKeyboardMs;
    SDL_Window* target = ours ? KeyboardTarget() : nullptr;
    if (!target || X11KeyboardHolder(target) != X11Keyboard::Nobody) return;
    askedTarget_ = askedFrom_ = nullptr;
    X11GiveKeyboard(target, X11ServerTime(target));
}

// The input method shows its candidates beside the caret.
void SdlBackend::FollowCaret() {
    HWND focus = GetFocus();
    TPoint caret;
    if (!focus || !GetCaretPos(caret)) return;
    ClientToScreen(focus, caret);
    TopLevel* t = Find(GetAncestor(focus, GA_ROOT));
    if (!t || !t->window) return;
    TRect r = Bounds(caret.x - t->info.bounds.left, caret.y - t->info.bounds.top, 1, 16);
    if (r == caretRect_) return;
    caretRect_ = r;
    SDL_Rect sr{r.left, r.top, r.Width(), r.Height()};
    SDL_SetTextInputRect(&sr);
}

}  // namespace tarvel
