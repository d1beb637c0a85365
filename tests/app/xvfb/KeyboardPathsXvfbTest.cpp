// The keyboard's usual paths on the main window, typed through the X
// server: Tab walks the stops and each shows that it has the focus, the tab
// strip among them, whose arrows turn the pages; Ctrl+Tab, Ctrl+Shift+Tab,
// Ctrl+PgDn and Ctrl+PgUp turn them from anywhere in the window.

#include <sstream>

#include "skin/controls/te_controls_edit.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

class KeyboardOnX11 : public ToolOnX11 {
protected:
    static TWinControl* FocusedControl() { return FindControl(GetFocus()); }
    // Tab pressed until `control` has the focus; false after a whole round.
    bool TabTo(TWinControl* control) {
        for (int i = 0; i < 40 && !control->Focused(); ++i) {
            if (!Key("Tab")) return false;
            Await([&] { return FocusedControl() != nullptr; });
        }
        return control->Focused();
    }
    // The face blanked where the child of `control` lies that holds
    // `elsewhere` (the page whose own control took the focus).
    static std::vector<uint32_t> Mask(std::vector<uint32_t> face, TWinControl* control,
                                      TWinControl* elsewhere) {
        TControl* child = elsewhere;
        while (child && child->Parent() != control) child = child->Parent();
        if (!child || face.empty()) return face;
        const int w = control->ClientWidth();
        const TRect r = child->BoundsRect();
        for (int y = std::max(0, r.top); y < std::min(control->ClientHeight(), r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(w, r.right); ++x) face[y * w + x] = 0;
        return face;
    }
    // The control's face as the screen shows it, the pointer and the caret
    // kept out of it.
    std::vector<uint32_t> Face(TWinControl* control, TWinControl* elsewhere) {
        Calm(MainForm->Handle());
        return Mask(PixelsOf(control), control, elsewhere);
    }
    void WalkEveryPage(std::ostringstream& unseen);
};

// One round of Tab on every page, from its tab in the strip: the stops that
// show no sign of the focus are named in `unseen`.
void KeyboardOnX11::WalkEveryPage(std::ostringstream& unseen) {
    TTePageControl* pages = MainForm->PC_All;
    for (int tab = 0; tab < pages->GetTabCount(); ++tab) {
        pages->SetTabIndex(tab);
        pages->SetActivePage(pages->GetPage(pages->GetPageIndexFromTabIndex(tab)));
        pages->SetFocus();
        ASSERT_TRUE(Await([&] { return pages->Focused(); }));
        std::vector<TWinControl*> stops;
        for (TWinControl* stop = FocusedControl(); stop && stops.size() < 80;) {
            if (std::find(stops.begin(), stops.end(), stop) != stops.end()) break;
            stops.push_back(stop);
            Settle(MainForm->Handle(), 100);
            // An empty edit shows that it has the keyboard by its caret alone.
            TPoint caret;
            const bool edit = dynamic_cast<TTeEdit*>(stop) && GetCaretPos(caret);
            const std::vector<uint32_t> focused = Face(stop, nullptr);
            ASSERT_TRUE(Key("Tab"));
            ASSERT_TRUE(Await([&] { return FocusedControl() != stop; })) << stop->Name() << " kept the focus";
            TWinControl* next = FocusedControl();
            const std::vector<uint32_t> before = Mask(focused, stop, next);
            if (!edit && !Await([&] { return Face(stop, next) != before; }, 5000))
                unseen << " " << pages->GetActivePage()->Name() << ":" << stop->Name();
            stop = next;
        }
        EXPECT_GE(stops.size(), 3u) << "tab " << tab;
    }
}

TEST_F(KeyboardOnX11, TabReachesTheTabStripWhichShowsItAndItsArrowsTurnThePages) {
    StartTool();
    TTePageControl* pages = MainForm->PC_All;
    ASSERT_TRUE(TabTo(pages)) << "Tab never reached the tab strip";
    const int first = pages->TabIndex();
    ASSERT_GT(pages->GetTabCount(), first + 1);
    const TRect tab = pages->TabRect(first);
    const auto selected = [&] { return PixelsOf(pages, tab); };
    Calm(MainForm->Handle());
    Settle(MainForm->Handle());
    const std::vector<uint32_t> focused = selected();
    EXPECT_TRUE(Save(MainForm, "keyboard-tab-strip-focused.png"));

    ASSERT_TRUE(Key("Right"));
    ASSERT_TRUE(Await([&] { return pages->TabIndex() == first + 1; })) << "Right did not turn the page";
    EXPECT_EQ(pages->GetActivePage(), pages->GetPage(pages->GetPageIndexFromTabIndex(first + 1)));
    EXPECT_TRUE(pages->Focused());
    ASSERT_TRUE(Key("Left"));
    ASSERT_TRUE(Await([&] { return pages->TabIndex() == first; })) << "Left did not turn the page back";

    // The same tab without the focus looks otherwise.
    ASSERT_TRUE(Key("Tab"));
    ASSERT_TRUE(Await([&] { return !pages->Focused(); }));
    EXPECT_TRUE(Await([&] { return selected() != focused; }, 5000)) << "the strip showed no focus";
}

// One round of Tab from the Module Address box: every stop it lands on
// looks otherwise while it has the focus than once the focus has moved on.
TEST_F(KeyboardOnX11, EveryStopShowsThatItHasTheFocus) {
    StartTool();
    MainForm->CB_ModuleAddr->SetFocus();
    ASSERT_TRUE(Await([] { return MainForm->CB_ModuleAddr->Focused(); }));
    std::ostringstream unseen;
    std::vector<TWinControl*> stops;
    for (TWinControl* stop = FocusedControl(); stop && stops.size() < 40;) {
        if (std::find(stops.begin(), stops.end(), stop) != stops.end()) break;
        stops.push_back(stop);
        Settle(MainForm->Handle(), 100);
        const std::vector<uint32_t> focused = Face(stop, nullptr);
        ASSERT_TRUE(Key("Tab"));
        ASSERT_TRUE(Await([&] { return FocusedControl() != stop; })) << stop->Name() << " kept the focus";
        TWinControl* next = FocusedControl();
        const std::vector<uint32_t> before = Mask(focused, stop, next);
        if (!Await([&] { return Face(stop, next) != before; }, 5000)) unseen << " " << stop->Name();
        stop = next;
    }
    EXPECT_GE(stops.size(), 3u);
    EXPECT_TRUE(unseen.str().empty()) << "stops that show no focus:" << unseen.str();
}

// The same round on every page, from its tab in the strip.
TEST_F(KeyboardOnX11, EveryStopOfEveryPageShowsThatItHasTheFocus) {
    StartTool();
    std::ostringstream unseen;
    ASSERT_NO_FATAL_FAILURE(WalkEveryPage(unseen));
    EXPECT_TRUE(unseen.str().empty()) << "stops that show no focus:" << unseen.str();
}

TEST_F(KeyboardOnX11, EveryStopOfEveryParallelPageShowsThatItHasTheFocus) {
    StartTool();
    ASSERT_NO_FATAL_FAILURE(OpenInParallelMode());
    std::ostringstream unseen;
    ASSERT_NO_FATAL_FAILURE(WalkEveryPage(unseen));
    EXPECT_TRUE(unseen.str().empty()) << "stops that show no focus:" << unseen.str();
}

TEST_F(KeyboardOnX11, CtrlTabAndCtrlPageKeysTurnThePagesFromAnywhere) {
    StartTool();
    TTePageControl* pages = MainForm->PC_All;
    const int count = pages->GetTabCount();
    ASSERT_GE(count, 3);
    struct Case {
        const char* key;
        bool shift;
        int step;
    };
    const Case keys[] = {
        {"Tab", false, 1},
        {"Tab", true, -1},
        {"Next", false, 1},
        {"Prior", false, -1},
    };
    const char* places[] = {"CB_ModuleAddr", "PC_All", "TeButton16"};
    for (const char* place : places) {
        for (const Case& c : keys) {
            // The place first, on the page the tool starts with.
            pages->SetActivePage(MainForm->TeTabSheet1);
            auto* focus = dynamic_cast<TWinControl*>(Control(place));
            ASSERT_TRUE(focus);
            focus->SetFocus();
            ASSERT_TRUE(Await([&] { return focus->Focused(); })) << place;
            const int from = pages->TabIndex();
            const int to = (from + c.step + count) % count;
            ASSERT_TRUE(Key(c.key, c.shift ? std::initializer_list<const char*>{"Control_L", "Shift_L"}
                                           : std::initializer_list<const char*>{"Control_L"}));
            EXPECT_TRUE(Await([&] { return pages->TabIndex() == to; }, 5000))
                << "Ctrl+" << (c.shift ? "Shift+" : "") << c.key << " from " << place << ": tab "
                << pages->TabIndex() << ", not " << to;
            EXPECT_EQ(pages->GetActivePage(), pages->GetPage(pages->GetPageIndexFromTabIndex(to)));
        }
    }
    // Round from the last tab to the first.
    pages->SetTabIndex(count - 1);
    MainForm->CB_ModuleAddr->SetFocus();
    ASSERT_TRUE(Key("Tab", {"Control_L"}));
    EXPECT_TRUE(Await([&] { return pages->TabIndex() == 0; }, 5000));
}

}  // namespace
}  // namespace tarvel
