// The page control: tabs for the visible sheets, which sheet is active when
// sheets are hidden, shown, removed, moved and renamed, and the tool's own
// sequence of view switches and the export.

#include <gtest/gtest.h>

#include <functional>

#include "ExtCtrlsFixture.h"
#include "platform/classlib/ComponentText.h"
#include "platform/classlib/ExtCtrls.h"
#include "platform/classlib/Filer.h"
#include "skin/core/te_theme_api.h"
#include "skin/extctrls/te_extctrls_pages.h"
#include "skin/extctrls/te_extctrls_startup.h"

namespace tarvel {
namespace {

using testing::ExtCtrlsTest;
using Strings = std::vector<String>;

class PageControlTest : public ExtCtrlsTest {};

TEST_F(PageControlTest, HidingAndShowingKeepsTheUserOnTheActivePageUnlessItLosesItsTab) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> pages;
        std::vector<int> hiddenFirst;
        int active;
        int toggle;  // the sheet whose PageVisible flips
        Strings tabs;
        const char* nowActive;
        int tabIndex;
        int changes;
    };
    const Case cases[] = {
        {"hide a page before the active one", {"A", "B", "C", "D"}, {}, 2, 0, {"B", "C", "D"}, "C", 1, 0},
        {"hide a page after the active one", {"A", "B", "C", "D"}, {}, 2, 3, {"A", "B", "C"}, "C", 2, 0},
        {"hide the active page", {"A", "B", "C", "D"}, {}, 2, 2, {"A", "B", "D"}, "D", 2, 1},
        {"hide the active page on the last tab", {"A", "B", "C"}, {}, 2, 2, {"A", "B"}, "B", 1, 1},
        {"hide the active first page", {"A", "B", "C"}, {}, 0, 0, {"B", "C"}, "B", 0, 1},
        {"show a page before the active one", {"A", "B", "C"}, {1}, 2, 1, {"A", "B", "C"}, "C", 2, 0},
        {"show a page after the active one", {"A", "B", "C"}, {2}, 0, 2, {"A", "B", "C"}, "A", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheets_.clear();
        TTePageControl* pages = MakePages(c.pages);
        for (int h : c.hiddenFirst) Sheet(h)->SetPageVisible(false);
        pages->SetActivePage(Sheet(c.active));
        changes_ = 0;
        Sheet(c.toggle)->SetPageVisible(!Sheet(c.toggle)->PageVisible());
        ui_.RunUntilIdle();
        EXPECT_EQ(TabsOf(pages), c.tabs);
        ASSERT_NE(pages->GetActivePage(), nullptr);
        EXPECT_EQ(pages->GetActivePage()->Text(), c.nowActive);
        EXPECT_EQ(pages->TabIndex(), c.tabIndex);
        EXPECT_EQ(changes_, c.changes);
        EXPECT_EQ(ShownSheets(pages), Strings{c.nowActive});
        delete pages;
    }
}

TEST_F(PageControlTest, HidingTheOnlyVisiblePageLeavesNoPageShowing) {
    TTePageControl* pages = MakePages({"A", "B"});
    Sheet(1)->SetPageVisible(false);
    pages->SetActivePage(Sheet(0));
    Sheet(0)->SetPageVisible(false);
    EXPECT_EQ(pages->GetActivePage(), nullptr);
    EXPECT_EQ(pages->TabIndex(), -1);
    EXPECT_TRUE(ShownSheets(pages).empty());
    Sheet(1)->SetPageVisible(true);
    EXPECT_EQ(pages->GetActivePage(), Sheet(1));
    EXPECT_EQ(pages->TabIndex(), 0);
}

TEST_F(PageControlTest, AHiddenSheetCanBeActiveWithNoTabSelected) {
    TTePageControl* pages = MakePages({"A", "B", "C", "D"});
    Sheet(2)->SetPageVisible(false);
    pages->SetActivePage(Sheet(0));
    changes_ = 0;
    pages->SetActivePage(Sheet(2));
    EXPECT_EQ(pages->GetActivePage(), Sheet(2));
    EXPECT_EQ(pages->TabIndex(), -1);
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(ShownSheets(pages), Strings{"C"});
    // Other pages coming and going leave it where it is.
    Sheet(0)->SetPageVisible(false);
    Sheet(0)->SetPageVisible(true);
    EXPECT_EQ(pages->GetActivePage(), Sheet(2));
    EXPECT_EQ(pages->TabIndex(), -1);
    // Its tab coming back selects it.
    Sheet(2)->SetPageVisible(true);
    EXPECT_EQ(pages->TabIndex(), 2);
    pages->SetActivePage(Sheet(0));
    EXPECT_EQ(ShownSheets(pages), Strings{"A"});
    EXPECT_EQ(pages->TabIndex(), 0);
}

// The strip scrolls so the active page's tab is seen: after SetActivePage,
// and after pages before it come back and push its tab to the right.
TEST_F(PageControlTest, TheActivePagesTabIsScrolledIntoView) {
    TTePageControl* pages =
        MakePages({"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11"});
    pages->SetTabWidth(60);
    ui_.RunUntilIdle();
    ASSERT_TRUE(pages->GetScrlBtnsVisible());
    auto seen = [&](int tab) {
        const TRect r = pages->GetTabRect(tab);
        return r.left >= 0 && r.right <= pages->GetLeftBtnRect().left;
    };
    pages->SetActivePage(Sheet(9));
    EXPECT_EQ(pages->TabIndex(), 9);
    EXPECT_GT(pages->FirstVisibleTab(), 0);
    EXPECT_TRUE(seen(9));
    pages->SetActivePage(Sheet(1));
    EXPECT_EQ(pages->FirstVisibleTab(), 1);
    EXPECT_TRUE(seen(1));

    Sheet(0)->SetPageVisible(false);
    Sheet(2)->SetPageVisible(false);
    pages->SetActivePage(Sheet(11));
    ASSERT_EQ(pages->TabIndex(), 9);
    ASSERT_TRUE(seen(9));
    const int before = pages->FirstVisibleTab();
    Sheet(0)->SetPageVisible(true);
    Sheet(2)->SetPageVisible(true);
    EXPECT_EQ(pages->GetActivePage(), Sheet(11));
    EXPECT_EQ(pages->TabIndex(), 11);
    EXPECT_GT(pages->FirstVisibleTab(), before);
    EXPECT_TRUE(seen(11));
}

TEST_F(PageControlTest, RemovingPages) {
    TTePageControl* pages = MakePages({"A", "B", "C"});
    Sheet(0)->SetPageVisible(false);
    pages->SetActivePage(Sheet(2));
    // The first visible page takes over, never a hidden one.
    delete Sheet(2);
    EXPECT_EQ(pages->GetActivePage(), Sheet(1));
    EXPECT_EQ(pages->TabIndex(), 0);
    EXPECT_EQ(ShownSheets(pages), Strings{"B"});
    // A hidden page goes without touching the row.
    pages->RemovePage(Sheet(0));
    EXPECT_EQ(TabsOf(pages), Strings{"B"});
    EXPECT_EQ(pages->GetPageCount(), 1);
    pages->RemovePage(Sheet(1));
    EXPECT_EQ(pages->GetPageCount(), 0);
    EXPECT_EQ(pages->TabIndex(), -1);
    EXPECT_EQ(pages->GetActivePage(), nullptr);
}

TEST_F(PageControlTest, RemovingAPageBeforeTheActiveOneKeepsIt) {
    TTePageControl* pages = MakePages({"A", "B", "C"});
    pages->SetActivePage(Sheet(2));
    changes_ = 0;
    pages->RemovePage(Sheet(0));
    EXPECT_EQ(pages->GetActivePage(), Sheet(2));
    EXPECT_EQ(pages->TabIndex(), 1);
    EXPECT_EQ(changes_, 0);
}

TEST_F(PageControlTest, MovingNamingAndRenamingPages) {
    TTePageControl* pages = MakePages({"A", "B", "C"});
    Sheet(0)->SetPageIndex(2);
    EXPECT_EQ(TabsOf(pages), (Strings{"C", "B", "A"}));
    EXPECT_THROW(Sheet(0)->SetPageIndex(3), EListError);
    EXPECT_EQ(TabsOf(pages), (Strings{"C", "B", "A"}));

    auto* fresh = new TTeTabSheet(form_);
    pages->AddPage(fresh);
    EXPECT_EQ(fresh->Text(), "New Page 3");
    fresh->SetText("Log");
    EXPECT_EQ(TabsOf(pages), (Strings{"C", "B", "A", "Log"}));
    Sheet(1)->SetPageVisible(false);
    Sheet(1)->SetText("Hidden");
    EXPECT_EQ(TabsOf(pages), (Strings{"C", "A", "Log"}));
    Sheet(1)->SetPageVisible(true);
    EXPECT_EQ(TabsOf(pages), (Strings{"C", "Hidden", "A", "Log"}));
}

TEST_F(PageControlTest, ANewPageOnTwoTabsIsNumberedTwo) {
    TTePageControl* pages = MakePages({"A", "B"});
    auto* sheet = new TTeTabSheet(form_);
    sheet->SetTabControl(pages);
    EXPECT_EQ(sheet->Text(), "New Page 2");
}

// Form data lists the sheets inside their control; read, they join it in
// that order, and written back they are its children again.
TEST_F(PageControlTest, PagesReadFromFormDataJoinTheirControlInOrderAndAreWrittenBack) {
    InitExtCtrls();
    const String text =
        "object Pages: TTePageControl\n"
        "  TabIndex = 1\n"
        "  object First: TTeTabSheet\n"
        "    Caption = 'One'\n"
        "  end\n"
        "  object Hidden: TTeTabSheet\n"
        "    Caption = 'Two'\n"
        "    PageVisible = False\n"
        "  end\n"
        "  object Third: TTeTabSheet\n"
        "    Caption = 'Three'\n"
        "    ImageIndex = 2\n"
        "  end\n"
        "end\n";
    TMemoryStream source, data;
    source.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    source.SetPosition(0);
    ObjectTextToBinary(source, data);
    data.SetPosition(0);
    auto* pages = Make<TTePageControl>(10, 10);
    pages->SetBounds(10, 10, 380, 260);
    TReader(data).ReadRootComponent(pages);
    ui_.RunUntilIdle();

    Strings names;
    for (int i = 0; i < pages->GetPageCount(); ++i) {
        TTeTabSheet* page = pages->GetPage(i);
        names.push_back(page->Name());
        EXPECT_EQ(page->TabControl(), pages) << page->Name();
        EXPECT_EQ(page->Parent(), pages) << page->Name();
        // Read sheets belong to the component the data stores them in.
        EXPECT_EQ(page->Owner(), pages) << page->Name();
    }
    ASSERT_EQ(names, (Strings{"First", "Hidden", "Third"}));
    EXPECT_EQ(TabsOf(pages), (Strings{"One", "Three"}));
    EXPECT_EQ(pages->GetActivePage(), pages->GetPage(2)) << "the stored tab 1 is the third page";
    EXPECT_EQ(ShownSheets(pages), Strings{"Three"});
    EXPECT_EQ(pages->GetPage(2)->ImageIndex(), 2);

    TMemoryStream written, back;
    TWriter(written).WriteRootComponent(pages);
    written.SetPosition(0);
    ObjectBinaryToText(written, back);
    EXPECT_EQ(String(back.Memory(), back.Memory() + back.Size()), text);
    DoneExtCtrls();
}

// In the designer a sheet put on the control is named after its class with
// the first number no component of the form has; outside it, it stays unnamed.
TEST_F(PageControlTest, SheetsAddedInTheDesignerTakeTheFirstFreeNumber) {
    auto* pages = new TTePageControl(form_);
    auto* taken = new TComponent(form_);
    taken->SetName("TeTabSheet2");
    auto* plain = new TTeTabSheet(form_);
    pages->AddPage(plain);
    EXPECT_EQ(plain->Name(), "") << "not in the designer";

    form_->SetDesigning(true);
    auto* first = new TTeTabSheet(form_);
    pages->AddPage(first);
    auto* second = new TTeTabSheet(form_);
    pages->AddPage(second);
    auto* named = new TTeTabSheet(form_);
    named->SetName("Settings");
    pages->AddPage(named);
    auto* elsewhere = new TTePageControl(pages);  // owned by no form
    auto* inner = new TTeTabSheet(form_);
    elsewhere->AddPage(inner);
    form_->SetDesigning(false);

    EXPECT_EQ(first->Name(), "TeTabSheet1");
    EXPECT_EQ(second->Name(), "TeTabSheet3") << "TeTabSheet2 is taken";
    EXPECT_EQ(named->Name(), "Settings");
    EXPECT_EQ(inner->Name(), "");
    delete elsewhere;
    delete pages;
}

TEST_F(PageControlTest, ACaptionAddedToTheTabsGrowsAnActivePage) {
    TTePageControl* pages = MakePages({"A", "B"});
    pages->Tabs()->Add("Extra");
    ASSERT_EQ(pages->GetPageCount(), 3);
    EXPECT_EQ(pages->GetPage(2)->Text(), "Extra");
    EXPECT_EQ(pages->GetActivePage(), pages->GetPage(2));
    EXPECT_EQ(ShownSheets(pages), Strings{"Extra"});
}

TEST_F(PageControlTest, ClickingATabShowsItsPageInThePageArea) {
    TTePageControl* pages = MakePages({"One", "Two", "Three"});
    const TRect tab = pages->GetTabRect(1);
    Down(pages, {tab.left + 5, tab.top + 5});
    Up(pages, {tab.left + 5, tab.top + 5});
    EXPECT_EQ(pages->GetActivePage(), Sheet(1));
    EXPECT_EQ(changes_, 1);
    TRect area{};
    pages->AdjustClientRect(area);
    EXPECT_EQ(Sheet(1)->BoundsRect(), area);
    EXPECT_EQ(ShownSheets(pages), Strings{"Two"});
}

// A control reaching off its sheet's corner, as a scrolled panel does, shows
// the page face that lies under it: the face does not move with the control.
TEST_F(PageControlTest, AControlOffTheSheetsCornerShowsTheFaceUnderIt) {
    RegisterTabSheetBackground();
    MakePages({"One"});
    TTeTabSheet* sheet = Sheet(0);
    auto* panel = new TPanel(form_);
    panel->SetParent(sheet);
    constexpr int kOff = 40;
    panel->SetBounds(-kOff, -kOff, sheet->ClientWidth() + kOff, sheet->ClientHeight() + kOff);
    TBitmap picture;
    picture.SetSize(panel->Width(), panel->Height());
    picture.Canvas()->Brush()->SetColor(clLime);
    picture.Canvas()->FillRect(TRect{0, 0, panel->Width(), panel->Height()});
    DrawControlBackground(panel, *picture.Canvas());
    const TColor face = ColorToRGB(clBtnFace);
    int wrong = 0;
    for (int y = kOff; y < panel->Height(); ++y)
        for (int x = kOff; x < panel->Width(); ++x)
            if ((picture.Canvas()->Pixels(x, y) & 0xFFFFFF) != face) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels of the sheet's part that are not its face";
}

// The tool's main window: thirteen sheets, whole groups hidden and shown on
// each view switch, a sheet opened by code while its tab is hidden, and an
// export that hides the five pages before its own and shows them again.
TEST_F(PageControlTest, TheToolsSequenceOfViewSwitchesAndTheExport) {
    TTePageControl* pages = MakePages({"Realtime", "Cells", "Temps", "Balance", "Alarms", "Export", "History",
                                       "Params", "Calib", "Firmware", "Ports", "Log", "About"});
    auto expectOneShown = [&](const char* active) {
        ASSERT_NE(pages->GetActivePage(), nullptr);
        EXPECT_EQ(pages->GetActivePage()->Text(), active);
        EXPECT_EQ(ShownSheets(pages), Strings{active});
    };
    auto setGroup = [&](std::initializer_list<int> group, bool visible) {
        for (int i : group) Sheet(i)->SetPageVisible(visible);
        ui_.RunUntilIdle();
    };
    pages->SetActivePage(Sheet(0));
    EXPECT_EQ(pages->GetTabCount(), 13);

    // The monitoring view hides the engineering pages.
    setGroup({7, 8, 9}, false);
    expectOneShown("Realtime");
    EXPECT_EQ(pages->GetTabCount(), 10);

    // Code opens the calibration sheet though its tab is hidden.
    pages->SetActivePage(Sheet(8));
    expectOneShown("Calib");
    EXPECT_EQ(pages->TabIndex(), -1);

    // The engineering view: the group returns, the user stays on it.
    setGroup({7, 8, 9}, true);
    expectOneShown("Calib");
    EXPECT_EQ(pages->Tabs()->Get(pages->TabIndex()), "Calib");

    // The user picks the export page; the export hides the five pages before it.
    pages->SetTabIndex(5);
    expectOneShown("Export");
    changes_ = 0;
    setGroup({0, 1, 2, 3, 4}, false);
    expectOneShown("Export");
    EXPECT_EQ(pages->TabIndex(), 0);
    setGroup({0, 1, 2, 3, 4}, true);
    expectOneShown("Export");
    EXPECT_EQ(pages->TabIndex(), 5);
    EXPECT_EQ(changes_, 0);

    // Back to monitoring while on a page of the hidden group.
    pages->SetActivePage(Sheet(9));
    setGroup({7, 8, 9}, false);
    ASSERT_NE(pages->GetActivePage(), nullptr);
    EXPECT_TRUE(pages->GetActivePage()->PageVisible());
    EXPECT_EQ(ShownSheets(pages).size(), 1u);
}

// A sheet hears OnShow when it starts showing and OnHide when it stops:
// when the page changes, and when its page control or a parent of it is
// hidden or shown; the sheets that are not the active page hear nothing.
TEST_F(PageControlTest, ASheetHearsOnShowAndOnHideAlsoWhenItsControlOrAParentIsHiddenOrShown) {
    TTePageControl* pages = MakePages({"A", "B", "C"});
    auto* panel = new TPanel(form_);
    panel->SetParent(form_);
    panel->SetBounds(0, 0, 400, 300);
    pages->SetParent(panel);
    ui_.RunUntilIdle();
    Strings heard;
    for (TTeTabSheet* sheet : sheets_) {
        sheet->OnShow = [&heard, sheet](TObject*) { heard.push_back("show " + sheet->Text()); };
        sheet->OnHide = [&heard, sheet](TObject*) { heard.push_back("hide " + sheet->Text()); };
    }
    struct Step {
        const char* name;
        std::function<void()> act;
        Strings heard;
    };
    const Step steps[] = {
        {"another page", [&] { pages->SetActivePage(Sheet(1)); }, {"hide A", "show B"}},
        {"the control hides", [&] { pages->SetVisible(false); }, {"hide B"}},
        {"the control shows", [&] { pages->SetVisible(true); }, {"show B"}},
        {"the panel hides", [&] { panel->SetVisible(false); }, {"hide B"}},
        {"the panel shows", [&] { panel->SetVisible(true); }, {"show B"}},
        {"the form hides", [&] { form_->SetVisible(false); }, {"hide B"}},
        {"the form shows", [&] { form_->Show(); }, {"show B"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        heard.clear();
        s.act();
        ui_.RunUntilIdle();
        EXPECT_EQ(heard, s.heard);
    }
    for (TTeTabSheet* sheet : sheets_) sheet->OnShow = sheet->OnHide = nullptr;
}

// A throwing OnHide or OnShow is the application's to report: the switch of
// pages still completes, the new tab selected and OnChange heard.
TEST_F(PageControlTest, AThrowingOnHideOrOnShowStillSwitchesThePage) {
    for (const bool inShow : {false, true}) {
        SCOPED_TRACE(inShow ? "OnShow" : "OnHide");
        sheets_.clear();
        changes_ = 0;
        TTePageControl* pages = MakePages({"A", "B"});
        pages->SetActivePage(Sheet(0));
        changes_ = 0;
        std::vector<String> errors;
        Application->OnException = [&](TObject*, const Exception& e) { errors.push_back(e.Message()); };
        auto raise = [](TObject*) { throw Exception("handler failed"); };
        if (inShow)
            Sheet(1)->OnShow = raise;
        else
            Sheet(0)->OnHide = raise;
        pages->SetActivePage(Sheet(1));
        Application->OnException = nullptr;
        EXPECT_EQ(errors, std::vector<String>{"handler failed"});
        EXPECT_EQ(pages->GetActivePage(), Sheet(1));
        EXPECT_EQ(pages->TabIndex(), 1);
        EXPECT_EQ(ShownSheets(pages), Strings{"B"});
        EXPECT_EQ(changes_, 1);
    }
}

// Two page controls on one panel: when the panel hides, a throwing OnHide
// of one active sheet is reported, and the other sheet still hears its own.
TEST_F(PageControlTest, AThrowingOnHideLeavesTheOtherSheetsHearingTheirs) {
    auto* panel = new TPanel(form_);
    panel->SetParent(form_);
    panel->SetBounds(0, 0, 400, 300);
    TTePageControl* left = MakePages({"A", "B"});
    TTePageControl* right = MakePages({"C", "D"});
    for (TTePageControl* pages : {left, right}) pages->SetParent(panel);
    right->SetLeft(200);
    left->SetActivePage(Sheet(0));
    right->SetActivePage(Sheet(2));
    ui_.RunUntilIdle();
    Strings heard;
    std::vector<String> errors;
    Application->OnException = [&](TObject*, const Exception& e) { errors.push_back(e.Message()); };
    for (TTeTabSheet* sheet : {Sheet(0), Sheet(2)}) {
        sheet->OnShow = [&heard, sheet](TObject*) { heard.push_back("show " + sheet->Text()); };
        sheet->OnHide = [&heard, sheet](TObject*) {
            heard.push_back("hide " + sheet->Text());
            throw Exception("handler of " + sheet->Text() + " failed");
        };
    }
    panel->SetVisible(false);
    ui_.RunUntilIdle();
    EXPECT_EQ(heard, (Strings{"hide A", "hide C"}));
    EXPECT_EQ(errors, (std::vector<String>{"handler of A failed", "handler of C failed"}));

    heard.clear();
    panel->SetVisible(true);
    ui_.RunUntilIdle();
    Application->OnException = nullptr;
    EXPECT_EQ(heard, (Strings{"show A", "show C"}));
    for (TTeTabSheet* sheet : {Sheet(0), Sheet(2)}) sheet->OnShow = sheet->OnHide = nullptr;
}
}  // namespace
}  // namespace tarvel
