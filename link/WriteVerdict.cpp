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

WriteVerdict JudgeWrite(ByteSpan request, ByteSpan came, size_t before, bool waitOver) {
    const std::optional<Asked> asked = AskedBy(request);
    const size_t after = std::min(before, came.size());
    const FromModule heard = asked ? HeardFrom(*asked, came, after) : FromModule::Nothing;
    if (heard == FromModule::Answer) return WriteVerdict::CameThrough;
    if (!waitOver) return WriteVerdict::Open;
    // Its module speaks: the request reached a module that was listening.
    if (heard == FromModule::Other) return WriteVerdict::Unanswered;
    return MakesNoFrame(came) ? WriteVerdict::MetReply : WriteVerdict::Unanswered;
}

void WriteWatch::Begin(ByteSpan request) {
    watching_ = true;
    request_.assign(request.begin(), request.end());
    came_.clear();
    before_ = SIZE_MAX;
}

void WriteWatch::End() {
    watching_ = false;
    came_.clear();
}

void WriteWatch::Take(ByteSpan bytes) {
    if (!watching_) return;
    const size_t room = kCameMost - std::min(kCameMost, came_.size());
    came_.insert(came_.end(), bytes.begin(),
                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(room, bytes.size())));
}

void WriteWatch::WriteBegins(size_t inDriver) {
    if (watching_) before_ = came_.size() + inDriver;
}

WriteVerdict WriteWatch::Verdict(bool waitOver) const {
    if (!watching_) return WriteVerdict::Open;
    return JudgeWrite(request_, came_, before_, waitOver);
}

}  // namespace tarvel
