#pragma once
// Cursors the display has no shape of its own for: their pictures, drawn
// here, for a backend to hand to the display.

#include <cstdint>
#include <vector>

namespace tarvel {

struct CursorPicture {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows top down; alpha 0 lets the screen show
};

// The picture of a standard cursor drawn here (IDC_HSPLIT, IDC_VSPLIT);
// false for the shapes the display has.
bool DrawnCursorPicture(int standardCursor, CursorPicture& out);

}  // namespace tarvel
