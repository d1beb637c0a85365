#include "platform/winsys/DrawnCursors.h"

#include <iterator>

#include "platform/winsys/WinConstants.h"

namespace tarvel {

namespace {

constexpr int kSize = 32;
constexpr int kHot = 15;
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;

// Two bars with an arrow out of each side, pointing along the way a divider
// moves; the white rim around it is added below. Rows 7 to 23 of the 32.
constexpr int kTop = 7;
constexpr const char* kSplit[] = {
    "              X X               ",  //
    "              X X               ",  //
    "              X X               ",  //
    "              X X               ",  //
    "              X X               ",  //
    "         X    X X    X          ",  //
    "        XX    X X    XX         ",  //
    "       XXX    X X    XXX        ",  //
    "      XXXXXXXXX XXXXXXXXX       ",  //
    "       XXX    X X    XXX        ",  //
    "        XX    X X    XX         ",  //
    "         X    X X    X          ",  //
    "              X X               ",  //
    "              X X               ",  //
    "              X X               ",  //
    "              X X               ",  //
    "              X X               ",  //
};

bool Inked(int x, int y) {
    const int row = y - kTop;
    if (x < 0 || x >= kSize || row < 0 || row >= static_cast<int>(std::size(kSplit))) return false;
    return kSplit[row][x] == 'X';
}

// The split picture, turned a quarter for the vertical one: ink in black,
// a one-pixel white rim around it so it shows on dark and light alike.
CursorPicture SplitPicture(bool vertical) {
    CursorPicture p{kSize, kSize, kHot, kHot, std::vector<uint32_t>(kSize * kSize, 0)};
    auto ink = [vertical](int x, int y) { return vertical ? Inked(y, x) : Inked(x, y); };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            uint32_t& pixel = p.pixels[static_cast<size_t>(y * kSize + x)];
            if (ink(x, y)) {
                pixel = kBlack;
                continue;
            }
            for (int dy = -1; dy <= 1 && !pixel; ++dy)
                for (int dx = -1; dx <= 1 && !pixel; ++dx)
                    if (ink(x + dx, y + dy)) pixel = kWhite;
        }
    return p;
}

}  // namespace

bool DrawnCursorPicture(int standardCursor, CursorPicture& out) {
    if (standardCursor != IDC_HSPLIT && standardCursor != IDC_VSPLIT) return false;
    out = SplitPicture(standardCursor == IDC_VSPLIT);
    return true;
}

}  // namespace tarvel
