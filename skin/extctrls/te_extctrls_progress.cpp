/*
 * Implements the progress bar: each setter stores its value and repaints, SetPosition and StepIt
 * move the position, and PaintBuffer draws the frame and then the filled part over it. All
 * geometry starts from GetBarRect, which is the client area inset by 2 when ShowBorder is on and
 * then by BarBorderWidth. GetFilledRect and the chunk counts scale that rectangle by GetPercent.
 * Frame and bar each pick one of three looks, in this order: the linked theme's progress element
 * when Themed, the platform's styled "Progress" part when UseThemes, else classic edges and
 * highlight fills.
 */
#include "skin/extctrls/te_extctrls_progress.h"

#include <algorithm>
#include <cmath>

#include "skin/core/te_const.h"
#include "skin/core/te_forms.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"
#include "skin/core/te_winapi.h"
#include "skin/extctrls/te_extctrls_refs.h"

namespace tarvel {

namespace {

// Halves to even, as the bar has always rounded.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

void TTeProgressBar::DeclareMessages(TMessageTable& t) {
    // SNM_THEMEMESSAGE reaches the bar because the constructor puts it on the theme notification
    // list.
    t.Add<&TTeProgressBar::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

TTeProgressBar::TTeProgressBar(TComponent* owner) : TTeControl(owner) {
    SetColor(clBtnFace);
    SetPerformance(qvpDoubleBuffer);
    // Keeps the current position and gives the default size of 140 by 16.
    SetBounds(Left(), Top(), 140, 16);
    // Paired with the removal in the destructor, so the notification list does not keep the bar
    // after it is destroyed.
    AddThemeNotification(this);
}

TTeProgressBar::~TTeProgressBar() { RemoveThemeNotification(this); }

void TTeProgressBar::SetMin(int value) {
    min_ = value;
    Invalidate();
}
void TTeProgressBar::SetMax(int value) {
    max_ = value;
    Invalidate();
}
// Capped at Max as it is at the time of the call, and a later SetMax does not change it. For
// example, with Max 100, SetStep(150) stores 100.
void TTeProgressBar::SetStep(int value) { step_ = std::min(value, max_); }
void TTeProgressBar::SetOrientation(TTeProgressOrientation value) {
    orientation_ = value;
    Invalidate();
}
void TTeProgressBar::SetSmooth(bool value) {
    smooth_ = value;
    Invalidate();
}
void TTeProgressBar::SetShowBorder(bool value) {
    showBorder_ = value;
    Invalidate();
}
void TTeProgressBar::SetBarBorderWidth(int value) {
    barBorderWidth_ = std::max(0, value);
    Invalidate();
}

void TTeProgressBar::SetThemeObject(const String& value) {
    themeObject_ = value;
    if (value != "default") Invalidate();
}

void TTeProgressBar::SetThemeLink(TteCustomThemeLink* value) {
    if (value == themeLink_) return;
    SetFreeNotified(this, themeLink_, value);
    Invalidate();
}

void TTeProgressBar::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    // Clearing the link when the linked component goes away means later paints do not use it;
    // SetThemeLink(nullptr) also repaints in a fallback look.
    if (operation == TOperation::opRemove && component == themeLink_) SetThemeLink(nullptr);
}

void TTeProgressBar::SNMThemeMessage(TMessage& m) {
    // Only these four theme events repaint; any other theme message is ignored.
    if (m.WParam == tmChanged || m.WParam == tmApply || m.WParam == tmReleased || m.WParam == tmSystemChanged)
        Invalidate();
}

bool TTeProgressBar::Themed() {
    // Themed needs both a progress object under ThemeObject and a live link.
    return IsObjectDefined(kpscProgressBar, themeObject_, themeLink_) && GetThemeLink(themeLink_);
}

float TTeProgressBar::GetPercent(int value) const {
    // A Min at or above Max has no range to divide by, so the bar reads as empty.
    if (max_ <= min_) return 0.0f;
    // The 64-bit difference keeps Max - Min from overflowing at extreme ints. With Min 0 and Max
    // 200, 50 gives 0.25, and 300 is clamped to 200 and gives 1.
    const int64_t v = std::clamp(value, min_, max_);
    return static_cast<float>(static_cast<double>(v - min_) / (static_cast<int64_t>(max_) - min_));
}

void TTeProgressBar::SetPosition(int value) {
    if (value == position_) return;
    const float before = GetPercent(position_);
    position_ = value;
    // Repaints only when the drawn fraction changes: with Max 100, moving from 150 to 180 gives 1
    // both times and skips the repaint.
    if (GetPercent(value) == before) return;
    Invalidate();
    // Paints at once instead of waiting for the next paint message.
    Update();
}

void TTeProgressBar::StepIt() {
    // The sum is taken in 64 bits and clamped to int, so a step near INT32_MAX stops there instead
    // of wrapping.
    const int64_t next = static_cast<int64_t>(position_) + step_;
    SetPosition(static_cast<int>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
}

// ---- geometry -----------------------------------------------------------------------------

TRect TTeProgressBar::GetBarRect() {
    TRect r{0, 0, Width(), Height()};
    if (showBorder_) r = RectOffset(r, -2);
    return RectOffset(r, -barBorderWidth_);
}

TRect TTeProgressBar::GetFilledRect() {
    TRect r = GetBarRect();
    // Floored at 0, so a control smaller than its borders gets an empty fill.
    const int length = std::max(0, Vertical() ? r.Height() : r.Width());
    // With a bar length of 100 and a fraction of 0.375, 37.5 rounds to 38.
    const int filled = RoundEven(GetPercent(position_) * static_cast<double>(length));
    // A vertical bar fills from the bottom up.
    if (Vertical())
        r.top = r.bottom - filled;
    else
        r.right = r.left + filled;
    return r;
}

int TTeProgressBar::ChunkSize() {
    const TRect r = GetBarRect();
    // The chunk is 0.64 of the bar's thickness, and at least 1: a thickness of 12 gives 7.68,
    // which rounds to 8.
    return std::max(1, RoundEven((Vertical() ? r.Width() : r.Height()) * 0.64));
}

int TTeProgressBar::ChunkCount() {
    const TRect r = GetBarRect();
    // Each chunk takes its size plus a 2-pixel gap. A length of 100 with size 8 fits 100 / 10 = 10
    // chunks.
    return std::max(0, Vertical() ? r.Height() : r.Width()) / (ChunkSize() + 2);
}

int TTeProgressBar::FilledChunks() {
    // With 10 chunks, a fraction of 0.45 gives 4.5, which rounds to 4.
    return RoundEven(GetPercent(position_) * static_cast<double>(ChunkCount()));
}

// ---- painting -----------------------------------------------------------------------------

void TTeProgressBar::PaintBuffer() {
    PaintFrame();
    PaintBar();
}

void TTeProgressBar::PaintFrame() {
    TCanvas& c = *Canvas();
    TRect r{0, 0, Width(), Height()};
    // The themed frame covers the whole client area; the fill is drawn over it afterwards.
    if (Themed()) {
        GetThemeLink(themeLink_)
            ->ProgressDraw(kpscProgressBar, c,
                           ProgressInfo(r, Vertical() ? kppBarVert : kppBarHorz, kpdsNormal), themeObject_);
        return;
    }
    if (UseThemes()) {
        // Without its border the bar stands on whatever lies behind it.
        if (showBorder_) DrawStyledBackground(c.Handle(), u"Progress", Vertical() ? 2 : 1, 0, r);
        return;
    }
    // Classic look: a sunken edge, then the face colour inside it.
    if (showBorder_) {
        DrawEdge(c, r, clBtnShadow, clBtnHighlight);
        r = RectOffset(r, -1);
    }
    FillRect(c, r, Color());
}

void TTeProgressBar::PaintBar() {
    TCanvas& c = *Canvas();
    const TRect filled = GetFilledRect();
    if (Themed()) {
        const TteProgressPart part =
            smooth_ ? (Vertical() ? kppSolidVert : kppSolidHorz) : (Vertical() ? kppChunkVert : kppChunkHorz);
        // An empty fill is not passed to the theme at all.
        if (!filled.IsEmpty())
            GetThemeLink(themeLink_)
                ->ProgressDraw(kpscProgressBar, c, ProgressInfo(filled, part, kpdsNormal), themeObject_);
        return;
    }
    if (UseThemes()) {
        DrawStyledBackground(c.Handle(), u"Progress", Vertical() ? 4 : 3, 0, filled);
        return;
    }
    if (smooth_) {
        FillRect(c, filled, clHighlight);
        return;
    }
    // Below a hundredth the bar stays empty; from there on the chunk the
    // position reaches shows as well (one past the end is cut off).
    if (static_cast<double>(GetPercent(position_)) < 0.01) return;
    const TRect bar = GetBarRect();
    const int size = ChunkSize(), n = FilledChunks();
    // Draws chunks 0 to n, so one more than FilledChunks. With size 8, chunk i starts 10·i from
    // the bar's start edge; with n = 4 the chunks start at 0, 10, 20, 30 and 40.
    for (int i = 0; i <= n; ++i) {
        TRect chunk = bar;
        if (Vertical()) {
            chunk.bottom = bar.bottom - i * (size + 2);
            chunk.top = chunk.bottom - size;
        } else {
            chunk.left = bar.left + i * (size + 2);
            chunk.right = chunk.left + size;
        }
        // The intersection cuts the last chunk off at the bar's far edge.
        FillRect(c, Intersect(chunk, bar), clHighlight);
    }
}

}  // namespace tarvel
