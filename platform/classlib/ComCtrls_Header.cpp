// THeaderControl: sections in display order, hit testing, divider tracking
// and sections dragged to another place.

#include <algorithm>
#include <numeric>

#include "platform/classlib/ComCtrlMessages.h"
#include "platform/classlib/ComCtrls_ListView.h"
#include "platform/classlib/ControlPaint.h"

namespace tarvel {

namespace {
// HitTest checks every divider before any section body, so a press within this many pixels of a
// right edge resizes the section instead of clicking it, even when it lands up to 3 pixels inside
// the next section.
constexpr int kDividerSlop = 3;  // pixels either side of a divider that grab it
}  // namespace

// Each section setter ends here, so any single property change repaints the whole header, not just
// the section it belongs to.
void THeaderSection::Changed() { header_->SectionsChanged(); }
void THeaderSection::SetText(const String& text) {
    text_ = text;
    Changed();
}
void THeaderSection::SetWidth(int w) {
    // Using max(minWidth_, maxWidth_) as the upper bound keeps clamp's low <= high rule when the
    // maximum is below the minimum; for example, min 50 and max 30 force the width to 50.
    width_ = std::clamp(w, minWidth_, std::max(minWidth_, maxWidth_));
    Changed();
}
void THeaderSection::SetMinWidth(int w) {
    // A negative minimum becomes 0, and the current width is clamped again so it obeys the new
    // bound at once.
    minWidth_ = std::max(0, w);
    SetWidth(width_);
}
void THeaderSection::SetMaxWidth(int w) {
    // Zero or a negative value means no real limit and is stored as 10000; the width is then
    // clamped again.
    maxWidth_ = w <= 0 ? 10000 : w;
    SetWidth(width_);
}
void THeaderSection::SetAlignment(TAlignment a) {
    alignment_ = a;
    Changed();
}
void THeaderSection::SetImageIndex(int i) {
    imageIndex_ = i;
    Changed();
}
int THeaderSection::Index() const { return header_->Sections()->IndexOf(this); }

// Sources that are not sections go to the base class. The width is set last, so it is clamped
// against both copied bounds. Every setter repaints, so one Assign invalidates the header several
// times.
void THeaderSection::Assign(TPersistent* source) {
    auto* other = dynamic_cast<THeaderSection*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    SetAlignment(other->alignment_);
    SetAllowClick(other->allowClick_);
    SetImageIndex(other->imageIndex_);
    SetMaxWidth(other->maxWidth_);
    SetMinWidth(other->minWidth_);
    SetText(other->text_);
    SetWidth(other->width_);
}

THeaderSection* THeaderSections::Add() {
    THeaderSection* section = Append(new THeaderSection(header_));
    // The section is appended first, so Count() - 1 is its own index; it goes at the end of the
    // display order.
    header_->order_.push_back(Count() - 1);
    header_->SectionsChanged();
    return section;
}

void THeaderSections::Delete(int index) {
    Remove(index);
    auto& order = header_->order_;
    // Removing the index and moving every higher index down by one keeps order_ a permutation of
    // 0..Count()-1. For example, {2,0,1,3} with 1 deleted becomes {2,0,3} and then {1,0,2}. Mouse
    // state is cleared because the indexes it holds may now name another section.
    std::erase(order, index);
    for (int& o : order)
        if (o > index) --o;
    header_->ForgetMouse();
    header_->SectionsChanged();
}

void THeaderSections::Clear() {
    RemoveAll();
    header_->order_.clear();
    header_->ForgetMouse();
    header_->SectionsChanged();
}

THeaderControl::THeaderControl(TComponent* owner) : TCustomControl(owner) {
    ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    SetColor(clBtnFace);
    SetBounds(0, 0, 200, 17);
}

void THeaderControl::SectionsChanged() { Invalidate(); }

// A section went while the mouse held one: the indexes held are stale.
void THeaderControl::ForgetMouse() { tracking_ = pressed_ = down_ = dragging_ = dropPlace_ = -1; }

void THeaderControl::SetImages(TCustomImageList* images) {
    images_ = images;
    Invalidate();
}

// Returns a copy, so callers cannot change the display order without going through
// SetSectionOrder.
std::vector<int> THeaderControl::SectionOrder() const { return order_; }

void THeaderControl::SetSectionOrder(const std::vector<int>& order) {
    // Only a permutation of the sections is taken.
    std::vector<int> sorted = order;
    // Comparing the sorted input with 0..n-1 rejects wrong lengths, duplicates and out-of-range
    // indexes in one test. With 3 sections, {1,0,2} is taken and {0,0,2} is ignored without any
    // notice.
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(static_cast<size_t>(sections_.Count()));
    std::iota(all.begin(), all.end(), 0);
    if (sorted != all) return;
    order_ = order;
    Invalidate();
}

void THeaderControl::SetOffset(int offset) {
    offset_ = offset;
    Invalidate();
}

// Each call walks the display order from -offset_ and adds up widths, so the rectangle depends on
// where the index sits in order_, not on the index itself. An index that is not in the order gives
// an empty rectangle.
TRect THeaderControl::SectionRect(int index) {
    int x = -offset_;
    for (int i : order_) {
        const int w = sections_.Items(i)->Width();
        if (i == index) return TRect{x, 0, x + w, ClientHeight()};
        x += w;
    }
    return TRect{};
}

// A point above or below the client returns the default-constructed hit. Dividers are tried across
// all sections before bodies, so that the slop zone wins where it overlaps the next section.
THeaderHit THeaderControl::HitTest(TPoint p) {
    THeaderHit hit;
    if (p.y < 0 || p.y >= ClientHeight()) return hit;
    for (int i : order_) {
        const TRect r = SectionRect(i);
        if (std::abs(p.x - r.right) <= kDividerSlop) return THeaderHit{i, true};
    }
    for (int i : order_)
        if (SectionRect(i).Contains(p)) return THeaderHit{i, false};
    return hit;
}

void THeaderControl::PaintSection(HDC dc, THeaderSection* s, TRect r, bool pressed) {
    // A handler takes over all drawing of the section, including the face, image and text.
    if (OnDrawSection) {
        OnDrawSection(this, s, r, pressed);
        return;
    }
    // Indexed by the section's TAlignment value, in the order left, right, center.
    static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    TRect face = r;
    DrawButtonFace(dc, face, pressed);
    // A pressed face moves its content one pixel down and right so it looks sunk; then 3 pixels
    // are kept free on each side.
    if (pressed) face.Offset(1, 1);
    face = InflatedRect(face, -3, 0);
    if (images_ && s->ImageIndex() >= 0) {
        images_->Draw(Canvas(), face.left, face.top + (face.Height() - images_->Height()) / 2,
                      s->ImageIndex(), Enabled());
        // The text starts after the image plus a 3-pixel gap; the image itself is centred
        // vertically.
        face.left += images_->Width() + 3;
    }
    DrawCaption(dc, Font(), s->Text(), face,
                kAlign[s->Alignment()] | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS,
                Enabled() ? Font()->Color() : clGrayText);
}

void THeaderControl::Paint() {
    HDC dc = Canvas()->Handle();
    const TRect c = ClientRect();
    FillColor(dc, c, Color());
    // Starting at -offset_ means that with no sections the filler face after the loop covers the
    // whole client.
    int right = -offset_;
    for (int i : order_) {
        const TRect r = SectionRect(i);
        right = r.right;
        // The slot the dragged section leaves is filled with shadow; the section itself is drawn
        // later, pressed, at dragLeft_, on top of the others.
        if (i == dragging_)
            FillColor(dc, r, clBtnShadow);  // the place it leaves
        else
            PaintSection(dc, sections_.Items(i), r, i == pressed_);
    }
    if (right < c.right) {
        TRect rest{right, 0, c.right, c.bottom};
        DrawButtonFace(dc, rest, false);
    }
    if (dragging_ >= 0) {
        // The dragged section follows the mouse, with a mark where it would go.
        const int w = sections_.Items(dragging_)->Width();
        PaintSection(dc, sections_.Items(dragging_), TRect{dragLeft_, 0, dragLeft_ + w, c.bottom}, true);
        if (dropPlace_ >= 0) {
            const int count = static_cast<int>(order_.size());
            const int x =
                dropPlace_ < count ? SectionRect(order_[static_cast<size_t>(dropPlace_)]).left : right;
            FillColor(dc, TRect{x - 1, 0, x + 1, c.bottom}, clHighlight);
        }
    }
}

// Counts the sections, in display order, whose midpoint is at or left of x, so the result is
// 0..count. With widths 50 and 50 at offset 0, x = 60 passes the first midpoint (25) but not the
// second (75), which gives 1.
int THeaderControl::DropPlace(int x) {
    int place = 0;
    for (int i : order_) {
        const TRect r = SectionRect(i);
        if (x < r.left + r.Width() / 2) return place;
        ++place;
    }
    return place;
}

void THeaderControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    const THeaderHit hit = HitTest(TPoint{x, y});
    if (hit.section < 0) return;
    // A press on a divider starts width tracking from the current width and x; a press on a body
    // only records down_, which may later become a click or a drag.
    if (hit.onDivider) {
        tracking_ = hit.section;
        trackStartX_ = x;
        trackStartWidth_ = trackWidth_ = sections_.Items(hit.section)->Width();
        if (OnSectionTrack) OnSectionTrack(this, sections_.Items(hit.section), trackWidth_, tsTrackBegin);
        return;
    }
    down_ = hit.section;
    downX_ = x;
    dragRefused_ = false;
    // Only sections that allow clicks are drawn pressed and can raise a click on release.
    if (sections_.Items(hit.section)->AllowClick()) {
        pressed_ = hit.section;
        Invalidate();
    }
}

void THeaderControl::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    // A drag starts only after the pointer has moved more than kDragThreshold sideways. If the
    // parent refuses it, dragRefused_ stops any further request until the next press.
    if (dragging_ < 0 && down_ >= 0 && dragReorder_ && !dragRefused_ &&
        std::abs(x - downX_) > kDragThreshold) {
        if (NotifyParent(this, HDN_BEGINDRAG) != 0) {
            dragRefused_ = true;
        } else {
            dragging_ = down_;
            pressed_ = -1;
            // dragGrab_ keeps the grabbed point under the cursor, so the dragged face does not
            // jump to the pointer's x.
            dragGrab_ = SectionRect(down_).left - downX_;
        }
    }
    if (dragging_ >= 0) {
        dragLeft_ = x + dragGrab_;
        dropPlace_ = DropPlace(x);
        Invalidate();
        return;
    }
    if (tracking_ < 0) {
        const THeaderHit hit = HitTest(TPoint{x, y});
        SetCursor(hit.onDivider ? crSizeWE : crDefault);
        return;
    }
    THeaderSection* s = sections_.Items(tracking_);
    // The new width is the start width plus the pointer's travel, clamped the same way SetWidth
    // clamps it. Without fullDrag_, the section keeps its old width until MouseUp.
    trackWidth_ = std::clamp(trackStartWidth_ + x - trackStartX_, s->MinWidth(),
                             std::max(s->MinWidth(), s->MaxWidth()));
    if (fullDrag_) s->SetWidth(trackWidth_);
    if (OnSectionTrack) OnSectionTrack(this, s, trackWidth_, tsTrackMove);
}

void THeaderControl::EndDrag() {
    const int dragged = dragging_;
    const int from = static_cast<int>(std::find(order_.begin(), order_.end(), dragged) - order_.begin());
    // The drop place counts the dragged section itself when it lies to its right.
    int to = dropPlace_ > from ? dropPlace_ - 1 : dropPlace_;
    to = std::clamp(to, 0, static_cast<int>(order_.size()) - 1);
    // The drag state is cleared before the notifications, so handlers and the next repaint see no
    // drag in progress.
    dragging_ = dropPlace_ = -1;
    Invalidate();
    bool allow = NotifyParent(this, HDN_ENDDRAG) == 0;
    // The handler gets the section now at the target position and may change allow to veto the
    // move.
    if (OnSectionDrag)
        OnSectionDrag(this, sections_.Items(dragged), sections_.Items(order_[static_cast<size_t>(to)]),
                      allow);
    if (!allow) return;
    order_.erase(order_.begin() + from);
    order_.insert(order_.begin() + to, dragged);
    if (OnSectionEndDrag) OnSectionEndDrag(this);
}

void THeaderControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft) return;
    // down_ is cleared on every left release, so a later move cannot start a drag without a new
    // press.
    down_ = -1;
    if (dragging_ >= 0) {
        EndDrag();
        return;
    }
    if (tracking_ >= 0) {
        THeaderSection* s = sections_.Items(tracking_);
        // tracking_ is reset before SetWidth and the notifications, so handlers that run now see
        // no tracking in progress.
        tracking_ = -1;
        s->SetWidth(trackWidth_);
        NotifyParent(this, HDN_ENDTRACK);
        if (OnSectionTrack) OnSectionTrack(this, s, trackWidth_, tsTrackEnd);
        if (OnSectionResize) OnSectionResize(this, s);
        return;
    }
    if (pressed_ >= 0) {
        const int section = pressed_;
        pressed_ = -1;
        Invalidate();
        // The click fires only if the release is still inside the pressed section; releasing
        // elsewhere cancels it, but the pressed look is still cleared.
        if (!SectionRect(section).Contains(TPoint{x, y})) return;
        NotifyParent(this, HDN_ITEMCLICK);
        if (OnSectionClick) OnSectionClick(this, sections_.Items(section));
    }
}

}  // namespace tarvel
