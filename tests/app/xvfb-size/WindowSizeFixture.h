#pragma once
// The tool's main window on a screen larger than its start, its place and
// size read from the window system and from the display both.

#include <SDL2/SDL.h>

#include <string>

#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {

class WindowSizeOnX11 : public ToolOnX11 {
protected:
    // Where the display has the window now.
    TRect DisplayBounds() const {
        SDL_Window* window = sdl->SdlWindowOf(MainForm->Handle());
        int x = 0, y = 0, w = 0, h = 0;
        if (!window) return {};
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        return Bounds(x, y, w, h);
    }
    // The window and the display agree on `bounds`.
    ::testing::AssertionResult Reaches(const TRect& bounds) {
        if (Await([&] { return MainForm->BoundsRect() == bounds && DisplayBounds() == bounds; }))
            return ::testing::AssertionSuccess();
        const TRect w = MainForm->BoundsRect(), d = DisplayBounds();
        return ::testing::AssertionFailure()
               << "asked " << bounds.Width() << "x" << bounds.Height() << " at " << bounds.left << ","
               << bounds.top << "; the window is " << w.Width() << "x" << w.Height() << " at " << w.left
               << "," << w.top << ", the display's " << d.Width() << "x" << d.Height() << " at " << d.left
               << "," << d.top;
    }
    // The smallest size the window takes.
    static TSize Least() {
        const TSizeConstraints* c = MainForm->TeForm1->Constraints();
        return TSize{c->MinWidth(), c->MinHeight()};
    }
    // The control lies whole inside what the display shows of the window.
    ::testing::AssertionResult Inside(TControl* control) const {
        const TRect r = ScreenRect(control), d = DisplayBounds();
        if (!r.IsEmpty() && r.left >= d.left && r.top >= d.top && r.right <= d.right && r.bottom <= d.bottom)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << control->Name() << " is at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom
               << ", the window at " << d.left << "," << d.top << "-" << d.right << "," << d.bottom;
    }
    // What the screen shows of the window is what painting it anew shows.
    ::testing::AssertionResult LooksAsPaintedAnew(const std::string& shot) {
        HWND h = MainForm->Handle();
        Still(h);
        std::unique_ptr<Surface> shown = sdl->WindowPixels(h);
        EXPECT_TRUE(Save(h, shot));
        if (!shown) return ::testing::AssertionFailure() << "the window cannot be read back";
        const TRect d = DisplayBounds();
        if (shown->Width() != d.Width() || shown->Height() != d.Height())
            return ::testing::AssertionFailure()
                   << "the display shows " << shown->Width() << "x" << shown->Height();
        RedrawWindow(h, nullptr, HRGN{},
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        int differ = 0;
        const bool same = Await(
            [&] {
                std::unique_ptr<Surface> fresh = sdl->WindowPixels(h);
                if (!fresh || fresh->Width() != shown->Width() || fresh->Height() != shown->Height())
                    return false;
                differ = 0;
                for (int y = 0; y < fresh->Height(); ++y)
                    for (int x = 0; x < fresh->Width(); ++x)
                        differ += (fresh->Pixel(x, y) & 0xFFFFFFu) != (shown->Pixel(x, y) & 0xFFFFFFu);
                return differ == 0;
            },
            testing::kScreenWait);
        if (same) return ::testing::AssertionSuccess();
        Save(h, "painted-anew-" + shot);
        return ::testing::AssertionFailure() << differ << " pixels differ from the window painted anew";
    }
};

}  // namespace tarvel
