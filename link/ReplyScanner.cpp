#include "link/ReplyScanner.h"

#include "link/DeviceFrame.h"

namespace tarvel {

namespace {

constexpr uint32_t kMinLength = frame::kAckLength;
constexpr uint32_t kMaxLength = frame::kMaxFrame - frame::kOverhead;
constexpr size_t kHeader = frame::kHandshake2 + 1;

enum class Candidate { None, Incomplete, Frame };

// Running sums modulo 256, so each candidate's checksum costs two lookups.
struct Sums {
    std::vector<uint8_t> prefix;
    explicit Sums(const std::vector<uint8_t>& bytes) : prefix(bytes.size() + 1, 0) {
        for (size_t i = 0; i < bytes.size(); ++i) prefix[i + 1] = static_cast<uint8_t>(prefix[i] + bytes[i]);
    }
    uint8_t Of(size_t from, size_t to) const { return static_cast<uint8_t>(prefix[to] - prefix[from]); }
};

// Whether a frame may start at `at`, with its size in `frameSize`.
Candidate Examine(const std::vector<uint8_t>& buf, const Sums& sums, size_t at, size_t& frameSize) {
    const size_t held = buf.size() - at;
    const uint8_t* p = buf.data() + at;
    if (held > frame::kHandshake1 && p[frame::kHandshake1] != frame::kHandshakeByte1) return Candidate::None;
    if (held > frame::kHandshake2 && p[frame::kHandshake2] != frame::kHandshakeByte2) return Candidate::None;
    if (held > frame::kLengthLow) {
        const uint32_t length = FrameLengthField(p);
        if (length < kMinLength || length > kMaxLength) return Candidate::None;
        frameSize = length + frame::kOverhead;
    } else if (held > frame::kLengthHigh) {
        if ((uint32_t{p[frame::kLengthHigh]} << 8) > kMaxLength) return Candidate::None;
    }
    if (held < kHeader || frameSize > held) return Candidate::Incomplete;
    const size_t last = at + frameSize - 1;
    return sums.Of(at + 1, last) == buf[last] ? Candidate::Frame : Candidate::None;
}

// The address of a reply a held tail may be the start of (see UnderwayReplyAddress).
std::optional<uint8_t> UnderwayIn(const std::vector<uint8_t>& tail) {
    if (tail.size() >= kHeader) return tail[frame::kAddress];
    if (tail.size() <= frame::kBoardType || tail[frame::kBoardType] != frame::kBoardTypeValue)
        return std::nullopt;
    return tail[frame::kAddress];
}

// The tail a scan of `buf` would hold, its frames and skipped bytes aside.
std::vector<uint8_t> TailAfter(const std::vector<uint8_t>& buf) {
    const Sums sums(buf);
    size_t keepFrom = buf.size();
    size_t at = 0;
    while (at < buf.size()) {
        size_t frameSize = 0;
        switch (Examine(buf, sums, at, frameSize)) {
            case Candidate::Frame:
                at += frameSize;
                keepFrom = buf.size();
                continue;
            case Candidate::Incomplete:
                if (keepFrom == buf.size()) keepFrom = at;
                break;
            case Candidate::None: break;
        }
        ++at;
    }
    return {buf.begin() + static_cast<std::ptrdiff_t>(keepFrom), buf.end()};
}

}  // namespace

ReplyScanner::ReplyScanner(FrameHandler onFrame, SkipTrace onSkip, LostReply onLost)
    : onFrame_(std::move(onFrame)), onSkip_(std::move(onSkip)), onLost_(std::move(onLost)) {}

void ReplyScanner::ScanFrames(ByteSpan chunk) {
    if (chunk.empty()) return;
    queued_.emplace_back(chunk.begin(), chunk.end());
    if (scanning_) return;
    scanning_ = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{scanning_};
    while (!queued_.empty()) {
        std::vector<uint8_t> next = std::move(queued_.front());
        queued_.pop_front();
        ScanChunk(std::move(next));
    }
}

void ReplyScanner::Reset() {
    Skip(tail_.data(), tail_.size());
    tail_.clear();
    queued_.clear();
    ++generation_;
}

std::optional<uint8_t> ReplyScanner::HeldReplyAddress() const {
    // The tail starts at a candidate still incomplete: one past its header
    // had its handshake and its Length right.
    if (tail_.size() < kHeader) return std::nullopt;
    return tail_[frame::kAddress];
}

void ReplyScanner::DropHeldReply() {
    if (HeldReplyAddress()) DropHeldTail();
}

std::optional<uint8_t> ReplyScanner::UnderwayReplyAddress() const {
    if (rest_.empty() && queued_.empty()) return UnderwayIn(tail_);
    // A frame handler runs: what it left unscanned may end in a reply's head.
    std::vector<uint8_t> ahead(tail_);
    ahead.insert(ahead.end(), rest_.begin(), rest_.end());
    for (const std::vector<uint8_t>& chunk : queued_) ahead.insert(ahead.end(), chunk.begin(), chunk.end());
    return UnderwayIn(TailAfter(ahead));
}

size_t ReplyScanner::UnscannedBytes() const {
    size_t count = rest_.size();
    for (const std::vector<uint8_t>& chunk : queued_) count += chunk.size();
    return count;
}

void ReplyScanner::DropHeldTail() {
    // What held the line as a reply under way was a reply begun, and lost.
    const bool head = UnderwayIn(tail_).has_value();
    const std::vector<uint8_t> held = std::move(tail_);
    tail_.clear();
    Skip(held.data(), held.size());
    if (head) Lose(held.data(), held.size());
}

void ReplyScanner::Skip(const uint8_t* bytes, size_t count) {
    if (count == 0) return;
    skipped_ += count;
    if (onSkip_) onSkip_(ByteSpan(bytes, count));
}

void ReplyScanner::Lose(const uint8_t* head, size_t count) {
    if (onLost_) onLost_(ByteSpan(head, count));
}

void ReplyScanner::ScanChunk(std::vector<uint8_t> chunk) {
    const uint64_t generation = generation_;
    // The head of a reply held from before ends in this chunk as its frame,
    // stays held, or is lost: told once, before any frame after it.
    size_t heldReply = HeldReplyAddress() ? tail_.size() : 0;
    std::vector<uint8_t> buf;
    if (tail_.empty()) {
        buf = std::move(chunk);
    } else {
        buf = std::move(tail_);
        tail_.clear();
        buf.insert(buf.end(), chunk.begin(), chunk.end());
    }
    const auto loseHeldReply = [&] {
        if (heldReply != 0) Lose(buf.data(), heldReply);
        heldReply = 0;
    };

    const Sums sums(buf);
    size_t consumed = 0;  // end of the last frame taken
    size_t keepFrom = buf.size();
    size_t at = 0;
    while (at < buf.size()) {
        size_t frameSize = 0;
        switch (Examine(buf, sums, at, frameSize)) {
            case Candidate::Frame:
                // Whole at the head's place; further on, it took that place.
                if (at == 0) heldReply = 0;
                loseHeldReply();
                Skip(buf.data() + consumed, at - consumed);
                ++frames_;
                rest_ = ByteSpan(buf.data() + at + frameSize, buf.size() - at - frameSize);
                onFrame_(ByteSpan(buf.data() + at, frameSize));
                rest_ = {};
                at += frameSize;
                consumed = at;
                keepFrom = buf.size();
                // The handler closed the port: the rest of the chunk is not handed on.
                if (generation != generation_) {
                    Skip(buf.data() + at, buf.size() - at);
                    return;
                }
                continue;
            case Candidate::Incomplete:
                if (keepFrom == buf.size()) keepFrom = at;
                break;
            case Candidate::None:
                if (at == 0) loseHeldReply();
                break;
        }
        ++at;
    }
    Skip(buf.data() + consumed, keepFrom - consumed);
    if (keepFrom < buf.size() && generation == generation_) {
        tail_.assign(buf.begin() + static_cast<std::ptrdiff_t>(keepFrom), buf.end());
    } else if (keepFrom < buf.size()) {
        Skip(buf.data() + keepFrom, buf.size() - keepFrom);
    }
}

}  // namespace tarvel
