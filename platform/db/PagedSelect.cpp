#include "platform/db/PagedSelect.h"

namespace tarvel {

PagedSelect::PagedSelect(Database& db, std::string columns, std::string table, std::string where,
                         std::vector<std::string> params, std::string order,
                         std::optional<std::string> orderFrom)
    : db_(&db),
      columns_(std::move(columns)),
      table_(std::move(table)),
      where_(std::move(where)),
      order_(std::move(order)),
      params_(std::move(params)),
      orderFrom_(std::move(orderFrom)) {}

Statement& PagedSelect::PageStatement(Variant variant) {
    auto& slot = statements_[variant];
    if (slot) return *slot;
    // The key's columns last: the select list's own are read by position.
    // Read whole at once, no key is needed.
    std::string sql =
        "SELECT " + columns_ + (variant == kAll ? "" : "," + order_ + ",rowid") + " FROM " + table_;
    std::vector<std::string> terms;
    if (!where_.empty()) terms.push_back("(" + where_ + ")");
    if ((variant == kFirst || variant == kAll) && orderFrom_) terms.push_back(order_ + ">=?");
    // One lower bound on the order column, which its index can start at;
    // rows of the key's value are told apart by rowid.
    if (variant == kAfterValue) terms.push_back(order_ + ">=? AND (" + order_ + ">? OR rowid>?)");
    // NULL comes first: after one, the other NULLs of higher rowid, then every value.
    if (variant == kAfterNull) terms.push_back("(" + order_ + " IS NOT NULL OR rowid>?)");
    for (size_t i = 0; i < terms.size(); ++i) sql += (i == 0 ? " WHERE " : " AND ") + terms[i];
    sql += " ORDER BY " + order_ + ",rowid";
    if (variant != kAll) sql += " LIMIT ?";
    slot.emplace(db_->Prepare(sql));
    if (variant != kAll) keyColumn_ = slot->ColumnCount() - 2;
    return *slot;
}

std::vector<std::string> PagedSelect::ColumnNames() {
    Statement& first = PageStatement(kFirst);
    std::vector<std::string> names;
    for (int c = 0; c < keyColumn_; ++c) names.push_back(first.ColumnName(c));
    return names;
}

int PagedSelect::ReadPage(int64_t limit, const std::function<void(const Statement&)>& row) {
    if (atEnd_ || limit == 0) return 0;
    const Variant variant = !started_ && limit < 0                    ? kAll
                            : !started_                               ? kFirst
                            : lastOrder_.type == SqlValue::Type::Null ? kAfterNull
                                                                      : kAfterValue;
    Statement& page = PageStatement(variant);
    int index = 1;
    try {
        for (const std::string& param : params_) page.BindText(index++, param);
        if ((variant == kFirst || variant == kAll) && orderFrom_) page.BindText(index++, *orderFrom_);
        if (variant == kAfterValue) {
            page.BindValue(index++, lastOrder_);
            page.BindValue(index++, lastOrder_);
        }
        if (variant == kAfterValue || variant == kAfterNull) page.BindInt64(index++, lastRowid_);
        if (variant != kAll) page.BindInt64(index, limit < 0 ? -1 : limit);
        int rows = 0;
        while (page.Step()) {
            row(page);
            ++rows;
            // Only a page that may be followed needs its last key.
            if (limit >= 0) {
                page.ColumnValue(keyColumn_, lastOrder_);
                lastRowid_ = page.ColumnInt64(keyColumn_ + 1);
            }
        }
        page.Reset();
        started_ = true;
        atEnd_ = limit < 0 || rows < limit;
        return rows;
    } catch (...) {
        page.Reset();
        atEnd_ = true;
        throw;
    }
}

}  // namespace tarvel
