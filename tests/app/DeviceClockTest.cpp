// The module's clock end to end: the seven edits written as the 8-byte
// DeviceTime the simulated module receives, read back into the edits, and
// taken from the PC's clock with the week-day counted from Monday 1.

#include <chrono>

#include "tests/app/RemoteControlFixture.h"

namespace tarvel::testing {
namespace {

using DeviceClockTest = RemoteControlTest;

// Collects the edits' texts in the order SysDateEdits holds them, which the tests compare against
// year, month, day, hour, minute, second, week-day.
std::vector<String> EditTexts(const TMainForm& form) {
    std::vector<String> texts;
    for (TTeEdit* edit : form.SysDateEdits) texts.push_back(edit->Text());
    return texts;
}

// Year, month, day, hour, minute, second, week-day: the order of the edits.
void SetEdits(TMainForm& form, const std::array<const char*, 7>& texts) {
    // Writes texts[i] into edit i, so the array's order must match SysDateEdits; an empty string
    // leaves that edit blank.
    for (size_t i = 0; i < texts.size(); ++i) form.SysDateEdits[i]->SetText(texts[i]);
}

TEST_F(DeviceClockTest, TheEditsSetTheModulesClockAndReadItBack) {
    TMainForm* form = StartLoggedIn();
    // 2018-11-05 09:03:07, a Monday.
    SetEdits(*form, {"2018", "11", "5", "9", "3", "7", "1"});
    // The whole request expected on the wire; the check below takes its eight bytes between a
    // seven-byte head and a one-byte tail as what the module must now hold as its clock.
    const Bytes sent{0x00, 0x00, 0x0C, 0x01, 0x20, 0x55, 0xAA, 0xE2,
                     0x07, 0x0B, 0x01, 0x05, 0x09, 0x03, 0x07, 0x39};
    EXPECT_EQ(ClickAndAwait("SysDate_Set"), std::vector<Bytes>{sent});
    EXPECT_EQ(Module().Module(kModuleAddress).clock, Bytes(sent.begin() + 7, sent.end() - 1));
    EXPECT_EQ(LastCommand, 0);

    // Blanking every edit first means the texts checked after the read can only have come from the
    // module's reply.
    SetEdits(*form, {"", "", "", "", "", "", ""});
    // The read sends exactly one request, built for address 0 with CmdGetSysDate.
    EXPECT_EQ(ClickAndAwait("Sysdate_Get"), std::vector<Bytes>{BuildRequest(0, CmdGetSysDate)});
    EXPECT_EQ(EditTexts(*form), (std::vector<String>{"2018", "11", "5", "9", "3", "7", "1"}));
}

TEST_F(DeviceClockTest, ThePcsTimeGoesOutWithItsIsoWeekDay) {
    TMainForm* form = StartLoggedIn();
    // GetNowDate fills the edits from the PC's clock; their texts are kept before the set so the
    // stored bytes can be checked against them.
    ui_.Click(Reveal("GetNowDate"));
    const std::vector<String> texts = EditTexts(*form);
    ClickAndAwait("SysDate_Set");

    const Bytes clock = Module().Module(kModuleAddress).clock;
    ASSERT_EQ(clock.size(), 8u);
    // The year is read low byte first: 2024 would arrive as 0xE8 then 0x07.
    const int year = clock[0] | clock[1] << 8;
    EXPECT_EQ(std::to_string(year), texts[0]);
    EXPECT_EQ(std::to_string(clock[2]), texts[1]);
    EXPECT_EQ(std::to_string(clock[4]), texts[2]);
    // In the clock the week-day sits in byte 3, before the day in byte 4, while the edits hold it
    // last, at index 6.
    EXPECT_EQ(std::to_string(clock[3]), texts[6]);
    namespace c = std::chrono;
    const c::year_month_day date{c::year{year}, c::month{clock[2]}, c::day{clock[4]}};
    ASSERT_TRUE(date.ok());
    // iso_encoding counts Monday 1 to Sunday 7, so a Sunday must arrive as 7, never 0.
    EXPECT_EQ(clock[3], c::weekday{c::sys_days{date}}.iso_encoding());  // Monday 1 .. Sunday 7
    // The PC's date, unless the test ran across midnight.
    const DateParts today = DecodeDateTime(Now());
    const bool sameDay = today.year == year && today.month == clock[2] && today.day == clock[4];
    // If Now() is read after midnight and the set ran before it, the stored date is yesterday;
    // either date passes.
    const bool dayBefore = c::sys_days{date} + c::days{1} ==
                           c::sys_days{c::year{today.year} / c::month(today.month) / c::day(today.day)};
    EXPECT_TRUE(sameDay || dayBefore) << texts[0] << "-" << texts[1] << "-" << texts[2];
}

TEST_F(DeviceClockTest, AWeekDayOfZeroIsShownAsItCame) {
    TMainForm* form = StartLoggedIn();
    // A week-day byte of 0 lies outside Monday 1 .. Sunday 7, and the read must still put it into
    // its edit unchanged, as "0".
    Module().UpdateModule(kModuleAddress,
                          [](sim::ModuleState& m) { m.clock = {0xE9, 0x07, 3, 0, 30, 23, 59, 58}; });
    ClickAndAwait("Sysdate_Get");
    EXPECT_EQ(EditTexts(*form), (std::vector<String>{"2025", "3", "30", "23", "59", "58", "0"}));
}

struct ClockRefusal {
    std::array<const char*, 7> edits;
    const char* box;   // the conversion error's box, when an edit holds no integer
    const char* line;  // else the start of the info line, naming the edit by its caption
};

TEST_F(DeviceClockTest, EditsThatAreNoFieldValueSendNothing) {
    // The first three cases hold no integer and raise an error box naming the edit's caption; the
    // last three parse but are no valid field value and go to the info line instead.
    const ClockRefusal cases[] = {
        {{"2018", "abc", "5", "9", "3", "7", "1"}, "月: 'abc' is not a valid integer value.", nullptr},
        {{"2018", "11", "5", "9", "3", "7", ""},
         "星           期: '' is not a valid integer value.",
         nullptr},
        {{"2018", "11", "5", "9.5", "3", "7", "1"}, "时: '9.5' is not a valid integer value.", nullptr},
        {{"2018", "300", "5", "9", "3", "7", "1"}, nullptr, "    月: 300"},
        {{"70000", "11", "5", "9", "3", "7", "1"}, nullptr, "    年: 70000"},
        {{"2018", "11", "5", "9", "3", "-1", "1"}, nullptr, "    秒: -1"},
    };
    TMainForm* form = StartLoggedIn();
    for (const ClockRefusal& c : cases) {
        SCOPED_TRACE(c.box ? c.box : c.line);
        SetEdits(*form, c.edits);
        // Clearing the info line lets each case's check see only its own message.
        form->L_Info->SetCaption("");
        const size_t boxes = ui_.Boxes().size();
        ui_.Click(Reveal("SysDate_Set"));
        if (c.box) {
            ASSERT_EQ(ui_.Boxes().size(), boxes + 1);
            EXPECT_EQ(ui_.Boxes().back().type, mtError);
            EXPECT_EQ(ui_.Boxes().back().text, c.box);
            EXPECT_EQ(InfoLine(), "");
        } else {
            EXPECT_EQ(ui_.Boxes().size(), boxes);
            EXPECT_TRUE(InfoLine().starts_with(c.line)) << InfoLine();
            EXPECT_EQ(InfoColor(), kFailureColor);
        }
    }
    // No case, whichever way it was refused, sent anything to the module.
    EXPECT_TRUE(ReceivedAfterPause().empty());
}

TEST_F(DeviceClockTest, LoggedOutTheClockIsNeitherSetNorRead) {
    // The port is open but no login has happened, so both buttons must stop at the login check.
    TMainForm* form = StartBound();
    ASSERT_TRUE(form->OpenPort());
    SetEdits(*form, {"2018", "11", "5", "9", "3", "7", "1"});
    for (const char* button : {"SysDate_Set", "Sysdate_Get"}) {
        form->L_Info->SetCaption("");
        ui_.Click(Reveal(button));
        EXPECT_EQ(InfoLine(), "    Please login frist!") << button;
    }
    EXPECT_TRUE(ReceivedAfterPause().empty());
}

}  // namespace
}  // namespace tarvel::testing
