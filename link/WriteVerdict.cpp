#include "link/WriteVerdict.h"

#include <algorithm>
#include <optional>

#include "link/CommandTable.h"
#include "link/DeviceFrame.h"
#include "link/ReplyScanner.h"

namespace tarvel {

namespace {

constexpr size_t kHead = frame::kHandshake2 + 1;
// The query by serial number goes out as 0x03 and is answered with 0x92.
constexpr uint8_t kBySerialAnswer = 0x92;

struct Asked {
    uint8_t address;
    uint8_t command;
};

// The module and command of a framed request; none for another form (the
// short frame of 0x16 names no module where a reply does).
std::optional<Asked> AskedBy(ByteSpan request) {
    if (request.size() < kHead || request[frame::kHandshake1] != frame::kHandshakeByte1 ||
        request[frame::kHandshake2] != frame::kHandshakeByte2)
        return std::nullopt;
    return Asked{request[frame::kAddress], request[frame::kCommand]};
}

bool Answers(uint8_t replyCode, uint8_t command) {
    return replyCode == ReplyCode(command) || (command == CmdQuerySbs && replyCode == kBySerialAnswer);
}

// A frame's head from `address` at `at`: its handshake and a Length a frame may have.
bool HeadFrom(ByteSpan came, size_t at, uint8_t address) {
    if (came.size() - at < kHead || came[at + frame::kAddress] != address) return false;
    if (came[at + frame::kHandshake1] != frame::kHandshakeByte1 ||
        came[at + frame::kHandshake2] != frame::kHandshakeByte2)
        return false;
    const uint32_t length = FrameLengthField(came.data() + at);
    return length >= frame::kAckLength && length + frame::kOverhead <= frame::kMaxFrame;
}

// The bytes from `at` to the end are fewer than a head and may still become
// one from `address`: its address, then a Length a frame may have, then the
// handshake. The board type and the code are no test: a head of another
// code from its module is a reply heard too.
bool MayBecomeHeadFrom(ByteSpan came, size_t at, uint8_t address) {
    const size_t held = came.size() - at;
    if (held == 0 || held >= kHead || came[at + frame::kAddress] != address) return false;
    const uint8_t* head = came.data() + at;
    constexpr uint32_t kLongest = frame::kMaxFrame - frame::kOverhead;
    if (held > frame::kLengthHigh && (uint32_t{head[frame::kLengthHigh]} << 8) > kLongest) return false;
    if (held > frame::kLengthLow) {
        const uint32_t length = FrameLengthField(head);
        if (length < frame::kAckLength || length > kLongest) return false;
    }
    if (held > frame::kHandshake1 && head[frame::kHandshake1] != frame::kHandshakeByte1) return false;
    return true;
}

// Where the frames whose heads came end: bytes before that are theirs,
// spoiled or not, never the beginning of another reply.
size_t EndOfHeadedFrames(ByteSpan came) {
    size_t end = 0;
    for (size_t at = 0; at + kHead <= came.size(); ++at) {
        if (came[at + frame::kHandshake1] != frame::kHandshakeByte1 ||
            came[at + frame::kHandshake2] != frame::kHandshakeByte2)
            continue;
        const uint32_t length = FrameLengthField(came.data() + at);
        if (length >= frame::kAckLength && length + frame::kOverhead <= frame::kMaxFrame)
            end = std::max(end, at + length + frame::kOverhead);
    }
    return end;
}

// The first place from `from` on where the bytes to the end may still
// become a head from the module asked; came.size() when there is none.
size_t HeldHeadAt(const Asked& asked, ByteSpan came, size_t from) {
    const size_t tail = came.size() - std::min(came.size(), kHead - 1);
    const size_t start = std::max({from, tail, EndOfHeadedFrames(came)});
    for (size_t at = start; at < came.size(); ++at)
        if (MayBecomeHeadFrom(came, at, asked.address)) return at;
    return came.size();
}

enum class FromModule { Nothing, Other, Answer };

FromModule HeardFrom(const Asked& asked, ByteSpan came, size_t from) {
    FromModule heard = FromModule::Nothing;
    for (size_t at = from; at + kHead <= came.size(); ++at) {
        if (!HeadFrom(came, at, asked.address)) continue;
        if (Answers(came[at + frame::kCommand], asked.command)) return FromModule::Answer;
        heard = FromModule::Other;
    }
    return heard;
}

bool MakesNoFrame(ByteSpan came) {
    ReplyScanner scan([](ByteSpan) {});
    scan.ScanFrames(came);
    return scan.SkippedBytes() > 0 || scan.HeldBytes() > 0;
}

}  // namespace

std::chrono::nanoseconds ByteTimeOnWire(uint32_t baudRate, uint8_t dataBits, bool parity, bool twoStopBits) {
    if (baudRate == 0) return {};
    const int64_t bits = 1 + dataBits + (parity ? 1 : 0) + (twoStopBits ? 2 : 1);
    return std::chrono::nanoseconds(bits * 1'000'000'000LL / baudRate);
}

std::chrono::steady_clock::time_point FirstByteCameBy(std::chrono::steady_clock::time_point hadAt,
                                                      size_t count, std::chrono::nanoseconds byteTime) {
    return hadAt - byteTime * static_cast<int64_t>(std::max<size_t>(count, 1) - 1);
}

std::chrono::steady_clock::time_point OutWholeAt(std::chrono::steady_clock::time_point writtenAt,
                                                 size_t requestBytes, std::chrono::nanoseconds byteTime) {
    return writtenAt + byteTime * static_cast<int64_t>(requestBytes);
}

WriteVerdict JudgeWrite(ByteSpan request, ByteSpan came, size_t before, WaitStage stage, size_t answerFrom) {
    const std::optional<Asked> asked = AskedBy(request);
    const size_t after = std::min(before, came.size());
    const FromModule heard = asked ? HeardFrom(*asked, came, after) : FromModule::Nothing;
    if (heard == FromModule::Answer) return WriteVerdict::CameThrough;
    if (stage == WaitStage::Running) return WriteVerdict::Open;
    // Its module speaks: the request reached a module that was listening.
    if (heard == FromModule::Other) return WriteVerdict::Unanswered;
    const size_t held =
        asked ? HeldHeadAt(*asked, came, std::max(after, std::min(answerFrom, came.size()))) : came.size();
    if (held < came.size()) {
        if (stage == WaitStage::Over) return WriteVerdict::Open;
        // The bound: its module's answer began and broke off. What came
        // before it tells whether the write met a reply.
        came = came.first(held);
    }
    return MakesNoFrame(came) ? WriteVerdict::MetReply : WriteVerdict::Unanswered;
}

std::optional<size_t> HeadMayBeginAt(ByteSpan request, ByteSpan came, size_t from) {
    const std::optional<Asked> asked = AskedBy(request);
    if (!asked) return std::nullopt;
    const size_t at = HeldHeadAt(*asked, came, std::min(from, came.size()));
    if (at == came.size()) return std::nullopt;
    return at;
}

void WriteWatch::Begin(ByteSpan request, std::chrono::nanoseconds byteTime) {
    watching_ = true;
    byteTime_ = byteTime;
    writtenAt_ = {};
    request_.assign(request.begin(), request.end());
    came_.clear();
    cut_ = false;
    intoGivenUp_ = false;
    before_ = SIZE_MAX;
    runs_.clear();
    takes_.clear();
}

void WriteWatch::End() {
    watching_ = false;
    came_.clear();
    runs_.clear();
    takes_.clear();
}

void WriteWatch::Take(ByteSpan bytes, bool newRun, Clock::time_point readAt) {
    if (!watching_ || bytes.empty()) return;
    const size_t room = kCameMost - std::min(kCameMost, came_.size());
    cut_ = cut_ || bytes.size() > room;
    if (room == 0) return;
    // A run that goes on from before the last look began before the write.
    if (newRun || runs_.empty()) runs_.push_back(Run{came_.size(), Clock::time_point::max()});
    Run& run = runs_.back();
    run.began =
        std::min(run.began, FirstByteCameBy(readAt, came_.size() + bytes.size() - run.from, byteTime_));
    takes_.emplace_back(came_.size(), readAt);
    came_.insert(came_.end(), bytes.begin(),
                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(room, bytes.size())));
}

size_t WriteWatch::AnswerFrom() const {
    const Clock::time_point outWhole = OutWholeAt(writtenAt_, request_.size(), byteTime_);
    for (const Run& run : runs_)
        if (run.from >= before_ && run.began >= outWhole) return run.from;
    return SIZE_MAX;
}

void WriteWatch::WriteBegins(size_t inDriver, Clock::time_point at) {
    if (!watching_) return;
    before_ = came_.size() + inDriver;
    writtenAt_ = at;
}

WriteVerdict WriteWatch::Verdict(WaitStage stage) const {
    if (!watching_) return WriteVerdict::Open;
    // Bytes kept that end in a head's beginning were followed by more.
    if (cut_ && stage == WaitStage::Over) stage = WaitStage::Bound;
    const WriteVerdict verdict = JudgeWrite(request_, came_, before_, stage, AnswerFrom());
    // Nothing came: the reply given up may still go on and meet it.
    if (verdict == WriteVerdict::Unanswered && intoGivenUp_ && stage == WaitStage::Over && came_.empty())
        return WriteVerdict::Open;
    return verdict;
}

std::optional<WriteWatch::Clock::time_point> WriteWatch::HeadHeldSince() const {
    if (!watching_ || cut_) return std::nullopt;
    const std::optional<size_t> at = HeadMayBeginAt(request_, came_, std::max(before_, AnswerFrom()));
    if (!at) return std::nullopt;
    Clock::time_point since{};
    for (const auto& [from, readAt] : takes_)
        if (from <= *at) since = readAt;
    return since;
}

}  // namespace tarvel
