/*
 * Runs the open and save dialogs. CreateControls builds a panel through the virtual CreatePanel,
 * fills a file request from the component's fields and places the panel in the form. EndDialog
 * copies the panel's choice back and stores the folder and filter index in the registry. SaveState
 * keeps the form's bounds and drops the panel pointer before the form is freed. The filter index
 * shown comes from SetFilterIndex when it was called since the last run, else from the registry
 * value named Name plus "Filter", else the field's current value.
 */
#include "skin/extras/te_dialogs_open.h"

#include "platform/base/Paths.h"
#include "platform/classlib/Pictures.h"
#include "platform/classlib/Registry.h"

namespace tarvel {

const char* const kDialogsRegistryKey = "\\software\\zerbolt\\orvanta\\4.0\\dialogs";

namespace {

// The registry's answers: a value of another type counts as missing.
int StoredFilterIndex(const String& name) {
    TRegistry reg;
    // A missing key, or a value that is not an integer, gives -1, which CreateControls reads as no
    // stored index.
    if (!reg.OpenKeyReadOnly(kDialogsRegistryKey) || reg.GetDataType(name) != rdInteger) return -1;
    return reg.ReadInteger(name);
}

String StoredFolder(const String& name) {
    TRegistry reg;
    // A missing key or a non-string value gives an empty folder, which FirstFolder returns as is.
    if (!reg.OpenKeyReadOnly(kDialogsRegistryKey) || reg.GetDataType(name) != rdString) return String();
    return reg.ReadString(name);
}

void StoreChoice(const String& folderName, const String& folder, const String& filterName, int filterIndex) {
    // Any registry exception is swallowed so ending the dialog never fails. An empty folder leaves
    // the stored one untouched, while the filter index is always written.
    try {
        TRegistry reg;
        if (!reg.OpenKey(kDialogsRegistryKey, true)) return;
        if (!folder.empty()) reg.WriteString(folderName, folder);
        reg.WriteInteger(filterName, filterIndex);
    } catch (const ERegistryException&) {
        // The user's choice stands; only the dialog's memory of it is lost.
    }
}

}  // namespace

TTeOpenDialog::TTeOpenDialog(TComponent* owner)
    : TTeCustomDialog(owner),
      files_(std::make_unique<TStringList>()),
      history_(std::make_unique<TStringList>()) {}

TTeOpenDialog::~TTeOpenDialog() = default;

void TTeOpenDialog::SetFilterIndex(int value) {
    filterIndex_ = value;
    filterIndexSet_ = true;
}

TTeOpenPanel* TTeOpenDialog::CreatePanel() { return new TTeOpenPanel(Form()); }

String TTeOpenDialog::FirstFolder() {
    // A proposed FileName whose folder exists wins, and returning empty lets the panel open in
    // that file's folder. Otherwise the order is the remembered folder, then InitialDir, then the
    // registry, whose answer is cached in folder_.
    if (!ExtractFileDir(FileName).empty() && DirectoryExists(ExtractFileDir(FileName))) return String();
    if (!folder_.empty()) return folder_;
    if (!InitialDir.empty()) return InitialDir;
    folder_ = StoredFolder(Name());
    return folder_;
}

void TTeOpenDialog::CreateControls() {
    TForm* form = Form();
    panel_ = CreatePanel();
    // An explicit SetFilterIndex beats the registry. The flag is cleared so it counts for one
    // Execute only: after SetFilterIndex(3), the first run shows 3 and the next reads the registry
    // again.
    if (!filterIndexSet_) {
        const int stored = StoredFilterIndex(RegistryFilterName());
        if (stored >= 0) filterIndex_ = stored;
    }
    filterIndexSet_ = false;

    TFileRequest request;
    request.save = Saving();
    request.title = Title;
    request.filter = Filter;
    request.filterIndex = filterIndex_;
    request.defaultExt = DefaultExt;
    request.initialDir = FirstFolder();
    request.fileName = FileName;
    request.options = Options;
    PlaceFilePanel(form, Frame(), panel_, request);
    form->Constraints()->SetMinWidth(MinimumWidth());
    // Restores the place and size that SaveState kept from an earlier run.
    if (savedBounds_) form->SetBoundsRect(bounds_);

    // OnIncludeItem, like OnFolderChange and OnSelectionChange, is only kept.
    panel_->OnCanClose = OnCanClose;
    // Tracks type changes while the dialog is open, so FilterIndex is current before it ends.
    panel_->OnTypeChange = [this](TObject*) {
        filterIndex_ = panel_->FilterIndex();
        if (OnTypeChange) OnTypeChange(this);
    };
}

void TTeOpenDialog::EndDialog() {
    // The save panels have already completed the name with its extension.
    FileName = panel_->FileName;
    filterIndex_ = panel_->FilterIndex();
    files_->Assign(panel_->Files());
    // An empty panel folder keeps the previous remembered one.
    if (!panel_->Folder().empty()) folder_ = panel_->Folder();
    StoreChoice(Name(), panel_->Folder(), RegistryFilterName(), filterIndex_);
}

void TTeOpenDialog::SaveState() {
    bounds_ = Form()->BoundsRect();
    savedBounds_ = true;
    panel_ = nullptr;  // freed with the form
}

TTeOpenPanel* TTeSaveDialog::CreatePanel() { return new TTeSavePanel(Form()); }

TTeOpenPictureDialog::TTeOpenPictureDialog(TComponent* owner) : TTeOpenDialog(owner) {
    Filter = GraphicFilter();
}

TTeOpenPanel* TTeOpenPictureDialog::CreatePanel() {
    // Reassigned on each run, so any Filter a caller set is replaced by the graphic filter.
    Filter = GraphicFilter();
    return new TTeOpenPicturePanel(Form());
}

TTeSavePictureDialog::TTeSavePictureDialog(TComponent* owner) : TTeSaveDialog(owner) {
    Filter = GraphicFilter();
}

TTeOpenPanel* TTeSavePictureDialog::CreatePanel() {
    Filter = GraphicFilter();
    return new TTeSavePicturePanel(Form());
}

}  // namespace tarvel
