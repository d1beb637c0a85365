/*
 * Builds the open and save panels, fills them from a folder, and runs them as modal dialogs. Build
 * creates the labels, the toolbar, the look-in combo, an owner-drawn file list, the name edit and
 * the type combo, and wires their events to private handlers. ShowFolder resolves a path and calls
 * ReadFolder, which fills items_ and the list in the same order, then FillRoots, which rebuilds
 * the look-in combo. Clicks, typing, Enter and the accept button lead to the virtual
 * teFilesListDblClick, which the save panels replace with SaveChoice; both finish by setting the
 * owning form's modal result. ExecuteFilePanel builds the form through CreateFilePanelForm and
 * PlaceFilePanel, shows it, and reads back FileName, FilterIndex and Files; updating_ stops the
 * combo and edit handlers from reacting to changes the panel makes itself.
 */
#include "skin/extras/te_dialogs_file_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Folders.h"
#include "platform/base/Paths.h"
#include "platform/classlib/Application.h"
#include "platform/system/UserFolders.h"
#include "skin/controls/te_controls_button.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_utils_draw.h"
#include "skin/core/te_winapi.h"
#include "skin/extras/te_dialogs_file_glyphs.h"
#include "skin/extras/te_dialogs_msgbox.h"
#include "skin/forms/te_forms_frame.h"

namespace tarvel {

namespace {

// CreateFolder always uses this one name, so once a folder of that name exists, each further
// create ends in a notice.
constexpr const char* kNewFolderName = "New Folder";

// Creates a control with the panel as owner and parent, then sets its name, bounds and anchors in
// one step.
template <class T>
T* Place(TTeOpenPanel* panel, const char* name, int left, int top, int width, int height, TAnchors anchors) {
    auto* control = new T(panel);
    control->SetName(name);
    control->SetParent(panel);
    control->SetBounds(left, top, width, height);
    control->SetAnchors(anchors);
    return control;
}

// Every label is 13 pixels high; the caption is converted from UTF-8 to wide text.
TTeLabel* PlaceLabel(TTeOpenPanel* panel, const char* name, const char* caption, int left, int top, int width,
                     TAnchors anchors) {
    auto* label = Place<TTeLabel>(panel, name, left, top, width, 13, anchors);
    label->SetCaption(Utf8ToWide(caption));
    return label;
}

// Tool buttons share top 8 and a 27×25 size and only differ in left; top-right anchors keep them
// at the right edge when the panel widens.
TTeSpeedButton* PlaceToolButton(TTeOpenPanel* panel, const char* name, int left, TTeFileGlyph glyph,
                                const char* hint) {
    auto* button = Place<TTeSpeedButton>(panel, name, left, 8, 27, 25, {akTop, akRight});
    button->SetFlat(true);
    std::unique_ptr<TBitmap> picture = MakeFileGlyph(glyph);
    button->SetGlyph(picture.get());
    button->SetHint(hint);
    button->SetShowHint(true);
    return button;
}

}  // namespace

// ---- building ----------------------------------------------------------------------------------

void TTeOpenPanel::DeclareMessages(TMessageTable& t) { t.Add<&TTeOpenPanel::WMEraseBkgnd>(WM_ERASEBKGND); }

// Paints the control background into the DC carried in WParam, when there is one, and returns 1 so
// the message counts as handled.
void TTeOpenPanel::WMEraseBkgnd(TMessage& m) {
    if (HDC dc = DcFromWParam(m.WParam)) DrawControlBackground(this, dc);
    m.Result = 1;
}

// The glyphs are made in the initializer list, before Build, because SetViewStyle reads
// largeFolderGlyph_ for the row height.
TTeOpenPanel::TTeOpenPanel(TComponent* owner)
    : TCustomFrame(owner),
      files_(std::make_unique<TStringList>()),
      folderGlyph_(MakeFileGlyph(TTeFileGlyph::ClosedFolder)),
      fileGlyph_(MakeFileGlyph(TTeFileGlyph::UnknownFile)),
      largeFolderGlyph_(MakeFileGlyph(TTeFileGlyph::ClosedFolder, 2)),
      largeFileGlyph_(MakeFileGlyph(TTeFileGlyph::UnknownFile, 2)) {
    // Build's coordinates are laid out for this 470×310 size; the anchors then carry the controls
    // along when it changes.
    SetBounds(0, 0, 470, 310);
    Build();
    // Must follow Build: SetViewStyle touches the menu items and teFilesList that Build creates.
    SetViewStyle(vsList);
}

TTeOpenPanel::~TTeOpenPanel() = default;

void TTeOpenPanel::Build() {
    LookInLabel = PlaceLabel(this, "LookInLabel", "Look &in:", 10, 12, 37, {akLeft, akTop});
    FileNameLabel = PlaceLabel(this, "FileNameLabel", "File &name:", 10, 255, 49, {akLeft, akBottom});
    FilesTyleLabel = PlaceLabel(this, "FilesTyleLabel", "Files of &type:", 10, 283, 63, {akLeft, akBottom});
    tebtnBack = PlaceToolButton(this, "tebtnBack", 337, TTeFileGlyph::Back, "Back");
    teBtnUp = PlaceToolButton(this, "teBtnUp", 365, TTeFileGlyph::Up, "Up");
    teBtnCreate = PlaceToolButton(this, "teBtnCreate", 393, TTeFileGlyph::NewFolder, "Create Folder");
    tebtnListView = PlaceToolButton(this, "tebtnListView", 421, TTeFileGlyph::ViewMenu, "View Menu");
    BuildViewMenu();
    // Back and Up run the same action, showing the parent of the current folder.
    tebtnBack->OnClick = [this](TObject*) { GoUp(); };
    teBtnUp->OnClick = [this](TObject*) { GoUp(); };
    teBtnCreate->OnClick = [this](TObject*) { CreateFolder(); };

    // A drop-down list, so only the entries FillRoots adds can be picked.
    teFileRoot = Place<TTeComboBox>(this, "teFileRoot", 54, 8, 272, 22, {akLeft, akTop, akRight});
    teFileRoot->SetComboStyle(kcsDropDownList);
    teFileRoot->SetDropDownCount(8);
    // Tab orders run name edit 0, types 1, look-in 2, list 3, so focus starts in the name edit.
    teFileRoot->SetTabOrder(2);
    teFileRoot->OnChange = [this](TObject*) { RootChosen(); };

    teFilesList = Place<TTeListBox>(this, "teFilesList", 8, 40, 452, 204, {akLeft, akTop, akRight, akBottom});
    // Owner-drawn at a fixed height: the list holds only the names, and DrawFileItem paints the
    // glyphs and the detail columns.
    teFilesList->SetListStyle(lbsOwnerDrawFixed);
    teFilesList->SetItemHeight(17);
    teFilesList->SetTabOrder(3);
    teFilesList->OnDrawItem = [this](TTeListBox*, TCanvas& c, int i, TRect r, TOwnerDrawState s) {
        DrawFileItem(c, i, r, s);
    };
    teFilesList->OnClick = [this](TObject*) { SelectionChanged(); };
    teFilesList->OnDblClick = [this](TObject* sender) { teFilesListDblClick(sender); };

    teFileName = Place<TTeEdit>(this, "teFileName", 76, 251, 290, 21, {akLeft, akRight, akBottom});
    teFileName->SetTabOrder(0);
    // OnChange fires for the panel's own SetText calls too; NameTyped checks updating_ to ignore
    // those.
    teFileName->OnChange = [this](TObject*) { NameTyped(); };
    // The key is passed by reference so NameKeyDown can zero it and swallow Escape and Enter.
    teFileName->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { NameKeyDown(key); };
    // Links each label to a control, so the & accelerators in the captions move focus there.
    FileNameLabel->SetFocusControl(teFileName);

    teFileTypes = Place<TTeComboBox>(this, "teFileTypes", 76, 280, 291, 21, {akLeft, akRight, akBottom});
    teFileTypes->SetComboStyle(kcsDropDownList);
    teFileTypes->SetTabOrder(1);
    teFileTypes->OnChange = [this](TObject*) { TypeChanged(); };
    FilesTyleLabel->SetFocusControl(teFileTypes);
    LookInLabel->SetFocusControl(teFileRoot);
}

void TTeOpenPanel::BuildViewMenu() {
    teViewMenu = new TTePopupMenu(this);
    teViewMenu->SetName("teViewMenu");
    // Each item's click lambda captures its own style by value, so it sets the style it was made
    // with.
    auto item = [this](const char* name, const char16_t* caption, TViewStyle style) {
        auto* i = new TTeItem(this);
        i->SetName(name);
        i->SetCaption(caption);
        i->OnClick = [this, style](TObject*) { SetViewStyle(style); };
        teViewMenu->Items()->Add(i);
        return i;
    };
    teitemTitles = item("teitemTitles", u"Titles", vsIcon);
    teitemIcon = item("teitemIcon", u"Icons", vsSmallIcon);
    teitemList = item("teitemList", u"List", vsList);
    teitemDetail = item("teitemDetail", u"Detail", vsReport);
    tebtnListView->SetDropDownMenu(teViewMenu);
}

// Checks at most one menu item: each of the four compares against a different style.
void TTeOpenPanel::SetViewStyle(TViewStyle value) {
    viewStyle_ = value;
    teitemTitles->SetChecked(value == vsIcon);
    teitemIcon->SetChecked(value == vsSmallIcon);
    teitemList->SetChecked(value == vsList);
    teitemDetail->SetChecked(value == vsReport);
    // The list style snakes the items through two columns; the others show
    // one a line.
    teFilesList->SetColumns(value == vsList ? 2 : 0);
    // Large glyphs take their own height plus 4, so a 32-pixel glyph gives 36-pixel rows; the
    // other styles use 17.
    teFilesList->SetItemHeight(value == vsIcon ? largeFolderGlyph_->Height() + 4 : 17);
    teFilesList->Invalidate();
}

namespace {

// The detail view's size column: whole kilobytes, rounded up.
String SizeText(uint64_t bytes) { return IntToStr(static_cast<int64_t>((bytes + 1023) / 1024)) + " KB"; }

// Folders give "Folder"; a file's extension without its dot, upper-cased, gives for example "JPEG
// File" from "photo.jpeg", and a name with no extension gives "File".
String TypeText(const String& name, bool folder) {
    if (folder) return "Folder";
    const String ext = HasExtension(name) ? ExtractFileExt(name).substr(1) : String();
    return ext.empty() ? String("File") : UpperCase(ext) + " File";
}

}  // namespace

void TTeOpenPanel::DrawFileItem(TCanvas& canvas, int index, TRect rect, TOwnerDrawState) {
    // Skips rows with no matching entry in items_, so a draw request never reads past its end.
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    const TItem& item = items_[index];
    const bool large = viewStyle_ == vsIcon;
    TBitmap* glyph = item.folder ? (large ? largeFolderGlyph_ : folderGlyph_).get()
                                 : (large ? largeFileGlyph_ : fileGlyph_).get();
    glyph->SetTransparent(true);
    // The glyph is centred vertically; with a 17-pixel row and a 16-pixel glyph the offset is 0 by
    // integer division.
    canvas.Draw(rect.left, rect.top + (rect.Height() - glyph->Height()) / 2, glyph);
    TRect text = rect;
    text.left += glyph->Width() + 4;
    constexpr unsigned kLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (viewStyle_ == vsReport) {
        // Name, then the size and the type in columns of their own at the right.
        TRect size = text, type = text;
        // For a 452-wide row the name ends at 282, the size fills 282 to 362, right-aligned, and
        // the type starts at 370; folders leave the size column blank.
        text.right -= 170;
        size.left = text.right;
        size.right = rect.right - 90;
        type.left = size.right + 8;
        if (!item.folder) DrawText(canvas, Utf8ToWide(SizeText(item.size)), size, kLine | DT_RIGHT);
        DrawText(canvas, Utf8ToWide(TypeText(item.name, item.folder)), type, kLine | DT_END_ELLIPSIS);
    }
    DrawText(canvas, Utf8ToWide(item.name), text, kLine | DT_END_ELLIPSIS);
}

// ---- properties --------------------------------------------------------------------------------

void TTeOpenPanel::SetFilter(const String& value) {
    filter_ = value;
    // The type combo gets one row per parsed type, in the order ParseFilter returns.
    types_ = ParseFilter(value);
    BatchUpdate(*teFileTypes->Items(), [&] {
        teFileTypes->Items()->Clear();
        for (const TTeFileType& type : types_) teFileTypes->Items()->Add(type.description);
    });
    teFileTypes->SetItemIndex(types_.empty() ? -1 : 0);
    // With types present, the first is selected and filterIndex_ becomes 1; with none, the combo
    // shows no selection and filterIndex_ keeps its old value.
    filterIndex_ = types_.empty() ? filterIndex_ : 1;
    // Before the first ShowFolder folder_ is empty, so setting the filter early lists nothing; the
    // first shown folder applies it.
    if (!folder_.empty()) ReadFolder();
}

void TTeOpenPanel::SetFilterIndex(int value) {
    // The index is 1-based: 0 selects combo row -1, i.e. none; with 3 types, 2 selects row 1 and 4
    // is ignored.
    if (value > static_cast<int>(types_.size())) return;
    filterIndex_ = value;
    teFileTypes->SetItemIndex(value - 1);
    if (!folder_.empty()) ReadFolder();
}

void TTeOpenPanel::SetOptions(TOpenOptions value) {
    options_ = value;
    // Multiple selection in the list follows ofAllowMultiSelect.
    teFilesList->SetMultiSelect(value.Contains(ofAllowMultiSelect));
}

void TTeOpenPanel::SetInitialDir(const String& value) {
    // An empty or unchanged value does nothing; otherwise the folder is shown at once, and
    // initialDir_ keeps the new value even when ShowFolder refuses it.
    if (value.empty() || value == initialDir_) return;
    initialDir_ = value;
    ShowFolder(value);
}

void TTeOpenPanel::SetRootDir(const String& value) {
    if (value.empty() || value == rootDir_) return;
    rootDir_ = value;
    ShowFolder(value);
}

std::vector<String> TTeOpenPanel::CurrentMasks() const {
    // Reads the combo's row rather than filterIndex_, so it already follows the combo when
    // TypeChanged calls ReadFolder.
    const int index = teFileTypes->ItemIndex();
    if (index < 0 || index >= static_cast<int>(types_.size())) return {};
    return types_[index].masks;
}

// ---- the folder --------------------------------------------------------------------------------

void TTeOpenPanel::Notice(const String& text) {
    // A modal information box with only an OK button.
    QvMessageDlg(Utf8ToWide(text), mtInformation, TMsgDlgButtons{mbOK}, 0);
}

bool TTeOpenPanel::ShowFolder(const String& folder) {
    // A relative folder is resolved against the shown folder or, before any is shown, the
    // process's current folder.
    const String path = ResolvePath(folder_.empty() ? GetCurrentDir() : folder_, folder);
    if (!DirectoryExists(path)) {
        Notice(path + " is not a folder that can be shown.");
        return false;
    }
    folder_ = path;
    // ReadFolder runs before FillRoots and OnFolderChange, so the list is current when the event
    // fires; a refused folder leaves folder_, the list and the event untouched.
    ReadFolder();
    FillRoots();
    if (OnFolderChange) OnFolderChange(this);
    return true;
}

void TTeOpenPanel::ReadFolder() {
    std::vector<TFolderEntry> entries;
    // Row i of the list names items_[i]: DrawFileItem, SelectedItem and NameTyped rely on both
    // being filled in the same order.
    ListFolder(folder_, entries);
    const std::vector<String> masks = CurrentMasks();
    items_.clear();
    for (const TFolderEntry& e : entries) {
        if (e.hidden) continue;
        // Folders always show; with a filter, a file shows when the selected
        // type's masks take it (no type selected: folders only).
        if (e.folder || filter_.empty() || MatchesMasks(e.name, masks))
            items_.push_back({e.name, e.folder, e.size});
    }
    // Folders come first, then names by CompareText; names it counts equal fall back to plain
    // string order, so the order is total and the list is stable.
    std::sort(items_.begin(), items_.end(), [](const TItem& a, const TItem& b) {
        if (a.folder != b.folder) return a.folder;
        const int byText = CompareText(a.name, b.name);
        return byText != 0 ? byText < 0 : a.name < b.name;
    });
    BatchUpdate(*teFilesList->Items(), [&] {
        teFilesList->Items()->Clear();
        for (const TItem& item : items_) teFilesList->Items()->Add(item.name);
    });
}

void TTeOpenPanel::FillRoots() {
    // Entries 0 to 2 are the user's Desktop, Home and Documents folders, entry 3 is "/", and the
    // levels of the shown folder follow.
    rootPaths_ = {UserFolder(TUserFolder::Desktop), UserFolder(TUserFolder::Home),
                  UserFolder(TUserFolder::Documents)};
    std::vector<String> names = {"Desktop", "Home", "Documents"};
    // Then every level of the folder shown, from the root down.
    rootPaths_.push_back("/");
    names.push_back("/");
    // For "/home/ann/docs" the loop adds "/home" indented 2, "/home/ann" indented 4, then the
    // whole path indented 6 when find returns npos; for "/" it adds nothing.
    for (size_t slash = folder_.find('/', 1); folder_ != "/"; slash = folder_.find('/', slash + 1)) {
        const String level = folder_.substr(0, slash);
        rootPaths_.push_back(level);
        names.push_back(String(2 * (rootPaths_.size() - 4), ' ') + ExtractFileName(level));
        if (slash == String::npos) break;
    }
    // Clearing and reselecting the combo raises OnChange, and updating_ keeps RootChosen from
    // showing the folder again.
    updating_ = true;
    BatchUpdate(*teFileRoot->Items(), [&] {
        teFileRoot->Items()->Clear();
        for (const String& name : names) teFileRoot->Items()->Add(name);
    });
    // The last entry is always the shown folder itself.
    teFileRoot->SetItemIndex(static_cast<int>(rootPaths_.size()) - 1);
    updating_ = false;
}

void TTeOpenPanel::RootChosen() {
    // Picking the folder already shown does nothing.
    if (updating_) return;
    const int index = teFileRoot->ItemIndex();
    if (index >= 0 && index < static_cast<int>(rootPaths_.size()) && rootPaths_[index] != folder_)
        ShowFolder(rootPaths_[index]);
}

void TTeOpenPanel::GoUp() { ShowFolder(ParentFolder(folder_)); }

// OnIncludeItem can veto the folder; an existing file or folder of the name, or a failed create,
// gives a notice, and the list is reread in every case that gets past the veto.
void TTeOpenPanel::CreateFolder() {
    const String path = JoinPath(folder_, kNewFolderName);
    bool include = true;
    if (OnIncludeItem) OnIncludeItem(this, path, include);
    if (!include) return;
    if (FileExists(path) || DirectoryExists(path) || !CreateDir(path))
        Notice("Cannot create the folder " + path + ".");
    ReadFolder();
}

void TTeOpenPanel::TypeChanged() {
    ReadFolder();
    // filterIndex_ is 1-based, so combo row 2 gives 3, and no selection gives 0.
    filterIndex_ = teFileTypes->ItemIndex() + 1;
    if (OnTypeChange) OnTypeChange(this);
}

// ---- choosing ----------------------------------------------------------------------------------

const TTeOpenPanel::TItem* TTeOpenPanel::SelectedItem() const {
    // With multiple selection the focused row only counts when it is selected too; otherwise there
    // is no selected item.
    const int index = teFilesList->ItemIndex();
    if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
    if (teFilesList->MultiSelect() && !teFilesList->Selected(index)) return nullptr;
    return &items_[index];
}

void TTeOpenPanel::SelectionChanged() {
    const TItem* item = SelectedItem();
    // Only a file fills the name edit, FileName and Files; updating_ keeps NameTyped from reacting
    // to the SetText.
    if (item && !item->folder) {
        updating_ = true;
        teFileName->SetText(item->name);
        updating_ = false;
        FileName = ItemPath(*item);
        files_->Clear();
        if (teFilesList->MultiSelect()) {
            // With multiple selection Files gets every selected file; selected folders are left
            // out.
            for (int i = 0; i < static_cast<int>(items_.size()); ++i)
                if (teFilesList->Selected(i) && !items_[i].folder) files_->Add(ItemPath(items_[i]));
        } else {
            files_->Add(FileName);
        }
        // OnSelectionChange runs before FileSelected, so the preview hook sees FileName and Files
        // already set.
        if (OnSelectionChange) OnSelectionChange(this);
        FileSelected(FileName);
    }
    // A folder only raises OnFolderChange here; opening it needs a double click or Enter.
    if (item && item->folder && OnFolderChange) OnFolderChange(this);
}

void TTeOpenPanel::NameTyped() {
    if (updating_) return;
    const String text = teFileName->GetText();
    // An exact, case-sensitive match on a listed name selects that row and updates everything as a
    // click would.
    const auto match =
        std::find_if(items_.begin(), items_.end(), [&](const TItem& i) { return i.name == text; });
    if (match != items_.end()) {
        const int index = static_cast<int>(match - items_.begin());
        teFilesList->SetItemIndex(index);
        if (teFilesList->MultiSelect()) teFilesList->SetSelected(index, true);
        SelectionChanged();
        return;
    }
    // No match clears the focus; when the edit is empty, every selection and FileName are cleared
    // too, and otherwise FileName keeps its last value.
    teFilesList->SetItemIndex(-1);
    if (text.empty()) {
        for (int i = 0; i < teFilesList->Count(); ++i) teFilesList->SetSelected(i, false);
        FileName.clear();
    }
}

void TTeOpenPanel::NameKeyDown(WORD& key) {
    // Escape cancels the owning form; Enter acts as the accept button, through the virtual
    // handler, so the save panels save.
    if (key == VK_ESCAPE) {
        if (TCustomForm* form = OwnerForm()) {
            form->SetModalResult(mrCancel);
            key = 0;
        }
    } else if (key == VK_RETURN) {
        key = 0;
        teFilesListDblClick(teFileName);
    }
}

// Null when the owner is no form; Accept and the accept paths then do nothing.
TCustomForm* TTeOpenPanel::OwnerForm() const { return dynamic_cast<TCustomForm*>(Owner()); }

String TTeOpenPanel::TypedPath() const {
    // Surrounding blanks are trimmed; a relative name is resolved against the panel's folder.
    const String text = Trim(teFileName->GetText());
    return text.empty() ? String() : ResolvePath(folder_, text);
}

void TTeOpenPanel::Accept(const String& path) {
    TCustomForm* form = OwnerForm();
    // Without an owning form nothing is set at all.
    if (!form) return;
    FileName = path;
    files_->Clear();
    files_->Add(path);
    form->SetModalResult(mrOk);
}

void TTeOpenPanel::teFilesListDblClick(TObject*) {
    // A selected item comes before the typed name: a folder opens, and a file closes the form with
    // FileName and Files as SelectionChanged left them.
    if (const TItem* item = SelectedItem()) {
        if (item->folder) {
            ShowFolder(ItemPath(*item));
        } else if (TCustomForm* form = OwnerForm()) {
            form->SetModalResult(mrOk);
        }
        return;
    }
    const String path = TypedPath();
    if (path.empty()) return;
    if (DirectoryExists(path)) {
        // A typed folder is opened, as a chosen one is.
        teFileName->SetText("");
        ShowFolder(path);
        return;
    }
    if (!FileExists(path)) {
        // With ofFileMustExist a missing file never closes the dialog.
        if (options_.Contains(ofFileMustExist)) {
            // Refused in silence, the press would seem lost: the notice says why nothing opened.
            Notice(path + "\nFile not found.\nPlease verify the correct file name was given.");
            return;
        }
        // With ofCreatePrompt only Yes goes on; No or Cancel keep the dialog open. Without either
        // option a missing file is accepted as typed.
        if (options_.Contains(ofCreatePrompt) &&
            QvMessageDlg(u"The requested file does not exist. Do you like to create new file?",
                         mtConfirmation, mbYesNoCancel, 0) != mrYes)
            return;
    }
    Accept(path);
}

// ---- saving --------------------------------------------------------------------------------------

String TTeOpenPanel::SaveFileName() const {
    // The selected item wins over the typed name.
    String path;
    if (const TItem* item = SelectedItem())
        path = ItemPath(*item);
    else
        path = TypedPath();
    // An empty path comes back as is, and so does an existing file unless ExtendsExistingNames
    // says otherwise; e.g. a typed "report" with no such file gets the extension.
    if (path.empty() || (FileExists(path) && !ExtendsExistingNames())) return path;
    const int type = teFileTypes->ItemIndex();
    const TTeFileType* chosen =
        type >= 0 && type < static_cast<int>(FileTypes().size()) ? &FileTypes()[type] : nullptr;
    // SaveExtension picks from the chosen type, or DefaultExt when no type row is selected.
    return CompleteFileName(path, SaveExtension(chosen, DefaultExt));
}

void TTeSavePanel::FillFileName() {
    FileName = SaveFileName();
    Files()->Clear();
    // Files holds the one final name, or nothing when it is empty.
    if (!FileName.empty()) Files()->Add(FileName);
}

void TTeOpenPanel::SaveChoice() {
    // Checks run in order: a selected folder opens, an empty edit with nothing selected does
    // nothing, and a typed folder opens with the edit cleared.
    const TItem* item = SelectedItem();
    if (item && item->folder) {
        ShowFolder(ItemPath(*item));
        return;
    }
    if (!item && Trim(teFileName->GetText()).empty()) return;
    if (!item && DirectoryExists(TypedPath())) {
        teFileName->SetText("");
        ShowFolder(TypedPath());
        return;
    }
    if (!OwnerForm()) return;
    const String path = SaveFileName();
    // A path with no folder part is checked against "/"; a missing folder stops the save with a
    // notice.
    if (!DirectoryExists(ExtractFileDir(path).empty() ? String("/") : ExtractFileDir(path))) {
        Notice("You cannot save in the folder you specified. Please choise another location.");
        return;
    }
    // The overwrite question is asked of the completed name, the one that will really be written.
    if (Options().Contains(ofOverwritePrompt) && FileExists(path) &&
        QvMessageDlg(Utf8ToWide(ExtractFileName(path) + " already exists. Do you want to replace it?"),
                     mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    Accept(path);
}

// ---- the picture panels --------------------------------------------------------------------

TSize PreviewSize(TSize picture, TSize box) {
    // Never scales up; a size with a non-positive side, or one that fits, comes back unchanged.
    if (picture.cx <= 0 || picture.cy <= 0 || (picture.cx <= box.cx && picture.cy <= box.cy)) return picture;
    // For 400×300 in a 171×190 box the ratios are 0.4275 and 0.633; the smaller gives 171×128,
    // since 128.25 rounds to 128.
    const float scale = std::min(static_cast<float>(box.cx) / static_cast<float>(picture.cx),
                                 static_cast<float>(box.cy) / static_cast<float>(picture.cy));
    auto scaled = [scale](int length) {
        return static_cast<int>(std::nearbyint(static_cast<float>(length) * scale));
    };
    return TSize{scaled(picture.cx), scaled(picture.cy)};
}

TTeOpenPicturePanel::TTeOpenPicturePanel(TComponent* owner) : TTeOpenPanel(owner) {
    SetBounds(0, 0, 600, 296);
    LookInLabel->SetTop(13);
    FileNameLabel->SetTop(241);
    FilesTyleLabel->SetTop(269);
    int left = 288;
    // The toolbar moves left to start at 288, one button every 28 pixels: 288, 316, 344 and 372.
    for (TTeSpeedButton* b : {tebtnBack, teBtnUp, teBtnCreate, tebtnListView}) {
        b->SetLeft(left);
        left += 28;
    }
    teFileRoot->SetWidth(223);
    teFilesList->SetBounds(8, 40, 403, 190);
    teFileName->SetBounds(76, 237, 387, 21);
    teFileTypes->SetBounds(76, 266, 388, 21);

    PictureLabel = Place<TTeLabel>(this, "PictureLabel", 422, 14, 37, 13, {akTop, akRight});
    PictureLabel->SetCaption(u"Picture:");
    tePicPanel = Place<TTePanel>(this, "tePicPanel", 420, 40, 171, 190, {akTop, akRight, akBottom});
    tePicPanel->SetBorderWidth(3);
    tePicPanel->SetTabOrder(6);
    tePicView = new TImage(this);
    tePicView->SetName("tePicView");
    tePicView->SetParent(tePicPanel);
    // The image fills the panel inside its 3-pixel border and is centred there.
    tePicView->SetAlign(alClient);
    tePicView->SetCenter(true);
}

void TTeOpenPicturePanel::FileSelected(const String& path) {
    TPicture picture;
    // A file that fails to load as a picture (any std::exception) empties the preview.
    try {
        picture.LoadFromFile(path);
    } catch (const std::exception&) {
        // Not a picture we can read: the preview shows nothing rather than
        // the last one.
        tePicView->Picture()->SetGraphic(nullptr);
        return;
    }
    const TSize own{picture.Width(), picture.Height()};
    const TSize shown = PreviewSize(own, TSize{tePicView->Width(), tePicView->Height()});
    // A picture that fits, or one with no graphic, is shown as loaded; a larger one is drawn once
    // into a bitmap of the preview size.
    if (shown == own || !picture.Graphic()) {
        tePicView->Picture()->Assign(&picture);
        return;
    }
    TBitmap scaled(shown.cx, shown.cy);
    scaled.Canvas()->StretchDraw(TRect{0, 0, shown.cx, shown.cy}, picture.Graphic());
    tePicView->Picture()->Assign(&scaled);
}

// ---- the dialog around a panel ---------------------------------------------------------------

void PlaceFilePanel(TForm* form, TTeForm* frame, TTeOpenPanel* panel, const TFileRequest& request) {
    // The frame can be resized only with ofEnableSizing.
    frame->Dragging()->Sizeable = request.options.Contains(ofEnableSizing);
    const String caption = !request.title.empty() ? request.title : request.save ? "Save" : "Open";
    frame->SetCaption(Utf8ToWide(caption));
    form->SetCaption(caption);
    form->Constraints()->SetMinWidth(300);
    form->Constraints()->SetMinHeight(200);

    // ExecuteFilePanel finds the panel by this name.
    panel->SetName("Panel");
    panel->SetParent(form);
    panel->SetOptions(request.options);
    // The filter goes in before the index, because SetFilterIndex checks against the parsed types;
    // no folder is shown yet, so neither reads one.
    panel->SetFilter(request.filter);
    panel->SetFilterIndex(request.filterIndex);
    panel->DefaultExt = request.defaultExt;
    panel->FileName = request.fileName;
    const String proposedFolder = ExtractFileDir(request.fileName);
    // The first folder is the proposed file's folder when it is absolute and exists, else
    // initialDir, else the process's current folder.
    if (IsAbsolutePath(proposedFolder) && DirectoryExists(proposedFolder))
        panel->SetRootDir(proposedFolder);
    else if (DirectoryExists(request.initialDir))
        panel->SetInitialDir(request.initialDir);
    else
        panel->ShowFolder(GetCurrentDir());
    // Setting the name runs NameTyped, which selects a listed file of that name.
    panel->teFileName->SetText(ExtractFileName(request.fileName));
    // The form is sized to the panel before the panel is anchored on all sides, so it then
    // stretches with the form.
    form->SetClientWidth(panel->Width());
    form->SetClientHeight(panel->Height());
    panel->SetAnchors({akLeft, akTop, akRight, akBottom});

    // The buttons stand right of the name edit and the type box; the name
    // edit and the type box give them room.
    auto button = [&](const char* name, const char* text, TBitBtnKind kind, TControl* beside) {
        auto* b = new TTeButton(form);
        b->SetName(name);
        b->SetParent(form);
        b->SetKind(kind);
        b->SetCaption(Utf8ToWide(text));
        const int width = std::max(75, MeasureText(b->Font(), text, 0, true).cx + 40);
        b->SetBounds(panel->Width() - width - 10, beside->Top(), width, 25);
        b->SetAnchors({akRight, akBottom});
        beside->SetWidth(std::min(beside->Width(), b->Left() - 8 - beside->Left()));
        return b;
    };
    TTeButton* accept = button("OpenButton", request.save ? "&Save" : "&Open", bkOK, panel->teFileName);
    // With no modal result of its own the button never closes the form by itself; the panel's
    // handler decides.
    accept->SetModalResult(mrNone);
    accept->SetDefault(true);
    // Enter reaches the same handler through SetDefault, Escape the cancel button through
    // SetCancel.
    accept->OnClick = [panel](TObject* sender) { panel->DoOpenClick(sender); };
    TTeButton* cancel = button("CancelButton", "Cancel", bkCancel, panel->teFileTypes);
    cancel->SetCancel(true);
    form->SetActiveControl(panel->teFileName);
}

std::unique_ptr<TForm> CreateFilePanelForm(const TFileRequest& request) {
    auto form = std::make_unique<TForm>(Application);
    TTeForm* frame = nullptr;
    {
        TLoadingScope scope(form.get());
        frame = new TTeForm(form.get());
        frame->SetBorderStyle(kbsDialog);
        frame->SetBorderIcons(TTeBorderIcons{kbiClose, kbiSystemMenu});
        scope.Finish();
    }
    form->SetPosition(poScreenCenter);
    // A save request gets a TTeSavePanel and any other an TTeOpenPanel; the picture panels are not
    // made here.
    TTeOpenPanel* panel = request.save ? new TTeSavePanel(form.get()) : new TTeOpenPanel(form.get());
    PlaceFilePanel(form.get(), frame, panel, request);
    return form;
}

bool ExecuteFilePanel(TFileRequest& request, TStrings* files) {
    // The form is owned by Application and by the returned pointer; the pointer frees it on every
    // return path here.
    std::unique_ptr<TForm> form = CreateFilePanelForm(request);
    auto* panel = static_cast<TTeOpenPanel*>(form->FindComponent("Panel"));
    // FileName, FilterIndex and Files are read back only when the panel ended the form with mrOk.
    if (form->ShowModal() != mrOk) return false;
    request.fileName = panel->FileName;
    request.filterIndex = panel->FilterIndex();
    if (files) files->Assign(panel->Files());
    return true;
}

}  // namespace tarvel
