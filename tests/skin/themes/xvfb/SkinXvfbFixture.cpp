/*
 * Runs the Xvfb skin fixture's setup, teardown, waits and reference comparisons. SetUp opens the
 * X11 backend and starts the window system, the application, the theme core and then the units,
 * and TearDown stops them in reverse order. Every wait that runs messages registers with one
 * watchdog thread for the whole process, which aborts the program, naming the test and call site,
 * when the innermost wait overruns its deadline by a grace period. Each comparison grabs the
 * window's or the screen's pixels, writes a PNG under dir and checks it against the reference; the
 * By variants try once for a modal loop's idle step, and the blocking variants repeat that try
 * while running messages until kScreenWait has passed.
 */
#include "tests/skin/themes/xvfb/SkinXvfbFixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/Ticks.h"
#include "platform/winsys/Backend.h"
#include "platform/winsys/InputApi.h"
#include "platform/winsys/WindowApi.h"
#include "platform/winsys/sdl/SdlBackend.h"
#include "skin/core/te_engine.h"
#include "skin/core/te_theme_api.h"
#include "tests/platform/gdi/ReferencePictureFixture.h"
#include "tests/platform/winsys/sdl/xvfb/XServerFixture.h"

namespace tarvel::testing {

// Keeps a raw pointer to the backend before ownership moves into the window system, since
// comparisons read pixels through it.
void SkinXvfbTest::SetUp() {
    std::string error;
    auto backend = OpenX11Backend(error);
    // A failure here leaves sdl null, which TearDown checks.
    ASSERT_TRUE(backend) << error;
    sdl = backend.get();
    InitWindowSystem(std::move(backend));
    app = std::make_unique<TApplication>(nullptr);
    InitThemeCore();
    StartUnits();
    // The result is ignored, so an existing screenshots folder is fine.
    mkdir(dir.c_str(), 0755);
}

void SkinXvfbTest::TearDown() {
    // Nothing was started when SetUp failed to open the backend.
    if (!sdl) return;
    ReleaseTheme();
    StopUnits();
    DoneThemeCore();
    app.reset();
    ShutdownWindowSystem();
}

namespace {

// The waits running now, innermost last, watched from a thread of their
// own: only the innermost one can be stuck, since a wait inside a loop that
// another wait ran has that loop going.
class WaitWatch {
public:
    static WaitWatch& Get() {
        // Never deleted, so destruction at exit cannot destroy the mutex while the detached thread
        // may still hold it.
        static WaitWatch* watch = new WaitWatch;  // its thread outlives every test
        return *watch;
    }
    void Push(DWORD ms, const WaitPlace& where) {
        // Outside a running test the names are empty.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string what = std::string(test ? test->test_suite_name() : "") + "." +
                           (test ? test->name() : "") + ": the wait at " + where.file + ":" +
                           std::to_string(where.line) + " for at most " + std::to_string(ms) + " ms";
        std::lock_guard<std::mutex> lock(mutex_);
        // The deadline is the wait's own length plus the grace: a 5000 ms wait pushed at t = 0
        // aborts only after t = 65 s.
        waits_.push_back(Wait{Clock::now() + std::chrono::milliseconds(ms) + kGrace, std::move(what)});
        changed_.notify_one();
    }
    // Pops the innermost wait and pushes the outer one's deadline to at least now + grace: an
    // outer deadline of 65 s, with the inner popped at t = 70 s, becomes 130 s.
    void Pop() {
        std::lock_guard<std::mutex> lock(mutex_);
        waits_.pop_back();
        // The outer wait was held up by this one, not by a loop of its own.
        if (!waits_.empty()) waits_.back().deadline = std::max(waits_.back().deadline, Clock::now() + kGrace);
        changed_.notify_one();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kGrace{60};
    struct Wait {
        Clock::time_point deadline;
        std::string what;
    };
    WaitWatch() {
        std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            for (;;) {
                // Woken by every push and pop: the innermost deadline may have moved.
                if (waits_.empty()) {
                    changed_.wait(lock);
                    continue;
                }
                // Sleeps until the innermost deadline, but a push or pop wakes it early to look
                // again.
                if (Clock::now() < waits_.back().deadline) {
                    changed_.wait_until(lock, waits_.back().deadline);
                    continue;
                }
                std::fprintf(stderr,
                             "%s has not come back a minute after its deadline: a loop run inside it never "
                             "returned\n",
                             waits_.back().what.c_str());
                std::fflush(stderr);
                // Ends the whole test program, since a hung loop would never return control to
                // gtest.
                std::abort();
            }
        }).detach();
    }
    std::condition_variable changed_;
    std::mutex mutex_;
    std::vector<Wait> waits_;
};

// Pops on every exit, early return included; nested waits pop innermost first because destructors
// run in reverse.
struct WaitWatched {
    WaitWatched(DWORD ms, const WaitPlace& where) { WaitWatch::Get().Push(ms, where); }
    ~WaitWatched() { WaitWatch::Get().Pop(); }
};

}  // namespace

// Checks done before the clock, so a condition that already holds returns true without running
// messages.
bool SkinXvfbTest::RunUntil(const std::function<bool()>& done, DWORD ms, WaitPlace where) {
    const WaitWatched watched(ms, where);
    const DWORD start = GetTickCount();
    while (!done()) {
        // The unsigned DWORD difference stays right when the tick counter wraps.
        if (GetTickCount() - start > ms) return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void SkinXvfbTest::Run(DWORD ms, WaitPlace where) {
    const WaitWatched watched(ms, where);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void SkinXvfbTest::MovePointerSeen(TPoint to) {
    // The server has made the move when XMovePointer returns. Reading a
    // window (the active one: small) or the screen through the program's
    // own connection is a round trip: the events the move made come before
    // its answer, and the messages run then take them.
    EXPECT_TRUE(XMovePointer(to.x, to.y));
    const HWND active = GetActiveWindow();
    // Without an active window, or when its pixels cannot be read, the screen read supplies the
    // round trip instead.
    if (!active || !sdl->WindowPixels(active)) {
        EXPECT_TRUE(sdl->ScreenPixels()) << "the screen cannot be read";
    }
    Application->ProcessMessages();
}

void SkinXvfbTest::Settle(HWND h, DWORD ms) {
    // The five-second result is ignored; the extra ms run either way.
    RunUntil([&] { return sdl->WindowPixels(h) != nullptr; });
    Run(ms);
}

bool SkinXvfbTest::Save(HWND h, const std::string& name) const {
    return sdl->SaveWindowPng(h, dir + "/" + name);
}

void SkinXvfbTest::Calm(HWND h, Pointer pointer) {
    if (pointer == Pointer::Away) {
        // A corner of the 1024 x 768 screen the window does not cover.
        TRect r{};
        GetWindowRect(h, r);
        // Corners are tried in this order and the first outside the window wins; a window covering
        // all four leaves the pointer where it is.
        for (const TPoint& p : {TPoint{1023, 767}, TPoint{0, 767}, TPoint{1023, 0}, TPoint{0, 0}})
            if (!r.Contains(p)) {
                XMovePointer(p.x, p.y);
                break;
            }
    }
    // HideCaret's result is kept so that Unstill shows only what was hidden, and a second Calm
    // does not hide it again.
    if (!caretHidden_) caretHidden_ = HideCaret(nullptr);
}

void SkinXvfbTest::Unstill() {
    if (caretHidden_) ShowCaret(nullptr);
    caretHidden_ = false;
}

::testing::AssertionResult SkinXvfbTest::MatchesReferenceNow(HWND h, const std::string& name) const {
    const std::unique_ptr<Surface> pixels = sdl->WindowPixels(h);
    if (!pixels) return ::testing::AssertionFailure() << name << ": the window is not on the screen";
    WritePng(*pixels, (dir + "/" + name).c_str());
    return reference::MatchesReference(*pixels, "skin/xvfb/" + name);
}

::testing::AssertionResult SkinXvfbTest::ScreenMatchesReferenceNow(const TRect& area,
                                                                   const std::string& name) const {
    const std::unique_ptr<Surface> screen = sdl->ScreenPixels();
    if (!screen) return ::testing::AssertionFailure() << name << ": the screen cannot be read";
    // The area is clipped to the screen: {-10, -10, 50, 50} on 1024 x 768 becomes {0, 0, 50, 50}.
    const TRect r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, screen->Width()),
                  std::min(area.bottom, screen->Height())};
    if (r.right <= r.left || r.bottom <= r.top)
        return ::testing::AssertionFailure() << name << ": off the screen";
    // Copies the clipped area into a picture of its own size, shifted so the area's corner is (0,
    // 0).
    Surface picture(r.right - r.left, r.bottom - r.top);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) picture.SetPixel(x - r.left, y - r.top, screen->Pixel(x, y));
    WritePng(picture, (dir + "/" + name).c_str());
    return reference::MatchesReference(picture, "skin/xvfb/" + name);
}

namespace {

// One comparison of a waiting step: an answer once it matches or the
// deadline has passed; else a short pause, so a turn that comes at once
// does not compare again straight away.
std::optional<::testing::AssertionResult> AnswerBy(::testing::AssertionResult matches, DWORD deadline) {
    // The signed difference keeps the deadline test right across a tick wrap: a deadline of 1000
    // at tick 999 gives -1, so it waits.
    if (matches || static_cast<int32_t>(GetTickCount() - deadline) >= 0) return matches;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::nullopt;
}

}  // namespace

std::optional<::testing::AssertionResult> SkinXvfbTest::MatchesReferenceBy(HWND h, const std::string& name,
                                                                           DWORD deadline) const {
    ::testing::AssertionResult matches = MatchesReferenceNow(h, name);
    // Without a reference the answer comes at once, since waiting cannot make a missing reference
    // match.
    if (!reference::HasReference("skin/xvfb/" + name)) return matches;
    return AnswerBy(std::move(matches), deadline);
}

std::optional<::testing::AssertionResult> SkinXvfbTest::ScreenMatchesReferenceBy(const TRect& area,
                                                                                 const std::string& name,
                                                                                 DWORD deadline) const {
    ::testing::AssertionResult matches = ScreenMatchesReferenceNow(area, name);
    if (!reference::HasReference("skin/xvfb/" + name)) return matches;
    return AnswerBy(std::move(matches), deadline);
}

::testing::AssertionResult SkinXvfbTest::MatchesReference(HWND h, const std::string& name, Pointer pointer) {
    Still(h, pointer);
    const DWORD deadline = GetTickCount() + kScreenWait;
    std::optional<::testing::AssertionResult> matches;
    while (!(matches = MatchesReferenceBy(h, name, deadline))) Application->ProcessMessages();
    // Runs before returning whatever the result, so the caret is shown again.
    Unstill();
    return *matches;
}

::testing::AssertionResult SkinXvfbTest::ScreenMatchesReference(const TRect& area, const std::string& name) {
    const DWORD deadline = GetTickCount() + kScreenWait;
    std::optional<::testing::AssertionResult> matches;
    while (!(matches = ScreenMatchesReferenceBy(area, name, deadline))) Application->ProcessMessages();
    return *matches;
}

TTeThemeLink* LinkToLook(TComponent* owner, const Look& look) {
    auto* link = new TTeThemeLink(owner);
    // A named theme is built by name; otherwise the link uses the tool's skin file path.
    if (look.theme)
        link->SetThemeBuilding(look.theme);
    else
        link->SetThemeFile(DaraSkinPath().string());
    return link;
}

}  // namespace tarvel::testing
