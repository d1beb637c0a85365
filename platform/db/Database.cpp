/*
 * Wraps SQLite. Database opens one connection, refusing anything at the path that is not a regular
 * file, and remembers the file's device and inode so IsFileAtPath can tell whether the path still
 * names that file. Prepare compiles SQL into a move-only Statement, which finalizes its handle
 * when destroyed. Callers bind parameters, Step through rows and read columns by copying or as
 * views. Every SQLite failure becomes an EDatabaseError carrying the message and the result code,
 * which Busy classifies.
 */
#include "platform/db/Database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <charconv>
#include <climits>
#include <string>

namespace tarvel {

namespace {

// Prefers the connection's own message for its latest error; with no connection it falls back to
// SQLite's generic text for rc. The result reads "bind: " followed by that message.
std::string ErrorText(sqlite3* db, int rc, const char* what) {
    std::string message = what;
    message += ": ";
    message += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return message;
}

// SQLite takes lengths as int, so longer text is refused rather than wrapped to a wrong length.
int CheckedLength(std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) throw EDatabaseError("text too long for the database");
    return static_cast<int>(text.size());
}

}  // namespace

Statement::Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    // The moved-from statement holds a null handle, and finalizing a null handle does nothing.
    other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
    // Self-move is guarded so the handle is not finalized while it is still kept.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = other.db_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

bool EDatabaseError::Busy() const {
    // Extended result codes are on (see the constructor), so the low 8 bits give the primary code;
    // an extended busy or locked code still counts.
    const int primary = code_ & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void Statement::Check(int rc, const char* what) const {
    if (rc != SQLITE_OK) throw EDatabaseError(ErrorText(db_, rc, what), rc);
}

void Statement::BindText(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go right after the
    // call.
    Check(sqlite3_bind_text(stmt_, index, text.data(), CheckedLength(text), SQLITE_TRANSIENT), "bind");
}

void Statement::BindTextView(int index, std::string_view text) {
    // SQLITE_STATIC keeps only the pointer. The text must stay alive and unchanged until it is
    // rebound, the bindings are cleared or the statement is finalized, and Run keeps the bindings
    // across runs.
    Check(sqlite3_bind_text(stmt_, index, text.data(), CheckedLength(text), SQLITE_STATIC), "bind");
}

void Statement::BindTextViews(int first, std::span<const std::string_view> texts) {
    // Binds consecutive parameters from first onward, under the same lifetime rule as
    // BindTextView.
    int index = first;
    for (const std::string_view text : texts)
        Check(sqlite3_bind_text(stmt_, index++, text.data(), CheckedLength(text), SQLITE_STATIC), "bind");
}

void Statement::ClearBindings() { sqlite3_clear_bindings(stmt_); }

void Statement::BindInt64(int index, int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value), "bind");
}

void Statement::BindNull(int index) { Check(sqlite3_bind_null(stmt_, index), "bind"); }

void Statement::BindValue(int index, const SqlValue& value) {
    switch (value.type) {
        case SqlValue::Type::Null: return BindNull(index);
        case SqlValue::Type::Integer: return BindInt64(index, value.integer);
        case SqlValue::Type::Real: return Check(sqlite3_bind_double(stmt_, index, value.real), "bind");
        // Text and blob values are both copied by SQLite.
        case SqlValue::Type::Text: return BindText(index, value.bytes);
        case SqlValue::Type::Blob:
            return Check(sqlite3_bind_blob(stmt_, index, value.bytes.data(), CheckedLength(value.bytes),
                                           SQLITE_TRANSIENT),
                         "bind");
    }
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The message is taken before the reset, so the reset cannot replace it. The reset leaves the
    // statement ready to run again.
    const std::string message = ErrorText(db_, rc, "step");
    sqlite3_reset(stmt_);
    throw EDatabaseError(message, rc);
}

void Statement::Run() {
    // Runs to completion and discards any rows.
    while (Step()) {
    }
    // The bound values keep their room for the next run's: clearing them
    // would free and allocate every text of an insert again.
    sqlite3_reset(stmt_);
}

void Statement::Reset() {
    // Unlike Run, this also drops the bindings, ending any SQLITE_STATIC references.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::ColumnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::ColumnName(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    // A null name becomes "".
    return name ? name : "";
}

std::string Statement::ColumnText(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    // A NULL column reads as an empty string, the same as empty text.
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

int64_t Statement::ColumnInt64(int column) const { return sqlite3_column_int64(stmt_, column); }

double Statement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

// The view points into SQLite's own buffer. It is valid only until the next Step, Reset or
// finalize, or until another read converts the column.
std::string_view Statement::ColumnView(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

void Statement::AppendColumnText(int column, std::string& to) const {
    // The connection is opened without SQLite's mutex (one thread at a time),
    // so the column's value may be read directly.
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    switch (sqlite3_value_type(value)) {
        // NULL appends nothing.
        case SQLITE_NULL: return;
        case SQLITE_INTEGER: {
            // 24 chars hold any int64, including the 20 chars of the signed minimum, so to_chars
            // cannot run short.
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(value)).ptr;
            to.append(digits, end);
            return;
        }
        // Floats, text and blobs are appended as SQLite's text form of the value.
        default: {
            const auto* text = sqlite3_value_text(value);
            // Only a failed allocation gives no text for a value that is not NULL.
            if (!text) throw EDatabaseError(ErrorText(nullptr, SQLITE_NOMEM, "read"), SQLITE_NOMEM);
            to.append(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_value_bytes(value)));
        }
    }
}

// Integers and floats come back as a double with true; an integer beyond 2^53 loses precision.
// Anything else gives false, with NULL as an empty view and other values as a view of their text.
bool Statement::ColumnNumberOrText(int column, double& number, std::string_view& text) const {
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        number = sqlite3_value_double(value);
        return true;
    }
    text = {};
    if (type == SQLITE_NULL) return false;
    const auto* chars = sqlite3_value_text(value);
    if (!chars) throw EDatabaseError(ErrorText(nullptr, SQLITE_NOMEM, "read"), SQLITE_NOMEM);
    text = {reinterpret_cast<const char*>(chars), static_cast<size_t>(sqlite3_value_bytes(value))};
    return false;
}

bool Statement::ColumnIsNumber(int column) const {
    const int type = sqlite3_column_type(stmt_, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

void Statement::ColumnValue(int column, SqlValue& to) const {
    sqlite3_value* value = sqlite3_column_value(stmt_, column);
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            to.type = SqlValue::Type::Integer;
            to.integer = sqlite3_value_int64(value);
            return;
        case SQLITE_FLOAT:
            to.type = SqlValue::Type::Real;
            to.real = sqlite3_value_double(value);
            return;
        case SQLITE_TEXT: {
            to.type = SqlValue::Type::Text;
            const auto* text = sqlite3_value_text(value);
            if (!text) throw EDatabaseError(ErrorText(nullptr, SQLITE_NOMEM, "read"), SQLITE_NOMEM);
            to.bytes.assign(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqlite3_value_bytes(value)));
            return;
        }
        case SQLITE_BLOB: {
            to.type = SqlValue::Type::Blob;
            const void* blob = sqlite3_value_blob(value);
            const auto size = static_cast<size_t>(sqlite3_value_bytes(value));
            // A zero-length blob may give a null pointer; it is stored as empty bytes.
            to.bytes.assign(blob ? static_cast<const char*>(blob) : "", blob ? size : 0);
            return;
        }
        // NULL sets only the type; the other fields keep what they held before.
        default: to.type = SqlValue::Type::Null;
    }
}

Database::Database(const std::string& path) : path_(path) {
    // A pipe or a device in the file's place would hold the first read for
    // ever; it is refused as a folder is.
    struct stat st {};
    // A failed stat, such as for a file that does not exist yet, passes through so SQLite can
    // create the file.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw EDatabaseError(ErrorText(nullptr, SQLITE_CANTOPEN, "open"));
    // A connection is used by one thread at a time (the GUI thread, or the
    // database writer with its own), so SQLite need not lock it for every call.
    const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually returns a handle even when the open fails, so the message is read from it
    // before it is closed.
    if (rc != SQLITE_OK) {
        const std::string message = ErrorText(db_, rc, "open");
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDatabaseError(message, rc);
    }
    // With extended codes on, callers must mask a code to get its primary code, as Busy does.
    sqlite3_extended_result_codes(db_, 1);
    // SQLite opens (or creates) the file at once: this is the file in use.
    if (::stat(path.c_str(), &st) == 0) {
        device_ = static_cast<uint64_t>(st.st_dev);
        inode_ = static_cast<uint64_t>(st.st_ino);
    }
}

bool Database::IsFileAtPath() const {
    struct stat st {};
    // False when the path is gone or now names another file, for example one that replaced the
    // original.
    if (::stat(path_.c_str(), &st) != 0) return false;
    return static_cast<uint64_t>(st.st_dev) == device_ && static_cast<uint64_t>(st.st_ino) == inode_;
}

// sqlite3_close_v2 defers the actual close until every statement still alive has been finalized.
Database::~Database() { sqlite3_close_v2(db_); }

void Database::Execute(std::string_view sql) {
    // Copied because sqlite3_exec needs a NUL-terminated string and a view may not end in one.
    const std::string text(sql);
    char* error = nullptr;
    // Runs every statement in the text; SQLite allocates the error text, and it is freed with
    // sqlite3_free.
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = "execute: ";
        message += error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw EDatabaseError(message, rc);
    }
}

Statement Database::Prepare(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    // The length is passed, so the view need not be NUL-terminated; only the first statement in it
    // is compiled.
    const int rc = sqlite3_prepare_v2(db_, sql.data(), CheckedLength(sql), &stmt, nullptr);
    if (rc != SQLITE_OK) throw EDatabaseError(ErrorText(db_, rc, "prepare"), rc);
    return Statement(db_, stmt);
}

// SQLite retries a locked database for up to this many milliseconds before returning busy; zero or
// less turns the retrying off.
void Database::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

std::string Database::QuickCheck() {
    // A few findings say enough; a badly damaged file can list thousands.
    constexpr int kFindings = 3;
    try {
        // The argument caps how many findings SQLite reports.
        Statement check = Prepare("PRAGMA quick_check(" + std::to_string(kFindings) + ")");
        std::string findings;
        while (check.Step()) {
            const std::string line = check.ColumnText(0);
            // The "ok" rows are skipped, so a sound file gives ""; the findings are joined with ";
            // ".
            if (line == "ok") continue;
            if (!findings.empty()) findings += "; ";
            findings += line;
        }
        return findings;
    } catch (const EDatabaseError& e) {
        // A failure of the check itself comes back as its message, so any non-empty result means
        // trouble.
        return e.Message();
    }
}

}  // namespace tarvel
