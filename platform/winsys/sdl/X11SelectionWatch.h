#pragma once
// Whether a manager runs on the default screen, followed as it comes and
// goes: a connection of its own hears the owner of the manager's selection
// (WM_S<screen> for a window manager, _NET_WM_CM_S<screen> for a compositing
// manager) change (XFixes) on a thread of its own and says so through
// `changed`, which may be called from that thread.

#include <functional>
#include <memory>
#include <string>

namespace tarvel {

class X11SelectionWatch {
public:
    // The selection's name is `prefix` followed by the screen's number. Null
    // when the display cannot be opened, has no XFixes, or no thread can be
    // started; the last is told on stderr with `withoutIt`, what the tool
    // does without the watch.
    static std::unique_ptr<X11SelectionWatch> Open(const std::string& prefix, const char* withoutIt,
                                                   std::function<void()> changed);
    ~X11SelectionWatch();
    X11SelectionWatch(const X11SelectionWatch&) = delete;
    X11SelectionWatch& operator=(const X11SelectionWatch&) = delete;

    // As last heard from the server.
    bool Running() const;
    // True once after each change heard since the last call.
    bool TakeChange();

private:
    struct State;
    X11SelectionWatch();
    void Listen();

    std::unique_ptr<State> state_;
};

}  // namespace tarvel
