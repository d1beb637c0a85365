// The line's table of cases for the jobs that write one request and wait
// for its answer: the user's own requests (reads and writes that change a
// module), the poll and the query of one module, once and automatic. A mend
// of the line runs the whole table: ctest -R LineCases.

#include "tests/app/LineCasesFixture.h"

namespace tarvel::testing {
namespace {

// ---- the rows ----

// clang-format off
//          name                 parallel command           wait  reading harmless twice
const Job kVersion      {"UsersVersionRead",  false, CmdGetVer,         1000, false, true,
                         "Query version", "Query version...  Succeed!", "Query version...  No answer!",
                         &LineCases::UserRequest};
const Job kCapacityRead {"UsersCapacityRead", false, CmdGetCap,         1000, false, true,
                         "Get Capacity", "Get Capacity...  Succeed!", "Get Capacity...  No answer!",
                         &LineCases::UserRequest};
const Job kCapacityWrite{"CapacityWrite",     false, CmdSetCap,         1000, false, true,
                         "Set Capacity", "Set Capacity...  Succeed!", "Set Capacity...  No answer!",
                         &LineCases::CapacityWrite};
// The clock's write names no request either.
const Job kClockWrite   {"ClockWrite",        false, CmdSetSysDate,     1000, false, true,
                         "Request 20 ", "...  Succeed!", "Request 20 ...  No answer!",
                         &LineCases::ClockWrite};
const Job kCalibrationWrite{"CalibrationWrite", false, CmdWriteKb,      1000, false, true,
                         "Set KB", "Set KB...  Succeed!", "Set KB...  No answer!",
                         &LineCases::CalibrationWrite};
const Job kParametersWrite{"ParametersWrite", false, CmdWriteBms,       1000, false, true,
                         "set BMS", "set BMS...  Succeed!", "set BMS...  No answer!",
                         &LineCases::ParametersWrite};
// The erase's answer names no request.
const Job kErase        {"Erase",             false, CmdClearHisAlarm,  1000, false, false,
                         "Request 1A ", "...  Succeed!", "Request 1A ...  No answer!",
                         &LineCases::UserRequest};
// The clock's jobs count a time-out and say nothing of it.
const Job kPoll         {"Poll",              true,  CmdQuerySbs,       400,  true,  true,
                         "Query SBS data", "Query SBS data...  Succeed!", nullptr,
                         &LineCases::Poll};
const Job kQueryOnce    {"QueryOnce",         true,  CmdQuerySbs,       400,  true,  true,
                         "Query SBS data", "Query SBS data...  Succeed!", nullptr,
                         &LineCases::QueryOnce};
const Job kAutomaticQuery{"AutomaticQuery",   true,  CmdQuerySbs,       400,  true,  true,
                         "Query SBS data", "Query SBS data...  Succeed!", nullptr,
                         &LineCases::AutomaticQuery};
// The user's query of the module alone, in single-module mode.
const Job kSingleQuery  {"SingleQuery",       false, CmdQuerySbs,       1000, true,  true,
                         "Query SBS data", "Query SBS data...  Succeed!", "Query SBS data...  No answer!",
                         &LineCases::SingleQuery};
// The jobs on the window's timers, in single-module mode, after a hold.
const Job kSingleAutomaticQuery{"SingleAutomaticQuery", false, CmdQuerySbs, 1000, true, true,
                         "Query SBS data", "Query SBS data...  Succeed!", "Query SBS data...  No answer!",
                         &LineCases::SingleAutomaticQuery};
const Job kAdcReading   {"AdcReading",        false, CmdReadAdc,        1000, false, true,
                         "Query ADC", "Query ADC...  Succeed!", "Query ADC...  No answer!",
                         &LineCases::AdcReading};
// The same, each on its first tick, while a download owes batches.
const Job kAdcReadingTick{"AdcReadingTick",   false, CmdReadAdc,        1000, false, true,
                         "Query ADC", "Query ADC...  Succeed!", "Query ADC...  No answer!",
                         &LineCases::AdcReadingTick};
const Job kSingleAutomaticQueryTick{"SingleAutomaticQueryTick", false, CmdQuerySbs, 1000, false, true,
                         "Query SBS data", "Query SBS data...  Succeed!", "Query SBS data...  No answer!",
                         &LineCases::SingleAutomaticQueryTick};
// The single-module automatic query's request of one tick, judged as the
// user's query is: the same request on the window's timer.
const Job kSingleAutomaticQueryRequest{"SingleAutomaticQueryRequest", false, CmdQuerySbs, 1000, true, true,
                         "Query SBS data", "Query SBS data...  Succeed!", "Query SBS data...  No answer!",
                         &LineCases::SingleAutomaticQueryTick};
// clang-format on

TEST_P(LineCases, WhatGoesOnTheWireWhatIsSaidAndWhatIsStored) { RunCell(); }

INSTANTIATE_TEST_SUITE_P(UsersVersionRead, LineCases, ::testing::ValuesIn(CellsOf(kVersion)), CellName);

// A module pausing before the download's last batch for longer than a
// request may wait: the user's request is dropped unsent and said so once,
// and the download still ends with every record.
class LineCasesOwedPastTheBound : public LineCases {};

TEST_P(LineCasesOwedPastTheBound, TheRequestIsSaidLineBusyOnce) {
    pausePastTheBound_ = true;
    GetParam().job->start(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return form_->HisAlarmRowsHeld == kOwedAlarms && !form_->Comm1->WriteState(firstId_).pending &&
                   !Link().Sending() && trace_.QuietFor(std::chrono::milliseconds(200)) && WaitOver();
        },
        std::chrono::seconds(60)))
        << trace_.Timeline();
    ui_.RunUntilIdle();
    EXPECT_TRUE(form_->Comm1->WriteState(firstId_).dropped);
    EXPECT_TRUE(Writes().empty()) << trace_.Timeline();
    EXPECT_EQ(ResultLines(),
              std::vector<std::string>{std::string(GetParam().job->named) + "...  Line busy!"});
    CheckDownloadKeptTheLine();
}

INSTANTIATE_TEST_SUITE_P(UsersVersionRead, LineCasesOwedPastTheBound,
                         ::testing::Values(Cell{&kVersion, Way::DownloadOwesBatches}), CellName);
INSTANTIATE_TEST_SUITE_P(UsersCapacityRead, LineCases, ::testing::ValuesIn(CellsOf(kCapacityRead)), CellName);
INSTANTIATE_TEST_SUITE_P(CapacityWrite, LineCases, ::testing::ValuesIn(CellsOf(kCapacityWrite)), CellName);
INSTANTIATE_TEST_SUITE_P(ClockWrite, LineCases, ::testing::ValuesIn(CellsOf(kClockWrite)), CellName);
INSTANTIATE_TEST_SUITE_P(CalibrationWrite, LineCases, ::testing::ValuesIn(CellsOf(kCalibrationWrite)),
                         CellName);
INSTANTIATE_TEST_SUITE_P(ParametersWrite, LineCases, ::testing::ValuesIn(CellsOf(kParametersWrite)),
                         CellName);
INSTANTIATE_TEST_SUITE_P(Erase, LineCases, ::testing::ValuesIn(CellsOf(kErase)), CellName);
INSTANTIATE_TEST_SUITE_P(Poll, LineCases, ::testing::ValuesIn(CellsOf(kPoll)), CellName);
INSTANTIATE_TEST_SUITE_P(QueryOnce, LineCases, ::testing::ValuesIn(CellsOf(kQueryOnce)), CellName);
INSTANTIATE_TEST_SUITE_P(AutomaticQuery, LineCases, ::testing::ValuesIn(CellsOf(kAutomaticQuery)), CellName);
INSTANTIATE_TEST_SUITE_P(SingleQuery, LineCases, ::testing::ValuesIn(CellsOf(kSingleQuery)), CellName);
INSTANTIATE_TEST_SUITE_P(SingleAutomaticQuery, LineCases,
                         ::testing::Values(Cell{&kSingleAutomaticQuery, Way::TicksWhileHeld},
                                           Cell{&kSingleAutomaticQuery, Way::TicksWhilePaused},
                                           Cell{&kSingleAutomaticQueryTick, Way::DownloadOwesBatches},
                                           Cell{&kSingleAutomaticQueryRequest, Way::OnTime},
                                           Cell{&kSingleAutomaticQueryRequest, Way::LateInsideWait},
                                           Cell{&kSingleAutomaticQueryRequest, Way::LatePastWait},
                                           Cell{&kSingleAutomaticQueryRequest, Way::PauseInMiddle},
                                           Cell{&kSingleAutomaticQueryRequest, Way::BrokenOff},
                                           Cell{&kSingleAutomaticQueryRequest, Way::Silent},
                                           Cell{&kSingleAutomaticQueryRequest, Way::Repeating},
                                           Cell{&kSingleAutomaticQueryRequest, Way::MeetsAnotherReply},
                                           Cell{&kSingleAutomaticQueryRequest, Way::MeetsAnotherReplyTwice},
                                           Cell{&kSingleAutomaticQueryRequest, Way::OwnReplySpoiled}),
                         CellName);
INSTANTIATE_TEST_SUITE_P(AdcReading, LineCases,
                         ::testing::Values(Cell{&kAdcReading, Way::TicksWhileHeld},
                                           Cell{&kAdcReading, Way::TicksWhilePaused},
                                           Cell{&kAdcReadingTick, Way::DownloadOwesBatches}),
                         CellName);

}  // namespace
}  // namespace tarvel::testing
