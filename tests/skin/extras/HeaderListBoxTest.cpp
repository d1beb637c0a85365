// The header list box: one field model for reading, writing and drawing
// delimited lines as columns, edits that survive the option sets being
// re-applied, the column swap, and the option sets that drive the inner
// header and list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "skin/extras/te_extended_headerlist.h"
#include "tests/skin/PaperFixture.h"
#include "tests/skin/controls/RecordingThemeFixture.h"

namespace tarvel {
namespace {

class HeaderListBoxTest : public testing::SkinControlsTest {
protected:
    // A box with two sections 80 and 60 wide and the given lines.
    TTeHeaderListBox* Box(std::initializer_list<String> lines = {}) {
        auto* b = Make<TTeHeaderListBox>(10, 10);
        // The sections are edited in place and then set back through SetSections, so the change is
        // applied to the inner header.
        TTeHeaderSections* s = b->Header()->Sections();
        s->GetItem(0)->SetWidth(80);
        s->Add()->SetWidth(60);
        b->Header()->SetSections(s);
        // Lines go into the list option set. Lines() reads the inner control instead, so it shows
        // only what has been applied.
        for (const String& l : lines) b->ListBox()->Items()->Add(l);
        // Lets the box apply its sets and lay out before tests measure or draw.
        ui_.RunUntilIdle();
        return b;
    }
    // A box read as from a form under `root`; `reading` runs while it is read.
    static TTeHeaderListBox* LoadedBox(TComponent& root,
                                       const std::function<void(TTeHeaderListBox*)>& reading) {
        // Marks the root as loading, so the box holds back its sets and events until Finish.
        TLoadingScope loading(&root);
        auto* b = new TTeHeaderListBox(&root);
        reading(b);
        loading.Finish();
        return b;
    }
    static std::vector<String> Lines(TTeHeaderListBox* b) {
        std::vector<String> out;
        for (int i = 0; i < b->ListBoxControl()->Count(); ++i)
            out.push_back(b->ListBoxControl()->Items()->Get(i));
        return out;
    }
};

// Fields are split at the delimiter and counted from 0. Empty fields before, between or after
// delimiters still count. An index past the end, or a negative one, gives an empty string; for
// example, "a;;c" index 1 is "" and index 2 is "c".
TEST(GetCodedStringTest, EmptyFieldsCountAndMissingFieldsAreEmpty) {
    struct Case {
        const char* text;
        int index;
        const char* want;
    };
    for (const Case& c :
         {Case{"a;b;c", 0, "a"}, Case{"a;b;c", 1, "b"}, Case{"a;b;c", 2, "c"}, Case{"a;b;c", 3, ""},
          Case{"abc", 0, "abc"}, Case{"abc", 1, ""}, Case{"a;;c", 1, ""}, Case{"a;;c", 2, "c"},
          Case{";x", 0, ""}, Case{"a;", 1, ""}, Case{"", 0, ""}, Case{"a;b", -1, ""}}) {
        SCOPED_TRACE(String(c.text) + " #" + std::to_string(c.index));
        EXPECT_EQ(GetCodedString(c.text, ';', c.index), c.want);
    }
}

TEST_F(HeaderListBoxTest, StartsWithOneSectionAndItsDefaults) {
    auto* b = Make<TTeHeaderListBox>(10, 10);
    EXPECT_EQ(b->HeaderControl()->Sections()->Count(), 1);
    EXPECT_EQ(b->Delimiter(), ';');
    EXPECT_EQ(b->GridLines(), glNone);
    EXPECT_EQ(b->GridVerticalColor(), clSilver);
    EXPECT_EQ(b->Color(), clBtnFace);
    EXPECT_EQ(b->Width(), 100);
    EXPECT_TRUE(b->TabStop());
    EXPECT_EQ(b->HeaderControl()->Align(), alTop);
    EXPECT_EQ(b->ListBoxControl()->Align(), alClient);
    // AddLine joins the strings with the delimiter and returns the new line's index, 0 for the
    // first line.
    EXPECT_EQ(b->AddLine({"a", "b", "c"}), 0);
    EXPECT_EQ(Lines(b), (std::vector<String>{"a;b;c"}));
}

TEST_F(HeaderListBoxTest, SetItemPartReplacesOneFieldAndKeepsTheOthers) {
    struct Case {
        const char* line;
        int column;
        const char* want;
    };
    // A column past the last field (5) or a negative one leaves the line unchanged. An empty
    // field, whether leading, trailing or in the middle, or an empty line takes X in place; for
    // example, "a;;c" column 2 gives "a;;X".
    for (const Case& c : {Case{"a;b;c", 1, "a;X;c"}, Case{"a;b;c", 5, "a;b;c"}, Case{"a;;c", 1, "a;X;c"},
                          Case{"a;;c", 2, "a;;X"}, Case{";b", 0, "X;b"}, Case{"a;b;", 2, "a;b;X"},
                          Case{"", 0, "X"}, Case{"a", -1, "a"}}) {
        SCOPED_TRACE(String(c.line) + " #" + std::to_string(c.column));
        TTeHeaderListBox* b = Box({"keep", c.line});
        b->SetItemPart(1, c.column, "X");
        EXPECT_EQ(Lines(b), (std::vector<String>{"keep", c.want}));
        // The edit reached the stored lines: re-applying the set keeps it.
        b->AddLine({"more"});
        EXPECT_EQ(Lines(b), (std::vector<String>{"keep", c.want, "more"}));
        // A negative column is read back as column 0, which the edit left as it was.
        EXPECT_EQ(b->ItemPart(1, c.column < 0 ? 0 : c.column),
                  GetCodedString(c.want, ';', c.column < 0 ? 0 : c.column));
        delete b;
    }
}

TEST_F(HeaderListBoxTest, EditsPastTheLinesOrWithTooFewStringsChangeNothing) {
    TTeHeaderListBox* b = Box({"a;b", "c;d"});
    // Indices 2 and -1 lie outside the two lines; both are ignored without raising.
    b->SetItemPart(2, 0, "X");
    b->SetItemPart(-1, 0, "X");
    EXPECT_EQ(Lines(b), (std::vector<String>{"a;b", "c;d"}));

    TStringList one;
    one.Add("X");
    // SetColumn needs one string per line. One string for two lines raises EStringListError, and
    // the lines afterwards are unchanged.
    EXPECT_THROW(b->SetColumn(1, &one), EStringListError);
    EXPECT_EQ(Lines(b), (std::vector<String>{"a;b", "c;d"}));

    // GetColumn returns a new list that the caller owns, hence the unique_ptr. It holds field 1 of
    // each line.
    std::unique_ptr<TStringList> column(b->GetColumn(1));
    ASSERT_EQ(column->Count(), 2);
    EXPECT_EQ(column->Get(0), "b");
    EXPECT_EQ(column->Get(1), "d");
}

TEST_F(HeaderListBoxTest, DroppingASectionOnAnotherSwapsTheirColumns) {
    struct Case {
        int from, to;
        std::vector<String> want;
    };
    // Dragging section 0 onto section 1 swaps fields 0 and 1 in every line while the third field
    // stays put. Dropping a section on itself changes nothing.
    for (const Case& c : {Case{0, 1, {"b;a;c", "y;x;z"}}, Case{1, 1, {"a;b;c", "x;y;z"}}}) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        TTeHeaderListBox* b = Box({"a;b;c", "x;y;z"});
        TTeHeaderControl* h = b->HeaderControl();
        bool allow = true;
        // The header's drag handlers are called directly, with no mouse involved. The lines are
        // checked after both the drag and the end-drag handlers have run.
        h->OnSectionDrag(h, h->Sections()->GetItem(c.from), h->Sections()->GetItem(c.to), allow);
        h->OnSectionEndDrag(h);
        EXPECT_EQ(Lines(b), c.want);
        delete b;
    }
}

TEST_F(HeaderListBoxTest, ColumnsLieUnderTheirSectionsInsideTheGrid) {
    struct Case {
        TTeHeaderListBoxGridLines grid;
        std::vector<TRect> text;
        std::vector<int> gridX;
    };
    // Sections 80 and 60 wide; the third field has no section.
    for (const Case& c : {Case{glNone, {{3, 0, 79, 16}, {83, 0, 139, 16}}, {}},
                          Case{glHorizontal, {{3, 0, 79, 16}, {83, 0, 139, 16}}, {}},
                          Case{glVertical, {{5, 0, 77, 16}, {85, 0, 137, 16}}, {79, 139}},
                          Case{glBoth, {{5, 0, 77, 16}, {85, 0, 137, 16}}, {79, 139}}}) {
        SCOPED_TRACE(c.grid);
        TTeHeaderListBox* b = Box({"a;b;c", "a"});
        b->SetGridLines(c.grid);
        TTeHeaderListBox::TColumnLayout l = b->LayoutColumns(0, TRect{0, 0, 200, 16});
        EXPECT_EQ(l.text, c.text);
        EXPECT_EQ(l.gridX, c.gridX);
        // A line with one field draws one column.
        EXPECT_EQ(b->LayoutColumns(1, TRect{0, 0, 200, 16}).text.size(), 1u);
        delete b;
    }
}

// Any column option makes columns single line; a right-to-left mode
// then reads them from the right and, in bdRightToLeft, right-aligns them.
TEST_F(HeaderListBoxTest, AnyColumnOptionMakesColumnsSingleLine) {
    struct Case {
        TTeTextDrawingOptions options;
        bool wordWrap;
        TBiDiMode mode;
        unsigned want;
    };
    // Every column option adds this set; DT_NOPREFIX makes ampersands print as plain text.
    const unsigned single = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const unsigned rtl = DT_RTLREADING;
    // With no option and no wrap the flags are 0. Word wrap alone adds DT_WORDBREAK plus the
    // single-line set, and each option adds its own DT_ flag. bdRightToLeft adds DT_RIGHT and
    // DT_RTLREADING; the other two right-to-left modes add only DT_RTLREADING.
    for (const Case& c :
         {Case{{}, false, bdLeftToRight, 0}, Case{{}, true, bdLeftToRight, DT_WORDBREAK | single},
          Case{{loEndEllipsis}, true, bdLeftToRight, DT_END_ELLIPSIS | DT_WORDBREAK | single},
          Case{{loPathEllipsis, loEditControl},
               false,
               bdLeftToRight,
               DT_PATH_ELLIPSIS | DT_EDITCONTROL | single},
          Case{{}, false, bdRightToLeft, DT_RIGHT | rtl},
          Case{{loEndEllipsis}, false, bdRightToLeft, DT_END_ELLIPSIS | single | DT_RIGHT | rtl},
          Case{{}, false, bdRightToLeftNoAlign, rtl},
          Case{{loEndEllipsis}, false, bdRightToLeftReadingOnly, DT_END_ELLIPSIS | single | rtl}}) {
        TTeHeaderListBox* b = Box();
        b->SetBiDiMode(c.mode);
        b->SetColumnOptions(c.options);
        b->ListBox()->SetWordWrap(c.wordWrap);
        EXPECT_EQ(b->TextFlags(), c.want) << c.mode;
        delete b;
    }
}

TEST_F(HeaderListBoxTest, TheColumnsWrapAsTheInnerListDoes) {
    TTeHeaderListBox* b = Box();
    // Word wrap set on the inner control itself, not through the option set, still reaches
    // TextFlags.
    b->ListBoxControl()->SetWordWrap(true);
    EXPECT_EQ(b->TextFlags(), DT_WORDBREAK | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    b->ListBoxControl()->SetWordWrap(false);
    EXPECT_EQ(b->TextFlags(), 0u);
}

TEST_F(HeaderListBoxTest, OptionChangesReachTheInnerControls) {
    TTeHeaderListBox* b = Box();
    int changes = 0;
    // The set's own handler is kept and chained, so the set still applies itself while the test
    // counts the calls.
    TNotifyEvent apply = b->Header()->OnChange;
    b->Header()->OnChange = [&](TObject* s) {
        ++changes;
        apply(s);
    };
    b->Header()->SetDragReorder(true);
    // Setting the same value again must not signal another change, so two calls give one change.
    b->Header()->SetDragReorder(true);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(b->HeaderControl()->DragReorder());
    // The section made at construction and the one Box added both survive the set being
    // re-applied.
    EXPECT_EQ(b->HeaderControl()->Sections()->Count(), 2);

    b->ListBox()->SetMultiSelect(true);
    EXPECT_TRUE(b->ListBoxControl()->MultiSelect());
    b->ListBox()->SetWordWrap(true);
    EXPECT_TRUE(b->ListBoxControl()->WordWrap());
    b->ListBox()->SetColumns(2);
    EXPECT_EQ(b->ListBoxControl()->Columns(), 2);
    // The list stays unsorted whatever the set says.
    b->ListBox()->SetSorted(true);
    EXPECT_FALSE(b->ListBoxControl()->Sorted());

    // Enabled on the box reaches both inner controls and the list's option set.
    b->SetEnabled(false);
    EXPECT_FALSE(b->HeaderControl()->Enabled());
    EXPECT_FALSE(b->ListBoxControl()->Enabled());
    EXPECT_FALSE(b->ListBox()->Enabled());
    b->SetEnabled(true);
    EXPECT_TRUE(b->HeaderControl()->Enabled());
    EXPECT_TRUE(b->ListBoxControl()->Enabled());
}

TEST_F(HeaderListBoxTest, OptionSetsCopyBetweenThemselvesButNotFromStrangers) {
    TTeHeaderListBox* a = Box({"a;b"});
    TTeHeaderListBox* b = Box();
    a->ListBox()->SetTransparent(true);
    a->ListBox()->SetBevelWidth(2);
    // SetListBox copies the other box's list set into this one, lines included, and the copy is
    // applied to the inner list.
    b->SetListBox(a->ListBox());
    EXPECT_TRUE(b->ListBox()->Transparent());
    EXPECT_EQ(b->ListBoxControl()->BevelWidth(), 2);
    EXPECT_EQ(Lines(b), (std::vector<String>{"a;b"}));

    TStringList stranger;
    // A set of an unrelated kind raises EConvertError.
    EXPECT_THROW(b->ListBox()->Assign(&stranger), EConvertError);
    // A header set shares the general levels only.
    a->Header()->SetBorderWidth(3);
    // A header set passes on only shared settings such as border width; the list's lines stay as
    // they were.
    b->ListBox()->Assign(a->Header());
    EXPECT_EQ(b->ListBoxControl()->BorderWidth(), 3);
    EXPECT_EQ(Lines(b), (std::vector<String>{"a;b"}));
}

TEST_F(HeaderListBoxTest, ABoxReadFromAFormAppliesItsSetsAndEventsOnceLoaded) {
    TComponent root(nullptr);
    int clicks = 0;
    // The event and the set changes are made while the root is loading, and the checks inside the
    // lambda run before Finish.
    TTeHeaderListBox* b = LoadedBox(root, [&](TTeHeaderListBox* box) {
        box->OnClick = [&](TObject*) { ++clicks; };
        box->ListBox()->Items()->Add("a;b");
        box->Header()->SetHotTrack(true);
        // Nothing is applied while the form is read.
        EXPECT_EQ(box->ListBoxControl()->Count(), 0);
        EXPECT_FALSE(box->HeaderControl()->HotTrack());
    });
    EXPECT_EQ(b->ListBoxControl()->Count(), 1);
    EXPECT_TRUE(b->HeaderControl()->HotTrack());
    // After the load, the list set reads owner-draw fixed.
    EXPECT_EQ(b->ListBox()->Style(), lbsOwnerDrawFixed);
    // The box's OnClick has been placed on the inner list, so a click there is counted once.
    ASSERT_TRUE(b->ListBoxControl()->OnClick);
    b->ListBoxControl()->OnClick(b->ListBoxControl());
    EXPECT_EQ(clicks, 1);
}

TEST_F(HeaderListBoxTest, TheLoadTakesTheListsItemDrawingBackForTheColumns) {
    TComponent root(nullptr);
    int foreign = 0;
    TTeHeaderListBox* b = LoadedBox(root, [&](TTeHeaderListBox* box) {
        // A draw handler put on the inner list while loading is replaced when loading finishes.
        box->ListBoxControl()->OnDrawItem = [&](TTeListBox*, TCanvas&, int, TRect, TOwnerDrawState) {
            ++foreign;
        };
    });
    // The box's own drawing hands a line to the box's event.
    int mine = 0;
    b->OnDrawItem = [&](TTeListBox*, TCanvas&, int, TRect, TOwnerDrawState) { ++mine; };
    TCanvas canvas;
    ASSERT_TRUE(b->ListBoxControl()->OnDrawItem);
    // Calling the inner list's draw handler reaches the box's OnDrawItem and not the handler set
    // during loading.
    b->ListBoxControl()->OnDrawItem(b->ListBoxControl(), canvas, 0, TRect{0, 0, 10, 10}, {});
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(foreign, 0);
}

TEST_F(HeaderListBoxTest, EnabledReadsTheListsOptionSet) {
    TTeHeaderListBox* b = Box({"a;b"});
    // Disabling through the list's set also makes the box report itself disabled.
    b->ListBox()->SetEnabled(false);
    EXPECT_FALSE(b->ListBoxControl()->Enabled());
    EXPECT_FALSE(b->Enabled());
    b->ListBox()->SetEnabled(true);
    EXPECT_TRUE(b->Enabled());
}

TEST_F(HeaderListBoxTest, GridLinesFrameTheColumnsOfLinesWithText) {
    // The middle line holds only spaces.
    TTeHeaderListBox* b = Box({"a;b;c", "   ", "x;y"});
    b->SetBounds(10, 10, 200, 120);
    b->SetGridLines(glBoth);
    b->SetGridVerticalColor(clRed);
    b->SetGridHorizontalColor(clBlue);
    ui_.RunUntilIdle();
    TTeListBox* l = b->ListBoxControl();
    // Pixels are read from the backend's screen and masked to 24 bits, dropping the top byte
    // before comparing.
    const auto screen = ui_.Backend().ScreenPixels();
    auto at = [&](int x, int y) {
        const TPoint p = l->ClientToScreen(TPoint{x, y});
        return screen->Pixel(p.x, p.y) & 0xFFFFFF;
    };
    const TRect first = l->GetItemRect(0);
    const TRect blank = l->GetItemRect(1);
    // x 79 and 139 are the last pixels of the 80- and 60-wide sections, where the vertical lines
    // fall. The horizontal line lies on the item's last row.
    EXPECT_EQ(at(79, first.top + 2), testing::Rgb(clRed));
    EXPECT_EQ(at(139, first.top + 2), testing::Rgb(clRed));
    EXPECT_EQ(at(160, first.bottom - 1), testing::Rgb(clBlue));
    // A line of blanks draws no grid line of its own.
    EXPECT_NE(at(160, blank.bottom - 1), testing::Rgb(clBlue));
}

TEST_F(HeaderListBoxTest, TheMeasureEventOfTheBoxIsTheInnerListsOwn) {
    TTeHeaderListBox* b = Box({"a;b"});
    TTeListBox* list = b->ListBoxControl();
    // Set through the box, the handler lands on the inner list and receives that list as its
    // sender.
    b->SetOnMeasureItem([list](TTeListBox* l, TCanvas&, int, int& height) {
        EXPECT_EQ(l, list);
        height = 30;
    });
    ASSERT_TRUE(b->OnMeasureItem() && list->OnMeasureItem);
    TBitmap picture(1, 1);
    int height = 0;
    list->OnMeasureItem(list, *picture.Canvas(), 0, height);
    EXPECT_EQ(height, 30);
    // Clearing through the box clears the list's handler too.
    b->SetOnMeasureItem(nullptr);
    EXPECT_FALSE(list->OnMeasureItem);
}

// The box's drag events, set while the form is read, are the inner list's
// and the inner header's once it is loaded: a line dragged from the list
// onto the header is offered to the header and dropped there.
TEST_F(HeaderListBoxTest, TheHeaderEventsOfTheBoxAreTheInnerHeadersOwn) {
    TTeHeaderListBox* b = Box({"a;b"});
    TTeHeaderControl* header = b->HeaderControl();
    std::vector<String> heard;
    b->SetOnHeaderSectionClick([&](TTeHeaderControl* h, TTeHeaderSection* s) {
        EXPECT_EQ(h, header);
        heard.push_back("click " + std::to_string(s->Index()));
    });
    b->SetOnHeaderDrawSection([&](TTeHeaderControl*, TTeHeaderSection* s, const TRect&, TteSectionDrawState) {
        heard.push_back("draw " + std::to_string(s->Index()));
    });
    b->SetOnHeaderSectionTrack([&](TTeHeaderControl*, TTeHeaderSection* s, int, TSectionTrackState) {
        heard.push_back("track " + std::to_string(s->Index()));
    });
    // Read back, each is the header's.
    ASSERT_TRUE(b->OnHeaderSectionClick() && header->OnSectionClick);
    ASSERT_TRUE(b->OnHeaderDrawSection() && header->OnDrawSection);
    ASSERT_TRUE(b->OnHeaderSectionTrack() && header->OnSectionTrack);
    header->OnSectionClick(header, header->Sections()->GetItem(1));
    EXPECT_EQ(heard, (std::vector<String>{"click 1"}));

    // Through the header as a user meets it: painted, and its divider dragged.
    heard.clear();
    // The section needs the owner-draw style before the header calls the draw handler; the
    // Invalidate then forces a repaint.
    header->Sections()->GetItem(1)->SetStyle(hsOwnerDraw);
    ui_.RunUntilIdle();
    header->Invalidate();
    ui_.RunUntilIdle();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "draw 1"), heard.end());
    heard.clear();
    // The divider after the first section, dragged.
    Down(header, TPoint{79, header->Height() / 2});
    MoveTo(header, TPoint{90, header->Height() / 2});
    Up(header, TPoint{90, header->Height() / 2});
    ui_.RunUntilIdle();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "track 0"), heard.end());

    b->SetOnHeaderSectionClick(nullptr);
    // Clearing through the box clears the header's handler too.
    EXPECT_FALSE(header->OnSectionClick);
}

TEST_F(HeaderListBoxTest, TheDragEventsReadForTheBoxAreTheListsAndTheHeaders) {
    TTeHeaderListBox* b = nullptr;
    std::vector<std::pair<TObject*, TDragState>> over;
    std::vector<TObject*> drops, ends;
    int starts = 0;
    {
        // The events are set while the form is loading, so they reach the inner list and header
        // only at Finish.
        TLoadingScope loading(Form());
        b = new TTeHeaderListBox(Form());
        b->SetParent(Form());
        b->SetBounds(10, 10, 200, 150);
        b->OnDragOver = [&](TObject* sender, TObject*, int, int, TDragState state, bool&) {
            over.emplace_back(sender, state);
        };
        b->OnDragDrop = [&](TObject* sender, TObject*, int, int) { drops.push_back(sender); };
        b->OnEndDrag = [&](TObject* sender, TObject* target, int, int) {
            ends.push_back(sender);
            ends.push_back(target);
        };
        b->OnStartDrag = [&](TObject*) { ++starts; };
        b->ListBox()->Items()->Add("a;b");
        loading.Finish();
    }
    ui_.RunUntilIdle();
    TTeListBox* list = b->ListBoxControl();
    TTeHeaderControl* header = b->HeaderControl();
    // Automatic drag mode lets a press followed by a move start the drag with no further code.
    list->SetDragMode(dmAutomatic);
    const TPoint from = list->ClientToScreen(TPoint{20, 5});
    const TPoint onHeader = header->ClientToScreen(TPoint{30, header->Height() / 2});
    ui_.Backend().MouseMove(from);
    ui_.Backend().MouseDown(from);
    ui_.RunUntilIdle();
    // A short move past the press point starts the drag, before the move onto the header.
    ui_.Backend().MouseMove(TPoint{from.x + 10, from.y});
    ui_.RunUntilIdle();
    ui_.Backend().MouseMove(onHeader);
    ui_.RunUntilIdle();
    ui_.Backend().MouseUp(onHeader);
    ui_.RunUntilIdle();
    EXPECT_EQ(starts, 1);
    ASSERT_GE(over.size(), 2u);
    // Drag-over starts with the list entering and ends with the header entering. The drop goes to
    // the header, and end-drag names the list as source and the header as target.
    EXPECT_EQ(over.front(), std::make_pair(static_cast<TObject*>(list), dsDragEnter))
        << "the list under the pointer first";
    EXPECT_EQ(over.back(), std::make_pair(static_cast<TObject*>(header), dsDragEnter));
    EXPECT_EQ(drops, std::vector<TObject*>{header});
    EXPECT_EQ(ends, (std::vector<TObject*>{list, header}));
}

}  // namespace
}  // namespace tarvel
