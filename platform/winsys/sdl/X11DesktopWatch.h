#pragma once
// What the desktop around the windows is, followed as it changes: one
// connection of its own, on one thread of its own, hears the owners of the
// managers' selections change (XFixes: _NET_WM_CM_S<screen> for a
// compositing manager, WM_S<screen> for a window manager) and the root
// window's _NET_WORKAREA or size change; the owners are also asked at each
// turn, and a second at the most apart, for a notice the server never sent.
// A manager that comes or goes is told through `changed`, which is called
// from that thread; a change of the work area is only noted, to be read
// when next asked.

#include <functional>
#include <memory>

namespace tarvel {

class X11DesktopWatch {
public:
    enum class Manager { Compositing, Window };

    // Null when the display cannot be opened, or no thread can be started
    // (told on stderr with what the tool does without the watch).
    static std::unique_ptr<X11DesktopWatch> Open(std::function<void()> changed);
    ~X11DesktopWatch();
    X11DesktopWatch(const X11DesktopWatch&) = delete;
    X11DesktopWatch& operator=(const X11DesktopWatch&) = delete;

    // False on a server without XFixes: whether a manager runs is then not
    // followed, and Running says nothing.
    bool HearsManagers() const;
    // As last heard from the server.
    bool Running(Manager manager) const;
    // True once after each change heard since the last call.
    bool TakeChange(Manager manager);
    // True once after each change of the work area heard since the last
    // call, and at first.
    bool TakeWorkAreaChange();

private:
    struct State;
    X11DesktopWatch();
    void Listen();
    bool TakeNotices();                     // whether a manager changed
    bool Heard(int manager, bool running);  // whether that is a change

    std::unique_ptr<State> state_;
};

}  // namespace tarvel
