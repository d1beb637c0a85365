/*
 * Runs the message loop for the forms. Each message taken ends a shown hint if it is a click or
 * key, then goes to OnMessage. It is then handed to the control that owns the key, or translated
 * and dispatched, and finally drives mouse tracking and hints. With nothing queued, Idle tracks
 * the resting mouse, updates actions and waits. The first TApplication becomes the global
 * `Application` and clears it when destroyed, and the hint tracker is made on the first tracked
 * mouse message while ShowHint holds. Minimize and Restore share hiddenWithMain_, so Restore shows
 * again the windows that Minimize hid.
 */
#include "platform/classlib/Application.h"
#include "platform/winsys/Backend.h"

#include <filesystem>

#include "platform/base/Paths.h"
#include "platform/classlib/Boxes.h"
#include "platform/classlib/HintWindow.h"

namespace tarvel {

TApplication* Application = nullptr;

namespace {

// Reads the executable's name from the /proc link, and falls back to a fixed name when the link
// cannot be read.
String ProgramFileName() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? String("tarvel-bms") : exe.filename().string();
}

bool IsMouseTrackingMessage(UINT msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_NCMOUSEMOVE || msg == WM_MOUSELEAVE ||
           msg == WM_NCMOUSELEAVE;
}

}  // namespace

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
    if (!Application) Application = this;
    new TScreen(this);
    title_ = ChangeFileExt(ProgramFileName(), "");
}

TApplication::~TApplication() {
    Destroying();
    DestroyComponents();
    hints_ = nullptr;
    if (icon_) DestroyIcon(icon_);
    if (Application == this) Application = nullptr;
}

void TApplication::SetIcon(HICON icon) {
    if (icon_) DestroyIcon(icon_);
    // The application keeps its own copy, so the caller still owns and frees the icon it passed; a
    // null icon leaves none.
    icon_ = icon ? CopyImage(icon, IMAGE_ICON, 0, 0, 0) : HICON{};
}

String TApplication::ExeName() const { return ApplicationFolder() + "/" + ProgramFileName(); }

void TApplication::FormDestroyed(TCustomForm* form) {
    if (mainForm_ == form) mainForm_ = nullptr;
}

bool TApplication::IsKeyMsg(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    // A foreign window inside one of ours hands its keys to the nearest control.
    TWinControl* control = nullptr;
    // Climbs from the message's window through the parents of child windows until it finds a
    // window the library knows. A window without WS_CHILD ends the climb.
    for (HWND h = msg.hwnd; h && !control;
         h = (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
        control = FindControl(h);
    if (!control) return false;
    // The key is sent again as CN_BASE plus its message; a nonzero answer means the control took
    // it, and dispatch is skipped.
    return control->Perform(CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

void TApplication::TrackMouse(const MSG& msg) {
    if (!IsMouseTrackingMessage(msg.message)) return;
    TPoint pt = msg.pt;
    // For the leave messages, the cursor's current position is used rather than the message's
    // point.
    if (msg.message == WM_MOUSELEAVE || msg.message == WM_NCMOUSELEAVE) GetCursorPos(pt);
    TWinControl* window = nullptr;
    for (HWND h = WindowFromPoint(pt); h && !window;
         h = (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
        window = FindControl(h);
    TControl* now = window;
    if (window) {
        // The innermost control at that point inside the window replaces the window when there is
        // one.
        if (TControl* c = window->ControlAtPos(window->ScreenToClient(pt), false)) now = c;
    }
    UpdateMouseControl(now);
    // The tracker is made only now, the first time a tracked message arrives while hints are on.
    if (!hints_ && ShowHint) hints_ = new THintTracker(this);
    if (hints_) hints_->MouseControl(now);
}

void TApplication::SetHint(const String& value) {
    if (value == hint_) return;
    hint_ = value;
    if (OnHint) OnHint(this);
}

void TApplication::CancelHint() {
    if (hints_) hints_->Cancel();
}

THintWindow* TApplication::HintWindow() const { return hints_ ? hints_->Window() : nullptr; }

void TApplication::SetHintWindowClass(std::function<THintWindow*(TComponent* owner)> factory) {
    HintWindowClass = std::move(factory);
    if (hints_) hints_->DropWindow();
}

namespace {
// A click or a key puts an end to the hint shown.
bool EndsHint(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: return true;
        default: return false;
    }
}

// The next message that is neither a key's nor the mouse's, nor the
// display's cancel of a menu's hold, which comes in the input's order.
bool TakeAllButInput(MSG& msg) {
    // Five peeks cover the gaps between the skipped ranges: WM_CANCELMODE, WM_NCMOUSEMOVE through
    // WM_NCMBUTTONDBLCLK, the key messages and the mouse messages.
    return PeekMessage(&msg, nullptr, 0, WM_CANCELMODE - 1, PM_REMOVE) ||
           PeekMessage(&msg, nullptr, WM_CANCELMODE + 1, WM_NCMOUSEMOVE - 1, PM_REMOVE) ||
           PeekMessage(&msg, nullptr, WM_NCMBUTTONDBLCLK + 1, WM_KEYFIRST - 1, PM_REMOVE) ||
           PeekMessage(&msg, nullptr, WM_KEYLAST + 1, WM_MOUSEFIRST - 1, PM_REMOVE) ||
           PeekMessage(&msg, nullptr, WM_MOUSELAST + 1, 0xFFFFFFFF, PM_REMOVE);
}
}  // namespace

bool TApplication::ProcessMessage(MSG& msg) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    HandleTaken(msg);
    return true;
}

void TApplication::HandleTaken(MSG& msg) {
    // WM_QUIT only sets the flag Run tests; it is never dispatched.
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return;
    }
    // The hint is cancelled before OnMessage sees the message, so even a click that OnMessage
    // handles ends the hint.
    if (EndsHint(msg.message)) CancelHint();
    bool handled = false;
    if (OnMessage) OnMessage(msg, handled);
    // Escape cancels a drag, whichever control has the focus.
    if (!handled && msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && DragControl()) {
        DragControl()->EndDrag(false);
        handled = true;
    }
    if (!handled && !IsKeyMsg(msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    TrackMouse(msg);
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (ProcessMessage(msg)) {
    }
}

void TApplication::ProcessMessagesButInput() {
    MSG msg;
    while (TakeAllButInput(msg)) HandleTaken(msg);
}

void TApplication::Idle() {
    MSG here;
    // A mouse move at the cursor's position is built by hand, so hints follow a mouse at rest.
    GetCursorPos(here.pt);
    here.message = WM_MOUSEMOVE;
    TrackMouse(here);
    UpdateActions();
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    // Waits only when OnIdle is done, the loop is not ending and nothing is queued; otherwise it
    // returns so HandleMessage runs again.
    if (done && !terminated_ && !HasPendingMessages()) WaitMessage();
}

void TApplication::UpdateActions() {
    if (!Screen) return;
    // An update may close a form; count again each time.
    for (int i = 0; i < Screen->FormCount(); ++i) Screen->Forms(i)->UpdateActions();
}

void TApplication::HandleMessage() {
    MSG msg;
    if (!ProcessMessage(msg)) Idle();
}

void TApplication::Run() {
    if (!mainForm_) return;
    if (!mainForm_->Visible()) mainForm_->Show();
    // An exception escaping a handler is reported and the loop goes on; only terminated_ ends it.
    do {
        try {
            HandleMessage();
        } catch (...) {
            HandleException(this);
        }
    } while (!terminated_);
}

void TApplication::Terminate() {
    // With a backend, the quit goes through the queue, so messages ahead of it are handled first;
    // with none, the flag is set at once.
    if (CurrentBackend())
        PostQuitMessage(0);
    else
        terminated_ = true;
}

namespace {

// `window` is shown for `owner`, or for a window shown for it.
bool OwnedBy(HWND window, HWND owner) {
    // Follows the owner chain up from `window`, so a window owned by a window that `main` owns
    // counts too.
    for (HWND h = GetWindow(window, GW_OWNER); h; h = GetWindow(h, GW_OWNER))
        if (h == owner) return true;
    return false;
}

}  // namespace

void TApplication::Minimize() {
    if (mainForm_ && mainForm_->HandleAllocated()) {
        // The windows shown for the main form leave the screen with it, and
        // come back with it: its icon stands for the whole application.
        const HWND main = mainForm_->Handle();
        // Walks every top-level window in z-order and keeps the visible ones the main form owns,
        // directly or through others.
        for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
            if (IsWindowVisible(h) && OwnedBy(h, main)) hiddenWithMain_.push_back(h);
        for (HWND h : hiddenWithMain_) ShowWindow(h, SW_HIDE);
        ShowWindow(main, SW_MINIMIZE);
    }
    if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
    if (mainForm_ && mainForm_->HandleAllocated()) ShowWindow(mainForm_->Handle(), SW_RESTORE);
    // The list is moved out and then cleared, so hiddenWithMain_ is surely empty before any window
    // is shown again.
    const std::vector<HWND> hidden = std::move(hiddenWithMain_);
    hiddenWithMain_.clear();
    // Windows are shown in the reverse of the order collected, from the bottom of the stack
    // upwards. Windows destroyed meanwhile are skipped.
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it)
        if (IsWindow(*it))
            ShowWindow(*it, IsIconic(*it) ? SW_RESTORE : SW_SHOWNA);  // a manager may have iconified it too
    if (OnRestore) OnRestore(this);
}

void TApplication::HandleException(TObject* sender) {
    // Outside a catch block there is no current exception, and the call does nothing.
    std::exception_ptr current = std::current_exception();
    if (!current) return;
    auto deliver = [&](const Exception& e) {
        if (OnException)
            OnException(sender, e);
        else
            ShowException(e);
    };
    try {
        std::rethrow_exception(current);
    } catch (const Exception& e) {
        deliver(e);
    } catch (...) {
        // Any exception not of the library's kind is delivered as an Exception with an empty
        // message.
        deliver(Exception(""));
    }
}

void TApplication::ShowException(const Exception& e) {
    String text = e.Message();
    // A period is added only when the last byte is above '.'. "Disk full" becomes "Disk full.",
    // while text ending in "." or "!" (which is below '.') stays as it is.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    MessageBox(text, title_, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const String& text, const String& caption, UINT flags) {
    // An empty caption takes the application's title.
    return MessageBoxFlags(text, caption.empty() ? title_ : caption, flags);
}

}  // namespace tarvel
