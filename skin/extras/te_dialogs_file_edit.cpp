/*
 * Edits with a browse button, one for file names and one for folders, on a common base that takes
 * files dropped on the edit and wraps each dialog in the OnBeforeDialog and OnAfterDialog events.
 * Those handlers may change the name or cancel with `action`. A drop or a browse ends in
 * ReceptFileDir or in the text being set. The file edit builds one dialog per kind and keeps its
 * folder for the next browse. The directory edit joins several folders with ';' when MultipleDirs
 * is set.
 */
#include "skin/extras/te_dialogs_file_edit.h"

#include "platform/base/Paths.h"
#include "platform/winsys/DragDrop.h"
#include "skin/extras/te_dialogs_file_glyphs.h"

namespace tarvel {

// ---- the common base ---------------------------------------------------------------------------

void TTeFileDirEdit::DeclareMessages(TMessageTable& t) { t.Add<&TTeFileDirEdit::WMDropFiles>(WM_DROPFILES); }

// Without a maker the edit's button is a plain in-place button.
TTeFileDirEdit::TTeFileDirEdit(TComponent* owner)
    : TTeFileDirEdit(owner, [](TTeInplaceControlEdit* self) { return new TTeInplaceButton(self); }) {}

TTeFileDirEdit::TTeFileDirEdit(TComponent* owner, const TButtonMaker& makeButton)
    : TTeEditButton(owner, makeButton) {
    SetGlyphKind(gkDefault);
}

TBitmap* TTeFileDirEdit::GetDefaultBitmap(bool& freeIt) {
    // One picture for every edit, kept for the life of the program.
    static TBitmap* const glyph = MakeFileGlyph(TTeFileGlyph::EditButton).release();
    freeIt = false;
    return glyph;
}

void TTeFileDirEdit::CreateWnd() {
    TTeEditButton::CreateWnd();
    // Drops are registered only once a window handle exists; SetAcceptFiles covers a handle that
    // already exists.
    if (acceptFiles_ && !ComponentState().Contains(csDesigning)) DragAcceptFiles(Handle(), true);
}

void TTeFileDirEdit::SetAcceptFiles(bool value) {
    if (value == acceptFiles_) return;
    acceptFiles_ = value;
    // An edit on the designer's form keeps the value for run time only.
    if (HandleAllocated() && !ComponentState().Contains(csDesigning)) DragAcceptFiles(Handle(), value);
}

void TTeFileDirEdit::DoBeforeDialog(String& name, bool& action) {
    if (OnBeforeDialog) OnBeforeDialog(this, name, action);
}

void TTeFileDirEdit::DoAfterDialog(String& name, bool& action) {
    if (OnAfterDialog) OnAfterDialog(this, name, action);
}

void TTeFileDirEdit::WMDropFiles(TMessage& m) {
    auto drop = reinterpret_cast<HDROP>(m.WParam);
    m.Result = 0;
    // A name the edit refuses raises; the drop is released all the same.
    struct TRelease {
        HDROP drop;
        ~TRelease() { DragFinish(drop); }
    } release{drop};
    const UINT count = DragQueryFile(drop, kDragQueryCount, nullptr, 0);
    if (count > 0) {
        ClearFileList();
        // Without MultipleDirs only the first dropped name is taken. The file list is cleared
        // before the loop, so the first name received sees an empty list.
        for (UINT i = 0; i < (MultipleDirs ? count : 1u); ++i) ReceptFileDir(DragQueryFileName(drop, i));
        if (OnDropFiles) OnDropFiles(this);
    }
}

// ---- the file-name edit ----------------------------------------------------------------------------

TTeFilenameEdit::TTeFilenameEdit(TComponent* owner) : TTeFileDirEdit(owner) { MakeDialog(); }

TTeFilenameEdit::TTeFilenameEdit(TComponent* owner, const TButtonMaker& makeButton)
    : TTeFileDirEdit(owner, makeButton) {
    MakeDialog();
}

void TTeFilenameEdit::MakeDialog() {
    // A change of kind builds a fresh dialog, so Title, Filter and Options set on the old one go
    // back to the defaults below.
    delete dialog_;
    switch (dialogKind_) {
        case dkOpen: dialog_ = new TTeOpenDialog(this); break;
        case dkSave: dialog_ = new TTeSaveDialog(this); break;
        case dkOpenPicture: dialog_ = new TTeOpenPictureDialog(this); break;
        case dkSavePicture: dialog_ = new TTeSavePictureDialog(this); break;
    }
    // The edit's defaults; the picture dialogs keep their own filter.
    dialog_->Title = "Browse";
    if (dialogKind_ == dkOpen || dialogKind_ == dkSave) dialog_->Filter = "All files (*.*)|*.*";
    dialog_->Options = TOpenOptions{ofHideReadOnly};
}

void TTeFilenameEdit::SetDialogKind(TFileDialogKind value) {
    if (value == dialogKind_) return;
    dialogKind_ = value;
    MakeDialog();
}

void TTeFilenameEdit::SetDialogOptions(TOpenOptions value) {
    if (value == dialog_->Options) return;
    dialog_->Options = value;
    MultipleDirs = value.Contains(ofAllowMultiSelect);
    // Leaving multi-select drops any names collected earlier, because only the text is kept.
    if (!MultipleDirs) DialogFiles()->Clear();
}

// A text that names an existing file as a whole is taken as it is, even with spaces. Otherwise the
// first name of the list is used, or "" when the list splits into none.
String TTeFilenameEdit::NameOfText() const {
    const String text = GetText();
    if (FileExists(text)) return text;
    const std::vector<String> names = SplitNameList(text);
    return names.empty() ? String() : names[0];
}

String TTeFilenameEdit::FileName() { return AddQuotes ? NameOfText() : GetText(); }

void TTeFilenameEdit::SetFileName(const String& value) {
    if (!value.empty()) {
        const std::vector<String> names = SplitNameList(value);
        // Only the first name is checked, so a quoted list passes when its first entry is valid.
        const String first = FileExists(value) || names.empty() ? value : names[0];
        if (!ValidFileName(first)) throw EComboEditError("Invalid file name - " + value);
    }
    SetText(AddQuotes ? QuoteFileName(value) : value);
    ClearFileList();
}

void TTeFilenameEdit::ButtonClick() {
    TTeFileDirEdit::ButtonClick();
    String name = NameOfText();
    bool action = true;
    DoBeforeDialog(name, action);
    if (!action) return;
    if (ValidFileName(name)) {
        if (DirExists(ExtractFileDir(name))) dialog_->InitialDir = ExtractFileDir(name);
        const String file = ExtractFileName(name);
        // The dialog is given a name only when it has a valid file part. A bare folder leaves
        // FileName empty and only sets InitialDir.
        dialog_->FileName = file.empty() || !ValidFileName(file) ? String() : name;
    }
    action = dialog_->Execute();
    if (action) name = dialog_->FileName;
    if (CanFocus()) SetFocus();
    DoAfterDialog(name, action);
    if (!action) return;
    SetText(AddQuotes ? QuoteFileName(name) : name);
    // The next browse opens in the folder of the file just chosen.
    dialog_->InitialDir = ExtractFileDir(dialog_->FileName);
}

void TTeFilenameEdit::ReceptFileDir(const String& name) {
    if (!MultipleDirs) {
        SetFileName(name);
        return;
    }
    // In multi mode the first name received also becomes the text, and every name, the first
    // included, joins DialogFiles.
    if (DialogFiles()->Count() == 0) SetFileName(name);
    DialogFiles()->Add(name);
}

// ---- the directory edit ----------------------------------------------------------------------------

String TTeDirectoryEdit::EachDir(String (*convert)(const String&)) {
    if (!MultipleDirs) return convert(GetText());
    String out;
    String rest = GetText();
    // Each ';'-separated part is converted and empty results are dropped. For example, "a;;b;"
    // with identity yields "a;b".
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find(';', start);
        if (end == String::npos) end = rest.size();
        const String part = convert(rest.substr(start, end - start));
        if (!part.empty()) out += (out.empty() ? "" : ";") + part;
        start = end + 1;
    }
    return out;
}

void TTeDirectoryEdit::AddDir(const String& name) {
    SetText(MultipleDirs && !GetText().empty() ? GetText() + ";" + name : name);
}

void TTeDirectoryEdit::ButtonClick() {
    TTeFileDirEdit::ButtonClick();
    String name = GetText();
    bool action = true;
    DoBeforeDialog(name, action);
    if (!action) return;
    // An empty text falls back to InitialDir, then "/". Any folder that does not exist becomes
    // "/", so the dialog always opens on a real folder.
    if (name.empty()) name = InitialDir.empty() ? String("/") : InitialDir;
    if (!DirExists(name)) name = "/";
    action = DialogKind == dkWin32 ? BrowseDirectory(name, DialogText, 0)
                                   : SelectDirectory(name, DialogOptions, 0);
    if (CanFocus()) SetFocus();
    DoAfterDialog(name, action);
    if (!action) return;
    AddDir(name);
    // A chosen name is added even if it does not exist, but only an existing folder becomes the
    // next InitialDir.
    if (DirExists(name)) InitialDir = name;
}

void TTeDirectoryEdit::ReceptFileDir(const String& name) {
    // A dropped file adds the folder that holds it.
    AddDir(FileExists(name) ? ExtractFileDir(name) : name);
}

}  // namespace tarvel
