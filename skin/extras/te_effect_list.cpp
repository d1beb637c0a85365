/*
 * Builds the built-in transition procedures and the table that names them. Most procedures draw a
 * shape that grows with a progress p from 0 to 100 into a byte-per-cell alpha mask, writing only
 * the cells the shape covers. Slide variants write 255, Fade variants write the progress as an
 * alpha, and Smooth variants grade the alpha over the shape's rings so its front is soft. Many In
 * effects are their Out partner drawn at 100-p and then inverted. Two procedures fill slide cells
 * with a source position instead, two compose frames on bitmaps, and BuiltInEffects hands out the
 * whole table.
 */
#include "skin/extras/te_effect_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "skin/core/te_bitmap.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

// Every cell gets the same alpha, the progress scaled from 0..100 to 0..255: p=20 gives 51. At p=0
// the mask keeps what it had.
void FadeProc(uint8_t* mask, int width, int height, uint8_t progress) {
    if (progress == 0) return;
    const auto alpha = static_cast<uint8_t>(std::nearbyint(progress / 100.0 * 255));
    std::fill(mask, mask + static_cast<ptrdiff_t>(width) * height, alpha);
}

namespace {

// Halves go to the even neighbour.
int Rnd(double v) { return static_cast<int>(std::nearbyint(v)); }

// The flat fade alpha of the other procedures: p=40 gives 102.
uint8_t FadeAlpha(int p) { return static_cast<uint8_t>(MulDiv(p, 255, 100)); }

// A leading edge that is soft while the part behind it turns opaque: ring k
// of n+1, innermost first.
uint8_t SmoothAlpha(int p, int k, double step) {
    // At p=100 every ring is opaque, so the last frame shows all of the new picture. Otherwise
    // ring k gets 2p - k·step percent, clamped. With step = 2p/n, ring 0 sits at 2p percent
    // (opaque from p=50) and ring n at 0. Example: p=20, n=8 gives step 5, so ring 0 is 40% (102),
    // ring 4 is 20% (51) and ring 8 is 0.
    if (p == 100) return 255;
    const int a = MulDiv(Rnd(2.0 * p - k * step), 255, 100);
    return static_cast<uint8_t>(std::clamp(a, 0, 255));
}
// With no band yet (n=0) the step is 2p, so ring 0 still gets 2p percent and nothing divides by
// zero.
double SmoothStep(int p, int n) { return n == 0 ? 2.0 * p : 2.0 * p / n; }

// A small generator of the effects' own: the scattering effects seed it with
// the grid's size on every frame and so pick the same cells each time,
// without disturbing anyone else's randomness.
class TEffectRandom {
public:
    // The state keeps all 64 bits between calls; equal seeds give equal sequences.
    explicit TEffectRandom(uint32_t seed) : state_(seed) {}
    // 0..range-1; 0 for an empty range.
    int Next(int range) {
        // A 64-bit linear congruential step. The top 32 bits times range, shifted down 32, fall in
        // 0..range-1: top bits at half their span with range 10 give 5. A negative range counts as
        // 0.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>(((state_ >> 32) * static_cast<uint64_t>(std::max(range, 0))) >> 32);
    }

private:
    uint64_t state_;
};

// The mask with the grid's size; cells off the grid are left alone.
struct TGrid {
    // Row-major, w bytes per row, one byte per cell.
    uint8_t* mask;
    int w;
    int h;

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void Plot(int x, int y, uint8_t a) const {
        if (Inside(x, y)) mask[static_cast<ptrdiff_t>(y) * w + x] = a;
    }
    // The centre cell rounded down, the longer side, and the diagonal exact and rounded. A 30x40
    // grid gives X=15, Y=20, M=40, E=50, D=50.
    int X() const { return w / 2; }
    int Y() const { return h / 2; }
    int M() const { return std::max(w, h); }
    double E() const { return std::sqrt(double(w) * w + double(h) * h); }
    int D() const { return Rnd(E()); }

    // A Bresenham walk that plots both ends.
    void Line(int x0, int y0, int x1, int y1, uint8_t a) const {
        // The first pass only loads the error accumulators; from then on the longer axis steps on
        // every pass, so the end is reached on the last pass. Example: (0,0) to (3,0) plots x=0,
        // then 1, 2, 3. A cell is plotted only after a step, so a line of length 0 plots its one
        // cell once.
        Plot(x0, y0, a);
        const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0), len = std::max(dx, dy);
        const int sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
        int ex = 0, ey = 0, x = x0, y = y0;
        for (int i = 0; i <= len; ++i) {
            bool stepped = false;
            ex += dx;
            if (ex > len) {
                ex -= len;
                x += sx;
                stepped = true;
            }
            ey += dy;
            if (ey > len) {
                ey -= len;
                y += sy;
                stepped = true;
            }
            if (stepped) Plot(x, y, a);
        }
    }
    // Straight lines plot what the walk would, without walking off the grid.
    void Row(int y, int x0, int x1, uint8_t a) const {
        // The span is clamped to the grid and written with one memset; a reversed span, or one
        // wholly off the grid, writes nothing.
        if (y < 0 || y >= h) return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, w - 1);
        if (x0 <= x1) std::memset(mask + static_cast<ptrdiff_t>(y) * w + x0, a, size_t(x1 - x0 + 1));
    }
    // The rows are clamped to the grid; a column off the grid writes nothing.
    void Column(int x, int y0, int y1, uint8_t a) const {
        if (x < 0 || x >= w) return;
        for (int y = std::max(y0, 0); y <= std::min(y1, h - 1); ++y)
            mask[static_cast<ptrdiff_t>(y) * w + x] = a;
    }
    // A midpoint ring; rings of radius 0 to r together fill a disc.
    void Ring(int cx, int cy, int r, uint8_t a) const {
        // Each octant point is plotted together with the cell one further out (t and t+1). The
        // ring is therefore two cells thick, which lets neighbouring radii meet without gaps.
        // Radius 0 plots the centre and its outer neighbours.
        int x = 0, y = r, d = 3 - 2 * r;
        auto octants = [&](int px, int py) {
            for (int t : {px, px + 1}) {
                Plot(cx + t, cy + py, a);
                Plot(cx - t, cy + py, a);
                Plot(cx + t, cy - py, a);
                Plot(cx - t, cy - py, a);
            }
            for (int t : {py, py + 1}) {
                Plot(cx + t, cy + px, a);
                Plot(cx - t, cy + px, a);
                Plot(cx + t, cy - px, a);
                Plot(cx - t, cy - px, a);
            }
        };
        // The walk covers one octant from (0,r) until x meets y. A negative decision keeps y;
        // otherwise y drops by one.
        while (x < y) {
            octants(x, y);
            if (d < 0) {
                d += 4 * x + 6;
            } else {
                d += 4 * (x - y) + 10;
                --y;
            }
            ++x;
        }
        // The 45-degree point, drawn only when x lands exactly on y.
        if (x == y) octants(x, y);
    }
};

// Proportions that keep a growing shape in the grid's aspect: the step
// across and the step down per ring.
struct TAspect {
    double across;
    double down;
};
// The longer side steps by 1 per ring and the shorter by its ratio: 200x100 gives across 1, down
// 0.5, and 100x200 gives across 0.5, down 1. A square gets 1 and 1 in either branch.
TAspect AspectOf(int w, int h, bool squareIsWide = false) {
    if (h < w || (squareIsWide && h == w)) return {1.0, double(h) / w};
    return {double(w) / h, 1.0};
}

// ---- complements: an In effect is its Out partner run backwards ------------------------------

void ComplementFade(uint8_t* mask, int count, int p) {
    // Cells the Out shape reached turn transparent and every other cell takes the current fade
    // alpha.
    const uint8_t a = FadeAlpha(p);
    for (int i = 0; i < count; ++i) mask[i] = mask[i] ? 0 : a;
}
void ComplementSlide(uint8_t* mask, int count) {
    // Any nonzero cell becomes 0 and every zero cell 255.
    for (int i = 0; i < count; ++i) mask[i] = mask[i] ? 0 : 255;
}
void ComplementSmooth(uint8_t* mask, int count) {
    // An exact inversion, so a soft edge's gradient runs the other way.
    for (int i = 0; i < count; ++i) mask[i] = static_cast<uint8_t>(255 - mask[i]);
}

// How a shape's cells get their alpha: 255 at once (slide), the progress as an alpha (fade), or a
// gradient over its rings (smooth).
enum TAlphaMode { amSlide, amFade, amSmooth };

using TMaskFn = void (*)(uint8_t*, int, int, uint8_t);

// The Out shape is drawn at 100-p and the result is inverted in the chosen mode, so p=30 draws the
// Out shape at 70. In fade mode the alpha follows p itself. At p=100 the guarded Out procedures
// draw nothing, and the inversion turns cells still at 0 fully opaque.
template <TMaskFn Out, TAlphaMode Mode>
void ComplementOf(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    Out(mask, w, h, static_cast<uint8_t>(100 - p));
    const int count = w * h;
    switch (Mode) {
        case amSlide: ComplementSlide(mask, count); break;
        case amFade: ComplementFade(mask, count, p); break;
        case amSmooth: ComplementSmooth(mask, count); break;
    }
}

// In fade mode p=60 gives 153.
uint8_t FlatAlpha(TAlphaMode mode, int p) { return mode == amSlide ? 255 : FadeAlpha(p); }

// ---- diagonals --------------------------------------------------------------------------------

void SmoothDiagonal(uint8_t* mask, int w, int h, uint8_t p) {
    // Ring k is the line from (0, k·down) on the left edge to (k·across, 0) on the top edge, so
    // the front sweeps out from the top-left corner. The ring count reaches 2.5 diagonals at
    // p=100. Example: a 30x40 grid at p=40 has n=50 rings with step 1.6.
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const int n = MulDiv(p, Rnd(2.5 * g.E()), 100);
    const TAspect s = AspectOf(w, h);
    const double step = SmoothStep(p, n);
    for (int k = 0; k <= n; ++k) g.Line(0, Rnd(k * s.down), Rnd(k * s.across), 0, SmoothAlpha(p, k, step));
}

// Two soft fronts from opposite corners: towards the middle (in) or away
// from the diagonal (out).
template <bool In>
void SmoothDiagonalBand(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const int b = MulDiv(g.D(), p, 100);
    // A small grid or an early frame gives no band yet: one line at full strength.
    const double step = (b == 0 ? 2.0 * p : 2.0 * p / b) / 2;
    const TAspect s = AspectOf(w, h, true);
    // The halved step brings the alpha to 0 at ring 2b, the band's outer edge, but the rings stop
    // at M-1. A 30x40 grid at p=50 has b=25, so 2b=50 is cut to 39.
    const int limit = std::min(2 * b, g.M() - 1);
    for (int k = 0; k <= limit; ++k) {
        const uint8_t a = SmoothAlpha(p, k, step);
        const int fk = Rnd(k * s.across), gk = Rnd(k * s.down);
        // In: short lines start at the bottom-left and top-right corners and move inwards as k
        // grows. Out: both lines start on the diagonal from bottom-left to top-right and move
        // apart towards the other two corners.
        if (In) {
            g.Line(0, h - 1 - gk, fk, h - 1, a);
            g.Line(w - fk, 0, w - 1, gk, a);
        } else {
            g.Line(0, h - 1 - gk, w - fk, 0, a);
            g.Line(fk, h - 1, w - 1, gk, a);
        }
    }
}

// Walks two counters from 0 to their ends together: the farther one steps
// every time, the other until it has arrived.
template <class F>
void WalkPair(int endA, int endB, F&& draw) {
    // Ends 4 and 2 give the pairs (0,0), (1,1), (2,2), (3,2), (4,2).
    for (int t = 0; t <= std::max(endA, endB); ++t) draw(std::min(t, endA), std::min(t, endB));
}

template <TAlphaMode Mode>
void FlatDiagonal(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // Both ends run to twice p% of their side. At p=100 the last line joins (0, 2(h-1)) and
    // (2(w-1), 0) and passes through the bottom-right cell, so the grid is covered; Plot drops the
    // parts off the grid.
    const int c = MulDiv(w - 1, p, 100), d = MulDiv(h - 1, p, 100);
    WalkPair(2 * d, 2 * c, [&](int k, int l) { g.Line(0, k, l, 0, a); });
}

template <TAlphaMode Mode>
void FlatDiagonalIn(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // At p=100, l reaches h-1 and m reaches w-1, so both lines of the last pair lie on the
    // diagonal from top-left to bottom-right and the two halves meet.
    const int down = Rnd(p / 100.0 * (h - 1)), across = Rnd(p / 100.0 * (w - 1));
    WalkPair(down, across, [&](int l, int m) {
        g.Line(0, h - 1 - l, m, h - 1, a);
        g.Line(w - 1 - m, 0, w - 1, l, a);
    });
}

template <TAlphaMode Mode>
void FlatDiagonalOut(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // Both lines start on the diagonal from top-left to bottom-right and move apart, one towards
    // the bottom-left corner and one towards the top-right.
    const int down = Rnd(p / 100.0 * (h - 1)), across = Rnd(p / 100.0 * (w - 1));
    // The upper line starts as far along the top edge as the lower one
    // starts down the left edge, and aims one cell past the right edge.
    WalkPair(down, across, [&](int l, int k) {
        g.Line(0, l, w - 1 - k, h - 1, a);
        g.Line(l, 0, w, h - k, a);
    });
}

// ---- rows -------------------------------------------------------------------------------------

void SmoothDown(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    // Rows fill from the top, and the band runs to 1.5·h at p=100, so the soft edge travels past
    // the bottom. Example: h=40 at p=50 gives n=30 and step 100/30, with row 0 at 255 and row 30
    // at 0.
    const int n = MulDiv(Rnd(1.5 * h), p, 100);
    const double step = SmoothStep(p, n);
    for (int k = 0; k <= n; ++k) g.Row(k, 0, w - 1, SmoothAlpha(p, k, step));
}

template <bool In>
void SmoothRows(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    // In moves rows inwards from the top and bottom edges; Out moves them from the middle row
    // outwards. Rings stop at the middle row Y even when n is larger, so h=40 (n up to 32, Y=20)
    // draws at most 21 pairs.
    const int n = MulDiv(Rnd(0.8 * h), p, 100), y = g.Y();
    const double step = SmoothStep(p, n);
    for (int k = 0; k <= std::min(n, y); ++k) {
        const uint8_t a = SmoothAlpha(p, k, step);
        g.Row(In ? k : y - k, 0, w - 1, a);
        g.Row(In ? h - 1 - k : y + k, 0, w - 1, a);
    }
}

template <TAlphaMode Mode>
void FlatDown(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // The rows from 0 to p% of h-1 are filled, so row 0 at least once p > 0. Example: h=41 at p=50
    // fills rows 0..20.
    for (int y = 0; y <= MulDiv(p, h - 1, 100); ++y) g.Row(y, 0, w - 1, a);
}

template <TAlphaMode Mode>
void FlatIn(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // The reach is p% of h/2, measured from each edge. Example: h=41 at p=100 gives reach 20, so
    // rows 0..20 and 20..40 meet at the middle row.
    const int reach = MulDiv(p, h / 2, 100);
    for (int k = 0; k <= reach; ++k) {
        g.Row(h - 1 - k, 0, w - 1, a);
        g.Row(k, 0, w - 1, a);
    }
}

template <TAlphaMode Mode>
void FlatOut(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // Rows spread both ways from Y=h/2, and Row drops those off the grid. Example: h=40 at p=100
    // gives rows 0..40, the last one off the grid.
    const int reach = MulDiv(p, h / 2, 100), y = g.Y();
    for (int k = 0; k <= reach; ++k) {
        g.Row(y - k, 0, w - 1, a);
        g.Row(y + k, 0, w - 1, a);
    }
}

// ---- crosses and rectangles -------------------------------------------------------------------

void SmoothCrossOut(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const int n = MulDiv(p, Rnd(2.5 * g.M()), 100) / 2, X = g.X(), Y = g.Y();
    const TAspect s = AspectOf(w, h);
    const double step = SmoothStep(p, n);
    for (int k = 0; k <= n; ++k) {
        const uint8_t alpha = SmoothAlpha(p, k, step);
        // Ring k's plus reaches a across and b down from the centre, each bar half as thick as its
        // full length. Example: a square grid centred at (20,20) at k=10 gives a vertical bar x
        // 15..25, y 10..30 and a horizontal bar x 10..30, y 15..25.
        const int a = Rnd(k * s.across), b = Rnd(k * s.down), a2 = a / 2, b2 = b / 2;
        // The outline of a plus sign, clockwise from the top bar's left end.
        const int corners[12][2] = {{X - a2, Y - b},  {X + a2, Y - b},  {X + a2, Y - b2}, {X + a, Y - b2},
                                    {X + a, Y + b2},  {X + a2, Y + b2}, {X + a2, Y + b},  {X - a2, Y + b},
                                    {X - a2, Y + b2}, {X - a, Y + b2},  {X - a, Y - b2},  {X - a2, Y - b2}};
        for (int i = 0; i < 12; ++i) {
            const int* from = corners[i];
            const int* to = corners[(i + 1) % 12];
            g.Line(from[0], from[1], to[0], to[1], alpha);
        }
    }
}

template <TAlphaMode Mode>
void FlatCrossOut(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // Each bar is a quarter as thick, either side of the centre, as it is long. At p=100, c=2w
    // puts the vertical bar w/2 either side of the centre column, the whole width. Example: a
    // 40x20 grid at p=50 gives a vertical bar on columns 10..30 and a horizontal bar on rows
    // 5..15, each clipped to the grid.
    const int c = MulDiv(p, 2 * w, 100), d = MulDiv(p, 2 * h, 100), X = g.X(), Y = g.Y();
    for (int e = -c / 4; e <= c / 4; ++e) g.Column(X + e, Y - d, Y + d, a);
    for (int k = -d / 4; k <= d / 4; ++k) g.Row(Y + k, X - c, X + c, a);
}

// Nested rectangle outlines from the centre; ring k of n+1.
template <class AlphaOf>
void RectRings(const TGrid& g, int n, AlphaOf alphaOf) {
    // Ring k is the outline k·across either side of the centre column and k·down either side of
    // the centre row. Example: a 40x20 grid (across 1, down 0.5) at ring 10 spans columns 10..30
    // and rows 5..15.
    const TAspect s = AspectOf(g.w, g.h);
    const int X = g.X(), Y = g.Y();
    for (int k = 0; k <= n; ++k) {
        const uint8_t a = alphaOf(k);
        const int m = Rnd(s.down * k), r = Rnd(s.across * k);
        g.Column(X - r, Y - m, Y + m, a);
        g.Row(Y - m, X - r, X + r, a);
        g.Column(X + r, Y - m, Y + m, a);
        g.Row(Y + m, X - r, X + r, a);
    }
}

void SmoothRectOut(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    // The rings run to 0.8·M at p=100, past the edge at M/2, so the whole soft band leaves the
    // grid.
    const int n = MulDiv(p, Rnd(1.6 * g.M()), 100) / 2;
    const double step = SmoothStep(p, n);
    RectRings(g, n, [&](int k) { return SmoothAlpha(p, k, step); });
}

template <TAlphaMode Mode>
void FlatRectOut(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // At p=100, n is M/2, which puts the outermost ring on the grid's edge along the longer side.
    RectRings(g, MulDiv(p, g.M(), 100) / 2, [a](int) { return a; });
}

// ---- scattered cells --------------------------------------------------------------------------

// Marks rnd(W·H·p/100) cells chosen at random, the same ones on every frame
// of a grid and more of them as p grows: the first cells of one shuffle.
template <class Mark>
void ChooseCells(int w, int h, int p, Mark&& mark) {
    // A partial Fisher–Yates shuffle: step t swaps a random cell from positions t..total-1 into
    // place t and marks it. The seed depends only on the grid size, so the cells chosen at one p
    // are a prefix of those at any higher p. Example: 10x10 at p=25 marks 25 cells, and p=30 marks
    // the same 25 plus 5. An empty grid marks nothing, and order keeps its capacity between calls
    // on the same thread.
    const int total = w * h;
    const int count = std::min(total, Rnd(double(total) * p / 100));
    thread_local std::vector<int> order;
    order.resize(static_cast<size_t>(total));
    std::iota(order.begin(), order.end(), 0);
    TEffectRandom random(static_cast<uint32_t>(total));
    for (int t = 0; t < count; ++t) {
        std::swap(order[size_t(t)], order[size_t(t + random.Next(total - t))]);
        mark(order[size_t(t)]);
    }
}

void PixelProc(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    ChooseCells(w, h, p, [mask](int i) { mask[i] = 255; });
}

// The chosen cells take the fade alpha; the others keep theirs.
void PixelFade(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const auto a = static_cast<uint8_t>(Rnd(p / 100.0 * 255));
    ChooseCells(w, h, p, [mask, a](int i) { mask[i] = a; });
}

void PixelLine(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    // One flag per cell, cleared on each call; being thread_local, the lambda reaches it without a
    // capture.
    thread_local std::vector<uint8_t> chosen;
    chosen.assign(static_cast<size_t>(w) * h, 0);
    ChooseCells(w, h, p, [](int i) { chosen[size_t(i)] = 1; });
    // Columns fill from the left up to p% of 2w-1, capped at the last column, so the sweep reaches
    // the right edge at about p=50.
    const int last = std::min(w - 1, Rnd(p / 100.0 * (2 * w - 1)));
    for (int x = 0; x <= last; ++x) {
        // The level falls by 0.1·w/p percent per column and rises with p; p is nonzero here, so
        // the division holds. Example: w=100 at p=50 gives 100% (255) at column 0 and 90% (230) at
        // column 50.
        const int level = std::max(0, Rnd(2.0 * p - x * double(w) * 0.1 / p));
        const auto a = static_cast<uint8_t>(std::min(255, Rnd(level / 100.0 * 255)));
        for (int y = 0; y < h; ++y) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (chosen[i]) mask[i] = a;
        }
    }
}

// Streams pour down from the top edge, each column after a delay of its own
// that its neighbours share roughly.
void Stream(uint8_t* mask, int w, int h, uint8_t p) {
    // Each column's drop starts after a random delay of 0 to 79 steps. The grid size seeds the
    // generator, so every frame of a grid gets the same delays.
    const TGrid g{mask, w, h};
    TEffectRandom random(static_cast<uint32_t>(w * h));
    std::vector<int> drop(static_cast<size_t>(w)), fill(static_cast<size_t>(w), h - 1);
    for (int& q : drop) q = -random.Next(80);
    // Eight in-place passes of a 1-2-1 average blend each delay with its neighbours; pass t leaves
    // t columns untouched at each end.
    for (int t = 1; t <= 8; ++t)
        for (int k = t; k <= w - 1 - t; ++k)
            drop[size_t(k)] = (drop[size_t(k - 1)] + 2 * drop[size_t(k)] + drop[size_t(k + 1)]) / 4;
    // The number of steps reaches h+79 at p=100, enough for the latest drop to fall the whole
    // height. Each step moves every drop down one row and plots it once it is on the grid; at p=0
    // one step still runs.
    const int steps = MulDiv(h + 79, p, 100) + 1;
    for (int s = 0; s < steps; ++s)
        for (int j = 0; j < w; ++j) {
            int& q = drop[size_t(j)];
            // A drop that has passed its column's fill line restarts at the top, and the line
            // moves up one row.
            if (fill[size_t(j)] < q) {
                q = 0;
                --fill[size_t(j)];
            } else {
                if (q >= 0) g.Plot(j, q, 255);
                ++q;
            }
        }
}

// ---- plasma -----------------------------------------------------------------------------------

struct TPlasmaTables {
    std::array<int, 512> sine{}, cosine{}, palette{};
    TPlasmaTables() {
        const double pi = std::acos(-1.0);
        for (int i = 0; i < 512; ++i) {
            // The sine and cosine are scaled to ±256, offset by 256 and wrapped into 0..511, so
            // they can index the tables themselves.
            sine[size_t(i)] = (static_cast<int>(256 * std::sin(2 * pi * i / 512)) + 256) % 512;
            cosine[size_t(i)] = (static_cast<int>(256 * std::cos(2 * pi * i / 512)) + 256) % 512;
        }
        const int control[13] = {255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
        // The palette interpolates linearly between the 13 control values over 511 entries in
        // 16.16 fixed point. An entry within half a step of a control point takes that value
        // outright, and the last entry takes the final control value.
        const int step = 12 * 65536 / 511;
        int position = 0, b = control[0];
        for (int i = 0; i < 511; ++i, position += step) {
            const int at = position >> 16;
            const int a = control[at];
            b = control[std::min(at + 1, 12)];
            const int weightB = position & 0xFFFF, weightA = 65536 - weightB;
            if (step > 2 * weightA)
                palette[size_t(i)] = b;
            else if (step > 2 * weightB)
                palette[size_t(i)] = a;
            else
                palette[size_t(i)] = static_cast<int>((int64_t{a} * weightA + int64_t{b} * weightB) >> 16);
        }
        palette[511] = b;
    }
};

void Plasma(uint8_t* mask, int w, int h, uint8_t p) {
    // Built once, on first use.
    static const TPlasmaTables t;
    // The level is twice the progress on the 0..255 scale, 510 at p=100. A cell's alpha is the
    // level minus its shade, clamped, so low shades open first and every cell is opaque at p=100.
    // Every cell is written, with 0 at p=0.
    const int level = MulDiv(2 * p, 255, 100);
    for (int y = 0; y < h; ++y) {
        // Indices wrap at 512, so the pattern repeats every 512 cells along each axis.
        const int sy = t.sine[size_t(y % 512)], cy = t.cosine[size_t(y % 512)];
        uint8_t* row = mask + static_cast<ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const int shade = t.palette[size_t((t.sine[size_t((x + sy) % 512)] + cy) % 512)];
            row[x] = static_cast<uint8_t>(std::clamp(level - shade, 0, 255));
        }
    }
}

// ---- circles ----------------------------------------------------------------------------------

template <TAlphaMode Mode>
void CircleOut(uint8_t* mask, int w, int h, uint8_t p) {
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // Discs grow from the centre up to half the diagonal, which reaches the corners at p=100.
    // Example: a 30x40 grid (D=50) gives radius 25 at p=100 and 12 at p=50.
    for (int r = 0; r <= MulDiv(g.D(), p, 100) / 2; ++r) g.Ring(g.X(), g.Y(), r, a);
}

template <TAlphaMode Mode>
void CircleIn(uint8_t* mask, int w, int h, uint8_t p) {
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    const int outer = g.D() / 2;
    // The radii run from outer minus p% of D/2 up to outer, so the ring band thickens inwards. At
    // p=100 the inner bound is 0 (25-25 for 30x40) and the disc is full.
    for (int r = outer - MulDiv(g.D(), p, 100) / 2; r <= outer; ++r) g.Ring(g.X(), g.Y(), r, a);
}

template <TAlphaMode Mode>
void CircleCorner(uint8_t* mask, int w, int h, uint8_t p) {
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // The rings are centred on the bottom-left cell, with radii up to p% of the whole diagonal,
    // which reaches the top-right corner at p=100.
    for (int r = 0; r <= MulDiv(g.D(), p, 100); ++r) g.Ring(0, h - 1, r, a);
}

template <bool Centred>
void CircleSmooth(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    // The rings run to 0.9 diagonals from the centre, or 1.5 diagonals from the bottom-left cell.
    // Either way the count goes well beyond the farthest cell, half a diagonal or one diagonal
    // away.
    const int n = MulDiv(Rnd((Centred ? 0.9 : 1.5) * g.E()), p, 100);
    const double step = SmoothStep(p, n);
    for (int r = 0; r <= n; ++r)
        g.Ring(Centred ? g.X() : 0, Centred ? g.Y() : h - 1, r, SmoothAlpha(p, r, step));
}

// ---- diamonds ---------------------------------------------------------------------------------

template <class AlphaOf>
void DiamondRings(const TGrid& g, int n, AlphaOf alphaOf) {
    // Ring k is a rhombus with vertices k·across left and right and k·down above and below the
    // centre, drawn bottom, left, top, right.
    const TAspect s = AspectOf(g.w, g.h);
    const int X = g.X(), Y = g.Y();
    for (int k = 0; k <= n; ++k) {
        const uint8_t a = alphaOf(k);
        const int across = Rnd(k * s.across), down = Rnd(k * s.down);
        g.Line(X, Y + down, X - across, Y, a);
        g.Line(X - across, Y, X, Y - down, a);
        g.Line(X, Y - down, X + across, Y, a);
        g.Line(X + across, Y, X, Y + down, a);
    }
}

template <TAlphaMode Mode>
void FlatDiamondOut(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // The ring count is not halved: at p=100, ring M's edges pass through the grid's corners.
    // Example: a 40x20 grid's ring 40 has vertices 40 across and 20 down, and its edge meets the
    // corner (20,10) from the centre.
    DiamondRings(g, MulDiv(p, g.M(), 100), [a](int) { return a; });
}

void DiamondSmoothOut(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    // The count runs to 1.25·M at p=100, past ring M, which already touches the corners.
    const int n = MulDiv(p, Rnd(2.5 * g.M()), 100) / 2;
    const double step = SmoothStep(p, n);
    DiamondRings(g, n, [&](int k) { return SmoothAlpha(p, k, step); });
}

// ---- fans about the bottom-left corner --------------------------------------------------------

template <TAlphaMode Mode>
void FlatRotate(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    const uint8_t a = FlatAlpha(Mode, p);
    // Lines from the bottom-left cell sweep a fan anticlockwise. While i < h they go to the right
    // edge, bottom first; after that they go to the top edge, from its right end leftwards. At
    // p=100, c=w+h covers the right edge and the whole top edge.
    const int c = MulDiv(w + h, p, 100);
    for (int i = 0; i <= c; ++i) {
        if (i < h)
            g.Line(0, h - 1, w - 1, h - i, a);
        else
            g.Line(0, h - 1, w + i - c, 0, a);
    }
}

void RotateSmooth(uint8_t* mask, int w, int h, uint8_t p) {
    if (p == 0) return;
    const TGrid g{mask, w, h};
    // Unlike FlatRotate, a ring's top-edge end depends only on i, so ring i always lands on the
    // same line. At p=100 the rings past i=w+h aim left of the grid, half of them beyond the
    // sweep.
    const int b = MulDiv(2 * (w + h), p, 100);
    const double step = SmoothStep(p, b);
    for (int i = 0; i <= b; ++i) {
        const uint8_t a = SmoothAlpha(p, i, step);
        if (i < h)
            g.Line(0, h - 1, w - 1, h - i, a);
        else
            g.Line(0, h - 1, w + h - i, 0, a);
    }
}

// ---- where cells take their picture from -----------------------------------------------------

void Interlace(TteSlideCell* cells, int w, int h, uint8_t p) {
    // Even rows read from off cells to the right and odd rows from off cells to the left, and off
    // shrinks from w to 0, so alternate rows slide in from opposite sides. Cells whose source is
    // off the grid are skipped. Example: w=100 at p=75 gives off 25, so cell 10 of an even row
    // reads column 35.
    const int off = MulDiv(100 - p, w, 100);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int from = j % 2 == 0 ? i + off : i - off;
            if (from < 0 || from >= w) continue;
            cells[static_cast<ptrdiff_t>(j) * w + i] = {255, static_cast<int16_t>(from),
                                                        static_cast<int16_t>(j)};
        }
}

void Corner(TteSlideCell* cells, int w, int h, uint8_t p) {
    if (p == 0) return;
    // The top-left block of (e+1)x(c+1) cells reads the bottom-right block of the same size.
    // Example: a 101x51 grid at p=50 gives e=50 and c=25, so cell (0,0) reads (50,25).
    const int e = MulDiv(w - 1, p, 100), c = MulDiv(h - 1, p, 100);
    for (int j = 0; j <= c; ++j)
        for (int i = 0; i <= e; ++i)
            cells[static_cast<ptrdiff_t>(j) * w + i] = {255, static_cast<int16_t>(w - e - 1 + i),
                                                        static_cast<int16_t>(h - c - 1 + j)};
}

// ---- frames composed by hand ------------------------------------------------------------------

// Where the new picture stands, and by how much the old one moves, for a
// progress: the new one enters from the left, bottom, right or top.
struct TShift {
    TPoint target;
    TPoint push;
};
// The shift a is p% of the width for krNone and krRotate180, and of the height otherwise. Example:
// krNone with w=200 at p=25 gives a=50, so the new picture stands at x=-150 and the old one moves
// right by 50.
TShift ShiftFor(const TteBitmap& work, TteRotation rotation, int p) {
    const int w = work.Width(), h = work.Height();
    const bool across = rotation == krNone || rotation == krRotate180;
    const int a = MulDiv(across ? w : h, p, 100);
    switch (rotation) {
        case krRotate90: return {{0, h - a}, {0, -a}};
        case krRotate180: return {{w - a, 0}, {-a, 0}};
        case krRotate270: return {{0, a - h}, {0, a}};
        case krNone: break;
    }
    return {{a - w, 0}, {a, 0}};
}

void DrawEntering(TteBitmap* work, TteBitmap* target, TPoint at) {
    // AlphaBlend is switched on for the target before it is drawn onto work at the offset, and it
    // stays on afterwards.
    target->AlphaBlend = true;
    target->Draw(*work, at.x, at.y);
}

// Without a record the new picture enters from the left.
TteRotation RotationOf(const TteAnimationRec* animation) {
    return animation ? animation->Rotation() : krNone;
}

void SlideProc(TteBitmap* work, TteBitmap* target, TteAnimationRec* animation, uint8_t p) {
    // Work's picture stays put and the new one is drawn over it at its entering offset.
    if (!work || !target || work->Empty()) return;
    DrawEntering(work, target, ShiftFor(*work, RotationOf(animation), p).target);
}

// Moves the picture in place; what it leaves behind stays as it was.
void MovePicture(TteBitmap& b, TPoint by) {
    const int w = b.Width(), h = b.Height();
    // A shift of a whole side or more moves nothing. Rows are walked so each is read before
    // anything overwrites it: bottom-up when moving down, top-down otherwise. Example: h=100 with
    // by.y=30 walks rows 99 down to 30, each taking the row 30 above.
    if (std::abs(by.x) >= w || std::abs(by.y) >= h) return;
    const int rows = h - std::abs(by.y), cols = w - std::abs(by.x);
    // by.x=10 copies from column 0 to column 10, and by.x=-10 from column 10 to column 0; either
    // way cols is w-10.
    const int fromX = std::max(0, -by.x), toX = std::max(0, by.x);
    auto moveRow = [&](int y) {
        MoveLongwordFunc(b.GetPixelPtr(fromX, y - by.y), b.GetPixelPtr(toX, y), cols);
    };
    if (by.y > 0)
        for (int y = h - 1; y >= h - rows; --y) moveRow(y);
    else
        for (int y = 0; y < rows; ++y) moveRow(y);
}

void PushProc(TteBitmap* work, TteBitmap* target, TteAnimationRec* animation, uint8_t p) {
    if (!work || !target || work->Empty()) return;
    const TShift shift = ShiftFor(*work, RotationOf(animation), p);
    // The old picture is moved before the new one is drawn, so the new one covers the strip the
    // move leaves behind.
    MovePicture(*work, shift.push);
    DrawEntering(work, target, shift.target);
}

template <class F>
void* ProcAddress(F* f) {
    // Turns a procedure into the untyped pointer the table stores; the kind beside it tells which
    // of the three signatures it has.
    return reinterpret_cast<void*>(f);
}

}  // namespace

// Made on the first call, not with the file's other statics: a static of
// another file (a benchmark registering one per effect) may ask before them.
const TteBuiltInEffect* BuiltInEffects(int& count) {
    // Each entry gives a name, a kind and a procedure. The pkFade entries take a mask, the two
    // pkSlide entries take slide cells, and the two pkManual entries take bitmaps and the record.
    static const TteBuiltInEffect kBuiltIns[] = {
        {"SmoothDiagonal", pkFade, ProcAddress(&SmoothDiagonal)},
        {"SmoothDiagonalIn", pkFade, ProcAddress(&SmoothDiagonalBand<true>)},
        {"SmoothDiagonalOut", pkFade, ProcAddress(&SmoothDiagonalBand<false>)},
        {"SmoothDown", pkFade, ProcAddress(&SmoothDown)},
        {"SmoothIn", pkFade, ProcAddress(&SmoothRows<true>)},
        {"SmoothOut", pkFade, ProcAddress(&SmoothRows<false>)},
        {"SmoothCrossOut", pkFade, ProcAddress(&SmoothCrossOut)},
        {"SmoothCrossIn", pkFade, ProcAddress(&ComplementOf<&SmoothCrossOut, amSmooth>)},
        {"SmoothRectIn", pkFade, ProcAddress(&ComplementOf<&SmoothRectOut, amSmooth>)},
        {"SmoothRectOut", pkFade, ProcAddress(&SmoothRectOut)},
        {"SlideDiagonal", pkFade, ProcAddress(&FlatDiagonal<amSlide>)},
        {"SlideDiagonalIn", pkFade, ProcAddress(&FlatDiagonalIn<amSlide>)},
        {"SlideDiagonalOut", pkFade, ProcAddress(&FlatDiagonalOut<amSlide>)},
        {"SlideDown", pkFade, ProcAddress(&FlatDown<amSlide>)},
        {"SlideIn", pkFade, ProcAddress(&FlatIn<amSlide>)},
        {"SlideOut", pkFade, ProcAddress(&FlatOut<amSlide>)},
        {"SlideCrossOut", pkFade, ProcAddress(&FlatCrossOut<amSlide>)},
        {"SlideCrossIn", pkFade, ProcAddress(&ComplementOf<&FlatCrossOut<amSlide>, amSlide>)},
        {"SlideRectOut", pkFade, ProcAddress(&FlatRectOut<amSlide>)},
        {"SlideRectIn", pkFade, ProcAddress(&ComplementOf<&FlatRectOut<amSlide>, amSlide>)},
        {"Fade", pkFade, ProcAddress(&FadeProc)},
        {"FadeDiagonal", pkFade, ProcAddress(&FlatDiagonal<amFade>)},
        {"FadeDiagonalIn", pkFade, ProcAddress(&FlatDiagonalIn<amFade>)},
        {"FadeDiagonalOut", pkFade, ProcAddress(&FlatDiagonalOut<amFade>)},
        {"FadeDown", pkFade, ProcAddress(&FlatDown<amFade>)},
        {"FadeIn", pkFade, ProcAddress(&FlatIn<amFade>)},
        {"FadeOut", pkFade, ProcAddress(&FlatOut<amFade>)},
        {"FadeCrossOut", pkFade, ProcAddress(&FlatCrossOut<amFade>)},
        {"FadeCrossIn", pkFade, ProcAddress(&ComplementOf<&FlatCrossOut<amFade>, amFade>)},
        {"FadeRectOut", pkFade, ProcAddress(&FlatRectOut<amFade>)},
        {"FadeRectIn", pkFade, ProcAddress(&ComplementOf<&FlatRectOut<amFade>, amFade>)},
        {"Pixel", pkFade, ProcAddress(&PixelProc)},
        {"Pixel fade", pkFade, ProcAddress(&PixelFade)},
        {"Pixel line", pkFade, ProcAddress(&PixelLine)},
        {"CircleSlideOut", pkFade, ProcAddress(&CircleOut<amSlide>)},
        {"CircleFadeOut", pkFade, ProcAddress(&CircleOut<amFade>)},
        {"CircleSmoothOut", pkFade, ProcAddress(&CircleSmooth<true>)},
        {"CircleSlideIn", pkFade, ProcAddress(&CircleIn<amSlide>)},
        {"CircleFadeIn", pkFade, ProcAddress(&CircleIn<amFade>)},
        {"CircleSmoothIn", pkFade, ProcAddress(&ComplementOf<&CircleSmooth<true>, amSmooth>)},
        {"CircleSlide", pkFade, ProcAddress(&CircleCorner<amSlide>)},
        {"CircleFade", pkFade, ProcAddress(&CircleCorner<amFade>)},
        {"CircleSmooth", pkFade, ProcAddress(&CircleSmooth<false>)},
        {"DiamondSlideIn", pkFade, ProcAddress(&ComplementOf<&FlatDiamondOut<amSlide>, amSlide>)},
        {"DiamondFadeIn", pkFade, ProcAddress(&ComplementOf<&FlatDiamondOut<amFade>, amFade>)},
        {"DiamondSmoothIn", pkFade, ProcAddress(&ComplementOf<&DiamondSmoothOut, amSmooth>)},
        {"DiamondSlideOut", pkFade, ProcAddress(&FlatDiamondOut<amSlide>)},
        {"DiamondFadeOut", pkFade, ProcAddress(&FlatDiamondOut<amFade>)},
        {"DiamondSmoothOut", pkFade, ProcAddress(&DiamondSmoothOut)},
        {"RotateSlide", pkFade, ProcAddress(&FlatRotate<amSlide>)},
        {"RotateFade", pkFade, ProcAddress(&FlatRotate<amFade>)},
        {"RotateSmooth", pkFade, ProcAddress(&RotateSmooth)},
        {"Stream", pkFade, ProcAddress(&Stream)},
        {"Plasma", pkFade, ProcAddress(&Plasma)},
        {"Interlace", pkSlide, ProcAddress(&Interlace)},
        {"Corner", pkSlide, ProcAddress(&Corner)},
        {"Slide", pkManual, ProcAddress(&SlideProc)},
        {"Push", pkManual, ProcAddress(&PushProc)},
    };
    // The count is set on every call, and the table lives for the rest of the program.
    count = static_cast<int>(std::size(kBuiltIns));
    return kBuiltIns;
}

}  // namespace tarvel
