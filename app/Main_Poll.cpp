// The 10 ms poll clock: the parallel poll of the selected modules, the reply
// time-out of the clock's own requests, and the polling record's file.
//
// The timer thread only posts ticks; PollTick runs on the GUI thread in the
// same queue as the received chunks, so a tick and the receive handler never
// interleave and nothing here needs a lock.

#include <algorithm>

#include "app/Main.h"
#include "app/Main_ReplyWait.h"
#include "link/CommandTable.h"
#include "link/DeviceFrame.h"
#include "platform/base/LittleEndian.h"
#include "platform/base/Paths.h"
#include "platform/base/Strings.h"
#include "platform/classlib/Application.h"
#include "platform/system/MultimediaTimer.h"
#include "platform/system/RecordFile.h"
#include "platform/winsys/GuiTasks.h"

namespace tarvel {
namespace {

constexpr uint32_t kTickMs = 10;
constexpr int32_t kTicksPerSecond = 100;
// A request is given up when its counter passes this: the 39th tick after
// the one that sent it.
constexpr int32_t kReplyTimeoutTicks = kClockReplyMs / kTickMs;

constexpr TColor kPolledColor = 0x00FFFF;
constexpr TColor kAnsweredColor = 0x00FF00;
constexpr TColor kSilentColor = 0xB0ACB9;

// Beside the program, as every file it keeps, whatever folder it was started from.
constexpr const char* kParaRecordFile = "ParaRecord.dat";
constexpr size_t kParaRecordSize = 264;
constexpr size_t kMultiPeriodOffset = 256;
constexpr size_t kSinglePeriodOffset = 260;

using ParaRecordBytes = std::array<uint8_t, kParaRecordSize>;

ParaRecordBytes EncodeParaRecord(const PollingRecord& record) {
    ParaRecordBytes bytes{};
    for (size_t i = 0; i < record.ModuleSelected.size(); ++i)
        StoreLe32(&bytes[i * 4], static_cast<uint32_t>(record.ModuleSelected[i]));
    StoreLe32(&bytes[kMultiPeriodOffset], static_cast<uint32_t>(record.MultiPeriodSec));
    StoreLe32(&bytes[kSinglePeriodOffset], static_cast<uint32_t>(record.SinglePeriodSec));
    return bytes;
}

// A missing record file is made empty so the next access finds it; the user
// is told, as the set-up it should hold is not there.
bool EnsureParaRecordFile(const char* missingMessage) {
    if (FileExists(AppPath(kParaRecordFile))) return true;
    const uint8_t none = 0;
    WriteRecordFile(AppPath(kParaRecordFile), &none, 0);
    Application->MessageBox(missingMessage);
    return false;
}

// The seconds counter a job starts from: the period the edit shows makes the
// job due at the next whole second. A text that is no whole number of
// seconds starts it from the saved period, which has the same effect.
int32_t PresetSeconds(const TTeEdit* edit, int32_t period) {
    const int32_t ceiling = std::max(period, 0);
    int32_t shown = 0;
    if (!edit || !TryStrToInt(edit->GetText(), shown)) return ceiling;
    return std::clamp(shown, 0, ceiling);
}

// The first slot selected with exactly 1, stepping round the ring from
// `index`; the slot itself comes last. -1 when none is.
int SelectedNeighbour(const PollingRecord& record, int index, int step) {
    const int from = (index % kModuleCount + kModuleCount) % kModuleCount;
    for (int i = 1; i <= kModuleCount; ++i) {
        const int slot = ((from + step * i) % kModuleCount + kModuleCount) % kModuleCount;
        if (record.ModuleSelected[static_cast<size_t>(slot)] == 1) return slot;
    }
    return -1;
}

bool IsChecked(const TTeCheckBox* box) { return box && box->Checked(); }

// One more second on a job's counter: true, with the counter back at 0, when
// that makes its period. A counter preset to the longest period a record
// holds must not run past the largest number.
bool SecondMakesPeriod(int32_t& seconds, int32_t period) {
    if (int64_t{seconds} + 1 >= period) {
        seconds = 0;
        return true;
    }
    ++seconds;
    return false;
}

// Adds `more` ticks to a job's tick count and turns its whole seconds into
// the job's seconds: true when one of them made its period. A hold makes a
// job due once, however many periods it counted.
bool CountSeconds(int32_t& ticks, int32_t& seconds, int32_t period, uint32_t more) {
    const int64_t all = int64_t{ticks} + more;
    ticks = static_cast<int32_t>(all % kTicksPerSecond);
    bool due = false;
    for (int64_t second = all / kTicksPerSecond; second > 0; --second)
        due = SecondMakesPeriod(seconds, period) || due;
    return due;
}

// A job's request went out: its next period counts from then, so two of its
// requests are a whole period apart however late this one went out (the
// line busy, the writer holding it, or the window held up).
void StartPeriodAtRequest(int64_t& periodFrom, int32_t& jobTicks, int32_t& seconds,
                          int64_t wentOut = CounterNow()) {
    if (wentOut <= periodFrom) return;
    periodFrom = wentOut;
    jobTicks = 0;
    seconds = 0;
}

void ColourGauge(TGauge* gauge, TColor fore, TColor back) {
    if (!gauge) return;
    gauge->SetForeColor(fore);
    gauge->SetBackColor(back);
}

}  // namespace

PollingRecord ParaRecordFromBytes(std::span<const uint8_t> bytes, const PollingRecord& base) {
    ParaRecordBytes record = EncodeParaRecord(base);
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    PollingRecord decoded;
    for (size_t i = 0; i < decoded.ModuleSelected.size(); ++i)
        decoded.ModuleSelected[i] = static_cast<int32_t>(LoadLe32(&record[i * 4]));
    decoded.MultiPeriodSec = static_cast<int32_t>(LoadLe32(&record[kMultiPeriodOffset]));
    decoded.SinglePeriodSec = static_cast<int32_t>(LoadLe32(&record[kSinglePeriodOffset]));
    return decoded;
}

TMainForm::PollTimerGuard::~PollTimerGuard() {
    if (id != 0) TimeKillEvent(id);
}

void TMainForm::StartPollTimer() {
    PollTimerId = TimeSetEvent(
        kTickMs, [this](const TickRun& ticks) { PollTick(ticks); }, WorkerLane);
    PollTimer.id = PollTimerId;
    PollTimer.tried = true;
    if (PollTimerId == 0) Application->MessageBox("创建精确定时任务失败");
}

bool TMainForm::KillPollTimer() {
    if (PollTimerId == 0) return false;
    TimeKillEvent(PollTimerId);
    PollTimerId = 0;
    PollTimer.id = 0;
    return true;
}

void TMainForm::PollTick() { PollTick(CounterNow()); }

void TMainForm::PollTick(int64_t fellDue) { PollTick(TickRun{fellDue, fellDue, 1}); }

void TMainForm::PollTick(const TickRun& ticks) {
    FollowRequestOnItsWay();
    CountAwaitedReply(ticks);
    if (PollStartPending) {
        PollStartPending = 0;
        PollSeconds = PresetSeconds(PS_Cyc, ParaRecord.MultiPeriodSec);
    }
    if (TsbsStartPending) {
        TsbsStartPending = 0;
        QuerySeconds = PresetSeconds(TSBS_Cyc, ParaRecord.SinglePeriodSec);
    }
    // A job counts only the ticks that fell due since its last request: the
    // ticks a held window runs late, in one run or in several (a chunk came
    // between them), make it due once, and its next period counts from the
    // request that then goes out.
    if (CountSeconds(PollTicks, PollSeconds, ParaRecord.MultiPeriodSec,
                     TicksDueSince(ticks, PollPeriodFrom)) &&
        IsChecked(PC_All_Query) && !PollAwaitsYes)
        PollDue = 1;
    if (CountSeconds(QueryTicks, QuerySeconds, ParaRecord.SinglePeriodSec,
                     TicksDueSince(ticks, QueryPeriodFrom)) &&
        IsChecked(TSBS_CycQuery))
        QueryDue = 1;

    // Within one tick the parallel poll goes first, then the cyclic query,
    // then the one-shot query; each waits while a request is outstanding,
    // and for a quiet line.
    if (RequestBusy != 0 || !(PollDue || QueryDue || TsbsOnceRequest)) LineBusySince.reset();
    // A poll with no module selected sends nothing and waits for nothing.
    if (PollDue && RequestBusy == 0 && (NextSelectedModule(0) < 0 || LineFreeForRequest())) {
        PollDue = 0;
        // A request from before a stop that is still unanswered is given up.
        SettleStoppedPoll();
        RequestBusy = 1;
        // Only this request's flag: an answer to an earlier one-module query
        // must not be taken for this one's.
        PollInProgress = 1;
        TsbsQueryInProgress = 0;
        if (PollStep()) {
            // Its readings are taken from now on, and late ones to
            // requests before, whichever job wrote them.
            AskForReading(PollIndex, ClockJob::Poll);
            ++PollRequestCount;
            StartReplyTimeout();
            StartPeriodAtRequest(PollPeriodFrom, PollTicks, PollSeconds);
            RequestOnItsWay = ClockJob::Poll;
        } else {
            RequestBusy = 0;
            PollInProgress = 0;
        }
    }
    // The query of one module raises its flag and starts the time-out itself.
    if (QueryDue && RequestBusy == 0 && LineFreeForRequest()) {
        QueryDue = 0;
        if (StartTsbsQuery(true)) {
            ++PollRequestCount;
            StartPeriodAtRequest(QueryPeriodFrom, QueryTicks, QuerySeconds);
            RequestOnItsWay = ClockJob::CyclicQuery;
        }
    }
    if (TsbsOnceRequest && RequestBusy == 0 && LineFreeForRequest()) {
        TsbsOnceRequest = 0;
        if (StartTsbsQuery(false)) RequestOnItsWay = ClockJob::OnceQuery;
    }

    CountReplyTimeout(ticks);
}

// The modules share one line. A request written while a reply is on it
// spoils that reply on a two-wire bus; one written before a reply that came
// has been handled makes that reply look like the new request's answer.
// So the request waits, and goes out at the first tick that finds the line
// quiet: its period counts from then.
bool TMainForm::LineFreeForRequest() {
    const bool quiet = !Comm1 || Comm1->LineQuiet();
    // A module that paused inside its reply still has the line: a request
    // now would meet the rest of that reply.
    const bool replyBegun = Scanner && Scanner->UnderwayReplyAddress();
    if (quiet && !replyBegun) {
        LineBusySince.reset();
        return true;
    }
    if (!LineBusySince) LineBusySince = CounterNow();
    // A head held on a quiet line counts the bound from when it came, once,
    // as the writer counts it: not again from each request it holds.
    const int64_t busySince =
        quiet && replyBegun && Comm1 ? PerformanceCountAt(Comm1->ReplyHeadSince()) : *LineBusySince;
    if (CounterMsSince(busySince) < kLineBusyMostMs) return false;
    LineBusySince.reset();
    if (quiet) {
        // The rest never came: that reading is lost, and said.
        Scanner->DropHeldTail();
        NoteHeldReply();
        return true;
    }
    // Nothing can be asked on this line now: the requests waiting are given
    // up, and the jobs ask again when next due.
    PollDue = QueryDue = 0;
    TsbsOnceRequest = 0;
    SayLineBusy();
    return false;
}

void TMainForm::SayLineBusy() { SayRequestFailed(CmdQuerySbs, kLineBusyEnding); }

void TMainForm::FollowRequestOnItsWay() {
    if (RequestOnItsWay == ClockJob::None) return;
    const ClockJob job = RequestOnItsWay;
    const TComm::QuietWrite write = Comm1 ? Comm1->WriteState(ClockRequestId) : TComm::QuietWrite{};
    // A request dropped unsent is given up when the line tells of it.
    if (write.dropped) return;
    // No tick before it went out counts for its job's period, however late
    // the writer got to it (still busy with the frame before, or held back
    // by a loaded machine). Followed until the next request, as a write
    // that met a reply is found out only once that reply is over.
    if (write.pending) ClockRequestWaited = ClockRequestId;
    const int64_t wentOut = write.pending ? CounterNow() : PerformanceCountAt(write.writtenAt);
    if (job == ClockJob::Poll) StartPeriodAtRequest(PollPeriodFrom, PollTicks, PollSeconds, wentOut);
    if (job == ClockJob::CyclicQuery)
        StartPeriodAtRequest(QueryPeriodFrom, QueryTicks, QuerySeconds, wentOut);
    // Its module was asked when it went out: its reading's bound counts from then.
    const int slot = job == ClockJob::Poll ? PollIndex : TsbsQueryModule - 1;
    if (slot >= 0 && slot < kModuleCount && ReadingAsks[static_cast<size_t>(slot)].job == job &&
        wentOut > ReadingAsks[static_cast<size_t>(slot)].at)
        ReadingAsks[static_cast<size_t>(slot)].at = wentOut;
    // No tick that fell due before it went out counts for its time-out,
    // however late the window runs it. Queued behind another request's
    // verdict (still waiting at a tick after its own), held for the line,
    // or written again after it met a reply, it starts again; written
    // before the next tick, it stands from its sending tick.
    if (wentOut <= ReplyWaitSince) return;
    if ((write.held || ClockRequestWaited == ClockRequestId) && ReplyTimeoutTicks != 0) ReplyTimeoutTicks = 1;
    ReplyWaitSince = wentOut;
}

void TMainForm::GiveUpUnsentRequest(ClockJob job) {
    // Nothing went out: nothing is awaited, and nothing counted as asked.
    if (job != ClockJob::OnceQuery && PollRequestCount > 0) --PollRequestCount;
    const int slot = job == ClockJob::Poll ? PollIndex : TsbsQueryModule - 1;
    if (slot >= 0 && slot < kModuleCount && ReadingAsks[static_cast<size_t>(slot)].unanswered > 0)
        --ReadingAsks[static_cast<size_t>(slot)].unanswered;
    RequestBusy = 0;
    ReplyTimeoutTicks = 0;
    PollInProgress = 0;
    TsbsQueryInProgress = 0;
    SayLineBusy();
}

void TMainForm::StartReplyTimeout() {
    ReplyTimeoutTicks = 1;
    ReplyWaitSince = CounterNow();
}

void TMainForm::CountReplyTimeout(const TickRun& ticks) {
    if (ReplyTimeoutTicks == 0) return;
    if (OnClockReplyLook) OnClockReplyLook();
    // Raised in the tick that sent the request, then by each tick that fell
    // due after it went out. Ticks that fell due while the window was held
    // up and run only now are none of its time: an answer that came within
    // its time waits in the queue before the ticks that fell due after it.
    const int64_t counted = ReplyTimeoutTicks == 1 ? 1 : TicksDueSince(ticks, ReplyWaitSince);
    ReplyTimeoutTicks = static_cast<int32_t>(
        std::min<int64_t>(ReplyTimeoutTicks + counted, kReplyTimeoutTicks + 1 + kHandOverMostMs / kTickMs));
    if (ReplyTimeoutTicks > kReplyTimeoutTicks) {
        // An answer under way, or bytes not yet heard, hold the wait.
        const auto past = static_cast<uint32_t>(ReplyTimeoutTicks - kReplyTimeoutTicks - 1) * kTickMs;
        // It counts from the write it followed last; one made after (it met
        // a reply and went out again) is followed from the next tick.
        const TComm::QuietWrite write = Comm1 ? Comm1->WriteState(ClockRequestId) : TComm::QuietWrite{};
        const auto countedFrom = PerformanceCountAt(write.writtenAt) > ReplyWaitSince
                                     ? std::chrono::steady_clock::time_point{}
                                     : write.writtenAt;
        if (!TickWaitOver(ClockRequestId, past, countedFrom, false)) return;
        ++ReplyTimeoutCount;
        ReplyTimeoutTicks = 0;
        if (RequestBusy == 1) RequestBusy = 0;
        // A late reading is still taken when it comes, within the
        // held-reply bound of its request (ReadingAsks).
        if (PollInProgress) SettleStoppedPoll();
        // Its answer came spoiled: said now, and its reading is due no more.
        // The one-module query's late reading is not waited for either.
        const int slot = PollInProgress ? PollIndex : ModuleIndex() - 1;
        if (TellSpoiledAnswer(ClockRequestId))
            SettleOwedReadings(slot);
        else if (TsbsQueryInProgress)
            TellSpoiledReply(slot);
        PollInProgress = 0;
        TsbsQueryInProgress = 0;
    }
}

bool TMainForm::PollStep() {
    if (NextSelectedModule(0) < 0) return false;
    // Only the set-up and this step move the ring; a slot from elsewhere, or
    // one no longer selected (a tick while "Execute" still asks), restarts it
    // at the first selected module.
    if (NextPollModule < 0 || NextPollModule >= kModuleCount ||
        ParaRecord.ModuleSelected[static_cast<size_t>(NextPollModule)] != 1)
        NextPollModule = NextSelectedModule(kModuleCount - 1);
    const int slot = NextPollModule;
    SendPollQuery(slot);
    PollIndex = slot;
    PrevPollModule = PrevSelectedModule(slot);
    NextPollModule = NextSelectedModule(slot);

    if (PollCycleStarted == 0) {
        // The first step after polling starts has no answer to show yet.
        PollCycleStarted = 1;
    } else {
        SettleAskedTile(PrevPollModule);
    }
    // The gauges changed ask for their own repaint; the tick runs no pass of
    // the message loop, so received chunks wait until its work is done.
    return true;
}

void TMainForm::SettleAskedTile(int slot) {
    const bool answered = PolledModuleAnswered == 1;
    if (slot < 0 || slot >= kModuleCount) return;
    if (answered) PolledModuleAnswered = 0;
    SettleTile(slot, answered, BatColorStore ? BatColorStore->BackColor() : TColor{0xFFFFFF});
}

void TMainForm::SettleTile(int slot, bool answered, TColor stored) {
    if (slot < 0 || slot >= kModuleCount) return;
    TGauge* body = RunStateGauges[slot];
    if (answered) {
        ColourGauge(body, kAnsweredColor, stored);
        if (PosGauges[slot]) PosGauges[slot]->SetBackColor(stored);
        return;
    }
    ColourGauge(body, kSilentColor, kSilentColor);
    if (body) {
        body->SetProgress(0);
        // No reading, so no percentage: "0%" would read as an empty battery.
        body->SetShowText(false);
    }
    if (PosGauges[slot]) PosGauges[slot]->SetBackColor(kSilentColor);
}

void TMainForm::SettleStoppedPoll() {
    if (StoppedPollTile < 0) return;
    const int slot = StoppedPollTile;
    StoppedPollTile = -1;
    SettleAskedTile(slot);
}

void TMainForm::SendPollQuery(int moduleIndex) {
    if (moduleIndex < 0 || moduleIndex >= kModuleCount) return;
    ColourGauge(RunStateGauges[moduleIndex], kPolledColor, kPolledColor);
    // The module numbers run 1..64, so slot 63 is module 64: one past the
    // box's last item "63".
    const uint8_t address = static_cast<uint8_t>(moduleIndex + 1);
    SetModuleIndex(address);
    LastCommand = CmdQuerySbs;
    const FrameBytes request = BuildRequest(address, CmdQuerySbs);
    std::copy(request.begin(), request.end(), TxFrame.begin());
    QueueRequest(TxFrame.data(), static_cast<uint16_t>(request.size()), kClockReplyMs);
    ClockRequestIdBefore = ClockRequestId;
    ClockRequestId = Comm1->LastWriteId();
}

int TMainForm::PrevSelectedModule(int index) { return SelectedNeighbour(ParaRecord, index, -1); }

int TMainForm::NextSelectedModule(int index) { return SelectedNeighbour(ParaRecord, index, +1); }

bool TMainForm::ReadParaRecord() {
    if (!EnsureParaRecordFile("No paraRecord.dat for read！")) return false;
    // A short file fills only the front of the record; the rest stays.
    ParaRecordBytes bytes{};
    const int64_t read = ReadFileAt(AppPath(kParaRecordFile), 0, bytes.data(), bytes.size());
    if (read < 0) {
        // Something that is no file (a pipe, a device) stands in its place.
        Application->MessageBox(String(kParaRecordFile) + " cannot be read!");
        return false;
    }
    ParaRecord = ParaRecordFromBytes(std::span(bytes).first(static_cast<size_t>(read)), ParaRecord);
    return true;
}

bool TMainForm::WriteParaRecord() {
    EnsureParaRecordFile("No paraRecord.dat for write!");
    const ParaRecordBytes bytes = EncodeParaRecord(ParaRecord);
    if (WriteRecordFile(AppPath(kParaRecordFile), bytes.data(), bytes.size())) return true;
    Application->MessageBox(String(kParaRecordFile) + " cannot be written!");
    return false;
}

}  // namespace tarvel
