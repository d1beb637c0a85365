// The SDL display: opening it, the windows that show our top-level back
// buffers, cursors, clipboard and screenshots. Input is in
// SdlBackendEvents.cpp.

#include "platform/winsys/sdl/SdlBackend.h"

#include <SDL2/SDL.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/Ticks.h"
#include "platform/gdi/Blend.h"
#include "platform/gdi/Gdi.h"
#include "platform/winsys/DesktopSettings.h"
#include "platform/winsys/DrawnCursors.h"
#include "platform/winsys/MessageApi.h"
#include "platform/winsys/WinConstants.h"
#include "platform/winsys/WindowApi.h"
#include "platform/winsys/sdl/SdlKeys.h"
#include "platform/winsys/sdl/SdlSound.h"
#include "platform/winsys/sdl/SdlX11.h"
#include "platform/winsys/sdl/SessionClient.h"
#include "platform/winsys/sdl/X11Clipboard.h"
#include "platform/winsys/sdl/X11DesktopWatch.h"
#include "platform/winsys/sdl/X11DisplayLoss.h"

namespace tarvel {

namespace {

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

TRect FromSdl(const SDL_Rect& r) { return Bounds(r.x, r.y, r.w, r.h); }

// Override-redirect on X11: topmost, no decoration, never focused by the
// window manager.
bool IsPopup(const TopLevelInfo& info) { return info.noActivate && !info.decorated; }

// A sizable window lets the display size it, through the display's frame or
// the one it draws itself (a window manager asked to, a tiling layout).
bool Resizable(const TopLevelInfo& info) { return info.sizable && !IsPopup(info); }

// Every display together: the virtual screen.
TRect DisplaysUnion() {
    TRect all;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        TRect d = FromSdl(r);
        all = all.IsEmpty() ? d
                            : TRect{std::min(all.left, d.left), std::min(all.top, d.top),
                                    std::max(all.right, d.right), std::max(all.bottom, d.bottom)};
    }
    return all.IsEmpty() ? TRect{0, 0, 1024, 768} : all;
}

// Our back buffers hold 0xAARRGGBB with alpha 0 (what GDI writes), so they
// are read as XRGB: the display's copy is always opaque.
constexpr Uint32 kBackBufferFormat = SDL_PIXELFORMAT_RGB888;

// The task bar's picture of the window; the icon's alpha is meant.
void SetIcon(SDL_Window* window, const Surface& icon) {
    if (!icon.Valid() || icon.Width() <= 0 || icon.Height() <= 0) return;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, icon.Width(), icon.Height(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    for (int y = 0; y < icon.Height(); ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                    icon.Row(y), icon.StrideBytes());
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
}

bool ShowsPixel(const TopLevelInfo& info, uint32_t pixel, int x, int y) {
    if (info.colorKeyed && (pixel & 0x00FFFFFFu) == info.colorKey) return false;
    return !info.perPixelAlpha || MulDiv255(PixelAlpha(info.alphaMask.get(), pixel, x, y), info.alpha) != 0;
}

// What of a layered window the display can show: pixels of the colour key
// and pixels with no opacity are cut out of its shape; partly opaque ones
// show whole. Runs of shown pixels, grown downwards while rows repeat.
std::vector<TRect> ShownShape(const TopLevelInfo& info) {
    if ((!info.colorKeyed && !info.perPixelAlpha) || !info.pixels) return info.shape;
    const Surface& px = *info.pixels;
    const int w = std::min(info.bounds.Width(), px.Width());
    const int h = std::min(info.bounds.Height(), px.Height());
    std::vector<TRect> done, open;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = px.Row(y);
        std::vector<TRect> next;
        for (int x = 0; x < w;) {
            while (x < w && !ShowsPixel(info, row[x], x, y)) ++x;
            const int start = x;
            while (x < w && ShowsPixel(info, row[x], x, y)) ++x;
            if (x == start) continue;
            TRect run{start, y, x, y + 1};
            auto above = std::find_if(open.begin(), open.end(), [&](const TRect& r) {
                return r.left == run.left && r.right == run.right;
            });
            if (above != open.end()) {
                run.top = above->top;
                open.erase(above);
            }
            next.push_back(run);
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    if (!info.shape.empty()) {
        std::vector<TRect> within;
        for (const TRect& a : done)
            for (const TRect& b : info.shape)
                if (TRect r = Intersect(a, b); !r.IsEmpty()) within.push_back(r);
        done = std::move(within);
    }
    if (done.empty()) done.push_back(TRect{});  // nothing shown, which an empty shape would not say
    return done;
}

std::unique_ptr<Surface> ReadWindowSurface(SDL_Window* window) {
    SDL_Surface* s = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!s || s->w <= 0 || s->h <= 0) return nullptr;
    auto out = std::make_unique<Surface>(s->w, s->h);
    if (!out->Valid()) return nullptr;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const auto* src =
            static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
        SDL_ConvertPixels(s->w, 1, s->format->format, src, s->pitch, SDL_PIXELFORMAT_ARGB8888, out->Row(y),
                          static_cast<int>(out->StrideBytes()));
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return out;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Open(const std::string& videoDriver, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::unique_ptr<SdlBackend>();
    };
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Pre-edit text of any length comes whole (SDL_TEXTEDITING_EXT).
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A press that gives a window the keyboard (a window manager focuses
    // what is clicked) is a press too: the window system decides what it does.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The display's own framebuffer, not an OpenGL texture: our pixels reach
    // the window unchanged, and no GL stack is loaded for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // X11 first, XWayland under a Wayland session: positions, popups and
    // grabs need it; then Wayland. An explicit choice, or the user's, stands.
    // Left to itself SDL would end on a display without a screen.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // no choice left over from an earlier display
    std::vector<std::string> drivers{videoDriver};
    if (videoDriver.empty() && !EnvSet("SDL_VIDEODRIVER")) {
        drivers.clear();
        if (EnvSet("DISPLAY")) drivers.emplace_back("x11");
        if (EnvSet("WAYLAND_DISPLAY")) drivers.emplace_back("wayland");
    }
    InstallX11ErrorReporter();
    WatchX11DisplayLoss({});
    std::string why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    bool opened = false;
    for (const std::string& driver : drivers) {
        if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
        opened = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        if (opened) break;
        why = SDL_GetError();
    }
    if (!opened) return fail("no display: " + why);

    std::unique_ptr<SdlBackend> b(new SdlBackend());
    const char* driver = SDL_GetCurrentVideoDriver();
    b->x11_ = driver && std::strcmp(driver, "x11") == 0;
    if (b->x11_ && X11OpenQueries()) {
        b->argbVisual_ = X11ArgbVisual();
        b->startTime_ = X11QueriesTime();
    }
    if (b->x11_) {
        b->desktopWatch_ = X11DesktopWatch::Open([raw = b.get()] { raw->Wake(); });
    }
    b->wakeEvent_ = SDL_RegisterEvents(1);
    if (b->wakeEvent_ == static_cast<uint32_t>(-1)) return fail("SDL has no user events left");
    if (b->x11_) {
        b->wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        WatchX11DisplayLoss([raw = b.get()] { raw->Wake(); });
    }
    if (b->x11_) {
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_SetEventFilter(NoteInputTime, b.get());
    }
    SDL_StartTextInput();
    b->sound_ = MakeSdlSoundOutput();
    SetSoundOutput(b->sound_);
    return b;
}

SdlBackend::~SdlBackend() {
    if (x11_) {
        WatchX11DisplayLoss({});
        SDL_SetEventFilter(nullptr, nullptr);
        SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
    }
    desktopWatch_.reset();  // its thread wakes this backend
    session_.reset();
    // SDL waits for the server's answer to a window going, which a lost
    // display never gives: what SDL holds stays until the process ends.
    auto leaveToTheEnd = [this] {
        clipboardOwner_.reset();
        X11CloseQueries();
    };
    if (DisplayLost()) {
        leaveToTheEnd();
        return;
    }
    if (CurrentSoundOutput() == sound_) SetSoundOutput(nullptr);
    sound_.reset();
    for (auto& [hwnd, t] : tops_)
        if (t.window) AwaitServer(t.window, SDL_DestroyWindow);
    tops_.clear();
    for (TopLevel& spare : sparePopups_) AwaitServer(spare.window, SDL_DestroyWindow);
    sparePopups_.clear();
    for (auto& [key, tray] : trays_) AwaitServer(tray.window, SDL_DestroyWindow);
    trays_.clear();
    // Lost while the windows went.
    if (DisplayLost()) {
        leaveToTheEnd();
        return;
    }
    for (auto& [idc, cursor] : cursors_) SDL_FreeCursor(cursor);
    SDL_StopTextInput();
    X11CloseQueries();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (wakeFd_ >= 0) close(wakeFd_);
}

std::string SdlBackend::VideoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

uint32_t SdlBackend::Now() { return GetTickCount(); }

// ---- the screen ----

TRect SdlBackend::ScreenRect() { return DisplaysUnion(); }

TRect SdlBackend::WorkArea() {
    // Asked many times while a window opens; each read waits for the server.
    if (desktopWatch_ && !desktopWatch_->TakeWorkAreaChange()) return workArea_;
    SDL_Rect r;
    workArea_ = SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0 ? FromSdl(r) : ScreenRect();
    return workArea_;
}

int SdlBackend::PixelsPerInch() {
    // Read once: a change of the setting reaches programs started after it.
    if (pixelsPerInch_ == 0) pixelsPerInch_ = x11_ ? ResourcesPixelsPerInch(X11ResourcesText()) : 96;
    return pixelsPerInch_;
}

// ---- windows ----

SdlBackend::TopLevel* SdlBackend::Find(HWND window) {
    auto it = tops_.find(window);
    return it == tops_.end() ? nullptr : &it->second;
}

const SdlBackend::TopLevel* SdlBackend::Find(HWND window) const {
    auto it = tops_.find(window);
    return it == tops_.end() ? nullptr : &it->second;
}

HWND SdlBackend::WindowOfSdlId(uint32_t windowId) const {
    for (const auto& [h, t] : tops_)
        if (t.window && SDL_GetWindowID(t.window) == windowId) return h;
    return nullptr;
}

SdlBackend::TopLevel* SdlBackend::FindBySdlId(uint32_t windowId, HWND* hwnd) {
    HWND h = WindowOfSdlId(windowId);
    if (hwnd) *hwnd = h;
    return h ? Find(h) : nullptr;
}

SDL_Window* SdlBackend::SdlWindowOf(HWND window) const {
    const TopLevel* t = Find(window);
    return t ? t->window : nullptr;
}

void SdlBackend::CreateSurface(HWND window, const TopLevelInfo& info) {
    // The SDL window is made when it is first shown: only then is it known
    // whether it is a popup, which X11 fixes at creation.
    ApplyInfo(tops_[window], info);
}

void SdlBackend::UpdateSurface(HWND window, const TopLevelInfo& info) { ApplyInfo(tops_[window], info); }

void SdlBackend::DestroySurface(HWND window) {
    auto it = tops_.find(window);
    if (it == tops_.end()) return;
    ForgetSdlWindow(it->second);
    tops_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
}

bool SdlBackend::ComposesWindows() { return CompositorRunning(); }

bool SdlBackend::HearsManagers() const { return desktopWatch_ && desktopWatch_->HearsManagers(); }

// Not known (no watch, not X11): a manager is taken to frame them, as before.
bool SdlBackend::FramesWindows() {
    return !HearsManagers() || desktopWatch_->Running(X11DesktopWatch::Manager::Window);
}

void SdlBackend::FollowWindowManager() {
    if (!HearsManagers() || !desktopWatch_->TakeChange(X11DesktopWatch::Manager::Window)) return;
    const bool running = desktopWatch_->Running(X11DesktopWatch::Manager::Window);
    for (auto& [h, t] : tops_) {
        if (!t.window || t.popup || !t.info.visible || !t.info.decorated || t.info.maximized ||
            t.info.minimized)
            continue;
        t.reframing = true;
        t.reframingAsks = 0;
        t.sizeBeforeReframing = TSize{t.info.bounds.Width(), t.info.bounds.Height()};
    }
    QueueDisplayFraming(running);
    if (!running) KeepKeyboardAsTheManagerGoes();
}

// Asked whenever a window is placed or shown; asking the server would wait for it.
bool SdlBackend::CompositorRunning() const {
    return x11_ && (HearsManagers() ? desktopWatch_->Running(X11DesktopWatch::Manager::Compositing)
                                    : X11CompositorRunning());
}

void SdlBackend::FollowCompositor() {
    if (!HearsManagers() || !desktopWatch_->TakeChange(X11DesktopWatch::Manager::Compositing)) return;
    std::vector<HWND> windows;
    for (auto& [h, t] : tops_) {
        windows.push_back(h);
        // Made anew with the visual mixing needs, where it stood, content,
        // stacking and keyboard as before (ApplyInfo shows and restacks it).
        if (t.window && t.info.visible && WantsArgb(t.info) && !t.argb) {
            const TopLevelInfo info = t.info;
            ApplyInfo(t, info);
        } else if (t.window && t.info.visible && t.argb) {
            CopyToWindow(t, TRect{0, 0, t.info.bounds.Width(), t.info.bounds.Height()});
        }
    }
    for (HWND h : windows) PostMessage(h, WM_DWMCOMPOSITIONCHANGED, 0, 0);
}

bool SdlBackend::WantsArgb(const TopLevelInfo& info) {
    // Without a compositing manager the server shows no pixel's alpha: the
    // window stays opaque where its pixels show at all.
    return info.perPixelAlpha && argbVisual_ && ComposesWindows();
}

bool SdlBackend::MakeSdlWindow(const TopLevelInfo& info, TopLevel& t) {
    if (TakeSparePopup(info, t)) return true;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    t.popup = IsPopup(info);
    t.toolWindow = info.toolWindow;
    if (!info.decorated) flags |= SDL_WINDOW_BORDERLESS;
    if (SdlResizable(info)) flags |= SDL_WINDOW_RESIZABLE;
    if (t.popup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
    if (info.toolWindow) flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (info.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // SDL takes the visual a window is made with from this hint, read at creation.
    t.argb = WantsArgb(info);
    if (t.argb) SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(argbVisual_).c_str());
    t.window = SDL_CreateWindow(info.title.c_str(), info.bounds.left, info.bounds.top,
                                std::max(1, info.bounds.Width()), std::max(1, info.bounds.Height()), flags);
    if (t.argb) SDL_ResetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
    if (!t.window) return false;
    if (x11_) {
        ::_XDisplay* connection = KeepX11ConnectionOf(t.window);
        if (!sdlDisplay_ && connection) {
            sdlDisplay_ = connection;
            X11HearRootFocus(sdlDisplay_);
        }
        if (!info.decorated) X11SetUndecorated(t.window);
        if (!t.popup) X11KeepContentsInPlace(t.window);
        TellFrameFunctions(t, info);
    }
    t.info = info;
    t.shownShape.clear();  // a new window has none yet
    ApplyShape(t);
    t.toldLeast = t.toldLargest = TSize{};
    ApplySizeLimits(t, info);
    // Where the display cannot blend windows they stay opaque.
    if (info.alpha != 255) SDL_SetWindowOpacity(t.window, info.alpha / 255.0f);
    if (info.icon) SetIcon(t.window, *info.icon);
    t.info.visible = false;
    t.info.minimized = false;
    // Told before it is first mapped (ApplyShown).
    t.info.maximized = false;
    t.info.owner = nullptr;
    t.displayMaximized = false;
    t.maximizeAsked = TopLevel::Iconic::Unasked;
    return true;
}

void SdlBackend::ForgetSdlWindow(TopLevel& t) {
    if (!t.window) return;
    KeyboardGoesWith(t.window);
    if (askedTarget_ == t.window || askedFrom_ == t.window) askedTarget_ = askedFrom_ = nullptr;
    // The server ends a grab as its window goes.
    if (menuGrab_ == t.window) menuGrab_ = nullptr;
    if (menuGrabToRelease_ == t.window) menuGrabToRelease_ = nullptr;
    stacked_.erase(std::remove(stacked_.begin(), stacked_.end(), t.window), stacked_.end());
    if (!KeepSparePopup(t)) AwaitServer(t.window, SDL_DestroyWindow);
    t.window = nullptr;
    t.info.visible = false;
}

namespace {
constexpr size_t kSparePopups = 4;
}  // namespace

bool SdlBackend::KeepSparePopup(TopLevel& t) {
    if (!t.popup || !x11_ || DisplayLost()) return false;
    if (t.info.visible) AwaitServer(t.window, SDL_HideWindow);
    // What SDL queued about it belonged to the window that goes.
    uint32_t id = SDL_GetWindowID(t.window);
    SDL_FilterEvents(
        [](void* of, SDL_Event* ev) {
            return ev->type == SDL_WINDOWEVENT && ev->window.windowID == *static_cast<uint32_t*>(of) ? 0 : 1;
        },
        &id);
    TopLevel spare;
    spare.window = t.window;
    spare.info = t.info;
    spare.info.visible = false;
    spare.info.pixels.reset();
    spare.info.alphaMask.reset();
    spare.popup = true;
    spare.toolWindow = t.toolWindow;
    spare.argb = t.argb;
    spare.shownShape = t.shownShape;
    spare.toldLeast = t.toldLeast;
    spare.toldLargest = t.toldLargest;
    sparePopups_.push_back(std::move(spare));
    if (sparePopups_.size() > kSparePopups) {
        AwaitServer(sparePopups_.front().window, SDL_DestroyWindow);
        sparePopups_.erase(sparePopups_.begin());
    }
    return true;
}

bool SdlBackend::TakeSparePopup(const TopLevelInfo& info, TopLevel& t) {
    if (!IsPopup(info)) return false;
    const auto fits = [&](const TopLevel& spare) {
        return spare.toolWindow == info.toolWindow && spare.argb == WantsArgb(info) &&
               spare.info.bounds == info.bounds && Resizable(spare.info) == Resizable(info);
    };
    const auto it = std::find_if(sparePopups_.rbegin(), sparePopups_.rend(), fits);
    if (it == sparePopups_.rend()) return false;
    // As it stands on the display: showing it tells only what differs.
    t = std::move(*it);
    sparePopups_.erase(std::next(it).base());
    return true;
}

void SdlBackend::AwaitServer(SDL_Window* window, void (*call)(SDL_Window*)) {
    // Showing or restoring a window is no reason to take the keyboard from
    // another, or from the pointer; among our own windows KeepKeyboard
    // settles where it goes.
    SDL_Window* focused = SDL_GetKeyboardFocus();
    const X11KeyboardRequestsHeld held(!focused || !FindBySdlId(SDL_GetWindowID(focused)));
    if (!x11_ || !sdlDisplay_) return call(window);
    struct Call {
        void (*call)(SDL_Window*);
        SDL_Window* window;
    } made{call, window};
    CallAwaitingX11(
        sdlDisplay_, [](void* c) { static_cast<Call*>(c)->call(static_cast<Call*>(c)->window); }, &made);
}

void SdlBackend::AwaitMapped(TopLevel& t, void (*call)(SDL_Window*)) {
    // What a window manager weighs against what the user did elsewhere since.
    const unsigned long asked = inputTime_ ? inputTime_ : startTime_;
    // A late answer to the user's action here, after they went on to act in
    // another program that has the keyboard now, is shown without
    // activation: a manager that saw their move more than a moment before
    // the map would give it the keys. A program that a manager gave them to
    // as a window of ours went is no place the user went to.
    const bool userElsewhere = x11_ && inputTime_ && !t.info.shownInactive && UserWentElsewhere();
    const bool inactive = t.info.shownInactive || userElsewhere;
    // The keys following the pointer are the user's choice now, not what a window of ours left there.
    if (userElsewhere) keyboardToPointerOurs_ = false;
    if (x11_) X11SetUserTime(t.window, inactive ? 0 : asked);
    // Where no manager runs SDL gives the window the keyboard itself: as of
    // the same time, and not at all to one shown without activation.
    const X11KeyboardRequestsAsOf asOf(asked);
    const X11KeyboardRequestsHeld held(inactive);
    // A popup is mapped by the server itself, never by a manager.
    const X11MapAskedAgain askedAgain(x11_ && !t.popup ? t.window : nullptr);
    AwaitServer(t.window, call);
}

bool SdlBackend::UserWentElsewhere() const {
    std::vector<unsigned long> ours;
    for (const auto& entry : tops_)
        if (entry.second.window) ours.push_back(X11WindowId(entry.second.window));
    for (const TopLevel& spare : sparePopups_) ours.push_back(X11WindowId(spare.window));
    // The keyboard asked first: the input that moved it is then in the
    // user's last input. A last input not told is none since.
    if (!X11KeyboardWithAnotherProgram(ours)) return false;
    const unsigned long last = X11UserInputTime();
    return last && static_cast<int32_t>(last - inputTime_) > 0;
}

void SdlBackend::ApplyInfo(TopLevel& t, const TopLevelInfo& info) {
    // Nothing is shown any more; SDL would wait for the server's answer.
    if (DisplayLost()) {
        t.info = info;
        return;
    }
    // A popup, a tool window and an ordinary window differ from their
    // creation on, as does the 32-bit visual. A window keeps that visual
    // once it has it: its pixels are then shown opaque, which the server
    // shows as any other window's.
    if (t.window &&
        (IsPopup(info) != t.popup || info.toolWindow != t.toolWindow || (WantsArgb(info) && !t.argb)))
        ForgetSdlWindow(t);
    if (!t.window && !(info.visible && MakeSdlWindow(info, t))) {
        t.info = info;
        t.info.visible = false;  // nothing on the display yet
        return;
    }
    if (t.boundsUnanswered > 0) {
        // The window system's bounds are from before the display's, which it
        // has not heard yet: shown once it has answered (WindowAnswered).
        t.windowBounds = info.bounds;
        if (info.bounds != t.info.bounds) {
            TopLevelInfo kept = info;
            kept.bounds = t.info.bounds;
            return ApplyShown(t, kept);
        }
    }
    ApplyShown(t, info);
}

void SdlBackend::ApplyShown(TopLevel& t, const TopLevelInfo& info) {
    TopLevelInfo& was = t.info;
    const TRect& b = info.bounds;
    if (info.owner != was.owner && !t.popup) X11SetOwner(t.window, SdlWindowOf(info.owner));
    // Before the bounds: a window manager keeps the bounds from before its
    // maximize to restore to.
    if (info.maximized != was.maximized) AskMaximized(t, info.maximized);
    if (SdlResizable(info) != SdlResizable(was)) {
        SDL_SetWindowResizable(t.window, SdlResizable(info) ? SDL_TRUE : SDL_FALSE);
        t.toldLeast = t.toldLargest = TSize{};  // SDL set its own
    }
    // Before the size: a window manager keeps a fixed size to the limits it knows.
    ApplySizeLimits(t, info);
    if (b.left != was.bounds.left || b.top != was.bounds.top) MoveSdlWindow(t, TPoint{b.left, b.top});
    if (b.Width() != was.bounds.Width() || b.Height() != was.bounds.Height())
        SDL_SetWindowSize(t.window, std::max(1, b.Width()), std::max(1, b.Height()));
    if (b != was.bounds) t.movedAt = Now();
    if (info.title != was.title) SDL_SetWindowTitle(t.window, info.title.c_str());
    if (info.decorated != was.decorated) {
        // SDL waits for a shown window to be framed anew.
        AwaitServer(
            t.window, info.decorated ? +[](SDL_Window* w) { SDL_SetWindowBordered(w, SDL_TRUE); }
                                     : +[](SDL_Window* w) { SDL_SetWindowBordered(w, SDL_FALSE); });
        if (!info.decorated && x11_) X11SetUndecorated(t.window);
    }
    // After the frame: SDL's own hint says nothing of what the frame offers.
    if (info.decorated != was.decorated || info.sizable != was.sizable ||
        info.minimizeBox != was.minimizeBox || info.maximizeBox != was.maximizeBox)
        TellFrameFunctions(t, info);
    if (info.alpha != was.alpha) SDL_SetWindowOpacity(t.window, info.alpha / 255.0f);
    if (info.icon && info.icon != was.icon) SetIcon(t.window, *info.icon);
    if (info.topmost != was.topmost) SDL_SetWindowAlwaysOnTop(t.window, info.topmost ? SDL_TRUE : SDL_FALSE);

    const bool show = info.visible && !was.visible;
    const bool hide = !info.visible && was.visible;
    const bool minimize = info.visible && info.minimized && !(was.visible && was.minimized);
    const bool restore = info.visible && !info.minimized && was.visible && was.minimized;
    const bool newAlpha = info.alphaMask != was.alphaMask;
    t.info = info;
    ApplyShape(t);
    if (newAlpha && !show && info.visible) CopyToWindow(t, TRect{0, 0, b.Width(), b.Height()});
    // SDL waits for the server to say a window is mapped or unmapped.
    if (show) {
        // Shown for an owner it disables: the manager is to keep the keyboard off that one.
        if (x11_ && !t.popup) X11SetModal(t.window, info.owner && !IsWindowEnabled(info.owner));
        AwaitMapped(t, SDL_ShowWindow);
        CopyToWindow(t, TRect{0, 0, b.Width(), b.Height()});
    }
    if (hide) {
        KeyboardGoesWith(t.window);
        AwaitServer(t.window, SDL_HideWindow);
    }
    if (minimize) SDL_MinimizeWindow(t.window);
    if (restore) AwaitMapped(t, SDL_RestoreWindow);
    if (show || hide || minimize || restore) Restack();
}

void SdlBackend::RestackSurfaces(const std::vector<HWND>& topToBottom) {
    order_ = topToBottom;
    Restack();
}

void SdlBackend::Restack() {
    std::vector<SDL_Window*> shown;
    for (HWND h : order_) {
        TopLevel* t = Find(h);
        if (t && t->window && t->info.visible && !t->info.minimized) shown.push_back(t->window);
    }
    if (shown == stacked_) return;
    stacked_ = shown;
    X11Restack(shown);
}

// The keyboard stays with our active window while the program has it (the
// front ordinary window when none is active): a popup the display focused
// on showing, or a window hidden or destroyed while it held the keys, must
// not leave them elsewhere or nowhere. A window the display gave them to
// keeps them, one under a modal window too (its keys go to the window
// system's focus all the same): taking them back would undo a window
// manager's Alt+Tab. Another program's keyboard is left alone.
// A window of ours goes: when it had the keyboard, as SDL or the server
// says, the next of ours takes it (KeepKeyboard). The server hands the
// keyboard of a window that goes to the pointer (the revert-to of every
// request of ours): the pointer then has it by our doing, not by the
// user's choice, and ours take it back as from nobody.
void SdlBackend::KeyboardGoesWith(SDL_Window* window) {
    if (SDL_GetKeyboardFocus() == window) keyboardOrphaned_ = true;
    if (x11_ && X11HoldsKeyboard(window)) keyboardOrphaned_ = keyboardToPointerOurs_ = true;
}

bool SdlBackend::KeyboardWithNobody(X11Keyboard holder) {
    if (holder != X11Keyboard::Pointer) keyboardToPointerOurs_ = false;
    return holder == X11Keyboard::Nobody || (holder == X11Keyboard::Pointer && keyboardToPointerOurs_);
}

SDL_Window* SdlBackend::KeyboardTarget() {
    auto usable = [](const TopLevel* t) {
        return t && t->window && !t->popup && t->info.visible && !t->info.minimized;
    };
    TopLevel* active = Find(GetActiveWindow());
    if (usable(active)) return active->window;
    for (HWND h : order_)
        if (TopLevel* t = Find(h); usable(t)) return t->window;
    return nullptr;
}

void SdlBackend::KeepKeyboard() {
    if (!appActive_ || !x11_) return;
    SDL_Window* focused = SDL_GetKeyboardFocus();
    const TopLevel* holder = focused ? FindBySdlId(SDL_GetWindowID(focused)) : nullptr;
    if (!holder && !keyboardOrphaned_) return;
    if (holder && !keyboardOrphaned_ && !holder->popup && holder->info.visible && !holder->info.minimized) {
        askedTarget_ = askedFrom_ = nullptr;
        return;
    }
    SDL_Window* target = KeyboardTarget();
    // A window of ours that had the keyboard went and none is shown yet:
    // the next one shown takes it (one made anew for another visual too).
    if (!target) return;
    if (focused == target) {
        keyboardOrphaned_ = keyboardToPointerOurs_ = false;
        askedTarget_ = askedFrom_ = nullptr;
        return;
    }
    if (target == askedTarget_ && focused == askedFrom_) return;  // asked already; the display decides
    // Gone to another program meanwhile, or to the pointer by the user's choice: left there.
    if (const X11Keyboard now = X11KeyboardHolder(target);
        !holder &&
        (now == X11Keyboard::Window || (now == X11Keyboard::Pointer && !KeyboardWithNobody(now)))) {
        keyboardOrphaned_ = keyboardToPointerOurs_ = false;
        return;
    }
    askedTarget_ = target;
    askedFrom_ = focused;
    keyboardOrphaned_ = keyboardToPointerOurs_ = false;
    // From one of ours, perhaps given it by SDL as of the server's time then.
    X11GiveKeyboard(target, X11ServerTime(target));
}

void SdlBackend::Present(HWND window, const TRect& dirty) {
    TopLevel* t = Find(window);
    if (t && t->window && t->info.visible) CopyToWindow(*t, dirty);
}

void SdlBackend::ApplyShape(TopLevel& t) {
    std::vector<TRect> shape = ShownShape(t.info);
    if (shape == t.shownShape) return;
    X11SetShape(t.window, shape);
    t.shownShape = std::move(shape);
}

// On X11 SDL moves a window of fixed size whenever it sizes it, to where the
// frame it reckons a manager draws would put it; our windows keep their
// place by their gravity instead. So SDL takes every window that a manager
// may frame for sizable, and its size limits say which is not.
bool SdlBackend::SdlResizable(const TopLevelInfo& info) const {
    return Resizable(info) || (x11_ && !IsPopup(info));
}

void SdlBackend::TellFrameFunctions(TopLevel& t, const TopLevelInfo& info) {
    if (x11_ && !t.popup && info.decorated)
        X11SetFrameFunctions(t.window, Resizable(info), info.minimizeBox, info.maximizeBox);
}

void SdlBackend::MoveSdlWindow(TopLevel& t, TPoint at) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!x11_ || t.popup || SDL_GetWindowBordersSize(t.window, &top, &left, &bottom, &right) != 0)
        top = left = 0;
    if (captured_ && (SDL_GetWindowFlags(t.window) & SDL_WINDOW_SHOWN)) t.movedUnderCapture = true;
    SDL_SetWindowPosition(t.window, at.x + left, at.y + top);
}

// A window of fixed size has it as its least and largest; a sizable one is
// never told narrower than it is now, nor wider: a window manager would
// size it to fit at once.
void SdlBackend::ApplySizeLimits(TopLevel& t, const TopLevelInfo& info) {
    if (!x11_ || t.popup) return;
    const TRect& b = info.bounds;
    const TSize size{std::max(1, b.Width()), std::max(1, b.Height())};
    TSize least = Resizable(info) ? info.leastSize : size;
    TSize largest = Resizable(info) ? info.largestSize : size;
    if (least.cx > 0 && least.cy > 0)
        least =
            TSize{std::max(1, std::min(least.cx, b.Width())), std::max(1, std::min(least.cy, b.Height()))};
    if (largest.cx > 0 && largest.cy > 0)
        largest = TSize{std::max(largest.cx, b.Width()), std::max(largest.cy, b.Height())};
    if (least == t.toldLeast && largest == t.toldLargest) return;
    if (X11SetSizeLimits(t.window, least, largest)) {
        t.toldLeast = least;
        t.toldLargest = largest;
    }
}

void SdlBackend::CopyToWindow(TopLevel& t, const TRect& dirty) {
    if (!t.window || !t.info.pixels) return;
    if (t.info.colorKeyed || t.info.perPixelAlpha) ApplyShape(t);  // the pixels decide it
    SDL_Surface* s = SDL_GetWindowSurface(t.window);
    if (!s) return;
    const Surface& src = *t.info.pixels;
    TRect area = Intersect(dirty, TRect{0, 0, std::min(s->w, src.Width()), std::min(s->h, src.Height())});
    if (area.IsEmpty()) return;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const Surface* mask = t.info.alphaMask.get();
    // A 32-bit window whose alpha nobody mixes shows its colours opaque.
    const bool showsAlpha = t.argb && t.info.perPixelAlpha && CompositorRunning();
    const bool opaque = t.argb && !showsAlpha;
    std::vector<uint32_t> masked(mask || opaque ? static_cast<size_t>(area.Width()) : 0);
    for (int y = area.top; y < area.bottom; ++y) {
        auto* dst = static_cast<uint8_t*>(s->pixels) +
                    static_cast<size_t>(y) * static_cast<size_t>(s->pitch) +
                    static_cast<size_t>(area.left) * s->format->BytesPerPixel;
        const uint32_t* row = src.Row(y) + area.left;
        if (mask) {  // the window paints its colours; the mask gives their alpha
            for (int x = 0; x < area.Width(); ++x)
                masked[static_cast<size_t>(x)] =
                    (PixelAlpha(mask, 0, area.left + x, y) << 24) | (row[x] & 0x00FFFFFFu);
            row = masked.data();
        }
        if (opaque) {
            for (int x = 0; x < area.Width(); ++x) masked[static_cast<size_t>(x)] = row[x] | 0xFF000000u;
            row = masked.data();
        }
        // The server's alpha is premultiplied; ours is straight.
        const int pitch = static_cast<int>(src.StrideBytes());
        const bool premultiplied =
            t.argb && SDL_PremultiplyAlpha(area.Width(), 1, SDL_PIXELFORMAT_ARGB8888, row, pitch,
                                           s->format->format, dst, s->pitch) == 0;
        if (!premultiplied)
            SDL_ConvertPixels(area.Width(), 1, kBackBufferFormat, row, pitch, s->format->format, dst,
                              s->pitch);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_Rect r{area.left, area.top, area.Width(), area.Height()};
    SDL_UpdateWindowSurfaceRects(t.window, &r, 1);
}

// ---- cursor, capture, clipboard ----

// A cursor of our own picture, made once; none for the shapes SDL has.
SDL_Cursor* SdlBackend::DrawnCursor(int standardCursor) {
    CursorPicture picture;
    if (!DrawnCursorPicture(standardCursor, picture)) return nullptr;
    // Keyed by the standard cursor, which no system shape number reaches.
    SDL_Cursor*& cursor = cursors_[standardCursor];
    if (cursor) return cursor;
    SDL_Surface* image =
        SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                           picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!image) return nullptr;
    cursor = SDL_CreateColorCursor(image, picture.xhot, picture.yhot);
    SDL_FreeSurface(image);
    return cursor;
}

void SdlBackend::SetCursorShape(int standardCursor) {
    if (!standardCursor) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_Cursor* cursor = DrawnCursor(standardCursor);
    if (!cursor) {
        int shape = SystemCursorOf(standardCursor);
        if (shape < 0) shape = SDL_SYSTEM_CURSOR_ARROW;
        SDL_Cursor*& system = cursors_[shape];
        if (!system) system = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(shape));
        cursor = system;
    }
    if (cursor) SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlBackend::SetMouseCapture(bool on) {
    // Only a focused window can grab the pointer; without the grab, input
    // over our own windows still reaches the capture window through our
    // layer, which routes by screen position.
    captured_ = on;
    if (!on)
        for (auto& entry : tops_) entry.second.movedUnderCapture = false;
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

// A menu open with no window manager, or with the keyboard following the
// pointer, would see no press off our windows and no key typed over another
// program's: it holds both, as of the user's press or key that opened it.
// SDL's own grab (its capture, the pointer's alone) may be newer than that
// press: the pointer is taken as of now then, never for another program's
// grab (X11GrabInput). SDL's capture follows its keyboard focus, and goes
// when another program takes the keyboard.
void SdlBackend::HoldMenuInput(HWND window, bool on) {
    if (!x11_) return;
    menuGrabToRelease_ = nullptr;
    if (menuGrab_) {
        // A button still down (the press that closed the menu) is let go of
        // under the grab: let go elsewhere, the release would be another
        // window's, and SDL, told of none, would take the button's next
        // press for no change and pass it over.
        const bool toRelease = buttonsHeld_ && !menuGrabAfterRelease_;
        X11UngrabInput(menuGrab_, !toRelease);
        if (toRelease) menuGrabToRelease_ = menuGrab_;
        menuGrab_ = nullptr;
    }
    TopLevel* t = on ? Find(window) : nullptr;
    if (!t || !t->window || !t->info.visible) return;
    menuGrab_ = t->window;
    menuGrabEnded_ = false;
    menuGrabTime_ = inputTime_;
    menuGrabRetakes_ = 0;
    // A button held down has the pointer the server's own way until its
    // release, which a grab of ours would change: taken after it.
    menuGrabAfterRelease_ = buttonsHeld_ != 0;
    menuGrabHeldElsewhere_ = false;
    if (!menuGrabAfterRelease_) TakeMenuGrab();
}

void SdlBackend::TakeMenuGrab() {
    const bool pointerGrabbed = X11PointerGrabsAsOfNow(sdlDisplay_) != pointerGrabsAtPress_;
    // A device refused as of the user's event stays refused as of it, for
    // every menu that event opens.
    if (menuGrabsAsOf_ != inputTime_) menuGrabs_ = {};
    menuGrabsAsOf_ = inputTime_;
    const bool keyboardRefused = menuGrabs_.keyboard == X11Grab::Refused;
    menuGrabs_ = X11GrabInput(menuGrab_, inputTime_, pointerGrabbed, menuGrabs_);
    menuGrabHeldElsewhere_ = menuGrabs_.pointer == X11Grab::Held || menuGrabs_.keyboard == X11Grab::Held;
    // Without the keyboard the menu's keys would reach another program, as
    // it opens or once that program took it in a gap of our hold: the menu
    // ends, and lets go of what it holds as it does.
    if (!keyboardRefused && menuGrabs_.keyboard == X11Grab::Refused) QueueMenuInputLost();
}

// Taken again as of the user's last event, a few times for each: a press's
// release ends both the server's own grab and SDL's, and a grab that ends
// again each time it is taken must not be taken for ever. One another
// client froze (or the window not yet on the screen) is asked for as of the
// same event until the server answers otherwise; one another client held
// as of the event, or took since, is refused for good, and is asked for no
// more: a keyboard refused ends the menu, a pointer refused leaves it what
// it has.
void SdlBackend::KeepMenuGrab() {
    constexpr int kRetakesPerEvent = 3;
    if (menuGrabToRelease_ && !buttonsHeld_) X11UngrabInput(std::exchange(menuGrabToRelease_, nullptr));
    if (menuGrab_ && menuGrabAfterRelease_ && !buttonsHeld_) {
        menuGrabAfterRelease_ = false;
        menuGrabEnded_ = false;
        menuGrabTime_ = inputTime_;
        TakeMenuGrab();
        return;
    }
    if (!menuGrab_ || menuGrabAfterRelease_) return;
    if (menuGrabHeldElsewhere_) {
        menuGrabEnded_ = false;
        TakeMenuGrab();
        return;
    }
    if (!std::exchange(menuGrabEnded_, false)) return;
    if (inputTime_ != menuGrabTime_) {
        menuGrabTime_ = inputTime_;
        menuGrabRetakes_ = 0;
    }
    if (menuGrabRetakes_++ >= kRetakesPerEvent) return;
    TakeMenuGrab();
}

void SdlBackend::SetCursorPosition(TPoint screen) { SDL_WarpMouseGlobal(screen.x, screen.y); }

std::string SdlBackend::ClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlBackend::SetClipboardText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

void SdlBackend::OfferClipboardImage(std::shared_ptr<const std::vector<uint8_t>> dib,
                                     std::shared_ptr<const Surface> pixels) {
    if (!x11_) return;
    // SDL's own claim (the empty text set just before) must be carried out
    // by the server before ours, or it takes the clipboard back. A flush is
    // not enough: a busy server may read our connection before SDL's. Asking
    // SDL for the text asks the server who owns the clipboard, a round trip
    // on SDL's connection behind its claim.
    SDL_free(SDL_GetClipboardText());
    if (!clipboardOwner_ && dib) clipboardOwner_ = X11ClipboardOwner::Open();
    if (clipboardOwner_) clipboardOwner_->Offer(std::move(dib), std::move(pixels));
}

// Without an owner of ours the picture was never offered, and stays ours.
bool SdlBackend::ClipboardImageHeld() { return !clipboardOwner_ || clipboardOwner_->Holds(); }

// ---- the tray icon ----

namespace {

// What a notification area is first offered; it sizes the icon as it likes.
constexpr int kTrayIconSize = 22;

}  // namespace

bool SdlBackend::AddTrayIcon(HWND notify, UINT id, UINT callbackMessage, const std::string& tip,
                             std::shared_ptr<const Surface> icon) {
    if (auto it = trays_.find({notify, id}); it != trays_.end()) {
        it->second.callbackMessage = callbackMessage;
        it->second.icon = std::move(icon);
        SDL_SetWindowTitle(it->second.window, tip.c_str());
        PaintTrayIcon(it->second);
        return true;
    }
    if (!x11_ || DisplayLost()) return false;
    SDL_Window* window =
        SDL_CreateWindow(tip.c_str(), 0, 0, kTrayIconSize, kTrayIconSize,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
    if (!window) return false;
    if (!X11DockInTray(window)) {
        SDL_DestroyWindow(window);
        return false;
    }
    TrayIcon& tray = trays_[{notify, id}];
    tray.window = window;
    tray.callbackMessage = callbackMessage;
    tray.icon = std::move(icon);
    PaintTrayIcon(tray);
    return true;
}

void SdlBackend::RemoveTrayIcon(HWND notify, UINT id) {
    auto it = trays_.find({notify, id});
    if (it == trays_.end()) return;
    if (it->second.window) AwaitServer(it->second.window, SDL_DestroyWindow);
    trays_.erase(it);
}

SDL_Window* SdlBackend::TrayIconWindow(HWND notify, UINT id) const {
    auto it = trays_.find({notify, id});
    return it == trays_.end() ? nullptr : it->second.window;
}

// The icon scaled to the window, the pixels at least half transparent cut
// out, so the notification area's own background shows there.
void SdlBackend::PaintTrayIcon(TrayIcon& tray) {
    SDL_Surface* target = SDL_GetWindowSurface(tray.window);
    if (!target || target->w <= 0 || target->h <= 0) return;
    const int w = target->w, h = target->h;
    Surface picture(w, h);
    if (!picture.Valid()) return;
    std::vector<TRect> shape;
    const Surface* icon = tray.icon && tray.icon->Valid() ? tray.icon.get() : nullptr;
    for (int y = 0; y < h; ++y) {
        uint32_t* row = picture.Row(y);
        int runStart = -1;
        for (int x = 0; x <= w; ++x) {
            bool shown = false;
            if (x < w) {
                // No picture: a plain grey square, so there is something to click.
                uint32_t p = 0xFFC0C0C0u;
                if (icon) p = icon->Pixel(x * icon->Width() / w, y * icon->Height() / h);
                shown = (p >> 24) >= 128;
                row[x] = shown ? (p | 0xFF000000u) : 0xFF000000u;
            }
            if (shown && runStart < 0) runStart = x;
            if (!shown && runStart >= 0) {
                shape.push_back(TRect{runStart, y, x, y + 1});
                runStart = -1;
            }
        }
    }
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(picture.Row(0), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(tray.window);
    // Wholly transparent: a one-pixel shape, as an empty one would show it all.
    if (shape.empty()) shape.push_back(TRect{0, 0, 1, 1});
    X11SetShape(tray.window, shape);
}

// ---- screenshots ----

std::unique_ptr<Surface> SdlBackend::WindowPixels(HWND window) const {
    const TopLevel* t = Find(window);
    if (!t || !t->window || !t->info.visible) return nullptr;
    // The server cannot give a window that is partly off the screen; what
    // was last presented to it stands in.
    if (x11_)
        if (std::unique_ptr<Surface> shown = X11ReadWindow(t->window)) return shown;
    return ReadWindowSurface(t->window);
}

std::unique_ptr<Surface> SdlBackend::ScreenPixels() const { return ScreenPart(DisplaysUnion()); }

std::unique_ptr<Surface> SdlBackend::ScreenAreaPixels(const TRect& area) {
    const TRect part = Intersect(area, DisplaysUnion());
    return part.IsEmpty() ? nullptr : ScreenPart(part);
}

std::unique_ptr<Surface> SdlBackend::ScreenPart(const TRect& screen) const {
    // The server blends windows only through a compositing manager: without
    // one, while a window of ours asks for blending, the screen is our own
    // composition.
    const bool blends = std::any_of(tops_.begin(), tops_.end(), [](const auto& entry) {
        const TopLevelInfo& info = entry.second.info;
        return entry.second.window && info.visible && (info.alpha != 255 || info.perPixelAlpha);
    });
    if (x11_ && (!blends || CompositorRunning())) {
        for (const auto& [h, t] : tops_)
            if (t.window) return X11ReadScreen(t.window, screen);
    }
    // No server to ask: our own windows in z-order over the desktop colour.
    std::vector<std::unique_ptr<Surface>> kept;
    std::vector<ScreenLayer> layers;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const TopLevel* t = Find(*it);
        if (!t || !t->window || !t->info.visible || t->info.minimized) continue;
        if (t->info.perPixelAlpha) {  // the display's copy has lost the alpha
            layers.push_back(LayerOf(t->info, t->info.pixels.get()));
            continue;
        }
        std::unique_ptr<Surface> pixels = ReadWindowSurface(t->window);
        if (!pixels) continue;
        layers.push_back(LayerOf(t->info, pixels.get()));
        kept.push_back(std::move(pixels));
    }
    return ComposeScreen(screen, layers);
}

bool SdlBackend::SaveWindowPng(HWND window, const std::string& path) const {
    std::unique_ptr<Surface> pixels = WindowPixels(window);
    return pixels && WritePng(*pixels, path.c_str());
}

bool SdlBackend::SaveScreenPng(const std::string& path) const {
    std::unique_ptr<Surface> pixels = ScreenPixels();
    return pixels && WritePng(*pixels, path.c_str());
}

// ---- choosing the display ----

std::unique_ptr<DisplayBackend> OpenRealDisplay(std::string* why) {
    auto none = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    auto is = [](const char* name, const char* value) {
        const char* v = std::getenv(name);
        return v && std::strcmp(v, value) == 0;
    };
    auto quoted = [](const char* name) {
        const char* v = std::getenv(name);
        return '"' + std::string(v ? v : "") + '"';
    };
    if (is("BMS_HEADLESS", "1")) return none("no display to open (BMS_HEADLESS=1)");
    // Named as X clients name it: the empty name when none is set.
    if (!EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
        return none("cannot open display \"\" (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    // SDL's displays without a screen (the test runs) are no display either.
    if (is("SDL_VIDEODRIVER", "offscreen") || is("SDL_VIDEODRIVER", "dummy"))
        return none("no display to open (SDL_VIDEODRIVER=" + std::string(std::getenv("SDL_VIDEODRIVER")) +
                    ")");
    std::unique_ptr<SdlBackend> backend = SdlBackend::Open();
    if (backend) return backend;
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!EnvSet(name)) continue;
        named += (named.empty() ? "" : " nor ") + quoted(name);
    }
    return none("cannot open display " + named);
}

bool SdlBackend::JoinSessionManager(std::vector<std::string> command) {
    if (!x11_) return false;
    if (!session_) session_ = SessionClient::Start(std::move(command), [this] { Wake(); });
    return session_ != nullptr;
}

bool SdlBackend::InSessionManager() const { return session_ && session_->Connected(); }

bool JoinSessionManager(DisplayBackend* backend, std::vector<std::string> command) {
    auto* sdl = dynamic_cast<SdlBackend*>(backend);
    return sdl && sdl->JoinSessionManager(std::move(command));
}

}  // namespace tarvel
