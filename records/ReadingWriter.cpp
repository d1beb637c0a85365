#include "records/ReadingWriter.h"

#include <algorithm>
#include <utility>

namespace tarvel {

namespace {

const std::string kFailurePrefix = "Fail to store the reading in the database: ";
const std::string kStoredAgain = "The readings are stored in the database again";
const std::string kTheDatabase = "the database";
const std::string kNoDatabaseThread =
    "No thread can be started to write the database: the readings wait and are written at the latest "
    "when the tool closes";

// Rows written in one transaction at most: a backlog after a lock is
// written quickly without holding the lock for long.
constexpr size_t kBatchRows = 256;
// How long one try waits for another connection's lock before the writer
// looks again at its queue and its clock.
constexpr int kBusyTimeoutMs = 100;

void RollBack(Database& db) {
    try {
        db.Execute("ROLLBACK");
    } catch (const EDatabaseError&) {
        // Nothing was begun, or SQLite rolled back itself.
    }
}

}  // namespace

ReadingWriter::ReadingWriter(std::string path, std::function<void()> reported,
                             std::chrono::milliseconds giveUpAfter)
    : path_(std::move(path)), giveUpAfter_(giveUpAfter), queue_(std::move(reported)) {
    StartWriterThread();
}

ReadingWriter::~ReadingWriter() {
    Drain(giveUpAfter_);
    Stop();
}

bool ReadingWriter::StartWriterThread() {
    return queue_.Start(
        thread_, [this] { Run(); }, kNoDatabaseThread);
}

bool ReadingWriter::Drain(std::chrono::milliseconds timeout) {
    return queue_.Drain(
        thread_, [this] { Run(); }, kNoDatabaseThread, timeout);
}

void ReadingWriter::Stop() {
    queue_.Stop(thread_, [this] { Run(); });
}

void ReadingWriter::Queue(ReadingTable table, const ReadingRowTexts& texts) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(queue_.mutex);
        wake = queue_.idle;
        queue_.items.Push(table, texts, Clock::now());
    }
    // A writer at work takes the row with the others when it looks again.
    if (wake) queue_.changed.notify_all();
    StartWriterThread();
}

void ReadingWriter::Run() {
    // The rows taken from the queue, written `kBatchRows` a transaction from `next` on.
    Rows rows;
    size_t next = 0;
    std::unique_lock<std::mutex> lock(queue_.mutex);
    for (;;) {
        queue_.WaitForWork(lock, [&] { return !queue_.items.empty() || next < rows.size(); });
        if (next == rows.size()) {
            next = 0;
            queue_.items.TakeFront(rows);
        }
        queue_.taken = rows.size() - next;
        if (queue_.taken == 0) break;  // stopping, and nothing left
        const bool stopping = queue_.stopping;
        lock.unlock();

        const size_t count = std::min(kBatchRows, rows.size() - next);
        std::string error;
        const Outcome outcome = Write(rows, next, count, error);
        const std::string failure = kFailurePrefix + error;
        if (outcome == Outcome::Written) {
            next += count;
            queue_.EndRun(run_, kStoredAgain, kTheDatabase, kStoredAgain);
        } else if (outcome == Outcome::Failed) {
            // The database refused the rows: they are reported and the next
            // readings try again (with the file opened and checked anew).
            next += count;
            queue_.Lost(run_, count, failure, failure);
        } else {
            // Busy: the rows waiting longer than the bound are given up, the
            // rest wait for the lock, unless the writer is being stopped.
            const Clock::time_point now = Clock::now();
            size_t givenUp = 0;
            while (givenUp < count && (stopping || now - rows.Queued(next + givenUp) >= giveUpAfter_))
                ++givenUp;
            if (givenUp > 0) {
                next += givenUp;
                queue_.Lost(run_, givenUp, failure, failure);
            }
        }

        lock.lock();
        queue_.taken = rows.size() - next;
        if (outcome == Outcome::Busy && next < rows.size() && !queue_.stopping)
            queue_.PauseBeforeRetry(lock);
        else
            queue_.Notify(lock);
    }
    lock.unlock();
    queue_.EndRun(run_, "The database still failed when the store closed", kTheDatabase, {});
    queue_.changed.notify_all();
    db_.reset();
}

void ReadingWriter::OpenIfNeeded() {
    if (!damage_.empty()) throw EDatabaseDamaged(damage_);
    bool moved = false;
    if (db_ && !db_->Connection().IsFileAtPath()) {
        // The rows written since would go into a file nobody can reach. The
        // old file's log, named after the path, is emptied first, so none of
        // its pages can be taken for pages of the file now at the path.
        try {
            db_->Connection().Execute("PRAGMA wal_checkpoint(TRUNCATE)");
        } catch (const EDatabaseError&) {
        }
        db_.reset();
        moved = true;
    }
    if (!db_) {
        try {
            db_ = std::make_unique<ReadingDatabase>(path_, kBusyTimeoutMs);
        } catch (const EDatabaseDamaged& e) {
            damage_ = e.Message();
            throw;
        }
    }
    if (moved) {
        const std::string text = "The database file " + path_ +
                                 " was deleted or replaced: the readings now go into the file at its path";
        queue_.Report(text, text);
    }
}

ReadingWriter::Outcome ReadingWriter::Write(const Rows& rows, size_t first, size_t count,
                                            std::string& error) {
    try {
        OpenIfNeeded();
        Database& connection = db_->Connection();
        const bool together = count > 1;
        if (together) connection.Execute("BEGIN IMMEDIATE");
        try {
            ReadingRowTexts texts;
            for (size_t row = first; row < first + count; ++row) {
                for (size_t part = 0; part < texts.size(); ++part) texts[part] = rows.Part(row, part);
                db_->Insert(rows.Table(row), texts);
            }
            if (together) connection.Execute("COMMIT");
        } catch (const EDatabaseError&) {
            if (together) RollBack(connection);
            throw;
        }
        return Outcome::Written;
    } catch (const EDatabaseError& e) {
        error = e.Message();
        if (e.Busy()) return Outcome::Busy;
        // A connection that failed is opened and checked again for the next rows.
        if (damage_.empty()) db_.reset();
        return Outcome::Failed;
    }
}

}  // namespace tarvel
