#pragma once
// The info line of the tool bar: a plain label that shows a text too wide
// for it whole, sliding it back and forth as the scrolling labels do, after
// a rest on its start; a text that fits stands still where the label puts it.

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

    explicit TInfoLine(TComponent* owner);

    // The caption's width in the label's font.
    int TextWidth();
    // Where a sliding text's start is painted, from the left edge.
    int TextOffset() const { return slide_.Offset(); }
    bool Sliding() const { return timer_->Enabled(); }
    TTimer* Timer() const { return timer_; }

protected:
    static void DeclareMessages(TMessageTable& t);
    void Paint() override;

private:
    void CMTextChanged(TMessage& m);
    void Step(TObject* sender);

    TTimer* timer_;
    TTextSlide slide_;
};

}  // namespace tarvel
