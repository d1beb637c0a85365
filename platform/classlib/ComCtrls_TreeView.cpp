// TTreeNode, TTreeNodes and TTreeView.

#include "platform/classlib/ComCtrls_TreeView.h"

#include <algorithm>
#include <optional>

#include "platform/classlib/ComCtrlMessages.h"
#include "platform/classlib/ControlPaint.h"

namespace tarvel {

namespace {
// Side in pixels of the square expand/collapse button; ButtonRectOf centres a box this size on a
// point, so with 9 the box spans cx-4 to cx+5 and cy-4 to cy+5.
constexpr int kButtonBox = 9;
// Key code one past F1, i.e. F2; KeyDown uses it to start editing the selected node's label.
constexpr UINT kVkF2 = VK_F1 + 1;
}  // namespace

// ---- TTreeNode --------------------------------------------------------------------------------

TTreeNode::~TTreeNode() = default;

// A node reaches its view only through the collection that owns it, whose view_ is set when the
// collection is constructed.
TTreeView* TTreeNode::TreeView() const { return owner_->view_; }

// Every property setter funnels through here; while the collection's updating_ count is above zero
// the refresh is skipped, and the outermost EndUpdate does one instead.
void TTreeNode::Changed() {
    if (owner_->updating_ == 0) TreeView()->NodesChanged();
}

void TTreeNode::SetText(const String& text) {
    text_ = text;
    // -1 marks the cached label width stale so LabelWidth measures the new text the next time it
    // is needed.
    textWidth_ = -1;
    Changed();
}
void TTreeNode::SetImageIndex(int i) {
    imageIndex_ = i;
    Changed();
}
void TTreeNode::SetSelectedIndex(int i) {
    selectedIndex_ = i;
    Changed();
}
void TTreeNode::SetOverlayIndex(int i) {
    overlayIndex_ = i;
    Changed();
}
void TTreeNode::SetStateIndex(int i) {
    stateIndex_ = i;
    Changed();
}
void TTreeNode::SetHasChildren(bool v) {
    hasChildren_ = v;
    Changed();
}

// Bounds-checked child access: an index outside 0..Count()-1 throws EListError rather than reading
// past the vector.
TTreeNode* TTreeNode::Item(int index) const {
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return children_[static_cast<size_t>(index)].get();
}

// Position among the parent's children, found by a linear scan; the hidden root, which has no
// parent, answers -1.
int TTreeNode::Index() const {
    if (!parent_) return -1;
    const auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return -1;
}

// Depth counted below the hidden root: a top-level node has only the root above it and gets 0, its
// child 1, and the root itself -1.
int TTreeNode::Level() const {
    int level = -1;
    for (const TTreeNode* p = parent_; p; p = p->parent_) ++level;
    return level;
}

// Position in a full preorder walk with collapsed branches included; for top-level A (child A1)
// and B this gives A=0, A1=1, B=2. Each call walks from the start.
int TTreeNode::AbsoluteIndex() const {
    int i = 0;
    for (TTreeNode* n = owner_->GetFirstNode(); n; n = n->GetNext(), ++i)
        if (n == this) return i;
    return -1;
}

// Index() is -1 for the root, which keeps parent_ from being read when there is no parent.
TTreeNode* TTreeNode::GetNextSibling() const {
    const int i = Index();
    return (i >= 0 && i + 1 < parent_->Count()) ? parent_->Item(i + 1) : nullptr;
}

// i > 0 rules out both the first child and the root, whose index is -1.
TTreeNode* TTreeNode::GetPrevSibling() const {
    const int i = Index();
    return i > 0 ? parent_->Item(i - 1) : nullptr;
}

// Preorder successor regardless of expansion: first child if any, else the next sibling of this
// node or of the nearest ancestor that has one; the climb stops below the root, so the last node
// in preorder gets null.
TTreeNode* TTreeNode::GetNext() const {
    if (!children_.empty()) return children_.front().get();
    for (const TTreeNode* n = this; n && n->parent_; n = n->parent_)
        if (TTreeNode* s = n->GetNextSibling()) return s;
    return nullptr;
}

// Visible here means every ancestor below the hidden root is expanded; the scroll position plays
// no part.
bool TTreeNode::IsVisible() const {
    for (const TTreeNode* p = parent_; p && p->parent_; p = p->parent_)
        if (!p->expanded_) return false;
    return true;
}

// Goes through the view so OnExpanding/OnCollapsing can refuse it and the row cache is rebuilt.
void TTreeNode::SetExpanded(bool v) { TreeView()->ExpandNode(this, v); }

// The node is expanded before its children; children are visited even when this node's expansion
// was refused or found no children.
void TTreeNode::Expand(bool recurse) {
    TreeView()->ExpandNode(this, true);
    if (recurse)
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->Expand(true);
}

// Children collapse before the node, so when each step is allowed a selection deep in the branch
// is pulled up level by level by ExpandNode until it rests on this node.
void TTreeNode::Collapse(bool recurse) {
    if (recurse)
        for (auto& c : children_) c->Collapse(true);
    TreeView()->ExpandNode(this, false);
}

// Selection is one pointer held by the view; nodes carry no flag of their own.
bool TTreeNode::Selected() const { return TreeView()->selected_ == this; }

// Clearing only takes effect when this node holds the selection; otherwise another node's
// selection stays.
void TTreeNode::SetSelected(bool v) {
    if (v)
        TreeView()->SetSelected(this);
    else if (Selected())
        TreeView()->SetSelected(nullptr);
}

// Expands each collapsed ancestor (OnExpanding may refuse), then scrolls to the row; if a branch
// stays shut RowOf gives -1 and ScrollIntoView ignores it.
void TTreeNode::MakeVisible() {
    for (TTreeNode* p = parent_; p && p->parent_; p = p->parent_)
        if (!p->expanded_) TreeView()->ExpandNode(p, true);
    TreeView()->ScrollIntoView(TreeView()->RowOf(this));
}

void TTreeNode::EditText() { TreeView()->StartEditing(this); }

void TTreeNode::Delete() { owner_->Delete(this); }

// Deleting from the back keeps each Delete removing the vector's last element, so the loop ends
// exactly when it is empty; each child's own subtree goes first inside Delete.
void TTreeNode::DeleteChildren() {
    while (!children_.empty()) owner_->Delete(children_.back().get());
}

// Comparer precedence: the given function, then the view's OnCompare, then case-insensitive text
// order; stable_sort keeps equal nodes in their previous order. The result is always true.
bool TTreeNode::CustomSort(const std::function<int(TTreeNode*, TTreeNode*)>& compare, bool recurse) {
    TTreeView* view = TreeView();
    auto cmp = [&](TTreeNode* a, TTreeNode* b) {
        if (compare) return compare(a, b);
        if (view->OnCompare) {
            int result = 0;
            // OnCompare receives 0 as its fourth argument; if the handler leaves result alone the
            // pair counts as equal.
            view->OnCompare(view, a, b, 0, result);
            return result;
        }
        return CompareText(a->Text(), b->Text());
    };
    std::stable_sort(children_.begin(), children_.end(),
                     [&](const std::unique_ptr<TTreeNode>& a, const std::unique_ptr<TTreeNode>& b) {
                         // stable_sort needs a strict less-than, so only a negative comparer
                         // result puts a before b.
                         return cmp(a.get(), b.get()) < 0;
                     });
    if (recurse)
        for (auto& c : children_) c->CustomSort(compare, true);
    // One Changed for this level after the reorder makes the row cache rebuild with the new order.
    Changed();
    return true;
}

// Client coordinates for the node's row relative to topRow_; a row off the page, or a hidden node
// (RowOf -1), gives an empty rect. The full rect spans the client width, e.g. row 2 with height 18
// covers y 36..54.
TRect TTreeNode::DisplayRect(bool textOnly) {
    TTreeView* view = TreeView();
    const int row = view->RowOf(this) - view->topRow_;
    if (row < 0 || row >= view->VisibleRowCount()) return TRect{};
    if (textOnly) return view->TextRectOf(this, row);
    const int h = view->ItemHeight();
    return TRect{0, row * h, view->ClientWidth(), (row + 1) * h};
}

// ---- TTreeNodes -------------------------------------------------------------------------------

TTreeNodes::TTreeNodes(TTreeView* view) : view_(view), root_(new TTreeNode(this)) { root_->expanded_ = true; }

TTreeNodes::~TTreeNodes() = default;

// Creates a child of parent, which must not be null; the index is clamped to 0..Count, so 10 with
// three children appends at 3 and -1 inserts first. The returned pointer stays owned by parent's
// children_.
TTreeNode* TTreeNodes::InsertAt(TTreeNode* parent, int index, const String& text) {
    auto node = std::unique_ptr<TTreeNode>(new TTreeNode(this));
    node->parent_ = parent;
    node->text_ = text;
    TTreeNode* raw = node.get();
    index = std::clamp(index, 0, parent->Count());
    parent->children_.insert(parent->children_.begin() + index, std::move(node));
    // Same rule as Changed(): inserts inside BeginUpdate/EndUpdate coalesce into one refresh.
    if (updating_ == 0) view_->NodesChanged();
    return raw;
}

// Appends after the last child of sibling's parent, not right after sibling; null means the top
// level.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const String& text) {
    TTreeNode* parent = sibling ? sibling->parent_ : root_.get();
    return InsertAt(parent, parent->Count(), text);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const String& text) {
    return InsertAt(sibling ? sibling->parent_ : root_.get(), 0, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const String& text) {
    TTreeNode* p = parent ? parent : root_.get();
    return InsertAt(p, p->Count(), text);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const String& text) {
    return InsertAt(parent ? parent : root_.get(), 0, text);
}

// Takes sibling's current index, so the new node lands before it and sibling moves one place
// right.
TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const String& text) {
    if (!sibling) return Add(nullptr, text);
    return InsertAt(sibling->parent_, sibling->Index(), text);
}

// Ignores null, the hidden root and nodes of another collection. Children go first, so OnDeletion
// fires for descendants before their parent, and the view drops its pointers to each node before
// it is freed.
void TTreeNodes::Delete(TTreeNode* node) {
    if (!node || node == root_.get() || node->owner_ != this) return;
    node->DeleteChildren();
    view_->NodeRemoving(node);
    auto& siblings = node->parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == node; });
    if (it == siblings.end()) return;
    // Moving the node out before erase keeps it alive until the function returns, after
    // NodesChanged has run.
    std::unique_ptr<TTreeNode> gone = std::move(*it);
    siblings.erase(it);
    if (updating_ == 0) view_->NodesChanged();
}

// The update bracket makes deleting N top-level nodes cost one NodesChanged at the end rather than
// one per node.
void TTreeNodes::Clear() {
    BeginUpdate();
    while (root_->Count() > 0) Delete(root_->GetLastChild());
    EndUpdate();
}

// Counts every node except the root, collapsed branches included, with a full preorder walk on
// each call.
int TTreeNodes::Count() const {
    int n = 0;
    for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext()) ++n;
    return n;
}

// Preorder index as in AbsoluteIndex; a bad index throws only after the whole tree has been
// walked.
TTreeNode* TTreeNodes::Item(int index) const {
    int i = 0;
    for (TTreeNode* p = GetFirstNode(); p; p = p->GetNext(), ++i)
        if (i == index) return p;
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

// The count never drops below zero; only the call that brings it to zero refreshes the view.
void TTreeNodes::EndUpdate() {
    if (updating_ > 0 && --updating_ == 0) view_->NodesChanged();
}

// ---- TTreeView --------------------------------------------------------------------------------

void TTreeView::DeclareMessages(TMessageTable& t) {
    t.Add<&TTreeView::WMGetDlgCode>(WM_GETDLGCODE);
    // Both scroll messages share one handler, which tells them apart by m.Msg.
    t.Add<&TTreeView::WMScroll>(WM_HSCROLL);
    t.Add<&TTreeView::WMScroll>(WM_VSCROLL);
    t.Add<&TTreeView::CMFontChangedTree>(CM_FONTCHANGED);
}

// The collection, and so the hidden root, exists before the constructor body runs.
TTreeView::TTreeView(TComponent* owner) : TCustomControl(owner), items_(std::make_unique<TTreeNodes>(this)) {
    ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
}

// Handlers and the view's node pointers are cleared before the tree is freed, so nothing left
// refers to a destroyed node.
TTreeView::~TTreeView() {
    OnDeletion = nullptr;
    editing_ = nullptr;
    selected_ = nullptr;
    items_->updating_ = 1;  // no repaint while the nodes go
    items_.reset();
}

void TTreeView::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

// The bars are attached once the window exists, then sized to the current rows and widths.
void TTreeView::CreateHandleDone() {
    bars_.Attach();
    UpdateScrollBar();
}

void TTreeView::WndProc(TMessage& m) {
    // The bar helper sees each message first and may pass it to the base WndProc itself through
    // the lambda; a handled message is not passed again.
    if (bars_.HandleMessage(m, [this](TMessage& msg) { TCustomControl::WndProc(msg); })) return;
    TCustomControl::WndProc(m);
}

// Image width shifts labels and image height can raise the row height, so rows, bars and paint are
// redone.
void TTreeView::SetImages(TCustomImageList* images) {
    images_ = images;
    NodesChanged();
}

void TTreeView::SetStateImages(TCustomImageList* images) {
    stateImages_ = images;
    NodesChanged();
}

// Row height is the taller of the text height measured on "Wg" plus 2 and each image list's height
// plus 1; text 16 with 20-pixel images gives 21. Measured on every call.
int TTreeView::ItemHeight() {
    int h = MeasureText(Font(), "Wg", 0, false).cy + 2;
    if (images_) h = std::max(h, images_->Height() + 1);
    if (stateImages_) h = std::max(h, stateImages_->Height() + 1);
    return h;
}

// The cache flag is cleared first; with no collection nothing else is done.
void TTreeView::NodesChanged() {
    rowsValid_ = false;
    if (!items_) return;
    UpdateScrollBar();
    Invalidate();
}

// Shown rows, cached: a preorder walk that enters only expanded nodes, e.g. A (expanded, child A1)
// and B (collapsed, child B1) give A, A1, B. A rebuild invalidates earlier references to the
// vector's contents.
const std::vector<TTreeNode*>& TTreeView::Rows() {
    if (rowsValid_) return rows_;
    rows_.clear();
    std::function<void(TTreeNode*)> walk = [&](TTreeNode* parent) {
        for (auto& c : parent->children_) {
            rows_.push_back(c.get());
            if (c->expanded_) walk(c.get());
        }
    };
    walk(items_->root_.get());
    rowsValid_ = true;
    return rows_;
}

// Linear search; -1 for a node with a collapsed ancestor or one already removed.
int TTreeView::RowOf(const TTreeNode* node) {
    const auto& rows = Rows();
    auto it = std::find(rows.begin(), rows.end(), node);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// Whole rows only, at least one, so a client shorter than a row still counts a page of one; height
// 100 with rows of 18 gives 5.
int TTreeView::VisibleRowCount() { return std::max(1, ClientHeight() / std::max(1, ItemHeight())); }

// Right edge of the widest shown label, unscrolled; this is the horizontal scroll range.
int TTreeView::ContentWidth() {
    int w = 0;
    for (TTreeNode* n : Rows()) w = std::max(w, LabelLeft(n) + LabelWidth(n));
    return w;
}

// Cached widths are dropped for every node, shown or not, since all were measured with the old
// font.
void TTreeView::CMFontChangedTree(TMessage& m) {
    if (items_)
        for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNext()) n->textWidth_ = -1;
    TWinControl::CMFontChangedWin(m);
    NodesChanged();
}

// updatingBars_ blocks re-entry, as showing a bar resizes the client and Resize comes back here.
// Clamping runs even without a window: 30 rows with a page of 10 keep topRow_ within 0..20.
void TTreeView::UpdateScrollBar() {
    if (!items_ || updatingBars_) return;
    updatingBars_ = true;
    const int rows = static_cast<int>(Rows().size());
    const int width = ContentWidth();
    // Showing one bar narrows the client, which may call for the other.
    for (int pass = 0; pass < 2; ++pass) {
        // Visibility before this pass; if neither bar changed, the client size is settled and the
        // loop stops, else one more pass measures the new client.
        const bool shown[] = {bars_.Visible(SB_VERT), bars_.Visible(SB_HORZ)};
        const int page = VisibleRowCount();
        topRow_ = std::clamp(topRow_, 0, std::max(0, rows - page));
        scrollX_ = std::clamp(scrollX_, 0, std::max(0, width - ClientWidth()));
        // Without a window only the clamping is done; CreateHandleDone sets the bars later.
        if (!HandleAllocated()) continue;
        SetViewScrollBar(bars_, SB_VERT, rows, page, topRow_);
        SetViewScrollBar(bars_, SB_HORZ, width, ClientWidth(), scrollX_);
        if (shown[0] == bars_.Visible(SB_VERT) && shown[1] == bars_.Visible(SB_HORZ)) break;
    }
    // The frame is redrawn too, as the bars sit outside the client area.
    if (HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    updatingBars_ = false;
}

// Range checking is left to UpdateScrollBar, which clamps scrollX_ to 0..ContentWidth-ClientWidth.
void TTreeView::ScrollToX(int x) {
    scrollX_ = x;
    UpdateScrollBar();
    Invalidate();
}

// Vertical positions count rows with a line step of one; horizontal positions are pixels with a
// line step of one row height. No position means nothing moves.
void TTreeView::WMScroll(TMessage& m) {
    const bool vert = m.Msg == WM_VSCROLL;
    const std::optional<int> pos =
        ScrollRequestPosition(bars_.Info(vert ? SB_VERT : SB_HORZ), m.WParam, vert ? 1 : ItemHeight());
    if (!pos) return;
    if (vert) {
        topRow_ = *pos;
        UpdateScrollBar();
        Invalidate();
    } else {
        ScrollToX(*pos);
    }
}

void TTreeView::Resize() {
    TCustomControl::Resize();
    UpdateScrollBar();
}

// Minimal scroll: a row above the page becomes the top, one below becomes the bottom; page 10,
// topRow_ 5, row 20 gives topRow_ 11. Negative rows are ignored.
void TTreeView::ScrollIntoView(int row) {
    if (row < 0) return;
    const int page = VisibleRowCount();
    if (row < topRow_)
        topRow_ = row;
    else if (row >= topRow_ + page)
        topRow_ = row - page + 1;
    UpdateScrollBar();
    Invalidate();
}

// Being const it cannot rebuild the cache, so right after a change it answers null until rows are
// next built.
TTreeNode* TTreeView::TopItem() const {
    return topRow_ < static_cast<int>(rows_.size()) && rowsValid_ ? rows_[static_cast<size_t>(topRow_)]
                                                                  : nullptr;
}

// A node not among the shown rows is ignored; near the end UpdateScrollBar may clamp so the node
// is not the top row.
void TTreeView::SetTopItem(TTreeNode* node) {
    const int row = RowOf(node);
    if (row < 0) return;
    topRow_ = row;
    UpdateScrollBar();
    Invalidate();
}

bool TTreeView::CanExpand(TTreeNode* node) {
    bool allow = true;
    if (OnExpanding) OnExpanding(this, node, allow);
    return allow;
}

bool TTreeView::CanChange(TTreeNode* node) {
    bool allow = true;
    if (OnChanging) OnChanging(this, node, allow);
    return allow;
}

// Notification only; the node itself is removed by TTreeNodes::Delete.
void TTreeView::Delete(TTreeNode* node) {
    if (OnDeletion) OnDeletion(this, node);
}

// OnEdited may rewrite the text; the result is always true, so the edit is applied.
bool TTreeView::Edit(TTreeNode* node, String& text) {
    if (OnEdited) OnEdited(this, node, text);
    return true;
}

// Runs for each node before it is freed. editing_ is cleared before the editor is cancelled so its
// callback finds no node; the selection is dropped without OnChanging or OnChange.
void TTreeView::NodeRemoving(TTreeNode* node) {
    Delete(node);
    if (editing_ == node) {
        editing_ = nullptr;
        EndEditing(true);
    }
    if (selected_ == node) selected_ = nullptr;
    rowsValid_ = false;
}

// Reselecting the same node does nothing and OnChanging can refuse. The new node is expanded into
// view, then the parent gets TVN_SELCHANGED before OnChange runs.
void TTreeView::SetSelected(TTreeNode* node) {
    if (node == selected_) return;
    if (!CanChange(node)) return;
    selected_ = node;
    if (node) node->MakeVisible();
    Invalidate();
    NotifyParent(this, TVN_SELCHANGED);
    if (OnChange) OnChange(this, node);
}

// True only when the state changed. Expanding a childless node still runs OnExpanding first, where
// children can be added; if none come, the button is dropped and false returned.
bool TTreeView::ExpandNode(TTreeNode* node, bool expand) {
    if (!node || node->expanded_ == expand) return false;
    bool allow = true;
    if (expand) {
        allow = CanExpand(node);
    } else if (OnCollapsing) {
        OnCollapsing(this, node, allow);
    }
    if (!allow) return false;
    if (expand && node->children_.empty()) {
        // Nothing came on expanding: the button goes.
        node->hasChildren_ = false;
        NodesChanged();
        return false;
    }
    node->expanded_ = expand;
    // Only a selection strictly below the collapsed node moves; it is set directly, skipping
    // OnChanging, and OnChange reports it.
    if (!expand && selected_ && selected_ != node) {
        // A selection inside a collapsed branch moves up to it.
        for (TTreeNode* p = selected_->parent_; p; p = p->parent_)
            if (p == node) {
                selected_ = node;
                if (OnChange) OnChange(this, node);
                break;
            }
    }
    NodesChanged();
    NotifyParent(this, TVN_ITEMEXPANDED);
    if (expand && OnExpanded) OnExpanded(this, node);
    if (!expand && OnCollapsed) OnCollapsed(this, node);
    return true;
}

// node must not be null here: expanded_ is read before ExpandNode's null check.
bool TTreeView::ToggleNode(TTreeNode* node) { return ExpandNode(node, !node->expanded_); }

// Walks top-level nodes through siblings; each Expand(true) covers that node's subtree.
void TTreeView::FullExpand() {
    for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNextSibling()) n->Expand(true);
}

void TTreeView::FullCollapse() {
    for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNextSibling()) n->Collapse(true);
}

// One indent per level plus one more when root lines are shown; indent 19 at level 1 with
// showRoot_ gives 38.
int TTreeView::NodeIndentX(const TTreeNode* node) const {
    return (node->Level() + (showRoot_ ? 1 : 0)) * indent_;
}

// Centred half an indent left of the node's indent, in the column its line is drawn, and mid-row;
// indent 19, level 0, showRoot_ and no scroll put cx at 19-9 = 10.
TRect TTreeView::ButtonRectOf(const TTreeNode* node, int row) {
    const int h = ItemHeight();
    const int cx = NodeIndentX(node) - indent_ / 2 - scrollX_, cy = row * h + h / 2;
    return TRect{cx - kButtonBox / 2, cy - kButtonBox / 2, cx - kButtonBox / 2 + kButtonBox,
                 cy - kButtonBox / 2 + kButtonBox};
}

// Unscrolled label start: indent plus 2, plus each image list's width and a 1-pixel gap; RowParts
// places the images to match.
int TTreeView::LabelLeft(const TTreeNode* node) const {
    int x = NodeIndentX(node) + 2;
    if (stateImages_) x += stateImages_->Width() + 1;
    if (images_) x += images_->Width() + 1;
    return x;
}

// Measured once per text or font change; the 4 extra pixels pad the label.
int TTreeView::LabelWidth(TTreeNode* node) {
    if (node->textWidth_ < 0) node->textWidth_ = MeasureText(Font(), node->Text(), 0, false).cx + 4;
    return node->textWidth_;
}

// Client rects of one row's parts, row relative to topRow_; a missing image list gives a
// zero-width rect at the running x so the later parts still line up.
TTreeView::TRowParts TTreeView::RowParts(TTreeNode* node, int row) {
    const int h = ItemHeight();
    TRowParts parts;
    parts.button = ButtonRectOf(node, row);
    // State image, image and label follow the indent left to right.
    int x = NodeIndentX(node) - scrollX_ + 1;
    auto place = [&](TCustomImageList* images) {
        if (!images) return TRect{x, row * h, x, (row + 1) * h};
        // The image is centred vertically in the row.
        const TRect r = Bounds(x, row * h + (h - images->Height()) / 2, images->Width(), images->Height());
        x += images->Width() + 1;
        return r;
    };
    parts.state = place(stateImages_);
    parts.icon = place(images_);
    const int left = LabelLeft(node) - scrollX_;
    parts.text = TRect{left, row * h, left + LabelWidth(node), (row + 1) * h};
    return parts;
}

// x is ignored, so any point on a row's line, indent included, finds its node. Row is topRow_ + y
// / h: y 40, h 18, topRow_ 3 gives row 5; past the last row gives null.
TTreeNode* TTreeView::GetNodeAt(int x, int y) {
    (void)x;
    const int h = ItemHeight();
    if (y < 0) return nullptr;
    const int row = topRow_ + y / h;
    const auto& rows = Rows();
    return row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : nullptr;
}

// Points outside the client get only positional flags. Inside, the tests run button (with 2 pixels
// of slack), state image, icon, label; the rest is indent to the label's left and right beyond it.
THitTests TTreeView::GetHitTestInfoAt(int x, int y) {
    THitTests hits;
    if (y < 0) hits.Include(htAbove);
    if (y >= ClientHeight()) hits.Include(htBelow);
    if (x < 0) hits.Include(htToLeft);
    if (x >= ClientWidth()) hits.Include(htToRight);
    if (!hits.Empty()) return hits;
    TTreeNode* node = GetNodeAt(x, y);
    if (!node) return THitTests{htNowhere};
    const TRowParts parts = RowParts(node, RowOf(node) - topRow_);
    const TPoint p{x, y};
    if (showButtons_ && node->HasChildren() && InflatedRect(parts.button, 2, 2).Contains(p))
        return THitTests{htOnButton};
    if (stateImages_ && node->stateIndex_ >= 0 && x >= parts.state.left && x < parts.state.right)
        return THitTests{htOnItem, htOnStateIcon};
    if (images_ && x >= parts.icon.left && x < parts.icon.right) return THitTests{htOnItem, htOnIcon};
    if (x >= parts.text.left && x < parts.text.right) return THitTests{htOnItem, htOnLabel};
    return THitTests{x < parts.text.left ? htOnIndent : htOnRight};
}

void TTreeView::Paint() {
    HDC dc = Canvas()->Handle();
    const TRect c = ClientRect();
    FillColor(dc, c, Color());
    const auto& rows = Rows();
    const int h = ItemHeight();
    // One extra row so a partly shown row at the bottom is drawn too.
    const int page = VisibleRowCount() + 1;
    const COLORREF gray = ColorToColorRef(clGray);
    auto lineX = [&](const TTreeNode* n) { return NodeIndentX(n) - indent_ / 2 - scrollX_; };
    for (int i = 0; i < page && topRow_ + i < static_cast<int>(rows.size()); ++i) {
        TTreeNode* n = rows[static_cast<size_t>(topRow_ + i)];
        const int cy = i * h + h / 2;
        if (showLines_) {
            // Dotted lines: across to the node, and down the parent columns
            // that still have siblings to come.
            const int x = lineX(n);
            // A stub runs from the parent's column half an indent right; the vertical part starts
            // mid-row for the very first top-level node and stops mid-row for a last sibling,
            // forming an L.
            if (n->Level() > 0 || showRoot_) {
                for (int px = x; px < x + indent_ / 2; px += 2) SetPixel(dc, px, cy, gray);
                const bool last = !n->GetNextSibling();
                const bool first = !n->GetPrevSibling() && !n->parent_->parent_;
                for (int py = first ? cy : i * h; py < (last ? cy : (i + 1) * h); py += 2)
                    SetPixel(dc, x, py, gray);
            }
            // Each ancestor below the root that still has a later sibling keeps its column running
            // through this row; top-level columns are skipped when root lines are hidden.
            for (TTreeNode* p = n->parent_; p && p->parent_; p = p->parent_) {
                if (!p->GetNextSibling() || (p->Level() == 0 && !showRoot_)) continue;
                const int px = lineX(p);
                for (int py = i * h; py < (i + 1) * h; py += 2) SetPixel(dc, px, py, gray);
            }
        }
        const TRowParts parts = RowParts(n, i);
        // The minus stroke is always drawn; the vertical stroke, making a plus, only when
        // collapsed.
        if (showButtons_ && n->HasChildren() && (n->Level() > 0 || showRoot_)) {
            const TRect b = parts.button;
            FillColor(dc, b, clWindow);
            FrameColor(dc, b, clGray);
            const int mx = b.left + kButtonBox / 2, my = b.top + kButtonBox / 2;
            DrawLine(dc, b.left + 2, my, b.right - 2, my, clWindowText);
            if (!n->expanded_) DrawLine(dc, mx, b.top + 2, mx, b.bottom - 2, clWindowText);
        }
        if (stateImages_ && n->stateIndex_ >= 0)
            stateImages_->Draw(Canvas(), parts.state.left, parts.state.top, n->stateIndex_, Enabled());
        if (images_) {
            // Handlers may set indexes right before drawing; the selected image replaces the
            // normal one only for the selected node and only when set.
            AskImages(n);
            const int image = n == selected_ && n->selectedIndex_ >= 0 ? n->selectedIndex_ : n->imageIndex_;
            if (image >= 0) images_->Draw(Canvas(), parts.icon.left, parts.icon.top, image, Enabled());
            if (n->overlayIndex_ >= 0)
                images_->Draw(Canvas(), parts.icon.left, parts.icon.top, n->overlayIndex_, Enabled());
        }
        const TRect t = parts.text;
        TColor text = Enabled() ? Font()->Color() : clGrayText;
        // Focused, the label gets the highlight colour; unfocused it gets button face unless
        // hideSelection_ hides it.
        if (n == selected_ && (Focused() || !hideSelection_)) {
            FillColor(dc, t, Focused() ? clHighlight : clBtnFace);
            if (Focused()) text = clHighlightText;
        }
        DrawCaption(dc, Font(), n->Text(), TRect{t.left + 2, t.top, t.right, t.bottom},
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, text);
        if (n == selected_ && Focused()) DrawFocusRect(dc, t);
    }
}

void TTreeView::GetImageIndex(TTreeNode* node) {
    if (OnGetImageIndex) OnGetImageIndex(this, node);
}

void TTreeView::GetSelectedIndex(TTreeNode* node) {
    if (OnGetSelectedIndex) OnGetSelectedIndex(this, node);
}

// The node is drawn at once with what the handlers set: their changes
// schedule no paint of their own.
void TTreeView::AskImages(TTreeNode* node) {
    // Raising updating_ keeps the handlers' setter calls from invalidating during paint; the Done
    // guard lowers it again on any exit, including a throw.
    ++items_->updating_;
    struct Done {
        TTreeNodes& nodes;
        ~Done() { --nodes.updating_; }
    } done{*items_};
    GetImageIndex(node);
    if (node == selected_) GetSelectedIndex(node);
}

// Any press commits a running edit rather than cancelling it. A left press on a button toggles
// without selecting; a right press selects only with rightClickSelect_.
void TTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (IsEditing()) EndEditing(false);
    downAt_ = TPoint{x, y};
    TTreeNode* node = GetNodeAt(x, y);
    if (!node) return;
    const THitTests hits = GetHitTestInfoAt(x, y);
    if (button == mbLeft && hits.Contains(htOnButton)) {
        ToggleNode(node);
        return;
    }
    // A state image is a switch of its own: the click is the owner's to read.
    if (hits.Contains(htOnStateIcon)) return;
    if (button == mbLeft || (button == mbRight && rightClickSelect_)) SetSelected(node);
}

// DblClick carries no position, so the point of the last MouseDown is tested.
void TTreeView::DblClick() {
    TCustomControl::DblClick();
    // Only a double click on the selected node's icon or label opens it.
    const THitTests hits = GetHitTestInfoAt(downAt_.x, downAt_.y);
    if (!hits.Contains(htOnItem) || hits.Contains(htOnStateIcon)) return;
    if (selected_ && selected_ == GetNodeAt(downAt_.x, downAt_.y) && selected_->HasChildren())
        ToggleNode(selected_);
}

// Moves within the shown rows; go clamps, so with nothing selected (row -1) Down picks row 0 and
// Up stays at 0. Page keys move by a page minus one. Handled keys are zeroed; others return with
// the key intact.
void TTreeView::KeyDown(WORD& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    const auto& rows = Rows();
    if (rows.empty()) return;
    const int row = selected_ ? RowOf(selected_) : -1;
    const int last = static_cast<int>(rows.size()) - 1;
    auto go = [&](int r) { SetSelected(rows[static_cast<size_t>(std::clamp(r, 0, last))]); };
    switch (key) {
        case VK_UP: go(row - 1); break;
        case VK_DOWN: go(row + 1); break;
        case VK_HOME: go(0); break;
        case VK_END: go(last); break;
        case VK_PRIOR: go(row - VisibleRowCount() + 1); break;
        case VK_NEXT: go(row + VisibleRowCount() - 1); break;
        // Left collapses an expanded node, else moves to its parent unless that parent is the
        // hidden root.
        case VK_LEFT:
            if (selected_ && selected_->expanded_)
                ExpandNode(selected_, false);
            else if (selected_ && selected_->parent_ && selected_->parent_->parent_)
                SetSelected(selected_->parent_);
            break;
        // Right expands a collapsed node, which may find no children, else moves to its first
        // child.
        case VK_RIGHT:
            if (selected_ && !selected_->expanded_)
                ExpandNode(selected_, true);
            else if (selected_ && selected_->GetFirstChild())
                SetSelected(selected_->GetFirstChild());
            break;
        case VK_ADD:
            if (selected_) ExpandNode(selected_, true);
            break;
        case VK_SUBTRACT:
            if (selected_) ExpandNode(selected_, false);
            break;
        case kVkF2:
            if (selected_) StartEditing(selected_);
            break;
        default: return;
    }
    key = 0;
}

// Control characters, or no selection, leave the key alone. The search starts one row after the
// selection and wraps back to it: five rows with row 3 selected checks 4, 0, 1, 2, 3. The key is
// consumed even with no match.
void TTreeView::KeyPress(char16_t& key) {
    TCustomControl::KeyPress(key);
    if (key < u' ' || !selected_) return;
    // A typed letter goes to the next shown node starting with it.
    const auto& rows = Rows();
    const int n = static_cast<int>(rows.size());
    const int from = RowOf(selected_);
    const String letter = WideToUtf8(WideString(1, key));
    for (int i = 1; i <= n; ++i) {
        TTreeNode* candidate = rows[static_cast<size_t>((from + i) % n)];
        if (candidate->Text().size() >= letter.size() &&
            CompareText(candidate->Text().substr(0, letter.size()), letter) == 0) {
            SetSelected(candidate);
            break;
        }
    }
    key = 0;
}

// Each full notch scrolls three rows, upward for a positive delta; partial notches are dropped by
// integer division, and UpdateScrollBar clamps the result.
bool TTreeView::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    topRow_ -= wheelDelta / WHEEL_DELTA * 3;
    UpdateScrollBar();
    Invalidate();
    return true;
}

// The highlight colour and focus rectangle depend on focus, so entering and leaving repaint.
void TTreeView::DoEnter() {
    Invalidate();
    TCustomControl::DoEnter();
}

void TTreeView::DoExit() {
    Invalidate();
    TCustomControl::DoExit();
}

void TTreeView::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

// The node is made visible first so its label rect is on screen; the editor is the label width
// plus 40, at least 60, and a pixel taller each side. On commit the callback reads editing_, which
// is null if the node was removed, and OnEdited may rewrite the text before SetText.
void TTreeView::StartEditing(TTreeNode* node) {
    if (readOnly_ || !node) return;
    bool allow = true;
    if (OnEditing) OnEditing(this, node, allow);
    if (!allow) return;
    node->MakeVisible();
    editing_ = node;
    const TRect t = TextRectOf(node, RowOf(node) - topRow_);
    editor_.Start(TRect{t.left, t.top - 1, t.left + std::max(t.Width() + 40, 60), t.bottom + 1}, node->Text(),
                  [this](bool cancelled, const String& typed) {
                      TTreeNode* edited = editing_;
                      editing_ = nullptr;
                      if (cancelled || !edited) return;
                      String text = typed;
                      if (Edit(edited, text)) edited->SetText(text);
                  });
}

void TTreeView::EndEditing(bool cancel) { editor_.End(cancel); }

// UI items are the shown rows, numbered like RowOf.
int TTreeView::UiItemCount() { return static_cast<int>(Rows().size()); }
String TTreeView::UiItemText(int index) { return Rows().at(static_cast<size_t>(index))->Text(); }
// Scrolls the row into view, then sideways if needed, and returns the label's part inside the
// client; at() throws for an index past the rows.
TRect TTreeView::UiItemRect(int index) {
    ScrollIntoView(index);
    TTreeNode* node = Rows().at(static_cast<size_t>(index));
    // A label scrolled out sideways is brought in from its left edge.
    const TRect text = TextRectOf(node, index - topRow_);
    // Scrolling by text.left brings the label's left edge to x 0.
    if (text.left < 0 || text.right > ClientWidth()) ScrollToX(scrollX_ + text.left);
    return Intersect(TextRectOf(node, index - topRow_), ClientRect());
}
int TTreeView::UiItemIndex() { return selected_ ? RowOf(selected_) : -1; }

}  // namespace tarvel
