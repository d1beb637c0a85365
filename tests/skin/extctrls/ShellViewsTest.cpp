// The explorer views over a temporary folder tree: what the list, tree and
// combo show and in which order, the report's columns, renaming and
// deleting, the tree's expansion on demand, the combo's chain of folders,
// the three following one another, and files made and removed outside
// showing up by themselves.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <thread>

#include "platform/classlib/DialogService.h"
#include "platform/classlib/ImageLists.h"
#include "platform/system/UserFolders.h"
#include "skin/controls/te_controls_label.h"
#include "skin/extctrls/te_extctrls_shellprops.h"
#include "skin/extctrls/te_extctrls_shellviews.h"
#include "skin/forms/te_forms_popupmenu.h"
#include "skin/forms/te_forms_resources.h"
#include "tests/TempFolderFixture.h"
#include "tests/skin/extctrls/ExtCtrlsFixture.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;

// Alpha/Inner/, Alpha/a.txt, beta/b.txt, zeta/, .hid/, a.txt ("hello"),
// run.sh (executable), .dot
class ShellViewsTest : public testing::ExtCtrlsTest {
protected:
    // Builds the folder tree listed above in the temporary folder. a.txt holds 5 bytes and run.sh
    // holds 10, which the report test checks. The leading dots make .hid and .dot hidden entries.
    void SetUp() override {
        ExtCtrlsTest::SetUp();
        fs::create_directories(Dir() / "Alpha" / "Inner");
        fs::create_directories(Dir() / "beta");
        fs::create_directories(Dir() / "zeta");
        fs::create_directories(Dir() / ".hid");
        std::ofstream(Dir() / "Alpha" / "a.txt") << "x";
        std::ofstream(Dir() / "beta" / "b.txt") << "x";
        std::ofstream(Dir() / "a.txt") << "hello";
        std::ofstream(Dir() / "run.sh") << "#!/bin/sh\n";
        ::chmod((Dir() / "run.sh").c_str(), 0755);
        std::ofstream(Dir() / ".dot");
        // Nothing a test does may start the desktop's real opener.
        ShellOpenCommand = Path("no-opener");
    }
    // Puts back the global opener command and mount table path, since single tests change them.
    void TearDown() override {
        ShellOpenCommand = "xdg-open";
        ShellMountTable = "/proc/self/mountinfo";
        ExtCtrlsTest::TearDown();
    }
    const fs::path& Dir() const { return tmp_.Path(); }
    // With no argument, the temporary folder itself.
    String Path(const char* below = nullptr) const {
        return below ? (Dir() / below).string() : Dir().string();
    }
    // A path that does not parse fails the current test, but the id list is still returned.
    TIdList Id(const char* below = nullptr) const {
        TIdList id;
        EXPECT_TRUE(ParseShellPath(Path(below), id));
        return id;
    }

    // The list uses report style unless asked otherwise, and the loop runs to idle so its rows are
    // filled before returning.
    TTeShellListView* MakeList(TViewStyle style = vsReport) {
        auto* list = Make<TTeShellListView>(10, 10);
        list->SetBounds(200, 10, 380, 260);
        list->SetViewStyle(style);
        list->SetRoot(Path());
        ui_.RunUntilIdle();
        return list;
    }
    TTeShellTreeView* MakeTree() {
        auto* tree = Make<TTeShellTreeView>(10, 10);
        tree->SetBounds(10, 10, 180, 260);
        tree->SetRoot(Path());
        ui_.RunUntilIdle();
        return tree;
    }
    // The captions in row order.
    static std::vector<String> Rows(TTeShellListView* list) {
        std::vector<String> out;
        for (int i = 0; i < list->Items()->Count(); ++i) out.push_back(list->Items()->Item(i)->Caption());
        return out;
    }
    static std::vector<String> Children(TTreeNode* node) {
        std::vector<String> out;
        for (TTreeNode* c = node->GetFirstChild(); c; c = c->GetNextSibling()) out.push_back(c->Text());
        return out;
    }
    // The first child with that text, or null if there is none.
    static TTreeNode* Child(TTreeNode* node, const String& text) {
        for (TTreeNode* c = node->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->Text() == text) return c;
        return nullptr;
    }
    // Runs the loop until `done` holds, for at most ten seconds of real time
    // (a worker thread is involved).
    bool Eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            ui_.RunUntilIdle();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The temporary folder that Dir and Path point into.
    testing::TempFolder tmp_;
};

TEST_F(ShellViewsTest, TheListShowsFoldersFirstThenNamesWithHiddenEntriesOnlyWhenAsked) {
    TTeShellListView* list = MakeList();
    // By default hidden entries are left out, and folders come before files.
    EXPECT_EQ(Rows(list), (std::vector<String>{"Alpha", "beta", "zeta", "a.txt", "run.sh"}));
    list->SetObjectTypes({otFolders, otNonFolders, otHidden});
    // With otHidden, the entries named with a leading dot come first within their group.
    EXPECT_EQ(Rows(list), (std::vector<String>{".hid", "Alpha", "beta", "zeta", ".dot", "a.txt", "run.sh"}));
    list->SetObjectTypes({otNonFolders});
    EXPECT_EQ(Rows(list), (std::vector<String>{"a.txt", "run.sh"}));
    // A folder named "zeta" comes before a file named "a.txt" however listed.
    list->SetObjectTypes({otFolders, otNonFolders});
    list->SetSorted(false);
    // Unsorted, only the count is checked, not the order.
    EXPECT_EQ(Rows(list).size(), 5u);
    list->SetSorted(true);
    EXPECT_EQ(Rows(list)[2], "zeta");
    EXPECT_EQ(Rows(list)[3], "a.txt");
}

// Column widths are counts of "X" widths. The canvas takes the list's font first so TextWidth
// measures in that font.
TEST_F(ShellViewsTest, TheReportHasNameSizeTypeAndModifiedColumns) {
    TTeShellListView* list = MakeList();
    list->Canvas()->SetFont(list->Font());
    const int x = list->Canvas()->TextWidth("X");
    struct Column {
        const char* caption;
        TAlignment alignment;
        int chars;
    } const columns[] = {{"Name", taLeftJustify, 25},
                         {"Size", taRightJustify, 10},
                         {"Type", taLeftJustify, 10},
                         {"Modified", taLeftJustify, 14}};
    ASSERT_EQ(list->Columns()->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        TListColumn* c = list->Columns()->Items(i);
        EXPECT_EQ(c->Caption(), columns[i].caption);
        EXPECT_EQ(c->Alignment(), columns[i].alignment) << columns[i].caption;
        EXPECT_EQ(c->Width(), x * columns[i].chars) << columns[i].caption;
    }
    struct Row {
        int index;
        const char* name;
        const char* size;
        const char* type;
    } const rows[] = {{0, "Alpha", "", "Folder"}, {3, "a.txt", "5", "txt"}, {4, "run.sh", "10", "sh"}};
    for (const Row& r : rows) {
        TListItem* item = list->Items()->Item(r.index);
        ASSERT_EQ(item->Caption(), r.name);
        ASSERT_EQ(item->SubItems()->Count(), 3) << r.name;
        EXPECT_EQ(item->SubItems()->Strings(0), r.size) << r.name;
        EXPECT_EQ(item->SubItems()->Strings(1), r.type) << r.name;
        // The modified column is a date and minute time, with no seconds.
        EXPECT_TRUE(
            std::regex_match(item->SubItems()->Strings(2), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)")))
            << item->SubItems()->Strings(2);
    }
    EXPECT_EQ(list->Items()->Item(0)->ImageIndex(), siFolder);
    EXPECT_EQ(list->Items()->Item(3)->ImageIndex(), siFile);
    EXPECT_EQ(list->Items()->Item(4)->ImageIndex(), siExecutable);
}

// Details are read only after LoadColumnDetails. Asking before raises an Exception whose message
// starts with the item's name.
TEST_F(ShellViewsTest, DetailsMustBeLoadedBeforeTheyAreRead) {
    TTeShellFolder folder(nullptr, Id("a.txt"));
    try {
        folder.GetDetails(1);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "a.txt: Missing call to LoadColumnDetails");
    }
    folder.LoadColumnDetails(nullptr, 2);
    // With two columns loaded, index 1 is the size and index 2 is the type.
    EXPECT_EQ(folder.GetDetails(1), "5");
    EXPECT_EQ(folder.GetDetails(2), "txt");
}

// The folder object is made while a.txt exists and the file is removed before its details are
// loaded.
TEST_F(ShellViewsTest, AnItemWhoseDetailsCannotBeReadRaisesOnceAndKeepsEmptyColumns) {
    TTeShellFolder folder(nullptr, Id("a.txt"));
    fs::remove(Dir() / "a.txt");
    try {
        folder.LoadColumnDetails(nullptr, 3);
        FAIL() << "no exception";
    } catch (const EInvalidPath& e) {
        EXPECT_EQ(e.Message(),
                  Format("Unable to retrieve folder details for \"a.txt\". Error code $%x", ENOENT));
    }
    // A second load does not raise again.
    EXPECT_NO_THROW(folder.LoadColumnDetails(nullptr, 3)) << "told once";
    // The loaded columns stay, as empty strings.
    EXPECT_EQ(folder.Details(), (std::vector<String>{"", "", ""}));
}

// The row is listed by SetRoot and the file is removed before the first paint reads its details.
TEST_F(ShellViewsTest, TheListReportsARowWhoseDetailsCannotBeReadOnceItHasPainted) {
    auto* list = Make<TTeShellListView>(10, 10);
    list->SetBounds(200, 10, 380, 260);
    list->SetViewStyle(vsReport);
    list->SetRoot(Path());
    // Listed, then gone before the row is first shown.
    fs::remove(Dir() / "a.txt");
    ui_.RunUntilIdle();
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    // rfind at position 0 returning 0 means the text starts with that message.
    EXPECT_EQ(ui_.Boxes()[0].text.rfind("Unable to retrieve folder details for \"a.txt\". Error code $2", 0),
              0u)
        << ui_.Boxes()[0].text;
    // The failed row stays in the list with its name and an empty size.
    TListItem* row = list->Items()->Item(3);
    EXPECT_EQ(row->Caption(), "a.txt");
    EXPECT_EQ(row->SubItems()->Strings(0), "");
    list->Invalidate();
    ui_.RunUntilIdle();
    EXPECT_EQ(ui_.Boxes().size(), 1u) << "not again at the next paint";
}

// Editing the selected row's label and pressing Return renames the file on disk and the caption
// follows.
TEST_F(ShellViewsTest, RenamingALabelRenamesTheFileAndATakenNameIsRefused) {
    TTeShellListView* list = MakeList();
    list->SetItemIndex(3);
    list->EditText();
    ASSERT_TRUE(list->IsEditing());
    ui_.Type("notes.txt");
    ui_.PressKey(VK_RETURN);
    EXPECT_TRUE(fs::exists(Dir() / "notes.txt"));
    EXPECT_FALSE(fs::exists(Dir() / "a.txt"));
    EXPECT_EQ(list->Items()->Item(3)->Caption(), "notes.txt");

    list->SetItemIndex(3);
    list->EditText();
    ui_.Type("run.sh");
    ui_.PressKey(VK_RETURN);
    // A name already taken is refused with a box.
    ASSERT_FALSE(ui_.Boxes().empty());
    EXPECT_EQ(ui_.Boxes().back().text.rfind("Rename to run.sh failed", 0), 0u) << ui_.Boxes().back().text;
    // run.sh keeps its 10 bytes and the caption keeps the last good name.
    EXPECT_EQ(fs::file_size(Dir() / "run.sh"), 10u) << "nothing is overwritten";
    EXPECT_EQ(list->Items()->Item(3)->Caption(), "notes.txt");

    // In the tree, renaming a folder node renames the folder and the tree's path moves to the new
    // name.
    TTeShellTreeView* tree = MakeTree();
    TTreeNode* beta = Child(tree->Items()->GetFirstNode(), "beta");
    tree->SetSelected(beta);
    beta->EditText();
    ui_.Type("gamma");
    ui_.PressKey(VK_RETURN);
    EXPECT_EQ(beta->Text(), "gamma");
    EXPECT_TRUE(fs::is_directory(Dir() / "gamma"));
    EXPECT_EQ(tree->Path(), Path("gamma"));
}

TEST_F(ShellViewsTest, TheDeleteVerbMovesToTheTrashAfterAskingAndRenameEditsInPlace) {
    // XDG_DATA_HOME is pointed under the temporary folder so the trash lands there. The old value,
    // or its absence, is restored at the end.
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string before = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", (Dir() / "data").c_str(), 1);
    TTeShellListView* list = MakeList();
    // The way the context menu runs a verb: the view first, then the item.
    auto run = [&](const char* verb) {
        list->SetItemIndex(3);  // a.txt
        bool handled = false;
        list->ExecuteCommand(verb, handled);
        // When the view does not handle the verb, the item's own verb is tried.
        const bool done = handled || InvokeItemVerb(list, list->SelectedFolder(), verb);
        // The view is told whether the verb succeeded.
        list->CommandCompleted(verb, done);
        ui_.RunUntilIdle();
        return done;
    };
    // Without a trash folder deleting is refused, and the file stays.
    ui_.AnswerNextBox(IDYES);
    EXPECT_FALSE(run("delete"));
    EXPECT_TRUE(fs::exists(Dir() / "a.txt"));
    // Two boxes: the question, then the error about the missing trash.
    ASSERT_EQ(ui_.Boxes().size(), 2u);
    EXPECT_EQ(ui_.Boxes()[0].text, "Move \"a.txt\" to the trash?");
    EXPECT_NE(ui_.Boxes()[1].text.find("no trash folder"), String::npos) << ui_.Boxes()[1].text;

    // With a Trash folder under the data folder, deleting can go ahead.
    fs::create_directories(Dir() / "data" / "Trash");
    ui_.AnswerNextBox(IDNO);
    EXPECT_FALSE(run("delete"));
    EXPECT_TRUE(fs::exists(Dir() / "a.txt")) << "the question was answered no";
    ui_.AnswerNextBox(IDYES);
    EXPECT_TRUE(run("delete"));
    EXPECT_FALSE(fs::exists(Dir() / "a.txt"));
    // The trashed file lies in Trash/files.
    EXPECT_TRUE(fs::exists(Dir() / "data" / "Trash" / "files" / "a.txt"));
    // The list reads its folder again: a.txt is gone and the new "data" folder shows among the
    // folders.
    EXPECT_EQ(Rows(list), (std::vector<String>{"Alpha", "beta", "data", "zeta", "run.sh"}));

    EXPECT_TRUE(run("rename"));  // the label opens for editing
    EXPECT_TRUE(list->IsEditing());
    // Escape leaves the edit without a rename, and nothing is reported.
    ui_.PressKey(VK_ESCAPE);
    EXPECT_TRUE(ui_.Problems().empty());
    if (saved)
        ::setenv("XDG_DATA_HOME", before.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// The popup menu needs the forms set up, so InitForms and DoneForms bracket the test.
TEST_F(ShellViewsTest, TheContextMenuOffersTheVerbsAndRunsTheOneChosen) {
    InitForms();
    TTeShellListView* list = MakeList();
    list->SetItemIndex(3);  // a.txt
    list->SetFocus();
    ui_.RunUntilIdle();
    std::vector<std::pair<WideString, bool>> entries;
    // Runs while the menu is shown: it records each entry's caption and whether it is enabled,
    // then chooses one by its accelerator.
    ui_.WhenModal([&] {
        ASSERT_NE(ActivePopupMenu, nullptr);
        TTeItem* items = ActivePopupMenu->Items();
        for (int i = 0; i < items->Count(); ++i)
            entries.emplace_back(items->GetItem(i)->Caption(), items->GetItem(i)->Enabled());
        ui_.PressKey('M');  // "Rena&me"
    });
    const TRect row = list->Items()->Item(3)->DisplayRect();
    // The message carries a screen point just inside the a.txt row, so the menu is for that item.
    list->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list->Handle()),
                  PointToLParam(list->ClientToScreen(TPoint{row.left + 2, row.top + 2})));
    ui_.RunUntilIdle();
    EXPECT_EQ(entries,
              (std::vector<std::pair<WideString, bool>>{
                  {u"&Open", true}, {u"Rena&me", true}, {u"&Delete", true}, {u"P&roperties", true}}));
    // Rename opened the label for editing.
    EXPECT_TRUE(list->IsEditing()) << "the chosen verb ran";
    ui_.PressKey(VK_ESCAPE);
    EXPECT_TRUE(ui_.Problems().empty());
    delete list;
    DoneForms();
}

// The event gets the point in the list's client coordinates, (30, 40), though the message carried
// a screen point.
TEST_F(ShellViewsTest, OnContextPopupComesWhereTheShellsMenuDoesNot) {
    TTeShellListView* list = MakeList();
    std::vector<TPoint> asked;
    list->OnContextPopup = [&](TObject*, TPoint at, bool& handled) {
        asked.push_back(at);
        // Marking it handled keeps the list from doing anything more.
        handled = true;
    };
    const TPoint at = list->ClientToScreen(TPoint{30, 40});
    // Nothing selected: the list's own handling, which asks the event.
    list->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list->Handle()), PointToLParam(at));
    EXPECT_EQ(asked, (std::vector<TPoint>{TPoint{30, 40}}));
    // Without automatic menus, a selected row too.
    list->SetItemIndex(3);
    list->SetAutoContextMenus(false);
    list->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list->Handle()), PointToLParam(at));
    // With automatic menus off, a selected row also reaches the event.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(ui_.Problems().empty());
}

// The image events fire only once a user's image list is set.
TEST_F(ShellViewsTest, TheTreeAsksForImagesOnlyWhenTheyAreTheUsersOwn) {
    TTeShellTreeView* tree = MakeTree();
    int asked = 0;
    tree->OnGetImageIndex = [&](TObject*, TTreeNode*) { ++asked; };
    tree->OnGetSelectedIndex = [&](TObject*, TTreeNode*) { ++asked; };
    tree->Invalidate();
    ui_.RunUntilIdle();
    EXPECT_EQ(asked, 0) << "the shell's icons";
    // A 16 by 16 list of the test's own.
    TImageList own(nullptr);
    own.SetSize(16, 16);
    tree->SetImages(&own);
    tree->Invalidate();
    ui_.RunUntilIdle();
    EXPECT_GT(asked, 0);
    // The shell's icons give way to the user's own, whatever the switch says.
    tree->SetUseShellImages(false);
    EXPECT_EQ(tree->Images(), &own);
    tree->SetUseShellImages(true);
    EXPECT_EQ(tree->Images(), &own);
    // The image list is taken off before the local list goes out of scope.
    tree->SetImages(nullptr);
}

// Mode 0640 shows as "rw-r-----".
TEST_F(ShellViewsTest, AltEnterShowsTheSelectedItemsProperties) {
    ::chmod((Dir() / "a.txt").c_str(), 0640);
    TTeShellListView* list = MakeList();
    list->SetItemIndex(3);  // a.txt, 5 bytes
    list->SetFocus();
    ui_.RunUntilIdle();
    std::map<String, String> shown;
    String caption;
    // The dialog's value labels are named "Value" plus the field. They are read, and then Return
    // closes the dialog.
    ui_.WhenModal([&] {
        TCustomForm* dialog = ui_.ModalForm();
        ASSERT_NE(dialog, nullptr);
        caption = dialog->Caption();
        for (const char* name : {"Name", "Kind", "Size", "Location", "Modified", "Owner", "Permissions"})
            if (auto* value = dynamic_cast<TTeLabel*>(dialog->FindComponent(String("Value") + name)))
                shown[name] = WideToUtf8(value->GetCaption());
        ui_.PressKey(VK_RETURN);
    });
    ui_.PressKey(VK_RETURN, {ssAlt});
    EXPECT_EQ(caption, "a.txt Properties");
    EXPECT_EQ(shown["Name"], "a.txt");
    EXPECT_EQ(shown["Kind"], "File");
    EXPECT_EQ(shown["Size"], "5 bytes");
    EXPECT_EQ(shown["Location"], Path());
    EXPECT_TRUE(std::regex_match(shown["Modified"], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << shown["Modified"];
    // The owner's text includes the group.
    EXPECT_NE(shown["Owner"].find("(group "), String::npos);
    EXPECT_EQ(shown["Permissions"], "rw-r-----");
    // The list keeps the focus after Alt+Enter.
    EXPECT_TRUE(list->Focused()) << "nothing else happened to the key";
    EXPECT_TRUE(ui_.Problems().empty());

    // Row 0 is the Alpha folder. Its kind is "Folder" and its size shows as "-".
    const std::vector<TTeShellProperty> folder = ShellProperties(list->GetFolder(0));
    EXPECT_EQ(folder[1].Value, "Folder");
    EXPECT_EQ(folder[2].Value, "-");
    delete list;
}

// The top node is named after the temporary folder and is open. By default the tree lists folders
// only.
TEST_F(ShellViewsTest, TheTreeFillsANodeWhenItIsFirstExpanded) {
    TTeShellTreeView* tree = MakeTree();
    TTreeNode* top = tree->Items()->GetFirstNode();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->Text(), Dir().filename().string());
    EXPECT_TRUE(top->Expanded());
    EXPECT_EQ(Children(top), (std::vector<String>{"Alpha", "beta", "zeta"}));
    TTreeNode* alpha = Child(top, "Alpha");
    // Alpha shows a button before anything under it is read.
    EXPECT_TRUE(alpha->HasChildren());
    EXPECT_EQ(alpha->Count(), 0) << "nothing is read before the node opens";
    // beta holds only a file and zeta is empty, so neither shows a button.
    EXPECT_FALSE(Child(top, "beta")->HasChildren()) << "only files inside";
    EXPECT_FALSE(Child(top, "zeta")->HasChildren());
    alpha->Expand(false);
    EXPECT_EQ(Children(alpha), (std::vector<String>{"Inner"}));

    // With files shown, a folder holding only files has a button too; a
    // file node opens nothing when asked to expand.
    tree->SetObjectTypes({otFolders, otNonFolders});
    // The first node is looked up again after the change instead of reusing the old pointer.
    top = tree->Items()->GetFirstNode();
    EXPECT_EQ(Children(top), (std::vector<String>{"Alpha", "beta", "zeta", "a.txt", "run.sh"}));
    EXPECT_TRUE(Child(top, "beta")->HasChildren());
    // Asking a file node to expand leaves it closed.
    Child(top, "run.sh")->Expand(false);
    EXPECT_FALSE(Child(top, "run.sh")->Expanded());
    EXPECT_TRUE(ui_.Boxes().empty()) << "no opener was tried";
}

// While designing, SetRoot still fills the top level, here Alpha's Inner.
TEST_F(ShellViewsTest, BeingDesignedTheTreeFillsItsTopLevelOnly) {
    TTeShellTreeView* tree = MakeTree();
    tree->SetDesigning(true);
    tree->SetRoot(Path("Alpha"));
    ui_.RunUntilIdle();
    TTreeNode* top = tree->Items()->GetFirstNode();
    ASSERT_TRUE(top);
    EXPECT_EQ(Children(top), (std::vector<String>{"Inner"}));

    tree->SetRoot(Path());
    ui_.RunUntilIdle();
    top = tree->Items()->GetFirstNode();
    TTreeNode* alpha = Child(top, "Alpha");
    ASSERT_TRUE(alpha);
    alpha->Expand(false);
    // Expanding a branch below the top reads nothing while designing.
    EXPECT_EQ(alpha->Count(), 0) << "a branch below the top is not read";
    tree->SetDesigning(false);
    // Once designing is off, closing and opening the branch again reads its children.
    alpha->Collapse(false);
    alpha->Expand(false);
    EXPECT_EQ(Children(alpha), (std::vector<String>{"Inner"}));
}

// SetPath opens each closed ancestor on the way to the folder.
TEST_F(ShellViewsTest, APathBelowClosedBranchesOpensEachAncestor) {
    TTeShellTreeView* tree = MakeTree();
    tree->SetPath(Path("Alpha/Inner"));
    EXPECT_EQ(tree->Path(), Path("Alpha/Inner"));
    EXPECT_TRUE(Child(tree->Items()->GetFirstNode(), "Alpha")->Expanded());
    // A missing folder raises EInvalidPath and the path stays where it was.
    EXPECT_THROW(tree->SetPath(Path("missing")), EInvalidPath);
    EXPECT_EQ(tree->Path(), Path("Alpha/Inner"));
}

// Named roots match in any letter case; the desktop resolves to "/". A root that names no folder
// here, a relative path or a missing folder is refused with EInvalidPath.
TEST_F(ShellViewsTest, RootsAreNamedFoldersOrPathsAndOthersAreRefused) {
    struct Case {
        const char* root;
        const char* error;
    } const cases[] = {
        {"rfDesktop", ""},
        {"RFDESKTOP", ""},
        {"rfFonts", "Error setting path: \"rfFonts\" names no folder on this system"},
        {"relative/path", "Error setting path"},
        {"/no/such/folder", "Error setting path"},
    };
    for (const Case& c : cases) {
        auto* list = MakeList();
        try {
            list->SetRoot(c.root);
            EXPECT_STREQ(c.error, "") << c.root;
            EXPECT_EQ(list->RootFolder()->PathName(), "/") << c.root;
        } catch (const EInvalidPath& e) {
            EXPECT_EQ(e.Message(), c.error) << c.root;
            // After a refusal both the root string and the root folder are the old ones.
            EXPECT_EQ(list->Root(), Path()) << "the old root stays: " << c.root;
            EXPECT_EQ(list->RootFolder()->PathName(), Path()) << c.root;
        }
        delete list;
    }
    // rfMyComputer resolves to the user's home folder.
    EXPECT_EQ(IdListPath(RootIdList("rfMyComputer")), UserFolder(TUserFolder::Home));
}

// The event is asked once for each listed child, at its item index. Item 0, the root, keeps its
// own image.
TEST_F(ShellViewsTest, TheCombosOnGetImageIndexPicksTheImageOfEachListedChild) {
    auto* combo = Make<TTeShellComboBox>(10, 10);
    std::vector<int> asked;
    combo->OnGetImageIndex = [&](TObject*, int index, int& image) {
        asked.push_back(index);
        image = 40 + index;
    };
    combo->SetRoot(Path());
    ui_.RunUntilIdle();
    // The root is not asked; its children are, at their places.
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(combo->ItemsExCount(), 4);
    EXPECT_NE(combo->ItemsEx(0).ImageIndex, 40);
    EXPECT_EQ(combo->ItemsEx(2).ImageIndex, 42);
    // The image given is used for both the image and the selected image.
    EXPECT_EQ(combo->ItemsEx(2).SelectedImageIndex, 42);
    // Without the shell's images nobody is asked.
    asked.clear();
    combo->SetUseShellImages(false);
    combo->SetRoot(Path("Alpha"));
    ui_.RunUntilIdle();
    EXPECT_TRUE(asked.empty());
    // The user's own images stay, whatever the switch says.
    TImageList own(nullptr);
    combo->SetImages(&own);
    combo->SetUseShellImages(true);
    EXPECT_EQ(combo->Images(), &own);
    combo->SetUseShellImages(false);
    EXPECT_EQ(combo->Images(), &own);
    combo->SetImages(nullptr);
}

// Items are the root at indent 0 and its child folders at indent 1.
TEST_F(ShellViewsTest, TheComboListsTheRootItsChildrenAndTheChainDownToTheFolder) {
    auto* combo = Make<TTeShellComboBox>(10, 10);
    combo->SetRoot(Path());
    ui_.RunUntilIdle();
    auto items = [&] {
        std::vector<std::pair<String, int>> out;
        for (int i = 0; i < combo->ItemsExCount(); ++i)
            out.emplace_back(combo->ItemsEx(i).Caption, combo->ItemsEx(i).Indent);
        return out;
    };
    const String top = Dir().filename().string();
    EXPECT_EQ(items(),
              (std::vector<std::pair<String, int>>{{top, 0}, {"Alpha", 1}, {"beta", 1}, {"zeta", 1}}));
    EXPECT_EQ(combo->ItemIndex(), 0);
    // Going to Alpha/Inner inserts Inner under Alpha at indent 2, and it becomes the chosen item.
    combo->SetPath(Path("Alpha/Inner"));
    EXPECT_EQ(items(), (std::vector<std::pair<String, int>>{
                           {top, 0}, {"Alpha", 1}, {"Inner", 2}, {"beta", 1}, {"zeta", 1}}));
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Path(), Path("Alpha/Inner"));
    // A relative path is refused with EInvalidPath.
    EXPECT_THROW(combo->SetPath("nowhere"), EInvalidPath);
    // The first character of the path, "/", is kept and the rest is upper-cased. The same root in
    // another letter case changes nothing, so the chosen item stays 2.
    combo->SetRoot(Path().substr(0, 1) + UpperCase(Path().substr(1)));  // other letter case: no change
    EXPECT_EQ(combo->ItemIndex(), 2);
}

TEST_F(ShellViewsTest, RootedAtTheDesktopTheComboAndTheTreeListTheMountedFileSystemsUnderMyComputer) {
    // The root, /home, the kernel's /proc, a stick whose folder is gone, and
    // the media folder itself: two of them are file systems to browse.
    std::ofstream(Dir() / "mountinfo") << "28 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                          "22 28 0:21 / /proc rw - proc proc rw\n"
                                          "41 28 8:3 / /home rw - ext4 /dev/sda3 rw\n"
                                          "45 28 8:17 / /media/no-such-stick rw - vfat /dev/sdb1 rw\n"
                                          "46 28 8:18 / /media rw - ext4 /dev/sdc1 rw\n";
    // The views read this file instead of the system's mount table; TearDown puts the old path
    // back.
    ShellMountTable = Path("mountinfo");
    // With no root set, the combo starts at the desktop.
    auto* combo = Make<TTeShellComboBox>(10, 10);
    ui_.RunUntilIdle();
    ASSERT_EQ(combo->Root(), "rfDesktop");
    ASSERT_GT(combo->ItemsExCount(), 4);
    const std::pair<String, int> expected[] = {{"/", 0}, {"My Computer", 1}, {"/", 2}, {"/home", 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(combo->ItemsEx(i).Caption, expected[i].first) << i;
        EXPECT_EQ(combo->ItemsEx(i).Indent, expected[i].second) << i;
    }
    // The desktop's own children follow one level down, /home among them.
    EXPECT_EQ(combo->ItemsEx(4).Indent, 1);
    // The id "home" finds the desktop's child folder "home", not the /home file system at index 3.
    EXPECT_EQ(combo->IndexFromID(TIdList{"home"}), [&] {
        for (int i = 4; i < combo->ItemsExCount(); ++i)
            if (combo->ItemsEx(i).Caption == "home") return i;
        return -1;
    }());

    // Choosing a file system goes there and keeps it chosen; My Computer is "/".
    ui_.PickItem(combo, "/home");
    // The /home file system stays the chosen item, at index 3.
    EXPECT_EQ(combo->ItemIndex(), 3);
    EXPECT_EQ(combo->Path(), "/home");
    ui_.PickItem(combo, "My Computer");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Path(), "/");
    // Not the mount point, only the folder, may be renamed or thrown away.
    EXPECT_TRUE(combo->GetFolder(3)->Capabilities().Empty());

    // Rooted elsewhere there is no My Computer.
    combo->SetRoot(Path());
    for (int i = 0; i < combo->ItemsExCount(); ++i) EXPECT_NE(combo->ItemsEx(i).Caption, "My Computer");

    // The tree rooted at the desktop holds My Computer first, with the same
    // file systems below it; a folder is still found where it lives.
    auto* tree = Make<TTeShellTreeView>(10, 40);
    ui_.RunUntilIdle();
    TTreeNode* top = tree->Items()->GetFirstNode();
    ASSERT_TRUE(top && top->GetFirstChild());
    TTreeNode* computer = top->GetFirstChild();
    EXPECT_EQ(computer->Text(), "My Computer");
    computer->Expand(false);
    EXPECT_EQ(Children(computer), (std::vector<String>{"/", "/home"}));
    EXPECT_NE(Child(top, "home"), nullptr);
    tree->SetPath("/home");
    // Going to /home selects the desktop's "home" folder, not the entry under My Computer.
    EXPECT_EQ(tree->Selected(), Child(top, "home"));
    // Its file systems open as folders do.
    TTreeNode* home = Child(computer, "/home");
    home->Expand(false);
    Child(top, "home")->Expand(false);
    // The file system and the folder list the same children.
    EXPECT_EQ(Children(home), Children(Child(top, "home")));
    tree->SetRoot(Path());
    EXPECT_EQ(Child(tree->Items()->GetFirstNode(), "My Computer"), nullptr);
}

// The combo and the tree both feed the list. The tree's own root starts at the desktop until it is
// set here.
TEST_F(ShellViewsTest, LinkedViewsFollowOneAnother) {
    TTeShellTreeView* tree = MakeTree();
    TTeShellListView* list = MakeList();
    auto* combo = Make<TTeShellComboBox>(10, 280);
    combo->SetShellTreeView(tree);
    combo->SetShellListView(list);
    ASSERT_EQ(tree->Root(), "rfDesktop");
    tree->SetShellListView(list);
    tree->SetRoot(Path());
    ui_.RunUntilIdle();
    // Setting the tree's root moves the combo and the list there too.
    EXPECT_EQ(combo->Path(), Path());
    EXPECT_EQ(list->RootFolder()->PathName(), Path());

    // The tree's choice: the list and the combo show that folder.
    tree->SetSelected(Child(tree->Items()->GetFirstNode(), "Alpha"));
    EXPECT_EQ(list->RootFolder()->PathName(), Path("Alpha"));
    EXPECT_EQ(Rows(list), (std::vector<String>{"Inner", "a.txt"}));
    EXPECT_EQ(combo->Path(), Path("Alpha"));

    // A folder opened in the list: the tree and the combo follow.
    list->SetFocus();
    list->SetItemIndex(0);
    ui_.PressKey(VK_RETURN);
    EXPECT_EQ(list->RootFolder()->PathName(), Path("Alpha/Inner"));
    // Opened from the list, the root string is empty while the root folder holds the folder.
    EXPECT_EQ(list->Root(), "");
    EXPECT_EQ(tree->Path(), Path("Alpha/Inner"));
    EXPECT_EQ(combo->Path(), Path("Alpha/Inner"));

    // Backspace goes up; the combo's choice moves the others.
    ui_.PressKey(VK_BACK);
    EXPECT_EQ(tree->Path(), Path("Alpha"));
    // Picking a folder in the combo moves the tree and the list. zeta is empty, so the list has no
    // rows.
    ui_.PickItem(combo, "zeta");
    EXPECT_EQ(tree->Path(), Path("zeta"));
    EXPECT_EQ(list->RootFolder()->PathName(), Path("zeta"));
    EXPECT_EQ(Rows(list), std::vector<String>{});

    delete tree;  // the others forget it
    // After the tree is deleted, the list's Back still moves the combo.
    list->Back();
    EXPECT_EQ(combo->Path(), Path());
}

// The opener writes its first argument and its working folder to a temporary file, then moves it
// into place, so the file is complete once it exists.
TEST_F(ShellViewsTest, OpeningAFileStartsTheOpenerInItsFolderAndLeavesOursAlone) {
    const fs::path opener = Dir() / "opener.sh";
    const fs::path out = Dir() / "opened.log";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1|$(pwd)\" > " << out.string() << ".tmp && mv "
                          << out.string() << ".tmp " << out.string() << "\n";
    ::chmod(opener.c_str(), 0755);
    ShellOpenCommand = opener.string();
    const fs::path here = fs::current_path();
    TTeShellListView* list = MakeList();
    const TRect row = list->Items()->Item(3)->DisplayRect();
    // Two clicks on the a.txt row open it.
    ui_.ClickAt(list, TPoint{row.left + 10, (row.top + row.bottom) / 2});
    ui_.ClickAt(list, TPoint{row.left + 10, (row.top + row.bottom) / 2});
    // The opener runs apart from the loop, so the test waits for its file to appear.
    EXPECT_TRUE(Eventually([&] { return fs::exists(out); }));
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, Path("a.txt") + "|" + Path());
    // The test process's own working folder is left unchanged.
    EXPECT_EQ(fs::current_path(), here);
}

TEST_F(ShellViewsTest, FilesMadeAndRemovedOutsideShowUpAndGoByThemselves) {
    TTeShellListView* list = MakeList();
    TTeShellTreeView* tree = MakeTree();
    list->SetAutoRefresh(true);
    tree->SetAutoRefresh(true);
    // Changes are made only once both notifiers are watching, so none is missed.
    ASSERT_TRUE(Eventually([&] { return list->Notifier()->Watching() && tree->Notifier()->Watching(); }));
    std::ofstream(Dir() / "outside.txt") << "x";
    fs::create_directory(Dir() / "omega");
    auto listed = [&](const char* name) {
        const auto rows = Rows(list);
        return std::find(rows.begin(), rows.end(), name) != rows.end();
    };
    EXPECT_TRUE(Eventually([&] { return listed("outside.txt") && listed("omega"); }));
    EXPECT_TRUE(Eventually([&] { return Child(tree->Items()->GetFirstNode(), "omega") != nullptr; }));
    fs::remove(Dir() / "outside.txt");
    EXPECT_TRUE(Eventually([&] { return !listed("outside.txt"); }));
    list->SetAutoRefresh(false);
    // Turning auto refresh off drops the notifier.
    EXPECT_EQ(list->Notifier(), nullptr);
}

TEST_F(ShellViewsTest, TheNotifierRunsOnlyWithACallBackAndIgnoresTheSameRootInOtherCase) {
    TTeShellChangeNotifier notifier(nullptr);
    notifier.SetRoot(Path());
    // Setting a root alone does not start the notifier.
    EXPECT_FALSE(notifier.Started());
    int changes = 0;
    notifier.SetOnChange([&] { ++changes; });
    EXPECT_TRUE(notifier.Started());
    ASSERT_TRUE(Eventually([&] { return notifier.Watching(); }));
    // The first character is kept and the rest is upper-cased. The same root in another case does
    // not restart the watch.
    notifier.SetRoot(Path().substr(0, 1) + UpperCase(Path().substr(1)));
    EXPECT_TRUE(notifier.Watching()) << "not restarted";
    std::ofstream(Dir() / "new");
    EXPECT_TRUE(Eventually([&] { return changes > 0; }));
}

// The callback is asked for folders at every level: only beta is refused, and Alpha's Inner is
// still added.
TEST_F(ShellViewsTest, AFolderRefusedByOnAddFolderIsTheOnlyNodeLeftOut) {
    auto* tree = Make<TTeShellTreeView>(10, 10);
    tree->SetBounds(10, 10, 180, 260);
    tree->OnAddFolder = [](TObject*, TTeShellFolder* folder, bool& canAdd) {
        canAdd = folder->DisplayName() != "beta";
    };
    tree->SetRoot(Path());
    ui_.RunUntilIdle();
    TTreeNode* top = tree->Items()->GetFirstNode();
    ASSERT_TRUE(top);
    EXPECT_EQ(Children(top), (std::vector<String>{"Alpha", "zeta"}));
    Child(top, "Alpha")->Expand(false);
    EXPECT_EQ(Children(Child(top, "Alpha")), (std::vector<String>{"Inner"}));
}

TEST_F(ShellViewsTest, APasteThatSucceededRereadsTheListsFolder) {
    TTeShellListView* list = MakeList();
    std::ofstream(Dir() / "pasted.txt") << "x";
    // The command name is matched in any letter case. A paste reported as failed reads nothing.
    list->CommandCompleted("paste", false);
    auto has = [&] {
        const std::vector<String> rows = Rows(list);
        return std::find(rows.begin(), rows.end(), "pasted.txt") != rows.end();
    };
    EXPECT_FALSE(has()) << "a failed paste reads nothing";
    list->CommandCompleted("PASTE", true);
    ui_.RunUntilIdle();
    EXPECT_TRUE(has());
}

// Right after MakeTree a node is selected, and a successful paste reads that node's children
// again.
TEST_F(ShellViewsTest, APasteThatSucceededRereadsTheSelectedFolder) {
    TTeShellTreeView* tree = MakeTree();
    ASSERT_TRUE(tree->Selected());
    fs::create_directories(Dir() / "pasted");
    tree->CommandCompleted("Paste", false);
    EXPECT_FALSE(Child(tree->Items()->GetFirstNode(), "pasted")) << "a failed paste reads nothing";
    tree->CommandCompleted("Paste", true);
    ui_.RunUntilIdle();
    ASSERT_TRUE(tree->Selected());
    EXPECT_TRUE(Child(tree->Selected(), "pasted"));
}

// A refresh reads the folder anew and puts back what the user had: the
// open branches, the selected folder and the first row shown.
TEST_F(ShellViewsTest, ARefreshKeepsTheOpenBranchesTheSelectionAndTheFirstRowShown) {
    // Thirty more folders, m10 to m39, make the tree tall enough that m15 can be the first row
    // shown.
    for (int i = 0; i < 30; ++i) fs::create_directories(Dir() / ("m" + std::to_string(10 + i)));
    TTeShellTreeView* tree = MakeTree();
    TTreeNode* top = tree->Items()->GetFirstNode();
    ASSERT_TRUE(top);
    TTreeNode* alpha = Child(top, "Alpha");
    alpha->Expand(false);
    tree->SetSelected(Child(alpha, "Inner"));
    TTreeNode* first = Child(top, "m15");
    tree->SetTopItem(first);
    ASSERT_EQ(tree->TopItem(), first);
    fs::create_directories(Dir() / "new");
    tree->Refresh(top);
    ui_.RunUntilIdle();
    // The first node is looked up again after the refresh instead of reusing the old pointer.
    top = tree->Items()->GetFirstNode();
    ASSERT_TRUE(Child(top, "new")) << "the folder was read again";
    ASSERT_TRUE(Child(top, "Alpha"));
    EXPECT_TRUE(Child(top, "Alpha")->Expanded());
    ASSERT_TRUE(tree->Selected());
    EXPECT_EQ(tree->Selected()->Text(), "Inner");
    ASSERT_TRUE(tree->TopItem());
    EXPECT_EQ(tree->TopItem()->Text(), "m15");
}
}  // namespace
}  // namespace tarvel
