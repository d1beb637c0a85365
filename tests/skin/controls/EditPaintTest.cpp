/*
 * Checks how edits paint. Frame states and selection drawing are read from the calls a recording
 * theme receives, while text colours are sampled from the backend's screen pixels inside the edit
 * rectangle, mapped through ClientToScreen. The fixture's UseEditTheme installs the recording
 * theme, and FrameState repaints one edit and reports the state of its first EditDraw call, so
 * each check sees only the paint it caused. Further tests switch to the Flat theme or the tool's
 * skin to cover theme font release, grey disabled text, font options laid over every font, and a
 * gallery of edits compared with stored pictures.
 */
#include <set>

#include "platform/classlib/ExtCtrls.h"
#include "skin/controls/te_controls_combo.h"
#include "skin/controls/te_controls_spin.h"
#include "skin/themes/theme_flat.h"
#include "tests/skin/PaperFixture.h"
#include "tests/skin/controls/EditFixture.h"
#include "tests/skin/controls/GalleryForms.h"
#include "tests/skin/themes/DaraSkinFixture.h"

namespace tarvel::testing {
namespace {

class EditPaintTest : public EditTest {
protected:
    // Hands the new recording theme to ChangeTheme and returns it so the test can read its Calls.
    TEditRecordingTheme* UseEditTheme() {
        auto* theme = new TEditRecordingTheme();
        ChangeTheme(theme);
        return theme;
    }
    // Clears the recorded calls before invalidating, so only this repaint counts. Returns -1 if
    // the repaint made no EditDraw call.
    int FrameState(TEditRecordingTheme* theme, TTeEdit* e) {
        theme->Calls.clear();
        e->Invalidate();
        Ui().RunUntilIdle();
        const auto frames = theme->CallsOf("EditDraw");
        return frames.empty() ? -1 : frames.front().state;
    }
};

// Hover wins over focus; read-only over both; disabled over everything.
TEST_F(EditPaintTest, FrameStateFollowsThePrecedence) {
    TEditRecordingTheme* theme = UseEditTheme();
    // The second edit gives the pointer somewhere to go at the end.
    TTeEdit* other = Make(10, 60);
    TTeEdit* e = Make(10, 10);
    e->SetText("abc");
    // Each step below adds a state that outranks the one before: normal, then focused, hot over
    // focused, read-only over hot, and disabled over read-only.
    EXPECT_EQ(FrameState(theme, e), kedsNormal);
    e->SetFocus();
    Ui().RunUntilIdle();
    EXPECT_EQ(FrameState(theme, e), kedsFocused);
    Ui().MoveMouseTo(e, TPoint{5, 5});
    EXPECT_EQ(FrameState(theme, e), kedsHot);
    e->SetReadOnly(true);
    EXPECT_EQ(FrameState(theme, e), kedsReadOnly);
    e->SetEnabled(false);
    EXPECT_EQ(FrameState(theme, e), kedsDisabled);
    Ui().MoveMouseTo(other, TPoint{5, 5});
    (void)other;
}

TEST_F(EditPaintTest, SelectionIsDrawnWhileFocusedOrWhenNotHidden) {
    TEditRecordingTheme* theme = UseEditTheme();
    TTeEdit* other = Make(10, 60);
    TTeEdit* e = Make(10, 10);
    e->SetText("abcdef");
    e->SetFocus();  // selects all
    Ui().RunUntilIdle();
    // Counts the EditDraw calls made with kedsSelection during one fresh repaint.
    auto selections = [&] {
        theme->Calls.clear();
        e->Invalidate();
        Ui().RunUntilIdle();
        int n = 0;
        for (const auto& c : theme->CallsOf("EditDraw")) n += c.state == kedsSelection;
        return n;
    };
    EXPECT_EQ(selections(), 1);
    other->SetFocus();
    Ui().RunUntilIdle();
    // Once focus has moved and HideSelection is left at its default, no selection is drawn.
    // Turning HideSelection off brings the selection back without focus.
    EXPECT_EQ(selections(), 0);
    e->SetHideSelection(false);
    EXPECT_EQ(selections(), 1);
}

// Selects the first "WWWW" and samples every pixel between the character edges of a range. The
// selected range must hold the highlight colour, and the "WWWW" after the two spaces must hold the
// window-text colour.
TEST_F(EditPaintTest, ClassicSelectionKeepsTheNormalTextColour) {
    TTeEdit* e = Make(10, 10, 150);
    e->SetText("WWWW  WWWW");
    e->SetHideSelection(false);
    e->SetSelStart(0);
    e->SetSelLength(4);
    Ui().RunUntilIdle();
    const TRect r = e->GetEditRect();
    auto inks = [&](int from, int to) {
        // Pixels are masked to their low 24 bits before being compared.
        std::set<uint32_t> colours;
        const auto screen = Ui().Backend().ScreenPixels();
        for (int x = e->GetCharX(from); x < e->GetCharX(to); ++x)
            for (int y = r.top; y < r.bottom; ++y) {
                const TPoint p = e->ClientToScreen(TPoint{x, y});
                colours.insert(screen->Pixel(p.x, p.y) & 0xFFFFFF);
            }
        return colours;
    };
    EXPECT_TRUE(inks(0, 4).count(Rgb(clHighlight)));
    EXPECT_TRUE(inks(6, 10).count(Rgb(clWindowText))) << "the unselected text is not drawn in highlight text";
}

// Forty 'x' in a 60-wide edit scroll when End is pressed, so the first visible character is past
// 1. The character edges on either side of it must be exactly two password cells apart, and the
// last edge must still lie inside the text rectangle.
TEST_F(EditPaintTest, PasswordCellsStartAtTheFirstVisibleCharacter) {
    TTeEdit* e = Make(10, 10, 60);
    e->SetPasswordKind(pkRect);
    e->SetText(String(40, 'x'));
    e->SetFocus();
    Ui().RunUntilIdle();
    Ui().PressKey(VK_END);
    const int cell = e->GetPasswordCharWidth();
    EXPECT_GT(e->FirstVisibleChar(), 1);
    EXPECT_EQ(e->GetCharX(e->FirstVisibleChar() + 1) - e->GetCharX(e->FirstVisibleChar() - 1), 2 * cell);
    EXPECT_LE(e->GetCharX(40), e->GetEditRect().right);
}

TEST_F(EditPaintTest, ReleasingTheThemeRestoresTheDesignedFont) {
    TTeEdit* e = Make();
    e->Font()->SetName("Arial");
    e->Font()->SetHeight(-17);
    // Applies the theme, changes the height as a theme font would, then releases the theme; the
    // height and name designed before the apply must come back.
    e->Perform(SNM_THEMEMESSAGE, tmApply, 0);
    e->Font()->SetHeight(-30);  // as a theme font would
    e->Perform(SNM_THEMEMESSAGE, tmReleased, 0);
    EXPECT_EQ(e->Font()->Height(), -17);
    EXPECT_EQ(e->Font()->Name(), "Arial");
}

// A disabled list-style combo greys its item like the other disabled edits;
// an enabled one keeps its dark text.
TEST_F(EditPaintTest, DisabledTextIsGreyInEveryEditKind) {
    // Sets up the Flat theme before switching to it by name; the assertion stops the test if no
    // theme became current.
    InitThemeFlat();
    ChangeTheme("Flat");
    ASSERT_NE(CurrentTheme, nullptr);
    struct Case {
        const char* name;
        bool combo, list, enabled;
    };
    const Case cases[] = {{"edit", false, false, false},
                          {"drop-down combo", true, false, false},
                          {"list combo", true, true, false},
                          {"enabled list combo", true, true, true}};
    for (const Case& k : cases) {
        TTeEdit* e = nullptr;
        if (k.combo) {
            auto* combo = Make<TTeComboBox>(20, 20, 150);
            combo->Items()->Add("Wide WWW");
            combo->SetItemIndex(0);
            // Only the list rows switch the combo to kcsDropDownList; the others keep its default
            // style.
            if (k.list) combo->SetComboStyle(kcsDropDownList);
            e = combo;
        } else {
            e = Make(20, 20, 150);
            e->SetText("Wide WWW");
        }
        e->SetEnabled(k.enabled);
        Ui().RunUntilIdle();
        // The darkest channel of any ink in the text area.
        int darkest = 255;
        const TRect r = e->GetEditRect();
        const auto screen = Ui().Backend().ScreenPixels();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const TPoint p = e->ClientToScreen(TPoint{x, y});
                const uint32_t px = screen->Pixel(p.x, p.y);
                // Takes the smallest of the three 8-bit channels of each pixel, so ink that is
                // dark in any one channel counts.
                for (int shift : {0, 8, 16}) darkest = std::min(darkest, int(px >> shift & 0xFF));
            }
        // Enabled text must reach some channel below 0x40; disabled text must keep every channel
        // at or above 0x70.
        if (k.enabled)
            EXPECT_LT(darkest, 0x40) << k.name;
        else
            EXPECT_GE(darkest, 0x70) << k.name << " draws dark text while disabled";
        delete e;
    }
}

// In the classic look a disabled edit's text is grey, unless its font
// options give it a colour of their own.
TEST_F(EditPaintTest, ADisabledClassicEditIsGreyUnlessItsOptionsGiveAColour) {
    const struct {
        TColor option;
        TColor shown;
    } cases[] = {{0x1FFFFFFF, clGrayText}, {clRed, clRed}};  // 0x1FFFFFFF: no colour
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        TTeEdit* e = Make(20, 20, 150);
        e->SetText("Wide WWW");
        TTeFontOptions options;
        // The option colour goes in through SetFontOptions. With the no-colour value the classic
        // grey must show; with red, red must show.
        options.SetFontColor(c.option);
        e->SetFontOptions(&options);
        e->SetEnabled(false);
        Ui().RunUntilIdle();
        std::set<uint32_t> inks;  // the colours of the text area
        const TRect r = e->GetEditRect();
        const auto screen = Ui().Backend().ScreenPixels();
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const TPoint p = e->ClientToScreen(TPoint{x, y});
                inks.insert(screen->Pixel(p.x, p.y) & 0xFFFFFF);
            }
        EXPECT_TRUE(inks.contains(Rgb(c.shown)));
        EXPECT_FALSE(inks.contains(Rgb(clWindowText))) << "dark text while disabled";
        delete e;
    }
}

// Bold, four points larger and red over whichever font the edit draws with:
// the theme's font of the state, the theme's selected-text font, or its own
// font in the classic look. The edit measures with them too, and its height
// follows them at once.
TEST_F(EditPaintTest, FontOptionsAreLaidOverEveryFontTheEditDrawsWith) {
    // Runs once in the classic look and once under the recording theme. plain is the comparison
    // edit with no options.
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "themed" : "classic");
        TEditRecordingTheme* theme = themed ? UseEditTheme() : nullptr;
        TTeEdit* plain = Make(10, 10, 220);
        TTeEdit* e = Make(10, 60, 220);
        ASSERT_TRUE(e->AutoSize());
        TTeFontOptions options;
        options.SetBold(true);
        options.SetSizeDelta(4);
        options.SetFontColor(clRed);
        e->SetFontOptions(&options);
        EXPECT_EQ(e->FontOptions()->FontColor(), clRed) << "copied in";
        EXPECT_GT(e->Height(), plain->Height()) << "the height follows the larger font";
        for (TTeEdit* edit : {plain, e}) {
            edit->SetText("WWW WWW");
            edit->SetHideSelection(false);
            // Both edits show "WWW WWW" with characters 4 to 7 selected and HideSelection off, so
            // plain text and selected text are painted together.
            edit->SetSelStart(4);
            edit->SetSelLength(3);
        }
        Ui().RunUntilIdle();
        EXPECT_GT(e->GetCharX(3), plain->GetCharX(3)) << "characters are measured bold and larger";
        // Counts the pixels of exactly the given colour between the character edges from and to,
        // over the full height of the text rectangle.
        auto inked = [&](TTeEdit* edit, int from, int to, TColor colour) {
            const TRect r = edit->GetEditRect();
            const auto screen = Ui().Backend().ScreenPixels();
            int n = 0;
            for (int x = edit->GetCharX(from); x < edit->GetCharX(to); ++x)
                for (int y = r.top; y < r.bottom; ++y) {
                    const TPoint p = edit->ClientToScreen(TPoint{x, y});
                    n += (screen->Pixel(p.x, p.y) & 0xFFFFFF) == Rgb(colour);
                }
            return n;
        };
        EXPECT_GT(inked(e, 0, 3, clRed), 0) << "the text";
        EXPECT_GT(inked(e, 4, 7, clRed), 0) << "the selected text";
        EXPECT_EQ(inked(plain, 0, 7, clRed), 0);
        // The selected text is drawn over the text in its own font: without
        // the options it would show in the selected text's own colour.
        const TColor selected =
            theme ? theme->Fonts()->GetFontForObject(ktfEditBoxTextSelected, "default")->Color()
                  : clHighlightText;
        // Under a theme the selected colour is read from its ktfEditBoxTextSelected font for the
        // "default" object; in the classic look it is clHighlightText.
        EXPECT_GT(inked(plain, 4, 7, selected), 0);
        EXPECT_EQ(inked(e, 4, 7, selected), 0) << "the selected text in red";
        delete e;
        delete plain;
    }
}

// The edits in the flat theme and in the tool's own skin match their pictures.
TEST_F(EditPaintTest, GalleryInTheFlatThemeAndTheToolsSkin) {
    // Each look is set up in turn on a 660 by 220 form, with a panel filling it as the sheet the
    // gallery edits sit on. The sheet is deleted after each comparison, so the next look starts
    // with nothing left over.
    InitThemeFlat();
    const std::pair<const char*, const char*> looks[] = {{"Flat", "gallery_edits_flat.png"},
                                                         {"dara", "gallery_edits_dara.png"}};
    Form()->SetBounds(0, 0, 660, 220);
    for (const auto& [look, name] : looks) {
        SCOPED_TRACE(look);
        // Comparing through string_view compares the text rather than the pointer.
        if (look == std::string_view("dara"))
            ASSERT_TRUE(ChangeToDaraSkin()) << DaraSkinPath();
        else
            ChangeTheme(look);
        ASSERT_NE(CurrentTheme, nullptr);
        auto* sheet = SkinControlsTest::Make<TPanel>(0, 0);
        sheet->SetAlign(alClient);
        sheet->SetBevelOuter(bvNone);
        sheet->SetColor(clBtnFace);
        const EditGallery g = PlaceEdits(sheet);
        g.focused->SetFocus();
        Ui().RunUntilIdle();
        // The 4-character selection from 9 is set after focus is given, because gaining focus
        // selects all.
        g.focused->SetSelStart(9);
        g.focused->SetSelLength(4);
        // One pointer: it rests on the hot combo's button, whose face changes;
        // a hot edit looks like a normal one in these looks.
        Ui().MoveMouseTo(g.hot, TPoint{g.hot->GetButtonRect().left + 3, 8});
        EXPECT_TRUE(GalleryMatches(name));
        delete sheet;
        Ui().RunUntilIdle();
    }
}

}  // namespace
}  // namespace tarvel::testing
