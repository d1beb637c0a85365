/*
 * Stands in for a real display in tests. Top-level surfaces are recorded per window, stacked by
 * order_ and composed into screenshots from their own pixel buffers. Time is the atomic now_: it
 * is installed as the tick source for the backend's life, and only AdvanceClock or a timed wait
 * moves it on, since such a wait returns at once. Simulated input becomes closures that call the
 * Queue functions at once, or wait in held_ while input is held and run in order on SyncInput or
 * when the hold ends.
 */
#include "platform/winsys/headless/HeadlessBackend.h"

#include <algorithm>
#include <utility>

#include "platform/base/Ticks.h"
#include "platform/gdi/Gdi.h"
#include "platform/winsys/MessageApi.h"

namespace tarvel {

namespace {

constexpr int kTaskBarHeight = 40;

}  // namespace

HeadlessBackend::HeadlessBackend(TSize screen, uint32_t startTicks) : screen_(screen), now_(startTicks) {
    // The lambda reads now_ atomically, so tick reads from other threads see the test clock.
    SetTickSource([this] { return now_.load(); });
}

// Cleared so no later tick read reaches this destroyed object.
HeadlessBackend::~HeadlessBackend() { SetTickSource(nullptr); }

TRect HeadlessBackend::WorkArea() {
    // The bottom band is taken off for a task bar. For example, 1024x768 gives {0, 0, 1024, 728}.
    // A screen under 40 high gets height 0, not a negative one.
    return TRect{0, 0, screen_.cx, std::max(0, screen_.cy - kTaskBarHeight)};
}

void HeadlessBackend::WaitForEvents(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A timed wait with no pending Wake never blocks: it adds the whole timeout to the clock. Only
    // an INFINITE wait, or one after a Wake, takes the lock's wait path.
    if (!woken_ && timeoutMs != INFINITE) {
        now_ += timeoutMs;
        return;
    }
    wake_.wait(lock, [this] { return woken_; });
    // Cleared so each Wake ends exactly one wait.
    woken_ = false;
}

void HeadlessBackend::Wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

void HeadlessBackend::Input(std::function<void()> queue) {
    if (holding_)
        held_.push_back(std::move(queue));
    else
        queue();
}

void HeadlessBackend::HoldInput(bool on) {
    holding_ = on;
    if (!on) SyncInput();
}

void HeadlessBackend::SyncInput() {
    // held_ is emptied before any closure runs, so the input is handed over once, oldest first.
    for (auto& queue : std::exchange(held_, {})) queue();
}

void HeadlessBackend::MouseMove(TPoint p) {
    Input([p] { QueueMouseMove(p); });
}
void HeadlessBackend::MouseDown(TPoint p, MouseButton b) {
    Input([p, b] { QueueMouseButton(b, true, p); });
}
void HeadlessBackend::MouseUp(TPoint p, MouseButton b) {
    Input([p, b] { QueueMouseButton(b, false, p); });
}

void HeadlessBackend::Click(TPoint p, MouseButton b) {
    // Both halves go through Input, so under a hold the press and release stay together and in
    // order.
    MouseDown(p, b);
    MouseUp(p, b);
}

void HeadlessBackend::Wheel(TPoint p, int delta) {
    Input([p, delta] { QueueMouseWheel(delta, p); });
}
void HeadlessBackend::KeyDown(UINT vk) {
    Input([vk] { QueueKey(vk, true); });
}
void HeadlessBackend::KeyUp(UINT vk) {
    Input([vk] { QueueKey(vk, false); });
}

void HeadlessBackend::PressKey(UINT vk) {
    KeyDown(vk);
    KeyUp(vk);
}

void HeadlessBackend::TypeChar(char16_t ch) {
    Input([ch] { QueueChar(ch); });
}

void HeadlessBackend::CreateSurface(HWND window, const TopLevelInfo& info) { surfaces_[window] = info; }
void HeadlessBackend::UpdateSurface(HWND window, const TopLevelInfo& info) { surfaces_[window] = info; }

void HeadlessBackend::DestroySurface(HWND window) {
    surfaces_.erase(window);
    // The window also leaves the stacking, so a later ScreenPixels sees only live windows.
    order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
}

bool HeadlessBackend::ClickTrayIcon(HWND notify, UINT id, UINT mouseMessage) {
    auto it = trays_.find({notify, id});
    // Posts the icon's callback message with wParam id and lParam mouseMessage. It returns false
    // when no icon matches or the post fails.
    return it != trays_.end() && PostMessage(notify, it->second.callbackMessage, id, mouseMessage);
}

bool HeadlessBackend::HasSurface(HWND window) const { return surfaces_.count(window) > 0; }

TopLevelInfo HeadlessBackend::SurfaceInfo(HWND window) const {
    auto it = surfaces_.find(window);
    return it == surfaces_.end() ? TopLevelInfo{} : it->second;
}

std::unique_ptr<Surface> HeadlessBackend::WindowPixels(HWND window) const {
    auto it = surfaces_.find(window);
    if (it == surfaces_.end() || !it->second.pixels) return nullptr;
    const TopLevelInfo& info = it->second;
    const Surface& src = *info.pixels;
    // Only the overlap of bounds and buffer is copied, with alpha forced opaque. For example,
    // bounds 200x100 over a 180x120 buffer gives 180x100.
    int w = std::min(info.bounds.Width(), src.Width());
    int h = std::min(info.bounds.Height(), src.Height());
    auto out = std::make_unique<Surface>(std::max(w, 1), std::max(h, 1));
    if (!out->Valid()) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out->SetPixel(x, y, src.Pixel(x, y) | 0xFF000000u);
    return out;
}

std::unique_ptr<Surface> HeadlessBackend::ScreenPixels() const {
    std::vector<ScreenLayer> layers;
    // order_ runs top to bottom, so walking it backwards hands ComposeScreen the bottom window
    // first.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        auto s = surfaces_.find(*it);
        if (s == surfaces_.end() || !s->second.visible || s->second.minimized || !s->second.pixels) continue;
        layers.push_back(LayerOf(s->second, s->second.pixels.get()));
    }
    return ComposeScreen(TRect{0, 0, screen_.cx, screen_.cy}, layers);
}

bool HeadlessBackend::SaveWindowPng(HWND window, const std::string& path) const {
    std::unique_ptr<Surface> pixels = WindowPixels(window);
    return pixels && WritePng(*pixels, path.c_str());
}

bool HeadlessBackend::SaveScreenPng(const std::string& path) const {
    std::unique_ptr<Surface> pixels = ScreenPixels();
    return pixels && WritePng(*pixels, path.c_str());
}

}  // namespace tarvel
