#pragma once
// The readings' CSV lines, appended by a thread of their own so that a file
// locked by another program (a spreadsheet, a copy, `flock`) or a slow disk
// never holds up the window: lines wait in a queue, in the order they came,
// until the lock frees. A line the file cannot take (it cannot be opened,
// made or written) is given up at once and reported; its reading is still in
// the database. How many lines of a file a run of failures cost is logged
// when it ends: at the file's first line written again, or when the writer
// stops. The thread touches only its own open files and the locked
// queue; its news is collected by TakeReport, and `reported` (called on the
// writer's thread) says when there is some.

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/base/Paths.h"
#include "records/ReadingWriter.h"
#include "records/WriterQueue.h"
#include "telemetry/TelemetryRecord.h"

namespace tarvel {

std::string ReadingCsvFileName(ReadingTable table);  // "NoModule.csv", ...
std::string ReadingCsvHeader(ReadingTable table);    // with its CR LF
// The time text, the serial number (tables that have one), the 37 values,
// each followed by ",", then CR LF.
std::string ReadingCsvLine(ReadingTable table, std::string_view timeText, std::string_view serialNo,
                           const TelemetryTexts& values);

class ReadingCsvWriter {
public:
    // Lines waiting for a lock beyond this many are given up, so a lock that
    // is never released cannot fill the memory: about 25 MB of lines, 26
    // minutes of 64 modules polled each second.
    static constexpr size_t kMaxWaiting = 100000;

    // The files are the tables' CSV files in `folder`.
    explicit ReadingCsvWriter(std::string folder, std::function<void()> reported = {});
    // Waits for the queue as Drain(ReadingWriter::kDefaultGiveUpAfter) does,
    // then stops.
    ~ReadingCsvWriter();
    ReadingCsvWriter(const ReadingCsvWriter&) = delete;
    ReadingCsvWriter& operator=(const ReadingCsvWriter&) = delete;

    void Queue(ReadingTable table, std::string_view line);
    // Waits until every queued line is written or given up, at most
    // `timeout`; true when nothing is left. Without a thread it does not wait.
    bool Drain(std::chrono::milliseconds timeout);
    size_t Pending() const { return queue_.Pending(); }
    // What happened since the last call.
    WriterReport TakeReport() { return queue_.TakeReport(); }
    // Gives up (and reports) what is left after one more try, and ends the
    // thread; lines queued afterwards are never written. A writer the system
    // gave no thread writes its lines here.
    void Stop();

private:
    using Lines = TextChunk<1>;
    enum class Outcome { Written, Locked, Failed };

    // Until the system gives it, the lines wait and each Queue asks again.
    bool StartWriterThread();
    void Run();
    // Appends the lines of one table together; `failure` and `error` say why not.
    Outcome Append(ReadingTable table, std::string_view text, std::string& failure, std::string& error);
    void GiveUp(ReadingTable table, size_t lines, const std::string& failure, const std::string& why);
    // Counts the lines given up at the queue's bound in their files' runs.
    void CountOverflowed();

    const std::string folder_;
    WriterQueue<QueuedTexts<1>> queue_;
    // Lines of each file given up at the queue's bound, not yet counted in
    // its run; guarded by queue_.mutex.
    std::array<size_t, 3> overflowed_{};

    // The writer thread's own.
    std::array<std::unique_ptr<AppendFile>, 3> files_;
    std::array<LossRun, 3> runs_;
    std::thread thread_;
};

}  // namespace tarvel
