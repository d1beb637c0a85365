// TLineSeries, TChart.

#include "platform/classlib/Chart.h"

#include <algorithm>
#include <cmath>

#include "platform/classlib/DBGrids.h"
#include "platform/classlib/StdCtrls_Draw.h"
#include "platform/db/Database.h"

namespace tarvel {

namespace {

// Flags for every caption the chart draws: one line, '&' drawn as itself rather than as an
// accelerator prefix, and centred vertically in its rectangle.
constexpr unsigned kLineText = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER;
constexpr double kFarPixel = 1e7;  // beyond any surface, within int

// "yyyy-mm-dd", optionally followed by " hh:nn" and ":ss": the database's time texts.
bool TryReadDateTime(std::string_view text, TDateTime& value) {
    DateParts p;
    int fields[6] = {0, 0, 0, 0, 0, 0};
    int count = 0;
    size_t i = 0;
    static constexpr char kSeparators[] = {'-', '-', ' ', ':', ':'};
    // Fields must be separated in order by '-', '-', ' ', ':', ':', so the text holds 3 fields (a
    // date), 5 (with hours and minutes) or 6 (with seconds); a date followed only by an hour is
    // rejected below.
    while (count < 6) {
        size_t digits = 0;
        int64_t n = 0;
        // A field takes at most 5 digits, so n always fits an int; a sixth digit is left unread
        // and then fails the separator or end check.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 5) {
            n = n * 10 + (text[i++] - '0');
            ++digits;
        }
        if (digits == 0) return false;
        fields[count++] = static_cast<int>(n);
        // Reading stops at the end of the text or after the sixth field; anything left after that
        // leaves i short of the size and is rejected below.
        if (i == text.size() || count == 6) break;
        if (text[i] != kSeparators[count - 1]) return false;
        ++i;
    }
    if (i != text.size() || (count != 3 && count != 5 && count != 6)) return false;
    // Fields that were not read stay 0, so a date alone reads as its midnight; whether the fields
    // form a real date and time is left to TryEncodeDateTime, whose answer is returned.
    p.year = fields[0];
    p.month = fields[1];
    p.day = fields[2];
    p.hour = fields[3];
    p.minute = fields[4];
    p.second = fields[5];
    return TryEncodeDateTime(p, value);
}

// The date-time form is tried first, and only a text that fails it goes to TryStrToFloat.
bool TryReadValue(std::string_view text, double& value) {
    return TryReadDateTime(text, value) || TryStrToFloat(text, value);
}

// Reads the values of one query's column. Readings come in time order, a
// million of them over a month: the day of a "yyyy-mm-dd hh:nn:ss" text is
// read once while the rows stay on it, the time of day each row.
class ColumnReader {
public:
    // Three ways in order: a value the statement gives as a number, then the cached-day path for
    // "yyyy-mm-dd hh:nn:ss", then the general parser, which also catches texts the fast path turns
    // down, such as a bad time of day.
    bool Read(const Statement& row, int column, double& value) {
        std::string_view text;
        if (row.ColumnNumberOrText(column, value, text)) return true;
        if (text.size() == 19 && text[10] == ' ' && ReadOnTheSameDay(text, value)) return true;
        return TryReadValue(text, value);
    }

private:
    // Callers have already checked the text is 19 characters long, so at and at + 1 are in range.
    static bool TwoDigits(std::string_view text, size_t at, int& n) {
        const char a = text[at], b = text[at + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return false;
        n = (a - '0') * 10 + (b - '0');
        return true;
    }

    // The day part is parsed only when it differs from the previous row's; a day that fails to
    // parse leaves the cache as it was and answers false.
    bool ReadOnTheSameDay(std::string_view text, double& value) {
        const std::string_view day = text.substr(0, 10);
        if (day != day_) {
            double days = 0;
            if (!TryReadDateTime(day, days)) return false;
            day_.assign(day);
            days_ = days;
        }
        int hour = 0, minute = 0, second = 0;
        if (text[13] != ':' || text[16] != ':' || !TwoDigits(text, 11, hour) ||
            !TwoDigits(text, 14, minute) || !TwoDigits(text, 17, second) || hour > 23 || minute > 59 ||
            second > 59)
            return false;
        // As TryEncodeDateTime makes it, to the bit.
        const double fraction = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000) / 86400000.0;
        // Before day zero the day count is negative and the time of day moves it further from
        // zero: days_ of -2 at 06:00 gives -2.25, not -1.75.
        value = days_ < 0 ? days_ - fraction : days_ + fraction;
        return true;
    }

    // The day text of the last row read through the cache, and days_ its parsed value.
    std::string day_;
    double days_ = 0;
};

// 1, 2 or 5 times a power of ten, at least `raw`.
double NiceStep(double raw) {
    // Zero, negative, NaN or infinite input gives a step of 1.
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    // For raw 0.37: log10 is about -0.43, the floor is -1 and power is 0.1; 1 and 2 times that
    // fall short, so the answer is 0.5.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

// A range of one value is widened, 3..3 becoming 2..4, so later divisions by hi - lo do not divide
// by zero.
std::pair<double, double> Widened(double lo, double hi) {
    if (lo < hi) return {lo, hi};
    return {lo - 1, hi + 1};
}

// Clamping before lround keeps a huge or infinite coordinate from overflowing int; it lands far
// outside any surface instead.
int ToPixel(double v) { return static_cast<int>(std::lround(std::clamp(v, -kFarPixel, kFarPixel))); }

String AxisLabel(const TChartAxis& axis, double v, double step) {
    // Half a millisecond keeps a whole second from showing as the one before.
    if (axis.IsDateTime) return FormatDateTime(axis.DateTimeFormat, v + 0.5 / 86400000.0);
    // Steps of 1 or more are shown as whole numbers; finer steps show the value in full.
    return step >= 1 ? IntToStr(std::llround(v)) : FloatToStr(v);
}

}  // namespace

// ---- TLineSeries ----

TLineSeries::TLineSeries(TComponent* owner) : TComponent(owner) {}

// Leaves the chart and gives up the query's free notification, so neither keeps a pointer to this
// series after it is gone.
TLineSeries::~TLineSeries() {
    Destroying();
    SetParentChart(nullptr);
    SetDataSource(nullptr, "", "");
}

// Setting the same chart again does nothing, so a series is never added to one chart twice; a move
// unregisters it from the old chart both as a series and for free notification.
void TLineSeries::SetParentChart(TChart* chart) {
    if (chart == chart_) return;
    if (chart_) {
        chart_->RemoveSeries(this);
        chart_->RemoveFreeNotification(this);
    }
    chart_ = chart;
    if (chart_) {
        chart_->AddSeries(this);
        chart_->FreeNotification(this);
    }
}

void TLineSeries::SetSeriesColor(TColor color) {
    color_ = color;
    Changed();
}

void TLineSeries::SetActive(bool active) {
    active_ = active;
    Changed();
}

// An empty series counts as sorted, and the extremes index is dropped by PointsChanged.
void TLineSeries::Clear() {
    xs_.clear();
    ys_.clear();
    xSorted_ = true;
    PointsChanged();
}

void TLineSeries::AddXY(double x, double y) {
    // Equal x values keep the series sorted; one smaller x clears the flag until Clear or a
    // reload.
    if (!xs_.empty() && x < xs_.back()) xSorted_ = false;
    xs_.push_back(x);
    ys_.push_back(y);
    PointsChanged();
}

void TLineSeries::PointsChanged() {
    // The index of extremes is rebuilt lazily, on the next YExtremes.
    extremesIndexed_ = false;
    Changed();
}

// Builds a pyramid: the first level holds the lowest and highest y of each block of kExtremesBlock
// points, each next level the same over kExtremesBlock entries below it, up to a single entry.
// With blocks of B, 5·B·B points give levels of 5·B, 5 and 1 entries.
void TLineSeries::IndexExtremes() const {
    extremes_.clear();
    std::vector<std::pair<double, double>> level;
    for (size_t b = 0; b < ys_.size(); b += kExtremesBlock) {
        const auto [lo, hi] = std::minmax_element(
            ys_.begin() + static_cast<std::ptrdiff_t>(b),
            ys_.begin() + static_cast<std::ptrdiff_t>(std::min(ys_.size(), b + kExtremesBlock)));
        level.emplace_back(*lo, *hi);
    }
    while (level.size() > 1) {
        std::vector<std::pair<double, double>> next;
        for (size_t b = 0; b < level.size(); b += kExtremesBlock) {
            std::pair<double, double> m = level[b];
            for (size_t k = b + 1; k < std::min(level.size(), b + kExtremesBlock); ++k) {
                m.first = std::min(m.first, level[k].first);
                m.second = std::max(m.second, level[k].second);
            }
            next.push_back(m);
        }
        // Each level is kept before stepping up, so extremes_ runs from the per-block level to the
        // top level of one entry.
        extremes_.push_back(std::move(level));
        level = std::move(next);
    }
    extremes_.push_back(std::move(level));
    extremesIndexed_ = true;
}

// An inclusive range clamped to the points; an empty one gives +infinity and -infinity, which the
// callers' min and max pass over.
std::pair<double, double> TLineSeries::YExtremes(int first, int last) const {
    double lo = INFINITY, hi = -INFINITY;
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    if (first > last) return {lo, hi};
    if (!extremesIndexed_) IndexExtremes();
    // Single points up to the first whole block and back from the last,
    // then the same one level up with the blocks between.
    auto a = static_cast<size_t>(first), b = static_cast<size_t>(last) + 1;
    const auto take = [&](double y) {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    };
    while (a < b && a % kExtremesBlock != 0) take(ys_[a++]);
    while (a < b && b % kExtremesBlock != 0) take(ys_[--b]);
    // Both ends are multiples of kExtremesBlock here, so the divisions are exact. For blocks of B
    // and points 3 to 2·B + 4: points 3 to B - 1 and 2·B to 2·B + 4 are taken singly, then a = 1,
    // b = 2 takes block 1 whole.
    for (const auto& level : extremes_) {
        a /= kExtremesBlock;
        b /= kExtremesBlock;
        if (a >= b) break;
        const auto takeBlock = [&](const std::pair<double, double>& m) {
            lo = std::min(lo, m.first);
            hi = std::max(hi, m.second);
        };
        // The top level has no level above to hand off to, so every remaining entry is taken
        // there.
        if (&level == &extremes_.back()) {
            while (a < b) takeBlock(level[a++]);
            break;
        }
        while (a < b && a % kExtremesBlock != 0) takeBlock(level[a++]);
        while (a < b && b % kExtremesBlock != 0) takeBlock(level[--b]);
    }
    return {lo, hi};
}

// Only records the source; the points are loaded by CheckDataSource.
void TLineSeries::SetDataSource(TQuery* query, const String& xField, const String& yField) {
    if (query_ != query) {
        if (query_) query_->RemoveFreeNotification(this);
        query_ = query;
        if (query_) query_->FreeNotification(this);
    }
    xField_ = xField;
    yField_ = yField;
}

// Discards the points and reloads them all. A missing or inactive query, or a field not found,
// leaves the series empty; a row where either value fails to read is skipped.
void TLineSeries::CheckDataSource() {
    xs_.clear();
    ys_.clear();
    xSorted_ = true;
    extremesIndexed_ = false;
    if (query_ && query_->Active()) {
        const int xf = query_->FieldIndex(xField_), yf = query_->FieldIndex(yField_);
        if (xf >= 0 && yf >= 0) {
            // Unlike AddXY this neither drops the index nor notifies per point; both are done
            // once, above and at the end.
            const auto add = [this](double x, double y) {
                if (!xs_.empty() && x < xs_.back()) xSorted_ = false;
                xs_.push_back(x);
                ys_.push_back(y);
            };
            // Rows a grid has read already, then the rest straight from the
            // statement: a month of readings is kept as its points, not as texts.
            for (int r = 0; r < query_->RecordCount(); ++r) {
                double x = 0, y = 0;
                if (TryReadValue(query_->Value(r, xf), x) && TryReadValue(query_->Value(r, yf), y)) add(x, y);
            }
            // A reader per column, so each keeps the cached day of its own column.
            ColumnReader xs, ys;
            query_->ReadRest([&](const Statement& row) {
                double x = 0, y = 0;
                if (xs.Read(row, xf, x) && ys.Read(row, yf, y)) add(x, y);
            });
        }
    }
    Changed();
}

// Clears the pointer to a chart or query being freed, so the destructor and setters never reach
// it.
void TLineSeries::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == chart_) chart_ = nullptr;
    if (component == query_) query_ = nullptr;
}

// Makes the chart drop its cached data ranges and repaint.
void TLineSeries::Changed() {
    if (chart_) chart_->AxisChanged();
}

// ---- TChart ----

TChart::TChart(TComponent* owner) : TCustomControl(owner) {
    // Paint fills the whole client area itself.
    ControlStyle += {csOpaque};
    SetBounds(0, 0, 400, 250);
    SetColor(clBtnFace);
    bottomAxis_.IsDateTime = false;
}

TChart::~TChart() {
    Destroying();
    // Iterates a copy because SetParentChart calls RemoveSeries, which erases from series_.
    for (TLineSeries* series : std::vector<TLineSeries*>(series_)) series->SetParentChart(nullptr);
}

String TChart::UiState() {
    size_t points = 0;
    for (TLineSeries* s : series_) points += static_cast<size_t>(s->Count());
    return "title=" + title_ + " series=" + IntToStr(SeriesCount()) + " points=" + UIntToStr(points) +
           " end=" + FloatToStr(bottomAxis_.EndPosition) + " pan=" + IntToStr(panOffset_);
}

void TChart::SetTitle(const String& title) {
    title_ = title;
    Invalidate();
}

void TChart::SetTitleColor(TColor color) {
    titleColor_ = color;
    Invalidate();
}

void TChart::SetLegendVisible(bool visible) {
    legendVisible_ = visible;
    Invalidate();
}

// The cached data ranges are recomputed on the next XRange or YRange.
void TChart::AxisChanged() {
    xData_.reset();
    yData_.reset();
    Invalidate();
}

void TChart::SetPanOffset(int pixels) {
    // Clamped to 0..MaxPanOffset; an offset that ends up unchanged causes no repaint.
    pixels = std::clamp(pixels, 0, MaxPanOffset());
    if (pixels == panOffset_) return;
    panOffset_ = pixels;
    Invalidate();
}

void TChart::AddSeries(TLineSeries* series) {
    series_.push_back(series);
    AxisChanged();
}

void TChart::RemoveSeries(TLineSeries* series) {
    std::erase(series_, series);
    AxisChanged();
}

void TChart::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    // std::erase answers the count removed, so only a freed series of this chart makes the ranges
    // recompute.
    if (operation == TOperation::opRemove && std::erase(series_, component)) AxisChanged();
}

std::pair<double, double> TChart::XRange() {
    // A manual axis takes Minimum and Maximum, widened if they are equal; only the automatic range
    // is cached.
    if (!bottomAxis_.Automatic) return Widened(bottomAxis_.Minimum, bottomAxis_.Maximum);
    if (!xData_) xData_ = XDataRange();
    return *xData_;
}

std::pair<double, double> TChart::YRange() {
    if (!leftAxis_.Automatic) return Widened(leftAxis_.Minimum, leftAxis_.Maximum);
    if (!yData_) yData_ = YDataRange();
    return *yData_;
}

std::pair<double, double> TChart::XDataRange() const {
    double lo = INFINITY, hi = -INFINITY;
    for (const TLineSeries* s : series_) {
        if (!s->Active() || s->Count() == 0) continue;
        // In a sorted series the first and last x are the extremes; an unsorted one is scanned in
        // full.
        if (s->XSorted()) {
            lo = std::min(lo, s->XValue(0));
            hi = std::max(hi, s->XValue(s->Count() - 1));
            continue;
        }
        for (int i = 0; i < s->Count(); ++i) {
            lo = std::min(lo, s->XValue(i));
            hi = std::max(hi, s->XValue(i));
        }
    }
    // With no active points the axis shows 0..1.
    if (lo > hi) return {0, 1};
    return Widened(lo, hi);
}

std::pair<double, double> TChart::YDataRange() const {
    double lo = INFINITY, hi = -INFINITY;
    for (const TLineSeries* s : series_) {
        if (!s->Active()) continue;
        const auto [low, high] = s->YExtremes(0, s->Count() - 1);
        lo = std::min(lo, low);
        hi = std::max(hi, high);
    }
    if (lo > hi) return {0, 1};
    return Widened(lo, hi);
}

// Title on top, the left axis's title over its labels, the bottom axis's
// labels and title below, the legend at the right.
TRect TChart::PlotRect() {
    const int line = std::abs(Font()->Height()) + 6;
    int left = 8;
    for (const Label& l : YLabels()) left = std::max(left, TextWidthOf(Font(), Utf8ToWide(l.text)) + 12);
    int top = 6 + (title_.empty() ? 0 : line) + (leftAxis_.Title.empty() ? 0 : line);
    int right = Width() - 16;
    if (legendVisible_) {
        for (const TLineSeries* s : series_)
            if (s->ShowInLegend())
                right = std::min(right, Width() - 28 - TextWidthOf(Font(), Utf8ToWide(s->Title())) - 24);
    }
    const int bottom = Height() - 6 - line - (bottomAxis_.Title.empty() ? 0 : line);
    return TRect{left, top + 4, std::max(left + 1, right), std::max(top + 5, bottom)};
}

// YLabels needs the plot's height but PlotRect needs the labels' width:
// the labels come from the height the plot has without them, which is all
// they depend on.
std::vector<TChart::Label> TChart::YLabels() {
    const int line = std::abs(Font()->Height()) + 6;
    // 10 is PlotRect's 6 plus the 4 it adds to its top, so both agree on the plot's height.
    const int top = 10 + (title_.empty() ? 0 : line) + (leftAxis_.Title.empty() ? 0 : line);
    const int bottom = Height() - 6 - line - (bottomAxis_.Title.empty() ? 0 : line);
    const int h = std::max(1, bottom - top);
    const auto [lo, hi] = YRange();
    // About one label per 30 pixels: for h = 300 and a range 0..97 the raw step is 9.7, NiceStep
    // makes it 10, and labels run 0, 10, ... 90.
    const double step = NiceStep((hi - lo) / std::max(1, h / 30));
    std::vector<Label> labels;
    const double first = std::ceil(lo / step) * step;
    for (int i = 0; i <= h / 10 + 1; ++i) {
        const double v = first + i * step;
        // The small tolerance keeps a label whose value rounding put a hair above hi.
        if (v > hi + step * 1e-9) break;
        const int pos = bottom - ToPixel((v - lo) / (hi - lo) * h);
        labels.push_back({pos, step >= 1 ? IntToStr(std::llround(v)) : FloatToStr(v)});
    }
    return labels;
}

int TChart::AxisLength() {
    const TRect plot = PlotRect();
    // Start and end positions are percents of the plot's width: a 500-pixel plot with 0 and 300
    // gives a 1500-pixel axis.
    return ToPixel(plot.Width() * (bottomAxis_.EndPosition - bottomAxis_.StartPosition) / 100.0);
}

int TChart::MaxPanOffset() {
    const TRect plot = PlotRect();
    const int start = ToPixel(plot.Width() * bottomAxis_.StartPosition / 100.0);
    // How far the axis reaches past the plot's right edge: with start 0, length 1500 and width
    // 500, the pan can go to 1000.
    return std::max(0, start + AxisLength() - plot.Width());
}

int TChart::XToPixel(double x) {
    const TRect plot = PlotRect();
    const auto [lo, hi] = XRange();
    // Panning moves the axis's start left by panOffset_ pixels.
    const double start = plot.left + plot.Width() * bottomAxis_.StartPosition / 100.0 - panOffset_;
    return ToPixel(start + (x - lo) / (hi - lo) * AxisLength());
}

double TChart::PixelToX(int px) {
    const TRect plot = PlotRect();
    const auto [lo, hi] = XRange();
    const double start = plot.left + plot.Width() * bottomAxis_.StartPosition / 100.0 - panOffset_;
    // The inverse of XToPixel; max(1, ...) keeps a zero-length axis from dividing by zero.
    return lo + (px - start) / std::max(1, AxisLength()) * (hi - lo);
}

// Clamped to the data range for when the axis does not reach the plot's edges.
double TChart::VisibleXMin() { return std::max(XRange().first, PixelToX(PlotRect().left)); }
double TChart::VisibleXMax() { return std::min(XRange().second, PixelToX(PlotRect().right)); }

int TChart::YToPixel(double y) {
    const TRect plot = PlotRect();
    const auto [lo, hi] = YRange();
    return ToPixel(plot.bottom - (y - lo) / (hi - lo) * plot.Height());
}

std::vector<TChart::Label> TChart::XLabels() {
    const TRect plot = PlotRect();
    const double lo = VisibleXMin(), hi = VisibleXMax();
    std::vector<Label> labels;
    // Also returns nothing when either end is NaN.
    if (!(lo <= hi)) return labels;
    const auto [axisLo, axisHi] = XRange();
    const double perPixel = (axisHi - axisLo) / std::max(1, AxisLength());
    // The axis's Increment if set, else a round step near 100 pixels.
    double step = bottomAxis_.Increment > 0 ? bottomAxis_.Increment : NiceStep(perPixel * 100);
    // The width of the first label stands for all of them.
    const int labelWidth = TextWidthOf(Font(), Utf8ToWide(AxisLabel(bottomAxis_, lo, step))) + 12;
    // Steps that would crowd the labels widen by whole multiples, ones that
    // divide an hour or a day where they can, so labels stay on round times.
    const double room = labelWidth * perPixel;
    // Multiples that fit minutes, hours and the 1440 minutes of a day: with a one-minute step and
    // labels needing 25 minutes of room, k goes up to 30 and labels fall on half hours.
    static constexpr int kMultiples[] = {1,  2,  3,  4,   5,   6,   10,  12,  15,
                                         20, 30, 60, 120, 180, 240, 360, 720, 1440};
    double k = 1;
    for (int m : kMultiples) {
        k = m;
        if (step * k >= room) break;
    }
    while (step * k < room) k *= 2;
    step *= k;
    // The small bias keeps a lo already on a step from being rounded up to the next.
    const double first = std::ceil(lo / step - 1e-9) * step;
    // No more labels than fit across the plot, plus two.
    const int most = plot.Width() / std::max(1, labelWidth) + 2;
    for (int i = 0; i < most; ++i) {
        const double v = first + i * step;
        if (v > hi + step * 1e-9) break;
        labels.push_back({XToPixel(v), AxisLabel(bottomAxis_, v, step)});
    }
    return labels;
}

std::vector<String> TChart::BottomLabels() {
    std::vector<String> texts;
    for (const Label& l : XLabels()) texts.push_back(l.text);
    return texts;
}

void TChart::PaintSeries(HDC dc, const TLineSeries& s, const TRect& plot) {
    if (!s.Active() || s.Count() == 0) return;
    // Plain names, not bindings: the lambdas below capture them.
    const std::pair<double, double> xRange = XRange(), yRange = YRange();
    const double xLo = xRange.first, xHi = xRange.second, yLo = yRange.first, yHi = yRange.second;
    const double start = plot.left + plot.Width() * bottomAxis_.StartPosition / 100.0 - panOffset_;
    // Pixels per unit of x and of y.
    const double xScale = AxisLength() / (xHi - xLo), yScale = plot.Height() / (yHi - yLo);
    auto px = [&](int i) { return ToPixel(start + (s.XValue(i) - xLo) * xScale); };
    auto py = [&](int i) { return ToPixel(plot.bottom - (s.YValue(i) - yLo) * yScale); };

    int first = 0, last = s.Count() - 1;
    if (s.XSorted()) {
        // From the point before the plot's left edge to the one after its right edge.
        const double leftX = xLo + (plot.left - start) / xScale, rightX = xLo + (plot.right - start) / xScale;
        const std::vector<double>& xs = s.XValues();
        // The last point before the left edge and the first after the right edge are kept, so
        // lines run into and out of the plot rather than stopping short at its edges.
        const auto begin = static_cast<int>(std::lower_bound(xs.begin(), xs.end(), leftX) - xs.begin());
        const auto end = static_cast<int>(std::upper_bound(xs.begin(), xs.end(), rightX) - xs.begin());
        first = std::max(0, begin - 1);
        last = std::min(s.Count() - 1, end);
    }
    // Points on one pixel column become its first, lowest, highest and last
    // point: the same picture, at most four points a column. In time order
    // a column's points lie together: its end is found by halving and their
    // extremes from the series' blocks, so a repaint costs the plot's width,
    // not the points.
    scratch_.clear();
    // An unsorted series keeps j = i + 1, so each point stays one vertex.
    for (int i = first; i <= last;) {
        const int x = px(i);
        int j = i + 1;
        if (s.XSorted()) {
            // px(lo) is on the column, px(hi) past it (or hi past the last).
            int lo = i, hi = i + 1;
            // Doubling the reach from i: for a column holding points i..i+10, hi tries i+1, i+2,
            // i+4, i+8 and i+16, then halving between i+8 and i+16 settles on i+11.
            for (int step = 1; hi <= last && px(hi) == x;) {
                lo = hi;
                step *= 2;
                // hi never goes past last + 1, where the loop stops without calling px.
                hi = i + std::min(step, last + 1 - i);
            }
            while (hi - lo > 1) {
                const int mid = lo + (hi - lo) / 2;
                (px(mid) == x ? lo : hi) = mid;
            }
            j = hi;
        }
        const int y0 = py(i);
        scratch_.push_back({x, y0});
        if (j > i + 1) {
            // A higher value is a higher pixel: the lowest pixel is the highest value's.
            const auto [low, high] = s.YExtremes(i, j - 1);
            const int top = ToPixel(plot.bottom - (high - yLo) * yScale);
            const int bottom = ToPixel(plot.bottom - (low - yLo) * yScale);
            const int yLast = py(j - 1);
            // Each vertex is added only when it differs from the pixel before it, so a flat column
            // adds none.
            if (top != y0) scratch_.push_back({x, top});
            if (bottom != top) scratch_.push_back({x, bottom});
            if (yLast != bottom) scratch_.push_back({x, yLast});
        }
        i = j;
    }
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToColorRef(s.SeriesColor()));
    HPEN old = SelectObject(dc, pen);
    // A lone point is drawn as a pixel, since Polyline draws nothing with fewer than two points.
    if (scratch_.size() == 1)
        SetPixel(dc, scratch_[0].x, scratch_[0].y, ColorToColorRef(s.SeriesColor()));
    else
        Polyline(dc, scratch_.data(), static_cast<int>(scratch_.size()));
    // The old pen is selected back before the new one is deleted, since a pen still selected in
    // the DC is not freed.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void TChart::Paint() {
    // A resize or smaller data can lower the largest offset, so the offset is clamped again before
    // drawing.
    panOffset_ = std::clamp(panOffset_, 0, MaxPanOffset());
    HDC dc = Canvas()->Handle();
    const TRect client = ClientRect();
    FillColor(dc, client, Color());
    const TRect plot = PlotRect();
    const int line = std::abs(Font()->Height()) + 6;
    TFont* font = Font();

    int top = 6;
    if (!title_.empty()) {
        DrawCaption(dc, font, title_, TRect{0, top, client.right, top + line}, kLineText | DT_CENTER,
                    titleColor_);
        top += line;
    }
    if (!leftAxis_.Title.empty())
        DrawCaption(dc, font, leftAxis_.Title, TRect{4, top, client.right, top + line}, kLineText | DT_LEFT,
                    leftAxis_.TitleColor);
    if (!bottomAxis_.Title.empty())
        DrawCaption(dc, font, bottomAxis_.Title,
                    TRect{plot.left, client.bottom - 4 - line, plot.right, client.bottom - 4},
                    kLineText | DT_CENTER, bottomAxis_.TitleColor);

    FillColor(dc, plot, clWhite);
    HPEN grid = CreatePen(PS_SOLID, 1, ColorToColorRef(clSilver));
    HPEN axis = CreatePen(PS_SOLID, 1, ColorToColorRef(clBlack));
    HPEN old = SelectObject(dc, grid);
    for (const Label& l : YLabels()) {
        MoveToEx(dc, plot.left, l.pos, nullptr);
        LineTo(dc, plot.right, l.pos);
        DrawCaption(dc, font, l.text, TRect{0, l.pos - line / 2, plot.left - 6, l.pos + line / 2},
                    kLineText | DT_RIGHT, clBlack);
    }
    for (const Label& l : XLabels()) {
        // Panning can put labels outside the plot; they are skipped.
        if (l.pos < plot.left || l.pos > plot.right) continue;
        MoveToEx(dc, l.pos, plot.top, nullptr);
        LineTo(dc, l.pos, plot.bottom);
        const int w = TextWidthOf(font, Utf8ToWide(l.text));
        DrawCaption(dc, font, l.text,
                    TRect{l.pos - w / 2 - 2, plot.bottom + 4, l.pos + w / 2 + 2, plot.bottom + 4 + line},
                    kLineText | DT_CENTER, clBlack);
    }
    SelectObject(dc, axis);
    MoveToEx(dc, plot.left, plot.top, nullptr);
    LineTo(dc, plot.left, plot.bottom);
    LineTo(dc, plot.right, plot.bottom);
    SelectObject(dc, old);
    DeleteObject(grid);
    DeleteObject(axis);

    const int saved = SaveDC(dc);
    // The +1 keeps lines on the plot's right and bottom edges, and series lines are cut off at the
    // plot.
    IntersectClipRect(dc, plot.left, plot.top, plot.right + 1, plot.bottom + 1);
    for (const TLineSeries* s : series_) PaintSeries(dc, *s, plot);
    RestoreDC(dc, saved);

    if (!legendVisible_) return;
    int y = plot.top;
    for (const TLineSeries* s : series_) {
        if (!s->ShowInLegend()) continue;
        // A 16 by 2 pixel bar of the series' colour, then its title, one line per series.
        const TRect mark{plot.right + 12, y + line / 2 - 1, plot.right + 28, y + line / 2 + 1};
        FillColor(dc, mark, s->SeriesColor());
        DrawCaption(dc, font, s->Title(), TRect{mark.right + 4, y, client.right, y + line},
                    kLineText | DT_LEFT, clBlack);
        y += line;
    }
}

void TChart::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    // Panning starts only with the left button and panning allowed; the press point and the offset
    // at press are kept for the drag.
    if (button != mbLeft || !allowPanning_) return;
    dragFrom_ = x;
    dragOffset_ = panOffset_;
    SetMouseCapture(true);
}

void TChart::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    // Dragging right by d pixels lowers the offset by d, so the plot follows the mouse.
    if (dragFrom_) SetPanOffset(dragOffset_ - (x - *dragFrom_));
}

void TChart::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The final offset is applied before the drag ends and the mouse is released.
    if (button == mbLeft && dragFrom_) {
        SetPanOffset(dragOffset_ - (x - *dragFrom_));
        dragFrom_.reset();
        SetMouseCapture(false);
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

}  // namespace tarvel
