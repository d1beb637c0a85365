// The skinned push button: the states it asks the theme for, the kinds,
// the glyph cells, Enter and Escape on a form, and mouse tracking.

#include "skin/controls/te_controls_button.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "RecordingThemeFixture.h"
#include "platform/classlib/ActnList.h"
#include "platform/classlib/StdCtrls_Edit.h"

namespace tarvel {
namespace {

using testing::SkinControlsTest;
using testing::TRecordingTheme;

// Fixture for the skinned button tests. Each button it makes appends itself to clicked_ when
// clicked, so a test can check which buttons a key or mouse action clicked, and in what order.
class TeButtonTest : public SkinControlsTest {
protected:
    // Makes a button at left, top with the caption "Go" and hooks its OnClick to clicked_. It then
    // runs the UI until idle, so the button has been laid out and painted before the test acts on
    // it.
    TTeButton* MakeButton(int left = 20, int top = 20) {
        TTeButton* b = Make<TTeButton>(left, top);
        b->SetCaption(u"Go");
        // The lambda captures the button itself, so clicked_ holds the clicked button rather than
        // the event's sender.
        b->OnClick = [this, b](TObject*) { clicked_.push_back(b); };
        ui_.RunUntilIdle();
        return b;
    }
    // One entry per click, in click order. Nothing clears it between steps; tests clear it
    // themselves before each new step.
    std::vector<TTeButton*> clicked_;
};

// Each case builds a fresh edit and button on a recording theme, applies its setUp, then forces
// one repaint. It compares the state of the last ButtonDraw (face) and ButtonDrawText call against
// the case.
TEST_F(TeButtonTest, EachConditionAsksTheThemeForItsFaceAndTextState) {
    struct Case {
        const char* name;
        // setUp gets the fixture as well, so a case can drive the mouse through MoveTo and Down.
        std::function<void(TeButtonTest&, TTeButton*, TEdit*)> setUp;
        TteButtonDrawState face;
        TteButtonDrawState text;
    };
    // Only the default case expects different face and text states: kbdsDefault for the face,
    // kbdsNormal for the text.
    const Case cases[] = {
        {"normal", [](TeButtonTest&, TTeButton*, TEdit* e) { e->SetFocus(); }, kbdsNormal, kbdsNormal},
        {"disabled", [](TeButtonTest&, TTeButton* b, TEdit*) { b->SetEnabled(false); }, kbdsDisabled,
         kbdsDisabled},
        {"hot",
         [](TeButtonTest& t, TTeButton* b, TEdit* e) {
             // The focus goes to the edit, so the button is not focused and only the hover decides
             // its state.
             e->SetFocus();
             t.MoveTo(b, {5, 5});
         },
         kbdsHot, kbdsHot},
        {"pressed beats hot and focused",
         [](TeButtonTest& t, TTeButton* b, TEdit*) {
             // Down without an Up leaves the button held while it repaints. Pressed must win over
             // hot and focused; the loop releases it at the end.
             t.Down(b, {5, 5});
         },
         kbdsPressed, kbdsPressed},
        {"focused", [](TeButtonTest&, TTeButton* b, TEdit*) { b->SetFocus(); }, kbdsFocused, kbdsFocused},
        {"default while an edit has the focus",
         [](TeButtonTest&, TTeButton* b, TEdit* e) {
             // Default is set first and the focus then goes to an edit, which is not a button, so
             // this button becomes the active default.
             b->SetDefault(true);
             e->SetFocus();
         },
         kbdsDefault, kbdsNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a recording theme of its own, so calls from earlier cases cannot be read.
        TRecordingTheme* theme = UseRecordingTheme();
        TEdit* edit = Make<TEdit>(20, 100);
        TTeButton* b = MakeButton();
        // (390, 290) is far in the form's corner. Parking the pointer there keeps every case from
        // starting hot.
        MoveTo(form_, {390, 290});
        c.setUp(*this, b, edit);
        ui_.RunUntilIdle();
        // The recorded calls are cleared before Invalidate, so CallsOf sees only this one repaint.
        theme->Calls().clear();
        b->Invalidate();
        ui_.RunUntilIdle();
        const auto faces = theme->CallsOf("ButtonDraw");
        const auto texts = theme->CallsOf("ButtonDrawText");
        ASSERT_FALSE(faces.empty());
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(faces.back().state, c.face);
        // The face rect is in client coordinates and covers the whole 75 by 25 button that
        // MakeButton leaves.
        EXPECT_EQ(faces.back().rect, (TRect{0, 0, 75, 25}));
        // With no theme object set on the button, the theme is asked for the object named
        // "default".
        EXPECT_EQ(faces.back().object, "default");
        EXPECT_EQ(texts.back().state, c.text);
        EXPECT_EQ(texts.back().text, u"Go");
        // Releases the mouse for the pressed case, so no held button carries over into the next
        // case.
        Up(b, {5, 5});
        delete b;
        delete edit;
    }
}

// Every kind sets the caption, ModalResult and Default flag from the table. Every kind also sets a
// glyph of two 16 by 16 cells side by side, 32 by 16 pixels in all.
TEST_F(TeButtonTest, AKindSetsCaptionModalResultDefaultAndTwoGlyphCells) {
    struct Case {
        TBitBtnKind kind;
        const char16_t* caption;
        TModalResult result;
        bool isDefault;
    };
    // Only bkOK and bkYes make the button default. bkHelp and bkClose carry mrNone.
    const Case cases[] = {{bkOK, u"OK", mrOk, true},
                          {bkCancel, u"Cancel", mrCancel, false},
                          {bkHelp, u"&Help", mrNone, false},
                          {bkYes, u"&Yes", mrYes, true},
                          {bkNo, u"&No", mrNo, false},
                          {bkClose, u"&Close", mrNone, false},
                          {bkAbort, u"Abort", mrAbort, false},
                          {bkRetry, u"&Retry", mrRetry, false},
                          {bkIgnore, u"&Ignore", mrIgnore, false},
                          {bkAll, u"&All", mrAll, false}};
    for (const Case& c : cases) {
        TTeButton b(nullptr);
        // Default is first set to the opposite of the expected value, so the check proves SetKind
        // writes it rather than leaving it.
        b.SetDefault(!c.isDefault);
        b.SetKind(c.kind);
        EXPECT_EQ(b.GetCaption(), c.caption);
        EXPECT_EQ(b.ModalResult(), c.result);
        EXPECT_EQ(b.Default(), c.isDefault);
        EXPECT_EQ(b.NumGlyphs(), 2);
        EXPECT_EQ(b.Glyph()->Width(), 32);
        EXPECT_EQ(b.Glyph()->Height(), 16);
    }
    // bkCustom after bkOK keeps the "OK" caption that bkOK wrote. It does not bring back the
    // earlier "Mine".
    TTeButton custom(nullptr);
    custom.SetCaption(u"Mine");
    custom.SetKind(bkOK);
    custom.SetKind(bkCustom);
    EXPECT_EQ(custom.GetCaption(), u"OK");
    EXPECT_EQ(custom.Kind(), bkCustom);
}

// While the button is loading, SetKind keeps the caption already set but still sets Default,
// ModalResult and the two-cell glyph.
TEST_F(TeButtonTest, AKindSetWhileLoadingKeepsACaptionAlreadyThere) {
    TTeButton b(nullptr);
    b.SetCaption(u"Proceed");
    {
        // The scope marks the button as loading. Finish ends the loading inside the block, before
        // the checks run.
        TLoadingScope loading(&b);
        b.SetKind(bkOK);
        loading.Finish();
    }
    EXPECT_EQ(b.GetCaption(), u"Proceed");
    EXPECT_TRUE(b.Default());
    EXPECT_EQ(b.ModalResult(), mrOk);
    EXPECT_EQ(b.NumGlyphs(), 2);
    EXPECT_FALSE(b.Glyph()->Empty());
}

// A glyph's width against its height sets the cell count, and each case starts from a requested 3.
// 64/16 = 4 cells. 80/16 = 5 falls back to 1. 20 is no multiple of 16, so the 3 stays. 48/16 = 3,
// and a square 16 by 16 glyph is 1.
TEST_F(TeButtonTest, TheGlyphsShapeGivesTheNumberOfCells) {
    struct Case {
        int width;
        int height;
        int cells;
    };
    const Case cases[] = {{64, 16, 4}, {80, 16, 1}, {20, 16, 3}, {48, 16, 3}, {16, 16, 1}};
    for (const Case& c : cases) {
        TTeButton b(nullptr);
        b.SetNumGlyphs(3);
        TBitmap glyph(c.width, c.height);
        b.SetGlyph(&glyph);
        EXPECT_EQ(b.NumGlyphs(), c.cells) << c.width << "x" << c.height;
        // Changed in place, as form data and a loaded file change it.
        TTeButton inPlace(nullptr);
        // The same shapes reached by resizing the button's own bitmap through SetSize, without a
        // SetGlyph call, must give the same counts.
        inPlace.SetNumGlyphs(3);
        inPlace.Glyph()->SetSize(c.width, c.height);
        EXPECT_EQ(inPlace.NumGlyphs(), c.cells) << c.width << "x" << c.height << " in place";
    }
}

TEST_F(TeButtonTest, ADisabledOneCellGlyphTurnsLightGreyAndATwoCellGlyphShowsItsSecondCell) {
    TRecordingTheme* theme = UseRecordingTheme();
    TTeButton* b = MakeButton();
    // Cell 0 red and black, cell 1 blue; the bottom-left pixel is the key.
    TBitmap glyph(32, 16);
    TCanvas& c = *glyph.Canvas();
    FillRect(c, TRect{0, 0, 32, 16}, clFuchsia);
    FillRect(c, TRect{2, 2, 8, 8}, clRed);
    FillRect(c, TRect{8, 8, 14, 14}, clBlack);
    FillRect(c, TRect{18, 2, 30, 14}, clBlue);
    b->SetGlyph(&glyph);
    // The button is disabled before the first read, so both glyph checks look at the disabled
    // drawing.
    b->SetEnabled(false);

    // Clears the recorded calls, repaints the button and returns the pixels of the last
    // ButtonDrawGlyph call. It returns an empty vector when no glyph was drawn.
    auto lastGlyph = [&] {
        theme->Calls().clear();
        b->Invalidate();
        ui_.RunUntilIdle();
        const auto glyphs = theme->CallsOf("ButtonDrawGlyph");
        return glyphs.empty() ? std::vector<uint32_t>{} : glyphs.back().glyph;
    };
    std::vector<uint32_t> two = lastGlyph();
    // 256 pixels is one 16 by 16 cell. With two cells, a disabled button draws only the second.
    ASSERT_EQ(two.size(), 256u);
    // Index 5 * 16 + 5 is pixel (5, 5) of the drawn cell, which is x 21 of the bitmap, inside the
    // blue square. The mask drops the top byte.
    EXPECT_EQ(two[5 * 16 + 5] & 0xFFFFFF, testing::Rgb(clBlue)) << "cell 1 unchanged";

    // With one cell, the whole 32 by 16 bitmap becomes one glyph, and being disabled it is greyed.
    b->SetNumGlyphs(1);
    std::vector<uint32_t> one = lastGlyph();
    ASSERT_EQ(one.size(), 512u / 2 * 2);
    // The three points sit in the red square, the black square and the blue square. All three must
    // come out as the same kind of light grey.
    for (const TPoint p : {TPoint{4, 4}, TPoint{10, 10}, TPoint{20, 4}}) {
        // The row stride is now 32, since the single cell is 32 pixels wide.
        const uint32_t px = one[static_cast<size_t>(p.y * 32 + p.x)] & 0xFFFFFF;
        const uint32_t level = px & 0xFF;
        // A grey has equal red, green and blue bytes, so all three must match the low byte.
        EXPECT_EQ(px, level << 16 | level << 8 | level) << "grey at " << p.x;
        EXPECT_GE(level, 160u);
        EXPECT_LE(level, 210u);
    }
    // Pixel 0 is fuchsia like the bottom-left key pixel, so it must come out as teKeyColor and not
    // be greyed.
    EXPECT_EQ(one[0], teKeyColor) << "the key colour stays out";
}

// A button without a glyph of its own draws the image at ImageIndex from its Images list. A bad or
// missing index draws no glyph at all, and the button's own glyph wins over the list.
TEST_F(TeButtonTest, WithoutAGlyphOfItsOwnTheFaceShowsTheImageOfItsListOrNothing) {
    TRecordingTheme* theme = UseRecordingTheme();
    TTeButton* b = MakeButton();
    // The list holds red, lime and blue squares at indexes 0, 1 and 2.
    TImageList* images = testing::SquareImages(form_, {clRed, clLime, clBlue});
    TBitmap own(16, 16);
    FillRect(*own.Canvas(), TRect{0, 0, 16, 16}, clFuchsia);
    FillRect(*own.Canvas(), TRect{4, 4, 12, 12}, clYellow);
    struct Case {
        const char* name;
        int index;
        bool ownGlyph;
        std::optional<TColor> centre;  // none: no glyph is drawn
    };
    // Index 3 is one past the three images, and -1 names no image, so both draw nothing.
    const Case cases[] = {
        {"an image of the list", 1, false, clLime},         {"the first image", 0, false, clRed},
        {"an index past the list", 3, false, std::nullopt}, {"no index", -1, false, std::nullopt},
        {"its own glyph comes first", 2, true, clYellow},
    };
    // Images is set once. Each case only changes the own glyph and the index.
    b->SetImages(images);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty TBitmap clears the button's own glyph, so the list decides.
        TBitmap none;
        b->SetGlyph(c.ownGlyph ? &own : &none);
        b->SetImageIndex(c.index);
        RepaintRecorded(theme, b);
        const auto glyphs = theme->CallsOf("ButtonDrawGlyph");
        if (!c.centre) {
            EXPECT_TRUE(glyphs.empty());
            continue;
        }
        ASSERT_EQ(glyphs.size(), 1u);
        ASSERT_EQ(glyphs[0].glyph.size(), 256u);
        // Pixel (8, 8) is the centre of the 16 by 16 glyph.
        EXPECT_EQ(glyphs[0].glyph[8 * 16 + 8] & 0xFFFFFF, testing::Rgb(*c.centre));
        // The image's transparent ring, or the glyph's own key, stays out.
        EXPECT_EQ(glyphs[0].glyph[0], teKeyColor);
        // The caption moves right of the glyph.
        const auto texts = theme->CallsOf("ButtonDrawText");
        ASSERT_FALSE(texts.empty());
        // The caption's rect must start at or right of the glyph's right edge.
        EXPECT_GE(texts.back().rect.left, glyphs[0].rect.right);
    }
    // A freed list leaves the button without it, and without a glyph.
    b->SetGlyph(nullptr);
    b->SetImageIndex(0);
    delete images;
    EXPECT_EQ(b->Images(), nullptr);
    RepaintRecorded(theme, b);
    EXPECT_TRUE(theme->CallsOf("ButtonDrawGlyph").empty());
}

// A linked action gives the button its caption and its click. The action's image shows only until
// the button has an image of its own.
TEST_F(TeButtonTest, ALinkedActionGivesCaptionClickAndItsImageWhenTheButtonHasNone) {
    TRecordingTheme* theme = UseRecordingTheme();
    TTeButton* b = MakeButton();
    TImageList* images = testing::SquareImages(form_, {clRed, clLime, clBlue});
    // The action list carries the images, and the action points at index 2, blue.
    auto* list = new TActionList(form_);
    list->SetImages(images);
    auto* action = new TAction(form_);
    action->SetActionList(list);
    action->SetCaption("&Read");
    action->SetImageIndex(2);
    int executed = 0;
    action->OnExecute = [&](TObject*) { ++executed; };
    b->SetAction(action);
    EXPECT_EQ(b->GetCaption(), u"&Read");
    // Returns the centre pixel when exactly one 16 by 16 glyph was drawn, or 0xFFFFFFFF otherwise.
    // A masked colour has only 24 bits, so it can never equal that value.
    const auto centre = [&] {
        RepaintRecorded(theme, b);
        const auto glyphs = theme->CallsOf("ButtonDrawGlyph");
        return glyphs.size() == 1 && glyphs[0].glyph.size() == 256u ? glyphs[0].glyph[8 * 16 + 8] & 0xFFFFFF
                                                                    : 0xFFFFFFFFu;
    };
    EXPECT_EQ(centre(), testing::Rgb(clBlue)) << "the action's image";
    action->SetImageIndex(1);
    EXPECT_EQ(centre(), testing::Rgb(clLime)) << "follows the action";
    // Once the button has its own list and index, index 0 (red) wins over the action's lime.
    b->SetImages(images);
    b->SetImageIndex(0);
    EXPECT_EQ(centre(), testing::Rgb(clRed)) << "the button's own image comes first";
    // Both indexes cleared means no glyph from either source.
    b->SetImageIndex(-1);
    action->SetImageIndex(-1);
    RepaintRecorded(theme, b);
    EXPECT_TRUE(theme->CallsOf("ButtonDrawGlyph").empty());

    // The click runs the action's OnExecute once, and the button's OnClick records nothing.
    ui_.Click(b);
    EXPECT_EQ(executed, 1) << "the click is the action's";
    EXPECT_TRUE(clicked_.empty());
}

// Enter clicks the default button and Escape the cancel button while the focus is on a control
// that is not a button.
TEST_F(TeButtonTest, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
    TEdit* edit = Make<TEdit>(20, 100);
    TTeButton* ok = MakeButton(20, 20);
    TTeButton* cancel = MakeButton(110, 20);
    TTeButton* other = MakeButton(200, 20);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    edit->SetFocus();
    ui_.RunUntilIdle();
    // With an edit focused, the default button is the active default.
    EXPECT_TRUE(ok->ActiveDefault());

    ui_.PressKey(VK_RETURN);
    ui_.PressKey(VK_ESCAPE);
    // Enter came first, so ok is recorded before cancel.
    EXPECT_EQ(clicked_, (std::vector<TTeButton*>{ok, cancel}));

    // While another button has the focus, Enter is its and nobody looks default.
    clicked_.clear();
    // Focusing another button moves Enter to that button and takes the active default away from
    // ok.
    other->SetFocus();
    ui_.RunUntilIdle();
    EXPECT_FALSE(ok->ActiveDefault());
    ui_.PressKey(VK_RETURN);
    EXPECT_EQ(clicked_, (std::vector<TTeButton*>{other}));
    // A shifted Enter clicks nothing.
    clicked_.clear();
    // Enter with Ctrl held clicks nothing.
    ui_.PressKey(VK_RETURN, TShiftState{ssCtrl});
    EXPECT_TRUE(clicked_.empty());
}

// SetKind called while an edit holds the focus must update ActiveDefault at once. Only then does
// Enter reach the button.
TEST_F(TeButtonTest, AKindSetWhileAnEditHasTheFocusMakesTheButtonDefaultAtOnce) {
    struct Case {
        TBitBtnKind kind;
        bool activeDefault;
    };
    // Per the kind table, bkOK and bkYes make a button default and bkNo does not.
    for (const Case& c : {Case{bkOK, true}, Case{bkYes, true}, Case{bkNo, false}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        TEdit* edit = Make<TEdit>(20, 100);
        TTeButton* b = MakeButton(20, 20);
        // Starting from the opposite value means SetKind has to change both Default and
        // ActiveDefault.
        b->SetDefault(!c.activeDefault);
        edit->SetFocus();
        ui_.RunUntilIdle();
        // Confirms the starting state, so the checks after SetKind measure a change.
        ASSERT_EQ(b->ActiveDefault(), !c.activeDefault);
        b->SetKind(c.kind);
        ui_.RunUntilIdle();
        EXPECT_EQ(b->Default(), c.activeDefault);
        EXPECT_EQ(b->ActiveDefault(), c.activeDefault);
        clicked_.clear();
        ui_.PressKey(VK_RETURN);
        // Enter clicks the button only when the kind made it default.
        EXPECT_EQ(clicked_.size(), c.activeDefault ? 1u : 0u);
        delete b;
        delete edit;
    }
}

// The button is 75 by 25, so its columns are 0 to 74 and its rows 0 to 24. Row 25, one below the
// last, still counts as inside; column 75, one past the last, does not.
TEST_F(TeButtonTest, ReleasingAfterDraggingOutDoesNotClick) {
    TTeButton* b = MakeButton();
    Down(b, {10, 10});
    EXPECT_TRUE(b->Pressed());
    MoveTo(b, {100, 10});
    EXPECT_FALSE(b->Pressed()) << "the face rises outside";
    MoveTo(b, {74, 25});
    EXPECT_TRUE(b->Pressed()) << "the row below the last one still counts as inside";
    MoveTo(b, {75, 10});
    EXPECT_FALSE(b->Pressed()) << "the column right of the last one does not";
    // A release outside, with the face already risen, gives no click. A press and release inside
    // gives exactly one.
    Up(b, {100, 10});
    EXPECT_TRUE(clicked_.empty());
    Down(b, {10, 10});
    Up(b, {10, 10});
    EXPECT_EQ(clicked_.size(), 1u);
    // Space clicks on release.
    b->SetFocus();
    ui_.PressKey(VK_SPACE);
    EXPECT_EQ(clicked_.size(), 2u);
}

// With the fade on, hovering shows the hot face at once and fires neither OnMouseEnter nor
// OnMouseLeave. With SetFXEnabled(false), one enter and one leave fire as usual.
TEST_F(TeButtonTest, WithoutAnEngineTheHoverFaceShowsAtOnceAndFiresNoEvents) {
    UseRecordingTheme();
    TTeButton* b = MakeButton();
    int events = 0;
    b->OnMouseEnter = [&](TObject*) { ++events; };
    b->OnMouseLeave = [&](TObject*) { ++events; };
    MoveTo(b, {5, 5});
    // (30, 12) is near the middle of the 75 by 25 face. The recording theme paints each state in
    // its own FaceColor, so the screen pixel tells the state.
    EXPECT_EQ(ShownAt(b, 30, 12), testing::Rgb(TRecordingTheme::FaceColor(kbdsHot)));
    MoveTo(form_, {390, 290});
    EXPECT_EQ(ShownAt(b, 30, 12), testing::Rgb(TRecordingTheme::FaceColor(kbdsNormal)));
    EXPECT_EQ(events, 0);
    // Without the fade the events come as usual.
    b->SetFXEnabled(false);
    // One pass over the button and back out gives the two expected events.
    MoveTo(b, {5, 5});
    MoveTo(form_, {390, 290});
    EXPECT_EQ(events, 2);
}

// Without a recording theme the button draws its classic face. Each case checks three pixels
// inward along the diagonal from each corner, and whether a dotted focus line runs along row 4.
TEST_F(TeButtonTest, TheClassicFaceHasItsEdgesFrameAndFocusRectangleWhereTheStateSays) {
    const uint32_t light = testing::Rgb(clBtnHighlight), dark = testing::Rgb(clBtnShadow),
                   face = testing::Rgb(clBtnFace), black = 0;
    struct Case {
        const char* name;
        std::function<void(TeButtonTest&, TTeButton*, TEdit*)> setUp;
        // Pixels from the outside in along the top-left and bottom-right corners.
        std::vector<uint32_t> topLeft, bottomRight;
        bool focusRect;
    };
    // Focused and default give the same black frame but differ in the focus rectangle. Pressed
    // shows the shadow edge at both corners and keeps the focus rectangle.
    const Case cases[] = {
        {"raised",
         [](TeButtonTest&, TTeButton*, TEdit* e) { e->SetFocus(); },
         {light, face, face},
         {black, dark, face},
         false},
        {"focused: framed, with a dotted rectangle inside",
         [](TeButtonTest&, TTeButton* b, TEdit*) { b->SetFocus(); },
         {black, light, face},
         {black, black, dark},
         true},
        {"default: framed without it",
         [](TeButtonTest&, TTeButton* b, TEdit* e) {
             b->SetDefault(true);
             e->SetFocus();
         },
         {black, light, face},
         {black, black, dark},
         false},
        {"pressed: flat shadow edge",
         [](TeButtonTest& t, TTeButton* b, TEdit*) {
             // (60, 3) lies on the face, away from the sampled diagonal pixels. The same point
             // releases the mouse at the end.
             t.Down(b, {60, 3});
         },
         {black, dark, face},
         {black, dark, face},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEdit* edit = Make<TEdit>(20, 100);
        TTeButton* b = MakeButton();
        // An empty caption keeps text pixels off row 4, where the dotted line is counted.
        b->SetCaption(u"");
        MoveTo(form_, {390, 290});
        c.setUp(*this, b, edit);
        const std::vector<uint32_t> shown = Shown(b);
        // Pixels are row-major with a stride of 75, the button's width.
        auto at = [&](int x, int y) { return shown[static_cast<size_t>(y * 75 + x)]; };
        // i = 0, 1, 2 reads (0,0), (1,1), (2,2) and (74,24), (73,23), (72,22).
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(at(i, i), c.topLeft[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(at(74 - i, 24 - i), c.bottomRight[static_cast<size_t>(i)]) << i;
        }
        // The dotted focus rectangle runs 4 pixels inside the border.
        int dotted = 0;
        // Row 4 from x 6 to 68 spans 63 pixels. A dotted line leaves more than 20 of them off the
        // face colour; without one, none may differ.
        for (int x = 6; x < 69; ++x) dotted += at(x, 4) != face;
        if (c.focusRect)
            EXPECT_GT(dotted, 20);
        else
            EXPECT_EQ(dotted, 0);
        Up(b, {60, 3});
        delete b;
        delete edit;
    }
}

// A button's ModalResult goes to its form on a click. A bkClose button hides the form and leaves
// the form's ModalResult at mrNone.
TEST_F(TeButtonTest, ModalResultGoesToTheFormAndCloseClosesIt) {
    TTeButton* b = MakeButton();
    b->SetModalResult(mrYes);
    ui_.Click(b);
    EXPECT_EQ(form_->ModalResult(), mrYes);

    // The form's result is reset, so the second check sees only what bkClose does.
    form_->SetModalResult(mrNone);
    b->SetKind(bkClose);
    ui_.Click(b);
    EXPECT_FALSE(form_->Visible());
    EXPECT_EQ(form_->ModalResult(), mrNone);
}

// A right-to-left mode reads the caption from the right, enabled or
// embossed: "ab!" shows as a left-to-right "!ab" does; the theme is told
// to read it so.
TEST_F(TeButtonTest, ARightToLeftModeReadsTheCaptionFromTheRight) {
    // Makes a 90 by 25 button with the given mode, enabled state and caption, reads its screen
    // pixels and deletes it again.
    auto shown = [&](TBiDiMode mode, bool enabled, const WideString& caption) {
        TTeButton* b = MakeButton();
        b->SetBounds(20, 20, 90, 25);
        b->SetBiDiMode(mode);
        b->SetEnabled(enabled);
        b->SetCaption(caption);
        const std::vector<uint32_t> pixels = Shown(b);
        delete b;
        return pixels;
    };
    for (const TBiDiMode mode : {bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly})
        for (const bool enabled : {true, false}) {
            const auto rtl = shown(mode, enabled, u"ab!");
            EXPECT_EQ(rtl, shown(bdLeftToRight, enabled, u"!ab")) << mode << " " << enabled;
            // The inequality proves that "ab!" and "!ab" draw differently, so the equality above
            // is not met by accident.
            EXPECT_NE(rtl, shown(bdLeftToRight, enabled, u"ab!")) << mode << " " << enabled;
        }

    // On a recording theme, each mode except bdLeftToRight must tell the theme to read the text
    // right to left.
    TRecordingTheme* theme = UseRecordingTheme();
    TTeButton* b = MakeButton();
    for (const TBiDiMode mode :
         {bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly}) {
        b->SetBiDiMode(mode);
        RepaintRecorded(theme, b);
        const auto texts = theme->CallsOf("ButtonDrawText");
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back().rtlReading, mode != bdLeftToRight) << mode;
    }
}

}  // namespace
}  // namespace tarvel
