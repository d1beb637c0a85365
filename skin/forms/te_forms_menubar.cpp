/*
 * A skinned menu bar control that owns a root item holding the entries and a horizontal item view
 * that measures, lays out and paints them and runs the menu loop. The theme link, theme object and
 * popup options flow from the bar down to the items. Theme messages and link changes make the bar
 * re-take its bounds from the theme and lay out again. Painting picks a band container's face, a
 * themed menu bar face or a plain fill with an optional bevel, and the entries are drawn over it.
 * A press on an entry or an Alt+mnemonic character starts the view's loop through EnterLoop.
 */
#include "skin/forms/te_forms_menubar.h"

#include "platform/winsys/MessageApi.h"
#include "platform/winsys/SystemApi.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils_draw.h"
#include "skin/forms/te_forms_bandhost.h"
#include "skin/forms/te_forms_frame.h"

namespace tarvel {

namespace {
// Room for the bevel line under (or over) an unthemed bar.
constexpr int kBevelRoom = 2;
}  // namespace

// ---- the view ----------------------------------------------------------------------------------

TTeMenuBarView::TTeMenuBarView(TTeMenuBar* bar) : TTeItemView(nullptr, true, voHorizontal), bar_(bar) {}

// Only with AutoSize: adds the margins between the view rect and the bar's edges to the content
// size. For a 300x24 top-aligned bar with view rect {0,0,300,22} and content 250x18, the rect is
// 250 wide and 18+0+2 = 20 high. CanAutoSize reads the stored rect.
void TTeMenuBarView::SetSize(const TPoint& size) {
    if (!bar_->AutoSize()) return;
    const TRect r = bar_->GetViewRect();
    const int left = bar_->Left(), top = bar_->Top();
    bar_->autoSizeRect_ = TRect{left, top, left + size.x + r.left + (bar_->Width() - r.right),
                                top + size.y + r.top + (bar_->Height() - r.bottom)};
}

// Held off between BeginUpdate and EndUpdate; EndUpdate repaints once the count drops back to
// zero.
void TTeMenuBarView::InvalidateView() {
    if (bar_->updateCount_ == 0) bar_->Invalidate();
}

void TTeMenuBarView::InvalidateItem(TTeItem* item) {
    if (bar_->updateCount_ > 0 || !item) return;
    // Over a band container's face an item's tool button may reach past
    // its own rectangle, and a buffer is painted whole: the whole bar repaints.
    if (IsOnBandHost(bar_) || bar_->Performance() != qvpNoBuffer) {
        bar_->Invalidate();
        return;
    }
    // Straight to the window, at once: no repaint of the bar around it.
    if (!bar_->HandleAllocated()) return;
    // The control canvas takes a device context here; FreeHandle below gives it back so it is not
    // kept past this direct draw.
    TCanvas* canvas = bar_->Canvas();
    if (MenuFont) canvas->SetFont(MenuFont);
    item->DrawItem(canvas, this, item->ItemRect, item == HotItem, !InLoop);
    if (auto* own = dynamic_cast<TControlCanvas*>(canvas)) own->FreeHandle();
}

// ---- the bar -----------------------------------------------------------------------------------

void TTeMenuBar::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeMenuBar::CMDialogChar>(CM_DIALOGCHAR);
    t.Add<&TTeMenuBar::CMMouseLeave>(CM_MOUSELEAVE);
    t.Add<&TTeMenuBar::WMLButtonDown>(WM_LBUTTONDOWN);
    // A press soon after the last one on the spot is a double click to the
    // window system, and still a press on an entry.
    t.Add<&TTeMenuBar::WMLButtonDown>(WM_LBUTTONDBLCLK);
    t.Add<&TTeMenuBar::SNMThemeMessage>(SNM_THEMEMESSAGE);
    t.Add<&TTeMenuBar::SNMLinkChanged>(SNM_LINKCHANGED);
}

// The 1x1 bitmap gives the view a canvas for measuring text while no paint is under way. The
// height starts at the system menu height and AutoSize corrects it later.
TTeMenuBar::TTeMenuBar(TComponent* owner) : TTeControl(owner), measure_(std::make_unique<TBitmap>()) {
    RegisterItemContainer<TTeMenuBar>();
    SetAutoSize(true);
    items_ = new TTeItem(this);
    items_->ParentComponent = this;
    // At design time item changes do not trigger a relayout through DoInternalChange.
    if (!ComponentState().Contains(csDesigning))
        items_->OnInternalChange = [this](TObject* sender) { DoInternalChange(sender); };
    measure_->SetSize(1, 1);
    view_ = std::make_unique<TTeMenuBarView>(this);
    view_->Canvas = measure_->Canvas();
    view_->RootItem = items_;
    view_->LayoutControl = this;
    view_->CaptureControl = this;
    SetColor(clMenu);
    SetHeight(GetSystemMetrics(SM_CYMENU));
    ControlStyle += {csActionClient};
    AddThemeNotification(this);
}

void TTeMenuBar::InitiateAction() {
    TTeControl::InitiateAction();
    if (view_) view_->InitiateAction();
}

// The items' pointer to options_ is cleared and the view, which refers to items_ as its root, is
// dropped before items_ is deleted.
TTeMenuBar::~TTeMenuBar() {
    RemoveThemeNotification(this);
    items_->SetPopupMenuOptions(nullptr);
    view_.reset();
    delete items_;
    items_ = nullptr;
    UnregisterContainerClass(TTeMenuBar::StaticClass());
}

void TTeMenuBar::Loaded() {
    TTeControl::Loaded();
    // Applied after loading, so the streamed options reach the items.
    SetPopupMenuOptions(&options_);
    items_->SetIsToolbar(IsOnBandHost(this));
    CreateMDIItems();
    TakeThemeBounds();
    items_->SetBiDiMode(BiDiMode());
    items_->Change();
}

void TTeMenuBar::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    if (operation == TOperation::opRemove && component == themeLink_) SetThemeLink(nullptr);
}

// Item children are reported before the inherited children.
void TTeMenuBar::GetChildren(const std::function<void(TComponent* child)>& proc) {
    for (int i = 0; i < items_->Count(); ++i) proc(items_->GetItem(i));
    TTeControl::GetChildren(proc);
}

void TTeMenuBar::SetParent(TWinControl* parent) {
    TTeControl::SetParent(parent);
    // A bar put on a form being designed is the menu bar of its frame,
    // unless that frame has one already.
    if (!parent || !ComponentState().Contains(csDesigning)) return;
    if (TTeDefaultForm* frame = GetParentQvForm(this); frame && !frame->MenuBar()) frame->SetMenuBar(this);
}

void TTeMenuBar::SetPopupMenuOptions(TTePopupMenuOptions* value) {
    // Another options object is copied into options_. Passing &options_ or null only hands the
    // existing options_ to the items again.
    if (value && value != &options_) options_.Assign(value);
    items_->SetPopupMenuOptions(&options_);
}

void TTeMenuBar::SetShowBevel(bool value) {
    if (value == showBevel_) return;
    showBevel_ = value;
    Invalidate();
}

void TTeMenuBar::SetThemeObject(const String& value) {
    if (value == themeObject_) return;
    themeObject_ = value;
    // The default object lays out as before.
    if (value != "default") items_->Change();
}

TteTheme* TTeMenuBar::Theme() { return GetThemeLink(themeLink_); }

// Without a theme, or with empty bounds for the object, the bar keeps its bounds and only
// repaints.
void TTeMenuBar::TakeThemeBounds() {
    TteTheme* theme = Theme();
    const TRect bounds = theme ? theme->GetBounds(themeObject_) : TRect{};
    if (bounds.IsEmpty())
        Invalidate();
    else
        SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
}

void TTeMenuBar::SetThemeLink(TteCustomThemeLink* value) {
    if (value == themeLink_) return;
    themeLink_ = value;
    if (value) value->FreeNotification(this);
    items_->SetThemeLink(value);
    TakeThemeBounds();
    items_->SetBiDiMode(BiDiMode());
    items_->Change();
}

void TTeMenuBar::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) Invalidate();
}

// A themed menu bar gives its own client rect. Otherwise the view yields kBevelRoom pixels at the
// aligned edge: a 300x24 top-aligned bar gives {0,0,300,22}.
TRect TTeMenuBar::GetViewRect() {
    if (IsObjectDefined(kmscMenuBar, themeObject_, themeLink_))
        if (TteTheme* theme = Theme())
            return theme->MenuGetClientRect(kmscMenuBar, MenuInfo(TRect{0, 0, Width(), Height()}),
                                            themeObject_);
    TRect r{0, 0, Width(), Height()};
    if (Align() == alTop) r.bottom -= kBevelRoom;
    if (Align() == alBottom) r.top += kBevelRoom;
    return r;
}

// The height always comes from autoSizeRect_, as SetSize last stored it. The width is taken only
// when the bar is unaligned, since an aligned bar gets its width from its parent.
bool TTeMenuBar::CanAutoSize(int& newWidth, int& newHeight) {
    if (!view_) return false;
    const TRect r = GetViewRect();
    view_->OriginX = r.left;
    view_->OriginY = r.top;
    view_->CalcSize();
    newHeight = autoSizeRect_.Height();
    if (Align() == alNone) newWidth = autoSizeRect_.Width();
    return true;
}

void TTeMenuBar::ItemsChanged() {
    // Items added since the link was set take it too.
    items_->SetThemeLink(themeLink_);
    SetPopupMenuOptions(&options_);
    if (auto* form = dynamic_cast<TWinControl*>(Owner())) items_->SetOwnerForm(form);
    items_->SetIsToolbar(IsOnBandHost(this));
    view_->CalcSize();
    AdjustSize();
    Invalidate();
}

void TTeMenuBar::DoInternalChange(TObject*) {
    const TComponentState state = ComponentState();
    // Changes during loading, destruction or while changeLock_ is set are dropped. Loaded and the
    // destructor handle those phases themselves.
    if (state.Contains(csLoading) || state.Contains(csDestroying) || changeLock_) return;
    ItemsChanged();
}

void TTeMenuBar::PaintItems() {
    const TRect r = GetViewRect();
    view_->OriginX = r.left;
    view_->OriginY = r.top;
    // The view paints on the bar's canvas and is then put back on the measuring bitmap, so any
    // layout done outside painting still has a canvas.
    view_->Canvas = Canvas();
    view_->CalcSize();
    view_->Paint(Canvas());
    view_->Canvas = measure_->Canvas();
}

void TTeMenuBar::PaintBuffer() {
    TCanvas& canvas = *Canvas();
    const TRect whole{0, 0, Width(), Height()};
    const bool onBands = IsOnBandHost(this);
    // On a band container the entries are tool buttons over its face.
    if (onBands && IsObjectDefined(ktscToolBar, themeObject_, themeLink_) && Theme()) {
        DrawControlBackground(this, canvas);
        PaintItems();
        return;
    }
    if (IsObjectDefined(kmscMenuBar, themeObject_, themeLink_))
        if (TteTheme* theme = Theme()) {
            theme->MenuDraw(kmscMenuBar, canvas, MenuInfo(whole), themeObject_);
            PaintItems();
            return;
        }
    // A plain bar on a band container takes its parent's colour rather than its own.
    if (onBands)
        FillRect(canvas, whole, Parent()->Color());
    else
        TTeControl::PaintBuffer();
    PaintItems();
    // The bevel is drawn only for top- or bottom-aligned bars. A top-aligned bar 24 high gets it
    // in rows 22 to 24, the room GetViewRect left free.
    if (!showBevel_ || (Align() != alTop && Align() != alBottom)) return;
    const int row = Align() == alTop ? Height() - kBevelRoom : 0;
    DrawEdge(canvas, TRect{0, row, Width(), row + kBevelRoom}, clBtnShadow, clBtnHighlight);
}

bool TTeMenuBar::EnterLoop() {
    // The loop is readied to start from the first-level entries only, with the popup theme object
    // and owner form set first.
    items_->SetFirst(true);
    items_->SetOnlyFirst(true);
    items_->SetPopupThemeObject(PopupThemeObject);
    if (auto* form = dynamic_cast<TWinControl*>(Owner())) items_->SetOwnerForm(form);
    view_->InvalidateView();
    const bool result = view_->MessageLoop();
    // Repaints after the loop so no entry stays drawn hot.
    Invalidate();
    return result;
}

// ---- input -------------------------------------------------------------------------------------

void TTeMenuBar::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    // Inside the loop the view tracks the mouse itself.
    if (!view_->InLoop) view_->UpdateHover(ClientToScreen(TPoint{x, y}));
}

void TTeMenuBar::CMMouseLeave(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // (-1,-1) lies on no entry, so any hover highlight is cleared.
    if (!view_->InLoop) view_->UpdateHover(TPoint{-1, -1});
}

void TTeMenuBar::WMLButtonDown(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // Taken while a menu of the bar is being readied (its pending messages
    // handled first): a second loop inside the first would share its state.
    if (view_->InLoop) return;
    // Each half of LParam is sign-extended through int16_t, so points left of or above the bar
    // come out negative.
    const TPoint p{static_cast<int16_t>(m.LParam & 0xFFFF), static_cast<int16_t>((m.LParam >> 16) & 0xFFFF)};
    for (int i = 0; i < items_->Count(); ++i) {
        TTeItem* item = items_->GetItem(i);
        if (!item->Visible() || !item->ItemRect.Contains(p)) continue;
        // The loop starts with the item under the mouse hot; its menu opens
        // on the release over it, or once the mouse has rested there.
        EnterLoop();
        return;
    }
}

void TTeMenuBar::CMDialogChar(TMessage& m) {
    const auto ch = static_cast<char16_t>(m.WParam);
    // Bit 29 of a keystroke's lParam is the context code, set while Alt is held down.
    const bool altDown = (m.LParam & (1 << 29)) != 0;
    if (ch != 0 && altDown && items_->FindItemByChar(ch)) {
        if (HWND parent = Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr)
            PostMessage(parent, WM_CHAR, m.WParam, 0);
        EnterLoop();
        // A nonzero result reports the character as taken; other characters go on to the inherited
        // handling.
        m.Result = 1;
        return;
    }
    DispatchFrom(inherited::StaticClass(), m);
}

void TTeMenuBar::SNMThemeMessage(TMessage& m) {
    switch (static_cast<int>(m.WParam)) {
        case tmChanged:
        case tmApply:
        case tmReleased:
            items_->Change();
            Invalidate();
            break;
        // A system change only repaints; the other theme events also make the items lay out again.
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

void TTeMenuBar::SNMLinkChanged(TMessage& m) {
    // Messages about other links, or arriving while the bar has no link, are ignored.
    if (reinterpret_cast<TteCustomThemeLink*>(m.LParam) != themeLink_ || !themeLink_) return;
    TakeThemeBounds();
    if (AutoSize()) AdjustSize();
}

}  // namespace tarvel
