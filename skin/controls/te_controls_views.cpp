/*
 * Skins the class library's tree view and list view. Each paints its frame and buffer from the
 * theme's object when the skin defines one, then tries the styled painter, then falls back to the
 * classic border. Both take their colours from theme messages and keep skinned scroll bars in
 * step. The constant `published_` flag decides whether theme bounds are applied, whether the last
 * column is fitted and whether the wheel's OnScroll is deferred. The list view takes over its
 * header's window procedure once the header handle exists, routing messages through a shared
 * THeaderLink into HeaderWndProc, which paints every section itself. The header is unhooked on its
 * WM_NCDESTROY or in the view's destructor.
 */
#include "skin/controls/te_controls_views.h"

#include <algorithm>
#include <utility>

#include "platform/classlib/Application.h"
#include "platform/gdi/Gdi.h"
#include "platform/winsys/MessageApi.h"
#include "platform/winsys/PaintApi.h"
#include "platform/winsys/WindowApi.h"
#include "skin/core/te_const.h"
#include "skin/core/te_forms.h"
#include "skin/core/te_theme_colors.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

namespace {

// The corner where both native bars meet, painted in the classic look.
constexpr int kViewCorner = 25;
// Room a header image takes before the caption in the plain looks.
constexpr int kHeaderImageRoom = 17;

// The classic frame of the views: corner and two edges; the published
// views then fill the ring between the edges and the client in their colour.
void PaintClassicViewBorder(TCanvas& canvas, const TRect& rect, TColor color, bool ring) {
    PaintClassicWrappedBorder(canvas, rect, kViewCorner, true);
    // The ring is the rectangle inset by 2 on every side; callers pass `published_`, so only the
    // published views fill it.
    if (ring) FillRect(canvas, TRect{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2}, color);
}

// The view's colours from the theme, or the system's when it was released.
void TakeThemeColours(TControl* view, TteCustomThemeLink* link, TteThemeColor colour, UINT code) {
    // A released theme resets to the system window colours whether or not a theme is still
    // reachable.
    if (code == tmReleased) {
        view->SetColor(clWindow);
        view->Font()->SetColor(clWindowText);
        return;
    }
    // Other codes, such as tmSystemChanged, leave the colours as they are; the callers still
    // repaint.
    if (code != tmChanged && code != tmApply) return;
    TteTheme* theme = GetThemeLink(link);
    if (!theme) return;
    view->SetColor(theme->Colors()->GetColor(colour));
    // The text colour comes from the theme's normal list item font, for the tree too; without that
    // font the view's font colour is kept.
    if (TFont* font = theme->Fonts()->GetFont(ktfListItemTextNormal)) view->Font()->SetColor(font->Color());
}

// Insets every side equally, so {0,0,10,10} by 1 gives {1,1,9,9}.
TRect Shrunk(const TRect& r, int by) { return TRect{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

bool IsFrameRepaintCode(WPARAM code) {
    return code == tmChanged || code == tmApply || code == tmReleased || code == tmSystemChanged;
}

// SNM_LINKCHANGED carries the changed link in LParam; only a match with the view's own link
// counts, and a null link never matches.
bool IsOwnLink(const TMessage& m, TteCustomThemeLink* link) {
    return link && reinterpret_cast<TteCustomThemeLink*>(m.LParam) == link;
}

}  // namespace

// ---- tree view -------------------------------------------------------------------------------

void TTeTreeViewBase::DeclareMessages(TMessageTable& t) {
    DeclareWrappedMessages(t);
    t.Add<&TTeTreeViewBase::WMNCPaint>(WM_NCPAINT);
    t.Add<&TTeTreeViewBase::WMEraseBkgnd>(WM_ERASEBKGND);
    t.Add<&TTeTreeViewBase::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeTreeViewBase::SNMLinkChanged>(SNM_LINKCHANGED);
}

TTeTreeViewBase::TTeTreeViewBase(TComponent* owner, bool published)
    : TTeWrapped<TTreeView>(owner), published_(published) {
    // The skinned bars exist from construction; ThemeLinkChanged later gives them the view's link.
    MakeSubScrollBar();
}

void TTeTreeViewBase::ThemeLinkChanged() {
    HandThemeLinkToBars(SubScrollBar(), themeLink_);
    if (published_) ApplyThemeBounds();
}

void TTeTreeViewBase::ApplyThemeBounds() { UpdateThemeLink(this, themeLink_, themeObject_, true); }

void TTeTreeViewBase::PaintBorder(TCanvas& canvas, const TRect& rect) {
    // The theme's tree object wins only when it is defined and the link yields a theme; otherwise
    // painting falls through to the styled painter and the classic border.
    if (IsObjectDefined(ktscTreeList, themeObject_, themeLink_))
        if (TteTheme* theme = GetThemeLink(themeLink_)) {
            theme->TreeDraw(ktscTreeList, canvas, TreeInfo(rect), "default");
            return;
        }
    if (!PaintStyled(canvas, rect)) PaintClassicViewBorder(canvas, rect, Color(), published_);
}

void TTeTreeViewBase::PaintBuffer(TCanvas& canvas, const TRect& rect) {
    // The `||` short-circuits: with a theme object the buffer is always filled plainly, and
    // PaintStyled is tried only without one, the fill following only when it declines.
    if (IsObjectDefined(ktscTreeList, themeObject_, themeLink_) || !PaintStyled(canvas, rect))
        FillRect(canvas, rect, Color());
}

void TTeTreeViewBase::WMNCPaint(TMessage& m) {
    // PaintFrame draws the whole non-client area; the default handler is never called, so no
    // native border is drawn.
    PaintFrame(false);
    m.Result = 0;
}

void TTeTreeViewBase::SNMThemeMessage(TMessage& m) {
    // Without a handle nothing can be repainted, and the colours are not taken either.
    if (!HandleAllocated() || !IsFrameRepaintCode(m.WParam)) return;
    TakeThemeColours(this, themeLink_, ktcTree, static_cast<UINT>(m.WParam));
    RepaintWrapped(this);
}

void TTeTreeViewBase::SNMLinkChanged(TMessage& m) {
    if (published_ && IsOwnLink(m, themeLink_)) ApplyThemeBounds();
}

// ---- list view -------------------------------------------------------------------------------

struct TTeListViewBase::THeaderLink {
    // The view that messages are forwarded to; cleared on unhook so the procedure then only passes
    // messages on.
    TTeListViewBase* owner = nullptr;
    // The header's procedure from before the hook, called for every message passed on.
    WNDPROC saved = nullptr;
};

void TTeListViewBase::DeclareMessages(TMessageTable& t) {
    DeclareWrappedMessages(t);
    t.Add<&TTeListViewBase::WMNCPaint>(WM_NCPAINT);
    t.Add<&TTeListViewBase::WMEraseBkgnd>(WM_ERASEBKGND);
    t.Add<&TTeListViewBase::WMPaint>(WM_PAINT);
    t.Add<&TTeListViewBase::WMPaint>(WM_SETREDRAW);
    // Posted to itself by Resize.
    t.Add<&TTeListViewBase::LMAutosizeColumns>(LM_AUTOSIZECOLUMNS);
    t.Add<&TTeListViewBase::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeListViewBase::SNMLinkChanged>(SNM_LINKCHANGED);
}

TTeListViewBase::TTeListViewBase(TComponent* owner, bool published)
    : TTeWrapped<TListView>(owner), published_(published) {
    MakeSubScrollBar();
    // The custom view sets no resize handler, so its columns are never refitted after a divider
    // drag.
    if (!published_) return;
    // A divider drag that ended.
    Header()->OnSectionResize = [this](THeaderControl*, THeaderSection*) {
        // OnColumnResized fires before the refit, so its handler sees the widths as the user left
        // them.
        if (OnColumnResized) OnColumnResized(this);
        AutosizeColumns();
    };
}

TTeListViewBase::~TTeListViewBase() {
    // The handler captures `this`; clearing it first means a late resize notification cannot reach
    // the view being destroyed.
    Header()->OnSectionResize = nullptr;
    UnhookHeader();
}

void TTeListViewBase::ThemeLinkChanged() {
    HandThemeLinkToBars(SubScrollBar(), themeLink_);
    if (published_) UpdateThemeLink(this, themeLink_, themeObject_, true);
}

void TTeListViewBase::ThemeObjectChanged() {
    if (published_)
        UpdateThemeLink(this, themeLink_, themeObject_, true);
    else
        Invalidate();
}

void TTeListViewBase::SNMLinkChanged(TMessage& m) {
    if (published_ && IsOwnLink(m, themeLink_)) UpdateThemeLink(this, themeLink_, themeObject_, true);
}

void TTeListViewBase::SetAutoSizeColumn(bool value) {
    if (value == autoSizeColumn_) return;
    autoSizeColumn_ = value;
    // Only at run time does autosizing switch full drag off; in the designer the header keeps its
    // setting.
    if (!ComponentState().Contains(csDesigning)) Header()->SetFullDrag(!value);
    AutosizeColumns();
    Invalidate();
}

TRect TTeListViewBase::GetHeaderSectionRect(int index) {
    const std::vector<int> order = Header()->SectionOrder();
    // A place outside the header's section order gives an empty rectangle.
    if (index < 0 || index >= static_cast<int>(order.size())) return TRect{};
    // Only columns the user may drag about count by display place.
    if (!FullDrag()) return Header()->SectionRect(index);
    // With order {2,0,1}, index 0 gives section 2's rectangle here, but section 0's when full drag
    // is off.
    return Header()->SectionRect(order[static_cast<size_t>(index)]);
}

void TTeListViewBase::AutosizeColumns() {
    // Fitting applies only to the report style, with autosizing on and at least one column.
    if (!autoSizeColumn_ || ViewStyle() != vsReport || Columns()->Count() == 0) return;
    // The column shown last fills the rest; never narrower than nothing.
    const std::vector<int> order = Header()->SectionOrder();
    if (order.empty()) return;
    const int last = order.back();
    // Guards against a header section with no matching column.
    if (last >= Columns()->Count()) return;
    // With a client width of 400 and the last section's left at 310, the width is 90; if the left
    // is 450, the width is 0.
    const int width = std::max(0, ClientWidth() - Header()->SectionRect(last).left);
    // The width is set only on a real change, so nothing that a width change triggers runs when
    // nothing moved.
    if (Columns()->Items(last)->Width() != width) Columns()->Items(last)->SetWidth(width);
}

void TTeListViewBase::Resize() {
    TTeWrapped<TListView>::Resize();
    // Posting needs a handle; before one exists, CreateHandleDone does the first fitting.
    if (published_ && HandleAllocated()) PostMessage(Handle(), LM_AUTOSIZECOLUMNS, 0, 0);
}

// OnScroll comes last, so its handler finds the skinned bars where the view went.
bool TTeListViewBase::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (!published_) return TTeWrapped<TListView>::DoMouseWheel(shift, wheelDelta, mousePos);
    // OnScroll is emptied for the base wheel handling, so anything it fires in the meantime finds
    // no handler.
    TNotifyEvent onScroll = std::exchange(OnScroll, nullptr);
    bool used = false;
    try {
        used = TTeWrapped<TListView>::DoMouseWheel(shift, wheelDelta, mousePos);
    } catch (...) {
        // The handler is put back even when the base throws, so the view never loses it.
        OnScroll = std::move(onScroll);
        throw;
    }
    OnScroll = std::move(onScroll);
    // Fired once after the wheel, whether or not the base used it.
    if (OnScroll) OnScroll(this);
    return used;
}

void TTeListViewBase::InsertItem(TListItem* item) {
    TTeWrapped<TListView>::InsertItem(item);
    // During loading the bars are not updated per item; otherwise each insert updates them.
    if (!ComponentState().Contains(csLoading)) SubScrollBar()->UpdateBars();
}

void TTeListViewBase::CreateHandleDone() {
    TTeWrapped<TListView>::CreateHandleDone();
    // The header can only be hooked once its native handle exists, which is first true here.
    HookHeader();
    AutosizeColumns();
    // The header handle is new, so the outline drag that autosizing needs is set again here.
    if (autoSizeColumn_) Header()->SetFullDrag(false);
}

void TTeListViewBase::PaintBorder(TCanvas& canvas, const TRect& rect) {
    if (IsObjectDefined(klscListBox, themeObject_, themeLink_))
        if (TteTheme* theme = GetThemeLink(themeLink_)) {
            theme->ListDraw(klscListBox, canvas, ListInfo(rect), "default");
            return;
        }
    // Same order as the tree's border: theme object, then styled painter, then classic border with
    // the ring for the published view.
    if (!PaintStyled(canvas, rect)) PaintClassicViewBorder(canvas, rect, Color(), published_);
}

void TTeListViewBase::PaintBuffer(TCanvas& canvas, const TRect& rect) {
    if (IsObjectDefined(klscListBox, themeObject_, themeLink_) || !PaintStyled(canvas, rect))
        FillRect(canvas, rect, Color());
}

void TTeListViewBase::WMNCPaint(TMessage& m) {
    PaintFrame(false);
    m.Result = 0;
}

void TTeListViewBase::WMEraseBkgnd(TMessage& m) {
    if (!disableEraseBkgnd_) {
        // Unless erasing is switched off, the background is erased over the inflated area.
        EraseWith(m, Inflated());
        return;
    }
    if (OnEraseBkgnd) {
        TCanvas canvas;
        // The canvas only borrows the message's DC; its handle is cleared again before the canvas
        // ends.
        canvas.SetHandle(DcFromWParam(m.WParam));
        OnEraseBkgnd(this, canvas);
        canvas.SetHandle(nullptr);
    }
    // Reported as erased whether or not a handler ran, so the default erase does not follow.
    m.Result = 1;
}

// Painting, or painting turned back on, may follow scrolling the bars never saw.
void TTeListViewBase::WMPaint(TMessage& m) {
    // The native list view handles the message first, so the bars read the scroll position it
    // leaves.
    DispatchFrom(TListView::StaticClass(), m);
    SubScrollBar()->UpdateBars();
}

void TTeListViewBase::SNMThemeMessage(TMessage& m) {
    if (!HandleAllocated() || !IsFrameRepaintCode(m.WParam)) return;
    TakeThemeColours(this, themeLink_, ktcList, static_cast<UINT>(m.WParam));
    RepaintWrapped(this);
    // The header is painted by this class from the same theme, so it is invalidated too.
    if (header_) RedrawWindow(header_, nullptr, nullptr, RDW_INVALIDATE);
}

// ---- the header, painted by us -------------------------------------------------------------

void TTeListViewBase::HookHeader() {
    THeaderControl* header = Header();
    // Hooks at most once, and only once the header has a handle.
    if (headerProc_ || !header->HandleAllocated()) return;
    // The link is shared between the new procedure and `headerLink_`, so the procedure keeps it
    // alive after the view lets go.
    auto link = std::make_shared<THeaderLink>();
    link->owner = this;
    headerProc_ = MakeWindowProc([link](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // After UnhookHeader has cleared the owner, every message goes straight to the saved
        // procedure.
        if (!link->owner) return CallWindowProc(link->saved, hwnd, msg, wParam, lParam);
        TMessage m{msg, wParam, lParam, 0};
        link->owner->HeaderWndProc(m);
        return m.Result;
    });
    header_ = header->Handle();
    // SetWindowProc returns the procedure that was installed, which then serves as the one to pass
    // messages on to.
    link->saved = SetWindowProc(header_, headerProc_);
    headerLink_ = link;
}

void TTeListViewBase::UnhookHeader() {
    if (!headerProc_) return;
    // The old procedure is restored only while ours is still the header's current one and the
    // window still exists.
    if (IsWindow(header_) && GetWindowProc(header_) == headerProc_)
        SetWindowProc(header_, headerLink_->saved);
    // Subclassed again after us, our procedure stays in that chain and passes everything on.
    headerLink_->owner = nullptr;
    // Drops the view's reference; the copy held by the procedure keeps the link alive.
    headerLink_.reset();
    FreeWindowProc(headerProc_);
    headerProc_ = nullptr;
    header_ = nullptr;
}

void TTeListViewBase::HeaderWndProc(TMessage& message) {
    // Local copies keep own() on the same link and handle even if a message unhooks the header
    // while it is being handled.
    const std::shared_ptr<THeaderLink> link = headerLink_;
    const HWND header = header_;
    auto own = [&] {
        message.Result = CallWindowProc(link->saved, header, message.Msg, message.WParam, message.LParam);
    };
    try {
        switch (message.Msg) {
            // Painting is fully replaced and never reaches the native procedure.
            case WM_PAINT: PaintHeader(nullptr); return;
            // Erasing is skipped; PaintHeader covers the sections and, when not autosizing, the
            // trailing area.
            case WM_ERASEBKGND: message.Result = 1; return;
            case WM_NCDESTROY:
                // The native procedure does its own cleanup first; only then is the hook undone.
                own();
                UnhookHeader();
                return;
            case WM_LBUTTONDOWN: {
                const THeaderHit hit =
                    Header()->HitTest(TPoint{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)});
                // A press on a divider presses no section.
                pressedSection_ = hit.onDivider ? -1 : hit.section;
                InvalidateRect(header, nullptr, false);
                // `break` lets the native procedure still see the click, so drags and column
                // clicks keep working.
                break;
            }
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
                pressedSection_ = -1;
                InvalidateRect(header, nullptr, false);
                break;
            default: break;
        }
        own();
        switch (message.Msg) {
            case WM_MOUSEMOVE:
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            // Mouse moves and clicks can change the column widths, so the last column is refitted
            // after the native procedure has acted on them.
            case WM_RBUTTONUP: AutosizeColumns(); break;
            default: break;
        }
    } catch (...) {
        // Exceptions never leave the window procedure; they go to the application's handler when
        // one exists.
        if (Application) Application->HandleException(this);
    }
}

void TTeListViewBase::PaintHeader(HDC dc) {
    PAINTSTRUCT ps;
    // A null DC means painting for WM_PAINT, which needs BeginPaint; the End guard calls EndPaint
    // on every way out, exceptions included.
    const bool own = dc == nullptr;
    if (own) dc = BeginPaint(header_, &ps);
    struct End {
        bool own;
        HWND h;
        PAINTSTRUCT* ps;
        ~End() {
            if (own) EndPaint(h, ps);
        }
    } end{own, header_, &ps};
    TCanvas canvas;
    canvas.SetHandle(dc);
    const std::vector<int> order = Header()->SectionOrder();
    int right = 0;
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        // The published view shows each section as the column it stands for,
        // wherever that column was dragged to; the other goes by place.
        const int index = published_ ? order[static_cast<size_t>(i)] : i;
        // The custom view passes the place `i`, which GetHeaderSectionRect maps according to full
        // drag.
        const TRect r = published_ ? Header()->SectionRect(index) : GetHeaderSectionRect(i);
        // A section beyond the columns shows the header section's own text.
        const String caption = index < Columns()->Count() ? Columns()->Items(index)->Caption()
                                                          : Header()->Sections()->Items(index)->Text();
        DrawHeaderSection(canvas, r, index, Utf8ToWide(caption), index == pressedSection_,
                          index == hotSection_, false);
        right = std::max(right, r.right);
    }
    // The trailing area runs from the rightmost section edge to 2 pixels past the header width:
    // sections ending at 300 in a header 400 wide give {300,0,402,height}.
    const TRect trailing{right, 0, Header()->Width() + 2, Header()->Height()};
    // With autosizing on, the last column already fills the width, so no trailing area is drawn.
    if (!autoSizeColumn_ && !trailing.IsEmpty())
        DrawHeaderSection(canvas, trailing, -1, {}, false, false, true);
    canvas.SetHandle(nullptr);
}

// Only the published view draws the header's images.
bool TTeListViewBase::HeaderImageShown(int index) {
    return published_ && Header()->Images() && index >= 0 && index < Header()->Sections()->Count() &&
           Header()->Sections()->Items(index)->ImageIndex() >= 0;
}

void TTeListViewBase::DrawHeaderImage(TCanvas& canvas, const TRect& rect, int index) {
    TCustomImageList* images = Header()->Images();
    if (!images || index < 0 || index >= Header()->Sections()->Count()) return;
    const int image = Header()->Sections()->Items(index)->ImageIndex();
    // An image index beyond the image list draws nothing.
    if (image >= 0 && image < images->Count()) images->Draw(&canvas, rect.left, rect.top, image);
}

void TTeListViewBase::DrawHeaderSection(TCanvas& canvas, const TRect& rect, int index, const WideString& text,
                                        bool pressed, bool hot, bool trailing) {
    const TAlignment alignment =
        index >= 0 && index < Columns()->Count() ? Columns()->Items(index)->Alignment() : taLeftJustify;
    // The theme path is taken only when the skin defines the header's default object.
    TteTheme* theme = IsObjectDefined(khscHeader, "default", themeLink_) ? GetThemeLink(themeLink_) : nullptr;
    if (theme) {
        // The trailing area is always drawn in the normal state, even when pressed or hot.
        const TteSectionDrawState state = trailing  ? khdsNormal
                                          : pressed ? khdsPressed
                                          : hot     ? khdsHot
                                                    : khdsNormal;
        TRect r = rect;
        // The other view draws every section as a middle one.
        TteSectionState position = khssMiddle;
        const TTeInplaceScrollBar* horz = SubScrollBar()->HorzBar();
        if (published_) {
            if (index == 0 && !trailing) {
                position = khssFirst;
            } else if (trailing) {
                r.right = Width();
                position = khssLast;
            } else if (index == Columns()->Count() - 1 && horz && horz->Visible()) {
                position = khssLast;
            }
        }
        theme->HeaderDrawSection(khscHeader, canvas, HeaderSectionInfo(r, position, state), "default");
        r = Shrunk(r, 1);
        if (!trailing && HeaderImageShown(index)) DrawHeaderImage(canvas, r, index);
        // The image sits 1 pixel in and the text 3 pixels in: a rectangle {0,0,100,20} gives
        // {1,1,99,19} for the image and {3,3,97,17} for the text.
        r = Shrunk(r, 2);
        const TteThemeFont font = pressed ? ktfHeaderSectionTextPressed
                                  : hot   ? ktfHeaderSectionTextHot
                                          : ktfHeaderSectionTextNormal;
        if (TFont* f = theme->Fonts()->GetFont(font)) canvas.Font()->Assign(f);
        unsigned flags = DT_LEFT;
        // Trailing areas always use DT_LEFT; otherwise the column's alignment picks right or
        // centre.
        if (!trailing && alignment == taRightJustify) flags = DT_RIGHT;
        if (!trailing && alignment == taCenter) flags = DT_CENTER;
        flags = DrawTextBiDiModeFlags(flags | DT_VCENTER | DT_SINGLELINE);
        // The text is drawn as a middle section, whatever the section's position.
        theme->HeaderDrawText(khscHeader, canvas, HeaderSectionInfo(r, khssMiddle, state),
                              TextInfo(r, text, flags), "default");
        return;
    }
    // The system's visual style, else the classic push button.
    TRect r = rect;
    // Part 1 of the Header style, in state 1 for normal or trailing, 2 for hot and 3 for pressed;
    // when no visual style draws it, a push button frame is used, flat when pressed.
    const int styleState = trailing ? 1 : pressed ? 3 : hot ? 2 : 1;
    if (!DrawStyledBackground(canvas.Handle(), u"Header", 1, styleState, r))
        DrawFrameControl(canvas.Handle(), &r, DFC_BUTTON,
                         DFCS_BUTTONPUSH | (pressed && !trailing ? unsigned{DFCS_FLAT} : 0u));
    if (trailing) return;
    TRect inner = rect;
    inner = Shrunk(inner, 1);
    if (HeaderImageShown(index)) {
        DrawHeaderImage(canvas, inner, index);
        // The caption starts kHeaderImageRoom pixels further right, after the image.
        inner.left += kHeaderImageRoom;
    }
    // A pressed caption moves 1 pixel right and down.
    if (pressed) inner.Offset(1, 1);
    // Together with the first inset, the text lies 4 pixels inside the section, plus the image
    // room and press offset.
    inner = Shrunk(inner, 3);
    canvas.Font()->Assign(Font());
    canvas.Brush()->SetStyle(bsClear);
    // FormatStr gets the inner width, so the text is formatted to fit the space left.
    DrawText(canvas, FormatStr(canvas.Handle(), text, inner.Width()), inner,
             DrawTextBiDiModeFlags(DT_LEFT | DT_VCENTER | DT_SINGLELINE));
}

}  // namespace tarvel
