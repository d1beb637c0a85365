#pragma once
// A SELECT read a page at a time, each page a statement stepped and reset
// at once, so that no read transaction stays open between pages: a reader
// that kept one open while a result is on screen would keep the writer's
// checkpoints from restarting a WAL database's log, which would then grow
// with every commit. A page starts after the key of the last row read (the
// order column's value and the rowid), so a page deep down costs what the
// first does, and rows written or deleted meanwhile show as they now are.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace tarvel {

class PagedSelect {
public:
    // The rows of `table` (a table with rowids) that match `where` (empty:
    // all), whose ? parameters take the texts `params` in order, as the
    // select list `columns` gives them, ordered by `order` (a column of the
    // table, or "rowid") and then by rowid. `orderFrom` is the lowest value
    // of `order` wanted, given here rather than in `where`: an index on
    // `order` then starts each page at its key, not at the range's start.
    PagedSelect(Database& db, std::string columns, std::string table, std::string where,
                std::vector<std::string> params, std::string order,
                std::optional<std::string> orderFrom = {});
    PagedSelect(PagedSelect&&) noexcept = default;
    PagedSelect& operator=(PagedSelect&&) noexcept = default;

    // The names of the columns of the select list. Raises EDatabaseError
    // when the statement is refused.
    std::vector<std::string> ColumnNames();
    // Hands up to `limit` rows after the last one read (all the rest when
    // `limit` is negative) to `row`, whose columns are those of the select
    // list; answers how many. Raises EDatabaseError as the database does;
    // the select is at its end afterwards.
    int ReadPage(int64_t limit, const std::function<void(const Statement&)>& row);
    // True once a page came back short.
    bool AtEnd() const { return atEnd_; }

private:
    enum Variant { kFirst, kAfterValue, kAfterNull, kAll };
    Statement& PageStatement(Variant variant);

    Database* db_;
    std::string columns_, table_, where_, order_;
    std::vector<std::string> params_;
    std::optional<std::string> orderFrom_;
    std::array<std::optional<Statement>, 4> statements_;
    int keyColumn_ = 0;  // the key's two columns follow the select list's
    bool started_ = false, atEnd_ = false;
    SqlValue lastOrder_;
    int64_t lastRowid_ = 0;
};

}  // namespace tarvel
