// The address edit: walking between places, clearing, the group range and
// leaving the control with a part typed.

#include "NativeThemeFixture.h"
#include "skin/extctrls/te_extctrls_ipedit.h"

namespace tarvel {
namespace {

using testing::NativeWrapperTest;

class IPEditTest : public NativeWrapperTest {
protected:
    // Text and selection are set only after focusing and an idle run, so each case's keys start
    // from exactly the selection it names.
    TTeIPEdit* MakeEdit(const String& text, int selStart, int selLength) {
        auto* edit = Make<TTeIPEdit>(20, 20);
        // Each case expects this count to stay at 0 after its keys.
        edit->OnKeyDown = [this](TObject*, WORD&, TShiftState) { ++keyDownEvents; };
        edit->SetFocus();
        ui_.RunUntilIdle();
        edit->SetText(text);
        edit->SetSelStart(selStart);
        edit->SetSelLength(selLength);
        return edit;
    }
    int keyDownEvents = 0;
};

// Keys as they are pressed: digits, and a few named keys.
void PressAll(TUiDriver& ui, const char* keys) {
    // Each character stands for one key. A '.' is typed as text rather than pressed, and any other
    // character not listed is pressed as its own code: for the digits '0' to '9' that code is the
    // digit key's virtual-key code.
    for (const char* k = keys; *k; ++k) {
        switch (*k) {
            case '>': ui.PressKey(VK_RIGHT); break;
            case '<': ui.PressKey(VK_LEFT); break;
            case 'v': ui.PressKey(VK_DOWN); break;
            case '^': ui.PressKey(VK_UP); break;
            case '_': ui.PressKey(VK_SPACE); break;
            case 'x': ui.PressKey(VK_DELETE); break;
            case 'b': ui.PressKey(VK_BACK); break;
            case '.': ui.Type("."); break;
            // 'n' is the numpad seven: VK_NUMPAD0 plus 7.
            case 'n': ui.PressKey(VK_NUMPAD0 + 7); break;
            default: ui.PressKey(static_cast<UINT>(*k)); break;
        }
    }
}

TEST_F(IPEditTest, KeysWalkClearAndHoldTheRange) {
    struct Case {
        const char* name;
        const char* text;
        int selStart, selLength;
        const char* keys;
        const char* shown;
        int endStart, endLength;
    };
    // Text is four three-place groups joined by dots, 15 places in all, with spaces as blanks. For
    // example, "259" from place 0 fills "25". The 9 would make the group 259, past 255, so the
    // group becomes 254 and the 9 goes on into place 4. That leaves the selection on place 5 with
    // length 1. At the end of the last group there is no next group, so the selection ends at
    // place 15 with length 0.
    const Case cases[] = {
        {"digits fill a group", "", 0, 1, "192", "192.   .   .   ", 4, 1},
        {"255 is kept", "", 0, 1, "255", "255.   .   .   ", 4, 1},
        {"a group past 255 is rewritten 254, the digit goes on", "", 0, 1, "259", "254.9  .   .   ", 5, 1},
        {"the last group past its limit ends after it", "1  .2  .3  .   ", 12, 1, "300", "1  .2  .3  .254",
         15, 0},
        {"a digit typed past a blank in its group rewrites it 254", "1  .   .   .   ", 2, 1, "3",
         "254.3  .   .   ", 5, 1},
        {"numpad digits type", "", 0, 1, "n", "7  .   .   .   ", 1, 1},
        {"a dot typed jumps to the next group", "", 0, 1, "1.2", "1  .2  .   .   ", 5, 1},
        {"a typed-over selection is cleared first", "123.456.   .   ", 1, 9, "9", "19 .   .   .   ", 2, 1},
        {"right stops at the blank after a digit", "1  .2  .3  .4  ", 0, 1, ">", "1  .2  .3  .4  ", 1, 1},
        {"right from a blank jumps to the next digit", "1  .2  .3  .4  ", 1, 1, ">", "1  .2  .3  .4  ", 4, 1},
        {"right steps onto the next digit", "12 .   .   .   ", 0, 1, ">", "12 .   .   .   ", 1, 1},
        {"right from a blank with nothing after goes to the end", "1  .2  .3  .4  ", 13, 1, ">",
         "1  .2  .3  .4  ", 15, 0},
        {"right at the end stays", "1  .2  .3  .4  ", 15, 0, ">", "1  .2  .3  .4  ", 15, 0},
        {"down walks as right", "1  .2  .3  .4  ", 1, 1, "v", "1  .2  .3  .4  ", 4, 1},
        {"left from a digit passes blanks to the digit before", "1  .2  .3  .4  ", 4, 1, "<",
         "1  .2  .3  .4  ", 0, 1},
        {"left steps onto the digit before", "12 .   .   .   ", 1, 1, "<", "12 .   .   .   ", 0, 1},
        {"left at the start stays", "1  .2  .3  .4  ", 0, 1, "<^", "1  .2  .3  .4  ", 0, 1},
        {"left from the end stops at the blank", "1  .2  .3  .4  ", 15, 0, "<", "1  .2  .3  .4  ", 14, 1},
        {"delete blanks and stays", "123.   .   .   ", 1, 1, "x", "1 3.   .   .   ", 1, 1},
        {"space blanks and stays, as delete does", "123.   .   .   ", 1, 1, "_", "1 3.   .   .   ", 1, 1},
        {"a second space blanks nothing more", "123.   .   .   ", 1, 1, "__", "1 3.   .   .   ", 1, 1},
        {"delete steps over a selected dot", "123.456.   .   ", 3, 1, "x", "123. 56.   .   ", 4, 1},
        {"space steps over a selected dot", "123.456.   .   ", 3, 1, "_", "123. 56.   .   ", 4, 1},
        {"a wide selection is blanked, dots kept", "123.456.   .   ", 1, 5, "x", "1  .  6.   .   ", 1, 1},
        {"backspace onto a dot changes nothing", "123.456.   .   ", 4, 1, "b", "123.456.   .   ", 3, 1},
        {"a second backspace blanks the digit before", "123.456.   .   ", 4, 1, "bb", "12 .456.   .   ", 2,
         1},
        {"backspace at the start does nothing", "123.   .   .   ", 0, 1, "b", "123.   .   .   ", 0, 1},
    };
    // Each case gets a fresh edit, deleted afterwards, so no selection or text carries over
    // between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTeIPEdit* edit = MakeEdit(c.text, c.selStart, c.selLength);
        PressAll(ui_, c.keys);
        // EditTextShown gives all 15 places, including the blanks and dots, so an empty start
        // shows as blanks between dots.
        EXPECT_EQ(edit->EditTextShown(), c.shown);
        EXPECT_EQ(edit->SelStart(), c.endStart);
        EXPECT_EQ(edit->SelLength(), c.endLength);
        // None of the listed keys reaches the OnKeyDown handler.
        EXPECT_EQ(keyDownEvents, 0);
        delete edit;
    }
}

TEST_F(IPEditTest, ValidityAllowsBlankGroupsAndTheFullRange) {
    struct Case {
        const char* text;
        bool valid;
    };
    // A blank group counts as empty, and so does a text too short to fill the groups. A gap
    // between two digits of one group, as in "1 3", or any group above 255 makes the address
    // invalid.
    const Case cases[] = {
        {"", true},
        {"1", true},
        {"0  .0  .0  .0  ", true},
        {"255.255.255.255", true},
        {"192.168.1  .10 ", true},
        {"1 3.2  .3  .4  ", false},
        {"256.1  .1  .1  ", false},
        {"1  .2  .3  .999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The selection is 0,0 because only the text matters for validity.
        TTeIPEdit* edit = MakeEdit(c.text, 0, 0);
        EXPECT_EQ(edit->IsIPValid(), c.valid);
        delete edit;
    }
}

TEST_F(IPEditTest, LeavingWithAPartTypedRaisesNothing) {
    // Selection 0,1 puts the typed "1" into the first place of the first group, leaving that group
    // partly typed.
    TTeIPEdit* edit = MakeEdit("", 0, 1);
    bool exited = false;
    edit->OnExit = [&](TObject*) { exited = true; };
    PressAll(ui_, "1");
    auto* other = Make<TTeSEdit>(20, 60);
    // Moving the focus and running until idle inside the check covers the edit's exit handling,
    // which must not throw while a group is partly typed.
    EXPECT_NO_THROW({
        other->SetFocus();
        ui_.RunUntilIdle();
    });
    EXPECT_TRUE(other->Focused());
    EXPECT_TRUE(exited);
    // The partly typed group is kept as typed, not rewritten or padded, and still counts as valid.
    EXPECT_EQ(edit->EditTextShown(), "1  .   .   .   ");
    EXPECT_TRUE(edit->IsIPValid());
    delete other;
    delete edit;
}

}  // namespace
}  // namespace tarvel
