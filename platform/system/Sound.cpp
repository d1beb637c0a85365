/*
 * Parses a RIFF/WAVE image into a checked PCM format and a view of its whole sample frames, and
 * sends sndPlaySound to one process-wide output held behind gOutputMutex. ParseWave walks the
 * chunks inside the RIFF's declared size and accepts exactly one "fmt " and one "data" chunk.
 * sndPlaySound takes the current output, which is made silent on first use if none was installed,
 * and applies the flag rules. It then hands Start a copy of the frames and waits unless
 * asynchronous. RecordingSoundOutput keeps and counts every call under its own mutex so tests can
 * read them back.
 */
#include "platform/system/Sound.h"

#include <cstring>
#include <utility>

#include "platform/base/LittleEndian.h"

namespace tarvel {

namespace {

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 192000;

// True only when four bytes at `offset` lie inside the span and equal the tag's four characters;
// the literal's terminating zero is not compared.
bool IsTag(ByteSpan bytes, size_t offset, const char (&tag)[5]) {
    return SpanHolds(bytes, offset, 4) && std::memcmp(bytes.data() + offset, tag, 4) == 0;
}

// Reads the format tag at 0, channels at 2, rate at 4, block align at 12 and bits at 14. The
// stated block align must equal channels*bits/8: two channels of 16 bits need 4, and anything else
// rejects the chunk.
std::optional<WaveFormat> ParseFormat(ByteSpan chunk) {
    if (chunk.size() < 16 || ReadU16(chunk, 0) != kWaveFormatPcm) return std::nullopt;
    WaveFormat f;
    f.channels = ReadU16(chunk, 2);
    f.samplesPerSec = ReadU32(chunk, 4);
    f.bitsPerSample = ReadU16(chunk, 14);
    const bool supported = (f.channels == 1 || f.channels == 2) &&
                           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec >= kMinRate &&
                           f.samplesPerSec <= kMaxRate;
    if (!supported || ReadU16(chunk, 12) != f.BlockAlign()) return std::nullopt;
    return f;
}

class SilentOutput : public SoundOutput {
public:
    bool Start(const WaveFormat&, std::vector<uint8_t>, bool) override { return true; }
    void Stop() override {}
    void WaitUntilDone() override {}
    bool Playing() override { return false; }
};

// Null until CurrentSoundOutput or SetSoundOutput fills it; every read and swap holds
// gOutputMutex.
std::mutex gOutputMutex;
std::shared_ptr<SoundOutput> gOutput;

}  // namespace

std::optional<WaveSound> ParseWave(std::span<const uint8_t> image) {
    if (!IsTag(image, 0, "RIFF") || !IsTag(image, 8, "WAVE")) return std::nullopt;
    // The RIFF size counts the bytes after the 8-byte header, so the image must hold 8 + size. The
    // sum is done in 64 bits so a size near the 32-bit limit cannot wrap, and bytes past riffEnd
    // are ignored.
    const uint64_t riffEnd = uint64_t{8} + ReadU32(image, 4);
    if (riffEnd > image.size()) return std::nullopt;
    const ByteSpan riff = image.first(static_cast<size_t>(riffEnd));
    std::optional<WaveFormat> format;
    std::optional<ByteSpan> data;
    // Chunks are padded to an even size.
    for (size_t at = 12; SpanHolds(riff, at, 8);) {
        // Each chunk is an 8-byte header (tag, size) followed by its body. A body running past
        // riffEnd rejects the whole image rather than being cut short, and fewer than 8 bytes left
        // ends the walk.
        const uint32_t size = ReadU32(riff, at + 4);
        if (!SpanHolds(riff, at + 8, size)) return std::nullopt;
        const ByteSpan body = riff.subspan(at + 8, size);
        if (IsTag(riff, at, "fmt ")) {
            // A second "fmt " chunk, or one ParseFormat rejects, rejects the image; chunks with
            // other tags are stepped over unread.
            if (format || !(format = ParseFormat(body))) return std::nullopt;
        } else if (IsTag(riff, at, "data")) {
            if (data) return std::nullopt;
            data = body;
        }
        // A 3-byte chunk at 12 moves the walk to 12 + 8 + 3 + 1 = 24.
        at += 8 + size + (size & 1);
    }
    if (!format || !data) return std::nullopt;
    // BlockAlign cannot be zero here, since ParseFormat limited channels and bits. A trailing
    // partial frame is dropped: 10 data bytes at block align 4 keep 8, and an empty data chunk
    // still parses with no samples.
    const size_t frames = data->size() / format->BlockAlign();
    return WaveSound{*format, data->first(frames * format->BlockAlign())};
}

void SetSoundOutput(std::shared_ptr<SoundOutput> output) {
    std::shared_ptr<SoundOutput> old;
    {
        std::lock_guard<std::mutex> lock(gOutputMutex);
        // The old output is stopped only after the lock is released, so its Stop never runs while
        // other threads wait for gOutputMutex.
        old = std::exchange(gOutput, std::move(output));
    }
    if (old) old->Stop();
}

std::shared_ptr<SoundOutput> CurrentSoundOutput() {
    std::lock_guard<std::mutex> lock(gOutputMutex);
    // Installing null leaves gOutput empty; this refills it with a silent output, so callers never
    // get null.
    if (!gOutput) gOutput = std::make_shared<SilentOutput>();
    return gOutput;
}

bool sndPlaySound(const void* sound, size_t size, unsigned flags) {
    // Held by shared_ptr for the whole call, so an output swapped out by another thread during a
    // synchronous wait stays alive until this call returns.
    const std::shared_ptr<SoundOutput> output = CurrentSoundOutput();
    if (!sound || size == 0) {
        output->Stop();
        return true;
    }
    // A refusal at any of these checks returns before Start or Stop, so the sound already playing
    // goes on.
    if ((flags & SND_LOOP) && !(flags & SND_ASYNC)) return false;
    if ((flags & SND_NOSTOP) && output->Playing()) return false;
    const auto wave = ParseWave({static_cast<const uint8_t*>(sound), size});
    if (!wave) return false;
    if (!output->Start(wave->format, {wave->samples.begin(), wave->samples.end()}, (flags & SND_LOOP) != 0))
        return false;
    // SND_SYNC is zero, so any call without SND_ASYNC blocks here. Looping was refused above for
    // that case, so this wait always has an end.
    if (!(flags & SND_ASYNC)) output->WaitUntilDone();
    return true;
}

bool RecordingSoundOutput::Start(const WaveFormat& format, std::vector<uint8_t> samples, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    started_.push_back(Played{format, std::move(samples), loop});
    playing_ = true;
    return true;
}

void RecordingSoundOutput::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++stops_;
    playing_ = false;
}

void RecordingSoundOutput::WaitUntilDone() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++waits_;
    // A wait ends the last sound unless it loops, since a loop never ends by itself; every wait is
    // counted.
    if (!started_.empty() && !started_.back().loop) playing_ = false;
}

bool RecordingSoundOutput::Playing() {
    std::lock_guard<std::mutex> lock(mutex_);
    return playing_;
}

std::vector<RecordingSoundOutput::Played> RecordingSoundOutput::Started() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy taken under the lock, so a test can read it while another thread keeps
    // playing.
    return started_;
}

int RecordingSoundOutput::Stops() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stops_;
}

int RecordingSoundOutput::Waits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waits_;
}

}  // namespace tarvel
