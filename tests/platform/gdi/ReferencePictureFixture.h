#pragma once
// Pictures compared with small checked-in references under
// tests/fixtures/reference/. Antialiased edges may differ by a few levels,
// as glyph coverage does between FreeType versions; areas of one flat
// colour must match exactly, so a theme colour moved by one step shows.
// A few stray pixels may differ beyond that, but only a few in any
// glyph-sized square: an arrow or a check mark drawn wrong changes fewer
// pixels than the whole picture lets pass, all of them in one place.
// A missing reference fails like a wrong one: only a run with
// TARVEL_UPDATE_REFERENCES=1 writes references, so an ordinary run never
// writes into the source tree, and a renamed reference cannot turn its test
// into a picture compared with itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace tarvel::reference {

struct Tolerance {
    int channel = 24;  // levels an edge pixel may move in any channel
    int pixels = 24;   // pixels that may differ beyond that
    int area = 8;      // the side of a glyph-sized square
    int inArea = 4;    // of those pixels, how many may lie in any one such square
};

struct Comparison {
    int differing = 0;               // pixels beyond the tolerance
    int tolerated = 0;               // edge pixels that moved within it
    int crowded = 0;                 // the most differing pixels in one glyph-sized square
    int crowdedX = 0, crowdedY = 0;  // that square's top left corner
    // The reference washed out, differing pixels red, tolerated ones orange.
    std::shared_ptr<Surface> difference;

    bool Within(const Tolerance& tolerance) const {
        return differing <= tolerance.pixels && crowded <= tolerance.inArea;
    }
};

inline uint32_t Rgb(const Surface& s, int x, int y) { return s.Pixel(x, y) & 0xFFFFFF; }

// True when the pixel and its eight neighbours are of one colour: inside a
// fill, never at a glyph's soft edge.
inline bool InFlatArea(const Surface& s, int x, int y) {
    const uint32_t centre = Rgb(s, x, y);
    for (int ny = std::max(0, y - 1); ny <= std::min(s.Height() - 1, y + 1); ++ny)
        for (int nx = std::max(0, x - 1); nx <= std::min(s.Width() - 1, x + 1); ++nx)
            if (Rgb(s, nx, ny) != centre) return false;
    return true;
}

inline int ChannelDistance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(
            most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// The most set pixels of `mask` (width x height) in any side x side square,
// and where that square is, through a table of sums.
inline void MostInOneSquare(const std::vector<uint8_t>& mask, int width, int height, int side,
                            Comparison& result) {
    std::vector<int> sums(static_cast<size_t>(width + 1) * (height + 1), 0);
    auto sum = [&](int x, int y) -> int& { return sums[static_cast<size_t>(y) * (width + 1) + x]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sum(x + 1, y + 1) =
                mask[static_cast<size_t>(y) * width + x] + sum(x, y + 1) + sum(x + 1, y) - sum(x, y);
    const int w = std::min(side, width), h = std::min(side, height);
    for (int y = 0; y + h <= height; ++y)
        for (int x = 0; x + w <= width; ++x) {
            const int n = sum(x + w, y + h) - sum(x, y + h) - sum(x + w, y) + sum(x, y);
            if (n <= result.crowded) continue;
            result.crowded = n;
            result.crowdedX = x;
            result.crowdedY = y;
        }
}

// Pictures of the same size only.
inline Comparison Compare(const Surface& actual, const Surface& expected, Tolerance tolerance) {
    Comparison result;
    result.difference = std::make_shared<Surface>(expected.Width(), expected.Height());
    std::vector<uint8_t> differs(static_cast<size_t>(expected.Width()) * expected.Height(), 0);
    for (int y = 0; y < expected.Height(); ++y)
        for (int x = 0; x < expected.Width(); ++x) {
            const uint32_t want = Rgb(expected, x, y);
            const int distance = ChannelDistance(Rgb(actual, x, y), want);
            uint32_t shown;
            if (distance == 0) {
                const uint32_t grey = (((want >> 16) & 0xFF) + ((want >> 8) & 0xFF) + (want & 0xFF)) / 3;
                const uint32_t washed = 192 + grey / 4;
                shown = washed * 0x010101u;
            } else if (distance <= tolerance.channel && !InFlatArea(expected, x, y)) {
                ++result.tolerated;
                shown = 0xFFA000;
            } else {
                ++result.differing;
                differs[static_cast<size_t>(y) * expected.Width() + x] = 1;
                shown = 0xFF0000;
            }
            result.difference->SetPixel(x, y, 0xFF000000 | shown);
        }
    MostInOneSquare(differs, expected.Width(), expected.Height(), tolerance.area, result);
    return result;
}

inline PngPicture ReadPngFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.eof() && !in) return PngPicture{nullptr, false, "cannot read " + file.string()};
    return DecodePng(bytes.data(), bytes.size(), 1 << 14);
}

inline bool WritePngFile(const Surface& picture, const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return WritePng(picture, file.string().c_str());
}

inline bool UpdatingReferences() {
    const char* update = std::getenv("TARVEL_UPDATE_REFERENCES");
    return update && std::string(update) == "1";
}

// `name` is the reference's path below `referenceRoot`; a mismatch leaves
// the actual and the difference picture below `outputRoot`.
inline ::testing::AssertionResult MatchesReferenceIn(const std::filesystem::path& referenceRoot,
                                                     const std::filesystem::path& outputRoot,
                                                     const Surface& picture, const std::string& name,
                                                     Tolerance tolerance = {}) {
    const std::filesystem::path reference = referenceRoot / name;
    if (UpdatingReferences()) {
        const bool missing = !std::filesystem::exists(reference);
        if (!WritePngFile(picture, reference))
            return ::testing::AssertionFailure() << "cannot write the reference " << reference;
        std::printf("[ reference ] %s %s\n", missing ? "wrote the missing" : "rewrote", reference.c_str());
        return ::testing::AssertionSuccess();
    }
    std::filesystem::path stem = outputRoot / name;
    stem.replace_extension();
    const std::filesystem::path actualFile = stem.string() + ".actual.png";
    const std::filesystem::path differenceFile = stem.string() + ".difference.png";
    if (!std::filesystem::exists(reference)) {
        WritePngFile(picture, actualFile);
        return ::testing::AssertionFailure()
               << name << " has no reference " << reference << "; the picture is " << actualFile
               << " (look at it, then write the reference on purpose with TARVEL_UPDATE_REFERENCES=1)";
    }
    const PngPicture expected = ReadPngFile(reference);
    if (!expected.pixels) return ::testing::AssertionFailure() << reference << ": " << expected.error;

    if (picture.Width() != expected.pixels->Width() || picture.Height() != expected.pixels->Height()) {
        WritePngFile(picture, actualFile);
        return ::testing::AssertionFailure()
               << name << " is " << picture.Width() << "x" << picture.Height() << ", its reference "
               << expected.pixels->Width() << "x" << expected.pixels->Height() << "; see " << actualFile;
    }
    const Comparison c = Compare(picture, *expected.pixels, tolerance);
    if (c.Within(tolerance)) {
        // What an earlier look at a picture still on its way left behind.
        std::error_code ignored;
        std::filesystem::remove(actualFile, ignored);
        std::filesystem::remove(differenceFile, ignored);
        return ::testing::AssertionSuccess();
    }
    WritePngFile(picture, actualFile);
    WritePngFile(*c.difference, differenceFile);
    return ::testing::AssertionFailure()
           << name << ": " << c.differing << " pixels differ (at most " << tolerance.pixels << " may; "
           << c.tolerated << " edge pixels within " << tolerance.channel << " levels were let pass), "
           << c.crowded << " of them in the " << tolerance.area << "x" << tolerance.area << " square at ("
           << c.crowdedX << "," << c.crowdedY << ") (at most " << tolerance.inArea << " may); see "
           << actualFile << " and " << differenceFile
           << " (regenerate on purpose with TARVEL_UPDATE_REFERENCES=1)";
}

inline std::filesystem::path ReferenceRoot() {
    return std::filesystem::path(TARVEL_SOURCE_DIR) / "tests/fixtures/reference";
}

// Whether a comparison of `name` can ever match: a test that waits for a
// picture to settle need not wait when there is nothing to match.
inline bool HasReference(const std::string& name) {
    return UpdatingReferences() || std::filesystem::exists(ReferenceRoot() / name);
}

inline ::testing::AssertionResult MatchesReference(const Surface& picture, const std::string& name,
                                                   Tolerance tolerance = {}) {
    return MatchesReferenceIn(ReferenceRoot(),
                              std::filesystem::path(TARVEL_BINARY_DIR) / "reference-mismatch", picture, name,
                              tolerance);
}

// A gallery's picture: saved as `shown` for people to look at, and compared
// with its reference `name`.
inline ::testing::AssertionResult ShownMatchesReference(const Surface& picture,
                                                        const std::filesystem::path& shown,
                                                        const std::string& name, Tolerance tolerance = {}) {
    if (!WritePngFile(picture, shown)) return ::testing::AssertionFailure() << "cannot write " << shown;
    return MatchesReference(picture, name, tolerance);
}

}  // namespace tarvel::reference
