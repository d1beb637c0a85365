/*
 * Tests of picture links and picture lists. The link tests cover which of the three masked flags
 * CheckingMasked sets for a given pixel, margin set and rectangle. They also check that huge
 * rectangles finish within a watchdog's time, that an empty rectangle neither counts as assigned
 * nor draws, and which fields survive streaming and Assign. The list test covers lookups by index
 * and by name, link making, and freeing the owned pictures. Each case builds a fresh LinkFixture,
 * so no pixel or flag carries over from one case to the next.
 */
#include "skin/core/te_bitmap_links.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "skin/core/te_const.h"
#include "tests/Watchdog.h"

namespace tarvel {
namespace {

// A 12 x 12 opaque picture with a link over all of it.
struct LinkFixture {
    // The link points at this picture, so the fixture must outlive any use of the link.
    TteBitmap bitmap;
    TteBitmapLink link;
    LinkFixture() {
        bitmap.SetSize(12, 12);
        bitmap.Clear(0xFF808080);
        link.Bitmap = &bitmap;
        link.SetRect(TRect{0, 0, 12, 12});
    }
};

// Each row changes at most one pixel of the grey picture and then checks all three flags. In the
// margins a key-coloured pixel counts as border or angles, not Masked; with no margins the same
// pixel sets Masked.
TEST(BitmapLinks, MaskedFlagsTable) {
    const TRect m4{4, 4, 4, 4};
    const struct {
        const char* what;
        TPoint at;
        uint32_t pixel;
        TRect margins;
        bool masked, border, angles;
    } cases[] = {
        {"opaque", {-1, -1}, 0, m4, false, false, false},
        {"alpha 254 in the centre", {6, 6}, 0xFE808080, m4, true, false, false},
        {"alpha 254, no margins", {6, 6}, 0xFE808080, {}, true, false, false},
        {"key colour in a corner", {0, 0}, teKeyColor, m4, false, false, true},
        {"key colour at the top edge", {6, 0}, teKeyColor, m4, false, true, false},
        {"key colour at the right edge", {11, 6}, teKeyColor, m4, false, true, false},
        {"bottom-right corner", {11, 11}, 0x00000000, m4, false, false, true},
        {"key colour at an edge, no margins", {0, 0}, teKeyColor, {}, true, false, false},
        {"teNone never masks", {6, 6}, teNone, m4, false, false, false},
    };
    for (const auto& c : cases) {
        LinkFixture f;
        // A negative x means the row leaves the picture as it is.
        if (c.at.x >= 0) f.bitmap.SetPixel(c.at.x, c.at.y, c.pixel);
        f.link.CheckingMasked(c.margins);
        EXPECT_EQ(f.link.Masked, c.masked) << c.what;
        EXPECT_EQ(f.link.MaskedBorder, c.border) << c.what;
        EXPECT_EQ(f.link.MaskedAngles, c.angles) << c.what;
    }
}

TEST(BitmapLinks, RectangleReachingPastTheBitmapCountsAsMasked) {
    LinkFixture f;
    // The right edge, 14, passes the picture's width of 12.
    f.link.SetRect(TRect{8, 0, 14, 4});
    f.link.CheckingMasked();
    EXPECT_TRUE(f.link.Masked);
}

// A skin file may name any rectangle: one far larger than its picture is
// judged at once, each part of it masked where it leaves the picture, and
// coordinates near the ends of the integer range do not overflow.
TEST(BitmapLinks, HugeRectanglesAreCheckedWithoutWalkingThem) {
    const TRect m4{4, 4, 4, 4};
    const struct {
        const char* what;
        TRect rect, margins;
        bool masked, border, angles;
    } cases[] = {
        {"picture in the top-left corner", {0, 0, 1 << 30, 1 << 30}, m4, true, true, true},
        {"no margins", {0, 0, 1 << 30, 1 << 30}, {}, true, false, false},
        {"the widest rectangle", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, m4, true, true, true},
        {"wide margins", {0, 0, 12, 12}, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, false, false, false},
        {"only the bottom strip leaves the picture", {0, 0, 12, 13}, {4, 4, 4, 1}, false, true, true},
    };
    for (const auto& c : cases) {
        LinkFixture f;
        f.link.SetRect(c.rect);
        {
            // The inner block limits the watchdog to the one CheckingMasked call; the flag checks
            // run after it is gone.
            const testing::Watchdog watchdog(std::string("checking the link of ") + c.what,
                                             std::chrono::seconds(10));
            f.link.CheckingMasked(c.margins);
        }
        EXPECT_EQ(f.link.Masked, c.masked) << c.what;
        EXPECT_EQ(f.link.MaskedBorder, c.border) << c.what;
        EXPECT_EQ(f.link.MaskedAngles, c.angles) << c.what;
    }
}

TEST(BitmapLinks, EmptyRectangleIsNotAssignedAndDrawsNothing) {
    LinkFixture f;
    TteBitmap target;
    target.SetSize(4, 4);
    // The first rectangle has zero width and the second zero height.
    for (TRect r : {TRect{2, 2, 2, 6}, TRect{2, 2, 6, 2}}) {
        f.link.SetRect(r);
        EXPECT_FALSE(f.link.GetAssigned());
        f.link.Draw(target, 0, 0);
        EXPECT_EQ(target.GetPixel(0, 0), 0u);
    }
    f.link.SetRect(TRect{2, 2, 4, 4});
    EXPECT_TRUE(f.link.GetAssigned());
    // The 2 x 2 part lands at (1, 1) through (2, 2), so (3, 3) stays untouched.
    f.link.Draw(target, 1, 1);
    EXPECT_EQ(target.GetPixel(1, 1), 0xFF808080u);
    EXPECT_EQ(target.GetPixel(3, 3), 0u);
}

TEST(BitmapLinks, StreamRoundTripKeepsNameAndRectNotFlags) {
    LinkFixture f;
    f.link.Name = "Frame";
    f.link.SetRect(TRect{1, 2, 3, 4});
    f.link.Masked = true;
    TMemoryStream s;
    f.link.SaveToStream(s);
    // Masked is not written, so the size depends only on the name and the rectangle.
    EXPECT_EQ(s.Size(), 4 + 5 + 16);
    s.SetPosition(0);
    TteBitmapLink back;
    back.LoadFromStream(s);
    EXPECT_EQ(back.Name, "Frame");
    EXPECT_EQ(back.Rect(), (TRect{1, 2, 3, 4}));
    // Flags and the picture pointer are not restored from the stream; only the name and the
    // rectangle come back.
    EXPECT_FALSE(back.Masked);
    EXPECT_EQ(back.Bitmap, nullptr);
}

TEST(BitmapLinks, AssignCopiesEverything) {
    LinkFixture f;
    f.link.Name = "x";
    f.link.MaskedAngles = true;
    TteBitmapLink copy;
    copy.Assign(&f.link);
    EXPECT_EQ(copy.Bitmap, &f.bitmap);
    EXPECT_EQ(copy.Rect(), f.link.Rect());
    EXPECT_TRUE(copy.MaskedAngles);
    TteBitmap notALink;
    // Assigning from anything that is not a link throws EConvertError.
    EXPECT_THROW(copy.Assign(&notALink), EConvertError);
}

TEST(BitmapLists, LookupsAndOwnership) {
    TteBitmapList list;
    auto* frame = new TteBitmap;
    frame->Name = "Frame";
    frame->SetSize(8, 8);
    auto* other = new TteBitmap;
    other->Name = "Other";
    list.Add(frame);
    list.Add(other);
    EXPECT_EQ(list.GetImage(0), frame);
    // Indexes outside 0 to Count()-1 give null rather than throwing.
    EXPECT_EQ(list.GetImage(-1), nullptr);
    EXPECT_EQ(list.GetImage(2), nullptr);
    // Name lookup ignores case: "FRAME" finds the picture named "Frame".
    EXPECT_EQ(list.GetBitmapByName("FRAME"), frame);
    EXPECT_EQ(list.GetBitmapByName("none"), nullptr);

    // The rectangle comes as text, "1, 2, 5, 6", and the returned link belongs to the caller. Its
    // name is the picture's "Frame", not the "frame" that was asked for.
    std::unique_ptr<TteBitmapLink> link(list.GetBitmapLink("frame", String("1, 2, 5, 6")));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Bitmap, frame);
    EXPECT_EQ(link->Name, "Frame");
    EXPECT_EQ(link->Rect(), (TRect{1, 2, 5, 6}));
    TteBitmap stranger;
    // A picture that is not in the list yields no link.
    EXPECT_EQ(list.GetBitmapLink(&stranger, TRect{0, 0, 1, 1}), nullptr);
    std::unique_ptr<TteBitmapLink> byBitmap(list.GetBitmapLink(other, TRect{0, 0, 1, 1}));
    EXPECT_EQ(byBitmap->Bitmap, other);
    list.Clear();  // frees both; the sanitizer checks
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace tarvel
