// The frame's input: hit testing, the mouse on the frame, the frame's own
// move and size loop, caption buttons, the system menu and the window
// commands they run.

#include <algorithm>

#include "platform/classlib/Application.h"
#include "skin/core/te_theme_api.h"
#include "skin/forms/te_forms_frame.h"
#include "skin/forms/te_forms_menubar.h"
#include "skin/forms/te_forms_popupmenu.h"
#include "skin/forms/te_forms_resources.h"

namespace tarvel {

// These captions label the built system menu's items. DoSysMenu also compares item captions
// against them to pick the command, so each must stay distinct from the others.
const char* const SSysMenuMaximize = "Ma&ximize";
const char* const SSysMenuMinimize = "Mi&nimize";
const char* const SSysMenuClose = "&Close";
const char* const SSysMenuRollup = "Ro&llup";
const char* const SSysMenuRestore = "&Restore";
const char* const SSysMenuTray = "Minimize to &Tray";

namespace {

// Relies on the button parts lying contiguously from kwhtCloseButton to kwhtSysMenu in the
// enumeration.
bool IsButtonPart(TteWindowHitTest part) { return part >= kwhtCloseButton && part <= kwhtSysMenu; }

// Adds the client area's offset inside the window. With the client at (4,30), client point (10,5)
// becomes window point (14,35).
TPoint WindowPointFromClient(TTeDefaultForm* frame, LPARAM lParam) {
    // Without a non-client area the client starts at the window's corner.
    const TRect cb = frame->DisabledNCArea ? TRect{} : frame->GetClientBounds();
    TPoint p = PointFromLParam(lParam);
    return TPoint{p.x + cb.left, p.y + cb.top};
}

}  // namespace

// ---- the classic frame's geometry ----

int FrameHitCode(TteWindowHitTest part, bool moveable, bool sizing) {
    // Caption and edges become move and size codes only where moving or sizing is allowed. Roll,
    // tray and plain non-client parts report HTBORDER, so the window system starts nothing there.
    // Buttons get their standard codes.
    switch (part) {
        case kwhtCaption: return moveable ? HTCAPTION : HTCLIENT;
        case kwhtLeft: return sizing ? HTLEFT : HTCLIENT;
        case kwhtTop: return sizing ? HTTOP : HTCLIENT;
        case kwhtRight: return sizing ? HTRIGHT : HTCLIENT;
        case kwhtBottom: return sizing ? HTBOTTOM : HTCLIENT;
        case kwhtTopLeft: return sizing ? HTTOPLEFT : HTCLIENT;
        case kwhtTopRight: return sizing ? HTTOPRIGHT : HTCLIENT;
        case kwhtBottomLeft: return sizing ? HTBOTTOMLEFT : HTCLIENT;
        case kwhtBottomRight: return sizing ? HTBOTTOMRIGHT : HTCLIENT;
        case kwhtBorder:
        case kwhtRollButton:
        case kwhtTrayButton:
        case kwhtNonClient: return HTBORDER;
        case kwhtCloseButton: return HTCLOSE;
        case kwhtHelpButton: return HTHELP;
        case kwhtMinButton: return HTMINBUTTON;
        case kwhtMaxButton: return HTMAXBUTTON;
        case kwhtSysMenu: return HTSYSMENU;
        default: return HTCLIENT;
    }
}

// Buttons sit in the band between the top border and the client top, across the client's width.
// The system menu is a square at the left. The others are h-2 wide and h-4 high, laid out from the
// right. For a band from y 4 to 24 with the client right at 204: close is (184,6,202,22), maximize
// is (164,6,182,22) and minimize is (146,6,164,22).
TRect ClassicCaptionButtonRect(TTeBorderIcon icon, const TRect& cb, const TClassicCaption& c) {
    if (!c.icons.Contains(icon)) return NullRect;
    const TRect band{cb.left, DefaultBorderWidth + 1, cb.right, cb.top};
    const int h = band.Height();
    // Where the client starts at or above the band, there is no caption and so no button.
    if (h <= 0) return NullRect;
    if (icon == kbiSystemMenu) return TRect{band.left, band.top, band.left + h, band.bottom};
    // Right to left, close apart from the others.
    const int w = h - 2, hb = h - 4, top = band.top + 2;
    int x = band.right - w - 2;
    auto at = [&](int left) { return TRect{left, top, left + w, top + hb}; };
    if (c.icons.Contains(kbiClose)) {
        if (icon == kbiClose) return at(x);
        x -= w + 2;
    }
    // A tool window shows close alone. Every other button reports an empty rectangle.
    if (c.style == kbsToolWindow) return NullRect;
    if (c.icons.Contains(kbiMaximize) && !c.minimized) {
        if (icon == kbiMaximize) return at(x);
        // Maximize and minimize touch, while close, rollup and help each keep a 2-pixel gap.
        x -= w;
    }
    if (c.icons.Contains(kbiMinimize)) {
        if (icon == kbiMinimize) return at(x);
        x -= w;
    }
    if (c.icons.Contains(kbiRollup) && !c.minimized) {
        x -= 2;
        if (icon == kbiRollup) return at(x);
        x -= w;
    }
    if (c.traySlot && c.icons.Contains(kbiTray) && !c.minimized) {
        if (icon == kbiTray) return at(x);
        x -= w;
    }
    // Help takes the next free slot, so its place depends on which buttons precede it.
    if (icon == kbiHelp && !c.rolledUp && !c.minimized) return at(x - 2);
    return NullRect;
}

TteWindowHitTest CaptionHitTest(int x, int y, int width, const TRect& cb,
                                const std::function<TRect(TTeBorderIcon)>& buttonRect) {
    // A point above the client and within the window's width is caption. Button rectangles
    // override that in table order, so a later entry wins where rectangles overlap.
    TteWindowHitTest hit = kwhtClient;
    if (y < cb.top && x < width) hit = kwhtCaption;
    const struct {
        TTeBorderIcon icon;
        TteWindowHitTest part;
    } buttons[] = {{kbiSystemMenu, kwhtSysMenu}, {kbiClose, kwhtCloseButton}, {kbiMinimize, kwhtMinButton},
                   {kbiMaximize, kwhtMaxButton}, {kbiHelp, kwhtHelpButton},   {kbiRollup, kwhtRollButton},
                   {kbiTray, kwhtTrayButton}};
    const TPoint p{x, y};
    for (const auto& b : buttons)
        if (buttonRect(b.icon).Contains(p)) hit = b.part;
    return hit;
}

TteWindowHitTest BorderHitTest(int x, int y, TSize size, const TRect& cb, TTeBorderStyle style,
                               TteWindowHitTest hit) {
    // Corners reach 20 pixels along each edge.
    constexpr int kCornerZone = 20;
    const int W = size.cx, H = size.cy;
    int c = 0;
    if (style == kbsStandard || style == kbsDialog) c = DefaultCaptionHeight;
    if (style == kbsToolWindow) c = DefaultToolCaptionHeight;
    auto byX = [&](TteWindowHitTest lo, TteWindowHitTest mid, TteWindowHitTest hi) {
        return x < kCornerZone ? lo : x > W - kCornerZone ? hi : mid;
    };
    auto byY = [&](TteWindowHitTest lo, TteWindowHitTest mid, TteWindowHitTest hi) {
        return y < kCornerZone ? lo : y > H - kCornerZone ? hi : mid;
    };
    // The top zone lies only above the caption. Taking a caption height of 26 and a client top of
    // 30, only y below 4 counts as top.
    if (y < cb.top - c) hit = byX(kwhtTopLeft, kwhtTop, kwhtTopRight);
    if (cb.bottom < y && y < H) hit = byX(kwhtBottomLeft, kwhtBottom, kwhtBottomRight);
    // Side tests run after the top and bottom tests and so decide the corners. With W 400 and H
    // 300, point (2,290) is BottomLeft and (2,150) is Left. A hit outside every zone, including
    // points at or beyond W or H, comes back unchanged.
    if (x < cb.left) hit = byY(kwhtTopLeft, kwhtLeft, kwhtBottomLeft);
    if (cb.right < x && x < W) hit = byY(kwhtTopRight, kwhtRight, kwhtBottomRight);
    return hit;
}

// ---- caption buttons and hit testing ----

TRect TTeDefaultForm::GetCaptionButtonRect(TTeBorderIcon icon) {
    // The classic layout is read from the frame's own style, icons and state, always with a slot
    // for the tray button.
    return ClassicCaptionButtonRect(icon, GetClientBounds(),
                                    TClassicCaption{borderStyle_, borderIcons_, windowState_ == kwsMinimized,
                                                    windowState_ == kwsRollup, true});
}

TteWindowHitTest TTeDefaultForm::GetHitTest(int x, int y) {
    const TRect cb = GetClientBounds();
    const TteWindowHitTest hit = CaptionHitTest(
        x, y, formWidth_, cb, [this](TTeBorderIcon icon) { return GetCaptionButtonRect(icon); });
    // Maximized, minimized and rolled-up windows get no border zones. Their caption and buttons
    // still hit-test.
    if (windowState_ == kwsMaximized || windowState_ == kwsMinimized || windowState_ == kwsRollup) return hit;
    const TteWindowHitTest border =
        BorderHitTest(x, y, TSize{formWidth_, formHeight_}, cb, borderStyle_, hit);
    // What is still client falls through to the size grips.
    return border == kwhtClient ? GripHitTest(x, y) : border;
}

TteWindowHitTest TTeDefaultForm::GetGripperHitTest(int x, int y) {
    // Only a sizeable frame has a live gripper. Otherwise the point stays client.
    return dragging_.Sizeable && GetGripperRect().Contains(TPoint{x, y}) ? kwhtBottomRight : kwhtClient;
}

TteWindowHitTest TTeDefaultForm::GetStatusBarHitTest(int x, int y) {
    TCustomForm* form = GetForm();
    if (!form) return kwhtClient;
    // Only the first direct control that shows a size grip is tested. The loop returns on it, hit
    // or miss.
    for (int i = 0; i < form->ControlCount(); ++i) {
        TControl* control = form->Controls(i);
        auto* host = dynamic_cast<TTeSizeGripHost*>(control);
        if (!host || !host->IsSizeGripVisible()) continue;
        const TRect f = FormBounds();
        TRect grip = host->GetGripperRect();
        const TPoint at = control->ClientToScreen(TPoint{grip.left, grip.top});
        // The grip rectangle comes in the control's client coordinates. Its corner is moved to the
        // control's screen point less the form's corner, which makes it window-relative like x and
        // y.
        grip.Offset(at.x - f.left - grip.left, at.y - f.top - grip.top);
        return grip.Contains(TPoint{x, y}) ? kwhtBottomRight : kwhtClient;
    }
    return kwhtClient;
}

TteWindowHitTest TTeDefaultForm::GripHitTest(int x, int y) {
    const TteWindowHitTest hit = GetGripperHitTest(x, y);
    // The frame's own gripper is tested before any status bar grip.
    return hit != kwhtClient ? hit : GetStatusBarHitTest(x, y);
}

TRect TTeForm::GetCaptionButtonRect(TTeBorderIcon icon) {
    // Unthemed frames use the classic layout.
    if (!Themed()) return inherited::GetCaptionButtonRect(icon);
    if (!BorderIcons().Contains(icon)) return NullRect;
    const TteWindowButtonClass button = WindowButtonOf(icon, WindowState());
    // A button with no class of its own in the theme has no rectangle.
    if (button == kwbCustom) return NullRect;
    return Theme()->WindowGetButtonRect(WindowSubclass(this), MakeWindowInfo(), button, themeObject_);
}

TteWindowHitTest TTeForm::GetHitTest(int x, int y) {
    if (!Themed()) return inherited::GetHitTest(x, y);
    const TteWindowInfo info = MakeWindowInfo();
    auto themed = [&](int px, int py) {
        return Theme()->WindowGetHitTest(WindowSubclass(this), info, px, py, themeObject_);
    };
    TteWindowHitTest hit = themed(x, y);
    // A skin whose top border runs to the window's ends has no top corners
    // of its own: there the window sizes both ways, as at the bottom corners
    // the skin draws.
    const int height = info.Rect.Height();
    // Only the upper half is mirrored. With a height of 300, y 5 is tested again at 294, and a
    // BottomLeft answer there makes the hit TopLeft.
    if ((hit == kwhtTop || hit == kwhtLeft || hit == kwhtRight) && y < height / 2) {
        switch (themed(x, height - 1 - y)) {
            case kwhtBottomLeft: hit = kwhtTopLeft; break;
            case kwhtBottomRight: hit = kwhtTopRight; break;
            default: break;
        }
    }
    return hit == kwhtClient ? GripHitTest(x, y) : hit;
}

void TTeDefaultForm::WMNCHitTest(TMessage& m) {
    MessageHandled();
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    // Sizing is refused while maximized even for a sizeable frame, so the edges of a maximized
    // window report HTCLIENT.
    m.Result = FrameHitCode(GetHitTest(p.x, p.y), dragging_.Moveable,
                            dragging_.Sizeable && windowState_ != kwsMaximized);
    // The whole window is client: its empty client area drags the form, the
    // controls on it keep the mouse.
    if (DisabledNCArea && m.Result == HTCLIENT && !GraphicControlAt(p.x, p.y)) {
        // While a non-default screen cursor is set, points inside the client bounds stay client.
        // Only points outside them still drag.
        const bool cursorSet = Screen && Screen->Cursor() != crDefault;
        if (!cursorSet || !GetClientBounds().Contains(p)) m.Result = HTCAPTION;
    }
}

TControl* TTeDefaultForm::GraphicControlAt(int x, int y) {
    auto* form = dynamic_cast<TWinControl*>(GetForm());
    if (!form) return nullptr;
    // Only graphic controls are returned. These are the controls this frame forwards presses to,
    // through PassToCapturedControl.
    return dynamic_cast<TGraphicControl*>(form->ControlAtPos(TPoint{x, y}, false));
}

bool TTeDefaultForm::PassToCapturedControl(UINT msg, TMouseButton button, int x, int y) {
    // Applies only without a non-client area, and only while NCMouseDown has captured a control.
    if (!DisabledNCArea || !capturedControl_) return false;
    const bool up = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP;
    const WPARAM keys = up ? 0 : button == mbRight ? MK_RBUTTON : MK_LBUTTON;
    // Converted to the control's own coordinates: window point (25,50) over a control at (20,40)
    // becomes (5,10).
    const TPoint at{x - capturedControl_->Left(), y - capturedControl_->Top()};
    TControl* control = capturedControl_;
    // On release the field is cleared before Perform, and the call goes through the local copy.
    if (up) capturedControl_ = nullptr;
    control->Perform(msg, keys, PointToLParam(at));
    return true;
}

void TTeDefaultForm::WMSetCursor(TMessage& m) {
    int shape = 0;
    // For WM_SETCURSOR the low word of lParam holds the hit code. It is read as signed because
    // some hit codes, such as HTERROR, are negative.
    switch (static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(m.LParam)))) {
        case HTTOP:
        case HTBOTTOM: shape = IDC_SIZENS; break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
        case HTLEFT:
        case HTRIGHT: shape = IDC_SIZEWE; break;
        default: return;  // the client's own cursors stay
    }
    // A frame that cannot size keeps the window system's cursor, even over an edge.
    if (!dragging_.Sizeable) return;
    MessageHandled();
    HCURSOR was = SetCursor(LoadCursor(shape));
    // The result is 1 when the cursor shape changed, measured against the cursor that was set
    // before.
    m.Result = CursorShape(was) != shape ? 1 : 0;
}

// ---- the mouse on the frame ----

TControl* ActiveComboBox = nullptr;
TNotifyEvent DoCloseActiveComboBox;

void CloseActiveComboBox(TObject* frame) {
    // Both the open combo box and its close handler must be set, or nothing happens.
    if (!ActiveComboBox || !DoCloseActiveComboBox) return;
    // The close-up clears the globals while it runs.
    const TNotifyEvent close = DoCloseActiveComboBox;
    close(frame);
}

TFrameRelease FrameReleaseAction(TteWindowHitTest released, TteWindowHitTest pressed, bool doubleClick,
                                 bool canMaximize) {
    // Double-clicking the caption toggles maximize only when the frame has a maximize icon.
    // Otherwise it does nothing.
    if (doubleClick && pressed == kwhtCaption)
        return canMaximize ? TFrameRelease::ToggleMaximize : TFrameRelease::Nothing;
    if (doubleClick && pressed == kwhtSysMenu) return TFrameRelease::Close;
    // A caption button pressed again soon after (the window was just back
    // from its button, a close was refused) is clicked again.
    return released == pressed ? TFrameRelease::Part : TFrameRelease::Nothing;
}

void TTeDefaultForm::WMNCLButtonDown(TMessage& m) {
    // An inactive frame takes focus before the press is handled, so the button is drawn and acted
    // on as active.
    if (!frameActive_ && GetHandle()) SetFocus(GetHandle());
    CloseActiveComboBox(this);
    NCButtonDown(m, mbLeft, ssLeft);
}

void TTeDefaultForm::WMNCRButtonDown(TMessage& m) { NCButtonDown(m, mbRight, ssRight); }

void TTeDefaultForm::NCButtonDown(TMessage& m, TMouseButton button, TShiftStateFlag held) {
    MessageHandled();
    // Recording the held button is what lets later move messages, in either non-client or client
    // form, continue a drag.
    mouseButtons_ = TShiftState{held};
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    NCMouseDown(button, TShiftState{held}, p.x, p.y);
    m.Result = 0;
}

void TTeDefaultForm::WMNCLButtonDblClk(TMessage& m) {
    MessageHandled();
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    // The whole double click runs in this one message: a press, then a release marked ssDouble.
    // The held-button record is cleared between the two, as a real release clears it.
    NCMouseDown(mbLeft, TShiftState{ssLeft, ssDouble}, p.x, p.y);
    mouseButtons_ = TShiftState{};
    NCMouseUp(mbLeft, TShiftState{ssLeft, ssDouble}, p.x, p.y);
    m.Result = 1;
}

void TTeDefaultForm::WMNCButtonUp(TMessage& m) {
    MessageHandled();
    mouseButtons_ = TShiftState{};
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    NCMouseUp(m.Msg == WM_NCRBUTTONUP ? mbRight : mbLeft, TShiftState{}, p.x, p.y);
    m.Result = 0;
}

void TTeDefaultForm::WMNCMouseMove(TMessage& m) {
    MessageHandled();
    const TPoint p = NormalizePoint(PointFromLParam(m.LParam));
    NCMouseMove(mouseButtons_, p.x, p.y);
    m.Result = 0;
}

void TTeDefaultForm::WMMouseMove(TMessage& m) {
    // The mouse has entered the client with no button held, so a hot button is cleared.
    if (hoverHit_ != kwhtClient && !mouseButtons_.Contains(ssLeft)) {
        hoverHit_ = kwhtClient;
        UpdateNonClientArea();
    }
    // While the frame holds the capture, moves arrive as client messages. They are turned into
    // window points and continue the drag.
    if (!mouseButtons_.Empty()) {
        const TPoint p = WindowPointFromClient(this, m.LParam);
        NCMouseMove(mouseButtons_, p.x, p.y);
    }
}

void TTeDefaultForm::WMLButtonUp(TMessage& m) {
    // Ignored unless the frame pressed first, so ordinary client clicks pass untouched.
    if (mouseButtons_.Empty()) return;
    mouseButtons_ = TShiftState{};
    const TPoint p = WindowPointFromClient(this, m.LParam);
    NCMouseUp(mbLeft, TShiftState{}, p.x, p.y);
}

void TTeDefaultForm::NCMouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (DisabledNCArea) {
        // Without a non-client area, a press on a graphic control goes to that control, which then
        // gets the following moves and the release.
        capturedControl_ = GraphicControlAt(x, y);
        if (capturedControl_) {
            capturedControl_->FreeNotification(this);
            PassToCapturedControl(button == mbRight ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, button, x, y);
            return;
        }
    }
    // Only the left button starts the frame's tracking. The right button acts on release, in
    // NCMouseUp.
    if (button != mbLeft) return;
    pressedHit_ = hoverHit_ = GetHitTest(x, y);
    pressPoint_ = lastPoint_ = TPoint{x, y};
    dragStart_ = FormBounds();
    // The form's corner plus the window point gives the press in screen coordinates. The caption
    // drag measures from this point.
    dragStartScreen_ = TPoint{dragStart_.left + x, dragStart_.top + y};
    UpdateNonClientArea();
    HWND h = GetHandle();
    // The range from kwhtCaption to kwhtBottomRight, the caption and all edges and corners, begins
    // a move or size. A button press only records the pressed part.
    if (pressedHit_ >= kwhtCaption && pressedHit_ <= kwhtBottomRight) {
        dragging__ = true;
        dragFrame_ = TRect{};
        if (h) PostMessage(h, WM_ENTERSIZEMOVE, 0, 0);
        // The form stays where it is, undrawn, while an outline shows where it goes.
        if (dragging_.DragMode == kfdmBorder) {
            drawingEnabled_ = false;
            outlineDrag_ = true;
        }
    }
    // Capturing keeps move and release messages coming while the mouse is outside the window.
    if (h) SetCapture(h);
}

void TTeDefaultForm::NCMouseMove(TShiftState shift, int x, int y) {
    if (PassToCapturedControl(WM_MOUSEMOVE, mbLeft, x, y)) return;
    // Without a held left button or a drag, only the hot part is updated. It is repainted only
    // when it changes.
    if (!shift.Contains(ssLeft) || !dragging__) {
        const TteWindowHitTest hit = GetHitTest(x, y);
        if (hit != hoverHit_) {
            hoverHit_ = hit;
            UpdateNonClientArea();
        }
        return;
    }
    TCustomForm* form = GetForm();
    if (!form) return;
    const TRect r0 = form->BoundsRect();
    TRect r = r0;
    // Sizing is allowed only in the normal and tray states.
    const bool canSize = dragging_.Sizeable && (windowState_ == kwsNormal || windowState_ == kwsTray);
    const TSize m = GetMinTrackSize();
    // Under an outline the form keeps its size: the far edges follow the
    // mouse from where it was pressed.
    const TPoint press = pressPoint_, last = outlineDrag_ ? pressPoint_ : lastPoint_;
    // The new left edge is the mouse's screen x less the press offset, capped so the width stays
    // at least the minimum. With r0.left 100, press.x 2 and x -8, left becomes 90.
    auto sizeLeft = [&] { r.left = std::min(x + r0.left - press.x, r.right - m.cx); };
    auto sizeTop = [&] { r.top = std::min(y + r0.top - press.y, r.bottom - m.cy); };
    // Below the minimum the far edge goes back to where it was.
    auto sizeRight = [&] {
        // With r0.right 500, last.x 398 and x 410, the right edge becomes 512.
        r.right = x + r0.right - last.x;
        if (r.Width() < m.cx) r.right = r0.right;
    };
    auto sizeBottom = [&] {
        r.bottom = y + r0.bottom - last.y;
        if (r.Height() < m.cy) r.bottom = r0.bottom;
    };
    if (pressedHit_ == kwhtCaption) {
        if (dragging_.Moveable && windowState_ != kwsMaximized) {
            // From where the drag began, so that a snap is not carried into the next step.
            r = dragStart_;
            // x is relative to the window's current place r0, so r0.left plus x is the mouse's
            // screen x. Example: with dragStart_ at (100,100) and a press at screen (130,110),
            // window point (40,15) moves the form by (10,5).
            r.Offset(r0.left + x - dragStartScreen_.x, r0.top + y - dragStartScreen_.y);
            r = ApplyGravitation(r);
        }
    } else if (canSize) {
        switch (pressedHit_) {
            case kwhtLeft: sizeLeft(); break;
            case kwhtTop: sizeTop(); break;
            case kwhtRight: sizeRight(); break;
            case kwhtBottom: sizeBottom(); break;
            case kwhtTopLeft:
                sizeTop();
                sizeLeft();
                break;
            case kwhtTopRight:
                sizeTop();
                sizeRight();
                break;
            case kwhtBottomLeft:
                sizeBottom();
                sizeLeft();
                break;
            case kwhtBottomRight:
                sizeBottom();
                sizeRight();
                break;
            default: break;
        }
    }
    // An outline drag only redraws the outline. A full drag moves the window, then hit-tests again
    // because the window has moved under the cursor.
    if (dragging_.DragMode == kfdmBorder) {
        DrawDragFrame(r);
    } else {
        if (r != r0) MoveWindow(r);
        hoverHit_ = GetHitTest(x, y);
        UpdateNonClientArea();
    }
    // The anchor moves only on axes whose edges moved, so an edge held at the minimum does not
    // drift from the mouse.
    if (r.left != r0.left || r.right != r0.right) lastPoint_.x = x;
    if (r.top != r0.top || r.bottom != r0.bottom) lastPoint_.y = y;
}

void TTeDefaultForm::NCMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    HWND h = GetHandle();
    // Pairs with the WM_ENTERSIZEMOVE posted when the drag began.
    if (dragging__ && h) PostMessage(h, WM_EXITSIZEMOVE, 0, 0);
    // A press forwarded to a graphic control is also released there, and the frame's own release
    // handling is skipped.
    if (PassToCapturedControl(button == mbRight ? WM_RBUTTONUP : WM_LBUTTONUP, button, x, y)) return;
    capturedControl_ = nullptr;
    if (outlineDrag_ && button == mbLeft) {
        // The form goes where the outline showed it, snapped as the outline
        // was: one last whole-window move from the rectangle last shown.
        // A double click moves nothing.
        const TRect shown = dragRect_;
        // Clearing the outline hides it and also empties dragRect_, so the rectangle last shown is
        // put back before the final move.
        DrawDragFrame(TRect{});
        if (!shift.Contains(ssDouble)) {
            dragRect_ = shown;
            const TTeFormDragMode mode = dragging_.DragMode;
            const bool pump = pumpPaint_;
            // PutBack's destructor restores the drag mode and paint pumping when the block ends,
            // however it is left.
            struct PutBack {
                TTeDefaultForm* self;
                TTeFormDragMode mode;
                bool pump;
                ~PutBack() {
                    self->dragging_.DragMode = mode;
                    self->pumpPaint_ = pump;
                }
            } putBack{this, mode, pump};
            dragging_.DragMode = kfdmFullDrag;
            pumpPaint_ = false;
            // A full-drag move at the release point makes the one real move.
            NCMouseMove(TShiftState{ssLeft}, x, y);
        }
        EndOutline();
        if (TCustomForm* form = GetForm()) form->Invalidate();
    }
    const TteWindowHitTest hit = GetHitTest(x, y);
    const TteWindowHitTest pressed = pressedHit_;
    pressedHit_ = kwhtClient;
    dragging__ = false;
    // A right release opens the system menu only over the caption, at that screen point. The
    // position is cleared afterwards, so later opens fall back to their defaults.
    if (button == mbRight) {
        if (hit == kwhtCaption) {
            const TRect f = FormBounds();
            menuPos_ = TPoint{f.left + x, f.top + y};
            SysMenu();
            menuPos_ = TPoint{};
        }
        return;
    }
    // The capture is given up only for the left button, and only when this window still holds it.
    if (GetCapture() == h) ReleaseCapture();
    UpdateNonClientArea();
    // The command runs last: it may close, hide or free the form.
    switch (FrameReleaseAction(hit, pressed, shift.Contains(ssDouble), borderIcons_.Contains(kbiMaximize))) {
        case TFrameRelease::Nothing: return;
        case TFrameRelease::ToggleMaximize:
            if (windowState_ == kwsMaximized)
                Restore();
            else
                Maximize();
            return;
        case TFrameRelease::Close: return Close();
        case TFrameRelease::Part: break;
    }
    // The command for the released part runs only when it is the part that was pressed.
    switch (hit) {
        case kwhtCloseButton: Close(); break;
        case kwhtHelpButton: Help(); break;
        case kwhtMinButton: Minimize(); break;
        case kwhtMaxButton:
            if (windowState_ == kwsMaximized)
                Restore();
            else
                Maximize();
            break;
        case kwhtRollButton:
            if (windowState_ == kwsRollup)
                Restore();
            else
                Rollup();
            break;
        case kwhtTrayButton: MinToTray(); break;
        case kwhtSysMenu: {
            const TRect r = GetCaptionButtonRect(kbiSystemMenu);
            const TRect f = FormBounds();
            // The menu opens under the icon. With no icon, a zero point makes SysMenu use the
            // client origin.
            menuPos_ = r.IsEmpty() ? TPoint{} : TPoint{f.left + r.left, f.top + r.bottom};
            SysMenu();
            break;
        }
        default: break;
    }
}

// ---- the outline of an outline drag ----

// The outline is an overlay of its own shaped to the ring, holding the
// screen beneath it with the ring drawn over it as a white pen in XOR mode
// draws it.
namespace {
constexpr int kOutlineWidth = 2;
}  // namespace

void TTeDefaultForm::DrawDragFrame(const TRect& r) {
    // A maximized window shows no outline.
    if (windowState_ == kwsMaximized || !GetForm()) return;
    dragRect_ = r;
    // An empty rectangle hides the overlay. It is not destroyed, so the next rectangle can reuse
    // it.
    if (!dragFrame_.IsEmpty() && outlineWindow_ && r.IsEmpty()) ShowWindow(outlineWindow_, SW_HIDE);
    dragFrame_ = r;
    if (r.IsEmpty()) return;
    // The snapshot spans the whole virtual screen, all monitors, so the outline can be drawn
    // anywhere. It is kept until EndOutline.
    if (!outlineScreen_) {
        // Taken before the outline first shows: it would be in the picture.
        outlineScreenRect_ =
            Bounds(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                   GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
        outlineScreen_ = std::make_unique<TteBitmap>();
        outlineScreen_->SetSize(outlineScreenRect_.Width(), outlineScreenRect_.Height());
        HDC screen = GetDC(nullptr);
        BitBlt(outlineScreen_->DC(), 0, 0, outlineScreenRect_.Width(), outlineScreenRect_.Height(), screen,
               outlineScreenRect_.left, outlineScreenRect_.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    }
    // The overlay is created on first use. If it cannot be made, nothing is drawn.
    if (!outlineWindow_ && !(outlineWindow_ = MakeScreenOverlay(TRect{0, 0, 1, 1}))) return;
    const int w = r.Width(), h = r.Height();
    SetWindowPos(outlineWindow_, HWND_TOPMOST, r.left, r.top, w, h, SWP_NOACTIVATE);
    HRGN ring = CreateRectRgn(0, 0, w, h);
    // The region is a 2-pixel ring. A rectangle at (100,100,500,400) gives a 400 by 300 window
    // with (2,2,398,298) cut out. A rectangle too small for a hole keeps the whole area.
    if (w > 2 * kOutlineWidth && h > 2 * kOutlineWidth) {
        HRGN inside = CreateRectRgn(kOutlineWidth, kOutlineWidth, w - kOutlineWidth, h - kOutlineWidth);
        CombineRgn(ring, ring, inside, RGN_DIFF);
        DeleteObject(inside);
    }
    SetWindowRgn(outlineWindow_, ring, false);
    HDC dc = GetWindowDC(outlineWindow_);
    // The snapshot of the screen beneath the rectangle is copied in first, so the XOR pen inverts
    // the old screen rather than the dragged form.
    BitBlt(dc, 0, 0, w, h, outlineScreen_->DC(), r.left - outlineScreenRect_.left,
           r.top - outlineScreenRect_.top, SRCCOPY);
    {
        CanvasOnDc on(dc);
        on.canvas.Brush()->SetStyle(bsClear);
        TPen* pen = on.canvas.Pen();
        pen->SetColor(clWhite);
        pen->SetWidth(kOutlineWidth);
        // An inside-frame pen keeps its 2-pixel width within the window, inside the ring.
        pen->SetStyle(psInsideFrame);
        pen->SetMode(pmXor);
        on.canvas.Rectangle(0, 0, w, h);
    }
    ReleaseDC(outlineWindow_, dc);
    ShowWindow(outlineWindow_, SW_SHOWNA);
}

void TTeDefaultForm::EndOutline() {
    // Runs once per outline drag. It restores drawing and repaints the frame left undrawn during
    // the drag.
    if (!outlineDrag_) return;
    outlineDrag_ = false;
    dragFrame_ = dragRect_ = TRect{};
    if (outlineWindow_) DestroyWindow(outlineWindow_);
    outlineWindow_ = nullptr;
    outlineScreen_.reset();
    drawingEnabled_ = true;
    UpdateNonClientArea();
}

void TTeDefaultForm::WMCaptureChanged(TMessage& m) {
    HWND h = GetHandle();
    // lParam names the window taking the capture. Losing the capture to another window during an
    // outline drag ends the drag without moving the form.
    if (!outlineDrag_ || !h || reinterpret_cast<HWND>(m.LParam) == h) return;
    // Nobody lets the mouse go over this window any more: the drag ends
    // where the form is.
    mouseButtons_ = TShiftState{};
    pressedHit_ = kwhtClient;
    dragging__ = false;
    EndOutline();
}

void TTeDefaultForm::DoTimer(TObject*) {
    // The timer acts only while a caption button is hot, and not while the frame is loading or
    // being destroyed.
    if (ComponentState().Contains(csDestroying) || Loading() || !GetForm() || !IsButtonPart(hoverHit_))
        return;
    TPoint cursor;
    if (!GetCursorPos(cursor)) return;
    const TPoint p = NormalizePoint(cursor);
    const TteWindowHitTest hit = GetHitTest(p.x, p.y);
    // A repaint happens only when the cursor has left the hot button with no non-client move to
    // report it.
    if (hit == hoverHit_) return;
    hoverHit_ = hit;
    UpdateNonClientArea();
}

TteWindowButtonDrawState TTeDefaultForm::ButtonDrawState(TteWindowHitTest part) const {
    if (!frameActive_) return kwbdsInactive;
    // A button looks pressed only while the left button is held and the cursor is still on the
    // part that was pressed. Moving off shows it normal again.
    if (mouseButtons_.Contains(ssLeft) && pressedHit_ == part && hoverHit_ == part) return kwbdsPressed;
    // No button looks hot during a move or size.
    if (hoverHit_ == part && !dragging__) return kwbdsHot;
    return kwbdsNormal;
}

// ---- the system menu ----

TTePopupMenu* TTeDefaultForm::CreateSysMenu() {
    // The menu is built anew each time, which frees the previous one.
    systemMenu_ = std::make_unique<TTePopupMenu>(nullptr);
    systemMenu_->SetImages(SysMenuImages);
    systemMenu_->SetPopupMenuOptions(&systemMenuOptions_);
    TTeItem* root = systemMenu_->Items();
    auto add = [&](const char* caption, int image) {
        auto* item = new TTeItem(systemMenu_.get());
        item->SetCaption(Utf8ToWide(caption));
        item->SetImageIndex(image);
        item->OnClick = [this](TObject* sender) { DoSysMenu(sender); };
        root->Add(item);
        return item;
    };
    const TTeWindowState s = windowState_;
    // The items follow the state. A maximized form with every icon gets Restore, Minimize, Rollup,
    // Minimize to Tray, a separator, then Close.
    const bool normal = s == kwsNormal, maximized = s == kwsMaximized, rolled = s == kwsRollup;
    if (!normal) add(SSysMenuRestore, kimRestore);
    if (borderIcons_.Contains(kbiMinimize) && (normal || maximized || rolled))
        add(SSysMenuMinimize, kimMinimize);
    if (borderIcons_.Contains(kbiMaximize) && (normal || rolled)) add(SSysMenuMaximize, kimMaximize);
    if (borderIcons_.Contains(kbiRollup) && (normal || maximized)) add(SSysMenuRollup, kimRollup);
    if (borderIcons_.Contains(kbiTray) && (normal || maximized || rolled)) add(SSysMenuTray, kimTray);
    if (borderIcons_.Contains(kbiClose)) {
        // The separator appears only when other items precede Close. It gets no click handler.
        if (root->Count() > 0) add("-", -1)->OnClick = nullptr;
        add(SSysMenuClose, kimClose)->ShortCut = ShortCut(VK_F4, TShiftState{ssAlt});
    }
    if (s != kwsTray && systemMenuLink_ && SystemMenuLinkMerge) {
        const int at = SystemMenuLinkMergeAtFirst ? 0 : root->Count();
        TTeItem merged(nullptr);
        if (auto* skinned = dynamic_cast<TTePopupMenu*>(systemMenuLink_))
            CopyItems(skinned->Items(), &merged, systemMenu_.get());
        else
            CopyItems(systemMenuLink_->Items(), &merged, systemMenu_.get());
        // Taking item 0 each time while the insert index grows keeps the linked menu's order.
        for (int i = 0; merged.Count() > 0; ++i) {
            TTeItem* item = merged.GetItem(0);
            merged.Delete(0);
            root->Insert(at + i, item);
        }
    }
    return systemMenu_.get();
}

void TTeDefaultForm::DoSysMenu(TObject* sender) {
    auto* item = dynamic_cast<TTeItem*>(sender);
    if (!item) return;
    const String caption = WideToUtf8(item->Caption());
    // The command is chosen by comparing the item's caption with the system menu captions.
    // Captions that match none do nothing here.
    if (caption == SSysMenuClose)
        Close();
    else if (caption == SSysMenuMaximize)
        Maximize();
    else if (caption == SSysMenuMinimize)
        Minimize();
    else if (caption == SSysMenuRollup)
        Rollup();
    else if (caption == SSysMenuTray)
        MinToTray();
    else if (caption == SSysMenuRestore)
        Restore();
}

void TTeDefaultForm::SysMenu() {
    if (Designing()) return;
    hoverHit_ = kwhtNonClient;
    TPoint at = menuPos_;
    // The tray has no window to place the menu against, so it opens at the cursor. A zero position
    // falls back to the client origin.
    if (windowState_ == kwsTray) {
        GetCursorPos(at);
    } else if (at.x == 0 && at.y == 0) {
        if (TCustomForm* form = GetForm()) at = form->ClientOrigin();
    }
    if (windowState_ == kwsTray && trayMenuLink_) {
        if (auto* skinned = dynamic_cast<TTePopupMenu*>(trayMenuLink_)) {
            skinned->SetPopupMenuOptions(&trayMenuOptions_);
            skinned->Items()->SetTray(true);
        }
        trayMenuLink_->Popup(at.x, at.y);
        return;
    }
    // A linked system menu that is not merged replaces the built one entirely.
    if (windowState_ != kwsTray && systemMenuLink_ && !SystemMenuLinkMerge) {
        if (auto* skinned = dynamic_cast<TTePopupMenu*>(systemMenuLink_))
            skinned->SetPopupMenuOptions(&systemMenuOptions_);
        systemMenuLink_->Popup(at.x, at.y);
        return;
    }
    TTePopupMenu* menu = CreateSysMenu();
    if (windowState_ == kwsTray) menu->Items()->SetTray(true);
    if (auto* form = dynamic_cast<TWinControl*>(GetForm())) menu->Items()->SetOwnerForm(form);
    menu->Popup(at.x, at.y);
}

void TTeDefaultForm::SetMenuBar(TTeMenuBar* bar) {
    // Setting the same bar again does not hook a second time.
    if (bar == menuBar_) return;
    menuBar_ = bar;
    if (bar) bar->FreeNotification(this);
    HookShortCuts();
}

void TTeDefaultForm::HookShortCuts() {
    // While the form data are read the frame has no form yet; Loaded hooks.
    TCustomForm* form = GetForm();
    // Hooked at most once per frame, and only with a bar, a form and a frame that hands short-cuts
    // to the bar.
    if (!menuBar_ || !form || shortCutsHooked_ || !HandsShortCutsToTheBar()) return;
    shortCutsHooked_ = true;
    // The bar first: the form's own handler hears only the keys no item takes.
    form->OnShortCut = [self = self_, before = form->OnShortCut](TMessage& key, bool& handled) {
        // The handler reaches the frame only through self_, and does nothing once *self is null or
        // there is no bar.
        if (*self && (*self)->menuBar_ && !(*self)->Designing()) handled = (*self)->menuBar_->IsShortCut(key);
        if (!handled && before) before(key, handled);
    };
}

void TTeDefaultForm::WMSysCommand(TMessage& m) {
    // The low four bits of the command are masked off, as the window system uses them internally.
    switch (m.WParam & 0xFFF0) {
        case SC_KEYMENU:
            // Alt+Space and Alt+"-" open the system menu. Other keys are the
            // menu bar's, and no system menu follows them; a form without a
            // bar opens its system menu for Alt, F10 and Alt with a letter
            // no control took. While the mouse is captured they open nothing,
            // as a menu loop would take the held button's release.
            if (m.LParam != ' ' && m.LParam != '-') {
                if (GetCapture() || Designing()) return;
                if (menuBar_) {
                    // The letter typed with Alt is posted back as a character before the bar's
                    // loop starts.
                    if (m.LParam && GetHandle()) PostMessage(GetHandle(), WM_CHAR, m.LParam, 0);
                    menuBar_->EnterLoop();
                    MessageHandled();
                    return;
                }
                // A letter typed with nothing focused is no menu key.
                if (m.LParam && GetKeyState(VK_MENU) >= 0) return;
            }
            [[fallthrough]];
        case SC_MOUSEMENU:
            SysMenu();
            MessageHandled();
            break;
        case SC_RESTORE: Restore(); break;
        case SC_MAXIMIZE:
            // From outside (the display): maximized the frame's way, never
            // the window system's, which would keep a second state.
            MessageHandled();
            // Maximized already, the frame does nothing further, but the message is still marked
            // handled.
            if (windowState_ != kwsMaximized) Maximize();
            break;
        case SC_MINIMIZE:
            // From outside (the display, a key): minimized the frame's way,
            // which asks its event and may refuse. Minimized already, the
            // window's own procedure minimizes what is not yet.
            if (windowState_ == kwsMinimized) break;
            MessageHandled();
            Minimize();
            break;
        default: break;
    }
}

// ---- window commands ----

void TTeDefaultForm::Close() {
    TCustomForm* form = GetForm();
    // The frame's OnClose must allow the close before the form is asked.
    if (!form || !AskAction(OnClose)) return;
    // Minimised the frame's way: its event is asked and its state follows.
    form->Close([this] { Minimize(); });
}

void TTeDefaultForm::Help() {
    // SC_CONTEXTHELP puts the window into context help mode. It is not sent at design time or
    // without a handle.
    if (!Designing() && GetHandle()) SendMessage(GetHandle(), WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
}

}  // namespace tarvel
