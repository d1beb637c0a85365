#pragma once
// The windows other programs show on the test's X server, found by their
// title, for tests that start the tool as its own process.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gdi/Geometry.h"

namespace tarvel::testing {

// The screen rectangle of the mapped top-level window titled `title`, or
// nothing while there is none; on the test's X server unless `display` names another.
std::optional<TRect> XMappedWindowTitled(const std::string& title, const char* display = nullptr);

// Another X server than the test's (a program's own): clicks through its
// XTest extension and its screen's pixels.
class XOtherScreen {
public:
    explicit XOtherScreen(const std::string& display);
    ~XOtherScreen();
    XOtherScreen(const XOtherScreen&) = delete;
    XOtherScreen& operator=(const XOtherScreen&) = delete;
    bool Open() const { return display_ != nullptr; }
    void Close();
    bool Click(TPoint at);
    uint32_t Pixel(TPoint at);  // 0 when it cannot be read
    // Holds the server (XGrabServer) as a window manager or a screenshot
    // tool does, until the server ends: it answers no other client meanwhile.
    // Closed after that, the connection is left without a word to the server.
    bool Hold();
    bool SavePng(const std::string& path);

private:
    void* display_;
    bool held_ = false;
};

}  // namespace tarvel::testing
