/*
 * Tests for the skinned combo box: how ItemIndex is clamped and chosen by keys, wheel, typing and
 * veto; and how its drop-down list window opens, is placed, draws rows through the owner, and
 * closes. The fixture makes combos through Combo and Numbers and reaches the button through
 * GetButtonRect. Opening a list sets the globals ActiveComboBox and DoCloseActiveComboBox, which
 * CloseActiveComboBox uses to close it from a frame. Tests that open a list call AfterDropDown
 * before deleting the combo.
 */
#include "skin/controls/te_controls_combo.h"

#include <map>

#include "platform/classlib/Application.h"
#include "platform/classlib/Colors.h"
#include "platform/classlib/ScrollBars.h"
#include "platform/gdi/FontList.h"
#include "skin/core/te_bitmap.h"
#include "skin/forms/te_forms_frame.h"
#include "tests/skin/controls/EditFixture.h"

namespace tarvel::testing {
namespace {

// Fixture building on the edit tests' fixture, with helpers that make combos and click their
// button.
class ComboBoxTest : public EditTest {
public:
    // Makes a 150-wide combo at 10,10 and adds the items before setting the style. It then runs
    // until idle so the combo is laid out.
    TTeComboBox* Combo(std::initializer_list<const char*> items, TTeComboStyle style = kcsDropDown) {
        TTeComboBox* c = Make<TTeComboBox>(10, 10, 150);
        for (const char* s : items) c->Items()->Add(s);
        c->SetComboStyle(style);
        Ui().RunUntilIdle();
        return c;
    }
    // Item i has the text IntToStr(i), so a test can compare GetText with the index. The items are
    // added after the style is set and without another idle run.
    TTeComboBox* Numbers(int n, TTeComboStyle style = kcsDropDownList) {
        TTeComboBox* c = Combo({}, style);
        for (int i = 0; i < n; ++i) c->Items()->Add(IntToStr(i));
        return c;
    }
    // Clicks the centre of the button rect. A rect from 129 to 150 is clicked at x 139.
    void ClickButton(TTeComboBox* c) {
        const TRect b = c->GetButtonRect();
        Ui().ClickAt(c, TPoint{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
    }
};

// Each case is count, from, to, the expected index and the OnChange count. With 64 items: 64 and
// 1000 clamp to 63, which is already chosen, so nothing fires. -2 clamps to 0 and fires once. -1
// from 5 clears the choice without OnChange. An empty list stays at -1.
TEST_F(ComboBoxTest, ItemIndexClampsAndFiresNothingWhenItStays) {
    struct Case {
        int count, from, to, expected, changes;
    };
    const Case cases[] = {
        {64, 63, 64, 63, 0}, {64, 63, -2, 0, 1}, {64, 5, -1, -1, 0}, {64, 63, 1000, 63, 0},
        {0, -1, -2, -1, 0},  {0, -1, 3, -1, 0},  {3, -1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        TTeComboBox* combo = Numbers(c.count, kcsDropDown);
        combo->SetItemIndex(c.from);
        int changes = 0;
        // The handler is attached after the first SetItemIndex, so only the change under test is
        // counted.
        combo->OnChange = [&](TObject*) { ++changes; };
        combo->SetItemIndex(c.to);
        EXPECT_EQ(combo->ItemIndex(), c.expected) << c.count << ": " << c.from << " -> " << c.to;
        EXPECT_EQ(changes, c.changes) << c.count << ": " << c.from << " -> " << c.to;
        // When an item is chosen, the text shows it.
        if (c.expected >= 0) {
            EXPECT_EQ(combo->GetText(), IntToStr(c.expected));
        }
        delete combo;
    }
}

// While the list is open, ActiveComboBox names the combo and DoCloseActiveComboBox holds a closer.
// CloseActiveComboBox(&frame) closes the list, fires OnCloseUp once, and clears both afterwards. A
// second call finds nothing to close.
TEST_F(ComboBoxTest, AnOpenListIsKnownToTheFramesWhichCanCloseIt) {
    TTeComboBox* combo = Numbers(3);
    int closeUps = 0;
    combo->OnCloseUp = [&](TObject*) {
        ++closeUps;
        // The check runs inside OnCloseUp, so ActiveComboBox must still name this combo while the
        // event runs.
        EXPECT_EQ(ActiveComboBox, combo) << "cleared only after the close-up event";
    };
    EXPECT_EQ(ActiveComboBox, nullptr);
    combo->DropDown();
    Ui().RunUntilIdle();
    ASSERT_TRUE(combo->DroppedDown());
    EXPECT_EQ(ActiveComboBox, combo);
    TObject frame;
    CloseActiveComboBox(&frame);  // what a frame does on a press
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(ActiveComboBox, nullptr);
    // DoCloseActiveComboBox is a function object; false means it is empty.
    EXPECT_FALSE(static_cast<bool>(DoCloseActiveComboBox));
    CloseActiveComboBox(&frame);
    EXPECT_EQ(closeUps, 1);

    // A box freed with its list open leaves nothing behind.
    combo->DropDown();
    Ui().RunUntilIdle();
    ASSERT_EQ(ActiveComboBox, combo);
    // The handler is dropped so that its checks do not run while the combo is destroyed.
    combo->OnCloseUp = nullptr;
    delete combo;
    // Deleting a combo with its list open must clear both globals.
    EXPECT_EQ(ActiveComboBox, nullptr);
    EXPECT_FALSE(static_cast<bool>(DoCloseActiveComboBox));
}

// Rows are 15 pixels high, and the list shows up to 8. 3 items give 3 rows and 20 give 8. An empty
// list still opens 8 rows high.
TEST_F(ComboBoxTest, TheListShowsItsItemsUpToTheDropDownCount) {
    struct Case {
        int count, rows;
    };
    const Case cases[] = {{3, 3}, {0, 8}, {20, 8}, {8, 8}, {1, 1}};
    for (const Case& c : cases) {
        TTeComboBox* combo = Numbers(c.count);
        combo->DropDown();
        Ui().RunUntilIdle();
        ASSERT_TRUE(combo->DroppedDown());
        TTeListBox* list = combo->ListBox();
        EXPECT_EQ(list->GetBorderRect().Height(), c.rows * 15) << c.count << " items";
        // The list's window is as wide as the combo.
        EXPECT_EQ(combo->DropDownWindow()->Width(), combo->Width());
        combo->AfterDropDown();
        delete combo;
    }
}

// The form is 400 by 300 and the combo sits at top 200. A form at y 600 leaves no room below, so
// the list opens above. A form at x 940 pushes the list left to keep its right edge within 1024.
TEST_F(ComboBoxTest, TheListOpensAboveNearTheBottomAndMovesLeftNearTheRight) {
    struct Case {
        TPoint formAt;
        bool above, movedLeft;
    };
    const Case cases[] = {{{40, 40}, false, false}, {{40, 600}, true, false}, {{940, 40}, false, true}};
    for (const Case& c : cases) {
        Form()->SetBounds(c.formAt.x, c.formAt.y, 400, 300);
        TTeComboBox* combo = Numbers(10);
        combo->SetTop(200);
        Ui().RunUntilIdle();
        combo->DropDown();
        Ui().RunUntilIdle();
        const TPoint top = combo->ClientToScreen(TPoint{0, 0});
        TTeComboWindow* w = combo->DropDownWindow();
        // Above means the window's bottom is at or over the combo's top. Below means the window
        // starts right at the combo's bottom.
        EXPECT_EQ(w->Top() + w->Height() <= top.y, c.above) << c.formAt.y;
        EXPECT_EQ(w->Top() == top.y + combo->Height(), !c.above) << c.formAt.y;
        EXPECT_EQ(w->Left() < top.x, c.movedLeft) << c.formAt.x;
        EXPECT_LE(w->Left() + w->Width(), 1024);
        combo->AfterDropDown();
        delete combo;
    }
}

// The whole road of the list: open by the button, scroll, move by keys,
// take by Enter, leave by Escape, close by a click elsewhere, pick by mouse.
TEST_F(ComboBoxTest, TheDropDownOpensScrollsSelectsAndClosesThroughTheDriver) {
    // Item 2 is chosen before the list opens, so each step can be checked against it.
    TTeComboBox* combo = Numbers(20);
    combo->SetItemIndex(2);
    int opened = 0, closed = 0;
    combo->OnDropDown = [&](TObject*) { ++opened; };
    combo->OnCloseUp = [&](TObject*) { ++closed; };
    ClickButton(combo);
    TTeListBox* list = combo->ListBox();
    ASSERT_TRUE(combo->DroppedDown());
    EXPECT_TRUE(combo->ButtonPressed());
    // Opening by the button gives the focus to the list, which starts on the combo's item.
    EXPECT_EQ(Ui().FocusedControl(), list);
    EXPECT_EQ(list->ItemIndex(), 2);

    // One notch down on the open list scrolls its top row from 0 to 3. The combo's item stays 2.
    Ui().Wheel(list, -120);
    EXPECT_EQ(list->TopIndex(), 3);
    EXPECT_EQ(combo->ItemIndex(), 2) << "the wheel scrolls the open list only";
    Ui().PressKey(VK_DOWN);
    Ui().PressKey(VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 4);
    EXPECT_EQ(combo->ItemIndex(), 2) << "moving inside the list chooses nothing yet";
    // Enter takes the list's item 4, closes the list and returns the focus to the combo.
    Ui().PressKey(VK_RETURN);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 4);
    EXPECT_EQ(Ui().FocusedControl(), combo);

    ClickButton(combo);
    Ui().PressKey(VK_DOWN);
    // Escape closes the list and drops the move made inside it, so the item stays 4.
    Ui().PressKey(VK_ESCAPE);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 4);

    ClickButton(combo);
    ASSERT_TRUE(combo->DroppedDown());
    Ui().PressKey(VK_DOWN);
    // (300, 250) is on the form, outside both the combo and its list.
    Ui().ClickAt(Form(), TPoint{300, 250});
    EXPECT_FALSE(combo->DroppedDown()) << "a click outside closes the list";
    EXPECT_EQ(combo->ItemIndex(), 4);
    EXPECT_FALSE(combo->ButtonPressed());

    Ui().PickItem(combo, "17");
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 17);
    EXPECT_EQ(combo->GetText(), "17");
    // Three button clicks and one PickItem open the list four times, and each opening closed once.
    EXPECT_EQ(opened, 4);
    EXPECT_EQ(closed, 4);
}

// CM_MOUSEWHEEL, as a child or the application hands a wheel on.
void HandWheel(TControl* c, int delta) {
    // The delta goes into the high word of WPARAM as an unsigned 16-bit value. -120 becomes
    // 0xFF88, giving a WPARAM of 0xFF880000.
    c->Perform(CM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16, 0);
}

// Each case starts a fresh list-style combo on "apple" (item 0), acts, and expects an item without
// the list opening.
TEST_F(ComboBoxTest, KeysAndTheWheelChooseInTheListStyle) {
    struct Case {
        const char* what;
        std::function<void(ComboBoxTest*, TTeComboBox*)> act;
        int expected;
    };
    const Case cases[] = {
        {"b cycles", [](ComboBoxTest* t, TTeComboBox*) { t->Ui().Type("b"); }, 1},
        {"b twice", [](ComboBoxTest* t, TTeComboBox*) { t->Ui().Type("bb"); }, 3},
        {"b thrice wraps", [](ComboBoxTest* t, TTeComboBox*) { t->Ui().Type("bbb"); }, 1},
        {"B in capitals", [](ComboBoxTest* t, TTeComboBox*) { t->Ui().Type("B"); }, 1},
        {"no such letter", [](ComboBoxTest* t, TTeComboBox*) { t->Ui().Type("z"); }, 0},
        {"page down", [](ComboBoxTest* t, TTeComboBox*) { t->Ui().PressKey(VK_NEXT); }, 3},
        {"end", [](ComboBoxTest* t, TTeComboBox*) { t->Ui().PressKey(VK_END); }, 5},
        {"up at the top", [](ComboBoxTest* t, TTeComboBox*) { t->Ui().PressKey(VK_UP); }, 0},
        // Turned over the combo, a notch is an item.
        {"wheel down a notch", [](ComboBoxTest* t, TTeComboBox* c) { t->Ui().Wheel(c, -120); }, 1},
        {"wheel down two notches", [](ComboBoxTest* t, TTeComboBox* c) { t->Ui().Wheel(c, -240); }, 2},
        {"wheel less than a notch", [](ComboBoxTest* t, TTeComboBox* c) { t->Ui().Wheel(c, -119); }, 0},
        {"wheel up", [](ComboBoxTest* t, TTeComboBox* c) { t->Ui().Wheel(c, 120); }, 0},
        // Handed on from elsewhere, a notch is the system's three lines.
        {"handed a notch", [](ComboBoxTest*, TTeComboBox* c) { HandWheel(c, -120); }, 3},
        {"handed a line", [](ComboBoxTest*, TTeComboBox* c) { HandWheel(c, -40); }, 1},
        {"handed less than a line", [](ComboBoxTest*, TTeComboBox* c) { HandWheel(c, -39); }, 0},
        {"handed past the end", [](ComboBoxTest*, TTeComboBox* c) { HandWheel(c, -360); }, 5},
    };
    for (const Case& c : cases) {
        TTeComboBox* combo =
            Combo({"apple", "banana", "cherry", "blueberry", "date", "elder"}, kcsDropDownList);
        // The list style chooses item 0 by itself once it has items.
        EXPECT_EQ(combo->ItemIndex(), 0) << "the list style always shows an item";
        combo->SetFocus();
        Ui().RunUntilIdle();
        c.act(this, combo);
        EXPECT_EQ(combo->ItemIndex(), c.expected) << c.what;
        EXPECT_EQ(combo->GetText(), combo->Items()->Get(c.expected)) << c.what;
        EXPECT_FALSE(combo->DroppedDown()) << c.what;
        delete combo;
    }
    // With no items, no key or wheel can choose anything, so the index stays -1.
    TTeComboBox* empty = Combo({}, kcsDropDownList);
    empty->SetFocus();
    for (UINT key : {VK_DOWN, VK_UP, VK_NEXT, VK_HOME, VK_END}) Ui().PressKey(key);
    Ui().Wheel(empty, -120);
    EXPECT_EQ(empty->ItemIndex(), -1);
}

// The choosing keys act after the edit's own handling: OnKeyDown hears each
// of them first, and a handler that takes the key keeps the item.
TEST_F(ComboBoxTest, TheChoosingKeysActAfterOnKeyDownWhichMayTakeThem) {
    // The list and edit columns give the item reached from item 2. The edit style leaves page up,
    // page down, home and end to the text. Alt+Down opens the list without moving the item.
    struct Case {
        const char* what;
        UINT key;
        TShiftState shift;
        int list, edit;  // the item reached from item 2 in each style
    };
    const Case cases[] = {
        {"up", VK_UP, {}, 1, 1},
        {"down", VK_DOWN, {}, 3, 3},
        {"page up", VK_PRIOR, {}, 0, 2},
        {"page down", VK_NEXT, {}, 5, 2},
        {"home", VK_HOME, {}, 0, 2},
        {"end", VK_END, {}, 5, 2},
        {"alt+down", VK_DOWN, {ssAlt}, 2, 2},
    };
    // Every key is tried in both styles, once passed on and once taken by the handler.
    for (TTeComboStyle style : {kcsDropDown, kcsDropDownList})
        for (bool taken : {false, true})
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message()
                             << c.what << (style == kcsDropDownList ? ", list" : ", edit")
                             << (taken ? ", taken" : ""));
                TTeComboBox* combo = Combo({"apple", "banana", "cherry", "date", "elder", "fig"}, style);
                combo->SetItemIndex(2);
                combo->SetFocus();
                Ui().RunUntilIdle();
                int heard = 0;
                // The handler counts only the key under test. Setting key to 0 takes it.
                combo->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
                    if (key != c.key) return;
                    ++heard;
                    if (taken) key = 0;
                };
                Ui().PressKey(c.key, c.shift);
                // OnKeyDown hears each press exactly once.
                EXPECT_EQ(heard, 1);
                // A taken key keeps item 2 whatever the style.
                EXPECT_EQ(combo->ItemIndex(), taken ? 2 : style == kcsDropDownList ? c.list : c.edit);
                // Only an Alt+Down that was not taken opens the list.
                EXPECT_EQ(combo->DroppedDown(), c.shift.Contains(ssAlt) && !taken);
                // AfterDropDown runs for every case before the delete, whether or not the list
                // opened.
                combo->AfterDropDown();
                delete combo;
            }
}

// The edit's menu is for the text that can be edited; a list-style combo
// shows a menu only when one is given it.
TEST_F(ComboBoxTest, OnlyAnEditableComboOffersTheEditsMenu) {
    // Only the editable style opens the edit's menu. The list style, given no menu, opens nothing.
    for (TTeComboStyle style : {kcsDropDown, kcsDropDownList}) {
        TTeComboBox* combo = Combo({"apple", "banana"}, style);
        combo->SetFocus();
        Ui().RunUntilIdle();
        bool opened = false;
        if (style == kcsDropDown)
            Ui().WhenModal([&] {
                opened = ActivePopupMenu == combo->ContextMenu();
                Ui().PressKey(VK_ESCAPE);
            });
        // An lParam of 0xFFFFFFFF is the Win32 form of a context menu asked for from the keyboard,
        // with no mouse position.
        combo->Perform(WM_CONTEXTMENU, 0, static_cast<LPARAM>(0xFFFFFFFF));
        Ui().RunUntilIdle();
        EXPECT_EQ(opened, style == kcsDropDown);
        // In the list style no callback is set; the check expects Problems() to stay empty.
        EXPECT_TRUE(Ui().Problems().empty()) << "no menu waits in the list style";
        delete combo;
    }
}

// While the list opens, the owner's skinned frame does not draw, also for a
// combo on a frame, whose frame's owner has the skinned frame.
class TFrameWatchingCombo : public TTeComboBox {
public:
    using TTeComboBox::TTeComboBox;
    // The skinned form whose DrawingEnabled is sampled when the list starts to open.
    TTeForm* Watched = nullptr;
    // One entry per BeforeDropDown call, holding the drawing state at that moment.
    std::vector<bool> DrawingSeen;

protected:
    // The sample is taken before the base's BeforeDropDown, so it shows the state already set when
    // the dropping starts.
    void BeforeDropDown() override {
        DrawingSeen.push_back(Watched->DrawingEnabled());
        TTeComboBox::BeforeDropDown();
    }
};

// The TTeForm is owned by the plain form. On the second pass the combo's owner is a TFrame, and it
// is that frame's owner that holds the skinned form.
TEST_F(ComboBoxTest, TheOwnersFrameDoesNotDrawWhileTheListOpens) {
    auto* skinned = new TTeForm(Form());
    for (bool onFrame : {false, true}) {
        SCOPED_TRACE(onFrame ? "on a frame" : "on the form");
        TFrame* frame = nullptr;
        TComponent* owner = Form();
        if (onFrame) {
            frame = new TFrame(Form());
            frame->SetParent(Form());
            frame->SetBounds(0, 0, 300, 200);
            owner = frame;
        }
        auto* combo = new TFrameWatchingCombo(owner);
        combo->SetParent(frame ? static_cast<TWinControl*>(frame) : Form());
        combo->SetBounds(10, 10, 150, 21);
        combo->Items()->Add("one");
        combo->Watched = skinned;
        Ui().RunUntilIdle();
        combo->DropDown();
        Ui().RunUntilIdle();
        // One opening gives exactly one sample, and the drawing was off at that point.
        EXPECT_EQ(combo->DrawingSeen, std::vector<bool>{false});
        EXPECT_TRUE(skinned->DrawingEnabled()) << "drawing again once the list is open";
        combo->AfterDropDown();
        delete combo;
        delete frame;
    }
    delete skinned;
}

// The list's window takes the activation: an MDI child's list keeps the
// main form's caption active too, a plain form's leaves it alone.
TEST_F(ComboBoxTest, AnMdiChildsOpenListKeepsTheMainFormsCaptionActive) {
    // The main form is an MDI form. Its WindowProc is wrapped to count WM_NCACTIVATE messages with
    // a nonzero wParam, which keep its caption active.
    TForm* main = nullptr;
    Application->CreateForm(main);
    ASSERT_EQ(Application->MainForm(), main);
    main->SetFormStyle(fsMDIForm);
    main->SetBounds(300, 100, 500, 400);
    main->Show();
    Ui().RunUntilIdle();
    for (bool mdi : {false, true}) {
        SCOPED_TRACE(mdi ? "MDI child" : "plain form");
        auto* child = new TForm(Application);
        if (mdi) child->SetFormStyle(fsMDIChild);
        child->SetBounds(20, 20, 300, 200);
        child->Show();
        auto* combo = new TTeComboBox(child);
        combo->SetParent(child);
        combo->SetBounds(10, 10, 150, 21);
        combo->Items()->Add("one");
        Ui().RunUntilIdle();
        int kept = 0;
        const auto proc = main->WindowProc;
        // The wrapper counts and then passes every message on. The saved proc is put back before
        // the child is deleted.
        main->WindowProc = [&](TMessage& m) {
            if (m.Msg == WM_NCACTIVATE && m.WParam) ++kept;
            proc(m);
        };
        combo->DropDown();
        Ui().RunUntilIdle();
        ASSERT_TRUE(combo->DroppedDown());
        // Only the MDI child's list sends the main form an activating WM_NCACTIVATE.
        EXPECT_EQ(kept > 0, mdi);
        main->WindowProc = proc;
        combo->AfterDropDown();
        delete combo;
        delete child;
    }
    delete main;
}

// The list's window: a topmost tool popup that saves what it covers and
// casts a shadow.
class TComboWindowParams : public TTeComboWindow {
public:
    // Taking the member's address through the derived class reaches the protected CreateParams. It
    // can then be called on any TTeComboWindow to read the flags its window is made with.
    static TCreateParams Of(TTeComboWindow* w) {
        TCreateParams p;
        (w->*(&TComboWindowParams::CreateParams))(p);
        return p;
    }
};

// The list window is a popup, not a child, with no minimize or maximize box. It is a topmost tool
// window whose class saves the bits it covers and casts a drop shadow.
TEST_F(ComboBoxTest, TheListWindowIsATopmostToolPopupWithAShadow) {
    TTeComboBox* combo = Numbers(3);
    const TCreateParams p = TComboWindowParams::Of(combo->DropDownWindow());
    EXPECT_TRUE(p.Style & WS_POPUP);
    EXPECT_FALSE(p.Style & (WS_CHILD | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_EQ(p.ExStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST), DWORD{WS_EX_TOOLWINDOW | WS_EX_TOPMOST});
    EXPECT_EQ(p.ClassStyle & (CS_SAVEBITS | CS_DROPSHADOW), UINT{CS_SAVEBITS | CS_DROPSHADOW});
}

// A designed combo's list does not fill its window, so that it can be
// looked at in place.
TEST_F(ComboBoxTest, ADesignedCombosListIsNotAligned) {
    // An owner in design state makes the list's Align alNone; otherwise the list fills its window
    // with alClient.
    for (bool designing : {false, true}) {
        TComponent owner(nullptr);
        owner.SetDesigning(designing);
        auto* combo = new TTeComboBox(&owner);
        EXPECT_EQ(combo->ListBox()->Align(), designing ? alNone : alClient);
        delete combo;
    }
}

// Typing "br" and waiting 110 ms completes to "Bravo", item 2. The added "avo" is selected from
// position 2, 3 characters long.
TEST_F(ComboBoxTest, TypingCompletesFromTheItemsAfterAPause) {
    TTeComboBox* combo = Combo({"Alpha", "Beta", "Bravo"});
    int matched = 0, missed = 0;
    combo->OnMatch = [&](TObject*) { ++matched; };
    combo->OnNotInList = [&](TObject*) { ++missed; };
    combo->SetFocus();
    Ui().RunUntilIdle();
    Ui().Type("br");
    EXPECT_EQ(combo->GetText(), "br");
    Ui().AdvanceClock(110);
    EXPECT_EQ(combo->GetText(), "Bravo");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->SelStart(), 2);
    EXPECT_EQ(combo->SelLength(), 3);
    // Backspace removes the selected "avo" and leaves "Br" with the item's capital. Deleting
    // starts no completion.
    Ui().PressKey(VK_BACK);
    Ui().AdvanceClock(200);
    EXPECT_EQ(combo->GetText(), "Br") << "deleting completes nothing";
    // "Brx" matches no item, so OnNotInList fires once; OnMatch counts only the completed "Bravo".
    Ui().Type("x");
    Ui().AdvanceClock(200);
    EXPECT_EQ(combo->GetText(), "Brx");
    EXPECT_EQ(matched, 1);
    EXPECT_EQ(missed, 1);
}

// OnAllowChange refuses index 3. Neither SetItemIndex nor picking from the list can reach it, and
// a refused pick still closes the list.
TEST_F(ComboBoxTest, AVetoKeepsTheItemWhetherCodeOrTheListAsks) {
    TTeComboBox* combo = Numbers(5);
    combo->SetItemIndex(1);
    combo->OnAllowChange = [](TObject*, int index, const WideString&, bool& allow) { allow = index != 3; };
    combo->SetItemIndex(3);
    EXPECT_EQ(combo->ItemIndex(), 1);
    Ui().PickItem(combo, "3");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_FALSE(combo->DroppedDown());
    Ui().PickItem(combo, "4");
    EXPECT_EQ(combo->ItemIndex(), 4);
}

// Clear empties the items, the choice and the text. ReadOnly follows the style: true for the list
// style, false for the editable one.
TEST_F(ComboBoxTest, ClearEmptiesTextItemsAndChoice) {
    TTeComboBox* combo = Combo({"a", "b"});
    combo->SetItemIndex(1);
    combo->Clear();
    EXPECT_EQ(combo->Count(), 0);
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->GetText(), "");
    combo->Items()->Add("x");
    combo->SetComboStyle(kcsDropDownList);
    EXPECT_TRUE(combo->ReadOnly());
    combo->SetComboStyle(kcsDropDown);
    EXPECT_FALSE(combo->ReadOnly());
}

// Deleting an item above the chosen one keeps the same item chosen.
TEST_F(ComboBoxTest, DeletingAnItemKeepsTheChosenOne) {
    // "d" at index 3 is chosen. Deleting "b" above it shifts it to 2. Deleting "d" itself leaves
    // index 2, now "c". Deleting "e" below keeps 3.
    struct Case {
        int deleted, index;
        const char* text;
    };
    const Case cases[] = {{1, 2, "d"}, {3, 2, "c"}, {4, 3, "d"}};
    for (TTeComboStyle style : {kcsDropDown, kcsDropDownList})
        for (const Case& c : cases) {
            TTeComboBox* combo = Combo({"a", "b", "c", "d", "e"}, style);
            combo->SetItemIndex(3);
            combo->Items()->Delete(c.deleted);
            EXPECT_EQ(combo->ItemIndex(), c.index) << style << " deleting " << c.deleted;
            EXPECT_EQ(combo->GetText(), c.text) << style << " deleting " << c.deleted;
            delete combo;
        }
    // No choice stays none, though the list last showed its first row.
    TTeComboBox* combo = Combo({"a", "b", "c"});
    combo->DropDown();
    Ui().RunUntilIdle();
    combo->AfterDropDown();
    combo->Items()->Delete(2);
    EXPECT_EQ(combo->ItemIndex(), -1);
}

// The button is asked for normal, hot while the pointer is over it, and disabled when the combo
// is. At design time it stays normal under the pointer.
TEST_F(ComboBoxTest, TheButtonIsDrawnInTheStateOfTheMouse) {
    auto* theme = new TEditRecordingTheme();
    ChangeTheme(theme);
    TTeComboBox* combo = Numbers(3);
    // Clears the theme's calls, repaints at once and returns the last EditDrawButton state, or -1
    // when the button was not drawn.
    auto lastButton = [&] {
        theme->Calls.clear();
        combo->InvalidateNow();
        Ui().RunUntilIdle();
        const auto calls = theme->CallsOf("EditDrawButton");
        return calls.empty() ? -1 : calls.back().state;
    };
    EXPECT_EQ(lastButton(), kebdsNormal);
    const TRect b = combo->GetButtonRect();
    // Three pixels inside the button's top-left corner is over the button.
    MoveTo(combo, TPoint{b.left + 3, b.top + 3});
    EXPECT_EQ(lastButton(), kebdsHot);
    MoveTo(combo, TPoint{5, 5});
    EXPECT_EQ(lastButton(), kebdsNormal);
    combo->SetEnabled(false);
    EXPECT_EQ(lastButton(), kebdsDisabled);
    // At design time the button does not follow the mouse.
    combo->SetEnabled(true);
    combo->SetDesigning(true);
    MoveTo(combo, TPoint{b.left + 3, b.top + 3});
    EXPECT_FALSE(combo->ButtonHot());
    EXPECT_EQ(lastButton(), kebdsNormal);
}

// The button is no part of the client: the hit test answers 8 there, so
// the pointer over it is the arrow whatever the style, while the text of an
// editable combo keeps the I-beam.
TEST_F(ComboBoxTest, TheButtonAreaIsNonClientAndShowsTheArrow) {
    // The button area answers the hit test with 8 and the text area with HTCLIENT. The pointer
    // shape and ButtonHot follow each move between the two.
    for (TTeComboStyle style : {kcsDropDown, kcsDropDownList}) {
        SCOPED_TRACE(style == kcsDropDown ? "drop-down" : "drop-down list");
        TTeComboBox* combo = Combo({"one", "two"}, style);
        const TRect b = combo->GetButtonRect();
        const TRect e = combo->GetEditRect();
        const TPoint button{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
        const TPoint text{(e.left + e.right) / 2, (e.top + e.bottom) / 2};
        // WM_NCHITTEST takes screen coordinates, so the client point is converted first.
        const auto hit = [&](TPoint p) {
            return combo->Perform(WM_NCHITTEST, 0, PointToLParam(combo->ClientToScreen(p)));
        };
        EXPECT_EQ(hit(button), 8);
        EXPECT_EQ(hit(text), HTCLIENT);
        const struct {
            TPoint at;
            int shape;
            bool hot;
        } moves[] = {{text, style == kcsDropDown ? IDC_IBEAM : IDC_ARROW, false},
                     {button, IDC_ARROW, true},
                     {text, style == kcsDropDown ? IDC_IBEAM : IDC_ARROW, false},
                     {button, IDC_ARROW, true}};
        for (const auto& m : moves) {
            // The pointer first goes one pixel right and then onto the point, so each step is a
            // real move.
            MoveTo(combo, TPoint{m.at.x + 1, m.at.y});
            MoveTo(combo, m.at);
            EXPECT_EQ(Ui().Backend().CursorShape(), m.shape) << m.at.x;
            EXPECT_EQ(combo->ButtonHot(), m.hot) << m.at.x;
        }
        MoveTo(Form(), TPoint{300, 250});
        EXPECT_FALSE(combo->ButtonHot()) << "the pointer left the combo";
        delete combo;
    }
}

// Without a theme the button is the system's combo-box arrow, pushed while
// the list is open; a disabled combo's button looks like an enabled one's.
TEST_F(ComboBoxTest, TheClassicButtonIsTheComboArrowPushedOnlyWhileOpen) {
    // Draws the system combo-box arrow into a bitmap the size of the button, with the given push
    // state, and reads back its pixels masked to 24 bits.
    const auto reference = [](const TRect& b, unsigned state) {
        TteBitmap drawn;
        drawn.SetSize(b.Width(), b.Height());
        TRect r{0, 0, b.Width(), b.Height()};
        DrawFrameControl(drawn.DC(), &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | state);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) pixels.push_back(drawn.GetPixel(x, y) & 0xFFFFFF);
        return pixels;
    };
    const struct {
        const char* what;
        bool enabled, open;
        unsigned state;
    } cases[] = {
        {"enabled", true, false, 0}, {"open", true, true, DFCS_PUSHED}, {"disabled", false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTeComboBox* combo = Combo({"one", "two"});
        combo->SetEnabled(c.enabled);
        if (c.open) ClickButton(combo);
        Ui().RunUntilIdle();
        ASSERT_EQ(combo->DroppedDown(), c.open);
        const TRect b = combo->GetButtonRect();
        const auto shown = Ui().Backend().ScreenPixels();
        std::vector<uint32_t> pixels;
        // Each button pixel is mapped to the screen and read from what the backend shows.
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) {
                const TPoint p = combo->ClientToScreen(TPoint{x, y});
                pixels.push_back(shown->Pixel(p.x, p.y) & 0xFFFFFF);
            }
        EXPECT_EQ(pixels, reference(b, c.state));
        combo->AfterDropDown();
        delete combo;
    }
}

// The colour and font lists keep their 18-pixel rows even after SetItemHeight(22), and fill
// themselves with every colour name or installed font family. The owner-drawn and standard styles
// take the 22 and keep the two given items.
TEST_F(ComboBoxTest, FontAndColourListsKeepTheirRowHeightOthersTakeTheCombos) {
    int colours = 0;
    // Counts the colour names one by one, so the expected item count matches the list.
    GetColorValues([&](const String&) { ++colours; });
    struct Case {
        TTeListBoxStyle style;
        int height;
        int count;  // -1: the items the combo was given
    };
    const Case cases[] = {
        {lbsColorNames, 18, colours},
        {lbsColors, 18, colours},
        {lbsFonts, 18, static_cast<int>(InstalledFontFamilies().size())},
        {lbsOwnerDrawFixed, 22, -1},
        {lbsStandard, 22, -1},
    };
    for (const Case& c : cases) {
        TTeComboBox* combo = Combo({"one", "two"}, kcsDropDownList);
        combo->SetItemHeight(22);
        combo->SetListStyle(c.style);
        EXPECT_EQ(combo->ListStyle(), c.style);
        EXPECT_EQ(combo->ItemHeight(), c.height) << c.style;
        EXPECT_EQ(combo->Count(), c.count < 0 ? 2 : c.count) << c.style;
        combo->DropDown();
        Ui().RunUntilIdle();
        EXPECT_EQ(combo->ListBox()->ItemHeight(), c.height)
            << "the open list keeps the rows, style " << c.style;
        combo->AfterDropDown();
        delete combo;
    }
}

// ColorValue is 0 with no item chosen and follows the chosen colour name. FontValue names the
// chosen font without changing the choice.
TEST_F(ComboBoxTest, ColourAndFontValuesFollowTheChosenItem) {
    TTeComboBox* combo = Combo({}, kcsDropDownList);
    combo->SetListStyle(lbsColors);
    combo->SetItemIndex(-1);
    EXPECT_EQ(combo->ColorValue(), TColor{0});
    combo->SetItemIndex(combo->Items()->IndexOf("clRed"));
    EXPECT_EQ(combo->ColorValue(), clRed);

    TTeComboBox* fonts = Combo({"Alpha", "Beta", "Gamma", "Beta"}, kcsDropDownList);
    fonts->SetItemIndex(3);
    EXPECT_EQ(fonts->FontValue()->Name(), "Beta");
    EXPECT_EQ(fonts->ItemIndex(), 3) << "reading the font chooses nothing";
    struct Case {
        const char* name;
        int expected;
    };
    // SetFontValue chooses the first item with the name, ignoring case, so "Beta" and "beta" give
    // 1. An unknown name leaves the item where it was, here 1.
    const Case cases[] = {{"Gamma", 2}, {"Beta", 1}, {"beta", 1}, {"Nowhere", 1}};
    for (const Case& c : cases) {
        TFont font;
        font.SetName(c.name);
        fonts->SetFontValue(&font);
        EXPECT_EQ(fonts->ItemIndex(), c.expected) << c.name;
    }
    // An item that names no colour makes ColorValue throw EConvertError.
    fonts->Items()->Add("not a colour");
    fonts->SetItemIndex(4);
    EXPECT_THROW(fonts->ColorValue(), EConvertError);
}

// The button is as wide as it is high and sits at the chosen side, and the edit rect starts or
// ends within 2 pixels of it. A click on the text does not open the list; a click on the button
// does.
TEST_F(ComboBoxTest, TheButtonSitsOnTheChosenSideAndOpensTheList) {
    for (TTeComboButtonAlign align : {cbaLeft, cbaRight}) {
        TTeComboBox* combo = Combo({"one", "two"});
        combo->SetButtonAlign(align);
        Ui().RunUntilIdle();
        const TRect button = combo->GetButtonRect();
        const TRect edit = combo->GetEditRect();
        EXPECT_EQ(button.Width(), combo->GetButtonHeight());
        if (align == cbaLeft) {
            EXPECT_LT(button.left, 5);
            EXPECT_GE(edit.left, button.right - 2) << "the text starts after the button";
        } else {
            EXPECT_GT(button.right, combo->Width() - 5);
            EXPECT_LE(edit.right, button.left + 2);
        }
        Ui().ClickAt(combo, TPoint{(edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2});
        EXPECT_FALSE(combo->DroppedDown()) << "the text part does not open, align " << align;
        ClickButton(combo);
        EXPECT_TRUE(combo->DroppedDown()) << align;
        combo->AfterDropDown();
        delete combo;
    }
}

// A click on the button opens the list, and the combo stays as it was: the
// button answers the hit test as a window's minimize button does, and the
// system's handling of the press would minimize the combo on the release.
// A second click on the spot, a double click, does the same.
TEST_F(ComboBoxTest, AClickOnTheButtonOpensTheListAndLeavesTheComboShown) {
    // Each style gets two clicks on the button, the second soon enough to be a double click. Each
    // must open the list and, after Escape, leave the combo shown at its old bounds.
    for (TTeComboStyle style : {kcsDropDown, kcsDropDownList}) {
        SCOPED_TRACE(style == kcsDropDown ? "drop-down" : "drop-down list");
        TTeComboBox* combo = Combo({"one", "two"}, style);
        const TRect bounds = combo->BoundsRect();
        for (const char* click : {"first click", "second click"}) {
            SCOPED_TRACE(click);
            ClickButton(combo);
            EXPECT_TRUE(combo->DroppedDown());
            Ui().PressKey(VK_ESCAPE);
            EXPECT_FALSE(combo->DroppedDown());
            EXPECT_FALSE(IsIconic(combo->Handle()));
            EXPECT_TRUE(IsWindowVisible(combo->Handle()));
            EXPECT_EQ(combo->BoundsRect(), bounds);
        }
        delete combo;
        // The clock is moved past the double-click time, so the next style's first click is not
        // paired with this one.
        Ui().AdvanceClock(GetDoubleClickTime() + 10);
    }
}

// What the owner is asked to draw, row by row.
struct TOwnerCall {
    // Index of the row drawn, its rect and the state passed to the owner.
    int index;
    TRect rect;
    TOwnerDrawState state;
};

TEST_F(ComboBoxTest, AListStyleFaceHandsItsItemToTheOwnerAcrossTheWholeHeight) {
    // The colours are converted to pixel form and masked to 24 bits, so they compare with ShownAt.
    const uint32_t highlight = ColorRefToPixel(ColorToColorRef(clHighlight)) & 0xFFFFFF;
    const uint32_t owners = ColorRefToPixel(ColorToColorRef(clLime)) & 0xFFFFFF;
    struct Case {
        TTeComboStyle style;
        TTeListBoxStyle list;
        bool focused;
        bool defaultDrawing;
        bool ownerDrawsFace;
    };
    // The owner draws the face only for the list style with an owner-drawn list. The standard list
    // and the editable style draw it themselves.
    const Case cases[] = {
        {kcsDropDownList, lbsOwnerDrawFixed, true, true, true},
        {kcsDropDownList, lbsOwnerDrawVariable, false, true, true},
        {kcsDropDownList, lbsOwnerDrawFixed, true, false, true},
        {kcsDropDownList, lbsStandard, true, true, false},
        {kcsDropDown, lbsOwnerDrawFixed, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "style " << int(c.style) << ", list " << int(c.list) << (c.focused ? ", focused" : "")
                     << ", default drawing " << c.defaultDrawing);
        TTeComboBox* combo = Combo({"alpha", "beta", "gamma"}, c.style);
        // A height of its own, taller than the text line or one row.
        combo->SetAutoSize(false);
        combo->SetHeight(30);
        combo->SetListStyle(c.list);
        combo->SetDefaultDrawing(c.defaultDrawing);
        combo->SetItemIndex(1);
        std::vector<TOwnerCall> calls;
        combo->SetOnDrawItem([&](TTeListBox*, TCanvas& canvas, int index, TRect rect, TOwnerDrawState state) {
            calls.push_back({index, rect, state});
            FillRect(canvas, rect, clLime);
        });
        if (c.focused) combo->SetFocus();
        Ui().RunUntilIdle();
        // Calls from the setup are dropped, so only the forced repaint is counted.
        calls.clear();
        combo->InvalidateNow();
        Ui().RunUntilIdle();

        const TRect edit = combo->GetEditRect();
        int height = 0, width = 0;
        ASSERT_TRUE(combo->CanAutoSize(width, height));
        if (!c.ownerDrawsFace) {
            EXPECT_TRUE(calls.empty()) << "the face's text is the edit's or the list's own";
            EXPECT_LT(edit.bottom, combo->Height() - edit.top) << "the text line only";
            delete combo;
            continue;
        }
        // The owner's face item fills the height with equal margins: the edit's bottom is the
        // height minus its top.
        EXPECT_EQ(edit.bottom, combo->Height() - edit.top) << "the owner's item takes the whole height";
        // Auto size fits one owner row: ItemHeight plus the top margin above and below.
        EXPECT_EQ(height, combo->ItemHeight() + 2 * edit.top) << "auto size fits one owner-drawn row";
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].index, 1);
        EXPECT_EQ(calls[0].rect, (TRect{edit.left + 2, edit.top, edit.right, edit.bottom}))
            << "the face's item is not grown, and its text starts two pixels in";
        // odSelected is set exactly when the combo has the focus.
        EXPECT_EQ(calls[0].state.Contains(odSelected), c.focused) << "chosen exactly while focused";
        EXPECT_FALSE(calls[0].state.Contains(odFocused)) << "the face has no focused row";
        EXPECT_FALSE(calls[0].state.Contains(odHotLight));
        EXPECT_EQ(ShownAt(combo, edit.left + 3, edit.top + 1), owners);
        // The two pixels before the text: the default background when asked
        // for, and no focus rectangle over it, which the owner would draw.
        for (int y = edit.top; y < edit.bottom; ++y) {
            const uint32_t px = ShownAt(combo, edit.left, y);
            if (c.defaultDrawing && c.focused)
                EXPECT_EQ(px, highlight) << "row " << y;
            else
                EXPECT_NE(px, highlight) << "row " << y;
        }
        delete combo;
    }
}

// An owner-drawn variable list measures row i as 12 + 4 * i pixels, so rows 0 to 3 are 12, 16, 20
// and 24 high, each below the last. The chosen row 1 is selected and focused, and a hovered row
// other than the chosen one is hot.
TEST_F(ComboBoxTest, TheOpenListAsksTheOwnerForEachRowWithItsHeightAndState) {
    TTeComboBox* combo = Combo({"a", "b", "c", "d"}, kcsDropDownList);
    combo->SetListStyle(lbsOwnerDrawVariable);
    combo->SetItemIndex(1);
    std::vector<TOwnerCall> calls;
    std::vector<String> measuredIn;
    combo->SetOnMeasureItem([&](TTeListBox*, TCanvas& canvas, int index, int& height) {
        measuredIn.push_back(canvas.Font()->Name());
        height = 12 + 4 * index;
    });
    combo->SetOnDrawItem([&](TTeListBox*, TCanvas&, int index, TRect rect, TOwnerDrawState state) {
        calls.push_back({index, rect, state});
    });
    combo->DropDown();
    Ui().RunUntilIdle();
    TTeListBox* list = combo->ListBox();
    ASSERT_TRUE(combo->DroppedDown());
    // Repaints the open list at once. It then keeps the last call for each row index, sorted by
    // index, so the loop walks the rows in order.
    auto lastPaint = [&] {
        calls.clear();
        list->InvalidateNow();
        Ui().RunUntilIdle();
        std::map<int, TOwnerCall> rows;
        for (const TOwnerCall& c : calls) rows.insert_or_assign(c.index, c);
        return rows;
    };
    std::map<int, TOwnerCall> rows = lastPaint();
    ASSERT_FALSE(rows.empty());
    int top = rows.begin()->second.rect.top;
    for (const auto& [index, call] : rows) {
        // Row heights follow the measured 12 + 4 * index, and each row starts at the previous
        // row's bottom.
        EXPECT_EQ(call.rect.Height(), 12 + 4 * index) << "row " << index << " is as high as measured";
        EXPECT_EQ(call.rect.top, top) << "row " << index << " follows the one above";
        top = call.rect.bottom;
        EXPECT_EQ(call.state.Contains(odSelected), index == 1) << index;
        EXPECT_EQ(call.state.Contains(odFocused), index == 1) << "the open list has the focus";
        EXPECT_FALSE(call.state.Contains(odHotLight)) << index;
    }
    ASSERT_FALSE(measuredIn.empty());
    // The last measure must have run with the list's font set on the canvas.
    EXPECT_EQ(measuredIn.back(), list->Font()->Name()) << "measured in the list's font";

    // The row under the pointer is hot unless it is the chosen one.
    const TRect third = list->GetItemRect(2);
    // Five pixels in and three down from the third row's corner puts the pointer on row 2.
    MoveTo(list, TPoint{third.left + 5, third.top + 3});
    rows = lastPaint();
    ASSERT_TRUE(rows.count(2));
    EXPECT_TRUE(rows[2].state.Contains(odHotLight));
    EXPECT_FALSE(rows[2].state.Contains(odSelected));
    EXPECT_FALSE(rows[1].state.Contains(odHotLight));
    Ui().PressKey(VK_ESCAPE);
    EXPECT_FALSE(combo->DroppedDown());
}

}  // namespace
}  // namespace tarvel::testing
