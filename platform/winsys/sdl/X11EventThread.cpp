#include "platform/winsys/sdl/X11EventThread.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tarvel {

std::unique_ptr<X11EventThread> X11EventThread::Open() {
    std::unique_ptr<X11EventThread> t(new X11EventThread());
    if (pipe2(t->wake_, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    t->display_ = XOpenDisplay(nullptr);
    if (!t->display_) return nullptr;
    return t;
}

X11EventThread::~X11EventThread() {
    stop_ = true;
    Wake();
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
    for (int fd : wake_)
        if (fd >= 0) close(fd);
}

void X11EventThread::Start(std::function<void()> turn, int waitMs) {
    turn_ = std::move(turn);
    waitMs_ = waitMs;
    XFlush(display_);
    thread_ = std::thread([this] { Run(); });
}

void X11EventThread::Wake() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wake_[1], &byte, 1);
}

void X11EventThread::Run() {
    while (!stop_) {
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
