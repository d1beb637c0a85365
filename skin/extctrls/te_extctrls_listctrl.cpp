/*
 * Puts the class library's combo box behind the list-control interface, and keeps a sortable
 * collection of captioned items. While the component loads, the item index is only kept, and
 * Loaded hands it to the window; at other times indexes go straight to the window through CB_
 * messages. Once the handle exists the edit child is subclassed, so a press there can start an
 * automatic drag of the whole combo. The combo notifications arrive as CN_COMMAND and become the
 * events; CBN_DROPDOWN arms droppingDown_, which the list-shown step uses to size the list once.
 * The items sort with a stable sort and are then put in place by SetIndex.
 */
#include "skin/extctrls/te_extctrls_listctrl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/classlib/StdCtrlMessages.h"

namespace tarvel {

// ---- the combo control -------------------------------------------------------------------------

void TTeCustomCombo::DeclareMessages(TMessageTable& t) { t.Add<&TTeCustomCombo::CNCommand>(CN_COMMAND); }

TTeCustomCombo::TTeCustomCombo(TComponent* owner) : TCustomComboBox(owner) {
    // The set replaces the styles the base gave rather than adding to them.
    ControlStyle = {csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight, csReflector, csOpaque};
    SetBounds(Left(), Top(), 145, 25);
    SetTabStop(true);
    SetParentColor(false);
}

bool TTeCustomCombo::Loading() const { return ComponentState().Contains(csLoading); }

int TTeCustomCombo::GetItemIndex() {
    if (Loading()) return savedItemIndex_;
    // CB_GETCURSEL answers -1 when no item is selected, which CopySelection and DeleteSelected
    // take as nothing to do.
    return static_cast<int>(Perform(CB_GETCURSEL));
}

void TTeCustomCombo::SetItemIndex(int index) {
    if (Loading()) {
        savedItemIndex_ = index;
        return;
    }
    // Nothing is sent when the index is already current; an index of -1 makes CB_SETCURSEL clear
    // the selection, which is how ClearSelection works.
    if (GetItemIndex() != index) Perform(CB_SETCURSEL, static_cast<WPARAM>(index));
}

void TTeCustomCombo::Loaded() {
    TCustomComboBox::Loaded();
    // std::exchange resets the kept value to -1 before it is applied, so it is applied once; -1
    // means none was kept and leaves the window alone.
    if (savedItemIndex_ != -1) SetItemIndex(std::exchange(savedItemIndex_, -1));
}

void TTeCustomCombo::CreateHandleDone() {
    TCustomComboBox::CreateHandleDone();
    // The hook is set only when the combo has an edit child with a window, which can be there once
    // the base has made the handle.
    if (HWND edit = EditHandle()) editHook_.Hook(edit, [this](TMessage& m) { EditWndProc(m); });
}

void TTeCustomCombo::DestroyWnd() {
    // The hook is removed while the edit window is still there, before the base takes the windows
    // down.
    editHook_.Unhook();
    TCustomComboBox::DestroyWnd();
}

void TTeCustomCombo::EditWndProc(TMessage& m) {
    const HWND edit = editHook_.Window();
    // The edit handles the message first, so the press has done its usual work before a drag is
    // considered.
    editHook_.CallSaved(m);
    if (m.Msg != WM_LBUTTONDOWN && m.Msg != WM_LBUTTONDBLCLK) return;
    if (DragMode() != dmAutomatic || Dragging() || ComponentState().Contains(csDesigning)) return;
    // The edit lets go of the press it took, and the combo is dragged instead.
    TPoint at;
    // The cursor comes in screen coordinates and is turned into the edit's client coordinates, the
    // form WM_LBUTTONUP carries in its lParam.
    GetCursorPos(at);
    ::tarvel::ScreenToClient(edit, at);
    SendMessage(edit, WM_LBUTTONUP, 0, PointToLParam(at));
    BeginDrag(false);
}

void TTeCustomCombo::AddItem(const String& text, TObject* object) { ComboItems()->AddObject(text, object); }

void TTeCustomCombo::Clear() {
    SetText("");
    ComboItems()->Clear();
}

void TTeCustomCombo::CopySelection(TTeCustomListControl* destination) {
    const int index = GetItemIndex();
    // Nothing happens when no item is selected (-1), the index is past the items or there is no
    // destination.
    if (index < 0 || index >= GetItemCount() || !destination) return;
    destination->AddItem(ComboItems()->Strings(index), ComboItems()->Objects(index));
}

void TTeCustomCombo::DeleteSelected() {
    const int index = GetItemIndex();
    if (index >= 0 && index < GetItemCount()) ComboItems()->Delete(index);
}

// CB_SETEDITSEL reads the high word 0xFFFF as -1, which carries the selection to the last
// character, so the whole edit text from 0 is selected.
void TTeCustomCombo::SelectAll() { Perform(CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF)); }

// After the first call the pointer is kept, and later calls only copy into it through Assign, so a
// later `strings` is never held.
void TTeCustomCombo::SetItems(TStrings* strings) {
    if (itemStrings_)
        itemStrings_->Assign(strings);
    else
        itemStrings_ = strings;
}

void TTeCustomCombo::SetItemHeight(int value) {
    if (value <= 0) return;
    TCustomComboBox::SetItemHeight(value);
    // A changed height reaches an existing window only by making the window anew.
    if (HandleAllocated()) RecreateWnd();
}

bool TTeCustomCombo::GetDroppedDown() { return Perform(CB_GETDROPPEDSTATE) != 0; }

void TTeCustomCombo::SetDroppedDown(bool value) {
    Perform(CB_SHOWDROPDOWN, value ? 1 : 0);
    if (HandleAllocated()) InvalidateRect(Handle(), nullptr, true);
}

HWND TTeCustomCombo::EditHandle() {
    TCustomEdit* edit = EditControl();
    return edit && edit->HandleAllocated() ? edit->Handle() : nullptr;
}

HWND TTeCustomCombo::ListHandle() { return ListBox()->HandleAllocated() ? ListBox()->Handle() : nullptr; }

HWND TTeCustomCombo::DropDownHandle() { return Style() == csSimple ? nullptr : ListHandle(); }

bool TTeCustomCombo::Focused() {
    if (!HandleAllocated()) return false;
    const HWND focus = GetFocus();
    // A null focus, or a focus on the combo window itself, counts as not focused.
    return focus && (focus == EditHandle() || focus == ListHandle());
}

void TTeCustomCombo::CNCommand(TMessage& m) {
    // The notification code is the high word of WParam.
    switch (HIWORD(m.WParam)) {
        case CBN_SELCHANGE: {
            // No item or one past the last: the nearest item is chosen and its text shown.
            const int count = GetItemCount();
            const int index = TCustomComboBox::ItemIndex();
            if (count > 0) {
                // With 3 items, -1 becomes 0 and 3 becomes 2; an index already in range is set
                // again only when the shown text differs from its item. Click and Select follow
                // even when there are no items.
                const int chosen = std::clamp(index, 0, count - 1);
                if (chosen != index || GetText() != ComboItems()->Strings(chosen))
                    TCustomComboBox::SetItemIndex(chosen);
            }
            Click();
            Select();
            break;
        }
        case CBN_DBLCLK: DblClick(); break;
        case CBN_SETFOCUS:
            // isFocused_ and focusChanged_ are read only by the CBN_DROPDOWN case, which looks at
            // what the drop-down handler did to the focus.
            isFocused_ = true;
            focusChanged_ = true;
            break;
        case CBN_KILLFOCUS:
            isFocused_ = false;
            focusChanged_ = true;
            break;
        case CBN_EDITCHANGE: Change(); break;
        case CBN_DROPDOWN:
            // Cleared before the handler, so only a focus change made during DropDown is seen.
            focusChanged_ = false;
            DropDown();
            // This lets AdjustDropDown, which runs when the list is shown, size the list once.
            droppingDown_ = true;
            // The handler took the focus elsewhere: the list does not stay.
            if (focusChanged_) {
                droppingDown_ = false;
                // Posted, so the list closes after this notification is over; if the focus left
                // and came back, the list stays but is not resized.
                if (!isFocused_ && HandleAllocated()) PostMessage(Handle(), CB_SHOWDROPDOWN, 0, 0);
            }
            break;
        case CBN_CLOSEUP: CloseUp(); break;
    }
}

void TTeCustomCombo::AdjustDropDown() {
    // With 20 items and a drop-down count of 8 the list has 8 rows; with no items it still has 1.
    const int rows = std::max(std::min(GetItemCount(), DropDownCount()), 1);
    const HWND drop = DropDownHandle();
    if (!droppingDown_ || !drop) return;
    droppingDown_ = false;
    // The list is sized hidden and without redrawing, then shown by the second call; 8 rows of 16
    // pixels give a list 130 pixels high.
    SetWindowPos(drop, nullptr, 0, 0, Width(), rows * GetItemHt() + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_HIDEWINDOW);
    SetWindowPos(drop, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TTeCustomCombo::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TTeCustomCombo::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

// ---- the item collection -----------------------------------------------------------------------

void TTeListControlItem::SetCaption(const String& value) {
    caption_ = value;
    // The argument false reports a change to this item only, not to the whole collection.
    Changed(false);
}

void TTeListControlItem::SetImageIndex(int value) {
    imageIndex_ = value;
    Changed(false);
}

void TTeListControlItem::Assign(TPersistent* source) {
    // An item of this class or one derived from it is copied field by field; anything else goes to
    // the base.
    auto* item = dynamic_cast<TTeListControlItem*>(source);
    if (!item) {
        TCollectionItem::Assign(source);
        return;
    }
    TCollection* list = Collection();
    // The fields are set directly, not through the setters, so the collection sees one update
    // bracket rather than a change per field; an item outside a collection just takes the values.
    if (list) list->BeginUpdate();
    caption_ = item->caption_;
    imageIndex_ = item->imageIndex_;
    data_ = item->data_;
    if (list) list->EndUpdate();
}

TPersistent* TTeListControlItem::GetOwner() { return Collection() ? Collection()->GetOwner() : nullptr; }

String TTeListControlItem::GetDisplayName() {
    return caption_.empty() ? TCollectionItem::GetDisplayName() : caption_;
}

void TTeListControlItems::SetSortType(TTeListItemsSortType value) {
    // Setting the same order again does not sort again.
    if (value == sortType_) return;
    sortType_ = value;
    // stData, stText and stBoth all sort by CompareItems.
    if (sortType_ != stNone) Sort();
}

int TTeListControlItems::CompareItems(TTeListControlItem* a, TTeListControlItem* b) {
    if (OnCompare) return OnCompare(this, a, b);
    // String compare goes by character code, so "Banana" comes before "apple"; CompareText ignores
    // case and puts "apple" first.
    if (caseSensitive_) return a->Caption().compare(b->Caption());
    return CompareText(a->Caption(), b->Caption());
}

void TTeListControlItems::ExchangeItems(int a, int b) {
    if (a == b) return;
    // Both pointers are taken before either item moves, so the second SetIndex finds its item
    // wherever the first one left it.
    TTeListControlItem* first = ListItem(a);
    TTeListControlItem* second = ListItem(b);
    BeginUpdate();
    first->SetIndex(b);
    second->SetIndex(a);
    EndUpdate();
}

void TTeListControlItems::CustomSort(const TTeListCompareEvent& compare) {
    // An explicit compare is also ignored while SortType is stNone.
    if (sortType_ == stNone || Count() < 2) return;
    std::vector<TTeListControlItem*> items;
    for (int i = 0; i < Count(); ++i) items.push_back(ListItem(i));
    std::stable_sort(items.begin(), items.end(), [&](TTeListControlItem* a, TTeListControlItem* b) {
        // A given compare replaces CompareItems, and with it OnCompare and the case setting; only
        // a result below zero counts as less.
        return (compare ? compare(this, a, b) : CompareItems(a, b)) < 0;
    });
    BeginUpdate();
    // The items are placed from index 0 in their sorted order, inside one BeginUpdate/EndUpdate
    // bracket.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) items[i]->SetIndex(i);
    EndUpdate();
}

}  // namespace tarvel
