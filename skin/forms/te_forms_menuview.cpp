/*
 * Lays out, paints and drives one level of a skinned menu: a horizontal bar or a vertical popup.
 * GetItemRect caches each entry's rectangle in its ItemRect, CalcSize clears that cache and sums
 * the rectangles into the view's size, and Paint and the hover tests read the cached rectangles.
 * MessageLoop runs a modal loop for the level. Keys and clicks are turned into WM_KEYDOWN or
 * MM_POPUPSUBMENU messages posted to the level's capture window and handled on a later pass.
 * Levels reach each other through ParentView and ChildView, and the file-level counters record how
 * deeply the loops are nested.
 */
#include "skin/forms/te_forms_menuview.h"

#include <algorithm>

#include "platform/classlib/Application.h"
#include "platform/winsys/InputApi.h"
#include "platform/winsys/MessageApi.h"
#include "platform/winsys/SystemApi.h"
#include "platform/winsys/WindowApi.h"
#include "skin/core/te_const.h"
#include "skin/core/te_utils_system.h"

namespace tarvel {

// Set by the loop to the position of each mouse move it handled, so a repeated move to the same
// spot is skipped.
TPoint LastMenuMousePos{0, 0};

namespace {

// Height of each of the up and down scroll strips; a scrolled menu reserves two of them.
constexpr int kScrollButtonHeight = 10;
// The loop timer's tick; the hover time grows by this much per tick.
constexpr UINT kLoopTimerMs = 50;
// How long the pointer must rest on a level before that level's hot entry opens its sub-menu: 10
// ticks of 50 ms.
constexpr int kRestMs = 500;
constexpr UINT kScrollMs = 100;

// Close, restore and minimize entries get their own slots at the right edge and are kept out of
// the normal flow.
bool IsMDIButton(const TTeItem* item) {
    return item->MDIKind == mikClose || item->MDIKind == mikRestore || item->MDIKind == mikMinimize;
}

// Number of running MessageLoop calls, and the view whose loop started when that number was 0.
int gLoops = 0;
TTeItemView* gOutermost = nullptr;

}  // namespace

int MenuLoopLevel() { return gLoops; }
TTeItemView* OutermostMenuView() { return gOutermost; }

TTeItemView::TTeItemView(TComponent* owner, bool isMenuBar, TTeViewOrientation orientation)
    : TComponent(owner), isMenuBar_(isMenuBar), orientation_(orientation) {}

// Clears gOutermost so it never points at a destroyed view.
TTeItemView::~TTeItemView() {
    StopScroll();
    if (gOutermost == this) gOutermost = nullptr;
}

bool TTeItemView::IsScrolled() const {
    // Only vertical views scroll; a horizontal bar with Scrolled set never shows scroll buttons.
    return orientation_ == voVertical && RootItem && RootItem->Scrolled() && RootItem->ScrollCount() > 0;
}

// When remainingOnly is set, the window is cut at the last entry. For example, with 12 entries,
// ScrollCount 8 and TopItem 6, the result is min(8, 6) = 6.
int TTeItemView::ShownCount(bool remainingOnly) const {
    if (!RootItem) return 0;
    const int count = RootItem->Count();
    if (!RootItem->Scrolled() || RootItem->ScrollCount() <= 0) return count;
    int n = RootItem->ScrollCount();
    if (remainingOnly) n = std::min(n, count - RootItem->TopItem());
    return n;
}

// Uses the full window size rather than the cut one, so an index past the last entry simply fails
// the count test.
bool TTeItemView::IsShown(int index) const {
    const int top = RootItem ? RootItem->TopItem() : 0;
    return index >= top && index < top + ShownCount(false);
}

void TTeItemView::InitiateAction() {
    if (RootItem) RootItem->InitiateActions();
}

// ---- layout ------------------------------------------------------------------------------------

void TTeItemView::CalcSize() {
    if (!RootItem) return;
    // A scrolled menu starts its height at 20 px for the two scroll strips.
    TPoint size{0, IsScrolled() ? 2 * kScrollButtonHeight : 0};
    if (Canvas && MenuFont) Canvas->SetFont(MenuFont);
    const int count = RootItem->Count();
    // Clears the cached rectangles so GetItemRect lays them out again. For a vertical view, the
    // call for the last entry places every entry in one pass, and the loop below only reads the
    // cache.
    for (int i = 0; i < count; ++i) RootItem->GetItem(i)->ItemRect = TRect{};
    TRect r;
    if (count > 0) GetItemRect(RootItem->GetItem(count - 1), r);
    const int top = RootItem->TopItem(), n = ShownCount(true);
    // Only the window of entries from TopItem on adds to the size, so a scrolled menu is as tall
    // as its visible entries plus the strips.
    for (int i = std::max(top, 0); i < std::min(count, top + n); ++i) {
        TTeItem* item = RootItem->GetItem(i);
        if (!item->Visible()) continue;
        GetItemRect(item, r);
        if (orientation_ == voVertical) {
            size.x = std::max(size.x, r.Width());
            size.y += r.Height();
        } else {
            size.y = std::max(size.y, r.Height());
            size.x += r.Width();
        }
    }
    SetSize(size);
    // GetScrollButtonRect and Paint use ContentWidth and ContentHeight to place the down strip at
    // the bottom.
    ContentWidth = size.x;
    ContentHeight = size.y;
}

void TTeItemView::GetItemRect(TTeItem* item, TRect& rect) {
    // A cached rectangle with a positive width and height is returned as is; CalcSize forces a new
    // layout by zeroing it.
    if (item && item->ItemRect.Width() > 0 && item->ItemRect.Height() > 0) {
        rect = item->ItemRect;
        return;
    }
    rect = TRect{};
    if (!item || !item->Visible() || !RootItem) return;
    if (Canvas && MenuFont) Canvas->SetFont(MenuFont);
    int w = 0, h = 0;
    if (item->MDIKind != mikNone) {
        item->CalcSize(Canvas, this, w, h);
        // MDI slots are measured from LayoutControl's width. With W = 300 and w = 16, close takes
        // 284..300, restore 268..284 and minimize 252..268.
        const int W = LayoutControl ? LayoutControl->Width() : 0;
        TRect r;
        switch (item->MDIKind) {
            case mikClose: r = TRect{W - w, 0, W, h}; break;
            case mikRestore: r = TRect{W - 2 * w, 0, W - w, h}; break;
            case mikMinimize: r = TRect{W - 3 * w, 0, W - 2 * w, h}; break;
            default: r = TRect{0, 0, w, h}; break;
        }
        r.Offset(OriginX, OriginY);
        item->ItemRect = r;
        rect = r;
        return;
    }
    // In the flow layout, p walks along the menu. Vertically, p.x is the widest entry so far and
    // p.y the bottom of the shown entries; horizontally, p.x is the running right edge.
    TPoint p{0, 0};
    int widest = 0;
    const int count = RootItem->Count();
    for (int i = 0; i < count; ++i) {
        TTeItem* it = RootItem->GetItem(i);
        if (!it->Visible() || IsMDIButton(it)) continue;
        it->CalcSize(Canvas, this, w, h);
        if (orientation_ == voVertical) {
            widest = std::max(widest, w);
            p.x = std::max(p.x, w);
            // Entries outside the scroll window do not move p.y forward, so the shown entries
            // stack from the top. For example, with OriginY 0, scrolling on and 20 px entries, the
            // first shown entry spans 10..30, below the up strip.
            if (IsShown(i)) p.y += h;
            const int bottom = OriginY + p.y + (IsScrolled() ? kScrollButtonHeight : 0);
            it->ItemRect = TRect{OriginX, bottom - h, OriginX + p.x, bottom};
        } else {
            p.y = std::max(p.y, h);
            p.x += w;
            // Horizontally, only the requested entry gets a rectangle; the others are laid out by
            // their own calls.
            if (it == item) it->ItemRect = TRect{OriginX + p.x - w, OriginY, OriginX + p.x, OriginY + h};
        }
    }
    // Every entry of a vertical menu is as wide as the widest.
    if (orientation_ == voVertical)
        for (int i = 0; i < count; ++i) {
            TTeItem* it = RootItem->GetItem(i);
            if (it->Visible() && !IsMDIButton(it)) it->ItemRect.right = OriginX + widest;
        }
    rect = item->ItemRect;
}

// Leaves an empty rectangle when the view is not scrolled, and for ksbNone.
void TTeItemView::GetScrollButtonRect(TTeMenuScrollButton button, TRect& rect) {
    rect = TRect{};
    if (!IsScrolled()) return;
    if (button == ksbUp)
        rect = TRect{OriginX, OriginY, OriginX + ContentWidth, OriginY + kScrollButtonHeight};
    else if (button == ksbDown)
        rect = TRect{OriginX, OriginY + ContentHeight - kScrollButtonHeight, OriginX + ContentWidth,
                     OriginY + ContentHeight};
}

// Draws the scroll strips and then the shown entries at their cached rectangles. CalcSize must
// already have run, or the rectangles are empty.
void TTeItemView::Paint(TCanvas* canvas) {
    if (!RootItem || !canvas) return;
    if (MenuFont) canvas->SetFont(MenuFont);
    if (IsScrolled())
        for (TTeMenuScrollButton b : {ksbUp, ksbDown}) {
            TRect r;
            GetScrollButtonRect(b, r);
            RootItem->DrawScrollButton(canvas, this, r, b, b == HotScrollButton);
        }
    const int count = RootItem->Count(), top = RootItem->TopItem(), n = ShownCount(true);
    for (int i = std::max(top, 0); i < std::min(count, top + n); ++i) {
        TTeItem* item = RootItem->GetItem(i);
        if (!item->Visible() || item->DrawingDisabled()) continue;
        // The last argument is true when no loop runs on this level.
        item->DrawItem(canvas, this, item->ItemRect, item == HotItem, !InLoop);
    }
}

// ---- hover and selection -----------------------------------------------------------------------

TPoint TTeItemView::ToCapture(TPoint screen) const { return CaptureControl->ScreenToClient(screen); }

// Finds which entry and scroll strip lie under a screen point, in CaptureControl's client
// coordinates. Outside a loop the hot entry is cleared first, so moving off the entries leaves
// nothing lit. Inside a loop the keyboard's choice stays when the pointer is on no entry.
void TTeItemView::UpdateHover(TPoint screen) {
    if (!CaptureControl || !RootItem) return;
    TTeItem* old = HotItem;
    const TPoint p = ToCapture(screen);
    if (!InLoop) {
        HotItem = nullptr;
        Application->SetHint(String());
    }
    if (IsScrolled()) {
        TRect up, down;
        GetScrollButtonRect(ksbUp, up);
        GetScrollButtonRect(ksbDown, down);
        // Resting on a strip starts the scroll timer. Leaving both strips stops it and unlights
        // them.
        if (up.Contains(p) || down.Contains(p)) {
            HotScrollButton = up.Contains(p) ? ksbUp : ksbDown;
            InvalidateScrollButton(HotScrollButton);
            StartScroll();
        } else if (HotScrollButton != ksbNone || scrollTimer_) {
            HotScrollButton = ksbNone;
            InvalidateScrollButton(ksbUp);
            InvalidateScrollButton(ksbDown);
            StopScroll();
        }
    }
    const int count = RootItem->Count(), top = RootItem->TopItem(), n = ShownCount(true);
    for (int i = std::max(top, 0); i < std::min(count, top + n); ++i) {
        TTeItem* item = RootItem->GetItem(i);
        if (item->Visible() && item->ItemRect.Contains(p)) {
            HotItem = item;
            Application->SetHint(item->Hint);
            break;
        }
    }
    if (HotItem != old) {
        if (old) InvalidateItem(old);
        if (HotItem) InvalidateItem(HotItem);
    }
    // The hot entry gets the move in capture coordinates.
    if (HotItem) HotItem->MouseMove(TShiftState{}, p.x, p.y);
}

void TTeItemView::StartScroll() {
    // Scrolling closes any open sub-menu by posting Escape to its window, because its position
    // would no longer match its entry.
    if (DroppedDown && ChildView && ChildView->CaptureControl)
        PostMessage(ChildView->CaptureControl->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    // Only one timer runs; later hovers over a strip only change which direction it follows.
    if (scrollTimer_) return;
    scrollTimer_ = std::make_unique<TTimer>(nullptr);
    scrollTimer_->SetInterval(kScrollMs);
    scrollTimer_->OnTimer = [this](TObject* sender) { DoScrollTimer(sender); };
    scrollTimer_->SetEnabled(true);
}

void TTeItemView::StopScroll() {
    if (scrollTimer_) scrollTimer_->SetEnabled(false);
    scrollTimer_.reset();
    HotScrollButton = ksbNone;
}

// Each 100 ms tick moves the selection one entry toward the hot strip. Select then moves TopItem,
// which makes the list scroll.
void TTeItemView::DoScrollTimer(TObject*) {
    if (!RootItem) return;
    if (HotScrollButton == ksbUp && RootItem->TopItem() > 0)
        SelectPrev();
    else if (HotScrollButton == ksbDown && RootItem->Count() > RootItem->TopItem() + RootItem->ScrollCount())
        SelectNext();
}

void TTeItemView::SelectNext() { Select(1); }
void TTeItemView::SelectPrev() { Select(-1); }

// Moves the hot entry by step and wraps around, skipping hidden entries and separators for at most
// count tries. With 5 entries, index 4 and step 1 give (4+1+5)%5 = 0; index 0 and step -1 give 4.
// With no hot entry, the search starts at the first or the last entry.
void TTeItemView::Select(int step) {
    // Nothing to select in an empty menu (Alt on a bar without items).
    if (!RootItem || RootItem->Count() == 0) return;
    const int count = RootItem->Count();
    TTeItem* old = HotItem;
    int i = old ? RootItem->IndexOf(old) : -1;
    TTeItem* found = nullptr;
    for (int tries = 0; tries < count && !found; ++tries) {
        i = i < 0 ? (step > 0 ? 0 : count - 1) : (i + step + count) % count;
        TTeItem* it = RootItem->GetItem(i);
        if (it->Visible() && !it->IsSeparator())
            found = it;
        else if (old)
            InvalidateItem(old);
    }
    // Without a selectable entry the selection stays where the cycle ended.
    TTeItem* now = found ? found : RootItem->GetItem(i);
    if (IsScrolled()) {
        const int index = RootItem->IndexOf(now), sc = RootItem->ScrollCount(), top = RootItem->TopItem();
        int newTop = top;
        // Keeps the new entry inside the scroll window. Wrapping to entry 0 returns to the top.
        // Going past the bottom with ScrollCount 8 and index 10 sets TopItem to 3. Wrapping up to
        // the last entry shows the final window.
        if (step > 0) {
            if (index == 0)
                newTop = 0;
            else if (index >= top + sc)
                newTop = index - sc + 1;
        } else {
            if (index < top) newTop = index;
            if (index == count - 1) newTop = std::max(count - sc, 0);
        }
        if (newTop != top) {
            RootItem->SetTopItem(newTop);
            CalcSize();
            InvalidateView();
        }
    }
    HotItem = now;
    if (HotItem != old) {
        if (old) InvalidateItem(old);
        InvalidateItem(HotItem);
        Application->SetHint(HotItem->Hint);
    }
    // While a sub-menu is open, the newly selected entry opens its own at once.
    if (DroppedDown) Popup();
}

bool TTeItemView::CheckDropDown() const { return HotItem && HotItem->Count() > 0; }

// Opens the hot entry's sub-menu. A bar drops it below the entry and a popup opens it to the
// entry's right. The entry's own screen rectangle is passed as well. It refuses while a scroll
// strip is hot, and for disabled entries or entries without sub-items.
bool TTeItemView::Popup() {
    TTeItem* item = HotItem;
    if (!item || !item->Enabled() || item->Count() == 0 || HotScrollButton != ksbNone || !CaptureControl)
        return false;
    const TRect r = item->ItemRect;
    const TPoint at =
        CaptureControl->ClientToScreen(isMenuBar_ ? TPoint{r.left, r.bottom} : TPoint{r.right, r.top});
    const TPoint topLeft = CaptureControl->ClientToScreen(TPoint{r.left, r.top});
    const TRect screen{topLeft.x, topLeft.y, topLeft.x + r.Width(), topLeft.y + r.Height()};
    DroppedDown = true;
    InitiateAction();
    item->Popup(this, at.x, at.y, screen);
    // Set after the call returns, so the rest timer does not reopen the entry until the pointer
    // moves; a mouse move clears it.
    restAfterClose_ = true;
    return true;
}

// ---- the loop ----------------------------------------------------------------------------------

bool TTeItemView::HoldsPoint(TPoint screen) const {
    // True only when the point lies on this level's lit entry.
    return HotItem && CaptureControl && HotItem->ItemRect.Contains(ToCapture(screen));
}

bool TTeItemView::PointOnThisLevel(TPoint screen) const {
    // The whole window: a skinned frame's edge lies outside its client area.
    TRect bounds;
    return CaptureControl && CaptureControl->HandleAllocated() &&
           GetWindowRect(CaptureControl->Handle(), bounds) && bounds.Contains(screen);
}

bool TTeItemView::AnyLevelHoldsPoint(TPoint screen) const {
    // Walks from this level up through the levels it was opened from.
    for (const TTeItemView* v = this; v; v = v->ParentView)
        if (v->HoldsPoint(screen)) return true;
    return false;
}

bool TTeItemView::PointOnOpenPopup(TPoint screen) const {
    // Climbs to the outermost level, then walks down every open level. The bar is skipped, since
    // only popup windows go away with the menu.
    const TTeItemView* top = this;
    while (top->ParentView) top = top->ParentView;
    for (const TTeItemView* v = top; v; v = v->ChildView)
        if (!v->isMenuBar_ && v->PointOnThisLevel(screen)) return true;
    return false;
}

void TTeItemView::PostToCapture(UINT msg, WPARAM wParam) {
    if (CaptureControl) PostMessage(CaptureControl->Handle(), msg, wParam, 0);
}

// Clearing InLoop on this level and on every level above it ends each of their loops, since each
// loop checks InLoop before every pass.
void TTeItemView::CloseAll() {
    for (TTeItemView* v = this; v; v = v->ParentView) {
        v->InLoop = false;
        v->HotItem = nullptr;
        v->DroppedDown = false;
        v->InvalidateView();
    }
}

void TTeItemView::CloseMenu() {
    // Starts from the innermost open level, so CloseAll's upward walk reaches every level.
    TTeItemView* inner = this;
    while (inner->ChildView) inner = inner->ChildView;
    inner->CloseAll();
}

// Answers true when the key was used; false lets the loop translate it into a character for
// accelerator lookup.
bool TTeItemView::HandleKey(UINT key) {
    switch (key) {
        case VK_TAB:
        case VK_SPACE: return true;
        case VK_RETURN: {
            TTeItem* item = HotItem;
            if (item) item->DoClick();
            // An entry that opens nothing, is enabled and is not a separator ends the whole menu
            // after its click.
            if (!Popup() && item && item->Enabled() && !item->IsSeparator()) CloseAll();
            return true;
        }
        case VK_MENU:
        case VK_F10: CloseAll(); return true;
        case VK_ESCAPE:
            // Escape closes only this level: it leaves its own loop and tells the parent that
            // nothing is dropped down any more.
            if (ParentView) ParentView->DroppedDown = false;
            HotItem = nullptr;
            InvalidateView();
            leave_ = true;
            return true;
        case VK_LEFT:
            if (isMenuBar_) {
                SelectPrev();
            } else if (ParentView) {
                if (ParentView->IsMenuBar()) {
                    // In a popup directly under the bar, Left and Right go to the bar, which moves
                    // to its neighbour entry, and this level leaves. A deeper popup closes itself
                    // with a posted Escape.
                    ParentView->PostToCapture(WM_KEYDOWN, VK_LEFT);
                    leave_ = true;
                } else {
                    PostToCapture(WM_KEYDOWN, VK_ESCAPE);
                }
            }
            return true;
        case VK_RIGHT:
            if (isMenuBar_) {
                SelectNext();
            } else if (ParentView && !Popup()) {
                if (ParentView->IsMenuBar()) {
                    ParentView->PostToCapture(WM_KEYDOWN, VK_RIGHT);
                    leave_ = true;
                } else {
                    PostToCapture(WM_KEYDOWN, VK_ESCAPE);
                }
            }
            return true;
        case VK_UP:
            if (!isMenuBar_) SelectPrev();
            return true;
        case VK_DOWN:
            if (isMenuBar_)
                Popup();
            else
                SelectNext();
            return true;
        default: return false;
    }
}

namespace {

// The screen point of a mouse message as the queue routed it to its window.
TPoint MessageScreenPoint(const MSG& msg) {
    // The coordinates are cast to int16_t so negative values, such as positions left of or above
    // the primary screen, keep their sign.
    TPoint p{static_cast<int16_t>(msg.lParam & 0xFFFF), static_cast<int16_t>((msg.lParam >> 16) & 0xFFFF)};
    if (msg.hwnd) ClientToScreen(msg.hwnd, p);
    return p;
}

}  // namespace

// Runs one level's modal loop. It sets InLoop, counts the nesting, selects a first entry, takes
// the mouse and keeps reading messages until InLoop is cleared, leave_ is set or the capture moves
// elsewhere. Each queued message is first looked at in place, then removed and handled.
bool TTeItemView::MessageLoop() {
    InLoop = true;
    leave_ = false;
    restAfterClose_ = false;
    // gLoops == 0 means this is the outermost level.
    if (gLoops == 0) gOutermost = this;
    ++gLoops;
    SetCursor(LoadCursor(IDC_ARROW));
    int hover = 0;
    TPoint lastTimerPos{0, 0};
    // A thread timer with no window: its WM_TIMER arrives with a null hwnd and this id, which is
    // how firstLook recognises it.
    const UINT_PTR timer = SetTimer(nullptr, 0, kLoopTimerMs);

    if (RootItem && RootItem->Count() > 0) {
        const int count = RootItem->Count();
        int index = RootItem->TopItem();
        // If TopItem is out of range, the last entry is chosen. An MDI slot at that index gives
        // way to the entry after it.
        if (index < 0 || index >= count) index = count - 1;
        if (RootItem->GetItem(index)->MDIKind != mikNone && index + 1 < count) ++index;
        HotItem = RootItem->GetItem(index);
        InvalidateItem(HotItem);
        // Where the mouse was as far as the queue has been read: a hand ahead
        // of a busy machine has its moves and presses still waiting, and each
        // of them is taken in its turn.
        UpdateHover(GetMessagePos());
    }
    // The whole menu holds every press and key of the user's, so that a
    // press off the tool's windows closes it and keys reach it whoever has
    // the keyboard.
    const bool holdsInput = gLoops == 1 && CaptureControl && CaptureControl->HandleAllocated();
    if (holdsInput) HoldMenuInput(CaptureControl->Handle());
    if (CaptureControl) CaptureMouse(CaptureControl->Handle());
    // Kept so that any change of capture, such as another window taking it, ends the loop.
    const HWND captured = GetCapture();

    // Undoes the setup on both the normal exit and the exception exit. It also repaints the
    // parent, whose dropped-down entry is shown closed.
    auto finish = [&] {
        KillTimer(nullptr, timer);
        if (ParentView) ParentView->InvalidateView();
        InLoop = false;
        if (--gLoops == 0) gOutermost = nullptr;
        if (holdsInput) ReleaseMenuInput();
        if (CaptureControl) EndCapture();
    };

    // The look at a message still queued: false ends the pass and leaves it
    // there for whoever reads it next.
    auto firstLook = [&](const MSG& msg) -> bool {
        switch (msg.message) {
            // WM_QUIT is left queued so the loops outside still see it.
            case WM_QUIT: CloseAll(); return false;
            case WM_WINDOWPOSCHANGING:
                CloseAll();
                leave_ = true;
                return false;
            // The display cannot give the menu the keyboard: its keys would
            // go to another program. Every level ends, having done nothing.
            case WM_CANCELMODE:
                CloseAll();
                leave_ = true;
                // Returning true removes it, and afterRemoval ignores it.
                return true;
            case WM_TIMER: {
                // WM_TIMER messages from other timers are removed and ignored here, since
                // afterRemoval also drops them.
                if (msg.hwnd || msg.wParam != timer) return true;
                TPoint pos;
                if (!GetCursorPos(pos)) return true;
                hover += static_cast<int>(kLoopTimerMs);
                // The pointer must stay put for the whole rest period; any move resets the count.
                // Opening happens only when the pointer is over this level's window.
                if (pos == lastTimerPos) {
                    if (hover >= kRestMs) {
                        // A departure from the plain rest: it opens nothing until the
                        // pointer has moved since this level's sub-menu closed: a
                        // pointer left on the entry would reopen a menu the user
                        // just closed with Escape.
                        if (!restAfterClose_ && PointOnThisLevel(pos)) PostToCapture(MM_POPUPSUBMENU, 0);
                        hover = 0;
                    }
                } else {
                    hover = 0;
                }
                lastTimerPos = pos;
                return true;
            }
            // A press that follows the last one on the spot comes as a double
            // click; it is a press all the same.
            case WM_LBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONDBLCLK: {
                const TPoint p = MessageScreenPoint(msg);
                // A press on this level's lit entry becomes a posted Return. The press itself is
                // removed and ignored by afterRemoval.
                if (HoldsPoint(p)) {
                    PostToCapture(WM_KEYDOWN, VK_RETURN);
                    return true;
                }
                if (!AnyLevelHoldsPoint(p)) {
                    // A press on a menu's own edge, shadow or unlit entry ends
                    // the menu and goes with it; left queued it would fall
                    // through to whatever lies beneath the closed window.
                    const bool onMenu = PointOnOpenPopup(p);
                    CloseAll();
                    leave_ = true;
                    MSG taken;
                    // A press off every menu window stays queued and reaches the window under it
                    // once the menu has closed.
                    if (onMenu)
                        PeekMessage(&taken, nullptr, msg.message, msg.message, PM_REMOVE | PM_NOYIELD);
                    // Pressing a lit entry of an outer level is removed and ignored; the mouse
                    // moves decide what opens.
                    return false;
                }
                return true;
            }
            default:
                // Any non-client button message closes everything and stays queued for its window.
                if (msg.message >= WM_NCLBUTTONDOWN && msg.message <= WM_NCMBUTTONDBLCLK) {
                    CloseAll();
                    return false;
                }
                return true;
        }
    };

    // Handles a message after it has been removed: keys, characters, mouse moves, button releases
    // and the submenu request. Anything else is dispatched as usual.
    auto afterRemoval = [&](MSG& msg) {
        const UINT m = msg.message;
        if (m == WM_CONTEXTMENU) return;
        if (m >= WM_KEYDOWN && m <= 0x108) {
            // Keys are dropped while the left button is held down.
            if (GetKeyState(VK_LBUTTON) < 0) return;
            if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
                // Keys that HandleKey does not use are translated, so that their WM_CHAR can pick
                // an entry by its accelerator.
                if (!HandleKey(static_cast<UINT>(msg.wParam))) TranslateMessage(&msg);
            } else if (m == WM_CHAR || m == WM_SYSCHAR) {
                if (TTeItem* item =
                        RootItem ? RootItem->FindItemByChar(static_cast<char16_t>(msg.wParam)) : nullptr) {
                    TTeItem* old = HotItem;
                    HotItem = item;
                    if (old && old != item) InvalidateItem(old);
                    InvalidateItem(item);
                    // The chosen entry is run by the posted Return on a later pass, through
                    // HandleKey.
                    PostToCapture(WM_KEYDOWN, VK_RETURN);
                }
            }
            return;
        }
        if (m == WM_MOUSEMOVE) {
            hover = 0;
            const TPoint p = MessageScreenPoint(msg);
            // A move to the same position as the last handled one is ignored, which keeps hover
            // and submenu changes from repeating.
            if (p == LastMenuMousePos) return;
            restAfterClose_ = false;
            if (PointOnThisLevel(p)) {
                UpdateHover(p);
            } else {
                TTeItemView* top = this;
                while (top->ParentView) top = top->ParentView;
                // When the pointer is off this window, each level from the outermost down updates
                // its hover.
                for (TTeItemView* v = top; v; v = v->ChildView) {
                    TTeItem* before = v->HotItem;
                    v->UpdateHover(p);
                    if (v == this || v->HotItem == before) continue;
                    // Another level's entry: close the levels below it, and
                    // it opens its entry's sub-menu.
                    for (TTeItemView* w = this; w && w != v; w = w->ParentView)
                        w->PostToCapture(WM_KEYDOWN, VK_ESCAPE);
                    v->PostToCapture(MM_POPUPSUBMENU, 0);
                    LastMenuMousePos = p;
                    leave_ = true;
                    return;
                }
            }
            LastMenuMousePos = p;
            return;
        }
        if (m == WM_LBUTTONUP) {
            const TPoint p = MessageScreenPoint(msg);
            // Releasing the button on this level's lit entry runs it. Releasing it off every
            // level's lit entry closes the menu. Otherwise nothing happens.
            if (HoldsPoint(p))
                PostToCapture(WM_KEYDOWN, VK_RETURN);
            else if (!AnyLevelHoldsPoint(p))
                CloseAll();
            return;
        }
        // Presses and other button messages, already judged in firstLook, are dropped here.
        if (m == WM_LBUTTONDOWN || (m >= WM_LBUTTONDBLCLK && m <= 0x20A)) return;
        if (m == WM_CANCELMODE) return;
        if (m == MM_POPUPSUBMENU) {
            Popup();
            return;
        }
        DispatchMessage(&msg);
    };

    try {
        // The first pass reads what is already queued. Later passes idle first or wait for input.
        for (bool firstPass = true; InLoop && !leave_ && GetCapture() == captured; firstPass = false) {
            if (!firstPass) {
                if (Application)
                    Application->Idle();
                else
                    WaitMessage();
            }
            MSG msg;
            // The wait in Application->Idle or WaitMessage lets messages queue. This inner loop
            // handles all of them before waiting again, stopping as soon as the level closes.
            while (InLoop && !leave_ && PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                if (!firstLook(msg)) break;
                // What the look posted is read before queued input, so the
                // removal names the message looked at.
                if (!PeekMessage(&msg, nullptr, msg.message, msg.message, PM_REMOVE | PM_NOYIELD)) break;
                afterRemoval(msg);
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return true;
}

}  // namespace tarvel
