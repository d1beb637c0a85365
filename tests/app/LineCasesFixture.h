#pragma once
// The line's table of cases: a job that writes to the line and waits for an
// answer (a row), against a way a module may answer (a column), on one pair
// of wires at 9600 baud that the modules share. Each cell's outcome is read
// from the line's rules (README, "The line"): what goes on the wire (how
// often the request is written, never into a reply), what is said (one
// true result line a request) and what is stored (every reading the module
// sent whole, once, under its module).

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Comm.h"
#include "app/Main_ReplyWait.h"
#include "link/CommandTable.h"
#include "platform/system/ProfileFiles.h"
#include "platform/winsys/GuiTasks.h"
#include "records/RecordBatch.h"
#include "tests/WaitFor.h"
#include "tests/app/LineTrace.h"
#include "tests/app/ParallelPollFixture.h"

namespace tarvel::testing {

// The module every job asks: 0 alone on the line in single-module mode, 1
// beside module 2 in parallel mode.
constexpr uint8_t kAloneModule = 0;
constexpr uint8_t kAskedModule = 1;
constexpr uint8_t kNeighbourModule = 2;

class LineCases;
struct JobRun;
struct Outcome;

// A job on the line: it writes one request to its module and waits, or (a
// run) writes several, the cell's way touching one of them.
struct Job {
    const char* name;
    bool parallel;
    uint8_t command;  // what the module hears
    // Its wait for the answer to begin, from the request's write.
    uint32_t waitMs;
    // A reading, stored under its module when it comes whole.
    bool reading;
    // Asking twice does no harm: written again when its write met a reply.
    bool harmlessTwice;
    // The request's name as its result lines give it, and the lines its
    // answer, or its loss, puts in the log.
    const char* named;
    const char* succeeded;
    const char* unanswered;  // its time-out's line; none for the clock's jobs, which count it
    void (*start)(LineCases&);
    const JobRun* run = nullptr;
};

// A job with waits of its own, judged as a whole: `done` when the request
// the cell touches was answered, `failed` when not, as `shown` reads it.
struct JobRun {
    int before;  // the job's writes before the request touched
    int asked;   // the times it asks that module so when all answer
    // A run to each module takes an acknowledgement that came late, within
    // the bound; the other jobs end the step with their wait.
    bool takesLate;
    const char* done;
    const char* failed;
    std::string (*shown)(LineCases&);
};

// How the module asked answers.
enum class Way {
    OnTime,
    LateInsideWait,
    LatePastWait,
    PauseAfterByte1,
    PauseAfterByte2,
    PauseAfterHead,
    PauseInMiddle,
    PauseLongerThanTheBound,
    BrokenOff,
    Silent,
    Repeating,
    NoiseBefore,
    MeetsAnotherReply,
    MeetsAnotherReplyOpeningSpoiled,
    // Its write and its write again each meet another module's reply.
    MeetsAnotherReplyTwice,
    StrayAddressByteThenSilent,
    AnotherReplyUnderwayAsQueued,
    // Queued behind a neighbour's request whose verdict a byte of its
    // address holds up to the bound: it goes out seconds after it was asked
    // for, is answered at once, and its reading comes once more when the
    // bound past its asking is over, inside the bound past its write. Only a
    // job that asks for a reading meets it.
    QueuedBehindAnotherRequest,
    // The request is made while a record download owes its module's last
    // batch, the module pausing before it: only a job of single-module mode
    // meets it, where the downloads are.
    DownloadOwesBatches,
    // Its answer trickles at the line's pace, as from a slow wire or a
    // module handing out its bytes one by one: a few ms between bytes (20 at
    // the most), never a read interval; a reading takes some 400 ms.
    SlowAtTheLinesPace,
    // Its answer pauses 3 s, between a period and a half and the bound,
    // after its head or half-way.
    PauseAfterHeadThreeSeconds,
    PauseInMiddleThreeSeconds,
    // Another module's whole frame comes after the request went out and
    // before its own answer, which comes inside the wait.
    NeighbourInsideWait,
    // Each answer comes behind the next request, the period being shorter
    // than the module's pace: only a job that asks on a period meets it.
    ServesInTurn,
    // Its answer comes whole, its sum wrong (noise, a bad termination).
    OwnReplySpoiled,
    // Its first answer broken off after its head, which holds the line up
    // to the bound while the job's ticks fall due: only a job that asks on a
    // period meets it (CheckTicksWhileHeld).
    TicksWhileHeld,
    // Its first answer pausing after its head for a period and a half: the
    // next request goes out late, between two ticks.
    TicksWhilePaused,
};

// The ways only a job that asks on a period meets, judged as a whole.
inline bool OnAPeriodAfterAHold(Way way) {
    return way == Way::TicksWhileHeld || way == Way::TicksWhilePaused;
}

// The line's rate unless a cell names another the port offers.
constexpr uint32_t kLineBaud = 9600;
constexpr uint32_t kFastBaud = 115200;

struct Cell {
    const Job* job;
    Way way;
    uint32_t baud = kLineBaud;
};

class LineCases : public ParallelPollTest, public ::testing::WithParamInterface<Cell> {
public:
    std::vector<uint8_t> ModuleAddresses() const override {
        return {kAloneModule, kAskedModule, kNeighbourModule};
    }
    uint32_t Baud() const override { return GetParam().baud; }
    // The port opens at the cell's rate, as the user set it.
    void SetUp() override {
        ParallelPollTest::SetUp();
        if (Baud() != kLineBaud)
            ASSERT_TRUE(WritePrivateProfileString(kPortSection, kBaudRateKey, std::to_string(Baud()),
                                                  folder_.File(kPortSettingsFile)));
    }
    bool HalfDuplex() const override { return true; }
    void WatchLine(sim::SimLink& link) override {
        trace_.Watch(link);
        link.onReply = [this](const sim::Bytes& written) { PauseBetweenBatches(written); };
    }

    uint8_t Asked() const { return GetParam().job->parallel ? kAskedModule : kAloneModule; }

    // ---- the jobs ----

    void StartSingle() {
        TMainForm* form = StartParams();
        form->BindCapacityHandlers();
        for (uint8_t address : ModuleAddresses())
            Module().UpdateModule(address, [](sim::ModuleState& m) { m.loggedIn = true; });
        ASSERT_TRUE(form->OpenPort()) << LastBoxText();
        form->LoggedIn = 1;
    }

    void StartParallelJob() {
        for (uint8_t address : ModuleAddresses())
            Module().UpdateModule(address, [](sim::ModuleState& m) { m.loggedIn = true; });
        StartConfirmed({kAskedModule});
        form_->PC_All->SetActivePage(form_->TS_TSBS);
        form_->TSBS_SeqNum->SetText(std::to_string(kAskedModule));
    }

    static void UserRequest(LineCases& t) {
        t.StartSingle();
        t.Prepare();
        ASSERT_TRUE(t.form_->SendCommand(kAloneModule, t.GetParam().job->command));
    }
    static void CapacityWrite(LineCases& t) {
        t.StartSingle();
        t.form_->Capdis->SetText("120");
        t.Prepare();
        t.form_->SetcapClick(nullptr);
    }
    static void ClockWrite(LineCases& t) {
        t.StartSingle();
        t.form_->BindClockHandlers();
        t.form_->GetNowDateClick(nullptr);
        t.Prepare();
        t.form_->SysDate_SetClick(nullptr);
    }
    // Cells left empty write the calibration's defaults.
    static void CalibrationWrite(LineCases& t) {
        t.StartSingle();
        t.form_->BindCalibrationHandlers();
        t.Prepare();
        t.form_->B_WriteKBClick(nullptr);
    }
    static void ParametersWrite(LineCases& t) {
        t.StartSingle();
        t.FillParameters();
        t.Prepare();
        t.form_->B_WriteBMSClick(nullptr);
    }
    void FillParameters() {
        ProtectionTexts zeros;
        zeros.fill("0");
        form_->SetBmsCells(zeros, false);
    }

    // The periodic jobs of single-module mode: started, their clock run to
    // their first request, and stopped once it is queued.
    static void AdcReadingTick(LineCases& t) {
        std::filesystem::create_directories(t.folder_.Path() / "ADC");
        t.StartSingle();
        t.form_->CB_AutoReadADCInterval->SetText("1");
        t.form_->PC_All->SetActivePage(t.form_->TS_TADC);
        t.Prepare();
        t.TickOnce(t.form_->CB_AutoReadADC);
    }
    static void SingleAutomaticQueryTick(LineCases& t) {
        std::filesystem::create_directories(t.folder_.Path() / "DataAccess");
        t.StartSingle();
        t.form_->CB_AutoQueryInterval->SetText("1");
        t.form_->PC_All->SetActivePage(t.form_->TS_TSBS);
        t.Prepare();
        t.TickOnce(t.form_->CB_AutoQuery);
    }
    void TickOnce(TTeCheckBox* box) {
        ui_.Click(box);
        ASSERT_TRUE(WaitUntil([&] {
            if (form_->Comm1->LastWriteId() >= firstId_) return true;
            ui_.AdvanceClock(10, 10);
            return false;
        }));
        ui_.Click(box);
    }

    // ---- the runs: each returns once it has ended ----

    static void Export(LineCases& t) {
        t.StartSingle();
        t.form_->BindDailyExportHandlers();
        t.Prepare();
        t.form_->TeButton16Click(nullptr);
    }
    static void AutomaticCheck(LineCases& t) {
        std::filesystem::create_directories(t.folder_.Path() / "DataAccess");
        t.StartSingle();
        t.form_->BindAutoCheckHandlers();
        // Limits the module's reading keeps.
        const char* limits[] = {"50", "6", "1000", "100", "-1500", "-40000"};
        for (size_t i = 0; i < std::size(limits); ++i) t.form_->AutoCheckEdits[i]->SetText(limits[i]);
        t.Prepare();
        t.ui_.AnswerNextBox(mrOk);
        t.form_->TeButton11Click(nullptr);
    }
    static void Addressing(LineCases& t) {
        t.StartParallel();
        // No module past the third address, and no late answer comes in
        // their waits: once the line is quiet, each goes by on the window's
        // clock at once.
        t.form_->OnReplyWaitLook = [&t] {
            if (t.form_->ModuleIndex() > kNeighbourModule + 1 && t.form_->Comm1->LineQuiet())
                t.ui_.Backend().AdvanceClock(300);
        };
        t.Prepare();
        t.ui_.AnswerNextBox(mrYes);
        t.ui_.AnswerNextBox(mrOk);
        t.form_->TeButton3Click(nullptr);
    }
    static void AllModuleWrite(LineCases& t) {
        t.StartParallel();
        t.LogModulesIn();
        t.SaveSelection({kAskedModule, kNeighbourModule});
        t.FillParameters();
        t.Prepare();
        t.ui_.AnswerNextBox(mrOk);
        t.ui_.AnswerNextBox(mrOk);
        t.form_->AllModule_SetClick(nullptr);
    }
    static std::string LastBox(LineCases& t) { return t.LastBoxText(); }
    // The verdict of the check's log line.
    static std::string CheckLogged(LineCases&) {
        std::string text = ReadFileText(AppPath("DataAccess/AutoCheck.csv"));
        if (text.ends_with(",\r\n")) text.resize(text.size() - 3);
        return text.substr(text.rfind(',') + 1);
    }

    static void Poll(LineCases& t) {
        t.StartParallelJob();
        t.Prepare();
        t.ui_.AnswerNextBox(mrYes);
        t.ui_.Click(t.form_->PC_All_Query);
        t.StopOnceWritten(t.form_->PC_All_Query);
    }
    static void QueryOnce(LineCases& t) {
        t.StartParallelJob();
        t.Prepare();
        t.ui_.Click(t.form_, "TSBS_OnceQuery");
    }
    static void AutomaticQuery(LineCases& t) {
        t.StartParallelJob();
        t.Prepare();
        t.ui_.Click(t.form_->TSBS_CycQuery);
        t.StopOnceWritten(t.form_->TSBS_CycQuery);
    }

    // The single-module automatic query and the periodic ADC reading, which
    // tick on the window's timers, every second.
    static void SingleAutomaticQuery(LineCases& t) {
        std::filesystem::create_directories(t.folder_.Path() / "DataAccess");
        t.StartSingle();
        t.form_->BindMonitoringHandlers();
        t.form_->CB_AutoQueryInterval->SetText("1");
        t.form_->PC_All->SetActivePage(t.form_->TS_TSBS);
        t.Prepare();
        t.ui_.Click(t.form_->CB_AutoQuery);
    }
    // The user's query of the module alone: a request of the user's.
    static void SingleQuery(LineCases& t) {
        std::filesystem::create_directories(t.folder_.Path() / "DataAccess");
        t.StartSingle();
        t.form_->PC_All->SetActivePage(t.form_->TS_TSBS);
        t.Prepare();
        t.ui_.Click(t.form_->B_Query);
    }
    static void AdcReading(LineCases& t) {
        std::filesystem::create_directories(t.folder_.Path() / "ADC");
        t.StartSingle();
        t.form_->BindMonitoringHandlers();
        t.form_->CB_AutoReadADCInterval->SetText("1");
        t.form_->PC_All->SetActivePage(t.form_->TS_TADC);
        t.Prepare();
        t.ui_.Click(t.form_->CB_AutoReadADC);
    }

    // ---- the periodic jobs after a hold ----

    // The job (every second) runs on while its first answer, broken off
    // after its head or pausing, holds the line, and for three periods
    // after. The test's clock follows the real one, so the window's timers
    // tick through the hold as they would.
    void RunTicksWhileHeld() {
        using namespace std::chrono;
        GetParam().job->start(*this);
        ASSERT_FALSE(HasFatalFailure());
        TComm& comm = *form_->Comm1;
        comm.BeforeWrite = [this, before = comm.BeforeWrite] {
            {
                std::lock_guard<std::mutex> lock(wroteMutex_);
                wrote_.push_back(steady_clock::now());
            }
            if (before) before();
        };
        // In one step, as a window held up finds its timers due once, not
        // once for each period it missed.
        auto followed = steady_clock::now();
        const auto followClock = [&] {
            const auto ms = duration_cast<milliseconds>(steady_clock::now() - followed);
            if (ms.count() <= 0) return;
            ui_.AdvanceClock(static_cast<uint32_t>(ms.count()), static_cast<uint32_t>(ms.count()));
            followed += ms;
        };
        ASSERT_TRUE(WaitUntil(
            [&] {
                followClock();
                mostWaiting_ = std::max(mostWaiting_, RequestsWaiting());
                // Stopped between two requests, the last one answered: the
                // ADC reading logs only what comes while it runs.
                const auto wrote = WroteAt();
                const auto held = GetParam().way == Way::TicksWhileHeld ? TComm::kLineBusyMost : 1500ms;
                return !wrote.empty() && steady_clock::now() >= wrote.front() + held + 3500ms && WaitOver() &&
                       !comm.LastQuietWrite().pending;
            },
            60s))
            << "the job never wrote, or never stood between two requests";
        ui_.Click(PeriodicBox());
        ASSERT_TRUE(WaitUntil(
            [&] {
                followClock();
                const TComm::QuietWrite last = comm.LastQuietWrite();
                return !last.pending && Settled();
            },
            120s))
            << GetParam().job->name << " never settled; said " << ::testing::PrintToString(ResultLines());
        ui_.RunUntilIdle();
    }
    TTeCheckBox* PeriodicBox() {
        const auto start = GetParam().job->start;
        if (start == &Poll) return form_->PC_All_Query;
        if (start == &AutomaticQuery) return form_->TSBS_CycQuery;
        if (start == &SingleAutomaticQuery) return form_->CB_AutoQuery;
        return form_->CB_AutoReadADC;
    }
    // The job's requests queued and not yet written.
    int RequestsWaiting() {
        int waiting = 0;
        for (uint64_t id = firstId_; id <= form_->Comm1->LastWriteId(); ++id)
            waiting += form_->Comm1->WriteState(id).pending ? 1 : 0;
        return waiting;
    }
    // When the writer wrote each request, as it wrote it.
    std::vector<std::chrono::steady_clock::time_point> WroteAt() {
        std::lock_guard<std::mutex> lock(wroteMutex_);
        return wrote_;
    }
    // Whole answers the asked module sent to the job's request.
    int AnswersSentWhole() {
        const size_t whole = AnswerOf(Asked(), GetParam().job->command).size();
        int sent = 0;
        for (const sim::LineEvent& e : trace_.Events()) {
            if (!e.reply || e.met || e.bytes.size() < whole) continue;
            const uint8_t* answer = e.bytes.data() + e.bytes.size() - whole;
            sent += answer[frame::kAddress] == Asked() &&
                    answer[frame::kCommand] == ReplyCode(GetParam().job->command);
        }
        return sent;
    }
    std::mutex wroteMutex_;
    std::vector<std::chrono::steady_clock::time_point> wrote_;
    int mostWaiting_ = 0;

    // ---- running a cell ----

    // The module's way for the request about to be written, and the clock.
    void Prepare() {
        const Job& job = *GetParam().job;
        const std::string at = "cmd=" + std::to_string(job.command) + ",module=" + std::to_string(Asked());
        // A run's own late answers come after a time past the far end's
        // write (the window is held from each write: HoldWindowUntilAnswered);
        // a lone request's wait lets its late answer go at its points instead.
        const uint32_t inside = job.waitMs / 2, past = job.waitMs + 300;
        switch (GetParam().way) {
            case Way::OnTime: break;
            // The answer is let go at points of the window's wait, not after
            // a time the far end's thread may overrun on a loaded machine.
            case Way::LateInsideWait:
                if (job.run)
                    AddFault("late:" + at + ",ms=" + std::to_string(inside));
                else
                    HoldAnswer();
                break;
            case Way::LatePastWait:
                if (job.run)
                    AddFault("late:" + at + ",ms=" + std::to_string(past));
                else
                    HoldAnswer();
                break;
            case Way::PauseAfterByte1: AddFault("pause:" + at + ",at=1,ms=300"); break;
            case Way::PauseAfterByte2: AddFault("pause:" + at + ",at=2,ms=1200"); break;
            case Way::PauseAfterHead: AddFault("pause:" + at + ",at=8,ms=1200"); break;
            case Way::PauseInMiddle: AddFault("pause:" + at + ",at=0,ms=1200"); break;
            // Its first half, and its rest only once the window gave it up.
            case Way::PauseLongerThanTheBound:
                AddFault(job.run ? "pause:" + at + ",at=0,ms=6000" : "cut:" + at + ",at=0");
                break;
            case Way::BrokenOff: AddFault("cut:" + at + ",at=6"); break;
            case Way::Silent: AddFault("silent:" + at); break;
            case Way::Repeating:
                AddFault("duplicate:" + at + ",ms=150");
                if (job.run) RepeatedBeforeTheNextRequest();
                break;
            case Way::NoiseBefore: AddFault("noise:" + at + ",bytes=FFFE"); break;
            // Its head heard whole first: the write meets the rest.
            case Way::MeetsAnotherReply:
                MeetWrite(ReadingOf(kNeighbourModule), frame::kHandshake2 + 3);
                break;
            case Way::MeetsAnotherReplyTwice:
                MeetWrite(ReadingOf(kNeighbourModule), frame::kHandshake2 + 3, 2);
                break;
            case Way::MeetsAnotherReplyOpeningSpoiled: {
                // Its opening lost in the meeting: no head of it is read,
                // and its body holds the asked module's address.
                Bytes spoiled = ReadingOf(kNeighbourModule);
                spoiled.erase(spoiled.begin(), spoiled.begin() + 3);
                for (size_t i = 10; i < spoiled.size(); i += 9) spoiled[i] = Asked();
                spoiled[spoiled.size() - 3] = Asked();
                MeetWrite(spoiled, 2);
                break;
            }
            case Way::StrayAddressByteThenSilent: StrayByteAfter(job.command, Asked()); break;
            case Way::AnotherReplyUnderwayAsQueued: break;
            case Way::QueuedBehindAnotherRequest: StrayByteAfter(CmdGetVer, kNeighbourModule); break;
            case Way::DownloadOwesBatches: break;
            case Way::SlowAtTheLinesPace: Trickle(at); break;
            case Way::PauseAfterHeadThreeSeconds: AddFault("pause:" + at + ",at=8,ms=3000"); break;
            case Way::PauseInMiddleThreeSeconds: AddFault("pause:" + at + ",at=0,ms=3000"); break;
            case Way::NeighbourInsideWait: NeighbourBeforeTheAnswer(at); break;
            case Way::ServesInTurn: ServeInTurn(at); break;
            case Way::OwnReplySpoiled: AddFault("bad-sum:" + at); break;
            case Way::TicksWhileHeld: AddFault("cut:" + at + ",at=10"); break;
            case Way::TicksWhilePaused: AddFault("pause:" + at + ",at=10,ms=1500"); break;
        }
        HoldWindowUntilAnswered();
        if (!form_->PollTimerId) form_->StartPollTimer();
        // What the set-up wrote is out and judged: the cell's writes follow.
        ASSERT_TRUE(WaitUntil([&] {
            const TComm::QuietWrite last = form_->Comm1->LastQuietWrite();
            return form_->Comm1->SendQueueEmpty() && !last.pending && !last.judging;
        }));
        trace_.Clear();
        cellBegan_ = std::chrono::steady_clock::now();
        firstId_ = firstWrite_ = form_->Comm1->LastWriteId() + 1;
        linesBefore_ = linesSeen_ = LogLines();
        if (GetParam().way == Way::AnotherReplyUnderwayAsQueued) {
            // Another module's text, 130 ms on the wire: the request is
            // queued once the tool has its first bytes.
            const auto before = form_->Comm1->LastByteAt();
            HoldWhileTextStalls();
            Link().Send(sim::Simulator::DeviceTextFrame(kNeighbourModule, std::string(120, 'T')));
            // The window runs meanwhile: a reader that hands a chunk on waits for it.
            ASSERT_TRUE(WaitUntil([&] { return form_->Comm1->LastByteAt() != before; }));
        }
        if (GetParam().way == Way::QueuedBehindAnotherRequest) {
            // A user's request to the neighbour goes first, its verdict held
            // by the byte its module sends: the job's request queues behind.
            const auto before = form_->Comm1->LastByteAt();
            form_->LoggedIn = 1;
            ASSERT_TRUE(form_->SendCommand(kNeighbourModule, CmdGetVer));
            ASSERT_TRUE(WaitUntil([&] { return form_->Comm1->LastByteAt() != before; }));
            firstId_ = form_->Comm1->LastWriteId() + 1;
        }
        if (GetParam().way == Way::DownloadOwesBatches) OweBatches();
    }

    // The far end's thread, late on a loaded machine, may leave the line
    // quiet for a read interval inside the text: the line is free then, by
    // the rule, and a request written would meet the rest. A writer that
    // finds the line free while the text still goes out waits for its end.
    void HoldWhileTextStalls() {
        form_->Comm1->BeforeLastLook = [this] {
            if (Link().Sending()) WaitFor([&] { return !Link().Sending(); });
        };
    }

    // A run's next request goes out once the far end has sent all it meant
    // to for the one before, its answer repeated too: a far end late on a
    // loaded machine would have the repeat meet the next request instead.
    void RepeatedBeforeTheNextRequest() {
        TComm& comm = *form_->Comm1;
        comm.BeforeLineCheck = [this, &comm] {
            WaitFor([&] { return trace_.AnsweredLastRequest(comm, true); });
        };
    }

    // The module at `address` answers the first `command` it hears with the
    // first byte of a reply, its address, and then nothing.
    void StrayByteAfter(uint8_t command, uint8_t address) {
        AddFault("silent:cmd=" + std::to_string(command) + ",module=" + std::to_string(address));
        auto sent = std::make_shared<std::atomic<bool>>(false);
        HoldAnswers([this, sent, command, address](const Bytes& request) {
            if (request.size() > frame::kCommand && request[frame::kCommand] == command &&
                request[frame::kAddress] == address && !sent->exchange(true))
                Link().Send(Bytes{address});
        });
    }

    // ---- a download that owes batches ----

    static constexpr int kOwedAlarms = 10;  // two batches of five

    // All history alarms of the asked module, which pauses after the first
    // batch: the job's request is made once the tool has that batch and the
    // line is quiet.
    void OweBatches() {
        form_->BindHisAlarmHandlers();
        Module().UpdateModule(Asked(), [](sim::ModuleState& m) { m.records.alarms = kOwedAlarms; });
        AddFault("gap:cmd=" + std::to_string(CmdGetHisAlarm) + ",module=" + std::to_string(Asked()) +
                 ",ms=300");
        ASSERT_TRUE(form_->RequestAllHisAlarms());
        ASSERT_TRUE(WaitUntil([&] { return form_->HisAlarmRowsHeld == 5 && form_->Comm1->LineQuiet(); }));
        firstId_ = form_->Comm1->LastWriteId() + 1;
        linesBefore_ = LogLines();
        owedFirstId_ = firstId_;
    }

    // On the far end's thread, as it has written a reply: after a batch that
    // leaves more to come it goes on only once the job's request has gone
    // out or the writer holds it, however late either thread runs.
    void PauseBetweenBatches(const sim::Bytes& written) {
        if (GetParam().way != Way::DownloadOwesBatches || written.size() < frame::kReplyData + 6 ||
            written[frame::kCommand] != ReplyCode(CmdGetHisAlarm) ||
            DecodeRecordBatchHeader(ByteSpan(written).subspan(frame::kReplyData)).CompletesDownload())
            return;
        WaitFor(
            [&] {
                const uint64_t id = owedFirstId_;
                if (answersFreed_) return true;
                if (id == 0 || form_->Comm1->LastWriteId() < id) return false;
                const TComm::QuietWrite write = form_->Comm1->WriteState(id);
                return !write.pending || (write.held && !pausePastTheBound_);
            },
            std::chrono::seconds(60));
    }

    // The download kept the line: its batches came whole, no request went
    // out from its own to its last batch, and the grid holds every record.
    void CheckDownloadKeptTheLine() {
        const std::vector<sim::LineEvent> events = trace_.Events();
        const auto ofDownload = [](const sim::LineEvent& e, uint8_t code) {
            return e.bytes.size() > frame::kCommand && e.bytes[frame::kCommand] == code;
        };
        const auto asked = std::find_if(events.begin(), events.end(), [&](const sim::LineEvent& e) {
            return !e.reply && ofDownload(e, CmdGetHisAlarm);
        });
        std::vector<sim::LineEvent> batches;
        for (const sim::LineEvent& e : events)
            if (e.reply && ofDownload(e, ReplyCode(CmdGetHisAlarm)) && batches.size() < 2)
                batches.push_back(e);
        ASSERT_TRUE(asked != events.end() && batches.size() == 2) << trace_.Timeline();
        for (const sim::LineEvent& batch : batches) EXPECT_FALSE(batch.met) << trace_.Timeline();
        for (const sim::LineEvent& e : events)
            EXPECT_FALSE(!e.reply && e.first > asked->first && e.first < batches.back().last)
                << "a request went out while the download owed a batch\n"
                << trace_.Timeline();
        EXPECT_EQ(form_->HisAlarmRowsHeld, kOwedAlarms);
        EXPECT_FALSE(form_->SG_HisAlarm->Cells(0, kOwedAlarms).empty());
    }
    // The download's own result lines are none of the job's.
    bool OfTheDownload(const std::string& line) const {
        return GetParam().way == Way::DownloadOwesBatches &&
               line.starts_with(FindCommand(CmdGetHisAlarm)->englishName);
    }
    std::atomic<uint64_t> owedFirstId_{0};
    // The module pauses before its last batch until the job's request has
    // gone out or the line has dropped it.
    std::atomic<bool> pausePastTheBound_{false};

    // The write of the request the cell touches (a run's writes before it go
    // out as they come), and the `times` - 1 writes after it, meet `frame`,
    // another module's: the far end begins it once the writer has looked at
    // the line, and keeps the line after its first `at` bytes until it hears
    // the write, however late the writer runs. Its first bytes are in the
    // tool's driver as the write begins, and the reader takes them only once
    // the frame is out whole: the window has it in one piece, however long
    // the far end's thread, late on a loaded machine, paused inside it (a
    // pause longer than the read interval would have the window hold its
    // head, and tell it lost when its spoiled rest came).
    void MeetWrite(Bytes frame, size_t at, int times = 1) {
        struct Meeting {
            std::atomic<int> writes{0};
            std::atomic<bool> holding{false};
            std::atomic<bool> inDriver{false};
        };
        auto meeting = std::make_shared<Meeting>();
        const JobRun* run = GetParam().job->run;
        TComm& comm = *form_->Comm1;
        comm.SetBeforeRead([this, meeting] {
            if (!meeting->holding) return;
            meeting->inDriver = true;
            WaitFor([&] { return !Link().Sending(); });
            meeting->holding = false;
        });
        comm.BeforeWrite = [this, meeting, touched = run ? run->before : 0, frame = std::move(frame), at,
                            times] {
            const int write = meeting->writes++;
            if (write < touched || write >= touched + times) return;
            meeting->inDriver = false;
            meeting->holding = true;
            Link().Send(frame, at);
            WaitFor([&] { return meeting->inDriver.load(); });
        };
    }

    // The waits are short, and on a loaded machine the far end may not run
    // inside them: from each write whose answer is to begin inside its wait
    // (a run's all but the touched one, unless its way begins one) the
    // window is held until the far end has heard it and the tool has the
    // answer's first bytes. The wait's rule then judges the job, not the
    // machine.
    void HoldWindowUntilAnswered() {
        const Way way = GetParam().way;
        const JobRun* run = GetParam().job->run;
        // A lone request's answer late inside its wait, or behind the next
        // request, goes at points of its own.
        if (!run &&
            (way == Way::LateInsideWait || way == Way::ServesInTurn || way == Way::NeighbourInsideWait))
            return;
        const bool touchedAnswers =
            way != Way::LatePastWait && way != Way::Silent && way != Way::MeetsAnotherReply &&
            way != Way::MeetsAnotherReplyOpeningSpoiled && way != Way::MeetsAnotherReplyTwice &&
            way != Way::StrayAddressByteThenSilent;
        // Met twice, its write again is no answer's either.
        const int unanswered = touchedAnswers ? 0 : way == Way::MeetsAnotherReplyTwice ? 2 : 1;
        auto writes = std::make_shared<std::atomic<int>>(0);
        TComm& comm = *form_->Comm1;
        comm.BeforeWrite = [this, &comm, before = comm.BeforeWrite, writes, touched = run ? run->before : 0,
                            unanswered] {
            if (before) before();
            const int write = (*writes)++;
            if (write >= touched && write < touched + unanswered) return;
            const size_t heard = trace_.RequestsHeard();
            PostGuiTask([this, &comm, heard] {
                const std::vector<uint8_t> onLine = ModuleAddresses();
                if (std::find(onLine.begin(), onLine.end(), form_->ModuleAddress()) == onLine.end()) return;
                WaitFor([&] {
                    return trace_.RequestsHeard() > heard && trace_.AnsweredLastRequest(comm, false);
                });
            });
        };
    }

    // A job that runs on is stopped once its first request is out: the
    // cell is that request's; a module serving in turn gets three.
    void StopOnceWritten(TTeCheckBox* box) {
        if (OnAPeriodAfterAHold(GetParam().way)) return;  // it runs on: RunTicksWhileHeld
        const uint64_t last = firstId_ + (GetParam().way == Way::ServesInTurn ? kInTurnRequests - 1 : 0);
        ASSERT_TRUE(WaitUntil([&] { return form_->Comm1->LastWriteId() >= last; }));
        ui_.Click(box);
    }
    static constexpr int kInTurnRequests = 3;

    // The module answers each request only as it hears the next, and the
    // last once the job has stopped, its wait is over and the bound past. From the second
    // write on, the window is held until the far end has heard it and the
    // tool has the first bytes of the answer before it: each answer comes
    // inside the next request's wait, however late the far end's thread runs.
    void ServeInTurn(const std::string& at) {
        AddFault("silent:" + at + ",times=0");
        auto heard = std::make_shared<std::atomic<int>>(0);
        HoldAnswers([this, heard, command = GetParam().job->command](const Bytes& request) {
            if (request.size() <= frame::kCommand || request[frame::kCommand] != command ||
                request[frame::kAddress] != Asked())
                return;
            if ((*heard)++ > 0) Link().Send(AnswerOf(Asked(), command));
        });
        auto writes = std::make_shared<std::atomic<int>>(0);
        TComm& comm = *form_->Comm1;
        comm.BeforeWrite = [this, &comm, writes] {
            if ((*writes)++ == 0) return;
            const size_t heardBefore = trace_.RequestsHeard();
            PostGuiTask([this, &comm, heardBefore] {
                WaitFor([&] {
                    return trace_.RequestsHeard() > heardBefore && trace_.AnsweredLastRequest(comm, false);
                });
            });
        };
    }

    // A pause after each byte of the answer, the whole of it up to 400 ms
    // on the wire, each pause far shorter than a read interval.
    void Trickle(const std::string& at) {
        const size_t size = std::max<size_t>(AnswerOf(Asked(), GetParam().job->command).size(), 8);
        const uint32_t ms = std::clamp<uint32_t>(static_cast<uint32_t>(400 / size), 3, 20);
        for (size_t byte = 1; byte < size; ++byte)
            AddFault("pause:" + at + ",at=" + std::to_string(byte) + ",ms=" + std::to_string(ms));
    }

    // The neighbour's frame goes as the far end hears the job's request,
    // and the answer only at a look of the window's wait half its limit
    // after the write, once the window has had that frame whole.
    void NeighbourBeforeTheAnswer(const std::string& at) {
        if (GetParam().job->parallel) OweNeighbourReading();
        AddFault("silent:" + at);
        HoldAnswers([this](const Bytes& request) {
            if (request.size() > frame::kCommand && request[frame::kCommand] == GetParam().job->command &&
                request[frame::kAddress] == Asked() && !neighbourSent_.exchange(true)) {
                heldAnswer_ = AnswerTo(request);
                Link().Send(NeighbourFrame());
            }
        });
        answerFree_ = false;
        const auto look = [this] { LookInsideWait(); };
        form_->OnAwaitedReplyLook = look;
        form_->OnClockReplyLook = look;
        form_->OnReplyWaitLook = look;
    }
    // The one-module query asks the neighbour, which answers only later,
    // its wait over: its reading owed, that query's time-out counted.
    void OweNeighbourReading() {
        AddFault("silent:cmd=" + std::to_string(CmdQuerySbs) + ",module=" + std::to_string(kNeighbourModule));
        if (!form_->PollTimerId) form_->StartPollTimer();
        const uint64_t asked = form_->Comm1->LastWriteId() + 1;
        form_->TSBS_SeqNum->SetText(std::to_string(kNeighbourModule));
        ui_.Click(form_, "TSBS_OnceQuery");
        ASSERT_TRUE(WaitUntil([&] {
            return form_->Comm1->LastWriteId() >= asked && !form_->Comm1->WriteState(asked).pending &&
                   form_->TsbsQueryInProgress == 0 && form_->ReplyTimeoutCount == 1;
        }));
        form_->TSBS_SeqNum->SetText(std::to_string(kAskedModule));
    }
    // The far end has sent the neighbour's frame whole and the tool read it.
    bool NeighbourRead() {
        return neighbourSent_ && !Link().Sending() && trace_.AnsweredLastRequest(*form_->Comm1, true);
    }
    std::atomic<bool> neighbourSent_{false};
    Bytes heldAnswer_;  // written on the far end's thread before neighbourSent_
    // What the asked module answers to `request`, as heard.
    Bytes AnswerTo(const Bytes& request) const {
        sim::SimConfig config;
        config.addresses = {Asked()};
        sim::Simulator module(config);
        module.UpdateModule(Asked(), [](sim::ModuleState& m) { m.loggedIn = true; });
        Bytes answer;
        for (const sim::Plan& plan : module.OnBytes(request, 0))
            for (const sim::Transmission& t : plan.sends)
                answer.insert(answer.end(), t.bytes.begin(), t.bytes.end());
        return answer;
    }
    // In single-module mode another module's text; beside the asked module,
    // the reading its neighbour owes.
    Bytes NeighbourFrame() const {
        return GetParam().job->parallel ? ReadingOf(kNeighbourModule)
                                        : sim::Simulator::DeviceTextFrame(kNeighbourModule, "neighbour");
    }

    // The far end holds its answer to the job's request until the window
    // lets it go.
    void HoldAnswer() {
        answerFree_ = false;
        HoldAnswers([this](const Bytes& request) {
            if (request.size() > frame::kCommand && request[frame::kCommand] == GetParam().job->command)
                WaitFor([&] { return answerFree_ || answersFreed_; }, std::chrono::seconds(60));
        });
        const auto look = [this] { LookInsideWait(); };
        form_->OnAwaitedReplyLook = look;
        form_->OnClockReplyLook = look;
        form_->OnReplyWaitLook = look;
    }

    // At a look of the window's wait half its limit after the request's
    // write, the answer held for inside it goes, and the window looks on
    // only once the first byte of it is in: its wait cannot end without it.
    void LookInsideWait() {
        const Way way = GetParam().way;
        if (answerFree_ || (way != Way::LateInsideWait && way != Way::NeighbourInsideWait)) return;
        const TComm::QuietWrite write = form_->Comm1->WriteState(firstId_);
        if (write.pending || write.writtenAt == std::chrono::steady_clock::time_point{}) return;
        if (std::chrono::steady_clock::now() - write.writtenAt <
            std::chrono::milliseconds(GetParam().job->waitMs / 2))
            return;
        if (way == Way::NeighbourInsideWait) {
            // The far end's thread and the reader may run late: the frame is
            // waited for; once read, the wait goes on until the window has it.
            WaitFor([&] { return NeighbourRead(); });
            if (form_->Comm1->Undelivered() != 0) return;
            const auto before = form_->Comm1->LastByteAt();
            answerFree_ = true;
            Link().Send(heldAnswer_);
            WaitFor([&] { return form_->Comm1->LastByteAt() != before; });
            return;
        }
        const auto before = form_->Comm1->LastByteAt();
        answerFree_ = true;
        WaitFor([&] { return form_->Comm1->LastByteAt() != before; });
    }

    // The window's wait for the job's request is over.
    bool WaitOver() const {
        return form_->Comm1->LastWriteId() >= firstId_ && !form_->Comm1->WriteState(firstId_).pending &&
               form_->AwaitedCommand == 0 && form_->ReplyTimeoutTicks == 0 &&
               form_->TsbsQueryInProgress == 0 && form_->PollInProgress == 0;
    }

    // What the far end sends once the window's wait is over: the answer held
    // past it, or the rest of an answer that stopped longer than the bound.
    // Whether it let something go now.
    bool SendPastTheWait() {
        if (sentPastTheWait_ || GetParam().job->run || !WaitOver()) return false;
        const Way way = GetParam().way;
        if (way == Way::LatePastWait) {
            sentPastTheWait_ = true;
            answerFree_ = true;
            return true;
        }
        if (way == Way::ServesInTurn) {
            // Past the bound of its request: its module still owes it.
            if (std::chrono::steady_clock::now() - form_->Comm1->LastQuietWrite().writtenAt <=
                TComm::kLineBusyMost)
                return false;
            sentPastTheWait_ = true;
            Link().Send(AnswerOf(Asked(), GetParam().job->command));
            return true;
        }
        if (way == Way::QueuedBehindAnotherRequest) {
            // Its reading again, once the bound past its asking is over.
            if (ReadingsSent() == 0 || askedAt_ == 0) return false;
            if (queuedBehind_ &&
                std::chrono::milliseconds(form_->AskAgeMs(askedAt_)) <= TComm::kLineBusyMost + kPastTheAsk)
                return false;
            sentPastTheWait_ = true;
            Link().Send(ReadingOf(Asked()));
            return true;
        }
        if (way != Way::PauseLongerThanTheBound) return false;
        sentPastTheWait_ = true;
        const Bytes whole = AnswerOf(Asked(), GetParam().job->command);
        Link().Send(Bytes(whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2), whole.end()));
        return true;
    }

    // When the job asked for its reading (CounterNow()), as the window noted
    // it at the first look after it was queued, and whether its request was
    // still waiting to go out then. A machine loaded enough may run the job
    // only once the neighbour's request is judged: it then waits for nothing,
    // and its reading comes again at once.
    void NoteAsk() {
        if (askedAt_ != 0 || GetParam().way != Way::QueuedBehindAnotherRequest ||
            form_->Comm1->LastWriteId() < firstId_)
            return;
        askedAt_ = form_->ReadingAsks[static_cast<size_t>(Asked() - 1)].at;
        queuedBehind_ = form_->Comm1->WriteState(firstId_).pending;
        if (!queuedBehind_) std::cout << "[  cell    ] its request was written as it was queued\n";
    }
    bool queuedBehind_ = false;
    // Clearly past the bound of the asking, not at its edge.
    static constexpr std::chrono::milliseconds kPastTheAsk{300};

    // The job's request is settled: written (again, where it met a reply),
    // judged, its wait over, and the far end has sent all it meant to and
    // the window has had it.
    bool Settled() { return Unsettled().empty(); }
    // What is not settled yet; empty once all is.
    std::string Unsettled() {
        NoteLines();
        NoteAsk();
        if (SendPastTheWait()) return "the far end sent past the wait";
        // A run's requests are each settled before the next goes out.
        const TComm::QuietWrite write =
            form_->Comm1->WriteState(GetParam().job->run ? form_->Comm1->LastWriteId() : firstId_);
        const Way way = GetParam().way;
        const bool sendsPastTheWait = way == Way::ServesInTurn || way == Way::PauseLongerThanTheBound ||
                                      way == Way::QueuedBehindAnotherRequest;
        if (!answerFree_ || (sendsPastTheWait && !GetParam().job->run && !sentPastTheWait_))
            return "the far end holds an answer";
        if (Writes().empty() || form_->Comm1->LastWriteId() < firstId_) return "not written";
        if (write.pending) return "its write pending";
        if (write.judging || write.verdict == WriteVerdict::Open) return "its write not judged";
        if (!WaitOver()) return "its wait not over";
        if (form_->Comm1->Undelivered() != 0) return "bytes not handed to the window";
        if (Link().Sending()) return "the far end sending";
        if (!trace_.AnsweredLastRequest(*form_->Comm1, true))
            return "the far end not done with the last request";
        if (!trace_.QuietFor(std::chrono::milliseconds(200)) || !form_->Comm1->LineQuiet())
            return "the line not quiet";
        return {};
    }

    // The cell's request met a reply and asking twice does no harm: its
    // second write is its write again.
    bool WrittenAgain() const {
        const Way way = GetParam().way;
        return GetParam().job->harmlessTwice &&
               (way == Way::MeetsAnotherReply || way == Way::MeetsAnotherReplyOpeningSpoiled ||
                way == Way::MeetsAnotherReplyTwice);
    }
    // A write that met a reply is judged once its wait is over (the reply
    // it met is shorter) and goes out again as soon as the line is quiet: a
    // read interval after the reply's last byte. A loaded machine runs the
    // writer late, by less than another wait: never a second wait, nor a
    // held-reply bound, later. Every job's write is judged by its own wait.
    std::chrono::milliseconds WrittenAgainBy() const {
        return std::chrono::milliseconds(2 * GetParam().job->waitMs + form_->Comm1->Timeouts().readInterval);
    }

    int WrittenIntoReplies() {
        int met = 0;
        for (const sim::LineEvent& e : trace_.Events()) met += !e.reply && e.met;
        return met;
    }
    // Whole readings the asked module wrote, noise before them or not, their sum right.
    int ReadingsSent() {
        const size_t whole = ReadingOf(Asked()).size();
        int sent = 0;
        for (const sim::LineEvent& e : trace_.Events()) {
            if (!e.reply || e.met || e.bytes.size() < whole) continue;
            const uint8_t* reading = e.bytes.data() + e.bytes.size() - whole;
            const bool owed =
                GetParam().way == Way::NeighbourInsideWait && reading[frame::kAddress] == kNeighbourModule;
            sent += (reading[frame::kAddress] == Asked() || owed) && reading[frame::kCommand] == 0x83 &&
                    Checksum8(reading + 1, whole - 2) == reading[whole - 1];
        }
        return sent;
    }
    // The log's lines since the job began, without their time.
    std::vector<std::string> ResultLines() {
        std::vector<std::string> lines;
        for (int i = linesBefore_; i < LogLines(); ++i) {
            std::string line = form_->RE_Info->Lines()->Get(i);
            const size_t stamp = line.find("】  ");
            if (stamp != std::string::npos) line.erase(0, stamp + std::string("】  ").size());
            // A module's text has a line of its own, no result line.
            if (line.find("...  ") == std::string::npos || OfTheDownload(line)) continue;
            // The neighbour's request the job's queued behind says its own.
            if (GetParam().way == Way::QueuedBehindAnotherRequest && !line.starts_with(GetParam().job->named))
                continue;
            lines.push_back(line);
        }
        return lines;
    }
    // When the module heard each write of the request.
    std::vector<std::chrono::steady_clock::time_point> Writes() {
        std::vector<std::chrono::steady_clock::time_point> writes;
        for (const sim::LineEvent& e : trace_.Events())
            if (!e.reply && e.bytes.size() > frame::kCommand &&
                e.bytes[frame::kCommand] == GetParam().job->command && e.bytes[frame::kAddress] == Asked())
                writes.push_back(e.first);
        return writes;
    }
    std::string Log() {
        std::string all;
        for (int i = 0; i < LogLines(); ++i) all += form_->RE_Info->Lines()->Get(i) + "\n";
        return all;
    }

    LineTrace trace_;
    uint64_t firstId_ = 0;
    int linesBefore_ = 0;
    std::atomic<bool> answerFree_{true};
    bool sentPastTheWait_ = false;
    int64_t askedAt_ = 0;

    // ---- a failing cell's timeline ----

    // The log's lines as the test first saw them, with when.
    void NoteLines() {
        for (; linesSeen_ < LogLines(); ++linesSeen_)
            linesNoted_.push_back(Since(std::chrono::steady_clock::now()) + " ms line " +
                                  form_->RE_Info->Lines()->Get(linesSeen_));
    }
    std::string Since(std::chrono::steady_clock::time_point at) const {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(at - cellBegan_).count());
    }
    // What the cell did, with times from when its job's writes began: the
    // line as the far end saw it, the tool's writes and their verdicts, and
    // the lines said.
    void PrintTimeline() {
        NoteLines();
        std::string text = trace_.Timeline(cellBegan_);
        for (uint64_t id = firstWrite_; id <= form_->Comm1->LastWriteId(); ++id) {
            const TComm::QuietWrite w = form_->Comm1->WriteState(id);
            text += "[  write   ] " + std::to_string(id) + ": " +
                    (w.writtenAt == std::chrono::steady_clock::time_point{}
                         ? std::string("not written")
                         : "at " + Since(w.writtenAt) + " ms") +
                    ", verdict " + std::to_string(static_cast<int>(w.verdict)) +
                    (w.pending ? ", pending" : "") + (w.held ? ", held" : "") +
                    (w.repeated ? ", written again" : "") + (w.lost ? ", lost" : "") +
                    (w.dropped ? ", dropped" : "") + "\n";
        }
        for (const std::string& line : linesNoted_) text += "[  said    ] " + line + "\n";
        std::cout << text;
    }
    std::chrono::steady_clock::time_point cellBegan_{};
    uint64_t firstWrite_ = 0;
    int linesSeen_ = 0;
    std::vector<std::string> linesNoted_;

    // Runs the cell's job and checks what the rules make of it.
    void RunCell();
    void CheckTicksWhileHeld();
    void CheckRun(const Outcome& expected, const std::vector<std::string>& said, int writes);
};

inline const char* WayName(Way way) {
    switch (way) {
        case Way::OnTime: return "OnTime";
        case Way::LateInsideWait: return "LateInsideWait";
        case Way::LatePastWait: return "LatePastWait";
        case Way::PauseAfterByte1: return "PauseAfterByte1";
        case Way::PauseAfterByte2: return "PauseAfterByte2";
        case Way::PauseAfterHead: return "PauseAfterHead";
        case Way::PauseInMiddle: return "PauseInMiddle";
        case Way::PauseLongerThanTheBound: return "PauseLongerThanTheBound";
        case Way::BrokenOff: return "BrokenOff";
        case Way::Silent: return "Silent";
        case Way::Repeating: return "Repeating";
        case Way::NoiseBefore: return "NoiseBefore";
        case Way::MeetsAnotherReply: return "MeetsAnotherReply";
        case Way::MeetsAnotherReplyTwice: return "MeetsAnotherReplyTwice";
        case Way::MeetsAnotherReplyOpeningSpoiled: return "MeetsAnotherReplyOpeningSpoiled";
        case Way::StrayAddressByteThenSilent: return "StrayAddressByteThenSilent";
        case Way::AnotherReplyUnderwayAsQueued: return "AnotherReplyUnderwayAsQueued";
        case Way::QueuedBehindAnotherRequest: return "QueuedBehindAnotherRequest";
        case Way::DownloadOwesBatches: return "DownloadOwesBatches";
        case Way::SlowAtTheLinesPace: return "SlowAtTheLinesPace";
        case Way::PauseAfterHeadThreeSeconds: return "PauseAfterHeadThreeSeconds";
        case Way::PauseInMiddleThreeSeconds: return "PauseInMiddleThreeSeconds";
        case Way::NeighbourInsideWait: return "NeighbourInsideWait";
        case Way::ServesInTurn: return "ServesInTurn";
        case Way::OwnReplySpoiled: return "OwnReplySpoiled";
        case Way::TicksWhileHeld: return "TicksWhileHeld";
        case Way::TicksWhilePaused: return "TicksWhilePaused";
    }
    return "?";
}

// What the rules make of a cell.
struct Outcome {
    int writes = 1;
    int intoReplies = 0;
    // The request's result lines, in order: each begins so.
    std::vector<std::string> lines;
    // Lines another outcome the rules allow may show instead.
    std::optional<std::vector<std::string>> orLines{};
    unsigned timeOuts = 0;  // counted by the clock's jobs
};

inline Outcome Expected(const Job& job, Way way, uint8_t module) {
    const std::string metReply = std::string(job.named) + "...  Failed! (module " + std::to_string(module) +
                                 ": met a reply on the line)";
    const std::string incomplete =
        "Query SBS data...  Failed! (module " + std::to_string(module) + ": reply incomplete)";
    const std::string spoiled = std::string(job.named) + "...  Failed! (module " + std::to_string(module) +
                                ": reply spoiled on the line)";
    const std::vector<std::string> none;
    const std::vector<std::string> unanswered =
        job.unanswered ? std::vector<std::string>{job.unanswered} : none;
    // A reading the user asks of the module alone (once, or on the window's
    // timer) is a request of the user's: it waits the user's second, says
    // its silence and counts no time-out, and its reading is stored. Only a
    // head of it given up is said as a reading's, incomplete.
    if (job.reading && !job.parallel) {
        Job asUsers = job;
        asUsers.reading = false;
        Outcome outcome = Expected(asUsers, way, module);
        if (way == Way::BrokenOff || way == Way::PauseLongerThanTheBound) outcome.lines = {incomplete};
        return outcome;
    }
    switch (way) {
        case Way::OnTime:
        case Way::LateInsideWait:
        case Way::PauseAfterByte1:
        case Way::PauseAfterByte2:
        case Way::PauseAfterHead:
        case Way::PauseInMiddle:
        case Way::NoiseBefore:
        // It waits for the line: written once that reply, or the download's
        // last batch, is over.
        case Way::AnotherReplyUnderwayAsQueued:
        case Way::DownloadOwesBatches:
        // Heard out: no byte of it a read interval after the one before.
        case Way::SlowAtTheLinesPace:
        // Its wait goes on while the window holds its head, up to the bound
        // past its limit.
        case Way::PauseAfterHeadThreeSeconds:
        case Way::PauseInMiddleThreeSeconds: return {1, 0, {job.succeeded}};
        // The neighbour's frame, from another module, ends no wait of its:
        // its text says a line of its own, its owed reading is stored and
        // says its own result, that query's time-out counted before.
        case Way::NeighbourInsideWait:
            return job.parallel ? Outcome{1, 0, {job.succeeded, job.succeeded}, {}, 1}
                                : Outcome{1, 0, {job.succeeded}};
        case Way::Repeating:
        // Its wait counts from its write, and its reading's bound too.
        case Way::QueuedBehindAnotherRequest: return {1, 0, {job.succeeded, job.succeeded}};
        // Its wait ends without it, and its answer is said when it comes; a
        // reading is stored still.
        case Way::LatePastWait: {
            if (job.reading) return {1, 0, {job.succeeded}, {}, true};
            std::vector<std::string> lines = unanswered;
            lines.push_back(job.succeeded);
            return {1, 0, lines};
        }
        // Its answer began: never written again; its loss said once.
        case Way::PauseLongerThanTheBound:
        case Way::BrokenOff:
            return job.reading ? Outcome{1, 0, {incomplete}, {}, true} : Outcome{1, 0, unanswered};
        case Way::Silent:
        // One byte that may begin its answer, then nothing: it holds the
        // write's verdict to the bound, and nothing before it met the write:
        // unanswered, never written again.
        case Way::StrayAddressByteThenSilent: return {1, 0, unanswered, {}, job.reading};
        // Written again when that does no harm, or said lost, once.
        case Way::MeetsAnotherReply:
        case Way::MeetsAnotherReplyOpeningSpoiled:
            return job.harmlessTwice ? Outcome{2, 1, {job.succeeded}} : Outcome{1, 1, {metReply}};
        // Written again once at the most: its loss said once, naming its
        // module, by every job, the clock's too (their time-out counts it).
        case Way::MeetsAnotherReplyTwice:
            return job.harmlessTwice ? Outcome{2, 2, {metReply}, {}, job.reading} : Outcome{1, 1, {metReply}};
        // Each request written once; every answer stored and said, the last
        // after the job stopped. Only the first request's wait ends with no
        // answer: each later one ends with the answer to the request before.
        case Way::ServesInTurn:
            return {LineCases::kInTurnRequests,
                    0,
                    std::vector<std::string>(LineCases::kInTurnRequests, job.succeeded),
                    {},
                    1};
        // Its answer came, spoiled: no reply met, so never written again;
        // said spoiled, naming its module, as the request's one line, and
        // counted as a time-out by the clock's jobs.
        case Way::OwnReplySpoiled: return {1, 0, {spoiled}, {}, job.reading};
        // Judged by CheckTicksWhileHeld.
        case Way::TicksWhileHeld:
        case Way::TicksWhilePaused: return {};
    }
    return {};
}

// Whether the request a run's cell touches is answered, by the rules: an
// answer that began is heard out up to the bound; a request that met a
// reply is written again; a late acknowledgement counts in a run to each
// module.
inline bool Answered(const JobRun& run, Way way) {
    switch (way) {
        case Way::LatePastWait: return run.takesLate;
        case Way::PauseLongerThanTheBound:
        case Way::BrokenOff:
        case Way::Silent:
        case Way::StrayAddressByteThenSilent:
        case Way::OwnReplySpoiled: return false;
        default: return true;
    }
}

inline bool LinesAre(const std::vector<std::string>& said, const std::vector<std::string>& expected) {
    if (said.size() != expected.size()) return false;
    for (size_t i = 0; i < said.size(); ++i)
        if (!said[i].starts_with(expected[i])) return false;
    return true;
}

inline void LineCases::RunCell() {
    // However the cell ends, a failure shows what it did.
    struct PrintOnFailure {
        LineCases& cell;
        ~PrintOnFailure() {
            if (cell.HasFailure()) cell.PrintTimeline();
        }
    } printOnFailure{*this};
    if (OnAPeriodAfterAHold(GetParam().way)) return CheckTicksWhileHeld();
    const Job& job = *GetParam().job;
    const Outcome expected = Expected(job, GetParam().way, Asked());
    job.start(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(form_->Comm1->BaudRate(), Baud()) << "the port's rate";
    // A slow cell on two loaded cores takes a minute.
    ASSERT_TRUE(WaitUntil([&] { return Settled(); }, std::chrono::seconds(120)))
        << job.name << " never settled (" << Unsettled() << "); said "
        << ::testing::PrintToString(ResultLines());
    ui_.RunUntilIdle();
    if (GetParam().way == Way::DownloadOwesBatches) CheckDownloadKeptTheLine();
    const std::vector<std::string> said = ResultLines();
    const auto writes = Writes();
    if (job.run) {
        CheckRun(expected, said, static_cast<int>(writes.size()));
        // Asked again at a run's end is no write again after a meeting.
        const bool askedAtTheEnd = job.run->takesLate && GetParam().way == Way::PauseLongerThanTheBound;
        if (writes.size() >= 2 && !askedAtTheEnd) {
            EXPECT_LE(writes[1] - writes[0], WrittenAgain() ? WrittenAgainBy() : TComm::kLineBusyMost)
                << "written again late";
        }
        return;
    }

    // The wire.
    if (!expected.orLines || LinesAre(said, expected.lines)) {
        EXPECT_EQ(static_cast<int>(writes.size()), expected.writes) << "writes of the request";
    }
    EXPECT_LE(static_cast<int>(writes.size()), std::max(expected.writes, 2))
        << "written again more than once";
    EXPECT_EQ(WrittenIntoReplies(), expected.intoReplies) << "requests written into a reply";
    if (writes.size() == 2 && WrittenAgain()) {
        EXPECT_LE(writes[1] - writes[0], WrittenAgainBy()) << "written again late";
    }
    // What is said: one true result line a request.
    EXPECT_TRUE(LinesAre(said, expected.lines) || (expected.orLines && LinesAre(said, *expected.orLines)))
        << "said " << ::testing::PrintToString(said) << ", expected "
        << ::testing::PrintToString(expected.lines);
    // What is stored: every reading the module sent whole, once.
    if (job.reading) {
        EXPECT_EQ(static_cast<int>(StoredRows(ReadingTable::NoModule).size() +
                                   StoredRows(ReadingTable::SingleModule).size() + StoredRows().size()),
                  ReadingsSent());
        EXPECT_EQ(form_->ReplyTimeoutCount, expected.timeOuts) << "time-outs counted";
    }
}

// A job that asks on a period, after a hold: at most one request of its own
// waits to go out at any time, no two go out less than a period apart (a
// tenth of it left for the machine, as a writer held back writes late), and
// every answer the module sent whole is stored once, the readings in the
// database, the ADC counts in the day's log.
inline void LineCases::CheckTicksWhileHeld() {
    using namespace std::chrono;
    RunTicksWhileHeld();
    ASSERT_FALSE(HasFatalFailure());
    constexpr auto kPeriod = 1000ms;
    const auto wrote = WroteAt();
    EXPECT_LE(mostWaiting_, 1) << "requests of the job waiting to go out at once";
    EXPECT_GE(wrote.size(), 3u) << "the job asked again after the hold";
    std::string gaps;
    for (size_t i = 1; i < wrote.size(); ++i) {
        gaps += " " + std::to_string(duration_cast<milliseconds>(wrote[i] - wrote[i - 1]).count());
        EXPECT_GE(wrote[i] - wrote[i - 1], kPeriod * 9 / 10) << "request " << i << " after the one before";
    }
    const int sent = AnswersSentWhole();
    if (GetParam().job->command == CmdReadAdc) {
        DrainReadings();
        // A line of counts begins with its time, "hh:nn:ss,".
        int logged = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / "ADC")) {
            std::istringstream text(ReadFileText(entry.path().string()));
            for (std::string line; std::getline(text, line);)
                logged += line.size() > 8 && line[2] == ':' && line[5] == ':' && line[8] == ',';
        }
        EXPECT_EQ(logged, sent) << "ADC counts logged";
    } else {
        // In single-module mode, a reading has a table of its own.
        const size_t stored = StoredRows(ReadingTable::NoModule).size() +
                              StoredRows(ReadingTable::SingleModule).size() + StoredRows().size();
        EXPECT_EQ(static_cast<int>(stored), sent) << "readings stored";
    }
    if (HasFailure()) std::cout << "[  writes  ] ms apart:" << gaps << "\n" << Log() << trace_.Timeline();
}

inline void LineCases::CheckRun(const Outcome& expected, const std::vector<std::string>& said, int writes) {
    const JobRun& run = *GetParam().job->run;
    // A run to each module goes on to the next module once the bound gave a
    // longer pause up: that module's request meets the paused reply's end
    // (the line was quiet longer than any reply is heard out), and the
    // module that paused is asked once more at the end of the run, and
    // answers then.
    const bool pausedPastTheBound = run.takesLate && GetParam().way == Way::PauseLongerThanTheBound;
    const bool answered = Answered(run, GetParam().way) || pausedPastTheBound;
    // A request the line lost to the replies it met, its loss said, is
    // asked once more, and answered.
    const bool lostAndAskedAgain = GetParam().way == Way::MeetsAnotherReplyTwice;
    // A job ends at a request with no answer: it asks no more.
    EXPECT_EQ(writes, expected.writes + (answered ? run.asked - 1 : 0) +
                          (pausedPastTheBound || lostAndAskedAgain ? 1 : 0))
        << "writes of the request";
    EXPECT_EQ(WrittenIntoReplies(), expected.intoReplies + (pausedPastTheBound ? 1 : 0))
        << "requests written into a reply";
    EXPECT_EQ(run.shown(*this), answered ? run.done : run.failed)
        << "said " << ::testing::PrintToString(said);
    // Its loss said once, and never for what the module answered; another
    // module's loss names that module.
    std::vector<std::string> lost;
    const std::string mine = "(module " + std::to_string(Asked()) + ":";
    for (const std::string& line : said)
        if (line.starts_with(GetParam().job->named) &&
            (line.find("Failed!") != std::string::npos || line.find("No answer!") != std::string::npos) &&
            (line.find("(module ") == std::string::npos || line.find(mine) != std::string::npos))
            lost.push_back(line);
    // A request lost to the replies it met says so, once.
    if (lostAndAskedAgain) {
        EXPECT_EQ(lost.size(), 1u) << "said " << ::testing::PrintToString(said);
    } else {
        EXPECT_LE(lost.size(), answered ? 0u : 1u) << "said " << ::testing::PrintToString(said);
    }
    // A spoiled answer is said so, naming its module, whatever the job says of it.
    if (GetParam().way == Way::OwnReplySpoiled) {
        EXPECT_TRUE(LinesAre(lost, expected.lines)) << "said " << ::testing::PrintToString(said);
    }
}

// A module can serve requests in turn behind a period only where a job asks
// on one; a job that asks once meets it as an answer late past its wait.
inline bool AsksOnAPeriod(const Job& job) {
    return job.start == &LineCases::Poll || job.start == &LineCases::AutomaticQuery;
}

inline std::vector<Cell> CellsOf(const Job& job) {
    std::vector<Cell> cells;
    for (int way = 0; way <= static_cast<int>(Way::TicksWhilePaused); ++way) {
        const Way w = static_cast<Way>(way);
        const bool onAPeriod = w == Way::ServesInTurn || OnAPeriodAfterAHold(w);
        if (onAPeriod && !AsksOnAPeriod(job)) continue;
        // Only a reading the clock's jobs ask for has a bound of its asking.
        if (w == Way::QueuedBehindAnotherRequest && (!job.reading || !job.parallel || job.run)) continue;
        if (w == Way::DownloadOwesBatches && job.parallel) continue;
        if (w == Way::NeighbourInsideWait && job.run) continue;
        cells.push_back({&job, w});
    }
    // At 115200 a request is 0.7 ms on the wire, less than an adapter's
    // lag: an answer's first bytes may reach the tool before the clock says
    // the request could be out, and the bytes of a reply the write met come
    // in the same read as those after it. The rule tells a run's start from
    // its reads less their bytes' time on the wire, never earlier than its
    // first byte came: an answer on time or late in the wait began once the
    // request was out whole, and is its answer; the reply met at the write
    // began before it, held in the driver as the write began, and is met.
    if (!job.run)
        for (const Way w : {Way::OnTime, Way::LateInsideWait, Way::MeetsAnotherReply})
            cells.push_back({&job, w, kFastBaud});
    return cells;
}

inline std::string CellName(const ::testing::TestParamInfo<Cell>& info) {
    return std::string(WayName(info.param.way)) +
           (info.param.baud == kLineBaud ? "" : "At" + std::to_string(info.param.baud));
}

}  // namespace tarvel::testing
