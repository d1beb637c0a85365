#pragma once
// The info line of the tool bar: a plain label that shows each text whole at
// once, on one line in its own font where it fits, else wrapped onto the
// lines its height holds, in a smaller font where it must (down to
// kLeastFontHeight). Only a text that fits none of these slides back and
// forth in the label's own font as the scrolling labels do, after a rest on
// its start.

#include "platform/classlib/StdCtrls.h"
#include "platform/classlib/Timers.h"
#include "skin/controls/te_controls_label.h"

namespace tarvel {

class TInfoLine : public TLabel {
    TARVEL_CLASS(TInfoLine, TLabel)

public:
    static constexpr int kSpeed = 40;      // pixels a second
    static constexpr int kPauseMs = 1500;  // the rest at each end
    static constexpr UINT kStepInterval = 100;
    static constexpr int kLeastFontHeight = 11;  // pixels: the tool's own small text

    explicit TInfoLine(TComponent* owner);

    // The caption's width in the label's font.
    int TextWidth();
    // Where a sliding text's start is painted, from the left edge.
    int TextOffset() const { return slide_.Offset(); }
    bool Sliding() const { return timer_->Enabled(); }
    // The text is laid out whole inside the label, as it is drawn.
    bool ShownWhole();
    TTimer* Timer() const { return timer_; }

protected:
    static void DeclareMessages(TMessageTable& t);
    void Paint() override;

private:
    void CMTextChanged(TMessage& m);
    void CMFontChanged(TMessage& m);
    void Step(TObject* sender);
    // Chooses the font and the wrapping the text is read whole in; false
    // when it can only slide.
    bool FitText();

    TTimer* timer_;
    TTextSlide slide_;
    int fullFontHeight_ = 0;  // the font's height as the form gave it
    bool fitting_ = false;
};

}  // namespace tarvel
