// The monitor tab's module data against the simulated module: the rated
// capacity set and read back, the capacity-life values written, and the run
// history read and written.

#include "platform/winsys/WinConstants.h"
#include "tests/app/LinkFixture.h"
#include "tests/telemetry/DeviceFixture.h"

namespace tarvel::testing {
namespace {

class CapacityTest : public LinkTest {
protected:
    TMainForm* StartMonitoring(bool login = true) {
        // The DataAccess folder is made inside the test folder before the form starts.
        std::filesystem::create_directories(folder_.Path() / "DataAccess");
        TMainForm* form = StartLinked();
        form->BindCalibrationHandlers();
        form->BindCapacityHandlers();
        form->PC_All->SetActivePage(form->TS_Monitor);
        // The port must open for any request to go out; a login is then made unless the test asks
        // for none.
        EXPECT_TRUE(form->OpenPort());
        if (login) {
            form->TB_LOG->Click();
            EXPECT_TRUE(WaitUntil([&] { return form->LoggedIn == 1; }));
        }
        // Boxes shown while starting are counted here, so NewBoxes reports only what the test
        // itself brings.
        boxes_ = ui_.Boxes().size();
        return form;
    }

    // Clicks `button` and waits for the module's answer to the request it sent.
    void ClickAndWait(TControl* button) {
        const size_t before = Module().Requests().size();
        ui_.Click(button);
        // The wait needs a new request at the module and LastCommand back at 0, so the answer has
        // been handled before the test goes on.
        ASSERT_TRUE(WaitUntil([&] { return Module().Requests().size() > before && LastCommand == 0; }));
    }

    // The boxes shown since the start.
    std::vector<TBoxRecord> NewBoxes() const {
        // boxes_ must never exceed the box count; boxes only append, so a stored count stays in
        // range.
        return std::vector<TBoxRecord>(ui_.Boxes().begin() + static_cast<std::ptrdiff_t>(boxes_),
                                       ui_.Boxes().end());
    }

    String Cell(TStringGrid* grid, int col, int row) { return ui_.CellText(grid, col, row); }

    size_t boxes_ = 0;
};

TEST_F(CapacityTest, RatedCapacitySetAndReadBack) {
    TMainForm* form = StartMonitoring();
    form->Capdis->SetText("120");
    ClickAndWait(form->Setcap);
    // 120 Ah goes out as 120000 mAh, four bytes low first: C0 D4 01 00 is 0x0001D4C0, which is
    // 120000.
    EXPECT_EQ(Module().Requests().back(), Hex("00 00 08 01 32 55 AA C0 D4 01 00 CF"));  // 120000
    EXPECT_EQ(Module().Module(kModuleAddress).capacity, 120000);
    EXPECT_EQ(InfoLine(), "    Set Capacity...  Succeed!");

    form->Capdis->SetText("");
    ClickAndWait(form->Getcap);
    EXPECT_EQ(form->Capdis->Text(), "120");
    // DoneCap is set once the capacity reply has been read into the edit.
    EXPECT_EQ(form->DoneCap, 1);

    // The module's value is in mAh; the edit shows whole Ah.
    Module().UpdateModule(kModuleAddress, [](sim::ModuleState& m) { m.capacity = 99999; });
    ClickAndWait(form->Getcap);
    // 99999 mAh shows as 99: whole Ah are kept and the remaining 999 mAh are dropped.
    EXPECT_EQ(form->Capdis->Text(), "99");
    EXPECT_TRUE(NewBoxes().empty());
}

// The edit takes whatever is typed, as typed; the set alone judges it.
TEST_F(CapacityTest, CapacityWriteRefusals) {
    struct Case {
        const char* capdis;
        TMsgDlgType box;
        const char* text;
    };
    // Integers outside 40 to 300 get the plain range box; a text that is no integer, the empty one
    // included, gets the conversion error box.
    const std::vector<Case> cases = {
        {"39", mtCustom, "容量修改范围为40AH--300AH，请重新设置!"},
        {"301", mtCustom, "容量修改范围为40AH--300AH，请重新设置!"},
        {"-5", mtCustom, "容量修改范围为40AH--300AH，请重新设置!"},
        {"", mtError, "Design Capacity: '' is not a valid integer value."},
        {"1e2", mtError, "Design Capacity: '1e2' is not a valid integer value."},
        {"12 Ah", mtError, "Design Capacity: '12 Ah' is not a valid integer value."},
    };
    TMainForm* form = StartMonitoring();
    Module().ClearRequests();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capdis);
        form->Capdis->SetText("");
        form->Capdis->SetFocus();
        // The text is typed key by key, so the check that the edit holds it as typed also covers
        // the keystrokes.
        ui_.Type(c.capdis);
        EXPECT_EQ(form->Capdis->Text(), c.capdis);
        EXPECT_TRUE(NewBoxes().empty()) << "a key brought a box";
        ui_.Click(form->Setcap);
        const auto boxes = NewBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.back().text, c.text);
        EXPECT_EQ(boxes.back().type, c.box);
        EXPECT_TRUE(boxes.back().buttons.Contains(mbOK));
        // The count moves past this case's box, so the next case sees only its own.
        boxes_ = ui_.Boxes().size();
    }
    ui_.RunUntilIdle();
    // None of the refused values sends a request.
    EXPECT_TRUE(Module().Requests().empty());
}

// Unlike the other writes, the capacity set asks for no login: it goes out,
// and the module's own answer is what the result line tells: its refusal,
// or its success when the module still holds a login the tool has let go
// (the port closed and opened again).
class CapacityWithoutLoginTest : public CapacityTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CapacityWithoutLoginTest, CapacityWriteSentWithoutLogin) {
    // True logs in, then closes and reopens the port: the form forgets the login while the module
    // still holds it.
    const bool moduleLoggedIn = GetParam();
    TMainForm* form = StartMonitoring(moduleLoggedIn);
    if (moduleLoggedIn) {
        form->ClosePort();
        ASSERT_TRUE(form->OpenPort());
    }
    ASSERT_EQ(form->LoggedIn, 0);
    const int32_t before = Module().Module(kModuleAddress).capacity;
    Module().ClearRequests();
    form->Capdis->SetText("100");
    ui_.Click(form->Setcap);
    ASSERT_TRUE(WaitUntil([&] { return InfoLine().starts_with("    Set Capacity..."); })) << InfoLine();
    ASSERT_EQ(Module().Requests().size(), 1u);
    // 100 Ah is 100000 mAh, which is A0 86 01 00, four bytes low first, 0x000186A0; the request
    // goes out whether or not the form is logged in.
    EXPECT_EQ(Module().Requests().back(), Hex("00 00 08 01 32 55 AA A0 86 01 00 61"));
    EXPECT_EQ(InfoLine(), moduleLoggedIn ? "    Set Capacity...  Succeed!"
                                         : "    Set Capacity...  Failed! (device status 255)");
    // The module changes its capacity only when it still holds the login; otherwise it keeps the
    // value it had.
    EXPECT_EQ(Module().Module(kModuleAddress).capacity, moduleLoggedIn ? 100000 : before);
    EXPECT_TRUE(NewBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Module, CapacityWithoutLoginTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "StillLoggedIn" : "LoggedOut"; });

TEST_F(CapacityTest, LifeValuesWrittenAndShownByTheNextReading) {
    TMainForm* form = StartMonitoring();
    // The life values come with the reading taken on the TSBS tab, so the query runs there and the
    // grid is then read on the monitor tab.
    form->PC_All->SetActivePage(form->TS_TSBS);
    ClickAndWait(form->B_Query);
    form->PC_All->SetActivePage(form->TS_Monitor);
    const sim::Telemetry shown = Module().Module(kModuleAddress).telemetry;
    EXPECT_EQ(Cell(form->SG_Life, 1, 0), std::to_string(shown.soc));
    EXPECT_EQ(Cell(form->SG_Life, 1, 3), std::to_string(shown.totalDiscSoc));

    // The first value is typed into the grid and confirmed with Enter; the other three are set
    // straight into the cells.
    ui_.SelectCell(form->SG_Life, 1, 0);
    ui_.Type("55");
    ui_.PressKey(VK_RETURN);
    form->SG_Life->SetCells(1, 1, "90");
    form->SG_Life->SetCells(1, 2, "300");
    form->SG_Life->SetCells(1, 3, "4000");
    ClickAndWait(form->B_SetLife);
    // Each value is four bytes, low first: 55 is 0x37, 90 is 0x5A, 300 is 0x012C, 4000 is 0x0FA0.
    EXPECT_EQ(Module().Requests().back(),
              Hex("00 00 14 01 13 55 AA 37 00 00 00 5A 00 00 00 2C 01 00 00 A0 0F 00 00 94"));
    EXPECT_EQ(InfoLine(), "    Set Life...  Succeed!");

    // The first cell is overwritten, so its 55 after the next reading must come from the module.
    form->SG_Life->SetCells(1, 0, "1");
    form->PC_All->SetActivePage(form->TS_TSBS);
    ClickAndWait(form->B_Query);
    form->PC_All->SetActivePage(form->TS_Monitor);
    EXPECT_EQ(Cell(form->SG_Life, 1, 0), "55");
    EXPECT_EQ(Cell(form->SG_Life, 1, 1), "90");
    EXPECT_EQ(Cell(form->SG_Life, 1, 2), "300");
    EXPECT_EQ(Cell(form->SG_Life, 1, 3), "4000");
    // Only the value column is edited.
    ui_.SelectCell(form->SG_Life, 2, 1);
    // Selecting the label column leaves editing off, so only the value column takes typing.
    EXPECT_FALSE(form->SG_Life->Options().Contains(goEditing));
}

TEST_F(CapacityTest, LifeAndHistoryWriteRefusals) {
    struct Case {
        const char* what;
        // Member pointers let one table name the button and grid of either write.
        TTeButton* TMainForm::*button;
        TStringGrid* TMainForm::*grid;
        int row;
        const char* text;
        const char* info;  // empty: the conversion error's box
    };
    // 70000 is past 32767, the largest 16-bit signed value; 2147483648 is one past the largest
    // 32-bit signed value.
    const std::vector<Case> cases = {
        {"SOC beyond 16 bits", &TMainForm::B_SetLife, &TMainForm::SG_Life, 0, "70000",
         "    SOC: 70000 is out of range (-32768 to 32767)"},
        {"life cell empty", &TMainForm::B_SetLife, &TMainForm::SG_Life, 2, "", ""},
        {"history beyond 32 bits", &TMainForm::B_SetHistory, &TMainForm::SG_History, 1, "2147483648",
         "    RUN TIME BY THIS TIME: 2147483648 is out of range (-2147483648 to 2147483647)"},
        {"history cell a word", &TMainForm::B_SetHistory, &TMainForm::SG_History, 3, "Idle", ""},
    };
    TMainForm* form = StartMonitoring();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStringGrid* grid = form->*c.grid;
        // All four value cells are valid before the one under test is broken, so the refusal comes
        // from that cell alone.
        for (int row = 0; row < 4; ++row) grid->SetCells(1, row, "1");
        grid->SetCells(1, c.row, c.text);
        Module().ClearRequests();
        // The info line is emptied first, so any text on it comes from this write.
        form->ShowInfo("", kSuccessColor);
        // The run-history group is never shown: its button is pressed as the export would.
        (form->*c.button)->Click();
        ui_.RunUntilIdle();
        EXPECT_TRUE(Module().Requests().empty());
        // An expected info text means a range refusal on the info line; an empty one means the
        // conversion error box.
        if (*c.info) {
            EXPECT_EQ(InfoLine(), c.info);
            EXPECT_EQ(InfoColor(), kFailureColor);
        } else {
            const auto boxes = NewBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].type, mtError);
            EXPECT_NE(boxes[0].text.find("is not a valid integer value"), String::npos);
        }
        boxes_ = ui_.Boxes().size();
    }

    for (TTeButton* button : {form->B_SetLife, form->B_SetHistory}) {
        // The automatic-query refusal is tested while logged in, then the login refusal with the
        // query off, for both writes.
        form->AutoQueryOn = 1;
        button->Click();
        EXPECT_EQ(InfoLine(), "    Please turn off automatic query frist!");
        form->AutoQueryOn = 0;
        form->LoggedIn = 0;
        button->Click();
        EXPECT_EQ(InfoLine(), "    Please login frist!");
        form->LoggedIn = 1;
    }
    ui_.RunUntilIdle();
    EXPECT_TRUE(Module().Requests().empty());
}

TEST_F(CapacityTest, RunHistoryReadAndWritten) {
    TMainForm* form = StartMonitoring();
    // The group stands hidden, as no view shows it; its buttons still work.
    EXPECT_EQ(form->GB_History->GetCaption(), u"历史记录");
    EXPECT_FALSE(form->GB_History->Visible());
    EXPECT_EQ(Cell(form->SG_History, 0, 3), "EXIT REASON BY LAST TIME");
    form->B_GetHistory->Click();
    // DoneRunHistory turns 1 once the run history has been read into the grid.
    ASSERT_TRUE(WaitUntil([&] { return form->DoneRunHistory == 1; }));
    EXPECT_EQ(Module().Requests().back(), BuildRequest(kModuleAddress, CmdGetHistory));
    EXPECT_EQ(Cell(form->SG_History, 1, 0), "52000");
    EXPECT_EQ(Cell(form->SG_History, 1, 2), "37");
    EXPECT_EQ(Cell(form->SG_History, 1, 3), "2");
    EXPECT_EQ(Cell(form->SG_History, 2, 3), "Idle");
    // Column 2 holds the labels and units beside the values.
    EXPECT_EQ(Cell(form->SG_History, 2, 0), "【min】");

    const char* values[] = {"123456", "90", "-2", "255"};
    for (int row = 0; row < 4; ++row) form->SG_History->SetCells(1, row, values[row]);
    const size_t before = Module().Requests().size();
    form->B_SetHistory->Click();
    ASSERT_TRUE(WaitUntil([&] { return Module().Requests().size() > before && LastCommand == 0; }));
    // Four 32-bit values, low first: 123456 is 40 E2 01 00, 90 is 5A 00 00 00, -2 is FE FF FF FF,
    // 255 is FF 00 00 00.
    EXPECT_EQ(Module().Requests().back(),
              Hex("00 00 14 01 0F 55 AA 40 E2 01 00 5A 00 00 00 FE FF FF FF FF 00 00 00 9A"));

    for (int row = 0; row < 4; ++row) form->SG_History->SetCells(1, row, "");
    // The flag is reset, so the wait below sees the new reply and not the one before.
    form->DoneRunHistory = 0;
    form->B_GetHistory->Click();
    ASSERT_TRUE(WaitUntil([&] { return form->DoneRunHistory == 1; }));
    EXPECT_EQ(Cell(form->SG_History, 1, 0), "123456");
    EXPECT_EQ(Cell(form->SG_History, 1, 2), "-2");
    // The text beside the last value follows it: 2 read earlier shows Idle, 255 written now shows
    // Abnormal.
    EXPECT_EQ(Cell(form->SG_History, 2, 3), "Abnormal");
}

}  // namespace
}  // namespace tarvel::testing
