// The skinned message and input boxes: their layout in dialog units, the
// default and cancel buttons of each button set, and boxes answered through
// the UI driver on real forms.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/classlib/Boxes.h"
#include "platform/classlib/testing/UiDriver.h"
#include "skin/controls/te_controls_button.h"
#include "skin/core/te_engine.h"
#include "skin/core/te_forms.h"
#include "skin/core/te_theme_api.h"
#include "skin/core/te_winapi.h"
#include "skin/extras/te_dialogs_msgbox.h"
#include "skin/forms/te_forms_resources.h"
#include "skin/themes/theme_flat.h"
#include "tests/platform/gdi/ReferencePictureFixture.h"

namespace tarvel {
namespace {

// Each test gets a fresh theme core, flat theme, control bases and forms, with a message component
// made with Application as owner; the title set here becomes the caption of the plain message box
// checked later.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitThemeCore();
        InitThemeFlat();
        InitControlBases();
        InitForms();
        Application->SetTitle("Tarvel");
        comp_ = new TTeMessage(Application);
    }
    // The component is freed and idle work run before the subsystems are shut down, so no pending
    // message reaches a form after its subsystem is gone.
    void TearDown() override {
        delete comp_;
        ui_.RunUntilIdle();
        DoneForms();
        DoneControlBases();
        DoneButtonGlyphs();
        DoneThemeCore();
    }

    // Builds a box without showing it; the caller holds the form through the returned pointer.
    std::unique_ptr<TForm> Box(const char* text, TMsgDlgType type, TMsgDlgButtons buttons) {
        return std::unique_ptr<TForm>(comp_->CreateMessageDialog(Utf8ToWide(text), type, buttons));
    }
    // Returns null when no component has that name or it is not a skinned button.
    TTeButton* Button(TForm* form, const char* name) {
        return dynamic_cast<TTeButton*>(form->FindComponent(name));
    }

    TUiDriver ui_;
    TTeMessage* comp_ = nullptr;
};

// Some sets have no cancel button, such as Abort/Retry/Ignore, while a lone OK is both default and
// cancel; the last set shows the buttons are placed in a fixed order, not the order written.
TEST_F(MessageBoxTest, EachButtonSetChoosesItsDefaultAndCancelButtons) {
    struct Case {
        TMsgDlgButtons buttons;
        const char* defaultButton;
        const char* cancelButton;  // "": no button cancels
        std::vector<const char*> order;
    };
    const Case cases[] = {
        {{mbYes, mbNo, mbCancel}, "Yes", "Cancel", {"Yes", "No", "Cancel"}},
        {{mbAbort, mbRetry, mbIgnore}, "Retry", "", {"Abort", "Retry", "Ignore"}},
        {{mbOK, mbCancel}, "OK", "Cancel", {"OK", "Cancel"}},
        {{mbYes, mbNo}, "Yes", "No", {"Yes", "No"}},
        {{mbOK}, "OK", "OK", {"OK"}},
        {{mbYesToAll, mbNoToAll, mbYes, mbNo, mbHelp},
         "Yes",
         "No",
         {"Yes", "No", "NoToAll", "YesToAll", "Help"}},
    };
    for (const Case& c : cases) {
        auto form = Box("Go on?", mtConfirmation, c.buttons);
        int lastRight = 0;
        for (const char* name : c.order) {
            TTeButton* b = Button(form.get(), name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_EQ(b->Default(), std::string(name) == c.defaultButton) << name;
            EXPECT_EQ(b->Cancel(), std::string(name) == c.cancelButton) << name;
            // lastRight is the previous button's last pixel column, so a left edge beyond it means
            // the buttons neither overlap nor swap.
            EXPECT_GT(b->Left(), lastRight) << name << ": the buttons stand in the table's order";
            lastRight = b->Left() + b->Width() - 1;
        }
    }
    // The to-all buttons return their own modal results.
    auto form = Box("", mtConfirmation, {mbYesToAll, mbNoToAll});
    EXPECT_EQ(Button(form.get(), "YesToAll")->ModalResult(), mrYesToAll);
    EXPECT_EQ(Button(form.get(), "NoToAll")->ModalResult(), mrNoToAll);
}

TEST_F(MessageBoxTest, TheLayoutFollowsTheDialogUnitsOfTheFonts) {
    comp_->ButtonFont()->SetSize(10);
    comp_->MessageFont()->SetSize(9);
    const TTeDialogUnits du = TTeDialogUnits::Of(comp_->ButtonFont());
    ASSERT_GT(du.cx, 0);
    struct Case {
        const char* text;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        bool icon;
    };
    const Case cases[] = {
        {"Short", mtWarning, {mbOK}, true},
        {"Two\nlines of text", mtError, {mbYes, mbNo, mbCancel}, true},
        {"No icon", mtCustom, {mbAbort, mbRetry, mbIgnore}, false},
        {"A box without buttons at all", mtInformation, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto form = Box(c.text, c.type, c.buttons);
        // The text is measured the way the box wraps it, at most half the screen wide, so the
        // label size must match exactly.
        const TSize text = MeasureText(comp_->MessageFont(), c.text, Screen->Width() / 2, false);
        auto* label = dynamic_cast<TLabel*>(form->FindComponent("Message"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Top(), du.Y(15));
        EXPECT_EQ((TSize{label->Width(), label->Height()}), text);
        auto* icon = dynamic_cast<TTeMessageIcon*>(form->FindComponent("Image"));
        EXPECT_EQ(icon != nullptr, c.icon);
        const int iconWidth = c.icon ? 32 + du.X(10) : 0;
        const int contentHeight = c.icon ? std::max(text.cy, 32) : text.cy;
        if (icon) {
            EXPECT_EQ(icon->BoundsRect(), (TRect{du.X(30), du.Y(15), du.X(30) + 32, du.Y(15) + 32}));
            EXPECT_EQ(icon->IconId(), MessageIconId(c.type));
        }
        EXPECT_EQ(label->Left(), du.X(30) + iconWidth);
        int count = 0, left = -1, right = 0;
        for (const char* name : {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore"}) {
            TTeButton* b = Button(form.get(), name);
            if (!b) continue;
            ++count;
            EXPECT_GE(b->Width(), du.X(50));
            EXPECT_EQ(b->Height(), du.Y(14));
            EXPECT_EQ(b->Top(), contentHeight + du.Y(15) + du.Y(10));
            if (left < 0) {
                left = b->Left();
            } else {
                EXPECT_EQ(b->Left(), right + du.X(4));
            }
            right = b->Left() + b->Width();
        }
        // With no buttons the group is 0 wide, so only the icon and text decide the width.
        const int group = count == 0 ? 0 : right - left;
        EXPECT_EQ(form->ClientWidth(), std::max(iconWidth + text.cx, group) + 2 * du.X(30));
        EXPECT_EQ(form->ClientHeight(), contentHeight + du.Y(14) + du.Y(10) + 2 * du.Y(15));
        if (count) {
            // The button group is centered in the client area, and the form on the screen.
            EXPECT_EQ(left, (form->ClientWidth() - group) / 2);
        }
        EXPECT_EQ(form->Left(), Screen->Width() / 2 - form->Width() / 2);
        EXPECT_EQ(form->Top(), Screen->Height() / 2 - form->Height() / 2);
    }
}

// A box of a right-to-left application mirrors: the icon at the right and
// the text beside it on its left, read from the right ("ab!" shows as
// "!ab" does left to right).
TEST_F(MessageBoxTest, ARightToLeftApplicationsBoxMirrorsItsIconAndReadsItsText) {
    const TTeDialogUnits du = TTeDialogUnits::Of(comp_->ButtonFont());
    // Builds a box under the given mode with the application switched only for the build, renders
    // the whole form to a bitmap and returns its client width with the message label's pixels in
    // row order.
    auto shown = [&](TBiDiMode mode, const char* text, TRect* icon = nullptr, TRect* label = nullptr) {
        Application->BiDiMode = mode;
        auto form = Box(text, mtWarning, {mbOK});
        Application->BiDiMode = bdLeftToRight;
        EXPECT_EQ(form->BiDiMode(), mode);
        auto* message = dynamic_cast<TControl*>(form->FindComponent("Message"));
        if (icon) *icon = dynamic_cast<TControl*>(form->FindComponent("Image"))->BoundsRect();
        if (label) *label = message->BoundsRect();
        TBitmap picture(form->Width(), form->Height());
        form->PaintTo(*picture.Canvas(), 0, 0);
        const TRect r = message->BoundsRect();
        std::vector<uint32_t> pixels;
        const TPoint at = form->ClientOrigin();
        // Label bounds are client coordinates while the bitmap holds the whole window, so
        // ClientOrigin minus the form's position is added to reach the client area inside the
        // picture.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                pixels.push_back(picture.Canvas()->Pixels(x + at.x - form->Left(), y + at.y - form->Top()));
        return std::pair{form->ClientWidth(), pixels};
    };
    TRect icon, label;
    const auto rtl = shown(bdRightToLeft, "ab!", &icon, &label);
    // Mirrored, the icon's right edge is 30 units in from the client's right edge, and the label
    // ends 10 units left of the icon.
    EXPECT_EQ(icon, (TRect{rtl.first - du.X(30) - 32, du.Y(15), rtl.first - du.X(30), du.Y(15) + 32}));
    EXPECT_EQ(label.right + du.X(10), icon.left);
    // Right-to-left "ab!" paints the same pixels as left-to-right "!ab" and different ones from
    // left-to-right "ab!", so the text really reads from the right.
    EXPECT_EQ(rtl.second, shown(bdLeftToRight, "!ab").second);
    EXPECT_NE(rtl.second, shown(bdLeftToRight, "ab!").second);
    // Read from the right only: the icon stays at the left.
    shown(bdRightToLeftReadingOnly, "ab!", &icon, &label);
    EXPECT_EQ(icon.left, du.X(30));
    EXPECT_EQ(label.left, du.X(30) + 32 + du.X(10));
}

// The button height follows whether visual styles are in use when each box
// is built: one box under them leaves later boxes without them at 14 units.
TEST_F(MessageBoxTest, TheButtonHeightIsChosenForEachBox) {
    const TTeDialogUnits du = TTeDialogUnits::Of(comp_->ButtonFont());
    // Fake entry points that report visual styles as on; an empty set means classic.
    TUxThemeEntryPoints styles;
    styles.IsAppThemed = [] { return 1; };
    styles.IsThemeActive = [] { return 1; };
    // The classic box after the styled one checks that the choice is made again for each box
    // rather than kept from the last.
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on ? "visual styles" : "classic");
        InstallUxThemeForTests(on ? styles : TUxThemeEntryPoints{});
        ASSERT_EQ(UseThemes(), on);
        auto form = Box("x", mtCustom, {mbOK});
        // Styles are turned off right after the build, so the height shows what was chosen while
        // building.
        InstallUxThemeForTests(TUxThemeEntryPoints{});
        EXPECT_EQ(Button(form.get(), "OK")->Height(), du.Y(on ? 17 : 14));
    }
}

TEST_F(MessageBoxTest, LongTextWrapsAtHalfTheScreenAndWideCaptionsWidenTheButtons) {
    std::string text;
    // Sixty copies of "battery " make 480 characters of short words, wider than half the screen,
    // so the label wraps at half the screen into more than two lines.
    for (int i = 0; i < 60; ++i) text += "battery ";
    auto form = Box(text.c_str(), mtInformation, {mbOK});
    auto* label = dynamic_cast<TLabel*>(form->FindComponent("Message"));
    EXPECT_LE(label->Width(), Screen->Width() / 2);
    EXPECT_GT(label->Width(), Screen->Width() / 3);
    EXPECT_GT(label->Height(), 2 * MeasureText(comp_->MessageFont(), "b", 0, false).cy);

    // A larger button font later still fits "Yes to All": widths are measured per box.
    auto small = Box("x", mtCustom, {mbYesToAll});
    // The large box is built after the font change, so its YesToAll button must fit the caption
    // measured in the larger font plus 8 pixels and be wider than the small box's.
    comp_->ButtonFont()->SetSize(28);
    auto large = Box("x", mtCustom, {mbYesToAll});
    const int need = MeasureText(comp_->ButtonFont(), "Yes to &All", 0, true).cx + 8;
    EXPECT_GE(Button(large.get(), "YesToAll")->Width(), need);
    EXPECT_GT(Button(large.get(), "YesToAll")->Width(), Button(small.get(), "YesToAll")->Width());
}

// A word of 10 kB (a port name read from a damaged settings file): both
// boxes, the standard and the skinned one, break it into lines, stay within
// the screen, and keep their OK button on it.
TEST_F(MessageBoxTest, AWordOf10kBIsBrokenAndTheBoxStaysOnTheScreen) {
    // A single word of 10000 letters sits between a short start and a reason; the standard and the
    // skinned box are built from the same text.
    const String text = "Error opening serial port (/dev/COM" + String(10000, 'A') + "): File name too long.";
    struct Case {
        const char* box;
        std::unique_ptr<TForm> form;
    };
    Case cases[] = {
        {"standard",
         std::unique_ptr<TForm>(CreateMessageDialog(TBoxRequest{mtError, {mbOK}, "Error", text}))},
        {"skinned", Box(text.c_str(), mtError, {mbOK})},
    };
    const TRect screen{0, 0, Screen->Width(), Screen->Height()};
    // Screenshots go under gallery in the build directory, which is created if missing.
    const std::filesystem::path gallery = std::filesystem::path(TARVEL_BINARY_DIR) / "gallery";
    std::filesystem::create_directories(gallery);
    // One line's height in the message font, used to check that the broken word spreads over more
    // than ten lines.
    const int line = MeasureText(comp_->MessageFont(), "Wg", 0, false).cy;
    for (Case& c : cases) {
        SCOPED_TRACE(c.box);
        TForm* form = c.form.get();
        // The box is shown so its bounds are final before they are compared with the screen.
        form->Show();
        const TRect bounds = form->BoundsRect();
        EXPECT_GE(bounds.left, screen.left);
        EXPECT_GE(bounds.top, screen.top);
        EXPECT_LE(bounds.right, screen.right);
        EXPECT_LE(bounds.bottom, screen.bottom);
        auto* label = dynamic_cast<TLabel*>(form->FindComponent("Message"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->BreakLongWords());
        EXPECT_GT(label->Height(), 10 * line) << "the word is broken into many lines";
        // What was left out is in the middle: the start and the reason stay.
        const String shown = label->Caption();
        EXPECT_TRUE(shown.starts_with("Error opening serial port (/dev/COMAAA")) << shown.substr(0, 60);
        EXPECT_TRUE(shown.ends_with("AAA): File name too long.")) << shown.substr(shown.size() - 60);
        // The shortened caption marks the cut with a line holding only three dots and ends up
        // shorter than the text given.
        EXPECT_NE(shown.find("\n...\n"), String::npos);
        EXPECT_LT(shown.size(), text.size());
        EXPECT_LE(label->Left() + label->Width(), form->ClientWidth());
        auto* ok = dynamic_cast<TControl*>(form->FindComponent("OK"));
        ASSERT_NE(ok, nullptr);
        const TPoint topLeft = ok->ClientToScreen(TPoint{0, 0});
        EXPECT_GE(topLeft.x, screen.left);
        // The OK button must start below the label's bottom edge and lie wholly on the screen.
        EXPECT_GE(topLeft.y, label->ClientToScreen(TPoint{0, label->Height()}).y) << "below the text";
        EXPECT_LE(topLeft.x + ok->Width(), screen.right);
        EXPECT_LE(topLeft.y + ok->Height(), screen.bottom);
        EXPECT_TRUE(ui_.SaveScreenshot(
            form, (gallery / (std::string("msgbox_10kB_word_") + c.box + ".png")).string()));
        // Hidden again so the next box is checked on its own.
        form->Hide();
    }
}

TEST_F(MessageBoxTest, TheDriverAnswersTheSkinnedBoxesOnTheirForms) {
    // Scripted answers come back as the box's result; the third box has no script, and its cancel
    // button, which for a lone OK is OK itself, gives mrOk.
    ui_.AnswerNextBox(mrNo);
    EXPECT_EQ(QvMessageDlg(comp_, u"Save the log?", mtConfirmation, {mbYes, mbNo, mbCancel}), mrNo);
    ui_.AnswerNextBox(mrYesToAll);
    EXPECT_EQ(QvMessageDlg(comp_, u"Replace?", mtWarning, {mbYes, mbYesToAll}), mrYesToAll);
    QvShowMessage(comp_, u"Done");  // nothing scripted: closed with its cancel button
    ASSERT_EQ(ui_.Boxes().size(), 3u);
    // Each box is recorded: a confirmation box is captioned Confirm and the plain message uses the
    // application title set in SetUp.
    EXPECT_EQ(ui_.Boxes()[0].caption, "Confirm");
    EXPECT_EQ(ui_.Boxes()[0].text, "Save the log?");
    EXPECT_TRUE(ui_.Boxes()[1].scripted);
    EXPECT_EQ(ui_.Boxes()[2].caption, "Tarvel");
    EXPECT_EQ(ui_.Boxes()[2].answer, mrOk);

    struct Case {
        std::optional<String> answer;
        WideString expected;
    };
    // No scripted answer returns the offered 3.7, an empty answer returns empty, and a
    // 300-character answer is cut to 255 characters.
    const Case cases[] = {
        {String("42.5"), u"42.5"},
        {std::nullopt, u"3.7"},
        {String(""), u""},
        {String(300, 'v'), WideString(255, u'v')},
    };
    for (const Case& c : cases) {
        ui_.AnswerNextInput(c.answer);
        EXPECT_EQ(QvInputBox(comp_, u"Convertion:", u"Cell voltage", u"3.7"), c.expected);
    }
    ASSERT_EQ(ui_.Inputs().size(), 4u);
    EXPECT_EQ(ui_.Inputs()[0].caption, "Convertion:");
    EXPECT_EQ(ui_.Inputs()[0].prompt, "Cell voltage");
    EXPECT_EQ(ui_.Inputs()[0].value, "3.7");
    EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
}

TEST_F(MessageBoxTest, FormattedMessagesFillTheirHolesByTypeAndNeverReadPercentSigns) {
    // A non-ASCII wide argument checks that wide text passes through unchanged.
    const WideString wide = u"Zelle \u00e4";
    struct Case {
        WideString got;
        WideString expected;
    } const cases[] = {
        {FormatMessageText("Cell {} at {} V", 7, 3.25), u"Cell 7 at 3.25 V"},
        {FormatMessageText("{}{}", String("%s%n"), "%d"), u"%s%n%d"},  // arguments are text, never directives
        {FormatMessageText("100% of {}", wide), u"100% of Zelle \u00e4"},
        {FormatMessageText("{} {} {}", -1, 4000000000u), u"-1 4000000000 {}"},  // a hole without argument
        {FormatMessageText("{{}} {}", true, "surplus"), u"{}} True"},
        {FormatMessageText("{"), u"{"},
    };
    // Holes take arguments in order, each formatted by its type: a bool prints True, an unsigned
    // beyond the int range prints whole, a hole with no argument stays "{}", a surplus argument is
    // dropped, "{{" prints "{", "}}" stays as written and a lone "{" is kept.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << WideToUtf8(c.got);

    // Percent signs and braces inside an argument reach the box text unchanged.
    QvShowMessageFmt(comp_, "Port {} failed: {}", "/dev/ttyUSB0", String("50% {} %s"));
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes()[0].text, "Port /dev/ttyUSB0 failed: 50% {} %s");
}

TEST_F(MessageBoxTest, BoxesInTheFlatThemeAreSavedAsPictures) {
    // Boxes are drawn in the Flat theme; the theme is reset to none at the end so later tests
    // start without one.
    ChangeTheme("Flat");
    // The box on the screen, saved under gallery/ for people to look at and
    // compared with its reference.
    auto matchesPicture = [&](const std::string& file) -> ::testing::AssertionResult {
        // Takes the current modal box's window pixels after idle work and compares them with the
        // stored reference, saving a copy under gallery; with no modal box it fails at once.
        TCustomForm* box = ui_.ModalForm();
        ui_.RunUntilIdle();
        const std::unique_ptr<Surface> picture = box ? ui_.Backend().WindowPixels(box->Handle()) : nullptr;
        if (!picture) return ::testing::AssertionFailure() << file << ": no box on the screen";
        return reference::ShownMatchesReference(
            *picture, std::filesystem::path(TARVEL_BINARY_DIR) / "gallery" / file, "skin/gallery/" + file);
    };
    // The callback runs while the box is modal: it checks the picture, then clicks No so the box
    // returns mrNo.
    ui_.WhenModal([&] {
        EXPECT_TRUE(matchesPicture("msgbox_flat.png"));
        ui_.Click(ui_.ModalForm(), "No");
    });
    EXPECT_EQ(QvMessageDlg(comp_, u"The module reports a cell over its voltage limit. Stop charging now?",
                           mtWarning, {mbYes, mbNo, mbCancel}),
              mrNo);

    // A text typed over the one offered is the answer of OK only.
    const struct {
        const char* button;
        WideString answer;
        const char* picture;  // of the box as it opens
    } inputs[] = {{"Cancel", u"secret", "inputbox_flat.png"}, {"OK", u"s3cret!", nullptr}};
    // The same typed text is clicked away with Cancel, which returns the offered secret, or
    // confirmed with OK, which returns the typed text.
    for (const auto& c : inputs) {
        ui_.WhenModal([&] {
            if (c.picture) {
                EXPECT_TRUE(matchesPicture(c.picture));
            }
            ui_.Type("s3cret!");
            ui_.Click(ui_.ModalForm(), c.button);
        });
        EXPECT_EQ(QvInputBox(comp_, u"Password", u"Input Password:", u"secret"), c.answer) << c.button;
    }
    EXPECT_TRUE(ui_.Problems().empty()) << ui_.Problems().front();
    ChangeTheme(static_cast<TteTheme*>(nullptr));
}

// For each setting, both the message box and the input box must carry it into the frame's
// StayOnTop and into the window's WS_EX_TOPMOST extended style.
TEST_F(MessageBoxTest, StayOnTopReachesTheFrameAndKeepsTheBoxAboveEveryWindow) {
    for (const bool onTop : {false, true}) {
        SCOPED_TRACE(onTop ? "StayOnTop" : "not StayOnTop");
        comp_->SetStayOnTop(onTop);
        auto form = Box("Stop charging?", mtWarning, {mbYes, mbNo});
        auto* box = dynamic_cast<TTeMessageForm*>(form.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Frame()->StayOnTop(), onTop);
        EXPECT_EQ((GetWindowLongPtr(box->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, onTop);

        // The input box is built the same way: seen while it is open.
        bool seen = false;
        ui_.WhenModal([&] {
            auto* input = dynamic_cast<TTeMessageForm*>(ui_.ModalForm());
            ASSERT_NE(input, nullptr);
            seen = true;
            EXPECT_EQ(input->Frame()->StayOnTop(), onTop);
            EXPECT_EQ((GetWindowLongPtr(input->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, onTop);
            // Cancel closes the input box, so it returns the offered 3.7.
            ui_.Click(input, "Cancel");
        });
        EXPECT_EQ(QvInputBox(comp_, u"Cell", u"Voltage", u"3.7"), u"3.7");
        EXPECT_TRUE(seen);
    }
}

// The Help click opens a notice naming topic 42 while the box stays modal; the box is then
// answered with Yes.
TEST_F(MessageBoxTest, TheHelpButtonShowsTheBoxsHelpTopicAndLeavesTheBoxOpen) {
    bool stillOpen = false;
    ui_.WhenModal([&] {
        TCustomForm* box = ui_.ModalForm();
        ui_.Click(box, "Help");  // the notice it opens is closed by the driver
        stillOpen = ui_.ModalForm() == box;
        ui_.Click(box, "Yes");
    });
    EXPECT_EQ(QvMessageDlg(comp_, u"Replace the record?", mtConfirmation, {mbYes, mbNo, mbHelp}, 42), mrYes);
    EXPECT_TRUE(stillOpen);
    std::vector<String> texts;
    for (const auto& box : ui_.Boxes()) texts.push_back(box.text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "No help is installed on this system (help topic 42)."),
              texts.end());
}

// The global component is made on first request and returned again afterwards; SetGlobal hands the
// role to comp_, and once that is freed a new one is made on request.
TEST_F(MessageBoxTest, TheGlobalComponentIsMadeWhenMissingAndHandedOver) {
    TTeMessage* made = GlobalMsgComp();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GlobalMsgComp(), made);
    comp_->SetGlobal(true);  // frees the one made
    EXPECT_EQ(GlobalMsgComp(), comp_);
    delete comp_;
    // Set to null so the delete in TearDown does nothing.
    comp_ = nullptr;
    TTeMessage* again = GlobalMsgComp();
    EXPECT_NE(again, nullptr);
    // The component made here is freed by the test itself.
    delete again;
}

}  // namespace
}  // namespace tarvel
