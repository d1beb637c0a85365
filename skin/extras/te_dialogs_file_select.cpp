/*
 * Builds and runs folder choosers on a skinned form. In TTeSelectDirDlg the drive box drives the
 * directory list, and the directory list drives the file list and, through DirListChange, the path
 * label and the edit. OKClick decides whether OK may close the dialog. The SelectDirectory
 * overloads set the dialog up and copy Directory() back only when it answers OK.
 * TBrowseFolderDlg::Execute shows either that dialog for folders or a list of UserPlaces for
 * computers, and both go through Run, which keeps the shown form in form_ only while Execute runs.
 */
#include "skin/extras/te_dialogs_file_select.h"

#include <algorithm>
#include <iterator>

#include "platform/base/Folders.h"
#include "platform/base/Paths.h"
#include "platform/classlib/Application.h"
#include "platform/system/UserFolders.h"
#include "skin/controls/te_controls_listbox.h"
#include "skin/extras/te_dialogs_msgbox.h"
#include "skin/forms/te_forms_frame.h"

namespace tarvel {

// Read each time a TTeSelectDirDlg is built, so a change affects only dialogs built after it.
bool SelectDirectory_AnimationEnabled = false;

namespace {

// The form becomes each control's owner and parent; the bounds are set last, once the control has
// its parent.
template <class T>
T* Place(TForm* form, const char* name, int left, int top, int width, int height) {
    auto* control = new T(form);
    control->SetName(name);
    control->SetParent(form);
    control->SetBounds(left, top, width, height);
    return control;
}

TTeLabel* PlaceLabel(TForm* form, const char* name, const char* caption, int left, int top, int width,
                     TWinControl* focus) {
    // Labels are always 13 pixels high; the focus control is what the "&" letter in the caption
    // moves to.
    auto* label = Place<TTeLabel>(form, name, left, top, width, 13);
    label->SetCaption(Utf8ToWide(caption));
    label->SetFocusControl(focus);
    return label;
}

TTeButton* PlaceButton(TForm* form, const char* name, const char* caption, int left, TBitBtnKind kind) {
    // Every button sits at top 224 with a 77 by 27 size and only its left differs; 224 + 27 = 251
    // stays inside the 255-high client area.
    auto* button = Place<TTeButton>(form, name, left, 224, 77, 27);
    button->SetKind(kind);
    button->SetCaption(Utf8ToWide(caption));
    return button;
}

// The caption of a form with a skinned frame; nothing for an empty text.
void SetSkinnedCaption(TForm& form, const String& caption) {
    // An empty caption keeps the caption the form already has.
    if (caption.empty()) return;
    form.SetCaption(caption);
    // The skinned frame draws its own title, so the caption is also given to every TTeForm among
    // the form's components.
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* frame = dynamic_cast<TTeForm*>(form.Components(i))) frame->SetCaption(Utf8ToWide(caption));
}

// On a screen of other than 96 pixels per inch the dialog grows with it and
// stands in the middle of the screen; the file list stays grey.
void ScaleToScreen(TTeSelectDirDlg& dialog) {
    // With 144 pixels per inch, ScaleBy(144, 96) grows everything by 1.5, so the 424-pixel client
    // width becomes 636, and the dialog is then centred by hand.
    const int ppi = Screen->PixelsPerInch();
    if (ppi == 96) return;
    dialog.ScaleBy(ppi, 96);
    // Taking the parent's scaled font also drops the grey colour, which is why the colour is set
    // again at the end.
    dialog.FileList->SetParentFont(true);
    dialog.SetPosition(poDesigned);  // showing it keeps it there
    dialog.SetBounds(Screen->Width() / 2 - dialog.Width() / 2, Screen->Height() / 2 - dialog.Height() / 2,
                     dialog.Width(), dialog.Height());
    dialog.FileList->Font()->SetColor(clGrayText);
}

}  // namespace

// Builds the controls in code: the skinned frame first, then the form's own metrics, then the
// controls, their tab order and their links to each other.
TTeSelectDirDlg::TTeSelectDirDlg(TComponent* owner) : TForm(owner) {
    {
        // The frame is set up inside a loading scope that is finished before the scope ends.
        TLoadingScope scope(this);
        auto* frame = new TTeForm(this);
        frame->SetName("TeForm1");
        frame->SetBorderStyle(kbsDialog);
        frame->SetBorderIcons(TTeBorderIcons{kbiClose, kbiSystemMenu, kbiHelp});
        frame->Dragging()->Sizeable = false;
        frame->Gravitation()->Enabled = false;
        for (TTeAnimation* animation : {frame->Animation(), frame->SystemMenuOptions()->Animation()}) {
            animation->SetEffectKind("[ FADE ] - Fade");
            animation->SetEnabled(SelectDirectory_AnimationEnabled);
        }
        frame->SetCaption(u"Select Directory");
        scope.Finish();
    }
    SetCaption("Select Directory");
    SetBorderStyle(bsDialog);
    SetClientWidth(424);
    SetClientHeight(255);
    SetPosition(poScreenCenter);

    // The edit starts hidden, and DirLabel is later laid over exactly its place, so SetAllowCreate
    // only has to swap which of the two is visible.
    DirEdit = Place<TTeEdit>(this, "DirEdit", 8, 24, 409, 20);
    DirEdit->SetVisible(false);
    PlaceLabel(this, "DirNameLabel", "Directory &Name:", 8, 8, 92, DirEdit);
    DirLabel = Place<TTePathLabel>(this, "DirLabel", 120, 8, 213, 13);
    DirList = Place<TTeDirectoryListBox>(this, "DirList", 8, 72, 213, 138);
    PlaceLabel(this, "DirListLabel", "&Directories:", 8, 56, 66, DirList);
    FileList = Place<TTeFileListBox>(this, "FileList", 232, 72, 185, 93);
    FileList->Font()->SetColor(clGrayText);
    PlaceLabel(this, "FileListLabel", "&Files: (*.*)", 232, 56, 57, FileList);
    DriveList = Place<TTeDriveComboBox>(this, "DriveList", 232, 192, 185, 24);
    PlaceLabel(this, "DriveLabel", "D&rives:", 232, 176, 41, DriveList);
    NetButton = PlaceButton(this, "NetButton", "Ne&twork...", 8, bkCustom);
    NetButton->SetVisible(false);
    OKButton = PlaceButton(this, "OKButton", "OK", 172, bkOK);
    OKButton->SetDefault(true);
    // With no modal result, clicking OK does not close the dialog by itself; OKClick decides
    // whether it closes.
    OKButton->SetModalResult(mrNone);
    OKButton->OnClick = [this](TObject*) { OKClick(); };
    CancelButton = PlaceButton(this, "CancelButton", "Cancel", 256, bkCancel);
    CancelButton->SetCancel(true);
    HelpButton = PlaceButton(this, "HelpButton", "&Help", 340, bkHelp);
    HelpButton->OnClick = [this](TObject*) { ShowHelpTopic(helpContext_); };

    // The list comes first and the greyed file list late, whatever order they were made in.
    TWinControl* const tabs[] = {DirList,  DirEdit,      DriveList, NetButton,
                                 OKButton, CancelButton, FileList,  HelpButton};
    for (int i = 0; i < static_cast<int>(std::size(tabs)); ++i) tabs[i]->SetTabOrder(i);

    // This chain makes a drive change refresh the directory list, and a directory change refresh
    // the file list.
    DriveList->SetDirList(DirList);
    DirList->SetFileList(FileList);
    DirList->OnChange = [this](TObject*) { DirListChange(); };
    DirLabel->SetBounds(DirEdit->Left(), DirEdit->Top(), DirEdit->Width(), DirEdit->Height());
    SetActiveControl(DirList);
    // Fills the label and the edit with the starting folder before anything changes.
    DirListChange();
}

void TTeSelectDirDlg::SetAllowCreate(bool value) {
    allowCreate_ = value;
    DirEdit->SetVisible(value);
    DirLabel->SetVisible(!value);
}

// The buttons move only when Help goes from shown to hidden. A second call with 0 leaves them
// alone: OK moves from 172 to 256 and Cancel from 256 to 340.
void TTeSelectDirDlg::SetHelpContext(int value) {
    helpContext_ = value;
    const bool helpShown = HelpButton->Visible();
    HelpButton->SetVisible(value != 0);
    // Where the dialog was scaled, the places are the scaled ones.
    if (value == 0 && helpShown) {
        OKButton->SetLeft(CancelButton->Left());
        CancelButton->SetLeft(HelpButton->Left());
    }
}

void TTeSelectDirDlg::DirListChange() {
    DirLabel->SetCaption(DirList->Directory());
    DirEdit->SetText(DirList->Directory());
    // Selecting the whole edit makes typing replace the shown folder.
    DirEdit->SelectAll();
}

String TTeSelectDirDlg::Directory() const {
    // When no folder may be typed, the hidden edit is ignored.
    if (!allowCreate_) return DirList->Directory();
    return ResolvePath(DirList->Directory(), Trim(DirEdit->GetText()));
}

void TTeSelectDirDlg::OKClick() {
    // An empty or blank edit keeps the dialog open without any message.
    if (allowCreate_ && Trim(DirEdit->GetText()).empty()) return;
    // Asks only when a folder may be typed, Prompt is set and the folder is missing; answering No
    // keeps the dialog open.
    if (allowCreate_ && Prompt && !DirectoryExists(Directory()) &&
        QvMessageDlg(u"The specified directory does not exist. Create it?", mtConfirmation, mbYesNo, 0) !=
            mrYes)
        return;
    SetModalResult(mrOk);
}

// Order matters here. The folder is set first so that DirListChange fills the edit. Scaling comes
// before SetHelpContext so that a hidden Help button moves OK and Cancel to the scaled places.
bool SelectDirectory(String& directory, TSelectDirOpts options, int helpCtx) {
    TTeSelectDirDlg dialog(Application);
    // A folder that cannot be entered leaves the dialog in the folder it starts in.
    dialog.DirList->SetDirectory(directory);
    dialog.SetAllowCreate(options.Contains(sdAllowCreate));
    dialog.Prompt = options.Contains(sdPrompt);
    ScaleToScreen(dialog);
    dialog.SetHelpContext(helpCtx);
    if (dialog.ShowModal() != mrOk) return false;
    const String chosen = dialog.Directory();
    // The folder is created only when it is missing. If creating it fails, an error is shown,
    // false is returned and `directory` keeps its old value.
    if (options.Contains(sdPerformCreate) && !DirectoryExists(chosen) && !ForceDirectories(chosen)) {
        QvMessageDlg(Utf8ToWide("Cannot create the folder " + chosen + "."), mtError, TMsgDlgButtons{mbOK},
                     0);
        return false;
    }
    directory = chosen;
    return true;
}

bool SelectDirectory(const String& caption, const String& root, String& directory) {
    // What is not a folder is no answer, also when the user cancels.
    if (!DirExists(directory)) directory.clear();
    TTeSelectDirDlg dialog(Application);
    SetSkinnedCaption(dialog, caption);
    // The start is the given folder if it exists, else root if that exists, else the home folder.
    const String start = !directory.empty() ? directory
                         : DirExists(root)  ? root
                                            : UserFolder(TUserFolder::Home);
    dialog.DirList->SetDirectory(start);
    // Zero hides Help and moves OK and Cancel right; no folder may be typed, so the answer is
    // always the list's folder.
    dialog.SetHelpContext(0);
    if (dialog.ShowModal() != mrOk) return false;
    directory = dialog.Directory();
    return true;
}

// ---- the folder browser ----------------------------------------------------------------------

std::vector<TUserPlace> UserPlaces() {
    // Kept in this order, leaving out folders that do not exist. A folder seen before is also left
    // out, so if the desktop folder is the home folder only "Home" is listed.
    const TUserPlace all[] = {{"Home", UserFolder(TUserFolder::Home)},
                              {"Desktop", UserFolder(TUserFolder::Desktop)},
                              {"Documents", UserFolder(TUserFolder::Documents)},
                              {"File System", "/"}};
    std::vector<TUserPlace> places;
    for (const TUserPlace& place : all) {
        const bool seen = std::any_of(places.begin(), places.end(),
                                      [&](const TUserPlace& p) { return p.folder == place.folder; });
        if (!seen && DirExists(place.folder)) places.push_back(place);
    }
    return places;
}

bool TBrowseFolderDlg::Execute() {
    // The guard's destructor clears form_ on every way out of Execute, exceptions included, so
    // Form() is null again afterwards.
    struct TClear {
        TForm*& form;
        ~TClear() { form = nullptr; }
    } clear{form_};
    return BrowseKind == bfComputers ? ExecutePlaces() : ExecuteFolders();
}

bool TBrowseFolderDlg::Run(TForm& form) {
    form_ = &form;
    form.SetPosition(Position == dpScreenCenter ? poScreenCenter : poDefault);
    // This replaces any OnShow handler the form already had. OnInitialized runs once the form is
    // showing, when Form() already returns it.
    form.OnShow = [this](TObject*) {
        if (OnInitialized) OnInitialized(this);
    };
    return form.ShowModal() == mrOk;
}

bool TBrowseFolderDlg::ExecuteFolders() {
    TTeSelectDirDlg dialog(Application);
    SetSkinnedCaption(dialog, DialogText);
    const String desktop = UserFolder(TUserFolder::Desktop);
    // For example, with FolderName empty and DesktopRoot false, the dialog starts at "/"; with
    // DesktopRoot true it starts at the desktop, or at home if there is no desktop folder.
    const String start = DirExists(FolderName) ? FolderName
                         : !DesktopRoot        ? String("/")
                         : DirExists(desktop)  ? desktop
                                               : UserFolder(TUserFolder::Home);
    dialog.DirList->SetDirectory(start);
    dialog.SetHelpContext(HelpContext);
    // The dialog's own change handler is kept and called first, so the label and the edit still
    // follow the list before OnSelChanged is told.
    TNotifyEvent shown = dialog.DirList->OnChange;
    dialog.DirList->OnChange = [this, shown](TObject* sender) {
        shown(sender);
        if (OnSelChanged) OnSelChanged(this);
    };
    if (!Run(dialog)) return false;
    FolderName = RemoveBackSlash(dialog.Directory());
    return true;
}

bool TBrowseFolderDlg::ExecutePlaces() {
    TForm form(Application);
    {
        TLoadingScope scope(&form);
        auto* frame = new TTeForm(&form);
        frame->SetBorderStyle(kbsDialog);
        frame->SetBorderIcons(TTeBorderIcons{kbiClose, kbiSystemMenu});
        frame->Dragging()->Sizeable = false;
        scope.Finish();
    }
    // The default title is replaced by DialogText unless DialogText is empty.
    form.SetCaption("Browse for Computer");
    SetSkinnedCaption(form, DialogText);
    form.SetClientWidth(300);
    form.SetClientHeight(220);

    const std::vector<TUserPlace> places = UserPlaces();
    auto* list = Place<TTeListBox>(&form, "PlacesList", 8, 8, 284, 170);
    // Each row reads as "caption  (folder)", in the same order as places, so a row's index is also
    // its index into places.
    for (const TUserPlace& place : places) list->Items()->Add(place.caption + "  (" + place.folder + ")");
    int first = 0;
    // The row whose folder equals FolderName is selected, and the first row when none does.
    // Folders are never repeated, so at most one row can match.
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i].folder == FolderName) first = static_cast<int>(i);
    // With no places, nothing is selected and OK starts disabled.
    list->SetItemIndex(places.empty() ? -1 : first);

    const int top = 186;
    // With Help, the three buttons stand at 58, 137 and 216; without it, OK and Cancel move right
    // to 137 and 216.
    auto* ok = Place<TTeButton>(&form, "OKButton", HelpContext ? 58 : 137, top, 75, 27);
    ok->SetKind(bkOK);
    ok->SetCaption(u"OK");
    ok->SetDefault(true);
    ok->SetEnabled(list->ItemIndex() >= 0);
    auto* cancel = Place<TTeButton>(&form, "CancelButton", HelpContext ? 137 : 216, top, 75, 27);
    cancel->SetKind(bkCancel);
    cancel->SetCaption(u"Cancel");
    cancel->SetCancel(true);
    if (HelpContext) {
        auto* help = Place<TTeButton>(&form, "HelpButton", 216, top, 75, 27);
        help->SetKind(bkHelp);
        help->SetCaption(u"&Help");
        help->OnClick = [this](TObject*) { ShowHelpTopic(HelpContext); };
    }
    // Clicking keeps OK enabled only while a row is selected, then tells OnSelChanged.
    list->OnClick = [this, list, ok](TObject*) {
        ok->SetEnabled(list->ItemIndex() >= 0);
        if (OnSelChanged) OnSelChanged(this);
    };
    // Double-clicking a row closes the dialog as if OK were pressed.
    list->OnDblClick = [list, &form](TObject*) {
        if (list->ItemIndex() >= 0) form.SetModalResult(mrOk);
    };
    form.SetActiveControl(list);
    if (!Run(form)) return false;
    const int chosen = list->ItemIndex();
    // A missing or out-of-range selection counts as no answer.
    if (chosen < 0 || chosen >= static_cast<int>(places.size())) return false;
    FolderName = places[chosen].folder;
    return true;
}

namespace {

// FolderName goes both in and out. On cancel, `name` is left unchanged.
bool Browse(TBrowseKind kind, String& name, const String& text, int helpCtx) {
    TBrowseFolderDlg browser(Application);
    browser.BrowseKind = kind;
    browser.DialogText = text;
    browser.FolderName = name;
    browser.HelpContext = helpCtx;
    if (!browser.Execute()) return false;
    name = browser.FolderName;
    return true;
}

}  // namespace

bool BrowseDirectory(String& folder, const String& text, int helpCtx) {
    return Browse(bfFolders, folder, text, helpCtx);
}

bool BrowseComputer(String& name, const String& text, int helpCtx) {
    return Browse(bfComputers, name, text, helpCtx);
}

}  // namespace tarvel
