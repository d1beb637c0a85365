// The skinned grids: the theme's grid colour and cell items, the cell
// states the theme is asked for, and the grid as the tool uses it.

#include <algorithm>
#include <filesystem>

#include "WrappedControlFixture.h"
#include "skin/controls/te_controls_grids.h"
#include "skin/controls/te_controls_label.h"
#include "skin/controls/te_controls_panel.h"
#include "skin/themes/theme_flat.h"

namespace tarvel {
namespace {

// Form data ends with Loaded; this grid lets a test end it.
class TLoadedGrid : public TTeStringGrid {
public:
    using TTeStringGrid::Loaded;
    using TTeStringGrid::TTeStringGrid;
};

// Fixture for the grid tests; SmallGrid gives each test a laid-out grid whose cell texts name
// their own row and column.
class GridsTest : public testing::WrappedControlTest {
protected:
    // Builds a 4 by 4 grid with 60-pixel columns, where each cell reads "R<row>C<col>". For
    // example, column 2 of row 1 reads "R1C2". The grid is left idle before returning, so CellRect
    // is final when a test reads it. The template parameter lets a test ask for a subclass such as
    // TLoadedGrid.
    template <class G = TTeStringGrid>
    G* SmallGrid() {
        auto* grid = Make<G>(10, 10);
        grid->SetBounds(10, 10, 300, 150);
        grid->SetColCount(4);
        grid->SetRowCount(4);
        grid->SetDefaultColWidth(60);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) grid->SetCells(c, r, "R" + IntToStr(r) + "C" + IntToStr(c));
        ui_.RunUntilIdle();
        return grid;
    }
};

TEST_F(GridsTest, ALinkedGridTakesTheThemeLookAtLoadAndDrawsInsetText) {
    testing::TWrappedRecordingTheme* theme = UseWrappedTheme();
    auto* grid = SmallGrid<TLoadedGrid>();
    // The red colour and the DefaultDrawing of true are both set before Loaded, so the two
    // expectations can only pass if Loaded overwrites them with the theme's look.
    grid->SetColor(clRed);
    grid->SetDefaultDrawing(true);
    // The grid is built in code rather than read from form data, so Loaded is called by hand to
    // reach the same point.
    grid->Loaded();
    EXPECT_EQ(grid->Color(), testing::TWrappedRecordingTheme::kGridColor);
    EXPECT_FALSE(grid->DefaultDrawing());

    std::vector<TRect> handed;
    // Keeps the rectangle the handler is given for cell (2,1) only, so it can be compared with the
    // rectangle the theme drew that cell's text in.
    grid->OnDrawCell = [&](TObject*, int col, int row, TRect r, TGridDrawState) {
        if (col == 2 && row == 1) handed.push_back(r);
    };
    RepaintRecorded(theme, grid);
    const TRect cell = grid->CellRect(2, 1);
    // The text rectangle is the cell shrunk by 2 pixels on every side. Both the theme's
    // GridDrawText call and the OnDrawCell handler must receive this same rectangle.
    const TRect inset{cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2};
    bool drawn = false;
    for (const testing::TThemeCall& c : theme->CallsOf("GridDrawText"))
        if (c.text == u"R1C2") {
            drawn = true;
            EXPECT_EQ(c.rect, inset);
        }
    EXPECT_TRUE(drawn);
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(handed.back(), inset);
    // Fixed cells are asked for as fixed items, the others as normal ones.
    const TRect fixedCell = grid->CellRect(0, 2);
    bool fixedAsked = false;
    for (const testing::TThemeCall& c : theme->CallsOf("GridDrawItem"))
        if (c.rect == fixedCell) fixedAsked = c.state % 10 == kgicFixed;
    EXPECT_TRUE(fixedAsked);
}

TEST_F(GridsTest, SelectedCellsAreAskedForInTheStateTheOptionsGive) {
    struct Case {
        const char* what;
        TGridOptions extra;
        bool enabled;
        // Each case gives the expected draw state for the current cell (2,1), for the other
        // selected cell (1,1), and for cell (3,1), which is in the same row but outside the
        // selection.
        TteGridItemDrawState current, selected, sameRowUnselected;
    } cases[] = {
        {"plain", {}, true, kgidsFocused, kgidsHot, kgidsNormal},
        {"focus drawn selected", {goDrawFocusSelected}, true, kgidsFocused, kgidsFocused, kgidsNormal},
        {"row select", {goRowSelect}, true, kgidsFocused, kgidsFocused, kgidsFocused},
        {"disabled", {}, false, kgidsDisabled, kgidsDisabled, kgidsDisabled},
    };
    for (const Case& c : cases) {
        // Each case takes a new wrapped theme and builds a new grid, so no recorded calls or
        // options carry over from the case before it.
        testing::TWrappedRecordingTheme* theme = UseWrappedTheme();
        TTeStringGrid* grid = SmallGrid();
        TGridOptions options = grid->Options();
        // Only the two options under test are added. The grid's other default options stay as they
        // are.
        for (TGridOption o : {goDrawFocusSelected, goRowSelect})
            if (c.extra.Contains(o)) options.Include(o);
        grid->SetOptions(options);
        grid->SetEnabled(c.enabled);
        grid->SetFocus();
        // The selection covers columns 1 and 2 of row 1.
        grid->SetSelection(TGridRect{1, 1, 2, 1});
        RepaintRecorded(theme, grid);
        // Gives the tens digit of the last GridDrawItem call whose rectangle is that cell's, or -1
        // if the theme was never asked for the cell.
        auto stateOf = [&](int col, int row) {
            int state = -1;
            for (const testing::TThemeCall& call : theme->CallsOf("GridDrawItem"))
                if (call.rect == grid->CellRect(col, row)) state = call.state / 10;
            return state;
        };
        // The selection ends at the current cell.
        EXPECT_EQ(stateOf(2, 1), c.current) << c.what;
        EXPECT_EQ(stateOf(1, 1), c.selected) << c.what;
        EXPECT_EQ(stateOf(3, 1), c.sameRowUnselected) << c.what;
        // Cell (2,2) lies outside both the selection and its row, so it is normal whenever the
        // grid is enabled.
        EXPECT_EQ(stateOf(2, 2), c.enabled ? kgidsNormal : kgidsDisabled) << c.what;
        delete grid;
    }
}

TEST_F(GridsTest, ADrawGridTakesTheThemesCellsAndLeavesTheirContentToItsHandler) {
    testing::TWrappedRecordingTheme* theme = UseWrappedTheme();
    auto* grid = Make<TTeDrawGrid>(10, 10);
    grid->SetBounds(10, 10, 300, 150);
    grid->SetColCount(3);
    grid->SetRowCount(3);
    std::vector<std::pair<int, int>> drawn;
    // Records every cell the handler is called for, so each of the nine cells can be checked
    // against both the theme call and the handler call.
    grid->OnDrawCell = [&](TObject*, int col, int row, TRect, TGridDrawState) {
        drawn.emplace_back(col, row);
    };
    RepaintRecorded(theme, grid);
    EXPECT_TRUE(theme->CallsOf("GridDrawText").empty()) << "a draw grid has no texts of its own";
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) {
            bool asked = false;
            for (const testing::TThemeCall& c : theme->CallsOf("GridDrawItem"))
                asked = asked || c.rect == grid->CellRect(col, row);
            EXPECT_TRUE(asked) << col << "," << row;
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), std::make_pair(col, row)), drawn.end())
                << col << "," << row;
        }
}

TEST_F(GridsTest, ReleasingTheThemeGivesTheNativeDrawingBack) {
    UseWrappedTheme();
    TTeStringGrid* grid = SmallGrid();
    ASSERT_FALSE(grid->DefaultDrawing());
    // With the theme released, the grid returns to its native look: DefaultDrawing is true again
    // and the colour is clWindow.
    ReleaseTheme();
    ui_.RunUntilIdle();
    EXPECT_TRUE(grid->DefaultDrawing());
    EXPECT_EQ(grid->Color(), clWindow);
    // The native drawing paints the selected current cell in the highlight colour.
    grid->SetFocus();
    grid->SetOptions(grid->Options() + TGridOptions{goDrawFocusSelected});
    const TRect cell = grid->CellRect(2, 2);
    grid->SetCol(2);
    grid->SetRow(2);
    const uint32_t bgr = ColorToRGB(clHighlight);
    // ColorToRGB keeps red in the low byte, while ShownAt reports red in the high byte, so the
    // outer bytes are swapped. For example, 0x00332211 becomes 0x00112233.
    const uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    // Probes one pixel in from the cell's left edge and two pixels up from its bottom edge.
    EXPECT_EQ(ShownAt(grid, cell.left + 1, cell.bottom - 2), rgb);
}

// The tool's forms let only some columns be edited: they switch goEditing
// as the user moves from cell to cell.
TEST_F(GridsTest, EditingSwitchedOnPerCellReachesTheCellsThroughTheInplaceEditor) {
    UseWrappedTheme();
    TTeStringGrid* grid = SmallGrid();
    // The handler switches goEditing per target cell while the cell is being selected. As a
    // result, only column 2 lets typing reach the inplace editor.
    grid->OnSelectCell = [&](TObject*, int col, int, bool&) {
        TGridOptions o = grid->Options();
        if (col == 2)
            o.Include(goEditing);
        else
            o.Exclude(goEditing);
        grid->SetOptions(o);
    };
    struct Case {
        int col, row;
        const char* typed;
        const char* expected;
    } cases[] = {
        {2, 1, "42", "42"},
        {1, 1, "7", "R1C1"},
        {2, 3, "3.5", "3.5"},
        {3, 3, "x", "R3C3"},
    };
    for (const Case& c : cases) {
        ui_.SelectCell(grid, c.col, c.row);
        ui_.Type(c.typed);
        ui_.PressKey(VK_RETURN);
        EXPECT_EQ(ui_.CellText(grid, c.col, c.row), c.expected) << c.col << "," << c.row;
        // After each case, the option matches the column last selected.
        EXPECT_EQ(grid->Options().Contains(goEditing), c.col == 2);
    }
}

// The frame is see-through: a skinned panel's face shows through it, its
// own red never does, and its label still draws on top.
TEST_F(GridsTest, AFrameShowsThePanelBehindItAndNeverItsOwnColour) {
    InitThemeFlat();
    // Uses the real Flat theme rather than a recording theme, because the test reads painted
    // pixels.
    ChangeTheme("Flat");
    ASSERT_NE(CurrentTheme, nullptr);
    auto* panel = Make<TTePanel>(10, 10);
    panel->SetBounds(10, 10, 220, 160);
    panel->SetCaption("Behind");
    std::vector<uint32_t> behind;
    const TPoint probes[] = {{25, 25}, {110, 80}, {200, 140}, {30, 150}};
    // Samples the panel before the frame exists, so the same points can be compared once the frame
    // covers them.
    for (TPoint p : probes) behind.push_back(ShownAt(panel, p.x, p.y));
    auto* frame = new TTeFrame(form_);
    frame->SetParent(panel);
    frame->SetBounds(20, 20, 190, 135);
    frame->SetColor(clRed);
    auto* label = new TTeLabel(form_);
    label->SetParent(frame);
    label->SetBounds(4, 100, 80, 17);
    label->SetCaption(u"In the frame");
    for (size_t i = 0; i < std::size(probes); ++i)
        EXPECT_EQ(ShownAt(panel, probes[i].x, probes[i].y), behind[i]) << i;
    ui_.RunUntilIdle();
    const auto screen = ui_.Backend().ScreenPixels();
    const TPoint origin = frame->ClientToScreen(TPoint{0, 0});
    bool red = false, ink = false;
    for (int y = 0; y < frame->Height(); ++y)
        for (int x = 0; x < frame->Width(); ++x) {
            // Masks off the top byte so only the colour channels are compared with pure red.
            const uint32_t px = screen->Pixel(origin.x + x, origin.y + y) & 0xFFFFFF;
            red = red || px == 0xFF0000;
            // Looks for dark pixels inside the label's bounds: x from 0 to 84 and y from 100 to
            // 117 in frame coordinates, which covers its 80 by 17 box at (4,100).
            ink = ink || (y >= 100 && y < 117 && x < 84 && (px & 0xFFFFFF) < 0x404040);
        }
    EXPECT_FALSE(red) << "the frame's own colour is never painted";
    EXPECT_TRUE(ink) << "its label draws over the background";
    const auto folder = std::filesystem::path(TARVEL_BINARY_DIR) / "gallery";
    std::filesystem::create_directories(folder);
    // Saves the picture under the build folder's gallery directory for people to look at. The
    // expectation also fails if the file cannot be written.
    EXPECT_TRUE(ui_.SaveScreenshot(form_, (folder / "frame_on_panel_flat.png").string()));
}

// Without the theme's cells a handler that draws the cells itself writes
// in the grid's font, as the default drawing would.
TEST_F(GridsTest, AnUnthemedStringGridHandsItsHandlerTheGridsFont) {
    // No theme is used here, so the grid draws without the theme's cells.
    TTeStringGrid* grid = SmallGrid();
    // With DefaultDrawing off, the handler alone paints each cell's content.
    grid->SetDefaultDrawing(false);
    grid->Font()->SetColor(clRed);
    // A negative height gives the character height in pixels.
    grid->Font()->SetHeight(-17);
    std::vector<std::pair<TColor, int>> seen;
    grid->OnDrawCell = [&](TObject*, int col, int row, TRect, TGridDrawState) {
        seen.emplace_back(grid->Canvas()->Font()->Color(), grid->Canvas()->Font()->Height());
        // What the handler leaves in the canvas must not reach the next cell.
        grid->Canvas()->Font()->SetColor(clLime);
        grid->Canvas()->Font()->SetHeight(-9);
        (void)col, (void)row;
    };
    grid->Invalidate();
    ui_.RunUntilIdle();
    ASSERT_FALSE(seen.empty());
    for (const auto& [color, height] : seen) {
        EXPECT_EQ(color, clRed);
        EXPECT_EQ(height, -17);
    }
}

}  // namespace
}  // namespace tarvel
