#pragma once
// The X server gone (it ended, or the link to it broke). Xlib's own answer
// is to end the process from whichever thread met the loss, past the
// tool's own end and its files. Instead, each connection of ours is kept:
// the loss is noted, the window system's thread woken to end the program
// in order, and the dead connection's calls fail at once from then on.

#include <functional>
#include <string>

using Display = struct _XDisplay;

namespace tarvel {

// Installs the handler for the process, before the first connection opens.
// The calling thread is the window system's; `wake` (called from any
// thread, may be empty) ends its wait.
void WatchX11DisplayLoss(std::function<void()> wake);
// Every connection the program opens, SDL's included, is kept through here.
void KeepX11ConnectionOnLoss(::Display* display);
// Before a kept connection is closed; false once the display is lost, when
// it is left open (closing a dead connection talks to nobody and can wait).
bool ReleaseX11Connection(::Display* display);
bool X11DisplayLost();
// Runs `call(context)` on the window system's thread where it may wait
// inside Xlib for the server's answer on `display` (SDL waits so for a
// window's map and unmap): a display lost during the call ends it there,
// where Xlib would go on looking for that answer on the dead connection for
// ever. Not called once the display is lost; false then, or when it was
// lost during the call.
bool CallAwaitingX11(::Display* display, void (*call)(void*), void* context);
// The lost display's name, as its connection knew it.
std::string LostX11DisplayName();

}  // namespace tarvel
