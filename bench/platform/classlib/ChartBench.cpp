// The chart's repaint with a month of readings: 100 k, 1 M and 2.6 M points
// (a reading a second for 30 days) over 30 days, the whole month in the
// plot's width and stretched ten times and panned, beside the anchor of the
// same picture drawn as a line through every point, in the same run. A
// repaint must stay within a frame (16 ms) however many points there are.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/classlib/Chart.h"
#include "platform/classlib/StdCtrls_Draw.h"
#include "platform/classlib/testing/UiDriver.h"

namespace tarvel {
namespace {

constexpr double kDays = 30;

struct ChartWindow {
    TUiDriver ui;
    TForm* form = new TForm(Application);
    TChart* chart = new TChart(form);
    TLineSeries* series = new TLineSeries(form);

    ChartWindow(int64_t points, double endPosition) {
        form->SetBounds(0, 0, 1000, 600);
        chart->SetParent(form);
        chart->SetAlign(alClient);
        chart->SetTitle("BATT");
        chart->LeftAxis().Title = "VALUE（mV）";
        chart->SetLegendVisible(false);
        TChartAxis& bottom = chart->BottomAxis();
        bottom.IsDateTime = true;
        bottom.DateTimeFormat = "YYYY-MM-DD HH:MM";
        bottom.Increment = kDateTimeOneHour;
        bottom.EndPosition = endPosition;
        series->SetParentChart(chart);
        const TDateTime first = EncodeDate(2024, 3, 1);
        for (int64_t i = 0; i < points; ++i)
            series->AddXY(first + static_cast<double>(i) * kDays / static_cast<double>(points),
                          3600 + 300 * std::sin(static_cast<double>(i) / (static_cast<double>(points) / 60)) +
                              static_cast<double>(i * 7919 % 23));
        form->Show();
        ui.RunUntilIdle();
        chart->SetPanOffset(chart->PlotRect().Width() * 4);
    }
    ~ChartWindow() { delete form; }
};

void BM_ChartRepaint(benchmark::State& state) {
    ChartWindow window(state.range(0), static_cast<double>(state.range(1)));
    for (auto _ : state) {
        window.chart->Invalidate();
        window.chart->Repaint();
    }
    state.counters["points"] = static_cast<double>(window.series->Count());
}

// The anchor: the points of the visible range mapped to pixels and drawn as
// one line through every one of them, as the chart drew before it reduced
// them, into a picture of the chart's size.
void BM_ChartEveryPointDrawn(benchmark::State& state) {
    ChartWindow window(state.range(0), static_cast<double>(state.range(1)));
    TChart& chart = *window.chart;
    const TLineSeries& series = *window.series;
    const TRect plot = chart.PlotRect();
    const auto [xLo, xHi] = chart.XRange();
    const auto [yLo, yHi] = chart.YRange();
    const TChartAxis& bottom = chart.BottomAxis();
    const double length = std::lround(plot.Width() * (bottom.EndPosition - bottom.StartPosition) / 100.0);
    const double start = plot.left + plot.Width() * bottom.StartPosition / 100.0 - chart.PanOffset();
    const double xScale = length / (xHi - xLo), yScale = plot.Height() / (yHi - yLo);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, chart.ClientWidth(), chart.ClientHeight());
    HBITMAP oldBitmap = SelectObject(dc, bitmap);
    IntersectClipRect(dc, plot.left, plot.top, plot.right + 1, plot.bottom + 1);
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToColorRef(clRed));
    HPEN oldPen = SelectObject(dc, pen);
    std::vector<TPoint> points;
    for (auto _ : state) {
        FillColor(dc, chart.ClientRect(), clWhite);
        const std::vector<double>& xs = series.XValues();
        const auto first = std::lower_bound(xs.begin(), xs.end(), xLo + (plot.left - start) / xScale);
        const auto last = std::upper_bound(xs.begin(), xs.end(), xLo + (plot.right - start) / xScale);
        points.clear();
        for (auto x = first == xs.begin() ? first : first - 1; x != xs.end() && x <= last; ++x) {
            const auto i = static_cast<int>(x - xs.begin());
            points.push_back(
                {static_cast<int>(std::lround(start + (*x - xLo) * xScale)),
                 static_cast<int>(std::lround(plot.bottom - (series.YValue(i) - yLo) * yScale))});
        }
        // One line, in pieces that the drawing takes, each starting where the last ended.
        constexpr size_t kPiece = 100000;
        for (size_t from = 0; from + 1 < points.size(); from += kPiece - 1)
            Polyline(dc, points.data() + from, static_cast<int>(std::min(kPiece, points.size() - from)));
    }
    state.counters["drawn_points"] = static_cast<double>(points.size());
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t points : {100000, 1000000, 2592000})
        for (int64_t end : {100, 1000}) b->Args({points, end});
}
BENCHMARK(BM_ChartRepaint)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartEveryPointDrawn)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvel
