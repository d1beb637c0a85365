// The main window's controls as its form makes them, before anything is
// done: the captions the form keeps, the texts it gives its edits, and the
// controls it hides.

#include <fstream>

#include "tests/app/MainWindowFixture.h"

namespace tarvel::testing {
namespace {

using FormStateTest = MainWindowTest;

// Controls of features no view offers, which the form itself hides (not
// only their sheet).
TEST_F(FormStateTest, TheControlsTheFormHidesStartHidden) {
    TMainForm* form = Start();
    for (const char* name :
         {"Bat_Cell_All", "Bat_Cell_Cancel",   "TeGroupBox12",  "SetSolveBox",      "B_WriteBMS",
          "GroupBox2",    "TeButton11",        "TeGroupBox14",  "TeGroupBox38",     "TeGroupBox25",
          "GB_History",   "TeEffectGroupBox6", "HAD_TimeQuery", "PB_SOC",           "L_SOC",
          "Label46",      "Label47",           "Label53",       "CB_AutoSaveClear", "E_AutoSaveClear"})
        EXPECT_FALSE(ui_.Find(form, name)->Visible()) << name;
}

TEST_F(FormStateTest, HiddenGroupsKeepTheFormsCaptions) {
    TMainForm* form = Start();
    const std::pair<TTeGroupBox*, const char16_t*> cases[] = {
        {form->TeGroupBox25, u""},  // the work mode's group is untitled
        {form->GB_History, u"历史记录"},
        {form->TeGroupBox33, u"并联单模块设置"},
        {form->TeEffectGroupBox6, u"设置在线自动查询"},
        {form->HAD_TimeQuery, u"时间段历史记录查询"},
    };
    for (const auto& [group, caption] : cases) EXPECT_EQ(group->GetCaption(), caption) << group->Name();
}

// Only the variants "3U" and "BMS" read the limits of the automatic check.
TEST_F(FormStateTest, AnUnknownVariantLeavesTheAutoCheckLimitsAtTheFormsTexts) {
    std::ofstream(folder_.File("Version.dat"), std::ios::binary).put('\x02');
    TMainForm* form = Start();
    std::vector<String> shown;
    for (TTeEdit* edit : form->AutoCheckEdits) shown.push_back(ui_.Text(edit));
    EXPECT_EQ(shown, (std::vector<String>{"50", "6", "1000", "100", "30000", "-40000"}));
}

// The device's own telemetry log: two sets of schedule buttons on tabs no
// view shows. Only the state queries are open at start; coming back to the
// user view closes the first set's other three again.
TEST_F(FormStateTest, TheSchedulesOpenOnlyTheirStateQueriesAndTheUserViewClosesTheFirstSetAgain) {
    TMainForm* form = Start();
    for (const TMainForm::ScheduleSet& s : form->ScheduleSets) {
        EXPECT_TRUE(ui_.Enabled(s.State)) << s.State->Name();
        for (TTeButton* button : {s.Check, s.Begin, s.End})
            EXPECT_FALSE(ui_.Enabled(button)) << button->Name();
    }
    // As the replies and the window checks open them.
    for (const TMainForm::ScheduleSet& s : form->ScheduleSets)
        for (TTeButton* button : {s.Check, s.State, s.Begin, s.End}) button->SetEnabled(true);
    for (int i = 0; i < 2; ++i) {
        ui_.AnswerNextInput(String("7309"));
        ui_.PressKey('C', TShiftState{ssCtrl, ssAlt});
    }
    ASSERT_EQ(form->EngineeringEdition, 0);
    const TMainForm::ScheduleSet& first = form->ScheduleSets[0];
    EXPECT_TRUE(ui_.Enabled(first.State));
    for (TTeButton* button : {first.Check, first.Begin, first.End})
        EXPECT_FALSE(ui_.Enabled(button)) << button->Name();
    const TMainForm::ScheduleSet& second = form->ScheduleSets[1];
    for (TTeButton* button : {second.Check, second.State, second.Begin, second.End})
        EXPECT_TRUE(ui_.Enabled(button)) << button->Name();
}

}  // namespace
}  // namespace tarvel::testing
