/*
 * Implements the pieces a slider is drawn and driven with: rounding and clamping helpers, mapping
 * of along/across coordinates onto x/y, tick enumeration, and classic track and thumb painting,
 * then the shared TTeTrackLayout methods and the TTeTrackBar control itself. The value lives in
 * position_, and PositionCoordinate turns it into a pixel centre for the thumb. PaintBuffer draws
 * the background, track, ticks, thumb and focus rectangle in that order, each through the theme
 * when Themed() holds and the classic look otherwise. Keys, clicks and drags turn back into a
 * value through KeyTarget or CoordinatePosition, and every change goes through SetPositionWide,
 * which clamps, repaints and fires OnChange.
 */
#include "skin/extctrls/te_extctrls_trackbar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

// Ties go to the even neighbour under the default rounding mode, e.g. 2.5 gives 2 and 3.5 gives 4.
// The result is then clamped into int range.
int RoundHalfEven(double v) {
    return static_cast<int>(
        TrackClamp(TrackRound(v), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int ClampInt(int64_t v, int lo, int hi) { return TrackClamp(v, lo, hi); }

}  // namespace

// Converting a double beyond int64 range is undefined, so the value is first held within ±9e18,
// just inside the int64 limit of about 9.22e18.
int64_t TrackRound(double v) {
    constexpr double kLimit = 9.0e18;
    return static_cast<int64_t>(std::nearbyint(std::clamp(v, -kLimit, kLimit)));
}

// std::clamp requires lo <= hi. The SetMin/SetMax guards keep min_ < max_ for the calls made with
// those values.
int TrackClamp(int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(v, lo, hi)); }

// "Along" is the axis the value moves on and "across" is the perpendicular one. A vertical bar
// swaps them onto x and y.
TRect TrackOriented(bool vertical, int alongStart, int acrossStart, int alongEnd, int acrossEnd) {
    return vertical ? TRect{acrossStart, alongStart, acrossEnd, alongEnd}
                    : TRect{alongStart, acrossStart, alongEnd, acrossEnd};
}

TPoint TrackOrientedPoint(bool vertical, int along, int across) {
    return vertical ? TPoint{across, along} : TPoint{along, across};
}

// Both ends are reported first. After them come the multiples of frequency lying strictly between
// min and max.
void ForEachTrackTick(int min, int max, int frequency, int length, const std::function<void(int)>& tick) {
    tick(min);
    tick(max);
    frequency = std::max(1, frequency);
    // One tick a pixel at the most: a range finer than that shows its ends only.
    const int64_t span = static_cast<int64_t>(max) - min;
    // span / frequency counts the intervals. For example, 0..1000 at frequency 1 on a 150-pixel
    // bar gives 1000 > 150, so only the two ends are reported.
    if (span / frequency > std::max(1, length)) return;
    int64_t below = min / frequency;
    // Integer division truncates toward zero, so a negative non-multiple needs one step down. For
    // min -7 and frequency 5, below becomes -2, the loop starts at -5 and reports -5, 0 and 5 for
    // max 10.
    if (min % frequency != 0 && min < 0) --below;
    for (int64_t v = (below + 1) * frequency; v < max; v += frequency) tick(static_cast<int>(v));
}

// The highlight is filled before the edges so the edges paint over its border. It appears only
// when enabled.
void DrawClassicTrack(TCanvas& c, TRect band, bool enabled, const TRect* highlight) {
    FillRect(c, band, enabled ? clBtnHighlight : clBtnFace);
    if (enabled && highlight) FillRect(c, *highlight, clHighlight);
    DrawEdge(c, band, clBtnShadow, clBtnHighlight);
    band = RectOffset(band, -1);
    DrawEdge(c, band, cl3DDkShadow, cl3DLight);
}

// While dragging, the face is a halftone of highlight and face colours instead of a flat fill.
void DrawClassicBoxThumb(TCanvas& c, const TRect& r, bool dragging) {
    if (dragging)
        FillHalftoneRect(c, r, clBtnHighlight, clBtnFace);
    else
        FillRect(c, r, clBtnFace);
    DrawEdge(c, r, clBtnHighlight, clBlack);
    DrawEdge(c, RectOffset(r, -1), clBtnFace, clBtnShadow);
}

void DrawClassicPolygonThumb(TCanvas& c, const TPoint* p, int count, bool dragging,
                             const std::function<bool(TPoint from, TPoint to)>& lit) {
    if (dragging)
        FillHalftonePolygon(c, p, count - 1, clBtnHighlight, clBtnFace);
    else
        FillPolygon(c, p, count - 1, clBtnFace);
    // A dark edge has a shadow line one pixel inside it, drawn first so the
    // outline keeps the corners. Inside is toward the thumb's middle; a
    // diagonal moves by one column, which is its neighbour line.
    TPoint sum{};
    // The vertex sum is count times the centroid, which keeps the inside test in integers without
    // a division.
    for (int i = 0; i < count; ++i) sum = {sum.x + p[i].x, sum.y + p[i].y};
    for (int i = 0; i < count; ++i) {
        const TPoint a = p[i], b = p[(i + 1) % count];
        if (lit(a, b)) continue;
        const int nx = a.y - b.y, ny = b.x - a.x;  // a normal of the edge
        // This is the dot product of the normal with (centroid − a), scaled by count. Its sign
        // tells whether the normal points into the thumb.
        const int64_t side = static_cast<int64_t>(nx) * (sum.x - count * a.x) +
                             static_cast<int64_t>(ny) * (sum.y - count * a.y);
        const int sign = side < 0 ? -1 : 1;
        // A non-horizontal edge (nx ≠ 0) shifts one column and a horizontal edge one row. For the
        // edge (0,0)→(0,10) with the centroid to its right, nx = -10, side < 0, sign = -1, so dx =
        // 1 and the shadow falls one column inside.
        const int dx = nx != 0 ? (nx * sign > 0 ? 1 : -1) : 0;
        const int dy = nx == 0 ? (ny * sign > 0 ? 1 : -1) : 0;
        MoveTo(c, a.x + dx, a.y + dy);
        LineTo(c, b.x + dx, b.y + dy, clBtnShadow);
    }
    // This second pass draws the outline over the shadow lines, so the outline colours win at
    // every shared pixel.
    for (int i = 0; i < count; ++i) {
        const TPoint a = p[i], b = p[(i + 1) % count];
        MoveTo(c, a.x, a.y);
        LineTo(c, b.x, b.y, lit(a, b) ? clBtnHighlight : cl3DDkShadow);
    }
}

TteTrackThumbClass TrackThumbClass(bool vertical, TTeTickMark marks) {
    static const TteTrackThumbClass kHorz[] = {ktbmHorzBoth, ktbmHorzBottom, ktbmHorzTop};
    static const TteTrackThumbClass kVert[] = {ktbmVertBoth, ktbmVertRight, ktbmVertLeft};
    // marks is used directly as an index, so it must be one of the three values the tables hold.
    return (vertical ? kVert : kHorz)[marks];
}

TteTrackThumbDrawState TrackThumbState(bool enabled, bool dragging, bool hot, bool focused) {
    // Disabled outranks pressed, which outranks hot, which outranks focused.
    return !enabled   ? kttdsDisabled
           : dragging ? kttdsPressed
           : hot      ? kttdsHot
           : focused  ? kttdsFocused
                      : kttdsNormal;
}

// The thumb's extent across is 2.2 times its width, e.g. width 10 gives 22 and width 15 gives 33.
int TrackThumbAcross(int thumbWidth) { return RoundHalfEven(thumbWidth * 2.2); }

int TrackThumbTop(TTeTickMark marks, bool showTicks) {
    // Five extra pixels leave room for ticks whenever they are shown on the top/left side.
    return kTrackTopBottomMargin + (showTicks && marks != ktbmBottomRight ? 5 : 0);
}

void TrackBandAcross(int thumbWidth, TTeTickMark marks, bool showTicks, bool narrowBoth, int& start,
                     int& end) {
    // For example, with thumbWidth 20 and ktbmBoth: h = 10, quarter = 5, s = 44, so start is
    // margin+10 and end is start+34; narrowBoth then trims one pixel from each side.
    const int h = thumbWidth / 2, quarter = thumbWidth / 4, s = TrackThumbAcross(thumbWidth);
    start = kTrackTopBottomMargin + (marks == ktbmTopLeft ? h : quarter) +
            (showTicks && marks != ktbmBottomRight ? 5 : 0);
    end = start + s - (marks == ktbmBoth ? 2 * quarter : h + quarter);
    if (marks == ktbmBoth && narrowBoth) {
        ++start;
        --end;
    }
}

void TTeTrackBar::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeTrackBar::WMGetDlgCode>(WM_GETDLGCODE);
    t.Add<&TTeTrackBar::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.Add<&TTeTrackBar::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeTrackBar::SNMLinkChanged>(SNM_LINKCHANGED);
}

// ---- the layout both sliders share -------------------------------------------------------------

void TTeTrackLayout::SetOrientation(TTeTrackOrientation value) {
    orientation_ = value;
    // In the designer the bar is turned whole, so it is not left squeezed across its length.
    const bool fits = Vertical() ? bar_->Height() >= bar_->Width() : bar_->Width() >= bar_->Height();
    // Only design time reshapes the control; at run time a mismatched shape is kept as it stands.
    if (bar_->ComponentState().Contains(csDesigning) && !fits)
        bar_->SetBounds(bar_->Left(), bar_->Top(), bar_->Height(), bar_->Width());
    bar_->Invalidate();
}

void TTeTrackLayout::SetTickMarks(TTeTickMark value) {
    tickMarks_ = value;
    bar_->Invalidate();
}

void TTeTrackLayout::SetShowTicks(bool value) {
    showTicks_ = value;
    bar_->Invalidate();
}

void TTeTrackLayout::SetFrequency(int value) {
    // The floor of 1 keeps the divisions and modulo in ForEachTrackTick and CoordinatePosition
    // away from zero.
    frequency_ = std::max(1, value);
    bar_->Invalidate();
}

void TTeTrackLayout::SetTransparent(bool value) {
    transparent_ = value;
    bar_->Invalidate();
}

TRect TTeTrackLayout::ThumbBox(int coordinate, int thumbWidth) const {
    // The box is centred on coordinate. For coordinate 50 and width 11, h = 5 and the box runs
    // along from 45 to 56.
    const int h = thumbWidth / 2, t0 = TrackThumbTop(tickMarks_, showTicks_);
    return Oriented(coordinate - h, t0, coordinate - h + thumbWidth, t0 + TrackThumbAcross(thumbWidth));
}

// The target is computed in 64 bits so position ± pageSize_ cannot overflow. It may fall outside
// [min, max]; the caller clamps it. Page Up, Left and Up decrease the value, while Page Down,
// Right and Down increase it.
bool TTeTrackLayout::KeyTarget(WORD key, int64_t position, int min, int max, int64_t& to) const {
    switch (key) {
        case VK_PRIOR: to = position - pageSize_; return true;
        case VK_NEXT: to = position + pageSize_; return true;
        case VK_END: to = max; return true;
        case VK_HOME: to = min; return true;
        case VK_LEFT:
        case VK_UP: to = position - lineSize_; return true;
        case VK_RIGHT:
        case VK_DOWN: to = position + lineSize_; return true;
        default: return false;
    }
}

void TTeTrackLayout::DrawThemedTrack(TteTheme& theme, TCanvas& canvas, const TRect& band,
                                     TteTrackSubclass subclass, const String& object) const {
    // The theme's track class comes from the band's shape: wider than tall counts as horizontal.
    theme.TrackBarDraw(subclass, canvas,
                       TrackBarInfo(band, band.Width() > band.Height() ? ktbcHorizontal : ktbcVertical,
                                    bar_->Enabled() ? ktrbdsNormal : ktrbdsDisabled),
                       object);
}

void TTeTrackLayout::DrawThemedThumb(TteTheme& theme, TCanvas& canvas, const TRect& box, bool dragging,
                                     bool hot, bool focused, TteTrackSubclass subclass,
                                     const String& object) const {
    theme.TrackDrawThumb(subclass, canvas,
                         TrackThumbInfo(box, TrackThumbClass(Vertical(), tickMarks_),
                                        TrackThumbState(bar_->Enabled(), dragging, hot, focused)),
                         object);
}

void TTeTrackLayout::ForEachTickSide(int min, int max,
                                     const std::function<void(int value, bool topLeft)>& tick) const {
    if (!showTicks_) return;
    // The bar's pixel length along its axis caps how dense the ticks may be. Each value is
    // reported once for every side that carries ticks.
    ForEachTrackTick(min, max, frequency_, Vertical() ? bar_->Height() : bar_->Width(), [&](int value) {
        if (tickMarks_ != ktbmBottomRight) tick(value, true);
        if (tickMarks_ != ktbmTopLeft) tick(value, false);
    });
}

void TTeTrackLayout::DrawTickLine(TCanvas& canvas, bool end, int coordinate, bool topLeft, int thumbWidth,
                                  int farGap) const {
    const int len = end ? 4 : 3;
    const int s = TrackThumbAcross(thumbWidth);
    // Top/left ticks start at 10 across and run toward 0. Ticks on the other side start past the
    // thumb, e.g. thumbWidth 10 and farGap 9 give 22+9 = 31, or 35 with ticks on both sides.
    const int start = topLeft ? 10 : tickMarks_ == ktbmBoth ? s + farGap + 4 : s + farGap;
    const TPoint from = OrientedPoint(coordinate, start);
    const TPoint to = OrientedPoint(coordinate, topLeft ? start - len : start + len);
    MoveTo(canvas, from.x, from.y);
    LineTo(canvas, to.x, to.y, clBlack);
}

// ---- the track bar -----------------------------------------------------------------------------

TTeTrackBar::TTeTrackBar(TComponent* owner)
    : TTeControl(owner), TTeThemeLinked(this, {ktlrSkipSame}), TTeTrackLayout(this, true) {
    // Double buffering lets PaintBuffer redraw everything on each paint. csCaptureMouse keeps
    // MouseMove and MouseUp arriving while a drag leaves the control.
    SetPerformance(qvpDoubleBuffer);
    SetTabStop(true);
    ControlStyle.Include(csCaptureMouse);
    SetBounds(Left(), Top(), 150, 45);
    // This registration is paired with the removal in the destructor.
    AddThemeNotification(this);
}

TTeTrackBar::~TTeTrackBar() { RemoveThemeNotification(this); }

void TTeTrackBar::Loaded() {
    TTeControl::Loaded();
    // The theme link is followed only once the streamed properties are in place.
    FollowThemeLink(true);
}

void TTeTrackBar::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    ForgetThemeLink(component, operation);
}

void TTeTrackBar::WMGetDlgCode(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // The base result is replaced, not combined, so arrow keys reach KeyDown instead of moving
    // dialog focus.
    m.Result = DLGC_WANTARROWS;
}

void TTeTrackBar::CMEnabledChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    Invalidate();
}

void TTeTrackBar::SNMThemeMessage(TMessage& m) {
    switch (m.WParam) {
        case tmChanged:
        case tmApply:
            Invalidate();
            // A theme may dictate this object's bounds; an empty rectangle leaves the current
            // bounds alone.
            if (TteTheme* theme = GetThemeLink(themeLink_)) {
                const TRect bounds = theme->GetBounds(themeObject_);
                if (!bounds.IsEmpty()) SetBoundsRect(bounds);
            }
            break;
        case tmReleased:
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

void TTeTrackBar::SNMLinkChanged(TMessage& m) {
    if (IsOwnLinkMessage(m)) FollowThemeLink(true);
}

// ---- properties ------------------------------------------------------------------------------

void TTeTrackBar::SetMin(int value) {
    // A minimum not strictly below the maximum is ignored, which keeps min_ < max_. Pulling the
    // position in fires OnChange.
    if (value >= max_) return;
    min_ = value;
    if (position_ < min_) SetPosition(min_);
    Invalidate();
}

void TTeTrackBar::SetMax(int value) {
    if (value <= min_) return;
    max_ = value;
    if (position_ > max_) SetPosition(max_);
    Invalidate();
}

void TTeTrackBar::SetPosition(int value) { SetPositionWide(value); }

void TTeTrackBar::SetPositionWide(int64_t value) {
    // The comparison uses the unclamped value, so the clamping happens only after this check.
    if (value == position_) return;
    position_ = ClampInt(value, min_, max_);
    Invalidate();
    Change();
}

void TTeTrackBar::Change() {
    if (OnChange) OnChange(this);
}

void TTeTrackBar::SetThumbHalfWidth(int value) {
    thumbHalfWidth_ = std::clamp(value, 0, 0xFFFF);
    Invalidate();
}

void TTeTrackBar::SetIntervalHighlightType(TIntervalHighlightType value) {
    highlight_ = value;
    Invalidate();
}

void TTeTrackBar::SetThumbVisible(bool value) {
    thumbVisible_ = value;
    Invalidate();
}

// ---- geometry --------------------------------------------------------------------------------

int TTeTrackBar::PositionCoordinate(int value) {
    // With equal ends, every value maps to 0.
    if (max_ == min_) return 0;
    const int h = GetThumbWidth() / 2;
    const int64_t travel = std::max(0, Travel());
    // Example: margin 8, thumbWidth 10 (h = 5), Travel() 100, range 0..50 and value 25 give share
    // 50 and coordinate 63.
    const double share = static_cast<double>(travel) * (static_cast<int64_t>(value) - min_) /
                         (static_cast<int64_t>(max_) - min_);
    return ClampInt(static_cast<int64_t>(GetSideMargin()) + h + RoundHalfEven(share),
                    std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

int TTeTrackBar::CoordinatePosition(int coordinate) {
    const int travel = Travel();
    if (travel <= 0) return min_;
    const int h = GetThumbWidth() / 2;
    // This is the inverse of PositionCoordinate. With the same numbers, coordinate 64 gives
    // (64-13)*50/100 = 25.5, which rounds to 26.
    const double v = static_cast<double>(static_cast<int64_t>(coordinate) - GetSideMargin() - h) *
                         (static_cast<int64_t>(max_) - min_) / travel +
                     min_;
    int64_t r = RoundHalfEven(v);
    const int64_t m = r % frequency_;
    // The value snaps to a multiple of frequency_ counted from zero, not from min_. With frequency
    // 5, 26 has remainder 1 ≤ 2 and drops to 25; a remainder of exactly half goes down.
    r = m > frequency_ / 2 ? r - m + frequency_ : r - m;
    return ClampInt(r, min_, max_);
}

// Ticks on both sides give a box thumb and a return of 0. Otherwise the five points form a shape
// pointing at the tick side: down for bottom/right, up otherwise.
int TTeTrackBar::ThumbPolygon(int c, TPoint (&p)[5]) {
    const int tw = GetThumbWidth(), h = GetThumbWidth() / 2;
    const int t0 = TrackThumbTop(tickMarks_, showTicks_), b = t0 + TrackThumbAcross(tw) - 1;
    const int x0 = c - h, x1 = x0 + tw - 1;
    if (tickMarks_ == ktbmBoth) return 0;
    const TPoint down[5] = {{x0, t0}, {x1, t0}, {x1, b - h}, {c, b}, {x0, b - h}};
    const TPoint up[5] = {{c, t0}, {x1, t0 + h}, {x1, b}, {x0, b}, {x0, t0 + h}};
    const TPoint* q = tickMarks_ == ktbmBottomRight ? down : up;
    for (int i = 0; i < 5; ++i) p[i] = OrientedPoint(q[i].x, q[i].y);
    return 5;
}

bool TTeTrackBar::PtInThumb(int x, int y) {
    const int c = PositionCoordinate(position_);
    TPoint p[5];
    if (ThumbPolygon(c, p) == 5) return PointInPolygon(TPoint{x, y}, p, 4);
    // The box test covers the thumbs that have no polygon.
    return ThumbBox(c, GetThumbWidth()).Contains(TPoint{x, y});
}

bool TTeTrackBar::Themed() {
    return GetThemeLink(themeLink_) && IsObjectDefined(ktscTrackBar, themeObject_, themeLink_);
}

// ---- painting --------------------------------------------------------------------------------

void TTeTrackBar::PaintBuffer() {
    TCanvas& c = *Canvas();
    if (Themed()) {
        if (GetThemeLink(themeLink_)->IsTrackTransparent(ktscTrackBar, themeObject_))
            DrawControlBackground(this, c);
    } else if (transparent_) {
        DrawControlBackground(this, c);
    } else {
        TTeControl::PaintBuffer();
    }
    // The thumb is drawn after the ticks so it covers any tick under it.
    const int coordinate = PositionCoordinate(position_);
    DrawTrack(GetSideMargin(), Length() - GetSideMargin(), coordinate);
    DrawTicks();
    DrawThumb(coordinate);
    if (IsFocused()) DrawFocusRect(c, TRect{0, 0, Width(), Height()}, clBlack);
}

void TTeTrackBar::DrawTrack(int start, int end, int thumbCoordinate) {
    TCanvas& c = *Canvas();
    int a0 = 0, a1 = 0;
    TrackBandAcross(GetThumbWidth(), tickMarks_, showTicks_, true, a0, a1);
    TRect band = Oriented(start, a0, end, a1);
    if (Themed()) {
        DrawThemedTrack(*GetThemeLink(themeLink_), c, band, ktscTrackBar, themeObject_);
        return;
    }
    // Low interval lights the stretch from the start to the thumb; any other type except htNone
    // lights the stretch from the thumb to the end.
    const TRect part = highlight_ == htLowInterval ? Oriented(start, a0, thumbCoordinate, a1)
                                                   : Oriented(thumbCoordinate, a0, end, a1);
    DrawClassicTrack(c, band, Enabled(), highlight_ != htNone ? &part : nullptr);
}

void TTeTrackBar::DrawThumb(int coordinate) {
    if (!thumbVisible_) return;
    TCanvas& c = *Canvas();
    const TRect r = ThumbBox(coordinate, GetThumbWidth());
    if (Themed()) {
        DrawThemedThumb(*GetThemeLink(themeLink_), c, r, dragging_, thumbHot_, IsFocused(), ktscTrackBar,
                        themeObject_);
        return;
    }
    TPoint p[5];
    if (ThumbPolygon(coordinate, p) != 5) {
        DrawClassicBoxThumb(c, r, dragging_);
        return;
    }
    // Edges facing up or left are lit, the others dark. Along the bar that
    // is every edge before the point's centre, and the flat edge at the
    // thumb's top.
    const int t0 = TrackThumbTop(tickMarks_, showTicks_);
    DrawClassicPolygonThumb(c, p, 5, dragging_, [&](TPoint a, TPoint b) {
        const int alongA = Vertical() ? a.y : a.x, alongB = Vertical() ? b.y : b.x;
        const int acrossA = Vertical() ? a.x : a.y, acrossB = Vertical() ? b.x : b.y;
        // Comparing the endpoint sum with 2 × coordinate tests the edge's midpoint against the
        // thumb's centre line.
        return alongA + alongB < 2 * coordinate || (acrossA == t0 && acrossB == t0);
    });
}

void TTeTrackBar::DrawTick(int value, int coordinate, bool topLeft) {
    // The end ticks at min_ and max_ are one pixel longer than the interior ones.
    DrawTickLine(*Canvas(), value == min_ || value == max_, coordinate, topLeft, GetThumbWidth(), 9);
}

void TTeTrackBar::DrawTicks() {
    ForEachTickSide(min_, max_,
                    [this](int value, bool topLeft) { DrawTick(value, PositionCoordinate(value), topLeft); });
}

// ---- input -----------------------------------------------------------------------------------

void TTeTrackBar::MouseLeave() {
    TTeControl::MouseLeave();
    if (thumbHot_) {
        thumbHot_ = false;
        Invalidate();
    }
}

void TTeTrackBar::HasFocus() {
    TTeControl::HasFocus();
    Invalidate();
}

void TTeTrackBar::KillFocus() {
    TTeControl::KillFocus();
    Invalidate();
}

void TTeTrackBar::KeyDown(WORD& key, TShiftState shift) {
    TTeControl::KeyDown(key, shift);
    int64_t to = 0;
    if (KeyTarget(key, position_, min_, max_, to)) SetPositionWide(to);
}

void TTeTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseDown(button, shift, x, y);
    // Focus is taken for any button; only the left one moves or drags the thumb.
    if (CanFocus()) SetFocus();
    if (button != mbLeft) return;
    if (PtInThumb(x, y)) {
        dragging_ = true;
        Invalidate();
        return;
    }
    int64_t v = CoordinatePosition(Vertical() ? y : x);
    // Without jump-by-click, a click moves by one page toward the pointer. For example, position
    // 20, pageSize 5 and a click mapping to 40 give 25.
    if (!jumpByClick_) {
        if (v == position_) return;
        v = v > position_ ? static_cast<int64_t>(position_) + pageSize_
                          : static_cast<int64_t>(position_) - pageSize_;
    }
    SetPositionWide(v);
}

void TTeTrackBar::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    // Clamping to the bar's length pins the value at its ends when the pointer leaves the control
    // mid-drag.
    const int along = std::clamp(Vertical() ? y : x, 0, Length());
    if (dragging_) SetPositionWide(CoordinatePosition(along));
    // Hot tracking is updated on every move, during a drag too.
    const bool hot = PtInThumb(x, y);
    if (hot != thumbHot_) {
        thumbHot_ = hot;
        Invalidate();
    }
}

void TTeTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseUp(button, shift, x, y);
    if (button != mbLeft) return;
    // Any left release ends a drag and repaints the thumb in its normal state.
    dragging_ = false;
    Invalidate();
}

}  // namespace tarvel
