// The visual-style functions answered from the current theme: pseudo
// handles, which element operation a (handle, part, state) reaches (checked
// with a theme that records its calls), window parts through key-coloured
// bitmaps, the fixed answers, and that nothing forwards on this platform.
#include <gtest/gtest.h>

#include <vector>

#include "MsStylesFixture.h"
#include "skin/core/te_theme_api.h"
#include "skin/themes/te_uxtheme.h"
#include "tests/skin/PaperFixture.h"

namespace tarvel::testing {
namespace {

namespace ux = Te_uxtheme;

// Turns a pseudo-handle constant into the HTHEME the functions take, widening it through uintptr_t
// first so the integer is the size of a pointer before the cast.
HTHEME H(ux::THandle h) { return reinterpret_cast<HTHEME>(static_cast<uintptr_t>(h)); }

// Writes down each operation it is asked for: name, subclass or class, state.
class TRecordingTheme : public TteTheme {
public:
    // One entry per operation reached, in call order, such as "Check 1 3"; tests clear it before
    // each draw so that a single entry identifies the one operation a draw reached.
    std::vector<String> Calls;

    // Joins the name and two integers with single spaces, so an expected string in a case table
    // reads as operation, first number, second number.
    void Note(const char* op, int a, int b) { Calls.push_back(Format("%s %d %d", op, a, b)); }

    void ButtonDraw(TteButtonSubclass s, TCanvas&, const TteButtonInfo& i, const String&) override {
        Note("Button", s, i.DrawState);
    }
    void CheckDraw(TteCheckSubclass s, TCanvas&, const TteCheckInfo& i, const String&) override {
        Note("Check", s, i.DrawState);
    }
    void GroupDraw(TteGroupSubclass s, TCanvas&, const TteGroupInfo& i, const String&) override {
        Note("Group", s, i.DrawState);
    }
    void EditDraw(TteEditSubclass s, TCanvas&, const TteEditInfo& i, const String&) override {
        Note("Edit", s, i.DrawState);
    }
    void EditDrawButton(TteEditSubclass s, TCanvas&, const TteEditButtonInfo& i, const String&) override {
        // Packs subclass and button class into one number as subclass * 100 + button class:
        // subclass 6 with button class 0 gives 600, as the combobox case expects.
        Note("EditButton", s * 100 + i.ButtonClass, i.DrawState);
    }
    void HeaderDraw(TteHeaderSubclass s, TCanvas&, const TteHeaderInfo&, const String&) override {
        Note("Header", s, 0);
    }
    void HeaderDrawSection(TteHeaderSubclass, TCanvas&, const TteHeaderSectionInfo& i,
                           const String&) override {
        // Records the section state in place of the subclass, so "Section 2 1" means section state
        // 2, draw state 1.
        Note("Section", i.SectionState, i.DrawState);
    }
    void TreeDraw(TteTreeSubclass s, TCanvas&, const TteTreeInfo&, const String&) override {
        Note("Tree", s, 0);
    }
    void ListDraw(TteListSubclass s, TCanvas&, const TteListInfo&, const String&) override {
        Note("List", s, 0);
    }
    void TabDraw(TteTabSubclass s, TCanvas&, const TteTabInfo&, const String&) override { Note("Tab", s, 0); }
    void TabDrawItem(TteTabSubclass, TCanvas&, const TteTabItemInfo& i, const String&) override {
        Note("TabItem", i.ItemClass, i.DrawState);
    }
    void StatusDraw(TteStatusSubclass s, TCanvas&, const TteStatusInfo&, const String&) override {
        Note("Status", s, 0);
    }
    void StatusDrawPanel(TteStatusSubclass, TCanvas&, const TteStatusPanelInfo& i, const String&) override {
        Note("Panel", i.PanelClass, 0);
    }
    void ScrollDrawButton(TteScrollSubclass, TCanvas&, const TteScrollButtonInfo& i, const String&) override {
        Note("ScrollButton", i.ButtonClass, i.DrawState);
    }
    void ScrollDrawArea(TteScrollSubclass, TCanvas&, const TteScrollAreaInfo& i, const String&) override {
        Note("ScrollArea", i.AreaClass, i.DrawState);
    }
    void WindowDrawGripper(TteWindowSubclass s, TCanvas&, const TteWindowGripperInfo& i,
                           const String&) override {
        // The second number is Sizeable, so "Gripper 0 1" expects a sizeable gripper.
        Note("Gripper", s, i.Sizeable);
    }
    void DockDraw(TteDockSubclass s, TCanvas&, const TteDockInfo&, const String&) override {
        Note("Dock", s, 0);
    }
    void ToolDraw(TteToolSubclass s, TCanvas&, const TteToolInfo&, const String&) override {
        Note("Tool", s, 0);
    }
    void ToolDrawItem(TteToolSubclass, TCanvas&, const TteToolItemInfo& i, const String&) override {
        Note("ToolItem", i.ItemClass, i.DrawState);
    }
    void WindowDrawClient(TteWindowSubclass s, TCanvas&, const TRect&, const String&) override {
        Note("Client", s, 0);
    }
    void MenuDrawItem(TteMenuSubclass s, TCanvas&, const TteMenuItemInfo& i, const String&) override {
        // Same packing as EditDrawButton: "MenuItem 8 2" is subclass 0, item class 8, draw state
        // 2.
        Note("MenuItem", s * 100 + i.ItemClass, i.DrawState);
    }
    void WindowDraw(TteWindowSubclass s, TCanvas&, const TteWindowInfo& i, const String&) override {
        // Records only whether kwdsActive is in the state set, as 0 or 1, not the whole set.
        Note("Frame", s, i.DrawState.Contains(kwdsActive));
    }
    void WindowDrawButton(TteWindowSubclass s, TCanvas&, const TteWindowButtonInfo& i,
                          const String&) override {
        // "CaptionButton 1 1" reads as subclass 0 and button class 1 under the subclass * 100 +
        // class packing.
        Note("CaptionButton", s * 100 + i.ButtonClass, i.DrawState);
    }
};

class UxThemeTest : public BuiltInThemeTest {
protected:
    // Makes a new recording theme current; the reference stays valid only while the manager keeps
    // it, so the test must not delete it.
    TRecordingTheme& Recording() {
        auto* recording = new TRecordingTheme;
        ChangeTheme(recording);  // the manager owns it
        return *recording;
    }
};

// Names match regardless of case ("button" and "BUTTON" give one handle), while a list, a plural
// or an empty name gives 0 and a null name gives null.
TEST_F(UxThemeTest, ClassNamesOpenTheirPseudoHandles) {
    const struct {
        const char16_t* name;
        uintptr_t handle;
    } cases[] = {
        {u"button", 0xFFFF10},    {u"BUTTON", 0xFFFF10}, {u"Edit", 0xFFFF11},
        {u"combobox", 0xFFFF12},  {u"header", 0xFFFF13}, {u"treeview", 0xFFFF14},
        {u"listview", 0xFFFF15},  {u"tab", 0xFFFF16},    {u"status", 0xFFFF17},
        {u"scrollbar", 0xFFFF18}, {u"spin", 0xFFFF19},   {u"rebar", 0xFFFF20},
        {u"toolbar", 0xFFFF21},   {u"menu", 0xFFFF22},   {u"Window", 0xFFFF23},
        {u"button;edit", 0},      {u"buttons", 0},       {u"", 0},
    };
    // Casts back to an integer to compare with the table, and names the failing case in UTF-8.
    for (const auto& c : cases)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(ux::OpenThemeData(nullptr, c.name)), c.handle)
            << WideToUtf8(c.name);
    EXPECT_EQ(ux::OpenThemeData(nullptr, nullptr), nullptr);
}

// Each (handle, part, state) reaches at most one operation: a state the button part does not know
// (9) still draws with draw state 0, while part 2 with state 9 and every menu-handle draw reach
// nothing.
TEST_F(UxThemeTest, DrawingReachesTheCurrentThemesOperations) {
    TRecordingTheme& t = Recording();
    const struct {
        ux::THandle handle;
        int part, state;
        const char* call;  // "" for nothing
    } cases[] = {
        {ux::khButton, 1, 1, "Button 0 0"},
        {ux::khButton, 1, 2, "Button 0 1"},
        {ux::khButton, 1, 5, "Button 0 4"},
        {ux::khButton, 1, 9, "Button 0 0"},
        {ux::khButton, 3, 1, "Check 0 5"},
        {ux::khButton, 3, 6, "Check 0 1"},
        {ux::khButton, 3, 12, "Check 0 13"},
        {ux::khButton, 2, 8, "Check 1 3"},
        {ux::khButton, 2, 9, ""},
        {ux::khButton, 4, 1, "Group 0 0"},
        {ux::khButton, 4, 2, "Group 0 1"},
        {ux::khEdit, 1, 2, "Edit 0 1"},
        {ux::khEdit, 1, 3, "Edit 0 0"},
        {ux::khEdit, 1, 5, "Edit 0 2"},
        {ux::khEdit, 1, 6, "Edit 0 4"},
        {ux::khEdit, 0, 4, "Edit 0 0"},
        {ux::khEdit, 2, 6, "Edit 0 0"},
        {ux::khComboBox, 0, 3, "Edit 0 0"},
        {ux::khComboBox, 1, 3, "EditButton 600 2"},
        {ux::khHeader, 0, 1, "Header 0 0"},
        {ux::khHeader, 2, 2, "Section 0 4"},
        {ux::khHeader, 3, 3, "Section 2 1"},
        {ux::khTreeView, 7, 7, "Tree 0 0"},
        {ux::khListView, 1, 1, "List 0 0"},
        {ux::khTab, 10, 1, "Tab 0 0"},
        {ux::khTab, 4, 2, "TabItem 0 1"},
        {ux::khTab, 4, 4, "TabItem 0 2"},
        {ux::khStatus, 0, 1, "Status 0 0"},
        {ux::khStatus, 3, 1, "Panel 3 0"},
        {ux::khScrollBar, 1, 1, "ScrollButton 0 0"},
        {ux::khScrollBar, 1, 6, "ScrollButton 1 2"},
        {ux::khScrollBar, 1, 11, "ScrollButton 4 1"},
        {ux::khScrollBar, 1, 16, "ScrollButton 5 3"},
        {ux::khScrollBar, 3, 2, "ScrollButton 9 2"},
        {ux::khScrollBar, 5, 3, "ScrollArea 1 1"},
        {ux::khScrollBar, 6, 1, "ScrollArea 0 0"},
        {ux::khScrollBar, 10, 1, "Gripper 0 1"},
        {ux::khSpin, 3, 2, "Button 6 1"},
        {ux::khRebar, 0, 1, "Dock 0 0"},
        {ux::khRebar, 2, 3, "ToolItem 14 0"},
        {ux::khRebar, 3, 1, "Tool 1 0"},
        {ux::khRebar, 5, 3, "ToolItem 8 1"},
        {ux::khToolBar, 4, 6, "ToolItem 4 6"},
        {ux::khToolBar, 5, 3, "ToolItem 1 0"},
        {ux::khWindow, 0, 1, "Client 0 0"},
        {ux::khWindow, 22, 3, "MenuItem 8 2"},
        {ux::khWindow, 20, 4, "MenuItem 9 3"},
        {ux::khWindow, 18, 2, "CaptionButton 1 1"},
        {ux::khWindow, 21, 4, "CaptionButton 6 0"},
        {ux::khWindow, 18, 5, ""},
        {ux::khMenu, 1, 1, ""},
    };
    TPaper paper(60, 40);
    const TRect r{0, 0, 60, 40};
    for (const auto& c : cases) {
        // Prints the handle in hex and resets to decimal for part and state, so a failing row can
        // be found in the table.
        SCOPED_TRACE(::testing::Message()
                     << std::hex << c.handle << std::dec << " part " << c.part << " state " << c.state);
        // Cleared per case so that only this draw's calls are compared.
        t.Calls.clear();
        // The return is 0 even for the cases that reach no operation.
        EXPECT_EQ(ux::DrawThemeBackground(H(c.handle), paper.canvas.Handle(), c.part, c.state, &r, nullptr),
                  0);
        // An empty call string means the draw must record nothing.
        if (*c.call)
            EXPECT_EQ(t.Calls, std::vector<String>{c.call});
        else
            EXPECT_TRUE(t.Calls.empty());
    }
    t.Calls.clear();
    // A null handle reaches no operation either.
    ux::DrawThemeBackground(nullptr, paper.canvas.Handle(), 1, 1, &r, nullptr);
    EXPECT_TRUE(t.Calls.empty());
}

TEST_F(UxThemeTest, WindowPartsAreDrawnThroughKeyColouredBitmaps) {
    // The strip style: frame parts and caption buttons show their state's colour.
    auto* theme = new TTeThemeMsStyles;
    // Asserted so a container that fails to load stops the test before the manager takes the
    // theme.
    ASSERT_TRUE(LoadContainer(*theme, Container("Strips", StripStyle(), {StateStrip()})));
    ChangeTheme(theme);
    const struct {
        int part, state;
        TRect rect;
        TPoint at;  // inside the part: frames are as wide as the theme's, from the rectangle's corner
        int drawn;  // the state index there
    } cases[] = {
        {1, 1, {10, 10, 110, 60}, {60, 20}, 1},  // caption, active
        {1, 2, {10, 10, 110, 60}, {60, 20}, 2},  // inactive
        {7, 1, {10, 10, 20, 60}, {11, 35}, 1},   // left frame, 4 wide
        {9, 2, {10, 10, 110, 30}, {60, 12}, 2},  // bottom frame, 4 high
        {18, 3, {10, 10, 31, 31}, {20, 20}, 3},  // close, pressed
        {15, 4, {10, 10, 31, 31}, {20, 20}, 1},  // minimise: 4 is normal
        {19, 2, {10, 10, 25, 25}, {17, 17}, 2},  // the tool window's close
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "part " << c.part << " state " << c.state);
        // A fresh paper per case, so a previous part's pixels cannot pass the inside or outside
        // checks.
        TPaper paper(120, 80);
        ux::DrawThemeBackground(H(ux::khWindow), paper.canvas.Handle(), c.part, c.state, &c.rect, nullptr);
        // StateOf maps the pixel's colour back to a state index; minimise with state 4 is expected
        // to draw index 1.
        EXPECT_EQ(StateOf(paper.bitmap.GetPixel(c.at.x, c.at.y)), c.drawn);
        // Every case's rectangle starts at (10, 10), so (5, 5) lies outside all of them and must
        // stay white.
        EXPECT_EQ(paper.At(5, 5), 0xFFFFFFu);  // nothing outside
    }
    // A caption taller than the theme's caption: the rows below it stay key-coloured, so left out.
    TPaper paper(120, 80);
    // 70 rows high: row 10 gets the caption's state colour, while row 50 falls in the key-coloured
    // rows and stays white.
    const TRect tall{0, 0, 100, 70};
    ux::DrawThemeBackground(H(ux::khWindow), paper.canvas.Handle(), 1, 1, &tall, nullptr);
    EXPECT_EQ(StateOf(paper.bitmap.GetPixel(50, 10)), 1);
    EXPECT_EQ(paper.At(50, 50), 0xFFFFFFu);
}

TEST_F(UxThemeTest, FixedAnswersAndSystemColours) {
    // No theme yet: the class library's colour reference, nothing active.
    EXPECT_EQ(ux::GetThemeSysColor(nullptr, 15), 0x8000000Fu);
    EXPECT_EQ(ux::IsThemeActive(), 0);
    EXPECT_EQ(ux::IsAppThemed(), 0);
    EXPECT_EQ(ux::GetThemeAppProperties(), 0u);
    TSize size{5, 5};
    // S_FALSE, and the size is zeroed even though it came in as 5 by 5.
    EXPECT_EQ(ux::GetThemePartSize(nullptr, HDC{}, 1, 1, nullptr, TS_TRUE, &size), ux::S_FALSE);
    EXPECT_EQ(size, (TSize{0, 0}));
    MARGINS m;
    // Only the four margins' sum is checked, and it must be 8.
    EXPECT_EQ(ux::GetThemeMargins(nullptr, HDC{}, 1, 1, 0, nullptr, &m), 0);
    EXPECT_EQ(m.LeftWidth + m.RightWidth + m.TopHeight + m.BottomHeight, 8);
    const TRect bounds{1, 2, 3, 4};
    TRect out;
    // The content rectangle comes back equal to the bounds.
    ux::GetThemeBackgroundContentRect(nullptr, HDC{}, 1, 1, &bounds, &out);
    EXPECT_EQ(out, bounds);
    // -1 is the nonzero answer here; the button handle gets it for partial transparency, the edit
    // handle gets 0.
    EXPECT_EQ(ux::IsThemePartDefined(nullptr, 1, 1), -1);
    EXPECT_EQ(ux::IsThemeBackgroundPartiallyTransparent(H(ux::khButton), 1, 1), -1);
    EXPECT_EQ(ux::IsThemeBackgroundPartiallyTransparent(H(ux::khEdit), 1, 1), 0);
    // The same value the "Window" class name opens.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ux::GetWindowTheme(nullptr)), 0xFFFF23u);
    int untouched = 7;
    // Returns 0 and leaves the output as it was.
    EXPECT_EQ(ux::GetThemeInt(nullptr, 1, 1, 1, &untouched), 0);
    EXPECT_EQ(untouched, 7);

    // With a library theme: active, its colours, its frame decides the app properties.
    auto* theme = new TTeThemeMsStyles;
    // BtnFace=1 2 3 packs into the COLORREF 0x030201, the first value in the low byte, which is
    // what index 15 returns below.
    ASSERT_TRUE(LoadContainer(
        *theme, Container("S", StripStyle("[SysMetrics]\r\nBtnFace=1 2 3\r\n"), {StateStrip()})));
    ChangeTheme(theme);
    EXPECT_EQ(ux::IsThemeActive(), -1);
    EXPECT_EQ(ux::GetThemeSysColor(nullptr, 15), 0x030201u);
    EXPECT_EQ(ux::GetThemeAppProperties(), ux::STAP_ALLOW_CONTROLS | ux::STAP_ALLOW_NONCLIENT);
    TPaper paper(10, 10);
    const TRect r{0, 0, 10, 10};
    // With a library theme the menu handle still returns 0 and leaves the paper blank.
    EXPECT_EQ(ux::DrawThemeBackground(H(ux::khMenu), paper.canvas.Handle(), 1, 1, &r, nullptr), 0);
    EXPECT_FALSE(paper.Ink());
}

// Global, so the captureless lambdas below can count calls and still convert to plain entry-point
// pointers.
int forwarded = 0;

TEST_F(UxThemeTest, NothingForwardsWhileTheSystemHasNoVisualStyles) {
    // Copied so the entry points can be put back at the end.
    const TUxThemeEntryPoints saved = Te_winapi::UxTheme;
    Te_winapi::UxTheme.GetThemeSysColor = [](HTHEME, int) -> COLORREF { return ++forwarded; };
    Te_winapi::UxTheme.IsThemeActive = [] { return ++forwarded; };
    Te_winapi::UxTheme.CloseThemeData = [](HTHEME) -> int32_t { return ++forwarded; };
    // The test's precondition: the system reports no visual styles, so none of the replaced entry
    // points may be called.
    ASSERT_FALSE(UseThemes());
    EXPECT_EQ(ux::GetThemeSysColor(nullptr, 5), 0x80000005u);
    EXPECT_EQ(ux::IsThemeActive(), 0);
    EXPECT_EQ(ux::CloseThemeData(H(ux::khButton)), 0);
    EXPECT_EQ(forwarded, 0);
    Te_winapi::UxTheme = saved;
}

TEST_F(UxThemeTest, TextDrawsOnlyTheCharactersItIsGiven) {
    // Draws text with count on a fresh paper and returns the inked area, compared below by its
    // right edge.
    const auto ink = [](const char16_t* text, int count) {
        TPaper paper(80, 20);
        paper.canvas.Font()->SetName("Tahoma");
        paper.canvas.Font()->SetSize(10);
        paper.canvas.SelectObjects();
        const TRect r{0, 0, 80, 20};
        ux::DrawThemeText(nullptr, paper.canvas.Handle(), 1, 1, text, count, DT_SINGLELINE, 0, &r);
        return paper.Ink();
    };
    // "WW" not terminated where the count ends: only one W is drawn.
    const char16_t buffer[] = {u'W', u'W', u'W', u'W'};
    const auto one = ink(buffer, 1);
    const auto two = ink(u"WW", -1);
    ASSERT_TRUE(one && two);
    // One W ends left of two Ws and inks exactly what a terminated "W" inks.
    EXPECT_LT(one->right, two->right);
    EXPECT_EQ(*ink(u"W", -1), *one);
}

// The library's text routine draws on what lies beneath, whatever background
// mode the caller's DC was left in, and leaves that mode as it found it.
TEST_F(UxThemeTest, TextLeavesTheBackgroundBeneathIt) {
    TPaper paper(80, 20);
    paper.canvas.Font()->SetName("Tahoma");
    paper.canvas.Font()->SetSize(10);
    paper.canvas.Font()->SetColor(clBlack);
    paper.canvas.SelectObjects();
    HDC dc = paper.canvas.Handle();
    // The DC is left opaque with a red background (COLORREF 0x0000FF); an opaque text cell would
    // fill red pixels.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, 0x0000FF);
    const TRect r{0, 0, 80, 20};
    // Greater than zero is the success case.
    EXPECT_GT(ux::DrawThemeText(nullptr, dc, 1, 1, u"WW", -1, DT_SINGLELINE, 0, &r), 0);
    ASSERT_TRUE(paper.Ink());
    int red = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) red += paper.At(x, y) == 0xFF0000u ? 1 : 0;
    EXPECT_EQ(red, 0);
    // The caller's opaque mode must come back unchanged.
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
}

}  // namespace
}  // namespace tarvel::testing
