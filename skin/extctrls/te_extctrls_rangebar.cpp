/*
 * Implements the two-thumb range bar on the shared track layout and theme link it inherits. The
 * setters keep Min below Max and Min ≤ LowPosition ≤ HighPosition ≤ Max: through the 64-bit
 * SetLowWide/SetHighWide pair, one thumb pushes the other along, and OnLowChange/OnHighChange
 * fire. PositionCoordinate and CoordinatePosition convert between values and pixels along the bar,
 * and painting, hit testing and dragging all build on that pair. PaintBuffer draws the background,
 * track, focus rectangle, ticks, low thumb and high thumb in that order. The mouse and key
 * handlers set the drag and hot flags and move the positions, repainting as these change.
 */
#include "skin/extctrls/te_extctrls_rangebar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

void TTeRangeBar::DeclareMessages(TMessageTable& t) {
    // Answering WM_GETDLGCODE lets arrow keys reach KeyDown instead of moving focus in a dialog.
    t.Add<&TTeRangeBar::WMGetDlgCode>(WM_GETDLGCODE);
    t.Add<&TTeRangeBar::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.Add<&TTeRangeBar::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeRangeBar::TTeRangeBar(TComponent* owner)
    : TTeControl(owner), TTeThemeLinked(this, {ktlrRepaintOnly}), TTeTrackLayout(this, false) {
    SetPerformance(qvpDoubleBuffer);
    SetTabStop(true);
    // Capturing the mouse keeps move and release messages coming while a thumb is dragged outside
    // the control.
    ControlStyle.Include(csCaptureMouse);
    SetBounds(Left(), Top(), 150, 45);
    AddThemeNotification(this);
}

TTeRangeBar::~TTeRangeBar() { RemoveThemeNotification(this); }

void TTeRangeBar::Loaded() {
    TTeControl::Loaded();
    // Repaints once all streamed properties have been read.
    Invalidate();
}

void TTeRangeBar::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    // Drops the theme link if the component being removed is that link.
    ForgetThemeLink(component, operation);
}

void TTeRangeBar::WMGetDlgCode(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // Overwrites whatever the inherited handler answered, so only the arrow keys are asked for.
    m.Result = DLGC_WANTARROWS;
}

void TTeRangeBar::CMEnabledChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    Invalidate();
}

// Unlike the track bar the range bar takes no bounds from the theme.
void TTeRangeBar::SNMThemeMessage(TMessage& m) {
    switch (m.WParam) {
        case tmChanged:
        case tmApply:
        case tmReleased:
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

// ---- properties ------------------------------------------------------------------------------

// Min above Max would make every clamp meaningless, so such values are refused.
void TTeRangeBar::SetMin(int value) {
    // With Max 10, SetMin(10) and SetMin(12) are ignored.
    if (value >= max_) return;
    min_ = value;
    // Raising Min pulls a lower LowPosition up. That setter clamps it and pushes HighPosition too
    // if needed.
    if (low_ < min_) SetLowPosition(min_);
    Invalidate();
}

void TTeRangeBar::SetMax(int value) {
    if (value <= min_) return;
    max_ = value;
    // Lowering Max pulls HighPosition down, which in turn pushes a higher LowPosition down.
    if (high_ > max_) SetHighPosition(max_);
    Invalidate();
}

// The int setters forward to the 64-bit ones, which KeyDown also calls with targets that may lie
// outside Min..Max before clamping.
void TTeRangeBar::SetLowPosition(int value) { SetLowWide(value); }
void TTeRangeBar::SetHighPosition(int value) { SetHighWide(value); }

void TTeRangeBar::SetLowWide(int64_t value) {
    // Compares the raw value, before clamping.
    if (value == low_) return;
    low_ = TrackClamp(value, min_, max_);
    // Low 3 and high 7 with SetLowPosition(9) gives low 9. SetHighWide(9) then finds low equal to
    // high and goes no further, so HighChange fires before LowChange.
    if (high_ < low_) SetHighWide(low_);
    Invalidate();
    LowChange();
}

void TTeRangeBar::SetHighWide(int64_t value) {
    if (value == high_) return;
    high_ = TrackClamp(value, min_, max_);
    // The same push in the other direction: the low position follows a high position set below it.
    if (low_ > high_) SetLowWide(high_);
    Invalidate();
    HighChange();
}

void TTeRangeBar::LowChange() {
    if (OnLowChange) OnLowChange(this);
}

void TTeRangeBar::HighChange() {
    if (OnHighChange) OnHighChange(this);
}

void TTeRangeBar::SetThumbWidth(int value) {
    // Kept within 0..65535.
    thumbWidth_ = std::clamp(value, 0, 0xFFFF);
    Invalidate();
}

void TTeRangeBar::SetHighlightInterval(bool value) {
    highlightInterval_ = value;
    Invalidate();
}

// ---- geometry --------------------------------------------------------------------------------

int TTeRangeBar::PositionCoordinate(int value) {
    // Equal bounds would divide by zero.
    if (max_ == min_) return 0;
    // Travel uses the full Width or Height and is floored at 0.
    const int64_t travel = std::max<int64_t>(0, Travel(Vertical() ? Height() : Width()));
    // With a travel of 100, Min 0, Max 10 and value 3, share is 30. With 9-pixel thumbs the result
    // is margin + 8 + 30: the low thumb's right edge at value 3.
    const double share = static_cast<double>(travel) * (int64_t{value} - min_) / (int64_t{max_} - min_);
    return TrackClamp(int64_t{GetSideMargin()} + GetThumbWidth() - 1 + TrackRound(share),
                      std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

int TTeRangeBar::CoordinatePosition(int coordinate) {
    // The inverse mapping uses the client size; no travel at all maps every coordinate to Min.
    const int64_t travel = Travel(Vertical() ? ClientHeight() : ClientWidth());
    if (travel <= 0) return min_;
    // With a travel of 100, Min 0 and Max 10, a coordinate of margin + thumb width + 1 + 30 maps
    // to 3.
    const double v = static_cast<double>(int64_t{max_} - min_) *
                         (int64_t{coordinate} - GetSideMargin() - GetThumbWidth() - 1) /
                         static_cast<double>(travel) +
                     min_;
    return TrackClamp(TrackRound(v), min_, max_);
}

TRect TTeRangeBar::ThumbRect(int c, bool high) {
    const int tw = GetThumbWidth(), t0 = TrackThumbTop(tickMarks_, showTicks_);
    // The low thumb spans c - tw + 1 .. c and the high thumb spans c .. c + tw - 1, so they meet
    // at their shared coordinate.
    const int x0 = high ? c : c - tw + 1;
    return Oriented(x0, t0, x0 + tw, t0 + TrackThumbAcross(tw));
}

// The cut corner faces the other thumb on the tick side.
int TTeRangeBar::ThumbPolygon(int c, bool high, TPoint (&p)[4]) {
    // With ticks on both sides, the classic thumb is a plain rectangle and no corners are
    // returned.
    if (tickMarks_ == ktbmBoth) return 0;
    const int tw = GetThumbWidth(), t0 = TrackThumbTop(tickMarks_, showTicks_);
    const int b = t0 + TrackThumbAcross(tw) - 1;
    const int x0 = high ? c : c - tw + 1, x1 = high ? c + tw - 1 : c;
    const bool bottom = tickMarks_ == ktbmBottomRight;
    TPoint q[4];
    if (!high && bottom)
        q[0] = {x0, t0}, q[1] = {x1, t0}, q[2] = {x1, b}, q[3] = {x0, b - tw + 1};
    else if (!high)
        q[0] = {x1, t0}, q[1] = {x1, b}, q[2] = {x0, b}, q[3] = {x0, t0 + tw - 1};
    else if (bottom)
        q[0] = {x0, t0}, q[1] = {x1, t0}, q[2] = {x1, b - tw + 1}, q[3] = {x0, b};
    else
        q[0] = {x0, t0}, q[1] = {x1, t0 + tw - 1}, q[2] = {x1, b}, q[3] = {x0, b};
    // Each corner is mapped through OrientedPoint, so the same shape serves vertical bars.
    for (int i = 0; i < 4; ++i) p[i] = OrientedPoint(q[i].x, q[i].y);
    return 4;
}

bool TTeRangeBar::PtInThumb(int x, int y, bool high) {
    const int c = PositionCoordinate(high ? high_ : low_);
    // A theme draws the thumb centred on its coordinate, not beside it: a
    // press takes the thumb where it is seen.
    if (Themed()) return ThumbBox(c, GetThumbWidth()).Contains(TPoint{x, y});
    TPoint p[4];
    if (ThumbPolygon(c, high, p) == 4) return PointInPolygon(TPoint{x, y}, p, 3);
    return ThumbRect(c, high).Contains(TPoint{x, y});
}

// Close themed thumbs overlap, and the high one is drawn over the low one.
bool TTeRangeBar::PtInLowThumb(int x, int y) {
    return LowThumbVisible && PtInThumb(x, y, false) && !(Themed() && PtInHighThumb(x, y));
}

bool TTeRangeBar::PtInHighThumb(int x, int y) { return HighThumbVisible && PtInThumb(x, y, true); }

bool TTeRangeBar::Themed() {
    // The link is checked before the theme object is looked up.
    return GetThemeLink(themeLink_) && IsObjectDefined(ktscRangeBar, themeObject_, themeLink_);
}

// ---- painting --------------------------------------------------------------------------------

void TTeRangeBar::PaintBuffer() {
    TCanvas& c = *Canvas();
    if (Themed()) {
        // A transparent themed track shows the control's background under it.
        if (GetThemeLink(themeLink_)->IsTrackTransparent(ktscRangeBar, themeObject_))
            DrawControlBackground(this, c);
    } else if (transparent_) {
        DrawControlBackground(this, c);
    } else {
        // The opaque classic look uses the base control's own background paint.
        TTeControl::PaintBuffer();
    }
    const int lowAt = PositionCoordinate(low_), highAt = PositionCoordinate(high_);
    const int length = Vertical() ? Height() : Width();
    // DrawTrack takes the high coordinate before the low one.
    DrawTrack(GetSideMargin(), length - GetSideMargin(), highAt, lowAt);
    // The focus rectangle is drawn before the ticks and thumbs, which may cover it.
    if (IsFocused()) DrawFocusRect(c, TRect{0, 0, Width(), Height()}, clBlack);
    DrawTicks();
    DrawLowThumb(lowAt);
    // The high thumb is drawn last and lies on top, which matches PtInLowThumb giving the overlap
    // to the high thumb.
    DrawHighThumb(highAt);
}

void TTeRangeBar::DrawTrack(int start, int end, int highCoordinate, int lowCoordinate) {
    TCanvas& c = *Canvas();
    int a0 = 0, a1 = 0;
    // TrackBandAcross gives the track's span across the bar, a0..a1.
    TrackBandAcross(GetThumbWidth(), tickMarks_, showTicks_, false, a0, a1);
    TRect band = Oriented(start, a0, end, a1);
    if (Themed()) {
        DrawThemedTrack(*GetThemeLink(themeLink_), c, band, ktscRangeBar, themeObject_);
        return;
    }
    // Only the classic track shows the low..high interval, and only when HighlightInterval is on.
    const TRect interval = Oriented(lowCoordinate, a0, highCoordinate, a1);
    DrawClassicTrack(c, band, Enabled(), highlightInterval_ ? &interval : nullptr);
}

void TTeRangeBar::DrawLowThumb(int coordinate) {
    if (LowThumbVisible) DrawOneThumb(coordinate, false);
}

void TTeRangeBar::DrawHighThumb(int coordinate) {
    if (HighThumbVisible) DrawOneThumb(coordinate, true);
}

void TTeRangeBar::DrawOneThumb(int coordinate, bool high) {
    TCanvas& c = *Canvas();
    // The pressed look follows dragging, and the hover look follows the hot flag.
    const bool dragging = high ? dragHigh_ : dragLow_, hot = high ? highHot_ : lowHot_;
    if (Themed()) {
        DrawThemedThumb(*GetThemeLink(themeLink_), c, ThumbBox(coordinate, GetThumbWidth()), dragging, hot,
                        IsFocused(), ktscRangeBar, themeObject_);
        return;
    }
    TPoint p[4];
    if (ThumbPolygon(coordinate, high, p) != 4) {
        DrawClassicBoxThumb(c, ThumbRect(coordinate, high), dragging);
        return;
    }
    // Lit edges face up or left: their outward side has the smaller
    // coordinate. The corners run clockwise on screen.
    DrawClassicPolygonThumb(c, p, 4, dragging, [](TPoint a, TPoint b) {
        // (nx, ny) is the outward normal of edge a→b. A top edge from (0,0) to (8,0) gives ny = -8
        // and is lit; a right edge from (8,0) to (8,10) gives nx = 10, ny = 0 and is not.
        const int nx = b.y - a.y, ny = a.x - b.x;
        return ny < 0 || (ny == 0 && nx < 0);
    });
}

void TTeRangeBar::DrawTick(int value, int coordinate, bool topLeft) {
    // The ticks at Min and Max are drawn with the flag set, all with length 8.
    DrawTickLine(*Canvas(), value == min_ || value == max_, coordinate, topLeft, GetThumbWidth(), 8);
}

void TTeRangeBar::DrawTicks() {
    // ForEachTickSide calls back once for each tick value on each side that shows ticks.
    ForEachTickSide(min_, max_,
                    [this](int value, bool topLeft) { DrawTick(value, PositionCoordinate(value), topLeft); });
}

// ---- input -----------------------------------------------------------------------------------

void TTeRangeBar::MouseLeave() {
    TTeControl::MouseLeave();
    // Repaints only if a thumb was lit.
    if (lowHot_ || highHot_) {
        lowHot_ = highHot_ = false;
        Invalidate();
    }
}

void TTeRangeBar::HasFocus() {
    TTeControl::HasFocus();
    // Focus changes repaint the focus rectangle and the focused look of a themed thumb.
    Invalidate();
}

void TTeRangeBar::KillFocus() {
    TTeControl::KillFocus();
    Invalidate();
}

void TTeRangeBar::KeyDown(WORD& key, TShiftState shift) {
    TTeControl::KeyDown(key, shift);
    // Shift or Ctrl moves the high thumb, otherwise the low one. KeyTarget picks the target, and
    // keys it does not handle leave both positions alone.
    const bool high = shift.Contains(ssShift) || shift.Contains(ssCtrl);
    int64_t to = 0;
    if (!KeyTarget(key, high ? high_ : low_, min_, max_, to)) return;
    if (high)
        SetHighWide(to);
    else
        SetLowWide(to);
}

void TTeRangeBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseDown(button, shift, x, y);
    // Any button takes focus; only the left one acts on the thumbs.
    if (CanFocus()) SetFocus();
    if (button != mbLeft) return;
    // The low thumb is tested first, but PtInLowThumb gives up a themed overlap to the high thumb.
    if (PtInLowThumb(x, y)) {
        dragLow_ = true;
    } else if (PtInHighThumb(x, y)) {
        dragHigh_ = true;
    } else {
        // A press off both thumbs collapses the range onto the pressed value. With low 3 and high
        // 7, a press at 9 sets low to 9, which pushes high to 9; a press at 1 sets low to 1, then
        // high to 1.
        const int v = CoordinatePosition(Vertical() ? y : x);
        SetLowPosition(v);
        SetHighPosition(v);
    }
    Invalidate();
}

void TTeRangeBar::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    // Clamped to the client extent, so dragging past an end stops at Min or Max.
    const int along = std::clamp(Vertical() ? y : x, 0, Vertical() ? ClientHeight() : ClientWidth());
    // The pointer holds the thumb by its middle: half a thumb beside the
    // coordinate for the classic thumbs, on it for the themed ones.
    const int h = Themed() ? 0 : GetThumbWidth() / 2;
    // The low thumb's coordinate is its right edge, so h is added; the high thumb's coordinate is
    // its left edge, so h is subtracted.
    if (dragLow_) SetLowPosition(CoordinatePosition(along + h));
    if (dragHigh_) SetHighPosition(CoordinatePosition(along - h));
    const bool lowHot = PtInLowThumb(x, y), highHot = PtInHighThumb(x, y);
    // Hot states are checked on every move, but a repaint happens only when one of them changes.
    if (lowHot != lowHot_ || highHot != highHot_) {
        lowHot_ = lowHot;
        highHot_ = highHot;
        Invalidate();
    }
}

void TTeRangeBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseUp(button, shift, x, y);
    if (button != mbLeft) return;
    // Releasing the left button ends both drags.
    dragLow_ = dragHigh_ = false;
    Invalidate();
}

}  // namespace tarvel
