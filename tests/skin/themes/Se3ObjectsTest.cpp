// Skin objects: layout, lookups, hit tests, nine-part drawing, state
// swaps that are undone after each drawing, caption-button visibility.
#include <gtest/gtest.h>

#include "platform/base/Strings.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Forms.h"
#include "platform/classlib/testing/UiDriver.h"
#include "platform/gdi/Gdi.h"
#include "skin/core/te_utils_draw.h"
#include "skin/themes/theme_se3source.h"

namespace tarvel::testing {
namespace {

// Creates a child under parent with an alignment and starting bounds. The tests then resize the
// parent and read back where the alignment placed it. The object is made with new and not deleted
// here.
TSeSkinObject* Child(TSeSkinObject* parent, TSeAlign align, TRect bounds) {
    auto* c = new TSeSkinObject(parent);
    c->SetAlign(align);
    c->SetBoundsRect(bounds);
    return c;
}

TEST(Se3ObjectsTest, AlignmentPlacesChildren) {
    struct Case {
        const char* what;
        TSeAlign align;
        TRect child;
        bool visible;
        TRect expected;
    };
    // Each parent is sized to 100 x 50. A bottom child of height 20 gets rows 30 to 50. A centred
    // 11 x 10 child gets x = (100 - 11) / 2, which truncates to 44, and y = (50 - 10) / 2 = 20.
    // The top-right-angle child keeps its 8 x 6 size in the corner at x = 92.
    const Case cases[] = {
        {"most top", saMostTop, {0, 0, 10, 20}, true, {0, 0, 100, 20}},
        {"bottom", saBottom, {0, 0, 10, 20}, true, {0, 30, 100, 50}},
        {"left", saLeft, {0, 0, 15, 5}, true, {0, 0, 15, 50}},
        {"centre of width 11", saCenter, {0, 0, 11, 10}, true, {44, 20, 55, 30}},
        {"client", saClient, {1, 1, 2, 2}, true, {0, 0, 100, 50}},
        {"invisible client keeps its bounds", saClient, {1, 1, 2, 2}, false, {1, 1, 2, 2}},
        {"top right angle", saTopRightAngle, {0, 0, 8, 6}, true, {92, 0, 100, 6}},
        {"all", saAll, {5, 5, 6, 6}, true, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        TSeSkinObject parent(nullptr);
        TSeSkinObject* child = Child(&parent, c.align, c.child);
        // Visibility is set before the parent is sized, so the layout that SetBoundsRect runs
        // already skips the hidden client.
        child->Visible = c.visible;
        parent.SetBoundsRect(TRect{0, 0, 100, 50});
        EXPECT_EQ(child->GetBoundsRect(), c.expected) << c.what;
    }
}

TEST(Se3ObjectsTest, MostTopThenClientShareTheParent) {
    TSeSkinObject parent(nullptr);
    // The most-top child takes the full width and its own height of 20. The client child then gets
    // only the rest, {0, 20, 100, 50}.
    TSeSkinObject* top = Child(&parent, saMostTop, TRect{0, 0, 1, 20});
    TSeSkinObject* client = Child(&parent, saClient, TRect{});
    parent.SetBoundsRect(TRect{0, 0, 100, 50});
    EXPECT_EQ(top->GetBoundsRect(), (TRect{0, 0, 100, 20}));
    EXPECT_EQ(client->GetBoundsRect(), (TRect{0, 20, 100, 50}));
}

TEST(Se3ObjectsTest, CornerAnchorsFollowTheirEdges) {
    TSeSkinObject parent(nullptr);
    TSeSkinObject* topLeft = Child(&parent, saTopLeft, TRect{5, 5, 10, 10});
    TSeSkinObject* topRight = Child(&parent, saTopRight, TRect{90, 0, 100, 10});
    TSeSkinObject* bottomRight = Child(&parent, saBottomRight, TRect{90, 40, 100, 50});
    parent.SetBoundsRect(TRect{0, 0, 100, 50});  // the first sizing moves nothing
    EXPECT_EQ(topLeft->GetBoundsRect(), (TRect{5, 5, 10, 10}));
    EXPECT_EQ(topRight->GetBoundsRect(), (TRect{90, 0, 100, 10}));
    // The left edge moves by 10 and the right edge by 30, and the bottom grows by 20. The top-left
    // child shifts by 10, the top-right child by 30 in x, and the bottom-right child by 30 in x
    // and 20 in y.
    parent.SetBoundsRect(TRect{10, 0, 130, 70});
    EXPECT_EQ(topLeft->GetBoundsRect(), (TRect{15, 5, 20, 10}));
    EXPECT_EQ(topRight->GetBoundsRect(), (TRect{120, 0, 130, 10}));
    EXPECT_EQ(bottomRight->GetBoundsRect(), (TRect{120, 60, 130, 70}));
    parent.AligningAll();  // laying out again leaves the corner child in place
    EXPECT_EQ(bottomRight->GetBoundsRect(), (TRect{120, 60, 130, 70}));
}

TEST(Se3ObjectsTest, LookupsAndHitTests) {
    TSeSkinObject root(nullptr);
    root.SetBoundsRect(TRect{0, 0, 100, 100});
    // a and b overlap on the square from 40 to 60, so (50, 50) lies in both.
    TSeSkinObject* a = Child(&root, saNone, TRect{0, 0, 60, 60});
    TSeSkinObject* b = Child(&root, saNone, TRect{40, 40, 100, 100});
    a->SetName("A");
    b->SetName("A");  // names may repeat; lookups take the first
    auto* grandchild = new TSeSkinObject(a);
    grandchild->SetName("Deep");
    grandchild->SetKind(skClient);
    // Name lookups ignore case and reach grandchildren: "deep" finds "Deep" under a. With two
    // objects named "A", "a" returns a, the first one added.
    EXPECT_EQ(root.FindObjectByName("deep"), grandchild);
    EXPECT_EQ(root.FindObjectByName("a"), a);
    EXPECT_EQ(root.FindObjectByKind(skClient), grandchild);
    // At the overlap the later child b is hit. Once b is of kind skTranparent, the same point
    // falls through to a.
    EXPECT_EQ(root.FindObjectByPoint(TPoint{50, 50}), b);
    b->SetKind(skTranparent);
    EXPECT_EQ(root.FindObjectByPoint(TPoint{50, 50}), a);
    b->SetKind(skMaskOnly);
    // (90, 90) lies only in b. With b of kind skMaskOnly, the search over all objects returns the
    // root itself.
    EXPECT_EQ(root.FindObjectByPointAll(TPoint{90, 90}), &root);
}

TEST(Se3ObjectsTest, SeparatorTextDrawsOneRowInTheFontColour) {
    TteBitmap paper;
    paper.SetSize(40, 20);
    paper.Clear(0xFFFFFFFF);
    TSeSkinObject line(nullptr);
    line.SetBoundsRect(TRect{0, 0, 40, 20});
    line.SetColor(clNone);
    line.Font()->SetColor(0x0000FF);
    line.Text = u"-";
    // The text "-" draws a one-pixel line on row 9 in the font colour. TColor 0x0000FF is read
    // back as pixel 0xFF0000, the same colour in pixel byte order.
    line.Draw(*paper.GetCanvas(), TRect{});
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(paper.GetPixel(20, y) & 0xFFFFFF, y == 9 ? 0xFF0000u : 0xFFFFFFu) << y;
    }
    // Column 2 on that row stays white, so the line stops short of the left edge.
    EXPECT_EQ(paper.GetPixel(2, 9) & 0xFFFFFF, 0xFFFFFFu);
}

// The control an object paints for hands it and its children its reading
// order: the text then reads from the right ("ab!" shows as "!ab") and,
// in bdRightToLeft, a left placement becomes a right one.
TEST(Se3ObjectsTest, AnObjectReadsItsTextAsTheControlItPaintsFor) {
    // Draws the text in a client child that fills an 80 x 20 frame attached to a control with the
    // given reading mode, and returns every pixel without alpha. Whole pictures are compared, not
    // single points.
    auto shown = [](TBiDiMode mode, const WideString& text, TSeTextAlign align) {
        TWinControl control(nullptr);
        control.SetBiDiMode(mode);
        TSeSkinObject frame(nullptr);
        TSeSkinObject* title = Child(&frame, saClient, TRect{});
        frame.SetBoundsRect(TRect{0, 0, 80, 20});
        EXPECT_EQ(title->GetBoundsRect(), (TRect{0, 0, 80, 20}));
        title->SetColor(clWhite);
        title->SetTextAlign(align);
        title->Text = text;
        // The control is attached after layout. The child must take its reading mode from it, as
        // the next line checks.
        frame.SetParentControl(&control);
        EXPECT_EQ(title->GetBiDiMode(), mode);
        TteBitmap paper;
        paper.SetSize(80, 20);
        frame.Draw(*paper.GetCanvas(), TRect{});
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 80; ++x) pixels.push_back(paper.GetPixel(x, y) & 0xFFFFFF);
        return pixels;
    };
    // In full right-to-left, both the reading order and the alignment are mirrored: "ab!" placed
    // left looks like "!ab" placed right in left-to-right.
    EXPECT_EQ(shown(bdRightToLeft, u"ab!", staLeft), shown(bdLeftToRight, u"!ab", staRight));
    EXPECT_EQ(shown(bdRightToLeft, u"ab!", staRight), shown(bdLeftToRight, u"!ab", staLeft));
    EXPECT_EQ(shown(bdRightToLeft, u"ab!", staCenter), shown(bdLeftToRight, u"!ab", staCenter));
    // These two modes reverse the reading order but keep the alignment. The EXPECT_NE makes sure
    // the reversal actually changed the picture.
    for (const TBiDiMode mode : {bdRightToLeftNoAlign, bdRightToLeftReadingOnly}) {
        EXPECT_EQ(shown(mode, u"ab!", staLeft), shown(bdLeftToRight, u"!ab", staLeft)) << mode;
        EXPECT_NE(shown(mode, u"ab!", staLeft), shown(bdLeftToRight, u"ab!", staLeft)) << mode;
    }
}

// An image whose pixels tell where they came from: x in red, y in green.
TteBitmap* Coded(TSeSkinSource& src, int size) {
    // Pixel (x, y) holds x in bits 16 to 23 and y in bits 8 to 15, with full alpha. Codes stay
    // distinct only up to a size of 256. The image is added to the source under the name "Coded".
    auto* image = new TteBitmap;
    image->SetSize(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) image->SetPixel(x, y, 0xFF000000u | (x << 16) | (y << 8));
    image->Name = "Coded";
    src.Bitmaps().Add(image);
    return image;
}

template <class O>
O* Linked(TSeSkinSource& src, int size, int margin, TRect bounds) {
    // Creates an O whose bitmap refers by name to the whole "Coded" image, with the same margin on
    // all four sides, sized to bounds and added to src.
    auto* o = new O(nullptr);
    o->GetBitmap()->Name = "Coded";
    o->GetBitmap()->SetRect(TRect{0, 0, size, size});
    o->SetMarginLeft(margin);
    o->SetMarginTop(margin);
    o->SetMarginRight(margin);
    o->SetMarginBottom(margin);
    o->SetBoundsRect(bounds);
    src.Add(o);
    return o;
}

// Keeps only the x and y codes of a drawn pixel by masking off alpha and the low byte, so it can
// be compared with Code.
uint32_t Source(const TteBitmap& paper, int x, int y) { return paper.GetPixel(x, y) & 0xFFFF00; }
uint32_t Code(int x, int y) { return static_cast<uint32_t>((x << 16) | (y << 8)); }

TEST(Se3ObjectsTest, NinePartDrawingKeepsCornersAndStretchesTheRest) {
    struct Case {
        const char* what;
        bool box;
        int size, margin, width, height;
    };
    // First case: a 20 x 20 source with margin 4, drawn 100 x 30 at (10, 10). Second case: a 16 x
    // 16 source with margin 3, drawn 40 x 20.
    const Case cases[] = {{"bitmap object", false, 20, 4, 100, 30}, {"bitmap box", true, 16, 3, 40, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSeSkinSource src(nullptr);
        Coded(src, c.size);
        TSeSkinObject* o = c.box ? static_cast<TSeSkinObject*>(Linked<TSeBitmapBoxObject>(
                                       src, c.size, c.margin, TRect{10, 10, 10 + c.width, 10 + c.height}))
                                 : Linked<TSeBitmapObject>(src, c.size, c.margin,
                                                           TRect{10, 10, 10 + c.width, 10 + c.height});
        if (auto* b = dynamic_cast<TSeBitmapObject*>(o)) b->SetTileStyle(tsStretch);
        if (auto* b = dynamic_cast<TSeBitmapBoxObject*>(o)) b->SetTileStyle(tsStretch);
        TteBitmap paper;
        paper.SetSize(200, 100);
        paper.Clear(0xFFFFFFFF);
        o->Draw(*paper.GetCanvas(), TRect{});
        // In the first case r = 110 and b = 40. The bottom-right pixel (109, 39) must be source
        // pixel (19, 19), and the top-right corner at (106, 10) must be source (16, 0).
        const int m = c.margin, s = c.size, r = 10 + c.width, b = 10 + c.height;
        // Corners unscaled.
        EXPECT_EQ(Source(paper, 10, 10), Code(0, 0));
        EXPECT_EQ(Source(paper, 10 + m - 1, 10 + m - 1), Code(m - 1, m - 1));
        EXPECT_EQ(Source(paper, r - 1, b - 1), Code(s - 1, s - 1));
        EXPECT_EQ(Source(paper, r - m, 10), Code(s - m, 0));
        EXPECT_EQ(Source(paper, 10, b - m), Code(0, s - m));
        // Edges and centre come from the middle of the source.
        EXPECT_EQ(Source(paper, 10 + c.width / 2, 10) & 0xFF00, Code(0, 0) & 0xFF00);
        const uint32_t centre = Source(paper, 10 + c.width / 2, 10 + c.height / 2);
        // The centre's x code must come from the source's middle columns, m to s - m - 1, which is
        // 4 to 15 in the first case.
        EXPECT_GE(centre >> 16, static_cast<uint32_t>(m));
        EXPECT_LT(centre >> 16, static_cast<uint32_t>(s - m));
        // Nothing outside the bounds.
        EXPECT_EQ(paper.GetPixel(r, b) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(paper.GetPixel(9, 9) & 0xFFFFFF, 0xFFFFFFu);
    }
}

// A bitmap object's region is what its drawing covers: key-coloured pixels
// (corner or centre) are holes whatever the masked flags say, since drawing
// them opaquely copies the key colour; unmasked and client objects are
// whole rectangles, and an object without an image has no region.
TEST(Se3ObjectsTest, RegionsFollowTheImagesKeyPixels) {
    struct Case {
        const char* what;
        bool masked, maskedParts, linked;
        TSeKind kind;
        bool corner, centre;  // whether these key pixels lie inside
    };
    const Case cases[] = {
        {"masked", true, true, true, skNone, false, false},
        {"borders and angles drawn opaquely", true, false, true, skNone, false, false},
        {"mask only is drawn as plain", true, true, true, skMaskOnly, false, false},
        {"unmasked: the rectangle", false, true, true, skNone, true, true},
        {"client: the rectangle", true, true, true, skClient, true, true},
    };
    for (const Case& c : cases) {
        TSeSkinSource src(nullptr);
        TteBitmap* image = Coded(src, 10);
        // Key-coloured pixels go at the corner (0, 0) and the centre (5, 5). With a 10 x 10 object
        // at (10, 20) and no stretch, they land on (10, 20) and (15, 25).
        image->SetPixel(0, 0, 0x007F007F);
        image->SetPixel(5, 5, 0x007F007F);
        auto* o = Linked<TSeBitmapObject>(src, 10, 2, TRect{10, 20, 20, 30});
        o->SetMasked(c.masked);
        o->SetMaskedBorder(c.maskedParts);
        o->SetMaskedAngles(c.maskedParts);
        o->SetKind(c.kind);
        HRGN region = o->GetRegion();
        ASSERT_NE(region, HRGN{}) << c.what;
        EXPECT_EQ(PtInRegion(region, 10, 20), c.corner) << c.what;
        EXPECT_EQ(PtInRegion(region, 15, 25), c.centre) << c.what;
        // (19, 29) is the last pixel inside the bounds and (15, 20) lies on the top edge, so both
        // are in every region. (20, 25) lies just right of the bounds and is in none.
        EXPECT_TRUE(PtInRegion(region, 19, 29)) << c.what;
        EXPECT_TRUE(PtInRegion(region, 15, 20)) << c.what;
        EXPECT_FALSE(PtInRegion(region, 20, 25)) << c.what;
        // Computing the region must leave the kind as it was set, and the bounds unchanged.
        EXPECT_EQ(o->GetKind(), c.kind) << c.what << ": the kind is put back";
        EXPECT_EQ(o->GetBoundsRect(), (TRect{10, 20, 20, 30})) << c.what;
        // The returned region belongs to the test, which deletes it.
        DeleteObject(region);
    }
    TSeSkinSource src(nullptr);
    auto* bare = Linked<TSeBitmapObject>(src, 10, 2, TRect{10, 20, 20, 30});
    // This object names "Coded", but this source never received that image, so no region is
    // returned.
    EXPECT_EQ(bare->GetRegion(), HRGN{}) << "no image";
}

// An object too large to draw into memory (a damaged or hostile skin) is
// given its whole rectangle as region, and keeps its bounds.
TEST(Se3ObjectsTest, AnObjectTooLargeToDrawTakesItsRectangle) {
    for (const bool box : {false, true}) {
        TSeSkinSource src(nullptr);
        Coded(src, 10);
        // Each side is 1 << 20 = 1,048,576 pixels, about 10^12 pixels in all, which is too many to
        // draw into memory.
        const TRect huge{5, 5, 5 + (1 << 20), 5 + (1 << 20)};
        TSeSkinObject* o = box ? static_cast<TSeSkinObject*>(Linked<TSeBitmapSkinObject>(src, 10, 0, huge))
                               : Linked<TSeBitmapObject>(src, 10, 2, huge);
        HRGN region{};
        EXPECT_NO_THROW(region = o->GetRegion()) << o->ClassName();
        ASSERT_NE(region, HRGN{}) << o->ClassName();
        EXPECT_TRUE(PtInRegion(region, 5, 5)) << o->ClassName();
        // The last pixel inside and the pixel just outside the top-left corner show that the
        // region is exactly the bounds.
        EXPECT_TRUE(PtInRegion(region, 4 + (1 << 20), 4 + (1 << 20))) << o->ClassName();
        EXPECT_FALSE(PtInRegion(region, 4, 4)) << o->ClassName();
        EXPECT_EQ(o->GetBoundsRect(), huge) << o->ClassName();
        DeleteObject(region);
    }
}

// Margins from a damaged skin, up to the ends of the integer range, leave
// the nine-part drawing within its bounds and its arithmetic within range.
TEST(Se3ObjectsTest, HugeMarginsDrawOnlyWithinTheBounds) {
    // The margins include the most negative int as well as the largest ones, and are applied to
    // all four sides.
    for (const int margin : {INT32_MAX, INT32_MIN, 1 << 30}) {
        for (const bool box : {false, true}) {
            TSeSkinSource src(nullptr);
            Coded(src, 20);
            const TRect bounds{10, 10, 50, 30};
            TSeSkinObject* o =
                box ? static_cast<TSeSkinObject*>(Linked<TSeBitmapBoxObject>(src, 20, margin, bounds))
                    : Linked<TSeBitmapObject>(src, 20, margin, bounds);
            TteBitmap paper;
            paper.SetSize(60, 40);
            paper.Clear(0xFFFFFFFF);
            o->Draw(*paper.GetCanvas(), TRect{});
            // Every pixel outside {10, 10, 50, 30} must stay white. The ASSERT ends the test at
            // the first stray pixel instead of reporting thousands of them.
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 60; ++x)
                    if (!bounds.Contains(TPoint{x, y})) {
                        ASSERT_EQ(paper.GetPixel(x, y) & 0xFFFFFF, 0xFFFFFFu)
                            << margin << (box ? " box" : " bitmap") << " at " << x << "," << y;
                    }
        }
    }
}

// A text-sized child is as wide as its text and text margins, measured in
// its own font; it keeps its place and takes no room from the others.
TEST(Se3ObjectsTest, TextAlignedChildrenTakeTheirTextsWidth) {
    // The empty text leaves only the text margins, so the label is 3 + 5 = 8 pixels wide.
    const WideString texts[] = {u"Port", u"A longer label", u""};
    for (const WideString& text : texts) {
        TSeSkinObject parent(nullptr);
        // Left, top and bottom of these starting bounds are kept; only the right edge follows the
        // text.
        TSeSkinObject* label = Child(&parent, saText, TRect{4, 2, 5, 18});
        label->Text = text;
        label->SetTextMarginLeft(3);
        label->SetTextMarginRight(5);
        label->Font()->SetStyle(TFontStyles{fsBold});
        TSeSkinObject* rest = Child(&parent, saClient, TRect{});
        parent.SetBoundsRect(TRect{0, 0, 200, 20});
        TteBitmap measure;
        measure.SetSize(1, 1);
        measure.GetCanvas()->SetFont(label->Font());
        // Measured in the label's own bold font. The + 8 is the left text margin of 3 plus the
        // right text margin of 5.
        const int width = TextWidth(*measure.GetCanvas(), text) + 8;
        EXPECT_EQ(label->GetBoundsRect(), (TRect{4, 2, 4 + width, 18})) << WideToUtf8(text);
        // The client child still gets the whole 200 x 20, so the text-sized label is laid over it,
        // not beside it.
        EXPECT_EQ(rest->GetBoundsRect(), (TRect{0, 0, 200, 20})) << "text children take no room";
    }
}

TEST(Se3ObjectsTest, MissingImagesAndCentredStylesDrawNoImage) {
    TSeSkinSource src(nullptr);
    Coded(src, 8);
    auto* missing = Linked<TSeBitmapObject>(src, 8, 0, TRect{0, 0, 20, 20});
    // Renaming the link to an image the source lacks and running AfterLoad again leaves the object
    // with no image to draw.
    missing->GetBitmap()->Name = "Nowhere";
    missing->AfterLoad();
    auto* centred = Linked<TSeBitmapSkinObject>(src, 8, 0, TRect{0, 0, 20, 20});
    // This class, in a centred tile style, draws no image either, even though its "Coded" link
    // resolves.
    centred->SetTileStyle(tsVertCenterTile);
    for (TSeSkinObject* o : {static_cast<TSeSkinObject*>(missing), static_cast<TSeSkinObject*>(centred)}) {
        TteBitmap paper;
        paper.SetSize(20, 20);
        paper.Clear(0xFFFFFFFF);
        o->Draw(*paper.GetCanvas(), TRect{});
        EXPECT_EQ(paper.GetPixel(10, 10) & 0xFFFFFF, 0xFFFFFFu) << o->ClassName();
    }
}

// A box draws its pieces only tiled or stretched: a centre or an edge in
// one of the four centred styles is left out, its corners still drawn.
TEST(Se3ObjectsTest, BoxPiecesInCentredStylesAreNotDrawn) {
    const TscTileStyle styles[] = {tsVertCenterStretch, tsVertCenterTile, tsHorzCenterStretch,
                                   tsHorzCenterTile};
    for (TscTileStyle style : styles) {
        SCOPED_TRACE(static_cast<int>(style));
        TSeSkinSource src(nullptr);
        Coded(src, 16);
        // A 16 x 16 source with margin 3 drawn at 40 x 20. The centre (20, 10), the top edge (20,
        // 0) and the left edge (0, 10) must stay white, while the bottom-right corner still shows
        // source pixel (15, 15).
        auto* box = Linked<TSeBitmapBoxObject>(src, 16, 3, TRect{0, 0, 40, 20});
        box->SetTileStyle(style);
        box->SetBorderTileStyle(style);
        TteBitmap paper;
        paper.SetSize(40, 20);
        paper.Clear(0xFFFFFFFF);
        box->Draw(*paper.GetCanvas(), TRect{});
        EXPECT_EQ(paper.GetPixel(20, 10) & 0xFFFFFF, 0xFFFFFFu) << "centre";
        EXPECT_EQ(paper.GetPixel(20, 0) & 0xFFFFFF, 0xFFFFFFu) << "top edge";
        EXPECT_EQ(paper.GetPixel(0, 10) & 0xFFFFFF, 0xFFFFFFu) << "left edge";
        EXPECT_EQ(Source(paper, 39, 19), Code(15, 15)) << "corner";
    }
}

TEST(Se3ObjectsTest, StateDrawingUndoesItsSwaps) {
    TteBitmap paper;
    paper.SetSize(10, 10);
    TSeColorButtonObject button(nullptr);
    button.SetBoundsRect(TRect{0, 0, 10, 10});
    button.SetColor(0x00FF00);
    // State index 1 gets a blue colour and a bold font. Drawing in ssPressed uses that colour, as
    // the pixel check shows.
    button.SetStateColor(1, 0x0000FF);
    button.StateFont(1)->SetStyle(TFontStyles{fsBold});
    button.SetState(ssPressed);
    button.Draw(*paper.GetCanvas(), TRect{});
    EXPECT_EQ(paper.GetPixel(5, 5) & 0xFFFFFF, 0xFF0000u);  // pressed colour, as pixel
    // After drawing, the normal colour and the plain font style are back in place.
    EXPECT_EQ(button.GetColor(), 0x00FF00);
    EXPECT_EQ(button.Font()->Style(), TFontStyles{});

    TSeSkinSource src(nullptr);
    Coded(src, 4);
    auto* sys = Linked<TSeSystemButton>(src, 4, 0, TRect{0, 0, 4, 4});
    sys->SetActive(true);
    // With only a normal image linked, a hover draw must keep the bitmap name "Coded" and leave
    // the button active.
    sys->ButtonState = sbsHover;  // no hot image: the normal one stays
    sys->Draw(*paper.GetCanvas(), TRect{});
    EXPECT_TRUE(sys->GetActive());
    EXPECT_EQ(sys->GetBitmap()->Name, "Coded");
}

TEST(Se3ObjectsTest, CaptionButtonsShowByStateAndWindowButtons) {
    struct Case {
        TSeAction action;
        TSeState state;
        bool visible;
    };
    // Restore shows only when maximised, and maximise hides when maximised. Minimise hides when
    // minimised, close stays visible when minimised, and roll-up hides when rolled up. Both button
    // classes must agree on every row.
    const Case cases[] = {
        {sbaRestore, ssNormal, false},     {sbaRestore, ssMaximized, true}, {sbaMaximize, ssMaximized, false},
        {sbaMinimize, ssMinimized, false}, {sbaClose, ssMinimized, true},   {sbaRollUp, ssRollup, false},
    };
    for (const Case& c : cases) {
        for (bool skinClass : {false, true}) {
            std::unique_ptr<TSeSkinObject> b;
            if (skinClass) {
                auto* s = new TSeSysButtonSkinObject(nullptr);
                s->SetAction(c.action);
                b.reset(s);
            } else {
                auto* s = new TSeSystemButton(nullptr);
                s->SetAction(c.action);
                b.reset(s);
            }
            b->SetState(c.state);
            EXPECT_EQ(b->Visible, c.visible) << c.action << " in " << c.state;
        }
    }
    TSeSystemButton restore(nullptr);
    restore.SetAction(sbaRestore);
    restore.SetState(ssMaximized);
    // The window's buttons also decide: with only kwbMinRestore, restore stays hidden even when
    // maximised, and kwbMaxRestore shows it.
    restore.SetSysButtons(TteWindowButtons{kwbMinRestore});
    EXPECT_FALSE(restore.Visible);
    restore.SetSysButtons(TteWindowButtons{kwbMaxRestore});
    EXPECT_TRUE(restore.Visible);
}

// The icon is the form's: a button that lies on no form draws none, neither
// the application's nor the system's. On a form it stays within the button.
TEST(Se3ObjectsTest, TheSystemMenuButtonDrawsAnIconOnlyOnAFormAndWithinItsBounds) {
    TUiDriver ui;
    const TRect bounds{4, 4, 20, 20};
    for (bool onForm : {false, true})
        for (bool skinClass : {false, true}) {
            // A new form is created each iteration, and the button is attached to it only in the
            // on-form cases.
            TForm form(Application);
            std::unique_ptr<TSeSkinObject> b;
            if (skinClass) {
                auto* s = new TSeSysButtonSkinObject(nullptr);
                s->SetAction(sbaSysMenu);
                b.reset(s);
            } else {
                auto* s = new TSeSystemButton(nullptr);
                s->SetAction(sbaSysMenu);
                b.reset(s);
            }
            if (onForm) b->SetParentControl(&form);
            b->SetBoundsRect(bounds);
            TteBitmap paper;
            paper.SetSize(50, 40);
            paper.Clear(0xFFFFFFFF);
            b->Draw(*paper.GetCanvas(), TRect{});
            // Counts the non-white pixels inside and outside the 16 x 16 bounds. On a form only
            // the inside may be inked; on no form neither may be.
            int inside = 0, outside = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 50; ++x)
                    if ((paper.GetPixel(x, y) & 0xFFFFFF) != 0xFFFFFFu)
                        ++(bounds.Contains(TPoint{x, y}) ? inside : outside);
            SCOPED_TRACE(std::string(skinClass ? "skin-object class" : "bitmap class") +
                         (onForm ? ", on a form" : ", on no form"));
            if (onForm)
                EXPECT_GT(inside, 0);
            else
                EXPECT_EQ(inside, 0);
            EXPECT_EQ(outside, 0);
        }
}

TEST(Se3ObjectsTest, RollPanelRollsAndUnrollsKeepingItsEdge) {
    TSeSkinObject parent(nullptr);
    auto* panel = new TSeRollPanelObject(&parent);
    panel->SetRollKind(rkTop);
    panel->SetRollValue(20);
    panel->SetBoundsRect(TRect{0, 0, 50, 100});
    // Rolling from the top with a value of 20 keeps the bottom edge: {0, 0, 50, 100} becomes {0,
    // 80, 50, 100}. The second Roll restores the full height.
    panel->Roll();
    EXPECT_EQ(panel->GetBoundsRect(), (TRect{0, 80, 50, 100}));
    panel->Roll();
    EXPECT_EQ(panel->GetBoundsRect(), (TRect{0, 0, 50, 100}));
}

TEST(Se3ObjectsTest, HueLeavesNoneAloneAndCopiesKeepTheTree) {
    TSeActiveObject o(nullptr);
    o.SetActiveColor(clNone);
    o.SetColor(0x0000FF);
    // A hue shift of 60 changes the plain colour but leaves a clNone active colour as clNone.
    o.ChangeHue(60);
    EXPECT_EQ(o.GetActiveColor(), clNone);
    EXPECT_NE(o.GetColor(), 0x0000FFu);
    new TSeTextObject(&o);
    // The copy is made with no parent and owned by the unique_ptr. It must keep the class and the
    // one TSeTextObject child added above.
    std::unique_ptr<TSeSkinObject> copy(o.CreateCopy(nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClassName(), "TSeActiveObject");
    ASSERT_EQ(copy->GetCount(), 1);
    EXPECT_EQ(copy->GetObject(0)->ClassName(), "TSeTextObject");
}

}  // namespace
}  // namespace tarvel::testing
