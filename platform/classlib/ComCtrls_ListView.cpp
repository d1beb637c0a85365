// TListView with its columns and items.

#include <algorithm>

#include "platform/classlib/ComCtrlMessages.h"
#include "platform/classlib/ComCtrls_ListView.h"
#include "platform/classlib/ControlPaint.h"

namespace tarvel {

namespace {
// Virtual-key codes for the function keys are consecutive, so this gives F2.
constexpr UINT kVkF2 = VK_F1 + 1;
// Smallest width of an icon cell; CellSize widens it only for images wider than 59 pixels.
constexpr int kIconCellWidth = 75;
}  // namespace

// ---- columns -----------------------------------------------------------------------------------

void TListColumn::SetCaption(const String& caption) {
    caption_ = caption;
    // Every column change goes through ColumnsChanged, which makes the header sections match the
    // columns again and lays the view out.
    view_->ColumnsChanged();
}
void TListColumn::SetWidth(int w) {
    // Negative widths are stored as 0.
    width_ = std::max(0, w);
    view_->ColumnsChanged();
}
void TListColumn::SetAlignment(TAlignment a) {
    alignment_ = a;
    view_->ColumnsChanged();
}
int TListColumn::Index() const { return view_->Columns()->IndexOf(this); }

TListColumn* TListColumns::Add() {
    TListColumn* column = Append(new TListColumn(view_));
    view_->ColumnsChanged();
    return column;
}
void TListColumns::Delete(int index) {
    Remove(index);
    view_->ColumnsChanged();
}
void TListColumns::Clear() {
    RemoveAll();
    view_->ColumnsChanged();
}

// ---- items -----------------------------------------------------------------------------------

TListItem::TListItem(TListView* view) : view_(view), subItems_(std::make_unique<TStringList>()) {
    // Changes to the sub-items repaint the view, except in owner-data mode, where the only item is
    // the scratch one being filled by OnData.
    subItems_->OnChange = [this](TObject*) {
        if (!view_->ownerData_) view_->Invalidate();
    };
}
// Detaches the handler that holds this before subItems_ is destroyed along with the item.
TListItem::~TListItem() { subItems_->OnChange = nullptr; }

void TListItem::SetCaption(const String& caption) {
    caption_ = caption;
    // An owner-data item is being filled for a look; nothing changed.
    if (!view_->ownerData_) view_->ItemsChanged();
}
void TListItem::SetImageIndex(int i) {
    imageIndex_ = i;
    if (!view_->ownerData_) view_->Invalidate();
}
void TListItem::SetSelected(bool v) { view_->SetItemSelected(this, v); }
// Owner-data items report the index they were last filled for; stored items are found by a linear
// search.
int TListItem::Index() const { return view_->OwnerData() ? virtualIndex_ : view_->Items()->IndexOf(this); }
void TListItem::Delete() { view_->Items()->Delete(Index()); }
void TListItem::MakeVisible() { view_->ScrollIntoView(Index()); }
// ItemRect is in content coordinates; moving it by the area origin minus the scroll gives client
// coordinates.
TRect TListItem::DisplayRect() {
    TRect r = view_->ItemRect(Index());
    const TRect area = view_->ItemArea();
    r.Offset(area.left - view_->scrollX_, area.top - view_->scrollY_);
    return r;
}

void TListItem::EditCaption() {
    TListView* v = view_;
    if (v->readOnly_) return;
    bool allow = true;
    if (v->OnEditing) v->OnEditing(v, this, allow);
    if (!allow) return;
    MakeVisible();
    const TRect r = v->CaptionRect(Index());
    const int index = Index();
    // The index is captured, not the item. On commit the item is looked up again, and the edit is
    // dropped if the list has shrunk below that index. OnEdited may rewrite the text before it is
    // applied.
    v->editor_.Start(r, caption_, [v, index](bool cancelled, const String& typed) {
        if (cancelled || index >= v->Items()->Count()) return;
        TListItem* item = v->Items()->Item(index);
        String text = typed;
        if (v->OnEdited) v->OnEdited(v, item, text);
        item->SetCaption(text);
    });
}

// Insert clamps the index to 0..size, so an out-of-range index inserts at the front or the end.
TListItem* TListItems::Add() { return Insert(Count()); }

TListItem* TListItems::Insert(int index) {
    index = std::clamp(index, 0, static_cast<int>(items_.size()));
    items_.insert(items_.begin() + index, std::unique_ptr<TListItem>(new TListItem(view_)));
    TListItem* item = items_[static_cast<size_t>(index)].get();
    // Inside BeginUpdate the relayout waits for EndUpdate, but OnInsert is raised for every
    // insert.
    if (updating_ == 0) view_->ItemsChanged();
    view_->InsertItem(item);
    return item;
}

void TListView::InsertItem(TListItem* item) {
    if (OnInsert) OnInsert(this, item);
}

TListItem* TListItems::Item(int index) {
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    // The bounds check uses Count(), which in owner-data mode is the virtual count, not the stored
    // items.
    if (!view_->ownerData_) return items_[static_cast<size_t>(index)].get();
    // Owner data: one scratch item, filled afresh each time.
    if (!scratch_) scratch_.reset(new TListItem(view_));
    // With the change handler detached, OnData can fill the sub-items without repainting the view.
    scratch_->subItems_->OnChange = nullptr;
    scratch_->caption_.clear();
    scratch_->subItems_->Clear();
    scratch_->imageIndex_ = -1;
    scratch_->data_ = nullptr;
    scratch_->selected_ = view_->IsSelected(index);
    scratch_->virtualIndex_ = index;
    if (view_->OnData) view_->OnData(view_, scratch_.get());
    return scratch_.get();
}

int TListItems::Count() const { return view_->ownerData_ ? virtualCount_ : static_cast<int>(items_.size()); }

void TListItems::SetCount(int count) {
    virtualCount_ = std::max(0, count);
    // Negative counts become 0, and selected indexes at or past the new count are dropped.
    std::erase_if(view_->virtualSelection_, [&](int i) { return i >= virtualCount_; });
    view_->ItemsChanged();
}

void TListItems::Delete(int index) {
    // Only stored items can be deleted; in owner-data mode items_ is empty, so any index throws.
    if (index < 0 || index >= static_cast<int>(items_.size()))
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    items_.erase(items_.begin() + index);
    // A focus left past the end moves to the new last item; for example, with 5 items and focus on
    // 4, one deletion gives 3. Deleting the only item gives -1.
    if (view_->focused_ >= Count()) view_->focused_ = Count() - 1;
    if (updating_ == 0) view_->ItemsChanged();
}

void TListItems::Clear() {
    items_.clear();
    virtualCount_ = 0;
    view_->virtualSelection_.clear();
    // Clears both stored and virtual items together with selection, focus and anchor, so no index
    // outlives the items.
    view_->focused_ = view_->anchor_ = -1;
    view_->ItemsChanged();
}

void TListItems::EndUpdate() {
    // Calls can be nested and only the outermost end relayouts; a call with no update open does
    // nothing.
    if (updating_ > 0 && --updating_ == 0) view_->ItemsChanged();
}

int TListItems::IndexOf(const TListItem* item) const {
    // The scratch item used in owner-data mode has no slot, so no item is found.
    if (view_->ownerData_) return -1;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

// ---- TListView ------------------------------------------------------------------------------

void TListView::DeclareMessages(TMessageTable& t) {
    // Both scroll messages share one handler, which tells them apart by message id.
    t.Add<&TListView::WMGetDlgCode>(WM_GETDLGCODE);
    t.Add<&TListView::WMScroll>(WM_HSCROLL);
    t.Add<&TListView::WMScroll>(WM_VSCROLL);
}

TListView::TListView(TComponent* owner) : TCustomControl(owner) {
    ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    SetBounds(0, 0, 250, 150);
    SetTabStop(true);
    SetColor(clWindow);
    // The header is created hidden as a child; Layout decides whether it shows.
    header_ = new THeaderControl(this);
    header_->SetVisible(false);
    header_->SetParent(this);
    header_->OnSectionTrack = [this](THeaderControl*, THeaderSection* s, int width,
                                     THeaderControl::TSectionTrackState) {
        // The width is written directly, not through SetWidth, so ColumnsChanged does not push
        // values back into the section while it is being tracked. Sections beyond the column count
        // are ignored.
        if (s->Index() < columns_.Count()) columns_.Items(s->Index())->width_ = width;
        UpdateScrollBars();
        Invalidate();
    };
    header_->OnSectionClick = [this](THeaderControl*, THeaderSection* s) {
        // The parent is notified before OnColumnClick, and it is notified even when the section
        // has no matching column.
        NotifyParent(this, LVN_COLUMNCLICK);
        if (OnColumnClick && s->Index() < columns_.Count()) OnColumnClick(this, columns_.Items(s->Index()));
    };
    header_->OnSectionEndDrag = [this](TObject*) {
        Invalidate();
        if (OnColumnDragged) OnColumnDragged(this);
    };
}

TListView::~TListView() {
    // Clears the header handlers, which capture this view.
    header_->OnSectionTrack = nullptr;
    header_->OnSectionClick = nullptr;
    header_->OnSectionEndDrag = nullptr;
    OnData = nullptr;
}

void TListView::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateHandleDone() {
    // The scroll bars are attached only once a window exists; Layout then sets their ranges.
    bars_.Attach();
    Layout();
}

void TListView::WndProc(TMessage& m) {
    // bars_ gets the first chance at each message. When it takes one, default processing runs only
    // if bars_ calls the callback.
    if (bars_.HandleMessage(m, [this](TMessage& msg) { TCustomControl::WndProc(msg); })) return;
    TCustomControl::WndProc(m);
}

void TListView::SetViewStyle(TViewStyle style) {
    viewStyle_ = style;
    Layout();
}

void TListView::SetLargeImages(TCustomImageList* images) {
    largeImages_ = images;
    Layout();
}

void TListView::SetSmallImages(TCustomImageList* images) {
    smallImages_ = images;
    Layout();
}

void TListView::SetMultiSelect(bool v) {
    multiSelect_ = v;
    // Turning multi-select off keeps only the first selected item.
    if (!v) {
        TListItem* keep = Selected();
        ClearSelection();
        if (keep) SetItemSelected(keep, true);
    }
}

void TListView::SetShowColumnHeaders(bool v) {
    showColumnHeaders_ = v;
    Layout();
}

void TListView::SetOwnerData(bool v) {
    // Switching either way drops stored items, selections, focus and anchor, since indexes from
    // one mode mean nothing in the other.
    ownerData_ = v;
    items_.items_.clear();
    virtualSelection_.clear();
    focused_ = anchor_ = -1;
    Layout();
}

void TListView::SetSortType(TSortType t) {
    sortType_ = t;
    SortIfWanted();
}

TCustomImageList* TListView::ImagesForStyle() const {
    return viewStyle_ == vsIcon ? largeImages_ : smallImages_;
}

void TListView::ItemsChanged() {
    // Sorting comes before layout, so the new order is measured and drawn.
    SortIfWanted();
    Layout();
}

void TListView::ColumnsChanged() {
    // Column changes that arrive before the header exists are ignored.
    if (!header_) return;
    auto* sections = header_->Sections();
    while (sections->Count() > columns_.Count()) sections->Delete(sections->Count() - 1);
    while (sections->Count() < columns_.Count()) sections->Add();
    for (int i = 0; i < columns_.Count(); ++i) {
        TListColumn* c = columns_.Items(i);
        THeaderSection* s = sections->Items(i);
        // Only values that differ are set, since each section setter repaints the header.
        if (s->Text() != c->Caption()) s->SetText(c->Caption());
        if (s->Width() != c->Width()) s->SetWidth(c->Width());
        if (s->Alignment() != c->Alignment()) s->SetAlignment(c->Alignment());
    }
    Layout();
}

void TListView::SortIfWanted() {
    // Owner data is never sorted, because the items live with the owner.
    if (sortType_ != stNone && !ownerData_) AlphaSort();
}

bool TListView::CustomSort(const std::function<int(TListItem*, TListItem*)>& compare) {
    if (ownerData_) return false;
    auto& v = items_.items_;
    // A stable sort keeps items that compare equal in their current order; a negative compare
    // result means a comes first.
    std::stable_sort(v.begin(), v.end(),
                     [&](const auto& a, const auto& b) { return compare(a.get(), b.get()) < 0; });
    Invalidate();
    return true;
}

bool TListView::AlphaSort() {
    return CustomSort([this](TListItem* a, TListItem* b) {
        // OnCompare takes priority over the sort type; a handler that leaves result at 0 declares
        // the two items equal.
        if (OnCompare) {
            int result = 0;
            OnCompare(this, a, b, 0, result);
            return result;
        }
        // stData orders items by their Data() values; every other sort type compares captions
        // without regard to case.
        if (sortType_ == stData) return a->Data() < b->Data() ? -1 : a->Data() > b->Data() ? 1 : 0;
        return CompareText(a->Caption(), b->Caption());
    });
}

bool TListView::IsSelected(int index) {
    // Owner-data selection is a plain list of indexes, searched linearly; for stored items,
    // indexes out of range are not selected.
    if (ownerData_)
        return std::find(virtualSelection_.begin(), virtualSelection_.end(), index) !=
               virtualSelection_.end();
    return index >= 0 && index < items_.Count() && items_.items_[static_cast<size_t>(index)]->selected_;
}

void TListView::SetItemSelected(TListItem* item, bool v) {
    // Setting the value an item already has does nothing, so no notification is sent for it.
    if (!item || item->selected_ == v) return;
    // In single-select mode every other item is cleared first, and each of them raises its own
    // notifications.
    if (v && !multiSelect_) ClearSelection();
    item->selected_ = v;
    Invalidate();
    NotifyParent(this, LVN_ITEMCHANGED);
    if (OnSelectItem) OnSelectItem(this, item, v);
}

void TListView::ClearSelection() {
    // The owner-data selection is dropped at once, without per-item LVN_ITEMCHANGED or
    // OnSelectItem.
    if (ownerData_) {
        virtualSelection_.clear();
        Invalidate();
        return;
    }
    for (auto& it : items_.items_) SetItemSelected(it.get(), false);
}

// Returns the first selected item in index order; in owner-data mode this is the scratch item,
// filled for that index.
TListItem* TListView::Selected() {
    for (int i = 0; i < items_.Count(); ++i)
        if (IsSelected(i)) return items_.Item(i);
    return nullptr;
}

void TListView::SetSelected(TListItem* item) {
    ClearSelection();
    if (item) {
        SetItemSelected(item, true);
        // The item also becomes the focus and the anchor for later shift-selection.
        focused_ = anchor_ = item->Index();
    }
}

int TListView::ItemIndex() {
    for (int i = 0; i < items_.Count(); ++i)
        if (IsSelected(i)) return i;
    return -1;
}

void TListView::SetItemIndex(int index) {
    // An index out of range clears the selection rather than failing.
    if (index < 0 || index >= items_.Count()) {
        ClearSelection();
        return;
    }
    if (ownerData_) {
        // In owner-data mode the selection list is replaced directly, and no selection
        // notification is sent.
        virtualSelection_ = {index};
        focused_ = anchor_ = index;
        Invalidate();
        return;
    }
    SetSelected(items_.Item(index));
}

int TListView::SelCount() {
    int n = 0;
    for (int i = 0; i < items_.Count(); ++i)
        if (IsSelected(i)) ++n;
    return n;
}

TListItem* TListView::ItemFocused() {
    return focused_ >= 0 && focused_ < items_.Count() ? items_.Item(focused_) : nullptr;
}

// The ends may come in either order and both are included; the selection is replaced, not
// extended. Both ends are expected to be valid item indexes.
void TListView::SelectRange(int from, int to) {
    if (from > to) std::swap(from, to);
    ClearSelection();
    for (int i = from; i <= to; ++i) {
        if (ownerData_)
            virtualSelection_.push_back(i);
        else
            SetItemSelected(items_.Item(i), true);
    }
    Invalidate();
}

int TListView::FindCaption(int start, const String& value, bool partial, bool inclusive, bool wrap) {
    const int n = items_.Count();
    if (n == 0) return -1;
    start = std::clamp(start, 0, n - 1);
    // Worked example: with n = 5 and start 3, without inclusive and without wrap, only index 4 is
    // tried. With wrap, 4, 0, 1, 2 and 3 are tried in turn, so the start comes last. If start is
    // the last item and neither wrap nor inclusive is set, the span is 0.
    const int first = inclusive ? start : start + 1;
    const int span = wrap ? n : n - first;
    for (int k = 0; k < span; ++k) {
        const int i = (first + k) % n;
        if (!wrap && i < first) break;
        const String caption = items_.Item(i)->Caption();
        // A partial match is a prefix match without regard to case; a caption shorter than the
        // value never matches.
        const bool match = partial ? caption.size() >= value.size() &&
                                         CompareText(caption.substr(0, value.size()), value) == 0
                                   : CompareText(caption, value) == 0;
        if (match) return i;
    }
    return -1;
}

// ---- geometry ----------------------------------------------------------------------------------

int TListView::RowHeight() {
    // "Wg" measures both the ascender and the descender height; the row is also at least one pixel
    // taller than a small image.
    int h = MeasureText(Font(), "Wg", 0, false).cy + 3;
    if (smallImages_) h = std::max(h, smallImages_->Height() + 1);
    return h;
}

TSize TListView::CellSize() {
    const int textH = MeasureText(Font(), "Wg", 0, false).cy;
    switch (viewStyle_) {
        case vsIcon: {
            // Without a large image list the icon is taken as 32 by 32.
            const int ih = largeImages_ ? largeImages_->Height() : 32;
            const int iw = largeImages_ ? largeImages_->Width() : 32;
            return TSize{std::max(kIconCellWidth, iw + 16), ih + textH + 10};
        }
        case vsSmallIcon:
        case vsList: {
            // Owner-data captions would need OnData, so a fixed width of 120 is used instead of
            // measuring; otherwise the widest of the first 2000 captions is used, capped at 250,
            // and then the small image and 12 pixels of padding are added.
            int w = ownerData_ ? 120 : 40;
            for (int i = 0; i < (ownerData_ ? 0 : std::min(items_.Count(), 2000)); ++i)
                w = std::max(w, MeasureText(Font(), items_.Item(i)->Caption(), 0, false).cx);
            return TSize{std::min(w, 250) + (smallImages_ ? smallImages_->Width() + 4 : 0) + 12, RowHeight()};
        }
        case vsReport: {
            int w = 0;
            for (int i = 0; i < columns_.Count(); ++i) w += columns_.Items(i)->Width();
            return TSize{w, RowHeight()};
        }
    }
    return TSize{};
}

TRect TListView::ItemArea() {
    TRect r = ClientRect();
    // The header's height is left out only while the header shows.
    if (header_ && header_->Visible()) r.top += header_->Height();
    return r;
}

int TListView::ItemsPerLine() {
    const TSize cell = CellSize();
    const TRect area = ItemArea();
    // A list counts items down a column; the other styles count across a row. The result is at
    // least 1, so the divisions in ItemRect cannot be by zero.
    if (viewStyle_ == vsList) return std::max(1, area.Height() / std::max(1, cell.cy));
    return std::max(1, area.Width() / std::max(1, cell.cx));
}

TRect TListView::ItemRect(int index) {
    const TSize cell = CellSize();
    switch (viewStyle_) {
        // Report rows are at least as wide as the visible area, so selection bands reach the right
        // edge.
        case vsReport: return Bounds(0, index * cell.cy, std::max(cell.cx, ItemArea().Width()), cell.cy);
        case vsList: {
            const int perColumn = ItemsPerLine();
            // A list is laid out column by column; with 4 items per column, index 6 is in column
            // 1, row 2.
            return Bounds(index / perColumn * cell.cx, index % perColumn * cell.cy, cell.cx, cell.cy);
        }
        default: {
            const int perRow = ItemsPerLine();
            return Bounds(index % perRow * cell.cx, index / perRow * cell.cy, cell.cx, cell.cy);
        }
    }
}

TSize TListView::ContentSize() {
    const int n = items_.Count();
    // With no items the report is still as wide as its columns, so it can be scrolled sideways
    // under the header.
    if (n == 0) return viewStyle_ == vsReport ? TSize{CellSize().cx, 0} : TSize{};
    const TRect last = ItemRect(n - 1);
    switch (viewStyle_) {
        case vsReport: return TSize{CellSize().cx, last.bottom};
        // A list grows only sideways and the icon styles only downwards, so the other direction
        // gets no scroll range.
        case vsList: return TSize{last.right, 0};
        default: return TSize{0, last.bottom};
    }
}

std::vector<int> TListView::ColumnOrder() const {
    std::vector<int> order = header_ ? header_->SectionOrder() : std::vector<int>{};
    // The header's order is used only when its length matches the columns; otherwise, as between a
    // column change and the header update, the identity order is used.
    if (static_cast<int>(order.size()) != columns_.Count()) {
        order.resize(static_cast<size_t>(columns_.Count()));
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    }
    return order;
}

// Adds up the widths of the columns shown before this one; a column that is not in the order gets
// the total width.
int TListView::ColumnLeft(int column) {
    int x = 0;
    for (int c : ColumnOrder()) {
        if (c == column) break;
        x += columns_.Items(c)->Width();
    }
    return x;
}

TRect TListView::CaptionRect(int index) {
    TRect r = ItemRect(index);
    const TRect area = ItemArea();
    r.Offset(area.left - scrollX_, area.top - scrollY_);
    if (viewStyle_ == vsReport && columns_.Count() > 0) {
        // In the report the caption sits in column 0's cell, wherever the display order has put
        // that column.
        r.left += ColumnLeft(0);
        r.right = r.left + columns_.Items(0)->Width();
    }
    return r;
}

void TListView::Layout() {
    if (!header_) return;
    // The header shows only in the report style with column headers turned on.
    header_->SetVisible(viewStyle_ == vsReport && showColumnHeaders_);
    UpdateScrollBars();
    Invalidate();
}

void TListView::UpdateScrollBars() {
    // Setting the bars or the header bounds can resize the client, which leads back here through
    // Resize and Layout; the flag stops that re-entry.
    if (updatingBars_) return;
    updatingBars_ = true;
    // Showing one bar narrows the client, which may call for the other.
    for (int pass = 0; pass < 2; ++pass) {
        const bool shown[] = {bars_.Visible(SB_VERT), bars_.Visible(SB_HORZ)};
        if (header_->Visible()) header_->SetBounds(0, 0, ClientWidth(), RowHeight() + 2);
        const TRect area = ItemArea();
        const TSize content = ContentSize();
        scrollX_ = std::clamp(scrollX_, 0, std::max(0, content.cx - area.Width()));
        // The report's vertical bar counts rows, as its scroll requests do.
        const int unitY = viewStyle_ == vsReport ? RowHeight() : 1;
        const int rangeY = (content.cy + unitY - 1) / unitY;
        const int pageY = std::max(1, area.Height() / unitY);
        scrollY_ = std::clamp(scrollY_ / unitY, 0, std::max(0, rangeY - pageY)) * unitY;
        // Without a window only the clamping runs; both passes still happen, so the scroll values
        // are ready when the bars are attached.
        if (!HandleAllocated()) continue;
        SetViewScrollBar(bars_, SB_VERT, rangeY, pageY, scrollY_ / unitY);
        SetViewScrollBar(bars_, SB_HORZ, content.cx, area.Width(), scrollX_);
        // A second pass is needed only when the first pass showed or hid a bar, which changes the
        // client size.
        if (shown[0] == bars_.Visible(SB_VERT) && shown[1] == bars_.Visible(SB_HORZ)) break;
    }
    // The header shifts with the horizontal scroll, so the columns stay over their cells.
    header_->SetOffset(scrollX_);
    if (HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    updatingBars_ = false;
}

void TListView::Resize() {
    TCustomControl::Resize();
    Layout();
}

void TListView::ScrollIntoView(int index) {
    if (index < 0 || index >= items_.Count()) return;
    const TRect r = ItemRect(index);
    const TRect area = ItemArea();
    int x = scrollX_, y = scrollY_;
    // Only the direction the style runs in is moved, and only as far as needed.
    if (viewStyle_ == vsList) {
        if (r.left < x)
            x = r.left;
        else if (r.right > x + area.Width())
            x = r.right - area.Width();
    } else if (viewStyle_ == vsReport) {
        // Whole rows: the row lands at the top or as the last whole one.
        const int h = std::max(1, RowHeight());
        const int page = std::max(1, area.Height() / h);
        // Worked example: with h 17, page 3 and y 34 (top row 2), index 7 is at or past 2 + 3, so
        // y = (7 - 3 + 1) * 17 = 85, and rows 5, 6 and 7 show.
        if (index < y / h)
            y = index * h;
        else if (index >= y / h + page)
            y = (index - page + 1) * h;
    } else {
        if (r.top < y)
            y = r.top;
        else if (r.bottom > y + area.Height())
            y = r.bottom - area.Height();
    }
    ScrollTo(x, y);
}

void TListView::ScrollTo(int x, int y) {
    // No clamping is done here; UpdateScrollBars limits both values to the content.
    scrollX_ = x;
    scrollY_ = y;
    UpdateScrollBars();
    Invalidate();
}

void TListView::Scroll(int dx, int dy) {
    int64_t y = dy;
    if (viewStyle_ == vsReport) {
        // Whole rows, the nearest: half a row or more is a row.
        const int64_t h = std::max(1, RowHeight());
        // Worked example: with h 17, dy -25 gives (25 + 8) / 17 = 1 row up, and dy 8 gives 0, so
        // no move.
        const int64_t rows = (std::abs(y) + h / 2) / h;
        y = (y < 0 ? -rows : rows) * h;
    }
    // Any distance is taken; the view stops at its ends.
    constexpr int64_t kFar = 1 << 30;
    // The sums are formed in 64 bits and limited to ±2^30, so large steps cannot overflow int
    // before UpdateScrollBars clamps them.
    ScrollTo(static_cast<int>(std::clamp<int64_t>(int64_t{scrollX_} + dx, -kFar, kFar)),
             static_cast<int>(std::clamp<int64_t>(int64_t{scrollY_} + y, -kFar, kFar)));
}

void TListView::WMScroll(TMessage& m) {
    const bool vert = m.Msg == WM_VSCROLL;
    const bool rows = vert && viewStyle_ == vsReport;
    // The report's vertical bar counts rows, so one line is 1 and the position is turned back into
    // pixels below. Other vertical bars step by a cell height, and horizontal bars step by a row
    // height in pixels.
    const int line = rows ? 1 : vert ? CellSize().cy : RowHeight();
    const std::optional<int> pos =
        ScrollRequestPosition(bars_.Info(vert ? SB_VERT : SB_HORZ), m.WParam, line);
    // An empty result ends here, so neither a scroll nor OnScroll follows.
    if (!pos) return;
    if (vert)
        ScrollTo(scrollX_, *pos * (rows ? RowHeight() : 1));
    else
        ScrollTo(*pos, scrollY_);
    if (OnScroll) OnScroll(this);
}

int TListView::IndexAt(int x, int y) {
    const TRect area = ItemArea();
    if (!area.Contains(TPoint{x, y})) return -1;
    // Client coordinates become content coordinates by removing the area origin and adding the
    // scroll.
    const TPoint p{x - area.left + scrollX_, y - area.top + scrollY_};
    const TSize cell = CellSize();
    int index = -1;
    if (viewStyle_ == vsReport)
        index = p.y / std::max(1, cell.cy);
    else if (viewStyle_ == vsList)
        index = p.x / std::max(1, cell.cx) * ItemsPerLine() + p.y / std::max(1, cell.cy);
    else if (p.x < ItemsPerLine() * cell.cx)
        index = p.y / std::max(1, cell.cy) * ItemsPerLine() + p.x / std::max(1, cell.cx);
    // The last check rejects points that fall in gaps, such as past the last item of a list
    // column. For example, in a list with 4 per column and 100x17 cells, (150, 40) gives 1 * 4 + 2
    // = 6, which is kept only if item 6 exists and its rectangle holds the point.
    if (index < 0 || index >= items_.Count() || !ItemRect(index).Contains(p)) return -1;
    return index;
}

TListItem* TListView::GetItemAt(int x, int y) {
    const int index = IndexAt(x, y);
    return index < 0 ? nullptr : items_.Item(index);
}

TListItem* TListView::TopItem() {
    const TRect area = ItemArea();
    // Takes the item one pixel inside the area's top-left corner, so at most a part of it may be
    // in view.
    return GetItemAt(area.left + 1, area.top + 1);
}

// ---- painting ----------------------------------------------------------------------------------

void TListView::Paint() {
    HDC dc = Canvas()->Handle();
    FillColor(dc, ClientRect(), Color());
    const TRect area = ItemArea();
    int saved = SaveDC(dc);
    // Clipping to the item area keeps rows from painting over the header.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    TCustomImageList* images = ImagesForStyle();
    // With hideSelection_ set, the selection disappears when the view loses focus; when unfocused
    // but shown, it uses the button face colour with normal text.
    const bool showSel = Focused() || !hideSelection_;
    const TColor selBack = Focused() ? clHighlight : clBtnFace;
    const TColor selText = Focused() ? clHighlightText : Font()->Color();
    static const unsigned kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    const unsigned kCellFlags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    const bool report = viewStyle_ == vsReport;
    const std::vector<int> order = ColumnOrder();
    const int rowWidth = CellSize().cx;
    for (int i = 0; i < items_.Count(); ++i) {
        TRect r = ItemRect(i);
        r.Offset(area.left - scrollX_, area.top - scrollY_);
        if (r.bottom <= area.top) continue;
        // Rows below the area end the loop, except in a list, where later items come back to the
        // top in the next column.
        if (r.top >= area.bottom && viewStyle_ != vsList) break;
        if (r.left >= area.right || r.right <= area.left) continue;
        TListItem* item = items_.Item(i);
        const bool sel = IsSelected(i) && showSel;
        const TColor text = !Enabled() ? clGrayText : sel ? selText : Font()->Color();
        if (viewStyle_ == vsIcon) {
            const int iw = images ? images->Width() : 32, ih = images ? images->Height() : 32;
            if (images && item->ImageIndex() >= 0)
                images->Draw(Canvas(), r.left + (r.Width() - iw) / 2, r.top + 2, item->ImageIndex(),
                             Enabled());
            TRect t{r.left + 1, r.top + ih + 4, r.right - 1, r.bottom};
            if (sel) FillColor(dc, t, selBack);
            DrawCaption(dc, Font(), item->Caption(), t,
                        DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, text);
            // In the icon style the focus rectangle frames only the caption.
            if (i == focused_ && Focused()) DrawFocusRect(dc, t);
            continue;
        }
        // The caption's cell: the whole row outside the report, else column 0
        // wherever the display order put it.
        TRect cell = r;
        if (report && !order.empty()) {
            cell.left = r.left + ColumnLeft(0);
            cell.right = cell.left + columns_.Items(0)->Width();
        }
        int x = cell.left + 2;
        if (images) {
            if (item->ImageIndex() >= 0)
                images->Draw(Canvas(), x, r.top + (r.Height() - images->Height()) / 2, item->ImageIndex(),
                             Enabled());
            x += images->Width() + 2;
        }
        TRect t{x, r.top, cell.right, r.bottom};
        // Outside the report the text rectangle shrinks to the caption plus 6 pixels, so the
        // highlight fits the text.
        if (!report) t.right = std::min(t.right, x + MeasureText(Font(), item->Caption(), 0, false).cx + 6);
        TRect band = t;
        if (rowSelect_ && report)
            band = TRect{cell.left == r.left ? x : r.left, r.top, r.left + rowWidth, r.bottom};
        if (sel) FillColor(dc, band, selBack);
        const unsigned firstAlign =
            report && !order.empty() ? kAlign[columns_.Items(0)->Alignment()] : DT_LEFT;
        DrawCaption(dc, Font(), item->Caption(), InflatedRect(t, -2, 0), firstAlign | kCellFlags, text);
        if (report) {
            const TColor subText = (sel && rowSelect_) ? text : (Enabled() ? Font()->Color() : clGrayText);
            int cx = r.left;
            for (int col : order) {
                const int w = columns_.Items(col)->Width();
                if (col > 0) {
                    // Column c shows sub-item c - 1, or nothing when the item has fewer sub-items;
                    // column 0 is skipped because the caption is already drawn.
                    const String sub =
                        col - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(col - 1) : String();
                    DrawCaption(dc, Font(), sub, TRect{cx + 6, r.top, cx + w - 6, r.bottom},
                                kAlign[columns_.Items(col)->Alignment()] | kCellFlags, subText);
                }
                cx += w;
            }
        }
        if (i == focused_ && Focused()) DrawFocusRect(dc, band);
    }
    if (gridLines_ && report) {
        const int h = std::max(1, CellSize().cy);
        // Lines go on each row's last pixel, shifted by the scroll remainder; for example, with h
        // 17 and scrollY_ 20, the first line is at area.top + 13.
        for (int y = area.top - scrollY_ % h + h - 1; y < area.bottom; y += h)
            DrawLine(dc, area.left, y, area.right, y, cl3DLight);
        int x = area.left - scrollX_;
        for (int col : order) {
            x += columns_.Items(col)->Width();
            // Vertical lines mark the right edge of each column in display order.
            DrawLine(dc, x - 1, area.top, x - 1, area.bottom, cl3DLight);
        }
    }
    RestoreDC(dc, saved);
}

// ---- input -----------------------------------------------------------------------------------

void TListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (editor_.Active()) editor_.End(false);
    const int clicked = IndexAt(x, y);
    if (clicked < 0) {
        // A left click on empty space clears the selection; other buttons leave it as it is.
        if (button == mbLeft) ClearSelection();
        return;
    }
    if (multiSelect_ && shift.Contains(ssShift) && anchor_ >= 0) {
        SelectRange(anchor_, clicked);
    } else if (multiSelect_ && shift.Contains(ssCtrl)) {
        // In owner-data mode Ctrl toggles the index in the selection list directly, without
        // notifications.
        if (ownerData_) {
            auto it = std::find(virtualSelection_.begin(), virtualSelection_.end(), clicked);
            if (it == virtualSelection_.end())
                virtualSelection_.push_back(clicked);
            else
                virtualSelection_.erase(it);
        } else {
            TListItem* item = items_.Item(clicked);
            SetItemSelected(item, !item->Selected());
        }
        anchor_ = clicked;
    } else if (button == mbLeft || !IsSelected(clicked)) {
        SetItemIndex(clicked);
        anchor_ = clicked;
    }
    // The focus moves to the clicked item in every branch, even when the selection did not change.
    focused_ = clicked;
    Invalidate();
}

void TListView::KeyDown(WORD& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    // Left and Right scroll the report by a row height and are marked handled.
    if (viewStyle_ == vsReport && (key == VK_LEFT || key == VK_RIGHT)) {
        // The report has nothing sideways to select: the keys scroll it.
        Scroll(key == VK_LEFT ? -RowHeight() : RowHeight(), 0);
        key = 0;
        return;
    }
    const int n = items_.Count();
    if (n == 0) return;
    const int per = ItemsPerLine();
    const bool grid = viewStyle_ == vsIcon || viewStyle_ == vsSmallIcon;
    const bool list = viewStyle_ == vsList;
    int target = focused_;
    const int page = std::max(1, ItemArea().Height() / std::max(1, CellSize().cy));
    switch (key) {
        case VK_UP: target = focused_ - (grid ? per : 1); break;
        // Down with no focus goes to the first item; Up with no focus gives an index below 0.
        case VK_DOWN: target = focused_ < 0 ? 0 : focused_ + (grid ? per : 1); break;
        case VK_LEFT: target = focused_ - (list ? per : 1); break;
        case VK_RIGHT: target = focused_ + (list ? per : 1); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = n - 1; break;
        // A page is the number of whole cell heights in the area, counted as rows in the grid
        // styles.
        case VK_PRIOR: target = focused_ - page * (grid ? per : 1); break;
        case VK_NEXT: target = focused_ + page * (grid ? per : 1); break;
        // F2 opens the caption editor on the focused item, but never in owner-data mode.
        case kVkF2:
            if (!ownerData_ && focused_ >= 0) items_.Item(focused_)->EditCaption();
            key = 0;
            return;
        default: return;
    }
    key = 0;
    // The report stops at its first and last items; the other styles ignore moves that would leave
    // the items.
    if (viewStyle_ == vsReport && (target < 0 || target >= n)) target = std::clamp(target, 0, n - 1);
    if (target < 0 || target >= n) return;
    if (multiSelect_ && shift.Contains(ssShift) && anchor_ >= 0)
        SelectRange(anchor_, target);
    else {
        SetItemIndex(target);
        anchor_ = target;
    }
    focused_ = target;
    ScrollIntoView(target);
}

bool TListView::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    // A list runs sideways, a column a notch; the others three rows a notch.
    const int notches = -wheelDelta / WHEEL_DELTA;
    if (viewStyle_ == vsList)
        Scroll(notches * CellSize().cx, 0);
    else
        Scroll(0, notches * 3 * CellSize().cy);
    if (OnScroll) OnScroll(this);
    return true;
}

void TListView::DoEnter() {
    // The selection colours and the focus rectangle depend on focus, so entering and leaving both
    // repaint.
    Invalidate();
    TCustomControl::DoEnter();
}

void TListView::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}

// Asks the dialog manager to send arrow keys to the view.
void TListView::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS; }

String TListView::UiItemText(int index) { return items_.Item(index)->Caption(); }

TRect TListView::UiItemRect(int index) {
    // The item is scrolled into view first, so the rectangle refers to the new scroll position.
    ScrollIntoView(index);
    const TRect area = ItemArea();
    // The caption where it shows, else the row's part in view.
    TRect r = Intersect(CaptionRect(index), area);
    // When the caption cell is out of view, for example scrolled off sideways in the report, the
    // visible part of the row is used instead.
    if (r.IsEmpty()) r = Intersect(items_.Item(index)->DisplayRect(), area);
    return r;
}

}  // namespace tarvel
