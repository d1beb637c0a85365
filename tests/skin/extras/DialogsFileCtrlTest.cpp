// The drive box, directory list, file list, filter box and path label over
// a temporary folder tree, linked as a file chooser.

#include "skin/extras/te_dialogs_file_ctrl.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <utility>
#include <vector>

#include "tests/skin/extras/DialogsFileFixture.h"

namespace tarvel {
namespace {

// Each test gets a 500 by 300 form holding a directory list, a file list, a filter box, an edit
// and a path label. They stay unlinked until Link is called, so a test that needs the controls to
// follow one another must call Link first.
class DialogsFileCtrlTest : public DialogsFileFixture {
protected:
    // The base fixture's SetUp runs first. Every control gets the form as owner and parent. Show
    // comes last, after all bounds are set.
    void SetUp() override {
        DialogsFileFixture::SetUp();
        form_ = std::make_unique<TForm>(Application);
        form_->SetClientWidth(500);
        form_->SetClientHeight(300);
        dirs_ = Place<TTeDirectoryListBox>(8, 30, 200, 200);
        files_ = Place<TTeFileListBox>(220, 30, 200, 200);
        filter_ = Place<TTeFilterComboBox>(220, 240, 200, 22);
        edit_ = Place<TTeEdit>(8, 240, 200, 21);
        label_ = new TTePathLabel(form_.get());
        label_->SetParent(form_.get());
        label_->SetBounds(8, 8, 400, 16);
        form_->Show();
    }
    // The form is released before the base fixture's TearDown, which reverses the order of SetUp.
    // The controls were made with the form as owner, and nothing else here frees them.
    void TearDown() override {
        form_.reset();
        DialogsFileFixture::TearDown();
    }
    // Creates a control with the form as owner and parent and places it at the given client
    // coordinates. The control shares form_'s lifetime, so callers keep only the raw pointer.
    template <class T>
    T* Place(int left, int top, int width, int height) {
        auto* control = new T(form_.get());
        control->SetParent(form_.get());
        control->SetBounds(left, top, width, height);
        return control;
    }
    // The directory list drives the file list and the label, and the filter box drives the file
    // list's mask. The file list writes its selection into the edit.
    void Link() {
        dirs_->SetFileList(files_);
        dirs_->SetDirLabel(label_);
        filter_->SetFileList(files_);
        files_->SetFileEdit(edit_);
    }

    std::unique_ptr<TForm> form_;
    // These pointers do not own their controls. They point into form_'s children and are valid
    // only between SetUp and TearDown.
    TTeDirectoryListBox* dirs_ = nullptr;
    TTeFileListBox* files_ = nullptr;
    TTeFilterComboBox* filter_ = nullptr;
    TTeEdit* edit_ = nullptr;
    TTePathLabel* label_ = nullptr;
};

// The directory list has one row per level of the current path, root first, each level indented
// four pixels more. The current folder's sub-folders follow, one step deeper than the last level.
TEST_F(DialogsFileCtrlTest, TheDirectoryListShowsThePathLevelsThenTheSubFolders) {
    ASSERT_TRUE(dirs_->SetDirectory(File("Sub")));
    // The expected levels are built by appending each component of the path after its root. For a
    // folder /tmp/x/Sub they would be "/", "/tmp", "/tmp/x" and "/tmp/x/Sub".
    std::vector<String> levels = {"/"};
    String path;
    for (const auto& part : std::filesystem::path(File("Sub")).relative_path()) {
        path += "/" + part.string();
        levels.push_back(path);
    }
    const int pathItems = static_cast<int>(levels.size());
    ASSERT_EQ(dirs_->PathItemCount(), pathItems);
    // The one extra row is Sub's only sub-folder, Deeper.
    ASSERT_EQ(dirs_->Count(), pathItems + 1) << "Sub holds one folder";
    EXPECT_EQ(ui_.Items(dirs_).back(), "Deeper");
    EXPECT_EQ(dirs_->ItemIndex(), pathItems - 1) << "the current folder is selected";
    for (int i = 0; i < pathItems; ++i) {
        EXPECT_EQ(dirs_->ItemPath(i), levels[i]);
        // The indent is 4 * i + 2, so the root sits at 2, the next level at 6, and so on.
        EXPECT_EQ(dirs_->ItemIndent(i), 4 * i + 2);
    }
    EXPECT_EQ(dirs_->ItemPath(pathItems), File("Sub/Deeper"));
    // The sub-folder row takes the indent of the level after the last one. With four path rows
    // that is 4 * 4 + 2 = 18.
    EXPECT_EQ(dirs_->ItemIndent(pathItems), 4 * pathItems + 2);

    ASSERT_TRUE(dirs_->SetDirectory("/"));
    EXPECT_EQ(dirs_->PathItemCount(), 1);
    // At the root there is a single path row, so row 1 is the root's first sub-folder, at 4 * 1 +
    // 2 = 6.
    EXPECT_EQ(dirs_->ItemIndent(1), 6) << "the root's sub-folders one step in";
}

// A relative path given to SetDirectory resolves against the list's current folder. A folder that
// does not exist returns false and fires no OnChange. Double-clicking a path row moves to that
// level, and the linked file list and label follow.
TEST_F(DialogsFileCtrlTest, FoldersChangeByDoubleClickAndRelativePathsResolveAgainstTheList) {
    Link();
    int changes = 0;
    dirs_->OnChange = [&](TObject*) { ++changes; };
    ASSERT_TRUE(dirs_->SetDirectory(Dir()));
    EXPECT_TRUE(dirs_->SetDirectory("Sub/Deeper"));
    EXPECT_EQ(dirs_->Directory(), File("Sub/Deeper"));
    // This path resolves against Sub/Deeper, to the missing Sub/Missing.
    EXPECT_FALSE(dirs_->SetDirectory("../Missing")) << "a folder that does not exist changes nothing";
    EXPECT_EQ(dirs_->Directory(), File("Sub/Deeper"));
    // Two changes were counted: one to Dir() and one to Sub/Deeper. The refused call adds none.
    EXPECT_EQ(changes, 2);

    // With Sub/Deeper current, the last three path rows are Dir(), Sub and Deeper, so counting
    // three back from PathItemCount lands on Dir().
    const int parent = dirs_->PathItemCount() - 3;  // the temporary folder itself
    dirs_->SetItemIndex(parent);
    ui_.DoubleClick(dirs_);
    EXPECT_EQ(dirs_->Directory(), Dir());
    EXPECT_EQ(files_->Directory(), Dir()) << "the linked file list follows";
    EXPECT_EQ(label_->Caption(), Dir()) << "and the label";
    // These are the same five names that file type ftNormal gives in
    // FileTypesChooseFoldersHiddenAndPlainEntries. The file list's starting type therefore leaves
    // out folders and hidden entries here.
    EXPECT_EQ(ui_.Items(files_),
              (std::vector<String>{"a.LOG", "archive.zip", "b.txt.bak", "notes.txt", "report.txt"}));
}

// While it lives, this thread meets folders' mode bits even as root: the
// capabilities that let root read any folder leave its effective set.
class TModeBitsHold {
public:
    // capget fills saved_ with the thread's capability sets. Version 3 uses two data words, hence
    // the two-element arrays. Both capabilities are numbered below 32, so clearing their bits in
    // the first word's effective set is enough. capset then applies the lowered copy while the
    // permitted set stays unchanged.
    TModeBitsHold() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header_, lowered);
    }
    // Writes back the sets saved by the constructor, which raises the two effective bits again
    // from the permitted set left untouched.
    ~TModeBitsHold() { syscall(SYS_capset, &header_, saved_); }
    // Copying is deleted so the saved sets are restored exactly once, by the one holder.
    TModeBitsHold(const TModeBitsHold&) = delete;
    TModeBitsHold& operator=(const TModeBitsHold&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
};

// Locked gets no permission bits at all. Without an OnIOError handler, SetDirectory throws
// ETeFolderError. With a handler it returns false and reports drive '/' and EACCES, and the list
// stays where it was.
TEST_F(DialogsFileCtrlTest, AFolderThatCannotBeReadIsToldToOnIOErrorOrRaised) {
    namespace fs = std::filesystem;
    fs::create_directories(File("Locked"));
    // With no permission bits the folder cannot be entered, unless the process holds the
    // capabilities that TModeBitsHold removes.
    fs::permissions(File("Locked"), fs::perms::none);
    ASSERT_TRUE(dirs_->SetDirectory(Dir()));
    int changes = 0;
    dirs_->OnChange = [&](TObject*) { ++changes; };
    {
        // The hold is scoped, so the capabilities come back before the permissions are restored
        // and the last SetDirectory runs.
        TModeBitsHold hold;
        EXPECT_THROW(dirs_->SetDirectory("Locked"), ETeFolderError) << "without a handler";
        std::vector<std::pair<char, int>> errors;
        dirs_->OnIOError = [&](TObject* sender, char drive, int code) {
            EXPECT_EQ(sender, dirs_);
            errors.emplace_back(drive, code);
        };
        EXPECT_FALSE(dirs_->SetDirectory("Locked"));
        EXPECT_EQ(errors, (std::vector<std::pair<char, int>>{{'/', EACCES}}));
    }
    // Owner permissions are given back so the last SetDirectory can succeed.
    fs::permissions(File("Locked"), fs::perms::owner_all);
    EXPECT_EQ(dirs_->Directory(), Dir()) << "the list stays where it was";
    // OnChange was installed after the move to Dir(), so zero means neither refused attempt fired
    // it.
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(dirs_->SetDirectory("Locked"));
}

TEST_F(DialogsFileCtrlTest, TheFilterBoxGivesTheFileListItsMasks) {
    // The filter alternates description and mask. "Dangling" has no mask after it. The box is
    // filled before Link, and linking hands the first mask to the file list.
    filter_->SetFilter("Text|*.txt;*.log|Archives|*.zip|Dangling");
    Link();
    files_->SetDirectory(Dir());
    EXPECT_EQ(files_->Mask(), "*.txt;*.log");
    // The mask "*.txt;*.log" takes a.LOG in another letter case and leaves out b.txt.bak, whose
    // name ends in .bak.
    EXPECT_EQ(ui_.Items(files_), (std::vector<String>{"a.LOG", "notes.txt", "report.txt"}));
    EXPECT_EQ(edit_->GetText(), "*.txt;*.log") << "no file selected: the edit shows the mask";
    // Index 1 is the second pair, Archives, so only the .zip file remains.
    filter_->SetItemIndex(1);
    EXPECT_EQ(ui_.Items(files_), std::vector<String>{"archive.zip"});

    // A box with no owner is built on the stack. An empty filter gives no items, and the mask
    // falls back to "*.*".
    TTeFilterComboBox empty(nullptr);
    empty.SetFilter("");
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.Mask(), "*.*");
}

// The file and directory lists and the file combo of a right-to-left form
// read their names from the right: a name "ab!" shows as "!ab" does left
// to right, and so does a sub-folder "cd!".
TEST_F(DialogsFileCtrlTest, RightToLeftListsReadTheirNamesFromTheRight) {
    // Only each path's parent is created, so the folders L/!cd and R/cd! exist while the x entries
    // do not.
    for (const char* name : {"L/!cd/x", "R/cd!/x"})
        std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    // Each tree gets one file, and the two names mirror each other.
    std::ofstream(File("L/!ab")) << "l";
    std::ofstream(File("R/ab!")) << "r";
    auto* combo = Place<TTeFileCombo>(8, 270, 200, 22);
    // Sets the form's reading order and points all three controls at the folder. After painting,
    // it returns the pixels of the three areas in a fixed order, so two results compare equal only
    // if every pixel matches.
    auto shown = [&](TBiDiMode mode, const char* folder) {
        form_->SetBiDiMode(mode);
        // ftNormal alone keeps the folder rows out of the file list, so it shows just the one
        // file.
        files_->SetFileType({ftNormal});
        files_->SetDirectory(File(folder));
        dirs_->SetDirectory(File(folder));
        combo->SetDirectory(File(folder));
        ui_.RunUntilIdle();
        const auto screen = ui_.Backend().ScreenPixels();
        std::vector<uint32_t> pixels;
        // The whole file list, the directory list's last row (the
        // sub-folder) and the combo's face, which shows its file.
        const std::pair<TControl*, TRect> areas[] = {{files_, files_->ClientRect()},
                                                     {dirs_, dirs_->GetItemRect(dirs_->Items()->Count() - 1)},
                                                     {combo, combo->ClientRect()}};
        for (const auto& [c, r] : areas) {
            // The rectangles are in client coordinates, so each control's client origin is mapped
            // to screen pixels first.
            const TPoint o = c->ClientToScreen(TPoint{0, 0});
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) pixels.push_back(screen->Pixel(o.x + x, o.y + y));
        }
        return pixels;
    };
    // In both right-to-left modes, R drawn right to left must look exactly like L drawn left to
    // right. It must also differ from R drawn left to right, so the result cannot come from
    // drawing that ignores the mode.
    for (const TBiDiMode mode : {bdRightToLeftNoAlign, bdRightToLeftReadingOnly}) {
        EXPECT_EQ(shown(mode, "R"), shown(bdLeftToRight, "L")) << mode;
        EXPECT_NE(shown(mode, "R"), shown(bdLeftToRight, "R")) << mode;
    }
}

// The file type decides which entries are listed. Folders show in brackets, with "[.]" and "[..]"
// among them. ftHidden adds the dot-named entries.
TEST_F(DialogsFileCtrlTest, FileTypesChooseFoldersHiddenAndPlainEntries) {
    files_->SetDirectory(Dir());
    struct Case {
        TFileType type;
        std::vector<String> items;
    } const cases[] = {
        {{ftNormal}, {"a.LOG", "archive.zip", "b.txt.bak", "notes.txt", "report.txt"}},
        {{ftDirectory}, {"[..]", "[.]", "[Sub]"}},
        {{ftDirectory, ftHidden}, {".hidden.txt", "[..]", "[.config]", "[.]", "[Sub]"}},
        {{ftNormal, ftHidden},
         {".hidden.txt", "a.LOG", "archive.zip", "b.txt.bak", "notes.txt", "report.txt"}},
    };
    // Each SetFileType re-lists the folder. The cases run in order on the same list, and each
    // check depends only on its own type.
    for (const Case& c : cases) {
        files_->SetFileType(c.type);
        EXPECT_EQ(ui_.Items(files_), c.items);
    }
    // The folder itself and its parent are entries like any other: a mask
    // they do not match leaves them out.
    files_->SetFileType({ftNormal, ftDirectory});
    files_->SetMask("*.txt");
    EXPECT_EQ(ui_.Items(files_), (std::vector<String>{"notes.txt", "report.txt"}));
    // "S*" is matched against the bare name Sub, which the list shows bracketed.
    files_->SetMask("S*");
    EXPECT_EQ(ui_.Items(files_), std::vector<String>{"[Sub]"});
}

// The items' OnChange records the screen cursor at each change. Listing 100 names leaves the hand
// cursor in place. A listing of 101 switches to crHourGlass while the names go in and puts the
// earlier cursor back afterwards.
TEST_F(DialogsFileCtrlTest, ALongListingShowsTheHourglassWhileItsNamesGoIn) {
    std::filesystem::create_directories(File("Many"));
    for (int i = 0; i < 100; ++i) std::ofstream(File(("Many/f" + std::to_string(i)).c_str())) << i;
    Screen->SetCursor(crHandPoint);
    TCursor whileFilling = crDefault;
    // The cast assumes the list's Items is a TStringList. whileFilling keeps the cursor seen at
    // the last change.
    static_cast<TStringList*>(files_->Items())->OnChange = [&](TObject*) { whileFilling = Screen->Cursor(); };
    files_->SetDirectory(File("Many"));
    EXPECT_EQ(whileFilling, crHandPoint) << "a hundred names go in at once";
    std::ofstream(File("Many/f100")) << 100;
    // Changing the mask re-reads the folder, which now holds 101 names that match f*.
    files_->SetMask("f*");
    EXPECT_EQ(whileFilling, crHourGlass) << "the hundred and first entry";
    EXPECT_EQ(Screen->Cursor(), crHandPoint) << "the cursor before comes back";
    // The handler is removed before the locals it captures go away. The cursor is set back to
    // crDefault for the tests that follow.
    static_cast<TStringList*>(files_->Items())->OnChange = nullptr;
    Screen->SetCursor(crDefault);
}

// SetFileName takes a wildcard as the new mask. It selects an existing visible name and copies it
// to the linked edit. A missing name throws and keeps the selection. An existing name the mask
// hides becomes the mask, and a path into another folder moves the list there.
TEST_F(DialogsFileCtrlTest, SettingAFileNameSelectsChangesTheMaskOrRefuses) {
    Link();
    files_->SetDirectory(Dir());
    files_->SetFileName("*.txt");
    EXPECT_EQ(files_->Mask(), "*.txt");
    files_->SetFileName("notes.txt");
    EXPECT_EQ(files_->SelectedName(), "notes.txt");
    EXPECT_EQ(files_->FileName(), File("notes.txt"));
    EXPECT_EQ(edit_->GetText(), "notes.txt");
    EXPECT_THROW(files_->SetFileName("missing.txt"), ETeDirectoryFileNotExistsException);
    EXPECT_EQ(files_->SelectedName(), "notes.txt") << "a refused name changes nothing";
    files_->SetFileName("a.LOG");
    EXPECT_EQ(files_->Mask(), "a.LOG") << "an existing file the mask hides takes the mask";
    EXPECT_EQ(files_->SelectedName(), "a.LOG");
    files_->SetFileName(File("Sub/inner.txt"));
    EXPECT_EQ(files_->Directory(), File("Sub"));
    EXPECT_EQ(files_->FileName(), File("Sub/inner.txt"));
    // For a folder that does not exist, the file list throws, where the directory list returns
    // false.
    EXPECT_THROW(files_->SetDirectory("nowhere"), ETeFolderError);
}

TEST_F(DialogsFileCtrlTest, ATypedPathSplitsIntoFolderAndMaskOrFile) {
    // Split checks the parts that ProcessPath returns. NoFolder and NoFile each expect the
    // exception that names what is missing.
    enum Outcome { Split, NoFolder, NoFile };
    struct Case {
        String text;
        Outcome outcome;
        String folder, mask, file;
    };
    const String dir = Dir(), sub = File("Sub");
    // Leaves the temporary folder and comes back by its own name. For /tmp/t1 the result would be
    // "../t1".
    const String upAgain = "../" + tmp_.Path().filename().string();
    // Bracketed names, as the file list shows folders, resolve as folders, and "[..]" resolves to
    // the parent. Dot segments are folded, so "Sub/Deeper/../inner.txt" ends in Sub. An existing
    // file in the folder position counts as a missing folder.
    const Case cases[] = {
        {"notes.txt", Split, dir, "", "notes.txt"},
        {"*.txt", Split, dir, "*.txt", ""},
        {"Sub", Split, sub, "", ""},
        {"Sub/", Split, sub, "", ""},
        {"[Sub]", Split, sub, "", ""},
        {"[..]", Split, tmp_.Path().parent_path().string(), "", ""},
        {"Sub/inner.txt", Split, sub, "", "inner.txt"},
        {"Sub/*.t?t", Split, sub, "*.t?t", ""},
        {"Sub/Deeper/../inner.txt", Split, sub, "", "inner.txt"},
        {upAgain + "/report.txt", Split, dir, "", "report.txt"},
        {File("Sub/inner.txt"), Split, sub, "", "inner.txt"},
        {"/*.none", Split, "/", "*.none", ""},
        {"/", Split, "/", "", ""},
        {"missing.txt", NoFile, "", "", ""},
        {"Sub/missing.txt", NoFile, "", "", ""},
        {"nowhere/inner.txt", NoFolder, "", "", ""},
        {"nowhere/*.txt", NoFolder, "", "", ""},
        {"notes.txt/inner.txt", NoFolder, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        switch (c.outcome) {
            case Split: {
                // ProcessPath resolves relative text against dir. Absolute text, such as
                // File("Sub/inner.txt"), is used as it stands.
                const TTeFilePath path = ProcessPath(dir, c.text);
                EXPECT_EQ(path.folder, c.folder);
                EXPECT_EQ(path.mask, c.mask);
                EXPECT_EQ(path.file, c.file);
                break;
            }
            case NoFolder: EXPECT_THROW(ProcessPath(dir, c.text), ETeFolderError); break;
            case NoFile: EXPECT_THROW(ProcessPath(dir, c.text), ETeDirectoryFileNotExistsException); break;
        }
    }
    // A refused path leaves the list as it was.
    files_->SetDirectory(dir);
    files_->SetFileName("notes.txt");
    EXPECT_THROW(files_->SetFileName("nowhere/*.txt"), ETeFolderError);
    EXPECT_EQ(files_->Directory(), dir);
    EXPECT_EQ(files_->Mask(), "*.*");
    EXPECT_EQ(files_->SelectedName(), "notes.txt");
}

// A typed path into another folder moves the linked directory list, and through it the label.
TEST_F(DialogsFileCtrlTest, ATypedPathTakesTheLinkedDirectoryListAlong) {
    Link();
    ASSERT_TRUE(dirs_->SetDirectory(Dir()));
    files_->SetFileName(File("Sub/inner.txt"));
    EXPECT_EQ(dirs_->Directory(), File("Sub"));
    EXPECT_EQ(label_->Caption(), File("Sub"));
    EXPECT_EQ(files_->FileName(), File("Sub/inner.txt"));
}

// A file list keeps one partner of each kind. Linking a new one unlinks the earlier one, and the
// unlinked directory list can then move without taking the file list along.
TEST_F(DialogsFileCtrlTest, AFileListHasOneDirectoryListAndOneFilterBox) {
    Link();
    auto* otherDirs = Place<TTeDirectoryListBox>(8, 30, 100, 100);
    auto* otherFilter = Place<TTeFilterComboBox>(220, 270, 200, 22);
    otherDirs->SetFileList(files_);
    otherFilter->SetFileList(files_);
    EXPECT_EQ(dirs_->FileList(), nullptr) << "the earlier partner lets go";
    EXPECT_EQ(filter_->FileList(), nullptr);
    ASSERT_TRUE(dirs_->SetDirectory(File("Sub")));
    // The file list stays on the folder it had before, the process's current folder, as no one set
    // it to another.
    EXPECT_EQ(files_->Directory(), GetCurrentDir()) << "the list it let go of stays";

    // A partner that goes away is forgotten: the list takes new ones.
    delete otherDirs;
    delete otherFilter;
    dirs_->SetFileList(files_);
    filter_->SetFileList(files_);
    EXPECT_EQ(files_->Directory(), File("Sub"));
    files_->SetFileName(File("notes.txt"));
    // The link works both ways: a file name in another folder moves the directory list to that
    // folder.
    EXPECT_EQ(dirs_->Directory(), Dir());
}

TEST_F(DialogsFileCtrlTest, TheDriveBoxAndThePathLabel) {
    // On this platform the drive box holds a single entry, the root "/".
    TTeDriveComboBox drives(nullptr);
    EXPECT_EQ(drives.Count(), 1);
    EXPECT_EQ(drives.Items()->Strings(0), "/");
    EXPECT_EQ(drives.Drive(), "/");

    label_->SetCaption("/programs/share/.config/app.conf");
    // The label is made exactly as wide as the shortened form. Middle folders are replaced by
    // "..." while the root and the last folder and name are kept.
    label_->SetWidth(label_->Canvas()->TextWidth("/.../.config/app.conf"));
    EXPECT_EQ(label_->ShownText(), "/.../.config/app.conf");

    // A label that sizes itself to its text is given the folder shortened
    // to the directory list's width.
    Link();
    // Once Link has made the label the directory list's label and AutoSize is set, the caption
    // itself is shortened to the list's width.
    label_->SetAutoSize(true);
    dirs_->SetWidth(label_->Canvas()->TextWidth("/.../Sub"));
    ASSERT_TRUE(dirs_->SetDirectory(File("Sub")));
    EXPECT_EQ(label_->Caption(), "/.../Sub");
    EXPECT_LE(label_->Width(), dirs_->Width());
}

// Copies the combo's item strings in order.
std::vector<String> Entries(TTeFileCombo* combo) {
    std::vector<String> items;
    for (int i = 0; i < combo->Count(); ++i) items.push_back(combo->Items()->Strings(i));
    return items;
}

// The combo lists the files its mask takes and selects the first one, which the linked edit
// copies. Typed names are found in any letter case. A folder-and-mask path moves the combo and
// changes its mask.
TEST_F(DialogsFileCtrlTest, TheFileComboListsSelectsAndFollowsTypedPaths) {
    auto* combo = Place<TTeFileCombo>(8, 270, 200, 22);
    combo->SetFileEdit(edit_);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->SetDirectory(Dir());
    combo->SetMask("*.txt");
    EXPECT_EQ(Entries(combo), (std::vector<String>{"notes.txt", "report.txt"}));
    EXPECT_EQ(combo->FileName(), "notes.txt") << "the first entry is selected";
    EXPECT_EQ(edit_->GetText(), "notes.txt");
    // Only "at least one" change is checked, so the exact count of OnChange calls is left open.
    EXPECT_GT(changes, 0);

    combo->SetFileName("REPORT.TXT");
    EXPECT_EQ(combo->GetFilePath(), File("report.txt")) << "names are found in any case";
    combo->SetFilePath("a.LOG");
    EXPECT_EQ(combo->Mask(), "a.LOG") << "an existing file the mask hides takes the mask";
    EXPECT_EQ(combo->FileName(), "a.LOG");
    combo->SetFilePath("Sub/*.*");
    EXPECT_EQ(combo->Directory(), File("Sub"));
    EXPECT_EQ(Entries(combo), std::vector<String>{"inner.txt"});
    // Sub holds no missing.txt, so the call throws and the earlier path stays.
    EXPECT_THROW(combo->SetFilePath("missing.txt"), ETeDirectoryFileNotExistsException);
    EXPECT_EQ(combo->GetFilePath(), File("Sub/inner.txt")) << "a refused name changes nothing";

    // With no match the list is empty, GetFilePath is empty, and the edit shows the mask.
    combo->SetMask("*.none");
    EXPECT_EQ(combo->Count(), 0);
    EXPECT_EQ(combo->GetFilePath(), "") << "an empty list selects nothing";
    EXPECT_EQ(edit_->GetText(), "*.none");
    // Lets the empty combo paint.
    ui_.RunUntilIdle();
}

// The folder list box's glyphs, to look at.
class TFolderGlyphs : public TTeFolderListbox {
public:
    using TTeFolderListbox::TTeFolderListbox;
    // These accessors expose the base class's glyphs so their size and pixels can be checked.
    TBitmap* Open() const { return open_.get(); }
    TBitmap* Current() const { return current_.get(); }
    TBitmap* Closed() const { return closed_.get(); }
};

// The folder list box lists the same rows as the directory list. All three glyphs are 16 by 16,
// the current-folder glyph matches the open one pixel for pixel, and rows are at least 17 pixels
// high.
TEST_F(DialogsFileCtrlTest, TheFolderListBoxShowsOpenFoldersForThePath) {
    auto* folders = Place<TFolderGlyphs>(8, 30, 200, 200);
    ASSERT_TRUE(folders->SetDirectory(Dir()));
    ASSERT_TRUE(dirs_->SetDirectory(Dir()));
    EXPECT_EQ(ui_.Items(folders), ui_.Items(dirs_));
    for (TBitmap* glyph : {folders->Open(), folders->Current(), folders->Closed()}) {
        EXPECT_EQ(glyph->Width(), 16);
        EXPECT_EQ(glyph->Height(), 16);
    }
    // Copies the 16 pixels of row y, reading each pixel as one uint32_t.
    auto row = [](TBitmap* b, int y) { return std::vector<uint32_t>(b->ScanLine(y), b->ScanLine(y) + 16); };
    for (int y = 0; y < 16; ++y) EXPECT_EQ(row(folders->Current(), y), row(folders->Open(), y)) << y;
    EXPECT_GE(folders->ItemHeight(), 17);
    ui_.RunUntilIdle();
}

}  // namespace
}  // namespace tarvel
