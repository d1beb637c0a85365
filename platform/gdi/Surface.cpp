#include "platform/gdi/Surface.h"

#include <sys/mman.h>

#include <new>

namespace tarvel {

namespace {
// Larger surfaces than this are refused: no screen or skin needs them, and a
// size read from a damaged file must not reserve gigabytes.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

// Pixels this large and more (a window's off-screen picture, a page's) are
// mapped from the system and unmapped when the surface goes. From the heap,
// a freed block of that size stays with the program: the allocator raises
// the size it maps by to the largest block freed, so each later one comes
// from the heap, and the program stays as large as the largest picture it
// ever painted for a moment.
constexpr size_t kMappedBytes = 256 * 1024;
}  // namespace

void Surface::Release::operator()(uint32_t* pixels) const {
    if (mappedBytes)
        munmap(pixels, mappedBytes);
    else
        delete[] pixels;
}

Surface::Surface(int width, int height, bool bottomUp, Fill fill)
    : bottomUp_(bottomUp), pixels_(nullptr, Release(0)) {
    if (width <= 0 || height <= 0) return;
    const int64_t count = int64_t{width} * int64_t{height};
    if (count > kMaxPixels) return;
    const auto n = static_cast<size_t>(count);
    if (const size_t bytes = n * sizeof(uint32_t); bytes >= kMappedBytes) {
        // Mapped pages read as zeros.
        void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return;
        pixels_ = std::unique_ptr<uint32_t[], Release>(static_cast<uint32_t*>(mapped), Release(bytes));
    } else {
        pixels_.reset(fill == Fill::Zero ? new (std::nothrow) uint32_t[n]() : new (std::nothrow) uint32_t[n]);
    }
    if (!pixels_) return;
    width_ = width;
    height_ = height;
}

}  // namespace tarvel
