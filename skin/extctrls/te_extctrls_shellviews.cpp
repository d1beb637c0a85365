/*
 * Puts the namespace into three linked views: a tree of folders, a combo box listing a root's
 * entries plus the chain down to the chosen folder, and a virtual list of one folder's contents.
 * All three share root text, previous root and object types through TTeShellLinks and point at one
 * another; each owns the TTeShellFolder items behind its nodes, entries or rows, plus its own root
 * item. A choice in one view reaches its partners through SetPathFromID or TreeUpdate while its
 * updating_ flag is set, which stops echoes. Tree and list can watch the shown folder and refresh
 * on change.
 */
#include "skin/extctrls/te_extctrls_shellviews.h"

#include <algorithm>

#include "platform/base/Strings.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/DialogService.h"
#include "platform/classlib/Menus.h"
#include "platform/system/MountedFileSystems.h"

namespace tarvel {

namespace {

// My Computer's entries: one for each mounted file system we may look into.
std::vector<TTeShellFolder*> MountFolders(TTeShellFolder* computer) {
    // Mount points that cannot be parsed, have no item info or are not folders are skipped. Each
    // entry is a new alias item named by its mount point, and the caller owns it.
    std::vector<TTeShellFolder*> out;
    for (const TMountedFileSystem& fs : MountedUserFileSystems(ShellMountTable)) {
        TIdList id;
        TShellItemInfo info;
        if (!ParseShellPath(fs.mountPoint, id) || !ShellItemInfo(id, info) || !info.folder) continue;
        out.push_back(new TTeShellFolder(computer, id, fs.mountPoint));
    }
    return out;
}

// Whether the node lies in My Computer's branch, where folders listed
// elsewhere show a second time.
bool InComputerBranch(const TTreeNode* node) {
    // Checks the node itself and every ancestor, so the My Computer node and anything under it
    // count. A null node gives false.
    for (const TTreeNode* n = node; n; n = n->Parent())
        if (n->Data() && static_cast<const TTeShellFolder*>(n->Data())->IsAlias()) return true;
    return false;
}

// Runs `action` with `flag` set, clearing it however the action ends.
template <class F>
void Updating(bool& flag, F&& action) {
    // The flag ends false whatever it held before the call, so a nested use clears an outer
    // caller's flag early.
    flag = true;
    try {
        action();
    } catch (...) {
        flag = false;
        throw;
    }
    flag = false;
}

// The entries of `folder` the types let through, in folder order.
std::vector<std::string> SortedEntries(const TIdList& folder, TTeShellObjectTypes types) {
    std::vector<std::string> names;
    // Names come back in enumeration order; the sort then orders them with the namespace's own
    // comparison for this folder.
    EnumShellItems(folder, ObjectTypesToEnumFlags(types), names);
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return CompareShellItems(folder, a, b) < 0;
    });
    return names;
}

// Only Exception and its subclasses are caught and shown in a box, giving false. Anything else
// propagates. True means the action ran to its end.
bool ShowingErrors(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Exception& e) {
        Application->ShowException(e);
        return false;
    }
}

// Links `self` to `value` both ways (the old link let go) and gives the new
// control this one's root.
template <class Self, class Other>
void LinkTo(Self* self, Other*& link, Other* value, Self* TTeShellLinks::*back) {
    // Setting the same partner again does nothing.
    if (link == value) return;
    // The old partner's back link is cleared without checking that it pointed here.
    if (link) link->*back = nullptr;
    link = value;
    if (!value) return;
    // FreeNotification makes the partner's removal reach Notification and then ForgetLink, so this
    // pointer does not dangle.
    value->FreeNotification(self);
    value->*back = self;
    // A root the partner rejects is shown in a box. The link is kept either way.
    ShowingErrors([&] { value->SetRoot(self->Root()); });
}

// Posted by a row whose details could not be read, to report it after painting.
constexpr UINT kReportDetailsErrors = WM_APP + 0x138;

// The context-menu key asks for the menu at no point of its own.
bool FromKeyboard(TPoint mousePos) { return mousePos.x == -1 && mousePos.y == -1; }

// The user's own images stay whatever the shell-images switch says.
TCustomImageList* ShownImages(TCustomImageList* current, bool useShellImages) {
    // Example: no list set and the switch on gives the shell list. A user list stays whatever the
    // switch says. The shell list with the switch off gives none.
    if (current && current != ShellSmallImages()) return current;
    return useShellImages ? ShellSmallImages() : nullptr;
}

}  // namespace

// ---- what the views share -----------------------------------------------------------------

bool TTeShellLinks::TakeRoot(const TTeRoot& value) {
    // Texts equal apart from case count as unchanged, so nothing is rebuilt. Otherwise the old
    // text is kept in prevRoot_, which CreateRootFolder restores if the new text names no folder.
    if (SameText(value, rootText_)) return false;
    prevRoot_ = rootText_;
    rootText_ = value;
    return true;
}

void TTeShellLinks::TakeObjectTypes(TTeShellObjectTypes value) {
    objectTypes_ = value;
    // prevRoot_ becomes the current text, so a failing rebuild after a type change falls back to
    // the same root.
    prevRoot_ = rootText_;
}

// Tree and combo compare the text in TakeRoot and ignore one they already hold. The list's SetRoot
// has no such check and rebuilds on every call.
void TTeShellLinks::PassRootOn() const {
    if (treeView_) treeView_->SetRoot(rootText_);
    if (comboBox_) comboBox_->SetRoot(rootText_);
    if (listView_) listView_->SetRoot(rootText_);
}

void TTeShellLinks::ForgetLink(TComponent* component, TOperation operation) {
    // Only removals matter; whichever link is the removed component is cleared.
    if (operation != TOperation::opRemove) return;
    if (component == treeView_) treeView_ = nullptr;
    if (component == comboBox_) comboBox_ = nullptr;
    if (component == listView_) listView_ = nullptr;
}

// ---- tree -------------------------------------------------------------------------------------

TTeCustomShellTreeView::TTeCustomShellTreeView(TComponent* owner)
    : TTeCustomTreeView(owner), TTeShellLinks(TTeShellObjectTypes{otFolders}) {
    SetShowRoot(false);
    // Right-click selects the node first; DoContextPopup builds its menu from the selection.
    SetRightClickSelect(true);
    SetImages(ShellSmallImages());
}

TTeCustomShellTreeView::~TTeCustomShellTreeView() {
    // The notifier goes first so its OnChange cannot call Refresh on a view being torn down. Back
    // links are cleared only where they point at this view.
    notifier_.reset();
    ClearNodes();
    delete rootItem_;
    if (comboBox_ && comboBox_->treeView_ == this) comboBox_->treeView_ = nullptr;
    if (listView_ && listView_->treeView_ == this) listView_->treeView_ = nullptr;
}

void TTeCustomShellTreeView::ClearNodes() {
    TTreeNodes* nodes = Items();
    nodes->BeginUpdate();
    nodes->Clear();
    nodes->EndUpdate();
}

TTeShellFolder* TTeCustomShellTreeView::FolderOf(const TTreeNode* node) {
    return node ? static_cast<TTeShellFolder*>(node->Data()) : nullptr;
}

// After the base removes the node, the item it held is freed and its data cleared, so later
// FolderOf calls see null.
void TTeCustomShellTreeView::Delete(TTreeNode* node) {
    TTeCustomTreeView::Delete(node);
    delete FolderOf(node);
    node->SetData(nullptr);
}

void TTeCustomShellTreeView::Loaded() {
    TTeCustomTreeView::Loaded();
    // CreateRoot and SetAutoRefresh both do nothing while csLoading is set, so the root and the
    // watch are made here, once loading is over.
    CreateRoot();
    SetAutoRefresh(autoRefresh_);
}

void TTeCustomShellTreeView::CreateHandleDone() {
    TTeCustomTreeView::CreateHandleDone();
    // Rebuilds only for an empty tree and not while CreateRoot is running, so a handle made during
    // the root build does not re-enter it. Errors are shown, not thrown.
    if (!creatingRoot_ && Items()->Count() == 0) ShowingErrors([this] { CreateRoot(); });
}

void TTeCustomShellTreeView::CreateRoot() {
    if (ComponentState().Contains(csLoading)) return;
    String failure;
    // On failure the error is held: the nodes are still rebuilt from whatever rootItem_ holds, and
    // the message is rethrown as EInvalidPath afterwards.
    try {
        rootItem_ = CreateRootFolder(rootItem_, prevRoot_, rootText_);
    } catch (const Exception& e) {
        failure = e.Message();
    }
    if (rootItem_) {
        Updating(creatingRoot_, [this] {
            ClearNodes();
            // The top node gets its own copy of the root's item with no parent. Nodes own their
            // items, so clearing nodes never frees rootItem_.
            auto* top = new TTeShellFolder(nullptr, rootItem_->AbsoluteIdList());
            TTreeNode* node = Items()->AddChild(nullptr, top->DisplayName());
            node->SetData(top);
            node->SetImageIndex(top->ImageIndex(false));
            node->SetSelectedIndex(top->ImageIndex(true));
            node->SetHasChildren(top->SubFolders(objectTypes_));
            // updating_ is held while the top is expanded and selected, so CanChange does not push
            // this selection to the partners. It is then restored to its earlier value, not
            // cleared.
            bool wasUpdating = updating_;
            updating_ = true;
            node->Expand(false);
            SetSelected(node);
            updating_ = wasUpdating;
        });
    }
    if (!failure.empty()) throw EInvalidPath(failure);
}

void TTeCustomShellTreeView::SetRoot(const TTeRoot& value) {
    if (TakeRoot(value)) RootChanged();
}

void TTeCustomShellTreeView::SetObjectTypes(TTeShellObjectTypes value) {
    TakeObjectTypes(value);
    // Object types always rebuild the tree, even when they are unchanged.
    RootChanged();
}

void TTeCustomShellTreeView::RootChanged() {
    // When CreateRoot throws, the flag is cleared, PassRootOn is skipped and the error goes to the
    // caller.
    if (updating_) return;
    Updating(updating_, [this] {
        CreateRoot();
        PassRootOn();
    });
}

void TTeCustomShellTreeView::SetUseShellImages(bool value) {
    useShellImages_ = value;
    SetImages(ShownImages(Images(), value));
}

// The item owned by the node is the parent of every child item made here.
void TTeCustomShellTreeView::PopulateNode(TTreeNode* node) {
    TTeShellFolder* folder = FolderOf(node);
    if (!folder) return;
    Items()->BeginUpdate();
    // Only the My Computer alias at level 1 lists mount points. Mount entries are aliases at level
    // 2, so they expand like ordinary folders.
    const bool computer = folder->IsAlias() && node->Level() == 1;
    if (computer) {
        for (TTeShellFolder* fs : MountFolders(folder)) SetUpNode(Items()->AddChild(node, ""), fs);
    } else {
        // The root text is compared exactly here, case included, unlike TakeRoot's comparison.
        if (node->Level() == 0 && rootText_ == "rfDesktop")
            SetUpNode(Items()->AddChild(node, ""), new TTeShellFolder(folder, TIdList{}, kMyComputerCaption));
        for (const std::string& name : SortedEntries(folder->AbsoluteIdList(), objectTypes_)) {
            TTreeNode* child = Items()->AddChild(node, name);
            InitNode(child, {name}, node);
        }
    }
    Items()->EndUpdate();
}

void TTeCustomShellTreeView::InitNode(TTreeNode* node, const TIdList& relative, TTreeNode* parent) {
    SetUpNode(node, new TTeShellFolder(FolderOf(parent), relative));
}

// The node takes ownership of `folder`.
void TTeCustomShellTreeView::SetUpNode(TTreeNode* node, TTeShellFolder* folder) {
    node->SetData(folder);
    node->SetText(folder->DisplayName());
    // Without shell images, the indices come from GetImageIndex and GetSelectedIndex.
    if (useShellImages_) {
        node->SetImageIndex(folder->ImageIndex(false));
        node->SetSelectedIndex(folder->ImageIndex(true));
    }
    const bool isFolder = folder->IsFolder();
    // When non-folders are shown, the expand button depends on whether the folder holds any
    // object. Otherwise it depends on whether it holds a subfolder of the allowed types.
    if (objectTypes_.Contains(otNonFolders) && isFolder)
        node->SetHasChildren(
            FolderHasObjects(folder->AbsoluteIdList(), ObjectTypesToEnumFlags(objectTypes_)));
    else
        node->SetHasChildren(isFolder && folder->SubFolders(objectTypes_));
    bool canAdd = true;
    if (OnAddFolder) OnAddFolder(this, folder, canAdd);
    // A handler that refuses the folder has the node removed right after it is set up.
    if (!canAdd) node->Delete();
}

bool TTeCustomShellTreeView::CanExpand(TTreeNode* node) {
    if (!TTeCustomTreeView::CanExpand(node)) return false;
    // On the designer's form only the top of the tree is read.
    if (ComponentState().Contains(csDesigning) && node->Level() > 0) return true;
    // Expanding shows what a folder holds; it never opens anything.
    TTeShellFolder* folder = FolderOf(node);
    // Children are read only when the node has none yet, so expanding again does not add
    // duplicates.
    if (folder && folder->IsFolder() && node->Count() == 0) PopulateNode(node);
    // An empty folder loses its expand button here.
    node->SetHasChildren(node->Count() > 0);
    return true;
}

bool TTeCustomShellTreeView::CanChange(TTreeNode* node) {
    if (!TTeCustomTreeView::CanChange(node)) return false;
    // While updating, or for a null node, the change is allowed and nothing is pushed.
    if (updating_ || !node) return true;
    TTeShellFolder* folder = FolderOf(node);
    // A file node stands for the folder that holds it.
    if (folder && !folder->IsFolder() && node->Parent()) folder = FolderOf(node->Parent());
    if (!folder) return true;
    const TIdList id = folder->AbsoluteIdList();
    // The partners are moved under updating_, so they cannot push back into this tree.
    Updating(updating_, [&] {
        if (comboBox_) comboBox_->TreeUpdate(id);
        if (listView_) listView_->TreeUpdate(id);
    });
    // The watch moves to the newly chosen folder.
    if (autoRefresh_) Watch(folder->PathName());
    return true;
}

bool TTeCustomShellTreeView::Edit(TTreeNode* node, String& text) {
    if (!TTeCustomTreeView::Edit(node, text)) return false;
    TTeShellFolder* folder = FolderOf(node);
    // A refused rename is shown in a box and returns false, so the tree keeps the old caption.
    return folder && ShowingErrors([&] {
               if (!folder->Rename(text)) throw Exception(Format("Rename to %s failed", text.c_str()));
           });
}

TTeShellFolder* TTeCustomShellTreeView::SelectedFolder() const { return FolderOf(Selected()); }

TTeShellFolder* TTeCustomShellTreeView::GetFolder(int index) const {
    // const_cast is needed because Items() is not const.
    return FolderOf(const_cast<TTeCustomShellTreeView*>(this)->Items()->Item(index));
}

String TTeCustomShellTreeView::Path() const {
    TTeShellFolder* folder = SelectedFolder();
    return folder ? folder->PathName() : String();
}

void TTeCustomShellTreeView::SetPath(const String& path) {
    TIdList id;
    // A path that cannot be parsed throws before anything is changed.
    if (!ParseShellPath(path, id)) throw EInvalidPath("Error setting path");
    SetPathFromID(id);
}

TTreeNode* TTeCustomShellTreeView::NodeFromRelativeID(TTreeNode* parent, const TIdList& id) const {
    // Only the direct children of `parent` are searched, by relative ID. A null parent gives null.
    if (!parent) return nullptr;
    for (TTreeNode* child = parent->GetFirstChild(); child; child = child->GetNextSibling())
        if (FolderOf(child) && FolderOf(child)->RelativeIdList() == id) return child;
    return nullptr;
}

// A folder is found where it is, not where My Computer shows it again,
// unless the search starts there.
TTreeNode* TTeCustomShellTreeView::NodeFromAbsoluteID(TTreeNode* start, const TIdList& id) const {
    // Searches in document order from `start` to the end of the tree, not just below it. Example:
    // looking for /home from the top finds the ordinary /home node and skips the mount entry for
    // /home under My Computer.
    const bool inComputer = InComputerBranch(start);
    for (TTreeNode* node = start; node; node = node->GetNext())
        if (FolderOf(node) && FolderOf(node)->AbsoluteIdList() == id &&
            (inComputer || !InComputerBranch(node)))
            return node;
    return nullptr;
}

// Unlike NodeFromAbsoluteID, the search stops at the first node after `start` whose level is not
// deeper. Example: from a level-1 start, the next level-1 node ends it. A null start gives null.
TTreeNode* TTeCustomShellTreeView::FolderExists(const TIdList& id, TTreeNode* start) const {
    if (!start) return nullptr;
    const int level = start->Level();
    const bool inComputer = InComputerBranch(start);
    for (TTreeNode* node = start; node && (node == start || node->Level() > level); node = node->GetNext())
        if (FolderOf(node) && FolderOf(node)->AbsoluteIdList() == id &&
            (inComputer || !InComputerBranch(node)))
            return node;
    return nullptr;
}

void TTeCustomShellTreeView::SetPathFromID(const TIdList& id) {
    // Ignored while updating or loading, and when the folder is already selected.
    if (updating_ || ComponentState().Contains(csLoading)) return;
    if (SelectedFolder() && SelectedFolder()->AbsoluteIdList() == id) return;
    TTreeNode* found = nullptr;
    Updating(updating_, [&] {
        TTreeNode* subtree = Items()->GetFirstNode();
        // Ancestors run from the top down. Example: root /home and id /home/a/b gives "/", which
        // is not in the tree and is skipped, then /home, then /home/a, which is expanded so its
        // children get read.
        for (const TIdList& ancestor : AncestorIdLists(id)) {
            TTreeNode* node = FolderExists(ancestor, subtree);
            if (!node) continue;  // above the root
            node->Expand(false);
            subtree = node;
        }
        found = FolderExists(id, subtree);
        // The selection is set under updating_, so CanChange pushes nothing; the partners are told
        // here instead, and only when the folder was found.
        SetSelected(found);
        if (found) {
            if (listView_) listView_->TreeUpdate(id);
            if (comboBox_) comboBox_->TreeUpdate(id);
        }
    });
    if (found && autoRefresh_) Watch(FolderOf(found)->PathName());
}

void TTeCustomShellTreeView::Refresh(TTreeNode* node) {
    // Only folder nodes can be refreshed.
    if (!node || !FolderOf(node) || !FolderOf(node)->IsFolder()) return;
    // Expanded nodes, the selection and the top visible row are kept by absolute ID, because
    // DeleteChildren frees the items that held them.
    std::vector<TIdList> expanded;
    const int level = node->Level();
    for (TTreeNode* n = node; n && (n == node || n->Level() > level); n = n->GetNext())
        if (n->Expanded() && FolderOf(n)) expanded.push_back(FolderOf(n)->AbsoluteIdList());
    const TIdList selected = SelectedFolder() ? SelectedFolder()->AbsoluteIdList() : TIdList{};
    const bool hadSelection = SelectedFolder() != nullptr;
    const TIdList top = FolderOf(TopItem()) ? FolderOf(TopItem())->AbsoluteIdList() : TIdList{};
    Updating(updating_, [&] {
        Items()->BeginUpdate();
        node->DeleteChildren();
        PopulateNode(node);
        node->SetHasChildren(node->Count() > 0);
        for (const TIdList& id : expanded)
            if (TTreeNode* again = FolderExists(id, node)) again->Expand(false);
        Items()->EndUpdate();
        // A selected folder that is gone is searched for, found nowhere, and the selection is set
        // to null.
        if (hadSelection) SetSelected(FolderExists(selected, Items()->GetFirstNode()));
        if (TTreeNode* t = FolderExists(top, Items()->GetFirstNode())) SetTopItem(t);
    });
}

void TTeCustomShellTreeView::Watch(const String& path) {
    // A fresh notifier per folder, watching that folder alone, not its subtree.
    notifier_.reset();
    if (!autoRefresh_) return;
    notifier_ = std::make_unique<TTeShellChangeNotifier>(nullptr);
    notifier_->SetWatchSubTree(false);
    notifier_->SetRoot(path);
    // OnChange is set last: the watching thread runs only once it is assigned, so root and subtree
    // are in place first. On change, the node selected then is refreshed.
    notifier_->SetOnChange([this] { Refresh(Selected()); });
}

void TTeCustomShellTreeView::SetAutoRefresh(bool value) {
    autoRefresh_ = value;
    // During loading the value is only stored; Loaded applies it.
    if (ComponentState().Contains(csLoading)) return;
    // Watches the selected folder, or the root when nothing is selected.
    TTeShellFolder* watched = SelectedFolder() ? SelectedFolder() : rootItem_;
    if (value && watched)
        Watch(watched->PathName());
    else
        notifier_.reset();
}

void TTeCustomShellTreeView::SetShellComboBox(TTeCustomShellComboBox* value) {
    LinkTo(this, comboBox_, value, &TTeCustomShellComboBox::treeView_);
}

void TTeCustomShellTreeView::SetShellListView(TTeCustomShellListView* value) {
    LinkTo(this, listView_, value, &TTeCustomShellListView::treeView_);
}

void TTeCustomShellTreeView::Notification(TComponent* component, TOperation operation) {
    // The base handler runs first, then any link to a removed partner is cleared.
    TTeCustomTreeView::Notification(component, operation);
    ForgetLink(component, operation);
}

void TTeCustomShellTreeView::GetImageIndex(TTreeNode* node) {
    // The base is asked only when the view shows a user's own image list. With the shell list, the
    // indices SetUpNode set stay.
    if (Images() && Images() != ShellSmallImages()) TTeCustomTreeView::GetImageIndex(node);
}

void TTeCustomShellTreeView::GetSelectedIndex(TTreeNode* node) {
    if (Images() && Images() != ShellSmallImages()) TTeCustomTreeView::GetSelectedIndex(node);
}

void TTeCustomShellTreeView::DoContextPopup(TPoint mousePos, bool& handled) {
    // The view's own menu, automatic menus turned off, or no selection leave the popup to the
    // base.
    const bool ownMenu = PopupMenu() && PopupMenu()->AutoPopup();
    if (!autoContextMenus_ || ownMenu || !SelectedFolder()) {
        TTeCustomTreeView::DoContextPopup(mousePos, handled);
        return;
    }
    const TRect row = Selected()->DisplayRect(true);
    // From the keyboard, the menu opens at the bottom-left of the selected row.
    const TPoint at = FromKeyboard(mousePos) ? TPoint{row.left, row.bottom} : mousePos;
    InvokeContextMenu(this, SelectedFolder(), at.x, at.y);
    handled = true;
}

void TTeCustomShellTreeView::ExecuteCommand(const String& verb, bool& handled) {
    // Rename becomes an in-place edit of the node and is marked handled, so the menu does not run
    // it. Other verbs are left unhandled.
    if (SameText(verb, "rename") && Selected()) {
        Selected()->EditText();
        handled = true;
    }
}

void TTeCustomShellTreeView::CommandCompleted(const String& verb, bool succeeded) {
    if (!succeeded || !Selected()) return;
    // After a delete, the node is removed only if the item no longer exists. After a paste, the
    // selected node is re-read.
    if (SameText(verb, "delete")) {
        TShellItemInfo info;
        if (SelectedFolder() && !ShellItemInfo(SelectedFolder()->AbsoluteIdList(), info))
            Selected()->Delete();
    } else if (SameText(verb, "paste")) {
        Refresh(Selected());
    }
}

// ---- combo box --------------------------------------------------------------------------------

TTeCustomShellComboBox::TTeCustomShellComboBox(TComponent* owner)
    : TTeComboBoxEx(owner), TTeShellLinks(TTeShellObjectTypes{otFolders}) {
    // A drop-down list lets the user choose entries but not type a path.
    SetStyle(csDropDownList);
    SetImages(ShellSmallImages());
}

TTeCustomShellComboBox::~TTeCustomShellComboBox() {
    // ClearFolders frees the item behind every entry. Back links are cleared only where they point
    // at this box.
    ClearFolders();
    delete rootItem_;
    if (treeView_ && treeView_->comboBox_ == this) treeView_->comboBox_ = nullptr;
    if (listView_ && listView_->comboBox_ == this) listView_->comboBox_ = nullptr;
}

void TTeCustomShellComboBox::ClearFolders() {
    // Each entry owns its item, so they are freed before the entries go.
    for (int i = 0; i < ItemsExCount(); ++i) delete ItemsEx(i).Data;
    ItemsEx()->Clear();
}

TTeShellFolder* TTeCustomShellComboBox::GetFolder(int index) const {
    // An empty box gives null. Any other index is clamped. Example: with 5 entries, index 9 gives
    // entry 4 and -1 gives entry 0.
    if (ItemsExCount() == 0) return nullptr;
    index = std::clamp(index, 0, ItemsExCount() - 1);
    return static_cast<TTeShellFolder*>(ItemsEx(index).Data);
}

int TTeCustomShellComboBox::InsertFolder(int index, TTeShellFolder* folder) {
    TTeComboBoxExItems* items = ItemsEx();
    items->BeginUpdate();
    // The index is clamped to 0..Count, so a position past the end appends. The index the entry
    // actually got is returned.
    TTeComboBoxExItem* item = items->Insert(std::clamp(index, 0, items->Count()));
    item->SetCaption(folder->DisplayName());
    item->SetImageIndex(useShellImages_ ? folder->ImageIndex(false) : -1);
    // Indent follows the item's ancestor count, so deeper folders are drawn further right.
    item->SetIndent(folder->AncestorCount());
    item->SetData(folder);
    items->EndUpdate();
    return item->Index();
}

void TTeCustomShellComboBox::Loaded() {
    TTeComboBoxEx::Loaded();
    // Errors from building the root are shown, not thrown.
    ShowingErrors([this] { CreateRoot(); });
}

void TTeCustomShellComboBox::CreateHandleDone() {
    TTeComboBoxEx::CreateHandleDone();
    // Rebuilds after a new handle only when the box is empty.
    if (ItemsExCount() == 0) ShowingErrors([this] { CreateRoot(); });
}

void TTeCustomShellComboBox::CreateRoot() {
    if (ComponentState().Contains(csLoading)) return;
    // The entries are cleared before CreateRootFolder is tried, so a failing root leaves the box
    // empty.
    ClearFolders();
    rootItem_ = CreateRootFolder(rootItem_, prevRoot_, rootText_);
    // The top entry is a copy of the root's item, so ClearFolders never frees rootItem_.
    auto* top = new TTeShellFolder(nullptr, rootItem_->AbsoluteIdList());
    InsertFolder(0, top);
    Init();
    SetItemIndex(0);
}

void TTeCustomShellComboBox::Init() {
    // The root's entries are inserted from index 1. My Computer is then inserted at 1, pushing
    // them down, so it and its mounts come right after the top.
    AddItems(0, GetFolder(0));
    if (rootText_ == "rfDesktop") AddComputer(1);
}

void TTeCustomShellComboBox::AddComputer(int index) {
    // My Computer's item has the top entry as its parent and the top "/" as its ID.
    auto* computer = new TTeShellFolder(GetFolder(0), TIdList{}, kMyComputerCaption);
    int at = InsertFolder(index, computer);
    // Each mount goes right after the previous one, keeping the mount table's order.
    for (TTeShellFolder* fs : MountFolders(computer)) at = InsertFolder(at + 1, fs);
}

void TTeCustomShellComboBox::AddItems(int index, TTeShellFolder* folder) {
    if (!folder) return;
    const int first = index + 1;
    int at = first;
    for (const std::string& name : SortedEntries(folder->AbsoluteIdList(), objectTypes_))
        InsertFolder(at++, new TTeShellFolder(folder, {name}));
    // OnGetImageIndex may change the image of each entry just inserted, and only with shell images
    // on.
    if (!OnGetImageIndex || !useShellImages_) return;
    for (int i = first; i < at; ++i) {
        TTeComboBoxExItem* item = ItemsEx()->GetComboItem(i);
        int image = item->ImageIndex();
        OnGetImageIndex(this, i, image);
        item->SetImageIndex(image);
    }
}

// Scans from the last entry to the first and gives the last non-alias entry with the ID, or -1
// when there is none.
int TTeCustomShellComboBox::IndexFromID(const TIdList& id) const {
    // My Computer and the mount points only name folders listed elsewhere.
    for (int i = ItemsExCount() - 1; i >= 0; --i)
        if (!GetFolder(i)->IsAlias() && GetFolder(i)->AbsoluteIdList() == id) return i;
    return -1;
}

void TTeCustomShellComboBox::SetPathFromID(const TIdList& id) {
    // The box is rebuilt for every path, so it lists only the root, its entries, My Computer and
    // the chain down to `id`.
    CreateRoot();
    std::vector<TIdList> chain = AncestorIdLists(id);
    int anchor = -1;
    size_t from = chain.size();
    while (from > 0 && anchor < 0) anchor = IndexFromID(chain[--from]);
    if (anchor < 0) return;
    chain.push_back(id);
    // The deeper ancestors and the folder itself, each right after the one above.
    for (size_t k = from + 1; k < chain.size(); ++k) {
        const int listed = IndexFromID(chain[k]);
        if (listed >= 0) {
            anchor = listed;
            continue;
        }
        // The new item's relative ID is the last part of the absolute one, and its parent is the
        // entry above.
        anchor = InsertFolder(anchor + 1, new TTeShellFolder(GetFolder(anchor), LastIdItemCopy(chain[k])));
    }
    SetItemIndex(IndexFromID(id));
}

void TTeCustomShellComboBox::TreeUpdate(const TIdList& id) {
    // Ignored while updating, and when the chosen entry already shows the folder.
    if (updating_) return;
    if (ItemIndex() >= 0 && GetFolder(ItemIndex())->AbsoluteIdList() == id) return;
    Updating(updating_, [&] { SetPathFromID(id); });
}

void TTeCustomShellComboBox::Select() {
    TTeComboBoxEx::Select();
    // Choices made while updating, or an empty choice, are not passed on.
    if (updating_ || ItemIndex() < 0) return;
    const TTeShellFolder* chosen = GetFolder(ItemIndex());
    // The rebuild frees the items.
    const TIdList id = chosen->AbsoluteIdList();
    const String alias = chosen->IsAlias() ? chosen->DisplayName() : String();
    Updating(updating_, [&] {
        // The rebuild selects the folder's ordinary entry.
        SetPathFromID(id);
        // A file system chosen under My Computer stays chosen, not the folder it is.
        for (int i = 0; !alias.empty() && i < ItemsExCount(); ++i) {
            const TTeShellFolder* f = GetFolder(i);
            if (f->IsAlias() && f->DisplayName() == alias && f->AbsoluteIdList() == id) {
                SetItemIndex(i);
                break;
            }
        }
        // The tree and list follow the choice under updating_, so neither pushes back here.
        if (treeView_) treeView_->SetPathFromID(id);
        if (listView_) listView_->TreeUpdate(id);
    });
}

String TTeCustomShellComboBox::Path() const {
    // With nothing chosen, the path is empty.
    return ItemIndex() >= 0 ? GetFolder(ItemIndex())->PathName() : "";
}

void TTeCustomShellComboBox::SetPath(const String& path) {
    TIdList id;
    if (!ParseShellPath(path, id)) throw EInvalidPath("Error setting path");
    SetPathFromID(id);
}

void TTeCustomShellComboBox::SetRoot(const TTeRoot& value) {
    if (TakeRoot(value)) RootChanged();
}

void TTeCustomShellComboBox::SetObjectTypes(TTeShellObjectTypes value) {
    TakeObjectTypes(value);
    RootChanged();
}

void TTeCustomShellComboBox::RootChanged() {
    // Without an early return, the flag ends false here even if it was set. A failing CreateRoot
    // skips PassRootOn and reaches the caller.
    Updating(updating_, [this] {
        CreateRoot();
        PassRootOn();
    });
}

void TTeCustomShellComboBox::SetUseShellImages(bool value) {
    useShellImages_ = value;
    SetImages(ShownImages(Images(), value));
}

void TTeCustomShellComboBox::SetShellTreeView(TTeCustomShellTreeView* value) {
    LinkTo(this, treeView_, value, &TTeCustomShellTreeView::comboBox_);
}

void TTeCustomShellComboBox::SetShellListView(TTeCustomShellListView* value) {
    LinkTo(this, listView_, value, &TTeCustomShellListView::comboBox_);
}

void TTeCustomShellComboBox::Notification(TComponent* component, TOperation operation) {
    TTeComboBoxEx::Notification(component, operation);
    ForgetLink(component, operation);
}

// ---- list view --------------------------------------------------------------------------------

TTeCustomShellListView::TTeCustomShellListView(TComponent* owner)
    : TTeCustomListView(owner), TTeShellLinks(TTeShellObjectTypes{otFolders, otNonFolders}) {
    // Owner data makes the list virtual: it keeps only a count, and Fetch supplies each row from
    // rows_ when shown.
    SetOwnerData(true);
    SetHideSelection(false);
    SetSmallImages(ShellSmallImages());
    // The large images are the small shell list too.
    SetLargeImages(ShellSmallImages());
    OnData = [this](TObject*, TListItem* item) { Fetch(item); };
    OnEdited = [this](TObject*, TListItem* item, String& text) { Edited(item, text); };
}

TTeCustomShellListView::~TTeCustomShellListView() {
    notifier_.reset();
    // OnData is cleared before the rows go, so no fetch reads a freed row. The rows go before
    // rootItem_, which is their parent.
    OnData = nullptr;
    rows_.clear();
    delete rootItem_;
    if (treeView_ && treeView_->listView_ == this) treeView_->listView_ = nullptr;
    if (comboBox_ && comboBox_->listView_ == this) comboBox_->listView_ = nullptr;
}

void TTeCustomShellListView::ClearRows() {
    // The row count is left alone while the view is being destroyed.
    if (!ComponentState().Contains(csDestroying)) Items()->SetCount(0);
    rows_.clear();
}

// Without a root item there is nothing to list, and the old rows stay.
void TTeCustomShellListView::Populate() {
    if (!rootItem_) return;
    Items()->BeginUpdate();
    ClearRows();
    std::vector<std::string> names;
    EnumShellItems(rootItem_->AbsoluteIdList(), ObjectTypesToEnumFlags(objectTypes_), names);
    for (const std::string& name : names) {
        auto folder = std::make_unique<TTeShellFolder>(rootItem_, TIdList{name});
        bool canAdd = true;
        // A refused folder is never added to rows_ and is freed by its unique_ptr.
        if (OnAddFolder) OnAddFolder(this, folder.get(), canAdd);
        if (canAdd) rows_.push_back(std::move(folder));
    }
    // Unsorted rows keep the enumeration order. The stable sort keeps equal names in that order
    // too.
    if (sorted_) {
        const TIdList& at = rootItem_->AbsoluteIdList();
        std::stable_sort(rows_.begin(), rows_.end(), [&](const auto& a, const auto& b) {
            return CompareShellItems(at, a->RelativeIdList().back(), b->RelativeIdList().back()) < 0;
        });
    }
    // The count is set only once rows_ is final, so each fetched index maps to its row.
    Items()->SetCount(static_cast<int>(rows_.size()));
    Items()->EndUpdate();
}

void TTeCustomShellListView::Fetch(TListItem* item) {
    const int index = item->Index();
    // An index with no row leaves the item as it is.
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    TTeShellFolder* folder = rows_[static_cast<size_t>(index)].get();
    item->SetCaption(folder->DisplayName());
    item->SetImageIndex(folder->ImageIndex(false));
    item->SubItems()->Clear();
    // Detail columns are read only in report style. Column 0 is the caption, so sub-items cover
    // columns 1..count-1.
    if (ViewStyle() != vsReport) return;
    const int columns = Columns()->Count();
    try {
        folder->LoadColumnDetails(rootItem_, columns);
    } catch (const EInvalidPath& e) {
        // Rows are fetched while the list paints: the box comes after.
        detailsErrors_.push_back(e.Message());
        // Each message is queued and one post is made per failure. The handler empties the queue,
        // so a later post finds nothing.
        if (HandleAllocated()) PostMessage(Handle(), kReportDetailsErrors, 0, 0);
    }
    for (int c = 1; c < columns; ++c) item->SubItems()->Add(folder->GetDetails(c));
}

void TTeCustomShellListView::WndProc(TMessage& m) {
    // Every message but the error report goes to the base.
    if (m.Msg != kReportDetailsErrors) {
        TTeCustomListView::WndProc(m);
        return;
    }
    // std::exchange empties the queue before the boxes show, so errors queued during display wait
    // for the next post.
    for (const String& message : std::exchange(detailsErrors_, {}))
        Application->ShowException(EInvalidPath(message));
}

int TTeCustomShellListView::OwnerDataFind(TItemFind find, const String& text, int start, bool wrap) const {
    // Other kinds of find give -1.
    if (find != ifPartialString && find != ifExactString) return -1;
    const int count = static_cast<int>(rows_.size());
    if (count == 0) return -1;
    const String wanted = UpperCase(text);
    // The start is clamped into range. Example: 5 rows from 3 checks rows 3 and 4 without wrap,
    // and 3, 4, 0, 1, 2 with it.
    start = std::clamp(start, 0, count - 1);
    for (int k = 0; k < count; ++k) {
        const int i = start + k;
        if (i >= count && !wrap) break;
        const String name = UpperCase(rows_[static_cast<size_t>(i % count)]->DisplayName());
        // Names are matched by their beginning, ignoring case, and the first match from the start
        // wins.
        if (name.compare(0, wanted.size(), wanted) == 0) return i % count;
    }
    return -1;
}

void TTeCustomShellListView::EnumColumns() {
    // Columns are rebuilt for each root, and a view with no root gets none.
    Columns()->Clear();
    if (!rootItem_) return;
    static const struct {
        const char* caption;
        TAlignment alignment;
        int chars;
    } kColumns[] = {
        {"Name", taLeftJustify, 25},
        {"Size", taRightJustify, 10},
        {"Type", taLeftJustify, 10},
        {"Modified", taLeftJustify, 14},
    };
    Canvas()->SetFont(Font());
    // Widths are character counts times the width of "X" in the view's font. Example: "X" 8 pixels
    // wide makes Name 200 pixels.
    const int x = Canvas()->TextWidth("X");
    // Every folder here is a file-system folder; the top "/" included.
    for (const auto& c : kColumns) {
        TListColumn* column = Columns()->Add();
        column->SetCaption(c.caption);
        column->SetAlignment(c.alignment);
        column->SetWidth(x * c.chars);
    }
}

TTeShellFolder* TTeCustomShellListView::SelectedFolder() {
    // No selection, ItemIndex -1, gives null.
    const int index = ItemIndex();
    return index >= 0 && index < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(index)].get()
                                                                : nullptr;
}

TTeShellFolder* TTeCustomShellListView::GetFolder(int index) const {
    return index >= 0 && index < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(index)].get()
                                                                : nullptr;
}

void TTeCustomShellListView::Loaded() {
    TTeCustomListView::Loaded();
    // A failing root is shown, and RootChanged still runs.
    ShowingErrors([this] { CreateRoot(); });
    RootChanged();
    SetAutoRefresh(autoRefresh_);
}

void TTeCustomShellListView::CreateHandleDone() {
    TTeCustomListView::CreateHandleDone();
    // RootChanged runs only when there was no root and it could be made.
    if (!rootItem_ && ShowingErrors([this] { CreateRoot(); })) RootChanged();
}

void TTeCustomShellListView::CreateRoot() {
    if (ComponentState().Contains(csLoading)) return;
    rootItem_ = CreateRootFolder(rootItem_, prevRoot_, rootText_);
}

void TTeCustomShellListView::SetRoot(const TTeRoot& value) {
    // There is no same-text check, so every call rebuilds the list.
    prevRoot_ = rootText_;
    rootText_ = value;
    rows_.clear();  // they point at the old root item
    Items()->SetCount(0);
    CreateRoot();
    // rootSet_ tells SynchPaths to pass the root text itself, not a path, to the partners. A root
    // that cannot be made throws before this.
    rootSet_ = true;
    RootChanged();
}

void TTeCustomShellListView::SetObjectTypes(TTeShellObjectTypes value) {
    objectTypes_ = value;
    // During loading the types are only stored.
    if (!ComponentState().Contains(csLoading)) RootChanged();
}

void TTeCustomShellListView::SetSorted(bool value) {
    if (sorted_ == value) return;
    sorted_ = value;
    // Changing the order re-reads the whole folder.
    Populate();
}

void TTeCustomShellListView::RootChanged() {
    if (updating_) return;
    Updating(updating_, [this] {
        const bool refresh = autoRefresh_;
        // The watch is stopped during the rebuild, so Refresh cannot run halfway, then restarted
        // on the root now shown.
        SetAutoRefresh(false);
        SynchPaths();
        Populate();
        EnumColumns();
        SetAutoRefresh(refresh);
    });
}

void TTeCustomShellListView::SynchPaths() {
    if (!rootItem_) return;
    // After SetRoot, the partners get the same root text; their errors are shown. After a move,
    // they are moved to the folder the list shows.
    if (rootSet_) {
        if (treeView_) ShowingErrors([this] { treeView_->SetRoot(rootText_); });
        if (comboBox_) ShowingErrors([this] { comboBox_->SetRoot(rootText_); });
    } else {
        if (treeView_) treeView_->SetPathFromID(rootItem_->AbsoluteIdList());
        if (comboBox_) comboBox_->TreeUpdate(rootItem_->AbsoluteIdList());
    }
    // Reset so the next move is passed on by path.
    rootSet_ = false;
}

void TTeCustomShellListView::SetPathFromID(const TIdList& id) {
    // Ignored while updating, and when the folder is already shown.
    if (updating_ || (rootItem_ && rootItem_->AbsoluteIdList() == id)) return;
    // The rows go before their parent item is freed.
    rows_.clear();
    Items()->SetCount(0);
    delete rootItem_;
    rootItem_ = CreateRootFromIdList(id);
    // The list now shows a folder rather than a root text, so the text is cleared.
    rootText_.clear();
    rootSet_ = false;
    RootChanged();
}

void TTeCustomShellListView::TreeUpdate(const TIdList& id) {
    if (!updating_) SetPathFromID(id);
}

void TTeCustomShellListView::Back() {
    // The top has an empty ID, so Back stops there. Example: /home/a goes to /home.
    if (!rootItem_ || rootItem_->AbsoluteIdList().empty()) return;
    TIdList up = rootItem_->AbsoluteIdList();
    StripLastIdItem(up);
    SetPathFromID(up);
}

void TTeCustomShellListView::Refresh() {
    const int selected = ItemIndex();
    ClearSelection();
    Populate();
    // The selection comes back by position, and only if that index still exists.
    if (selected >= 0 && selected < Items()->Count()) SetItemIndex(selected);
}

void TTeCustomShellListView::SetAutoRefresh(bool value) {
    autoRefresh_ = value;
    // During loading the value is only stored; Loaded applies it.
    if (ComponentState().Contains(csLoading)) return;
    notifier_.reset();
    if (!value || !rootItem_) return;
    // One notifier for the shown folder alone, not its subtree. A change re-reads the whole list.
    notifier_ = std::make_unique<TTeShellChangeNotifier>(nullptr);
    notifier_->SetWatchSubTree(false);
    notifier_->SetRoot(rootItem_->PathName());
    notifier_->SetOnChange([this] { Refresh(); });
}

void TTeCustomShellListView::EditText() {
    if (TListItem* item = Selected()) item->EditCaption();
}

void TTeCustomShellListView::Edited(TListItem* item, String& text) {
    TTeShellFolder* folder = GetFolder(item->Index());
    // An unchanged name is not renamed.
    if (!folder || text == folder->DisplayName()) return;
    ShowingErrors([&] {
        if (!folder->Rename(text)) throw Exception(Format("Rename to %s failed", text.c_str()));
    });
    // The caption takes the item's name afterwards, so a refused rename shows the old name again.
    text = folder->DisplayName();
    Invalidate();
}

void TTeCustomShellListView::OpenRow(TTeShellFolder* folder) {
    if (!folder) return;
    // A folder is shown in place of the current one; anything else is opened, and errors show in a
    // box.
    if (folder->IsFolder()) {
        const TIdList id = folder->AbsoluteIdList();  // the rows go with the folder shown
        SetPathFromID(id);
    } else {
        ShowingErrors([&] { folder->ExecuteDefault(); });
    }
}

void TTeCustomShellListView::DblClick() {
    // Navigation runs before the base double-click handling.
    if (autoNavigate_) OpenRow(SelectedFolder());
    TTeCustomListView::DblClick();
}

void TTeCustomShellListView::KeyDown(WORD& key, TShiftState shift) {
    TTeCustomListView::KeyDown(key, shift);
    if (!autoNavigate_) return;
    switch (key) {
        case VK_BACK:
            // Backspace goes up only when no caption is being edited.
            if (!IsEditing()) Back();
            break;
        case VK_RETURN:
            if (!shift.Contains(ssAlt)) {
                OpenRow(SelectedFolder());
            } else if (SelectedFolder()) {
                // Alt+Enter runs the properties verb and consumes the key.
                InvokeItemVerb(this, SelectedFolder(), "properties");
                key = 0;
            }
            break;
        // F5 re-reads the shown folder.
        case VK_F5: Refresh(); break;
        default: break;
    }
}

void TTeCustomShellListView::DoContextPopup(TPoint mousePos, bool& handled) {
    // Automatic menus turned off, or no selection, leave the popup to the base.
    if (!autoContextMenus_ || !SelectedFolder()) {
        TTeCustomListView::DoContextPopup(mousePos, handled);
        return;
    }
    const TRect row = Selected() ? Selected()->DisplayRect() : TRect{};
    // From the keyboard, the menu opens at the bottom-left of the selected row.
    const TPoint at = FromKeyboard(mousePos) ? TPoint{row.left, row.bottom} : mousePos;
    InvokeContextMenu(this, SelectedFolder(), at.x, at.y);
    handled = true;
}

void TTeCustomShellListView::ExecuteCommand(const String& verb, bool& handled) {
    // Rename becomes an in-place caption edit and is marked handled. Other verbs are left to the
    // menu.
    if (SameText(verb, "rename")) {
        EditText();
        handled = true;
    }
}

void TTeCustomShellListView::CommandCompleted(const String& verb, bool succeeded) {
    // A successful delete or paste re-reads the whole folder.
    if (succeeded && (SameText(verb, "delete") || SameText(verb, "paste"))) Refresh();
}

void TTeCustomShellListView::SetShellTreeView(TTeCustomShellTreeView* value) {
    LinkTo(this, treeView_, value, &TTeCustomShellTreeView::listView_);
}

void TTeCustomShellListView::SetShellComboBox(TTeCustomShellComboBox* value) {
    LinkTo(this, comboBox_, value, &TTeCustomShellComboBox::listView_);
}

void TTeCustomShellListView::Notification(TComponent* component, TOperation operation) {
    TTeCustomListView::Notification(component, operation);
    ForgetLink(component, operation);
}

}  // namespace tarvel
