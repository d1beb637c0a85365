// The telemetry query end to end: login, "Execute" on the telemetry page,
// the simulated module's reply in the grid, the lamps and the gauge, and the
// reading in the CSV file and the database.

#include <algorithm>

#include "records/ReadingDatabase.h"
#include "telemetry/StatusWords.h"
#include "tests/app/LinkFixture.h"

namespace tarvel::testing {
namespace {

using TelemetryQueryTest = LinkTest;

TEST_F(TelemetryQueryTest, AQueryShowsAndStoresTheModulesReading) {
    // The readings' CSV file and database are read from this DataAccess folder further down. The
    // folder is made before the window starts.
    std::filesystem::create_directories(folder_.Path() / "DataAccess");
    TMainForm* form = StartLinked();
    // The module's telemetry is set before the port opens, so that the first reply carries it. It
    // sets alarm bit 2, battery state 1 and a charge of 64. The checks below expect these as lamp
    // S_Alarm3, the charging lamp and a gauge at 64.
    Module().UpdateModule(kModuleAddress, [](sim::ModuleState& m) {
        m.telemetry.alarm = 1u << 2;
        m.telemetry.battState = 1;
        m.telemetry.soc = 64;
    });
    ASSERT_TRUE(form->OpenPort());
    form->TB_LOG->Click();
    ASSERT_TRUE(WaitUntil([&] { return form->LoggedIn == 1; }));

    form->PC_All->SetActivePage(form->TS_TSBS);
    ui_.Click(form->B_Query);
    ASSERT_TRUE(WaitUntil([&] { return form->DoneTsbs == 1; }));
    EXPECT_EQ(Module().Requests().back(), BuildRequest(kModuleAddress, CmdQuerySbs));

    const sim::Telemetry sent = Module().Module(kModuleAddress).telemetry;
    EXPECT_EQ(ui_.CellText(form->SG_TSBS, 1, 0), std::to_string(sent.pack));
    EXPECT_EQ(ui_.CellText(form->SG_TSBS, 1, 18), std::to_string(sent.current));
    EXPECT_EQ(ui_.CellText(form->SG_TSBS, 4, 9), "4");
    EXPECT_EQ(ui_.Find<TShape>(form, "S_Alarm3")->Brush()->Color(), StatusColour::Alarm);
    EXPECT_EQ(ui_.Find<TShape>(form, "S_ChgStatus")->Brush()->Color(), StatusColour::Charging);
    EXPECT_EQ(form->TSBS_BatRunState->BackColor(), StatusColour::Alarm);
    EXPECT_EQ(form->TSBS_BatRunState->Progress(), 64);
    EXPECT_EQ(InfoLine(), "    Query SBS data...  Succeed!");

    // The stored readings are drained before the CSV file and the database are read, so that both
    // already hold this reading.
    DrainReadings();
    const String csv = ReadFileText(AppPath("DataAccess/NoModule.csv"));
    // The line is looked for after a CRLF, so it must start a line. It holds the text of cell (4,
    // 18), a comma, the pack value and another comma.
    EXPECT_NE(csv.find("\r\n" + ui_.CellText(form->SG_TSBS, 4, 18) + "," + std::to_string(sent.pack) + ","),
              String::npos)
        << csv;
    ReadingDatabase db(AppPath("DataAccess/Data.db"));
    // This is a lambda, so each call selects anew. The range of days is wide enough to take any
    // date the reading carries.
    const auto rows = [&] {
        return db.SelectDays(ReadingTable::NoModule, "2000-01-01", "2999-12-31", std::nullopt, "").rows;
    };
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0][1], std::to_string(sent.pack));

    // The next reading adds one line and one row, no more.
    const auto lines = [](const String& text) { return std::count(text.begin(), text.end(), '\n'); };
    const auto csvLines = lines(csv);
    // The flag is cleared so that the wait below ends only on the second reply, not on the flag
    // the first one left set.
    form->DoneTsbs = 0;
    ui_.Click(form->B_Query);
    ASSERT_TRUE(WaitUntil([&] { return form->DoneTsbs == 1; }));
    // The pack is read from the module again, since the second reply may carry another value than
    // the first.
    const String pack = std::to_string(Module().Module(kModuleAddress).telemetry.pack);
    EXPECT_EQ(ui_.CellText(form->SG_TSBS, 1, 0), pack);
    DrainReadings();
    EXPECT_EQ(lines(ReadFileText(AppPath("DataAccess/NoModule.csv"))), csvLines + 1);
    const auto after = rows();
    ASSERT_EQ(after.size(), 2u);
    // Either row may be the new one, since the order of the selected rows is not relied on.
    EXPECT_TRUE(after[0][1] == pack || after[1][1] == pack);
}

}  // namespace
}  // namespace tarvel::testing
