/*
 * Maps a named rectangle of a TteBitmap as a link that can be copied, streamed as its name plus
 * four 32-bit coordinates, drawn and checked for masked pixels. The check splits the rectangle
 * into nine parts by margins, setting separate flags for the corners, the edges and the centre.
 * TteBitmapList owns its bitmaps, deleting each on removal, and finds them by index or by name
 * before handing out links through the bitmap itself.
 */
#include "skin/core/te_bitmap_links.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "skin/core/te_utils.h"

namespace tarvel {

// A pixel is masked when it is not teNone and its top byte is below 255, for example 0x80FFFFFF.
bool IsMaskedPixel(uint32_t pixel) { return pixel != teNone && (pixel >> 24) < 255; }

void TteBitmapLink::Assign(TPersistent* source) {
    if (auto* src = dynamic_cast<TteBitmapLink*>(source)) {
        // Both links then refer to the same bitmap.
        Bitmap = src->Bitmap;
        SetRect(src->Rect());
        Name = src->Name;
        Masked = src->Masked;
        MaskedBorder = src->MaskedBorder;
        MaskedAngles = src->MaskedAngles;
        return;
    }
    inherited::Assign(source);
}

void TteBitmapLink::SetRect(const TRect& r) {
    Left = r.left;
    Top = r.top;
    Right = r.right;
    Bottom = r.bottom;
}

void TteBitmapLink::LoadFromStream(TStream& stream) {
    String name = ReadString(stream);
    TRect r;
    r.left = ReadInt32(stream);
    r.top = ReadInt32(stream);
    r.right = ReadInt32(stream);
    r.bottom = ReadInt32(stream);
    // All fields are read before any is assigned, so a failing read leaves the link as it was; the
    // bitmap and the masked flags are not streamed.
    Name = std::move(name);
    SetRect(r);
}

void TteBitmapLink::SaveToStream(TStream& stream) const {
    WriteString(stream, Name);
    // Written in the order LoadFromStream reads them.
    for (int v : {Left, Top, Right, Bottom}) WriteInt32(stream, v);
}

bool TteBitmapLink::GetAssigned() const {
    // The area is computed in 64 bits, since 70000 by 70000 would overflow an int; a zero width or
    // height means unassigned.
    return Bitmap && static_cast<int64_t>(Right - Left) * (Bottom - Top) > 0;
}

void TteBitmapLink::Draw(HDC dc, int x, int y) const {
    if (Bitmap && !Bitmap->Empty() && !Rect().IsEmpty()) Bitmap->Draw(dc, x, y, Rect());
}

void TteBitmapLink::Draw(TteBitmap& target, int x, int y) const {
    if (Bitmap && !Bitmap->Empty() && !Rect().IsEmpty()) Bitmap->Draw(target, x, y, Rect());
}

namespace {

// A rectangle in 64-bit coordinates: a skin file may give any values.
struct TSpan {
    int64_t left, top, right, bottom;
    // A zero width or height counts as empty.
    bool Empty() const { return right <= left || bottom <= top; }
    // Cut is the intersection; a result whose edges cross is empty.
    TSpan Cut(const TSpan& o) const {
        return TSpan{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                     std::min(bottom, o.bottom)};
    }
};

// Whether a masked pixel lies in `part` of the picture; what lies outside
// the picture counts as masked, so a part reaching out is masked without
// walking it, and the walk never exceeds the picture.
bool AnyMasked(const TteBitmap& bitmap, const TSpan& part) {
    if (part.Empty()) return false;
    const TSpan inside = part.Cut(TSpan{0, 0, bitmap.Width(), bitmap.Height()});
    // If cutting changed the part, some of it lies outside the picture, which counts as masked.
    if (inside.left != part.left || inside.top != part.top || inside.right != part.right ||
        inside.bottom != part.bottom)
        return true;
    for (int64_t x = part.left; x < part.right; ++x)
        for (int64_t y = part.top; y < part.bottom; ++y)
            if (IsMaskedPixel(bitmap.GetPixel(static_cast<int>(x), static_cast<int>(y)))) return true;
    return false;
}

}  // namespace

void TteBitmapLink::CheckingMasked(const TRect& m) {
    // All flags are reset first, so a link with no bitmap ends with every flag false.
    Masked = MaskedBorder = MaskedAngles = false;
    if (!Bitmap) return;
    const int64_t w = int64_t{Right} - Left, h = int64_t{Bottom} - Top;
    const int64_t ml = m.left, mt = m.top, mr = m.right, mb = m.bottom;
    const TSpan whole{0, 0, w, h};
    // Each part of the nine, cut to the rectangle and moved onto the picture.
    const auto masked = [&](std::initializer_list<TSpan> parts) {
        for (const TSpan& p : parts) {
            const TSpan c = p.Cut(whole);
            // A part is cut to the link's size and then shifted by Left and Top; with Left 10, Top
            // 20, a 30 by 30 link and margins of 5, the top-left corner {0,0,5,5} is checked at
            // {10,20,15,25}.
            if (AnyMasked(*Bitmap, TSpan{c.left + Left, c.top + Top, c.right + Left, c.bottom + Top}))
                return true;
        }
        return false;
    };
    // With all margins zero only Masked is set, for the whole rectangle; the corner and edge flags
    // stay false.
    if (m == TRect{}) {
        Masked = masked({whole});
        return;
    }
    // The corners, in order: top left, top right, bottom right, bottom left.
    MaskedAngles = masked({{0, 0, ml, mt}, {w - mr, 0, w, mt}, {w - mr, h - mb, w, h}, {0, h - mb, ml, h}});
    // The top, bottom, left and right edges, each between the corners.
    MaskedBorder =
        masked({{ml, 0, w - mr, mt}, {ml, h - mb, w - mr, h}, {0, mt, ml, h - mb}, {w - mr, mt, w, h - mb}});
    Masked = masked({{ml, mt, w - mr, h - mb}});
}

// ---------------------------------------------------------------------------

TteBitmapList::~TteBitmapList() { Clear(); }

void TteBitmapList::Clear() { TList::Clear(); }

void TteBitmapList::Notify(void* item, TListNotification action) {
    // The list owns its bitmaps: each one removed is deleted.
    if (action == TListNotification::lnDeleted) delete static_cast<TteBitmap*>(item);
}

TteBitmap* TteBitmapList::GetImage(int index) const {
    // An index out of range gives null.
    if (index < 0 || index >= Count()) return nullptr;
    return static_cast<TteBitmap*>(Items(index));
}

TteBitmap* TteBitmapList::GetBitmapByName(const String& name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(GetImage(i)->Name, name)) return GetImage(i);
    return nullptr;
}

TteBitmapLink* TteBitmapList::GetBitmapLink(TteBitmap* bitmap, const TRect& rect) const {
    // Only a bitmap held by this list gives a link.
    if (!bitmap || IndexOf(bitmap) < 0) return nullptr;
    return bitmap->GetBitmapLink(rect);
}

TteBitmapLink* TteBitmapList::GetBitmapLink(const String& name, const TRect& rect) const {
    TteBitmap* bitmap = GetBitmapByName(name);
    return bitmap ? bitmap->GetBitmapLink(rect) : nullptr;
}

TteBitmapLink* TteBitmapList::GetBitmapLink(const String& name, const String& rectText) const {
    // The rectangle is parsed from text by StringToRect.
    return GetBitmapLink(name, StringToRect(rectText));
}

}  // namespace tarvel
