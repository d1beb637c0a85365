/*
 * Shows a label's text whole when it can, and slides it otherwise. Each text change resets the
 * slide and calls FitText. FitText tries the label's font at its full height and then at smaller
 * heights, first on one line and then wrapped. If nothing fits, the timer starts: Step advances
 * the slide on each tick and Paint draws the text at the slide's offset. The timer's enabled state
 * is what Sliding reports.
 */
#include "app/InfoLine.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/Ticks.h"
#include "platform/classlib/StdCtrls_Draw.h"

namespace tarvel {

void TInfoLine::DeclareMessages(TMessageTable& t) {
    t.Add<&TInfoLine::CMTextChanged>(CM_TEXTCHANGED);
    t.Add<&TInfoLine::CMFontChanged>(CM_FONTCHANGED);
}

// The timer starts disabled: nothing slides until a text fails to fit.
TInfoLine::TInfoLine(TComponent* owner) : TLabel(owner), timer_(new TTimer(this)) {
    timer_->SetEnabled(false);
    timer_->SetInterval(kStepInterval);
    timer_->OnTimer = [this](TObject* sender) { Step(sender); };
}

int TInfoLine::TextWidth() { return MeasureText(Font(), Caption(), 0, ShowAccelChar()).cx; }

bool TInfoLine::ShownWhole() {
    // When word wrap is on, the text is measured wrapped to the client width, as it is drawn.
    const TSize text = MeasureText(Font(), Caption(), WordWrap() ? ClientWidth() : 0, ShowAccelChar());
    return !Sliding() && text.cx <= ClientWidth() && text.cy <= ClientHeight();
}

void TInfoLine::CMTextChanged(TMessage& m) {
    // The base class handles the change first, so Caption already holds the new text.
    DispatchFrom(inherited::StaticClass(), m);
    // Each new text starts at home and rests there to be read.
    slide_ = TTextSlide{};
    slide_.SetExactEnds(true);
    slide_.Rest();
    // The timer runs only when no size or wrapping holds the text, so Sliding() is true only then.
    timer_->SetEnabled(!FitText());
    Invalidate();
}

void TInfoLine::CMFontChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // FitText changes the font's height itself. Recording that height would lose the full height,
    // so the height is recorded only when FitText is not running.
    if (!fitting_) fullFontHeight_ = Font()->Height();
}

bool TInfoLine::FitText() {
    // If no font change has been seen yet, the current height is taken as the full height.
    if (fullFontHeight_ == 0) fullFontHeight_ = Font()->Height();
    const int room = ClientWidth(), height = ClientHeight();
    fitting_ = true;
    bool fits = false;
    // A result a person must read is seen whole: in the form's own font on
    // one line where it fits, else wrapped, else smaller.
    // A font already below the least height is tried in its own size alone.
    const int full = std::abs(fullFontHeight_);
    // With a full height of 16 and a least height of 11, heights 16 down to 11 are tried; with 9,
    // only 9 is tried. A negative height keeps its sign.
    for (int size = full; size >= std::min(full, kLeastFontHeight) && !fits; --size) {
        Font()->SetHeight(fullFontHeight_ < 0 ? -size : size);
        if (MeasureText(Font(), Caption(), 0, ShowAccelChar()).cx <= room) {
            SetWordWrap(false);
            fits = true;
        } else if (const TSize wrapped = MeasureText(Font(), Caption(), room, ShowAccelChar());
                   wrapped.cx <= room && wrapped.cy <= height) {
            SetWordWrap(true);
            fits = true;
        }
    }
    // Nothing fitted, so the full height and single line are restored for sliding.
    if (!fits) {
        Font()->SetHeight(fullFontHeight_);
        SetWordWrap(false);
    }
    fitting_ = false;
    return fits;
}

void TInfoLine::Step(TObject*) {
    if (!Visible()) return;
    const int room = ClientWidth();
    const int before = slide_.Offset();
    // Advance works from the tick count, the speed, the rest at each end, the text's width and the
    // room.
    const TTextSlide::Step step = slide_.Advance(GetTickCount(), kSpeed, kPauseMs, TextWidth(), room);
    // A text that now fits stops the timer, so Paint goes back to the plain label drawing.
    if (step == TTextSlide::Step::Fits) {
        timer_->SetEnabled(false);
        slide_.GoHome();
    } else if (step == TTextSlide::Step::TurnedHome || step == TTextSlide::Step::TurnedAtEnd) {
        slide_.Rest();
    }
    // The label is repainted only when the offset moved.
    if (slide_.Offset() != before) Invalidate();
}

void TInfoLine::Paint() {
    if (!Sliding()) {
        TLabel::Paint();
        return;
    }
    const int textWidth = TextWidth();
    // Too wide: drawn from its start, wherever the slide has put it.
    HDC dc = Canvas()->Handle();
    TRect r = ClientRect();
    if (!Transparent()) FillColor(dc, r, Color());
    if (Layout() != tlTop) {
        const int room = std::max(0, r.Height() - MeasureText(Font(), Caption(), 0, ShowAccelChar()).cy);
        r.top += Layout() == tlCenter ? room / 2 : room;
    }
    r.left = TextOffset();
    // The rectangle spans the whole text from the slide offset, not the client width.
    r.right = r.left + textWidth;
    DrawCaption(dc, Font(), Caption(), r,
                DT_LEFT | DT_EXPANDTABS | (ShowAccelChar() ? 0u : unsigned{DT_NOPREFIX}),
                Enabled() ? Font()->Color() : clGrayText);
}

}  // namespace tarvel
