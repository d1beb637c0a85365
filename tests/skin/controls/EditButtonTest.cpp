/*
 * Tests the edit-with-button control: where its button sits beside the text, how a button width is
 * accepted, hidden or refused, how the ellipsis glyph is drawn, and which settings the edit passes
 * to its button or spin button. TStripEditButton supplies a default glyph of a chosen width and
 * cell count, so the rules for widening the button and storing its width can be traced row by row.
 * PassedThrough rows are run by CheckPassedThrough in a fixed order: first a value set on the
 * edit, then one set on the button. Form data round trips write one edit into a TMemoryStream with
 * TWriter and read it into a second edit with TReader.
 */
#include "skin/controls/te_controls_editbtn.h"

#include <functional>
#include <optional>
#include <vector>

#include "platform/classlib/Filer.h"
#include "platform/classlib/Streams.h"
#include "skin/controls/te_controls_spin.h"
#include "tests/skin/controls/EditFixture.h"

namespace tarvel::testing {
namespace {

// Reuses the EditTest fixture, with its form and UI helper, under its own test name.
class EditButtonTest : public EditTest {};

// An edit button whose default glyph is a strip of `cells` cells.
class TStripEditButton : public TTeEditButton {
public:
    // Sets the base's defaultNumGlyphs_ to `cells`; the tests below expect the button's NumGlyphs
    // to equal it once the default glyph is chosen.
    TStripEditButton(TComponent* owner, int width, int cells, bool freeIt)
        : TTeEditButton(owner), width_(width), freeIt_(freeIt) {
        defaultNumGlyphs_ = cells;
    }
    // Deletes only the bitmap the strip kept for itself; bitmaps handed out with freeIt true are
    // left to the caller.
    ~TStripEditButton() override { delete kept_; }

protected:
    // Each call makes a new bitmap width_ by 8 and tells the caller through freeIt whether to free
    // it. A width of 0 hands out no bitmap, and the rows with glyph width 0 expect the button
    // width to stay as it was.
    TBitmap* GetDefaultBitmap(bool& freeIt) override {
        freeIt = freeIt_;
        if (width_ == 0) return nullptr;
        auto* b = new TBitmap(width_, 8);
        // When the caller will not free it, the strip owns it: the previous kept bitmap is deleted
        // first, so only the latest one lives until the destructor.
        if (!freeIt_) {
            delete kept_;
            kept_ = b;
        }
        return b;
    }

private:
    int width_;
    bool freeIt_;
    TBitmap* kept_ = nullptr;
};

// For both alignments, the button is 19 wide and lies on the chosen side of the text rectangle,
// within the control. The text rectangle is exactly 19 narrower than the plain edit's.
TEST_F(EditButtonTest, TheTextGivesUpTheButtonsSideAndTheButtonSitsThere) {
    for (TTeButtonAlign align : {baRight, baLeft}) {
        auto* e = Make<TTeEditButton>(10, 10, 121);
        e->SetButtonAlign(align);
        const TRect text = e->GetEditRect();
        TControl* b = e->Button();
        EXPECT_EQ(b->Width(), 19);
        if (align == baRight) {
            EXPECT_GE(b->Left(), text.right);
            EXPECT_LE(b->Left() + b->Width(), e->Width());
        } else {
            EXPECT_LE(b->Left() + b->Width(), text.left);
            EXPECT_GE(b->Left(), 0);
        }
        // Calls the base TTeEdit::GetEditRect directly, so the comparison is with the rectangle
        // before the button takes its share.
        EXPECT_EQ(text.Width(), e->TTeEdit::GetEditRect().Width() - 19);
        delete e;
    }
}

// Widths 0 and 1 hide the button but are kept as given. 25 is shown and kept. 500 is refused, and
// the width stays at the default 19.
TEST_F(EditButtonTest, WidthRulesShowHideOrRefuse) {
    struct Case {
        int width;
        bool visible;
        int kept;
    };
    const Case cases[] = {{0, false, 0}, {1, false, 1}, {25, true, 25}, {500, true, 19}};
    for (const Case& c : cases) {
        auto* e = Make<TTeEditButton>(10, 10, 121);
        e->SetButtonWidth(c.width);
        EXPECT_EQ(e->Button()->Visible(), c.visible) << c.width;
        EXPECT_EQ(e->GetButtonWidth(), c.kept) << c.width;
        delete e;
    }
}

TEST_F(EditButtonTest, TheEllipsisGlyphPlacesThreeDots) {
    struct Case {
        int buttonWidth, glyphWidth;
        std::vector<int> dots;
    };
    const Case cases[] = {
        {19, 13, {0, 5, 10}}, {12, 6, {-1, 2, 5}}, {40, 34, {11, 16, 21}}, {3, 1, {-3, 0, 3}}};
    for (const Case& c : cases) {
        // In every row the glyph is the button width less 6 (19→13, 12→6, 40→34, 3→1) and 4 high.
        const auto g = MakeEllipsisGlyph(c.buttonWidth);
        ASSERT_EQ(g->Width(), c.glyphWidth);
        ASSERT_EQ(g->Height(), 4);
        std::vector<int> black;
        // Collects the x of the first pixel of each black run on row 1. A pixel counts if it is
        // black and either x is 0 or the pixel before it is not black.
        for (int x = 0; x < g->Width(); ++x)
            if ((static_cast<uint32_t>(g->Canvas()->Pixels(x, 1)) & 0xFFFFFF) == 0 &&
                (x == 0 || (static_cast<uint32_t>(g->Canvas()->Pixels(x - 1, 1)) & 0xFFFFFF) != 0))
                black.push_back(x);
        std::vector<int> expected;
        // Dots are clipped to the glyph. A dot starting at -1 still shows from pixel 0, so it is
        // expected at 0; one at -3, or at or past the right edge, is dropped. For the 12-wide
        // button {-1,2,5} becomes {0,2,5}, and for the 3-wide one {-3,0,3} becomes {0}.
        for (int d : c.dots)
            if (d + 1 >= 0 && d < c.glyphWidth) expected.push_back(std::max(d, 0));
        EXPECT_EQ(black, expected) << c.buttonWidth;
        // Row 0 stays white, so the dots leave the top row untouched.
        EXPECT_EQ(static_cast<uint32_t>(g->Canvas()->Pixels(0, 0)) & 0xFFFFFF, 0xFFFFFFu);
    }
}

// For the default 19-wide button the ellipsis glyph is 13 wide. A click on the button reports the
// edit, not the button, as sender. The button's enabled state follows the edit's both ways.
TEST_F(EditButtonTest, TheButtonFollowsTheEditAndReportsItsClicks) {
    auto* e = Make<TTeEditButton>(10, 10, 121);
    e->SetGlyphKind(gkEllipsis);
    EXPECT_EQ(e->Glyph()->Width(), 13);
    TObject* sender = nullptr;
    e->OnButtonClick = [&](TObject* s) { sender = s; };
    Ui().Click(e->Button());
    EXPECT_EQ(sender, e);
    e->SetEnabled(false);
    EXPECT_FALSE(e->Button()->Enabled());
    e->SetEnabled(true);
    EXPECT_TRUE(e->Button()->Enabled());
}

// Each row sets caption, hint, hint flag and width on one edit's button, writes it to form data
// and reads it into a second edit. The empty row with width 19 checks that default values come
// through as well.
TEST_F(EditButtonTest, ButtonDataCarriesTheButtonsCaptionHintAndWidthThroughFormData) {
    struct Case {
        const char* caption;
        const char* hint;
        bool showHint;
        int width;
    };
    const Case cases[] = {
        {"...", "Pick a file", true, 25}, {"", "", false, 19}, {"\xC3\xA9", "h\xC3\xADnt", true, 40}};
    for (const Case& c : cases) {
        auto* from = Make<TTeEditButton>(10, 10, 121);
        from->Button()->SetCaption(c.caption);
        from->Button()->SetHint(c.hint);
        from->Button()->SetShowHint(c.showHint);
        from->SetButtonWidth(c.width);
        TMemoryStream stream;
        TWriter(stream).WriteRootComponent(from);
        auto* to = Make<TTeEditButton>(10, 50, 121);
        // Rewinds the stream so the reader starts at what the writer put first.
        stream.SetPosition(0);
        TReader(stream).ReadRootComponent(to);
        EXPECT_EQ(to->Button()->Caption(), c.caption);
        EXPECT_EQ(to->Button()->Hint(), c.hint);
        EXPECT_EQ(to->Button()->ShowHint(), c.showHint);
        EXPECT_EQ(to->GetButtonWidth(), c.width);
        delete from;
        delete to;
    }
}

// Both TTeEditButton and TTeSpinEdit ignore the setter and keep reading false.
TEST_F(EditButtonTest, ButtonTransparentAlwaysReadsFalse) {
    TTeInplaceControlEdit* edits[] = {Make<TTeEditButton>(), Make<TTeSpinEdit>(10, 50)};
    for (TTeInplaceControlEdit* e : edits) {
        SCOPED_TRACE(e->ClassName());
        EXPECT_FALSE(e->ButtonTransparent());
        e->SetButtonTransparent(true);
        EXPECT_FALSE(e->ButtonTransparent()) << "writing it does nothing";
    }
}

// A setting the edit passes through to its button: set on the edit it is
// the button's, set on the button the edit reads it. Value 0 of each row
// differs from the button's own at start; Booleans are true for 0.
template <class E>
struct PassedThrough {
    const char* name;
    // The setters take a row index, 0 or 1, into the value arrays the lambdas capture; editHas and
    // buttonHas check that side for the value at that index.
    std::function<void(E&, int)> setOnEdit, setOnButton;
    std::function<bool(E&, int)> editHas, buttonHas;
};

// The order matters. Value 0 set on the edit must show on the button, then value 1 set on the
// button must show on the edit, so each row checks both directions and neither check can pass on
// the start value.
template <class E>
void CheckPassedThrough(E& e, const std::vector<PassedThrough<E>>& table) {
    for (const PassedThrough<E>& p : table) {
        SCOPED_TRACE(p.name);
        p.setOnEdit(e, 0);
        EXPECT_TRUE(p.buttonHas(e, 0));
        EXPECT_TRUE(p.editHas(e, 0));
        p.setOnButton(e, 1);
        EXPECT_TRUE(p.editHas(e, 1));
        EXPECT_TRUE(p.buttonHas(e, 1));
    }
}

TEST_F(EditButtonTest, TheButtonsCaptionHintCursorHintFlagAndTabStopAreTheEdits) {
    using B = TTeEditButton;
    // Two values per setting; index 0 has to differ from what a fresh button holds.
    const WideString captions[] = {u"Pick\u2026", u"\u6587\u4EF6"};
    const String hints[] = {"Pick a file", "\xE6\x96\x87\xE4\xBB\xB6"};
    const TCursor cursors[] = {crHandPoint, crIBeam};
    // The caption row writes the button side as UTF-8 through WideToUtf8 and reads it back wide
    // through InplaceButton, so both encodings are compared with the same WideString.
    const std::vector<PassedThrough<B>> table = {
        {"ButtonCaption", [&](B& e, int v) { e.SetButtonCaption(captions[v]); },
         [&](B& e, int v) { e.Button()->SetCaption(WideToUtf8(captions[v])); },
         [&](B& e, int v) { return e.ButtonCaption() == captions[v]; },
         [&](B& e, int v) { return e.InplaceButton()->GetCaption() == captions[v]; }},
        {"ButtonHint", [&](B& e, int v) { e.SetButtonHint(hints[v]); },
         [&](B& e, int v) { e.Button()->SetHint(hints[v]); },
         [&](B& e, int v) { return e.ButtonHint() == hints[v]; },
         [&](B& e, int v) { return e.Button()->Hint() == hints[v]; }},
        {"ButtonCursor", [&](B& e, int v) { e.SetButtonCursor(cursors[v]); },
         [&](B& e, int v) { e.Button()->SetCursor(cursors[v]); },
         [&](B& e, int v) { return e.ButtonCursor() == cursors[v]; },
         [&](B& e, int v) { return e.Button()->Cursor() == cursors[v]; }},
        {"ButtonShowHint", [](B& e, int v) { e.SetButtonShowHint(v == 0); },
         [](B& e, int v) { e.Button()->SetShowHint(v == 0); },
         [](B& e, int v) { return e.ButtonShowHint() == (v == 0); },
         [](B& e, int v) { return e.Button()->ShowHint() == (v == 0); }},
        {"ButtonTabStop", [](B& e, int v) { e.SetButtonTabStop(v == 0); },
         [](B& e, int v) { e.Button()->SetTabStop(v == 0); },
         [](B& e, int v) { return e.ButtonTabStop() == (v == 0); },
         [](B& e, int v) { return e.Button()->TabStop() == (v == 0); }},
    };
    auto* e = Make<B>(10, 10, 121);
    // ButtonTabStop starts false, so the tab-stop row's value 0, which is true, differs from the
    // start.
    EXPECT_FALSE(e->ButtonTabStop()) << "the button is no tab stop of its own";
    CheckPassedThrough(*e, table);
}

// TTeSpinEdit passes on only the hint and the hint flag, and it passes them to its SpinButton
// rather than to Button.
TEST_F(EditButtonTest, TheSpinEditsHintAndHintFlagAreItsSpinButtons) {
    using S = TTeSpinEdit;
    const String hints[] = {"Cells in series", "\xE7\x94\xB5\xE8\x8A\xAF"};
    const std::vector<PassedThrough<S>> table = {
        {"ButtonHint", [&](S& e, int v) { e.SetButtonHint(hints[v]); },
         [&](S& e, int v) { e.SpinButton()->SetHint(hints[v]); },
         [&](S& e, int v) { return e.ButtonHint() == hints[v]; },
         [&](S& e, int v) { return e.SpinButton()->Hint() == hints[v]; }},
        {"ButtonShowHint", [](S& e, int v) { e.SetButtonShowHint(v == 0); },
         [](S& e, int v) { e.SpinButton()->SetShowHint(v == 0); },
         [](S& e, int v) { return e.ButtonShowHint() == (v == 0); },
         [](S& e, int v) { return e.SpinButton()->ShowHint() == (v == 0); }},
    };
    CheckPassedThrough(*Make<S>(10, 50), table);
}

// Tracing the rows: a 40-wide strip of 2 cells has 20-wide cells, so the 19 button widens to 26
// (cell plus 6). A single 60-wide cell widens 30 to 66. A 10-wide cell would need 16, so 19 and 30
// stay as they were. Width 0 gives no bitmap and leaves the width alone. BtnWidthStored is true
// only where a width other than 19 was set and no widening replaced it.
TEST_F(EditButtonTest, TheDefaultGlyphWidensTheButtonToOneCellAndSetsTheCellCount) {
    struct Case {
        int glyphWidth, cells;
        bool freeIt;
        int startWidth, width;
        bool stored;
    };
    const Case cases[] = {
        {40, 2, true, 19, 26, false}, {10, 1, false, 19, 19, false}, {60, 1, true, 30, 66, false},
        {10, 1, false, 30, 30, true}, {0, 1, false, 19, 19, false},  {0, 1, true, 25, 25, true},
    };
    for (const Case& c : cases) {
        // Built by hand rather than with Make because the strip needs its extra constructor
        // arguments.
        auto* e = new TStripEditButton(Form(), c.glyphWidth, c.cells, c.freeIt);
        e->SetParent(Form());
        e->SetBounds(10, 10, 121, 21);
        // The start width is set before the kind, so any widening is measured against it.
        e->SetButtonWidth(c.startWidth);
        e->SetGlyphKind(gkDefault);
        EXPECT_EQ(e->Glyph()->Width(), c.glyphWidth) << c.glyphWidth;
        EXPECT_EQ(e->InplaceButton()->NumGlyphs(), c.cells) << c.glyphWidth;
        EXPECT_EQ(e->GetButtonWidth(), c.width) << c.glyphWidth << " from " << c.startWidth;
        EXPECT_EQ(e->BtnWidthStored(), c.stored) << c.glyphWidth << " from " << c.startWidth;
        e->SetGlyphKind(gkCustom);
        EXPECT_EQ(e->Glyph()->Width(), c.glyphWidth) << "a custom glyph starts from the one shown";
        delete e;
    }
    // TTeEditButton itself gives no default glyph, so nothing widens its button.
    auto* plain = Make<TTeEditButton>(10, 10, 121);
    plain->SetGlyphKind(gkDefault);
    EXPECT_TRUE(plain->Glyph()->Empty()) << "the base has no default glyph";
    EXPECT_EQ(plain->GetButtonWidth(), 19);
}

// The glyph count asked for holds for a custom glyph only: the ellipsis has
// one cell, the default glyph the count it comes with.
TEST_F(EditButtonTest, TheGlyphCountIsForcedByTheEllipsisAndTheDefaultGlyph) {
    // Each row holds the kind set, the count then asked of SetNumGlyphs, and the count the edit
    // and its inner button end with. The strip here has 2 cells, so the default kind holds 2.
    const struct {
        TGlyphKind kind;
        int asked, held;
    } cases[] = {
        {gkCustom, 3, 3}, {gkCustom, 1, 1}, {gkEllipsis, 3, 1}, {gkDefault, 3, 2}, {gkDefault, 1, 2}};
    for (const auto& c : cases) {
        auto* e = new TStripEditButton(Form(), 40, 2, true);
        e->SetParent(Form());
        e->SetBounds(10, 10, 121, 21);
        e->SetGlyphKind(c.kind);
        e->SetNumGlyphs(c.asked);
        EXPECT_EQ(e->NumGlyphs(), c.held) << int(c.kind) << " asked " << c.asked;
        EXPECT_EQ(e->InplaceButton()->NumGlyphs(), c.held) << int(c.kind) << " asked " << c.asked;
        delete e;
    }
}

// Read from form data, a custom kind starts from no glyph: the form's own
// glyph, if it has one, is read after the kind.
TEST_F(EditButtonTest, ACustomKindReadFromFormDataDropsTheGlyphShown) {
    // Runs once as an ordinary build and once inside a loading scope, as when the edit is read
    // from form data. Only while loading does the switch from ellipsis to custom leave the glyph
    // empty.
    for (bool reading : {false, true}) {
        TTeEditButton* e = nullptr;
        {
            // The scope sits in an optional so the non-loading pass has none; Finish is called
            // before the block that holds it ends.
            std::optional<TLoadingScope> loading;
            if (reading) loading.emplace(Form());
            e = new TTeEditButton(Form());
            e->SetParent(Form());
            e->SetBounds(10, 10, 121, 21);
            e->SetGlyphKind(gkEllipsis);
            e->SetGlyphKind(gkCustom);
            EXPECT_EQ(e->Glyph()->Empty(), reading) << "reading " << reading;
            if (loading) loading->Finish();
        }
        delete e;
    }
}

// The spin edit is its spin button's associate from its window on, and the
// button stays inside it.
TEST_F(EditButtonTest, ASpinEditIsItsSpinButtonsAssociate) {
    auto* e = Make<TTeSpinEdit>(40, 30, 100);
    TTeSpinButton* spin = e->SpinButton();
    EXPECT_EQ(spin->Associate(), e);
    EXPECT_EQ(spin->Parent(), e);
    EXPECT_LE(spin->Left() + spin->Width(), e->Width());
    // The spin button's left edge lies no more than 19 plus 4 pixels from the edit's right edge.
    EXPECT_GE(spin->Left(), e->Width() - 19 - 4);
    e->SetValue(7);
    // Lets the clock run on; afterwards the text must still show the value set.
    Ui().AdvanceClock(450, 50);
    EXPECT_EQ(e->GetText(), "7") << "the text is the spin edit's own";
    delete e;
}

}  // namespace
}  // namespace tarvel::testing
