#include "platform/gdi/Surface.h"

#include <sys/mman.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace tarvel {

namespace {
// Larger surfaces than this are refused: no screen or skin needs them, and a
// size read from a damaged file must not reserve gigabytes.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

// Pixels this large and more (a window's off-screen picture, a panel's) are
// mapped from the system. From the heap, a freed block of that size would
// stay with the program for good: the allocator raises the size it maps by
// to the largest block freed, so each later one comes from the heap, and
// the program stays as large as the largest picture it ever painted for a
// moment.
constexpr size_t kMappedBytes = 256 * 1024;

// The mappings of surfaces gone are kept for the surfaces the next paints
// make (mapping pages anew costs far more than painting into them), up to
// this much, until the program waits with no such surface made or gone for
// this long.
constexpr size_t kKeptBytes = size_t{64} << 20;
constexpr std::chrono::milliseconds kKeptFor{1000};

struct Kept {
    std::mutex lock;
    std::vector<std::pair<void*, size_t>> mappings;
    size_t bytes = 0;
    std::chrono::steady_clock::time_point lastUse;
};
// Never destroyed: surfaces of other static objects may go after it.
Kept& KeptMappings() {
    static Kept* kept = new Kept;
    return *kept;
}

// A kept mapping of at least `bytes`, and its size; null when none is.
std::pair<void*, size_t> TakeKept(size_t bytes) {
    Kept& kept = KeptMappings();
    std::lock_guard<std::mutex> hold(kept.lock);
    kept.lastUse = std::chrono::steady_clock::now();
    auto best = kept.mappings.end();
    for (auto it = kept.mappings.begin(); it != kept.mappings.end(); ++it)
        if (it->second >= bytes && (best == kept.mappings.end() || it->second < best->second)) best = it;
    if (best == kept.mappings.end()) return {nullptr, 0};
    const auto taken = *best;
    kept.mappings.erase(best);
    kept.bytes -= taken.second;
    return taken;
}

}  // namespace

void ReleaseFreedPixels() {
    Kept& kept = KeptMappings();
    std::vector<std::pair<void*, size_t>> mappings;
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.mappings.empty() || std::chrono::steady_clock::now() - kept.lastUse < kKeptFor) return;
        mappings.swap(kept.mappings);
        kept.bytes = 0;
    }
    for (const auto& [at, bytes] : mappings) munmap(at, bytes);
}

void Surface::Release::operator()(uint32_t* pixels) const {
    if (!mappedBytes) {
        delete[] pixels;
        return;
    }
    Kept& kept = KeptMappings();
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.bytes + mappedBytes <= kKeptBytes) {
            kept.mappings.emplace_back(pixels, mappedBytes);
            kept.bytes += mappedBytes;
            kept.lastUse = std::chrono::steady_clock::now();
            return;
        }
    }
    munmap(pixels, mappedBytes);
}

Surface::Surface(int width, int height, bool bottomUp, Fill fill)
    : bottomUp_(bottomUp), pixels_(nullptr, Release(0)) {
    if (width <= 0 || height <= 0) return;
    const int64_t count = int64_t{width} * int64_t{height};
    if (count > kMaxPixels) return;
    const auto n = static_cast<size_t>(count);
    if (const size_t bytes = n * sizeof(uint32_t); bytes >= kMappedBytes) {
        auto [at, size] = TakeKept(bytes);
        if (at) {
            if (fill == Fill::Zero) std::memset(at, 0, bytes);
        } else {
            // New pages read as zeros.
            at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (at == MAP_FAILED) return;
            size = bytes;
        }
        pixels_ = std::unique_ptr<uint32_t[], Release>(static_cast<uint32_t*>(at), Release(size));
    } else {
        pixels_.reset(fill == Fill::Zero ? new (std::nothrow) uint32_t[n]() : new (std::nothrow) uint32_t[n]);
    }
    if (!pixels_) return;
    width_ = width;
    height_ = height;
}

}  // namespace tarvel
