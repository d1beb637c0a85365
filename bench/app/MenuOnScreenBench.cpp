// From a person's key or press to the window it opens on the screen, through
// a real X server (an Xvfb of its own, the size of a desktop): Alt+F and a
// press on "File Option(F)" to the file menu's popup mapped, beside Ctrl+Alt+A
// to the about box mapped, a whole form. The clock starts as the input goes to
// the server and stops when another client of the server hears the window
// mapped (MapNotify). Each figure is one open; the counters give the median.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/About.h"
#include "app/Main.h"
#include "app/Startup.h"
#include "bench/app/MapWatch.h"
#include "bench/app/ToolFolder.h"
#include "platform/base/Paths.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Forms.h"
#include "platform/winsys/Backend.h"
#include "platform/winsys/InputApi.h"
#include "platform/winsys/MessageApi.h"
#include "platform/winsys/WindowApi.h"
#include "platform/winsys/sdl/SdlBackend.h"
#include "skin/forms/te_forms_menubar.h"
#include "skin/forms/te_forms_menuview.h"
#include "tests/platform/winsys/sdl/xvfb/XServerFixture.h"

using namespace tarvel;
using Clock = std::chrono::steady_clock;

namespace {

// The tool in a fresh folder of its own, its main window shown and painted
// on an Xvfb the size of a desktop.
class ToolOnScreen {
public:
    explicit ToolOnScreen(benchmark::State& state) {
        static bool xvfb = [] {
            std::string why;
            return StartXvfb(why, "1600x1000x24");
        }();
        if (!xvfb) {
            state.SkipWithError("Xvfb cannot start");
            return;
        }
        folder_ = std::make_unique<ToolFolder>();
        std::string error;
        std::unique_ptr<SdlBackend> backend = SdlBackend::Open("x11", &error);
        if (!backend) {
            state.SkipWithError(error.c_str());
            return;
        }
        sdl_ = backend.get();
        InitWindowSystem(std::move(backend));
        InitSkinLibrary();
        app_ = std::make_unique<TApplication>(nullptr);
        CreateToolWindows(*app_);
        MainForm->Show();
        MainForm->KillPollTimer();
        const Clock::time_point start = Clock::now();
        while (!sdl_->WindowPixels(MainForm->Handle()) && Clock::now() - start < std::chrono::seconds(10))
            app_->ProcessMessages();
        Settle();
        watch_ =
            std::make_unique<MapWatch>([wake = MainForm->Handle()] { PostMessage(wake, WM_NULL, 0, 0); });
        if (!watch_->Open()) state.SkipWithError("no second connection to the server");
    }
    ~ToolOnScreen() {
        watch_.reset();
        if (app_) {
            app_->OnIdle = nullptr;
            app_.reset();
            DoneSkinLibrary();
            ShutdownWindowSystem();
        }
    }
    bool Ready() const { return watch_ && watch_->Open(); }

    // One open: `give` sends the input; the window of the kind asked is
    // heard mapped, then `close` takes it down from the loop it runs in.
    // The time from the input to the map, or a negative one when it never came.
    double Open(const std::function<bool()>& give, bool popup, const std::function<void()>& close) {
        const size_t before = watch_->Count();
        bool closed = false;
        MapWatch::Map map;
        // Asked on each idle turn once seen: a menu opened by its key
        // leaves the bar's keyboard mode behind its popup, one Escape more.
        app_->OnIdle = [&](TObject*, bool&) {
            if (closed || watch_->Find(before, popup, map)) {
                closed = true;
                close();
            }
        };
        const Clock::time_point start = Clock::now();
        if (!give()) return -1;
        while (!closed && Clock::now() - start < std::chrono::seconds(20)) app_->HandleMessage();
        app_->OnIdle = nullptr;
        Settle();
        return closed ? std::chrono::duration<double>(map.at - start).count() : -1;
    }
    // Until the tool has nothing left to do: what it showed is gone.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            app_->ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    std::unique_ptr<ToolFolder> folder_;
    SdlBackend* sdl_ = nullptr;
    std::unique_ptr<TApplication> app_;
    std::unique_ptr<MapWatch> watch_;
};

void CloseMenu() {
    if (MainForm->TeMenuBar1->View()->InLoop)
        PostMessage(MainForm->TeMenuBar1->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
}

void CloseModalBox() {
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
        if (TCustomForm* f = Screen->Forms(i); f->FormState().Contains(fsModal) && f->Visible())
            return f->SetModalResult(mrCancel);
}

// Opens the window `times` times, each figure an iteration's own.
void Measure(benchmark::State& state, const std::function<bool()>& give, bool popup,
             const std::function<void()>& close, const std::function<bool()>& before = {}) {
    ToolOnScreen tool(state);
    if (!tool.Ready()) return;
    std::vector<double> seconds;
    for (auto _ : state) {
        state.PauseTiming();
        if (before && !before()) return state.SkipWithError("the input could not be readied");
        tool.Settle();
        state.ResumeTiming();
        const double s = tool.Open(give, popup, close);
        if (s < 0) return state.SkipWithError("the window was never mapped");
        state.SetIterationTime(s);
        seconds.push_back(s);
    }
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000;
    state.counters["max_ms"] = seconds.back() * 1000;
}

// Alt held down first, as a hand does before it strikes the letter; the
// clock runs from F.
void BM_AltFToFileMenuMapped(benchmark::State& state) {
    auto close = [] {
        if (GetKeyState(VK_MENU) < 0) XKey("Alt_L", false);
        CloseMenu();
    };
    Measure(
        state, [] { return XKeyStroke({"f"}); }, true, close, [] { return XKey("Alt_L", true); });
}
BENCHMARK(BM_AltFToFileMenuMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The pointer brought to the bar's first entry and rested there first; the
// press is held, and let go once the menu is seen. Presses come further
// apart than a double click.
void BM_PressOnFileToMenuMapped(benchmark::State& state) {
    auto press = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 100));
        TTeMenuBar* bar = MainForm->TeMenuBar1;
        TRect item;
        bar->View()->GetItemRect(bar->Items()->GetItem(0), item);
        TPoint at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(bar->Handle(), at);
        return XMovePointer(at.x, at.y);
    };
    auto close = [] {
        if (GetKeyState(VK_LBUTTON) < 0) XButton(1, false);
        CloseMenu();
    };
    Measure(
        state, [] { return XButton(1, true); }, true, close, press);
}
BENCHMARK(BM_PressOnFileToMenuMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CtrlAltAToAboutBoxMapped(benchmark::State& state) {
    Measure(
        state,
        [] {
            return XKeyStroke({"Control_L", "Alt_L", "a"});
        },
        false, CloseModalBox);
}
BENCHMARK(BM_CtrlAltAToAboutBoxMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
