/*
 * Shell support for the extended controls, built on path-based id lists. RootIdList turns a root
 * name or a path into a folder id list, and ShellSmallImages paints a small image list on first
 * use. TTeShellFolder wraps one id list and answers its properties, capabilities, name, image and
 * detail columns by querying ShellItemInfo on each call. InvokeContextMenu offers open, rename,
 * delete and properties. It passes the chosen verb first to the owning control, if that control
 * takes verbs, and then to InvokeItemVerb. The change notifier keeps at most one
 * TShellChangeWatch, which it configures from its root, subtree flag and filters.
 */
#include "skin/extctrls/te_extctrls_shell.h"

#include <array>

#include "platform/base/Folders.h"
#include "platform/base/Strings.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/DialogService.h"
#include "platform/classlib/Graphics.h"
#include "platform/system/UserFolders.h"
#include "platform/winsys/GuiTasks.h"
#include "skin/extctrls/te_extctrls_shellprops.h"
#include "skin/forms/te_forms_popupmenu.h"

namespace tarvel {

// ExecuteDefault passes this command to OpenShellItem.
String ShellOpenCommand = "xdg-open";
String ShellMountTable = "/proc/self/mountinfo";

// An empty set gives 0.
unsigned ObjectTypesToEnumFlags(TTeShellObjectTypes types) {
    unsigned flags = 0;
    if (types.Contains(otFolders)) flags |= sefFolders;
    if (types.Contains(otNonFolders)) flags |= sefNonFolders;
    if (types.Contains(otHidden)) flags |= sefHidden;
    return flags;
}

// ---- roots ----------------------------------------------------------------------------------

namespace {

// RootIdList compares an entry's position with the rf constants, so the order here must follow
// theirs.
constexpr std::array<const char*, 23> kRootNames = {
    "rfDesktop",        "rfMyComputer",       "rfNetwork",
    "rfRecycleBin",     "rfAppData",          "rfCommonDesktopDirectory",
    "rfCommonPrograms", "rfCommonStartMenu",  "rfCommonStartup",
    "rfControlPanel",   "rfDesktopDirectory", "rfFavorites",
    "rfFonts",          "rfInternet",         "rfPersonal",
    "rfPrinters",       "rfPrintHood",        "rfPrograms",
    "rfRecent",         "rfSendTo",           "rfStartMenu",
    "rfStartup",        "rfTemplates"};

// Matching ignores case; -1 means the text is not a name and is used as a path.
int RootNameIndex(const String& text) {
    for (size_t i = 0; i < kRootNames.size(); ++i)
        if (SameText(text, kRootNames[i])) return static_cast<int>(i);
    return -1;
}

}  // namespace

TIdList RootIdList(const String& text) {
    const int named = RootNameIndex(text);
    std::string path;
    // Only four names map to a folder: Desktop to the filesystem root, MyComputer to home,
    // DesktopDirectory to the desktop folder and Personal to documents. Every other known name
    // throws.
    switch (named) {
        case -1: path = text; break;
        case rfDesktop: path = "/"; break;
        case rfMyComputer: path = UserFolder(TUserFolder::Home); break;
        case rfDesktopDirectory: path = UserFolder(TUserFolder::Desktop); break;
        case rfPersonal: path = UserFolder(TUserFolder::Documents); break;
        default: throw EInvalidPath("Error setting path: \"" + text + "\" names no folder on this system");
    }
    TIdList list;
    TShellItemInfo info;
    // The path must be non-empty, parse, exist and be a folder, otherwise EInvalidPath is thrown.
    if (path.empty() || !ParseShellPath(path, list) || !ShellItemInfo(list, info) || !info.folder)
        throw EInvalidPath("Error setting path");
    return list;
}

// ---- images ---------------------------------------------------------------------------------

namespace {

// The glyphs' background colour, which AddMasked turns transparent.
constexpr TColor kKey = clFuchsia;

void DrawShellImage(TCanvas* c, int kind) {
    c->Brush()->SetColor(kKey);
    c->FillRect(TRect{0, 0, 16, 16});
    c->Pen()->SetColor(TColor(0x404040));
    // Draws a page with a folded top-right corner, filled with the given colour.
    auto page = [&](TColor fill) {
        c->Brush()->SetColor(fill);
        c->Polygon(std::array<TPoint, 5>{TPoint{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}});
        c->MoveTo(10, 1);
        c->LineTo(10, 4);
        c->LineTo(13, 4);
    };
    // Kinds not listed here are left as plain key colour.
    switch (kind) {
        case siFolder:
        case siFolderOpen:
            c->Brush()->SetColor(TColor(0x30B8E8));
            c->Polygon(std::array<TPoint, 6>{TPoint{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}});
            // The open folder adds a front flap over the closed shape.
            if (kind == siFolderOpen) {
                c->Brush()->SetColor(TColor(0x80E0FF));
                c->Polygon(std::array<TPoint, 4>{TPoint{3, 7}, {15, 7}, {13, 13}, {1, 13}});
            }
            break;
        case siFile: page(clWhite); break;
        case siLink:
            page(clWhite);
            c->Pen()->SetColor(TColor(0xC05000));
            c->MoveTo(5, 12);
            c->LineTo(10, 7);
            c->MoveTo(7, 7);
            c->LineTo(10, 7);
            c->LineTo(10, 10);
            break;
        case siExecutable:
            c->Brush()->SetColor(TColor(0xE0E0E0));
            c->Rectangle(TRect{1, 2, 15, 14});
            c->Brush()->SetColor(TColor(0xA04010));
            c->FillRect(TRect{2, 3, 14, 5});
            break;
    }
}

}  // namespace

// Built once and shared through a function-local static. One glyph is added for each kind from
// siFolder to siExecutable, and ImageIndex returns these kind values as indices.
TCustomImageList* ShellSmallImages() {
    static std::unique_ptr<TImageList> images;
    if (!images) {
        images = std::make_unique<TImageList>(nullptr);
        images->SetSize(16, 16);
        for (int kind = siFolder; kind <= siExecutable; ++kind) {
            TBitmap glyph;
            glyph.SetSize(16, 16);
            DrawShellImage(glyph.Canvas(), kind);
            images->AddMasked(&glyph, kKey);
        }
    }
    return images.get();
}

// ---- items ----------------------------------------------------------------------------------

TTeShellFolder::TTeShellFolder(TTeShellFolder* parent, const TIdList& relative)
    : parent_(parent), relative_(relative) {
    // A child's absolute list is its parent's list plus its relative part; a root's relative list
    // is its absolute list.
    absolute_ = parent_ ? ConcatIdLists(parent_->absolute_, relative_) : relative_;
    // Counts the parent's ancestors, not the parent itself: a child of a root gets 0 and a
    // grandchild gets 1.
    if (parent)
        for (TTeShellFolder* p = parent->ParentFolder(); p; p = p->ParentFolder()) ++ancestorCount_;
}

TTeShellFolder::TTeShellFolder(TTeShellFolder* parent, const TIdList& absolute, const String& displayName)
    : parent_(parent), relative_(LastIdItemCopy(absolute)), absolute_(absolute), alias_(displayName) {
    if (parent)
        for (TTeShellFolder* p = parent->ParentFolder(); p; p = p->ParentFolder()) ++ancestorCount_;
}

TTeShellFolder::~TTeShellFolder() = default;

TTeShellFolderProperties TTeShellFolder::Properties() const {
    TTeShellFolderProperties out;
    TShellItemInfo info;
    // An item ShellItemInfo cannot read has no properties; any readable item is marked as file
    // system.
    if (!ShellItemInfo(absolute_, info)) return out;
    out.Include(fpFileSystem);
    if (info.folder) out.Include(fpFileSystemAncestor);
    if (info.link) out.Include(fpIsLink);
    if (info.readOnly) out.Include(fpReadOnly);
    if (info.hidden) out.Include(fpCut);  // hidden items show ghosted
    return out;
}

TTeShellFolderCapabilities TTeShellFolder::Capabilities() const {
    TTeShellFolderCapabilities out;
    TShellItemInfo info;
    // My Computer and a mount point are no items to rename or throw away.
    if (IsAlias() || absolute_.empty() || !ShellItemInfo(absolute_, info)) return out;
    out.Include(fcCanCopy);
    // Renaming and deleting write the folder the item is in.
    TShellItemInfo folder;
    // The containing folder is the absolute list without its last item, and it must be writable.
    TIdList parent = absolute_;
    StripLastIdItem(parent);
    if (ShellItemInfo(parent, folder) && !folder.readOnly) {
        out.Include(fcCanRename);
        out.Include(fcCanDelete);
        out.Include(fcCanMove);
    }
    return out;
}

bool TTeShellFolder::IsFolder() const {
    TShellItemInfo info;
    return ShellItemInfo(absolute_, info) && info.folder;
}

bool TTeShellFolder::SubFolders(TTeShellObjectTypes types) const {
    // Folders are always included in the check, whatever types are asked for.
    return FolderHasSubFolders(absolute_, ObjectTypesToEnumFlags(types) | sefFolders);
}

String TTeShellFolder::DisplayName() const {
    if (IsAlias()) return alias_;
    // The empty list is the root "/"; otherwise the last id item is the name.
    return absolute_.empty() ? String("/") : absolute_.back();
}

int TTeShellFolder::ImageIndex(bool open) const {
    TShellItemInfo info;
    // An item that cannot be read shows as a plain file.
    if (!ShellItemInfo(absolute_, info)) return siFile;
    if (info.folder) return open ? siFolderOpen : siFolder;
    if (info.link) return siLink;
    return info.executable ? siExecutable : siFile;
}

void TTeShellFolder::ExecuteDefault() const {
    std::string error;
    if (!OpenShellItem(absolute_, error, ShellOpenCommand)) throw Exception(error);
}

bool TTeShellFolder::Rename(const String& newName) {
    // Returns false without the capability and throws if the rename fails. On success the last
    // item of both lists takes the new name, so later queries find the item again.
    if (!Capabilities().Contains(fcCanRename)) return false;
    std::string error;
    if (!RenameShellItem(absolute_, newName, error))
        throw Exception(Format("Rename to %s failed", newName.c_str()));
    if (!relative_.empty()) relative_.back() = newName;
    absolute_.back() = newName;
    return true;
}

void TTeShellFolder::LoadColumnDetails(TTeShellFolder*, int columnCount) {
    // The cache is reused while it holds at least as many columns as asked for; otherwise it is
    // rebuilt from scratch.
    if (detailsLoaded_ && static_cast<int>(details_.size()) >= columnCount) return;
    details_.clear();
    TShellItemInfo info;
    int error = 0;
    if (!ShellItemInfo(absolute_, info, &error)) {
        // Empty columns stand for the item, so the failure is told once.
        details_.assign(static_cast<size_t>(std::max(columnCount, 0)), String());
        // Marking the empty columns as loaded before throwing lets a later call with the same
        // count return early without throwing again.
        detailsLoaded_ = true;
        throw EInvalidPath(Format("Unable to retrieve folder details for \"%s\". Error code $%x",
                                  DisplayName().c_str(), static_cast<unsigned>(error)));
    }
    // Columns 1 to 4 are size (blank for folders), type, modification time and attribute letters;
    // higher columns get empty text.
    for (int column = 1; column <= columnCount; ++column) {
        String text;
        switch (column) {
            case 1: text = info.folder ? String() : UIntToStr(info.size); break;
            case 2: {
                const String name = DisplayName();
                // "notes.txt" gives "txt", while ".bashrc" (dot at 0) and "archive." (nothing
                // after the dot) give an empty type.
                const size_t dot = name.rfind('.');
                text = info.folder                                               ? String("Folder")
                       : dot != String::npos && dot > 0 && dot + 1 < name.size() ? name.substr(dot + 1)
                                                                                 : String();
                break;
            }
            case 3: text = FormatDateTime("yyyy-mm-dd hh:nn", info.modified); break;
            case 4:
                // Letters in the order d l r h x, so a read-only link gives "lr".
                text = String(info.folder ? "d" : "") + (info.link ? "l" : "") + (info.readOnly ? "r" : "") +
                       (info.hidden ? "h" : "") + (info.executable ? "x" : "");
                break;
        }
        details_.push_back(text);
    }
    detailsLoaded_ = true;
}

String TTeShellFolder::GetDetails(int column) const {
    // LoadColumnDetails must run first; a column outside the loaded range gives empty text.
    if (!detailsLoaded_)
        throw Exception(Format("%s: Missing call to LoadColumnDetails", DisplayName().c_str()));
    return column >= 1 && column <= static_cast<int>(details_.size())
               ? details_[static_cast<size_t>(column - 1)]
               : String();
}

void TTeShellFolder::SetDetails(int column, const String& text) {
    // Columns are 1-based; a column below 1 is ignored.
    if (column < 1) return;
    const size_t i = static_cast<size_t>(column - 1);
    if (i < details_.size())
        details_[i] = text;
    else
        details_.insert(details_.end(), text);
}

TTeShellFolder* DesktopShellFolder() {
    // One shared desktop folder with an empty id list that lives until the program ends; callers
    // must not delete it.
    static const std::unique_ptr<TTeShellFolder> desktop =
        std::make_unique<TTeShellFolder>(nullptr, TIdList{});
    return desktop.get();
}

// The caller owns the new folder.
TTeShellFolder* CreateRootFromIdList(const TIdList& list) { return new TTeShellFolder(nullptr, list); }

TTeShellFolder* CreateRootFolder(TTeShellFolder* oldRoot, const String& oldText, String& newText) {
    TIdList list;
    try {
        list = RootIdList(newText);
    } catch (const EInvalidPath&) {
        // On a bad name or path the text goes back to the old one, the old root is left alone and
        // the exception goes on.
        newText = oldText;
        throw;
    }
    TTeShellFolder* root = CreateRootFromIdList(list);
    // On success the old root is deleted, so the caller must use only the returned one.
    delete oldRoot;
    return root;
}

// ---- context menu ---------------------------------------------------------------------------

bool InvokeItemVerb(TWinControl*, TTeShellFolder* item, const String& verb) {
    // Verbs match without regard to case. Unknown verbs, including rename, return false, and
    // errors are shown in a message box and return false.
    if (!item) return false;
    try {
        if (SameText(verb, "open")) {
            item->ExecuteDefault();
            return true;
        }
        if (SameText(verb, "properties")) {
            ShowShellProperties(item);
            return true;
        }
        if (SameText(verb, "delete")) {
            if (!item->Capabilities().Contains(fcCanDelete))
                throw Exception("\"" + item->PathName() + "\" cannot be deleted");
            // Declining the question returns false without touching the item.
            if (Application->MessageBox("Move \"" + item->DisplayName() + "\" to the trash?", "Delete",
                                        MB_YESNO | MB_ICONQUESTION) != IDYES)
                return false;
            std::string error;
            if (!TrashShellItem(item->AbsoluteIdList(), error)) throw Exception(error);
            return true;
        }
    } catch (const Exception& e) {
        Application->MessageBox(e.Message(), "", MB_ICONERROR);
    }
    return false;
}

void InvokeContextMenu(TWinControl* owner, TTeShellFolder* item, int x, int y) {
    if (!item || !owner) return;
    const TPoint at = owner->ClientToScreen(TPoint{x, y});
    String chosen;
    {
        // Owned by the control: the menu's keys and mouse go through its form.
        std::unique_ptr<TTePopupMenu> owned(new TTePopupMenu(owner));
        TTePopupMenu& menu = *owned;
        const TTeShellFolderCapabilities can = item->Capabilities();
        const struct {
            const char* caption;
            const char* verb;
            bool enabled;
        } entries[] = {
            {"&Open", "open", true},
            {"Rena&me", "rename", can.Contains(fcCanRename)},
            {"&Delete", "delete", can.Contains(fcCanDelete)},
            {"P&roperties", "properties", true},
        };
        for (const auto& e : entries) {
            auto* entry = new TTeItem(&menu);
            entry->SetCaption(Utf8ToWide(e.caption));
            entry->SetEnabled(e.enabled);
            const String verb = e.verb;
            // The handler writes to chosen by reference; the menu and its items are gone before
            // chosen leaves scope.
            entry->OnClick = [&chosen, verb](TObject*) { chosen = verb; };
            menu.Items()->Add(entry);
        }
        menu.SetPopupComponent(owner);
        menu.Popup(at.x, at.y);
        // The choice is clicked once the menu's loop is over: it has to
        // reach its entry while the menu is still there.
        if (Application) Application->ProcessMessages();
    }
    // Closing the menu without a choice does nothing.
    if (chosen.empty()) return;
    // A control that takes verbs can handle the verb itself; when it sets handled, the built-in
    // handling is skipped. CommandCompleted is told the outcome either way.
    auto* verbs = dynamic_cast<IShellCommandVerb*>(owner);
    bool handled = false;
    if (verbs) verbs->ExecuteCommand(chosen, handled);
    const bool succeeded = handled || InvokeItemVerb(owner, item, chosen);
    if (verbs) verbs->CommandCompleted(chosen, succeeded);
}

// ---- change notifier ------------------------------------------------------------------------

TTeCustomShellChangeNotifier::TTeCustomShellChangeNotifier(TComponent* owner) : TComponent(owner) { Start(); }

TTeCustomShellChangeNotifier::~TTeCustomShellChangeNotifier() = default;

void TTeCustomShellChangeNotifier::SetRoot(const TTeRoot& value) {
    // Matching ignores case, so a root that differs only in case does not reconfigure the watch.
    if (SameText(value, root_)) return;
    root_ = value;
    Change();
}

void TTeCustomShellChangeNotifier::SetWatchSubTree(bool value) {
    watchSubTree_ = value;
    Change();
}

void TTeCustomShellChangeNotifier::SetNotifyFilters(TNotifyFilters value) {
    filters_ = value;
    Change();
}

void TTeCustomShellChangeNotifier::SetOnChange(TThreadMethod value) {
    onChange_ = std::move(value);
    // The first handler creates the watch through Start; later handlers go to the existing watch.
    if (watch_)
        watch_->SetOnChange(onChange_);
    else
        Start();
}

void TTeCustomShellChangeNotifier::Start() {
    // Nothing is watched until a handler exists, and there is never a second watch.
    if (!onChange_ || watch_) return;
    watch_ = std::make_unique<TShellChangeWatch>(GuiPoster(), onChange_);
    // The new watch takes the current root, subtree flag and filters at once.
    Change();
}

void TTeCustomShellChangeNotifier::Change() {
    // Without a watch the settings are only stored; Start applies them later.
    if (!watch_) return;
    static const std::pair<TNotifyFilter, uint32_t> kFlags[] = {
        {nfFileNameChange, scfFileName}, {nfDirNameChange, scfDirName}, {nfAttributeChange, scfAttributes},
        {nfSizeChange, scfSize},         {nfWriteChange, scfLastWrite}, {nfSecurityChange, scfSecurity},
    };
    uint32_t flags = 0;
    // Each filter in the set adds its flag: {nfFileNameChange, nfSizeChange} gives scfFileName |
    // scfSize.
    for (const auto& [filter, flag] : kFlags)
        if (filters_.Contains(filter)) flags |= flag;
    watch_->SetOptions(root_, watchSubTree_, flags);
}

}  // namespace tarvel
