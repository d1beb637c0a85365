/*
 * Checks the wave player. MakeWave builds a RIFF WAVE image in memory from a WaveSpec, a case may
 * then edit its bytes, and each test hands the image to sndPlaySound and ParseWave. The tests then
 * read what reached a RecordingSoundOutput. That output is a process-wide setting changed with
 * SetSoundOutput: the fixture installs its own before each test and removes it after, and tests
 * that need clean counts install a fresh one per case. The assertions compare the recording's
 * started list, wait count, stop count and playing state.
 */
#include "platform/system/Sound.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/base/LittleEndian.h"

namespace tarvel {
namespace {

// Eight bytes: two whole frames at the default two channels of 16 bits, four bytes a frame, or
// eight frames in 8-bit mono.
constexpr uint8_t kSamples[] = {1, 2, 3, 4, 5, 6, 7, 8};

// Describes the image MakeWave writes; the defaults give a valid 16-bit stereo PCM file at 8000
// frames a second, and each case changes one field to break or vary it.
struct WaveSpec {
    uint16_t formatTag = 1;
    uint16_t channels = 2;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    // Added to the block align computed from channels and bits, so a nonzero value writes a header
    // whose align disagrees with its own fields.
    int blockAlignDelta = 0;
    // Size written for the fmt chunk; the 16-byte body is cut or zero-padded to it, so 14 drops
    // the bits field and 18 adds two bytes.
    uint32_t fmtSize = 16;
    std::vector<uint8_t> samples{std::begin(kSamples), std::end(kSamples)};
    bool withFmt = true;
    bool withData = true;
    bool chunkBeforeFmt = false;  // an odd-sized chunk of another kind, padded
};

// Appends one chunk: four-byte tag, little-endian size, body, and after an odd body a zero pad
// byte that the size does not count, so the next chunk starts on an even offset. Every caller
// passes the body's own length as size.
void Chunk(std::vector<uint8_t>& out, const char* tag, std::span<const uint8_t> body, uint32_t size) {
    out.insert(out.end(), tag, tag + 4);
    AppendLe32(out, size);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
}

std::vector<uint8_t> MakeWave(const WaveSpec& s) {
    // The RIFF size is left zero here and patched once every chunk is in.
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    if (s.chunkBeforeFmt) {
        const uint8_t info[3] = {'a', 'b', 'c'};
        Chunk(out, "LIST", info, 3);
    }
    if (s.withFmt) {
        std::vector<uint8_t> fmt;
        // Default: 2 * 16 / 8 + 0 = 4 bytes a frame, so the byte rate below is 8000 * 4 = 32000.
        const uint16_t align = static_cast<uint16_t>(s.channels * s.bits / 8 + s.blockAlignDelta);
        AppendLe16(fmt, s.formatTag);
        AppendLe16(fmt, s.channels);
        AppendLe32(fmt, s.rate);
        AppendLe32(fmt, s.rate * align);
        AppendLe16(fmt, align);
        AppendLe16(fmt, s.bits);
        if (fmt.size() > s.fmtSize) fmt.erase(fmt.begin() + s.fmtSize, fmt.end());
        while (fmt.size() < s.fmtSize) fmt.push_back(0);  // the extra size field
        Chunk(out, "fmt ", fmt, s.fmtSize);
    }
    if (s.withData) Chunk(out, "data", s.samples, static_cast<uint32_t>(s.samples.size()));
    // The RIFF size counts every byte after its own field: for the defaults 12 + 24 (fmt) + 16
    // (data) = 52 bytes, so 44.
    StoreLe32(out.data() + 4, static_cast<uint32_t>(out.size() - 8));
    return out;
}

class Sound : public ::testing::Test {
protected:
    void SetUp() override { SetSoundOutput(output_); }
    // Removing the output here keeps the process-wide setting from holding it past the test.
    void TearDown() override { SetSoundOutput(nullptr); }
    std::shared_ptr<RecordingSoundOutput> output_ = std::make_shared<RecordingSoundOutput>();
};

TEST_F(Sound, HeadersAreCheckedAgainstTheBytes) {
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    // Builds a default spec with one change applied, to keep each row short.
    const auto spec = [](std::function<void(WaveSpec&)> change) {
        WaveSpec s;
        change(s);
        return s;
    };
    // Each row gives a spec, an optional edit of the made bytes and whether the image must play.
    // In the default image the data chunk's size field starts 12 bytes from the end (the 4-byte
    // field, then 8 sample bytes), which is where two edits write; 9 there claims one byte more
    // than the chunk holds. The appended byte lies past the RIFF size, which was already written.
    const struct {
        const char* what;
        WaveSpec spec;
        Edit edit;  // applied to the made image
        bool plays;
    } cases[] = {
        {"16-bit stereo", {}, nullptr, true},
        {"8-bit mono", spec([](WaveSpec& s) { s.channels = 1, s.bits = 8; }), nullptr, true},
        {"another chunk first", spec([](WaveSpec& s) { s.chunkBeforeFmt = true; }), nullptr, true},
        {"bytes after the RIFF", {}, [](auto& w) { w.push_back(0xEE); }, true},
        {"a longer fmt chunk", spec([](WaveSpec& s) { s.fmtSize = 18; }), nullptr, true},
        {"cut inside the header", {}, [](auto& w) { w.erase(w.begin() + 10, w.end()); }, false},
        {"cut inside the data", {}, [](auto& w) { w.erase(w.end() - 3, w.end()); }, false},
        {"RIFF larger than the bytes", {}, [](auto& w) { StoreLe32(w.data() + 4, 0xFFFFFFF0u); }, false},
        {"data larger than the RIFF", {}, [](auto& w) { StoreLe32(w.data() + w.size() - 12, 9); }, false},
        {"data size near 4 GiB",
         {},
         [](auto& w) { StoreLe32(w.data() + w.size() - 12, 0xFFFFFFFFu); },
         false},
        {"not RIFF", {}, [](auto& w) { w[0] = 'X'; }, false},
        {"not WAVE", {}, [](auto& w) { w[8] = 'X'; }, false},
        {"fmt too short", spec([](WaveSpec& s) { s.fmtSize = 14; }), nullptr, false},
        {"no fmt", spec([](WaveSpec& s) { s.withFmt = false; }), nullptr, false},
        {"no data", spec([](WaveSpec& s) { s.withData = false; }), nullptr, false},
        {"floating point", spec([](WaveSpec& s) { s.formatTag = 3; }), nullptr, false},
        {"24-bit", spec([](WaveSpec& s) { s.bits = 24; }), nullptr, false},
        {"no channels", spec([](WaveSpec& s) { s.channels = 0; }), nullptr, false},
        {"six channels", spec([](WaveSpec& s) { s.channels = 6; }), nullptr, false},
        {"rate 0", spec([](WaveSpec& s) { s.rate = 0; }), nullptr, false},
        {"block align wrong", spec([](WaveSpec& s) { s.blockAlignDelta = 1; }), nullptr, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> wave = MakeWave(c.spec);
        if (c.edit) c.edit(wave);
        // All cases share one recording output, so each case is counted against the starts made
        // before it.
        const size_t before = output_->Started().size();
        // sndPlaySound, the started count and ParseWave must agree: a rejected image starts
        // nothing and parses to nothing.
        EXPECT_EQ(sndPlaySound(wave, SND_ASYNC | SND_MEMORY), c.plays) << c.what;
        EXPECT_EQ(output_->Started().size(), before + (c.plays ? 1 : 0)) << c.what;
        EXPECT_EQ(ParseWave(wave).has_value(), c.plays) << c.what;
    }
    // The first two rows both play, in this order, so played[0] is the default stereo image and
    // played[1] the 8-bit mono one.
    const auto played = output_->Started();
    ASSERT_GE(played.size(), 2u);
    // WaveFormat is compared as channels, rate and bits, matching the spec's 2, 8000 and 16.
    EXPECT_EQ(played[0].format, (WaveFormat{2, 8000, 16}));
    EXPECT_EQ(played[0].samples, WaveSpec{}.samples);
    EXPECT_EQ(played[1].format, (WaveFormat{1, 8000, 8}));
}

TEST_F(Sound, OnlyWholeFramesPlay) {
    WaveSpec s;
    s.samples = {1, 2, 3, 4, 5, 6, 7};  // a frame and three bytes of the next
    const std::vector<uint8_t> image = MakeWave(s);
    // The data chunk says 7 bytes, with a pad byte after; with 4-byte frames only the first 4
    // bytes make a whole frame, so the samples end there.
    const auto wave = ParseWave(image);
    ASSERT_TRUE(wave);
    EXPECT_EQ(std::vector<uint8_t>(wave->samples.begin(), wave->samples.end()),
              (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(Sound, FlagsDecideWaitingAndLooping) {
    const std::vector<uint8_t> wave = MakeWave({});
    const struct {
        unsigned flags;
        bool answer;
        bool starts;
        bool loops;
        bool waits;
    } cases[] = {
        {SND_SYNC, true, true, false, true},
        {SND_ASYNC, true, true, false, false},
        {SND_ASYNC | SND_LOOP, true, true, true, false},
        {SND_SYNC | SND_LOOP, false, false, false, false},  // a loop nobody could stop
        {SND_MEMORY | SND_NODEFAULT, true, true, false, true},
    };
    for (const auto& c : cases) {
        // A fresh output per case keeps each case's starts and waits apart from the others.
        auto output = std::make_shared<RecordingSoundOutput>();
        SetSoundOutput(output);
        EXPECT_EQ(sndPlaySound(wave, c.flags), c.answer) << c.flags;
        const auto started = output->Started();
        ASSERT_EQ(started.size(), c.starts ? 1u : 0u) << c.flags;
        if (c.starts) {
            EXPECT_EQ(started[0].loop, c.loops) << c.flags;
        }
        // Waits counts calls that blocked until the sound ended; only the calls without SND_ASYNC
        // wait, including the SND_MEMORY | SND_NODEFAULT one.
        EXPECT_EQ(output->Waits(), c.waits ? 1 : 0) << c.flags;
    }
}

TEST_F(Sound, ANoStopSoundPlaysOnlyWhenNothingElseDoes) {
    const std::vector<uint8_t> wave = MakeWave({});
    const struct {
        const char* what;
        unsigned before;  // flags of a sound playing first; 0: none
        unsigned flags;
        bool answer;
        size_t started;  // sounds started in all
    } cases[] = {
        {"over silence", 0, SND_ASYNC | SND_NOSTOP, true, 1},
        {"over a loop", SND_ASYNC | SND_LOOP, SND_ASYNC | SND_NOSTOP, false, 1},
        {"waited for, over a loop", SND_ASYNC | SND_LOOP, SND_SYNC | SND_NOSTOP, false, 1},
        {"a loop over a loop", SND_ASYNC | SND_LOOP, SND_ASYNC | SND_LOOP | SND_NOSTOP, false, 1},
        {"over a sound still playing", SND_ASYNC, SND_ASYNC | SND_NOSTOP, false, 1},
        {"plain, over a loop", SND_ASYNC | SND_LOOP, SND_ASYNC, true, 2},
    };
    // Stops stays zero in every case: neither a refused NoStop call nor a plain sound over a loop
    // asks the output to stop, and the first sound or the new one is still playing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto output = std::make_shared<RecordingSoundOutput>();
        SetSoundOutput(output);
        if (c.before) {
            ASSERT_TRUE(sndPlaySound(wave, c.before));
        }
        EXPECT_EQ(sndPlaySound(wave, c.flags), c.answer);
        EXPECT_EQ(output->Started().size(), c.started);
        EXPECT_EQ(output->Stops(), 0);
        EXPECT_EQ(output->Playing(), true);
    }
    // Once stopped, the NoStop sound plays.
    SetSoundOutput(output_);
    // The loop is stopped with an empty call first, so the NoStop sound finds silence.
    ASSERT_TRUE(sndPlaySound(wave, SND_ASYNC | SND_LOOP));
    ASSERT_TRUE(sndPlaySound(nullptr, 0, SND_ASYNC));
    EXPECT_FALSE(output_->Playing());
    EXPECT_TRUE(sndPlaySound(wave, SND_ASYNC | SND_NOSTOP));
    EXPECT_TRUE(output_->Playing());
    // A sound waited for has ended when the call returns.
    EXPECT_TRUE(sndPlaySound(wave, SND_SYNC));
    EXPECT_FALSE(output_->Playing());
}

TEST_F(Sound, ANullOrEmptySoundStops) {
    const std::vector<uint8_t> wave = MakeWave({});
    ASSERT_TRUE(sndPlaySound(wave, SND_ASYNC | SND_LOOP));
    EXPECT_TRUE(sndPlaySound(nullptr, 0, SND_ASYNC));
    EXPECT_TRUE(sndPlaySound(wave.data(), 0, SND_SYNC));
    // Both the null pointer and a zero length with real bytes stop the loop, and neither starts a
    // sound: one start, two stops.
    EXPECT_EQ(output_->Stops(), 2);
    EXPECT_EQ(output_->Started().size(), 1u);
}

TEST(SoundOutput, SilentByDefaultAndStoppedWhenReplaced) {
    SetSoundOutput(nullptr);
    EXPECT_TRUE(sndPlaySound(MakeWave({}), SND_SYNC));  // checked, then dropped
    auto first = std::make_shared<RecordingSoundOutput>();
    SetSoundOutput(first);
    // Replacing an output, here with none, stops it once.
    SetSoundOutput(nullptr);
    EXPECT_EQ(first->Stops(), 1);
}

}  // namespace
}  // namespace tarvel
