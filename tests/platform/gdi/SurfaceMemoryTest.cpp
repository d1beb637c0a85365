// Surfaces give their pixels back: a window-sized picture painted for a
// moment leaves the program no larger once it is gone and the program waits.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/gdi/Surface.h"
#include "tests/WaitFor.h"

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
        const long before = ResidentAnonKiB();
        ASSERT_GT(before, 0);
        // More than once: the heap would keep a block that large from the second on.
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(PaintedForAMoment(kWidth, kHeight, fill));
        // The window system asks each time it is about to wait; it waits a while.
        long kept = 0;
        const bool givenBack = testing::WaitFor(
            [&] {
                ReleaseFreedPixels();
                kept = ResidentAnonKiB() - before;
                return kept < 2048;
            },
            // Each look allocates, and freed memory the sanitizer holds back counts as kept.
            std::chrono::seconds(20), std::chrono::milliseconds(50));
        EXPECT_TRUE(givenBack) << kept << " KiB kept after the surfaces went";
    }
}

}  // namespace
}  // namespace tarvel
