// The extra-control bases repainting on theme news, and the labeled edit
// keeping its label beside itself as it moves, hides, is disabled,
// re-parented or renamed.
#include <gtest/gtest.h>

#include <vector>

#include "skin/extras/te_extended.h"
#include "skin/extras/te_extended_controls.h"
#include "skin/extras/te_extended_language.h"
#include "tests/skin/controls/EditFixture.h"

namespace tarvel {
namespace {

// Fixture on the shared edit test base; Make and ui_ come from that base, and every edit here is
// built through it.
class LabeledEditTest : public testing::EditTest {
protected:
    // A labeled edit at (10, 40) 21 high, whatever its font, with a
    // fixed-size label.
    TTeLabeledEdit* Edit(int labelWidth = 50, int labelHeight = 13) {
        // Auto-size is turned off on both the edit and its label before the bounds are set, so the
        // 21-pixel height and the chosen label size hold whatever the font, and the expected label
        // positions can be worked out by hand.
        auto* e = Make<TTeLabeledEdit>(10, 40, 121);
        e->SetAutoSize(false);
        e->EditLabel()->SetAutoSize(false);
        e->EditLabel()->SetWidth(labelWidth);
        e->EditLabel()->SetHeight(labelHeight);
        e->SetBounds(10, 40, 121, 21);
        return e;
    }
    // Returns the label's top-left corner in its parent's coordinates, for comparing with the
    // expected points.
    static TPoint LabelAt(TTeLabeledEdit* e) { return {e->EditLabel()->Left(), e->EditLabel()->Top()}; }
};

// Worked with spacing 3: above gives top 40 - 13 - 3 = 24; below gives top 40 + 21 + 3 = 64; left
// gives left 10 - 50 - 3 = -43 and right gives 10 + 121 + 3 = 134, both centered at 40 + (21 - 13)
// / 2 = 44; a 24-high label on the left gets 40 + (21 - 24) / 2 = 39, since integer division of -3
// by 2 yields -1.
TEST_F(LabeledEditTest, TheLabelSitsOnTheChosenSide) {
    struct Case {
        TTeLabelPosition pos;
        int labelHeight;
        TPoint at;
    };
    // Edit (10, 40) 121 x 21, label 50 wide, spacing 3.
    for (const Case& c :
         {Case{lpAbove, 13, {10, 24}}, Case{lpBelow, 13, {10, 64}}, Case{lpLeft, 13, {-43, 44}},
          Case{lpRight, 13, {134, 44}}, Case{lpLeft, 24, {-43, 39}}}) {
        SCOPED_TRACE(c.pos);
        TTeLabeledEdit* e = Edit(50, c.labelHeight);
        e->SetLabelPosition(c.pos);
        EXPECT_EQ(LabelAt(e), c.at);
        // Each case builds a fresh edit and frees it, so no position carries over into the next
        // case.
        delete e;
    }
}

TEST_F(LabeledEditTest, TheLabelFollowsTheEditAndItsSpacing) {
    TTeLabeledEdit* e = Edit();
    EXPECT_EQ(e->LabelPosition(), lpAbove);
    EXPECT_EQ(e->LabelSpacing(), 3);
    e->SetLabelPosition(lpLeft);
    e->SetBounds(100, 70, 80, 21);
    // After the move to (100, 70) with the label on the left, it sits at 100 - 50 - 3 = 47 and 70
    // + (21 - 13) / 2 = 74; spacing 10 then gives 100 - 50 - 10 = 40.
    EXPECT_EQ(LabelAt(e), (TPoint{47, 74}));
    e->SetLabelSpacing(10);
    EXPECT_EQ(LabelAt(e), (TPoint{40, 74}));

    // An auto-sized label that takes a longer caption keeps its right edge.
    e->EditLabel()->SetAutoSize(true);
    // With auto-size back on, the label grows with the caption while its right edge stays at 100 -
    // 10 = 90, the edit's left minus the spacing, so a left label grows leftwards.
    e->EditLabel()->SetCaption(u"A much longer caption than before");
    EXPECT_EQ(e->EditLabel()->Left() + e->EditLabel()->Width(), 90);
}

// Both the edit and its label must raise OnContextPopup on a right click, with the clicked control
// as sender.
TEST_F(LabeledEditTest, TheEditAndItsLabelAskOnContextPopupBeforeAnyMenu) {
    TTeLabeledEdit* e = Edit();
    e->EditLabel()->SetAutoSize(false);
    ui_.RunUntilIdle();
    for (TControl* c : std::initializer_list<TControl*>{e, e->EditLabel()}) {
        SCOPED_TRACE(c->ClassName());
        std::vector<TPoint> asked;
        c->OnContextPopup = [&](TObject* sender, TPoint at, bool& handled) {
            EXPECT_EQ(sender, c);
            asked.push_back(at);
            handled = true;
        };
        // Handled: the edit's own menu does not open (a menu would wait in its loop).
        ui_.ClickAt(c, TPoint{4, 3}, MouseButton::Right);
        // Exactly one call per control, and the reported point equals the point passed to the
        // click.
        EXPECT_EQ(asked, (std::vector<TPoint>{TPoint{4, 3}}));
    }
    EXPECT_TRUE(ui_.Problems().empty());
}

// A bound label made on its own takes the fixed name SubLabel and uses its owner's name as its
// caption.
TEST_F(LabeledEditTest, TheBoundLabelIsNamedAfterItsPartAndCaptionedWithItsOwner) {
    TComponent owner(nullptr);
    owner.SetName("Voltage");
    TTeBoundLabel label(&owner);
    EXPECT_EQ(label.Name(), "SubLabel");
    EXPECT_EQ(label.GetCaption(), u"Voltage");
    // Alone (not a labeled edit's) it sizes like any label.
    label.SetAutoSize(false);
    label.SetWidth(33);
    label.SetHeight(12);
    EXPECT_EQ(label.Width(), 33);
    EXPECT_EQ(label.Height(), 12);
}

// Each change to the edit is mirrored on its label; after the edit moves onto another windowed
// control, the label moves there too and still points its focus at the edit.
TEST_F(LabeledEditTest, HidingDisablingAndReparentingTheEditDoTheSameToItsLabel) {
    TTeLabeledEdit* e = Edit();
    EXPECT_EQ(e->EditLabel()->Parent(), Form());
    e->SetVisible(false);
    EXPECT_FALSE(e->EditLabel()->Visible());
    e->SetVisible(true);
    EXPECT_TRUE(e->EditLabel()->Visible());
    e->SetEnabled(false);
    EXPECT_FALSE(e->EditLabel()->Enabled());

    auto* panel = Make<TTeExtraControl>(0, 0);
    e->SetParent(panel);
    EXPECT_EQ(e->EditLabel()->Parent(), panel);
    EXPECT_EQ(e->EditLabel()->FocusControl(), e);
}

// The label follows the edit's BiDiMode even with its own ParentBiDiMode off, both when the mode
// is set directly and when the edit takes it from the form.
TEST_F(LabeledEditTest, TheLabelTakesTheEditsBiDiMode) {
    TTeLabeledEdit* e = Edit();
    TTeBoundLabel* label = e->EditLabel();
    e->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(label->BiDiMode(), bdRightToLeft);
    // Through the form the edit follows, too.
    label->SetParentBiDiMode(false);
    Form()->SetBiDiMode(bdRightToLeftReadingOnly);
    e->SetParentBiDiMode(true);
    EXPECT_EQ(e->BiDiMode(), bdRightToLeftReadingOnly);
    EXPECT_EQ(label->BiDiMode(), bdRightToLeftReadingOnly);
    // Deleting the label first checks that the edit can still change its mode with no label left.
    delete label;
    e->SetBiDiMode(bdLeftToRight);
}

// The box is scripted to answer IDOK so it does not wait; exactly one box must appear, with the
// version string in its text and only an OK button.
TEST_F(LabeledEditTest, TheAboutMessageTellsThePacksVersion) {
    ui_.AnswerNextBox(IDOK);
    ShowExtraVersion();
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_NE(ui_.Boxes()[0].text.find("2.0.6"), String::npos) << ui_.Boxes()[0].text;
    EXPECT_EQ(ui_.Boxes()[0].buttons, TMsgDlgButtons{mbOK});
}

// Once its label is deleted the edit reports no label, ignores a new label position and keeps
// lpAbove, and moving, hiding and disabling still work without it.
TEST_F(LabeledEditTest, TheEditOutlivesItsLabel) {
    TTeLabeledEdit* e = Edit();
    delete e->EditLabel();
    EXPECT_EQ(e->EditLabel(), nullptr);
    e->SetLabelPosition(lpRight);
    EXPECT_EQ(e->LabelPosition(), lpAbove);
    e->SetBounds(0, 0, 50, 21);
    e->SetVisible(false);
    e->SetEnabled(false);
}

// At design time a rename changes the caption when it is empty or equals the old name ignoring
// case, keeps any other caption, and empties the text in each case.
TEST_F(LabeledEditTest, RenamingInTheDesignerRenamesOnlyACaptionThatWasTheOldName) {
    struct Case {
        const char* caption;
        const char* expected;
    };
    for (const Case& c : {Case{"", "NewName"}, Case{"oldname", "NewName"}, Case{"Port", "Port"}}) {
        SCOPED_TRACE(c.caption);
        TTeLabeledEdit* e = Edit();
        e->SetName("OldName");
        e->SetText("typed");
        e->EditLabel()->SetCaption(Utf8ToWide(c.caption));
        e->SetDesigning(true);
        e->SetName("NewName");
        EXPECT_EQ(WideToUtf8(e->EditLabel()->GetCaption()), c.expected);
        EXPECT_EQ(e->Text(), "");
        delete e;
    }
    // At run time a rename leaves caption and text alone.
    TTeLabeledEdit* e = Edit();
    e->SetName("OldName");
    e->EditLabel()->SetCaption(u"OldName");
    e->SetText("typed");
    // Designing was never turned on for this edit, so the rename to Other keeps both caption and
    // text.
    e->SetName("Other");
    EXPECT_EQ(WideToUtf8(e->EditLabel()->GetCaption()), "OldName");
    EXPECT_EQ(e->Text(), "typed");
}

// Counts its paints.
template <class Base>
class TCounting : public Base {
public:
    using Base::Base;
    // Counts each paint before handing it to the base, so a test can see whether a repaint
    // actually happened.
    void PaintBuffer() override {
        ++Paints;
        Base::PaintBuffer();
    }
    int Paints = 0;
};

// For each theme code, pending paints are run and the counts reset before the message, and idle
// work is run after it, so a count above zero means the message itself caused a repaint, whether
// done at once or queued.
TEST_F(LabeledEditTest, EveryThemeNotificationRepaintsTheBases) {
    auto* windowed = Make<TCounting<TTeExtraControl>>(10, 10);
    auto* graphic = Make<TCounting<TTeExtraGraphicControl>>(10, 150);
    for (uintptr_t code : {tmChanged, tmBeforeChange, tmAfterChange, tmApply, tmReleased, tmSystemChanged}) {
        SCOPED_TRACE(code);
        ui_.RunUntilIdle();
        windowed->Paints = graphic->Paints = 0;
        windowed->Perform(SNM_THEMEMESSAGE, code, 0);
        graphic->Perform(SNM_THEMEMESSAGE, code, 0);
        ui_.RunUntilIdle();
        EXPECT_GT(windowed->Paints, 0);
        EXPECT_GT(graphic->Paints, 0);
    }
    // The version is fixed: writing another value leaves it as it was, and the windowed base names
    // no theme object.
    EXPECT_EQ(windowed->GetVersionExtra(), "2.0.6");
    windowed->SetVersionExtra("9.9");
    EXPECT_EQ(windowed->GetVersionExtra(), "2.0.6");
    EXPECT_EQ(windowed->ThemeObject(), "");
}

// The combo keeps its version against writes and still works as a combo: after focus, two
// down-arrow presses land on the second item and the text follows the selection.
TEST_F(LabeledEditTest, TheExtraComboIsAComboWithAFixedVersion) {
    auto* combo = Make<TTeExtraComboBox>(10, 10);
    EXPECT_EQ(combo->GetVersionExtra(), "2.0.6");
    combo->SetVersionExtra("9.9");
    EXPECT_EQ(combo->GetVersionExtra(), "2.0.6") << "form data cannot change it";
    combo->Items()->Add("Flat");
    combo->Items()->Add("Office");
    combo->SetFocus();
    ui_.RunUntilIdle();
    ui_.PressKey(VK_DOWN);
    ui_.PressKey(VK_DOWN);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Office");
}

// The control stands on that base and keeps the pack's version whatever is written.
template <class Base>
void ExpectPackVersion(TControl* control) {
    SCOPED_TRACE(control->ClassName());
    // The cast fails unless the control derives from Base, which stops the check there; otherwise
    // the version must survive a write.
    auto* base = dynamic_cast<Base*>(control);
    ASSERT_NE(base, nullptr);
    base->SetVersionExtra("9.9");
    EXPECT_EQ(base->GetVersionExtra(), "2.0.6");
}

// Each extra control is checked against the base it must derive from.
TEST_F(LabeledEditTest, PicturesPanelsToolBarAndLanguageBoxStandOnTheBases) {
    ExpectPackVersion<TTeExtraGraphicControl>(Make<TTeCustomPicture>(10, 10, 40));
    ExpectPackVersion<TTeExtraGraphicControl>(Make<TTeDivider>(10, 60, 40));
    ExpectPackVersion<TTeExtraControl>(Make<TTeTransparentPanel>(10, 110, 40));
    ExpectPackVersion<TTeExtraControl>(Make<TTeSimpleToolBar>(10, 160, 40));
    ExpectPackVersion<TTeExtraComboBox>(Make<TTeLanguageComboBox>(10, 210, 200));
}

}  // namespace
}  // namespace tarvel
