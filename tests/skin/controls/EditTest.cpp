/*
 * Drives TTeEdit through the fixture's UI helper with real key presses, typing, clicks, drags,
 * input-method compositions and context-menu messages, then checks caret, selection, text,
 * clipboard and undo. Most tests start from Focused(text); the key tables expect the caret to
 * start at the text's end. Table rows each build a fresh edit and delete it, so no state carries
 * over between rows. NextWordStart models the scan Ctrl+Right follows, so every short text can be
 * checked against it. Other tests cover clamping, scrolling, height fitting, cursor shape, writing
 * form data, and a seeded random walk whose invariants are checked after every step.
 */
#include <random>
#include <set>

#include "platform/classlib/Filer.h"
#include "platform/classlib/StdCtrls_Edit.h"
#include "platform/winsys/Backend.h"
#include "platform/winsys/InputApi.h"
#include "skin/themes/theme_flat.h"
#include "tests/skin/controls/EditFixture.h"

namespace tarvel::testing {
namespace {

// Caret and selection after keys pressed in "one two three" with the caret
// at its end.
TEST_F(EditTest, KeysMoveCaretAndSelectionAsTheTableSays) {
    // keys are pressed in order, each with its shift state; caret, selStart, selLength and text
    // are what the edit must show afterwards.
    struct Case {
        const char* name;
        std::vector<std::pair<UINT, TShiftState>> keys;
        int caret, selStart, selLength;
        const char* text;
    } cases[] = {
        {"Home", {{VK_HOME, {}}}, 0, 0, 0, "one two three"},
        {"Ctrl+Left to the word start", {{VK_LEFT, {ssCtrl}}}, 8, 8, 0, "one two three"},
        {"Ctrl+Right from the start", {{VK_HOME, {}}, {VK_RIGHT, {ssCtrl}}}, 4, 4, 0, "one two three"},
        {"Shift+Left twice selects two",
         {{VK_LEFT, {ssShift}}, {VK_LEFT, {ssShift}}},
         11,
         11,
         2,
         "one two three"},
        {"Shift+Home selects all", {{VK_HOME, {ssShift}}}, 0, 0, 13, "one two three"},
        {"a plain move ends the selection", {{VK_HOME, {ssShift}}, {VK_RIGHT, {}}}, 1, 1, 0, "one two three"},
        {"Backspace at 0 does nothing", {{VK_HOME, {}}, {VK_BACK, {}}}, 0, 0, 0, "one two three"},
        {"Delete at the end does nothing", {{VK_DELETE, {}}}, 13, 13, 0, "one two three"},
        {"Backspace", {{VK_BACK, {}}}, 12, 12, 0, "one two thre"},
        {"Delete deletes the selection",
         {{VK_LEFT, {ssShift}}, {VK_LEFT, {ssShift}}, {VK_DELETE, {}}},
         11,
         11,
         0,
         "one two thr"},
        {"Shift+Delete without a selection deletes the next character",
         {{VK_HOME, {}}, {VK_DELETE, {ssShift}}},
         0,
         0,
         0,
         "ne two three"},
        {"Up and Down are not handled", {{VK_UP, {}}, {VK_DOWN, {}}}, 13, 13, 0, "one two three"},
        {"Ctrl+A selects all", {{VK_HOME, {}}, {'A', {ssCtrl}}}, 13, 0, 13, "one two three"},
        {"Ctrl+Shift+A is no select-all",
         {{VK_HOME, {}}, {'A', {ssCtrl, ssShift}}},
         0,
         0,
         0,
         "one two three"},
        {"typing over Ctrl+A replaces all", {{'A', {ssCtrl}}, {VK_BACK, {}}}, 0, 0, 0, ""},
    };
    // From the end of "one two three", Ctrl+Left goes back to 8, the start of "three", and
    // Ctrl+Right from 0 stops at 4, the start of "two". Ctrl+A leaves the caret at 13 with all 13
    // selected, while Ctrl+Shift+A leaves the Home position untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTeEdit* e = Focused("one two three");
        for (auto [k, s] : c.keys) Ui().PressKey(k, s);
        EXPECT_EQ(e->CaretPos(), c.caret);
        EXPECT_EQ(e->SelStart(), c.selStart);
        EXPECT_EQ(e->SelLength(), c.selLength);
        EXPECT_EQ(e->GetText(), c.text);
        delete e;
    }
}

// Where Ctrl+Right goes, read word for word off the scan it follows: from p,
// looking only at characters before the last, stop at the first letter
// after a space after a letter; else one past where the scan ended, or
// where it ended when it last looked at a space. Past the last word's
// trailing spaces it goes to the end, and the caret never passes the end.
int NextWordStart(const std::u16string& t, int p) {
    // Three flags follow the scan: whether a letter has been seen, whether a space followed a
    // letter, and whether the loop ran at all. The loop stops one short of the last character.
    const int n = static_cast<int>(t.size());
    bool letter = false, spaceAfterLetter = false, looked = false;
    int i = p;
    for (; i < n - 1; ++i) {
        looked = true;
        if (t[i] != u' ' && spaceAfterLetter) return i;
        if (t[i] != u' ') letter = true;
        if (t[i] == u' ' && letter) spaceAfterLetter = true;
    }
    // Worked example: "aa a" from 0 runs i = 0..2, sees letters and then a space, and ends at i =
    // 3. t[2] is a space and the last character is a letter, so it returns 3. From p equal to n or
    // n - 1 the loop never runs, and the result is n.
    if (looked && t[i - 1] == u' ') return spaceAfterLetter && t[n - 1] == u' ' ? n : i;
    // With no stop found, the result is one past where the scan ended, capped at n; "aa" from 0
    // gives 2.
    return std::min(i + 1, n);
}

// Covers every text of 1 to 6 characters built from 'a' and space, with bit k choosing character
// k, from every caret position 0..length: 4 + 12 + 32 + 80 + 192 + 448 = 768 cases.
TEST_F(EditTest, CtrlRightStopsWhereTheWordScanSaysForEveryShortText) {
    TTeEdit* e = Focused("");
    int cases = 0, wrong = 0;
    for (int length = 1; length <= 6; ++length)
        for (int bits = 0; bits < 1 << length; ++bits) {
            std::u16string text;
            for (int k = 0; k < length; ++k) text += bits >> k & 1 ? u' ' : u'a';
            for (int p = 0; p <= length; ++p) {
                e->SetText(WideToUtf8(text));
                e->SetCaretPosition(p);
                // The caret is placed and the selection cleared before each press, so Ctrl+Right
                // starts from p alone.
                e->SetSelLength(0);
                Ui().PressKey(VK_RIGHT, {ssCtrl});
                ++cases;
                // Every mismatch is counted, but only the first eight are reported.
                if (e->CaretPos() != NextWordStart(text, p) && ++wrong <= 8)
                    ADD_FAILURE() << "\"" << WideToUtf8(text) << "\" from " << p << " went to "
                                  << e->CaretPos() << ", the scan says " << NextWordStart(text, p);
            }
        }
    EXPECT_EQ(cases, 768);
    EXPECT_EQ(wrong, 0);
}

// Two Shift+Right presses from Home select "ab". Typing "X" replaces them and leaves the caret at
// 1 with nothing selected.
TEST_F(EditTest, SelectingThenTypingLeavesTheCaretAfterTheNewCharacter) {
    TTeEdit* e = Focused("abcdef");
    Keys({VK_HOME});
    Keys({VK_RIGHT, VK_RIGHT}, {ssShift});
    Ui().Type("X");
    EXPECT_EQ(e->GetText(), "Xcdef");
    EXPECT_EQ(e->CaretPos(), 1);
    EXPECT_EQ(e->SelLength(), 0);
}

// On "two" selected in "one two".
TEST_F(EditTest, ClipboardKeysWantExactlyTheirModifierAndSkipPasswords) {
    // Each row starts with "old" on the clipboard and "two" selected by three Shift+Left presses.
    // A clipboard still reading "old" means nothing was copied; a text still reading "one two"
    // means nothing was removed.
    struct Case {
        const char* name;
        UINT key;
        TShiftState shift;
        TPasswordKind password;
        const char* clipboardAfter;
        const char* textAfter;
    } cases[] = {
        {"Ctrl+C copies", 'C', {ssCtrl}, pkNone, "two", "one two"},
        {"Ctrl+X cuts", 'X', {ssCtrl}, pkNone, "two", "one "},
        {"Ctrl+Insert copies", VK_INSERT, {ssCtrl}, pkNone, "two", "one two"},
        // The lower-case letter codes are NumPad 3, F7, F9 and F11.
        {"Ctrl+NumPad3 copies", 0x63, {ssCtrl}, pkNone, "two", "one two"},
        {"Ctrl+F7 pastes", 0x76, {ssCtrl}, pkNone, "old", "one old"},
        {"Ctrl+F9 cuts", 0x78, {ssCtrl}, pkNone, "two", "one "},
        {"Shift+F9 is no cut", 0x78, {ssShift}, pkNone, "old", "one two"},
        {"Ctrl+Shift+C is no copy", 'C', {ssCtrl, ssShift}, pkNone, "old", "one two"},
        {"a password copies nothing", 'C', {ssCtrl}, pkCircle, "old", "one two"},
        {"a password cut only deletes", 'X', {ssCtrl}, pkRect, "old", "one "},
        // A selection goes alike with Backspace and Delete: cut with exactly Shift.
        {"Shift+Backspace cuts", VK_BACK, {ssShift}, pkNone, "two", "one "},
        {"Shift+Delete cuts", VK_DELETE, {ssShift}, pkNone, "two", "one "},
        {"Delete only deletes", VK_DELETE, {}, pkNone, "old", "one "},
        {"Ctrl+Shift+Delete only deletes", VK_DELETE, {ssCtrl, ssShift}, pkNone, "old", "one "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clipboard().SetAsText("old");
        TTeEdit* e = Focused("one two");
        e->SetPasswordKind(c.password);
        Keys({VK_LEFT, VK_LEFT, VK_LEFT}, {ssShift});
        Ui().PressKey(c.key, c.shift);
        EXPECT_EQ(Clipboard().AsText(), c.clipboardAfter);
        EXPECT_EQ(e->GetText(), c.textAfter);
        delete e;
    }
}

// Only the text up to the first CR or LF is pasted at the caret after "ab". A paste that would
// pass MaxLength is dropped whole: "ab" plus "1234" makes 6 against 4, while "12" makes exactly 4.
TEST_F(EditTest, PasteTakesTheFirstLineAndCountsAgainstMaxLength) {
    struct Case {
        const char* clip;
        int maxLength;
        const char* want;
    } cases[] = {
        {"12\r\n34", 0, "ab12"}, {"12\n34", 0, "ab12"},
        {"\r\nrest", 0, "ab"},   {"1234", 4, "ab"},  // too long: refused whole
        {"12", 4, "ab12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        TTeEdit* e = Focused("ab");
        e->SetMaxLength(c.maxLength);
        Clipboard().SetAsText(c.clip);
        Ui().PressKey('V', {ssCtrl});
        EXPECT_EQ(e->GetText(), c.want);
        Ui().PressKey(VK_INSERT, {ssShift});
        delete e;
    }
}

// Typing, Backspace, Delete, Ctrl+V, Ctrl+X and Ctrl+Z all leave "fixed" alone. The clipboard ends
// as "fixed" rather than "zz", so Ctrl+X on the full selection still copied it.
TEST_F(EditTest, ReadOnlyRefusesEveryChangeButCopy) {
    TTeEdit* e = Focused("fixed");
    e->SetReadOnly(true);
    Clipboard().SetAsText("zz");
    Ui().Type("abc");
    Keys({VK_BACK, VK_DELETE});
    Ui().PressKey('V', {ssCtrl});
    Keys({VK_HOME});
    Keys({VK_END}, {ssShift});
    Ui().PressKey('X', {ssCtrl});
    Ui().PressKey('Z', {ssCtrl});
    EXPECT_EQ(e->GetText(), "fixed");
    EXPECT_EQ(Clipboard().AsText(), "fixed");
    // The menu items' enabled states are refreshed before they are read.
    e->UpdatePopupMenuItems();
    EXPECT_FALSE(e->ContextMenuItem(u"Undo")->Enabled());
    EXPECT_FALSE(e->ContextMenuItem(u"Cut")->Enabled());
    EXPECT_TRUE(e->ContextMenuItem(u"Copy")->Enabled());
}

// Undo has to remove the typed "c". The edit becomes read-only only after the typing, so the undo
// key is the only thing refused.
TEST_F(EditTest, CtrlF11UndoesAsCtrlZDoesUnlessReadOnly) {
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        TTeEdit* e = Focused("ab");
        Ui().Type("c");
        e->SetReadOnly(readOnly);
        Ui().PressKey(0x7A, {ssCtrl});  // F11
        EXPECT_EQ(e->GetText(), readOnly ? "abc" : "ab");
        delete e;
    }
}

TEST_F(EditTest, TextInputInsertsPairsWholeAndDropsLineBreaks) {
    TTeEdit* e = Focused("");
    // As the window system's text input hands them over: UTF-16 units one
    // message each.
    Ui().Type("中文");
    Ui().Type("\xF0\x9F\x98\x80");  // one character outside the basic plane
    Ui().Type("a\r\nb");
    EXPECT_EQ(e->GetText(),
              "中文\xF0\x9F\x98\x80"
              "ab");
    // Caret 6 counts UTF-16 units: two for the two CJK characters, two for the surrogate pair,
    // then "a" and "b", with the CR LF dropped.
    EXPECT_EQ(e->CaretPos(), 6);
    Keys({VK_LEFT, VK_LEFT, VK_LEFT});  // over "b", "a", then the whole pair
    EXPECT_EQ(e->CaretPos(), 2);
    Keys({VK_RIGHT}, {ssShift});
    // Shift+Right from 2 selects the whole pair, two units. Backspace deletes it in one step, and
    // a single UnDo restores it.
    EXPECT_EQ(e->SelLength(), 2);
    Keys({VK_BACK});
    EXPECT_EQ(e->GetText(), "中文ab");
    EXPECT_TRUE(e->UnDo());
    EXPECT_EQ(e->GetText(),
              "中文\xF0\x9F\x98\x80"
              "ab");
}

// Out-of-range positions are pulled into 0..length. Start 99 becomes 3 and length 99 becomes 0 at
// the end; start -5 becomes 0 and length 1000 reaches all 3 characters. DeleteFrom with a start
// past the end or with negative arguments removes nothing, and InsertAfter past the end appends.
TEST_F(EditTest, PositionsSetFromOutsideAreClamped) {
    TTeEdit* e = Focused("abc");
    e->SetSelStart(99);
    e->SetSelLength(99);
    EXPECT_EQ(e->SelStart(), 3);
    EXPECT_EQ(e->SelLength(), 0);
    e->SetSelStart(-5);
    e->SetSelLength(1000);
    EXPECT_EQ(e->SelText(), u"abc");
    e->SetCaretPosition(-1);
    EXPECT_EQ(e->CaretPos(), 0);
    e->DeleteFrom(50, 10, true);
    e->DeleteFrom(-3, -4, true);
    e->InsertAfter(99, u"d", true);
    EXPECT_EQ(e->GetText(), "abcd");
    e->SetMaxLength(2);  // already longer: the undo insertion has no room
    e->InsertAfter(0, u"zz", true);
    EXPECT_EQ(e->GetText(), "abcd");
}

// A click on an unfocused edit places the caret at the clicked character edge, 5, without
// selecting anything. Focus given through SetFocus selects all, and a double-click selects a word.
TEST_F(EditTest, FocusSelectsAllAndAClickPlacesTheCaret) {
    TTeEdit* other = Make(10, 60);
    TTeEdit* e = Make(10, 10, 200);
    e->SetText("hello world");
    other->SetFocus();
    Ui().RunUntilIdle();
    Ui().ClickAt(e, TPoint{e->GetCharX(5) + 1, 10});
    EXPECT_EQ(e->SelLength(), 0);
    EXPECT_EQ(e->CaretPos(), 5);
    other->SetFocus();
    Ui().RunUntilIdle();
    e->SetFocus();
    Ui().RunUntilIdle();
    EXPECT_EQ(e->SelText(), u"hello world");
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(caret));
    Ui().DoubleClick(e);
    EXPECT_EQ(e->SelText(), u"world");
}

// Dragging from the left of the text rectangle to just past the fifth character edge selects 0 to
// 5; typing then replaces "abcde".
TEST_F(EditTest, DraggingSelectsFromWhereTheButtonWentDown) {
    TTeEdit* e = Make(10, 10, 200);
    e->SetText("abcdefghij");
    const TRect r = e->GetEditRect();
    Ui().Drag(e, TPoint{r.left + 1, 8}, TPoint{e->GetCharX(5) + 1, 8});
    EXPECT_EQ(e->SelStart(), 0);
    EXPECT_EQ(e->SelLength(), 5);
    Ui().Type("Z");
    EXPECT_EQ(e->GetText(), "Zfghij");
    EXPECT_EQ(e->CaretPos(), 1);
}

// 200 'm' in an 80-wide edit leave the caret at the end, so the view is scrolled; Home shows from
// character 1 again. FirstVisibleChar is 1-based.
TEST_F(EditTest, LongTextScrollsToKeepTheCaretInView) {
    TTeEdit* e = Focused(String(200, 'm'), 80);
    const TRect r = e->GetEditRect();
    EXPECT_GT(e->FirstVisibleChar(), 1);
    EXPECT_LE(e->GetCharX(e->CaretPos()), r.right);
    Keys({VK_HOME});
    EXPECT_EQ(e->FirstVisibleChar(), 1);
    Keys({VK_END});
    const int first = e->FirstVisibleChar();
    // Putting the caret five characters before the first visible one scrolls the view to start at
    // that 1-based index, which is the character just before the caret.
    e->SetCaretPosition(first - 5);
    // One character left of the caret stays in view.
    EXPECT_EQ(e->FirstVisibleChar(), first - 5);
    const int caretX = e->GetCharX(first - 5);
    EXPECT_EQ(caretX - r.left, e->GetCharX(first - 4) - caretX) << "one 'm' left of the caret";
}

// An lParam of all ones is the keyboard form of WM_CONTEXTMENU. For it the menu point is the
// caret's x at the text rectangle's bottom, in screen coordinates.
TEST_F(EditTest, ContextMenuFromTheKeyboardOpensAtTheCaret) {
    TTeEdit* e = Focused("abc");
    const TPoint keyboard = e->ContextMenuPoint(static_cast<LPARAM>(0xFFFFFFFF));
    const TPoint caret = e->ClientToScreen(TPoint{e->GetCharX(3), e->GetEditRect().bottom});
    EXPECT_EQ(keyboard, caret);
    // A monitor left of the primary one has negative coordinates.
    const LPARAM negative =
        (static_cast<LPARAM>(static_cast<uint16_t>(-20)) << 16) | static_cast<uint16_t>(-300);
    // x is packed into the low word and y into the high word as 16-bit values. -300 and -20 must
    // come back negative, so each word has to be read as signed.
    EXPECT_EQ(e->ContextMenuPoint(negative), (TPoint{-300, -20}));
    bool opened = false;
    // Runs once the menu is modal. It records whether the edit's own context menu is the active
    // popup, then closes it with Escape.
    Ui().WhenModal([&] {
        opened = ActiveMenuWindow() != nullptr && ActivePopupMenu == e->ContextMenu();
        Ui().PressKey(VK_ESCAPE);
    });
    e->Perform(WM_CONTEXTMENU, 0, static_cast<LPARAM>(0xFFFFFFFF));
    EXPECT_TRUE(opened);
}

// The defaults are checked first. Options given to the edit are copied in, so a later change to
// the local look does not reach it, and the menu that opens must show the copied blend of 180 and
// no shadow.
TEST_F(EditTest, TheContextMenuIsTheSkinsMenuWithTheEditsOptions) {
    TTeEdit* e = Focused("one two");
    EXPECT_FALSE(e->PopupMenuBlend());
    EXPECT_EQ(e->PopupMenuBlendValue(), 150);
    EXPECT_FALSE(e->PopupMenuDropShadow());
    EXPECT_EQ(e->PopupMenuShadowWidth(), 4);
    EXPECT_EQ(e->PopupMenuShowAnimation(), nullptr);
    EXPECT_EQ(e->PopupMenuShowAnimationTime(), 300);
    TTePopupMenuOptions look;
    look.Blending()->SetEnabled(true);
    look.Blending()->SetValue(180);
    look.Shadow()->SetEnabled(false);
    e->SetContextMenuOptions(&look);
    look.Blending()->SetValue(10);
    EXPECT_EQ(e->ContextMenuOptions()->Blending()->Value(), 180) << "assigned, not shared";

    // Opened from the keyboard; Up and Enter choose "Select All".
    TTePopupMenuOptions* seen = nullptr;
    int blend = 0;
    bool shadow = true;
    Ui().WhenModal([&] {
        seen = e->ContextMenu()->PopupMenuOptions();
        blend = seen->Blending()->Value();
        shadow = seen->Shadow()->Enabled();
        Ui().PressKey(VK_UP);
        Ui().PressKey(VK_RETURN);
    });
    e->Perform(WM_CONTEXTMENU, 0, static_cast<LPARAM>(0xFFFFFFFF));
    Ui().RunUntilIdle();
    ASSERT_NE(seen, nullptr) << "the skinned menu did not open";
    EXPECT_EQ(blend, 180);
    EXPECT_FALSE(shadow);
    EXPECT_EQ(e->SelLength(), 7) << "Select All was clicked";
    EXPECT_TRUE(Ui().Problems().empty());
}

// Each queued composition replaces the pre-edit text at the caret after "a", and the edit's text
// stays "ab" until a result arrives. The composition cursor of 5 is the length of "zhong".
TEST_F(EditTest, AnInputMethodsCompositionShowsAtTheCaretAndIsEnteredOnce) {
    TTeEdit* e = Focused("ab");
    Keys({VK_LEFT});
    // Pinyin typed: the pre-edit text grows at the caret, the text stays.
    for (const char16_t* preEdit : {u"z", u"zh", u"zhong"}) {
        QueueComposition(preEdit, static_cast<int>(std::u16string_view(preEdit).size()));
        Ui().RunUntilIdle();
        EXPECT_EQ(e->CompositionText(), preEdit);
        EXPECT_EQ(e->GetText(), "ab");
    }
    EXPECT_EQ(e->CompositionCursor(), 5);
    TPoint caret;
    ASSERT_TRUE(GetCaretPos(caret));
    EXPECT_GT(caret.x, e->GetCharX(1) + 10) << "the caret stands after the pre-edit text";
    // The composition is drawn over the text at the caret.
    const int x = e->GetCharX(1);
    // The pre-edit text is underlined: three pixels into the composition, the bottom row of the
    // text rectangle differs from the row above it.
    const uint32_t underline = ShownAt(e, x + 3, e->GetEditRect().bottom - 1);
    EXPECT_NE(underline, ShownAt(e, x + 3, e->GetEditRect().bottom - 2));

    // The result is inserted once at position 1, leaving the caret at 2, and it forms a single
    // undo step.
    QueueCompositionResult(u"中");
    Ui().RunUntilIdle();
    EXPECT_EQ(e->GetText(), "a中b") << "entered once";
    EXPECT_TRUE(e->CompositionText().empty());
    EXPECT_EQ(e->CaretPos(), 2);
    EXPECT_TRUE(e->UnDo());
    EXPECT_EQ(e->GetText(), "ab");

    // Given up: nothing is entered and the pre-edit text goes.
    QueueComposition(u"wen", 3);
    QueueComposition(u"", 0);
    Ui().RunUntilIdle();
    EXPECT_EQ(e->GetText(), "ab");
    EXPECT_TRUE(e->CompositionText().empty());
    delete e;
}

// A plain TEdit, which does not read compositions itself, still receives the result as typed
// characters.
TEST_F(EditTest, AWindowThatDoesNotReadTheCompositionGetsItsResultAsCharacters) {
    auto* plain = new TEdit(Form());
    plain->SetParent(Form());
    plain->SetFocus();
    Ui().RunUntilIdle();
    QueueComposition(u"ni", 2);
    QueueCompositionResult(u"你好");
    Ui().RunUntilIdle();
    EXPECT_EQ(plain->GetText(), "你好");
    delete plain;
}

// Each row prepares the edit, then refreshes the six items and reads them in caption order. Undo
// is enabled only after typing and only when not read-only. A password disables Cut and Copy but
// not Delete. Read-only leaves only Copy and Select All. Paste needs text on the clipboard.
TEST_F(EditTest, ContextMenuEnablingFollowsTheEditState) {
    struct Case {
        const char* name;
        bool select, typed, password, readOnly;
        const char* clip;
        // Undo, Cut, Copy, Paste, Delete, Select All
        std::array<bool, 6> enabled;
    } cases[] = {
        {"nothing selected", false, false, false, false, "", {false, false, false, false, false, true}},
        {"a selection", true, false, false, false, "x", {false, true, true, true, true, true}},
        {"after typing", false, true, false, false, "", {true, false, false, false, false, true}},
        {"a password", true, false, true, false, "x", {false, false, false, true, true, true}},
        {"read only", true, true, false, true, "x", {false, false, true, false, false, true}},
    };
    const char* captions[] = {"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clipboard().SetAsText(c.clip);
        TTeEdit* e = Focused("abc");
        if (c.typed) Ui().Type("d");
        if (c.select) Keys({VK_LEFT}, {ssShift});
        e->SetPasswordKind(c.password ? pkRect : pkNone);
        e->SetReadOnly(c.readOnly);
        e->UpdatePopupMenuItems();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(e->ContextMenuItem(Utf8ToWide(captions[i]))->Enabled(), c.enabled[i]) << captions[i];
        delete e;
    }
}

// Upper case rewrites the current text and every later one; going back to ecNormal does not
// restore the old case. Setting any password character, even 0, makes the kind pkChar.
TEST_F(EditTest, CharCaseAndPasswordCharFollowTheirRules) {
    TTeEdit* e = Make();
    e->SetText("Mixed");
    e->SetCharCase(ecUpperCase);
    EXPECT_EQ(e->GetText(), "MIXED");
    e->SetText("later");
    EXPECT_EQ(e->GetText(), "LATER");
    e->SetCharCase(ecNormal);
    EXPECT_EQ(e->GetText(), "LATER");
    e->SetPasswordWideChar(u'*');
    EXPECT_EQ(e->PasswordKind(), pkChar);
    e->SetPasswordWideChar(0);
    EXPECT_EQ(e->PasswordKind(), pkChar);
}

// Each change is also told to the parent, as the class library's CM_CHANGED
// naming the edit.
TEST_F(EditTest, OnChangeFiresForUserAndProgramChangesOnly) {
    // Typing "c" is one change and SetText("x") the other; the moves and the SetText with the same
    // text fire nothing. The form's WindowProc is wrapped to record each CM_CHANGED lParam and is
    // restored before the checks.
    TTeEdit* e = Focused("ab");
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    std::vector<LPARAM> heard;
    const auto inherited = Form()->WindowProc;
    // The old handler is captured by value and called for every message, so the form keeps
    // handling messages while it is wrapped.
    Form()->WindowProc = [&heard, inherited](TMessage& m) {
        if (m.Msg == CM_CHANGED) heard.push_back(m.LParam);
        inherited(m);
    };
    Ui().Type("c");
    Keys({VK_LEFT, VK_HOME});
    e->SetText("abc");  // the same text: no change
    e->SetText("x");
    Form()->WindowProc = inherited;
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(heard, (std::vector<LPARAM>(2, reinterpret_cast<LPARAM>(e))));
}

// Random typing, deleting, selecting, pasting and undoing never leaves a
// position outside the text, and undo always walks back to the start.
// An edit's height follows its font from the start: twice the edit
// rectangle's top plus the height of "Pq", whatever height it is given,
// made in code or read from form data; a larger font makes it taller. With
// AutoSize off the height given holds.
TEST_F(EditTest, TheHeightFollowsTheFontUnlessAutoSizeIsOff) {
    // Measures "Pq" on a 1 by 1 scratch bitmap whose canvas takes the edit's font, then adds twice
    // the text rectangle's top.
    auto fitted = [](TTeEdit* e) {
        TBitmap scratch(1, 1);
        scratch.Canvas()->Font()->Assign(e->Font());
        return 2 * e->GetEditRect().top + TextHeight(*scratch.Canvas(), u"Pq");
    };
    TTeEdit* made = Make();
    EXPECT_TRUE(made->AutoSize());
    EXPECT_EQ(made->Height(), fitted(made));
    made->SetHeight(40);
    EXPECT_EQ(made->Height(), fitted(made)) << "a height given is refitted";
    const int small = made->Height();
    made->Font()->SetSize(made->Font()->Size() + 6);
    EXPECT_GT(made->Height(), small);
    EXPECT_EQ(made->Height(), fitted(made)) << "a larger font";

    TTeEdit* loaded = nullptr;
    {
        // Inside a loading scope the given height of 40 stands until Finish; once the scope has
        // finished, the height is fitted.
        TLoadingScope loading(Form());
        loaded = new TTeEdit(Form());
        loaded->SetParent(Form());
        loaded->SetBounds(10, 60, 121, 40);
        EXPECT_EQ(loaded->Height(), 40) << "not measured while loading";
        loading.Finish();
    }
    EXPECT_EQ(loaded->Height(), fitted(loaded)) << "read from form data";

    TTeEdit* fixed = Make(10, 110);
    fixed->SetAutoSize(false);
    fixed->SetHeight(40);
    EXPECT_EQ(fixed->Height(), 40);
    delete fixed;
    delete loaded;
    delete made;
}

// Over the text the pointer is an I-beam, also when the cursor is left at
// crDefault; another cursor set is shown as it is.
// A window disabled on the designer's form would take no pointer there.
TEST_F(EditTest, DisablingTheEditDisablesItsWindowOnlyAtRunTime) {
    // While designing, a disabled edit keeps its window enabled; at run time the window's enabled
    // state follows the edit.
    for (const bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "at run time");
        TTeEdit* e = Make();
        e->SetDesigning(designing);
        e->SetEnabled(false);
        EXPECT_EQ(IsWindowEnabled(e->Handle()), designing);
        e->SetEnabled(true);
        EXPECT_TRUE(IsWindowEnabled(e->Handle()));
    }
}

// An edit that notes the font it has while it is written to form data.
class TWrittenEdit : public TTeEdit {
public:
    using TTeEdit::TTeEdit;
    String fontWhileWritten;

protected:
    // Runs as part of writing, so the font name it notes is the one in effect while form data are
    // written.
    void DefineProperties(TFiler& filer) override {
        TTeEdit::DefineProperties(filer);
        fontWhileWritten = Font()->Name();
    }
};

// Form data keep the edit's own font, not the one a theme lends it.
TEST_F(EditTest, ADesignedEditIsWrittenWithItsOwnFontUnderATheme) {
    // The edit's own font is set before the theme, which lends another. When designing, the font
    // written is the edit's own; at run time it is the lent one. Either way, the lent font is back
    // in place afterwards.
    InitThemeFlat();
    auto* e = Make<TWrittenEdit>();
    e->Font()->SetName("Courier New");
    ChangeTheme("Flat");
    const String lent = e->Font()->Name();
    ASSERT_NE(lent, "Courier New") << "the theme lends its font";
    for (const bool designing : {false, true}) {
        e->SetDesigning(designing);
        TMemoryStream written;
        TWriter(written).WriteRootComponent(e);
        EXPECT_EQ(e->fontWhileWritten, designing ? "Courier New" : lent) << designing;
        EXPECT_EQ(e->Font()->Name(), lent) << "the theme's font is back";
    }
}

// Each cursor is checked with the pointer over the edit at (20,8) and then (21,8). Beside the edit
// the pointer shape must return to the arrow.
TEST_F(EditTest, TheDefaultCursorIsShownAsTheIBeam) {
    struct Case {
        TCursor cursor;
        int shape;
    };
    const Case cases[] = {{crIBeam, IDC_IBEAM}, {crDefault, IDC_IBEAM}, {crHandPoint, IDC_HAND}};
    TTeEdit* e = Make();
    for (const Case& c : cases) {
        e->SetCursor(c.cursor);
        MoveTo(e, TPoint{20, 8});
        MoveTo(e, TPoint{21, 8});
        EXPECT_EQ(Ui().Backend().CursorShape(), c.shape) << c.cursor;
        MoveTo(Form(), TPoint{300, 200});
        EXPECT_EQ(Ui().Backend().CursorShape(), IDC_ARROW) << "beside it";
    }
    delete e;
}

// A fixed seed makes the 6 rounds of 120 random steps the same on every run; odd rounds limit the
// length to 30.
TEST_F(EditTest, RandomEditingKeepsPositionsInRangeAndUndoesToTheStart) {
    std::mt19937 rng(20240611);
    const char* pieces[] = {"a", "b c", "中", "\xF0\x9F\x98\x80", "12\r\n3", ""};
    for (int round = 0; round < 6; ++round) {
        TTeEdit* e = Focused("start text", 90);
        e->SetMaxLength(round % 2 ? 30 : 0);
        for (int step = 0; step < 120; ++step) {
            // Nine kinds of step: typing a piece, Backspace, Delete, Left or Right with or without
            // Shift, Home or End with Shift or Ctrl, pasting a piece, Ctrl+X or Ctrl+C, Ctrl+Z,
            // and setting selection start and length possibly out of range.
            switch (rng() % 9) {
                case 0: Ui().Type(pieces[rng() % 6]); break;
                case 1: Ui().PressKey(VK_BACK); break;
                case 2: Ui().PressKey(VK_DELETE); break;
                case 3:
                    Ui().PressKey(rng() % 2 ? VK_LEFT : VK_RIGHT,
                                  rng() % 2 ? TShiftState{ssShift} : TShiftState{});
                    break;
                case 4:
                    Ui().PressKey(rng() % 2 ? VK_HOME : VK_END,
                                  rng() % 2 ? TShiftState{ssShift} : TShiftState{ssCtrl});
                    break;
                case 5:
                    Clipboard().SetAsText(pieces[rng() % 6]);
                    Ui().PressKey('V', {ssCtrl});
                    break;
                case 6: Ui().PressKey(rng() % 2 ? 'X' : 'C', {ssCtrl}); break;
                case 7: Ui().PressKey('Z', {ssCtrl}); break;
                case 8:
                    e->SetSelStart(static_cast<int>(rng() % 40) - 5),
                        e->SetSelLength(static_cast<int>(rng() % 40) - 20);
                    break;
            }
            // Checked after every step: every position lies within the text, FirstVisibleChar lies
            // between 1 and the length (taken as at least 1), and with a MaxLength set the length
            // is no more than max(MaxLength, 10).
            const int len = static_cast<int>(e->WideText().size());
            ASSERT_GE(e->CaretPos(), 0);
            ASSERT_LE(e->CaretPos(), len);
            ASSERT_GE(e->SelStart(), 0);
            ASSERT_LE(e->SelStart() + e->SelLength(), len);
            ASSERT_GE(e->FirstVisibleChar(), 1);
            ASSERT_LE(e->FirstVisibleChar(), std::max(len, 1));
            if (e->MaxLength()) {
                ASSERT_LE(len, std::max(e->MaxLength(), 10));
            }
            const WideString& t = e->WideText();
            // No caret or selection edge may sit just after a high surrogate (0xD800 to 0xDBFF),
            // which would split a pair.
            for (int p : {e->CaretPos(), e->SelStart(), e->SelStart() + e->SelLength()})
                if (p > 0 && p < len) {
                    ASSERT_FALSE(t[p - 1] >= 0xD800 && t[p - 1] <= 0xDBFF) << "inside a pair";
                }
        }
        // Undo is repeated until it reports nothing left to undo, after which the text must be
        // back to "start text".
        while (e->UnDo()) {
        }
        EXPECT_EQ(e->GetText(), "start text") << "round " << round;
        delete e;
    }
}

}  // namespace
}  // namespace tarvel::testing
