#pragma once
// Whether the desktop's work area may have changed since it was last read:
// a connection of its own hears the root window's _NET_WORKAREA change, or
// the root window change size, on a thread of its own. Reading the work
// area asks the server and waits for its answer; with this, it is asked
// only after a change.

#include <memory>

namespace tarvel {

class X11WorkAreaWatch {
public:
    // Null when the display cannot be opened or no thread can be started.
    static std::unique_ptr<X11WorkAreaWatch> Open();
    ~X11WorkAreaWatch();
    X11WorkAreaWatch(const X11WorkAreaWatch&) = delete;
    X11WorkAreaWatch& operator=(const X11WorkAreaWatch&) = delete;

    // True once after each change heard since the last call, and at first.
    bool TakeChange();

private:
    struct State;
    X11WorkAreaWatch();
    void Listen();

    std::unique_ptr<State> state_;
};

}  // namespace tarvel
