#include "records/ReadingCsvWriter.h"

#include <utility>

#include "platform/base/Csv.h"

namespace tarvel {

namespace {

// Lines of one file appended with one write at most: a backlog after a lock
// goes out in a few writes without holding the lock for long.
constexpr size_t kBatchBytes = 64 * 1024;

const std::string kWriteFailure = "Fail to write record file!";
const std::string kTheCsvFile = "the CSV file";
const std::string kNoCsvThread =
    "No thread can be started to write the CSV files: the readings wait and are written at the latest "
    "when the tool closes";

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

void ReadingCsvWriter::Queue(ReadingTable table, std::string_view line) {
    bool told = false, wake = false;
    {
        std::lock_guard<std::mutex> lock(queue_.mutex);
        if (queue_.items.size() + queue_.taken >= kMaxWaiting) {
            // Told on the info line now; the writer counts it in its file's run.
            queue_.report.failures.push_back(kWriteFailure);
            queue_.news.store(true, std::memory_order_release);
            ++overflowed_[static_cast<size_t>(table)];
            told = true;
        } else {
            wake = queue_.idle;
            queue_.items.Push(table, {line});
        }
    }
    if (told && queue_.reported) queue_.reported();
    // A writer at work takes the line with the others when it looks again.
    if (wake) queue_.changed.notify_all();
    StartWriterThread();
}

void ReadingCsvWriter::GiveUp(ReadingTable table, size_t lines, const std::string& failure,
                              const std::string& why) {
    queue_.Lost(runs_[static_cast<size_t>(table)], lines, failure,
                failure + " " + ReadingCsvFileName(table) + ": " + why);
}

void ReadingCsvWriter::CountOverflowed() {
    std::array<size_t, 3> overflowed{};
    {
        std::lock_guard<std::mutex> lock(queue_.mutex);
        std::swap(overflowed, overflowed_);
    }
    // Each was told on the info line as it was given up.
    for (size_t t = 0; t < overflowed.size(); ++t) {
        if (overflowed[t] > 0)
            queue_.Lost(runs_[t], overflowed[t], {},
                        kWriteFailure + " " + ReadingCsvFileName(static_cast<ReadingTable>(t)) +
                            ": more than " + std::to_string(kMaxWaiting) +
                            " lines waited for a file locked by another program");
    }
}

void ReadingCsvWriter::Run() {
    // The lines taken from the queue, written from `next` on.
    Lines lines;
    size_t next = 0;
    // Lines of each file found locked when the writer stopped: its later
    // lines would find it locked too, so they are given up untried.
    std::array<size_t, 3> lockedOut{};
    std::unique_lock<std::mutex> lock(queue_.mutex);
    for (;;) {
        queue_.WaitForWork(lock, [&] { return !queue_.items.empty() || next < lines.size(); });
        if (next == lines.size()) {
            next = 0;
            queue_.items.TakeFront(lines);
        }
        queue_.taken = lines.size() - next;
        if (queue_.taken == 0) break;  // stopping, and nothing left
        const bool stopping = queue_.stopping;
        lock.unlock();

        CountOverflowed();
        // The next lines of one file, appended with one write.
        const ReadingTable table = lines.Table(next);
        size_t last = next + 1;
        while (last < lines.size() && lines.Table(last) == table &&
               lines.Texts(next, last + 1).size() <= kBatchBytes)
            ++last;
        size_t& lockedOutLines = lockedOut[static_cast<size_t>(table)];
        bool waiting = false;
        if (lockedOutLines > 0) {
            lockedOutLines += last - next;
            next = last;
        } else {
            std::string failure, error;
            const Outcome outcome = Append(table, lines.Texts(next, last), failure, error);
            if (outcome == Outcome::Written) {
                const std::string again =
                    "The readings are written to " + ReadingCsvFileName(table) + " again";
                queue_.EndRun(runs_[static_cast<size_t>(table)], again, kTheCsvFile, again);
            } else if (outcome == Outcome::Failed) {
                GiveUp(table, last - next, failure, error);
            } else if (stopping) {
                lockedOutLines = last - next;
            }
            waiting = outcome == Outcome::Locked && !stopping;
            // Lines that wait for a lock are tried again.
            if (!waiting) next = last;
        }

        lock.lock();
        queue_.taken = lines.size() - next;
        if (waiting)
            queue_.PauseBeforeRetry(lock);
        else
            queue_.Notify(lock);
    }
    lock.unlock();
    for (size_t t = 0; t < lockedOut.size(); ++t) {
        if (lockedOut[t] > 0)
            GiveUp(static_cast<ReadingTable>(t), lockedOut[t], kWriteFailure,
                   "the file was still locked by another program when the tool closed");
    }
    CountOverflowed();
    for (size_t t = 0; t < runs_.size(); ++t)
        queue_.EndRun(
            runs_[t],
            ReadingCsvFileName(static_cast<ReadingTable>(t)) + " still failed when the store closed",
            kTheCsvFile, {});
    queue_.changed.notify_all();
    for (auto& file : files_) file.reset();
}

ReadingCsvWriter::Outcome ReadingCsvWriter::Append(ReadingTable table, std::string_view text,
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
