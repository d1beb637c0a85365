// The start-up's grid set-up: sizes, widths, unit cells, choice lists, the
// 3U calibration points and the English titles.

#include "tests/app/MainWindowFixture.h"

namespace tarvel::testing {
namespace {

// Every test calls Start first: Grid and TelemetryGrid look controls up under form_, which is only
// there once the window has started.
class GridSetupTest : public MainWindowTest {
protected:
    TStringGrid* Grid(const char* name) { return ui_.Find<TStringGrid>(form_, name); }

    // The telemetry page is another file's; until it holds its grid, one
    // stands in so the set-up of SG_TSBS is seen all the same.
    TStringGrid* TelemetryGrid() {
        if (!form_->SG_TSBS) {
            auto* grid = new TTeStringGrid(form_);
            grid->SetName("SG_TSBS");
            grid->SetParent(form_->ScrolledPanels[1]);
            // This second run also repeats the set-up of every other grid on the form, over what
            // the first run wrote.
            form_->SetupGridsAndText();
            return grid;
        }
        return form_->SG_TSBS;
    }
};

// One case checks a grid's column and row counts and default row height, and the width of just one
// of its columns.
struct LayoutCase {
    const char* grid;
    int cols, rows, rowHeight;
    int col, colWidth;  // one column's width
};

TEST_F(GridSetupTest, GridsTakeTheirSizesAndWidths) {
    Start();
    // A grid appears once for each column checked: SG_TBMS three times, for columns 0, 4 and 5,
    // with the same counts each time.
    const LayoutCase cases[] = {
        {"SG_TBMS", 6, 24, 21, 0, 230},      {"SG_TBMS", 6, 24, 21, 4, 150},
        {"SG_TBMS", 6, 24, 21, 5, 100},      {"SG_VKB", 5, 18, 20, 3, 110},
        {"SG_CKB", 3, 21, 18, 2, 110},       {"SG_ExtData", 3, 18, 25, 1, 120},
        {"SG_VADC", 10, 4, 30, 0, 105},      {"SG_VADC", 10, 4, 30, 9, 92},
        {"SG_CADC", 3, 2, 30, 0, 105},       {"SG_TADC", 9, 2, 30, 8, 92},
        {"SG_SoftVersion", 4, 4, 25, 3, 90}, {"SG_History", 3, 4, 25, 1, 60},
        {"SG_Life", 4, 4, 25, 2, 50},        {"SG_Life", 4, 4, 25, 3, 10},  // empty
    };
    for (const LayoutCase& c : cases) {
        // The trace names both grid and column, since the same grid name repeats across cases.
        SCOPED_TRACE(String(c.grid) + " column " + IntToStr(c.col));
        TStringGrid* grid = Grid(c.grid);
        EXPECT_EQ(grid->ColCount(), c.cols);
        EXPECT_EQ(grid->RowCount(), c.rows);
        EXPECT_EQ(grid->DefaultRowHeight(), c.rowHeight);
        EXPECT_EQ(grid->ColWidths(c.col), c.colWidth);
    }
}

// Titles stand in ordinary cells: these grids have no fixed row or column,
// so every cell draws and selects as the others.
TEST_F(GridSetupTest, GridsWithoutFixedCells) {
    Start();
    TelemetryGrid();
    // SG_TSBS is in this list, so the TelemetryGrid call above is what makes it findable when the
    // form lacks its own.
    for (const char* name : {"SG_TSBS", "SG_AutoQuery", "SG_VKB", "SG_Life", "SG_History"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Grid(name)->FixedRows(), 0);
        EXPECT_EQ(Grid(name)->FixedCols(), 0);
    }
}

TEST_F(GridSetupTest, TelemetryGridIsSixByNineteenWithItsUnits) {
    Start();
    TStringGrid* grid = TelemetryGrid();
    EXPECT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->RowCount(), 19);
    EXPECT_EQ(grid->ColWidths(0), 90);
    EXPECT_EQ(grid->ColWidths(1), 100);
    EXPECT_EQ(grid->ColWidths(5), 60);
    EXPECT_EQ(grid->Cells(2, 0), "mV");
    EXPECT_EQ(grid->Cells(2, 17), "mV");
    EXPECT_EQ(grid->Cells(2, 18), "mA");
    // One entry per row, 0 to 18: degrees for rows 0–7, nothing for rows 8–13, then %, %, Times
    // and AH, and nothing beside the current row.
    const char* column5[] = {"Degree", "Degree", "Degree", "Degree", "Degree", "Degree", "Degree",
                             "Degree", "",       "",       "",       "",       "",       "",
                             "%",      "%",      "Times",  "AH",     ""};
    for (int row = 0; row < 19; ++row) EXPECT_EQ(grid->Cells(5, row), column5[row]) << "row " << row;
    EXPECT_EQ(grid->Cells(0, 18), "CURRENT");
    // The caption's spaces are part of the expected text and are compared exactly.
    EXPECT_EQ(grid->Cells(3, 11), "   FAIL        STATE");
}

struct CellCase {
    const char* grid;
    int col, row;
    const char* text;
};

TEST_F(GridSetupTest, UnitCellsAndTitlesAreWritten) {
    Start();
    // Texts are compared as written, leading spaces and full-width brackets included; an empty
    // text means the set-up leaves that cell blank.
    const CellCase cases[] = {
        {"SG_TBMS", 2, 23, "mV"},
        {"SG_TBMS", 5, 5, "mA"},
        {"SG_TBMS", 5, 6, "Degree"},
        {"SG_TBMS", 0, 0, "VOLT IN CHG.CONVERT"},
        {"SG_Overcurrset", 2, 1, "             【mA】"},
        {"SG_Overcurrset", 2, 2, ""},
        {"SG_Lowcvset", 2, 3, "             【mV】"},
        {"SG_Highbvset", 2, 7, "             【mV】"},
        {"SG_Lowtempset", 2, 7, "             【℃】"},
        {"SG_ExtData", 2, 17, "【mA】"},
        {"SG_History", 2, 1, "【min】"},
        {"SG_History", 2, 2, "【Times】"},
        {"SG_Life", 2, 0, "[%]"},
        {"SG_Life", 2, 3, "[AH]"},
        {"SG_Life", 0, 3, "DISCHG.SOC IN TOTAL"},
        {"SG_HisAlarm", 0, 0, "    Num "},
        {"RunState", 4, 0, "Daily Dischg Cap(AH)"},
    };
    for (const CellCase& c : cases) {
        EXPECT_EQ(Grid(c.grid)->Cells(c.col, c.row), c.text)
            << c.grid << " (" << c.col << ", " << c.row << ")";
    }
    // The same start-up also sets these two English captions outside the grids.
    EXPECT_EQ(form_->TeGroupBox34->GetCaption(), u"Design Capacity Set");
    EXPECT_EQ(form_->B_ReadSerialNum->GetCaption(), u"Read Serial Number");
}

TEST_F(GridSetupTest, ChoiceListsAreAppended) {
    Start();
    // Copying the combo's items into a vector checks their order and count together; anything
    // already in the list would show up as extra entries.
    auto items = [](TTeComboBox* box) {
        std::vector<String> texts;
        for (int i = 0; i < box->GetItems()->Count(); ++i) texts.push_back(box->GetItems()->Strings(i));
        return texts;
    };
    EXPECT_EQ(items(form_->limitvalueset),
              (std::vector<String>{"5", "10", "15", "20", "25", "30", "35", "40"}));
    EXPECT_EQ(items(form_->valueset), (std::vector<String>{"5", "10"}));
}

TEST_F(GridSetupTest, ThreeUPointsSevenToElevenGoIntoTheShortGrid) {
    // Points 7 to 11 sit on rows 1, 3, 5, 7 and 9, charge in column 1 and discharge in column 2.
    // So Charge7 gives (1, 1) "700", DisCharge7 gives (2, 1) "-700" and Charge11 gives (1, 9)
    // "1100". Charge6 lies outside the grid, and the points missing from the file read "10".
    WriteFileText(AppPath("BMSAdjust.ini"),
                  "[3UCurrentAdjust]\r\nCharge6=600\r\nCharge7=700\r\nDisCharge7=-700\r\nCharge11=1100\r\n");
    Start();
    const CellCase cases[] = {
        {"SG_CKB1", 1, 1, "700"}, {"SG_CKB1", 2, 1, "-700"}, {"SG_CKB1", 1, 3, "10"},
        {"SG_CKB1", 2, 5, "10"},  {"SG_CKB1", 1, 9, "1100"}, {"SG_CKB1", 2, 9, "10"},
        {"SG_CKB1", 1, 2, ""},    {"SG_CKB1", 1, 11, ""},
    };
    // The even rows (2) and the row past point 11 (11) stay blank.
    for (const CellCase& c : cases) {
        EXPECT_EQ(Grid(c.grid)->Cells(c.col, c.row), c.text) << "(" << c.col << ", " << c.row << ")";
    }
}

TEST_F(GridSetupTest, ThreeUPointsDefaultToTenWithoutTheFile) {
    Start();
    // With no BMSAdjust.ini, both columns of every point row 1, 3, 5, 7 and 9 read "10".
    for (int row = 1; row <= 9; row += 2) {
        EXPECT_EQ(form_->SG_CKB1->Cells(1, row), "10") << row;
        EXPECT_EQ(form_->SG_CKB1->Cells(2, row), "10") << row;
    }
}

}  // namespace
}  // namespace tarvel::testing
