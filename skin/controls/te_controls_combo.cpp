/*
 * Implements a drop-down combo box and the borderless popup window its list shows in. ButtonClick
 * sizes the popup from the item count and row height, places it below the combo (above it, or
 * shifted left, near the monitor's work-area edges), shows it and focuses the list; BeforeDropDown
 * then records this box in ActiveComboBox with a closing callback. AfterDropDown closes the list
 * from the popup's deactivation, its keys, a list click or the destructor, gives the focus back
 * and clears that record. Every change of the chosen item goes through SetItemIndex, which clamps
 * the index, asks OnAllowChange and keeps the list and text in step. Typing in kcsDropDown
 * restarts a 100 ms timer whose handler completes the text from the first matching item; painting
 * draws the text area, the button and, in kcsDropDownList, the chosen item through the list's own
 * DrawItem.
 */
#include "skin/controls/te_controls_combo.h"

#include <algorithm>

#include "platform/classlib/Application.h"
#include "platform/classlib/Colors.h"
#include "platform/classlib/ScrollBars.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils_draw.h"
#include "skin/core/te_winapi.h"
#include "skin/forms/te_forms_frame.h"

namespace tarvel {

namespace {

// Folds only A to Z, so auto-complete ignores case for ASCII letters alone; every other character
// is compared as it is.
WideString AsciiLower(WideString s) {
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return s;
}

}  // namespace

// ---- the drop-down window ----------------------------------------------------------------------

void TTeComboWindow::DeclareMessages(TMessageTable& t) { t.Add<&TTeComboWindow::WMClose>(WM_CLOSE); }

// No border and a designed position, so the bounds ButtonClick sets are used as given; key preview
// lets KeyDown below see keys before the focused list does.
TTeComboWindow::TTeComboWindow(TTeComboBox* combo) : TForm(combo), combo_(combo) {
    SetBorderStyle(bsNone);
    SetPosition(poDesigned);
    SetKeyPreview(true);
}

void TTeComboWindow::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    // A popup rather than a child, so the list can extend past the form that holds the combo.
    params.Style = (params.Style | WS_POPUP) & ~(WS_CHILD | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // Saves what it covers and casts a shadow, as the popup menus do.
    params.ClassStyle |= CS_SAVEBITS | CS_DROPSHADOW;
}

// The owner's caption stays active while its list is open, and the main
// form's too when the owner is an MDI child.
void TTeComboWindow::Activate() {
    TForm::Activate();
    TCustomForm* owner = GetParentForm(combo_);
    if (!owner || !owner->HandleAllocated()) return;
    // A wParam of 1 makes the owner draw its caption as active, although the popup now holds the
    // activation.
    SendMessage(owner->Handle(), WM_NCACTIVATE, 1, 0);
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (owner->FormStyle() == fsMDIChild && main && main != owner && main->HandleAllocated())
        SendMessage(main->Handle(), WM_NCACTIVATE, 1, 0);
}

// A click anywhere else closes the list.
void TTeComboWindow::Deactivate() {
    TForm::Deactivate();
    // When hiding the popup deactivates it again, this nested call returns at once, because
    // AfterDropDown has already raised closing_.
    combo_->AfterDropDown();
}

void TTeComboWindow::KeyDown(WORD& key, TShiftState shift) {
    TForm::KeyDown(key, shift);
    if (key == VK_ESCAPE) {
        // Zeroed so neither the list nor the form acts on the key as well.
        key = 0;
        combo_->AfterDropDown();
    } else if (key == VK_RETURN || key == VK_SPACE) {
        key = 0;
        // Commits the row the list highlights; OnAllowChange can still refuse it inside
        // SetItemIndex, and the list closes either way.
        combo_->SetItemIndex(combo_->ListBox()->ItemIndex());
        combo_->AfterDropDown();
    }
}

// ---- the combo box -----------------------------------------------------------------------------

void TTeComboBox::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeComboBox::WMSetCursor>(WM_SETCURSOR);
    t.Add<&TTeComboBox::WMNCHitTest>(WM_NCHITTEST);
    t.Add<&TTeComboBox::WMNCLButtonDown>(WM_NCLBUTTONDOWN);
    // A double click on the button goes to the same handler, so each quick press opens the list.
    t.Add<&TTeComboBox::WMNCLButtonDown>(WM_NCLBUTTONDBLCLK);
    t.Add<&TTeComboBox::WMNCMouseMove>(WM_NCMOUSEMOVE);
    t.Add<&TTeComboBox::WMMouseWheel>(WM_MOUSEWHEEL);
    t.Add<&TTeComboBox::WMContextMenu>(WM_CONTEXTMENU);
}

// The edit's menu is for text that can be edited, or the one given us.
void TTeComboBox::WMContextMenu(TMessage& m) {
    // In kcsDropDownList with no PopupMenu assigned, the message goes no further and no menu
    // appears.
    if (comboStyle_ == kcsDropDown || PopupMenu()) DispatchFrom(inherited::StaticClass(), m);
}

namespace {

// The skinned frame of the combo's owner, or of the owner of the frame the
// combo sits on.
TTeDefaultForm* OwnerFrame(TComponent* combo) {
    TComponent* owner = combo->Owner();
    // A combo placed on a TFrame looks one owner further up.
    if (dynamic_cast<TFrame*>(owner)) owner = owner->Owner();
    if (!owner) return nullptr;
    // The first TTeForm among the owner's components wins; null when there is no owner or it holds
    // none.
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* frame = dynamic_cast<TTeForm*>(owner->Components(i))) return frame;
    return nullptr;
}

}  // namespace

TTeComboBox::TTeComboBox(TComponent* owner) : TTeEdit(owner) {
    window_ = new TTeComboWindow(this);
    list_ = CreateListBox(this);
    list_->SetKeyClick(false);
    list_->SetParent(window_);
    list_->SetTabStop(false);
    // The list is parented to the popup, so its clicks, item changes and deletions come back
    // through these handlers.
    list_->OnClick = [this](TObject* s) { DoListBoxClick(s); };
    list_->OnItemsChanged = [this](TObject* s) { DoItemsChanged(s); };
    // The list moved its current item with the deletion: a choice follows it
    // (none stays none, whatever row the list last showed).
    list_->OnItemDeleted = [this](TObject*) {
        if (itemIndex_ >= 0) SetItemIndex(list_->ItemIndex());
    };
    list_->SetAlign(ComponentState().Contains(csDesigning) ? alNone : alClient);
    fontValue_ = new TFont();
    fontValue_->OnChange = [this](TObject* s) { DoFontChange(s); };
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    // Change restarts this timer on each edit, so completion runs only once typing has paused for
    // 100 ms.
    timer_->SetInterval(100);
    timer_->OnTimer = [this](TObject* s) { AutoCompleteTimerFired(s); };
}

TTeComboBox::~TTeComboBox() {
    // Hides the popup and clears ActiveComboBox before the window and the list go.
    AfterDropDown();
    ForgetActiveComboBox();
    // Handlers are detached before the list is deleted, so nothing the list raises while it is
    // destroyed reaches this combo.
    list_->OnClick = nullptr;
    list_->OnItemsChanged = nullptr;
    list_->OnItemDeleted = nullptr;
    delete list_;
    delete window_;
    delete fontValue_;
}

String TTeComboBox::GetText() const {
    // kcsDropDownList keeps the edit's own text empty (see SetComboStyle), so the text is read
    // from the chosen item.
    if (comboStyle_ == kcsDropDownList && itemIndex_ >= 0 && itemIndex_ < Count())
        return list_->Items()->Get(itemIndex_);
    return TTeEdit::GetText();
}

void TTeComboBox::Clear() {
    TTeEdit::Clear();
    list_->Items()->Clear();
    SetItemIndex(-1);
}

void TTeComboBox::SelectItemByText() {
    const String text = GetText();
    // The loop does not stop at a match, so among duplicate strings the last one is chosen; with
    // no match the choice stays.
    for (int i = 0; i < Count(); ++i)
        if (list_->Items()->Get(i) == text) SetItemIndex(i);
}

void TTeComboBox::SetItemIndex(int index) {
    // Below -1 clamps to 0, not -1; above the end clamps to the last item. With 4 items, 7 gives 3
    // and -5 gives 0, and -1 stays -1. With no items, Count()-1 is -1, so every index becomes -1.
    int j = index < -1 ? 0 : index;
    if (j > Count() - 1) j = Count() - 1;
    // forceItemIndex_ lets a descendant apply the same index again, rerunning the text update and
    // notification.
    if (!forceItemIndex_ && j == itemIndex_) return;
    if (OnAllowChange) {
        bool allow = true;
        // The handler sees the clamped index and its text; clearing allow leaves the choice, the
        // list and the text as they were.
        OnAllowChange(this, j, Utf8ToWide(list_->Items()->Get(j)), allow);
        if (!allow) return;
    }
    itemIndex_ = j;
    list_->SetItemIndex(j);
    const bool loading = ComponentState().Contains(csLoading);
    if (comboStyle_ == kcsDropDown && !loading && j >= 0) {
        const bool was = autoCompleting_;
        // Raised while the item's text is written, so Change does not restart the auto-complete
        // timer; the old value is restored because the timer handler calls this with the flag
        // already raised.
        autoCompleting_ = true;
        TTeEdit::SetText(list_->Items()->Get(j));
        autoCompleting_ = was;
    }
    // No text is written in kcsDropDownList, so the choice is announced through Change here.
    if (comboStyle_ == kcsDropDownList && !loading) Change();
    Invalidate();
}

void TTeComboBox::SetComboStyle(TTeComboStyle value) {
    if (value == comboStyle_) return;
    comboStyle_ = value;
    if (value == kcsDropDown) {
        // Returning to kcsDropDown restores the read-only state saved when the box entered
        // kcsDropDownList; while loading, the loaded value stands.
        if (!ComponentState().Contains(csLoading)) SetReadOnly(savedReadOnly_);
        if (IsFocused()) ShowCaret();
        savedReadOnly_ = ReadOnly();
    } else {
        // Entering kcsDropDownList chooses the first item when none is chosen; with no items the
        // clamp leaves it at -1.
        if (itemIndex_ == -1) SetItemIndex(0);
        savedReadOnly_ = ReadOnly();
        // The face is read-only, and its own text is emptied because GetText now reads the chosen
        // item.
        SetReadOnly(true);
        TTeEdit::SetText(String());
        if (IsFocused()) HideCaret();
    }
    Invalidate();
}

void TTeComboBox::SetItemHeight(int value) {
    // Rows are at least one pixel high: 0 or -3 become 1.
    itemHeight_ = std::max(value, 1);
    list_->SetItemHeight(itemHeight_);
}

void TTeComboBox::SetListStyle(TTeListBoxStyle value) {
    list_->SetListStyle(value);
    // Styles from lbsFonts onward in the enum keep the list's measured row height, which the combo
    // then adopts.
    if (value >= lbsFonts)
        itemHeight_ = list_->ItemHeight();
    else
        list_->SetItemHeight(itemHeight_);
    Invalidate();
}

TColor TTeComboBox::ColorValue() const {
    return itemIndex_ >= 0 && itemIndex_ < Count() ? StringToColor(list_->Items()->Get(itemIndex_))
                                                   : TColor{0};
}

TFont* TTeComboBox::FontValue() {
    if (itemIndex_ >= 0 && itemIndex_ < Count()) {
        // Naming it must not choose another item of the same name.
        namingFont_ = true;
        fontValue_->SetName(list_->Items()->Get(itemIndex_));
        namingFont_ = false;
    }
    return fontValue_;
}

void TTeComboBox::SetFontValue(TFont* value) {
    // A null font is ignored; Assign fires OnChange, so DoFontChange chooses the first item named
    // like the font.
    if (value) fontValue_->Assign(value);
}

void TTeComboBox::DoFontChange(TObject*) {
    if (namingFont_) return;
    for (int i = 0; i < Count(); ++i)
        if (list_->Items()->Get(i) == fontValue_->Name()) {
            SetItemIndex(i);
            return;
        }
}

void TTeComboBox::SetButtonAlign(TTeComboButtonAlign value) {
    if (value == buttonAlign_) return;
    buttonAlign_ = value;
    // The button's side moves the text area, so the caret position is worked out again.
    UpdateCaretePosition();
    Invalidate();
}

void TTeComboBox::DoItemsChanged(TObject*) {
    // Writes the index directly, without OnAllowChange: a choice of 5 becomes 2 when three items
    // remain, and -1 when none remain.
    itemIndex_ = std::min(itemIndex_, Count() - 1);
    if (comboStyle_ == kcsDropDownList && itemIndex_ >= 0) {
        TTeEdit::SetText(list_->Items()->Get(itemIndex_));
        Invalidate();
    }
}

// ---- the list ----------------------------------------------------------------------------------

void TTeComboBox::ButtonClick() {
    // Closes a list that is already open, so a second press reopens it freshly placed.
    AfterDropDown();
    if (OnDropDown) OnDropDown(this);
    // OnDropDown fires before the rows are counted, so a handler can fill the items.
    if (!HandleAllocated() || !Showing()) return;
    // The combo's bottom-left corner in screen coordinates, where the popup's top-left corner
    // goes.
    const TPoint corner = ClientToScreen(TPoint{0, Height()});
    // With 3 items and dropDownCount_ 8 the popup shows 3 rows; with 20 items, or with none, it
    // shows 8.
    const int n = Count() > 0 && Count() < dropDownCount_ ? Count() : dropDownCount_;
    list_->SetItemHeight(itemHeight_);
    list_->SetColor(Color());
    // The frame is the one the list shows in: a themed frame is wider than
    // the plain one, and before the first drop the list has no theme yet.
    list_->SetThemeLink(ThemeLink());
    // The list's top inset plus its bottom inset, measured after the theme link is set.
    const int frame = list_->GetItemArea().top + (list_->Height() - list_->GetItemArea().bottom);
    const int64_t rows = int64_t{n} * itemHeight_;
    // The product is formed in 64 bits and capped at 32000 pixels; 8 rows of 15 plus a frame of 4
    // give 124.
    const int height = static_cast<int>(std::min<int64_t>(rows + frame, 32000));
    int x = corner.x, y = corner.y;
    const TRect work = GetRectOfMonitorContainingPoint(corner, true);
    // When the popup would pass the bottom of the work area, it opens above the combo: corner.y
    // minus Height() is the combo's top, and the popup ends there.
    if (y + height > work.bottom) y = corner.y - Height() - height;
    // Shifted left so its right edge stays inside the work area.
    if (x + Width() > work.right) x = work.right - Width();
    window_->SetBounds(x, y, Width(), height);
    // Clears the marks of every row, then highlights the chosen row, or the first when none is
    // chosen.
    for (int i = 0; i < Count(); ++i) list_->SetSelected(i, false);
    list_->SetItemIndex(itemIndex_ >= 0 ? itemIndex_ : 0);
    buttonPressed_ = true;
    // The owner's frame would flicker while the activation moves to the list.
    TTeDefaultForm* ownerFrame = OwnerFrame(this);
    if (ownerFrame) ownerFrame->DisableDrawing();
    // The guard re-enables the frame's drawing on each way out of this method, including an
    // exception from Show or SetFocus.
    struct Enable {
        TTeDefaultForm* frame;
        ~Enable() {
            if (frame) frame->EnableDrawing();
        }
    } enable{ownerFrame};
    window_->Show();
    BeforeDropDown();
    // The list takes the focus, so keys reach the popup's KeyDown first and then the list.
    if (list_->CanFocus()) list_->SetFocus();
    list_->Invalidate();
    Invalidate();
}

void TTeComboBox::BeforeDropDown() {
    list_->SetThemeLink(ThemeLink());
    // Copied at each drop, so the list follows the combo's current theme and font.
    list_->Font()->Assign(Font());
    // A press on a skinned frame closes the list.
    ActiveComboBox = this;
    DoCloseActiveComboBox = [this](TObject*) { AfterDropDown(); };
}

void TTeComboBox::AfterDropDown() {
    // Returns when the list is not shown or is already closing, so the calls from Deactivate,
    // KeyDown, the destructor and ButtonClick do nothing once it is closed.
    if (closing_ || !window_ || !window_->Visible()) return;
    closing_ = true;
    buttonPressed_ = false;
    window_->Hide();
    Invalidate();
    if (Enabled() && CanFocus()) {
        TCustomForm* form = GetParentForm(this);
        // The form's OnActivate is detached while the focus comes back, so its activation handler
        // does not run for the list closing.
        TNotifyEvent onActivate = form ? form->OnActivate : nullptr;
        if (form) form->OnActivate = nullptr;
        SetFocus();
        if (form) form->OnActivate = onActivate;
    }
    closing_ = false;
    if (OnCloseUp) OnCloseUp(this);
    ForgetActiveComboBox();
}

void TTeComboBox::ForgetActiveComboBox() {
    // Clears the record only when it belongs to this box, so closing one combo leaves another's
    // open list recorded.
    if (ActiveComboBox != this) return;
    ActiveComboBox = nullptr;
    DoCloseActiveComboBox = nullptr;
}

void TTeComboBox::DoListBoxClick(TObject*) {
    if (OnListBoxClick) OnListBoxClick(this);
    const int clicked = list_->ItemIndex();
    bool allow = true;
    // OnAllowChange is asked here and again inside SetItemIndex when the row differs from the
    // current choice, so a handler can be called twice for one click.
    if (OnAllowChange) OnAllowChange(this, clicked, Utf8ToWide(list_->Items()->Get(clicked)), allow);
    if (allow) SetItemIndex(clicked);
    // The list closes whether or not the change was allowed.
    AfterDropDown();
}

TControl* TTeComboBox::UiDropDown() {
    // Returns the list both when it was already open and when this call opens it.
    if (!DroppedDown()) ButtonClick();
    return list_;
}

// ---- auto-complete -----------------------------------------------------------------------------

void TTeComboBox::Change() {
    TTeEdit::Change();
    const auto state = ComponentState();
    if (state.Contains(csLoading) || state.Contains(csDesigning) || !autoComplete_ ||
        comboStyle_ == kcsDropDownList || autoCompleting_)
        return;
    // Disabling then enabling restarts the interval, so each edit pushes completion back by
    // another 100 ms.
    timer_->SetEnabled(false);
    timer_->SetEnabled(true);
}

void TTeComboBox::AutoCompleteTimerFired(TObject*) {
    // One shot: each pause in typing runs completion once.
    timer_->SetEnabled(false);
    const WideString typed = WideText();
    // Shorter text means a deletion: it is only remembered, so Backspace from "Ap" to "A"
    // completes nothing.
    if (typed.size() < autoCompleteText_.size()) {
        autoCompleteText_ = typed;
        return;
    }
    // After "Ap" completes to "Apple", deleting the selected "ple" leaves "Ap", equal to the
    // stored prefix, so it is not completed again.
    if (typed == autoCompleteText_) return;
    autoCompleteText_ = typed;
    autoCompleting_ = true;
    const WideString key = AsciiLower(typed);
    int found = -1;
    for (int i = 0; i < Count() && found < 0; ++i)
        if (AsciiLower(Utf8ToWide(list_->Items()->Get(i))).starts_with(key)) found = i;
    if (found >= 0) {
        SetItemIndex(found);
        // The completed part is selected, up to the end of the text.
        SetSelStart(static_cast<int>(typed.size()));
        // Typed "ap" completed to "Apple" gives SelStart 2 and SelLength 3, so the next key
        // replaces the completion.
        SetSelLength(static_cast<int>(WideText().size() - typed.size()));
        // The prefix now reads in the item's case; deleting the completion
        // must find it unchanged.
        autoCompleteText_ = WideText().substr(0, typed.size());
        if (OnMatch) OnMatch(this);
    } else if (OnNotInList) {
        OnNotInList(this);
    }
    autoCompleting_ = false;
}

// ---- keyboard ----------------------------------------------------------------------------------

// After the edit's own handling, so that OnKeyDown hears the keys first
// and may take them.
void TTeComboBox::KeyDown(WORD& key, TShiftState shift) {
    TTeEdit::KeyDown(key, shift);
    // Alt+Down opens the list instead of moving the choice.
    if (key == VK_DOWN && shift.Contains(ssAlt)) {
        key = 0;
        ButtonClick();
        return;
    }
    const bool list = comboStyle_ == kcsDropDownList;
    // Up and Down move the choice in both styles; the paging keys do so only in kcsDropDownList,
    // leaving them to the caret in kcsDropDown.
    const bool choose = key == VK_UP || key == VK_DOWN ||
                        (list && (key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END));
    if (!choose) return;
    switch (key) {
        // Pages three items. From no choice, PgUp computes 0 - 3 = -3, which SetItemIndex clamps
        // to 0; PgDn past the end clamps to the last item.
        case VK_PRIOR: SetItemIndex(std::max(itemIndex_, 0) - 3); break;
        case VK_NEXT: SetItemIndex(itemIndex_ + 3); break;
        case VK_END: SetItemIndex(Count() - 1); break;
        case VK_HOME: SetItemIndex(0); break;
        case VK_UP:
            // Up at the first item stays there instead of reaching -1.
            if (itemIndex_ > 0) SetItemIndex(itemIndex_ - 1);
            break;
        case VK_DOWN: SetItemIndex(itemIndex_ + 1); break;
        default: break;
    }
    // When a key leaves nothing chosen, such as Up with no choice or a refused change, the first
    // item is chosen.
    if (itemIndex_ < 0 && Count() > 0) SetItemIndex(0);
    key = 0;
}

void TTeComboBox::KeyUp(WORD& key, TShiftState shift) {
    TTeEdit::KeyUp(key, shift);
    // After any other key that was not eaten, the text chooses the item that equals it.
    if (key != VK_TAB && key != VK_RETURN && key != VK_UP && key != VK_DOWN && key != 0) SelectItemByText();
}

void TTeComboBox::KeyPress(char16_t& key) {
    TTeEdit::KeyPress(key);
    // Only printable characters in kcsDropDownList with items; control characters below 32 pass
    // on.
    if (comboStyle_ != kcsDropDownList || Count() == 0 || key < 32) return;
    const WideString typed = Utf8ToWide(LowerCase(WideToUtf8(WideString(1, key))));
    auto begins = [&](int i) { return Utf8ToWide(LowerCase(list_->Items()->Get(i))).starts_with(typed); };
    int found = -1;
    // The search starts after the current item and wraps to the top, so repeating a letter cycles:
    // with Apple, Avocado and Banana and Avocado chosen, 'a' finds Apple.
    for (int i = itemIndex_ + 1; i < Count() && found < 0; ++i)
        if (begins(i)) found = i;
    for (int i = 0; i < Count() && found < 0; ++i)
        if (begins(i)) found = i;
    if (found >= 0) SetItemIndex(found);
    // Always eaten, since the face is read-only.
    key = 0;
}

// ---- mouse -------------------------------------------------------------------------------------

void TTeComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TTeEdit::MouseDown(button, shift, x, y);
    // In kcsDropDownList any press but the right button on the face opens the list.
    if (comboStyle_ == kcsDropDownList && button != mbRight && !ComponentState().Contains(csDesigning))
        ButtonClick();
}

// Only the text is client: the button and the border answer 8, so the
// pointer there is the arrow and its presses and moves come as non-client
// messages.
void TTeComboBox::WMNCHitTest(TMessage& m) {
    m.Result = GetEditRect().Contains(ScreenToClient(PointFromLParam(m.LParam))) ? HTCLIENT : 8;
}

// The system's handling is left out: it would take the press for the
// minimize button of a window and minimize the combo on the release.
void TTeComboBox::WMNCLButtonDown(TMessage& m) {
    // At design time the press is ignored; elsewhere it takes the focus first, and only a press on
    // the button opens the list.
    if (ComponentState().Contains(csDesigning)) return;
    if (!Focused() && CanFocus()) SetFocus();
    if (!GetButtonRect().Contains(ScreenToClient(PointFromLParam(m.LParam)))) return;
    buttonPressed_ = true;
    Invalidate();
    ButtonClick();
}

void TTeComboBox::WMNCMouseMove(TMessage& m) {
    // Default handling first, then the button's hover state from the client point.
    DispatchFrom(inherited::StaticClass(), m);
    const TPoint p = ScreenToClient(PointFromLParam(m.LParam));
    NonClientMouseMove(p.x, p.y);
}

void TTeComboBox::NonClientMouseMove(int x, int y) {
    // At design time the button keeps still under the mouse.
    if (!paintButtonOnly_ && !ComponentState().Contains(csDesigning))
        SetButtonHot(GetButtonRect().Contains(TPoint{x, y}));
}

void TTeComboBox::SetButtonHot(bool hot) {
    if (hot == buttonHot_) return;
    buttonHot_ = hot;
    Invalidate();
}

// Over the text, away from the button.
void TTeComboBox::MouseMove(TShiftState shift, int x, int y) {
    TTeEdit::MouseMove(shift, x, y);
    if (!paintButtonOnly_) SetButtonHot(false);
}

void TTeComboBox::MouseLeave() {
    TTeEdit::MouseLeave();
    if (!paintButtonOnly_) SetButtonHot(false);
}

// The wheel turned over the combo itself: one item a notch.
void TTeComboBox::WMMouseWheel(TMessage& m) {
    // Notches, positive when the wheel turns away from the user; a partial delta below WHEEL_DELTA
    // gives 0 and moves nothing.
    const int d = GET_WHEEL_DELTA_WPARAM(m.WParam) / WHEEL_DELTA;
    // Turning away moves up: from item 2 one notch gives 1, and from 0 it stays 0; turning toward
    // moves down, and the 64-bit form keeps a large downward turn from overflowing before
    // SetItemIndex clamps it.
    SetItemIndex(d > itemIndex_ ? 0
                                : static_cast<int>(std::min<int64_t>(int64_t{itemIndex_} - d, INT32_MAX)));
    if (comboStyle_ == kcsDropDownList) Change();
    Invalidate();
    // Marks the message handled.
    m.Result = 1;
}

// A wheel handed on to us: the system's lines a notch.
bool TTeComboBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TTeEdit::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    const int d = TTeListBox::WheelSteps(wheelDelta);
    // Clamped to -1 at the low end; the next line then turns a resulting -1 into the first item.
    SetItemIndex(static_cast<int>(std::clamp<int64_t>(int64_t{itemIndex_} - d, -1, INT32_MAX)));
    if (itemIndex_ < 0) SetItemIndex(0);
    Invalidate();
    return true;
}

void TTeComboBox::WMSetCursor(TMessage& m) {
    // kcsDropDownList shows the arrow over its read-only face instead of the edit's cursor.
    if (comboStyle_ == kcsDropDownList) {
        ::tarvel::SetCursor(LoadCursor(IDC_ARROW));
        m.Result = 0;
        return;
    }
    DispatchFrom(inherited::StaticClass(), m);
}

void TTeComboBox::HasFocus() {
    TTeEdit::HasFocus();
    if (comboStyle_ == kcsDropDownList) {
        // The list-style face cannot be edited, so the caret that focus brings is hidden again.
        HideCaret();
        Invalidate();
    }
}

// ---- geometry and painting ---------------------------------------------------------------------

bool TTeComboBox::ThemedButton() {
    // Either side's button object in the theme makes the button themed.
    return IsObjectDefined(kescComboBoxLeft, ThemeObject(), ThemeLink()) ||
           IsObjectDefined(kescComboBoxRight, ThemeObject(), ThemeLink());
}

bool TTeComboBox::OwnerDrawnFace() const {
    const TTeListBoxStyle style = list_->ListStyle();
    return comboStyle_ == kcsDropDownList && (style == lbsOwnerDrawFixed || style == lbsOwnerDrawVariable);
}

TRect TTeComboBox::GetEditRect() {
    TRect r = TTeEdit::GetEditRect();
    if (ThemedButton()) {
        TBitmap measure(1, 1);
        // The theme measures the text area on a 1×1 bitmap's canvas, since only the rectangle it
        // returns is used.
        r = Theme()->EditGetClientRect(kescComboBoxRight, *measure.Canvas(),
                                       EditInfo(TRect{0, 0, Width(), Height()}, kedsNormal), ThemeObject());
    } else if (OwnerDrawnFace()) {
        // The owner-drawn face mirrors the top margin: a height of 21 with top 3 gives bottom 18.
        r.bottom = std::max(Height() - r.top, r.top);
    }
    if (buttonAlign_ == cbaRight)
        r.right -= GetButtonHeight();
    else
        r.left += GetButtonHeight();
    return r;
}

TRect TTeComboBox::GetButtonRect() {
    TRect r = GetEditRect();
    // Unless auto-sizing, the button spans the height, mirroring the top margin.
    if (!AutoSize()) r.bottom = Height() - r.top;
    r = TRect{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
    // The button sits just past the text area grown by 2 pixels: with text right at 80 it spans 82
    // to 97 for a height of 15.
    if (buttonAlign_ == cbaRight) return TRect{r.right, r.top, r.right + GetButtonHeight(), r.bottom};
    return TRect{r.left - GetButtonHeight(), r.top, r.left, r.bottom};
}

bool TTeComboBox::CanAutoSize(int& newWidth, int& newHeight) {
    if (!OwnerDrawnFace()) return TTeEdit::CanAutoSize(newWidth, newHeight);
    const TRect r = GetEditRect();
    // The height fits one item plus the margins: item 15, top 3, bottom margin 3 give 21; the
    // width is left as it is.
    newHeight = itemHeight_ + r.top + (Height() - r.bottom);
    return true;
}

void TTeComboBox::PaintBuffer() {
    TCanvas& c = *Canvas();
    const bool shown = SelectionShown();
    if (Themed()) {
        TteEditDrawState s = DrawState();
        // Read-only, as kcsDropDownList always is, is drawn as focused, hot or normal instead: hot
        // takes precedence, and focused applies only when not hot.
        if (s == kedsReadOnly) s = !IsHot() && IsFocused() ? kedsFocused : IsHot() ? kedsHot : kedsNormal;
        Theme()->EditDraw(kescEdit, c, EditInfo(TRect{0, 0, Width(), Height()}, s), "default");
        ApplyStateFont(PaintFont());
        if (shown && itemIndex_ >= 0)
            Theme()->EditDraw(kescEdit, c, EditInfo(GetSelRect(), kedsSelection), "default");
        // Draws the button and, in kcsDropDownList, the chosen item over the themed frame.
        PaintBackground(TRect{0, 0, Width(), Height()}, c);
        if (comboStyle_ == kcsDropDown) {
            PaintText();
            if (shown) PaintSelectedText();
        }
        return;
    }
    TRect back = GetEditRect();
    // The background reaches the mirrored bottom margin, not the text area's own bottom.
    back.bottom = Height() - back.top;
    PaintBackground(back, c);
    // In kcsDropDownList, PaintBackground has already drawn the chosen item, and the edit's text
    // is empty.
    if (comboStyle_ == kcsDropDownList) return;
    if (shown) FillRect(c, GetSelRect(), clHighlight);
    PaintText();
    if (shown) PaintSelectedText();
}

void TTeComboBox::PaintBackground(const TRect& rect, TCanvas& canvas) {
    if (!paintButtonOnly_) {
        TRect wide = rect;
        // Widened by the border plus 1 toward the button, so the background runs under the
        // button's edge.
        const int grow = BorderWidth() + 1;
        if (buttonAlign_ == cbaRight)
            wide.right += grow;
        else
            wide.left -= grow;
        TTeEdit::PaintBackground(wide, canvas);
    }
    const TRect b = GetButtonRect();
    if (ThemedButton()) {
        TteEditButtonInfo info;
        info.Rect = b;
        info.ButtonClass = kebcDropDown;
        // A disabled box outranks pressed, pressed outranks hot, and hot outranks normal.
        info.DrawState = !Enabled()       ? kebdsDisabled
                         : buttonPressed_ ? kebdsPressed
                         : buttonHot_     ? kebdsHot
                                          : kebdsNormal;
        Theme()->EditDrawButton(buttonAlign_ == cbaLeft ? kescComboBoxLeft : kescComboBoxRight, canvas, info,
                                "default");
    } else {
        TRect r = b;
        // The classic drop-down arrow, drawn sunken while the list is open.
        const unsigned state = unsigned{DFCS_SCROLLCOMBOBOX} | (buttonPressed_ ? unsigned{DFCS_PUSHED} : 0u);
        DrawFrameControl(canvas.Handle(), &r, DFC_SCROLL, state);
    }
    if (paintButtonOnly_) return;
    TRect item = rect;
    // A theme puts the item in the text area; the classic face grows it by 1 pixel each way, and
    // an owner-drawn face uses the rectangle as given.
    if (Themed()) {
        item = GetEditRect();
    } else if (!OwnerDrawnFace()) {
        item = TRect{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
    }
    PaintListItem(item, canvas);
}

void TTeComboBox::PaintListItem(const TRect& rect, TCanvas& canvas) {
    // Only kcsDropDownList with a chosen item in range draws anything.
    if (comboStyle_ != kcsDropDownList || itemIndex_ < 0 || itemIndex_ >= Count()) return;
    // The item looks chosen exactly while the combo has the focus.
    list_->Font()->Assign(Font());
    if (!Enabled()) ApplyStateFont(canvas.Font());
    list_->SetDrawOverride(IsFocused() && Enabled() ? 1 : 0, true, !Enabled());
    list_->DrawItem(canvas, itemIndex_, rect);
    // Undoes the override right after this one row, so the list's own rows paint without it.
    list_->SetDrawOverride(-1, false);
    // The owner shows the focus of an item it draws; a theme with both
    // button sides shows it in its frame.
    const bool themedBothSides = IsObjectDefined(kescComboBoxLeft, ThemeObject(), ThemeLink()) &&
                                 IsObjectDefined(kescComboBoxRight, ThemeObject(), ThemeLink());
    if (!themedBothSides && IsFocused() && !OwnerDrawnFace()) DrawFocusRect(canvas, rect, clWhite);
}

}  // namespace tarvel
