/*
 * Building blocks for a file dialog: a path label that shortens itself to fit, a drive box, a
 * directory list showing the path's levels and then the sub-folders, a folder list with square
 * glyphs, a file list, a file combo and a filter box. The file list and the file combo each read a
 * folder through a TTeFileListing. Linked controls pass changes along: the directory list pushes
 * its folder to a file list and a label, the filter box pushes its mask to a file list, and the
 * file list and combo write their selection into an edit. Links register free notifications so
 * that a destroyed partner is dropped, and destructors unlink.
 */
#include "skin/extras/te_dialogs_file_ctrl.h"

#include <algorithm>

#include "platform/base/Folders.h"
#include "platform/base/Paths.h"
#include "platform/classlib/Forms.h"
#include "skin/core/te_utils_draw.h"
#include "skin/core/te_winapi.h"
#include "skin/extras/te_dialogs_file_glyphs.h"

namespace tarvel {

namespace {

// Single line and vertically centred; '&' is drawn as itself.
constexpr unsigned kItemText = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// The glyph is centred vertically in the row and drawn transparent.
void DrawGlyph(TCanvas& canvas, TBitmap* glyph, int x, const TRect& rect) {
    glyph->SetTransparent(true);
    canvas.Draw(x, rect.top + (rect.Height() - glyph->Height()) / 2, glyph);
}

// Item height: the font's or the glyph's, whichever is larger.
int RowHeight(TFont* font, int glyphHeight) {
    // "Wg" is measured so the height covers both a capital and a descender.
    return std::max(MeasureText(font, "Wg", 0, false).cy, glyphHeight);
}

bool SortsBefore(const String& a, const String& b) {
    // Names are compared ignoring case first. Names equal in that sense are ordered by their exact
    // text, so the order is total and the sort is deterministic.
    const int byText = CompareText(a, b);
    return byText != 0 ? byText < 0 : a < b;
}

template <class T>
void Relink(TComponent* self, T*& field, T* value) {
    // Relinking the same partner does nothing; otherwise the old partner's free notification is
    // dropped and the new one registered, so Notification can clear the pointer when the partner
    // is destroyed.
    if (field == value) return;
    if (field) field->RemoveFreeNotification(self);
    field = value;
    if (field) field->FreeNotification(self);
}

// As Relink, for a partner that remembers who links to it (`back`): an
// earlier partner of `value` lets go of it (through `set`), so one list is
// driven by one directory list and one filter box.
template <class Self, class Other>
void LinkPartner(Self* self, Other*& field, Other* value, Self* Other::*back, void (Self::*set)(Other*)) {
    if (field == value) return;
    // The old partner's back pointer is cleared only if it still points here.
    if (field && field->*back == self) field->*back = nullptr;
    if (value) {
        // If file list F is linked to directory list D1 and D2 takes F, then
        // D1->SetFileList(nullptr) runs first, clearing D1's link and F's back pointer; D2 then
        // links and becomes F's back pointer.
        if (Self* earlier = value->*back; earlier && earlier != self) (earlier->*set)(nullptr);
    }
    Relink<Other>(self, field, value);
    if (value) value->*back = self;
}

}  // namespace

// ---- the path label ----------------------------------------------------------------------------

TTePathLabel::TTePathLabel(TComponent* owner) : TLabel(owner) {
    SetWordWrap(false);
    SetAutoSize(false);
    SetShowAccelChar(false);
    SetTransparent(true);
}

// The caption is shortened with MinimizeName to fit the client width, measured on the label's
// canvas.
String TTePathLabel::ShownText() { return MinimizeName(Caption(), *Canvas(), ClientWidth()); }

void TTePathLabel::Paint() {
    TCanvas& c = *Canvas();
    // The font is assigned before ShownText measures, so the shortening fits the font actually
    // drawn.
    c.Font()->Assign(Font());
    if (!Transparent()) FillRect(c, ClientRect(), Color());
    // Left alignment maps to no flag, which is DrawText's default.
    const unsigned align = Alignment() == taRightJustify ? unsigned(DT_RIGHT)
                           : Alignment() == taCenter     ? unsigned(DT_CENTER)
                                                         : 0u;
    TRect r = ClientRect();
    DrawText(c, Utf8ToWide(ShownText()), r, align | DT_NOPREFIX | DT_SINGLELINE);
}

// ---- the drive box -----------------------------------------------------------------------------

TTeDriveComboBox::TTeDriveComboBox(TComponent* owner)
    : TTeExtraComboBox(owner), glyph_(MakeFileGlyph(TTeFileGlyph::FixedDrive)) {
    SetComboStyle(kcsDropDownList);
    SetItemHeight(RowHeight(Font(), glyph_->Height()));
    SetListStyle(lbsOwnerDrawFixed);
    ListBox()->OnDrawItem = [this](TTeListBox*, TCanvas& c, int i, TRect r, TOwnerDrawState) {
        DrawGlyph(c, glyph_.get(), r.left, r);
        r.left += glyph_->Width() + 6;
        DrawText(c, Utf8ToWide(Items()->Strings(i)), r, kItemText);
    };
    BuildList();
}

// Unlinking clears the directory list's back pointer so it does not point at a freed box.
TTeDriveComboBox::~TTeDriveComboBox() { SetDirList(nullptr); }

void TTeDriveComboBox::BuildList() {
    Items()->Clear();
    Items()->Add(Drive());
    SetItemIndex(0);
}

void TTeDriveComboBox::SetDirList(TTeDirectoryListBox* value) {
    LinkPartner(this, dirList_, value, &TTeDirectoryListBox::driveBox_, &TTeDriveComboBox::SetDirList);
}

void TTeDriveComboBox::Notification(TComponent* component, TOperation operation) {
    TTeExtraComboBox::Notification(component, operation);
    if (operation == TOperation::opRemove && component == dirList_) dirList_ = nullptr;
}

// ---- the directory list --------------------------------------------------------------------------

TTeDirectoryListBox::TTeDirectoryListBox(TComponent* owner) : TTeExtraListBox(owner) {
    // A qualified call loads this class's glyphs. TTeFolderListbox replaces them in its own
    // constructor and sets the item height again.
    TTeDirectoryListBox::ReadBitmaps();
    SetBounds(Left(), Top(), 145, Height());
    SetListStyle(lbsOwnerDrawFixed);
    SetItemHeight(RowHeight(Font(), open_->Height() + 1));
    OnDrawItem = [this](TTeListBox*, TCanvas& c, int i, TRect r, TOwnerDrawState) { DrawFolder(c, i, r); };
    directory_ = GetCurrentDir();
    BuildList();
}

void TTeDirectoryListBox::ReadBitmaps() {
    open_ = MakeFileGlyph(TTeFileGlyph::OpenFolder);
    closed_ = MakeFileGlyph(TTeFileGlyph::ClosedFolder);
    current_ = MakeFileGlyph(TTeFileGlyph::CurrentFolder);
}

TTeDirectoryListBox::~TTeDirectoryListBox() {
    SetDirLabel(nullptr);
    SetFileList(nullptr);
}

bool TTeDirectoryListBox::SetDirectory(const String& path) {
    // An empty path is refused. Other paths resolve against the current folder, and the same
    // folder returns true without rereading.
    if (path.empty()) return false;
    const String folder = ResolvePath(directory_, path);
    if (folder == directory_) return true;
    if (!DirectoryExists(folder)) return false;
    std::vector<TFolderEntry> entries;
    int error = 0;
    // The folder is read before anything changes, so on failure the list and directory_ stay as
    // they were.
    if (!ListFolder(folder, entries, &error)) {
        // As a drive that is not ready: the handler hears of it, else it is raised.
        if (!OnIOError) throw ETeFolderError(Format("I/O error %d", error));
        // The handler receives the first character of Drive() and the error code.
        OnIOError(this, Drive().front(), error);
        return false;
    }
    directory_ = folder;
    BuildList();
    Change();
    return true;
}

void TTeDirectoryListBox::BuildList() {
    levels_ = {"/"};
    // Collects the cumulative prefixes of the path. For "/home/user", find gives 5 and adds
    // "/home", then npos adds "/home/user" and the loop stops; the root alone adds nothing.
    for (size_t slash = directory_.find('/', 1); directory_ != "/"; slash = directory_.find('/', slash + 1)) {
        levels_.push_back(directory_.substr(0, slash));
        if (slash == String::npos) break;
    }
    pathItems_ = static_cast<int>(levels_.size());
    std::vector<TFolderEntry> entries;
    ListFolder(directory_, entries);
    std::vector<String> subFolders;
    for (const TFolderEntry& e : entries)
        if (e.folder && !e.hidden) subFolders.push_back(e.name);
    std::sort(subFolders.begin(), subFolders.end(), SortsBefore);
    BatchUpdate(*Items(), [&] {
        Items()->Clear();
        for (const String& level : levels_) Items()->Add(level == "/" ? level : ExtractFileName(level));
        for (const String& name : subFolders) Items()->Add(name);
    });
    // The last path level, the current folder, is selected, and the list scrolls to the top.
    SetItemIndex(pathItems_ - 1);
    SetTopIndex(0);
}

String TTeDirectoryListBox::ItemPath(int index) const {
    if (index < 0 || index >= Count()) return String();
    // A path item returns its stored full level. A sub-folder is joined to the current folder, and
    // an index out of range gives an empty path, which SetDirectory refuses.
    if (index < pathItems_) return levels_[index];
    return JoinPath(directory_, Items()->Strings(index));
}

int TTeDirectoryListBox::ItemIndent(int index) const {
    // Each path level is indented 4 pixels per depth, and sub-folders sit one step deeper than the
    // last level. With 3 levels, index 0 is at 2, index 2 at 10 and any sub-folder at 14.
    return index < pathItems_ ? 4 * index + 2 : pathItems_ * 4 + 2;
}

void TTeDirectoryListBox::DrawFolder(TCanvas& c, int index, TRect r) {
    // The current folder's glyph marks the last level, open glyphs mark its ancestors, and closed
    // glyphs mark the sub-folders.
    TBitmap* glyph = index == pathItems_ - 1 ? current_.get()
                     : index < pathItems_    ? open_.get()
                                             : closed_.get();
    // The row already starts 2 pixels in.
    const int x = r.left - 2 + ItemIndent(index);
    DrawGlyph(c, glyph, x, r);
    r.left = x + glyph->Width() + 4;
    DrawText(c, Utf8ToWide(Items()->Strings(index)), r, DrawTextBiDiModeFlags(kItemText));
}

void TTeDirectoryListBox::OpenCurrent() { SetDirectory(ItemPath(ItemIndex())); }

void TTeDirectoryListBox::DblClick() {
    TTeExtraListBox::DblClick();
    OpenCurrent();
}

void TTeDirectoryListBox::KeyDown(WORD& key, TShiftState shift) {
    if (key == VK_RETURN) {
        OpenCurrent();
        // Enter opens the selected folder and is consumed, so the base list does not also handle
        // it.
        key = 0;
        return;
    }
    TTeExtraListBox::KeyDown(key, shift);
}

void TTeDirectoryListBox::Change() {
    // The linked file list follows first, then the label, then OnChange.
    if (fileList_) fileList_->SetDirectory(directory_);
    ShowInLabel();
    if (OnChange) OnChange(this);
}

void TTeDirectoryListBox::SetDirLabel(TTePathLabel* value) {
    Relink<TTePathLabel>(this, dirLabel_, value);
    // The label shows the folder as soon as it is linked.
    ShowInLabel();
}

void TTeDirectoryListBox::ShowInLabel() {
    if (!dirLabel_) return;
    // A label that sizes itself to its text would grow past the list: it is
    // given the folder shortened to the list's width.
    dirLabel_->SetCaption(dirLabel_->AutoSize() ? MinimizeName(directory_, *dirLabel_->Canvas(), Width())
                                                : directory_);
}

void TTeDirectoryListBox::SetFileList(TTeFileListBox* value) {
    LinkPartner(this, fileList_, value, &TTeFileListBox::dirList_, &TTeDirectoryListBox::SetFileList);
    // A newly linked file list is moved to this folder at once.
    if (fileList_) fileList_->SetDirectory(directory_);
}

void TTeDirectoryListBox::Notification(TComponent* component, TOperation operation) {
    TTeExtraListBox::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    if (component == dirLabel_) dirLabel_ = nullptr;
    if (component == fileList_) fileList_ = nullptr;
}

// ---- the folder list ----------------------------------------------------------------------------

namespace {

// The glyph centred low in a 16 x 16 picture, its transparent colour around it.
std::unique_ptr<TBitmap> SquareGlyph(TTeFileGlyph glyph) {
    std::unique_ptr<TBitmap> source = MakeFileGlyph(glyph);
    auto square = std::make_unique<TBitmap>(16, 16);
    // The transparent colour is taken from the source's bottom-left pixel.
    const uint32_t key = source->ScanLine(source->Height() - 1)[0];
    for (int y = 0; y < 16; ++y) {
        uint32_t* row = square->ScanLine(y);
        // Rows are aligned to the bottom. With a source 12 pixels high, rows 0 to 3 are filled
        // with the key colour, as are columns past the source's width.
        const int from = y - (16 - source->Height());
        for (int x = 0; x < 16; ++x)
            row[x] = from >= 0 && x < source->Width() ? source->ScanLine(from)[x] : key;
    }
    square->SetTransparentMode(tmAuto);
    return square;
}

}  // namespace

TTeFolderListbox::TTeFolderListbox(TComponent* owner) : TTeDirectoryListBox(owner) {
    TTeFolderListbox::ReadBitmaps();
    // The glyphs are now 16 pixels high, so the item height becomes at least 17.
    SetItemHeight(RowHeight(Font(), open_->Height() + 1));
    Invalidate();
}

void TTeFolderListbox::ReadBitmaps() {
    open_ = SquareGlyph(TTeFileGlyph::OpenFolder);
    // The current folder uses the same glyph as the open folders.
    current_ = SquareGlyph(TTeFileGlyph::OpenFolder);
    closed_ = SquareGlyph(TTeFileGlyph::ClosedFolder);
}

// ---- listing files -------------------------------------------------------------------------------

std::vector<TTeListedFile> ListFiles(const String& folder, const String& mask, TFileType t) {
    // The system's attributes on Linux: a dot name is hidden, a file we may
    // not write is read-only, any plain file counts as archived.
    auto listed = [&](const TFolderEntry& e) {
        // Folders need ftDirectory and hidden entries need ftHidden. Past those checks, ftNormal
        // accepts everything, and otherwise an entry needs an attribute that the type set asks
        // for.
        if (e.folder && !t.Contains(ftDirectory)) return false;
        if (e.hidden && !t.Contains(ftHidden)) return false;
        return t.Contains(ftNormal) || (e.folder && t.Contains(ftDirectory)) ||
               (e.hidden && t.Contains(ftHidden)) || (e.readOnly && t.Contains(ftReadOnly)) ||
               (!e.folder && t.Contains(ftArchive));
    };
    std::vector<TFolderEntry> entries;
    ListFolder(folder, entries);
    // "." and ".." are added only when folders are asked for, and ".." is left out at the root.
    // They are marked as hidden folders.
    if (t.Contains(ftDirectory)) {
        TFolderEntry dot;
        dot.folder = dot.hidden = true;
        dot.name = ".";
        entries.push_back(dot);
        dot.name = "..";
        if (folder != "/") entries.push_back(dot);
    }
    const std::vector<String> masks = SplitMasks(mask);
    std::vector<TTeListedFile> shown;
    for (const TFolderEntry& e : entries) {
        const bool dots = e.name == "." || e.name == "..";
        // The dot entries skip the attribute test but must still match the masks.
        if ((!dots && !listed(e)) || !MatchesMasks(e.name, masks)) continue;
        if (e.folder)
            shown.push_back({"[" + e.name + "]", TTeListedKind::Folder});
        else
            shown.push_back({e.name, e.executable ? TTeListedKind::Executable : TTeListedKind::File});
    }
    std::sort(shown.begin(), shown.end(), [](auto& a, auto& b) { return SortsBefore(a.text, b.text); });
    return shown;
}

TTeFilePath ProcessPath(const String& directory, const String& text) {
    // A folder as the file list shows it, "[name]", stands for the name.
    const bool bracketed = text.size() >= 2 && text.front() == '[' && text.back() == ']';
    // For example, with directory "/tmp" and text "[docs]", the name "docs" is resolved against
    // "/tmp".
    const String path = ResolvePath(directory, bracketed ? text.substr(1, text.size() - 2) : text);
    const String name = ExtractFileName(path);
    const String folder = ExtractFileDir(path).empty() ? String("/") : ExtractFileDir(path);
    if (!DirectoryExists(folder)) throw ETeFolderError("Cannot show the folder " + folder + ".");
    // A name with a wildcard becomes the mask for its folder.
    if (name.find_first_of("*?") != String::npos) return {folder, name, String()};
    // A name that is no file is taken as a folder.
    if (DirectoryExists(path)) return {path, String(), String()};
    // Any other name must be an existing file; the result then holds its folder and its name.
    if (!FileExists(path)) throw ETeDirectoryFileNotExistsException("Invalid filename");
    return {folder, String(), name};
}

TTeFileListing::TTeFileListing()
    : directory(GetCurrentDir()),
      folder_(MakeFileGlyph(TTeFileGlyph::ClosedFolder)),
      executable_(MakeFileGlyph(TTeFileGlyph::Executable)),
      file_(MakeFileGlyph(TTeFileGlyph::UnknownFile)) {}

TTeFileListing::~TTeFileListing() = default;

// The current directory is accepted without a check; any other folder must exist or an error is
// raised.
String TTeFileListing::FolderOf(const String& path) const {
    const String folder = ResolvePath(directory, path);
    if (folder != directory && !DirectoryExists(folder))
        throw ETeFolderError("Cannot show the folder " + folder + ".");
    return folder;
}

void TTeFileListing::Read(TStrings& items) {
    const std::vector<TTeListedFile> shown = ListFiles(directory, mask, fileType);
    // kinds_ is rebuilt in step with the items, so an item's index also indexes its kind for
    // Glyph.
    kinds_.clear();
    // A long listing takes a while to show: the hourglass says so, and the
    // cursor before comes back however the filling ends.
    struct TCursorHold {
        TCursor before = Screen ? Screen->Cursor() : crDefault;
        ~TCursorHold() {
            if (Screen) Screen->SetCursor(before);
        }
    } hold;
    // More than 100 entries show the hourglass.
    if (Screen && shown.size() > 100) Screen->SetCursor(crHourGlass);
    BatchUpdate(items, [&] {
        items.Clear();
        for (const TTeListedFile& f : shown) {
            items.Add(f.text);
            kinds_.push_back(f.kind);
        }
    });
}

TBitmap* TTeFileListing::Glyph(int index) const {
    // An index outside the listing gives no glyph.
    if (index < 0 || index >= static_cast<int>(kinds_.size())) return nullptr;
    return kinds_[index] == TTeListedKind::Folder       ? folder_.get()
           : kinds_[index] == TTeListedKind::Executable ? executable_.get()
                                                        : file_.get();
}

namespace {

// Shows in a file list or file combo what a typed path asks: its folder,
// then its mask, or its file selected (the mask turning to the file's name
// when it hides it).
template <class Box>
void ShowFilePath(Box& box, const TTeFilePath& path) {
    box.SetDirectory(path.folder);
    if (!path.mask.empty()) box.SetMask(path.mask);
    if (path.file.empty()) return;
    bool listed = false;
    // The file is looked for by exact text. If the mask hides it, the mask becomes the file's own
    // name so it can be selected.
    for (int i = 0; i < box.Count() && !listed; ++i) listed = box.Items()->Strings(i) == path.file;
    if (!listed) box.SetMask(path.file);
}

}  // namespace

// ---- the file list -------------------------------------------------------------------------------

TTeFileListBox::TTeFileListBox(TComponent* owner) : TTeExtraListBox(owner) {
    SetBounds(Left(), Top(), 145, Height());
    SetListStyle(lbsOwnerDrawFixed);
    // Rows start at the font's height because no glyphs are drawn by default; SetShowGlyphs can
    // enlarge them.
    SetItemHeight(RowHeight(Font(), 0));
    OnDrawItem = [this](TTeListBox*, TCanvas& c, int i, TRect r, TOwnerDrawState) { DrawFile(c, i, r); };
    ReadFileNames();
}

// Unlinking the edit drops its free notification.
TTeFileListBox::~TTeFileListBox() { SetFileEdit(nullptr); }

void TTeFileListBox::SetDirectory(const String& path) {
    // FolderOf raises an error for a folder that does not exist; the same folder is not reread.
    const String folder = listing_.FolderOf(path);
    if (folder == listing_.directory) return;
    listing_.directory = folder;
    ReadFileNames();
}

void TTeFileListBox::SetMask(const String& value) {
    if (value == listing_.mask) return;
    listing_.mask = value;
    ReadFileNames();
}

void TTeFileListBox::SetFileType(TFileType value) {
    if (value == listing_.fileType) return;
    listing_.fileType = value;
    ReadFileNames();
}

void TTeFileListBox::SetShowGlyphs(bool value) {
    showGlyphs_ = value;
    // Turning glyphs on only grows the rows, measured by the executable glyph; turning them off
    // does not shrink them.
    if (value) SetItemHeight(std::max(ItemHeight(), listing_.ExecutableGlyph()->Height() + 1));
    Invalidate();
}

void TTeFileListBox::ReadFileNames() {
    listing_.Read(*Items());
    // Change runs after each reread, so a linked edit shows the mask again while nothing is
    // selected.
    Change();
}

void TTeFileListBox::DrawFile(TCanvas& c, int index, TRect r) {
    if (TBitmap* glyph = showGlyphs_ ? listing_.Glyph(index) : nullptr) {
        DrawGlyph(c, glyph, r.left, r);
        r.left += glyph->Width() + 6;
    }
    DrawText(c, Utf8ToWide(Items()->Strings(index)), r, DrawTextBiDiModeFlags(kItemText));
}

String TTeFileListBox::SelectedName() const {
    const int index = ItemIndex();
    // An empty string means nothing is selected.
    return index >= 0 && index < Count() ? Items()->Strings(index) : String();
}

String TTeFileListBox::FileName() const {
    const String name = SelectedName();
    return name.empty() ? String() : JoinPath(listing_.directory, name);
}

void TTeFileListBox::SelectName(const String& name) {
    // Names match ignoring case. A name that is not found selects nothing (-1), and Change fires
    // either way unless the same non-empty name is already selected.
    if (SameText(name, SelectedName()) && !name.empty()) return;
    int found = -1;
    for (int i = 0; i < Count() && found < 0; ++i)
        if (SameText(Items()->Strings(i), name)) found = i;
    SetItemIndex(found);
    Change();
}

void TTeFileListBox::SetFileName(const String& text) {
    if (text.empty() || text == FileName()) return;
    // ProcessPath raises an error for a missing folder or file, and the list is then left
    // unchanged.
    const TTeFilePath path = ProcessPath(listing_.directory, text);
    // A linked directory list goes there first and hands the folder back.
    if (dirList_) dirList_->SetDirectory(path.folder);
    ShowFilePath(*this, path);
    if (!path.file.empty()) SelectName(path.file);
}

void TTeFileListBox::Click() {
    TTeExtraListBox::Click();
    // Change fires only when the selection has moved; lastIndex_ is updated in Change.
    if (ItemIndex() != lastIndex_) Change();
}

void TTeFileListBox::Change() {
    lastIndex_ = ItemIndex();
    if (fileEdit_) {
        const String name = SelectedName();
        // The edit shows the selected name, or the mask when nothing is selected, and is fully
        // selected so that typing replaces it.
        fileEdit_->SetText(name.empty() ? listing_.mask : name);
        fileEdit_->SelectAll();
    }
    if (OnChange) OnChange(this);
}

void TTeFileListBox::SetFileEdit(TTeEdit* value) {
    Relink<TTeEdit>(this, fileEdit_, value);
    // A newly linked edit is filled at once.
    if (fileEdit_) Change();
}

void TTeFileListBox::Notification(TComponent* component, TOperation operation) {
    TTeExtraListBox::Notification(component, operation);
    if (operation == TOperation::opRemove && component == fileEdit_) fileEdit_ = nullptr;
}

// ---- the file combo ------------------------------------------------------------------------------

TTeFileCombo::TTeFileCombo(TComponent* owner) : TTeExtraComboBox(owner) {
    SetBounds(Left(), Top(), 145, Height());
    SetComboStyle(kcsDropDownList);
    SetListStyle(lbsOwnerDrawFixed);
    // Glyphs are always drawn in the combo, so the rows start at the executable glyph's height
    // plus 1.
    SetItemHeight(RowHeight(Font(), listing_.ExecutableGlyph()->Height() + 1));
    ListBox()->OnDrawItem = [this](TTeListBox*, TCanvas& c, int i, TRect r, TOwnerDrawState) {
        DrawFile(c, i, r);
    };
    ReadFileNames();
}

TTeFileCombo::~TTeFileCombo() { SetFileEdit(nullptr); }

void TTeFileCombo::SetDirectory(const String& path) {
    const String folder = listing_.FolderOf(path);
    if (folder == listing_.directory) return;
    listing_.directory = folder;
    ReadFileNames();
}

void TTeFileCombo::SetMask(const String& value) {
    if (value == listing_.mask) return;
    listing_.mask = value;
    ReadFileNames();
}

void TTeFileCombo::SetFileType(TFileType value) {
    if (value == listing_.fileType) return;
    listing_.fileType = value;
    ReadFileNames();
}

void TTeFileCombo::ReadFileNames() {
    listing_.Read(*Items());
    Change();
    // A drop-down list should show a choice, so the first file is selected when none is. Change
    // then fires a second time.
    if (ItemIndex() < 0 && Count() > 0) {
        SetItemIndex(0);
        Change();
    }
}

void TTeFileCombo::DrawFile(TCanvas& c, int index, TRect r) {
    TBitmap* glyph = listing_.Glyph(index);
    // A row with no glyph draws nothing at all, not even its text; otherwise the text starts 18
    // pixels in.
    if (!glyph) return;
    glyph->SetTransparent(true);
    c.Draw(r.left, r.top, glyph);
    r.left += 18;
    DrawText(c, Utf8ToWide(Items()->Strings(index)), r, DrawTextBiDiModeFlags(kItemText));
}

String TTeFileCombo::FileName() const {
    const int index = ItemIndex();
    // Only the name is returned; GetFilePath joins it to the folder.
    return index >= 0 && index < Count() ? Items()->Strings(index) : String();
}

void TTeFileCombo::SetFileName(const String& name) {
    // Works like the file list's SelectName: case-insensitive, with -1 when the name is not found.
    if (!name.empty() && SameText(name, FileName())) return;
    int found = -1;
    for (int i = 0; i < Count() && found < 0; ++i)
        if (SameText(Items()->Strings(i), name)) found = i;
    SetItemIndex(found);
    Change();
}

String TTeFileCombo::GetFilePath() const {
    const String name = FileName();
    return name.empty() ? String() : JoinPath(listing_.directory, name);
}

void TTeFileCombo::SetFilePath(const String& text) {
    if (text.empty() || text == GetFilePath()) return;
    // Works like the file list's SetFileName, but with no directory list to move first.
    const TTeFilePath path = ProcessPath(listing_.directory, text);
    ShowFilePath(*this, path);
    if (!path.file.empty()) SetFileName(path.file);
}

void TTeFileCombo::Change() {
    lastIndex_ = ItemIndex();
    if (fileEdit_) {
        const String name = FileName();
        fileEdit_->SetText(name.empty() ? listing_.mask : name);
        fileEdit_->SelectAll();
    }
    // The edit is updated before the base combo's change handling runs.
    TTeExtraComboBox::Change();
}

void TTeFileCombo::SetFileEdit(TTeEdit* value) {
    Relink<TTeEdit>(this, fileEdit_, value);
    if (fileEdit_) Change();
}

void TTeFileCombo::Notification(TComponent* component, TOperation operation) {
    TTeExtraComboBox::Notification(component, operation);
    if (operation == TOperation::opRemove && component == fileEdit_) fileEdit_ = nullptr;
}

// ---- the filter box ------------------------------------------------------------------------------

TTeFilterComboBox::TTeFilterComboBox(TComponent* owner) : TTeExtraComboBox(owner) {
    SetComboStyle(kcsDropDownList);
    BuildList();
}

TTeFilterComboBox::~TTeFilterComboBox() { SetFileList(nullptr); }

void TTeFilterComboBox::BuildList() {
    // ParseFilter turns filter_ into description and mask pairs; the first pair is selected, or
    // nothing when there are none.
    types_ = ParseFilter(filter_);
    BatchUpdate(*Items(), [&] {
        Items()->Clear();
        for (const TTeFileType& type : types_) Items()->Add(type.description);
    });
    SetItemIndex(types_.empty() ? -1 : 0);
}

void TTeFilterComboBox::SetFilter(const String& value) {
    if (value == filter_) return;
    filter_ = value;
    BuildList();
    // Change pushes the new mask to a linked file list.
    Change();
}

String TTeFilterComboBox::Mask() {
    // With no types, everything is shown. With no selection, the last type is selected as a side
    // effect and its mask returned.
    if (types_.empty()) return "*.*";
    if (ItemIndex() < 0) SetItemIndex(static_cast<int>(types_.size()) - 1);
    return types_[ItemIndex()].maskText;
}

void TTeFilterComboBox::Change() {
    if (fileList_) fileList_->SetMask(Mask());
    TTeExtraComboBox::Change();
}

void TTeFilterComboBox::SetFileList(TTeFileListBox* value) {
    LinkPartner(this, fileList_, value, &TTeFileListBox::filterBox_, &TTeFilterComboBox::SetFileList);
    // A newly linked file list takes the current mask at once.
    if (fileList_) fileList_->SetMask(Mask());
}

void TTeFilterComboBox::Notification(TComponent* component, TOperation operation) {
    TTeExtraComboBox::Notification(component, operation);
    if (operation == TOperation::opRemove && component == fileList_) fileList_ = nullptr;
}

}  // namespace tarvel
