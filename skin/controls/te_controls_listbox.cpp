/*
 * A skinned list box control. TWyListBoxItems is a string list that reports each edit to its
 * owning TTeListBox. The box keeps flags_, a vector of per-item selected, check-state and enabled
 * flags, as long as the strings. Rows are laid out either in one scrolled column, where topIndex_
 * counts rows, or in several columns, where topIndex_ counts columns. The owned scroll bar mirrors
 * topIndex_ and is rebuilt by UpdateScrlBar after changes to items, size, style or theme.
 * Keyboard, mouse and wheel handlers move itemIndex_ and selAnchor_, and UpdateSelRange rewrites
 * the selected flags from those two. Painting draws the theme frame or a plain fill, then each
 * shown row through DrawItem.
 */
#include "skin/controls/te_controls_listbox.h"

#include <algorithm>

#include "platform/classlib/Colors.h"
#include "platform/classlib/ControlPaint.h"
#include "platform/classlib/Forms.h"
#include "platform/gdi/FontList.h"
#include "platform/winsys/SystemApi.h"
#include "skin/controls/te_controls_init.h"
#include "skin/core/te_const.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils_draw.h"

namespace tarvel {

// ---- the item list -----------------------------------------------------------------------------

String TWyListBoxItems::Get(int index) const {
    // An index outside 0..Count()-1 yields an empty String, so callers such as ColorValue,
    // DrawItem and GetItemHeight can pass any index without a range check.
    return index >= 0 && index < Count() ? TStringList::Get(index) : String();
}

// Each override lets the base list make its change first and only then tells the box, so the box
// already sees the new Count() when it resizes flags_.
void TWyListBoxItems::Put(int index, const String& s) {
    TStringList::Put(index, s);
    listBox_->ItemsChanged();
}

void TWyListBoxItems::PutObject(int index, TObject* object) {
    TStringList::PutObject(index, object);
    listBox_->ItemsChanged();
}

void TWyListBoxItems::InsertObject(int index, const String& s, TObject* object) {
    TStringList::InsertObject(index, s, object);
    listBox_->ItemInserted(index);
}

int TWyListBoxItems::AddObject(const String& s, TObject* object) {
    const int before = Count();
    const int index = TStringList::AddObject(s, object);
    // A sorted list may have refused a duplicate.
    if (Count() > before) listBox_->ItemInserted(index);
    return index;
}

void TWyListBoxItems::Delete(int index) {
    TStringList::Delete(index);
    // The string is already gone, so ItemDeleted erases the flag at the same position and shifts
    // itemIndex_ against the shortened list.
    listBox_->ItemDeleted(index);
}

void TWyListBoxItems::Clear() {
    TStringList::Clear();
    listBox_->ItemsCleared();
}

void TWyListBoxItems::Exchange(int index1, int index2) {
    TStringList::Exchange(index1, index2);
    // The flags are swapped too, so check state, selection and enabled state stay with the text
    // they belong to.
    listBox_->ItemsSwapped(index1, index2);
}

// The base list calls this when an update begins and ends. updating_ makes ItemsChanged skip
// scrolling, painting and the event in between, and the final call with false runs it once for all
// the edits.
void TWyListBoxItems::SetUpdateState(bool updating) {
    TStringList::SetUpdateState(updating);
    listBox_->updating_ = updating;
    if (!updating) listBox_->ItemsChanged();
}

// ---- the list box ------------------------------------------------------------------------------

void TTeListBox::DeclareMessages(TMessageTable& t) {
    // Routes the dialog-code query, enabled changes and theme notices to the handlers further
    // down.
    t.Add<&TTeListBox::WMGetDlgCode>(WM_GETDLGCODE);
    t.Add<&TTeListBox::CMEnabledChanged>(CM_ENABLEDCHANGED);
    t.Add<&TTeListBox::SNMThemeMessage>(SNM_THEMEMESSAGE);
}

// barSize_ is read from the bar once its system size is set, and every geometry method reserves
// that much room for the bar.
TTeListBox::TTeListBox(TComponent* owner) : TTeControl(owner), TTeThemeLinked(this, {ktlrSkipSame}) {
    SetPerformance(qvpDoubleBuffer);
    SetColor(clWindow);
    SetBevelKind(kbkSingle);
    SetBevelWidth(1);
    SetBorderWidth(0);
    items_ = new TWyListBoxItems(this);
    bar_ = new TTeScrollBar(this);
    bar_->SetParent(this);
    bar_->SetOrientation(ksoVertical);
    bar_->SetBorderWidth(0);
    bar_->UpdateSytemSize();
    barSize_ = bar_->Width();
    bar_->OnScroll = [this](TObject* s, TTeScrollCode code, int& pos) { BarScroll(s, code, pos); };
    bar_->OnChange = [this](TObject* s) { BarChange(s); };
    ControlStyle.Include(csCaptureMouse);
    ControlStyle.Include(csDoubleClicks);
    SetTabStop(true);
    SetBounds(Left(), Top(), 121, 97);
    // Paired with RemoveThemeNotification in the destructor.
    AddThemeNotification(this);
}

TTeListBox::~TTeListBox() {
    RemoveThemeNotification(this);
    // The item events are cleared before items_ is deleted, so no user handler is reached from a
    // box that is being destroyed.
    OnItemsChanged = nullptr;
    OnItemDeleted = nullptr;
    delete items_;
    // fontValue_ is created lazily by FontValue and is owned here.
    delete fontValue_;
}

void TTeListBox::Loaded() {
    // SetBounds skips row snapping while loading, so the bar is fitted here once the streamed
    // items and bounds are in place.
    TTeControl::Loaded();
    UpdateScrlBar();
}

void TTeListBox::Notification(TComponent* component, TOperation operation) {
    TTeControl::Notification(component, operation);
    ForgetThemeLink(component, operation);
    // bar_ becomes null when the bar is freed, which is why every use of the bar first checks it.
    // Clearing images_ through SetImages also drops the free notification and resets the row
    // height to 16.
    if (operation == TOperation::opRemove && component == bar_) bar_ = nullptr;
    if (operation == TOperation::opRemove && component == images_) SetImages(nullptr);
}

// ---- items and their flags ---------------------------------------------------------------------

void TTeListBox::ItemInserted(int index) {
    // An out-of-range index still inserts a flag, at the nearer end. itemIndex_ moves with its
    // item: with itemIndex_ 3, an insert at 2 makes it 4, and an insert at 5 leaves it at 3. -1
    // stays -1, meaning no current item.
    index = std::clamp(index, 0, static_cast<int>(flags_.size()));
    flags_.insert(flags_.begin() + index, TItemFlags{});
    if (itemIndex_ >= index && itemIndex_ >= 0) ++itemIndex_;
    ItemsChanged();
}

void TTeListBox::ItemDeleted(int index) {
    // When the erase is skipped, ItemsChanged still trims flags_ to Count(). A current item at or
    // after the deleted row moves back one: 4 becomes 3 after deleting 2, and 0 becomes -1 after
    // deleting 0.
    if (Valid(index)) flags_.erase(flags_.begin() + index);
    if (itemIndex_ >= index) itemIndex_ = itemIndex_ - 1;
    if (itemIndex_ >= Count()) itemIndex_ = Count() - 1;
    if (selAnchor_ >= Count()) selAnchor_ = -1;
    ItemsChanged();
    if (OnItemDeleted) OnItemDeleted(this);
}

void TTeListBox::ItemsSwapped(int a, int b) {
    if (Valid(a) && Valid(b)) std::swap(flags_[a], flags_[b]);
    ItemsChanged();
}

void TTeListBox::ItemsCleared() {
    flags_.clear();
    ItemsChanged();
}

// Keeps the bookkeeping right even during an update. The scroll position, bar, repaint and
// OnItemsChanged wait until updating_ is false.
void TTeListBox::ItemsChanged() {
    // Every change keeps the flags as long as the items.
    flags_.resize(static_cast<size_t>(Count()));
    if (Count() == 0) {
        itemIndex_ = -1;
        selAnchor_ = -1;
        hotItem_ = -1;
    }
    // Count() - 1 is -1 on an empty list, which matches the reset just above.
    itemIndex_ = std::min(itemIndex_, Count() - 1);
    if (hotItem_ >= Count()) hotItem_ = -1;
    if (updating_) return;
    topIndex_ = std::clamp(topIndex_, 0, MaxTopIndex());
    UpdateScrlBar();
    Invalidate();
    if (OnItemsChanged) OnItemsChanged(this);
}

// An invalid index reads as unselected, unchecked and disabled. The setters below ignore invalid
// indexes and repaint only on a real change.
bool TTeListBox::Selected(int index) const { return Valid(index) && flags_[index].selected; }

void TTeListBox::SetSelected(int index, bool value) {
    if (!Valid(index) || flags_[index].selected == value) return;
    flags_[index].selected = value;
    Invalidate();
}

TCheckBoxState TTeListBox::State(int index) const { return Valid(index) ? flags_[index].state : cbUnchecked; }

void TTeListBox::SetState(int index, TCheckBoxState value) {
    if (!Valid(index) || flags_[index].state == value) return;
    // Grayed is only stored while allowGrayed_ is set; otherwise it is turned into checked, as
    // SetAllowGrayed does for existing items.
    if (value == cbGrayed && !allowGrayed_) value = cbChecked;
    flags_[index].state = value;
    Invalidate();
}

bool TTeListBox::ItemEnabled(int index) const { return Valid(index) && flags_[index].enabled; }

void TTeListBox::SetItemEnabled(int index, bool value) {
    if (!Valid(index) || flags_[index].enabled == value) return;
    flags_[index].enabled = value;
    Invalidate();
}

int TTeListBox::SelCount() const {
    // Counts selected flags whatever multiSelect_ is, so a single-select list reports 0 or 1.
    return static_cast<int>(std::count_if(flags_.begin(), flags_.end(), [](auto& f) { return f.selected; }));
}

void TTeListBox::DeleteSelected() {
    // Deletes from the end, so the indexes still to visit stay valid. Each delete goes through
    // items_, which keeps flags_ and itemIndex_ in step.
    if (multiSelect_) {
        for (int i = Count() - 1; i >= 0; --i)
            if (flags_[i].selected) items_->Delete(i);
    } else if (Valid(itemIndex_)) {
        items_->Delete(itemIndex_);
    }
}

// ---- properties --------------------------------------------------------------------------------

void TTeListBox::SetItemHeight(int value) {
    // Heights below 1 become 1; the row divisions in SetBounds, VisibleRows and UpdateScrlBar
    // depend on that.
    value = std::max(value, 1);
    if (value == itemHeight_) return;
    itemHeight_ = value;
    UpdateScrlBar();
    Invalidate();
}

void TTeListBox::ChangeScale(int m, int d, bool moved) {
    // The rows grow with the font they show, before the box fits whole rows.
    SetItemHeight(Scaled(itemHeight_, m, d));
    TTeControl::ChangeScale(m, d, moved);
}

void TTeListBox::SetListStyle(TTeListBoxStyle value) {
    if (value == listStyle_) return;
    listStyle_ = value;
    // Font and colour styles refill the items themselves. The height is written directly because
    // the scroll update and repaint below pick it up. Other styles keep the items they have.
    if (FontStyle()) {
        BuildFontList();
        itemHeight_ = 18;
    } else if (ColorStyle()) {
        BuildColorList();
        itemHeight_ = 18;
    }
    if (HandleAllocated()) {
        UpdateScrlBar();
        // The rows may have changed height: snap to whole rows again.
        SetBounds(Left(), Top(), Width(), Height());
    }
    Invalidate();
}

void TTeListBox::SetImages(TCustomImageList* value) {
    if (value == images_) return;
    if (images_) images_->RemoveFreeNotification(this);
    images_ = value;
    // The free notification makes Notification clear images_ if the image list is freed first.
    // Rows take the image height, or 16 with no list.
    if (images_) images_->FreeNotification(this);
    SetItemHeight(images_ ? images_->Height() : 16);
    Invalidate();
}

void TTeListBox::SetColumns(int value) {
    // Negative counts become 0. topIndex_ is reset because it counts columns in the column layout
    // and rows otherwise, so an old value would point somewhere else.
    value = std::max(value, 0);
    if (value == columns_) return;
    columns_ = value;
    topIndex_ = 0;
    UpdateScrlBar();
    Invalidate();
}

void TTeListBox::SetWordWrap(bool value) {
    if (value == wordWrap_) return;
    // Wrapping changes GetItemHeight, so the bar and the snapped height are redone.
    wordWrap_ = value;
    UpdateScrlBar();
    if (HandleAllocated()) SetBounds(Left(), Top(), Width(), Height());
    Invalidate();
}

void TTeListBox::SetFontDevice(TTeFontDevice value) {
    if (value == fontDevice_) return;
    fontDevice_ = value;
    // Only a font list is rebuilt; otherwise the setting is only stored.
    if (FontStyle()) BuildFontList();
}

void TTeListBox::SetFontType(TTeFontType value) {
    if (value == fontType_) return;
    fontType_ = value;
    if (FontStyle()) BuildFontList();
}

// Printing goes through the same font families as the screen here, so both
// devices list the installed families.
void TTeListBox::BuildFontList() {
    // BeginUpdate holds back ItemsChanged until EndUpdate, so the refill relayouts once. The
    // sorted list orders the families by the list's own comparison.
    items_->BeginUpdate();
    items_->Clear();
    items_->Duplicates = TDuplicates::dupAccept;
    items_->SetSorted(true);
    for (const FontFamilyInfo& f : InstalledFontFamilies()) {
        if (fontType_ == ftTrueType && !f.scalable) continue;
        if (fontType_ == ftFixedPitch && !f.fixedPitch) continue;
        // The TrueType and pitch bits are packed into the item's object pointer slot.
        // DrawFontOrColorItem reads kFontTrueType back from there to draw the glyph.
        const uintptr_t pitch = (f.scalable ? kFontTrueType : 0) | (f.fixedPitch ? 0 : kFontPitchVariable);
        // A face name holds 31 characters at most.
        const String name = WideToUtf8(Utf8ToWide(f.name).substr(0, 31));
        items_->AddObject(name, reinterpret_cast<TObject*>(pitch));
    }
    items_->EndUpdate();
}

void TTeListBox::BuildColorList() {
    items_->BeginUpdate();
    items_->Clear();
    // Unsorted, so the identifiers keep the order GetColorValues reports them in.
    items_->SetSorted(false);
    GetColorValues([this](const String& ident) { items_->Add(ident); });
    items_->EndUpdate();
}

TColor TTeListBox::ColorValue() const {
    // Gives colour 0 when there is no current item.
    return Valid(itemIndex_) ? StringToColor(items_->Get(itemIndex_)) : TColor{0};
}

TFont* TTeListBox::FontValue() {
    if (!fontValue_) fontValue_ = new TFont();
    // With no current item the font keeps whatever name it had from the last call.
    if (Valid(itemIndex_)) fontValue_->SetName(items_->Get(itemIndex_));
    return fontValue_;
}

void TTeListBox::SetMultiSelect(bool value) {
    if (value == multiSelect_) return;
    multiSelect_ = value;
    // Switching mode clears every selection and the anchor. UpdateSelRange then selects nothing in
    // multi-select mode (no anchor) or the current item in single-select mode.
    for (auto& f : flags_) f.selected = false;
    selAnchor_ = -1;
    UpdateSelRange();
    Invalidate();
}

void TTeListBox::SetShowCheckBoxes(bool value) {
    if (value == showCheckBoxes_) return;
    showCheckBoxes_ = value;
    Invalidate();
}

void TTeListBox::SetAllowGrayed(bool value) {
    if (value == allowGrayed_) return;
    allowGrayed_ = value;
    // Existing grayed states become checked, so no item keeps a state the setting no longer
    // allows.
    if (!value)
        for (auto& f : flags_)
            if (f.state == cbGrayed) f.state = cbChecked;
    Invalidate();
}

void TTeListBox::SetSorted(bool value) {
    if (value == items_->Sorted()) return;
    // A sorted list takes duplicates too.
    items_->Duplicates = TDuplicates::dupAccept;
    items_->SetSorted(value);
    ItemsChanged();
}

void TTeListBox::SetFlat(bool value) {
    if (value == flat_) return;
    flat_ = value;
    Invalidate();
}

void TTeListBox::SetAlwaysShowScrlBar(bool value) {
    if (value == alwaysShowScrlBar_) return;
    alwaysShowScrlBar_ = value;
    UpdateScrlBar();
}

void TTeListBox::SetThemeLink(TteCustomThemeLink* value) {
    if (value == themeLink_) return;
    // The bar gets the link first so it draws in the same theme. The relayout follows because
    // GetItemArea depends on the theme's client rect.
    if (bar_) bar_->SetThemeLink(value);
    TTeThemeLinked::SetThemeLink(value);
    UpdateScrlBar();
}

// ---- geometry ----------------------------------------------------------------------------------

int TTeListBox::GetItemHeight(int index) {
    // OnMeasureItem decides every row height when set. The canvas font is set first so the handler
    // measures with the box's font, and its result is raised to at least 1.
    if (OnMeasureItem) {
        int h = itemHeight_;
        Canvas()->Font()->Assign(Font());
        OnMeasureItem(this, *Canvas(), index, h);
        return std::max(h, 1);
    }
    if (!wordWrap_) return itemHeight_;
    TCanvas& c = *Canvas();
    c.Font()->Assign(Font());
    // Text is measured at the item width minus the 2-pixel indent DrawItem uses. For example, a
    // 150-pixel item wraps at 148. DT_CALCRECT only sets r's bottom and draws nothing.
    TRect r{0, 0, std::max(GetItemWidth() - 2, 1), 0};
    DrawText(c, Utf8ToWide(items_->Get(index)), r,
             DrawTextBiDiModeFlags(DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX));
    return std::max(r.Height(), 1);
}

int TTeListBox::GetItemWidth() {
    int w = GetItemArea().Width();
    // The area is split evenly among the columns; with 200 pixels and 3 columns each gets 66. A
    // single column loses the bar width whenever the bar may show, including at design time.
    if (Multicolumn())
        w /= columns_;
    else if (ScrollBarShown() || alwaysShowScrlBar_ || ComponentState().Contains(csDesigning))
        w -= barSize_;
    // Check box fields come off the text width; ColumnWidth and PaintBuffer add them back for the
    // full row.
    if (showCheckBoxes_) w -= GetChckBxFieldWidth();
    return std::max(w, 0);
}

int TTeListBox::GetItemTop(int index) {
    if (Multicolumn()) {
        const TRect r = GetItemRect(index);
        return r.IsEmpty() ? -1 : r.top;
    }
    // Rows above the top row and invalid indexes give -1. Summing stops once past the bottom, so a
    // row far below gets a y at or past br.bottom rather than its real offset.
    if (index < topIndex_ || !Valid(index)) return -1;
    const TRect br = GetItemArea();
    int64_t y = br.top;
    for (int i = topIndex_; i < index && y < br.bottom; ++i) y += GetItemHeight(i);
    // The 64-bit sum and the cap keep many tall rows from overflowing int.
    return static_cast<int>(std::min<int64_t>(y, INT32_MAX / 2));
}

TRect TTeListBox::GetItemRect(int index) {
    if (Multicolumn()) {
        // Walks the shown columns until it passes index. An item outside the shown columns gets an
        // empty rect.
        TRect found{};
        ForEachShownColumnItem([&](int i, TRect r) {
            if (i == index) found = r;
            return i < index;
        });
        return found;
    }
    const TRect br = GetItemArea();
    const int top = GetItemTop(index);
    if (top < 0) return TRect{};
    // The row stops short of the bar when the bar is shown.
    return TRect{br.left, top, br.right - ShownBarWidth(), top + GetItemHeight(index)};
}

int TTeListBox::GetListHeight() {
    int64_t h = 0;
    for (int i = 0; i < Count(); ++i) h += GetItemHeight(i);
    // Sums every row, capped at INT32_MAX.
    return static_cast<int>(std::min<int64_t>(h, INT32_MAX));
}

// Counts whole rows from topIndex_; a row only partly in view is not counted. With room 100 and
// 18-pixel rows, five rows use 90 and a sixth would need 108, so the result is 5.
int TTeListBox::VisibleRows() {
    const int room = GetItemArea().Height();
    int rows = 0, used = 0;
    for (int i = topIndex_; i < Count(); ++i) {
        used += GetItemHeight(i);
        if (used > room) break;
        ++rows;
    }
    // An empty fixed-height list estimates from itemHeight_. The result is never below 1, so
    // paging by it always moves.
    if (!VariableHeights() && Count() == 0) rows = room / std::max(itemHeight_, 1);
    return std::max(rows, 1);
}

// Fills columns greedily and returns the first item of each. With room 50 and 18-pixel rows, items
// 0 and 1 use 36 and item 2 would need 54, so starts is {0, 2, 4, ...}. A row taller than room
// still gets a column to itself.
std::vector<int> TTeListBox::ColumnStarts(int room) {
    std::vector<int> starts;
    int used = 0;
    for (int i = 0; i < Count(); ++i) {
        const int h = GetItemHeight(i);
        // The first item of a column always goes in.
        if (starts.empty() || used + h > room) {
            starts.push_back(i);
            used = 0;
        }
        used += h;
    }
    return starts;
}

// Leaves the bottom strip to the horizontal bar when it is shown.
int TTeListBox::ColumnRoom() { return GetItemArea().Height() - (ScrollBarShown() ? barSize_ : 0); }

int TTeListBox::ColumnWidth() { return GetItemWidth() + (showCheckBoxes_ ? GetChckBxFieldWidth() : 0); }

// Visits columns topIndex_ up to topIndex_ + columns_ - 1, capped at the number of columns,
// passing each item with its rect. Columns sit side by side one ColumnWidth apart, and a callback
// returning false stops the walk. The 64-bit sum keeps a large columns_ from overflowing.
void TTeListBox::ForEachShownColumnItem(const std::function<bool(int index, TRect rect)>& fn) {
    const TRect br = GetItemArea();
    const std::vector<int> starts = ColumnStarts(ColumnRoom());
    const int width = ColumnWidth();
    const int last = std::min<int64_t>(int64_t{topIndex_} + columns_, static_cast<int64_t>(starts.size()));
    for (int col = topIndex_; col < last; ++col) {
        const int end = col + 1 < static_cast<int>(starts.size()) ? starts[col + 1] : Count();
        const int left = br.left + (col - topIndex_) * width;
        int top = br.top;
        for (int i = starts[col]; i < end; ++i) {
            const int h = GetItemHeight(i);
            if (!fn(i, TRect{left, top, left + width, top + h})) return;
            top += h;
        }
    }
}

int TTeListBox::MaxTopIndex() {
    // In columns, the last top column is the count of columns minus the columns shown.
    if (Multicolumn()) return std::max(static_cast<int>(ColumnStarts(ColumnRoom()).size()) - columns_, 0);
    const int room = GetItemArea().Height();
    // Walks back from the last row while rows still fit, to find the first row of the last full
    // page. With 10 rows of 18 and room 50, rows 9 and 8 fit (36) and row 7 would make 54, so the
    // result is 8. It is capped at Count() - 1, and is 0 when the list is empty.
    int used = 0, first = Count();
    while (first > 0) {
        const int h = GetItemHeight(first - 1);
        if (used + h > room) break;
        used += h;
        --first;
    }
    return std::min(first, std::max(Count() - 1, 0));
}

int TTeListBox::ItemAtPos(TPoint p, bool existing) {
    const TRect br = GetItemArea();
    if (Multicolumn()) {
        int found = -1;
        // Points in the bar strip below the columns hit nothing.
        if (p.y < br.top + ColumnRoom())
            ForEachShownColumnItem([&](int i, TRect r) {
                if (r.Contains(p)) found = i;
                return found < 0;
            });
        // With existing false, a miss returns Count(), read as a point past the last item.
        return found >= 0 || existing ? found : Count();
    }
    // The bar's strip on the right is not part of any row.
    if (p.x >= br.left && p.x < br.right - ShownBarWidth()) {
        int y = br.top;
        for (int i = topIndex_; i < Count() && y < br.bottom; ++i) {
            const int h = GetItemHeight(i);
            if (p.y >= y && p.y < y + h) return i;
            y += h;
        }
    }
    return existing ? -1 : Count();
}

int TTeListBox::CheckBoxAtPos(TPoint p) {
    if (!showCheckBoxes_) return -1;
    const int item = ItemAtPos(p, true);
    if (item < 0) return -1;
    const TRect r = GetItemRect(item);
    // Only the leading check box field of a row counts as a check box hit.
    return p.x < r.left + GetChckBxFieldWidth() ? item : -1;
}

TRect TTeListBox::UiItemRect(int index) {
    // Scrolling first means an item in range gets the rect of a row on screen rather than an empty
    // one.
    ScrollIntoView(index);
    return GetItemRect(index);
}

// Whole rows fill the inside.
void TTeListBox::SetBounds(int left, int top, int width, int height) {
    // Snaps only a handled, fixed-height box whose height is its own (no alignment, or aligned top
    // or bottom). For example, with the area starting at y 2, 2 pixels of border below, 18-pixel
    // rows and height 100: inside is 96, five rows take 90, and the height becomes 94.
    const TAlign a = Align();
    if (!ComponentState().Contains(csLoading) && !VariableHeights() && itemHeight_ > 0 && HandleAllocated() &&
        (a == alNone || a == alTop || a == alBottom)) {
        const TRect br = GetItemArea();
        const int below = StoredHeight() - br.bottom;
        const int inside = std::max(height - br.top - below, 0);
        height = br.top + inside / itemHeight_ * itemHeight_ + below;
    }
    TTeControl::SetBounds(left, top, width, height);
    // The bar is refitted to the new bounds.
    if (bar_) UpdateScrlBar();
}

// ---- scrolling ---------------------------------------------------------------------------------

void TTeListBox::UpdateScrlBar() {
    if (!bar_) return;
    const TRect br = GetItemArea();
    int max, page;
    bool needed;
    if (Multicolumn()) {
        // In columns the bar runs along the bottom. Counting at full height first tells whether
        // the bar is needed at all.
        bar_->SetOrientation(ksoHorizontal);
        bar_->SetBounds(br.left, br.bottom - barSize_, std::max(br.Width(), 0), barSize_);
        int columns = static_cast<int>(ColumnStarts(br.Height()).size());
        // Too many columns: the bar takes its row from the columns' height.
        if (columns > columns_) columns = static_cast<int>(ColumnStarts(br.Height() - barSize_).size());
        max = std::max(columns - 1, 0);
        page = columns_;
        // max is the last column index and page the columns shown; the bar is needed when not all
        // columns fit.
        needed = page < max + 1 && max != 0;
    } else {
        bar_->SetOrientation(ksoVertical);
        bar_->SetBounds(br.right - barSize_, br.top, barSize_, std::max(br.Height(), 0));
        if (VariableHeights()) {
            // With varying heights the position is simply a top row up to MaxTopIndex, with no
            // page size.
            page = 0;
            max = MaxTopIndex();
        } else {
            max = std::max(Count() - 1, 0);
            // Fixed heights use page as the rows that fit: 10 rows of 18 in 100 pixels give max 9
            // and page 5, so the bar is needed.
            page = Count() > 0 ? br.Height() / std::max(GetItemHeight(0), 1) : 0;
        }
        needed = VariableHeights() ? max > 0 : page < max + 1 && max != 0;
    }
    bar_->SetMin(0);
    bar_->SetMax(max);
    bar_->SetPageSize(std::clamp(page, 0, max + 1));
    bar_->SetEnabled(needed);
    // The bar shows when needed, always-shown or at design time, but is enabled only when needed.
    bar_->SetVisible(needed || alwaysShowScrlBar_ || ComponentState().Contains(csDesigning));
    // Caps topIndex_ to the new range before handing it to the bar.
    topIndex_ = std::min(topIndex_, Multicolumn() ? MaxTopIndex() : max);
    bar_->SetPosition(topIndex_);
}

void TTeListBox::SetTopIndex(int index) {
    index = std::clamp(index, 0, MaxTopIndex());
    if (index == topIndex_) return;
    topIndex_ = index;
    // The bar is told only when it is not already there.
    if (bar_ && bar_->Position() != index) bar_->SetPosition(index);
    Invalidate();
}

// Keeps the last page full: with max 9 and page 5, a thumb drag stops at 5. With page 0, max is
// already the last top row.
void TTeListBox::BarScroll(TObject*, TTeScrollCode, int& pos) {
    const int page = bar_->PageSize();
    if (page != 0) pos = std::min(pos, bar_->Max() - page + 1);
    pos = std::max(pos, 0);
}

void TTeListBox::BarChange(TObject*) {
    topIndex_ = std::clamp(bar_->Position(), 0, MaxTopIndex());
    // While a drag-select holds the mouse past an edge (set in MouseMove), the current item jumps
    // to the first or last shown item, so the selection range follows the scroll.
    if (Count() > 0 && (bar_->AutoScrollUp() || bar_->AutoScrollDown())) {
        int first = -1, last = -1;
        if (Multicolumn()) {
            ForEachShownColumnItem([&](int i, TRect) {
                if (first < 0) first = i;
                last = i;
                return true;
            });
        } else {
            first = topIndex_;
            last = std::min(topIndex_ + VisibleRows() - 1, Count() - 1);
        }
        itemIndex_ = bar_->AutoScrollUp() ? first : last;
        UpdateSelRange();
    }
    // Rows moved under a still pointer, so the hot item is worked out again. An x below 0 marks a
    // pointer outside the box.
    if (lastMouse_.x >= 0) SetHot(ItemAtPos(lastMouse_, true), CheckBoxAtPos(lastMouse_));
    Invalidate();
}

void TTeListBox::ScrollIntoView(int index) {
    if (!Valid(index)) return;
    if (Multicolumn()) {
        const std::vector<int> starts = ColumnStarts(ColumnRoom());
        // Finds the column whose start is the last one not above index. With starts {0, 2, 4} and
        // index 3, upper_bound lands on 4, so col is 1.
        const int col =
            static_cast<int>(std::upper_bound(starts.begin(), starts.end(), index) - starts.begin()) - 1;
        if (col < topIndex_)
            SetTopIndex(col);
        else if (col >= topIndex_ + columns_)
            SetTopIndex(col - columns_ + 1);
        return;
    }
    if (index < topIndex_) {
        SetTopIndex(index);
        return;
    }
    // A row below the view is brought in by stepping one row at a time until it fits wholly. The
    // loop stops if SetTopIndex can no longer move, which also ends it for a row taller than the
    // area.
    const TRect br = GetItemArea();
    // One row at a time, as the bar would step.
    while (topIndex_ < index) {
        const int top = GetItemTop(index);
        if (top >= 0 && top + GetItemHeight(index) <= br.bottom) break;
        const int before = topIndex_;
        SetTopIndex(topIndex_ + 1);
        if (topIndex_ == before) break;
    }
}

// ---- item index and selection ------------------------------------------------------------------

void TTeListBox::SetItemIndex(int index) {
    // Re-setting the current index still fixes a missing anchor, scrolls it into view and
    // reapplies the selection.
    if (index == itemIndex_) {
        if (selAnchor_ == -1) selAnchor_ = itemIndex_;
        ScrollIntoView(itemIndex_);
        UpdateSelRange();
        return;
    }
    // -1 (no item) is allowed; lower values become 0 and values past the end become the last item.
    if (Count() == 0)
        index = -1;
    else if (index >= Count())
        index = Count() - 1;
    else if (index < -1)
        index = 0;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    ScrollIntoView(index);
    UpdateSelRange();
    UpdateScrlBar();
    Invalidate();
}

void TTeListBox::UpdateSelRange() {
    // A single-select list never keeps an old row selected, anchor or not.
    if (multiSelect_ && selAnchor_ == -1) return;
    for (auto& f : flags_) f.selected = false;
    if (multiSelect_) {
        // The selection is exactly the anchor-to-current range, replacing any single picks. Anchor
        // 2 and current 5 select 2..5; anchor 3 with no current item selects 0..3.
        const int from = std::max(std::min(selAnchor_, itemIndex_), 0);
        const int to = std::min(std::max(selAnchor_, itemIndex_), Count() - 1);
        for (int i = from; i <= to; ++i) flags_[i].selected = true;
    } else if (Valid(itemIndex_)) {
        flags_[itemIndex_].selected = true;
    }
    // Repaints at once rather than waiting for the next paint.
    InvalidateNow();
}

void TTeListBox::NextCheckState(int index) {
    if (!Valid(index) || !flags_[index].enabled) return;
    TCheckBoxState& s = flags_[index].state;
    // Cycles unchecked, checked, grayed (only if allowed), then unchecked again. Disabled items
    // never change.
    s = s == cbUnchecked ? cbChecked : s == cbChecked && allowGrayed_ ? cbGrayed : cbUnchecked;
    Invalidate();
}

// ---- keyboard ----------------------------------------------------------------------------------

void TTeListBox::WMGetDlgCode(TMessage& m) {
    // Arrow keys are claimed so they reach KeyDown instead of moving focus between dialog
    // controls.
    DispatchFrom(inherited::StaticClass(), m);
    m.Result = DLGC_WANTARROWS;
}

void TTeListBox::KeyDown(WORD& key, TShiftState shift) {
    TTeControl::KeyDown(key, shift);
    const int before = itemIndex_;
    // Paging keeps one row of the old page in view, and always moves.
    const int page = std::max(VisibleRows() - 1, 1);
    bool navigation = true;
    switch (key) {
        case VK_RETURN:
        case VK_SPACE:
            // Return and Space only cycle the check box; they leave the anchor and selection
            // alone.
            NextCheckState(itemIndex_);
            navigation = false;
            break;
        // From row 0 with a page of 1 this asks for -1, which SetItemIndex keeps as "none". The
        // check after the switch turns it into 0.
        case VK_PRIOR: SetItemIndex(std::max(itemIndex_, 0) - page); break;
        // Taking the minimum first keeps the addition from overflowing.
        case VK_NEXT: SetItemIndex(std::min(itemIndex_, INT32_MAX - page) + page); break;
        case VK_END: SetItemIndex(Count() - 1); break;
        case VK_HOME: SetItemIndex(0); break;
        case VK_LEFT:
        case VK_UP:
            if (itemIndex_ > 0) SetItemIndex(itemIndex_ - 1);
            break;
        case VK_RIGHT:
        case VK_DOWN: SetItemIndex(itemIndex_ + 1); break;
        // Other keys leave without the click and selection work below.
        default: return;
    }
    if (itemIndex_ < 0 && Count() > 0) SetItemIndex(0);
    if (keyClick_ && itemIndex_ != before) Click();
    if (navigation) {
        // Shift keeps the old anchor, so the range grows from it; other moves restart it at the
        // new item.
        if (!shift.Contains(ssShift)) selAnchor_ = itemIndex_;
        UpdateSelRange();
    }
}

void TTeListBox::Click() {
    // No click on an empty list.
    if (Count() > 0) TTeControl::Click();
}

// ---- mouse -------------------------------------------------------------------------------------

void TTeListBox::SetHot(int item, int checkBox) {
    if (item == hotItem_ && checkBox == hotCheckBox_) return;
    hotItem_ = item;
    hotCheckBox_ = checkBox;
    Invalidate();
}

void TTeListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        // A double-click does not take focus again.
        if (!shift.Contains(ssDouble) && CanFocus() && !Focused()) SetFocus();
        mouseSelecting_ = true;
        const TPoint p{x, y};
        const int box = CheckBoxAtPos(p);
        // A check box hit wins over the plain item under the point.
        const int item = box >= 0 ? box : ItemAtPos(p, true);
        // In multi-select lists, dragging items that are already selected begins a drag without
        // touching the selection.
        const bool toggle = shift.Contains(ssCtrl) && multiSelect_;
        // A press on a selected item of a multi-select list drags the
        // selection as it stands.
        const bool dragSelection = DragMode() == dmAutomatic && multiSelect_ && item >= 0 &&
                                   flags_[item].selected && !shift.Contains(ssShift) && !toggle &&
                                   !shift.Contains(ssDouble) && !ComponentState().Contains(csDesigning);
        if (dragSelection) {
            TTeControl::MouseDown(button, shift, x, y);
            BeginDrag(false);
            return;
        }
        if (item >= 0) {
            // Dropping the anchor makes UpdateSelRange return early, so the SetItemIndex below
            // keeps the Ctrl-picked items.
            if (toggle) selAnchor_ = -1;
            if (box >= 0) {
                SetItemIndex(box);
                // The box is made current first, and OnClickCheck fires only when the item is
                // enabled and its state could change.
                if (flags_[box].enabled) {
                    NextCheckState(box);
                    if (OnClickCheck) OnClickCheck(this, box);
                }
            }
            SetItemIndex(item);
            if (toggle) {
                flags_[item].selected = !flags_[item].selected;
                Invalidate();
            } else {
                // A plain click starts a new range at the item; Shift keeps the old anchor and
                // selects up to it.
                if (!shift.Contains(ssShift)) selAnchor_ = itemIndex_;
                UpdateSelRange();
            }
        }
    }
    TTeControl::MouseDown(button, shift, x, y);
    const bool selecting = multiSelect_ && (shift.Contains(ssCtrl) || shift.Contains(ssShift));
    // Plain left presses start an automatic drag; Ctrl or Shift selection clicks in a multi-select
    // list do not.
    if (button == mbLeft && DragMode() == dmAutomatic && !shift.Contains(ssDouble) && !selecting &&
        !ComponentState().Contains(csDesigning))
        BeginDrag(false);
}

void TTeListBox::MouseMove(TShiftState shift, int x, int y) {
    TTeControl::MouseMove(shift, x, y);
    lastMouse_ = TPoint{x, y};
    const TPoint p{x, y};
    const int box = CheckBoxAtPos(p);
    SetHot(box >= 0 ? box : ItemAtPos(p, true), box);
    // A drag carries the selection away as it stands.
    if (!mouseSelecting_ || !bar_ || Dragging()) return;
    const TRect br = GetItemArea();
    // Columns scroll sideways.
    const int at = Multicolumn() ? x : y;
    const int from = Multicolumn() ? br.left : br.top;
    const int to = Multicolumn() ? br.right : br.bottom;
    // Past either edge the bar is told to auto-scroll, and BarChange then moves the current item.
    bar_->SetAutoSrcollUp(at < from);
    bar_->SetAutoSrcollDown(at >= to);
    if (at < from || at >= to || hotItem_ < 0) return;
    // Without Ctrl the current item follows the pointer and the range is rebuilt from the anchor.
    // With Ctrl in a multi-select list, rows passed over are added one by one.
    if (!shift.Contains(ssCtrl)) {
        if (hotItem_ != itemIndex_) {
            itemIndex_ = hotItem_;
            UpdateSelRange();
        }
    } else if (multiSelect_ && hotItem_ != itemIndex_) {
        SetSelected(hotItem_, true);
    }
}

void TTeListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Ends the drag-select and stops auto-scrolling.
    mouseSelecting_ = false;
    if (bar_) {
        bar_->SetAutoSrcollUp(false);
        bar_->SetAutoSrcollDown(false);
    }
    TTeControl::MouseUp(button, shift, x, y);
}

void TTeListBox::MouseLeave() {
    TTeControl::MouseLeave();
    // -1 marks the pointer as outside for BarChange.
    lastMouse_ = TPoint{-1, -1};
    SetHot(-1, -1);
}

int TTeListBox::WheelSteps(int delta) {
    int lines = 3;
    // If the query fails, the preset 3 lines stay in use.
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // Zero and the page setting step one line; more than 120 would make
    // a notch worth nothing.
    return delta / (120 / std::clamp(lines, 1, 120));
}

// The wheel scrolls the view, not the selection.
bool TTeListBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    // The base handler gets the first chance. A positive delta lowers topIndex_, which is a column
    // in the column layout. Returning true keeps the wheel from going further.
    if (TTeControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    const int steps = WheelSteps(wheelDelta);
    if (steps != 0)
        SetTopIndex(static_cast<int>(std::clamp<int64_t>(int64_t{topIndex_} - steps, 0, INT32_MAX)));
    return true;
}

// ---- focus and notifications -------------------------------------------------------------------

void TTeListBox::HasFocus() {
    TTeControl::HasFocus();
    // The focus rect and focused state depend on IsFocused, so focus changes repaint.
    UpdateSelRange();
    Invalidate();
}

void TTeListBox::KillFocus() {
    TTeControl::KillFocus();
    // Losing focus ends any drag-select.
    mouseSelecting_ = false;
    UpdateSelRange();
    Invalidate();
}

void TTeListBox::CMEnabledChanged(TMessage& m) {
    DispatchFrom(inherited::StaticClass(), m);
    Invalidate();
}

void TTeListBox::SNMThemeMessage(TMessage& m) {
    if (m.WParam > tmSystemChanged || m.WParam == tmBeforeChange || m.WParam == tmAfterChange) return;
    // The bar sits inside the theme's frame, which a new theme may move.
    UpdateScrlBar();
    Invalidate();
}

// ---- painting ----------------------------------------------------------------------------------

bool TTeListBox::Themed() { return IsObjectDefined(klscListBox, themeObject_, themeLink_); }

// Rows painted from the border's edge would cover the frame the theme draws there.
TRect TTeListBox::GetItemArea() {
    const TRect br = GetBorderRect();
    if (!Themed()) return br;
    TRect r = Theme()->ListGetClientRect(klscListBox, ListInfo(br), themeObject_);
    // The theme's rect is kept inside the border rect, and right and bottom never fall before left
    // and top, so width and height are never negative.
    r.left = std::clamp(r.left, br.left, br.right);
    r.top = std::clamp(r.top, br.top, br.bottom);
    r.right = std::clamp(r.right, r.left, br.right);
    r.bottom = std::clamp(r.bottom, r.top, br.bottom);
    return r;
}

void TTeListBox::PaintBuffer() {
    TCanvas& c = *Canvas();
    if (Themed())
        Theme()->ListDraw(klscListBox, c, ListInfo(GetBorderRect()), themeObject_);
    else
        FillRect(c, GetBorderRect(), Color());
    const TRect br = GetItemArea();
    const int saved = SaveDC(c.Handle());
    // Clipping keeps half-shown rows off the bar and the frame; SaveDC and RestoreDC undo the
    // clip.
    IntersectClipRect(c.Handle(), br.left, br.top, br.right - ShownBarWidth(),
                      Multicolumn() ? br.top + ColumnRoom() : br.bottom);
    auto paint = [&](int i, TRect row) {
        if (showCheckBoxes_) {
            const TSize box = GetCheckBoxSize();
            // The box is centred in the row and set 1 pixel in. The text part of the row then
            // starts after the check box field and is exactly GetItemWidth wide.
            const int top = row.top + (row.Height() - box.cy) / 2;
            DrawCheckBox(c, i, TRect{row.left + 1, top, row.left + 1 + box.cx, top + box.cy});
            row.left += GetChckBxFieldWidth();
        }
        DrawItem(c, i, TRect{row.left, row.top, row.left + GetItemWidth(), row.bottom});
        return true;
    };
    if (Multicolumn()) {
        ForEachShownColumnItem(paint);
    } else {
        int y = br.top;
        // Stops at the first row starting below the area.
        for (int i = topIndex_; i < Count() && y < br.bottom; ++i) {
            const int h = GetItemHeight(i);
            paint(i, TRect{br.left, y, br.right, y + h});
            y += h;
        }
    }
    RestoreDC(c.Handle(), saved);
}

void TTeListBox::DrawItem(TCanvas& c, int index, TRect rect) {
    // The override fields let a caller force the selected, focus and disabled looks; an
    // overrideSelected_ below 0 means the item's own flag is used.
    const bool selected = overrideSelected_ >= 0 ? overrideSelected_ != 0 : Selected(index);
    const bool current = !overrideNoFocus_ && index == itemIndex_ && IsFocused() && !multiSelect_;
    const bool hot = index == hotItem_;
    const bool enabled = Enabled() && ItemEnabled(index) && !overrideDisabled_;
    const WideString text = Utf8ToWide(items_->Get(index));
    const bool themed = Themed();
    auto background = [&] {
        if (themed) {
            // Priority is disabled, then selected, focused, hot and normal.
            const TteListItemDrawState s = !enabled   ? klidsDisabled
                                           : selected ? klidsSelected
                                           : current  ? klidsFocused
                                           : hot      ? klidsHot
                                                      : klidsNormal;
            // fonts[s] indexes by the state's value, so the array must follow the order of the
            // TteListItemDrawState values.
            static const TteThemeFont fonts[] = {ktfListItemTextNormal, ktfListItemTextHot,
                                                 ktfListItemTextSelected, ktfListItemTextFocused,
                                                 ktfListItemTextDisabled};
            // A disabled combo face keeps the edit's disabled font its caller set,
            // so it greys like the edits beside it.
            if (!overrideDisabled_) Theme()->SetFontForObject(c.Font(), fonts[s], themeObject_);
            Theme()->ListDrawItem(klscListBox, c, ListItemInfo(rect, s), themeObject_);
            return;
        }
        c.Font()->Assign(Font());
        // Classic drawing fills selected rows with the highlight colour, greys disabled ones and
        // colours hot text only in plain lists.
        if (selected) {
            FillRect(c, rect, clHighlight);
            c.Font()->SetColor(clHighlightText);
        } else if (!enabled) {
            c.Font()->SetColor(clGrayText);
        } else if (hot && !FontStyle() && !ColorStyle()) {  // the standard and the default drawing
            c.Font()->SetColor(clHighlight);
        }
    };
    // Owner drawing gets the state flags and a rect indented 2 pixels. It optionally gets the
    // default background first, and no focus rect is drawn after it.
    if ((listStyle_ == lbsOwnerDrawFixed || listStyle_ == lbsOwnerDrawVariable) && OnDrawItem) {
        TOwnerDrawState state;
        if (selected)
            state.Include(odSelected);
        else if (hot && !overrideNoFocus_)
            state.Include(odHotLight);
        if (!overrideNoFocus_ && index == itemIndex_ && IsFocused()) state.Include(odFocused);
        if (!enabled) state.Include(odDisabled);
        if (defaultDrawing_) background();
        TRect inner = rect;
        inner.left += 2;
        if (!ComponentState().Contains(csDestroying)) OnDrawItem(this, c, index, inner, state);
        return;
    }
    // A row whose text is just "-" is drawn as a one-pixel separator across the middle, in the
    // font colour.
    if (text == u"-") {
        c.Font()->Assign(Font());
        const int mid = rect.top + rect.Height() / 2;
        FillRect(c, TRect{rect.left + 3, mid, rect.right - 3, mid + 1}, c.Font()->Color());
        return;
    }
    background();
    TRect box{rect.left + 2, rect.top, rect.right, rect.bottom};
    if (FontStyle() || ColorStyle()) {
        DrawFontOrColorItem(c, index, box);
    } else {
        // Image i belongs to item i; the text moves right by the image width plus 3.
        if (images_ && index >= 0 && index < images_->Count()) {
            images_->Draw(&c, box.left, rect.top, index);
            box.left += images_->Width() + 3;
        }
        // Wrapped text is drawn from the top; single lines are centred vertically.
        DrawText(c, text, box,
                 wordWrap_ ? DT_WORDBREAK | DT_NOPREFIX : DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // Themed selected rows already show their state, so they get no focus rect.
    if (current && (!themed || !selected)) DrawFocusRect(c, rect, clBlack);
}

namespace {

// An item that names no colour gets an empty frame rather than an error.
bool ItemColor(const String& item, TColor& color) {
    try {
        // ColorToRGB turns system colours such as clWindow into plain RGB for the fill.
        color = ColorToRGB(StringToColor(item));
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

}  // namespace

// `text` is the row from the text start on.
void TTeListBox::DrawFontOrColorItem(TCanvas& c, int index, TRect text) {
    const String item = items_->Get(index);
    const unsigned oneLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    TColor color = 0;
    switch (listStyle_) {
        case lbsFonts:
        case lbsFontSamples: {
            const auto pitch = reinterpret_cast<uintptr_t>(Valid(index) ? items_->Objects(index) : nullptr);
            // The TrueType glyph is centred in an 18-pixel slot, and the name starts 22 pixels in.
            // Font samples show the name in its own font.
            if ((pitch & kFontTrueType) && TrueTypeBmp)
                TrueTypeBmp->Draw(c, text.left + (18 - TrueTypeBmp->Width()) / 2,
                                  text.top + (text.Height() - TrueTypeBmp->Height()) / 2);
            text.left += 22;
            if (listStyle_ == lbsFontSamples) c.Font()->SetName(item);
            DrawText(c, Utf8ToWide(item), text, oneLine);
            break;
        }
        case lbsColors: {
            // The -2 undoes the indent DrawItem added, so the swatch fills the row 4 pixels in on
            // every side.
            const TRect swatch{text.left - 2 + 4, text.top + 4, text.right - 4, text.bottom - 4};
            if (ItemColor(item, color)) FillRect(c, swatch, color);
            DrawRect(c, swatch, clBlack);
            break;
        }
        default: {
            // A 20 by 14 swatch is centred vertically, and the name is drawn 24 pixels further on.
            const int top = text.top + (text.Height() - 14) / 2;
            const TRect swatch{text.left, top, text.left + 20, top + 14};
            if (ItemColor(item, color)) FillRect(c, swatch, color);
            DrawRect(c, swatch, clBlack);
            const size_t cl = item.find("cl");
            // When the text contains "cl", its first two characters are dropped, so "clRed" is
            // shown as "Red".
            const String name = cl == String::npos ? item : item.substr(std::min<size_t>(2, item.size()));
            text.left += 24;
            DrawText(c, Utf8ToWide(name), text, oneLine);
            break;
        }
    }
}

void TTeListBox::DrawCheckBox(TCanvas& c, int index, TRect rect) {
    const TCheckBoxState s = State(index);
    if (Themed()) {
        // Grayed maps to the theme's mixed glyph.
        const TteListGlyph g = s == cbChecked ? klgChecked : s == cbGrayed ? klgMixed : klgUnchecked;
        Theme()->ListDrawGlyph(klscListBox, c, ListItemInfo(TRect{}, klidsNormal), ListGlyphInfo(rect, g),
                               themeObject_);
        return;
    }
    // Classic: grayed shows as checked; the flat box trades the sunken ring
    // for a clWindow one round a tick, and a grey one inside.
    const bool hot = index == hotCheckBox_ && Enabled() && ItemEnabled(index);
    // A hot, enabled box always draws in the raised style, even in a flat list.
    const bool flat = flat_ && !hot;
    const unsigned checked = s == cbUnchecked ? 0u : unsigned{DFCS_CHECKED};
    TRect box = rect;
    if (!flat) {
        DrawFrameControl(c.Handle(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | checked);
        return;
    }
    // Only a checked flat box draws a tick, after which its outer ring is repainted in clWindow.
    if (checked) {
        DrawFrameControl(c.Handle(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | checked | DFCS_FLAT);
        DrawRect(c, rect, clWindow);
    }
    DrawRect(c, TRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, clGrayText);
}

}  // namespace tarvel
