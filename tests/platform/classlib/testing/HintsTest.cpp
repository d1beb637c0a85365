// Hints: the control's Hint, or what it answers for the point, shows after
// the hint pause, below the pointer, and goes on a click, a key, or a move
// to another control.

#include <gtest/gtest.h>

#include <vector>

#include "platform/classlib/Application.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/HintWindow.h"
#include "platform/classlib/StdCtrls.h"
#include "platform/classlib/testing/UiDriver.h"

namespace tarvel {
namespace {

// Three buttons 80 wide at left 10, 100 and 190 along one row; plain's Hint is empty. The form is
// shown and idle before each test so the pointer can start hints at once.
class HintsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = new TForm(Application);
        form->SetName("Main");
        form->SetBounds(50, 50, 300, 200);
        first = Add("First", 10, "Saves the record");
        second = Add("Second", 100, "Clears the list");
        plain = Add("Plain", 190, "");
        form->Show();
        ui.RunUntilIdle();
    }
    // Puts back the Application settings tests change, since Application outlives each test.
    void TearDown() override {
        Application->ShowHint = true;
        Application->HintPause = pause;
        Application->OnShowHint = nullptr;
        Application->SetHintWindowClass(nullptr);
    }
    // Setting ShowHint on the button itself takes it off ParentShowHint, since the form shows no
    // hints.
    TButton* Add(const char* name, int left, const char* hint) {
        auto* b = new TButton(form);
        b->SetName(name);
        b->SetParent(form);
        b->SetBounds(left, 10, 80, 25);
        b->SetHint(hint);
        b->SetShowHint(true);
        return b;
    }
    // The hint on screen, or "" when none shows; a window shown without a
    // text is told apart from none.
    static String Shown() {
        THintWindow* w = Application->HintWindow();
        // No window yet, no handle or a hidden window all count as no hint.
        if (!w || !w->HandleAllocated() || !IsWindowVisible(w->Handle())) return String();
        return w->Caption().empty() ? String("(an empty hint window)") : w->Caption();
    }

    TUiDriver ui;
    TForm* form = nullptr;
    TButton *first = nullptr, *second = nullptr, *plain = nullptr;
    // Read when the fixture is built, before any test changes HintPause, so TearDown can put it
    // back.
    const int pause = Application->HintPause;
};

TEST_F(HintsTest, TheHintShowsAfterThePauseBelowThePointerAndGoesOnAClick) {
    Application->HintPause = 500;
    ui.MoveMouseTo(first, {10, 10});
    // 450 ms is still below the 500 ms pause; the next 100 ms makes 550 and passes it.
    ui.AdvanceClock(450);
    EXPECT_EQ(Shown(), "") << "not before the pause";
    ui.AdvanceClock(100);
    ASSERT_EQ(Shown(), "Saves the record");
    const TRect r = WindowRect(Application->HintWindow()->Handle());
    const TPoint pointer = first->ClientToScreen({10, 10});
    // The hint opens below the pointer and starts no further right than one pixel past it.
    EXPECT_GT(r.top, pointer.y);
    EXPECT_LE(r.left, pointer.x + 1);
    EXPECT_EQ(GetActiveWindow(), form->Handle()) << "the hint takes neither activation nor focus";
    EXPECT_FALSE(Application->HintWindow()->Focused());

    ui.Click(first);
    EXPECT_EQ(Shown(), "");
    ui.AdvanceClock(1000);
    // A click ends hinting for the control under the pointer until the pointer moves to another.
    EXPECT_EQ(Shown(), "") << "after a click, not again over the same control";
    EXPECT_TRUE(ui.Problems().empty());
}

TEST_F(HintsTest, MovingToAnotherControlHidesTheHintAndTheNextComesSooner) {
    Application->HintPause = 500;
    ui.MoveMouseTo(first, {10, 10});
    ui.AdvanceClock(600);
    ASSERT_EQ(Shown(), "Saves the record");
    ui.MoveMouseTo(second, {10, 10});
    EXPECT_EQ(Shown(), "");
    // Moving from a shown hint straight to another control waits only HintShortPause, not the full
    // pause.
    ui.AdvanceClock(Application->HintShortPause + 20);
    EXPECT_EQ(Shown(), "Clears the list");
    ui.MoveMouseTo(plain, {10, 10});
    EXPECT_EQ(Shown(), "");
    ui.AdvanceClock(1000);
    // An empty Hint shows no window at all, not an empty one.
    EXPECT_EQ(Shown(), "") << "a control without a hint shows none";
    ui.MoveMouseTo(first, {10, 10});
    ui.AdvanceClock(600);
    EXPECT_EQ(Shown(), "Saves the record");
    // A hint left alone goes after HintHidePause.
    ui.AdvanceClock(Application->HintHidePause + 20);
    EXPECT_EQ(Shown(), "") << "the hint goes after the hide pause";
}

TEST_F(HintsTest, NoHintWhenTheControlOrTheApplicationHasShowHintOff) {
    Application->HintPause = 100;
    // The control's own ShowHint off stops its hint; the application's ShowHint off then stops
    // every hint, including second's.
    first->SetShowHint(false);
    ui.MoveMouseTo(first, {10, 10});
    ui.AdvanceClock(300);
    EXPECT_EQ(Shown(), "");
    Application->ShowHint = false;
    ui.MoveMouseTo(second, {10, 10});
    ui.AdvanceClock(300);
    EXPECT_EQ(Shown(), "");
}

// Controls take their parent's ShowHint until they are given their own.
TEST_F(HintsTest, ShowHintFollowsTheParentUntilSetOnItsOwn) {
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 60, 200, 80);
    auto* inner = new TButton(form);
    inner->SetName("Inner");
    inner->SetHint("Reads the module");
    inner->SetParent(panel);
    inner->SetBounds(10, 10, 80, 25);
    EXPECT_TRUE(inner->ParentShowHint());
    // Inner follows panel, which follows the form, which shows no hints, so it starts as false.
    EXPECT_FALSE(inner->ShowHint());  // the form shows none
    panel->SetShowHint(true);
    EXPECT_TRUE(inner->ShowHint());
    EXPECT_FALSE(panel->ParentShowHint());
    ui.RunUntilIdle();
    ui.MoveMouseTo(inner, {10, 10});
    ui.AdvanceClock(Application->HintPause + 100);
    EXPECT_EQ(Shown(), "Reads the module");

    // Setting its own value cuts inner from the parent, so panel toggling off and on leaves it
    // false.
    inner->SetShowHint(false);
    EXPECT_FALSE(inner->ParentShowHint());
    panel->SetShowHint(false);
    panel->SetShowHint(true);
    EXPECT_FALSE(inner->ShowHint()) << "its own setting stays";
    // Following the parent again takes panel's current true at once.
    inner->SetParentShowHint(true);
    EXPECT_TRUE(inner->ShowHint());
    // A control put on a parent takes the parent's at once.
    auto* later = new TButton(form);
    later->SetParent(panel);
    EXPECT_TRUE(later->ShowHint());
}

// Before a hint shows, its control is asked (CM_HINTSHOW with the hint's
// info, CursorPos on the screen): it may give the text for the point, also
// without a Hint of its own, or refuse the hint (a nonzero answer), in which
// case OnShowHint is not asked either.
TEST_F(HintsTest, TheControlMayGiveOrRefuseTheHintForThePointBeforeItShows) {
    Application->HintPause = 100;
    std::vector<String> asked;
    Application->OnShowHint = [&](String& text, bool&, THintInfo&) { asked.push_back(text); };
    bool refuse = false;
    auto inherited = plain->WindowProc;
    // Answers CM_HINTSHOW itself and returns without the inherited procedure; a nonzero Result
    // refuses, otherwise the left 40 pixels of plain get their own text.
    plain->WindowProc = [&, inherited](TMessage& m) {
        if (m.Msg == CM_HINTSHOW) {
            auto* info = reinterpret_cast<THintInfo*>(m.LParam);
            if (refuse)
                m.Result = 1;
            else if (info->HintControl == plain && plain->ScreenToClient(info->CursorPos).x < 40)
                info->HintStr = "Left half";
            return;
        }
        inherited(m);
    };
    struct Case {
        TPoint at;
        bool refuse;
        const char* shown;
        std::vector<String> asked;
    };
    // At x 10 the control gives "Left half"; at x 60 it gives nothing, so OnShowHint sees plain's
    // own empty Hint and no window shows; refused, OnShowHint is not asked at all.
    const Case cases[] = {
        {{10, 10}, false, "Left half", {"Left half"}},
        {{60, 10}, false, "", {""}},  // its own Hint, which is empty
        {{10, 10}, true, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x);
        asked.clear();
        refuse = c.refuse;
        // Moving out to the form first makes every case start a fresh hint over plain.
        ui.MoveMouseTo(form, {150, 150});
        ui.MoveMouseTo(plain, c.at);
        ui.AdvanceClock(200);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(asked, c.asked);
    }
    plain->WindowProc = inherited;
}

// A hint window that tells what it was handed.
class TRecordingHintWindow : public THintWindow {
    TARVEL_CLASS(TRecordingHintWindow, THintWindow)

public:
    using THintWindow::THintWindow;
    // Records the width limit and data it is handed, then measures as usual.
    TRect CalcHintRect(int maxWidth, const String& hint, TObject* data) override {
        calcData = data;
        calcWidth = maxWidth;
        return THintWindow::CalcHintRect(maxWidth, hint, data);
    }
    // Records the data handed for showing, then shows as usual.
    void ActivateHintData(const TRect& r, const String& hint, TObject* data) override {
        shownData = data;
        THintWindow::ActivateHintData(r, hint, data);
    }
    TObject* calcData = nullptr;
    TObject* shownData = nullptr;
    int calcWidth = 0;
};

TEST_F(HintsTest, OnShowHintSeesEveryHintAndShowsItAsItLeavesIt) {
    Application->HintPause = 100;
    // Every hint window the Application creates from here on is a recording one.
    Application->SetHintWindowClass([](TComponent* owner) { return new TRecordingHintWindow(owner); });
    TObject marker;
    std::vector<String> asked;
    TControl* askedFor = nullptr;
    TPoint cursor;
    // Refuses second's hint; for any other it changes the text, position, width limit, colour and
    // data, which the window must then use as left.
    Application->OnShowHint = [&](String& text, bool& canShow, THintInfo& info) {
        asked.push_back(text);
        askedFor = info.HintControl;
        cursor = info.CursorPos;
        if (text == "Clears the list") {
            canShow = false;
            return;
        }
        text = "Saves the record to the database";
        info.HintPos = TPoint{20, 30};
        info.HintMaxWidth = 120;
        info.HintColor = clYellow;
        info.HintData = &marker;
    };
    ui.MoveMouseTo(first, {10, 10});
    ui.AdvanceClock(150);
    ASSERT_EQ(asked, (std::vector<String>{"Saves the record"}));
    EXPECT_EQ(askedFor, first);
    EXPECT_EQ(cursor, first->ClientToScreen({10, 10}));
    EXPECT_EQ(Shown(), "Saves the record to the database");
    auto* window = dynamic_cast<TRecordingHintWindow*>(Application->HintWindow());
    ASSERT_NE(window, nullptr);
    const TRect at = WindowRect(window->Handle());
    // HintPos is taken as the window's top-left corner on the screen.
    EXPECT_EQ((TPoint{at.left, at.top}), (TPoint{20, 30}));
    EXPECT_EQ(window->calcWidth, 120);
    EXPECT_EQ(window->calcData, &marker);
    EXPECT_EQ(window->shownData, &marker);
    EXPECT_EQ(window->Color(), clYellow);

    // Refused: nothing shows, and nothing more over the same control.
    ui.MoveMouseTo(second, {10, 10});
    // Refused once, the control is not asked again however long the pointer rests, so asked stays
    // at two.
    ui.AdvanceClock(150);
    EXPECT_EQ(asked.back(), "Clears the list");
    EXPECT_EQ(Shown(), "");
    ui.AdvanceClock(1000);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Shown(), "");
}

}  // namespace
}  // namespace tarvel
