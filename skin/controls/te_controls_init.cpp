/*
 * Sets up and tears down the skin controls' process-wide resources, and times code with the
 * performance counter. InitControls builds the TrueType mark and the hint font only while their
 * globals are null, so calling it again keeps the ones it has. DoneControls deletes both and nulls
 * the globals, so a later InitControls builds fresh ones. TTeTimer takes the cost of one counter
 * reading, measured when it is built, off each interval it reports.
 */
#include "skin/controls/te_controls_init.h"

#include <algorithm>

#include "platform/base/Ticks.h"
#include "platform/winsys/SystemApi.h"
#include "skin/controls/te_controls_bars.h"
#include "skin/controls/te_controls_button.h"
#include "skin/controls/te_controls_grids.h"
#include "skin/controls/te_controls_speedbutton.h"
#include "skin/controls/te_controls_subscroll.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"

namespace tarvel {

bool IsWin98 = false;
TteBitmap* TrueTypeBmp = nullptr;
TFont* HintFont = nullptr;

namespace {

// Our own mark for TrueType faces: a dark "T" on the key colour.
TteBitmap* MakeTrueTypeMark() {
    // A 12 x 12 bitmap cleared to the key colour, which the Transparent flag lets show through
    // around the drawn letter.
    auto* b = new TteBitmap();
    b->SetSize(12, 12);
    b->Clear(teKeyColor);
    b->FillRect(TRect{1, 1, 11, 3}, 0xFF404040);
    b->FillRect(TRect{5, 3, 7, 11}, 0xFF404040);
    b->Transparent = true;
    return b;
}

TFont* MakeHintFont() {
    auto* font = new TFont();
    NONCLIENTMETRICSW metrics;
    // When the metrics cannot be read, the font keeps its defaults. A zero height also keeps the
    // default size, and any weight from bold upward counts as bold.
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        const LOGFONTW& lf = metrics.lfStatusFont;
        font->SetName(WideToUtf8(lf.lfFaceName));
        if (lf.lfHeight != 0) font->SetHeight(lf.lfHeight);
        TFontStyles style;
        if (lf.lfWeight >= FW_BOLD) style.Include(fsBold);
        if (lf.lfItalic) style.Include(fsItalic);
        font->SetStyle(style);
    }
    return font;
}

}  // namespace

void InitControls() {
    IsWin98 = false;
    if (!TrueTypeBmp) TrueTypeBmp = MakeTrueTypeMark();
    RegisterClasses({TTeSpeedContainer::StaticClass(), TTeSpeedDivider::StaticClass(),
                     TTeSpeedSpace::StaticClass(), TTeOutlookBarPanel::StaticClass(),
                     TTeOutlookBarButton::StaticClass(), TTeFrame::StaticClass()});
    // The bar inside an in-place scroll bar covers it whole: nothing lies
    // behind it to paint. Painters stay for the process, so once.
    static const bool inplacePainter = [] {
        RegisterDrawControlBackground(TTeInplaceScrollBar::StaticClass(),
                                      [](TCanvas*, const TteBackground&) { return true; });
        return true;
    }();
    (void)inplacePainter;
    DoneButtonGlyphs();
    if (!HintFont) HintFont = MakeHintFont();
}

void DoneControls() {
    DoneButtonGlyphs();
    // std::exchange nulls each global as it is deleted, so a second DoneControls deletes nothing
    // and a later InitControls rebuilds both.
    delete std::exchange(HintFont, nullptr);
    delete std::exchange(TrueTypeBmp, nullptr);
}

// ---- stopwatch ----------------------------------------------------------------------------

int64_t TTeTimer::Counter() {
    int64_t count = 0;
    QueryPerformanceCounter(&count);
    return count;
}

TTeTimer::TTeTimer() {
    CalibrateWindows();
    QueryPerformanceFrequency(&frequency_);
}

// Two readings back to back: what one reading costs.
void TTeTimer::CalibrateWindows() {
    start_ = Counter();
    stop_ = Counter();
    calibration_ = stop_ - start_;
}

long double TTeTimer::GetElapsed() const {
    // Clamped at zero, since an interval shorter than the calibrated reading cost would come out
    // negative. Example: start 1000, stop 1030, calibration 10 and frequency 1000000 give 20
    // counts, or 0.00002 seconds.
    const int64_t counts = std::max<int64_t>(0, stop_ - start_ - calibration_);
    return static_cast<long double>(counts) / static_cast<long double>(frequency_);
}

void StartTimer(std::unique_ptr<TTeTimer>& timer) {
    // Built on first start, so a null pointer may be passed in; StopTimer on a pointer that is
    // still null returns 0.
    if (!timer) timer = std::make_unique<TTeTimer>();
    timer->Start();
}

float StopTimer(std::unique_ptr<TTeTimer>& timer) {
    if (!timer) return 0;
    timer->Stop();
    return static_cast<float>(timer->GetElapsed());
}

}  // namespace tarvel
