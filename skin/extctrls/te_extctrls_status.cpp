/*
 * Lays out and paints a skinned status bar whose panels are items of a TTeStatusPanels collection
 * that the bar owns. Panel setters call Relayout when a change can move panels and Repaint
 * otherwise. The collection's Update reruns TTeStatusBar::UpdatePanels only when it is told about
 * no particular item. UpdatePanels is the only code that writes each panel's shown_,
 * currentWidth_, left_ and right_; GetPanelRect, GetPanelAt, painting and hosted-control placement
 * all read those stored results, so they are only as current as the last layout. A mouse press
 * records a panel that a later release clicks, and the size grip either answers hit tests with
 * HTBOTTOMRIGHT or forwards the press to a skinned form.
 */
#include "skin/extctrls/te_extctrls_status.h"

#include <algorithm>
#include <vector>

#include "platform/classlib/Forms.h"
#include "platform/winsys/InputApi.h"
#include "platform/winsys/MessageApi.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"
#include "skin/extctrls/te_extctrls_refs.h"
#include "skin/forms/te_forms_frame.h"

namespace tarvel {

// ---- TTeStatusPanel -------------------------------------------------------------------------

TTeStatusPanel::TTeStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

TTeStatusPanel::~TTeStatusPanel() {
    // control_ is cleared before the panel leaves the collection, so any relayout during that step
    // no longer reaches the former control through this panel.
    TControl* former = std::exchange(control_, nullptr);
    SetCollection(nullptr);
    // Only a window that lives on is raised and told its showing may have changed.
    auto* win = dynamic_cast<TWinControl*>(former);
    if (!win || !win->HandleAllocated() || win->ComponentState().Contains(csDestroying)) return;
    win->BringToFront();
    win->Perform(CM_SHOWINGCHANGED, 0, 0);
}

// Null when the panel is in no collection or in one that is not a TTeStatusPanels, for example
// after the destructor has detached it.
TTeStatusBar* TTeStatusPanel::StatusBar() const {
    auto* panels = dynamic_cast<TTeStatusPanels*>(Collection());
    return panels ? panels->StatusBar() : nullptr;
}

// Text comes first, then the hosted control's name in brackets, for example "[ Edit1 ]", then the
// collection's default name.
String TTeStatusPanel::GetDisplayName() {
    if (!text_.empty()) return WideToUtf8(text_);
    if (control_) return "[ " + control_->Name() + " ]";
    return TCollectionItem::GetDisplayName();
}

void TTeStatusPanel::SetText(const WideString& value) {
    // An unchanged text triggers no repaint.
    if (value == text_) return;
    text_ = value;
    Repaint();
}
void TTeStatusPanel::SetWidth(int value) {
    // SetMaxWidth keeps the upper bound non-negative, so the clamp range is valid; with MaxWidth
    // 100, a value of 150 becomes 100 and -5 becomes 0.
    width_ = std::clamp(value, 0, maxWidth_);
    Relayout();
}
void TTeStatusPanel::SetMaxWidth(int value) {
    // Shrinking the maximum pulls Width down with it, which keeps Width <= MaxWidth for the
    // layout's sum.
    maxWidth_ = std::max(0, value);
    width_ = std::min(width_, maxWidth_);
    Relayout();
}
void TTeStatusPanel::SetViewPriority(int value) {
    // 0 hides the panel in every layout; 100 means the layout never drops it for lack of room.
    viewPriority_ = std::clamp(value, 0, 100);
    Relayout();
}
void TTeStatusPanel::SetStretchPriority(int value) {
    // 0 keeps the panel at its width; higher values get spare room first.
    stretchPriority_ = std::clamp(value, 0, 100);
    Relayout();
}
void TTeStatusPanel::SetAlignment(TAlignment value) {
    alignment_ = value;
    Repaint();
}
void TTeStatusPanel::SetLayout(TTeStatusGliphLayout value) {
    layout_ = value;
    Repaint();
}
void TTeStatusPanel::SetImageIndex(int value) {
    imageIndex_ = value;
    Repaint();
}
void TTeStatusPanel::SetShowImage(bool value) {
    showImage_ = value;
    Repaint();
}
void TTeStatusPanel::SetMargin(int value) {
    margin_ = value;
    Repaint();
}
void TTeStatusPanel::SetSpacing(int value) {
    spacing_ = value;
    Repaint();
}
void TTeStatusPanel::SetStyle(TTeStatusPanelstyle value) {
    style_ = value;
    Repaint();
}
void TTeStatusPanel::SetFramed(bool value) {
    // Framing changes the client rect but only repaints, so a hosted control is moved here
    // directly instead of waiting for a relayout.
    framed_ = value;
    Repaint();
    UpdateControlBounds();
}

void TTeStatusPanel::SetControl(TControl* value) {
    if (value == control_) return;
    TTeStatusBar* bar = StatusBar();
    // The walk starts at the bar itself, so the bar and every ancestor are refused; when the panel
    // is in no bar, none of these checks, the takeover or the free notification happen.
    if (value && bar)
        for (TControl* c = bar; c; c = c->Parent())
            if (c == value) throw EInvalidOperation("Can't insert own parent");
    if (value && bar)
        if (TTeStatusPanel* other = bar->Panels()->FindPanel(value)) other->control_ = nullptr;
    TControl* former = std::exchange(control_, value);
    // FreeNotification lets the bar's Notification clear control_ when the control is removed.
    if (value && bar) value->FreeNotification(bar);
    Relayout();
    // The released control is told that its showing may have changed, after the layout has placed
    // the new one.
    if (former) former->Perform(CM_SHOWINGCHANGED, 0, 0);
}

void TTeStatusPanel::UpdateControlBounds() {
    TTeStatusBar* bar = StatusBar();
    if (!control_ || !bar) return;
    // Bounds come from the last layout, and a panel the layout hid also hides its control.
    control_->SetBoundsRect(bar->GetPanelClientRect(this));
    control_->SetVisible(shown_);
}

void TTeStatusPanel::Assign(TPersistent* source) {
    // A plain TStatusPanel carries only alignment, UTF-8 text and width; every other property
    // keeps its current value.
    if (auto* plain = dynamic_cast<TStatusPanel*>(source)) {
        SetAlignment(plain->Alignment());
        SetText(Utf8ToWide(plain->Text()));
        SetWidth(plain->Width());
        return;
    }
    auto* other = dynamic_cast<TTeStatusPanel*>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    SetAlignment(other->alignment_);
    SetImageIndex(other->imageIndex_);
    SetLayout(other->layout_);
    SetMargin(other->margin_);
    // MaxWidth is set before Width, so the copied width is not clamped by this panel's old
    // maximum.
    SetMaxWidth(other->maxWidth_);
    SetSpacing(other->spacing_);
    SetStyle(other->style_);
    SetShowImage(other->showImage_);
    SetText(other->text_);
    SetWidth(other->width_);
    SetFramed(other->framed_);
    SetViewPriority(other->viewPriority_);
    SetStretchPriority(other->stretchPriority_);
    // The control is looked up by name among the components of the bar's owner, so copying between
    // forms picks the counterpart on this form; with no match, no source control, or no bar or
    // owner, the current control is detached.
    TControl* same = nullptr;
    TTeStatusBar* bar = StatusBar();
    if (other->control_ && bar && bar->Owner())
        same = dynamic_cast<TControl*>(bar->Owner()->FindComponent(other->control_->Name()));
    SetControl(same);
}

// ---- TTeStatusPanels ------------------------------------------------------------------------

TTeStatusPanels::TTeStatusPanels(TTeStatusBar* bar) : TCollection(TTeStatusPanel::StaticClass()), bar_(bar) {}

TPersistent* TTeStatusPanels::GetOwner() { return bar_; }

// Creation goes through the bar so that OnCreatePanelClass can choose the class.
TTeStatusPanel* TTeStatusPanels::Add() { return bar_->CreatePanel(); }

TTeStatusPanel* TTeStatusPanels::Insert(int index) {
    TTeStatusPanel* panel = Add();
    // Add has already put the panel last, at Count() - 1, so only smaller indexes move it: with 3
    // panels, Insert(1) moves the new fourth panel to 1, while Insert(3) or Insert(9) leaves it
    // last.
    if (index >= 0 && index < Count() - 1) panel->SetIndex(index);
    return panel;
}

TTeStatusPanel* TTeStatusPanels::AddItem(TTeStatusPanel* panel, int index) {
    if (!panel) return Add();
    panel->SetCollection(this);
    // The range is checked after the panel has joined, so an index equal to the old count leaves
    // it last.
    if (index >= 0 && index < Count()) panel->SetIndex(index);
    return panel;
}

TTeStatusPanel* TTeStatusPanels::FindPanel(TControl* control) const {
    // Returns the first match; with a null control, that is the first panel hosting nothing.
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Control() == control) return GetItem(i);
    return nullptr;
}

void TTeStatusPanels::Update(TCollectionItem* item) {
    // Only an update for no particular item relays out; a single item's change just repaints.
    if (!item) bar_->UpdatePanels();
    bar_->Invalidate();
}

// ---- TTeStatusBar ---------------------------------------------------------------------------

void TTeStatusBar::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeStatusBar::SNMThemeMessage>(SNM_THEMEMESSAGE);
    // Font and system colour changes alter only drawing, so they invalidate without a relayout.
    t.Add<&TTeStatusBar::CMInvalidate>(CM_FONTCHANGED);
    t.Add<&TTeStatusBar::CMInvalidate>(CM_SYSCOLORCHANGE);
    t.Add<&TTeStatusBar::WMNCHitTest>(WM_NCHITTEST);
    t.Add<&TTeStatusBar::CMControlChange>(CM_CONTROLCHANGE);
}

void TTeStatusBar::CMControlChange(TMessage& m) {
    if (!panels_ || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
    auto* control = reinterpret_cast<TControl*>(m.WParam);
    // WParam carries the control; a nonzero LParam means it was inserted into the bar and gets a
    // new panel, and zero means it left, so the panel that hosted it is deleted.
    if (m.LParam) {
        panels_->Add()->SetControl(control);
    } else if (TTeStatusPanel* panel = panels_->FindPanel(control)) {
        // Deleting the panel runs its destructor, which detaches it from the collection.
        delete panel;
    }
}

TTeStatusBar::TTeStatusBar(TComponent* owner)
    : TTeControl(owner), panels_(std::make_unique<TTeStatusPanels>(this)) {
    SetBevelSides(TTeBevelSides{kbsLeft, kbsTop, kbsRight, kbsBottom});
    SetBevelInner(kbvSpace);
    SetBevelOuter(kbvRaised);
    SetBevelWidth(0);
    SetBorderWidth(2);
    SetPerformance(qvpDoubleBuffer);
    SetColor(clWindow);
    // Keeps an existing width, or uses 200 when it is zero or less; the height is always 22.
    SetBounds(Left(), Top(), Width() > 0 ? Width() : 200, 22);
    ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
    // measure_ only supplies a canvas for text measurement, so one pixel is enough.
    measure_.SetSize(1, 1);
    AddThemeNotification(this);
}

TTeStatusBar::~TTeStatusBar() {
    RemoveThemeNotification(this);
    // Panels are destroyed while the bar is still whole; after this, panels_ is null, which
    // UpdatePanels, AlignControls, CMControlChange and Notification check for.
    panels_.reset();
}

void TTeStatusBar::SetImages(TCustomImageList* value) {
    SetFreeNotified(this, images_, value);
    // UpdatePanels does not look at images, so a new list only needs a repaint.
    Invalidate();
}

void TTeStatusBar::SetSizeGrip(bool value) {
    sizeGrip_ = value;
    Invalidate();
}

void TTeStatusBar::SetThemeObject(const String& value) {
    if (value == themeObject_) return;
    themeObject_ = value;
    Invalidate();
}

void TTeStatusBar::SetThemeLink(TteCustomThemeLink* value) {
    if (value == themeLink_) return;
    SetFreeNotified(this, themeLink_, value);
    Invalidate();
}

void TTeStatusBar::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    // Going through SetThemeLink also repaints.
    if (component == themeLink_) SetThemeLink(nullptr);
    if (component == images_) images_ = nullptr;
    // Also while the bar goes: its panels would otherwise free holding a freed control.
    if (!panels_) return;
    for (int i = 0; i < panels_->Count(); ++i)
        if (panels_->GetItem(i)->control_ == component) panels_->GetItem(i)->control_ = nullptr;
}

void TTeStatusBar::SNMThemeMessage(TMessage& m) {
    // Theme changes can move the border rect, so panels are relaid out; a system change only
    // repaints.
    switch (m.WParam) {
        case tmChanged:
        case tmApply:
        case tmReleased:
            UpdatePanels();
            Invalidate();
            break;
        case tmSystemChanged: Invalidate(); break;
        default: break;
    }
}

TteTheme* TTeStatusBar::Theme() { return GetThemeLink(themeLink_); }

// Needs both a definition for the status bar object under themeObject_ and a theme reached through
// the link.
bool TTeStatusBar::Themed() { return IsObjectDefined(ksscStatusBar, themeObject_, themeLink_) && Theme(); }

TCanvas& TTeStatusBar::MeasureCanvas() {
    // The bar's font is copied in on every call, so measurements follow font changes without any
    // notification.
    TCanvas& c = *measure_.GetCanvas();
    c.Font()->Assign(Font());
    return c;
}

void TTeStatusBar::Loaded() {
    TTeControl::Loaded();
    // Panels are laid out once streaming has set all their properties.
    UpdatePanels();
    BringToFront();
}

void TTeStatusBar::AlignControls(TControl* control, TRect& rect) {
    TTeControl::AlignControls(control, rect);
    // Relays out when a child control caused the alignment or when there are panels to place.
    if (!ComponentState().Contains(csDestroying) && panels_ && (control || panels_->Count() > 0))
        UpdatePanels();
}

void TTeStatusBar::Resize() {
    TTeControl::Resize();
    UpdatePanels();
    Invalidate();
}

TTeStatusPanel* TTeStatusBar::CreatePanel() {
    TClass cls = TTeStatusPanel::StaticClass();
    if (OnCreatePanelClass) OnCreatePanelClass(this, cls);
    // A handler that clears the class or picks one outside TTeStatusPanel falls back to the base
    // panel class.
    if (!cls || !cls->InheritsFrom(TTeStatusPanel::StaticClass())) cls = TTeStatusPanel::StaticClass();
    return cls->Create<TTeStatusPanel>(static_cast<TCollection*>(panels_.get()));
}

// ---- layout -------------------------------------------------------------------------------

TRect TTeStatusBar::GetBorderRect() {
    // A themed bar asks the theme for the client area of a rect the size of the bar; the panels
    // are placed inside that area.
    if (Themed())
        return Theme()->StatusGetClientRect(ksscStatusBar, StatusInfo(TRect{0, 0, Width(), Height()}),
                                            "default");
    return TTeControl::GetBorderRect();
}

bool TTeStatusBar::GetImageVisible(TTeStatusPanel* panel) const {
    // The index must fall inside the list: with 5 images, index 5 is not visible.
    return panel->showImage_ && images_ && panel->imageIndex_ >= 0 && panel->imageIndex_ < images_->Count();
}

// Priority sorts keep the collection order among equals.
void TTeStatusBar::UpdatePanels() {
    if (!panels_) return;
    // Panels are placed horizontally inside the border rect; available is its width, and offsets
    // are counted from b.left.
    const TRect b = GetBorderRect();
    const int available = b.Width();
    std::vector<TTeStatusPanel*> list;
    int sum = 0;
    // Every panel starts from its Width and is shown unless its ViewPriority is 0; sum totals the
    // shown widths.
    for (int i = 0; i < panels_->Count(); ++i) {
        TTeStatusPanel* p = panels_->GetItem(i);
        p->shown_ = p->viewPriority_ > 0;
        p->currentWidth_ = p->width_;
        if (!p->shown_) continue;
        list.push_back(p);
        sum += p->width_;
    }
    // Highest view priority comes first, so the back of the list is the first to give way.
    std::stable_sort(list.begin(), list.end(), [](TTeStatusPanel* a, TTeStatusPanel* b) {
        return a->viewPriority_ > b->viewPriority_;
    });
    // Drops panels from the back while they overflow, always keeping one and never dropping
    // priority 100. Example: available 300 and widths 200, 150, 100 at priorities 100, 50, 20 give
    // a sum of 450; the 20 goes (350), then the 50 (200), and the loop stops.
    while (sum > available && list.size() >= 2 && list.back()->viewPriority_ < 100) {
        list.back()->shown_ = false;
        sum -= list.back()->GetCurrentWidth();
        list.pop_back();
    }
    // Spare room goes to stretchable panels in descending StretchPriority; each takes all of it,
    // MaxWidth caps it, and the excess passes on. Example: spare 100 for a panel of width 50 and
    // MaxWidth 80 gives currentWidth_ 150 and GetCurrentWidth 80, leaving 70 for the next panel.
    int spare = available - sum;
    if (spare > 0) {
        std::erase_if(list, [](TTeStatusPanel* p) { return p->stretchPriority_ == 0; });
        std::stable_sort(list.begin(), list.end(), [](TTeStatusPanel* a, TTeStatusPanel* b) {
            return a->stretchPriority_ > b->stretchPriority_;
        });
        for (TTeStatusPanel* p : list) {
            if (spare <= 0) break;
            p->currentWidth_ += spare;
            // currentWidth_ may stay above MaxWidth; every reader goes through GetCurrentWidth,
            // which caps it.
            spare = p->currentWidth_ - p->GetCurrentWidth();
        }
    }
    // Placement walks the collection order, not the priority order, and hidden panels take zero
    // width.
    int offset = 0;
    const int count = panels_->Count();
    for (int i = 0; i < count; ++i) {
        TTeStatusPanel* p = panels_->GetItem(i);
        // A panel that would start at or past the right edge is hidden, even if the priorities
        // kept it.
        if (offset >= available) p->shown_ = false;
        p->left_ = b.left + offset;
        if (p->shown_) {
            p->right_ = p->left_ + p->GetCurrentWidth();
            offset += p->GetCurrentWidth();
            // A stretchable panel that reaches the edge or is the last one is extended to b.right,
            // taking whatever is left.
            if ((offset >= available || i == count - 1) && p->stretchPriority_ > 0) p->right_ = b.right;
        } else {
            p->right_ = p->left_;
        }
        // Called for every panel, so the hosted controls of hidden panels are hidden too.
        p->UpdateControlBounds();
    }
}

TRect TTeStatusBar::GetPanelRect(int index) {
    // Out-of-range indexes give an empty rect; otherwise the rect spans the full border height
    // between the stored left_ and right_.
    if (index < 0 || index >= panels_->Count()) return TRect{};
    const TTeStatusPanel* p = panels_->GetItem(index);
    const TRect b = GetBorderRect();
    return TRect{p->left_, b.top, p->right_, b.bottom};
}

TRect TTeStatusBar::GetPanelsRect() {
    const TRect b = GetBorderRect();
    // With no panels, the result is a zero-width rect at the left border.
    if (panels_->Count() == 0) return TRect{b.left, b.top, b.left, b.bottom};
    // Spans from the first panel's left_ to the last panel's right_, clipped to the border rect.
    return Intersect(
        TRect{panels_->GetItem(0)->left_, b.top, panels_->GetItem(panels_->Count() - 1)->right_, b.bottom},
        b);
}

TRect TTeStatusBar::GetPanelClientRect(TTeStatusPanel* panel) {
    TRect r = GetPanelRect(panel->Index());
    if (panel->framed_) {
        // A framed panel is shrunk with RectOffset and then loses two more pixels on the right.
        r = RectOffset(r, -1);
        r.right -= 2;
    }
    return r;
}

TSize TTeStatusBar::GetImageSize(TTeStatusPanel* panel) {
    return GetImageVisible(panel) ? TSize{images_->Width(), images_->Height()} : TSize{0, 0};
}

TSize TTeStatusBar::GetTextSize(TTeStatusPanel* panel) {
    TCanvas& c = MeasureCanvas();
    // The room for text is the panel width less both margins, less image and spacing when an image
    // shows: width 100, margin 2, a 16-pixel image and spacing 4 leave 76. A negative room gives a
    // width of 0.
    int cap = panel->GetCurrentWidth() - 2 * panel->margin_;
    if (GetImageVisible(panel)) cap -= images_->Width() + panel->spacing_;
    const int w = std::min(TextWidth(c, panel->text_), std::max(0, cap));
    // The height is measured on "Pq" to cover both ascenders and descenders; empty text has height
    // 0.
    return TSize{w, panel->text_.empty() ? 0 : TextHeight(c, u"Pq")};
}

TRect TTeStatusBar::GetImageRect(TTeStatusPanel* panel) {
    // Coordinates are relative to the client rect; callers offset them into place.
    const TRect client = GetPanelClientRect(panel);
    const int cw = client.Width(), ch = client.Height();
    const TSize image = GetImageSize(panel), text = GetTextSize(panel);
    // c is the free width left beside image, spacing and text. Example: client 100, image 16,
    // spacing 4 and text 40 give c = 40, so a centred glyph-left image starts at 20 and
    // GetTextRect starts the text at 40.
    const int c = cw - image.cx - panel->spacing_ - text.cx;
    int x = 0;
    if (panel->layout_ == sglGlyphLeft)
        x = panel->alignment_ == taCenter ? c / 2 : panel->margin_;
    else
        x = panel->alignment_ == taCenter ? cw - c / 2 - image.cx : cw - panel->margin_ - image.cx;
    const int y = (ch - image.cy) / 2;
    return TRect{x, y, x + image.cx, y + image.cy};
}

TRect TTeStatusBar::GetTextRect(TTeStatusPanel* panel) {
    // Relative to the client rect like GetImageRect and matched to it: on the glyph side, the text
    // starts after the image and the spacing.
    const TRect client = GetPanelClientRect(panel);
    const int cw = client.Width(), ch = client.Height();
    const bool image = GetImageVisible(panel);
    const TSize im = GetImageSize(panel), text = GetTextSize(panel);
    const int withImage = im.cx + panel->spacing_;
    int left = 0, right = 0;
    if (panel->layout_ == sglGlyphLeft) {
        if (panel->alignment_ == taCenter) {
            left = image ? (cw - withImage - text.cx) / 2 + withImage : (cw - text.cx) / 2;
            right = left + text.cx + 10;
        } else {
            left = panel->margin_ + (image ? withImage : 0);
            // Non-centred text runs to the far margin, and DrawPanelText's alignment flags place
            // it within that span.
            right = cw - panel->margin_;
        }
    } else if (panel->alignment_ == taCenter) {
        // With the glyph on the right, centred text sits to the left of the image block.
        left = image ? (cw - withImage - text.cx) / 2 : (cw - text.cx) / 2;
        right = left + text.cx;
    } else {
        left = panel->margin_;
        right = cw - panel->margin_ - (image ? withImage : 0);
    }
    const int top = (ch - text.cy) / 2;
    return TRect{left, top, right, top + text.cy};
}

TTeStatusPanel* TTeStatusBar::GetPanelAt(TPoint p) {
    const TRect b = GetBorderRect();
    // Accepts only rows inside the border rect and x past its left edge; it then adds up the
    // widths of shown panels from b.left and returns the first panel whose right edge is at or
    // past x. Example: b.left 2, widths 50 and 80: x = 52 hits the first panel, x = 53 the second,
    // and x = 133 none. The stretch to b.right is not counted.
    if (p.y < b.top || p.y >= b.bottom || p.x <= b.left || panels_->Count() == 0) return nullptr;
    int edge = b.left;
    for (int i = 0; i < panels_->Count(); ++i) {
        TTeStatusPanel* panel = panels_->GetItem(i);
        if (!panel->shown_) continue;
        edge += panel->GetCurrentWidth();
        if (edge >= p.x) return panel;
    }
    return nullptr;
}

// ---- size grip ----------------------------------------------------------------------------

bool TTeStatusBar::IsSizeGripVisible() {
    // The grip shows only when it is enabled, the parent form is in normal state, the bar's
    // bottom-right corner is exactly the bottom-right of the form's client area, and the form's
    // border is sizeable.
    if (!sizeGrip_) return false;
    TCustomForm* form = GetParentForm(this);
    if (!form || form->WindowState() != wsNormal) return false;
    if (ClientToScreen(TPoint{Width(), Height()}) !=
        form->ClientToScreen(TPoint{form->ClientWidth(), form->ClientHeight()}))
        return false;
    if (form->BorderStyle() != bsSizeable && form->BorderStyle() != bsSizeToolWin) return false;
    // A skinned form must also report its own dragging as sizeable and its own state as normal.
    if (TTeDefaultForm* skinned = GetParentQvForm(this))
        return skinned->Dragging()->Sizeable && skinned->WindowState() == kwsNormal;
    return true;
}

TRect TTeStatusBar::GetGripperRect() {
    const TRect b = GetBorderRect();
    // A square as tall as the border rect, at its right end: a border rect 18 high gives an 18 by
    // 18 grip.
    return TRect{b.right - b.Height(), b.top, b.right, b.bottom};
}

void TTeStatusBar::WMNCHitTest(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    // The inherited handler answers first; only its HTCLIENT results over a visible grip are
    // changed, and skinned forms are left to MouseDown.
    if (m.Result != HTCLIENT || !IsSizeGripVisible() || GetParentQvForm(this)) return;
    // LParam holds signed 16-bit screen coordinates, x in the low word and y in the high word.
    const TPoint p = ScreenToClient(
        TPoint{static_cast<int16_t>(m.LParam & 0xFFFF), static_cast<int16_t>((m.LParam >> 16) & 0xFFFF)});
    // HTBOTTOMRIGHT lets the system size the form from the grip.
    if (GetGripperRect().Contains(p)) m.Result = HTBOTTOMRIGHT;
}

// ---- mouse --------------------------------------------------------------------------------

void TTeStatusBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled()) return;
    // On a skinned form, a press on the grip is sent to the form as a non-client left press at the
    // screen point, and no panel is recorded.
    if (IsSizeGripVisible() && GetGripperRect().Contains({x, y}))
        if (TTeDefaultForm* skinned = GetParentQvForm(this)) {
            SendMessage(skinned->GetHandle(), WM_NCLBUTTONDOWN, 0, PointToLParam(ClientToScreen({x, y})));
            return;
        }
    // Only left presses on an enabled bar replace the pressed panel; a press outside any panel
    // records null.
    pressedPanel_ = GetPanelAt({x, y});
}

void TTeStatusBar::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    // The cursor is changed only while the grip is visible.
    if (IsSizeGripVisible()) SetCursor(GetGripperRect().Contains({x, y}) ? crSizeNWSE : crDefault);
}

// Any button's release over the panel pressed last clicks it.
void TTeStatusBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TTeControl::MouseUp(button, shift, x, y);
    if (pressedPanel_ && GetPanelAt({x, y}) == pressedPanel_) DoPanelClick(pressedPanel_);
}

void TTeStatusBar::DblClick() {
    TTeControl::DblClick();
    TPoint cursor;
    // DblClick carries no position, so the cursor's screen position is used; if it cannot be read,
    // nothing fires.
    if (!GetCursorPos(cursor)) return;
    const TPoint p = ScreenToClient(cursor);
    if (TTeStatusPanel* panel = GetPanelAt(p)) DoPanelDblClick(panel);
}

void TTeStatusBar::DoPanelClick(TTeStatusPanel* panel) {
    if (OnPanelClick) OnPanelClick(this, panel);
}
void TTeStatusBar::DoPanelDblClick(TTeStatusPanel* panel) {
    if (OnPanelDblClick) OnPanelDblClick(this, panel);
}
void TTeStatusBar::DoDrawPanel(TTeStatusPanel* panel, const TRect& rect) {
    if (OnDrawPanel) OnDrawPanel(this, panel, rect);
}

// ---- painting -----------------------------------------------------------------------------

void TTeStatusBar::PaintBorder() { TTeControl::PaintBorder(); }

void TTeStatusBar::PaintBuffer() {
    // Background first, then the panels, then the grip, so the grip is painted over the last
    // panel.
    PaintBackGround();
    for (int i = 0; i < panels_->Count(); ++i) PaintPanel(i);
    if (IsSizeGripVisible()) PaintGripper();
}

void TTeStatusBar::PaintBackGround() {
    if (Themed()) {
        Theme()->StatusDraw(ksscStatusBar, *Canvas(), StatusInfo(TRect{0, 0, Width(), Height()}), "default");
        return;
    }
    // An unthemed bar uses the base class's buffer painting as its background.
    TTeControl::PaintBuffer();
}

void TTeStatusBar::PaintPanel(int index) {
    if (index < 0 || index >= panels_->Count()) return;
    const TRect r = GetPanelRect(index);
    // Hidden panels have right_ equal to left_, so their empty rect skips drawing.
    if (r.IsEmpty()) return;
    // The last panel is flagged so a themed bar draws it with the gripper-panel part.
    DrawPanel(panels_->GetItem(index), r, index == panels_->Count() - 1);
}

void TTeStatusBar::DrawPanel(TTeStatusPanel* panel, const TRect& rect, bool isLast) {
    TCanvas& c = *Canvas();
    if (Themed()) {
        Theme()->StatusDrawPanel(ksscStatusBar, c,
                                 StatusPanelInfo(rect, isLast ? kspcGripperPanel : kspcNormal), "default");
    } else {
        FillRect(c, rect, Color());
        if (panel->framed_) DrawEdge(c, rect, clBtnShadow, clBtnHighlight);
    }
    // Owner-drawn panels still get the background and frame; the handler then replaces the text
    // and the image.
    if (panel->style_ == psOwnerDraw) {
        DoDrawPanel(panel, rect);
        return;
    }
    DrawPanelText(panel, rect);
    if (panel->showImage_) DrawPanelImage(panel, rect);
}

void TTeStatusBar::DrawPanelText(TTeStatusPanel* panel, const TRect& rect) {
    TCanvas& c = *Canvas();
    TRect r = GetTextRect(panel);
    // The client-relative text rect is moved by the panel's origin and then clipped to the panel.
    r.Offset(rect.left, rect.top);
    r = Intersect(r, rect);
    unsigned flags = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
    flags |= panel->alignment_ == taCenter         ? DT_CENTER
             : panel->alignment_ == taRightJustify ? DT_RIGHT
                                                   : DT_LEFT;
    flags = DrawTextBiDiModeFlags(flags);
    if (Themed()) {
        // Themed text takes the theme font for the enabled or disabled state and falls back to the
        // bar's font.
        if (TFont* font = Theme()->Fonts()->GetFontForObject(
                Enabled() ? ktfStatusPanelTextNormal : ktfStatusPanelTextDisabled, themeObject_))
            c.Font()->Assign(font);
        else
            c.Font()->Assign(Font());
    } else {
        c.Font()->Assign(Font());
    }
    const WideString text = FormatStr(c.Handle(), panel->text_, r.Width() - 4);
    if (Themed()) {
        Theme()->StatusDrawText(ksscStatusBar, c, StatusPanelInfo(rect, kspcNormal), TextInfo(r, text, flags),
                                "default");
        return;
    }
    DrawText(c, text, r, flags);
}

void TTeStatusBar::DrawPanelImage(TTeStatusPanel* panel, const TRect& rect) {
    // Skips images that GetImageVisible rejects, even when ShowImage is on.
    if (!GetImageVisible(panel)) return;
    TRect r = GetImageRect(panel);
    r.Offset(rect.left, rect.top);
    if (Themed()) {
        Theme()->StatusDrawGlyph(ksscStatusBar, *Canvas(), StatusPanelInfo(rect, kspcNormal),
                                 GlyphInfo(r, images_, panel->imageIndex_, kgfaCenter), "default");
        return;
    }
    images_->Draw(Canvas(), r.left, r.top, panel->imageIndex_, true);
}

void TTeStatusBar::PaintGripper() {
    TCanvas& c = *Canvas();
    const TRect r = GetGripperRect();
    if (Themed()) {
        Theme()->StatusDrawPanel(ksscStatusBar, c, StatusPanelInfo(r, kspcGripper), "default");
        return;
    }
    // Three pairs of diagonal lines in the bottom-right corner.
    const TRect g = RectOffset(r, -1);
    for (int k = 0; k < 3; ++k) {
        // Diagonals of 3, 7 and 11 steps. Each step puts a highlight pixel and, except on the last
        // step, a shadow pixel to its right, then moves up one row and right one column. The loop
        // stops early when the grip rect is smaller than the diagonal.
        const int d = 3 + k * 4;
        for (int i = 0; i < d && i < g.Width() && i < g.Height(); ++i) {
            FillRect(c, g.right - d + i, g.bottom - 1 - i, g.right - d + i + 1, g.bottom - i, clBtnHighlight);
            if (i + 1 < d)
                FillRect(c, g.right - d + i + 1, g.bottom - 1 - i, g.right - d + i + 2, g.bottom - i,
                         clBtnShadow);
        }
    }
}

}  // namespace tarvel
