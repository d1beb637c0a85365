/*
 * Presents a combo's items as strings by sending CB_ messages to its window, and keeps the
 * extended combo's window in step with an item collection. TTeComboBoxExStrings makes each change
 * on the TTeComboBoxExItems collection rather than on the window. Each item setter writes its item
 * straight to the combo through SetItem. SetItem does nothing while the collection's update count
 * is above zero, so a change made inside BeginUpdate/EndUpdate reaches the window only when the
 * collection's Update runs with no item, which rewrites every index and trims extra window items.
 * Deletions reach the window through Notify, and the themed face draws each item's image before
 * its caption.
 */
#include "skin/extctrls/te_extctrls_comboex.h"

#include <algorithm>
#include <utility>

#include "platform/base/Strings.h"
#include "platform/classlib/StdCtrlMessages.h"
#include "skin/core/te_theme_colors.h"

namespace tarvel {

// ---- strings through the window ----------------------------------------------------------------

void TTeCustomComboBoxStrings::CheckIndex(int index, int count) const {
    // The bound is exclusive. Insert passes Count() + 1 so that appending is allowed: with 3
    // items, index 3 passes and index 4 throws.
    if (index < 0 || index >= count) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

int TTeCustomComboBoxStrings::Count() const {
    return static_cast<int>(SendMessage(Window(), CB_GETCOUNT, 0, 0));
}

String TTeCustomComboBoxStrings::Get(int index) const {
    // The length first: an item may be longer than any buffer picked beforehand.
    const LRESULT length = SendMessage(Window(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // CB_GETLBTEXTLEN answers CB_ERR for an index outside the list, which becomes an empty string
    // here.
    if (length < 0) return String();
    // One extra character leaves room for the terminating null that CB_GETLBTEXT writes.
    String text(static_cast<size_t>(length) + 1, '\0');
    const LRESULT got = SendMessage(Window(), CB_GETLBTEXT, static_cast<WPARAM>(index),
                                    reinterpret_cast<LPARAM>(text.data()));
    if (got < 0) return String();
    // Keeps only the characters copied, never more than were measured. A length of 5 gives a
    // 6-character buffer, and a reply of 5 cuts it back to 5, dropping the null.
    text.resize(std::min(static_cast<size_t>(got), static_cast<size_t>(length)));
    return text;
}

TObject* TTeCustomComboBoxStrings::GetObject(int index) const {
    const LRESULT data = SendMessage(Window(), CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // An index outside the list yields CB_ERR, which is returned as null.
    return data == CB_ERR ? nullptr : reinterpret_cast<TObject*>(data);
}

void TTeCustomComboBoxStrings::PutObject(int index, TObject* object) {
    CheckIndex(index, Count());
    SendMessage(Window(), CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object));
}

void TTeCustomComboBoxStrings::Insert(int index, const String& s) {
    // Count() + 1 lets `index` equal the count, so the new string goes after the last item.
    CheckIndex(index, Count() + 1);
    SendMessage(Window(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str()));
}

void TTeCustomComboBoxStrings::Delete(int index) {
    CheckIndex(index, Count());
    SendMessage(Window(), CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void TTeCustomComboBoxStrings::Clear() {
    // CB_RESETCONTENT also empties the edit part, so the text is saved here and put back
    // afterwards.
    const String text = combo_->Text();
    SendMessage(Window(), CB_RESETCONTENT, 0, 0);
    combo_->SetTextValue(text);
    combo_->Update();
}

int TTeCustomComboBoxStrings::IndexOf(const String& s) const {
    // A start of -1 searches the whole list from its first item. The result is CB_ERR (-1) when no
    // item matches.
    return static_cast<int>(SendMessage(Window(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(s.c_str())));
}

void TTeCustomComboBoxStrings::SetUpdateState(bool updating) {
    // Without a window there is nothing to freeze or repaint.
    if (!combo_->HandleAllocated()) return;
    SendMessage(Window(), WM_SETREDRAW, updating ? 0 : 1, 0);
    // Redrawing was off while updating, so the combo is repainted once it is turned back on.
    if (!updating) combo_->Refresh();
}

// ---- the extended combo's items -----------------------------------------------------------------

TTeComboBoxExItems* TTeComboBoxExItem::Items() const {
    // Null for an item in another kind of collection; WriteToCombo and the sorts then do nothing.
    return dynamic_cast<TTeComboBoxExItems*>(Collection());
}

void TTeComboBoxExItem::WriteToCombo() {
    if (TTeComboBoxExItems* items = Items()) items->SetItem(Index());
}

void TTeComboBoxExItem::SetCaption(const String& value) {
    caption_ = value;
    WriteToCombo();
    if (TTeComboBoxExItems* items = Items();
        items && (items->SortType() == stText || items->SortType() == stBoth))
        items->Sort();
}

void TTeComboBoxExItem::SetImageIndex(int value) {
    // If both indexes are -1, SetImageIndex(4) sets both to 4. If the selected image was set to 7
    // beforehand, it stays 7.
    if (selectedImageIndex_ == -1 || selectedImageIndex_ == imageIndex_) selectedImageIndex_ = value;
    imageIndex_ = value;
    WriteToCombo();
}

void TTeComboBoxExItem::SetData(void* value) {
    data_ = value;
    WriteToCombo();
    if (TTeComboBoxExItems* items = Items();
        items && (items->SortType() == stData || items->SortType() == stBoth))
        items->Sort();
}

void TTeComboBoxExItem::SetSelectedImageIndex(int value) {
    selectedImageIndex_ = value;
    WriteToCombo();
}

void TTeComboBoxExItem::SetOverlayImageIndex(int value) {
    overlayImageIndex_ = value;
    WriteToCombo();
}

void TTeComboBoxExItem::SetIndent(int value) {
    indent_ = value;
    WriteToCombo();
}

void TTeComboBoxExItem::Assign(TPersistent* source) {
    // Any other source is left to the base class.
    auto* item = dynamic_cast<TTeComboBoxExItem*>(source);
    if (!item) {
        TTeListControlItem::Assign(source);
        return;
    }
    selectedImageIndex_ = item->selectedImageIndex_;
    indent_ = item->indent_;
    overlayImageIndex_ = item->overlayImageIndex_;
    imageIndex_ = item->imageIndex_;
    caption_ = item->caption_;
}

TComboExItem TTeComboBoxExItem::AsComboItem() const {
    TComboExItem item;
    item.Caption = caption_;
    item.ImageIndex = imageIndex_;
    item.SelectedImageIndex = selectedImageIndex_;
    item.OverlayImageIndex = overlayImageIndex_;
    // The unset indent -1 is written as 0.
    item.Indent = std::max(indent_, 0);
    item.Data = static_cast<TObject*>(data_);
    return item;
}

TTeCustomStdComboBoxEx* TTeComboBoxExItems::Combo() {
    return dynamic_cast<TTeCustomStdComboBoxEx*>(GetOwner());
}

TTeComboBoxExItem* TTeComboBoxExItems::AddItem(const String& caption, int imageIndex, int selectedImageIndex,
                                               int overlayImageIndex, int indent, void* data) {
    // The setters below run under an update, so their own writes to the window are skipped.
    TTeComboBoxExItem* item = Add();
    BeginUpdate();
    item->SetCaption(caption);
    item->SetImageIndex(imageIndex);
    item->SetSelectedImageIndex(selectedImageIndex);
    item->SetOverlayImageIndex(overlayImageIndex);
    item->SetIndent(indent);
    item->SetData(data);
    EndUpdate();
    // Written once after the update, at the index the item has after any sort its caption or data
    // set off.
    SetItem(item->Index());
    return item;
}

void TTeComboBoxExItems::SetItem(int index) {
    TTeCustomStdComboBoxEx* combo = Combo();
    // Nothing is written without a combo, while updating, or for an index outside the collection.
    if (!combo || UpdateCount() > 0 || index < 0 || index >= Count()) return;
    const TComboExItem item = GetComboItem(index)->AsComboItem();
    // A window shorter than the collection gets the item at its end, not at `index`. Update's loop
    // from 0 therefore grows the window one item at a time in order.
    if (index < combo->ItemsExCount())
        combo->SetItem(index, item);
    else
        combo->InsertItem(combo->ItemsExCount(), item);
}

void TTeComboBoxExItems::Notify(TCollectionItem* item, TCollectionNotification action) {
    TTeCustomStdComboBoxEx* combo = Combo();
    // Only deletions are passed on. They are skipped while the combo is being destroyed, and for
    // an index the window does not have.
    if (!combo || UpdateCount() > 0) return;
    // A new item has its defaults from its constructor and reaches the
    // combo with the update that follows.
    if (action == cnDeleting && !combo->ComponentState().Contains(csDestroying) &&
        item->Index() < combo->ItemsExCount())
        combo->DeleteItem(item->Index());
}

void TTeComboBoxExItems::Update(TCollectionItem* item) {
    TTeCustomStdComboBoxEx* combo = Combo();
    // A combo being destroyed is not written to.
    if (!combo || combo->ComponentState().Contains(csDestroying)) return;
    if (item) {
        SetItem(item->Index());
        return;
    }
    // Added, removed, moved or sorted: the combo is brought to the list.
    for (int i = 0; i < Count(); ++i) SetItem(i);
    while (combo->ItemsExCount() > Count()) combo->DeleteItem(combo->ItemsExCount() - 1);
}

// ---- the extended combo's strings --------------------------------------------------------------

TTeComboBoxExStrings::TTeComboBoxExStrings(TTeCustomStdComboBoxEx* combo)
    : TTeCustomComboBoxStrings(combo), ex_(combo) {}

TTeComboBoxExItems* TTeComboBoxExStrings::Items() const { return ex_->ItemsEx(); }

void TTeComboBoxExStrings::Insert(int index, const String& s) { InsertObject(index, s, nullptr); }

void TTeComboBoxExStrings::InsertObject(int index, const String& s, TObject* object) {
    // The bracketing update makes the caption and data reach the window in one write after
    // EndUpdate.
    CheckIndex(index, Count() + 1);
    TTeComboBoxExItems* items = Items();
    items->BeginUpdate();
    TTeComboBoxExItem* item = items->Insert(index);
    item->SetCaption(s);
    item->SetData(object);
    items->EndUpdate();
}

void TTeComboBoxExStrings::Put(int index, const String& s) {
    CheckIndex(index, Count());
    // Goes through the item, so the window is written and a text sort runs as SetCaption does.
    Items()->GetComboItem(index)->SetCaption(s);
}

void TTeComboBoxExStrings::PutObject(int index, TObject* object) {
    CheckIndex(index, Count());
    Items()->GetComboItem(index)->SetData(object);
}

void TTeComboBoxExStrings::Delete(int index) {
    CheckIndex(index, Count());
    // The collection's deletion notice removes the window's item.
    Items()->Delete(index);
}

void TTeComboBoxExStrings::Clear() {
    // The text is kept across the clear and the new window, then restored.
    const String text = ex_->Text();
    TTeComboBoxExItems* items = Items();
    items->BeginUpdate();
    items->Clear();
    items->EndUpdate();
    // A new window: nothing of the old list (sizes, selection) outlives it.
    if (ex_->HandleAllocated()) ex_->RecreateWnd();
    ex_->SetTextValue(text);
}

void TTeComboBoxExStrings::Exchange(int index1, int index2) {
    CheckIndex(index1, Count());
    CheckIndex(index2, Count());
    // Swaps the collection's items, captions and images together, not just the strings.
    Items()->ExchangeItems(index1, index2);
}

// ---- the extended combo ------------------------------------------------------------------------

template class TComboBoxExOn<TTeCustomCombo>;

void TTeCustomStdComboBoxEx::DeclareMessages(TMessageTable& t) {
    t.Add<&TTeCustomStdComboBoxEx::WMLButtonDownEx>(WM_LBUTTONDOWN);
}

void TTeCustomStdComboBoxEx::WMLButtonDownEx(TMessage& m) {
    // Only a drop-down-list combo with automatic drag, outside design and not already dragging,
    // drags from a press on its face.
    const bool dragsFromFace = DragMode() == dmAutomatic && Style() == csDropDownList &&
                               !ComponentState().Contains(csDesigning) && !Dragging();
    // A press within SM_CXHSCROLL of the right edge is left to the inherited handler: with Width
    // 120 and 17 there, any x from 103 up still drops the list.
    if (!dragsFromFace || PointFromLParam(m.LParam).x >= Width() - GetSystemMetrics(SM_CXHSCROLL)) {
        DispatchFrom(inherited::StaticClass(), m);
        return;
    }
    SetFocus();
    BeginDrag(false);
}

TTeCustomStdComboBoxEx::TTeCustomStdComboBoxEx(TComponent* owner)
    : TComboBoxExOn(owner), itemsEx_(new TTeComboBoxExItems(this)), strings_(new TTeComboBoxExStrings(this)) {
    // The combo's Items read and write through these strings, so every change goes through
    // ItemsEx.
    SetItems(strings_);
}

TTeCustomStdComboBoxEx::~TTeCustomStdComboBoxEx() {
    // The strings go first, since they act on the item collection.
    delete strings_;
    // Items leave without touching the combo, which goes with them.
    TTeComboBoxExItems* items = std::exchange(itemsEx_, nullptr);
    delete items;
}

void TTeCustomComboBoxEx::DrawThemedContent(TCanvas& canvas, TteTheme* theme, int index, TRect rect,
                                            bool selected, bool face) {
    // An index past the items draws nothing.
    if (index >= ItemsExCount()) return;
    // The caption's rectangle starts 2 pixels left of the left edge of the rectangle DrawItemImage
    // returns.
    rect.left = DrawItemImage(&canvas, index, rect, selected, face).left - 2;
    TTeSkinnedCombo::DrawThemedContent(canvas, theme, index, rect, selected, face);
}

}  // namespace tarvel
