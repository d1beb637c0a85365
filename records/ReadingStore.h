#pragma once
// Every displayed or polled reading goes twice into "DataAccess" beside the
// executable: a line of the table's CSV file, queued for the CSV writer
// (ReadingCsvWriter.h), and a row of its table in "Data.db", queued for the
// database writer (ReadingWriter.h), so that neither a locked file nor a
// busy database holds up the window. Failures are reported, never raised:
// the CSV line stays when the database refuses, and the database row is
// still made when the CSV file cannot be written.

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/GuiPost.h"
#include "platform/base/Paths.h"
#include "records/ReadingCsvWriter.h"
#include "records/ReadingDatabase.h"
#include "records/ReadingWriter.h"
#include "telemetry/TelemetryRecord.h"

namespace tarvel {

struct StoreReport {
    // Texts for the info line in the failure colour, in the order they arose.
    std::vector<std::string> failures;
    // Lines for the information log: an error when a run of failures first
    // meets it, how many readings each store (the database, a CSV file) lost
    // when the run ends, a database file found replaced.
    std::vector<std::string> logLines;
    // Texts for the info line in the success colour: a store written again
    // after it lost readings. The failures above win while there are any.
    std::vector<std::string> recovered;
};

class ReadingStore {
public:
    // `folder` holds the CSV files and the database (AppPath("DataAccess")).
    // A row the database cannot take within `giveUpAfter` is given up.
    explicit ReadingStore(std::string folder,
                          std::chrono::milliseconds giveUpAfter = ReadingWriter::kDefaultGiveUpAfter);
    // Waits for the queued lines and rows as Drain(giveUpAfter) does.
    ~ReadingStore();

    // `show` runs on the GUI thread, through `post`, whenever a writer has
    // something to report (TakeReport).
    void OnReport(PostToGui post, std::function<void()> show);

    // Queues the CSV line and the row; nothing here waits for a file or the
    // database. The report holds what the writers told since the last one.
    StoreReport Store(ReadingTable table, std::string_view timeText, std::string_view serialNo,
                      const TelemetryTexts& values);
    // What the writers told since the last report: the CSV writer's first.
    StoreReport TakeReport();
    // Waits until every queued line and row is written or given up, at most
    // `timeout`; true when none is left.
    bool Drain(std::chrono::milliseconds timeout);
    // Waits as Drain does, then gives up what is left and stops the
    // writers; the report tells what was given up. A later reading starts
    // them again.
    void Close(std::chrono::milliseconds timeout);
    // Rows waiting for the database.
    size_t Pending() const;
    // Lines waiting for their CSV file.
    size_t PendingLines() const;

private:
    struct Sink;
    void StartWriters();
    // The PC's time now, "yyyy-mm-dd hh:nn:ss": a row carries the time of
    // its reading, however late it is written.
    const std::string& RecordTime();

    std::string folder_;
    std::chrono::milliseconds giveUpAfter_;
    std::shared_ptr<Sink> sink_;
    // Started with the first reading, so nothing is opened before.
    std::unique_ptr<ReadingCsvWriter> csv_;
    std::unique_ptr<ReadingWriter> writer_;
    // What the writers told as they stopped.
    StoreReport closing_;
    std::string recordTime_;
    std::chrono::time_point<std::chrono::system_clock, std::chrono::seconds> recordSecond_{};
};

}  // namespace tarvel
