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
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // The request is made while a record download owes its module's last
    // batch, the module pausing before it: only a job of single-module mode
    // meets it, where the downloads are.
    DownloadOwesBatches,
    // Each answer comes behind the next request, the period being shorter
    // than the module's pace: only a job that asks on a period meets it.
    ServesInTurn,
};

struct Cell {
    const Job* job;
    Way way;
};

class LineCases : public ParallelPollTest, public ::testing::WithParamInterface<Cell> {
public:
    std::vector<uint8_t> ModuleAddresses() const override {
        return {kAloneModule, kAskedModule, kNeighbourModule};
    }
    uint32_t Baud() const override { return 9600; }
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
    static void AutomaticAdcRead(LineCases& t) {
        std::filesystem::create_directories(t.folder_.Path() / "ADC");
        t.StartSingle();
        t.form_->CB_AutoReadADCInterval->SetText("1");
        t.form_->PC_All->SetActivePage(t.form_->TS_TADC);
        t.Prepare();
        t.TickOnce(t.form_->CB_AutoReadADC);
    }
    static void SingleAutomaticQuery(LineCases& t) {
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
            case Way::Repeating: AddFault("duplicate:" + at + ",ms=150"); break;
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
            case Way::StrayAddressByteThenSilent: {
                AddFault("silent:" + at);
                auto sent = std::make_shared<std::atomic<bool>>(false);
                HoldAnswers([this, sent, command = job.command](const Bytes& request) {
                    if (request.size() > frame::kCommand && request[frame::kCommand] == command &&
                        request[frame::kAddress] == Asked() && !sent->exchange(true))
                        Link().Send(Bytes{Asked()});
                });
                break;
            }
            case Way::AnotherReplyUnderwayAsQueued:
            case Way::DownloadOwesBatches: break;
            case Way::ServesInTurn: ServeInTurn(at); break;
        }
        HoldWindowUntilAnswered();
        if (!form_->PollTimerId) form_->StartPollTimer();
        // What the set-up wrote is out and judged: the cell's writes follow.
        ASSERT_TRUE(WaitUntil([&] {
            const TComm::QuietWrite last = form_->Comm1->LastQuietWrite();
            return form_->Comm1->SendQueueEmpty() && !last.pending && !last.judging;
        }));
        trace_.Clear();
        firstId_ = form_->Comm1->LastWriteId() + 1;
        linesBefore_ = LogLines();
        if (GetParam().way == Way::AnotherReplyUnderwayAsQueued) {
            // Another module's text, 130 ms on the wire: the request is
            // queued once the tool has its first bytes.
            const auto before = form_->Comm1->LastByteAt();
            Link().Send(sim::Simulator::DeviceTextFrame(kNeighbourModule, std::string(120, 'T')));
            // The window runs meanwhile: a reader that hands a chunk on waits for it.
            ASSERT_TRUE(WaitUntil([&] { return form_->Comm1->LastByteAt() != before; }));
        }
        if (GetParam().way == Way::DownloadOwesBatches) OweBatches();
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
    // the write, however late the writer runs.
    void MeetWrite(Bytes frame, size_t at, int times = 1) {
        const JobRun* run = GetParam().job->run;
        auto writes = std::make_shared<std::atomic<int>>(0);
        TComm& comm = *form_->Comm1;
        comm.BeforeWrite = [this, &comm, writes, touched = run ? run->before : 0, frame = std::move(frame),
                            at, times] {
            const int write = (*writes)++;
            if (write < touched || write >= touched + times) return;
            const auto before = comm.LastByteAt();
            Link().Send(frame, at);
            WaitFor([&] { return comm.LastByteAt() != before; });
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
        if (!run && (way == Way::LateInsideWait || way == Way::ServesInTurn)) return;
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
        if (answerFree_ || GetParam().way != Way::LateInsideWait) return;
        const TComm::QuietWrite write = form_->Comm1->WriteState(firstId_);
        if (write.pending || write.writtenAt == std::chrono::steady_clock::time_point{}) return;
        if (std::chrono::steady_clock::now() - write.writtenAt <
            std::chrono::milliseconds(GetParam().job->waitMs / 2))
            return;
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
        if (way != Way::PauseLongerThanTheBound) return false;
        sentPastTheWait_ = true;
        const Bytes whole = AnswerOf(Asked(), GetParam().job->command);
        Link().Send(Bytes(whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2), whole.end()));
        return true;
    }

    // The job's request is settled: written (again, where it met a reply),
    // judged, its wait over, and the far end has sent all it meant to and
    // the window has had it.
    bool Settled() {
        if (SendPastTheWait()) return false;
        // A run's requests are each settled before the next goes out.
        const TComm::QuietWrite write =
            form_->Comm1->WriteState(GetParam().job->run ? form_->Comm1->LastWriteId() : firstId_);
        const bool waitOver = WaitOver();
        const Way way = GetParam().way;
        const bool sendsPastTheWait = way == Way::ServesInTurn || way == Way::PauseLongerThanTheBound;
        const bool farEndDone = answerFree_ && (!sendsPastTheWait || GetParam().job->run || sentPastTheWait_);
        return farEndDone && !Writes().empty() && form_->Comm1->LastWriteId() >= firstId_ && !write.pending &&
               !write.judging && write.verdict != WriteVerdict::Open && waitOver &&
               form_->Comm1->Undelivered() == 0 && !Link().Sending() &&
               trace_.AnsweredLastRequest(*form_->Comm1, true) &&
               trace_.QuietFor(std::chrono::milliseconds(200)) && form_->Comm1->LineQuiet();
    }

    int WrittenIntoReplies() {
        int met = 0;
        for (const sim::LineEvent& e : trace_.Events()) met += !e.reply && e.met;
        return met;
    }
    // Whole readings the asked module wrote, noise before them or not.
    int ReadingsSent() {
        const size_t whole = ReadingOf(Asked()).size();
        int sent = 0;
        for (const sim::LineEvent& e : trace_.Events()) {
            if (!e.reply || e.met || e.bytes.size() < whole) continue;
            const uint8_t* reading = e.bytes.data() + e.bytes.size() - whole;
            sent += reading[frame::kAddress] == Asked() && reading[frame::kCommand] == 0x83;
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
            if (line.find("...  ") != std::string::npos && !OfTheDownload(line)) lines.push_back(line);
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
    // Runs the cell's job and checks what the rules make of it.
    void RunCell();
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
        case Way::DownloadOwesBatches: return "DownloadOwesBatches";
        case Way::ServesInTurn: return "ServesInTurn";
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
    const std::vector<std::string> none;
    const std::vector<std::string> unanswered =
        job.unanswered ? std::vector<std::string>{job.unanswered} : none;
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
        case Way::DownloadOwesBatches: return {1, 0, {job.succeeded}};
        case Way::Repeating: return {1, 0, {job.succeeded, job.succeeded}};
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
        case Way::Silent: return {1, 0, unanswered, {}, job.reading};
        // Written again when that does no harm, or said lost, once.
        case Way::MeetsAnotherReply:
        case Way::MeetsAnotherReplyOpeningSpoiled:
            return job.harmlessTwice ? Outcome{2, 1, {job.succeeded}} : Outcome{1, 1, {metReply}};
        // Written again once at the most: its loss said once, naming its
        // module, by every job, the clock's too (their time-out counts it).
        case Way::MeetsAnotherReplyTwice:
            return job.harmlessTwice ? Outcome{2, 2, {metReply}, {}, job.reading} : Outcome{1, 1, {metReply}};
        // One byte that may begin its answer, then nothing: unanswered, or
        // taken for a reply met and written again (then answered), once.
        case Way::StrayAddressByteThenSilent:
            return job.harmlessTwice ? Outcome{2, 0, {job.succeeded}, unanswered, job.reading}
                                     : Outcome{1, 0, unanswered, std::vector<std::string>{metReply}};
        // Each request written once; every answer stored and said, the last
        // after the job stopped. Only the first request's wait ends with no
        // answer: each later one ends with the answer to the request before.
        case Way::ServesInTurn:
            return {LineCases::kInTurnRequests,
                    0,
                    std::vector<std::string>(LineCases::kInTurnRequests, job.succeeded),
                    {},
                    1};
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
        case Way::StrayAddressByteThenSilent: return false;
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
    const Job& job = *GetParam().job;
    const Outcome expected = Expected(job, GetParam().way, Asked());
    job.start(*this);
    ASSERT_FALSE(HasFatalFailure());
    // A slow cell on two loaded cores takes a minute.
    ASSERT_TRUE(WaitUntil([&] { return Settled(); }, std::chrono::seconds(120)))
        << job.name << " never settled; said " << ::testing::PrintToString(ResultLines());
    ui_.RunUntilIdle();
    if (GetParam().way == Way::DownloadOwesBatches) CheckDownloadKeptTheLine();
    const std::vector<std::string> said = ResultLines();
    const auto writes = Writes();
    if (job.run) {
        CheckRun(expected, said, static_cast<int>(writes.size()));
        // Asked again at a run's end is no write again after a meeting.
        const bool askedAtTheEnd = job.run->takesLate && GetParam().way == Way::PauseLongerThanTheBound;
        if (writes.size() >= 2 && !askedAtTheEnd) {
            EXPECT_LT(writes[1] - writes[0], TComm::kLineBusyMost);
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
    // A write again goes out once its first write is judged: within its
    // wait and what a reply met takes, never a held-reply bound later.
    if (writes.size() == 2) {
        EXPECT_LT(writes[1] - writes[0], TComm::kLineBusyMost);
    }
    // What is said: one true result line a request.
    EXPECT_TRUE(LinesAre(said, expected.lines) || (expected.orLines && LinesAre(said, *expected.orLines)))
        << "said " << ::testing::PrintToString(said) << ", expected "
        << ::testing::PrintToString(expected.lines);
    // What is stored: every reading the module sent whole, once.
    if (job.reading) {
        EXPECT_EQ(static_cast<int>(StoredRows(ReadingTable::SingleModule).size() + StoredRows().size()),
                  ReadingsSent());
        EXPECT_EQ(form_->ReplyTimeoutCount, expected.timeOuts) << "time-outs counted";
    }
}

inline void LineCases::CheckRun(const Outcome& expected, const std::vector<std::string>& said, int writes) {
    const JobRun& run = *GetParam().job->run;
    // A byte that may begin the answer, then nothing: unanswered, or taken
    // for a reply met, written again and answered.
    const bool either = GetParam().way == Way::StrayAddressByteThenSilent;
    const bool againAnswered = either && writes == expected.writes + run.asked - 1;
    // A run to each module goes on to the next module once the bound gave a
    // longer pause up: that module's request meets the paused reply's end
    // (the line was quiet longer than any reply is heard out), and the
    // module that paused is asked once more at the end of the run, and
    // answers then.
    const bool pausedPastTheBound = run.takesLate && GetParam().way == Way::PauseLongerThanTheBound;
    const bool answered = Answered(run, GetParam().way) || againAnswered || pausedPastTheBound;
    // A request the line lost to the replies it met, its loss said, is
    // asked once more, and answered.
    const bool lostAndAskedAgain = GetParam().way == Way::MeetsAnotherReplyTwice;
    // A job ends at a request with no answer: it asks no more.
    EXPECT_EQ(writes, (!either || againAnswered ? expected.writes : 1) + (answered ? run.asked - 1 : 0) +
                          (pausedPastTheBound || lostAndAskedAgain ? 1 : 0))
        << "writes of the request";
    EXPECT_EQ(WrittenIntoReplies(), expected.intoReplies + (pausedPastTheBound ? 1 : 0))
        << "requests written into a reply";
    EXPECT_EQ(run.shown(*this), answered ? run.done : run.failed)
        << "said " << ::testing::PrintToString(said) << "\n"
        << Log() << trace_.Timeline();
    // Its loss said once, and never for what the module answered; another
    // module's loss names that module.
    int lost = 0;
    const std::string mine = "(module " + std::to_string(Asked()) + ":";
    for (const std::string& line : said)
        lost += line.starts_with(GetParam().job->named) &&
                (line.find("Failed!") != std::string::npos || line.find("No answer!") != std::string::npos) &&
                (line.find("(module ") == std::string::npos || line.find(mine) != std::string::npos);
    EXPECT_LE(lost, answered && !lostAndAskedAgain ? 0 : 1) << "said " << ::testing::PrintToString(said);
}

// A module can serve requests in turn behind a period only where a job asks
// on one; a job that asks once meets it as an answer late past its wait.
inline bool AsksOnAPeriod(const Job& job) {
    return job.start == &LineCases::Poll || job.start == &LineCases::AutomaticQuery;
}

inline std::vector<Cell> CellsOf(const Job& job) {
    std::vector<Cell> cells;
    for (int way = 0; way <= static_cast<int>(Way::ServesInTurn); ++way)
        if ((static_cast<Way>(way) != Way::ServesInTurn || AsksOnAPeriod(job)) &&
            (static_cast<Way>(way) != Way::DownloadOwesBatches || !job.parallel))
            cells.push_back({&job, static_cast<Way>(way)});
    return cells;
}

inline std::string CellName(const ::testing::TestParamInfo<Cell>& info) { return WayName(info.param.way); }

}  // namespace tarvel::testing
