// A select read a page at a time gives the rows of the whole ordered query,
// each once and in order, whatever the page size: ties of the order value,
// NULLs, and numbers, texts and blobs in one column included.

#include "platform/db/PagedSelect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/TempFolderFixture.h"

namespace tarvel {
namespace {

class PagedSelectTest : public ::testing::Test {
protected:
    PagedSelectTest() : db(folder.File("paged.db")) {
        db.Execute("CREATE TABLE T(Time TEXT, Value INTEGER, Serial TEXT); CREATE INDEX T_Time ON T(Time)");
        // Values of every kind, each several times, rows in no order of them.
        const char* const values[] = {"3", "NULL", "'b'", "1.5", "x'01'", "-7", "'a'", "3", "NULL", "1.5"};
        db.Execute("BEGIN");
        for (int n = 0; n < 60; ++n) {
            db.Execute("INSERT INTO T VALUES('2024-03-" + std::string(n % 3 == 0 ? "01" : "02") + " 10:00:0" +
                       std::to_string(n % 4) + "', " + values[(n * 7) % 10] + ", 'M" + std::to_string(n % 2) +
                       "')");
        }
        db.Execute("COMMIT");
    }

    // The rowids of the whole query, as one statement gives them.
    std::vector<int64_t> Whole(const std::string& where, const std::string& order) {
        Statement all = db.Prepare("SELECT rowid FROM T" + (where.empty() ? "" : " WHERE " + where) +
                                   " ORDER BY " + order + ",rowid");
        std::vector<int64_t> rowids;
        while (all.Step()) rowids.push_back(all.ColumnInt64(0));
        return rowids;
    }
    // The same read `size` rows a page.
    static std::vector<int64_t> Paged(PagedSelect& select, int size) {
        std::vector<int64_t> rowids;
        while (!select.AtEnd()) {
            const int rows =
                select.ReadPage(size, [&](const Statement& row) { rowids.push_back(row.ColumnInt64(0)); });
            EXPECT_LE(rows, size);
        }
        return rowids;
    }

    testing::TempFolder folder;
    Database db;
};

TEST_F(PagedSelectTest, PagesOfAnySizeGiveTheWholeQueryOnceInOrder) {
    const struct {
        const char* order;
        const char* where;
        std::vector<std::string> params;
        std::optional<std::string> from;  // the lowest Time, when the order is by time
        const char* whole;                // the same as one WHERE
    } cases[] = {
        {"Value", "", {}, {}, ""},
        {"Value", "Serial=?", {"M1"}, {}, "Serial='M1'"},
        {"Time", "", {}, {}, ""},
        {"Time", "Serial=?", {"M0"}, "2024-03-01 10:00:02", "Serial='M0' AND Time>='2024-03-01 10:00:02'"},
        {"rowid", "Value IS NOT NULL", {}, {}, "Value IS NOT NULL"},
    };
    for (const auto& c : cases) {
        const std::vector<int64_t> whole = Whole(c.whole, c.order);
        ASSERT_GT(whole.size(), 10u);
        for (int size : {1, 2, 3, 7, 100}) {
            SCOPED_TRACE(std::string(c.order) + " " + c.whole + ", pages of " + std::to_string(size));
            PagedSelect select(db, "rowid", "T", c.where, c.params, c.order, c.from);
            EXPECT_EQ(select.ColumnNames(), std::vector<std::string>{"rowid"});
            EXPECT_EQ(Paged(select, size), whole);
        }
        PagedSelect all(db, "rowid", "T", c.where, c.params, c.order, c.from);
        std::vector<int64_t> rest;
        all.ReadPage(-1, [&](const Statement& row) { rest.push_back(row.ColumnInt64(0)); });
        EXPECT_TRUE(all.AtEnd());
        EXPECT_EQ(rest, whole);
    }
}

// A statement the database refuses raises, and so does one failing on a
// row; the select is at its end afterwards.
TEST_F(PagedSelectTest, AFailureRaisesAndEndsTheSelect) {
    PagedSelect missing(db, "Nothing", "T", "", {}, "rowid");
    EXPECT_THROW(missing.ColumnNames(), EDatabaseError);
    PagedSelect failing(db, "abs(-9223372036854775807 - 1 + (rowid > 5))", "T", "", {}, "rowid");
    int rows = 0;
    EXPECT_THROW(failing.ReadPage(100, [&](const Statement&) { ++rows; }), EDatabaseError);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(failing.AtEnd());
    EXPECT_EQ(failing.ReadPage(100, [&](const Statement&) { ++rows; }), 0);
}

}  // namespace
}  // namespace tarvel
