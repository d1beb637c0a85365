// The link to the module: requests leave through TxFrame and Comm1, received
// chunks go through the scanner, and each frame found is checked, reported
// on the result line and handed to the action of its reply code.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "app/Main.h"
#include "app/Main_ReplyWait.h"
#include "app/WindowKit.h"
#include "link/CommandTable.h"
#include "link/DeviceFrame.h"
#include "link/ReplyValidator.h"
#include "platform/classlib/Application.h"
#include "platform/serial/SerialPort.h"

namespace tarvel {
namespace {

constexpr uint8_t kDeviceText = 0x94;
// What LastCommand holds while the device text is acted on.
constexpr uint8_t kDeviceTextCommand = 20;
constexpr int kChunkCountWrap = 200;

// Whether a reply is the answer to the request still outstanding. The
// query by serial number goes out as 0x03 and is answered with 0x92.
bool Answers(uint8_t replyCode, uint8_t outstanding) {
    if (outstanding == 0) return false;
    return replyCode == ReplyCode(outstanding) || (outstanding == CmdQuerySbs && replyCode == 0x92);
}

// A request's command, or the command a reply answers.
size_t CommandBits(uint8_t code) { return static_cast<size_t>(code & ~frame::kReplyBit & 0xFF); }

// A telemetry reading, which its handler may throw away unstored.
bool IsReading(uint8_t replyCode) {
    return replyCode == ReplyCode(CmdQuerySbs) || replyCode == ReplyCode(CmdQuerySbsBySerial);
}

template <class T>
T* Named(TComponent* owner, const char* name) {
    return dynamic_cast<T*>(owner->FindComponent(name));
}

// ---- actions on accepted replies ----

using ReplyAction = void (*)(TMainForm& form);

void LoggedInAction(TMainForm& form) {
    form.LoggedIn = 1;
    SetToolButton(form.TB_LOG, "Logout", 6);
}

void LoggedOutAction(TMainForm& form) {
    form.LoggedIn = 0;
    SetToolButton(form.TB_LOG, "Login", 7);
}

// The work-mode group: 0xFF in the first data byte is the normal program.
void WorkModeAction(TMainForm& form) {
    if (form.RxFrameLength <= frame::kReplyData) return;
    const bool normal = form.RxFrame[frame::kReplyData] == 0xFF;
    if (auto* normalButton = Named<TTeRadioButton>(&form, "TeRadioButton1")) normalButton->SetChecked(normal);
    if (auto* agingButton = Named<TTeRadioButton>(&form, "TeRadioButton2")) agingButton->SetChecked(!normal);
    if (auto* modeEdit = Named<TTeSEdit>(&form, "TeSEdit2"))
        modeEdit->SetText(normal ? "正常程序" : "老化程序");
}

struct DispatchRow {
    uint8_t code;
    ReplyAction single;    // in single-module mode
    ReplyAction parallel;  // in parallel mode
};

template <void (TMainForm::*Handler)()>
void Call(TMainForm& form) {
    (form.*Handler)();
}

template <const char* Text>
void Box(TMainForm&) {
    Application->MessageBox(Text);
}

constexpr char kChargeLimitOn[] = "限流回路开启!";
constexpr char kChargeLimitOff[] = "限流回路关闭!";
constexpr char kAutoQueryOff[] = "关闭自动查询TSBS参数功能!";
constexpr char kAutoQueryOn[] = "开启自动查询TSBS参数功能!";
constexpr char kSwitchesOff[] = "设置保护功能关闭成功!";
constexpr char kSetSuccess[] = "Set Success!";

void RunHistoryAction(TMainForm& form) {
    form.DoneRunHistory = 1;
    form.ShowRunHistory();
}

void SerialNumberAction(TMainForm& form) {
    form.DoneSerialNum = 1;
    form.ShowSerialNumber();
}

// A code without a row does nothing. In parallel mode only the telemetry and
// the protection parameters are acted on.
constexpr DispatchRow kDispatch[] = {
    {0x81, LoggedInAction, nullptr},
    {0x82, LoggedOutAction, nullptr},
    {0x83, Call<&TMainForm::ShowTelemetry>, Call<&TMainForm::ShowParallelTelemetry>},
    {0x84, Call<&TMainForm::ShowAdc>, nullptr},
    {0x85, Call<&TMainForm::ShowIoState>, nullptr},
    {0x86, Call<&TMainForm::ShowSoftwareVersion>, nullptr},
    {0x87, Call<&TMainForm::ShowKb>, nullptr},
    {0x8E, RunHistoryAction, nullptr},
    {0x90, SerialNumberAction, nullptr},
    {0x92, Call<&TMainForm::ShowParallelTelemetry>, nullptr},
    {0x94, Call<&TMainForm::ShowDeviceText>, nullptr},
    {0x95, Call<&TMainForm::ShowBmsParameters>, Call<&TMainForm::ShowBmsParameters>},
    {0x97, WorkModeAction, nullptr},
    {0x99, Call<&TMainForm::ShowHisAlarmRecords>, nullptr},
    {0xA1, Call<&TMainForm::ShowAutoTsbsRecords>, nullptr},
    {0xA5, Call<&TMainForm::ShowDisTime>, nullptr},
    {0xA7, Box<kChargeLimitOn>, nullptr},
    {0xA8, Box<kChargeLimitOff>, nullptr},
    {0xA9, Call<&TMainForm::ShowSysDate>, nullptr},
    {0xAA, Call<&TMainForm::ShowFunctionState>, nullptr},
    {0xAB, Box<kAutoQueryOff>, nullptr},
    {0xAC, Box<kAutoQueryOn>, nullptr},
    {0xAD, Call<&TMainForm::ShowHisAlarmRecords>, nullptr},
    {0xAE, Call<&TMainForm::ShowDailyRecords>, nullptr},
    {0xAF, Box<kSwitchesOff>, nullptr},
    {0xB3, Call<&TMainForm::ShowCap>, nullptr},
    {0xB5, Box<kSetSuccess>, nullptr},
    {0xB9, Box<kSetSuccess>, nullptr},
    {0xBA, Call<&TMainForm::ShowLimitCurrent>, nullptr},
};

ReplyAction ActionFor(uint8_t code, bool parallel) {
    for (const DispatchRow& row : kDispatch)
        if (row.code == code) return parallel ? row.parallel : row.single;
    return nullptr;
}

}  // namespace

String RequestResultText(uint8_t command, const char* ending) {
    const CommandRow* row = FindCommand(command);
    const String name =
        row && row->englishName ? String(row->englishName) : "Request " + HexText(&command, 1);
    return name + ending;
}

// ---- sending ----

int TMainForm::ModuleIndex() const { return CB_ModuleAddr ? ModuleAddrIndex : -1; }

void TMainForm::SetModuleIndex(int index) {
    ModuleAddrIndex = index;
    if (CB_ModuleAddr && index >= 0 && index < CB_ModuleAddr->Items()->Count())
        CB_ModuleAddr->SetItemIndex(index);
}

uint8_t TMainForm::ModuleAddress() const { return RequestAddress(ModuleIndex()); }

bool TMainForm::IsLoggedIn() {
    if (LoggedIn != 0) return true;
    // A login cannot help a port that is gone: the loss stays the news.
    ShowInfo(PortLost ? "Serial port lost!" : "Please login frist!", kFailureColor);
    return false;
}

bool TMainForm::QueueRequest(const uint8_t* bytes, uint16_t count, uint32_t replyWithinMs) {
    const std::optional<uint8_t> command = RequestCommand(ByteSpan(bytes, count));
    if (!command) return false;
    TComm::WriteTerms terms;
    terms.replyWithin = std::chrono::milliseconds(replyWithinMs);
    terms.harmlessTwice = HarmlessTwice(*command);
    if (!Comm1->WriteCommData(bytes, count, terms)) return false;
    // Kept while its wait may still ask about it: a wait is over within
    // its limit and the bound (6 s), and requests go out on a line quiet
    // for the read interval (100 ms) at least: fewer than these in it.
    constexpr size_t kAskedKept = 64;
    AskedRequests[Comm1->LastWriteId()] = {RequestModule(ByteSpan(bytes, count)).value_or(0), *command};
    while (AskedRequests.size() > kAskedKept) AskedRequests.erase(AskedRequests.begin());
    // Every request that checks the login goes out logged in: one that goes
    // out without is taken or refused by the module's own login (the
    // capacity and charge-circuit writes, the all-module write), and its
    // answer is judged without the tool's.
    AskedWithoutLogin[CommandBits(*command)] = LoggedIn == 0;
    return true;
}

bool TMainForm::WriteFrame(const uint8_t* bytes, uint16_t count) {
    return WriteFrame(bytes, count, kNoAnswerMs);
}

bool TMainForm::WriteFrame(const uint8_t* bytes, uint16_t count, uint32_t replyWithinMs) {
    if (count == 0) return false;
    if (PortOpen == 0 || !QueueRequest(bytes, count, replyWithinMs)) {
        ShowInfo("Please open port frist!", kFailureColor);
        return false;
    }
    // The wait of the request before runs on beside this one's.
    if (AwaitedCommand != 0)
        EarlierAwaited.push_back(
            {AwaitedCommand, AwaitedRequestId, AwaitedTicks, AwaitedSince, AwaitedModule});
    AwaitedCommand = LastCommand;
    AwaitedModule = bytes[frame::kAddress];
    AwaitedTicks = 0;
    AwaitedSince = CounterNow();
    AwaitedRequestId = Comm1->LastWriteId();
    return true;
}

void TMainForm::CountAwaitedReply(const TickRun& ticks) {
    if (AwaitedCommand == 0 && EarlierAwaited.empty()) return;
    if (OnAwaitedReplyLook) OnAwaitedReplyLook();
    // A head a wait gives up is that wait's line alone.
    struct Counting {
        bool& on;
        explicit Counting(bool& flag) : on(flag) { on = true; }
        ~Counting() { on = false; }
    } counting(CountingAwaited);
    std::erase_if(EarlierAwaited, [&](AwaitedReply& wait) { return AwaitedReplyOver(wait, ticks); });
    if (AwaitedCommand == 0) return;
    AwaitedReply newest{AwaitedCommand, AwaitedRequestId, AwaitedTicks, AwaitedSince, AwaitedModule};
    const bool over = AwaitedReplyOver(newest, ticks);
    AwaitedTicks = newest.ticks;
    AwaitedSince = newest.since;
    if (over) AwaitedCommand = 0;
}

bool TMainForm::AwaitedReplyOver(AwaitedReply& wait, const TickRun& ticks) {
    constexpr int32_t kNoAnswerTicks = kNoAnswerMs / 10;  // 10 ms each
    constexpr int32_t kHandOverTicks = static_cast<int32_t>(kHandOverMostMs / 10);
    // Held by the line, the request is not out yet: its second counts from
    // when it goes out.
    const TComm::QuietWrite write = Comm1->WriteState(wait.id);
    if (write.pending) {
        wait.ticks = 0;
        wait.since = CounterNow();
        return false;
    }
    // A write later than the one the second counts from (queued behind
    // another, held by the line, or written again after it met a reply,
    // maybe between two of the window's looks) starts the second again.
    if (const int64_t writtenAt = PerformanceCountAt(write.writtenAt); writtenAt > wait.since) {
        wait.ticks = 0;
        wait.since = writtenAt;
    }
    // Ticks that fell due before the request went out, run late because
    // the window was held up, are none of its second.
    wait.ticks = static_cast<int32_t>(std::min<int64_t>(
        int64_t{wait.ticks} + TicksDueSince(ticks, wait.since), kNoAnswerTicks + kHandOverTicks));
    if (wait.ticks < kNoAnswerTicks) return false;
    // Replies that come back to back (a download's batches) reach the loop
    // only once the line falls quiet: an answer on its way is no silence.
    const uint32_t toldBefore = LostRepliesTold;
    if (!TickWaitOver(wait.id, static_cast<uint32_t>(wait.ticks - kNoAnswerTicks) * 10, write.writtenAt,
                      true))
        return false;
    // Its answer began and broke off: the loss said as this wait gave its
    // head up is the request's one result line.
    if (LostRepliesTold != toldBefore && Answers(LastLostReplyCode, wait.command)) return true;
    if (TellSpoiledAnswer(wait.id)) return true;
    SayRequestFailed(wait.command, "...  No answer!");
    return true;
}

bool TMainForm::EndAwaitedReply(const std::function<bool(uint8_t command)>& ends) {
    const auto earlier = std::find_if(EarlierAwaited.begin(), EarlierAwaited.end(),
                                      [&](const AwaitedReply& wait) { return ends(wait.command); });
    if (earlier != EarlierAwaited.end()) {
        EarlierAwaited.erase(earlier);
        return true;
    }
    if (AwaitedCommand == 0 || !ends(AwaitedCommand)) return false;
    AwaitedCommand = 0;
    return true;
}

void TMainForm::ForgetAwaitedReplies() {
    AwaitedCommand = 0;
    EarlierAwaited.clear();
}

bool TMainForm::SendCommand(uint8_t address, uint8_t command) {
    return SendCommand(address, command, kNoAnswerMs);
}

bool TMainForm::SendCommand(uint8_t address, uint8_t command, uint32_t replyWithinMs) {
    if (!IsLoggedIn()) return false;
    const uint8_t outstanding = LastCommand;
    LastCommand = command;
    const FrameBytes request = BuildRequest(address, command);
    std::copy(request.begin(), request.end(), TxFrame.begin());
    RxLength = 0;
    if (WriteFrame(TxFrame.data(), static_cast<uint16_t>(request.size()), replyWithinMs)) return true;
    // Nothing went out, so nothing new is awaited.
    LastCommand = outstanding;
    return false;
}

void TMainForm::TB_LOGClick(TObject*) {
    if (PortOpen == 0) {
        ShowInfo("Serial port is not open...", kFailureColor);
        return;
    }
    // The caption and LoggedIn change only when the module answers.
    const uint8_t command = LoggedIn ? CmdLogout : CmdLogin;
    LastCommand = command;
    const FrameBytes request = BuildRequest(ModuleAddress(), command);
    std::copy(request.begin(), request.end(), TxFrame.begin());
    WriteFrame(TxFrame.data(), static_cast<uint16_t>(request.size()));
}

// ---- reception ----

void TMainForm::Comm1ReceiveData(const uint8_t* buffer, uint16_t count) {
    RxBuffer.fill(0);
    const size_t copied = std::min<size_t>(count, RxBuffer.size());
    std::copy_n(buffer, copied, RxBuffer.begin());
    RxLength = count;
    RxChunkCount = (RxChunkCount + 1) % kChunkCountWrap;
    // A request of the poll clock waits for its answer or its time-out, not
    // for any byte: the next one must not go out while its answer may still
    // be coming (in two chunks, or after noise). The window's own wait ends
    // only with a reply to its request too.
    if (PollInProgress == 0 && TsbsQueryInProgress == 0) RequestBusy = ReplyTimeoutTicks = 0;
    if (copied != 0 && Scanner && !ScanningChunk) {
        ScanningChunk = true;
        UnframedBytes = 0;
        UnframedFirst.reset();
        WholeFramesFrom.clear();
        LostReplyTold = false;
        Scanner->ScanFrames(ByteSpan(buffer, count));
        ScanningChunk = false;
        RecordBatchUnhandled = false;
        SuspectSpoiledReply();
    } else if (copied != 0 && Scanner) {
        Scanner->ScanFrames(ByteSpan(buffer, count));
    }
    NoteHeldReply();
}

void TMainForm::SuspectSpoiledReply() {
    if (UnframedBytes == 0 || LostReplyTold) return;
    const int awaited = PollInProgress ? PollIndex : TsbsQueryInProgress ? ModuleIndex() - 1 : -1;
    // Bytes that began once the request whose answer is due was out can be
    // that answer, its module sending nothing whole with them. Before, they
    // can only be the late reading of one given up, or a reply the request
    // met: never its answer.
    const uint64_t due = AnswerDueId();
    const auto asked = AskedRequests.find(due);
    const bool answerSpoiled = asked != AskedRequests.end() && !WholeFramesFrom.count(asked->second.module) &&
                               BeganAfterRequest(due);
    // Spoiled bytes that begin with the address of another module owing a
    // reading are that module's reply, whoever is awaited now.
    if (UnframedFirst && *UnframedFirst >= 1 && *UnframedFirst <= kModuleCount &&
        !WholeFramesFrom.count(*UnframedFirst) && ReadingOwed(*UnframedFirst - 1) &&
        !(answerSpoiled && *UnframedFirst == asked->second.module)) {
        SpoiledSuspects.set(static_cast<size_t>(*UnframedFirst - 1));
        return;
    }
    // A module given up is no suspect then.
    if (answerSpoiled) {
        asked->second.answerSpoiled = true;
        return;
    }
    for (int slot = 0; slot < kModuleCount; ++slot)
        if (slot != awaited && ReadingOwed(slot) && !WholeFramesFrom.count(slot + 1))
            SpoiledSuspects.set(static_cast<size_t>(slot));
}

uint64_t TMainForm::AnswerDueId() const {
    std::vector<uint64_t> waiting;
    if (PollInProgress || TsbsQueryInProgress) waiting.push_back(ClockRequestId);
    if (AwaitedCommand != 0) waiting.push_back(AwaitedRequestId);
    for (const AwaitedReply& wait : EarlierAwaited) waiting.push_back(wait.id);
    if (ModuleRunActive && RunRequestId != 0) waiting.push_back(RunRequestId);
    std::sort(waiting.begin(), waiting.end(), std::greater<>());
    // One still waiting to go out is answered after the one before it.
    for (const uint64_t id : waiting)
        if (!Comm1 || !Comm1->WriteState(id).pending) return id;
    return 0;
}

bool TMainForm::BeganAfterRequest(uint64_t id) const {
    if (!Comm1) return true;
    const TComm::QuietWrite write = Comm1->WriteState(id);
    // Bytes its write met are the reply it met, not its answer.
    if (write.pending || write.dropped || write.lost) return false;
    const TComm::ChunkStart start = Comm1->FiringChunkStart();
    // Handed on by no reader (a test's own chunk): it came now.
    if (start.bytes == 0) return true;
    // No answer begins before its request has gone out whole.
    const auto byteTime = Comm1->ByteTime();
    return FirstByteCameBy(start.readAt, start.bytes, byteTime) >=
           OutWholeAt(write.writtenAt, frame::kPlainLength + frame::kOverhead, byteTime);
}

bool TMainForm::TellSpoiledAnswer(uint64_t id) {
    const auto asked = AskedRequests.find(id);
    if (asked == AskedRequests.end() || !asked->second.answerSpoiled) return false;
    asked->second.answerSpoiled = false;
    ShowReplyResult(SpoiledReplyResult(asked->second.command, asked->second.module));
    return true;
}

void TMainForm::TellSpoiledReply(int slot) {
    if (slot < 0 || slot >= kModuleCount || !SpoiledSuspects.test(static_cast<size_t>(slot))) return;
    SpoiledSuspects.reset(static_cast<size_t>(slot));
    SettleOwedReadings(slot);
    ShowReplyResult(SpoiledReplyResult(CmdQuerySbs, slot + 1));
}

void TMainForm::SettleOwedReadings(int slot) {
    if (slot < 0 || slot >= kModuleCount) return;
    ReadingAsk& ask = ReadingAsks[static_cast<size_t>(slot)];
    ask.owed = false;
    if (ask.unanswered > 0) --ask.unanswered;
}

const TMainForm::ReadingAsk* TMainForm::RecentAsk(int slot) const {
    if (slot < 0 || slot >= kModuleCount) return nullptr;
    const ReadingAsk& ask = ReadingAsks[static_cast<size_t>(slot)];
    if (ask.at == 0 || (ask.unanswered == 0 && AskAgeMs(ask.at) > kHandOverMostMs)) return nullptr;
    return &ask;
}

int64_t TMainForm::AskAgeMs(int64_t askedAt) const {
    // Bytes being handled came when the reader took them off the line: a
    // window held up past the bound gets to a reading that came inside it.
    const auto cameAt = Comm1 ? Comm1->FiringChunkCameAt() : std::nullopt;
    if (!cameAt) return CounterMsSince(askedAt);
    return CounterMsSince(askedAt) - CounterMsSince(PerformanceCountAt(*cameAt));
}

bool TMainForm::ReadingOwed(int slot) const {
    const ReadingAsk* ask = RecentAsk(slot);
    return ask && ask->owed;
}

void TMainForm::AskForReading(int slot, ClockJob job) {
    if (slot < 0 || slot >= kModuleCount) return;
    TellSpoiledReply(slot);
    ReadingAsk& ask = ReadingAsks[static_cast<size_t>(slot)];
    ask.at = CounterNow();
    ask.job = job;
    ask.owed = true;
    ++ask.unanswered;
}

bool TMainForm::TickWaitOver(uint64_t id, uint32_t pastLimitMs,
                             std::chrono::steady_clock::time_point countedFrom, bool saysLine) {
    if (Comm1 && AnswerMayStillCome(*Comm1, id, pastLimitMs, countedFrom)) return false;
    // A head held for the bound is given up here when no request of the
    // writer's does it; a head that came after this request's own, held
    // less, is another request's to wait for.
    if (pastLimitMs >= kHandOverMostMs && Scanner && Scanner->UnderwayReplyAddress() && Comm1 &&
        std::chrono::steady_clock::now() - Comm1->ReplyHeadSince() >= TComm::kLineBusyMost) {
        Scanner->DropHeldTail();
        NoteHeldReply();
    }
    if (Comm1) Comm1->EndReplyWait(id, saysLine);
    return true;
}

void TMainForm::NoteHeldReply() {
    if (!Comm1) return;
    Comm1->SetUnreadBytes(Scanner && Scanner->UnscannedBytes() > 0);
    // Told before the hold goes: that lets go of the chunk too.
    Comm1->SetBatchesOwed(SettleBatchesOwed());
    Comm1->SetReplyUnderway(Scanner && Scanner->UnderwayReplyAddress());
}

TTimer* TMainForm::DownloadWatchOf(uint8_t replyCode) const {
    switch (replyCode) {
        case ReplyCode(CmdGetHisAlarm):
        case ReplyCode(CmdGetAnyHisAlarm): return HisAlarmSilence;
        case ReplyCode(CmdGetAutoTsbsData): return AutoTsbsSilence;
        case ReplyCode(CmdGetDailyRecords): return DailyWatch;
        default: return nullptr;
    }
}

void TMainForm::NoteRecordBatch(ByteSpan frame) {
    constexpr size_t kHeaderBytes = 6;
    if (frame.size() < frame::kReplyData + kHeaderBytes) return;
    const uint8_t code = frame[frame::kCommand];
    if (!DownloadWatchOf(code)) return;
    // Whether the tool takes it or not, its module goes on with the rest.
    const RecordBatchHeader header = DecodeRecordBatchHeader(frame.subspan(frame::kReplyData));
    BatchesOwedBy = header.CompletesDownload() ? 0 : code;
    RecordBatchUnhandled = BatchesOwedBy != 0;
}

bool TMainForm::SettleBatchesOwed() {
    if (BatchesOwedBy == 0 || RecordBatchUnhandled) return BatchesOwedBy != 0;
    const TTimer* watch = DownloadWatchOf(BatchesOwedBy);
    if (!watch || !watch->Enabled()) BatchesOwedBy = 0;
    return BatchesOwedBy != 0;
}

void TMainForm::RequestDropped(uint64_t id, ByteSpan request) {
    if (id == ClockRequestId && RequestOnItsWay != ClockJob::None) {
        const ClockJob job = RequestOnItsWay;
        RequestOnItsWay = ClockJob::None;
        GiveUpUnsentRequest(job);
        return;
    }
    // Nothing went out, so nothing is awaited of it.
    TellRequestNotOut(request, kLineBusyEnding);
}

void TMainForm::TellRequestNotOut(ByteSpan request, const char* ending) {
    const std::optional<uint8_t> command = RequestCommand(request);
    if (!command) return;
    EndAwaitedReply([&](uint8_t awaited) { return awaited == *command; });
    if (LastCommand == *command) LastCommand = 0;
    SayRequestFailed(*command, ending);
}

void TMainForm::SayRequestFailed(uint8_t command, const char* ending) {
    const String text = RequestResultText(command, ending);
    ShowInfo(text, kFailureColor);
    AddInfoLogLine(text, kFailureColor);
}

void TMainForm::RequestLost(uint64_t id, ByteSpan request) {
    const std::optional<uint8_t> module = RequestModule(request);
    if (!module) return;
    if (id != ClockRequestId && id != ClockRequestIdBefore) {
        TellRequestNotOut(request, MetReplyEnding(*module).c_str());
        return;
    }
    // A clock's query lost a second time, or found lost only as its wait
    // ended: its time-out counts it, and this says which module it asked.
    // Its module never had it, so owes no answer to it; no wait of the
    // user's ends with it. Bytes that made no frame once it was out may be
    // its answer spoiled: its time-out says that, as the one line.
    const int slot = *module - 1;
    const auto asked = AskedRequests.find(id);
    if (asked != AskedRequests.end() && asked->second.answerSpoiled) return;
    if (slot >= 0 && slot < kModuleCount) {
        if (SpoiledSuspects.test(static_cast<size_t>(slot))) return;
        if (ReadingAsks[static_cast<size_t>(slot)].unanswered > 0)
            --ReadingAsks[static_cast<size_t>(slot)].unanswered;
    }
    const std::optional<uint8_t> command = RequestCommand(request);
    if (!command) return;
    SayRequestFailed(*command, MetReplyEnding(*module).c_str());
}

void TMainForm::TellLostReply(ByteSpan head) {
    if (head.size() <= frame::kCommand || !IsReading(head[frame::kCommand])) return;
    LostReplyTold = true;
    ++LostRepliesTold;
    LastLostReplyCode = head[frame::kCommand];
    // Given up by the line for a request after it: the oldest wait for such
    // an answer has its line, as an answer would end it.
    if (!CountingAwaited)
        EndAwaitedReply([code = head[frame::kCommand]](uint8_t awaited) { return Answers(code, awaited); });
    // Given up for the line's silence, not for what came after it: its rest may still come.
    LostReplyRestDue = !ScanningChunk;
    ReplyResultLine result = MakeReplyResult(head, ReplyOk);
    MarkIncomplete(result, head[frame::kAddress]);
    ShowReplyResult(result);
}

void TMainForm::HandleFrame(ByteSpan frame) {
    // What follows this frame is known now: the line need not wait for its
    // handler (a box may stand for long), unless its download owes more.
    NoteRecordBatch(frame);
    NoteHeldReply();
    RxFrame.fill(0);
    RxFrameLength = static_cast<uint16_t>(std::min(frame.size(), RxFrame.size()));
    std::copy_n(frame.begin(), RxFrameLength, RxFrame.begin());
    const ByteSpan held(RxFrame.data(), RxFrameLength);
    NoteRunAcknowledgement(held);
    if (ScanningChunk) WholeFramesFrom.insert(held[frame::kAddress]);
    LostReplyRestDue = false;
    if (held[frame::kAddress] >= 1 && held[frame::kAddress] <= kModuleCount)
        SpoiledSuspects.reset(static_cast<size_t>(held[frame::kAddress] - 1));

    ReplyContext context;
    context.moduleAddress = ReplyModule(held);
    const bool tooLate = IsLateRunAcknowledgement(held);
    context.loggedIn = LoggedIn != 0 || AskedWithoutLogin[CommandBits(held[frame::kCommand])];
    ReplyLayouts layouts{KbLayout, HistoryLayout};
    const uint8_t verdict = ValidateReply(held, context, layouts);
    KbLayout = layouts.kbLayout;
    HistoryLayout = layouts.historyLayout;

    const uint8_t code = held[frame::kCommand];
    if (code == kDeviceText) {
        if (verdict == ReplyOk) DispatchReply();
        return;
    }
    ReplyResultLine result = MakeReplyResult(held, verdict);
    // Its run has told of the module already, as unconfirmed: the
    // acknowledgement is said, not acted on.
    if (tooLate) {
        if (verdict == ReplyOk) MarkTooLate(result, held[frame::kAddress]);
        ShowReplyResult(result);
        return;
    }
    // The request has its result line, refused or not: one line each.
    if (!IsLateReadingOfAnother(held))
        EndAwaitedReply([code](uint8_t awaited) { return Answers(code, awaited); });
    if (verdict != ReplyOk || !IsReading(code)) {
        ShowReplyResult(result);
        if (verdict == ReplyOk) DispatchReply();
        return;
    }
    // A reading is reported once handled: one thrown away is no success.
    // What its handler put on the info line stays there.
    ReadingNotAsked = 0;
    const uint32_t shows = InfoLineShows;
    DispatchReply();
    if (ReadingNotAsked) MarkNotAsked(result);
    ShowReplyResult(result, InfoLineShows == shows);
}

int TMainForm::ReplyModule(ByteSpan frame) const {
    // The answer to a request of the user's comes from the module it asked,
    // whichever module the poll has asked since; so does the late reading of
    // a module the poll gave up on, and the late acknowledgement of a module
    // a run to each module asked before the one it asks now.
    if (AwaitsReplyFrom(frame) || GivenUpReadingSlot(frame) >= 0 || IsRunAcknowledgement(frame) ||
        IsLateRunAcknowledgement(frame))
        return frame[frame::kAddress];
    return ModuleIndex();
}

bool TMainForm::AwaitsReplyFrom(ByteSpan frame) const {
    if (frame.size() <= frame::kCommand) return false;
    const auto awaits = [&](uint8_t command, uint8_t module) {
        return module == frame[frame::kAddress] && Answers(frame[frame::kCommand], command);
    };
    if (awaits(AwaitedCommand, AwaitedModule)) return true;
    return std::any_of(EarlierAwaited.begin(), EarlierAwaited.end(),
                       [&](const AwaitedReply& wait) { return awaits(wait.command, wait.module); });
}

void TMainForm::DispatchReply() {
    const uint8_t code = RxFrame[frame::kCommand];
    const uint8_t outstanding = LastCommand;
    const bool answer = code != kDeviceText && Answers(code, outstanding) &&
                        !IsLateReadingOfAnother(ByteSpan(RxFrame.data(), RxFrameLength));
    const uint8_t acting = code == kDeviceText ? kDeviceTextCommand : code;
    LastCommand = acting;
    if (answer) RequestBusy = 0;

    if (ReplyAction action = ActionFor(ReplyCode(code), MultiModuleMode != 0))
        action(*this);
    else if (IsReading(code))
        ReadingNotAsked = 1;  // nothing in this mode asks for it

    // A handler that sent a request of its own has set LastCommand to it.
    // Otherwise only the answer ends the wait: a late or repeated reply of
    // something else leaves the outstanding request outstanding.
    if (LastCommand == acting) LastCommand = answer ? 0 : outstanding;
}

void TMainForm::StopAutomaticSenders() {
    // Unticking runs each job's own stop, which gives its controls back.
    for (TTeCheckBox* box :
         {CB_AutoQuery, TSBS_CycQuery, PC_All_Query, CB_AutoReadADC, Auto_Query, CB_SerailQuery})
        if (box && box->Checked()) box->SetChecked(false);
    if (Timer7) Timer7->SetEnabled(false);  // the schedule's window check may have started it unticked
    PollStartPending = TsbsStartPending = TsbsOnceRequest = 0;
    PollDue = QueryDue = 0;
    SettleStoppedPoll();  // a lost line brings no answer
    PollInProgress = TsbsQueryInProgress = 0;
    RequestBusy = ReplyTimeoutTicks = 0;
    // Nothing answers on a lost line: no "No answer!" after the loss.
    ForgetAwaitedReplies();
}

// A download the line took away brings no more records: its page is free
// again now, and its silence watch must not put its own failure over the loss.
void TMainForm::EndRecordDownloads() {
    if (HisAlarmSilence && HisAlarmSilence->Enabled()) {
        HisAlarmSilence->SetEnabled(false);
        EnableHisAlarmButtons(true);
    }
    if (DailyWatch && DailyWatch->Enabled()) {
        DailyWatch->SetEnabled(false);
        EnableDailyButtons(true);
    }
    BatchesOwedBy = 0;
    NoteHeldReply();
}

void TMainForm::Comm1RequestHangup() {
    // The jobs stop while the port still counts as open, so their stops run
    // as a user's untick does.
    StopAutomaticSenders();
    EndRecordDownloads();
    const String port = ResolvePortName(Comm1->CommName());
    ClosePort();
    PortLost = 1;
    ShowInfo("Serial port lost!", kFailureColor);
    AddInfoLogLine("Serial port lost! (" + port + ")", kFailureColor);
}

}  // namespace tarvel
