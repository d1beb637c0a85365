#include "platform/winsys/sdl/X11EventThread.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/base/ThreadStart.h"
#include "platform/winsys/sdl/X11DisplayLoss.h"

namespace tarvel {

std::unique_ptr<X11EventThread> X11EventThread::Open() {
    std::unique_ptr<X11EventThread> t(new X11EventThread());
    if (pipe2(t->wake_, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    t->display_ = XOpenDisplay(nullptr);
    if (!t->display_) return nullptr;
    KeepX11ConnectionOnLoss(t->display_);
    return t;
}

X11EventThread::~X11EventThread() {
    stop_ = true;
    Wake();
    if (thread_.joinable()) {
        // Ended on its own thread, which happens only as the process ends
        // from within a turn (exit never comes back): it cannot wait for
        // itself, and the process's end takes it and its connection.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
            return;
        }
        thread_.join();
    }
    if (display_ && ReleaseX11Connection(display_)) XCloseDisplay(display_);
    for (int fd : wake_)
        if (fd >= 0) close(fd);
}

bool X11EventThread::Start(std::function<void()> turn, int waitMs) {
    turn_ = std::move(turn);
    waitMs_ = waitMs;
    XFlush(display_);
    return StartThread(thread_, [this] { Run(); });
}

void X11EventThread::Wake() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wake_[1], &byte, 1);
}

void X11EventThread::Run() {
    // A lost display has nothing more to say: its socket would wake the
    // wait at once, for ever.
    while (!stop_ && !X11DisplayLost()) {
        turn_();
        XFlush(display_);
        pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        poll(fds, 2, waitMs_);
        char drain[16];
        while (read(wake_[0], drain, sizeof drain) > 0) {
        }
    }
}

}  // namespace tarvel
