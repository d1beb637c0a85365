// TQuery, TDataSource, TDBGrid.

#include "platform/classlib/DBGrids.h"

#include <algorithm>

#include "platform/classlib/StdCtrls_Draw.h"

namespace tarvel {

namespace {

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "é" is the two bytes C3 A9,
// and only C3 is counted, so its length is 1. Column widths are sized by this count.
int Utf8Length(std::string_view text) {
    int n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

// ---- TQuery ----

TQuery::TQuery(TComponent* owner) : TComponent(owner) {}

// The select is reset before the connection, so the select goes while the database it reads is
// still held.
TQuery::~TQuery() {
    Destroying();
    select_.reset();
    connection_.reset();
}

// The column names are taken out of the select before it is moved into select_.
void TQuery::Open(PagedSelect select, std::shared_ptr<const void> connection) {
    std::vector<String> fields;
    for (std::string& name : select.ColumnNames()) fields.push_back(std::move(name));
    // The last select and its rows go without a word: the controls hear
    // once, of the new one.
    select_.reset();
    connection_.reset();
    DropRows();
    fields_ = std::move(fields);
    select_.emplace(std::move(select));
    connection_ = std::move(connection);
    Changed();
}

// When no fields are left there is nothing to report, so a query never opened or already closed
// tells its sources nothing.
void TQuery::Close() {
    select_.reset();
    connection_.reset();
    if (fields_.empty()) return;
    fields_.clear();
    DropRows();
    Changed();
}

// clear() keeps capacity, so buffers up to kKeptTextBytes are reused by the next select. Larger
// ones are released by swapping with empty containers.
void TQuery::DropRows() {
    // A page's buffers serve the next select; a long read's are given back.
    if (text_.capacity() > kKeptTextBytes) {
        std::string().swap(text_);
        std::vector<size_t>().swap(ends_);
    }
    text_.clear();
    ends_.clear();
    records_ = 0;
}

int TQuery::FieldIndex(std::string_view name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (SameText(fields_[i], name)) return static_cast<int>(i);
    return -1;
}

// ends_ holds one entry per field of each row, each entry being the offset in text_ where that
// field's text ends.
bool TQuery::FetchTo(int count) {
    const int before = records_;
    const bool wasReading = select_.has_value();
    const size_t fields = fields_.size();
    try {
        if (select_ && count > records_) {
            const int64_t wanted = int64_t{count} - records_;
            // A page read at once is made room for once; reading all grows as it goes.
            if (wanted <= kReserveRows) ends_.reserve(static_cast<size_t>(records_ + wanted) * fields);
            select_->ReadPage(wanted, [&](const Statement& row) {
                for (size_t c = 0; c < fields; ++c) {
                    row.AppendColumnText(static_cast<int>(c), text_);
                    ends_.push_back(text_.size());
                }
                ++records_;
            });
            // Dropping the select at its end is what makes Eof() true.
            if (select_->AtEnd()) select_.reset();
        }
    } catch (...) {
        // A select that failed half-way gives no further rows, and the row
        // it was reading is not kept.
        select_.reset();
        // records_ grows only after a row's every field is appended. Cutting ends_ to records_ *
        // fields therefore drops a half-read row, and text_ is cut back to the last complete
        // field's end.
        ends_.resize(static_cast<size_t>(records_) * fields);
        text_.resize(ends_.empty() ? 0 : ends_.back());
        // Sources hear of it if rows arrived or if the select was there before, since Eof() has
        // now turned true.
        if (records_ != before || wasReading) Changed();
        throw;
    }
    // Sources are told only when rows arrived or Eof() changed, so a FetchTo that reads nothing is
    // silent.
    if (records_ != before || wasReading != select_.has_value()) Changed();
    return records_ >= count;
}

void TQuery::FetchAll() {
    if (!select_) return;
    FetchTo(INT32_MAX);
}

// The rows are handed on and not stored, so records_ and the buffers stay as they were. On success
// or failure the select is dropped and the sources are told.
void TQuery::ReadRest(const std::function<void(const Statement&)>& row) {
    if (!select_) return;
    try {
        select_->ReadPage(-1, row);
    } catch (...) {
        select_.reset();
        Changed();
        throw;
    }
    select_.reset();
    Changed();
}

// Fields are stored row by row, and each field begins where the one before it ends. Example: two
// fields with rows ("a","bc") and ("d","") give text "abcd" and ends [1,3,4,4]. Value(1,1) has
// at=3, begin=ends[2]=4 and length 0, so it returns "".
std::string_view TQuery::Value(int record, int field) const {
    if (record < 0 || record >= records_ || field < 0 || field >= FieldCount()) return {};
    const size_t at = static_cast<size_t>(record) * fields_.size() + static_cast<size_t>(field);
    const size_t begin = at == 0 ? 0 : ends_[at - 1];
    return std::string_view(text_).substr(begin, ends_[at] - begin);
}

void TQuery::Changed() {
    // A source may unbind itself while hearing of the change.
    const std::vector<TDataSource*> sources = sources_;
    for (TDataSource* source : sources) source->DataChanged();
}

// ---- TDataSource ----

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
    Destroying();
    SetDataSet(nullptr);
}

// The free notification makes the query's destruction reach Notification, which clears dataSet_.
// The links are told even when the new query is null.
void TDataSource::SetDataSet(TQuery* query) {
    if (query == dataSet_) return;
    if (dataSet_) {
        std::erase(dataSet_->sources_, this);
        dataSet_->RemoveFreeNotification(this);
    }
    dataSet_ = query;
    if (dataSet_) {
        dataSet_->sources_.push_back(this);
        dataSet_->FreeNotification(this);
    }
    DataChanged();
}

// No check is made for duplicates. RemoveLink erases every entry holding that link.
void TDataSource::AddLink(TComponent* control, IDataLink* link) {
    links_.emplace_back(control, link);
    control->FreeNotification(this);
}

void TDataSource::RemoveLink(IDataLink* link) {
    std::erase_if(links_, [link](const auto& l) { return l.second == link; });
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove) return;
    // The query is going away, so only the pointer is cleared. Its sources_ list is not touched.
    if (component == dataSet_) {
        dataSet_ = nullptr;
        DataChanged();
    }
    std::erase_if(links_, [component](const auto& l) { return l.first == component; });
}

void TDataSource::DataChanged() {
    if (ComponentState().Contains(csDestroying)) return;
    // The links are copied because a link may remove itself while it is being told.
    const auto links = links_;
    for (const auto& link : links) link.second->DataSetChanged();
}

// ---- TDBGrid ----

TDBGrid::TDBGrid(TComponent* owner) : TCustomGrid(owner) {
    // Starts as a 2 by 2 grid: an indicator column 11 pixels wide, one data column, a title row
    // and one data row.
    SetOptions(Options() + TGridOptions{goColSizing});
    SetDefaultRowHeight(18);
    SetColCount(2);
    SetRowCount(2);
    SetColWidths(0, 11);
}

TDBGrid::~TDBGrid() {
    Destroying();
    if (dataSource_) dataSource_->RemoveLink(this);
}

void TDBGrid::SetDataSource(TDataSource* source) {
    if (source == dataSource_) return;
    if (dataSource_) {
        dataSource_->RemoveLink(this);
        dataSource_->RemoveFreeNotification(this);
    }
    dataSource_ = source;
    if (dataSource_) {
        dataSource_->AddLink(this, this);
        dataSource_->FreeNotification(this);
    }
    DataSetChanged();
}

void TDBGrid::Notification(TComponent* component, TOperation operation) {
    TCustomGrid::Notification(component, operation);
    if (operation == TOperation::opRemove && component == dataSource_) {
        dataSource_ = nullptr;
        DataSetChanged();
    }
}

void TDBGrid::DataSetChanged() {
    // laying_ stops a re-entry while counts are being set, and ReadAheadOfView checks it too.
    // TLaying's destructor ends the layout and clears the flag even if an exception is thrown.
    if (laying_ || ComponentState().Contains(csDestroying)) return;
    // Counts and widths set here are laid out once, at the end.
    struct TLaying {
        TDBGrid& grid;
        explicit TLaying(TDBGrid& g) : grid(g) {
            grid.laying_ = true;
            grid.BeginLayout();
        }
        ~TLaying() {
            grid.EndLayout();
            grid.laying_ = false;
        }
    } laying(*this);
    TQuery* query = Query();
    const bool open = query && query->Active();
    const int fields = open ? query->FieldCount() : 0;
    const int oldCols = ColCount();
    // At least one data column and one data row are kept, so the fixed column and row stay in
    // place. Example: 3 fields and no records give 4 columns and 2 rows.
    SetColCount(1 + std::max(1, fields));
    SetRowCount(1 + std::max(1, open ? query->RecordCount() : 0));
    SetFixedCols(1);
    SetFixedRows(1);
    // Sized by the titles when the query opens, and once more by the first
    // page when its rows come.
    const bool firstRows = open && query->RecordCount() > 0 && !sizedByRows_;
    // A closed or empty query clears sizedByRows_, so the next rows to arrive size the columns
    // again.
    if (!open || query->RecordCount() == 0) sizedByRows_ = false;
    if (oldCols != ColCount() || firstRows) {
        sizedByRows_ = firstRows;
        // Columns as wide as their title or the widest value of the first page.
        for (int f = 0; f < std::max(1, fields); ++f) {
            int chars = open ? Utf8Length(query->FieldName(f)) : 0;
            for (int r = 0; open && r < std::min(query->RecordCount(), kPageAhead); ++r)
                chars = std::max(chars, Utf8Length(query->Value(r, f)));
            // Width is 7 pixels per character plus 10, held between 40 and 220. An 11-character
            // title gives 87. A 40-character value gives 290, which is clamped to 220.
            SetColWidths(f + 1, std::clamp(chars * 7 + 10, 40, 220));
        }
    }
    Invalidate();
}

void TDBGrid::ReadAheadOfView() {
    TQuery* query = Query();
    if (laying_ || !query || query->Eof()) return;
    // Example: top row 1 with 30 rows visible gives lastShown 31. If fewer than 81 records are
    // read, it reads up to 131.
    const int lastShown = TopRow() + VisibleRowCount();
    if (query->RecordCount() < lastShown + kPageAhead / 2) query->FetchTo(lastShown + kPageAhead);
}

void TDBGrid::WndProc(TMessage& m) {
    // The base handles the message first, so the read ahead sees the scrolled or resized view.
    TCustomGrid::WndProc(m);
    if (m.Msg == WM_PAINT || m.Msg == WM_VSCROLL || m.Msg == WM_KEYDOWN || m.Msg == WM_MOUSEWHEEL ||
        m.Msg == WM_SIZE)
        ReadAheadOfView();
}

String TDBGrid::GetEditText(int col, int row) {
    TQuery* query = Query();
    if (!query || col < 1 || row < 0) return {};
    // Row 0 holds the field titles and row r shows record r-1. Column 0 and columns past the
    // fields are empty.
    if (row == 0) return col <= query->FieldCount() ? query->FieldName(col - 1) : String();
    return String(query->Value(row - 1, col - 1));
}

String TDBGrid::UiCellText(int col, int row) {
    // A page ahead, as scrolling reads: cells asked one after another cost a statement a page.
    if (TQuery* query = Query(); query && row > query->RecordCount())
        query->FetchTo(std::max(row, query->RecordCount() + kPageAhead));
    return GetEditText(col, row);
}

void TDBGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (DefaultDrawing()) {
        // The indicator is drawn only in the current row's fixed cell, and only when records
        // exist.
        if (col == 0 && row == Row() && row > 0 && Query() && Query()->RecordCount() > 0)
            DrawIndicator(rect);
        else
            DrawCellText(rect, GetEditText(col, row), Canvas()->Font()->Color());
    }
    TCustomGrid::DrawCell(col, row, rect, state);
}

// A small black triangle pointing at the current record.
void TDBGrid::DrawIndicator(const TRect& rect) {
    // The apex points right at (cx+2, cy) and the triangle is 8 pixels tall. Pen and brush colors
    // are restored afterwards.
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    const TPoint points[] = {{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}};
    TCanvas* canvas = Canvas();
    const TColor pen = canvas->Pen()->Color(), brush = canvas->Brush()->Color();
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clBlack);
    canvas->Polygon(points);
    canvas->Pen()->SetColor(pen);
    canvas->Brush()->SetColor(brush);
}

}  // namespace tarvel
