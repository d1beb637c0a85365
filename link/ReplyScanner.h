#pragma once
// Finds complete frames in the received byte stream. A frame is taken when
// its handshake 55 AA stands at offset 5, its Length L satisfies 5 <= L and
// L + 4 <= 5000, all its L + 4 bytes are held and its sum is right.
//
// Replies may arrive split over read chunks: the bytes at the end of a chunk
// that may still begin a frame are held (at most 4999 of them) and put in
// front of the next chunk, however long the module pauses inside its reply.
// The held tail is dropped on Reset() (StopComm), by DropHeldReply() and once
// a frame has been taken from it. Bytes that belong to no frame are counted
// and shown to the skip trace, never handed on as a frame.
//
// A reply's head is held once its handshake has come. When such a head ends
// as no frame (the bytes after it do not complete it, another frame comes in
// its place, or DropHeldReply() drops it), it is handed to the lost-reply
// handler: a reply began and never came whole.
//
// A chunk given while a frame handler runs (a modal box pumping messages) is
// queued and scanned after the current one, in arrival order. A handler that
// calls Reset() (it closed the port) ends the scan: no later frame of the
// chunk reaches a handler.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/base/LittleEndian.h"

namespace tarvel {

class ReplyScanner {
public:
    using FrameHandler = std::function<void(ByteSpan frame)>;
    using SkipTrace = std::function<void(ByteSpan bytes)>;
    using LostReply = std::function<void(ByteSpan head)>;

    explicit ReplyScanner(FrameHandler onFrame, SkipTrace onSkip = {}, LostReply onLost = {});

    // Scans one received chunk.
    void ScanFrames(ByteSpan chunk);
    // Drops the held tail and every queued chunk; a reply's head goes unreported.
    void Reset();
    // Whether the head of a reply is held, its address when it is.
    std::optional<uint8_t> HeldReplyAddress() const;
    // Drops the head of a reply held, as lost.
    void DropHeldReply();
    // The address of a reply that may be under way, paused after its first
    // bytes: a reply's head, or a tail with a Length a frame may have and
    // the board type, which noise seldom has. Asked while a frame handler
    // runs, it reads the bytes still to be scanned after that frame too.
    std::optional<uint8_t> UnderwayReplyAddress() const;
    // Drops the tail held, whatever it is; a reply under way is told lost.
    void DropHeldTail();

    size_t HeldBytes() const { return tail_.size(); }
    // Bytes given and not scanned yet: while a frame handler runs, those of
    // its chunk after its frame and the chunks given meanwhile.
    size_t UnscannedBytes() const;
    uint64_t SkippedBytes() const { return skipped_; }
    uint64_t FramesFound() const { return frames_; }

private:
    void ScanChunk(std::vector<uint8_t> chunk);
    void Skip(const uint8_t* bytes, size_t count);
    void Lose(const uint8_t* head, size_t count);

    FrameHandler onFrame_;
    SkipTrace onSkip_;
    LostReply onLost_;
    std::vector<uint8_t> tail_;
    // While a frame handler runs: the bytes of its chunk after its frame.
    ByteSpan rest_;
    std::deque<std::vector<uint8_t>> queued_;
    bool scanning_ = false;
    uint64_t generation_ = 0;
    uint64_t skipped_ = 0;
    uint64_t frames_ = 0;
};

}  // namespace tarvel
