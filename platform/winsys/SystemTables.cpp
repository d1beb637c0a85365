// The fixed system answers: metrics, parameters, the one monitor, cursors
// and the clipboard. Colours come from the drawing layer's table.

#include <algorithm>
#include <cstring>

#include "platform/winsys/DesktopSettings.h"
#include "platform/winsys/SystemApi.h"
#include "platform/winsys/WinsysState.h"

namespace tarvel {

namespace {

// One row of the fixed metric table, keyed by an SM_ index.
struct Metric {
    int index;
    int value;
};

// The classic look at 96 dpi. Screen-dependent metrics are answered apart.
constexpr Metric kMetrics[] = {
    {SM_CXVSCROLL, 16},   {SM_CYHSCROLL, 16},    {SM_CYCAPTION, 19},   {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},     {SM_CXDLGFRAME, 3},    {SM_CYDLGFRAME, 3},   {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},    {SM_CXICON, 32},       {SM_CYICON, 32},      {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},    {SM_CYMENU, 19},       {SM_MOUSEPRESENT, 1}, {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},   {SM_SWAPBUTTON, 0},    {SM_CXMIN, 112},      {SM_CYMIN, 27},
    {SM_CXSIZE, 18},      {SM_CYSIZE, 18},       {SM_CXFRAME, 4},      {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112}, {SM_CYMINTRACK, 27},   {SM_CXDOUBLECLK, 4},  {SM_CYDOUBLECLK, 4},
    {SM_CXEDGE, 2},       {SM_CYEDGE, 2},        {SM_CXSMICON, 16},    {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15}, {SM_CXSMSIZE, 12},     {SM_CYSMSIZE, 15},    {SM_CXMENUSIZE, 18},
    {SM_CYMENUSIZE, 18},  {SM_CXMINIMIZED, 160}, {SM_CYMINIMIZED, 24}, {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},       {SM_CXMENUCHECK, 13},  {SM_CYMENUCHECK, 13}, {SM_MOUSEWHEELPRESENT, 1},
    {SM_CMONITORS, 1},
};

// Only these ids are accepted by LoadCursor.
constexpr int kStandardCursors[] = {
    IDC_ARROW,  IDC_IBEAM,   IDC_WAIT, IDC_CROSS, IDC_UPARROW,     IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,
    IDC_SIZENS, IDC_SIZEALL, IDC_NO,   IDC_HAND,  IDC_APPSTARTING, IDC_HELP,     IDC_HSPLIT,   IDC_VSPLIT};

// The single monitor handle; GetMonitorInfo answers for this value alone.
const HMONITOR kMonitor = reinterpret_cast<HMONITOR>(intptr_t{1});

// Without window-system state, a fixed 1024x768 rectangle at the origin stands in for the screen,
// and Work falls back to that same rectangle.
TRect Screen() { return HasState() ? State().backend->ScreenRect() : TRect{0, 0, 1024, 768}; }
TRect Work() { return HasState() ? State().backend->WorkArea() : Screen(); }

// Each font from MetricFont has the same face and height; only the weight differs between caption
// and other fonts.
LOGFONTW MetricFont(int weight) {
    LOGFONTW f;
    f.lfHeight = -11;
    f.lfWeight = weight;
    SetFaceName(f, "Tahoma");
    return f;
}

// MonitorFor gives null only when the target is off screen and the caller asked for
// MONITOR_DEFAULTTONULL; the primary and nearest defaults both get the one monitor.
HMONITOR MonitorFor(bool onScreen, DWORD flags) {
    return onScreen || flags != MONITOR_DEFAULTTONULL ? kMonitor : nullptr;
}

}  // namespace

// The value is read from the backend on each call, with no caching.
int ScreenPixelsPerInch() { return HasState() ? State().backend->PixelsPerInch() : 96; }

int GetSystemMetrics(int index) {
    TRect screen = Screen(), work = Work();
    // This matches SM_CXFRAME and SM_CYFRAME in the table, so maximized and tracking sizes agree
    // with the frame metrics.
    int frame = 4;
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXVIRTUALSCREEN: return screen.Width();
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN: return screen.Height();
        case SM_XVIRTUALSCREEN: return screen.left;
        case SM_YVIRTUALSCREEN: return screen.top;
        case SM_CXFULLSCREEN: return work.Width();
        // The 19 taken off is the table's SM_CYCAPTION, leaving the client height under one
        // caption.
        case SM_CYFULLSCREEN: return work.Height() - 19;
        // The window may be larger than the screen by two frames plus 12: a 1024-wide screen gives
        // 1044.
        case SM_CXMAXTRACK: return screen.Width() + 2 * frame + 12;
        case SM_CYMAXTRACK: return screen.Height() + 2 * frame + 12;
        // The frame falls just outside the work area: a 1024-wide work area gives 1032.
        case SM_CXMAXIMIZED: return work.Width() + 2 * frame;
        case SM_CYMAXIMIZED: return work.Height() + 2 * frame;
    }
    // The table is searched only after the switch, so screen-dependent indexes never reach it; an
    // index found in neither gives 0.
    for (const Metric& m : kMetrics)
        if (m.index == index) return m.value;
    return 0;
}

// uiParam and winIni are ignored for every action.
bool SystemParametersInfo(UINT action, UINT, void* pv, UINT) {
    // A null output fails every action, including unknown ones, before anything is written.
    if (!pv) return false;
    switch (action) {
        case SPI_GETKEYBOARDDELAY: *static_cast<int*>(pv) = 1; return true;   // 0..3: 500 ms
        case SPI_GETKEYBOARDSPEED: *static_cast<int*>(pv) = 31; return true;  // 0..31: fastest
        // The answer comes from the desktop setting at each call, as 1 or 0.
        case SPI_GETDRAGFULLWINDOWS: *static_cast<int*>(pv) = DesktopDragsFullWindows() ? 1 : 0; return true;
        case SPI_GETWHEELSCROLLLINES: *static_cast<int*>(pv) = 3; return true;
        case SPI_GETWORKAREA: *static_cast<TRect*>(pv) = Work(); return true;
        case SPI_GETNONCLIENTMETRICS: {
            auto* m = static_cast<NONCLIENTMETRICSW*>(pv);
            // A caller whose struct is smaller than this one is refused, with nothing written.
            if (m->cbSize < sizeof(NONCLIENTMETRICSW)) return false;
            NONCLIENTMETRICSW out;
            // The caller's cbSize is kept, not replaced by sizeof.
            out.cbSize = m->cbSize;
            out.iBorderWidth = 1;
            out.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
            out.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
            out.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
            out.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
            out.lfCaptionFont = MetricFont(FW_BOLD);
            out.iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
            out.iSmCaptionHeight = GetSystemMetrics(SM_CYSMSIZE);
            out.lfSmCaptionFont = MetricFont(FW_BOLD);
            out.iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
            out.iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
            out.lfMenuFont = MetricFont(FW_NORMAL);
            out.lfStatusFont = MetricFont(FW_NORMAL);
            out.lfMessageFont = MetricFont(FW_NORMAL);
            *m = out;
            return true;
        }
    }
    return false;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    Window* w = FindWindow(hwnd);
    // An unknown handle counts as off screen. So does a window whose screen rectangle misses the
    // screen entirely.
    return MonitorFor(w && !Intersect(WindowRectOnScreen(w), Screen()).IsEmpty(), flags);
}

HMONITOR MonitorFromRect(const TRect& rect, DWORD flags) {
    return MonitorFor(!Intersect(rect, Screen()).IsEmpty(), flags);
}

HMONITOR MonitorFromPoint(TPoint pt, DWORD flags) { return MonitorFor(Screen().Contains(pt), flags); }

bool GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
    // Only kMonitor is answered; any other handle, a null info or a cbSize below 40 fails without
    // writing.
    if (monitor != kMonitor || !info || info->cbSize < 40) return false;
    info->rcMonitor = Screen();
    info->rcWork = Work();
    info->dwFlags = MONITORINFOF_PRIMARY;
    return true;
}

HCURSOR LoadCursor(int standardCursor) {
    bool known = std::find(std::begin(kStandardCursors), std::end(kStandardCursors), standardCursor) !=
                 std::end(kStandardCursors);
    // The handle is the cursor id itself cast to a pointer, which CursorShape casts back; an
    // unlisted id gives null.
    return known ? reinterpret_cast<HCURSOR>(static_cast<intptr_t>(standardCursor)) : nullptr;
}

int CursorShape(HCURSOR cursor) { return static_cast<int>(reinterpret_cast<intptr_t>(cursor)); }

HCURSOR SetCursor(HCURSOR cursor) {
    if (!HasState()) return nullptr;
    WinsysState& s = State();
    HCURSOR old = s.cursor;
    // The backend is told only on a real change, so setting the same cursor again costs nothing.
    // Without state nothing is stored and null is returned.
    if (old != cursor) {
        s.cursor = cursor;
        s.backend->SetCursorShape(CursorShape(cursor));
    }
    return old;
}

HCURSOR GetCursor() { return HasState() ? State().cursor : nullptr; }

namespace {

// The bitmap on the clipboard and the backend it was set through.
struct ClipboardBitmap {
    // This field is compared and never dereferenced. It tells a bitmap set through an earlier
    // backend from one set through the current one.
    const DisplayBackend* backend = nullptr;
    // The same shared buffer goes to the backend's offer, so both see one copy of the bytes.
    std::shared_ptr<const std::vector<uint8_t>> dib;
};

// The held bitmap is static, so it is process-wide and outlives any one window-system state.
ClipboardBitmap& HeldBitmap() {
    static ClipboardBitmap held;
    return held;
}

// Setting a bitmap empties the backend's text, so text that appears there
// since (from this program or another) has replaced the bitmap.
bool BitmapHeld() {
    const ClipboardBitmap& held = HeldBitmap();
    return HasState() && held.dib && held.backend == State().backend.get() &&
           State().backend->ClipboardImageHeld() && State().backend->ClipboardText().empty();
}

}  // namespace

bool SetClipboardText(const std::string& text) {
    if (!HasState()) return false;
    // Setting text forgets any held bitmap.
    HeldBitmap() = ClipboardBitmap{};
    State().backend->SetClipboardText(text);
    return true;
}

bool SetClipboardDib(std::vector<uint8_t> dib, std::shared_ptr<const Surface> pixels) {
    if (!HasState() || dib.empty()) return false;
    // The backend's text is emptied first, so BitmapHeld can later take any non-empty text as
    // having replaced the bitmap.
    State().backend->SetClipboardText(std::string());
    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(dib));
    HeldBitmap() = ClipboardBitmap{State().backend.get(), shared};
    // Pixels are offered only when given and Valid; otherwise the backend gets the DIB alone.
    State().backend->OfferClipboardImage(shared, pixels && pixels->Valid() ? pixels : nullptr);
    return true;
}

// The held bytes are copied out, so the caller may change the result freely.
std::vector<uint8_t> GetClipboardDib() { return BitmapHeld() ? *HeldBitmap().dib : std::vector<uint8_t>(); }

bool IsClipboardFormatAvailable(UINT format) {
    switch (format) {
        case CF_TEXT:
        // Both text formats ask the backend each time, and empty text counts as none.
        case CF_UNICODETEXT: return !GetClipboardText().empty();
        case CF_DIB:
        case CF_BITMAP: return BitmapHeld();
        default: return false;
    }
}

std::string GetClipboardText() { return HasState() ? State().backend->ClipboardText() : std::string(); }

}  // namespace tarvel
