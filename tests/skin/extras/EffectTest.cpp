// The transition engine: frames on the test clock, the Fade effect's
// blended pixels, the effect registry, the record's clamps and the slots.

#include "skin/extras/te_effect.h"
#include "skin/extras/te_effect_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/Ticks.h"
#include "platform/classlib/Bitmaps.h"
#include "platform/classlib/Timers.h"
#include "platform/classlib/testing/UiDriver.h"
#include "tests/skin/PaperFixture.h"

namespace tarvel {
namespace {

using testing::TPaper;

// One call that the probe effect received: the grid size and progress the engine passed for one
// frame.
struct TProbeCall {
    int width;
    int height;
    int progress;
};
// Shared by every test in the file; SetUp empties it, and the frame test empties it again before
// each of its cases.
std::vector<TProbeCall> ProbeCalls;

// Records the call, then hands the mask to FadeProc, so the animation still draws like a plain
// fade while its frames are counted.
void ProbeProc(uint8_t* mask, int width, int height, uint8_t progress) {
    ProbeCalls.push_back({width, height, progress});
    FadeProc(mask, width, height, progress);
}

// Each test starts from freshly initialised effects with one extra fade effect, "Probe",
// registered after the built-ins.
class EffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitEffects();
        ProbeCalls.clear();
        // Registered after InitEffects, so Probe is in the procedure list but not in the list
        // GetEffectList built at the start, which the effect-list test checks.
        RegisterProc("Probe", pkFade, reinterpret_cast<void*>(&ProbeProc));
    }
    // Pairs with InitEffects in SetUp, so each test gets its own registry.
    void TearDown() override { DoneEffects(); }

    // SetSize comes first so Clear covers the whole bitmap at its new size.
    static void Fill(TteBitmap& b, int w, int h, uint32_t colour) {
        b.SetSize(w, h);
        b.Clear(colour);
    }
    // A black old look and a white new one.
    static void BlackToWhite(TteBitmap& source, TteBitmap& target, int w, int h) {
        Fill(source, w, h, 0xFF000000);
        Fill(target, w, h, 0xFFFFFFFF);
    }
    // Those, and paper to show them on.
    struct TPictures {
        TPaper paper{4, 4};
        TteBitmap source, target;
        TPictures() { BlackToWhite(source, target, 2, 2); }
    };
    // The progress values of the recorded calls, in the order the frames ran.
    std::vector<int> Progresses() const {
        std::vector<int> out;
        for (const TProbeCall& c : ProbeCalls) out.push_back(c.progress);
        return out;
    }

    // Drives the test clock whose timers step every animation started here.
    TUiDriver ui_;
};

// The expected lists match one frame per 20 ms of clock, each adding 2000 / time percent and
// capped at 100: 400 ms gives 20 frames of 5, 100 ms gives 5 of 20, and 50 ms gives 40, 80, then
// 120 held at 100.
TEST_F(EffectTest, FramesFollowTheTimeOnTheTestClock) {
    struct Case {
        int time;
        std::vector<int> progresses;
    };
    std::vector<int> by5;
    for (int p = 5; p <= 100; p += 5) by5.push_back(p);
    const Case cases[] = {{400, by5}, {100, {20, 40, 60, 80, 100}}, {50, {40, 80, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        ProbeCalls.clear();
        TPaper paper(8, 8);
        TteBitmap source, target;
        BlackToWhite(source, target, 6, 4);
        TteAnimationRec rec;
        rec.SetEffect("Probe");
        rec.SetTime(c.time);
        const int slot = StartMultiAnimation(&paper.canvas, 0, 0, &source, &target, &rec, -1);
        ASSERT_TRUE(IsAnimating(slot));
        // 200 ms beyond the animation's time so the last frame and the end of the run have both
        // passed.
        ui_.AdvanceClock(c.time + 200);
        EXPECT_EQ(Progresses(), c.progresses);
        EXPECT_FALSE(IsAnimating(slot));
        // One grid cell per pixel, plus one.
        EXPECT_EQ(ProbeCalls.front().width, 7);
        EXPECT_EQ(ProbeCalls.front().height, 5);
    }
}

TEST_F(EffectTest, FadeBlendsTheTwoPicturesFrameByFrame) {
    // Source old look, target new look; the target's key-coloured pixel
    // never covers the source.
    TteBitmap source, target;
    source.SetSize(2, 2);
    target.SetSize(2, 2);
    // Pixel 3 of the new look is the key-coloured one, so it is expected to keep the old pixel on
    // every frame.
    const uint32_t old[4] = {0xFF102030, 0xFF000000, 0xFFFFFFFF, 0xFF808080};
    const uint32_t now[4] = {0xFFF0E0D0, 0xFFFFFFFF, 0xFF000000, 0xFF7F007F};
    for (int i = 0; i < 4; ++i) {
        source.SetPixel(i % 2, i / 2, old[i]);
        target.SetPixel(i % 2, i / 2, now[i]);
    }
    TPaper paper(4, 4);
    TteAnimationRec rec;
    rec.SetEffect("[ FADE ] - Fade");
    rec.SetTime(100);
    // Drawn at (1, 1), so the 2 x 2 picture covers paper columns and rows 1 and 2 and leaves the
    // border alone.
    const int slot = StartMultiAnimation(&paper.canvas, 1, 1, &source, &target, &rec, -1);
    // 255 * 20 / 100 = 51 more per 20 ms step of a 100 ms fade, reaching 255 on the fifth.
    const int alphas[] = {51, 102, 153, 204, 255};
    for (int a : alphas) {
        SCOPED_TRACE(a);
        ui_.AdvanceClock(20);
        for (int i = 0; i < 4; ++i) {
            uint32_t expected = 0;
            // Only the three colour bytes are built up, because paper.At reads colours without
            // alpha.
            for (int shift : {0, 8, 16}) {
                const uint32_t s = (old[i] >> shift) & 0xFF, t = (now[i] >> shift) & 0xFF;
                // Blends by shifting right 8 rather than dividing by 255, so black to white at 51
                // gives (255 * 51) >> 8 = 50, not 51; at 255 the new pixel is taken exactly.
                const uint32_t mixed = i == 3 ? s : a == 255 ? t : (t * a + s * (255 - a)) >> 8;
                expected |= mixed << shift;
            }
            EXPECT_EQ(paper.At(1 + i % 2, 1 + i / 2), expected) << "pixel " << i;
        }
    }
    EXPECT_FALSE(IsAnimating(slot));
    // Outside the frame the paper is untouched.
    EXPECT_EQ(paper.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(paper.At(3, 3), 0xFFFFFFu);
}

// Lookup ignores case and accepts a name with or without its "[ KIND ] - " prefix, but a name has
// to match whole: "Fad" finds nothing, and a known prefix before an unknown name finds nothing
// either.
TEST_F(EffectTest, NamesAreFoundWithOrWithoutTheirKindInAnyCase) {
    const TteProcItem* fade = ProcList->GetProcs("[ FADE ] - Fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->Kind, pkFade);
    for (const char* name : {"Fade", "fade", "[ fade ] - FADE", "FADE"})
        EXPECT_EQ(ProcList->GetProcs(name), fade) << name;
    EXPECT_EQ(ProcList->GetProcs("Fad"), nullptr);
    EXPECT_EQ(ProcList->GetProcs("[ SLIDE ] - Nothing"), nullptr);
}

// One case reuses a name in another case with a new procedure, the other reuses a procedure under
// a new name; each must raise EProcItemError.
TEST_F(EffectTest, RegisteringANameOrAProcedureTwiceRaises) {
    struct Case {
        const char* name;
        void* proc;
    };
    // The unary plus turns the captureless lambda into a plain function pointer so it can be cast
    // to void*.
    auto other = [](uint8_t*, int, int, uint8_t) {};
    const Case cases[] = {{"fade", reinterpret_cast<void*>(+other)},
                          {"Another", reinterpret_cast<void*>(&FadeProc)}};
    for (const Case& c : cases) {
        try {
            RegisterProc(c.name, pkSlide, c.proc);
            ADD_FAILURE() << c.name << " was registered";
        } catch (const EProcItemError& e) {
            // The message is compared verbatim.
            EXPECT_EQ(e.Message(), String("Effect procedute ") + c.name + " already exists in list");
        }
    }
    // Both refused registrations left the list at the built-ins plus Probe.
    int builtIns = 0;
    BuiltInEffects(builtIns);
    EXPECT_EQ(ProcList->Count(), builtIns + 1);
}

TEST_F(EffectTest, TheEffectListStartsWithTheSpecialNamesAndIsBuiltOnce) {
    TStringList* list = GetEffectList();
    int count = 0;
    const TteBuiltInEffect* builtIns = BuiltInEffects(count);
    // Two special entries, the random and the bitmap effect, come before one entry per built-in,
    // in table order.
    ASSERT_EQ(list->Count(), count + 2);
    EXPECT_EQ(list->Strings(0), kRandomEffect);
    EXPECT_EQ(list->Strings(1), kBitmapEffect);
    // Indexed by Kind, so the fade, slide and manual kinds must be 0, 1 and 2 in that order.
    const char* prefixes[] = {"[ FADE ] - ", "[ SLIDE ] - ", "[ MANUAL ] - "};
    for (int i = 0; i < count; ++i) {
        const String display = String(prefixes[builtIns[i].Kind]) + builtIns[i].Name;
        EXPECT_EQ(list->Strings(i + 2), display);
        // Each is found by its display name and by its bare name in any case.
        const TteProcItem* item = ProcList->GetProcs(display);
        ASSERT_NE(item, nullptr) << display;
        EXPECT_EQ(item->Proc, builtIns[i].Proc) << display;
        EXPECT_EQ(item->Kind, builtIns[i].Kind) << display;
        EXPECT_EQ(ProcList->GetProcs(UpperCase(builtIns[i].Name)), item) << display;
    }
    // Fixed positions in the table: SmoothDiagonal first, Fade at built-in index 20 and Push last.
    EXPECT_EQ(list->Strings(2), "[ FADE ] - SmoothDiagonal");
    EXPECT_EQ(list->Strings(22), "[ FADE ] - Fade");
    EXPECT_EQ(list->Strings(count + 1), "[ MANUAL ] - Push");
    // "Probe" came after the start.
    EXPECT_EQ(list->IndexOf("[ FADE ] - Probe"), -1);
    // A second call returns the same list object, so the list is not rebuilt.
    EXPECT_EQ(GetEffectList(), list);
}

// The cases show the clamps: time is held to 50..9000, resolution to 1..10 and tile count to
// 1..20, with values inside a range kept as given.
TEST_F(EffectTest, TheRecordHoldsItsValuesInRange) {
    struct Case {
        void (TteAnimationRec::*set)(int);
        int (TteAnimationRec::*get)() const;
        int given;
        int held;
    };
    const Case cases[] = {
        {&TteAnimationRec::SetTime, &TteAnimationRec::Time, 20, 50},
        {&TteAnimationRec::SetTime, &TteAnimationRec::Time, 10000, 9000},
        {&TteAnimationRec::SetTime, &TteAnimationRec::Time, 777, 777},
        {&TteAnimationRec::SetResolution, &TteAnimationRec::Resolution, 0, 1},
        {&TteAnimationRec::SetResolution, &TteAnimationRec::Resolution, 11, 10},
        {&TteAnimationRec::SetTileCount, &TteAnimationRec::TileCount, 0, 1},
        {&TteAnimationRec::SetTileCount, &TteAnimationRec::TileCount, 21, 20},
    };
    for (const Case& c : cases) {
        TteAnimationRec rec;
        (rec.*c.set)(c.given);
        EXPECT_EQ((rec.*c.get)(), c.held) << c.given;
    }
    // A record as constructed: random effect, 400 ms, disabled.
    TteAnimationRec defaults;
    EXPECT_EQ(defaults.Effect(), kRandomEffect);
    EXPECT_EQ(defaults.Time(), 400);
    EXPECT_FALSE(defaults.Enabled());
}

// Three starts that cannot run: an empty old look, no new look, and an effect name the registry
// doesn't know; each still returns the slot it was given but leaves it idle.
TEST_F(EffectTest, NothingRunsWithoutPicturesOrAKnownEffect) {
    TPaper paper(4, 4);
    TteBitmap empty, full;
    Fill(full, 3, 3, 0xFF000000);
    TteAnimationRec fade;
    fade.SetEffect("Fade");
    TteAnimationRec unknown;
    unknown.SetEffect("No such effect");
    // An explicit reserved slot, so the return value can be compared with a known index.
    const int slot = ReserveIndex();
    EXPECT_EQ(StartMultiAnimation(&paper.canvas, 0, 0, &empty, &full, &fade, slot), slot);
    EXPECT_FALSE(IsAnimating(slot));
    EXPECT_EQ(StartMultiAnimation(&paper.canvas, 0, 0, &full, nullptr, &fade, slot), slot);
    EXPECT_FALSE(IsAnimating(slot));
    EXPECT_EQ(StartMultiAnimation(&paper.canvas, 0, 0, &full, &full, &unknown, slot), slot);
    EXPECT_FALSE(IsAnimating(slot));
}

TEST_F(EffectTest, ReservedAndRunningSlotsAreKeptApart) {
    TPictures pics;
    TPaper& paper = pics.paper;
    TteBitmap &source = pics.source, &target = pics.target;
    TteAnimationRec rec;
    rec.SetEffect("Fade");

    // Reserved before the free start below, so that start has to pass over it.
    const int mine = ReserveIndex();
    const int running = StartMultiAnimation(&paper.canvas, 0, 0, &source, &target, &rec, -1);
    EXPECT_NE(running, mine) << "a free start took a reserved slot";
    EXPECT_TRUE(IsAnimating(running));
    EXPECT_NE(ReserveIndex(), running) << "a reservation took a running slot";
    // Releasing touches only the reservation.
    ReleaseReserved(running);
    EXPECT_TRUE(IsAnimating(running));
    // false stops without drawing the final look.
    StopMultiAnimation(running, false);
    EXPECT_FALSE(IsAnimating(running));

    // More reservations than any fixed table: every one gets a slot of its own.
    std::vector<int> reserved;
    // 250 reservations; sorting and then adjacent_find proves no index was handed out twice.
    for (int i = 0; i < 250; ++i) reserved.push_back(ReserveIndex());
    std::sort(reserved.begin(), reserved.end());
    EXPECT_EQ(std::adjacent_find(reserved.begin(), reserved.end()), reserved.end());
    EXPECT_GE(reserved.front(), 0);
    // A free start still finds a slot outside every reservation.
    const int extra = StartMultiAnimation(&paper.canvas, 0, 0, &source, &target, &rec, -1);
    EXPECT_TRUE(IsAnimating(extra));
    EXPECT_FALSE(std::binary_search(reserved.begin(), reserved.end(), extra));
}

TEST_F(EffectTest, IndexesThatAreNoSlotDoNothing) {
    TPictures pics;
    TPaper& paper = pics.paper;
    TteBitmap &source = pics.source, &target = pics.target;
    TteAnimationRec rec;
    rec.SetEffect("Fade");
    // -2 rather than -1, because -1 asks the start for any free slot; the others lie at or past
    // SlotCount, and for all three the start returns -1 while stop and release do nothing.
    for (int index : {-2, SlotCount(), SlotCount() + 1000}) {
        EXPECT_EQ(StartMultiAnimation(&paper.canvas, 0, 0, &source, &target, &rec, index), -1) << index;
        EXPECT_FALSE(IsAnimating(index));
        StopMultiAnimation(index, true);
        ReleaseReserved(index);
    }
    // -1 names no slot, so nothing is animating there.
    EXPECT_FALSE(IsAnimating(-1));
}

TEST_F(EffectTest, ARunningSlotStartedAgainRunsTheNewAnimation) {
    TPictures pics;
    TPaper& paper = pics.paper;
    TteBitmap &source = pics.source, &target = pics.target;
    TteAnimationRec slow, probe;
    slow.SetEffect("Fade");
    slow.SetTime(1000);
    // The rotation and the long time belong to the first run only; the second run must not inherit
    // them.
    slow.SetRotation(krRotate90);
    probe.SetEffect("Probe");
    probe.SetTime(100);
    const int slot = ReserveIndex();
    StartMultiAnimation(&paper.canvas, 0, 0, &source, &target, &slow, slot);
    // 40 ms into the 1000 ms fade, so the slot is still busy when it is started again.
    ui_.AdvanceClock(40);
    EXPECT_EQ(StartMultiAnimation(&paper.canvas, 0, 0, &source, &target, &probe, slot), slot);
    ui_.AdvanceClock(300);
    // The probe's frames start from 20 and run its full 100 ms course, so the restart replaced the
    // fade rather than continuing it.
    EXPECT_EQ(Progresses(), (std::vector<int>{20, 40, 60, 80, 100}));
    EXPECT_FALSE(IsAnimating(slot));
}

TEST_F(EffectTest, AStopWithDrawingShowsTheNewLookOnlyOnACanvasWithAHandle) {
    TPaper paper(2, 2);
    TteBitmap source, target;
    Fill(source, 2, 2, 0xFF000000);
    Fill(target, 2, 2, 0xFF00FF00);
    TteAnimationRec rec;
    rec.SetEffect("Fade");
    rec.SetTime(1000);
    int slot = StartMultiAnimation(&paper.canvas, 0, 0, &source, &target, &rec, -1);
    ui_.AdvanceClock(20);
    // Stopping with drawing ends the run at once, long before its 1000 ms have passed.
    StopMultiAnimation(slot, true);
    EXPECT_FALSE(IsAnimating(slot));
    // The target's alpha of the last frame (5 %) over the frame drawn before.
    EXPECT_NE(paper.At(0, 0), 0x00FF00u);
    EXPECT_NE(paper.At(0, 0), 0xFFFFFFu);

    // A default canvas has no handle; stopping with drawing on it must only end the slot.
    TCanvas handleless;
    // Reuses the slot that has just been freed.
    slot = StartMultiAnimation(&handleless, 0, 0, &source, &target, &rec, slot);
    StopMultiAnimation(slot, true);
    EXPECT_FALSE(IsAnimating(slot));
}

TEST_F(EffectTest, TheAlphaStretchSamplesTheNearestMaskByte) {
    // A 2 x 1 mask over a 4 x 2 picture, then the same mask moved half out.
    const uint8_t mask[2] = {0x11, 0xEE};
    uint32_t pixels[8];
    std::fill(std::begin(pixels), std::end(pixels), 0x00ABCDEFu);
    // The arguments are the pixels and their size, the destination rectangle, then the mask
    // rectangle: a 2 x 1 mask over 4 x 2 pixels, so columns 0 and 1 take byte 0 and columns 2 and
    // 3 take byte 1, on both rows, with only the alpha byte replaced.
    StretchAlphaRect(pixels, 4, 2, 0, 0, 4, 2, 0, 0, 2, 1, mask);
    const uint32_t stretched[8] = {0x11ABCDEF, 0x11ABCDEF, 0xEEABCDEF, 0xEEABCDEF,
                                   0x11ABCDEF, 0x11ABCDEF, 0xEEABCDEF, 0xEEABCDEF};
    EXPECT_TRUE(std::equal(std::begin(pixels), std::end(pixels), std::begin(stretched)));

    std::fill(std::begin(pixels), std::end(pixels), 0x00ABCDEFu);
    // The destination now starts at column 2: byte 0 lands on columns 2 and 3, byte 1 falls past
    // the right edge, and columns 0 and 1 keep their old alpha.
    StretchAlphaRect(pixels, 4, 2, 2, 0, 4, 2, 0, 0, 2, 1, mask);
    EXPECT_EQ(pixels[0], 0x00ABCDEFu);
    EXPECT_EQ(pixels[2], 0x11ABCDEFu);
    EXPECT_EQ(pixels[3], 0x11ABCDEFu);
    // An empty destination changes nothing.
    StretchAlphaRect(pixels, 4, 2, 0, 0, 0, 2, 0, 0, 2, 1, mask);
    EXPECT_EQ(pixels[0], 0x00ABCDEFu);
}

// A row (or, turned, a column) of distinct pixels: the old look S0.. and the
// new look T0.., opaque.
struct TStrip {
    // Every pixel gets a value made from its index, so a pixel read back from the paper tells
    // which strip and position it came from.
    TteBitmap source, target;
    TStrip(int w, int h) {
        source.SetSize(w, h);
        target.SetSize(w, h);
        for (int i = 0; i < w * h; ++i) {
            source.Bits()[i] = 0xFF000010u * uint32_t(i + 1) | 0xFF000000u;
            target.Bits()[i] = 0xFFA00000u + 0x100u * uint32_t(i + 1);
        }
    }
    // Colours without alpha, as paper.At reads them.
    uint32_t S(int i) const { return source.Bits()[i] & 0xFFFFFF; }
    uint32_t T(int i) const { return target.Bits()[i] & 0xFFFFFF; }
};

// down reads the first column of the paper, otherwise the first row.
std::vector<uint32_t> Shown(const TPaper& paper, int count, bool down) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(down ? paper.At(0, i) : paper.At(i, 0));
    return out;
}

TEST_F(EffectTest, SlideAndPushBringTheNewPictureInFromTheSideTheRotationNames) {
    struct Case {
        const char* effect;
        TteRotation rotation;
        // Indexes into the old (s) or new (t) strip, 2 of 4 pixels in.
        const char* shown;
    };
    const Case cases[] = {
        {"Slide", krNone, "t2 t3 s2 s3"},     {"Slide", krRotate180, "s0 s1 t0 t1"},
        {"Slide", krRotate90, "s0 s1 t0 t1"}, {"Slide", krRotate270, "t2 t3 s2 s3"},
        {"Push", krNone, "t2 t3 s0 s1"},      {"Push", krRotate180, "s2 s3 t0 t1"},
        {"Push", krRotate90, "s2 s3 t0 t1"},  {"Push", krRotate270, "t2 t3 s0 s1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " " + std::to_string(c.rotation));
        // A turn of 90 or 270 stands the strip upright, 1 x 4, read down the first column.
        const bool down = c.rotation == krRotate90 || c.rotation == krRotate270;
        TStrip strip(down ? 1 : 4, down ? 4 : 1);
        TPaper paper(4, 4);
        TteAnimationRec rec;
        rec.SetEffect(c.effect);
        rec.SetRotation(c.rotation);
        rec.SetTime(100);
        const int slot = StartMultiAnimation(&paper.canvas, 0, 0, &strip.source, &strip.target, &rec, -1);
        ui_.AdvanceClock(40, 20);  // progress 40: 2 of 4 pixels
        std::vector<uint32_t> want;
        // Each token of the shown string is three characters, letter, digit and space, so the
        // letter sits at i and the digit at i + 1.
        for (size_t i = 0; i < 12; i += 3) {
            const int at = c.shown[i + 1] - '0';
            want.push_back(c.shown[i] == 's' ? strip.S(at) : strip.T(at));
        }
        EXPECT_EQ(Shown(paper, 4, down), want);
        // The clock now passes the 100 ms time, so the run ends and every pixel shows the new
        // strip.
        ui_.AdvanceClock(100, 20);
        EXPECT_FALSE(IsAnimating(slot));
        EXPECT_EQ(Shown(paper, 4, down),
                  (std::vector<uint32_t>{strip.T(0), strip.T(1), strip.T(2), strip.T(3)}));
    }
}

TEST_F(EffectTest, SlideCellsShowTheirSourceCellsOfTheNewPicture) {
    TStrip strip(4, 1);
    TPaper paper(4, 1);
    TteAnimationRec rec;
    rec.SetEffect("[ SLIDE ] - Interlace");
    rec.SetTime(100);
    // A 4 x 1 strip gives a 5 x 1 grid, one cell wider than the picture.
    StartMultiAnimation(&paper.canvas, 0, 0, &strip.source, &strip.target, &rec, -1);
    // Progress 40 on a 5-cell row: the new row is 3 cells short of home.
    ui_.AdvanceClock(40, 20);
    EXPECT_EQ(Shown(paper, 4, false),
              (std::vector<uint32_t>{strip.T(3), strip.S(1), strip.S(2), strip.S(3)}));
    ui_.AdvanceClock(100, 20);
    EXPECT_EQ(Shown(paper, 4, false),
              (std::vector<uint32_t>{strip.T(0), strip.T(1), strip.T(2), strip.T(3)}));
}

TEST_F(EffectTest, SlideCellsOfEveryRotationEndOnTheNewPicture) {
    // A turned grid is read back turned: the last frame puts each pixel home.
    for (const char* effect : {"Interlace", "Corner"})
        for (TteRotation rotation : {krNone, krRotate90, krRotate180, krRotate270})
            for (int resolution : {1, 2}) {
                SCOPED_TRACE(std::string(effect) + " " + std::to_string(rotation) + " " +
                             std::to_string(resolution));
                TStrip strip(5, 3);
                TPaper paper(5, 3);
                TteAnimationRec rec;
                rec.SetEffect(effect);
                rec.SetRotation(rotation);
                rec.SetResolution(resolution);
                rec.SetTime(100);
                StartMultiAnimation(&paper.canvas, 0, 0, &strip.source, &strip.target, &rec, -1);
                // Twice the animation's time, so only the final frame can be on the paper.
                ui_.AdvanceClock(200, 20);
                for (int i = 0; i < 15; ++i) EXPECT_EQ(paper.At(i % 5, i / 5), strip.T(i)) << "pixel " << i;
            }
}

TEST_F(EffectTest, ATurnedFadeOpensFromTheSideItsRotationNames) {
    // FadeDown opens three of the five grid rows at progress 40; turned, the
    // open part is the left, bottom or right of a 4 x 4 picture (o: still
    // the old look).
    struct Case {
        TteRotation rotation;
        const char* rows[4];
    };
    const Case cases[] = {
        {krNone, {"nnnn", "nnnn", "nnnn", "oooo"}},
        {krRotate90, {"nnno", "nnno", "nnno", "nnno"}},
        {krRotate180, {"oooo", "oooo", "nnnn", "nnnn"}},
        {krRotate270, {"oonn", "oonn", "oonn", "oonn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.rotation));
        TPaper paper(4, 4);
        TteBitmap source, target;
        BlackToWhite(source, target, 4, 4);
        TteAnimationRec rec;
        rec.SetEffect("FadeDown");
        rec.SetRotation(c.rotation);
        rec.SetTime(100);
        const int slot = StartMultiAnimation(&paper.canvas, 0, 0, &source, &target, &rec, -1);
        ui_.AdvanceClock(40, 20);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(paper.At(x, y) == 0, c.rows[y][x] == 'o') << x << "," << y;
        // Ends the run without drawing so it doesn't carry over into the next case.
        StopMultiAnimation(slot, false);
    }
}

TEST_F(EffectTest, TheBitmapAnimationOpensBrightPatternCellsFirst) {
    // A pattern bright on its left half, dark on its right, stretched over
    // a 3-pixel row (a 4 x 2 grid).
    TBitmap pattern;
    pattern.SetPixelFormat(pf32bit);
    pattern.SetSize(2, 1);
    // The left pattern pixel is the bright one, the right the dark one.
    pattern.ScanLine(0)[0] = 0xFF0000FF;
    pattern.ScanLine(0)[1] = 0xFF000000;
    struct Case {
        TteRotation rotation;
        std::vector<uint32_t> at40;
    };
    const uint32_t mixed = 0xCBCBCB;  // white at 204 over black
    const Case cases[] = {
        {krNone, {mixed, mixed, 0}}, {krRotate180, {0, 0, mixed}}, {krRotate90, {mixed, mixed, mixed}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        TPaper paper(3, 1);
        TteBitmap source, target;
        BlackToWhite(source, target, 3, 1);
        TteAnimationRec rec;
        rec.SetEffect(kBitmapEffect);
        // The pattern the bitmap effect reads its order of cells from.
        rec.SetBitmap(&pattern);
        rec.SetRotation(c.rotation);
        rec.SetTime(100);
        const int slot = StartMultiAnimation(&paper.canvas, 0, 0, &source, &target, &rec, -1);
        ASSERT_TRUE(IsAnimating(slot));
        ui_.AdvanceClock(40, 20);
        EXPECT_EQ(Shown(paper, 3, false), c.at40);
        ui_.AdvanceClock(100, 20);
        EXPECT_EQ(Shown(paper, 3, false), (std::vector<uint32_t>{0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
    }
}

TEST_F(EffectTest, ExecuteAnimationRunsToTheEndOnCopiesOrStopsWhenItsOwnerGoes) {
    TPaper paper(2, 2);
    TteBitmap source, target, empty;
    Fill(source, 2, 2, 0xFF000000);
    Fill(target, 2, 2, 0xFF00FF00);
    TteAnimationRec rec;
    rec.SetEffect("Fade");
    rec.SetTime(200);
    // ExecuteAnimation waits for the whole run, so at least its 200 ms pass before it returns
    // true.
    const DWORD start = GetTickCount();
    EXPECT_TRUE(ExecuteAnimation(&paper.canvas, 0, 0, &source, &target, &rec));
    EXPECT_GE(GetTickCount() - start, 200u);
    EXPECT_EQ(paper.At(1, 1), 0x00FF00u);
    // The caller's new look keeps its own alpha.
    EXPECT_EQ(target.GetPixel(0, 0), 0xFF00FF00u);
    // With an empty old look nothing runs and the call returns false.
    EXPECT_FALSE(ExecuteAnimation(&paper.canvas, 0, 0, &empty, &target, &rec));

    // The form that owns the record closes half-way.
    TPaper other(2, 2);
    auto* owner = new TComponent(nullptr);
    // The record is owned by the component; the test never deletes it, since deleting its owner
    // takes it too.
    auto* owned = new TteAnimationRec(owner);
    owned->SetEffect("Fade");
    owned->SetTime(1000);
    TTimer closer(nullptr);
    closer.SetInterval(100);
    // Fires 100 ms in, while ExecuteAnimation is still waiting, and deletes the owner and the
    // record with it.
    closer.OnTimer = [&](TObject*) {
        closer.SetEnabled(false);
        // std::exchange leaves owner null, so the check below shows the handler ran.
        delete std::exchange(owner, nullptr);
    };
    closer.SetEnabled(true);
    // Returns false because the record went away mid-run; the paper never reaches the full new
    // colour.
    EXPECT_FALSE(ExecuteAnimation(&other.canvas, 0, 0, &source, &target, owned));
    EXPECT_EQ(owner, nullptr);
    EXPECT_NE(other.At(1, 1), 0x00FF00u);
    // No slot is left running after the owner went.
    for (int i = 0; i < SlotCount(); ++i) EXPECT_FALSE(IsAnimating(i));
}

}  // namespace
}  // namespace tarvel
