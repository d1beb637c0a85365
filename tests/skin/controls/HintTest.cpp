// Skinned hints: bounds (wrapping, frame, shadow), the look without a
// theme, and the window shown after the application's pause inside the
// work area of the monitor under the pointer.

#include "skin/controls/te_controls_hint.h"

#include <gtest/gtest.h>

#include "RecordingThemeFixture.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/winsys/WindowApi.h"
#include "skin/controls/te_controls_init.h"
#include "skin/core/te_utils.h"
#include "skin/core/te_utils_draw.h"
#include "skin/core/te_winapi.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;

// Fixture that gives each test a fresh TTeHint in hint_ and a 1×1 bitmap used only as a measuring
// canvas. Tests that free the component themselves leave hint_ null through std::exchange, so the
// delete in TearDown then does nothing.
class TeHintTest : public SkinControlsTest {
protected:
    void SetUp() override {
        SkinControlsTest::SetUp();
        // Controls are set up after the base fixture and torn down before it in TearDown, so the
        // skin layer always lives inside the base fixture's lifetime.
        InitControls();
        canvasBitmap_.SetSize(1, 1);
        // The measuring canvas gets HintFont, so bounds measured here can be compared with those
        // measured on any other canvas given the same font, as the right-to-left test does.
        canvasBitmap_.GetCanvas()->Font()->Assign(HintFont);
    }
    void TearDown() override {
        delete hint_;
        hint_ = nullptr;
        DoneControls();
        SkinControlsTest::TearDown();
    }
    TCanvas& Canvas() { return *canvasBitmap_.GetCanvas(); }
    // Shows the text as the application does, the hint carrying the component.
    void ShowIn(TTeHintWindow& window, const TRect& at, const String& text) {
        // The size is computed before activation, in the same order the application uses. Passing
        // hint_ as the hint data is what lets the window know its component: the handler test
        // checks that HintData equals hint_.
        window.CalcHintRect(THintWindow::kDefaultMaxWidth, text, hint_);
        window.ActivateHintData(at, text, hint_);
    }
    // Owned by nothing, so only TearDown or a test frees it.
    TTeHint* hint_ = new TTeHint(nullptr);
    TteBitmap canvasBitmap_;
};

// 400 copies of "Word " give 2000 characters, far wider than 1000 pixels, so the text must wrap.
// The width stays within 1000 plus the 6-pixel frame yet above 900, so lines are filled. The
// height holds at least three text lines, where a line is oneLine's height less the frame.
TEST_F(TeHintTest, BoundsWrapWithinAThousandPixelsAndGrowByTheFrameAndTheShadow) {
    const String word = "Word ";
    String longHint;
    for (int i = 0; i < 400; ++i) longHint += word;
    const TRect oneLine = hint_->GetHintBounds(Canvas(), "Word");
    const TRect wrapped = hint_->GetHintBounds(Canvas(), longHint);
    EXPECT_LE(wrapped.Width(), 1000 + 6);
    EXPECT_GT(wrapped.Width(), 900);
    EXPECT_GE(wrapped.Height(), 3 * (oneLine.Height() - 6));
    TRect text{0, 0, 1000, 1000};
    DrawText(Canvas(), u"Word", text, DT_CALCRECT);
    // The bare frame adds 6 in each direction: a 30×15 text gives {0, 0, 36, 21}.
    EXPECT_EQ(oneLine, (TRect{0, 0, text.Width() + 6, text.Height() + 6}));
    hint_->SetShadowEnabled(true);
    hint_->SetShadowSize(5);
    // The shadow adds its size on top of the frame: with a 30×15 text and a size of 5, the bounds
    // become {0, 0, 41, 26}.
    EXPECT_EQ(hint_->GetHintBounds(Canvas(), "Word"), (TRect{0, 0, text.Width() + 11, text.Height() + 11}));
}

// A hint element whose content lies 4, 3, 5 and 6 pixels inside its frame.
class THintTheme : public testing::TRecordingTheme {
    TARVEL_CLASS(THintTheme, testing::TRecordingTheme)

public:
    bool IsHintDefined(TteHintSubclass, const String&) override { return true; }
    // Insets the content by 4 on the left and 5 on the right, which is 9 across, and by 3 on top
    // and 6 below, which is 9 down. The tests below expect the bounds to grow by exactly these
    // amounts.
    TRect HintGetClientRect(TteHintSubclass, TCanvas&, const TteHintInfo& info, const String&) override {
        const TRect r = info.Rect;
        return TRect{r.left + 4, r.top + 3, r.right - 5, r.bottom - 6};
    }
    void HintDraw(TteHintSubclass, TCanvas&, const TteHintInfo& info, const String& obj) override {
        // Records each draw with its rectangle and theme object, so a test can check what the
        // theme was asked to paint.
        Calls().push_back({"HintDraw", 0, info.Rect, obj, {}, {}});
    }
};

TEST_F(TeHintTest, AThemedHintGrowsByTheFrameOfItsElementAndIsDrawnByIt) {
    auto* theme = new THintTheme();
    ChangeTheme(theme);
    TRect text{0, 0, 1000, 1000};
    DrawText(Canvas(), u"Word", text, DT_CALCRECT);
    // The theme's frame replaces the built-in 6: a 30×15 text gives 39×24, and a shadow of 4 then
    // makes it 43×28.
    EXPECT_EQ(hint_->GetHintBounds(Canvas(), "Word"), (TRect{0, 0, text.Width() + 9, text.Height() + 9}));
    hint_->SetShadowEnabled(true);
    hint_->SetShadowSize(4);
    EXPECT_EQ(hint_->GetHintBounds(Canvas(), "Word"), (TRect{0, 0, text.Width() + 13, text.Height() + 13}));

    TteBitmap picture;
    picture.SetSize(60, 20);
    // Measuring may already have recorded calls, so the list is cleared and only the draw made by
    // PaintHint is counted.
    theme->Calls().clear();
    hint_->PaintHint(*picture.GetCanvas(), TRect{0, 0, 60, 20}, "Word");
    const auto frames = theme->CallsOf("HintDraw");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rect, (TRect{0, 0, 60, 20}));
    // With no theme object set, the hint asks for the element named "default".
    EXPECT_EQ(frames[0].object, "default");
}

TEST_F(TeHintTest, WithoutAThemeTheHintIsTheHintColourInsideA3DEdgeOrAFlatFrameUnderVisualStyles) {
    // The bitmap holds 0xRRGGBB, a colour 0xBBGGRR.
    auto rgb = [](TColor c) {
        // Swaps the low and high bytes of the colour so it matches the bitmap's order: 0x112233
        // becomes 0x332211.
        const uint32_t v = ColorToRGB(c);
        return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
    };
    struct Case {
        bool styles;
        TColor topLeft, bottomRight;
    };
    // Without visual styles the frame is a 3-D edge, light at the top left and dark shadow at the
    // bottom right. With them it is a flat frame of button-shadow colour on every side.
    for (const Case& c : {Case{false, cl3DLight, cl3DDkShadow}, Case{true, clBtnShadow, clBtnShadow}}) {
        SCOPED_TRACE(c.styles ? "visual styles" : "classic");
        TUxThemeEntryPoints styles;
        if (c.styles) {
            // Fake entry points report an application that is themed with a theme active. The
            // default entry points leave UseThemes false.
            styles.IsAppThemed = [] { return 1; };
            styles.IsThemeActive = [] { return 1; };
        }
        InstallUxThemeForTests(styles);
        ASSERT_EQ(UseThemes(), c.styles);
        TteBitmap picture;
        picture.SetSize(60, 20);
        hint_->PaintHint(*picture.GetCanvas(), TRect{0, 0, 60, 20}, "");
        // The default entry points are put back right after painting, so the next case and later
        // tests start unthemed.
        InstallUxThemeForTests(TUxThemeEntryPoints{});
        // Only the low 24 bits are compared, which ignores the bitmap's top byte.
        EXPECT_EQ(picture.GetPixel(0, 0) & 0xFFFFFF, rgb(c.topLeft));
        EXPECT_EQ(picture.GetPixel(30, 0) & 0xFFFFFF, rgb(c.topLeft));
        EXPECT_EQ(picture.GetPixel(59, 19) & 0xFFFFFF, rgb(c.bottomRight));
        EXPECT_EQ(picture.GetPixel(59, 10) & 0xFFFFFF, rgb(c.bottomRight));
        EXPECT_EQ(picture.GetPixel(1, 1) & 0xFFFFFF, rgb(Application->HintColor)) << "one pixel wide";
        EXPECT_EQ(picture.GetPixel(30, 10) & 0xFFFFFF, rgb(Application->HintColor));
    }
}

// A hint owned by a right-to-left control reads its text from the right:
// "ab!" shows as "!ab" does left to right; one owned by a left-to-right
// control or by no control reads as written.
TEST_F(TeHintTest, AHintOfARightToLeftControlReadsItsTextFromTheRight) {
    // Creates a hint owned by owner, checks that its direction leaves the measured width
    // unchanged, then paints the text and returns all 1200 pixels of the 60×20 picture row by row
    // for comparison.
    auto shown = [&](TComponent* owner, const String& text) {
        auto* hint = new TTeHint(owner);
        TteBitmap picture;
        picture.SetSize(60, 20);
        picture.GetCanvas()->Font()->Assign(HintFont);
        EXPECT_EQ(hint->GetHintBounds(*picture.GetCanvas(), text).Width(),
                  hint_->GetHintBounds(Canvas(), text).Width());
        hint->PaintHint(*picture.GetCanvas(), TRect{0, 0, 60, 20}, text);
        delete hint;
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) pixels.push_back(picture.GetPixel(x, y));
        return pixels;
    };
    auto* rtl = new TPanel(form_);
    rtl->SetParent(form_);
    // Only the first panel is right to left. The second keeps the default mode, which these tests
    // treat as left to right.
    rtl->SetBiDiMode(bdRightToLeft);
    auto* ltr = new TPanel(form_);
    ltr->SetParent(form_);
    EXPECT_EQ(shown(rtl, "ab!"), shown(ltr, "!ab"));
    EXPECT_NE(shown(rtl, "ab!"), shown(ltr, "ab!"));
    EXPECT_EQ(shown(nullptr, "ab!"), shown(ltr, "ab!"));
}

// The work area is 1024×738. A rectangle sticking out is shifted, not shrunk. For example,
// 1000..1100 overruns by 76 and becomes 924..1024, a bottom at 750 moves up 12 to 738, and -30,-5
// moves right 30 and down 5.
TEST_F(TeHintTest, AHintRectangleIsMovedInsideTheWorkArea) {
    const TRect area{0, 0, 1024, 738};
    struct Case {
        TRect in, out;
    };
    const Case cases[] = {
        {{100, 100, 200, 120}, {100, 100, 200, 120}}, {{1000, 100, 1100, 120}, {924, 100, 1024, 120}},
        {{100, 730, 200, 750}, {100, 718, 200, 738}}, {{-30, -5, 70, 15}, {0, 0, 100, 20}},
        {{0, 0, 1100, 800}, {0, 0, 1100, 800}},  // too large: its top-left stays in view
    };
    for (const Case& c : cases) EXPECT_EQ(ClampHintRect(c.in, area), c.out) << RectToString(c.in);
}

TEST_F(TeHintTest, AnActiveHintShowsTheSkinnedWindowAfterThePauseInsideTheWorkArea) {
    hint_->SetActive(true);
    // The form and panel sit near the bottom right so that a long hint would overrun the work area
    // unless it is moved.
    form_->SetBounds(700, 560, 320, 200);
    TPanel* target = Make<TPanel>(200, 120);
    target->SetBounds(200, 120, 110, 40);
    target->SetHint("A hint that is quite long and sits near the corner of the screen");
    target->SetShowHint(true);
    // Lets the new controls settle before the pointer moves, so the hover starts a fresh hint
    // cycle.
    ui_.RunUntilIdle();
    MoveTo(target, {100, 35});
    // Stops 50 ms short of the pause, so no hint may be visible yet. The next 100 ms lands 50 ms
    // past it.
    ui_.AdvanceClock(static_cast<uint32_t>(Application->HintPause) - 50);
    THintWindow* w = Application->HintWindow();
    EXPECT_TRUE(!w || !w->Visible()) << "not before the pause";
    ui_.AdvanceClock(100);
    w = Application->HintWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Is<TTeHintWindow>());
    EXPECT_TRUE(w->Visible());
    TRect work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(w->Left() + w->Width(), work.right);
    EXPECT_LE(w->Top() + w->Height(), work.bottom);
    // The window takes the component's measured width, which shows the skinned bounds, not the
    // plain ones, sized it.
    EXPECT_EQ(w->Width(), hint_->GetHintBounds(Canvas(), target->Hint()).Width());

    // Gone with its component, the plain window comes back.
    delete std::exchange(hint_, nullptr);
    // The pointer first leaves the panel for the form, so that coming back starts a new hint
    // instead of continuing the old one.
    MoveTo(form_, {5, 5});
    MoveTo(target, {50, 20});
    ui_.AdvanceClock(static_cast<uint32_t>(Application->HintPause) + 50);
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_FALSE(Application->HintWindow()->Is<TTeHintWindow>());
}

TEST_F(TeHintTest, AnActiveHintIsTheApplicationsHandlerAndEveryHintCarriesIt) {
    // What the application had before is given back when the component goes.
    int before = 0;
    // The handler the application had before activation, counted so the test can see when it is
    // called again.
    Application->OnShowHint = [&before](String&, bool&, THintInfo&) { ++before; };
    hint_->SetActive(true);
    std::vector<String> heard;
    hint_->OnShowHint = [&](String& text, bool&, THintInfo& info) {
        heard.push_back(text);
        EXPECT_EQ(info.HintData, hint_) << "the hint carries the component to its window";
        // The component's handler may rewrite the text. The window then shows and is sized to the
        // new text, not the hint as set.
        text = "Cell 3: 3.312 V";
    };
    TPanel* target = Make<TPanel>(200, 120);
    target->SetHint("Cell 3");
    target->SetShowHint(true);
    ui_.RunUntilIdle();
    MoveTo(target, {50, 20});
    ui_.AdvanceClock(static_cast<uint32_t>(Application->HintPause) + 50);
    EXPECT_EQ(heard, (std::vector<String>{"Cell 3"}));
    // While the component is active, its handler replaces the earlier one entirely instead of
    // chaining to it.
    EXPECT_EQ(before, 0);
    auto* window = dynamic_cast<TTeHintWindow*>(Application->HintWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Attached(), hint_);
    EXPECT_EQ(window->Caption(), "Cell 3: 3.312 V");
    EXPECT_EQ(window->Width(), hint_->GetHintBounds(Canvas(), "Cell 3: 3.312 V").Width());

    delete std::exchange(hint_, nullptr);
    MoveTo(form_, {5, 5});
    MoveTo(target, {50, 20});
    ui_.AdvanceClock(static_cast<uint32_t>(Application->HintPause) + 50);
    // Once the component is freed, the earlier handler is called again, and the component's
    // handler is not.
    EXPECT_EQ(before, 1);
    EXPECT_EQ(heard.size(), 1u);
    Application->OnShowHint = nullptr;
}

TEST_F(TeHintTest, ActivatingAHintDeactivatesTheOtherHintsOfTheMainFormOnly) {
    TForm* mainForm = nullptr;
    // CreateForm makes this the application's main form, which decides whose hints get turned off.
    Application->CreateForm(mainForm);
    ASSERT_EQ(Application->MainForm(), mainForm);
    auto* dialog = new TForm(Application);
    struct Case {
        const char* name;
        TComponent* activeOwner;  // of the hint active before
        TComponent* newOwner;     // of the hint activated next
        bool staysActive;
    } const cases[] = {
        {"a dialog's hint turns the main form's off", mainForm, dialog, false},
        {"a main form's hint turns another of its own off", mainForm, mainForm, false},
        {"a dialog's own hints are left alone", dialog, dialog, true},
        {"so are they by the main form's", dialog, mainForm, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Within each case the component active before is created and activated first. The later
        // one's activation decides whether the earlier one stays active.
        auto* before = new TTeHint(c.activeOwner);
        before->SetActive(true);
        auto* next = new TTeHint(c.newOwner);
        next->SetActive(true);
        EXPECT_TRUE(next->Active());
        EXPECT_EQ(before->Active(), c.staysActive);
        delete next;
        delete before;
    }
    delete dialog;
    delete mainForm;
    // Activation replaced the application's handler and hint window class, so both are reset for
    // the tests that follow.
    Application->OnShowHint = nullptr;
    Application->SetHintWindowClass(nullptr);
}

TEST_F(TeHintTest, ComponentsFreedInAnyOrderLeaveNoHandlerBehindThatReachesThem) {
    for (bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "the first freed first" : "the second freed first");
        // The first is owned by form_, the second by nothing. Activating the second leaves the
        // first active, as the message says.
        auto* first = new TTeHint(form_);
        auto* second = new TTeHint(nullptr);
        first->SetActive(true);
        second->SetActive(true);
        EXPECT_TRUE(first->Active()) << "another owner's component stays active";
        TPanel* target = Make<TPanel>(200, 120);
        target->SetHint("Pack current");
        target->SetShowHint(true);
        ui_.RunUntilIdle();
        auto hover = [&] {
            // Each hover leaves for the form, returns to the panel and waits past the pause. It
            // yields the component attached to the skinned window, or nullptr once the plain
            // window is back.
            MoveTo(form_, {5, 5});
            MoveTo(target, {50, 20});
            ui_.AdvanceClock(static_cast<uint32_t>(Application->HintPause) + 50);
            auto* w = dynamic_cast<TTeHintWindow*>(Application->HintWindow());
            return w ? w->Attached() : nullptr;
        };
        // The component activated last handles the hint.
        EXPECT_EQ(hover(), second);
        delete (firstGoesFirst ? first : second);
        // The second one saved the first's handler: it reaches the first
        // while that lives, and nothing once it is gone.
        EXPECT_EQ(hover(), firstGoesFirst ? second : first);
        delete (firstGoesFirst ? second : first);
        EXPECT_EQ(hover(), nullptr);
        if (!firstGoesFirst) {
            EXPECT_FALSE(static_cast<bool>(Application->OnShowHint)) << "all given back";
        }
        delete target;
        Application->OnShowHint = nullptr;
        // Each round resets the application's handler and window class, so the second round starts
        // from the plain state.
        Application->SetHintWindowClass(nullptr);
    }
}

TEST_F(TeHintTest, AHintFadesInOverItsAnimationTime) {
    // Defaults: animation off at 400 ms, blending off at 150, and the shadow off with a size of 4.
    EXPECT_FALSE(hint_->Animation()->Enabled());
    EXPECT_EQ(hint_->Animation()->Time(), 400);
    EXPECT_FALSE(hint_->Blending()->Enabled());
    EXPECT_EQ(hint_->Blending()->Value(), 150);
    EXPECT_FALSE(hint_->Shadow()->Enabled());
    EXPECT_EQ(hint_->Shadow()->Size(), 4);
    struct Case {
        bool animate;
        int time;
        std::vector<uint8_t> steps;  // opacity at once, then after every 100 ms
    };
    const Case cases[] = {
        {false, 400, {255, 255}},
        {true, 400, {0, 63, 127, 191, 255, 255}},
        {true, 200, {0, 127, 255}},
    };
    hint_->SetActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.animate << " " << c.time);
        hint_->Animation()->SetEnabled(c.animate);
        hint_->Animation()->SetTime(c.time);
        // A new window for each case, so every fade starts from its beginning.
        TTeHintWindow window(nullptr);
        ShowIn(window, TRect{100, 100, 200, 130}, "Cell voltage");
        for (size_t i = 0; i < c.steps.size(); ++i) {
            if (i > 0) ui_.AdvanceClock(100, 20);
            EXPECT_NEAR(window.Opacity(), c.steps[i], 8) << "after " << i * 100 << " ms";
            uint8_t shown = 0;
            uint32_t key = 0;
            DWORD flags = 0;
            ASSERT_TRUE(GetLayeredWindowAttributes(window.Handle(), &key, &shown, &flags));
            // The opacity the window reports must be the one actually set on its layered window.
            EXPECT_EQ(shown, window.Opacity());
        }
        EXPECT_EQ(window.Opacity(), 255);
    }
}

TEST_F(TeHintTest, TheHintFormIsABorderlessFrameThatCarriesTheHintsLooks) {
    hint_->SetActive(true);
    hint_->Blending()->SetEnabled(true);
    hint_->Shadow()->SetEnabled(true);
    hint_->Animation()->SetEnabled(true);
    TTeHintWindow window(nullptr);
    // The frame belongs to the window and is created with it, before anything is shown.
    TTeHintForm* frame = window.HintForm();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Owner(), &window);
    EXPECT_EQ(frame->BorderStyle(), kbsNone);
    EXPECT_FALSE(frame->Dragging()->Sizeable);
    EXPECT_FALSE(frame->Dragging()->Moveable);
    EXPECT_EQ(frame->Performance(), qvfpDoubleBuffer);
    EXPECT_TRUE(frame->Active());
    ShowIn(window, TRect{100, 100, 200, 130}, "Cell voltage");
    // The component's blending, shadow and animation settings reach the frame only once the window
    // is shown.
    EXPECT_TRUE(frame->Blending()->Enabled());
    EXPECT_EQ(frame->Blending()->Value(), 150);
    EXPECT_TRUE(frame->Shadow()->Enabled());
    EXPECT_EQ(frame->Shadow()->Size(), 4);
    EXPECT_TRUE(frame->Animation()->Enabled());
    EXPECT_EQ(frame->Animation()->Time(), 400);
    // The shadow's room lies outside the form.
    EXPECT_EQ(frame->FormWidth(), 100 - 4);
    EXPECT_EQ(frame->FormHeight(), 30 - 4);
}

TEST_F(TeHintTest, AHintTextSetFromOutsideIsFittedAndTheWindowIsNeverBelowFiveByFive) {
    hint_->SetActive(true);
    TTeHintWindow window(nullptr);
    ShowIn(window, TRect{100, 100, 200, 130}, "Cell voltage");
    // Shown text is sized by the caller; a text set later fits itself.
    EXPECT_EQ(window.Width(), 100);
    EXPECT_EQ(window.Height(), 30);
    for (const char16_t* text : {u"Another text", u"Pack voltage 51.2 V, current -3.4 A", u""}) {
        window.SetCaption(WideToUtf8(text));
        // A caption set directly sizes the window to the text plus 30 across and 20 down, and the
        // empty string is sized the same way.
        EXPECT_EQ(window.Width(), TextWidth(Canvas(), text) + 30);
        EXPECT_EQ(window.Height(), TextHeight(Canvas(), text) + 20);
    }
    // A 2×1 request is raised to the 5×5 minimum, and WM_GETMINMAXINFO reports that same minimum.
    window.SetBounds(100, 100, 2, 1);
    EXPECT_EQ(window.Width(), 5);
    EXPECT_EQ(window.Height(), 5);
    MINMAXINFO info;
    SendMessage(window.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize, (TPoint{5, 5}));
}

TEST_F(TeHintTest, TheHintFormPaintsTheHintOverTheWholeForm) {
    hint_->SetActive(true);
    TTeHintWindow window(nullptr);
    ShowIn(window, TRect{100, 100, 180, 124}, "");
    // Lets the window paint before the screen is read.
    ui_.RunUntilIdle();
    // The hint colour inside a 3-D edge, as the component paints it, in the window itself.
    auto rgb = [](TColor c) {
        const uint32_t v = ColorToRGB(c);
        return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
    };
    const auto screen = ui_.Backend().ScreenPixels();
    // The window covers 100..179 by 100..123: light edge at the top-left corner, dark shadow at
    // the bottom-right, and hint colour at the centre (140, 112).
    EXPECT_EQ(screen->Pixel(100, 100) & 0xFFFFFF, rgb(cl3DLight));
    EXPECT_EQ(screen->Pixel(179, 123) & 0xFFFFFF, rgb(cl3DDkShadow));
    EXPECT_EQ(screen->Pixel(140, 112) & 0xFFFFFF, rgb(Application->HintColor));
}

}  // namespace
}  // namespace tarvel
