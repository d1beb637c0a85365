#pragma once
// The verdict on a request written on the line the modules share. On one
// pair, a request written while a reply is coming is lost and spoils that
// reply; a module that answers late, or pauses inside its answer, looks the
// same from here as one that was never reached, until its answer's head
// comes. So the verdict is read from what came around the write, in order,
// never from when it came:
// - the head of the answer (the module asked, the answer's code) that came
//   after the request began to go out: it came through, however the rest of
//   that answer fares;
// - otherwise, once the request's own wait is over: bytes that make no frame
//   and nothing from the module asked are a reply it met; anything else
//   leaves it unanswered, for the caller's time-out;
// - but bytes at the end that may still become the head of its module's
//   reply (its address, and nothing after it that rules a head out) hold
//   the verdict until they make that head or cannot: a module that pauses
//   after its answer's first bytes has answered, and a second write would
//   go into its answer. Only the held-reply bound ends that hold.
// Bytes that were on their way as the write began are never its answer: a
// late reply of its module to an earlier request is told apart by when it
// began, or by its code. (Where the last byte left is no mark: a writer held
// after its write finds the answer in the driver.)
// An answer begins after its request has gone out whole: bytes of a run
// (bytes no longer pause than the read interval apart) that was on its way
// as the write began, or that began before the request could have gone out
// whole at the line's pace, are the reply the write met, never the first
// bytes of its answer, and hold nothing. (The run is told by what was there
// as the write began, never by a mark taken after it: a writer held after
// its drain would find its own answer's first bytes before that mark. When
// it began is told from when its first read was had, less the bytes of that
// read at the line's pace: never earlier than its first byte truly came, so
// a reader held late never makes an answer look early.)
// At the bound, bytes that held the verdict and never became a head are its
// module's answer broken off, not a reply it met: what came before them
// gives the verdict.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/LittleEndian.h"

namespace tarvel {

// How far the request's wait has come.
enum class WaitStage : uint8_t {
    Running,  // its answer may still begin
    Over,     // its wait is over
    Bound,    // and the line held it as long as a reply is heard out
};

// The time one byte takes on the wire: its start bit, data, parity and
// stop bits (one and a half counted as one: never longer than it is). Zero
// for no rate.
std::chrono::nanoseconds ByteTimeOnWire(uint32_t baudRate, uint8_t dataBits = 8, bool parity = false,
                                        bool twoStopBits = false);
// The first of `count` bytes a read had at `hadAt` came by this time: bytes
// come no faster than `byteTime` apart.
std::chrono::steady_clock::time_point FirstByteCameBy(std::chrono::steady_clock::time_point hadAt,
                                                      size_t count, std::chrono::nanoseconds byteTime);
// A request of `requestBytes` written at `writtenAt` is out whole no
// earlier than this: no answer begins before it.
std::chrono::steady_clock::time_point OutWholeAt(std::chrono::steady_clock::time_point writtenAt,
                                                 size_t requestBytes, std::chrono::nanoseconds byteTime);

enum class WriteVerdict : uint8_t {
    Open,         // its wait runs and nothing told yet
    CameThrough,  // the head of its answer came
    Unanswered,   // its wait is over and it met no reply
    MetReply,     // its wait is over: it met a reply, and neither came through
};

// `came`: every byte taken from the line since the writer's last look before
// the write, in order; the first `before` of them were on their way when the
// write began; those from `answerFrom` on came in runs that began once it
// had gone out whole (SIZE_MAX: none did), and only they may be the first
// bytes of its answer. Without it, every byte after the write began may be.
WriteVerdict JudgeWrite(ByteSpan request, ByteSpan came, size_t before, WaitStage stage, size_t answerFrom);
inline WriteVerdict JudgeWrite(ByteSpan request, ByteSpan came, size_t before, WaitStage stage) {
    return JudgeWrite(request, came, before, stage, before);
}
// Where bytes at the end of `came`, from `from` on and outside the frames
// whose heads came, may still become the head of the answer to `request`:
// the first of them, or none.
std::optional<size_t> HeadMayBeginAt(ByteSpan request, ByteSpan came, size_t from);

// What came around one write, as the writer and the reader tell it, for
// JudgeWrite. Not locked: its owner guards it.
class WriteWatch {
public:
    using Clock = std::chrono::steady_clock;
    // The most kept: a frame's size.
    static constexpr size_t kCameMost = 5000;

    // The writer's last look before writing `request`, on a line whose
    // bytes take `byteTime` each: what came before it is none of this
    // request's.
    void Begin(ByteSpan request, std::chrono::nanoseconds byteTime = {});
    void End();
    bool Watching() const { return watching_; }
    // The reader had these bytes off the line at `readAt` (its read done);
    // `newRun`: the line had been quiet for longer than the read interval
    // before them.
    void Take(ByteSpan bytes, bool newRun = false, Clock::time_point readAt = Clock::now());
    // The request's first byte goes out at `at`; `inDriver` bytes had come
    // by then and were not taken yet.
    void WriteBegins(size_t inDriver, Clock::time_point at = Clock::now());
    // It went out on a quiet line whose reply's head was given up at the
    // bound: that reply may only have paused, and its rest may still come
    // and meet the write. Until something comes, it is not unanswered.
    void WrittenIntoGivenUpReply() { intoGivenUp_ = true; }
    bool IntoGivenUpReply() const { return watching_ && intoGivenUp_; }
    bool CameAny() const { return !came_.empty(); }
    WriteVerdict Verdict(WaitStage stage) const;
    // Whether the bytes at the end may still become the head of its
    // module's answer, and since when: when the first of them came. Asked
    // after the verdict too, while it still watches (a head that begins once
    // the write was judged is its module's answer all the same).
    std::optional<Clock::time_point> HeadHeldSince() const;

private:
    bool watching_ = false;
    std::vector<uint8_t> request_;
    std::vector<uint8_t> came_;
    // More came than is kept: what is kept does not end where the line is now.
    bool cut_ = false;
    bool intoGivenUp_ = false;
    size_t before_ = SIZE_MAX;  // until the write begins, all that came was before it
    std::chrono::nanoseconds byteTime_{};
    Clock::time_point writtenAt_{};
    // Where each run began in `came_`, and when its first byte came by (each
    // take of it tells, the latest read least blurred by a reader held);
    // where each take began and when it was read, for the time a held head
    // came.
    struct Run {
        size_t from;
        Clock::time_point began;
    };
    std::vector<Run> runs_;
    std::vector<std::pair<size_t, Clock::time_point>> takes_;

    // The first byte of a run that began once the request was out whole; SIZE_MAX: none.
    size_t AnswerFrom() const;
};

}  // namespace tarvel
