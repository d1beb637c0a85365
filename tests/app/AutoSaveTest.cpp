// The module's own telemetry log end to end against the simulated module:
// the storing window checked against the PC's clock with its suggested
// period, storing started and stopped on the module, the records downloaded
// into their grid and saved as CSV, the grid emptied, the module erased, and
// a download that falls silent ending after 10 s.

#include <fstream>
#include <sstream>

#include "records/AutoTsbs.h"
#include "tests/app/RemoteControlFixture.h"

namespace tarvel::testing {
namespace {

constexpr const char* kStoringOn = "功能已开启，若重新设置时间请先结束此次查询!";
constexpr const char* kDownloaded = "自动保存TSBS记录查询成功!";

class AutoSaveTest : public RemoteControlTest {
protected:
    // Links the form, binds the auto-save handlers and logs in before any test touches the
    // auto-save controls, so every test starts logged in with those handlers in place.
    TMainForm* StartAutoSave() {
        TMainForm* form = StartLinked();
        form->BindAutoTsbsHandlers();
        OpenLoggedIn();
        return form;
    }

    TMainForm::ScheduleSet& Set(int set) { return form_->ScheduleSets[static_cast<size_t>(set)]; }

    // The window: start and end dates `days` from today, times of day as given.
    void SetWindow(int set, int beginDay, const char* beginTime, int endDay, const char* endTime,
                   const char* period) {
        TMainForm::ScheduleSet& s = Set(set);
        // Noon of the chosen day is set, so the date boxes take the day alone and the value sits
        // well away from either midnight.
        s.BeginDate->SetDateTime(Date() + beginDay + 0.5);
        s.EndDate->SetDateTime(Date() + endDay + 0.5);
        // The time boxes hold only the time of day, so the start and end of the window are split
        // across the date and time controls.
        s.BeginTime->SetDateTime(TimeOf(beginTime));
        s.EndTime->SetDateTime(TimeOf(endTime));
        s.Period->SetText(period);
        // The suggestion box is emptied so that each check's suggestion is its own, never one left
        // by the case before.
        s.MinPeriod->SetText("");
    }
    static TDateTime TimeOf(const char* hhmm) {
        // Reads fixed positions 0, 1, 3 and 4 of an "HH:MM" text with no checks: "09:30" becomes 9
        // h 30 min, so every caller must pass exactly that shape.
        return EncodeTime((hhmm[0] - '0') * 10 + hhmm[1] - '0', (hhmm[3] - '0') * 10 + hhmm[4] - '0', 0, 0);
    }

    // The texts of the boxes the click shows.
    std::vector<String> BoxesOf(TControl* control) {
        // Boxes only ever append, so the count before the click marks where this click's boxes
        // begin.
        const size_t before = ui_.Boxes().size();
        ui_.Click(control);
        std::vector<String> texts;
        for (size_t i = before; i < ui_.Boxes().size(); ++i) texts.push_back(ui_.Boxes()[i].text);
        return texts;
    }

    bool BoxShown(const String& text) {
        for (const TBoxRecord& box : ui_.Boxes())
            if (box.text == text) return true;
        return false;
    }
    size_t BoxCount(const String& text) {
        size_t n = 0;
        // The bool comparison adds 0 or 1, so a text shown twice counts 2.
        for (const TBoxRecord& box : ui_.Boxes()) n += box.text == text;
        return n;
    }

    std::vector<String> Row(int row) {
        std::vector<String> cells;
        // 28 columns matches the grid's column count and the 28 cells each expected row builds.
        for (int c = 0; c < 28; ++c) cells.push_back(ui_.CellText(form_->SG_AutoTSBSData, c, row));
        return cells;
    }

    void Download() {
        // Counting success boxes rather than testing for one lets a second download wait for its
        // own box after an earlier one already showed it.
        const size_t before = BoxCount(kDownloaded);
        // Yes answers the box the download click shows before it asks the module.
        ui_.AnswerNextBox(mrYes);
        ui_.Click(Reveal("GetAutoTSBSData"));
        ASSERT_TRUE(WaitUntil([&] { return BoxCount(kDownloaded) > before; }));
    }
};

struct WindowCase {
    const char* what;
    int beginDay;
    const char* beginTime;
    int endDay;
    const char* endTime;
    const char* period;
    std::vector<String> boxes;
    const char* suggested;
    bool startEnabled;
};

TEST_F(AutoSaveTest, TheWindowCheckSuggestsAPeriodAndOpensTheStart) {
    // The expected suggestions fit the window's minutes divided by 300 and rounded down, with at
    // least 1: 25 h is 1500 min, giving 5; 22 h is 1320, giving 4; 48 h is 2880, giving 9; 299 min
    // gives 1.
    const WindowCase cases[] = {
        {"one day and an hour, period 4",
         1,
         "08:00",
         2,
         "09:00",
         "4",
         {"请参考建议查询周期后重新设置!"},
         "5",
         false},
        {"one day and an hour, period 5", 1, "08:00", 2, "09:00", "5", {}, "5", true},
        {"under 300 minutes", 1, "08:00", 1, "12:59", "1", {}, "1", true},
        {"end time earlier on a later date", 1, "10:00", 2, "08:00", "4", {}, "4", true},
        {"start yesterday, still checked on",
         -1,
         "08:00",
         1,
         "08:00",
         "1",
         {"起始日期应不小于系统当前日期!", "请参考建议查询周期后重新设置!"},
         "9",
         false},
        {"start at midnight today",
         0,
         "00:00",
         1,
         "00:00",
         "4",
         {"起始时间必须大于系统当前时间!"},
         "4",
         false},
        {"start after end", 2, "08:00", 1, "08:00", "4", {"起始日期必须不大于结束日期!"}, "4", false},
        {"start after end on one day",
         1,
         "09:00",
         1,
         "08:00",
         "1",
         {"起始时间必须小于结束时间!"},
         "1",
         false},
        {"no period", 1, "08:00", 2, "09:00", "", {"请输入查询周期!"}, "", false},
    };
    StartAutoSave();
    for (int set : {0, 1}) {
        TControl* check = Reveal(set == 0 ? "settime" : "settime1");
        // The check opens only after the module's function check, so it is enabled by hand here to
        // run it alone.
        check->SetEnabled(true);
        for (const WindowCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in set " + std::to_string(set));
            SetWindow(set, c.beginDay, c.beginTime, c.endDay, c.endTime, c.period);
            // Closing the start before each check means an open start afterwards can come only
            // from this check.
            Set(set).Begin->SetEnabled(false);
            EXPECT_EQ(BoxesOf(check), c.boxes);
            EXPECT_EQ(Set(set).MinPeriod->Text(), c.suggested);
            EXPECT_EQ(Set(set).Begin->Enabled(), c.startEnabled);
            // The other set's start was never opened, so finding it shut shows a check in one set
            // leaves the other alone.
            EXPECT_FALSE(Set(1 - set).Begin->Enabled());  // each set checks its own
        }
    }
}

TEST_F(AutoSaveTest, AMalformedPeriodIsAConversionErrorThatSendsNothing) {
    StartAutoSave();
    TControl* check = Reveal("settime");
    check->SetEnabled(true);
    // "5x" is no integer, so the check stops at the conversion and shows its error box instead of
    // a suggestion.
    SetWindow(0, 1, "08:00", 2, "09:00", "5x");
    const std::vector<String> boxes = BoxesOf(check);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("'5x' is not a valid integer value"), String::npos) << boxes[0];
    EXPECT_FALSE(Set(0).Begin->Enabled());

    // Start: a period that is no integer is the same conversion error; one
    // beyond 16 bits is refused on the info line.
    for (int set : {0, 1}) {
        SetWindow(set, 1, "08:00", 2, "09:00", "5x");
        TControl* begin = Reveal(set == 0 ? "Begingetsbs" : "Begingetsbs1");
        begin->SetEnabled(true);
        // The info line is emptied so any text on it afterwards comes from this click.
        form_->L_Info->SetCaption("");
        const std::vector<String> start = BoxesOf(begin);
        ASSERT_EQ(start.size(), 1u) << set;
        EXPECT_NE(start[0].find("'5x' is not a valid integer value"), String::npos) << start[0];
        // The conversion error is an error box, and the info line stays empty, so nothing else
        // reports it.
        EXPECT_EQ(ui_.Boxes().back().type, mtError);
        EXPECT_EQ(InfoLine(), "") << set;
    }
    // 65536 is one past 65535, the largest 16-bit value, so it parses as an integer but cannot go
    // into the request.
    SetWindow(0, 1, "08:00", 2, "09:00", "65536");
    form_->L_Info->SetCaption("");
    EXPECT_TRUE(BoxesOf(Reveal("Begingetsbs")).empty());
    EXPECT_EQ(InfoColor(), kFailureColor);
    EXPECT_FALSE(InfoLine().empty());
    // The refused start sends nothing to the module.
    EXPECT_TRUE(ReceivedAfterPause().empty());
}

TEST_F(AutoSaveTest, TheModuleStartsAndStopsStoringOnTheCheckedWindow) {
    StartAutoSave();
    // Before any check of the module only the state button is open in either set.
    for (const TMainForm::ScheduleSet& s : form_->ScheduleSets) {
        EXPECT_TRUE(s.State->Enabled());
        EXPECT_FALSE(s.Check->Enabled());
        EXPECT_FALSE(s.Begin->Enabled());
        EXPECT_FALSE(s.End->Enabled());
    }
    // Not storing: the check and the stop open in both sets.
    EXPECT_EQ(ClickAndAwait("Checkfunction1"), std::vector<Bytes>{BuildRequest(0, CmdCheckFunction)});
    for (const TMainForm::ScheduleSet& s : form_->ScheduleSets) {
        EXPECT_TRUE(s.Check->Enabled());
        EXPECT_TRUE(s.End->Enabled());
        EXPECT_FALSE(s.Begin->Enabled());
    }

    // The window runs from tomorrow 08:00 to the day after at 09:30, period 5, and the check must
    // open set 1's start before the start is clicked.
    SetWindow(1, 1, "08:00", 2, "09:30", "5");
    ui_.Click(Reveal("settime1"));
    ASSERT_TRUE(Set(1).Begin->Enabled());
    ClickAndAwait("Begingetsbs1");
    ASSERT_TRUE(WaitUntil([&] { return BoxShown("开启自动查询TSBS参数功能!"); }));
    const DateParts begin = DecodeDateTime(Date() + 1), end = DecodeDateTime(Date() + 2);
    // The 18 bytes: for each end, the year low byte first, then the month, a zero byte, the day,
    // the hour, the minute and a zero byte; the period follows as two bytes, low first, so period
    // 5 is 5, 0.
    const Bytes schedule{static_cast<uint8_t>(begin.year & 0xFF),
                         static_cast<uint8_t>(begin.year >> 8),
                         static_cast<uint8_t>(begin.month),
                         0,
                         static_cast<uint8_t>(begin.day),
                         8,
                         0,
                         0,
                         static_cast<uint8_t>(end.year & 0xFF),
                         static_cast<uint8_t>(end.year >> 8),
                         static_cast<uint8_t>(end.month),
                         0,
                         static_cast<uint8_t>(end.day),
                         9,
                         30,
                         0,
                         5,
                         0};
    const sim::ModuleState module = Module().Module(kModuleAddress);
    EXPECT_TRUE(module.autoTsbsOn);
    EXPECT_EQ(module.autoTsbsSchedule, schedule);
    // The form keeps the same bytes it sent, so its copy can be compared with the module's.
    EXPECT_EQ(Bytes(form_->AutoTsbsSchedule.begin(), form_->AutoTsbsSchedule.end()), schedule);
    EXPECT_FALSE(Set(1).Check->Enabled());
    // LastCommand 0 means no request is left waiting for an answer.
    EXPECT_EQ(LastCommand, 0);

    // Storing: only the stop stays open, in both sets.
    ClickAndAwait("Checkfunction");
    // Checking a storing module shows the storing box and leaves only the stop open.
    ASSERT_TRUE(WaitUntil([&] { return BoxShown(kStoringOn); }));
    for (const TMainForm::ScheduleSet& s : form_->ScheduleSets) {
        EXPECT_FALSE(s.Check->Enabled());
        EXPECT_FALSE(s.Begin->Enabled());
        EXPECT_TRUE(s.End->Enabled());
    }

    // The stop sends one request addressed 0, whichever set's stop is pressed.
    EXPECT_EQ(ClickAndAwait("Endgetsbs"), std::vector<Bytes>{BuildRequest(0, CmdEndGetSbs)});
    ASSERT_TRUE(WaitUntil([&] { return BoxShown("关闭自动查询TSBS参数功能!"); }));
    EXPECT_FALSE(Module().Module(kModuleAddress).autoTsbsOn);
    // Only set 0, whose stop was pressed, gets its check and start opened again; set 1's start
    // stays shut.
    EXPECT_TRUE(Set(0).Begin->Enabled());
    EXPECT_TRUE(Set(0).Check->Enabled());
    EXPECT_FALSE(Set(1).Begin->Enabled());
}

TEST_F(AutoSaveTest, StartAndStopAreRefusedWhileTheAutomaticQueryRunsOrLoggedOut) {
    TMainForm* form = StartAutoSave();
    SetWindow(0, 1, "08:00", 2, "09:00", "5");
    for (const char* button : {"Begingetsbs", "Endgetsbs"}) {
        TControl* control = Reveal(button);
        control->SetEnabled(true);
        // The automatic query is turned on while logged in, so the refusal seen comes from the
        // query test alone.
        form->AutoQueryOn = 1;
        form->L_Info->SetCaption("");
        ui_.Click(control);
        EXPECT_EQ(InfoLine(), "    请先关闭自动查询！") << button;
        EXPECT_EQ(InfoColor(), kFailureColor);
        form->AutoQueryOn = 0;
        // With the query off and logged out, the second click shows the login refusal.
        form->LoggedIn = 0;
        form->L_Info->SetCaption("");
        ui_.Click(control);
        EXPECT_EQ(InfoLine(), "    Please login frist!") << button;
        form->LoggedIn = 1;
    }
    // Neither refusal sends anything to the module.
    EXPECT_TRUE(ReceivedAfterPause().empty());
}

TEST_F(AutoSaveTest, TheRecordsComeIntoTheGridAndGoToANewCsvFile) {
    // Seven records on the module give a grid of eight rows: the title row and one row per record.
    Module().UpdateModule(kModuleAddress, [](sim::ModuleState& m) { m.records.telemetry = 7; });
    StartAutoSave();
    Download();
    EXPECT_EQ(BoxCount(kDownloaded), 1u);
    EXPECT_EQ(form_->SG_AutoTSBSData->RowCount(), 8);
    // After a finished download the get, erase, empty and save buttons are all open.
    for (TTeButton* button : {form_->GetAutoTSBSData, form_->ClearAutoTSBSData, form_->ClearTSBSlookData,
                              form_->SaveAutoTSBSData})
        EXPECT_TRUE(button->Enabled()) << button->Name();

    // Record n of the module: 2024-01-01 08:(5n):00, its telemetry with the current less 10n mA.
    const sim::Telemetry t = Module().Module(kModuleAddress).telemetry;
    auto expected = [&](int n) {
        // Seven fixed cells, five temperatures and the cell voltages make the 28 columns; only
        // record 1 carries alarm text.
        std::vector<String> cells{std::to_string(n),
                                  "2024-1-1 8:" + std::to_string(5 * n) + ":0 ",
                                  "STATUS_DIS",
                                  std::to_string(t.current - 10 * n),
                                  std::to_string(t.batt + n),
                                  std::to_string(80000 - 100 * n),
                                  n == 1 ? "Pack过压保护   充电过流保护  电压传感器故障  " : ""};
        for (int i = 0; i < 5; ++i) cells.push_back(std::to_string(t.temps[static_cast<size_t>(i)]));
        for (uint16_t cell : t.cells) cells.push_back(std::to_string(cell));
        return cells;
    };
    EXPECT_EQ(Row(1), expected(1));
    EXPECT_EQ(Row(5), expected(5));
    EXPECT_EQ(Row(6), expected(6));
    EXPECT_EQ(Row(7), expected(7));
    // Row 0 is the grid's title row, and the download writes no cell of it.
    EXPECT_EQ(Row(0), std::vector<String>(28, ""));  // the title row stays empty

    // The dialog is answered with this path, so the save writes into the test folder.
    const std::string path = folder_.File("records.csv");
    ui_.ChooseNextFile(path);
    ui_.Click(Reveal("SaveAutoTSBSData"));
    const TFileRequest& dialog = ui_.Dialogs().Files().back().request;
    EXPECT_EQ(dialog.title, "保存自动保存TSBS记录至");
    EXPECT_EQ(dialog.filter, "自动保存TSBS记录(*.csv)|*.csv");
    EXPECT_TRUE(dialog.fileName.ends_with("_自动保存TSBS记录.csv")) << dialog.fileName;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The CSV is a title line, then one line per record, every cell followed by a comma and every
    // line ended by CRLF.
    std::string lines =
        "  序号,  记录时间  ,  "
        "模式,电流,总电压,容量,告警类型,环境温度,电池温度1,电池温度2,电池温度3,电池温度4,"
        "电  压1,电  压2,电  压3,电  压4,电  压5,电  压6,电压7,电  压8,电压9,电  压10,电  压11,电  压12,电  "
        "压13,"
        "电  压14,电  压15,电  压16,\r\n";
    for (int n = 1; n <= 7; ++n) {
        for (const String& cell : expected(n)) lines += cell + ",";
        lines += "\r\n";
    }
    EXPECT_EQ(text.str(), lines);

    // The dialog is asked to prompt before overwriting, which the next save relies on.
    EXPECT_TRUE(dialog.options.Contains(ofOverwritePrompt));

    // A file that is there is replaced once the dialog has asked: the title line alone now.
    ui_.Click(Reveal("ClearTSBSlookData"));
    ui_.ChooseNextFile(path);
    // Yes answers the overwrite prompt that the chosen existing file brings.
    ui_.AnswerNextBox(mrYes);
    ui_.Click(Reveal("SaveAutoTSBSData"));
    std::ifstream again(path, std::ios::binary);
    std::stringstream second;
    second << again.rdbuf();
    // The replaced file holds the title line up to and including its first CRLF, and nothing of
    // the seven rows before.
    EXPECT_EQ(second.str(), lines.substr(0, lines.find("\r\n") + 2));

    // A file that cannot be made says so, then that it cannot take the rows.
    ui_.ChooseNextFile(folder_.File("no-such-folder/records.csv"));
    // A path in a missing folder gives two boxes, first that the file cannot be made and then that
    // it cannot be opened.
    EXPECT_EQ(BoxesOf(Reveal("SaveAutoTSBSData")),
              (std::vector<String>{"创建自动保存TSBS记录文件出错!", "打开自动保存TSBS记录文件出错!"}));
}

// The storing module's state is told in a plain message box, as the
// dispatcher's messages are.
TEST_F(AutoSaveTest, AStoringModuleIsToldInAPlainMessageBox) {
    // The module already stores before the form starts, so the very first check reports it.
    Module().UpdateModule(kModuleAddress, [](sim::ModuleState& m) { m.autoTsbsOn = true; });
    StartAutoSave();
    ClickAndAwait("Checkfunction");
    ASSERT_TRUE(WaitUntil([&] { return BoxShown(kStoringOn); }));
    const TBoxRecord& box = ui_.Boxes().back();
    EXPECT_EQ(box.text, kStoringOn);
    EXPECT_EQ(box.type, mtCustom);
    EXPECT_EQ(box.buttons, TMsgDlgButtons{mbOK});
}

// The records' file that cannot be made is an error; the others of the
// record saves are plain boxes.
TEST_F(AutoSaveTest, ARecordsFileThatCannotBeMadeShowsAnErrorBox) {
    StartAutoSave();
    const size_t before = ui_.Boxes().size();
    ui_.ChooseNextFile(folder_.File("no-such-folder/records.csv"));
    ui_.Click(Reveal("SaveAutoTSBSData"));
    // Exactly two boxes follow: the creation error, then the plain open failure.
    ASSERT_EQ(ui_.Boxes().size(), before + 2);
    const TBoxRecord& made = ui_.Boxes()[before];
    EXPECT_EQ(made.text, "创建自动保存TSBS记录文件出错!");
    EXPECT_EQ(made.type, mtError);
    EXPECT_EQ(made.buttons, TMsgDlgButtons{mbOK});
    EXPECT_EQ(ui_.Boxes()[before + 1].type, mtCustom);
}

TEST_F(AutoSaveTest, ANewDownloadEmptiesTheRowsOfTheLastOne) {
    Module().UpdateModule(kModuleAddress, [](sim::ModuleState& m) { m.records.telemetry = 7; });
    StartAutoSave();
    Download();
    // The module now holds three: rows 4 to 7 of the last download must not be saved with them.
    Module().UpdateModule(kModuleAddress, [](sim::ModuleState& m) { m.records.telemetry = 3; });
    Download();
    // The grid shrinks to title plus three rows.
    EXPECT_EQ(form_->SG_AutoTSBSData->RowCount(), 4);
    // Growing the grid again shows whether rows 4 to 7 were emptied or only cut off from view.
    form_->SG_AutoTSBSData->SetRowCount(8);
    EXPECT_EQ(Row(3)[0], "3");
    // Checks rows 4 and 7, the first and last of those left from the earlier download.
    for (int row : {4, 7}) EXPECT_EQ(Row(row), std::vector<String>(28, "")) << row;
}

TEST_F(AutoSaveTest, EmptyingTheGridClearsEveryRowAndErasingAsksFirst) {
    StartAutoSave();
    TStringGrid* grid = form_->SG_AutoTSBSData;
    // The fresh grid has 300 rows of 28 columns.
    ASSERT_EQ(grid->RowCount(), 300);
    ASSERT_EQ(grid->ColCount(), 28);
    // The last cell of the grid and the first record cell are marked, so both ends of the clearing
    // are checked.
    grid->SetCells(27, 299, "3301");
    grid->SetCells(0, 1, "1");
    // Get is closed first, so finding it open shows that emptying the grid reopens it.
    form_->GetAutoTSBSData->SetEnabled(false);
    ui_.Click(Reveal("ClearTSBSlookData"));
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_TRUE(form_->GetAutoTSBSData->Enabled());
    // Growing the grid back to 300 rows shows that cells were blanked, not just hidden by the
    // shrink.
    grid->SetRowCount(300);
    EXPECT_EQ(grid->Cells(27, 299), "");
    EXPECT_EQ(grid->Cells(0, 1), "");

    // No to the erase prompt sends nothing and keeps all 300 rows.
    ui_.AnswerNextBox(mrNo);
    ui_.Click(Reveal("ClearAutoTSBSData"));
    EXPECT_EQ(ui_.Boxes().back().text, "将清空存储器中所有自动保存的TSBS数据，请检测是否已保存所需数据!");
    EXPECT_TRUE(ReceivedAfterPause().empty());
    EXPECT_EQ(grid->RowCount(), 300);

    // Refused for want of a login: the rows on screen stay.
    form_->LoggedIn = 0;
    // Even with Yes given, the missing login stops the erase before any request goes out.
    ui_.AnswerNextBox(mrYes);
    ui_.Click(Reveal("ClearAutoTSBSData"));
    EXPECT_TRUE(ReceivedAfterPause().empty());
    EXPECT_EQ(grid->RowCount(), 300);

    form_->LoggedIn = 1;
    ui_.AnswerNextBox(mrYes);
    // Logged in and answered Yes, one erase request goes out, addressed 0, and the grid empties
    // down to its title row.
    EXPECT_EQ(ClickAndAwait("ClearAutoTSBSData"), std::vector<Bytes>{BuildRequest(0, CmdClearAutoTsbsData)});
    EXPECT_EQ(grid->RowCount(), 1);
}

TEST_F(AutoSaveTest, ADownloadSilentFor10SecondsFailsAndFreesTheButtons) {
    StartAutoSave();
    // The first of two batches comes, the second never does.
    Bytes data{7, 0, 5, 0, 5, 0, 0, 0};
    data.resize(388, 0);
    Receive(Reply(kModuleAddress, 0xA1, 0, data));
    ui_.RunUntilIdle();
    // The batch sizes the grid and fills its rows, but the download is still running, so get and
    // save stay closed.
    EXPECT_EQ(form_->SG_AutoTSBSData->RowCount(), 8);
    EXPECT_EQ(ui_.CellText(form_->SG_AutoTSBSData, 0, 5), "5");
    EXPECT_FALSE(form_->GetAutoTSBSData->Enabled());
    EXPECT_FALSE(form_->SaveAutoTSBSData->Enabled());

    // 9.9 s after the batch is still under 10 s, so nothing is given up yet.
    ui_.AdvanceClock(9900);
    EXPECT_FALSE(form_->GetAutoTSBSData->Enabled());
    // 200 ms more reaches 10.1 s, past the 10 s limit: the download fails on the info line and
    // frees the buttons.
    ui_.AdvanceClock(200);
    EXPECT_EQ(InfoColor(), kFailureColor);
    EXPECT_NE(InfoLine().find("自动保存TSBS记录"), String::npos) << InfoLine();
    for (TTeButton* button : {form_->GetAutoTSBSData, form_->ClearAutoTSBSData, form_->ClearTSBSlookData,
                              form_->SaveAutoTSBSData})
        EXPECT_TRUE(button->Enabled()) << button->Name();
    // No success box is shown for the unfinished download.
    EXPECT_FALSE(BoxShown(kDownloaded));
}

}  // namespace
}  // namespace tarvel::testing
