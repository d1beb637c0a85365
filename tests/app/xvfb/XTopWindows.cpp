/*
 * Finds a viewable top-level window on an X server by its title, and drives a second X server
 * through a connection of its own: fake clicks through XTest, single pixels or a whole-screen PNG
 * read from the root window, and a server grab. XMappedWindowTitled opens and closes its own
 * connection on every call, so a test can poll it until the window shows. XOtherScreen keeps one
 * connection from construction until Close or destruction; each member returns false or 0 once
 * that connection is gone. Hold changes how Close ends the connection.
 */
#include "tests/app/xvfb/XTopWindows.h"

#include <unistd.h>

// Before X's headers, whose macros clash with ours.
#include "platform/gdi/Gdi.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace tarvel::testing {

// Only the root's direct children are looked at, in the order XQueryTree gives them (bottom of the
// stacking order first); the first viewable one whose WM_NAME matches exactly wins. A display that
// cannot be opened gives nothing.
std::optional<TRect> XMappedWindowTitled(const std::string& title, const char* name) {
    Display* display = XOpenDisplay(name);
    if (!display) return std::nullopt;
    std::optional<TRect> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            // A window that matches by title but is unmapped or not viewable is skipped, so a poll
            // sees nothing until the window is really on screen.
            if (!XGetWindowAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            XTextProperty name;
            if (!XGetWMName(display, children[i], &name) || !name.value) continue;
            // nitems bytes are copied as they stand, before XFree releases the property's buffer;
            // the comparison is byte for byte.
            const std::string shown(reinterpret_cast<const char*>(name.value), name.nitems);
            XFree(name.value);
            // Child coordinates are relative to the root, so they are screen coordinates; right
            // and bottom lie one past the window, e.g. a 200x100 window at (10, 20) gives {10, 20,
            // 210, 120}.
            if (shown == title)
                found = TRect{attributes.x, attributes.y, attributes.x + attributes.width,
                              attributes.y + attributes.height};
        }
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

XOtherScreen::XOtherScreen(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XOtherScreen::~XOtherScreen() { Close(); }

void XOtherScreen::Close() {
    // Closing the connection of a server that has gone would meet it gone
    // (an I/O error, the end of the test): its socket alone is closed.
    if (display_ && held_)
        close(ConnectionNumber(static_cast<Display*>(display_)));
    else if (display_)
        XCloseDisplay(static_cast<Display*>(display_));
    // Cleared on both paths, so the destructor after an explicit Close does nothing more.
    display_ = nullptr;
}

bool XOtherScreen::Click(TPoint at) {
    auto* d = static_cast<Display*>(display_);
    if (!d) return false;
    // Screen -1 means the current screen. The pointer moves first, then button 1 goes down and up;
    // XSync waits until the server has handled all three, so the click has landed when this
    // returns.
    XTestFakeMotionEvent(d, -1, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    return true;
}

uint32_t XOtherScreen::Pixel(TPoint at) {
    auto* d = static_cast<Display*>(display_);
    if (!d) return 0;
    // A 1x1 image of the root at that point; the value is the server's raw pixel, and a black
    // pixel also reads as 0.
    XImage* image = XGetImage(d, DefaultRootWindow(d), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return pixel;
}

bool XOtherScreen::Hold() {
    auto* d = static_cast<Display*>(display_);
    if (!d) return false;
    // XSync makes sure the grab is in force before this returns; held_ then makes Close close only
    // the socket.
    XGrabServer(d);
    XSync(d, False);
    held_ = true;
    return true;
}

bool XOtherScreen::SavePng(const std::string& path) {
    auto* d = static_cast<Display*>(display_);
    if (!d) return false;
    const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, w, h, AllPlanes, ZPixmap);
    if (!image) return false;
    Surface shot(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) shot.Row(y)[x] = 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu);
    XDestroyImage(image);
    return WritePng(shot, path.c_str());
}

}  // namespace tarvel::testing
