// The select-directory dialog, and the file-name and directory edits that
// open the library's choosers, run through real modal forms.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/classlib/Pictures.h"
#include "platform/winsys/DragDrop.h"
#include "skin/extras/te_dialogs_file_edit.h"
#include "skin/extras/te_dialogs_file_panel.h"
#include "skin/extras/te_dialogs_file_select.h"
#include "skin/forms/te_forms_frame.h"
#include "tests/skin/extras/DialogsFileFixture.h"

namespace tarvel {
namespace {

// Drives the library's directory and file choosers through real modal forms. Each test first
// queues, with ui_.WhenModal, the clicks and checks to run once the chooser's modal form is up,
// then makes the call that opens it, and afterwards checks the returned value and the changed
// path. Dialog() gives that modal form as the select-directory dialog, or null when it is another
// kind of form; MakeEdit shows an edit of the asked type on a fresh form. Message boxes are
// answered beforehand with AnswerNextBox, in the order they will come, and read back from Boxes().
// Small guard objects put back the screen, animation and environment settings a test changes,
// whose destructors run however the test ends.
class DialogsFileSelectTest : public DialogsFileFixture {
protected:
    TTeSelectDirDlg* Dialog() { return dynamic_cast<TTeSelectDirDlg*>(ui_.ModalForm()); }
    template <class Edit>
    Edit* MakeEdit() {
        // Assigning form_ destroys any form made by an earlier call, together with the edit it
        // owned, so a test that calls MakeEdit again must stop using the old edit pointer.
        form_ = std::make_unique<TForm>(Application);
        auto* edit = new Edit(form_.get());
        edit->SetParent(form_.get());
        edit->SetBounds(10, 10, 300, 21);
        form_->Show();
        // Lets the form's pending messages run before the edit is handed back.
        ui_.RunUntilIdle();
        return edit;
    }
    std::unique_ptr<TForm> form_;
};

TEST_F(DialogsFileSelectTest, WithoutHelpOkAndCancelMoveRight) {
    String directory = Dir();
    ui_.WhenModal([&] {
        TTeSelectDirDlg* d = Dialog();
        ASSERT_NE(d, nullptr);
        // With no help button, OK sits at 256 and Cancel at 340, the place the scaling test finds
        // the help button at 96 pixels per inch.
        EXPECT_EQ(d->OKButton->Left(), 256);
        EXPECT_EQ(d->CancelButton->Left(), 340);
        EXPECT_FALSE(d->HelpButton->Visible());
        EXPECT_FALSE(d->NetButton->Visible());
        EXPECT_FALSE(d->DirEdit->Visible()) << "no folder may be typed";
        EXPECT_EQ(d->DirLabel->Caption(), Dir());
        EXPECT_EQ(ui_.Items(d->FileList).size(), 5u);
        ui_.Click(d->CancelButton);
    });
    // Cancelling returns false and leaves directory as given. With the empty option set DirEdit
    // stays hidden, while the create test, passing sdAllowCreate, finds it shown.
    EXPECT_FALSE(SelectDirectory(directory, {}, 0));
    EXPECT_EQ(directory, Dir());
    EXPECT_TRUE(ui_.Problems().empty());
}

// On a screen of other than 96 pixels per inch the dialog grows by the
// ratio and stands in the middle of the screen; its file list stays grey.
TEST_F(DialogsFileSelectTest, TheDialogScalesToTheScreensPixelsPerInch) {
    struct TBack {
        // Sets pixels per inch back to 0 when the test leaves, so later tests do not inherit the
        // scaled screen.
        ~TBack() { Screen->SetPixelsPerInch(0); }
    } back;
    // Each case gives the layout expected at one density. The 120 row is the 96 row times 1.25,
    // rounded: a client of 424 by 255 becomes 530 by 319 (318.75), and OK at 256,224 sized 77 by
    // 27 becomes 320,280 sized 96 by 34 (96.25, 33.75). Help moves from 340 to 425 and a font
    // height of -11 becomes -14 (-13.75).
    const struct {
        int ppi;
        TSize client;
        TRect okButton, helpButton;
        int fontHeight, fileRow;
    } cases[] = {
        {96, {424, 255}, Bounds(256, 224, 77, 27), Bounds(340, 224, 77, 27), -11, 12},
        {120, {530, 319}, Bounds(320, 280, 96, 34), Bounds(425, 280, 96, 34), -14, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ppi);
        Screen->SetPixelsPerInch(c.ppi);
        String directory = Dir();
        ui_.WhenModal([&] {
            TTeSelectDirDlg* d = Dialog();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->ClientWidth(), c.client.cx);
            EXPECT_EQ(d->ClientHeight(), c.client.cy);
            EXPECT_EQ(d->HelpButton->BoundsRect(), c.helpButton);
            EXPECT_EQ(d->OKButton->BoundsRect(), c.okButton) << "moved left of Cancel after scaling";
            // The centred position is checked only for a scaled screen; the 96 case makes no claim
            // about where the dialog stands.
            if (c.ppi != 96) {
                EXPECT_EQ(d->Left(), Screen->Width() / 2 - d->Width() / 2);
                EXPECT_EQ(d->Top(), Screen->Height() / 2 - d->Height() / 2);
            }
            // Cancel shares the help button's left edge at every density.
            EXPECT_EQ(d->CancelButton->Left(), d->HelpButton->Left());
            EXPECT_EQ(d->Font()->Height(), c.fontHeight);
            EXPECT_EQ(d->FileList->Font()->Height(), c.fontHeight);
            EXPECT_EQ(d->FileList->Font()->Name(), d->Font()->Name());
            EXPECT_EQ(d->FileList->Font()->Color(), clGrayText);
            EXPECT_EQ(d->FileList->ItemHeight(), c.fileRow) << "rows grow with their font";
            ui_.Click(d->CancelButton);
        });
        EXPECT_FALSE(SelectDirectory(directory, {}, 0));
    }
    EXPECT_TRUE(ui_.Problems().empty());
}

TEST_F(DialogsFileSelectTest, TheDialogTabsInItsOwnOrderAndItsFrameFadesOnlyWhenAsked) {
    struct TOff {
        // Puts the global animation switch back to off when the test leaves, since the loop's last
        // pass leaves it on.
        ~TOff() { SelectDirectory_AnimationEnabled = false; }
    } off;
    for (bool animated : {false, true}) {
        SelectDirectory_AnimationEnabled = animated;
        // Each pass builds a fresh dialog under the switch's current value and never shows it; tab
        // order and frame are read straight from it.
        TTeSelectDirDlg dialog(Application);
        const struct {
            TWinControl* control;
            int order;
        } tabs[] = {{dialog.DirList, 0},   {dialog.DirEdit, 1},   {dialog.DriveList, 2},
                    {dialog.NetButton, 3}, {dialog.OKButton, 4},  {dialog.CancelButton, 5},
                    {dialog.FileList, 6},  {dialog.HelpButton, 7}};
        for (const auto& t : tabs) EXPECT_EQ(t.control->TabOrder(), t.order) << t.control->Name();
        EXPECT_TRUE(dialog.DirList->TabStop());
        EXPECT_TRUE(dialog.FileList->TabStop());
        TTeForm* frame = nullptr;
        // Scans the dialog's owned components for its skin frame; if there were several, the last
        // one found would be kept.
        for (int i = 0; i < dialog.ComponentCount(); ++i)
            if (auto* f = dynamic_cast<TTeForm*>(dialog.Components(i))) frame = f;
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Name(), "TeForm1");
        EXPECT_FALSE(frame->Gravitation()->Enabled);
        EXPECT_FALSE(frame->Dragging()->Sizeable);
        // The frame's own animation and its system menu's animation both use the fade effect. Each
        // is enabled exactly when SelectDirectory_AnimationEnabled was set before the dialog was
        // made.
        for (TTeAnimation* a : {frame->Animation(), frame->SystemMenuOptions()->Animation()}) {
            EXPECT_EQ(a->EffectKind(), "[ FADE ] - Fade");
            EXPECT_EQ(a->Enabled(), animated);
        }
    }
}

TEST_F(DialogsFileSelectTest, TheBrowserEmptiesAFolderThatIsNotThereEvenWhenCancelled) {
    // After Cancel, a path that does not exist and a path naming a file both come back empty,
    // while an existing folder comes back unchanged.
    const struct {
        String given;
        String after;
    } cases[] = {{File("missing"), ""}, {File("report.txt"), ""}, {File("Sub"), File("Sub")}};
    for (const auto& c : cases) {
        String directory = c.given;
        ui_.WhenModal([&] { ui_.Click(Dialog()->CancelButton); });
        EXPECT_FALSE(SelectDirectory("Pick one", "", directory));
        EXPECT_EQ(directory, c.after) << c.given;
    }
}

TEST_F(DialogsFileSelectTest, AChosenSubFolderIsTheAnswer) {
    String directory = Dir();
    ui_.WhenModal([&] {
        // Picking selects the Sub row and the double click opens it, so the label shows the new
        // folder before OK is pressed.
        ui_.PickItem(Dialog()->DirList, "Sub");
        ui_.DoubleClick(Dialog()->DirList);
        EXPECT_EQ(Dialog()->DirLabel->Caption(), File("Sub"));
        ui_.Click(Dialog()->OKButton);
    });
    ASSERT_TRUE(SelectDirectory(directory, {}, 0));
    EXPECT_EQ(directory, File("Sub"));
}

TEST_F(DialogsFileSelectTest, ATypedMissingFolderIsAskedForAndCreated) {
    String directory = Dir();
    // Two answers are queued for the two prompts in turn: the first OK is answered No, the second
    // Yes.
    ui_.AnswerNextBox(mrNo);
    ui_.AnswerNextBox(mrYes);
    ui_.WhenModal([&] {
        TTeSelectDirDlg* d = Dialog();
        ASSERT_TRUE(d->DirEdit->Visible());
        d->DirEdit->SetText("New/Deep");
        ui_.Click(d->OKButton);
        EXPECT_EQ(d->ModalResult(), mrNone) << "No keeps the dialog open";
        ui_.Click(d->OKButton);
    });
    // The typed relative text New/Deep is created as two nested levels under the test folder, and
    // directory becomes that full path.
    ASSERT_TRUE(SelectDirectory(directory, {sdAllowCreate, sdPrompt, sdPerformCreate}, 0));
    ASSERT_EQ(ui_.Boxes().size(), 2u);
    // Only the first prompt's wording is checked; both prompts were counted just above.
    EXPECT_EQ(ui_.Boxes()[0].text, "The specified directory does not exist. Create it?");
    EXPECT_EQ(directory, File("New/Deep"));
    EXPECT_TRUE(DirExists(File("New/Deep")));
}

TEST_F(DialogsFileSelectTest, FileNamesAreQuotedAndChecked) {
    auto* edit = MakeEdit<TTeFilenameEdit>();
    struct Case {
        const char* written;
        const char* text;
    } const cases[] = {
        {"/My Files/a.txt", "\"/My Files/a.txt\""},
        {"/a.txt", "/a.txt"},
        {"\"/My Files/a.txt", "\"/My Files/a.txt"},
        {"", ""},
    };
    for (const Case& c : cases) {
        edit->SetFileName(c.written);
        EXPECT_EQ(edit->GetText(), c.text) << c.written;
    }
    edit->SetText("\"/My Files/a.txt\" /b.txt");
    // With several names in the text, FileName gives the first one with its quotes taken off.
    EXPECT_EQ(edit->FileName(), "/My Files/a.txt");
    // A wildcard makes SetFileName throw EComboEditError before the text changes.
    EXPECT_THROW(edit->SetFileName("/data/a*.txt"), EComboEditError);
    EXPECT_EQ(edit->GetText(), "\"/My Files/a.txt\" /b.txt") << "a refused name leaves the text";

    const String spaced = File("with blank.txt");
    // The file is made so that the unquoted text with a blank names something on disk.
    std::ofstream(spaced) << "x";
    edit->SetText(spaced);
    EXPECT_EQ(edit->FileName(), spaced) << "the whole text names an existing file";
    // With AddQuotes off, FileName hands the text back as typed, quotes and second name included.
    edit->AddQuotes = false;
    edit->SetText("\"x y\" z");
    EXPECT_EQ(edit->FileName(), "\"x y\" z");
}

TEST_F(DialogsFileSelectTest, TheFileNameEditsButtonOpensTheDialogInTheNamesFolder) {
    auto* edit = MakeEdit<TTeFilenameEdit>();
    edit->SetFileName(File("report.txt"));
    ui_.WhenModal([&] {
        // The chooser's form holds a component named Panel, whose folder is the folder of the name
        // already in the edit.
        auto* panel = dynamic_cast<TTeOpenPanel*>(ui_.ModalForm()->FindComponent("Panel"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Folder(), Dir());
        EXPECT_EQ(ui_.ModalForm()->Caption(), "Browse");
        ui_.PickItem(panel->teFilesList, "notes.txt");
        ui_.Click(ui_.ModalForm(), "OpenButton");
    });
    edit->DoClick();
    // The chosen file replaces the text, and InitialDir keeps the folder the panel showed.
    EXPECT_EQ(edit->GetText(), File("notes.txt"));
    EXPECT_EQ(edit->InitialDir(), Dir());

    ui_.WhenModal([&] { ui_.Click(ui_.ModalForm(), "CancelButton"); });
    edit->DoClick();
    EXPECT_EQ(edit->GetText(), File("notes.txt")) << "cancelling leaves the text";

    int before = 0;
    // The handler counts its calls and clears action, which stops DoClick before any dialog opens.
    edit->OnBeforeDialog = [&](TObject*, String&, bool& action) {
        ++before;
        action = false;
    };
    edit->DoClick();  // no modal form comes up: none waits for an action
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(ui_.Problems().empty());
}

TEST_F(DialogsFileSelectTest, DroppedFilesGiveTheDirectoryEditTheirFolders) {
    auto* edit = MakeEdit<TTeDirectoryEdit>();
    edit->SetAcceptFiles(true);
    // A file, a folder, and a file inside that folder.
    const std::vector<std::string> dropped = {File("notes.txt"), File("Sub"), File("Sub/inner.txt")};
    const TPoint centre = edit->ClientToScreen(TPoint{20, 10});
    // Queues the drop at a point inside the edit; RunUntilIdle delivers it.
    QueueFileDrop(centre, dropped);
    ui_.RunUntilIdle();
    EXPECT_EQ(edit->GetText(), Dir()) << "without MultipleDirs only the first counts";

    edit->SetText("");
    edit->MultipleDirs = true;
    int drops = 0;
    edit->OnDropFiles = [&](TObject*) { ++drops; };
    QueueFileDrop(centre, dropped);
    ui_.RunUntilIdle();
    // Each dropped item gives one folder, a file its parent and a folder itself, joined by
    // semicolons in drop order. Sub appears twice because duplicates are not removed.
    EXPECT_EQ(edit->GetText(), Dir() + ";" + File("Sub") + ";" + File("Sub"));
    // OnDropFiles fires once for the whole drop, not once per item.
    EXPECT_EQ(drops, 1);

    // Long paths arrive whole.
    const String deep =
        File("Sub") + "/" + String(120, 'd') + "/" + String(120, 'e') + "/" + String(120, 'f');
    // Three 120-character levels under Sub make the path over 360 characters long. The file at the
    // bottom has that whole path as its folder.
    std::filesystem::create_directories(deep);
    std::ofstream(deep + "/cells.csv") << "1";
    edit->SetText("");
    edit->MultipleDirs = false;
    QueueFileDrop(centre, {deep + "/cells.csv"});
    ui_.RunUntilIdle();
    EXPECT_EQ(edit->GetText(), deep);

    edit->MultipleDirs = true;
    edit->SetText(File("Sub") + ";" + File("missing"));
    // Sub exists and stays as it is; missing does not, so it is given as its existing parent Dir()
    // with a trailing slash.
    EXPECT_EQ(edit->LongName(), File("Sub") + ";" + Dir() + "/")
        << "a missing part keeps its existing levels";
}

TEST_F(DialogsFileSelectTest, AnEditBeingDesignedTakesNoDroppedFiles) {
    // Set with a window, and again when the window is made anew.
    for (const bool recreate : {false, true}) {
        SCOPED_TRACE(recreate ? "window made anew" : "set with the window");
        // Each pass gets a new form from MakeEdit, which destroys the previous pass's edit.
        auto* edit = MakeEdit<TTeDirectoryEdit>();
        edit->SetDesigning(true);
        edit->SetAcceptFiles(true);
        if (recreate) {
            // Making the window anew checks that drops stay refused on the new handle while
            // designing.
            edit->RecreateWnd();
            edit->HandleNeeded();
        }
        int drops = 0;
        edit->OnDropFiles = [&](TObject*) { ++drops; };
        QueueFileDrop(edit->ClientToScreen(TPoint{20, 10}), {File("notes.txt")});
        ui_.RunUntilIdle();
        EXPECT_EQ(drops, 0);
        EXPECT_EQ(edit->GetText(), "");
        EXPECT_TRUE(edit->AcceptFiles()) << "the value is kept";
    }
}

TEST_F(DialogsFileSelectTest, ADroppedNameTheEditRefusesStillReleasesTheDrop) {
    auto* edit = MakeEdit<TTeFilenameEdit>();
    edit->SetAcceptFiles(true);
    edit->SetText(File("notes.txt"));
    // '?' is a good Linux name but no name the edit takes.
    std::ofstream(File("what?.txt")) << "1";
    HDROP drop = nullptr;
    // The earlier window procedure is kept and called after the drop handle is noted, so the edit
    // still handles the message.
    const auto inner = edit->WindowProc;
    edit->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_DROPFILES) drop = reinterpret_cast<HDROP>(m.WParam);
        inner(m);
    };
    QueueFileDrop(edit->ClientToScreen(TPoint{20, 10}), {File("what?.txt")});
    ui_.RunUntilIdle();
    ASSERT_NE(drop, nullptr);
    // The count query on the noted handle gives 0 once the edit has let go of the drop, even
    // though it refused the name.
    EXPECT_EQ(DragQueryFile(drop, kDragQueryCount, nullptr, 0), 0u) << "the drop is released";
    EXPECT_EQ(edit->GetText(), File("notes.txt"));
}

TEST_F(DialogsFileSelectTest, TheDirectoryEditsButtonAppendsTheChosenFolder) {
    auto* edit = MakeEdit<TTeDirectoryEdit>();
    edit->MultipleDirs = true;
    edit->SetText(Dir());
    ui_.WhenModal([&] {
        ui_.PickItem(Dialog()->DirList, "Sub");
        ui_.DoubleClick(Dialog()->DirList);
        ui_.Click(Dialog()->OKButton);
    });
    // The folder chosen in the dialog is appended after a semicolon to the folder already there,
    // and InitialDir moves to it.
    edit->DoClick();
    EXPECT_EQ(edit->GetText(), Dir() + ";" + File("Sub"));
    EXPECT_EQ(edit->InitialDir, File("Sub"));
}

TEST_F(DialogsFileSelectTest, TheFileNameEditOpensTheDialogOfItsKind) {
    auto* edit = MakeEdit<TTeFilenameEdit>();
    struct Case {
        TFileDialogKind kind;
        TClass dialogClass;
        bool pictures;
    } const cases[] = {
        {dkSavePicture, TTeSavePictureDialog::StaticClass(), true},
        {dkOpenPicture, TTeOpenPictureDialog::StaticClass(), true},
        {dkOpen, TTeOpenDialog::StaticClass(), false},
        {dkSave, TTeSaveDialog::StaticClass(), false},
    };
    for (const Case& c : cases) {
        edit->SetFilter("Text|*.txt");
        edit->SetDialogTitle("Pick");
        edit->SetDialogKind(c.kind);
        EXPECT_EQ(edit->Dialog()->ClassType(), c.dialogClass);
        EXPECT_EQ(edit->Dialog()->Owner(), edit);
        EXPECT_EQ(edit->DialogTitle(), "Browse") << "the new dialog starts afresh";
        EXPECT_EQ(edit->Filter(), c.pictures ? GraphicFilter() : String("All files (*.*)|*.*"));
        EXPECT_EQ(edit->DialogOptions(), TOpenOptions{ofHideReadOnly});
    }

    // A save through the edit: the name is completed and asked for once.
    edit->SetFilter("Text files|*.txt");
    // Asks for the overwrite prompt; the name draft in the test folder sets the folder the save
    // panel opens in.
    edit->SetDialogOptions(TOpenOptions{ofOverwritePrompt});
    edit->SetFileName(File("draft"));
    ui_.AnswerNextBox(mrYes);
    ui_.WhenModal([&] {
        auto* panel = dynamic_cast<TTeSavePanel*>(ui_.ModalForm()->FindComponent("Panel"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Folder(), Dir());
        // Typed without an extension, report is completed from the *.txt filter to report.txt. The
        // prompt's wording shows that file is already there, so the one queued Yes answers it.
        panel->teFileName->SetText("report");
        ui_.Click(ui_.ModalForm(), "OpenButton");
    });
    edit->DoClick();
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes()[0].text, "report.txt already exists. Do you want to replace it?");
    EXPECT_EQ(edit->GetText(), File("report.txt"));
    EXPECT_EQ(edit->DialogFiles()->Count(), 1);
}

TEST_F(DialogsFileSelectTest, TheHelpButtonSaysNoHelpIsInstalled) {
    TBrowseFolderDlg browser(Application);
    browser.FolderName = Dir();
    // With a help context set the help button shows, and DialogText becomes the caption.
    browser.HelpContext = 12;
    browser.DialogText = "Where to?";
    int initialized = 0, changed = 0;
    browser.OnInitialized = [&](TObject*) { ++initialized; };
    browser.OnSelChanged = [&](TObject*) { ++changed; };
    // The OK answer is for the no-help box raised by the help button.
    ui_.AnswerNextBox(mrOk);
    ui_.WhenModal([&] {
        TTeSelectDirDlg* d = Dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Caption(), "Where to?");
        EXPECT_EQ(d->Position(), poScreenCenter);
        ASSERT_TRUE(d->HelpButton->Visible());
        ui_.Click(d->HelpButton);
        ui_.PickItem(d->DirList, "Sub");
        ui_.DoubleClick(d->DirList);
        ui_.Click(d->OKButton);
    });
    ASSERT_TRUE(browser.Execute());
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes()[0].text, "No help is installed on this system (help topic 12).");
    EXPECT_EQ(browser.FolderName, File("Sub"));
    EXPECT_EQ(initialized, 1);
    // The pick and double click together count as one selection change.
    EXPECT_EQ(changed, 1);
    // After Execute the browser holds no form.
    EXPECT_EQ(browser.Form(), nullptr);
}

// HOME and the user-dirs file pointed into the test's folder while it lives.
class TUserHome {
public:
    // Each variable's old value, or its absence, is saved before it is overwritten.
    TUserHome(const String& home, const String& config) {
        Keep("HOME", home);
        Keep("XDG_CONFIG_HOME", config);
    }
    // Variables that were set get their old value back, and those that were unset are removed
    // again.
    ~TUserHome() {
        for (auto& [name, value] : kept_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

private:
    void Keep(const String& name, const String& value) {
        const char* old = std::getenv(name.c_str());
        // An unset variable is recorded as nullopt, so the destructor unsets it rather than
        // setting it to an empty value.
        kept_.emplace_back(name, old ? std::optional<String>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<String, std::optional<String>>> kept_;
};

TEST_F(DialogsFileSelectTest, BrowseComputerOffersTheUsersPlaces) {
    std::filesystem::create_directory(File("cfg"));
    // Desktop points at Sub under the home folder and documents at the home folder itself.
    std::ofstream(File("cfg/user-dirs.dirs"))
        << "XDG_DESKTOP_DIR=\"$HOME/Sub\"\nXDG_DOCUMENTS_DIR=\"$HOME\"\n";
    // HOME becomes the test folder and XDG_CONFIG_HOME the folder holding that user-dirs file,
    // until home goes out of scope.
    TUserHome home(Dir(), File("cfg"));
    const std::vector<String> expected = {"Home  (" + Dir() + ")", "Desktop  (" + File("Sub") + ")",
                                          "File System  (/)"};
    // Starting from Sub makes Desktop, the second entry, the selected one.
    String name = File("Sub");
    ui_.WhenModal([&] {
        auto* list = ui_.Find<TTeListBox>(ui_.ModalForm(), "PlacesList");
        EXPECT_EQ(ui_.Items(list), expected) << "documents are the home folder: listed once";
        EXPECT_EQ(list->ItemIndex(), 1) << "the place given is selected";
        ui_.PickItem(list, expected[2]);
        ui_.Click(ui_.ModalForm(), "OKButton");
    });
    ASSERT_TRUE(BrowseComputer(name, "Places", 0));
    // The File System place yields the root path.
    EXPECT_EQ(name, "/");

    ui_.WhenModal([&] { ui_.Click(ui_.ModalForm(), "CancelButton"); });
    EXPECT_FALSE(BrowseComputer(name, "Places", 0));
    EXPECT_EQ(name, "/");
    EXPECT_TRUE(ui_.Problems().empty());
}

}  // namespace
}  // namespace tarvel
