// The frame's painting: the non-client area into a buffer chosen by
// Performance and copied to the window around the client area, the client
// background, and painting into a foreign DC.

#include <algorithm>

#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_draw.h"
#include "skin/core/te_utils_draw.h"
#include "skin/forms/te_forms_frame.h"
#include "skin/forms/te_forms_resources.h"

namespace tarvel {

// Centres the system small-icon size in r, so a 20x20 rect with a 16x16 icon draws at left+2,
// top+2; an empty rect draws nothing.
void DrawFrameIcon(HDC dc, HWND h, const TRect& r) {
    if (r.IsEmpty()) return;
    const int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
    DrawIconEx(dc, r.left + (r.Width() - cx) / 2, r.top + (r.Height() - cy) / 2, SmallIcon(h), cx, cy, 0,
               HBRUSH{}, DI_NORMAL);
}

// Returns a 16x16 bitmap cleared to teKeyColor and marked transparent, so only the icon's pixels
// show; with no window handle it stays all key colour.
std::unique_ptr<TteBitmap> FrameIconGlyph(HWND h) {
    auto glyph = std::make_unique<TteBitmap>();
    glyph->SetSize(16, 16);
    glyph->Clear(teKeyColor);
    glyph->Transparent = true;
    if (h) DrawFrameIcon(glyph->DC(), h, glyph->BoundsRect());
    return glyph;
}

// Returns true when it drew the button and false for every other icon (rollup, tray and the rest),
// leaving those to the caller. Minimize shows the restore glyph while minimized, and maximize
// shows it while maximized.
bool DrawClassicCaptionButton(HDC dc, HWND h, const TRect& rect, TTeBorderIcon icon, bool pressed,
                              bool minimized, bool maximized) {
    TRect r = rect;
    const unsigned push = pressed ? static_cast<unsigned>(DFCS_PUSHED) : 0u;
    switch (icon) {
        case kbiSystemMenu: DrawFrameIcon(dc, h, r); return true;
        case kbiClose: DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE | push); return true;
        case kbiHelp: DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONHELP | push); return true;
        case kbiMinimize:
            DrawFrameControl(dc, &r, DFC_CAPTION, (minimized ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) | push);
            return true;
        case kbiMaximize:
            DrawFrameControl(dc, &r, DFC_CAPTION, (maximized ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) | push);
            return true;
        default: return false;
    }
}

void DrawThemedWindowTitle(TteTheme* theme, TteWindowSubclass s, TCanvas& canvas, TteWindowInfo info,
                           const String& object) {
    // info is a copy, so shortening its caption to the title width leaves the caller's info
    // untouched.
    const TRect title = theme->WindowGetTitleRect(s, info, object);
    if (title.IsEmpty()) return;
    info.Caption = FormatStr(canvas.Handle(), info.Caption, title.Width());
    theme->WindowDrawText(s, canvas, info, title, object);
}

// Draws a 2-pixel raised edge, then fills the four strips between that edge and the client bounds.
// For a 200x100 frame with cb {4,24,196,96}, the inner rect is {2,2,198,98} and the left strip is
// {2,24,4,98}.
void PaintClassicBorders(TCanvas& canvas, TSize size, const TRect& cb) {
    TRect r{0, 0, size.cx, size.cy};
    DrawEdge(canvas.Handle(), &r, EDGE_RAISED, BF_RECT);
    r = tedraw::Shrink(r, 2);
    FillRect(canvas, TRect{r.left, cb.top, cb.left, r.bottom}, clBtnFace);
    FillRect(canvas, TRect{cb.right, cb.top, r.right, r.bottom}, clBtnFace);
    FillRect(canvas, TRect{r.left, cb.bottom, r.right, r.bottom}, clBtnFace);
    FillRect(canvas, TRect{r.left, r.top, r.right, cb.top}, clBtnFace);
}

namespace {

// Width left for the caption text. A tool window reserves two tool-caption heights. Otherwise n
// starts at 1 and counts the six button icons present: with maximize, close and minimize, n is 4
// and the room is width - cb.left - 4 * DefaultButtonHeight.
int ClassicCaptionRoom(int width, const TRect& cb, bool tool, TTeBorderIcons icons) {
    if (tool) return width - cb.left - 2 * DefaultToolCaptionHeight;
    int n = 1;
    for (TTeBorderIcon i : {kbiMaximize, kbiClose, kbiMinimize, kbiHelp, kbiRollup, kbiTray})
        if (icons.Contains(i)) ++n;
    return width - cb.left - n * DefaultButtonHeight;
}

}  // namespace

void DrawClassicCaptionBand(TCanvas& canvas, int width, const TRect& cb, bool active, TTeBorderStyle style,
                            TTeBorderIcons icons, const WideString& text, unsigned flags, TBiDiMode mode,
                            const std::function<TRect(TTeBorderIcon)>& buttonRect) {
    // The caption band lies between the top border and the client area's top, across the client's
    // width.
    const TRect band{cb.left, DefaultBorderWidth, cb.right, cb.top};
    const bool tool = style == kbsToolWindow;
    const int room = ClassicCaptionRoom(width, cb, tool, icons);
    // BiDi mode can add DT_RIGHT, which decides whether the buttons limit the text's right end.
    flags = BiDiTextFlags(flags, mode);
    int textRight = band.right;
    // Placed from the right, the text ends before the first button; a tool
    // window shows only the close button.
    if (flags & DT_RIGHT)
        for (TTeBorderIcon i : {kbiClose, kbiMinimize, kbiMaximize, kbiRollup, kbiTray, kbiHelp})
            if (icons.Contains(i) && (!tool || i == kbiClose))
                if (const TRect r = buttonRect(i); !r.IsEmpty())
                    textRight = std::min(textRight, static_cast<int>(r.left));
    canvas.Font()->Assign(tool ? SmCaptionFont : CaptionFont);
    FillGradientRect(canvas, band, active ? clActiveCaption : clInactiveCaption,
                     active ? clGradientActiveCaption : clGradientInactiveCaption, false);
    // The text is shortened to the computed room, not to the final text rect; the rect below clips
    // it further.
    const WideString shown = FormatStr(canvas.Handle(), text, room);
    TRect t = band;
    // With a system menu, a square as wide as the band is high is left for the icon.
    if (icons.Contains(kbiSystemMenu) && !tool) t.left += band.Height();
    t = TRect{t.left + 2, t.top, t.right - 2, t.bottom};
    t.right = std::min(t.right, textRight);
    canvas.Font()->SetColor(active ? clCaptionText : clInactiveCaptionText);
    // A clear brush keeps the gradient visible behind the glyphs.
    canvas.Brush()->SetStyle(bsClear);
    DrawText(canvas, shown, t, flags);
}

void TTeDefaultForm::UpdateNonClientArea() {
    HWND h = GetHandle();
    // Nothing is painted for a missing window or an inactive frame.
    if (!h || !Active()) return;
    const TRect cb = GetClientBounds();
    // Client bounds at the origin with no shadow means there is no frame to paint; a zero-sized
    // window or disabled drawing also stops here.
    if ((cb.left == 0 && cb.top == 0 && !shadow_.Enabled()) || windowWidth_ < 1 || windowHeight_ < 1 ||
        !drawingEnabled_)
        return;
    const bool toBitmap = paintToBitmap_ && paintTarget_;
    // Shadow and blending are composed in a buffer, whatever the buffer mode.
    if (!toBitmap && performance_ == qvfpNoBuffer && ShadowSize() == 0 && !blending_.Enabled()) {
        // Direct path: paints straight into the window DC with the client area clipped out, so the
        // client's content is kept.
        HDC dc = GetWindowDC(h);
        if (!dc) return;
        SaveDC(dc);
        ExcludeClipRect(dc, cb.left, cb.top, cb.right, cb.bottom);
        {
            CanvasOnDc on(dc);
            PaintNonClientArea(on.canvas);
        }
        RestoreDC(dc, -1);
        ReleaseDC(h, dc);
        return;
    }
    std::unique_ptr<TteBitmap> temporary;
    // Target choice: the external paint target when painting to a bitmap, the kept buffer_ for
    // shared or persistent buffering, and otherwise a bitmap made and freed within this call.
    TteBitmap* target = paintTarget_;
    if (toBitmap) {
    } else if (performance_ != qvfpSharedBuffer && performance_ != qvfpPersistentBuffer) {
        temporary = std::make_unique<TteBitmap>();
        target = temporary.get();
    } else {
        if (!buffer_) buffer_ = std::make_unique<TteBitmap>();
        target = buffer_.get();
    }
    // A bitmap target keeps the size its owner gave it; other targets are resized only when the
    // window size changed.
    if (!toBitmap && (target->Width() != windowWidth_ || target->Height() != windowHeight_))
        target->SetSize(windowWidth_, windowHeight_);
    HDC bufferDc = target->DC();
    // The shadow is painted before the client area is clipped out, so it can reach the corners
    // beside the client area.
    PaintShadow(*target, cb);
    SaveDC(bufferDc);
    ExcludeClipRect(bufferDc, cb.left, cb.top, cb.right, cb.bottom);
    {
        CanvasOnDc on(bufferDc);
        PaintNonClientArea(on.canvas);
    }
    RestoreDC(bufferDc, -1);
    if (blending_.Enabled()) BlendFrameStrips(*target, cb);
    // When painting to a bitmap, the result stays in the target for the caller.
    if (toBitmap) return;
    // Only the four strips around the client area reach the window.
    HDC dc = GetWindowDC(h);
    if (!dc) return;
    const int WW = windowWidth_, WH = windowHeight_;
    // Top strip across the full width; bottom strip only between cb.left and cb.right; the left
    // and right strips run from cb.top to the bottom and cover the lower corners.
    target->Draw(dc, 0, 0, TRect{0, 0, WW, cb.top});
    target->Draw(dc, cb.left, cb.bottom, TRect{cb.left, cb.bottom, cb.right, WH});
    target->Draw(dc, 0, cb.top, TRect{0, cb.top, cb.left, WH});
    target->Draw(dc, cb.right, cb.top, TRect{cb.right, cb.top, WW, WH});
    ReleaseDC(h, dc);
}

// Sets the blending alpha over rect. Then, without a composited display, mixes in the screen
// snapshot and makes the result opaque. fromWindow maps rect into the snapshot's window
// coordinates: a client part {0,0,100,50} with fromWindow {4,24} reads the snapshot at
// {4,24,104,74}.
void TTeDefaultForm::BlendOverSnapshot(TteBitmap& target, const TRect& rect, TPoint fromWindow) {
    if (rect.IsEmpty()) return;
    target.SetAlpha(static_cast<uint8_t>(blending_.Value()), rect);
    // Composited, the display mixes by the window's alpha mask.
    if (!snapshot_ || composited_) return;
    TRect behind = rect;
    behind.Offset(fromWindow.x, fromWindow.y);
    target.MergeDraw(*snapshot_, rect.left, rect.top, behind);
    // The mix is what the window shows: opaque from here on.
    target.SetAlpha(255, rect);
}

void TTeDefaultForm::BlendFrameStrips(TteBitmap& target, const TRect& cb) {
    // Uses the form's size rather than the window's, so the shadow band outside the form is not
    // blended.
    const int W = formWidth_, H = formHeight_;
    // The four strips around the client area, none over another.
    for (const TRect& r : {TRect{0, 0, W, cb.top}, TRect{0, cb.bottom, W, H},
                           TRect{0, cb.top, cb.left, cb.bottom}, TRect{cb.right, cb.top, W, cb.bottom}})
        BlendOverSnapshot(target, r, TPoint{0, 0});
}

void TTeDefaultForm::PaintNonClientArea(TCanvas& canvas) {
    if (borderStyle_ == kbsNone && !shadow_.Enabled()) return;
    TRect r{0, 0, formWidth_, formHeight_};
    const TRect cb = GetClientBounds();
    // Without a non-client area the frame is drawn inside the client area, so the client bounds
    // are filled first.
    if (DisabledNCArea) FillRect(canvas, cb, clBtnFace);
    PaintClassicBorders(canvas, TSize{r.right, r.bottom}, cb);
    DrawCaption(canvas);
}

void TTeDefaultForm::DrawCaption(TCanvas& canvas) {
    const TRect cb = GetClientBounds();
    const TRect band{cb.left, DefaultBorderWidth, cb.right, cb.top};
    // A client top at or above the border width leaves no caption band, and neither text nor
    // buttons are drawn.
    if (band.IsEmpty()) return;
    const bool tool = borderStyle_ == kbsToolWindow;
    const struct {
        TTeBorderIcon icon;
        TteWindowHitTest part;
    } buttons[] = {{kbiClose, kwhtCloseButton},  {kbiSystemMenu, kwhtSysMenu}, {kbiMinimize, kwhtMinButton},
                   {kbiMaximize, kwhtMaxButton}, {kbiRollup, kwhtRollButton},  {kbiTray, kwhtTrayButton},
                   {kbiHelp, kwhtHelpButton}};
    TCustomForm* form = GetForm();
    DrawClassicCaptionBand(canvas, formWidth_, cb, frameActive_, borderStyle_, borderIcons_, Caption(),
                           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, form ? form->BiDiMode() : bdLeftToRight,
                           [this](TTeBorderIcon i) { return GetCaptionButtonRect(i); });
    for (const auto& b : buttons) {
        // A tool window shows only its close button.
        if (!borderIcons_.Contains(b.icon) || (tool && b.icon != kbiClose)) continue;
        const TteWindowButtonDrawState s = ButtonDrawState(b.part);
        // The hot flag is passed, but the classic drawing does not use it; only pressed changes
        // the look.
        DrawCaptionButton(canvas, GetCaptionButtonRect(b.icon), b.icon, s == kwbdsHot, s == kwbdsPressed);
    }
}

void TTeDefaultForm::DrawCaptionButton(TCanvas& canvas, const TRect& rect, TTeBorderIcon icon, bool,
                                       bool pressed) {
    if (!GetForm() || rect.IsEmpty()) return;
    HDC dc = canvas.Handle();
    TRect r = rect;
    const unsigned push = pressed ? static_cast<unsigned>(DFCS_PUSHED) : 0u;
    // The standard buttons are drawn by the shared classic drawer; only rollup and tray fall
    // through to the switch.
    if (DrawClassicCaptionButton(dc, GetHandle(), r, icon, pressed, windowState_ == kwsMinimized,
                                 windowState_ == kwsMaximized))
        return;
    switch (icon) {
        case kbiRollup:
        case kbiTray: {
            DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | push);
            canvas.Brush()->SetColor(clBlack);
            canvas.Pen()->SetColor(clBlack);
            // Unpressed glyphs sit one pixel up and left, so a press appears to push them down and
            // right.
            const int shift = pressed ? 0 : -1;
            if (icon == kbiRollup) {
                // For r {0,0,18,14} unpressed, g is {3,4,13,8} and mid is 8.
                TRect g{r.left + 4 + shift, r.top + 5 + shift, r.right - 4 + shift, r.bottom - 5 + shift};
                const int mid = (g.left + g.right) / 2;
                // Rolled up, the triangle points down (apex at the bottom); otherwise it points
                // up.
                if (windowState_ == kwsRollup) {
                    const TPoint tri[] = {{g.left, g.top}, {g.right, g.top}, {mid, g.bottom}};
                    canvas.Polygon(tri);
                } else {
                    const TPoint tri[] = {{g.left, g.bottom}, {g.right, g.bottom}, {mid, g.top}};
                    canvas.Polygon(tri);
                }
            } else {
                TRect g = tedraw::Shrink(r, 5);
                // The tray circle is shrunk 5 pixels and sits 2 pixels low, or 3 pixels low and 1
                // right when pressed.
                g.Offset(pressed ? 1 : 0, pressed ? 3 : 2);
                canvas.Ellipse(g);
            }
            break;
        }
        default: break;
    }
}

void TTeDefaultForm::PaintClientArea(TCanvas& canvas) {
    // Without a form nothing is filled.
    if (TCustomForm* form = GetForm()) FillRect(canvas, GetClientRect(), form->Color());
}

void TTeDefaultForm::WMNCPaint(TMessage& m) {
    // The frame paints its own non-client area; the message is answered with 0 and marked handled.
    UpdateNonClientArea();
    m.Result = 0;
    MessageHandled();
}

void TTeDefaultForm::WMNCActivate(TMessage& m) {
    // HookApplication returns at once when already hooked, so calling it on each activation is
    // cheap.
    HookApplication();
    frameActive_ = m.WParam != 0;
    UpdateNonClientArea();
    HWND h = GetHandle();
    // Returns 1 when deactivating, when there is no handle, or when the window has no owner; only
    // an active owned window gets 0.
    m.Result = !m.WParam || !h || !GetWindowLong(h, GWL_HWNDPARENT) ? 1 : 0;
    MessageHandled();
}

void TTeDefaultForm::WMActivate(TMessage& m) {
    // Minimized from outside: take the state on, unless it is ours already.
    if (LOWORD(m.WParam) == WA_INACTIVE && HIWORD(m.WParam) && !frameActive_ &&
        windowState_ != kwsMinimized && windowState_ != kwsTray)
        Minimize();
    UpdateNonClientArea();
}

namespace {
// The erase request the frame is answering: only a record the frame itself
// handed out counts, as lParam of WM_ERASEBKGND may carry a DC elsewhere.
const TEraseBackgroundInfo* gEraseRequest = nullptr;
}  // namespace

// The rect is in window coordinates and is clipped to the window's size; an empty result sends
// nothing. The previous request is kept and put back by Restore's destructor, so nested calls and
// early exits leave the outer request in place.
void EraseBackgroundWithin(HWND h, const TRect& rect, const std::function<void(TMessage&)>& erase) {
    if (!h) return;
    const TRect window = WindowRect(h);
    TEraseBackgroundInfo info;
    info.Action = keaInvalidateRect;
    info.Rect = Intersect(rect, TRect{0, 0, window.Width(), window.Height()});
    info.Trailing = true;
    if (info.Rect.IsEmpty()) return;
    const TEraseBackgroundInfo* outer = gEraseRequest;
    gEraseRequest = &info;
    struct Restore {
        const TEraseBackgroundInfo* outer;
        ~Restore() { gEraseRequest = outer; }
    } restore{outer};
    TMessage m{WM_ERASEBKGND, 0, reinterpret_cast<LPARAM>(&info), 0};
    erase(m);
}

void TTeDefaultForm::InvalidateRect(const TRect& rect) {
    // Repaints the part directly through WMEraseBkgnd instead of through the window system.
    EraseBackgroundWithin(GetHandle(), rect, [this](TMessage& m) { WMEraseBkgnd(m); });
}

void TTeDefaultForm::WMEraseBkgnd(TMessage& m) {
    HDC given = DcFromWParam(m.WParam);
    // The form's own painter takes a transparent child's background; the
    // message goes on to the form.
    if (backgroundRequest_ && DisabledNCArea && OnPaintBackground) {
        OnPaintBackground(this, given, backgroundRect_);
        return;
    }
    MessageHandled();
    m.Result = 1;
    UpdateAlphaMask();  // children may have moved, come or gone
    const TEraseBackgroundInfo* info = nullptr;
    // Only lParam equal to the current request's address is read as a record; any other value
    // paints the whole background.
    if (gEraseRequest && m.LParam == reinterpret_cast<LPARAM>(gEraseRequest)) info = gEraseRequest;
    PaintBackground(given, info);
}

void TTeDefaultForm::PaintBackground(HDC given, const TEraseBackgroundInfo* info) {
    HWND h = GetHandle();
    if (!drawingEnabled_ || !h) return;
    const TRect cb = GetClientBounds();
    // Without a non-client area the frame lies in the client area.
    auto paint = [&](TCanvas& canvas) {
        if (DisabledNCArea)
            PaintNonClientArea(canvas);
        else if (paintEvent_ && OnPaint && !Loading())
            OnPaint(this);
        else
            PaintClientArea(canvas);
    };
    // Bitmap path: taken only with neither a DC nor an erase record. The clip is set before the
    // origin moves, so it is in the bitmap's window coordinates.
    if (paintToBitmap_ && paintTarget_ && !given && !info) {
        HDC dc = paintTarget_->DC();
        SaveDC(dc);
        IntersectClipRect(dc, 0, 0, cb.right, cb.bottom);
        MoveWindowOrg(dc, cb.left, cb.top);
        {
            CanvasOnDc on(dc);
            paint(on.canvas);
        }
        RestoreDC(dc, -1);
        // The target already holds window coordinates, so cb is blended with no offset.
        if (blending_.Enabled()) BlendOverSnapshot(*paintTarget_, cb, TPoint{0, 0});
        return;
    }
    HDC dc = given;
    // A DC is fetched only when none was given, and only a fetched DC is released.
    const bool own = !dc;
    if (own) dc = GetDC(h);
    // Restoring to the saved index also undoes the clips added below.
    const int saved = SaveDC(dc);
    if (backgroundRequest_)
        IntersectClipRect(dc, backgroundRect_.left, backgroundRect_.top, backgroundRect_.right,
                          backgroundRect_.bottom);
    // A request for part of the background: only its rectangle (in the
    // client's coordinates) is drawn and blended.
    const TRect client = GetClientRect();
    TRect part = client;
    // The request's rect is in window coordinates. For cb {4,24,...}, {10,40,60,80} becomes
    // {6,16,56,56} before being clipped to the client rect. With DisabledNCArea the client covers
    // the window and no shift is applied.
    if (info && info->Action == keaInvalidateRect && RepaintsPartOfTheBackground()) {
        const TPoint origin = DisabledNCArea ? TPoint{0, 0} : TPoint{cb.left, cb.top};
        part = info->Rect;
        part.Offset(-origin.x, -origin.y);
        part = Intersect(part, client);
        IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
    }
    if (!part.IsEmpty()) {
        // User OnPaint output is not blended.
        if (blending_.Enabled() && !(paintEvent_ && OnPaint && !Loading())) {
            // The background is mixed with the screen behind it; the children
            // paint over it opaque.
            TteBitmap buffer;
            // The whole client area is painted into the buffer, but only part is blended and
            // copied out.
            buffer.SetSize(client.Width(), client.Height());
            {
                CanvasOnDc on(buffer.DC());
                paint(on.canvas);
            }
            BlendOverSnapshot(buffer, part, TPoint{cb.left, cb.top});
            buffer.Draw(dc, part.left, part.top, part);
        } else {
            CanvasOnDc on(dc);
            paint(on.canvas);
        }
    }
    RestoreDC(dc, saved);
    if (own) ReleaseDC(h, dc);
}

void TTeDefaultForm::WMPaint(TMessage&) {
    // Only the first paint runs OnFormShown.
    if (shown_) return;
    shown_ = true;
    if (OnFormShown) OnFormShown(this);
}

bool PaintFrameToDc(const TMessage& m, const TRect& cb, bool& active,
                    const std::function<void(TCanvas&)>& nonClient,
                    const std::function<void(TCanvas&)>& client) {
    // lParam carries the target DC; without one nothing is painted and false is returned.
    HDC dc = HDC(static_cast<uint64_t>(m.LParam));
    if (!dc) return false;
    // The signed cast keeps negative offsets: a low word of 0xFFF6 gives x = -10.
    const int x = static_cast<int16_t>(LOWORD(m.WParam)), y = static_cast<int16_t>(HIWORD(m.WParam));
    const bool wasActive = active;
    // The frame paints as active during the call; Back's destructor restores the caller's flag on
    // every exit.
    active = true;
    struct Back {
        bool& flag;
        bool value;
        ~Back() { flag = value; }
    } back{active, wasActive};
    CanvasOnDc on(dc);
    TPoint old;
    GetWindowOrgEx(dc, &old);
    // The non-client part is drawn at the x,y offset and the client part at that offset plus cb's
    // top-left, with the original origin restored after each part.
    MoveWindowOrg(dc, x, y);
    nonClient(on.canvas);
    SetWindowOrgEx(dc, old.x, old.y, nullptr);
    MoveWindowOrg(dc, x + cb.left, y + cb.top);
    client(on.canvas);
    SetWindowOrgEx(dc, old.x, old.y, nullptr);
    return true;
}

void TTeDefaultForm::CMPaintToBitmap(TMessage& m) {
    MessageHandled();
    const bool painted = PaintFrameToDc(
        m, GetClientBounds(), frameActive_, [this](TCanvas& c) { PaintNonClientArea(c); },
        [this](TCanvas& c) {
            if (paintEvent_ && OnPaint && !Loading())
                OnPaint(this);
            else
                PaintClientArea(c);
        });
    // Result 1 tells the sender the frame was painted.
    m.Result = painted ? 1 : 0;
}

// ---- TTeForm ----

void TTeForm::PaintNonClientArea(TCanvas& canvas) {
    // Unthemed forms fall back to the classic drawing.
    if (!Themed()) return inherited::PaintNonClientArea(canvas);
    TteTheme* theme = Theme();
    const TteWindowSubclass s = WindowSubclass(this);
    TteWindowInfo info = MakeWindowInfo();
    theme->WindowDraw(s, canvas, info, themeObject_);
    // The theme draws the window first, then the client ground when the frame lies in the client
    // area, then the title, then the buttons over them.
    if (DisabledNCArea) theme->WindowDrawClient(s, canvas, GetClientBounds(), themeObject_);
    DrawThemedWindowTitle(theme, s, canvas, info, themeObject_);
    const struct {
        TTeBorderIcon icon;
        TteWindowHitTest part;
    } buttons[] = {{kbiClose, kwhtCloseButton},  {kbiSystemMenu, kwhtSysMenu}, {kbiMinimize, kwhtMinButton},
                   {kbiMaximize, kwhtMaxButton}, {kbiHelp, kwhtHelpButton},    {kbiRollup, kwhtRollButton},
                   {kbiTray, kwhtTrayButton}};
    for (const auto& b : buttons) {
        // Unlike the classic drawing, tool windows are not limited to the close button here.
        if (!BorderIcons().Contains(b.icon)) continue;
        const TRect r = GetCaptionButtonRect(b.icon);
        if (b.icon == kbiSystemMenu) {
            // The system menu shows the window's small icon instead of a themed button.
            DrawFrameIcon(canvas.Handle(), GetHandle(), r);
            continue;
        }
        // The window state picks the button class, so minimize and maximize can change their look
        // in each state.
        const TteWindowButtonClass button = WindowButtonOf(b.icon, WindowState());
        theme->WindowDrawButton(s, canvas, WindowButtonInfo(r, button, ButtonDrawState(b.part), nullptr),
                                themeObject_);
    }
}

void TTeForm::PaintClientArea(TCanvas& canvas) {
    if (!Themed()) return inherited::PaintClientArea(canvas);
    // The themed client ground fills the whole client rect.
    Theme()->WindowDrawClient(WindowSubclass(this), canvas, GetClientRect(), themeObject_);
}

void TTeForm::PaintGripper(TCanvas& canvas, const TRect& rect) {
    if (!Themed()) return inherited::PaintGripper(canvas, rect);
    // The gripper is drawn as sizeable or not according to the current drag settings.
    Theme()->WindowDrawGripper(WindowSubclass(this), canvas, WindowGripperInfo(rect, Dragging()->Sizeable),
                               themeObject_);
}

}  // namespace tarvel
