// The views of the main window, the edition switch behind its password, the
// mode switch with its question, and the product variant in "Version.dat".

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/Paths.h"
#include "tests/app/MainWindowFixture.h"

namespace tarvel::testing {
namespace {

// Each tab list holds sheet names joined by single spaces, in page order, as ShownTabs builds
// them. A whole view is therefore checked with one string compare.
constexpr const char* kUserTabs = "TS_TSBS TS_TBMS TS_Monitor TS_HisAlarm TeTabSheet1 TeTabSheet2";
constexpr const char* kEngineeringTabs =
    "TS_TSBS TS_TBMS TS_Adjust TS_Info TS_TADC TS_Monitor TS_HisAlarm TeTabSheet1 TeTabSheet2";
constexpr const char* kParallelTabs = "TS_RunState TS_TSBS TS_PraSet";

// The file is read in binary, so a leading zero byte and every byte after it compare as they are.
// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ViewsTest : public MainWindowTest {
protected:
    TMainForm* StartWindow() {
        // The dialogs the start raises are forgotten, so each case counts only the boxes and
        // inputs its own steps bring up.
        TMainForm* form = Start();
        ui_.Dialogs().Forget();
        return form;
    }

    void CloseWindow() {
        // After the window is deleted, the queue is run until idle, so its queued work is done
        // before the next case opens a new window in the same test.
        delete form_;
        form_ = nullptr;
        ui_.RunUntilIdle();
    }

    // One step of a sequence: 'E' the edition switch with the password, 'e'
    // with a wrong one, 'M' the mode switch (its question answered Yes), 'm'
    // the question answered No, 'U' the mode switch enabled again, as
    // stopping the automatic query does.
    void Run(char step) {
        // 'E' and 'e' differ only in the password queued, and 'M' and 'm' only in the answer
        // given.
        switch (step) {
            case 'E':
            case 'e':
                // The answer is queued before the key is pressed, because the switch asks for the
                // password while handling the key.
                ui_.AnswerNextInput(step == 'E' ? "7309" : "7308");
                EditionSwitch();
                break;
            case 'M':
            case 'm':
                // An answer is queued only in parallel mode, because the question comes only when
                // leaving it. An answer queued on entering would stay unused and fail the
                // UnusedAnswers check.
                if (form_->MultiModuleMode) ui_.AnswerNextBox(step == 'M' ? mrYes : mrNo);
                ModeSwitch();
                break;
            // The edition switch leaves the mode switch disabled, so 'U' enables it for a later
            // 'M'. For example, "EUM" reaches parallel mode with the engineering edition on.
            case 'U': form_->TB_SingleConvert->SetEnabled(true); break;
            // FAIL returns from this helper, and the case goes on with the steps that follow.
            default: FAIL() << "no step " << step;
        }
    }

    // The edition switch has no button here; it is reached through Ctrl+Alt+C.
    void EditionSwitch() { ui_.PressKey('C', TShiftState{ssCtrl, ssAlt}); }
    void ModeSwitch() { ui_.Click(form_->TB_SingleConvert); }
    void ChooseVariant(const char* item) {
        // The cast yields null when the name is missing or is not a menu item, and the assertion
        // then ends the helper.
        auto* menuItem = dynamic_cast<TTeItem*>(ui_.FindComponent(form_, item));
        ASSERT_NE(menuItem, nullptr) << item;
        menuItem->Click();
        // Running until idle lets the click's file write and boxes finish before the caller checks
        // them.
        ui_.RunUntilIdle();
    }

    // The sheets whose tabs the page control shows, in page order.
    std::string ShownTabs() {
        std::string shown;
        for (int i = 0; i < form_->PC_All->GetPageCount(); ++i) {
            TTeTabSheet* sheet = form_->PC_All->GetPage(i);
            // A sheet whose TabIndex is negative shows no tab, so it is left out of the list.
            if (sheet->TabIndex() < 0) continue;
            if (!shown.empty()) shown += ' ';
            shown += sheet->Name();
        }
        return shown;
    }

    String ActivePage() {
        TTeTabSheet* page = form_->PC_All->GetActivePage();
        // With no active page the name is empty.
        return page ? page->Name() : "";
    }

    String VariantLabel() { return WideToUtf8(form_->Version1->GetCaption()); }
    void BringToFront(TTeTabSheet* sheet) {
        sheet->SetPageVisible(true);
        form_->PC_All->SetActivePage(sheet);
        ui_.RunUntilIdle();
    }

    bool Shown(const char* name) { return ui_.Find(form_, name)->Visible(); }
    bool Enabled(const char* name) { return ui_.Find(form_, name)->Enabled(); }
};

// Each case gives a step string and the state expected after it: tabs, edition, mode, the mode
// button's caption and enabling, two visibilities and the front page.
struct SequenceCase {
    const char* steps;
    const char* tabs;
    int edition;
    int mode;
    const char* modeCaption;
    bool modeEnabled;
    bool editionItemShown;
    bool detailShown;
    const char* activePage;  // nullptr: the page the window opened on
};

const SequenceCase kSequences[] = {
    {"", kUserTabs, 0, 0, "Module", true, true, false, nullptr},
    {"e", kUserTabs, 0, 0, "Module", true, true, false, nullptr},
    {"E", kEngineeringTabs, 1, 0, "Module", false, true, true, nullptr},
    {"EE", kUserTabs, 0, 0, "Module", true, true, false, nullptr},
    {"EeE", kUserTabs, 0, 0, "Module", true, true, false, nullptr},
    {"M", kParallelTabs, 0, 1, "NoModule", true, false, false, "TS_PraSet"},
    {"Mm", kParallelTabs, 0, 1, "NoModule", true, false, false, "TS_PraSet"},
    {"MM", kUserTabs, 0, 0, "Module", true, true, false, "TS_TSBS"},
    {"EUM", kParallelTabs, 1, 1, "NoModule", true, false, false, "TS_PraSet"},
    {"EUMM", kUserTabs, 1, 0, "Module", true, true, false, "TS_TSBS"},
    {"EUMME", kUserTabs, 0, 0, "Module", true, true, false, "TS_TSBS"},
    // The polling set-up in front loses its tab, so the first tab shown comes to the front.
    {"ME", "TS_TSBS TS_TBMS TS_Adjust TS_Info TS_TADC TS_Monitor", 1, 1, "NoModule", false, false, true,
     "TS_TSBS"},
    {"MEE", "TS_TSBS TS_TBMS", 0, 1, "NoModule", true, false, false, "TS_TSBS"},
    {"MEEM", kUserTabs, 0, 0, "Module", true, true, false, "TS_TSBS"},
};

TEST_F(ViewsTest, SequencesOfSwitchesShowTheirViews) {
    for (const SequenceCase& c : kSequences) {
        SCOPED_TRACE(std::string("steps \"") + c.steps + "\"");
        StartWindow();
        const String openedOn = ActivePage();
        // Every case opens on TeTabSheet1. That is what a null activePage expects to still be in
        // front.
        EXPECT_EQ(openedOn, "TeTabSheet1");
        // The steps run left to right, one character each. For example, "EUMME" ends with the
        // edition switched back off and single mode on, which gives the user tabs.
        for (const char* step = c.steps; *step; ++step) Run(*step);

        EXPECT_EQ(ShownTabs(), c.tabs);
        EXPECT_EQ(form_->EngineeringEdition, c.edition);
        EXPECT_EQ(form_->MultiModuleMode, c.mode);
        EXPECT_EQ(form_->TB_SingleConvert->Caption(), c.modeCaption);
        EXPECT_EQ(form_->TB_SingleConvert->Enabled(), c.modeEnabled);
        EXPECT_EQ(form_->M_ConvertEdition->Visible(), c.editionItemShown);
        EXPECT_EQ(Shown("Detailinfo"), c.detailShown);
        EXPECT_EQ(ActivePage(), c.activePage ? c.activePage : openedOn);
        // An answer queued but never asked for counts as unused and fails the case.
        EXPECT_EQ(ui_.Dialogs().UnusedAnswers(), 0u);

        // Each case closes its window, so the next one starts from the same opening state.
        CloseWindow();
    }
}

TEST_F(ViewsTest, ParallelModeShowsItsOwnControlsAndSingleModeTakesThemBack) {
    StartWindow();
    // LoggedIn is set directly, so the test can see entering parallel mode keep it and leaving
    // clear it.
    form_->LoggedIn = 1;
    Run('M');
    EXPECT_TRUE(Shown("PC_All_Query"));
    EXPECT_FALSE(Enabled("TB_LOG"));
    EXPECT_EQ(form_->TB_LOG->ImageIndex(), 7);
    EXPECT_EQ(form_->TB_SingleConvert->ImageIndex(), 11);
    EXPECT_FALSE(Shown("TB_Load"));
    EXPECT_FALSE(Shown("B_Query"));
    EXPECT_FALSE(Shown("B_ReadBMS"));
    EXPECT_TRUE(Shown("TSBS_SeqNum"));
    EXPECT_TRUE(Enabled("TSBS_SeqNum"));
    // The label positions show the layout moving: TeLabel7 sits at 482 in parallel mode and at 434
    // back in single mode.
    EXPECT_EQ(ui_.Find(form_, "TeLabel7")->Top(), 482);
    EXPECT_EQ(ui_.Find(form_, "TeLabel31")->Top(), 525);
    EXPECT_EQ(form_->LoggedIn, 1) << "entering parallel mode keeps the login";

    // A module number is typed before leaving, to show that leaving empties the box (checked
    // below).
    ui_.Find(form_, "TSBS_SeqNum")->SetText("7");
    Run('M');
    EXPECT_FALSE(Shown("PC_All_Query"));
    EXPECT_TRUE(Enabled("TB_LOG"));
    EXPECT_EQ(form_->TB_SingleConvert->ImageIndex(), 6);
    EXPECT_TRUE(Shown("TB_Load"));
    EXPECT_TRUE(Shown("B_Query"));
    EXPECT_EQ(ui_.Find(form_, "B_Query")->Left(), 96);
    EXPECT_EQ(ui_.Find(form_, "B_Query")->Top(), 425);
    EXPECT_FALSE(Shown("TSBS_SeqNum"));
    EXPECT_FALSE(Enabled("TSBS_SeqNum"));
    EXPECT_EQ(ui_.Text(ui_.Find(form_, "TSBS_SeqNum")), "");
    EXPECT_EQ(ui_.Find(form_, "TeLabel7")->Top(), 434);
    EXPECT_EQ(form_->LoggedIn, 0) << "leaving parallel mode logs out";
}

TEST_F(ViewsTest, ModeQuestionAnsweredNoKeepsParallelMode) {
    StartWindow();
    Run('M');
    // The dialogs of the first 'M' are forgotten, so only the question raised by 'm' is counted.
    ui_.Dialogs().Forget();
    form_->LoggedIn = 1;
    Run('m');
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes()[0].text, "Does it disconnect other modules?");
    EXPECT_TRUE(ui_.Boxes()[0].buttons.Contains(mbYes));
    EXPECT_TRUE(ui_.Boxes()[0].buttons.Contains(mbNo));
    EXPECT_EQ(form_->MultiModuleMode, 1);
    EXPECT_EQ(form_->LoggedIn, 1);
    EXPECT_EQ(ShownTabs(), kParallelTabs);
    EXPECT_TRUE(Shown("PC_All_Query"));
    EXPECT_TRUE(Shown("TSBS_OnceQuery"));
}

TEST_F(ViewsTest, PasswordIsAskedForAndOnlyTheRightOneSwitches) {
    struct Answer {
        std::optional<String> typed;
        bool switches;
    };
    // Only the exact text switches. An empty answer, a leading space, an extra digit and a
    // cancelled input (nullopt) all leave the edition as it was.
    const Answer answers[] = {{"7309", true},   {"7308", false},  {"", false},
                              {" 7309", false}, {"73090", false}, {std::nullopt, false}};
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.typed.value_or("(cancelled)"));
        StartWindow();
        ui_.AnswerNextInput(a.typed);
        EditionSwitch();
        // The password is asked once with an empty default, and a wrong one raises no box.
        ASSERT_EQ(ui_.Inputs().size(), 1u);
        EXPECT_EQ(ui_.Inputs()[0].caption, "Convertion:");
        EXPECT_EQ(ui_.Inputs()[0].prompt, "Input Password:");
        EXPECT_EQ(ui_.Inputs()[0].value, "");
        EXPECT_TRUE(ui_.Boxes().empty());
        EXPECT_EQ(form_->EngineeringEdition, a.switches ? 1 : 0);
        EXPECT_EQ(ShownTabs(), a.switches ? kEngineeringTabs : kUserTabs);
        // The mode switch is disabled exactly when the edition has switched.
        EXPECT_EQ(form_->TB_SingleConvert->Enabled(), !a.switches);
        CloseWindow();
    }
}

TEST_F(ViewsTest, EditionItemIsHiddenInParallelModeButItsShortcutStillSwitches) {
    StartWindow();
    Run('M');
    ASSERT_FALSE(form_->M_ConvertEdition->Visible());
    ui_.AnswerNextInput("7309");
    EditionSwitch();
    EXPECT_EQ(form_->EngineeringEdition, 1);
    EXPECT_FALSE(form_->TB_SingleConvert->Enabled());
}

TEST_F(ViewsTest, RunningQueriesRefuseTheEditionAndVariantSwitches) {
    // Each of the three query boxes is tried in its own window.
    for (const char* box : {"CB_AutoQuery", "TSBS_CycQuery", "PC_All_Query"}) {
        SCOPED_TRACE(box);
        StartWindow();
        auto* check = ui_.Find<TTeCheckBox>(form_, box);
        // Only the state counts here, not the query its click would start.
        const TNotifyEvent onClick = check->OnClick;
        check->OnClick = nullptr;
        check->SetChecked(true);
        check->OnClick = onClick;
        // The file's bytes are kept, to show that the refused variant change writes nothing.
        const std::string versionBefore = ReadBytes("Version.dat");

        EditionSwitch();
        ChooseVariant("CustomItem2");
        EXPECT_TRUE(ui_.Inputs().empty());
        EXPECT_EQ(form_->EngineeringEdition, 0);
        EXPECT_EQ(form_->ProductVariant, 0);
        EXPECT_EQ(ReadBytes("Version.dat"), versionBefore);
        EXPECT_EQ(form_->L_Info->Caption(), "    Please turn off automatic query frist!");
        EXPECT_EQ(form_->L_Info->Color(), 0x6A6AFFu);
        // The handler is taken off again, so unticking does not run it before the window closes.
        check->OnClick = nullptr;
        check->SetChecked(false);
        CloseWindow();
    }
}

TEST_F(ViewsTest, SelectingADataCellOfTheSecondCalibrationGridEditsIt) {
    StartWindow();
    TStringGrid* grid = form_->SG_CKB1;
    // The grid's click is wired to the form's handler, so that SelectCell runs it.
    grid->OnClick = [this](TObject* sender) { form_->SG_CKB1Click(sender); };
    BringToFront(form_->TS_Adjust);
    TGridOptions options = grid->Options();
    // goEditing is cleared first, so that the check at the end sees the handler set it again.
    options.Exclude(goEditing);
    grid->SetOptions(options);
    ui_.SelectCell(grid, 2, 3);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_TRUE(grid->Options().Contains(goEditing));
}

class VersionFileTest : public ViewsTest {};

TEST_F(VersionFileTest, MissingFileIsCreatedEmptyWithABoxAndReadsAsBMS) {
    // The case needs Version.dat to be absent from the working folder before the window starts.
    ASSERT_FALSE(std::filesystem::exists("Version.dat"));
    Start();
    EXPECT_TRUE(std::filesystem::exists("Version.dat"));
    EXPECT_EQ(std::filesystem::file_size("Version.dat"), 0u);
    bool boxed = false;
    // Other boxes may come up at start, so any box with this text is enough.
    for (const TBoxRecord& box : ui_.Boxes()) boxed |= box.text == "No Version.dat for read！";
    EXPECT_TRUE(boxed);
    EXPECT_EQ(form_->ProductVariant, 0);
    EXPECT_EQ(VariantLabel(), "BMS");
}

TEST_F(VersionFileTest, StoredVariantIsShown) {
    struct Stored {
        char byte;
        int variant;
        const char* label;
    };
    // A first byte of 1 gives "3U", 0 gives "BMS" and 2 gives no label. The text after the first
    // byte is not read.
    for (const Stored s : {Stored{1, 1, "3U"}, Stored{0, 0, "BMS"}, Stored{2, 2, ""}}) {
        SCOPED_TRACE(s.variant);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the window reads it.
        std::ofstream("Version.dat", std::ios::binary) << s.byte << "rest is not read";
        StartWindow();
        EXPECT_TRUE(ui_.Boxes().empty());
        EXPECT_EQ(form_->ProductVariant, s.variant);
        EXPECT_EQ(VariantLabel(), s.label);
        if (s.variant == 1) {
            EXPECT_TRUE(form_->TeButton8->Visible());
            EXPECT_FALSE(form_->TeButton10->Visible());
        }
        if (s.variant == 0) {
            EXPECT_FALSE(form_->TeButton8->Visible());
            EXPECT_TRUE(form_->TeButton10->Visible());
        }
        CloseWindow();
    }
}

// The variant items write the variant's byte and leave what follows it in
// the file, however long, as it was.
TEST_F(VersionFileTest, VariantItemsWriteTheVariantsByteAndKeepWhatFollows) {
    const struct {
        const char* name;
        std::string tail;
    } cases[] = {{"a short tail", "tail"}, {"past 4 KiB", std::string(5000, 'x') + "end"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream("Version.dat", std::ios::binary) << '\0' << c.tail;
        StartWindow();
        // CustomItem2 writes byte 1 (variant 3U), and CustomItem3 further down writes byte 0
        // (BMS).
        ChooseVariant("CustomItem2");
        EXPECT_EQ(ReadBytes("Version.dat"), "\x01" + c.tail);
        EXPECT_EQ(form_->ProductVariant, 1);
        EXPECT_EQ(VariantLabel(), "3U");
        EXPECT_TRUE(form_->TeButton8->Visible());
        EXPECT_FALSE(form_->TeButton10->Visible());

        ChooseVariant("CustomItem3");
        // The string is built with an explicit length of 1, since a plain "\0" literal would
        // convert to an empty string.
        EXPECT_EQ(ReadBytes("Version.dat"), std::string("\0", 1) + c.tail);
        EXPECT_EQ(VariantLabel(), "BMS");
        EXPECT_FALSE(form_->TeButton8->Visible());
        EXPECT_TRUE(form_->TeButton10->Visible());
        EXPECT_TRUE(ui_.Boxes().empty());
        CloseWindow();
    }
}

TEST_F(VersionFileTest, FileRemovedWhileRunningIsMadeAgainOnTheNextChange) {
    StartWindow();
    // With the file removed after start, the write reports it missing in a box and then makes the
    // file holding only byte 1.
    std::filesystem::remove("Version.dat");
    ChooseVariant("CustomItem2");
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes()[0].text, "No Version.dat for write!");
    EXPECT_EQ(ReadBytes("Version.dat"), std::string("\x01"));
}

TEST_F(VersionFileTest, FailedWriteNamesTheFile) {
    StartWindow();
    std::filesystem::remove("Version.dat");
    // A folder named Version.dat cannot be opened as a file, so the write fails, the box names the
    // file and the folder stays.
    std::filesystem::create_directory("Version.dat");
    ChooseVariant("CustomItem2");
    ASSERT_FALSE(ui_.Boxes().empty());
    EXPECT_EQ(ui_.Boxes().back().text, "Version.dat cannot be written!");
    EXPECT_TRUE(std::filesystem::is_directory("Version.dat"));
}

TEST_F(VersionFileTest, BMSReloadsTheFirstCalibrationGridAndLeavesTheSecond) {
    // The ini file sets Charge1, DisCharge1 and Charge6. Charge1 and DisCharge1 land in row 1 and
    // Charge6 in row 11. DisCharge6 is absent and its cell is expected to read "5".
    std::ofstream(AppPath("BMSAdjust.ini")) << "[BMSCurrentAdjust]\nCharge1=11\nDisCharge1=12\nCharge6=61\n";
    StartWindow();
    // The second grid is filled with "kept", to show that choosing BMS does not reload it.
    for (int row = 1; row <= 9; ++row) form_->SG_CKB1->SetCells(1, row, "kept");
    ChooseVariant("CustomItem3");
    EXPECT_EQ(form_->SG_CKB->Cells(1, 1), "11");
    EXPECT_EQ(form_->SG_CKB->Cells(2, 1), "12");
    EXPECT_EQ(form_->SG_CKB->Cells(1, 11), "61");
    EXPECT_EQ(form_->SG_CKB->Cells(2, 11), "5");
    for (int row = 1; row <= 9; ++row) EXPECT_EQ(form_->SG_CKB1->Cells(1, row), "kept") << row;
}

}  // namespace
}  // namespace tarvel::testing
