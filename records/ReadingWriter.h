#pragma once
// The database rows of the readings, written by a thread of their own so
// that a busy database never holds up the window: rows wait in a queue, in
// the order they came, and a database locked by another program is tried
// again until the lock frees. A row that cannot be written within a bounded
// time, or that the database refuses, is given up and reported; its reading
// stays in the CSV file. How many rows a run of failures cost is logged when
// it ends: at the first row written again, or when the writer stops. The thread touches only its own
// connection and the locked queue; what it has to tell is collected by TakeReport, and `reported` (called on
// the writer's thread) says when there is something.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "records/ReadingDatabase.h"
#include "records/WriterQueue.h"

namespace tarvel {

class ReadingWriter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kDefaultGiveUpAfter{30000};

    explicit ReadingWriter(std::string path, std::function<void()> reported = {},
                           std::chrono::milliseconds giveUpAfter = kDefaultGiveUpAfter);
    // Waits for the queue as Drain(giveUpAfter) does, then stops.
    ~ReadingWriter();
    ReadingWriter(const ReadingWriter&) = delete;
    ReadingWriter& operator=(const ReadingWriter&) = delete;

    // Copies the row's texts into the queue: the time ("yyyy-mm-dd
    // hh:nn:ss", when the reading came), the serial number, the values.
    void Queue(ReadingTable table, const ReadingRowTexts& texts);
    // Waits until every queued row is written or given up, at most `timeout`;
    // true when nothing is left. Without a thread it does not wait.
    bool Drain(std::chrono::milliseconds timeout);
    // Rows queued and not yet written or given up.
    size_t Pending() const { return queue_.Pending(); }
    // What happened since the last call.
    WriterReport TakeReport() { return queue_.TakeReport(); }
    // Gives up (and reports) what is left after one more try, and ends the
    // thread; rows queued afterwards are never written. A writer the system
    // gave no thread writes its rows here.
    void Stop();

private:
    using Rows = TextChunk<std::tuple_size_v<ReadingRowTexts>>;
    enum class Outcome { Written, Busy, Failed };

    // Until the system gives it, the rows wait and each Queue asks again.
    bool StartWriterThread();
    void Run();
    // Writes the rows `first` to `first + count` in one transaction; `error`
    // says why not.
    Outcome Write(const Rows& rows, size_t first, size_t count, std::string& error);
    void OpenIfNeeded();

    const std::string path_;
    const std::chrono::milliseconds giveUpAfter_;
    WriterQueue<QueuedTexts<std::tuple_size_v<ReadingRowTexts>>> queue_;

    // The writer thread's own.
    std::unique_ptr<ReadingDatabase> db_;
    std::string damage_;
    LossRun run_;
    std::thread thread_;
};

}  // namespace tarvel
