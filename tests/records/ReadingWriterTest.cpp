// The database writer's thread against the thread that queues: rows queued
// while another connection holds the lock, released from a third thread,
// all written once and in order; its news collected while it works.

#include "records/ReadingWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/TempFolderFixture.h"

namespace tarvel {
namespace {

// Queues row `n` of MoreModule, its serial number `n`.
void QueueRow(ReadingWriter& writer, int n) {
    const std::string serial = std::to_string(n);
    ReadingRowTexts texts;
    texts.fill("1");
    texts[0] = "2024-03-01 10:00:00";
    texts[1] = serial;
    writer.Queue(ReadingTable::MoreModule, texts);
}

std::vector<std::string> StoredSerials(const std::string& path) {
    ReadingDatabase db(path);
    Statement select = db.Connection().Prepare("SELECT SerialNO FROM MoreModule ORDER BY rowid");
    std::vector<std::string> serials;
    while (select.Step()) serials.push_back(select.ColumnText(0));
    return serials;
}

TEST(ReadingWriter, RowsQueuedWhileTheLockIsHeldElsewhereAreWrittenOnceInOrder) {
    testing::TempFolder folder;
    const std::string path = folder.File("Data.db");
    { ReadingDatabase made(path); }
    std::atomic<int> told{0};
    constexpr int kRows = 600;
    std::vector<std::string> expected;
    {
        ReadingWriter writer(path, [&] { ++told; });
        Database other(path);
        other.Execute("BEGIN EXCLUSIVE");
        std::atomic<bool> released{false};
        std::thread holder([&] {
            // The lock held a while on purpose, as another program holds it.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            other.Execute("COMMIT");
            released = true;
        });
        for (int n = 0; n < kRows; ++n) {
            QueueRow(writer, n);
            expected.push_back(std::to_string(n));
            if (n % 50 == 0) {
                EXPECT_TRUE(writer.TakeReport().Empty());
                EXPECT_LE(writer.Pending(), static_cast<size_t>(n + 1));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        EXPECT_TRUE(writer.Drain(std::chrono::seconds(20)));
        holder.join();
        EXPECT_TRUE(released);
        EXPECT_EQ(writer.Pending(), 0u);
        EXPECT_TRUE(writer.TakeReport().Empty());
    }
    EXPECT_EQ(told, 0);
    EXPECT_EQ(StoredSerials(path), expected);
}

// A lock held past the bound: every row is given up and counted in the
// log when the writer stops, none waits longer than the bound.
TEST(ReadingWriter, ALockHeldPastTheBoundGivesUpTheRowsAndCountsThem) {
    testing::TempFolder folder;
    const std::string path = folder.File("Data.db");
    { ReadingDatabase made(path); }
    Database other(path);
    other.Execute("BEGIN EXCLUSIVE");
    std::atomic<int> told{0};
    WriterReport report;
    const auto start = std::chrono::steady_clock::now();
    {
        ReadingWriter writer(
            path, [&] { ++told; }, std::chrono::milliseconds(500));
        for (int n = 0; n < 5; ++n) QueueRow(writer, n);
        EXPECT_FALSE(writer.Drain(std::chrono::milliseconds(100)));
        EXPECT_TRUE(writer.Drain(std::chrono::seconds(20)));
        writer.Stop();
        report = writer.TakeReport();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    other.Execute("COMMIT");
    EXPECT_GE(told, 1);
    ASSERT_FALSE(report.failures.empty());
    ASSERT_EQ(report.logLines.size(), 2u);
    EXPECT_EQ(report.logLines[0], report.failures[0]);
    EXPECT_EQ(report.logLines[1],
              "The database still failed when the store closed (5 readings are not in the database)");
    EXPECT_TRUE(StoredSerials(path).empty());
}

}  // namespace
}  // namespace tarvel
