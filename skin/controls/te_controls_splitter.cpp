/*
 * TTeSplitter resizes the neighbouring control that FindControl locates just past its aligned
 * side. A left-button press picks that control and computes the allowed size range from the
 * parent's client area less the other aligned controls. It also takes a cache DC on the parent and
 * hooks the form's active control so Escape cancels. Each mouse move clamps a size and line offset
 * through CalcSplitSize and DoCanResize, then either xors a tracking line (rsLine, rsPattern) or
 * resizes live (rsUpdate). Mouse up applies the size, and StopSizing gives back the DC, the brush
 * and the key handler. Painting draws the theme's element, else an optional bevel, then a
 * design-time outline.
 */
#include "skin/controls/te_controls_splitter.h"

#include "platform/classlib/Forms.h"
#include "platform/winsys/PaintApi.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

// RequestAlign swaps only these two cursors, so a cursor the user chose is kept whatever the
// alignment.
bool IsSplitCursor(TCursor c) { return c == crHSplit || c == crVSplit; }

// Every other pixel, so the line shows over any colour.
HBRUSH MakeHalftoneBrush() {
    TBitmap pattern(8, 8);
    // The parity of x + y gives a checkerboard: odd sums are white, even sums are black.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pattern.Canvas()->SetPixels(x, y, (x + y) % 2 ? clWhite : clBlack);
    // The caller owns the returned brush; ReleaseLineDC deletes it after selecting the previous
    // brush back.
    return CreatePatternBrush(pattern.Handle());
}

}  // namespace

// A theme change only repaints the bar, through SNMThemeMessage.
void TTeSplitter::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeSplitter::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeSplitter::TTeSplitter(TComponent* owner)
    : TTeGraphicControl(owner), TTeThemeLinked(this, {ktlrRepaintOnly}) {
    // Defaults are a 3-pixel column on the left with the column cursor; theme notification is
    // undone in the destructor.
    TControl::SetAlign(alLeft);
    SetWidth(3);
    SetCursor(crHSplit);
    AddThemeNotification(this);
}

TTeSplitter::~TTeSplitter() {
    RemoveThemeNotification(this);
    ReleaseLineDC();
    // A splitter destroyed mid-drag gives the active control its own key handler back, since the
    // installed lambda captures this.
    if (activeControl_) activeControl_->OnKeyDown = std::move(oldKeyDown_);
}

void TTeSplitter::RequestAlign() {
    TTeGraphicControl::RequestAlign();
    if (IsSplitCursor(Cursor())) SetCursor(Horizontal() ? crVSplit : crHSplit);
}

void TTeSplitter::SetBeveled(bool value) {
    beveled_ = value;
    Invalidate();
}

void TTeSplitter::Notification(TComponent* component, TOperation operation) {
    TTeGraphicControl::Notification(component, operation);
    ForgetThemeLink(component, operation);
    if (operation != TOperation::opRemove) return;
    // Both pointers were registered with FreeNotification in MouseDown, so a freed control is
    // never touched afterwards.
    if (component == control_) control_ = nullptr;
    if (component == activeControl_) activeControl_ = nullptr;
}

TControl* TTeSplitter::FindControl() {
    TWinControl* parent = Parent();
    if (!parent) return nullptr;
    // The probe point lies one pixel outside the aligned side: for alLeft (Left-1, Top), for
    // alRight (Left+Width, Top); other alignments find nothing.
    TPoint p{Left(), Top()};
    switch (Align()) {
        case alTop: p.y -= 1; break;
        case alBottom: p.y += Height(); break;
        case alLeft: p.x -= 1; break;
        case alRight: p.x += Width(); break;
        default: return nullptr;
    }
    const bool towardStart = Align() == alLeft || Align() == alTop;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible() || !c->Enabled()) continue;
        TRect r = c->BoundsRect();
        // A collapsed control, for example one snapped to 0, grows one pixel toward the probe
        // point so it can still be found and dragged open again.
        if (r.Width() == 0) towardStart ? --r.left : ++r.right;
        if (r.Height() == 0) towardStart ? --r.top : ++r.bottom;
        // The first match in the parent's control order wins.
        if (r.Contains(p)) return c;
    }
    return nullptr;
}

bool TTeSplitter::CanResize(int& newSize) {
    bool accept = true;
    // The handler may change newSize or refuse; with no handler every size is accepted.
    if (OnCanResize) OnCanResize(this, newSize, accept);
    return accept;
}

bool TTeSplitter::DoCanResize(int& newSize) {
    const bool accept = CanResize(newSize);
    // This runs after the handler. With minSize_ 30, any accepted size of 30 or less collapses to
    // 0, but the line offset from CalcSplitSize stays as it was.
    if (accept && newSize <= minSize_ && autoSnap_) newSize = 0;
    return accept;
}

void TTeSplitter::CalcSplitSize(int x, int y, int& newSize, int& split) {
    // Needs control_ and, for the clamp, the maxSize_ that MouseDown computes first. split is the
    // mouse's offset from the press point along the drag axis.
    split = Horizontal() ? y - downPos_.y : x - downPos_.x;
    int size = 0;
    switch (Align()) {
        // Example: a control 100 wide, dragged 20 right: alLeft gives 120, alRight gives 100 - 20
        // = 80.
        case alLeft: size = control_->Width() + split; break;
        case alRight: size = control_->Width() - split; break;
        case alTop: size = control_->Height() + split; break;
        case alBottom: size = control_->Height() - split; break;
        default: break;
    }
    newSize = size;
    // The line stops where the size stops.
    if (size < minSize_)
        newSize = minSize_;
    else if (size > maxSize_)
        newSize = maxSize_;
    // The line is pulled back by the clamped amount. alLeft, width 100, minSize_ 30, split -90:
    // size 10, newSize 30, split becomes -70. alRight, split +90: size 10, split becomes 70.
    if (size != newSize) {
        if (Align() == alRight || Align() == alBottom)
            split += size - newSize;
        else
            split -= size - newSize;
    }
}

void TTeSplitter::AllocateLineDC() {
    // Without DCX_CLIPCHILDREN, the line is drawn over the parent's child windows as well.
    lineDC_ = GetDCEx(Parent()->Handle(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS | DCX_LOCKWINDOWUPDATE);
    // rsLine draws with whatever brush the DC already has selected.
    if (resizeStyle_ == rsPattern) {
        brush_ = MakeHalftoneBrush();
        prevBrush_ = SelectObject(lineDC_, brush_);
    }
}

void TTeSplitter::ReleaseLineDC() {
    // With no DC held this returns at once, so the destructor may call it after StopSizing.
    if (!lineDC_) return;
    if (prevBrush_) SelectObject(lineDC_, prevBrush_);
    // The DC is released only while the parent still has a window.
    if (Parent() && Parent()->HandleAllocated()) ReleaseDC(Parent()->Handle(), lineDC_);
    lineDC_ = HDC{};
    prevBrush_ = HBRUSH{};
    if (brush_) DeleteObject(brush_);
    brush_ = HBRUSH{};
}

void TTeSplitter::DrawLine() {
    if (!lineDC_) return;
    // PATINVERT twice restores the pixels, so each call either draws or erases; lineVisible_
    // tracks which.
    lineVisible_ = !lineVisible_;
    TPoint p{Left(), Top()};
    if (Horizontal())
        p.y += split_;
    else
        p.x += split_;
    // The line has the splitter's own size, moved along the drag axis by split_.
    PatBlt(lineDC_, p.x, p.y, Width(), Height(), PATINVERT);
}

void TTeSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    // The target is looked up anew on every press; with none, control_ stays null and later moves
    // and the release do nothing.
    control_ = FindControl();
    downPos_ = TPoint{x, y};
    if (!control_) return;
    control_->FreeNotification(this);
    TWinControl* parent = Parent();
    const TRect client = parent->ClientRect();
    // Example: client width 500, minSize_ 30 gives 470. Subtract every visible left- or
    // right-aligned control (splitter 3, target 100, another panel 150), then add the target back:
    // 317.
    maxSize_ = (Horizontal() ? client.Height() : client.Width()) - minSize_;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->Visible()) continue;
        if (Horizontal() && (c->Align() == alTop || c->Align() == alBottom)) maxSize_ -= c->Height();
        if (!Horizontal() && (c->Align() == alLeft || c->Align() == alRight)) maxSize_ -= c->Width();
    }
    maxSize_ += Horizontal() ? control_->Height() : control_->Width();
    // Measured now: the control may have been resized since the last drag.
    oldSize_ = Horizontal() ? control_->Height() : control_->Width();
    CalcSplitSize(x, y, newSize_, split_);
    AllocateLineDC();
    // Escape cancels through FocusKeyDown; the old handler is chained there and restored in
    // StopSizing.
    if (TCustomForm* form = GetParentForm(this); form && form->ActiveControl()) {
        activeControl_ = form->ActiveControl();
        activeControl_->FreeNotification(this);
        oldKeyDown_ = std::move(activeControl_->OnKeyDown);
        activeControl_->OnKeyDown = [this](TObject* s, WORD& key, TShiftState sh) {
            FocusKeyDown(s, key, sh);
        };
    }
    // The first line is drawn at the press position.
    if (resizeStyle_ == rsLine || resizeStyle_ == rsPattern) DrawLine();
}

void TTeSplitter::FocusKeyDown(TObject* sender, WORD& key, TShiftState shift) {
    // Escape skips UpdateControlSize: line styles leave the control at its old size, while
    // rsUpdate keeps what was already applied.
    if (key == VK_ESCAPE) {
        StopSizing();
        return;
    }
    if (oldKeyDown_) oldKeyDown_(sender, key, shift);
}

void TTeSplitter::MouseMove(TShiftState shift, int x, int y) {
    TTeGraphicControl::MouseMove(shift, x, y);
    if (!shift.Contains(ssLeft) || !control_) return;
    int size = 0, split = 0;
    CalcSplitSize(x, y, size, split);
    // A refused size leaves the line and the stored size as they were.
    if (!DoCanResize(size)) return;
    const bool line = resizeStyle_ == rsLine || resizeStyle_ == rsPattern;
    // The old line is erased before the new position is stored, then drawn again there.
    if (line && lineVisible_) DrawLine();
    newSize_ = size;
    split_ = split;
    if (resizeStyle_ == rsUpdate) UpdateControlSize();
    if (line) DrawLine();
}

void TTeSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeGraphicControl::MouseUp(button, shift, x, y);
    if (!control_) return;
    // The line is erased before the resize so the relayout's repaint leaves no inverted trace.
    if ((resizeStyle_ == rsLine || resizeStyle_ == rsPattern) && lineVisible_) DrawLine();
    UpdateControlSize();
    StopSizing();
}

void TTeSplitter::UpdateControlSize() {
    // Nothing is done for an unchanged size, and OnMoved is not raised here.
    if (!control_ || newSize_ == oldSize_) return;
    TWinControl* parent = Parent();
    switch (Align()) {
        case alTop: control_->SetHeight(newSize_); break;
        case alLeft: control_->SetWidth(newSize_); break;
        case alBottom:
            // Alignment is held off while the bounds change and redone once at EnableAlign. The
            // bottom edge stays fixed: top 200, height 100, newSize 60 gives top 240.
            parent->DisableAlign();
            control_->SetBounds(control_->Left(), control_->Top() + control_->Height() - newSize_,
                                control_->Width(), newSize_);
            parent->EnableAlign();
            break;
        case alRight:
            parent->DisableAlign();
            // The right edge stays fixed: left 300, width 100, newSize 60 gives left 340.
            control_->SetBounds(control_->Left() + control_->Width() - newSize_, control_->Top(), newSize_,
                                control_->Height());
            parent->EnableAlign();
            break;
        default: break;
    }
    Invalidate();
    if (OnMoved) OnMoved(this);
    // Live rsUpdate moves then apply only real changes.
    oldSize_ = newSize_;
}

void TTeSplitter::StopSizing() {
    // Teardown runs only during a drag, but OnMoved is raised on every call.
    if (control_) {
        if (lineVisible_) DrawLine();
        control_->RemoveFreeNotification(this);
        control_ = nullptr;
        ReleaseLineDC();
        if (activeControl_) {
            activeControl_->OnKeyDown = std::move(oldKeyDown_);
            activeControl_->RemoveFreeNotification(this);
            activeControl_ = nullptr;
        }
    }
    if (OnMoved) OnMoved(this);
}

void TTeSplitter::MouseEnter() {
    TTeGraphicControl::MouseEnter();
    // Hover repaints only while no drag is running.
    if (!control_) Invalidate();
}

void TTeSplitter::MouseLeave() {
    TTeGraphicControl::MouseLeave();
    if (!control_) Invalidate();
}

// A splitter draws no face of its own: on a form being designed its bounds
// are xored in dots over whatever lies beneath. OnPaint then starts from the
// pen and brush it had.
void TTeSplitter::DrawDesignOutline(TCanvas& c, const TRect& r) {
    TPen& pen = *c.Pen();
    const TColor color = pen.Color();
    const TPenStyle style = pen.Style();
    const TPenMode mode = pen.Mode();
    const TBrushStyle brush = c.Brush()->Style();
    pen.SetColor(TColor(0x00FFD8CE));
    pen.SetStyle(psDot);
    pen.SetMode(pmXor);
    c.Brush()->SetStyle(bsClear);
    // The clear brush leaves the interior alone, so only the dotted outline is xored.
    c.Rectangle(r);
    pen.SetColor(color);
    pen.SetStyle(style);
    pen.SetMode(mode);
    c.Brush()->SetStyle(brush);
}

void TTeSplitter::PaintBuffer() {
    TCanvas& c = *Canvas();
    const TRect r = ClientRect();
    // The theme draws the bar only when its link defines the splitter object.
    if (IsObjectDefined(ksscSplitter, themeObject_, themeLink_) && GetThemeLink(themeLink_)) {
        GetThemeLink(themeLink_)->SplitterDraw(ksscSplitter, c, SplitterInfo(r), "default");
    } else if (beveled_) {
        // For a horizontal bar 3 high, b covers rows 1 to 2, light rows 2 to 3 and dark rows 0 to
        // 1; each runs past both ends of the client.
        TRect b = Horizontal() ? TRect{r.left - 2, r.top + 1, r.right + 2, r.bottom - 1}
                               : TRect{r.left + 1, r.top - 2, r.right - 1, r.bottom + 2};
        TRect light = b, dark = b;
        light.Offset(1, 1);
        dark.Offset(-1, -1);
        DrawRect(c, light, clBtnHighlight);
        DrawRect(c, dark, clBtnShadow);
    }
    // The design outline goes over the face, and OnPaint runs last.
    if (ComponentState().Contains(csDesigning)) DrawDesignOutline(c, r);
    if (OnPaint) OnPaint(this);
}

}  // namespace tarvel
