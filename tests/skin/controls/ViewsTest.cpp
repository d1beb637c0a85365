// The skinned tree and list views: the theme's colours and bounds, the
// header the list view paints itself, the last column that fills the
// report, and the in-place bars that scroll a list view by pixels.

#include "WrappedControlFixture.h"
#include "skin/controls/te_controls_views.h"
#include "skin/core/te_theme_manager.h"
#include "skin/core/te_winapi.h"

#include <functional>

namespace tarvel {
namespace {

using testing::TFixedLink;
using testing::TWrappedRecordingTheme;

// A skin that gives the object "tree" a place of its own.
class TTreePlacingTheme : public TWrappedRecordingTheme {
    TARVEL_CLASS(TTreePlacingTheme, TWrappedRecordingTheme)

public:
    TRect TreeBounds;
    TRect GetBounds(const String& name) override { return name == "tree" ? TreeBounds : TRect{}; }
};

class ViewsTest : public testing::WrappedControlTest {
protected:
    // A report of `rows` rows under columns of the given widths.
    TTeListView* Report(std::initializer_list<int> widths, int rows, int width = 300, int height = 160) {
        return ReportOf<TTeListView>(widths, rows, width, height);
    }
    // The same report in the published list view or in the base of the shell's.
    TTeListViewBase* ReportIn(bool custom, std::initializer_list<int> widths, int rows) {
        if (custom) return ReportOf<TTeCustomListView>(widths, rows, 300, 160);
        return ReportOf<TTeListView>(widths, rows, 300, 160);
    }
    template <class View>
    View* ReportOf(std::initializer_list<int> widths, int rows, int width, int height) {
        auto* view = Make<View>(10, 10);
        view->SetBounds(10, 10, width, height);
        view->SetViewStyle(vsReport);
        int i = 0;
        for (int w : widths) {
            TListColumn* column = view->Columns()->Add();
            column->SetCaption("Col " + IntToStr(i++));
            column->SetWidth(w);
        }
        for (int r = 0; r < rows; ++r) {
            TListItem* item = view->Items()->Add();
            item->SetCaption("Cell " + IntToStr(r));
            item->SubItems()->Add(IntToStr(r * 10));
        }
        // Runs pending messages so the window, its header and its scroll bars reflect the new
        // columns and rows before the caller looks at them.
        ui_.RunUntilIdle();
        return view;
    }
    // Reads the position the window itself keeps for the bar (SB_VERT or SB_HORZ), not the skinned
    // bar's. Tests compare the two to check that the skinned bar follows the window.
    static int ScrollPos(TWinControl* c, int bar) {
        SCROLLINFO info;
        // SIF_ALL asks for every field, nPos included.
        info.fMask = SIF_ALL;
        GetScrollInfo(c->Handle(), bar, info);
        return info.nPos;
    }
    // One lime 16 x 16 image.
    static void FillLime(TImageList& images) {
        images.SetSize(16, 16);
        TBitmap picture;
        picture.SetSize(16, 16);
        picture.Canvas()->Brush()->SetColor(clLime);
        picture.Canvas()->FillRect(TRect{0, 0, 16, 16});
        images.Add(&picture, nullptr);
    }
    // Each recorded section call carries a state that packs two values: the draw state in the tens
    // (state / 10) and the section's position in the row in the units (state % 10).
    static std::vector<testing::TThemeCall> Sections(TWrappedRecordingTheme* theme) {
        return theme->CallsOf("HeaderDrawSection");
    }
};

TEST_F(ViewsTest, ViewsTakeTheThemesColoursAndTheSystemsWhenItIsReleased) {
    struct Case {
        const char* what;
        bool tree, release;
        TColor color, text;
    } cases[] = {
        {"tree, theme applied", true, false, TWrappedRecordingTheme::kTreeColor,
         TWrappedRecordingTheme::kListTextColor},
        {"list, theme applied", false, false, TWrappedRecordingTheme::kListColor,
         TWrappedRecordingTheme::kListTextColor},
        {"tree, theme released", true, true, clWindow, clWindowText},
        {"list, theme released", false, true, clWindow, clWindowText},
    };
    // Each case builds a fresh theme and view and deletes the view at the end, so no case sees
    // another's state.
    for (const Case& c : cases) {
        TWrappedRecordingTheme* theme = UseWrappedTheme();
        TWinControl* view = c.tree ? static_cast<TWinControl*>(Make<TTeTreeView>(10, 10))
                                   : static_cast<TWinControl*>(Report({80, 80}, 3));
        ChangeTheme(theme);  // the same theme again: a change for everyone
        ui_.RunUntilIdle();
        // A released theme must hand both the background and the font colour back to the system's
        // window colours.
        if (c.release) ReleaseTheme();
        ui_.RunUntilIdle();
        EXPECT_EQ(view->Color(), c.color) << c.what;
        EXPECT_EQ(view->Font()->Color(), c.text) << c.what;
        delete view;
    }
}

TEST_F(ViewsTest, TheFrameIsTheThemesTreeOrListElementOverTheWholeWindow) {
    struct Case {
        const char* what;
        bool tree;
        const char* op;
    } cases[] = {
        {"tree", true, "TreeDraw"},
        {"list", false, "ListDraw"},
    };
    for (const Case& c : cases) {
        TWrappedRecordingTheme* theme = UseWrappedTheme();
        TWinControl* view = c.tree ? static_cast<TWinControl*>(Make<TTeTreeView>(10, 10))
                                   : static_cast<TWinControl*>(Report({80}, 3));
        view->SetBounds(10, 10, 180, 120);
        ui_.RunUntilIdle();
        // Clears the calls made while creating and resizing, so calls.back() is the frame drawn by
        // this repaint.
        theme->Calls().clear();
        RepaintWrapped(view);
        ui_.RunUntilIdle();
        const auto calls = theme->CallsOf(c.op);
        ASSERT_FALSE(calls.empty()) << c.what;
        // The frame spans the whole 180 x 120 window in window coordinates, starting at 0,0 rather
        // than at the control's 10,10 on the form.
        EXPECT_EQ(calls.back().rect, (TRect{0, 0, 180, 120})) << c.what;
        EXPECT_EQ(calls.back().object, "default") << c.what;
        delete view;
    }
}

TEST_F(ViewsTest, ThemeMessagesBeforeTheWindowExistsChangeNothing) {
    // Owned by the form but never given a parent here, so neither view has a window when the
    // message arrives.
    auto* tree = new TTeTreeView(form_);
    auto* list = new TTeListView(form_);
    TMessage m{SNM_THEMEMESSAGE, tmReleased, 0, 0};
    tree->SetColor(clRed);
    list->SetColor(clRed);
    // With a window, tmReleased would reset the colour to clWindow, as the first test shows;
    // without one, the red set above must survive.
    tree->Dispatch(m);
    list->Dispatch(m);
    EXPECT_EQ(tree->Color(), clRed);
    EXPECT_EQ(list->Color(), clRed);
    delete tree;
    delete list;
}

TEST_F(ViewsTest, ATreeTakesThePlaceTheSkinGivesItsObject) {
    struct Case {
        const char* what;
        TRect skinBounds;
        TRect expected;
    } cases[] = {
        {"the skin places it", TRect{30, 40, 230, 190}, TRect{30, 40, 230, 190}},
        {"the skin has no place for it", TRect{}, TRect{10, 10, 210, 160}},
    };
    // The theme and link are locals declared before the tree, and the tree is deleted before they
    // leave scope, so it never holds a dead link.
    for (const Case& c : cases) {
        TTreePlacingTheme theme;
        // An empty TreeBounds is what GetBounds returns when the skin gives no place, and the tree
        // then keeps 10,10 with size 200 x 150, which is right 210 and bottom 160.
        theme.TreeBounds = c.skinBounds;
        TFixedLink link(&theme);
        auto* tree = Make<TTeTreeView>(10, 10);
        tree->SetBounds(10, 10, 200, 150);
        tree->SetThemeObject("tree");
        tree->SetThemeLink(&link);
        ui_.RunUntilIdle();
        EXPECT_EQ(tree->BoundsRect(), c.expected) << c.what;
        // Setting the link on the tree also passes that same link down to the hosted vertical
        // scroll bar.
        EXPECT_EQ(tree->SubScrollBar()->VertBar()->ScrollBar()->ThemeLink(), &link) << c.what;
        delete tree;
    }
}

TEST_F(ViewsTest, TheHeaderIsPaintedByTheListViewWithTheCaptionOfTheColumnShown) {
    TWrappedRecordingTheme* theme = UseWrappedTheme();
    TTeListView* view = Report({60, 70, 80}, 3);
    ASSERT_TRUE(view->HeaderHooked());
    // A window made anew has its header taken over again.
    view->RecreateWnd();
    ui_.RunUntilIdle();
    ASSERT_TRUE(view->HandleAllocated());
    ASSERT_TRUE(view->HeaderHooked());
    // The columns shown in another order: each section keeps its column's caption.
    view->SetFullDrag(true);
    view->Header()->SetSectionOrder({2, 0, 1});
    theme->Calls().clear();
    view->Header()->Invalidate();
    ui_.RunUntilIdle();
    const auto texts = theme->CallsOf("HeaderDrawText");
    // Three columns plus one call for the trailing area right of them, which has an empty caption.
    ASSERT_EQ(texts.size(), 4u);
    const char16_t* expected[] = {u"Col 2", u"Col 0", u"Col 1", u"" /* the trailing area */};
    int left = -1;
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, expected[i]) << i;
        EXPECT_GT(texts[i].rect.left, left) << "sections left to right";
        left = texts[i].rect.left;
    }
}

TEST_F(ViewsTest, APressedSectionDrawsPressedUntilAButtonIsReleased) {
    struct Case {
        const char* what;
        int x;  // where the left button goes down, in the header
        int pressed;
    } cases[] = {
        {"on the first section", 20, 0},
        {"on the second section", 100, 1},
        {"on the divider", 80, -1},
    };
    // Both columns are 80 px wide, so x 20 lies in section 0, x 100 in section 1, and x 80 on the
    // divider, where no section counts as pressed.
    for (const Case& c : cases) {
        TWrappedRecordingTheme* theme = UseWrappedTheme();
        TTeListView* view = Report({80, 80}, 3);
        THeaderControl* header = view->Header();
        theme->Calls().clear();
        Down(header, TPoint{c.x, 5});
        EXPECT_EQ(view->PressedSection(), c.pressed) << c.what;
        int pressedDrawn = -1;
        for (const testing::TThemeCall& call : Sections(theme))
            if (call.state / 10 == khdsPressed) pressedDrawn = call.rect.left < 80 ? 0 : 1;
        EXPECT_EQ(pressedDrawn, c.pressed) << c.what;
        // Releasing the button must clear the pressed index in every case, the divider included.
        Up(header, TPoint{c.x, 5});
        EXPECT_EQ(view->PressedSection(), -1) << c.what;
        delete view;
    }
}

// The base of the shell's list view draws no header images.
TEST_F(ViewsTest, WithoutAThemeASectionImageMovesTheCaptionRight) {
    // textFrom and textTo bound the first x where the caption's ink starts. The 16 px image moves
    // it from 4..8 to 21..25, 17 px further right. The custom view draws no image, so its caption
    // stays at 4..8.
    struct Case {
        const char* what;
        bool custom, image;
        int textFrom, textTo;  // where the caption's first dark column lies
    } cases[] = {
        {"no image", false, false, 4, 9},
        {"an image", false, true, 21, 26},
        {"an image in the custom view", true, true, 4, 9},
    };
    // No theme defines the header, so the classic drawing path is the one under test.
    ASSERT_FALSE(IsObjectDefined(khscHeader, "default", nullptr));
    for (const Case& c : cases) {
        TTeListViewBase* view = ReportIn(c.custom, {120, 80}, 3);
        view->Columns()->Items(0)->SetCaption("Wide");
        TImageList images(nullptr);
        FillLime(images);
        THeaderControl* header = view->Header();
        if (c.image) {
            header->SetImages(&images);
            header->Sections()->Items(0)->SetImageIndex(0);
        }
        header->Invalidate();
        ui_.RunUntilIdle();
        // A lime pixel at 5,5 means the image was drawn. That should happen only for the published
        // view, and only when it was given an image.
        EXPECT_EQ(ShownAt(header, 5, 5) == 0x00FF00u, c.image && !c.custom) << c.what;
        int firstDark = -1;
        // Scans columns left to right inside a 3 px margin top and bottom, and stops at the first
        // pixel whose three colour channels are all below 0x60, that is, the caption's ink.
        for (int x = 2; x < 110 && firstDark < 0; ++x)
            for (int y = 3; y < header->Height() - 3 && firstDark < 0; ++y) {
                const uint32_t p = ShownAt(header, x, y);
                if ((p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60) firstDark = x;
            }
        EXPECT_GE(firstDark, c.textFrom) << c.what;
        EXPECT_LT(firstDark, c.textTo) << c.what;
        // Detaches the image list before images, a local of this loop body, is destroyed at the
        // end of the iteration.
        header->SetImages(nullptr);
        delete view;
    }
}

TEST_F(ViewsTest, TheTrailingAreaIsTheLastSectionOnlyWhileNoSidewaysBarShows) {
    struct Case {
        const char* what;
        // Two columns of 80 px need 160 of the view's 300 px and leave room for a trailing area.
        // Two of 200 px need 400, which brings up the horizontal bar, and then no trailing area is
        // drawn.
        int columnWidth;  // two columns in a 300 px view
        bool trailing;
    } cases[] = {
        {"narrow columns leave an area", 80, true},
        {"wide columns need the sideways bar", 200, false},
    };
    for (const Case& c : cases) {
        TWrappedRecordingTheme* theme = UseWrappedTheme();
        TTeListView* view = Report({c.columnWidth, c.columnWidth}, 3);
        theme->Calls().clear();
        view->Header()->Invalidate();
        ui_.RunUntilIdle();
        EXPECT_EQ(view->SubScrollBar()->HorzBar()->Visible(), !c.trailing) << c.what;
        const auto sections = Sections(theme);
        ASSERT_EQ(sections.size(), c.trailing ? 3u : 2u) << c.what;
        // With a trailing area the row reads first, middle, last, so the trailing area takes the
        // last position. Without one, the second column is the last.
        EXPECT_EQ(sections[0].state % 10, khssFirst) << c.what;
        EXPECT_EQ(sections.back().state % 10, khssLast) << c.what;
        if (c.trailing) {
            EXPECT_EQ(sections[1].state % 10, khssMiddle) << c.what;
            // The trailing area reaches the view's full width, measured from the header's origin.
            EXPECT_EQ(sections.back().rect.right, view->Width()) << "the area stretches to the view's width";
        }
        delete view;
    }
}

TEST_F(ViewsTest, TheLastColumnReachesTheRightEdgeWhileAutoSized) {
    struct Case {
        const char* what;
        std::function<void(TUiDriver&, TTeListView*)> act;
        // The number of OnColumnResized calls the case should cause. Only a user drag of a divider
        // counts; resizing the view or the autosize fit itself must not fire it.
        int resizes;  // OnColumnResized
    } cases[] = {
        {"set", [](TUiDriver&, TTeListView*) {}, 0},
        {"view resized",
         [](TUiDriver& ui, TTeListView* v) {
             v->SetWidth(420);
             ui.RunUntilIdle();
         },
         0},
        {"first divider dragged",
         [](TUiDriver& ui, TTeListView* v) {
             // Drags the first divider, at x 79 of the 80 px first column, to x 140. Autosize must
             // then shrink the last column so the pair still ends at the client edge.
             ui.Drag(v->Header(), TPoint{79, 5}, TPoint{140, 5});
         },
         1},
        {"mouse over the header",
         [](TUiDriver& ui, TTeListView* v) {
             ui.MoveMouseTo(v->Header(), TPoint{30, 5});
         },
         0},
        {"first column wider than the view",
         [](TUiDriver& ui, TTeListView* v) {
             // A first column of 500 px leaves a negative remainder, which the check below clamps
             // to 0 for the last column.
             v->Columns()->Items(0)->SetWidth(500);
             ui.RunUntilIdle();
             v->AutosizeColumns();
         },
         0},
    };
    for (const Case& c : cases) {
        TWrappedRecordingTheme* theme = UseWrappedTheme();
        TTeListView* view = Report({80, 60}, 3);
        int resized = 0;
        view->OnColumnResized = [&](TObject*) { ++resized; };
        // While the last column is autosized the header drops full drag, and it gets it back when
        // autosizing is turned off at the end.
        view->SetAutoSizeColumn(true);
        EXPECT_FALSE(view->Header()->FullDrag()) << c.what;
        ui_.RunUntilIdle();
        c.act(ui_, view);
        TListColumn* first = view->Columns()->Items(0);
        TListColumn* last = view->Columns()->Items(1);
        // The last column always fills what the first leaves of the client width, and never goes
        // below 0. For example, client width 296 with a first column of 80 gives 216.
        EXPECT_EQ(last->Width(), std::max(0, view->ClientWidth() - first->Width())) << c.what;
        EXPECT_EQ(resized, c.resizes) << c.what;
        theme->Calls().clear();
        view->Header()->Invalidate();
        ui_.RunUntilIdle();
        // The last column already reaches the right edge, so only the two column sections are
        // drawn and no trailing area.
        EXPECT_EQ(Sections(theme).size(), 2u) << c.what << ": no trailing area";
        view->SetAutoSizeColumn(false);
        EXPECT_TRUE(view->Header()->FullDrag()) << c.what;
        delete view;
    }
}

TEST_F(ViewsTest, TheInPlaceBarsScrollAListViewByItsRowsAndPixels) {
    struct Case {
        const char* what;
        TViewStyle style;
        bool vertical;
        TTeScrollCode code;
        // from is reached with a thumb move before counting begins; a from of 0 skips that move,
        // since a new view starts at 0.
        int from, to;  // the view's scroll position before; the thumb's position asked for
        // The value -2 also has a meaning: the position only has to grow. A sideways line step in
        // list style moves by an amount this test does not fix.
        int expected;  // the view's scroll position after; -1: one row of the top item further
    } cases[] = {
        {"report, thumb from row 2 to 5", vsReport, true, kscPosition, 2, 5, 5},
        {"report, dragged thumb", vsReport, true, kscTrack, 2, 7, 7},
        {"report, line down", vsReport, true, kscLineDown, 2, 0, 3},
        {"report, line up", vsReport, true, kscLineUp, 2, 0, 1},
        {"report, thumb where the view is", vsReport, true, kscPosition, 4, 4, 4},
        {"report, sideways thumb", vsReport, false, kscPosition, 0, 40, 40},
        {"small icons, line down by the top item", vsSmallIcon, true, kscLineDown, 0, 0, -1},
        {"list, sideways line", vsList, false, kscLineDown, 0, 0, -2},
    };
    for (const Case& c : cases) {
        UseWrappedTheme();
        // Two 250 px columns in a 300 px view and 60 rows in 160 px make sure both bars show in
        // every style.
        TTeListView* view = Report({250, 250}, 60, 300, 160);
        view->SetViewStyle(c.style);
        ui_.RunUntilIdle();
        const int bar = c.vertical ? SB_VERT : SB_HORZ;
        TTeInplaceScrollBar* inplace =
            c.vertical ? view->SubScrollBar()->VertBar() : view->SubScrollBar()->HorzBar();
        ASSERT_TRUE(inplace->Visible()) << c.what;
        if (c.from) ScrollHosted(inplace, kscPosition, c.from);
        ASSERT_EQ(ScrollPos(view, bar), c.from) << c.what;
        int scrolls = 0;
        // OnScroll is hooked only after the setup move, so scrolls counts just the action under
        // test. That action must fire exactly once, even when the thumb is asked to go where the
        // view already is.
        view->OnScroll = [&](TObject* sender) {
            EXPECT_EQ(sender, view);
            ++scrolls;
        };
        int expected = c.expected;
        // In small-icon style the vertical position counts pixels, so one line down should advance
        // it by the top item's display height. In report style it counts rows, so a line down goes
        // from 2 to 3.
        if (expected == -1) expected = c.from + view->TopItem()->DisplayRect().Height();
        ScrollHosted(inplace, c.code, c.to);
        ui_.RunUntilIdle();
        if (expected == -2)
            EXPECT_GT(ScrollPos(view, bar), c.from) << c.what;
        else
            EXPECT_EQ(ScrollPos(view, bar), expected) << c.what;
        EXPECT_EQ(scrolls, 1) << c.what;
        delete view;
    }
}

TEST_F(ViewsTest, ALineClickOnTheBarOfAnEmptyViewScrollsNothingAndBreaksNothing) {
    UseWrappedTheme();
    TTeListView* view = Report({80}, 0);
    // With no rows there is no top item to measure a line by, and the line step must leave the
    // position at 0.
    ScrollHosted(view->SubScrollBar()->VertBar(), kscLineDown, 0);
    EXPECT_EQ(view->TopItem(), nullptr);
    EXPECT_EQ(ScrollPos(view, SB_VERT), 0);
}

TEST_F(ViewsTest, TheWheelMovesTheSkinnedBarsWithTheView) {
    UseWrappedTheme();
    auto* tree = Make<TTeTreeView>(10, 10);
    tree->SetBounds(10, 10, 200, 100);
    for (int i = 0; i < 40; ++i) tree->Items()->Add(nullptr, "Node " + IntToStr(i));
    TTeListView* list = Report({80}, 40, 200, 100);
    // Moves the list below the tree, which ends at y 110, so the two views do not overlap.
    list->SetTop(120);
    ui_.RunUntilIdle();
    for (TWinControl* view : {static_cast<TWinControl*>(tree), static_cast<TWinControl*>(list)}) {
        auto* sub = view == tree ? tree->SubScrollBar() : list->SubScrollBar();
        view->SetFocus();
        // A negative wheel delta scrolls down, so the window's position must rise above 0, and the
        // skinned bar must show that same value.
        ui_.Wheel(view, -WHEEL_DELTA);
        ASSERT_GT(ScrollPos(view, SB_VERT), 0) << view->ClassName();
        EXPECT_EQ(sub->VertBar()->ScrollBar()->Position(), ScrollPos(view, SB_VERT));
    }
}

TEST_F(ViewsTest, AfterAWheelScrollOnScrollFindsTheSkinnedBarAlreadyMoved) {
    UseWrappedTheme();
    TTeListView* list = Report({80}, 40, 200, 100);
    int scrolls = 0, barThen = -1;
    // Captures the skinned bar's position from inside the handler, to prove the bar was updated
    // before OnScroll ran and not after it.
    list->OnScroll = [&](TObject*) {
        ++scrolls;
        barThen = list->SubScrollBar()->VertBar()->ScrollBar()->Position();
    };
    list->SetFocus();
    ui_.Wheel(list, -WHEEL_DELTA);
    ASSERT_GT(ScrollPos(list, SB_VERT), 0);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(barThen, ScrollPos(list, SB_VERT));
}

TEST_F(ViewsTest, AnItemInsertedShowsInTheSkinnedBarAtOnce) {
    UseWrappedTheme();
    // Two rows fit in 100 px, so the vertical bar starts hidden.
    TTeListView* list = Report({80}, 2, 200, 100);
    TTeScrollBar* bar = list->SubScrollBar()->VertBar()->ScrollBar();
    ASSERT_FALSE(list->SubScrollBar()->VertBar()->Visible());
    // No message runs between the inserts and the look at the bar.
    for (int r = 0; r < 40; ++r) list->Items()->Add()->SetCaption("More " + IntToStr(r));
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list->Handle(), SB_VERT, info));
    EXPECT_TRUE(list->SubScrollBar()->VertBar()->Visible());
    // The skinned bar's Max is one more than the window's nMax. The window's range runs 0..nMax
    // inclusive, and the skinned bar's Max is compared as the count.
    EXPECT_EQ(bar->Max(), info.nMax + 1);
}

TEST_F(ViewsTest, AListViewTakesThePlaceTheSkinGivesTheObjectItIsGiven) {
    TTreePlacingTheme theme;
    theme.TreeBounds = TRect{30, 40, 230, 190};
    // The link is given while the list has no theme object, so it keeps its own bounds. Only
    // naming the object "tree" afterwards moves it to the skin's place.
    TFixedLink link(&theme);
    auto* list = Make<TTeListView>(10, 10);
    list->SetBounds(10, 10, 200, 150);
    list->SetThemeLink(&link);
    ui_.RunUntilIdle();
    ASSERT_EQ(list->BoundsRect(), (TRect{10, 10, 210, 160}));
    list->SetThemeObject("tree");
    ui_.RunUntilIdle();
    EXPECT_EQ(list->BoundsRect(), theme.TreeBounds);
}

// A right-to-left list view reads its column captions from the right and,
// in bdRightToLeft, aligns a left-aligned caption right and a right-aligned
// one left: on the theme's header and on the classic one.
TEST_F(ViewsTest, ARightToLeftHeaderReadsItsCaptionsFromTheRight) {
    TWrappedRecordingTheme* theme = UseWrappedTheme();
    TTeListView* view = Report({80, 80}, 3);
    // A right-justified second column checks that the right-to-left swap applies to each column's
    // own alignment.
    view->Columns()->Items(1)->SetAlignment(taRightJustify);
    struct Case {
        TBiDiMode mode;
        TteTextAlign first, second, trailing;
    };
    const Case cases[] = {
        {bdLeftToRight, ktxaMiddleLeft, ktxaMiddleRight, ktxaMiddleLeft},
        {bdRightToLeft, ktxaMiddleRight, ktxaMiddleLeft, ktxaMiddleRight},
        {bdRightToLeftReadingOnly, ktxaMiddleLeft, ktxaMiddleRight, ktxaMiddleLeft},
    };
    for (const Case& c : cases) {
        view->SetBiDiMode(c.mode);
        theme->Calls().clear();
        view->Header()->Invalidate();
        ui_.RunUntilIdle();
        const auto texts = theme->CallsOf("HeaderDrawText");
        // The two columns plus the trailing area give three captions.
        ASSERT_EQ(texts.size(), 3u) << c.mode;
        EXPECT_EQ(texts[0].align, c.first) << c.mode;
        EXPECT_EQ(texts[1].align, c.second) << c.mode;
        EXPECT_EQ(texts[2].align, c.trailing) << c.mode;
        for (const auto& t : texts) EXPECT_EQ(t.rtlReading, c.mode != bdLeftToRight) << c.mode;
    }
    delete view;
    // Drops the theme so the second half draws the classic header with the default look.
    ChangeTheme(static_cast<TteTheme*>(nullptr));
    ui_.RunUntilIdle();

    // The classic header: where the caption's ink lies in the first section.
    ASSERT_FALSE(IsObjectDefined(khscHeader, "default", nullptr));
    // Returns the first and last x in the 120 px first section whose pixel has all three channels
    // below 0x60, or -1, -1 if the section has no such pixel.
    auto inkColumns = [&](TBiDiMode mode) {
        TTeListView* classic = Report({120, 80}, 3);
        classic->SetBiDiMode(mode);
        classic->Columns()->Items(0)->SetCaption("Wide");
        THeaderControl* header = classic->Header();
        header->Invalidate();
        ui_.RunUntilIdle();
        const std::vector<uint32_t> shown = Shown(header);
        std::pair<int, int> ink{-1, -1};
        for (int x = 2; x < 118; ++x)
            for (int y = 3; y < header->Height() - 3; ++y) {
                // The pixels come back row by row, each row header->Width() wide, so x, y sits at
                // y * width + x.
                const uint32_t p = shown[static_cast<size_t>(y * header->Width() + x)];
                if ((p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && ((p >> 16) & 0xFF) < 0x60) {
                    if (ink.first < 0) ink.first = x;
                    ink.second = x;
                }
            }
        delete classic;
        return ink;
    };
    const auto ltr = inkColumns(bdLeftToRight);
    const auto rtl = inkColumns(bdRightToLeft);
    ASSERT_GE(ltr.first, 0);
    EXPECT_LT(ltr.first, 10);
    EXPECT_GT(rtl.first, 60) << "the caption stands at the section's right";
    EXPECT_GE(rtl.second, 110);
    // The caption's ink keeps the same width, so only its place moves: from under 10 on the left
    // to past 60, ending at 110 or beyond, on the right.
    EXPECT_EQ(rtl.second - rtl.first, ltr.second - ltr.first);
}

// Without full drag the sections count by index, whatever order they show in.
TEST_F(ViewsTest, TheHeaderSectionRectCountsByDisplayPlaceOnlyWithFullDrag) {
    TTeListView* view = Report({60, 90}, 3);
    // Shows column 1 before column 0.
    view->Header()->SetSectionOrder({1, 0});
    ui_.RunUntilIdle();
    for (const bool fullDrag : {false, true}) {
        view->SetFullDrag(fullDrag);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(view->GetHeaderSectionRect(i), view->Header()->SectionRect(fullDrag ? 1 - i : i))
                << fullDrag << " " << i;
    }
}

// What a visual style was asked to draw: its class, part, state and place.
struct TStyledCall {
    std::u16string cls;
    int part, state;
    TRect rect;
};
// These are globals because the entry points are captureless lambdas that can't hold state. Each
// draw is tagged with the class opened last.
std::vector<TStyledCall> styledCalls;
std::u16string openedClass;

// Reports a themed application with an active theme, so the views take the visual-style path.
// Every draw goes into styledCalls.
TUxThemeEntryPoints RecordingStyle() {
    TUxThemeEntryPoints style;
    style.IsAppThemed = [] { return 1; };
    style.IsThemeActive = [] { return 1; };
    style.OpenThemeData = [](HWND, const char16_t* cls) {
        openedClass = cls;
        // Each open returns the address of the same static int as a non-null handle, so the handle
        // says nothing about the class; openedClass records it instead.
        static int handle;
        return reinterpret_cast<HTHEME>(&handle);
    };
    style.CloseThemeData = [](HTHEME) { return int32_t{0}; };
    style.DrawThemeBackground = [](HTHEME, HDC, int part, int state, const TRect* r, const TRect*) {
        styledCalls.push_back({openedClass, part, state, *r});
        return int32_t{0};
    };
    return style;
}

// Under the system's visual style, with no skin element for the view, the
// frame and the erased background are the style's edit box in the state
// of the view.
TEST_F(ViewsTest, UnderAVisualStyleFrameAndBackgroundAreItsEditBox) {
    ASSERT_FALSE(IsObjectDefined(ktscTreeList, "default", nullptr));
    struct Case {
        const char* what;
        bool tree;
        std::function<void(ViewsTest&, TWinControl*)> setUp;
        // The state expected for every call: 1 plain, 4 disabled, 3 focused, 2 hot, as the cases
        // pair them.
        int state;
    };
    const Case cases[] = {
        {"tree", true, [](ViewsTest&, TWinControl*) {}, 1},
        {"list", false, [](ViewsTest&, TWinControl*) {}, 1},
        {"disabled tree", true, [](ViewsTest&, TWinControl* v) { v->SetEnabled(false); }, 4},
        {"focused list", false, [](ViewsTest&, TWinControl* v) { v->SetFocus(); }, 3},
        {"hot tree", true,
         [](ViewsTest& t, TWinControl* v) {
             t.MoveTo(v, {30, 30});
         },
         2},
    };
    for (const Case& c : cases) {
        InstallUxThemeForTests(RecordingStyle());
        TWinControl* view = c.tree ? static_cast<TWinControl*>(Make<TTeTreeView>(10, 10))
                                   : static_cast<TWinControl*>(Report({80}, 3));
        view->SetBounds(10, 10, 180, 120);
        // Before each setup the pointer goes to a form point outside the view, which spans 10..190
        // by 10..130. So only the hot case, which moves it onto the view, can draw hot.
        MoveTo(form_, {390, 290});
        c.setUp(*this, view);
        ui_.RunUntilIdle();
        styledCalls.clear();
        RepaintWrapped(view);
        ui_.RunUntilIdle();
        // Restores empty entry points before the checks and before the next case installs its own.
        InstallUxThemeForTests(TUxThemeEntryPoints{});
        bool frame = false, background = false;
        for (const TStyledCall& call : styledCalls) {
            // Every call the view makes must be the Edit class, part 1, in the case's state. The
            // loop also has to see both the frame over the window and the background 2 px wider on
            // each side.
            EXPECT_EQ(call.cls, u"Edit") << c.what;
            EXPECT_EQ(call.part, 1) << c.what;
            EXPECT_EQ(call.state, c.state) << c.what;
            frame = frame || call.rect == TRect{0, 0, 180, 120};
            background = background || call.rect == TRect{-2, -2, 182, 122};
        }
        EXPECT_TRUE(frame) << c.what;
        EXPECT_TRUE(background) << c.what;
        delete view;
    }
}

// Under the system's visual style the header's sections and the area right
// of them are its header items: pressed 3, else 1.
TEST_F(ViewsTest, UnderAVisualStyleTheHeaderIsItsHeaderItems) {
    ASSERT_FALSE(IsObjectDefined(khscHeader, "default", nullptr));
    TTeListView* view = Report({80, 80}, 3);
    THeaderControl* header = view->Header();
    InstallUxThemeForTests(RecordingStyle());
    for (const int pressed : {-1, 0, 1}) {
        // The x value 20 + 80 * pressed lands in the middle-left of section 0 or 1, which are 80
        // px wide each.
        if (pressed >= 0) Down(header, TPoint{20 + 80 * pressed, 5});
        styledCalls.clear();
        header->Invalidate();
        ui_.RunUntilIdle();
        std::vector<TStyledCall> items;
        for (const TStyledCall& call : styledCalls)
            if (call.cls == u"Header") items.push_back(call);
        // The button is released before the checks, so the next pass starts with no section
        // pressed.
        if (pressed >= 0) Up(header, TPoint{20 + 80 * pressed, 5});
        // The two sections plus the area right of them each draw one header item. Only the pressed
        // one uses state 3.
        ASSERT_EQ(items.size(), 3u) << pressed;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].part, 1) << pressed << " " << i;
            EXPECT_EQ(items[i].state, static_cast<int>(i) == pressed ? 3 : 1) << pressed << " " << i;
        }
        EXPECT_EQ(items[0].rect, header->SectionRect(0));
        EXPECT_EQ(items[2].rect.left, header->SectionRect(1).right) << "the area right of the sections";
    }
    InstallUxThemeForTests(TUxThemeEntryPoints{});
    delete view;
}

// Redraw turned back on brings the skinned bar to the view's scroll
// position at once, as a paint does.
TEST_F(ViewsTest, RedrawTurnedOnMirrorsTheViewsBarsAtOnce) {
    UseWrappedTheme();
    TTeListView* view = Report({80}, 60);
    TTeScrollBar* hosted = view->SubScrollBar()->VertBar()->ScrollBar();
    ASSERT_TRUE(view->SubScrollBar()->VertBar()->Visible());
    // With redraw off, the position set next reaches the window but not the skinned bar, as the
    // assert on hosted confirms.
    SendMessage(view->Handle(), WM_SETREDRAW, 0, 0);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = 7;
    SetScrollInfo(view->Handle(), SB_VERT, si, false);
    ASSERT_EQ(ScrollPos(view, SB_VERT), 7);
    ASSERT_NE(hosted->Position(), 7);
    // Turning redraw back on must sync the hosted bar in this send itself, with no message loop
    // run in between.
    SendMessage(view->Handle(), WM_SETREDRAW, 1, 0);
    EXPECT_EQ(hosted->Position(), 7);
    delete view;
}

// The published list view and the base of the shell's draw the same report's
// header apart: where each section stands, how far the trailing area reaches,
// which caption each place shows and whether a section's image is drawn.
TEST_F(ViewsTest, ThePublishedAndTheCustomListViewDrawTheSameHeaderTheirOwnWay) {
    struct Case {
        const char* what;
        bool custom;
        // The published view marks first, middle and last. The custom base marks every place as
        // middle.
        std::vector<int> positions;     // of both sections and the trailing area
        std::vector<WideString> texts;  // with the columns shown in the order 2, 0, 1
        bool trailingToViewWidth, imageShown;
    } cases[] = {
        {"published",
         false,
         {khssFirst, khssMiddle, khssLast},
         {u"Col 2", u"Col 0", u"Col 1", u""},
         true,
         true},
        {"custom",
         true,
         {khssMiddle, khssMiddle, khssMiddle},
         {u"Col 0", u"Col 1", u"Col 2", u""},
         false,
         false},
    };
    for (const Case& c : cases) {
        TWrappedRecordingTheme* theme = UseWrappedTheme();
        TTeListViewBase* view = ReportIn(c.custom, {80, 80}, 3);
        THeaderControl* header = view->Header();
        TImageList images(nullptr);
        FillLime(images);
        header->SetImages(&images);
        header->Sections()->Items(0)->SetImageIndex(0);
        theme->Calls().clear();
        header->Invalidate();
        ui_.RunUntilIdle();

        const auto sections = Sections(theme);
        ASSERT_EQ(sections.size(), 3u) << c.what;
        for (size_t i = 0; i < sections.size(); ++i)
            EXPECT_EQ(sections[i].state % 10, c.positions[i]) << c.what << ", section " << i;
        // The published trailing area reaches the view's width. The custom one ends 2 px past the
        // header's own width.
        EXPECT_EQ(sections[2].rect.right, c.trailingToViewWidth ? view->Width() : header->Width() + 2)
            << c.what;
        const auto texts = theme->CallsOf("HeaderDrawText");
        ASSERT_EQ(texts.size(), 3u) << c.what;
        for (size_t i = 0; i < 2; ++i) {
            const TRect& r = sections[i].rect;
            // The caption rectangle is the section's rectangle inset by 3 px on every side. For
            // example, a section 0,0,80,24 gives a caption 3,3,77,21.
            EXPECT_EQ(texts[i].rect, (TRect{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}))
                << c.what << ": the caption lies 3 pixels in, section " << i;
        }
        EXPECT_EQ(ShownAt(header, 5, 5) == 0x00FF00u, c.imageShown) << c.what;

        // Adds a third column. With full drag and the order 2, 0, 1, the published view captions
        // follow the display order, while the custom one still reads the columns by index.
        TListColumn* third = view->Columns()->Add();
        third->SetCaption("Col 2");
        third->SetWidth(80);
        view->SetFullDrag(true);
        header->SetSectionOrder({2, 0, 1});
        theme->Calls().clear();
        header->Invalidate();
        ui_.RunUntilIdle();
        const auto shown = theme->CallsOf("HeaderDrawText");
        ASSERT_EQ(shown.size(), c.texts.size()) << c.what;
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].text, c.texts[i]) << c.what << ", place " << i;
        // Detaches the image list before the local images goes out of scope.
        header->SetImages(nullptr);
        delete view;
    }
}

// Both pairs of views, each with whether it is the published one.
struct TViewKind {
    const char* what;
    std::function<TWinControl*(TComponent*)> make;
    bool published;
};
// Each view pairs with whether it is the published class. The two tests that follow expect
// behaviour only of the published ones.
const TViewKind kViewKinds[] = {
    {"tree", [](TComponent* o) { return new TTeTreeView(o); }, true},
    {"custom tree", [](TComponent* o) { return new TTeCustomTreeView(o); }, false},
    {"list", [](TComponent* o) { return new TTeListView(o); }, true},
    {"custom list", [](TComponent* o) { return new TTeCustomListView(o); }, false},
};

// Calls `f` with the view as the tree or list it is.
template <class F>
void AsView(TWinControl* view, F f) {
    // Anything that is not a tree base is cast to the list base. The generic lambda is then built
    // for the concrete base, so PaintBorder, SetThemeObject and similar calls resolve on that
    // type.
    if (auto* tree = dynamic_cast<TTeTreeViewBase*>(view))
        f(tree);
    else
        f(dynamic_cast<TTeListViewBase*>(view));
}

// The classic frame: only the published views fill the ring inside the two
// edges, the corner included, with their colour.
TEST_F(ViewsTest, OnlyThePublishedViewsFillTheClassicFramesRing) {
    for (const TViewKind& c : kViewKinds) {
        // The view is only owned by the form, with no parent. PaintBorder draws onto the bitmap's
        // canvas, not into a window.
        TWinControl* view = c.make(form_);
        view->SetColor(clRed);
        TBitmap bitmap;
        bitmap.SetSize(100, 80);
        bitmap.Canvas()->Brush()->SetColor(clBlue);
        bitmap.Canvas()->FillRect(TRect{0, 0, 100, 80});
        // The bitmap starts all blue, so any pixel the border code leaves alone stays blue.
        AsView(view, [&](auto* v) { v->PaintBorder(*bitmap.Canvas(), TRect{0, 0, 100, 80}); });
        EXPECT_EQ(bitmap.Canvas()->Pixels(2, 2), c.published ? clRed : clBlue) << c.what << ": the ring";
        EXPECT_EQ(bitmap.Canvas()->Pixels(40, 40), c.published ? clRed : clBlue) << c.what << ": within";
        // The point 12 px in from the bottom-right corner is where the published views paint their
        // colour. The custom ones paint the button face colour there instead.
        EXPECT_EQ(bitmap.Canvas()->Pixels(100 - 2 - 10, 80 - 2 - 10),
                  c.published ? clRed : ColorToRGB(clBtnFace))
            << c.what << ": the corner";
        delete view;
    }
}

// The skin's place for an object moves only the published views; the custom
// ones keep theirs and still hand the link to their bars.
TEST_F(ViewsTest, TheCustomViewsKeepTheirPlaceWhateverTheSkinSays) {
    for (const TViewKind& c : kViewKinds) {
        TTreePlacingTheme theme;
        theme.TreeBounds = TRect{30, 40, 230, 190};
        TFixedLink link(&theme);
        TWinControl* view = c.make(form_);
        // Given a parent so the view gets the window that the SNM_LINKCHANGED message below is
        // sent to.
        view->SetParent(form_);
        view->SetBounds(10, 10, 200, 150);
        TTeSubScrollBar* sub = nullptr;
        AsView(view, [&](auto* v) {
            v->SetThemeObject("tree");
            v->SetThemeLink(&link);
            sub = v->SubScrollBar();
        });
        ui_.RunUntilIdle();
        // Puts the bounds back after the first placement, so the result depends only on how the
        // view handles the link-changed message.
        view->SetBounds(10, 10, 200, 150);
        SendMessage(view->Handle(), SNM_LINKCHANGED, 0, reinterpret_cast<LPARAM>(&link));
        ui_.RunUntilIdle();
        EXPECT_EQ(view->BoundsRect(), (c.published ? theme.TreeBounds : TRect{10, 10, 210, 160})) << c.what;
        // Every kind, custom ones included, still passes the link to its hosted vertical bar.
        EXPECT_EQ(sub->VertBar()->ScrollBar()->ThemeLink(), &link) << c.what;
        delete view;
    }
}

}  // namespace
}  // namespace tarvel
