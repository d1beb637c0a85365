/*
 * Tests of the pixel routines. They cover per-pixel and per-row alpha blending, key-colour
 * transparent copies, and rectangle fills that clip or reject bad bounds. They also cover how
 * stretched columns map to source columns, stretching into pictures and bottom-up DIBs, and
 * reading a DIB back from a device context. Several tests run the same input through a
 * single-pixel and a row routine, or through a row routine and TteBitmap::Draw, and require the
 * same result.
 */
#include "skin/core/te_bitmap_pixels.h"

#include <gtest/gtest.h>

#include <vector>

#include "skin/core/te_bitmap.h"
#include "tests/skin/core/te_bitmapFixture.h"

namespace tarvel {
namespace {

// The single-pixel routine and the row routine (with a count of 1) must give the same answer for
// each case.
TEST(PixelRoutines, BlendTableOfThePortableRoutine) {
    const struct {
        uint32_t fore, back, want;
    } cases[] = {
        {0x80FFFFFF, 0xFFFFFFFF, 0xFFFEFEFE},  // white over white darkens one step
        {0x80FFFFFF, 0xFF000000, 0xFF7F7F7F},
        {0x80FFFFFF, 0x00000000, 0xFF7F7F7F},  // the result is always opaque
        {0x00123456, 0xFFABCDEF, 0xFFABCDEF},  // alpha 0 keeps the background
        {0xFF123456, 0x80ABCDEF, 0xFF123456},  // alpha 255 copies the foreground
        {0x01FF0000, 0xFF0000FF, 0xFF0000FD},
        {0xFE00FF00, 0xFFFF00FF, 0xFF00FD00},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PixelAlphaBlendFunc(c.fore, c.back), c.want) << std::hex << c.fore << " over " << c.back;
        uint32_t dst = c.back;
        LineAlphaBlendFunc(&c.fore, &dst, 1);
        EXPECT_EQ(dst, c.want);
    }
}

TEST(PixelRoutines, TransparentLineLeavesKeyColouredPixels) {
    // Pixels whose colour part is 7F007F are skipped whatever their alpha; any other pixel is
    // copied with its alpha forced to FF, so 0x00123456 arrives as 0xFF123456.
    const uint32_t src[] = {0xFF7F007F, 0x00123456, 0x007F007F, 0x127F007F, 0xFF000000};
    uint32_t dst[] = {1, 2, 3, 4, 5};
    LineTransparentFunc(src, dst, 5);
    EXPECT_EQ(dst[0], 1u);
    EXPECT_EQ(dst[1], 0xFF123456u);
    EXPECT_EQ(dst[2], 3u);
    EXPECT_EQ(dst[3], 4u);
    EXPECT_EQ(dst[4], 0xFF000000u);
}

TEST(PixelRoutines, CountsAndRectanglesOutsideDoNothing) {
    uint32_t px[6] = {1, 2, 3, 4, 5, 6};
    // Counts of zero and below write nothing.
    FillLongwordFunc(px, 0, 9);
    FillLongwordFunc(px, -3, 9);
    // The arguments are the pixels, the width and height (3 x 2), then x1, y1, x2, y2 and the
    // value.
    FillLongwordRectFunc(px, 3, 2, 2, 0, 1, 1, 9);  // x2 < x1
    FillAlphaRectFunc(px, 3, 2, 0, 1, 2, 0, 0xAA);  // y2 < y1
    EXPECT_EQ(std::vector<uint32_t>(px, px + 6), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    // The inclusive rectangle from (1, 0) to (9, 9) is cut to columns 1 and 2 of both rows, which
    // are indexes 1, 2, 4 and 5.
    FillLongwordRectFunc(px, 3, 2, 1, 0, 9, 9, 7);  // inclusive, cut to the image
    EXPECT_EQ(std::vector<uint32_t>(px, px + 6), (std::vector<uint32_t>{1, 7, 7, 4, 7, 7}));
    // Only the alpha byte is set: index 3 held 4 and becomes 0xAA000004.
    FillAlphaRectFunc(px, 3, 2, 0, 1, 0, 1, 0xAA);
    EXPECT_EQ(px[3], 0xAA000004u);
    ClearAlphaFunc(px, 6, 0xFF000007);
    EXPECT_EQ(px[1], 7u);
}

// A row long enough for the vector loops, with a tail after them: every
// pixel blends as the portable routine does, not as a four-lanes-at-once
// variant would (white at half alpha over white stays opaque, one step
// darker; it would come out 0xBFFFFFFF).
TEST(PixelRoutines, NoProcessorSpecificVariant) {
    // 37 pixels give nine groups of four and one pixel left over, so both the grouped part and the
    // tail are checked.
    const struct { uint32_t back, want; } cases[] = {{0xFFFFFFFF, 0xFFFEFEFE}, {0xFF000000, 0xFF7F7F7F}};
    for (const auto& c : cases) {
        const std::vector<uint32_t> src(37, 0x80FFFFFF);
        std::vector<uint32_t> dst(37, c.back);
        LineAlphaBlendFunc(src.data(), dst.data(), 37);
        EXPECT_EQ(dst, std::vector<uint32_t>(37, c.want)) << std::hex << c.back;
        // The same through a bitmap drawn over another.
        TteBitmap fore, back;
        fore.SetSize(37, 3);
        back.SetSize(37, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 37; ++x) {
                fore.SetPixel(x, y, 0x80FFFFFF);
                back.SetPixel(x, y, c.back);
            }
        // Without AlphaBlend, Draw would copy rather than blend, and the expected values would not
        // hold.
        fore.AlphaBlend = true;
        fore.Draw(back, 0, 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 37; ++x) ASSERT_EQ(back.GetPixel(x, y), c.want) << x << "," << y;
    }
}

// One row (A, B) stretched to four pixels: truncation into bitmaps, rounding
// into DIBs.
TEST(PixelRoutines, StretchMappingTable) {
    const TRect src2{0, 0, 2, 1};
    const TRect dst4{0, 0, 4, 1};
    const struct {
        TMapRounding rounding;
        std::vector<int> columns;
    } cases[] = {{TMapRounding::Truncate, {0, 0, 0, 1}}, {TMapRounding::HalfEven, {0, 0, 1, 1}}};
    for (const auto& c : cases) {
        std::vector<int> got;
        for (int x = 0; x < 4; ++x) got.push_back(MapSourceIndex(x, dst4, src2, true, c.rounding));
        EXPECT_EQ(got, c.columns);
    }
    // Narrower than two pixels: the middle column.
    EXPECT_EQ(MapSourceIndex(7, TRect{7, 0, 8, 1}, TRect{0, 0, 3, 3}, true, TMapRounding::Truncate), 1);
    // A one-pixel destination takes column 1 of a 3-wide source at 0, and column 3 of the source
    // spanning 2 to 5.
    EXPECT_EQ(MapSourceIndex(0, TRect{0, 0, 1, 1}, TRect{2, 0, 6, 3}, true, TMapRounding::Truncate), 3);
    // Shrinking 5 to 3: 0, 2, 4.
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(MapSourceIndex(x, TRect{0, 0, 3, 1}, TRect{0, 0, 5, 1}, true, TMapRounding::Truncate),
                  2 * x);
}

TEST(PixelRoutines, StretchIntoBitmapAndDib) {
    const uint32_t A = 0xFF0000AA, B = 0xFF0000BB;
    TteBitmap source;
    source.SetSize(2, 1);
    source.SetPixel(0, 0, A);
    source.SetPixel(1, 0, B);

    TteBitmap target;
    target.SetSize(4, 1);
    // In this call both rectangles cover the whole target, so every pixel is written; truncation
    // gives the A, A, A, B of the mapping table.
    StretchOpaqueFunc(target, TRect{0, 0, 4, 1}, TRect{0, 0, 4, 1}, source, TRect{0, 0, 2, 1});
    EXPECT_EQ(std::vector<uint32_t>(target.Bits(), target.Bits() + 4), (std::vector<uint32_t>{A, A, A, B}));

    std::vector<uint32_t> dib(4 * 2, 0);  // bottom-up, 4 x 2: row 0 is the last in memory
    StretchToDibOpaqueFunc(dib.data(), TRect{0, 0, 4, 1}, TRect{0, 0, 4, 1}, 4, 2, source, TRect{0, 0, 2, 1});
    // Row 0 is written with rounding (A, A, B, B), and the other row, first in memory, stays zero.
    EXPECT_EQ(std::vector<uint32_t>(dib.begin() + 4, dib.end()), (std::vector<uint32_t>{A, A, B, B}));
    EXPECT_EQ(std::vector<uint32_t>(dib.begin(), dib.begin() + 4), (std::vector<uint32_t>(4, 0)));
}

TEST(PixelRoutines, SourceReachingPastTheBitmapDrawsNothing) {
    TteBitmap source, target;
    source.SetSize(3, 3);
    source.Clear(0xFF112233);
    target.SetSize(4, 4);
    // A source reaching past the picture, on the right here and the left in the next call, is
    // refused as a whole rather than cut.
    StretchOpaqueFunc(target, TRect{0, 0, 4, 4}, TRect{0, 0, 4, 4}, source, TRect{1, 1, 4, 3});
    StretchOpaqueFunc(target, TRect{0, 0, 2, 2}, TRect{0, 0, 2, 2}, source, TRect{-1, 0, 1, 2});
    for (int i = 0; i < 16; ++i) EXPECT_EQ(target.Bits()[i], 0u);
}

TEST(PixelRoutines, UnscaledCopyPartlyOutsideTakesMatchingPixels) {
    TteBitmap source, target;
    source.SetSize(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) source.SetPixel(x, y, 0xFF000000u | (y << 4) | x);
    target.SetSize(3, 3);
    // At the same 3 x 3 size nothing is scaled, so target (x, y) takes source (x + 1, y - 1).
    // Target (0, 0) and (2, 1) would need source rows or columns outside the picture, so they stay
    // 0.
    StretchOpaqueFunc(target, TRect{-1, 1, 2, 4}, TRect{-1, 1, 2, 4}, source, TRect{0, 0, 3, 3});
    EXPECT_EQ(target.GetPixel(0, 1), 0xFF000001u);  // source (1, 0)
    EXPECT_EQ(target.GetPixel(1, 2), 0xFF000012u);  // source (2, 1)
    EXPECT_EQ(target.GetPixel(0, 0), 0u);
    EXPECT_EQ(target.GetPixel(2, 1), 0u);
}

TEST(PixelRoutines, ClipLimitsWhatIsWritten) {
    TteBitmap source, target;
    source.SetSize(1, 1);
    source.Clear(0xFFFFFFFF);
    target.SetSize(4, 4);
    // Of the 16 pixels, only (1, 1) and (2, 1) lie inside both rectangles, so exactly two are
    // written.
    StretchOpaqueFunc(target, TRect{0, 0, 4, 4}, TRect{1, 1, 3, 2}, source, TRect{0, 0, 1, 1});
    int written = 0;
    for (int i = 0; i < 16; ++i) written += target.Bits()[i] != 0;
    EXPECT_EQ(written, 2);
    EXPECT_EQ(target.GetPixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(target.GetPixel(2, 1), 0xFFFFFFFFu);
}

TEST(PixelRoutines, DibOfTheSelectedBitmap) {
    TDibOnDc target(5, 3);  // bottom-up
    int w, h, bpp;
    EXPECT_EQ(GetBitsFromDCFunc(target.dc, w, h, bpp), target.bits);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(bpp, 32);
    SelectObject(target.dc, target.stock);
    // Once a stock object is selected, no bits are returned and the three outputs sum to zero.
    EXPECT_EQ(GetBitsFromDCFunc(target.dc, w, h, bpp), nullptr);
    EXPECT_EQ(w + h + bpp, 0);
}

}  // namespace
}  // namespace tarvel
