/*
 * Paints a small preview of a window in the current look: a caption with its buttons, a client
 * area and one push button. PaintBuffer hands the drawing to the theme of the linked
 * TteCustomThemeLink when it has one, and otherwise to PaintPlain. PaintPlain draws the system
 * look, through the visual style's "Window" class while UseThemes holds, or with classic edges,
 * gradients and frame controls. The constructor registers the preview for theme notifications and
 * the destructor removes it. Theme messages and link changes only invalidate the preview, so the
 * next paint picks up the new look.
 */
#include "skin/core/te_engine_preview.h"

#include <vector>

#include "platform/classlib/Application.h"
#include "platform/winsys/Winsys.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils_draw.h"
#include "skin/core/te_winapi.h"

namespace tarvel {

namespace {

constexpr char16_t kActiveWindow[] = u"Active Window";
constexpr char16_t kButton[] = u"Button";
// Caption text takes no ampersand prefix, stays on one line and is centred vertically; the styled
// and the classic caption text both use these flags.
constexpr unsigned kCaptionTextFlags = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;

// Visual-style parts and states of the "Window" class.
constexpr int WP_CAPTION = 1, WP_FRAMELEFT = 7, WP_FRAMERIGHT = 8, WP_FRAMEBOTTOM = 9, WP_MINBUTTON = 15,
              WP_MAXBUTTON = 17, WP_CLOSEBUTTON = 18, WP_HELPBUTTON = 23;

// Insets every side by the same amounts; negative values grow the rectangle. Example:
// {0,0,100,100} shrunk by 5,5 gives {5,5,95,95}.
TRect Shrink(const TRect& r, int dx, int dy) {
    return TRect{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

// The "Window" class of the visual style, open for the length of a scope.
class TWindowStyle {
public:
    // Theme data is opened only while visual styles are in use and the UxTheme entry point was
    // loaded; otherwise theme_ stays null and both drawing calls below do nothing.
    explicit TWindowStyle(HWND wnd) {
        if (UseThemes() && Te_winapi::UxTheme.OpenThemeData)
            theme_ = Te_winapi::UxTheme.OpenThemeData(wnd, u"Window");
    }
    // Closes only a handle that was actually opened.
    ~TWindowStyle() {
        if (theme_ && Te_winapi::UxTheme.CloseThemeData) Te_winapi::UxTheme.CloseThemeData(theme_);
    }
    // Not copyable, so the handle is closed exactly once.
    TWindowStyle(const TWindowStyle&) = delete;
    TWindowStyle& operator=(const TWindowStyle&) = delete;

    void Background(HDC dc, int part, int state, const TRect& r) const {
        if (theme_ && Te_winapi::UxTheme.DrawThemeBackground)
            Te_winapi::UxTheme.DrawThemeBackground(theme_, dc, part, state, &r, nullptr);
    }
    void Text(HDC dc, int part, int state, std::u16string_view text, unsigned flags, const TRect& r) const {
        if (theme_ && Te_winapi::UxTheme.DrawThemeText)
            Te_winapi::UxTheme.DrawThemeText(theme_, dc, part, state, text.data(),
                                             static_cast<int>(text.size()), flags, 0, &r);
    }

private:
    HTHEME theme_ = nullptr;
};

}  // namespace

// BorderWidth comes from SM_CXFRAME and ButtonHeight from SM_CYSIZE; the caption band and its
// button slots are derived from these two values.
TteFrameMetrics SystemFrameMetrics() {
    return TteFrameMetrics{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYSIZE)};
}

// Copies the caption font of the system's non-client metrics. When the query fails the font is
// left as it was. Bold starts at FW_BOLD, so a weight of 600 stays regular.
void GetSystemCaptionFont(TFont& font) {
    NONCLIENTMETRICSW metrics;
    if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return;
    const LOGFONTW& lf = metrics.lfCaptionFont;
    font.SetName(WideToUtf8(lf.lfFaceName));
    font.SetHeight(lf.lfHeight);
    TFontStyles style;
    if (lf.lfWeight >= FW_BOLD) style.Include(fsBold);
    if (lf.lfItalic) style.Include(fsItalic);
    if (lf.lfUnderline) style.Include(fsUnderline);
    if (lf.lfStrikeOut) style.Include(fsStrikeOut);
    font.SetStyle(style);
}

TteFrameMetrics TTeThemePreview::FrameMetrics() const { return SystemFrameMetrics(); }

void TTeThemePreview::SetCaptionFont(TFont& font) const { GetSystemCaptionFont(font); }

bool TTeThemePreview::Styled() const { return UseThemes(); }

// The second argument is not used. Example: close, maximize, minimize and tray get a gap of 2,
// while roll-up and help get 4.
int TTeThemePreview::CaptionButtonGap(TTeBorderIcon icon, bool) const {
    // The classic look keeps 2 more before the roll-up and the help button.
    return icon == kbiRollup || icon == kbiHelp ? 4 : 2;
}

void TTeThemePreview::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeThemePreview::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeThemePreview::SNMLinkChanged>(SNM_LINKCHANGED);
}

// Keeps the position and makes the preview 100 by 100. Registering for theme notifications is what
// routes SNM_THEMEMESSAGE here.
TTeThemePreview::TTeThemePreview(TComponent* owner) : TTeControl(owner) {
    SetBounds(Left(), Top(), 100, 100);
    AddThemeNotification(this);
}

TTeThemePreview::~TTeThemePreview() { RemoveThemeNotification(this); }

// Moves the free notification from the old link to the new one, so Notification can clear
// themeLink_ when that link is destroyed. Setting the same link returns without a repaint.
void TTeThemePreview::SetThemeLink(TteCustomThemeLink* link) {
    if (link == themeLink_) return;
    if (themeLink_) themeLink_->RemoveFreeNotification(this);
    themeLink_ = link;
    if (link) link->FreeNotification(this);
    Invalidate();
}

void TTeThemePreview::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == TOperation::opRemove && component == themeLink_) {
        themeLink_ = nullptr;  // half destroyed: forgotten, not asked
        Invalidate();
    }
}

// LParam carries the link whose theme changed, so changes of other links are ignored.
void TTeThemePreview::SNMLinkChanged(TMessage& message) {
    if (themeLink_ && message.LParam == reinterpret_cast<intptr_t>(themeLink_)) Invalidate();
}

// Only these four notices repaint the preview; every other theme notice is ignored.
void TTeThemePreview::SNMThemeMessage(TMessage& message) {
    switch (message.WParam) {
        case tmChanged:
        case tmApply:
        case tmReleased:
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

// Each call replaces icon_, so a pointer returned by an earlier call no longer refers to a live
// icon. Without an application icon the result is an empty icon. Otherwise the small icon's colour
// bitmap is copied row by row into one contiguous ARGB vector. The two bitmaps GetIconInfo creates
// and the copied icon are then destroyed.
TIcon* TTeThemePreview::GetIcon() {
    icon_ = std::make_unique<TIcon>();
    if (!Application || !Application->Icon()) return icon_.get();
    const HICON copy = CopySmallIcon(HWND{});
    ICONINFO info;
    if (GetIconInfo(copy, &info)) {
        if (const auto px = GetBitmapSurface(info.hbmColor)) {
            std::vector<uint32_t> argb;
            // The width times height product is computed in size_t, so a large icon cannot
            // overflow int.
            argb.reserve(size_t(px->Width()) * size_t(px->Height()));
            for (int y = 0; y < px->Height(); ++y)
                argb.insert(argb.end(), px->Row(y), px->Row(y) + px->Width());
            icon_->SetPixels(px->Width(), px->Height(), argb);
        }
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    DestroyIcon(copy);
    return icon_.get();
}

// The background is filled first, so both painters draw over a prepared area.
void TTeThemePreview::PaintBuffer() {
    TCanvas& canvas = *Canvas();
    DrawControlBackground(this, canvas);
    TteTheme* theme = themeLink_ ? themeLink_->GetTheme() : nullptr;
    if (theme)
        PaintWithTheme(canvas, *theme);
    else
        PaintPlain(canvas);
}

// The window covers the whole control, is active, and carries system menu, close, minimize and
// maximize buttons. The client area is drawn first, inset 3 on the sides and the bottom and 10
// from the top, so the frame drawn next lies over its edges.
void TTeThemePreview::PaintWithTheme(TCanvas& canvas, TteTheme& t) {
    const TRect c = ClientRect();
    const String obj = "default";
    const TteWindowInfo info = WindowInfo(TRect{0, 0, Width(), Height()}, {kwdsActive}, NullRect,
                                          {kwbSysMenu, kwbClose, kwbMin, kwbMax}, kActiveWindow, false);
    t.WindowDrawClient(kwscStandard, canvas, TRect{c.left + 3, c.top + 10, c.right - 3, c.bottom - 3}, obj);
    t.WindowDraw(kwscStandard, canvas, info, obj);
    // The caption text is drawn only when the theme reports a non-empty title rectangle.
    const TRect title = t.WindowGetTitleRect(kwscStandard, info, obj);
    if (!title.IsEmpty()) t.WindowDrawText(kwscStandard, canvas, info, title, obj);

    // Each button asks the theme for its own rectangle, so the theme decides where every button
    // goes.
    auto button = [&](TteWindowButtonClass cls, TteBitmap* bitmap) {
        t.WindowDrawButton(
            kwscStandard, canvas,
            WindowButtonInfo(t.WindowGetButtonRect(kwscStandard, info, cls, obj), cls, kwbdsNormal, bitmap),
            obj);
    };
    button(kwbClose, nullptr);
    {
        // The glyph takes the small-icon size, but never less than 1 by 1. It is cleared to the
        // key colour and marked transparent, so only the icon's own pixels show on the button.
        TteBitmap glyph;
        glyph.SetSize(std::max(1, GetSystemMetrics(SM_CXSMICON)), std::max(1, GetSystemMetrics(SM_CYSMICON)));
        glyph.Clear(teKeyColor);
        glyph.Transparent = true;
        TIcon* icon = GetIcon();
        if (!icon->Empty()) {
            TCanvas onGlyph;
            // The canvas borrows the glyph's DC and gives it back before the glyph goes out of
            // scope.
            onGlyph.SetHandle(glyph.DC());
            icon->DrawCentered(onGlyph, glyph.BoundsRect());
            onGlyph.SetHandle(HDC{});
        }
        button(kwbSysMenu, &glyph);
    }
    for (TteWindowButtonClass cls : {kwbMin, kwbMax, kwbRoll, kwbTray}) button(cls, nullptr);

    // On a 100 by 100 preview, f is {5,5,95,95} and the button b is {30,38,65,63}, 25 pixels high.
    const TRect f = Shrink(c, 5, 5);
    const TRect b{f.left + 25, f.top + 33, f.right - 30, f.top + 58};
    const TteButtonInfo buttonInfo = ButtonInfo(b, kbdsNormal);
    t.ButtonDraw(kbscButton, canvas, buttonInfo, obj);
    // The normal button-text font is set before the theme draws the caption "Button".
    canvas.SetFont(t.Fonts()->GetFont(ktfButtonTextNormal));
    t.ButtonDrawText(kbscButton, canvas, buttonInfo,
                     TextInfo(b, kButton, ktxaMiddleCenter, {}, ktxoHorizontal), obj);
}

// f is the frame rectangle: inset 5 and with its top moved down 18, so f.top is the bottom of the
// caption band. Example: on 100 by 100, f is {5,23,95,95}.
void TTeThemePreview::PaintPlain(TCanvas& canvas) {
    TRect c = ClientRect();
    TRect f = Shrink(c, 5, 5);
    f.top += 18;
    if (Styled()) {
        // The window handle is used only if it already exists, so painting never creates the
        // window.
        TWindowStyle style(HandleAllocated() ? Handle() : nullptr);
        HDC dc = canvas.Handle();
        // The styled look fills the client area, then draws the left, right and bottom frame
        // pieces and the caption band in state 1. It returns before the classic drawing.
        FillRect(canvas, TRect{c.left + 3, c.top + 10, c.right - 3, c.bottom - 3}, clBtnFace);
        style.Background(dc, WP_FRAMELEFT, 1, TRect{c.left, f.top, f.left, f.bottom});
        style.Background(dc, WP_FRAMERIGHT, 1, TRect{f.right, f.top, c.right, f.bottom});
        style.Background(dc, WP_FRAMEBOTTOM, 1, TRect{c.left, f.bottom, c.right, c.bottom});
        style.Background(dc, WP_CAPTION, 1, TRect{c.left, c.top, c.right, f.top});
        DrawCaption(canvas, f);
        return;
    }
    // The classic look draws a raised edge round the whole control and fills the area 2 pixels
    // inside it. DrawEdge may change the rectangle it gets, so it receives a copy.
    TRect edge = c;
    DrawEdge(canvas.Handle(), &edge, EDGE_RAISED, BF_RECT);
    c = Shrink(c, 2, 2);
    FillRect(canvas, c, clBtnFace);
    DrawCaption(canvas, f);
}

// r is the frame rectangle from PaintPlain. The band runs from BorderWidth + 1 down to r.top, and
// h is its height. The system menu gets an h by h square at the left. Example, classic look:
// BorderWidth 4 and r.top 23 give bandTop 5, h 18, w 16, bh 14 and top 7, so close becomes
// {r.right-18,7,r.right-2,21}.
TRect TTeThemePreview::GetCaptionButtonRect(TTeBorderIcon icon, const TRect& r) const {
    const TteFrameMetrics metrics = FrameMetrics();
    const int bandTop = metrics.BorderWidth + 1;
    const int h = r.top - bandTop;
    if (icon == kbiSystemMenu) return TRect{r.left, bandTop, r.left + h, r.top};
    const bool styled = Styled();
    const int w = styled ? h - 4 : h - 2, bh = h - 4;
    const int top = styled ? bandTop + 1 : bandTop + 2;
    // Right to left from the band's end; the visual style has no roll-up,
    // tray or help button.
    static constexpr TTeBorderIcon kOrder[] = {kbiClose,  kbiMaximize, kbiMinimize,
                                               kbiRollup, kbiTray,     kbiHelp};
    int right = r.right;
    for (TTeBorderIcon slot : kOrder) {
        // With the visual style the loop stops at roll-up, so roll-up, tray and help reach the
        // empty result below.
        if (styled && slot == kbiRollup) break;
        right -= CaptionButtonGap(slot, styled);
        if (slot == icon) return TRect{right - w, top, right, top + bh};
        right -= w;
    }
    // Any icon without a slot gets an empty rectangle and so draws nothing visible.
    return TRect{0, 0, 0, 0};
}

// k is the caption band across r, from BorderWidth down to r.top. The caption text is shortened to
// the control's width minus the band's left and room for seven buttons. The text starts after a
// band-high square kept for the icon and is inset 2 on both sides.
void TTeThemePreview::DrawCaption(TCanvas& canvas, const TRect& r) {
    const TteFrameMetrics metrics = FrameMetrics();
    const TRect k{r.left, metrics.BorderWidth, r.right, r.top};
    SetCaptionFont(*canvas.Font());
    const WideString text =
        FormatStr(canvas.Handle(), kActiveWindow, Width() - k.left - 7 * metrics.ButtonHeight);
    TRect textRect{k.left + k.Height(), k.top, k.right, k.bottom};
    textRect = Shrink(textRect, 2, 0);
    // The styled look draws the text through the visual style; the classic look fills the band
    // with the active caption gradient. DrawText then draws the text on both paths.
    if (Styled()) {
        canvas.Font()->SetColor(clCaptionText);
        TWindowStyle style(HandleAllocated() ? Handle() : nullptr);
        style.Text(canvas.Handle(), WP_CAPTION, 1, text, kCaptionTextFlags, textRect);
    } else {
        FillGradientRect(canvas, k, clActiveCaption, clGradientActiveCaption, false);
    }
    canvas.Brush()->SetStyle(bsClear);
    DrawText(canvas, text, textRect, kCaptionTextFlags);
    // Every icon is drawn, each at the rectangle GetCaptionButtonRect gives it.
    for (TTeBorderIcon icon :
         {kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize, kbiRollup, kbiTray, kbiHelp})
        DrawCaptionButton(canvas, GetCaptionButtonRect(icon, r), icon, false, false);
}

// The visual-style state is 3 when pressed, 2 when hot and 1 otherwise. Classic frame controls add
// DFCS_PUSHED only when pressed.
void TTeThemePreview::DrawCaptionButton(TCanvas& canvas, const TRect& r, TTeBorderIcon icon, bool pressed,
                                        bool hot) {
    const unsigned flags = pressed ? unsigned{DFCS_PUSHED} : 0u;
    const int state = pressed ? 3 : hot ? 2 : 1;
    const bool styled = Styled();
    HDC dc = canvas.Handle();
    TRect box = r;
    // The buttons both looks can draw; the system menu, roll-up and tray are handled by the switch
    // below.
    static constexpr struct {
        TTeBorderIcon Icon;
        int Part;
        unsigned Glyph;
    } kCaptionGlyphs[] = {{kbiClose, WP_CLOSEBUTTON, DFCS_CAPTIONCLOSE},
                          {kbiMinimize, WP_MINBUTTON, DFCS_CAPTIONMIN},
                          {kbiMaximize, WP_MAXBUTTON, DFCS_CAPTIONMAX},
                          {kbiHelp, WP_HELPBUTTON, DFCS_CAPTIONHELP}};
    for (const auto& g : kCaptionGlyphs)
        if (g.Icon == icon) {
            // A style is opened for this single draw and closed when the temporary goes away.
            if (styled)
                TWindowStyle(HandleAllocated() ? Handle() : nullptr).Background(dc, g.Part, state, r);
            else
                DrawFrameControl(dc, &box, DFC_CAPTION, g.Glyph | flags);
            return;
        }
    switch (icon) {
        // The system menu shows the application's icon from GetIcon.
        case kbiSystemMenu: DrawIcon(canvas, r, GetIcon()); break;
        // Classic look only: a push button with an upward triangle 4 in from the sides and 5 from
        // top and bottom. The triangle is shifted up and left by one unless pressed.
        case kbiRollup: {
            if (styled) break;
            DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH | flags);
            TRect g = Shrink(r, 4, 5);
            if (!pressed) g.Offset(-1, -1);
            TPoint triangle[] = {{g.left, g.bottom}, {g.right, g.bottom}, {(g.left + g.right) / 2, g.top}};
            FillPolygon(canvas, triangle, 2, clBlack);
            break;
        }
        // Classic look only: a push button with a filled ellipse inset 5, moved down 2, and moved
        // down and right one more when pressed.
        case kbiTray: {
            if (styled) break;
            DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONPUSH | flags);
            TRect g = Shrink(r, 5, 5);
            g.Offset(0, 2);
            if (pressed) g.Offset(1, 1);
            FillEllipse(canvas, g, clBlack);
            break;
        }
        default: break;
    }
}

}  // namespace tarvel
