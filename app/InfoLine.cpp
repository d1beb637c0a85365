#include "app/InfoLine.h"

#include <algorithm>

#include "platform/base/Ticks.h"
#include "platform/classlib/StdCtrls_Draw.h"

namespace tarvel {

void TInfoLine::DeclareMessages(TMessageTable& t) { t.Add<&TInfoLine::CMTextChanged>(CM_TEXTCHANGED); }

TInfoLine::TInfoLine(TComponent* owner) : TLabel(owner), timer_(new TTimer(this)) {
    timer_->SetEnabled(false);
    timer_->SetInterval(kStepInterval);
    timer_->OnTimer = [this](TObject* sender) { Step(sender); };
}

int TInfoLine::TextWidth() { return MeasureText(Font(), Caption(), 0, ShowAccelChar()).cx; }

void TInfoLine::CMTextChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // Each new text starts at home and rests there to be read.
    slide_ = TTextSlide{};
    slide_.SetExactEnds(true);
    slide_.Rest();
    timer_->SetEnabled(TextWidth() > ClientWidth());
    Invalidate();
}

void TInfoLine::Step(TObject*) {
    if (!Visible()) return;
    const int room = ClientWidth();
    const int before = slide_.Offset();
    const TTextSlide::Step step = slide_.Advance(GetTickCount(), kSpeed, kPauseMs, TextWidth(), room);
    if (step == TTextSlide::Step::Fits) {
        timer_->SetEnabled(false);
        slide_.GoHome();
    } else if (step == TTextSlide::Step::TurnedHome || step == TTextSlide::Step::TurnedAtEnd) {
        slide_.Rest();
    }
    if (slide_.Offset() != before) Invalidate();
}

void TInfoLine::Paint() {
    const int textWidth = TextWidth();
    if (textWidth <= ClientWidth()) {
        TLabel::Paint();
        return;
    }
    // Too wide: drawn from its start, wherever the slide has put it.
    HDC dc = Canvas()->Handle();
    TRect r = ClientRect();
    if (!Transparent()) FillColor(dc, r, Color());
    if (Layout() != tlTop) {
        const int room = std::max(0, r.Height() - MeasureText(Font(), Caption(), 0, ShowAccelChar()).cy);
        r.top += Layout() == tlCenter ? room / 2 : room;
    }
    r.left = TextOffset();
    r.right = r.left + textWidth;
    DrawCaption(dc, Font(), Caption(), r,
                DT_LEFT | DT_EXPANDTABS | (ShowAccelChar() ? 0u : unsigned{DT_NOPREFIX}),
                Enabled() ? Font()->Color() : clGrayText);
}

}  // namespace tarvel
