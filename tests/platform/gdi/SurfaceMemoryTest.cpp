// Surfaces give their pixels back: a window-sized picture painted for a
// moment leaves the program no larger once it is gone.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/gdi/Surface.h"

namespace tarvel {
namespace {

// The program's own resident memory (not its mapped files), in KiB.
long ResidentAnonKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
    return -1;
}

// Made, every pixel written, and gone.
bool PaintedForAMoment(int width, int height, Surface::Fill fill) {
    Surface s(width, height, false, fill);
    if (!s.Valid()) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x ^ y));
    return true;
}

TEST(SurfaceMemory, AWindowSizedSurfaceLeavesNothingBehind) {
    constexpr int kWidth = 1600, kHeight = 1000;  // 6.1 MiB of pixels
    for (Surface::Fill fill : {Surface::Fill::Zero, Surface::Fill::None}) {
        SCOPED_TRACE(fill == Surface::Fill::Zero ? "cleared" : "uncleared");
        // The first one may settle what the heap does with blocks that large.
        ASSERT_TRUE(PaintedForAMoment(kWidth, kHeight, fill));
        const long before = ResidentAnonKiB();
        ASSERT_GT(before, 0);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(PaintedForAMoment(kWidth, kHeight, fill));
        EXPECT_LT(ResidentAnonKiB() - before, 2048) << "KiB kept after the surfaces went";
    }
}

}  // namespace
}  // namespace tarvel
