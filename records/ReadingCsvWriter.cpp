#include "records/ReadingCsvWriter.h"

#include <utility>

#include "platform/base/Csv.h"

namespace tarvel {

namespace {

// Lines of one file appended with one write at most: a backlog after a lock
// goes out in a few writes without holding the lock for long.
constexpr size_t kBatchBytes = 64 * 1024;

const std::string kWriteFailure = "Fail to write record file!";
const std::string kNoCsvThread =
    "No thread can be started to write the CSV files: the readings wait and are written at the latest "
    "when the tool closes";

std::string ReadingsText(size_t lines) {
    return std::to_string(lines) + (lines == 1 ? " reading is" : " readings are") + " not in the CSV file";
}

}  // namespace

std::string ReadingCsvFileName(ReadingTable table) { return std::string(ReadingTableName(table)) + ".csv"; }

std::string ReadingCsvHeader(ReadingTable table) {
    std::string line;
    for (const std::string& column : ReadingColumns(table)) line += column + ",";
    return line + "\r\n";
}

std::string ReadingCsvLine(ReadingTable table, std::string_view timeText, std::string_view serialNo,
                           const TelemetryTexts& values) {
    std::string line;
    line.reserve(256);
    AppendCsvField(line, timeText);
    if (ReadingTableHasSerial(table)) AppendCsvField(line, serialNo);
    for (const std::string& value : values) AppendCsvField(line, value);
    line += "\r\n";
    return line;
}

ReadingCsvWriter::ReadingCsvWriter(std::string folder, std::function<void()> reported)
    : folder_(std::move(folder)), queue_(std::move(reported)) {
    StartWriterThread();
}

ReadingCsvWriter::~ReadingCsvWriter() {
    Drain(ReadingWriter::kDefaultGiveUpAfter);
    Stop();
}

bool ReadingCsvWriter::StartWriterThread() {
    return queue_.Start(
        thread_, [this] { Run(); }, kNoCsvThread);
}

bool ReadingCsvWriter::Drain(std::chrono::milliseconds timeout) {
    return queue_.Drain(
        thread_, [this] { Run(); }, kNoCsvThread, timeout);
}

void ReadingCsvWriter::Stop() {
    queue_.Stop(thread_, [this] { Run(); });
}

void ReadingCsvWriter::Queue(ReadingTable table, std::string line) {
    bool told = false;
    {
        std::lock_guard<std::mutex> lock(queue_.mutex);
        if (queue_.items.size() >= kMaxWaiting) {
            // The first of a run is logged; each is told on the info line.
            queue_.report.failures.push_back(kWriteFailure);
            if (overflow_++ == 0)
                queue_.report.logLines.push_back(kWriteFailure + " " + ReadingCsvFileName(table) +
                                                 ": more than " + std::to_string(kMaxWaiting) +
                                                 " lines waited for a file locked by another program (" +
                                                 ReadingsText(1) + ")");
            told = true;
        } else {
            queue_.items.push_back({table, std::move(line)});
        }
    }
    if (told && queue_.reported) queue_.reported();
    queue_.changed.notify_all();
    StartWriterThread();
}

void ReadingCsvWriter::GiveUp(ReadingTable table, size_t lines, const std::string& failure,
                              const std::string& why) {
    // A failure that lasts (a missing folder) is logged when it starts, not
    // with every reading.
    const std::string error = failure + " " + ReadingCsvFileName(table) + ": " + why;
    queue_.Report(failure, error != lastError_ ? error + " (" + ReadingsText(lines) + ")" : std::string());
    lastError_ = error;
}

void ReadingCsvWriter::Run() {
    ReadingTable table = ReadingTable::NoModule;
    std::string batch;
    size_t lines = 0;
    std::unique_lock<std::mutex> lock(queue_.mutex);
    std::deque<Line>& queue = queue_.items;
    for (;;) {
        queue_.changed.wait(lock, [&] { return queue_.stopping || !queue.empty() || lines > 0; });
        // Later lines of the same file join the ones waiting for its lock, in order.
        while (!queue.empty() &&
               (lines == 0 || (queue.front().table == table && batch.size() < kBatchBytes))) {
            table = queue.front().table;
            if (lines == 0)
                batch = std::move(queue.front().text);
            else
                batch += queue.front().text;
            ++lines;
            queue.pop_front();
        }
        queue_.taken = lines;
        if (lines == 0) break;  // stopping, and nothing left
        const bool stopping = queue_.stopping;
        lock.unlock();

        std::string failure, error;
        const Outcome outcome = Append(table, batch, failure, error);
        if (outcome == Outcome::Written) {
            lastError_.clear();
        } else if (outcome == Outcome::Failed) {
            GiveUp(table, lines, failure, error);
        } else if (stopping) {
            // The file's later lines would find it locked too: all are told at once.
            size_t later = 0;
            {
                std::lock_guard<std::mutex> hold(queue_.mutex);
                later = std::erase_if(queue, [table](const Line& line) { return line.table == table; });
            }
            GiveUp(table, lines + later, kWriteFailure,
                   "the file was still locked by another program when the tool closed");
        }
        const bool waiting = outcome == Outcome::Locked && !stopping;
        if (!waiting) {
            batch.clear();
            lines = 0;
        }

        lock.lock();
        queue_.taken = lines;
        if (outcome == Outcome::Written) overflow_ = 0;
        if (waiting)
            queue_.PauseBeforeRetry(lock);
        else
            queue_.Notify(lock);
    }
    lock.unlock();
    queue_.changed.notify_all();
    for (auto& file : files_) file.reset();
}

ReadingCsvWriter::Outcome ReadingCsvWriter::Append(ReadingTable table, const std::string& text,
                                                   std::string& failure, std::string& error) {
    auto& file = files_[static_cast<size_t>(table)];
    if (!file) file = std::make_unique<AppendFile>(folder_ + "/" + ReadingCsvFileName(table));
    static const std::array<std::string, 3> kHeaders = {ReadingCsvHeader(ReadingTable::NoModule),
                                                        ReadingCsvHeader(ReadingTable::SingleModule),
                                                        ReadingCsvHeader(ReadingTable::MoreModule)};
    try {
        return file->TryAppend(text, kHeaders[static_cast<size_t>(table)]) ? Outcome::Written
                                                                           : Outcome::Locked;
    } catch (const EWriteError& e) {
        failure = kWriteFailure;
        error = e.Message();
    } catch (const Exception& e) {
        // The open failed and changed nothing: the file is there or not as before.
        failure = FileExists(file->Path()) ? "Fail to open record file!" : "Fail to build record file!";
        error = e.Message();
    }
    return Outcome::Failed;
}

}  // namespace tarvel
