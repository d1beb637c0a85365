// The header control: catch zones, clicks, drag reorder with its veto,
// resizing with and without full drag, automatic widths, the content
// layout and the parts it asks a theme for.

#include <gtest/gtest.h>

#include <vector>

#include "ExtBarsFixture.h"
#include "platform/classlib/ComCtrls_ListView.h"
#include "skin/core/te_winapi.h"
#include "skin/extctrls/te_extctrls_header.h"

namespace tarvel {
namespace {

// Builds headers that log clicks, the end of a drag and width tracking as strings in log_, for
// comparison with expected sequences.
class HeaderControlTest : public testing::ExtBarsTest {
protected:
    // Sections are named S0, S1 and so on from the count after each Add, so the names match the
    // indexes at creation.
    TTeHeaderControl* MakeHeader(std::initializer_list<int> widths) {
        auto* h = Make<TTeHeaderControl>(10, 10);
        h->SetWidth(300);
        for (int w : widths) {
            TTeHeaderSection* s = h->Sections()->Add();
            s->SetWidth(w);
            s->SetText(u"S" + Utf8ToWide(std::to_string(h->Sections()->Count() - 1)));
        }
        h->OnSectionClick = [this](TTeHeaderControl*, TTeHeaderSection* s) {
            log_.push_back("click " + Name(s));
        };
        h->OnSectionEndDrag = [this](TObject*) { log_.push_back("end drag"); };
        // Logs the numeric track state, then the tracked width, as in "track 1 20".
        h->OnSectionTrack = [this](TTeHeaderControl*, TTeHeaderSection*, int w, TSectionTrackState st) {
            log_.push_back("track " + std::to_string(st) + " " + std::to_string(w));
        };
        ui_.RunUntilIdle();
        return h;
    }
    static String Name(TTeHeaderSection* s) { return WideToUtf8(s->Text()); }
    static std::vector<String> Order(TTeHeaderControl* h) {
        std::vector<String> out;
        for (int i = 0; i < h->Sections()->Count(); ++i) out.push_back(Name(h->Sections()->GetItem(i)));
        return out;
    }
    std::vector<String> log_;
};

TEST_F(HeaderControlTest, ResizeZonesStraddleEachRightEdge) {
    auto* h = MakeHeader({30, 12, 40});
    struct Case {
        int x, index;
        bool resize;
    };
    // Edges at 30, 42 and 82; zones min(width / 3, 10) to the left of an edge
    // and the next section's to its right.
    const Case cases[] = {
        {0, 0, false},  {20, 0, false}, {21, 0, true},  {30, 0, true},   {33, 0, true},    {34, 1, false},
        {38, 1, false}, {39, 1, true},  {42, 1, true},  {51, 1, true},   {52, 2, false},   {72, 2, false},
        {73, 2, true},  {91, 2, true},  {92, -1, true}, {93, -1, false}, {299, -1, false},
    };
    // Worked through: S1 is 12 wide, so its own zone is 4, and resize starts at 39 for the edge at
    // 42; S2's zone of 10 then keeps index 1 up to 51; past the last edge at 82 the index is -1
    // and the zone ends at 92.
    for (const Case& c : cases) {
        int index = -2;
        bool resize = false;
        h->GetPtInSection(TPoint{c.x, 5}, index, resize);
        EXPECT_EQ(index, c.index) << c.x;
        EXPECT_EQ(resize, c.resize) << c.x;
    }
    int index = 0;
    bool resize = true;
    // A point below the header falls in no section and no zone.
    h->GetPtInSection(TPoint{10, 40}, index, resize);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(resize);

    auto* empty = MakeHeader({});
    empty->GetPtInSection(TPoint{10, 5}, index, resize);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(resize);
}

TEST_F(HeaderControlTest, DropPositionsFollowTheMiddleOfEachSection) {
    auto* h = MakeHeader({40, 40, 40});
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},  {19, 0},  {20, 1},
                                         {59, 1}, {60, 2}, {110, 3}, {200, 3}};
    // Boundaries lie at the section middles 20, 60 and 100; a point left of the header gives 0 and
    // one past the last middle gives the count, 3.
    for (auto [x, expect] : cases) EXPECT_EQ(h->GetDropPosition(x), expect) << x;
}

// Only the first press and release on the same allowed section counts, so exactly one click is
// logged.
TEST_F(HeaderControlTest, AClickOnASectionIsReportedOnceOnRelease) {
    auto* h = MakeHeader({50, 50});
    Down(h, {70, 5});
    EXPECT_EQ(h->GetPressedSection(), 1);
    Up(h, {70, 5});
    // Released elsewhere: no click.
    Down(h, {10, 5});
    MoveTo(h, {70, 5});
    Up(h, {70, 5});
    // With clicks off, pressing and releasing on S0 logs nothing.
    h->Sections()->GetItem(0)->SetAllowClick(false);
    Down(h, {10, 5});
    Up(h, {10, 5});
    EXPECT_EQ(log_, (std::vector<String>{"click S1"}));
}

TEST_F(HeaderControlTest, DraggingReordersUnlessRefused) {
    struct Case {
        int dropX;
        bool allow;
        std::vector<String> order, log;
    };
    // Dropping at 145 over S2 moves S0 to the end; a refusal keeps the order and skips the
    // end-drag event, while a drop onto its own place still fires both events.
    const Case cases[] = {
        {145, true, {"S1", "S2", "S0"}, {"drag S0 S2", "end drag"}},
        {20, true, {"S0", "S1", "S2"}, {"drag S0 S0", "end drag"}},  // onto its own place
        {145, false, {"S0", "S1", "S2"}, {"drag S0 S2"}},
    };
    for (const Case& c : cases) {
        log_.clear();
        auto* h = MakeHeader({50, 50, 50});
        h->SetDragReorder(true);
        h->OnSectionDrag = [&](TObject*, TTeHeaderSection* from, TTeHeaderSection* to, bool& allow) {
            log_.push_back("drag " + Name(from) + " " + Name(to));
            allow = c.allow;
        };
        Down(h, {20, 5});
        // After this short move the section counts as being dragged.
        MoveTo(h, {30, 5});
        EXPECT_EQ(h->DraggingSectionIndex(), 0);
        MoveTo(h, {c.dropX, 5});
        Up(h, {c.dropX, 5});
        EXPECT_EQ(Order(h), c.order) << c.dropX;
        EXPECT_EQ(log_, c.log) << c.dropX;
        EXPECT_EQ(h->DraggingSectionIndex(), -1);
        delete h;
    }
}

// The press at 49 is inside S0's resize zone, so moving resizes S0 within its limits.
TEST_F(HeaderControlTest, ResizingStopsAtTheLimits) {
    auto* h = MakeHeader({50, 50});
    TTeHeaderSection* s = h->Sections()->GetItem(0);
    s->SetMinWidth(20);
    s->SetMaxWidth(80);
    Down(h, {49, 5});
    MoveTo(h, {5, 5});
    EXPECT_EQ(s->Width(), 20);
    MoveTo(h, {120, 5});
    EXPECT_EQ(s->Width(), 80);
    Up(h, {120, 5});
    // The tracked width follows the pointer past MaxWidth.
    EXPECT_EQ(log_, (std::vector<String>{"track 0 50", "track 1 20", "track 1 121", "track 2 121"}));
    EXPECT_EQ(h->ResizingSectionIndex(), -1);
}

// Pressed right on the edge at 50, the width equals the pointer's x, here 70.
TEST_F(HeaderControlTest, WithoutFullDragTheWidthIsAppliedOnRelease) {
    auto* h = MakeHeader({50, 50});
    h->SetFullDrag(false);
    TTeHeaderSection* s = h->Sections()->GetItem(0);
    Down(h, {50, 5});
    MoveTo(h, {70, 5});
    EXPECT_EQ(s->Width(), 50);
    Up(h, {70, 5});
    EXPECT_EQ(s->Width(), 70);
    EXPECT_EQ(log_.back(), "track 2 70");
}

// While the divider is dragged without full drag, a line in button-text colour marks the pointer's
// x until release.
TEST_F(HeaderControlTest, WithoutFullDragALineInButtonTextFollowsTheDividerAndGoesOnRelease) {
    auto* h = MakeHeader({50, 100});
    h->SetFullDrag(false);
    const int mid = h->Height() / 2;
    // Both spots lie on the face of the second section, clear of its caption.
    const uint32_t text = ColorToRGB(clBtnText), face = ShownAt(h, 90, mid);
    // Both spots must show the same face first, so a later change to text colour can only come
    // from the line.
    ASSERT_EQ(ShownAt(h, 100, mid), face);
    ASSERT_NE(face, text);
    Down(h, {50, 5});
    MoveTo(h, {90, 5});
    // Across the border rectangle, top to bottom, whatever lies under it.
    const TRect b = h->GetBorderRect();
    // The line covers the whole border rectangle at x 90, but not the column beside it.
    for (int y : {b.top, mid, b.bottom - 1}) EXPECT_EQ(ShownAt(h, 90, y), text) << y;
    EXPECT_EQ(ShownAt(h, 89, mid), face);
    MoveTo(h, {100, 5});
    EXPECT_EQ(ShownAt(h, 100, mid), text);
    EXPECT_EQ(ShownAt(h, 90, mid), face) << "the section under the line before is painted again";
    // A repaint of the whole control meanwhile keeps it.
    h->Invalidate();
    EXPECT_EQ(ShownAt(h, 100, mid), text);
    Up(h, {100, 5});
    // Pressed on the edge at 50 and released at 100, S0 takes the pointer's x as its width.
    EXPECT_EQ(h->Sections()->GetItem(0)->Width(), 100);
    EXPECT_NE(ShownAt(h, 100, mid), text) << "the line goes with the release";
}

// The split cursor shows over a resize zone and stays while the divider is held, even once the
// pointer leaves the zone.
TEST_F(HeaderControlTest, TheCursorIsTheSplitCursorOverADivider) {
    auto* h = MakeHeader({50, 50});
    MoveTo(h, {20, 5});
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
    MoveTo(h, {49, 5});
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_HSPLIT));
    Down(h, {49, 5});
    MoveTo(h, {20, 5});
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_HSPLIT)) << "while the divider is dragged";
    Up(h, {20, 5});
    MoveTo(h, {10, 5});
    EXPECT_EQ(GetCursor(), LoadCursor(IDC_ARROW));
}

TEST_F(HeaderControlTest, AssignCarriesEveryPropertyOfASection) {
    auto* h = MakeHeader({50, 50});
    TTeHeaderSection* from = h->Sections()->GetItem(0);
    from->SetAlignment(taCenter);
    from->SetAllowClick(false);
    from->SetImageIndex(4);
    from->SetLayout(hglGlyphRight);
    from->SetMargin(3);
    from->SetMaxWidth(200);
    from->SetMinWidth(20);
    from->SetSpacing(6);
    from->SetStyle(hsOwnerDraw);
    from->SetShowImage(false);
    from->SetText(u"Cell 1");
    from->SetWidth(90);
    from->SetAutoSize(true);
    TTeHeaderSection* to = h->Sections()->GetItem(1);
    to->Assign(from);
    EXPECT_EQ(to->Alignment(), taCenter);
    EXPECT_FALSE(to->AllowClick());
    EXPECT_EQ(to->ImageIndex(), 4);
    EXPECT_EQ(to->Layout(), hglGlyphRight);
    EXPECT_EQ(to->Margin(), 3);
    EXPECT_EQ(to->MaxWidth(), 200);
    EXPECT_EQ(to->MinWidth(), 20);
    EXPECT_EQ(to->Spacing(), 6);
    EXPECT_EQ(to->Style(), hsOwnerDraw);
    EXPECT_FALSE(to->ShowImage());
    EXPECT_EQ(to->Text(), u"Cell 1");
    EXPECT_TRUE(to->AutoSize());
    // Both widths are compared only with auto sizing off, since an auto-sized width comes from the
    // section's own text.
    to->SetAutoSize(false);
    from->SetAutoSize(false);
    EXPECT_EQ(to->Width(), from->Width());

    TFont font;
    // Assigning from anything but a section throws EConvertError.
    EXPECT_THROW(to->Assign(&font), EConvertError);
}

TEST_F(HeaderControlTest, AssignFromAClassLibrarySectionCarriesItsProperties) {
    auto* plain = Make<THeaderControl>(10, 60);
    THeaderSection* from = plain->Sections()->Add();
    from->SetAlignment(taRightJustify);
    from->SetAllowClick(false);
    from->SetImageIndex(2);
    from->SetMaxWidth(150);
    from->SetMinWidth(30);
    from->SetText("Volts");
    from->SetWidth(120);

    auto* h = MakeHeader({50});
    TTeHeaderSection* to = h->Sections()->GetItem(0);
    to->SetAutoSize(true);
    to->SetLayout(hglGlyphRight);
    to->SetMargin(2);
    to->Assign(from);
    EXPECT_EQ(to->Alignment(), taRightJustify);
    EXPECT_FALSE(to->AllowClick());
    // Assign turns auto sizing off even though the target had it on.
    EXPECT_FALSE(to->AutoSize());  // a class-library section never sizes itself
    EXPECT_EQ(to->ImageIndex(), 2);
    EXPECT_EQ(to->MaxWidth(), 150);
    EXPECT_EQ(to->MinWidth(), 30);
    EXPECT_EQ(to->Text(), u"Volts");
    EXPECT_EQ(to->Width(), 120);
    // What the class library's section lacks stays as it was.
    EXPECT_EQ(to->Layout(), hglGlyphRight);
    EXPECT_EQ(to->Margin(), 2);
}

// The height is chosen at construction, so clearing the styles right after creating the header
// leaves it unchanged.
TEST_F(HeaderControlTest, ANewHeaderIs21HighUnderVisualStylesElse17) {
    TUxThemeEntryPoints styles;
    styles.IsAppThemed = [] { return 1; };
    styles.IsThemeActive = [] { return 1; };
    for (bool on : {true, false}) {
        InstallUxThemeForTests(on ? styles : TUxThemeEntryPoints{});
        ASSERT_EQ(UseThemes(), on);
        TTeHeaderControl header(nullptr);
        // Cleared before the expectation, so a failure does not leave styles installed for the
        // next iteration or later tests.
        InstallUxThemeForTests(TUxThemeEntryPoints{});
        EXPECT_EQ(header.Height(), on ? 21 : 17) << on;
    }
}

// While auto-sized, the width is the text width plus two margins; SetWidth is ignored, and turning
// auto sizing off keeps that width.
TEST_F(HeaderControlTest, AnAutoSizedSectionIgnoresWidthsUntilFrozen) {
    auto* h = MakeHeader({50});
    TTeHeaderSection* s = h->Sections()->GetItem(0);
    s->SetText(u"A wider caption");
    s->SetAutoSize(true);
    const int automatic = s->Width();
    EXPECT_EQ(automatic, h->GetTextSize(s).cx + 2 * s->Margin());
    s->SetWidth(10);
    EXPECT_EQ(s->Width(), automatic);
    s->SetAutoSize(false);
    EXPECT_EQ(s->Width(), automatic);
}

TEST_F(HeaderControlTest, TheTextRectangleFollowsLayoutAndAlignment) {
    auto* h = MakeHeader({100});
    TTeHeaderSection* s = h->Sections()->GetItem(0);
    s->SetText(u"ab");
    const int tw = h->GetTextSize(s).cx;
    struct Case {
        TTeHeaderGliphLayout layout;
        TAlignment alignment;
        int left, right;
    };
    // Left-justified text lies 7 pixels inside both edges of the 100-pixel section whichever side
    // the glyph is on; centred text starts at half of 100 minus its width.
    const Case cases[] = {
        {hglGlyphRight, taLeftJustify, 7, 93},
        {hglGlyphLeft, taLeftJustify, 7, 93},
        {hglGlyphLeft, taCenter, (100 - tw) / 2, (100 - tw) / 2 + tw},
        {hglGlyphRight, taCenter, (100 - tw) / 2, (100 - tw) / 2 + tw},
    };
    for (const Case& c : cases) {
        s->SetLayout(c.layout);
        s->SetAlignment(c.alignment);
        const TRect r = h->GetTextRect(s);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.right, c.right);
    }
}

// A right-to-left header reads its sections' texts from the right ("ab!"
// shows as "!ab") and, in bdRightToLeft, swaps their left and right
// alignment.
TEST_F(HeaderControlTest, ARightToLeftHeaderReadsItsTextsFromTheRightAndMirrorsTheirAlignment) {
    // Builds a fresh 200-wide header for each mode, alignment and text, reads its pixels, and
    // deletes it before returning them.
    auto shown = [&](TBiDiMode mode, TAlignment alignment, const WideString& text) {
        TTeHeaderControl* h = MakeHeader({200});
        h->SetBiDiMode(mode);
        h->Sections()->GetItem(0)->SetAlignment(alignment);
        h->Sections()->GetItem(0)->SetText(text);
        const std::vector<uint32_t> pixels = Shown(h);
        delete h;
        return pixels;
    };
    testing::ExpectReadAndAlignedFromTheRight(shown);
}

// Insert past the end appends; AddItem with an existing section and index 0 moves it to the front
// without adding a copy, and with null and -1 it appends a new section.
TEST_F(HeaderControlTest, InsertAndAddItemPlaceSectionsAtTheIndex) {
    auto* h = MakeHeader({40, 40});
    h->Sections()->Insert(1)->SetText(u"new");
    EXPECT_EQ(Order(h), (std::vector<String>{"S0", "new", "S1"}));
    h->Sections()->Insert(7)->SetText(u"end");
    EXPECT_EQ(Order(h), (std::vector<String>{"S0", "new", "S1", "end"}));
    TTeHeaderSection* last = h->Sections()->GetItem(3);
    h->Sections()->AddItem(last, 0);
    EXPECT_EQ(Order(h), (std::vector<String>{"end", "S0", "new", "S1"}));
    h->Sections()->AddItem(nullptr, -1)->SetText(u"tail");
    EXPECT_EQ(Order(h).back(), "tail");
}

TEST_F(HeaderControlTest, AThemeDrawsEachSectionInItsPositionAndState) {
    auto* theme = UseRecordingTheme();
    auto* h = MakeHeader({50, 50, 50});
    h->Sections()->GetItem(1)->SetStyle(hsOwnerDraw);
    std::vector<String> drawn;
    h->OnDrawSection = [&](TTeHeaderControl*, TTeHeaderSection* s, const TRect&, TteSectionDrawState) {
        drawn.push_back(Name(s));
    };
    // The pointer at 120 lies in S2, which is drawn hot.
    MoveTo(h, {120, 5});
    drawn.clear();
    RepaintRecorded(theme, h);
    std::vector<std::pair<int, int>> sections;
    for (const testing::TPartCall& c : theme->Calls)
        if (c.op == "HeaderDrawSection") sections.push_back({c.kind, c.state});
    // Three sections, then the tail; the owner-drawn one still has its frame.
    EXPECT_EQ(sections, (std::vector<std::pair<int, int>>{{khssFirst, khdsNormal},
                                                          {khssMiddle, khdsNormal},
                                                          {khssLast, khdsHot},
                                                          {khssMiddle, khdsNormal}}));
    // Only S1 is owner-drawn, so it is the only section passed to OnDrawSection.
    EXPECT_EQ(drawn, (std::vector<String>{"S1"}));
    // The whole header's frame is drawn before any section.
    EXPECT_EQ(theme->Ops().front(), "HeaderDraw");
}

}  // namespace
}  // namespace tarvel
