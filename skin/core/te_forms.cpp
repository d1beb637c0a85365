/*
 * Base painting for the skinned windowed and windowless controls. TTeControl keeps its own width
 * and height and derives its border rectangle from the border width and bevels, and its client
 * rectangle by removing the skinned scroll bars it owns inside the border. Paint paints the
 * border, then PaintBuffer, then the child controls, into the window DC, SharedBuffer or a
 * TDoubleBuffer, and copies a buffer to the window at the end. SharedBuffer and KeptPlainBuffer
 * are process-wide: InitControlBases creates the first, DoneControlBases frees both, and
 * TKeptBufferClaim stops a paint nested inside another from drawing into a buffer the outer paint
 * still uses. TTeGraphicControl is the windowless counterpart, and UpdateThemeLink moves a control
 * to bounds a theme gives for an object name.
 */
#include "skin/core/te_forms.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/ExtCtrls_Notebook.h"
#include "skin/core/te_canvas_state.h"
#include "skin/core/te_const.h"
#include "skin/core/te_controls_scrollbar.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"
#include "skin/core/te_utils_system.h"
#include "skin/core/te_winapi.h"

namespace tarvel {

// Indexed by TTeBevelCut, as DrawBevels does. The "raised" table colours the left and top lines,
// the "sunken" table the bottom and right lines. Entry 0 is never read, since DrawBevels skips
// kbvNone.
const std::array<TColor, 6> OuterBevelRaisedColor = {clNone,    clBtnShadow,  clBtnHighlight,
                                                     clBtnFace, cl3DDkShadow, clBtnShadow};
const std::array<TColor, 6> OuterBevelSunkenColor = {clNone,    clBtnHighlight, cl3DDkShadow,
                                                     clBtnFace, cl3DDkShadow,   clBtnShadow};
const std::array<TColor, 6> InnerBevelRaisedColor = {clNone,    cl3DDkShadow, clBtnShadow,
                                                     clBtnFace, clWindow,     clBtnFace};
const std::array<TColor, 6> InnerBevelSunkenColor = {clNone,    clBtnFace, clBtnShadow,
                                                     clBtnFace, clWindow,  clBtnFace};
// Indexed by TTeBevelKind; SetBevelKind copies both cuts from here for every kind except kbkNone.
const std::array<TTeBevelCut, 6> OuterBevelKind = {kbvNone,    kbvLowered, kbvLowered,
                                                   kbvLowered, kbvBorder,  kbvFlatBorder};
const std::array<TTeBevelCut, 6> InnerBevelKind = {kbvNone,    kbvLowered, kbvLowered,
                                                   kbvLowered, kbvBorder,  kbvFlatBorder};

// Created by InitControlBases and sized by InitSharedBuffer; shared-buffer paints and
// double-buffer paints on 24- and 32-bit screens draw into it.
TteBitmap* SharedBuffer = nullptr;

namespace {

// The corner square between two scroll bars.
constexpr int kCornerSize = 20;

// Asks a TTeControl parent to paint itself into the canvas: what lies
// behind a transparent child.
bool PaintTeControlBackground(TCanvas* canvas, const TteBackground& background) {
    // Without a TTeControl parent this reports false. The lParam of 1 is what WMEraseBkgnd
    // requires before it paints into the DC passed in wParam.
    if (!background.Parent) return false;
    background.Parent->Perform(WM_ERASEBKGND, static_cast<WPARAM>(canvas->Handle().Value()), 1);
    return true;
}

// A notebook page shows its notebook's colour behind a transparent child.
bool PaintNotebookPageBackground(TCanvas* canvas, const TteBackground& background) {
    // Walks from the control to its page and on to the page's parent. When that parent is no
    // TNotebook it still returns true and paints nothing.
    TWinControl* page = background.Control ? background.Control->Parent() : nullptr;
    auto* notebook = page ? dynamic_cast<TNotebook*>(page->Parent()) : nullptr;
    if (!notebook) return true;
    canvas->Brush()->SetColor(notebook->Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(background.Rect);
    return true;
}

// What a new double buffer holds before a control paints: a TteBitmap
// zeros, a TBitmap white with alpha 0.
constexpr uint32_t kNewBitmapPixel = 0x00000000;
constexpr uint32_t kNewPlainPixel = 0x00FFFFFF;

// The plain bitmap double-buffered controls reuse where the screen has
// fewer than 24 bits; it grows to the largest control painted.
TBitmap* KeptPlainBuffer = nullptr;
// Set while a paint draws into SharedBuffer or KeptPlainBuffer.
bool KeptBufferBusy = false;

// Marks the kept buffers busy for one paint, when they were free.
class TKeptBufferClaim {
public:
    // held_ is true only when the buffers were free, but the flag is set either way. The
    // destructor clears the flag only when this claim holds it, so a nested claim leaves the outer
    // paint's claim intact.
    TKeptBufferClaim() : held_(!KeptBufferBusy) { KeptBufferBusy = true; }
    // One that claims nothing until Take.
    struct Later {};
    explicit TKeptBufferClaim(Later) : held_(false) {}
    ~TKeptBufferClaim() {
        if (held_) KeptBufferBusy = false;
    }
    TKeptBufferClaim(const TKeptBufferClaim&) = delete;
    TKeptBufferClaim& operator=(const TKeptBufferClaim&) = delete;
    // A claim taken once keeps held_ on a later Take. The result tells whether this claim owns the
    // buffers.
    bool Take() {
        if (!held_) held_ = !KeptBufferBusy;
        KeptBufferBusy = true;
        return held_;
    }

private:
    bool held_;
};

// The buffer of one double-buffered paint. A control reuses SharedBuffer, or
// the kept plain bitmap, with its area cleared to what a new buffer would
// hold; what it draws beyond its area is never shown. Only while those are
// busy (a paint within a paint) or too small does it get a buffer of its own.
class TDoubleBuffer {
public:
    // Screens with 24 or 32 bits use a TteBitmap, starting from SharedBuffer; all others use a
    // plain TBitmap.
    TDoubleBuffer(int w, int h) : w_(w), h_(h) {
        if (CPixelFormat == pf24bit || CPixelFormat == pf32bit)
            UseBitmap();
        else
            UsePlain();
    }
    TDoubleBuffer(const TDoubleBuffer&) = delete;
    TDoubleBuffer& operator=(const TDoubleBuffer&) = delete;

    HDC DC() const { return dc_; }
    // Copies only the w_ by h_ top-left part. The kept plain bitmap can be larger than the
    // control, so its part is copied with StretchBlt at 1:1. A plain bitmap of its own has exactly
    // the control's size and is drawn whole.
    void DrawOn(HDC paintDc) {
        if (bitmap_) {
            bitmap_->Draw(paintDc, 0, 0, TRect{0, 0, w_, h_});
        } else {
            TCanvas temporary;
            temporary.SetHandle(paintDc);
            if (plain_ == KeptPlainBuffer)
                StretchBlt(paintDc, 0, 0, w_, h_, plain_->Canvas()->Handle(), 0, 0, w_, h_,
                           temporary.CopyMode());
            else
                temporary.Draw(0, 0, plain_);
            temporary.SetHandle(HDC{});
        }
    }

private:
    // The result is kept so UseBitmap knows whether the shared pixels must be cleared.
    bool Claim() {
        claimed_ = claim_.Take();
        return claimed_;
    }
    void UseBitmap() {
        if (!SharedBuffer) InitControlBases();
        if (SharedBuffer->Empty()) InitSharedBuffer();
        // Claim is evaluated last, so a SharedBuffer too small for the control is never claimed
        // and stays free for others.
        if (SharedBuffer->Width() >= w_ && SharedBuffer->Height() >= h_ && Claim()) {
            bitmap_ = SharedBuffer;
        } else {
            own_ = std::make_unique<TteBitmap>();
            own_->SetSize(w_, h_);
            bitmap_ = own_.get();
        }
        bitmap_->Transparent = false;
        bitmap_->AlphaBlend = false;
        // Only the reused shared buffer is cleared; a bitmap of its own is new.
        if (claimed_) bitmap_->FillRect(TRect{0, 0, w_, h_}, kNewBitmapPixel);
        dc_ = bitmap_->DC();
    }
    void UsePlain() {
        if (Claim()) {
            if (!KeptPlainBuffer) KeptPlainBuffer = new TBitmap();
            // The kept bitmap only grows: a 300 by 200 paint followed by a 100 by 400 paint leaves
            // it at 300 by 400. Only the control's own area is reset.
            KeptPlainBuffer->SetSize(std::max(w_, KeptPlainBuffer->Width()),
                                     std::max(h_, KeptPlainBuffer->Height()));
            for (int y = 0; y < h_; ++y) std::fill_n(KeptPlainBuffer->ScanLine(y), w_, kNewPlainPixel);
            plain_ = KeptPlainBuffer;
        } else {
            ownPlain_ = std::make_unique<TBitmap>();
            ownPlain_->SetSize(w_, h_);
            plain_ = ownPlain_.get();
        }
        plain_->SetTransparent(false);
        dc_ = plain_->Canvas()->Handle();
    }

    int w_, h_;
    // Not an optional: GCC 12 takes a claim inside one, inside the paint's
    // optional buffer, for maybe uninitialized when both go.
    TKeptBufferClaim claim_{TKeptBufferClaim::Later{}};
    bool claimed_ = false;
    // Always set, since the constructor calls either UseBitmap or UsePlain.
    HDC dc_;
    TteBitmap* bitmap_ = nullptr;
    TBitmap* plain_ = nullptr;
    std::unique_ptr<TteBitmap> own_;
    std::unique_ptr<TBitmap> ownPlain_;
};

}  // namespace

// Opens the style class without a window on every call, draws one part and closes it. It returns
// false while styles are off, when an entry point is missing or when the class does not open, so
// the caller falls back to its own drawing.
bool DrawStyledBackground(HDC dc, const char16_t* styleClass, int part, int state, const TRect& r) {
    const TUxThemeEntryPoints& ux = Te_winapi::UxTheme;
    if (!UseThemes() || !ux.OpenThemeData || !ux.DrawThemeBackground || !ux.CloseThemeData) return false;
    HTHEME theme = ux.OpenThemeData(nullptr, styleClass);
    if (!theme) return false;
    ux.DrawThemeBackground(theme, dc, part, state, &r, nullptr);
    ux.CloseThemeData(theme);
    return true;
}

// Part 1 of the "Edit" class. PaintBorder passes states 1 to 4 and PaintCorner passes 0.
bool DrawStyledEdit(HDC dc, int state, const TRect& r) {
    return DrawStyledBackground(dc, u"Edit", 1, state, r);
}

// Does nothing before InitControlBases has created the buffer. The size is the screen plus 500
// each way: a 1920 by 1080 screen gives 2420 by 1580.
void InitSharedBuffer() {
    if (!SharedBuffer) return;
    const int w = GetSystemMetrics(SM_CXSCREEN) + 500, h = GetSystemMetrics(SM_CYSCREEN) + 500;
    SharedBuffer->SetSize(w, h);
}

// Creates the buffer and registers both background painters at most once while the buffer exists.
// After DoneControlBases the next call does it again.
void InitControlBases() {
    if (SharedBuffer) return;
    SharedBuffer = new TteBitmap();
    RegisterDrawControlBackground(TTeControl::StaticClass(), &PaintTeControlBackground);
    RegisterDrawControlBackground(TPage::StaticClass(), &PaintNotebookPageBackground);
}

// Both pointers are reset, so the next paint rebuilds the buffers instead of reusing freed ones.
void DoneControlBases() {
    delete SharedBuffer;
    SharedBuffer = nullptr;
    delete KeptPlainBuffer;
    KeptPlainBuffer = nullptr;
}

// ---- TTeControl -----------------------------------------------------------------------

void TTeControl::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeControl::CMMouseEnter>(CM_MOUSEENTER);
    t.Add<&TTeControl::CMMouseLeave>(CM_MOUSELEAVE);
    t.Add<&TTeControl::CMEnter>(CM_ENTER);
    t.Add<&TTeControl::CMExit>(CM_EXIT);
    t.Add<&TTeControl::CMVisibleChanged>(CM_VISIBLECHANGED);
    t.Add<&TTeControl::WMWindowPosChanging>(WM_WINDOWPOSCHANGING);
    t.Add<&TTeControl::WMEraseBkgnd>(WM_ERASEBKGND);
    t.Add<&TTeControl::WMThemeChanged>(WM_THEMECHANGED);
}

// The class library's double buffering is switched off because Paint buffers for itself. Inside
// this constructor SetBounds is this class's version, so the stored size and the scroll bars
// follow the default size of 100 by 30.
TTeControl::TTeControl(TComponent* owner) : TCustomControl(owner), paintFont_(std::make_unique<TFont>()) {
    SetDoubleBuffered(false);
    ControlStyle.Include(csOpaque);
    SetColor(clBtnFace);
    SetBounds(0, 0, 100, 30);
}

TTeControl::~TTeControl() = default;

// Built from the stored size, not Width and Height. The rectangle is inset by the border width,
// then by the bevel width once for each bevel that is not kbvNone, on the sides in bevelSides_
// only. Example: 100 by 30, border 1, bevel width 2, both bevels on every side gives {5,5,95,25}.
TRect TTeControl::GetBorderRect() {
    TRect r{0, 0, storedWidth_, storedHeight_};
    r = RectOffset(r, -borderWidth_);
    const int bevels = (bevelInner_ != kbvNone ? 1 : 0) + (bevelOuter_ != kbvNone ? 1 : 0);
    const int inset = bevelWidth_ * bevels;
    if (bevelSides_.Contains(kbsLeft)) r.left += inset;
    if (bevelSides_.Contains(kbsTop)) r.top += inset;
    if (bevelSides_.Contains(kbsRight)) r.right -= inset;
    if (bevelSides_.Contains(kbsBottom)) r.bottom -= inset;
    return r;
}

// The bars sit inside the border rectangle, so the client area loses the vertical bar's width at
// the right and the horizontal bar's height at the bottom.
TRect TTeControl::GetClientRect() {
    TRect r = GetBorderRect();
    if (vertBar_) r.right -= vertBar_->Width();
    if (horzBar_) r.bottom -= horzBar_->Height();
    return r;
}

TTeScrollBar* TTeControl::CreateScrollBar() { return new TTeScrollBar(this); }

// Used both for the horizontal bar's height and for the vertical bar's width.
int TTeControl::GetScrollBarHeight() { return GetSystemMetrics(SM_CYVTHUMB); }

// The stored size is what layout and painting go by; WMWindowPosChanging updates it as well.
void TTeControl::SetBounds(int left, int top, int width, int height) {
    TCustomControl::SetBounds(left, top, width, height);
    storedWidth_ = width;
    storedHeight_ = height;
    UpdateScrollBars();
}

// The system scroll bars are removed, since TTeScrollBar children stand in for them.
void TTeControl::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.Style &= ~(WS_HSCROLL | WS_VSCROLL);
}

// The bars are built once the window exists, and only when the control has a parent.
void TTeControl::CreateWnd() {
    TCustomControl::CreateWnd();
    if (Parent()) InitScrollBars();
}

// The bars are placed again after loading, when the final size is known.
void TTeControl::Loaded() {
    TCustomControl::Loaded();
    UpdateScrollBars();
}

// ---- properties -------------------------------------------------------------------------

void TTeControl::ChangeBorder() {
    BorderChanged();
    Invalidate();
}

// Choosing a cut by hand drops the bevel kind to kbkNone; SetBevelOuter does the same.
void TTeControl::SetBevelInner(TTeBevelCut value) {
    if (value == bevelInner_) return;
    bevelKind_ = kbkNone;
    bevelInner_ = value;
    ChangeBorder();
}

void TTeControl::SetBevelOuter(TTeBevelCut value) {
    if (value == bevelOuter_) return;
    bevelKind_ = kbkNone;
    bevelOuter_ = value;
    ChangeBorder();
}

// Switching to kbkNone keeps the current cuts.
void TTeControl::SetBevelKind(TTeBevelKind value) {
    if (value == bevelKind_) return;
    if (value != kbkNone) {
        bevelInner_ = InnerBevelKind[value];
        bevelOuter_ = OuterBevelKind[value];
    }
    bevelKind_ = value;
    ChangeBorder();
}

void TTeControl::SetBevelSides(TTeBevelSides value) {
    if (value == bevelSides_) return;
    bevelSides_ = value;
    ChangeBorder();
}

void TTeControl::SetBevelWidth(int value) {
    if (value == bevelWidth_) return;
    bevelWidth_ = value;
    ChangeBorder();
}

void TTeControl::SetBorderWidth(int value) {
    if (value == borderWidth_) return;
    borderWidth_ = value;
    ChangeBorder();
}

void TTeControl::SetPerformance(TTePerformance value) {
    if (value == performance_) return;
    performance_ = value;
    Invalidate();
}

// With a window, recreating it rebuilds the bars through CreateWnd. Without a window but with a
// parent they are built now. With neither they wait for CreateWnd.
void TTeControl::SetScrollBars(TScrollStyle value) {
    if (value == scrollBars_) return;
    scrollBars_ = value;
    if (HandleAllocated())
        RecreateWnd();
    else if (Parent())
        InitScrollBars();
}

// ---- state --------------------------------------------------------------------------------

void TTeControl::MouseEnter() {
    // hot_ changes without a repaint; focus changes below do repaint.
    hot_ = true;
    if (OnMouseEnter) OnMouseEnter(this);
}

void TTeControl::MouseLeave() {
    hot_ = false;
    if (OnMouseLeave) OnMouseLeave(this);
}

void TTeControl::HasFocus() {
    focused_ = true;
    Invalidate();
}

void TTeControl::KillFocus() {
    focused_ = false;
    Invalidate();
}

// Of the class library's handling only the parent's notice is kept: the
// events themselves are fired by MouseEnter and MouseLeave.
void TTeControl::CMMouseEnter(TMessage& m) {
    TellParentOfMouse(m);
    MouseEnter();
}
void TTeControl::CMMouseLeave(TMessage& m) {
    TellParentOfMouse(m);
    MouseLeave();
}

// The focus flag is set before the class library's handling runs, so that handling already sees
// it.
void TTeControl::CMEnter(TMessage& m) {
    HasFocus();
    DispatchFrom(inherited::StaticClass(), m);
}

void TTeControl::CMExit(TMessage& m) {
    KillFocus();
    DispatchFrom(inherited::StaticClass(), m);
}

// Hiding the control clears the focus flag without a repaint.
void TTeControl::CMVisibleChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    if (!Visible()) focused_ = false;
}

void TTeControl::WMWindowPosChanging(TMessage& m) {
    // Only size changes are taken; a move with SWP_NOSIZE keeps the stored size. The bars are
    // placed before the new size is applied.
    if (const auto* pos = reinterpret_cast<const WINDOWPOS*>(m.LParam); pos && !(pos->flags & SWP_NOSIZE)) {
        storedWidth_ = pos->cx;
        storedHeight_ = pos->cy;
        UpdateScrollBars();
    }
    DispatchFrom(inherited::StaticClass(), m);
}

void TTeControl::WMThemeChanged(TMessage& m) {
    Invalidate();
    DispatchFrom(inherited::StaticClass(), m);
}

// The system never erases a skinned control. With a DC and a non-zero
// lParam the control paints itself into that DC: the background of a
// transparent child. The caller's DC keeps its clip.
void TTeControl::WMEraseBkgnd(TMessage& m) {
    // Result 1 in every case tells the system the background is erased.
    m.Result = 1;
    if (!m.WParam || !m.LParam) return;
    // The canvas works on the caller's DC only for this call, and its DC state is restored on
    // return. With both bars the client paint is clipped to the client area, so the bars and the
    // corner are not painted over.
    TCanvasOnDC on(*Canvas(), HDC(static_cast<uint64_t>(m.WParam)));
    TCanvasDCState state(*Canvas());
    PaintBorder();
    if (scrollBars_ == ssBoth) {
        const TRect c = GetClientRect();
        IntersectClipRect(state.DC(), c.left, c.top, c.right, c.bottom);
    }
    PaintBuffer();
}

// ---- painting -----------------------------------------------------------------------------

void TTeControl::PaintBuffer() { FillRect(*Canvas(), GetBorderRect(), Color()); }

// A 20-pixel square at the bottom-right of the given rectangle.
TRect TTeControl::CornerRect(const TRect& within) const {
    return TRect{within.right - kCornerSize, within.bottom - kCornerSize, within.right, within.bottom};
}

// The square sits in the border rectangle's corner, where the bars meet; at
// the control's own corner it would leave the meeting point of bars inside a
// border unpainted.
void TTeControl::PaintCorner() {
    const TRect corner = CornerRect(GetBorderRect());
    // A themed border uses the "Edit" background in state 0 and falls back to a fill with Color.
    if (themedBorder_ && DrawStyledEdit(Canvas()->Handle(), 0, corner)) return;
    FillRect(*Canvas(), corner, Color());
}

// Outer bevel first, then inner. Each pass draws the left and top lines in the first colour and
// the bottom and right lines in the second, and then moves r in by one on each side it drew.
// Example: width 2 with only an outer bevel on every side leaves r 2 smaller on each side, so
// later drawing starts inside the bevels.
void TTeControl::DrawBevels(TRect& r) {
    if (bevelWidth_ <= 0) return;
    struct TBevel {
        TTeBevelCut cut;
        const std::array<TColor, 6>& first;
        const std::array<TColor, 6>& second;
    };
    const TBevel bevels[] = {{bevelOuter_, OuterBevelRaisedColor, OuterBevelSunkenColor},
                             {bevelInner_, InnerBevelRaisedColor, InnerBevelSunkenColor}};
    TCanvas& c = *Canvas();
    for (const TBevel& b : bevels) {
        if (b.cut == kbvNone) continue;
        const TColor first = b.first[b.cut], second = b.second[b.cut];
        for (int i = 0; i < bevelWidth_; ++i) {
            if (bevelSides_.Contains(kbsLeft)) {
                MoveTo(c, r.left, r.top);
                LineTo(c, r.left, r.bottom, first);
            }
            if (bevelSides_.Contains(kbsTop)) {
                MoveTo(c, r.left, r.top);
                LineTo(c, r.right, r.top, first);
            }
            if (bevelSides_.Contains(kbsBottom)) {
                MoveTo(c, r.left, r.bottom - 1);
                LineTo(c, r.right, r.bottom - 1, second);
            }
            if (bevelSides_.Contains(kbsRight)) {
                MoveTo(c, r.right - 1, r.top);
                LineTo(c, r.right - 1, r.bottom, second);
            }
            if (bevelSides_.Contains(kbsLeft)) ++r.left;
            if (bevelSides_.Contains(kbsTop)) ++r.top;
            if (bevelSides_.Contains(kbsRight)) --r.right;
            if (bevelSides_.Contains(kbsBottom)) --r.bottom;
        }
    }
}

void TTeControl::PaintBorder() {
    // The corner is painted before the early return, so it appears even with no border at all.
    if (scrollBars_ == ssBoth) PaintCorner();
    const TRect border = GetBorderRect();
    const TRect whole{0, 0, storedWidth_, storedHeight_};
    if (border == whole) return;
    TCanvas& c = *Canvas();
    if (themedBorder_ && UseThemes()) {
        // State 4 when disabled, 3 when focused, 2 when hot and 1 otherwise. The border rectangle
        // is clipped out, so the style paints only the ring. If the style does not draw, the
        // bevels and rings below are used.
        const int state = !Enabled() ? 4 : focused_ ? 3 : hot_ ? 2 : 1;
        TCanvasDCState saved(c);
        ExcludeClipRect(saved.DC(), border.left, border.top, border.right, border.bottom);
        if (DrawStyledEdit(saved.DC(), state, whole)) return;
    }
    TRect r = whole;
    DrawBevels(r);
    // borderWidth_ rings in Color, from the outside in, inside what DrawBevels left.
    for (int i = 0; i < borderWidth_; ++i) {
        DrawRect(c, r, Color());
        r = RectOffset(r, -1);
    }
}

void TTeControl::Paint() {
    const int w = storedWidth_, h = storedHeight_;
    // Nothing is painted while the window or the stored size is empty.
    if (Width() <= 0 || Height() <= 0 || w <= 0 || h <= 0) return;
    TCanvas* canvas = Canvas();
    const HDC paintDc = canvas->Handle();
    // Both optionals outlive the copy to the window DC and release the claim and the buffers when
    // Paint returns.
    std::optional<TKeptBufferClaim> sharedClaim;
    std::optional<TDoubleBuffer> doubleBuffer;
    try {
        switch (performance_) {
            case qvpNoBuffer: break;
            case qvpSharedBuffer:
                sharedClaim.emplace();
                if (!SharedBuffer) InitControlBases();
                SharedBuffer->Transparent = false;
                if (SharedBuffer->Empty()) InitSharedBuffer();
                // Only the control's area of the shared buffer is reset, to the key colour, before
                // drawing.
                SharedBuffer->FillRect(TRect{0, 0, w, h}, teKeyColor);
                canvas->SetHandle(SharedBuffer->DC());
                break;
            case qvpDoubleBuffer:
                doubleBuffer.emplace(w, h);
                canvas->SetHandle(doubleBuffer->DC());
                break;
        }
        paintFont_->Assign(Font());
        {
            // Clips set here must not reach the shared buffer's next user,
            // nor the children the window paints after this.
            TCanvasDCState target(*canvas);
            // With both bars, r takes the border rectangle's left and top and the client area's
            // right and bottom. Clipping r out lets PaintBorder reach the ring and the strips
            // under the bars, including the corner square.
            TRect r = GetBorderRect();
            if (scrollBars_ == ssBoth) {
                const TRect client = GetClientRect();
                r.right = client.right;
                r.bottom = client.bottom;
            }
            {
                TCanvasDCState border(*canvas);
                ExcludeClipRect(border.DC(), r.left, r.top, r.right, r.bottom);
                PaintBorder();
            }
            if (scrollBars_ == ssBoth) {
                const TRect client = GetClientRect();
                IntersectClipRect(target.DC(), client.left, client.top, client.right, client.bottom);
            }
            PaintBuffer();
            // The child controls are painted into the same target DC, so they land in the buffer
            // too.
            PaintControls(target.DC(), nullptr);
        }
        if (performance_ == qvpSharedBuffer) {
            // A control larger than the buffer shows the part the buffer holds.
            const TRect part = Intersect(TRect{0, 0, w, h}, SharedBuffer->BoundsRect());
            SharedBuffer->Draw(paintDc, 0, 0, part);
        } else if (doubleBuffer) {
            doubleBuffer->DrawOn(paintDc);
        }
    } catch (...) {
        // The canvas gets the window DC back before the exception leaves, so it is never left on a
        // buffer.
        canvas->SetHandle(paintDc);
        throw;
    }
    canvas->SetHandle(paintDc);
}

// ---- invalidation -------------------------------------------------------------------------

void TTeControl::InvalidateRect(const TRect& rect) {
    // Without a window this does nothing; false asks for no erase.
    if (HandleAllocated()) ::tarvel::InvalidateRect(Handle(), &rect, false);
}

// Invalidates the client area, then dispatches pending WM_PAINT messages for every window of the
// thread at once. When GetMessage takes a quit message it posts it again, so the message loop
// still ends; an error (-1) just stops this loop.
void TTeControl::InvalidateNow() {
    InvalidateRect(GetClientRect());
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
        const int got = GetMessage(&msg, nullptr, WM_PAINT, WM_PAINT);
        if (got == -1) break;
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchMessage(&msg);
        // A window that does not validate what it painted would come back forever.
        MSG next;
        if (PeekMessage(&next, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE) && next.hwnd == msg.hwnd) break;
    }
}

// Invalidates only the strips between the border rectangle and the whole control and skips empty
// ones. Example: whole 100 by 30 and border {2,2,98,28} give {0,0,100,2}, {0,28,100,30},
// {0,0,2,30} and {98,0,100,30}.
void TTeControl::InvalidateBorder() {
    const TRect b = GetBorderRect();
    const TRect whole{0, 0, storedWidth_, storedHeight_};
    if (b == whole) return;
    const TRect strips[] = {{0, 0, whole.right, b.top},
                            {0, b.bottom, whole.right, whole.bottom},
                            {0, 0, b.left, whole.bottom},
                            {b.right, 0, whole.right, whole.bottom}};
    for (const TRect& s : strips)
        if (!s.IsEmpty()) InvalidateRect(s);
    if (scrollBars_ == ssBoth) InvalidateRect(CornerRect(b));
}

// ---- scroll bars ----------------------------------------------------------------------------

int TTeControl::GetScrollPos(int bar) {
    TTeScrollBar* b = Bar(bar);
    return b ? b->Position() : 0;
}

void TTeControl::GetScrollRange(int bar, int& min, int& max) {
    TTeScrollBar* b = Bar(bar);
    min = b ? b->Min() : 0;
    max = b ? b->Max() : 0;
}

bool TTeControl::GetScrollInfo(int bar, SCROLLINFO& info) {
    TTeScrollBar* b = Bar(bar);
    if (!b) return false;
    info.nMin = b->Min();
    info.nMax = b->Max();
    info.nPage = static_cast<UINT>(b->PageSize());
    info.nPos = b->Position();
    return true;
}

void TTeControl::SetScrollPos(int bar, int pos, bool redraw) {
    // A missing bar is ignored, but redraw still invalidates the whole control.
    if (TTeScrollBar* b = Bar(bar)) b->SetPosition(pos);
    if (redraw) Invalidate();
}

void TTeControl::SetScrollRange(int bar, int min, int max, bool redraw) {
    if (TTeScrollBar* b = Bar(bar)) {
        b->SetMin(min);
        b->SetMax(max);
    }
    if (redraw) Invalidate();
}

void TTeControl::SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) {
    if (TTeScrollBar* b = Bar(bar)) {
        b->SetMin(info.nMin);
        b->SetMax(info.nMax);
        // nPage is unsigned and is capped at INT32_MAX, so it cannot turn negative as an int.
        b->SetPageSize(static_cast<int>(std::min<UINT>(info.nPage, INT32_MAX)));
        b->SetPosition(info.nPos);
    }
    if (redraw) Invalidate();
}

// Rebuilds both bars on every call: each existing bar is deleted, and every wanted one is created
// as a borderless child whose thickness is GetScrollBarHeight and whose OnScroll goes to DoHScroll
// or DoVScroll through the member pointer.
void TTeControl::InitScrollBars() {
    struct TMake {
        TTeScrollBar*& bar;
        bool wanted;
        TTeScrollOrientation orientation;
        void (TTeControl::*onScroll)(TObject*, TTeScrollCode, int&);
    };
    const TMake makes[] = {
        {horzBar_, scrollBars_ == ssHorizontal || scrollBars_ == ssBoth, ksoHorizontal,
         &TTeControl::DoHScroll},
        {vertBar_, scrollBars_ == ssVertical || scrollBars_ == ssBoth, ksoVertical, &TTeControl::DoVScroll}};
    for (const TMake& m : makes) {
        // The field is cleared before the delete, so it never points at a freed bar.
        delete std::exchange(m.bar, nullptr);
        if (!m.wanted) continue;
        TTeScrollBar* bar = CreateScrollBar();
        bar->SetBorderWidth(0);
        bar->SetParent(this);
        bar->SetOrientation(m.orientation);
        if (m.orientation == ksoHorizontal)
            bar->SetHeight(GetScrollBarHeight());
        else
            bar->SetWidth(GetScrollBarHeight());
        bar->SetVisible(true);
        bar->OnScroll = [this, f = m.onScroll](TObject* s, TTeScrollCode code, int& pos) {
            (this->*f)(s, code, pos);
        };
        m.bar = bar;
    }
    // Placed at once, not only at the next change of size.
    UpdateScrollBars();
}

void TTeControl::UpdateScrollBars() {
    // A negative stored size leaves the bars where they are.
    if (storedWidth_ < 0 || storedHeight_ < 0) return;
    TRect a{0, 0, storedWidth_, storedHeight_};
    // With a parent, the area starts from the window's client rectangle, or from the stored size
    // while there is no window, and loses the border insets. Example: 100 by 30, border
    // {2,2,98,28}, no window and bars 17 thick: the horizontal bar is {2,11,81,28} and the
    // vertical bar {81,2,98,11}.
    if (Parent()) {
        if (HandleAllocated()) a = ::tarvel::ClientRect(Handle());
        const TRect b = GetBorderRect();
        a.left += b.left;
        a.top += b.top;
        a.right -= storedWidth_ - b.right;
        a.bottom -= storedHeight_ - b.bottom;
    }
    const int vertWidth = vertBar_ ? vertBar_->Width() : 0;
    const int horzHeight = horzBar_ ? horzBar_->Height() : 0;
    if (horzBar_)
        horzBar_->SetBoundsRect(TRect{a.left, a.bottom - horzHeight, a.right - vertWidth, a.bottom});
    if (vertBar_) vertBar_->SetBoundsRect(TRect{a.right - vertWidth, a.top, a.right, a.bottom - horzHeight});
}

void TTeControl::DoHScroll(TObject*, TTeScrollCode code, int& scrollPos) {
    // The scroll is sent to the control as WM_HSCROLL. The position is then read back from the
    // bar, so a handler that moved the bar wins.
    Perform(WM_HSCROLL, code, scrollPos);
    scrollPos = horzBar_ ? horzBar_->Position() : scrollPos;
}

void TTeControl::DoVScroll(TObject*, TTeScrollCode code, int& scrollPos) {
    Perform(WM_VSCROLL, code, scrollPos);
    scrollPos = vertBar_ ? vertBar_->Position() : scrollPos;
}

// ---- TTeGraphicControl ----------------------------------------------------------------------

void TTeGraphicControl::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeGraphicControl::CMMouseEnter>(CM_MOUSEENTER);
    t.Add<&TTeGraphicControl::CMMouseLeave>(CM_MOUSELEAVE);
    t.Add<&TTeGraphicControl::WMDisableDrawing>(WM_DISABLEDRAWING);
}

TTeGraphicControl::TTeGraphicControl(TComponent* owner)
    : TGraphicControl(owner), paintFont_(std::make_unique<TFont>()) {
    // Not opaque, so the parent shows through the parts it does not paint.
    ControlStyle.Exclude(csOpaque);
    SetColor(clBtnFace);
    SetBounds(0, 0, 100, 30);
}

TTeGraphicControl::~TTeGraphicControl() = default;

void TTeGraphicControl::Loaded() {
    TGraphicControl::Loaded();
    Invalidate();
}

void TTeGraphicControl::PaintBuffer() { FillRect(*Canvas(), ClientRect(), Color()); }

void TTeGraphicControl::Paint() {
    // Skipped while WM_DISABLEDRAWING has turned drawing off.
    if (Width() <= 0 || Height() <= 0 || drawingDisabled_) return;
    paintFont_->Assign(Font());
    PaintBuffer();
}

void TTeGraphicControl::MouseEnter() {
    hot_ = true;
    if (OnMouseEnter) OnMouseEnter(this);
}

void TTeGraphicControl::MouseLeave() {
    hot_ = false;
    if (OnMouseLeave) OnMouseLeave(this);
}

void TTeGraphicControl::CMMouseEnter(TMessage& m) {
    TellParentOfMouse(m);
    MouseEnter();
}
void TTeGraphicControl::CMMouseLeave(TMessage& m) {
    TellParentOfMouse(m);
    MouseLeave();
}

void TTeGraphicControl::WMDisableDrawing(TMessage& m) {
    DefaultHandler(m);
    // Default handling runs first. A WParam of 1 or more disables drawing and 0 enables it again.
    drawingDisabled_ = m.WParam >= 1;
}

// ---- theme bounds ---------------------------------------------------------------------------

void UpdateThemeLink(TControl* control, TteCustomThemeLink* link, const String& objectName, bool repaint) {
    // Applies the theme's bounds for objectName only when they have a positive width and height. A
    // left of 10000 keeps the control's left with the theme's width: {10000,0,10080,20} on a
    // control at Left 30 gives left 30 and right 110. A top of 10000 works the same way. A
    // negative left or top takes the control's, and a width or height that is then negative takes
    // the control's right or bottom. When bounds are applied, repaint is not used.
    if (!control) return;
    TteTheme* theme = GetThemeLink(link);
    TRect r = theme ? theme->GetBounds(objectName) : NullRect;
    if (r.Width() > 0 && r.Height() > 0) {
        if (r.left == 10000) {
            r.right = r.Width() + control->Left();
            r.left = -1;
        }
        if (r.top == 10000) {
            r.bottom = r.Height() + control->Top();
            r.top = -1;
        }
        if (r.left < 0) r.left = control->Left();
        if (r.top < 0) r.top = control->Top();
        if (r.Width() < 0) r.right = control->Left() + control->Width();
        if (r.Height() < 0) r.bottom = control->Top() + control->Height();
        control->SetBoundsRect(r);
        return;
    }
    // With no usable bounds, the control is only invalidated, and only when repaint is asked for.
    if (repaint) control->Invalidate();
}

}  // namespace tarvel
