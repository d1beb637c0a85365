#pragma once
// An X connection of its own, served by a thread of its own: the thread
// takes its turn, then sleeps until the server sends something, the owner
// wakes it, or the wait runs out. Ending it stops and joins the thread
// before the connection is closed, from any thread but its own. The thread
// stops once the display is lost.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using Display = struct _XDisplay;

namespace tarvel {

class X11EventThread {
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<X11EventThread> Open();
    ~X11EventThread();
    X11EventThread(const X11EventThread&) = delete;
    X11EventThread& operator=(const X11EventThread&) = delete;

    ::Display* Connection() const { return display_; }
    // Runs `turn` on the thread until the end, sleeping at most `waitMs`
    // (-1: no limit) between turns; the connection is flushed after each.
    // False when the system gives no thread.
    bool Start(std::function<void()> turn, int waitMs);
    void Wake();

private:
    X11EventThread() = default;
    void Run();

    ::Display* display_ = nullptr;
    int wake_[2] = {-1, -1};
    std::function<void()> turn_;
    int waitMs_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace tarvel
