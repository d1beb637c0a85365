#include "records/ReadingStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string_view>
#include <thread>

#include "platform/base/Paths.h"
#include "platform/base/ThreadStart.h"
#include "tests/FileLockHolder.h"
#include "tests/TempFolderFixture.h"
#include "tests/platform/base/SmallDiskFixture.h"
#include "tests/telemetry/DeviceFixture.h"

namespace tarvel {
namespace {

TelemetryTexts Values() {
    return TelemetryValueTexts(*DecodeTelemetryReply(testing::DeviceFixture("telemetry_83.hex")));
}

std::string Header(bool serial) {
    std::string h = serial ? "RecordTime,SerialNO,PACK,BATT," : "RecordTime,PACK,BATT,";
    for (int i = 1; i <= 16; ++i) h += "V" + std::to_string(i) + ",";
    h += "I,";
    for (int i = 1; i <= 8; ++i) h += "T" + std::to_string(i) + ",";
    return h + "Others,Alarm,Protection,Fail,Balance,BattState,SOC,SOCHealth,DiscTimes,TotalDiscSOC,\r\n";
}

constexpr std::chrono::seconds kDrain{20};

// The database's part of the readings stored so far, once the writer is done.
StoreReport Drained(ReadingStore& store) {
    EXPECT_TRUE(store.Drain(kDrain));
    return store.TakeReport();
}

StoreReport Joined(StoreReport a, const StoreReport& b) {
    a.failures.insert(a.failures.end(), b.failures.begin(), b.failures.end());
    a.logLines.insert(a.logLines.end(), b.logLines.begin(), b.logLines.end());
    a.recovered.insert(a.recovered.end(), b.recovered.begin(), b.recovered.end());
    return a;
}

// All that storing one reading told: the store's answer and the writer's
// news once it is done. A writer quick to fail has its news in the answer.
StoreReport StoredAndDrained(ReadingStore& store, ReadingTable table, std::string_view time,
                             std::string_view serialNo = "") {
    StoreReport report = store.Store(table, time, serialNo, Values());
    return Joined(std::move(report), Drained(store));
}

size_t RowsOf(const std::string& path, ReadingTable table) {
    ReadingDatabase db(path);
    return db.SelectDays(table, "2000-01-01", "2999-12-31", std::nullopt, "").rows.size();
}

const char* const kLineValues =
    "52100,-1,65535,3301,3302,3303,3304,3305,3306,3307,3308,3309,3310,3311,3312,3313,3314,3315,-1000,"
    "-10,25,26,27,28,29,30,31,31,2147483648,8192,256,32769,1,87,98,2147483648,4294967295,\r\n";

TEST(ReadingStore, CsvLineFirstThenDatabaseRow) {
    testing::TempFolder folder;
    ReadingStore store(folder.Path().string());
    for (int i = 0; i < 2; ++i) {
        const StoreReport report = store.Store(ReadingTable::NoModule, "2018-11-22 14-05-09", "", Values());
        EXPECT_TRUE(report.failures.empty());
    }
    EXPECT_TRUE(store.Store(ReadingTable::MoreModule, "2018-11-22 14-05-10", "7", Values()).failures.empty());
    EXPECT_TRUE(Drained(store).failures.empty());
    const std::string line = std::string("2018-11-22 14-05-09,") + kLineValues;
    EXPECT_EQ(ReadFileText(folder.File("NoModule.csv")), Header(false) + line + line);
    EXPECT_EQ(ReadFileText(folder.File("MoreModule.csv")),
              Header(true) + "2018-11-22 14-05-10,7," + kLineValues);

    ReadingDatabase db(folder.File("Data.db"));
    EXPECT_EQ(db.SelectDays(ReadingTable::NoModule, "2000-01-01", "2999-12-31", std::nullopt, "").rows.size(),
              2u);
    const auto more = db.SelectDays(ReadingTable::MoreModule, "2000-01-01", "2999-12-31", std::nullopt, "");
    ASSERT_EQ(more.rows.size(), 1u);
    EXPECT_EQ(more.rows[0][1], "7");
    EXPECT_EQ(more.rows[0][2], "52100");
    EXPECT_EQ(more.rows[0][38], "4294967295");
}

// Another program holding the write lock delays the rows, in order, and
// loses none; the window hears nothing of the wait.
TEST(ReadingStore, ALockedDatabaseWritesTheQueuedRowsInOrderWhenItFrees) {
    testing::TempFolder folder;
    ReadingStore store(folder.Path().string());
    EXPECT_TRUE(store.Store(ReadingTable::SingleModule, "t0", "0", Values()).failures.empty());
    ASSERT_TRUE(store.Drain(kDrain));
    Database other(folder.File("Data.db"));
    other.Execute("BEGIN EXCLUSIVE");
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(
            store.Store(ReadingTable::SingleModule, "t", std::to_string(i), Values()).failures.empty());
    EXPECT_FALSE(store.Drain(std::chrono::milliseconds(300)));
    EXPECT_EQ(store.Pending(), 3u);
    other.Execute("COMMIT");
    const StoreReport told = Drained(store);
    EXPECT_TRUE(told.failures.empty());
    EXPECT_TRUE(told.logLines.empty());

    ReadingDatabase db(folder.File("Data.db"));
    std::vector<std::string> serials;
    for (const auto& row :
         db.SelectDays(ReadingTable::SingleModule, "2000-01-01", "2999-12-31", std::nullopt, "").rows)
        serials.push_back(row[1]);
    EXPECT_EQ(serials, (std::vector<std::string>{"0", "1", "2", "3"}));
    const std::string csv = ReadFileText(folder.File("SingleModule.csv"));
    for (int i = 1; i <= 3; ++i) EXPECT_NE(csv.find("\r\nt," + std::to_string(i) + ","), std::string::npos);
}

// A row that waits longer than the bound is given up and said to be so, on
// the info line and in the log; its line stays in the CSV file. The next row
// written ends the run, and the log counts what it lost.
TEST(ReadingStore, ARowThatWaitsTooLongIsReportedAndStaysInTheCsv) {
    testing::TempFolder folder;
    ReadingStore store(folder.Path().string(), std::chrono::milliseconds(300));
    EXPECT_TRUE(store.Store(ReadingTable::NoModule, "t0", "", Values()).failures.empty());
    ASSERT_TRUE(store.Drain(kDrain));
    Database other(folder.File("Data.db"));
    other.Execute("BEGIN EXCLUSIVE");
    const StoreReport told = StoredAndDrained(store, ReadingTable::NoModule, "t1");
    ASSERT_EQ(told.failures.size(), 1u);
    EXPECT_EQ(told.failures[0].rfind("Fail to store the reading in the database: ", 0), 0u)
        << told.failures[0];
    EXPECT_NE(told.failures[0].find("database is locked"), std::string::npos) << told.failures[0];
    EXPECT_EQ(told.logLines, told.failures);
    other.Execute("COMMIT");

    const StoreReport again = StoredAndDrained(store, ReadingTable::NoModule, "t2");
    EXPECT_TRUE(again.failures.empty());
    EXPECT_EQ(again.logLines, std::vector<std::string>{"The readings are stored in the database again "
                                                       "(1 reading is not in the database)"});
    EXPECT_EQ(again.recovered, std::vector<std::string>{"The readings are stored in the database again"});
    EXPECT_EQ(RowsOf(folder.File("Data.db"), ReadingTable::NoModule), 2u);
    EXPECT_NE(ReadFileText(folder.File("NoModule.csv")).find("\r\nt1,"), std::string::npos);
}

// The database file deleted, or another put in its place, while the tool
// runs: the next row goes into a database at the path, and the change is
// told once.
TEST(ReadingStore, ADatabaseDeletedOrReplacedIsOpenedAgainAtItsPath) {
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        testing::TempFolder folder;
        const std::string path = folder.File("Data.db");
        ReadingStore store(folder.Path().string());
        ASSERT_TRUE(StoredAndDrained(store, ReadingTable::NoModule, "t0").logLines.empty());
        if (replaced) {
            {
                ReadingDatabase other(folder.File("Other.db"));
                other.Insert(ReadingTable::NoModule, "", ReadingValues{});
            }
            std::filesystem::rename(folder.File("Other.db"), path);
        } else {
            std::filesystem::remove(path);
        }
        const StoreReport told = StoredAndDrained(store, ReadingTable::NoModule, "t1");
        ASSERT_EQ(told.logLines.size(), 1u);
        EXPECT_NE(told.logLines[0].find("was deleted or replaced"), std::string::npos) << told.logLines[0];
        EXPECT_EQ(told.failures, told.logLines);
        EXPECT_TRUE(StoredAndDrained(store, ReadingTable::NoModule, "t2").logLines.empty());
        EXPECT_EQ(RowsOf(path, ReadingTable::NoModule), replaced ? 3u : 2u);
    }
}

// Makes the file unwritable even for root where the file system allows it.
bool MakeReadOnly(const std::string& path) {
    if (std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) == 0) return true;
    if (geteuid() == 0) return false;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    return true;
}

TEST(ReadingStore, ReadOnlyDatabaseKeepsTheCsvLine) {
    testing::TempFolder folder;
    { ReadingDatabase created(folder.File("Data.db")); }
    if (!MakeReadOnly(folder.File("Data.db"))) GTEST_SKIP() << "cannot make a file read-only here";
    ReadingStore store(folder.Path().string());
    const StoreReport report = StoredAndDrained(store, ReadingTable::NoModule, "t1");
    std::system(("chattr -i '" + folder.File("Data.db") + "' 2>/dev/null").c_str());
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_NE(report.failures[0].find("readonly"), std::string::npos) << report.failures[0];
    EXPECT_NE(ReadFileText(folder.File("NoModule.csv")).find("\r\nt1,"), std::string::npos);
}

TEST(ReadingStore, AFileThatIsNoDatabaseIsReported) {
    testing::TempFolder folder;
    WriteFileText(folder.File("Data.db"), std::string(4096, 'x'));
    ReadingStore store(folder.Path().string());
    const StoreReport report = StoredAndDrained(store, ReadingTable::NoModule, "t1");
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_NE(report.failures[0].find("not a database"), std::string::npos) << report.failures[0];
    EXPECT_TRUE(FileExists(folder.File("NoModule.csv")));
}

// Both failures are told on the info line and logged when they start, not
// again with each reading while they last.
// The two writers fail on their own threads, so their news comes in either order.
StoreReport Sorted(StoreReport report) {
    std::sort(report.failures.begin(), report.failures.end());
    std::sort(report.logLines.begin(), report.logLines.end());
    std::sort(report.recovered.begin(), report.recovered.end());
    return report;
}

TEST(ReadingStore, MissingFolderReportsBothFailures) {
    testing::TempFolder folder;
    ReadingStore store(folder.File("absent"));
    const StoreReport told = Sorted(StoredAndDrained(store, ReadingTable::NoModule, "t"));
    ASSERT_EQ(told.failures.size(), 2u);
    EXPECT_EQ(told.failures[0], "Fail to build record file!");
    EXPECT_NE(told.failures[1].find("unable to open database file"), std::string::npos) << told.failures[1];
    ASSERT_EQ(told.logLines.size(), 2u);
    EXPECT_EQ(told.logLines[0].rfind("Fail to build record file! NoModule.csv: ", 0), 0u) << told.logLines[0];
    EXPECT_EQ(told.logLines[1], told.failures[1]);

    const StoreReport again = Sorted(StoredAndDrained(store, ReadingTable::NoModule, "t"));
    EXPECT_EQ(again.failures, told.failures);
    EXPECT_TRUE(again.logLines.empty());

    // What both lost is counted when the store closes.
    store.Close(kDrain);
    EXPECT_EQ(Sorted(store.TakeReport()).logLines,
              (std::vector<std::string>{
                  "NoModule.csv still failed when the store closed (2 readings are not in the CSV file)",
                  "The database still failed when the store closed (2 readings are not in the database)"}));
}

TEST(ReadingStore, UnwritableCsvStillInsertsTheRow) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "NoModule.csv");  // a folder in the file's place
    ReadingStore store(folder.Path().string());
    const StoreReport report = StoredAndDrained(store, ReadingTable::NoModule, "t");
    EXPECT_EQ(report.failures, (std::vector<std::string>{"Fail to build record file!"}));
    EXPECT_EQ(RowsOf(folder.File("Data.db"), ReadingTable::NoModule), 1u);
}

// Another process holding the CSV file's lock while readings come: the
// store answers at once, the lines wait and keep their order, the rows go
// on into the database, and once the lock frees every reading is in both,
// once, and nothing is reported.
TEST(ReadingStore, ACsvFileLockedByAnotherProcessDelaysItsLinesAndLosesNone) {
    testing::TempFolder folder;
    ReadingStore store(folder.Path().string());
    ASSERT_TRUE(StoredAndDrained(store, ReadingTable::MoreModule, "t0", "0").failures.empty());
    const std::string path = folder.File("MoreModule.csv");
    const std::string before = ReadFileText(path);
    constexpr int kReadings = 30;
    {
        testing::FileLockHolder lock(path);
        ASSERT_TRUE(lock.Held());
        for (int i = 1; i <= kReadings; ++i) {
            const StoreReport report =
                store.Store(ReadingTable::MoreModule, "t" + std::to_string(i), std::to_string(i), Values());
            EXPECT_TRUE(report.failures.empty()) << report.failures.front();
        }
        // The rows do not wait for the file.
        const auto deadline = std::chrono::steady_clock::now() + kDrain;
        while (store.Pending() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(store.Pending(), 0u) << "rows waited for the CSV file's lock";
        EXPECT_EQ(store.PendingLines(), static_cast<size_t>(kReadings));
        EXPECT_EQ(ReadFileText(path), before);
        EXPECT_TRUE(lock.Release()) << "the store waited until the other process let go";
    }
    const StoreReport told = Drained(store);
    EXPECT_TRUE(told.failures.empty());
    EXPECT_TRUE(told.logLines.empty());

    std::string lines = before;
    std::vector<std::string> serials = {"0"};
    for (int i = 1; i <= kReadings; ++i) {
        lines += "t" + std::to_string(i) + "," + std::to_string(i) + "," + kLineValues;
        serials.push_back(std::to_string(i));
    }
    EXPECT_EQ(ReadFileText(path), lines);
    ReadingDatabase db(folder.File("Data.db"));
    std::vector<std::string> stored;
    for (const auto& row :
         db.SelectDays(ReadingTable::MoreModule, "2000-01-01", "2999-12-31", std::nullopt, "").rows)
        stored.push_back(row[1]);
    EXPECT_EQ(stored, serials);
}

// A lock still held when the store closes, past its bound: the lines are
// given up, said on the info line and in the log, and their rows are kept.
// A reading after that starts the writers again.
TEST(ReadingStore, LinesStillLockedOutWhenTheStoreClosesAreReported) {
    testing::TempFolder folder;
    const std::string path = folder.File("NoModule.csv");
    testing::FileLockHolder lock(path);
    ASSERT_TRUE(lock.Held());
    ReadingStore store(folder.Path().string());
    for (const char* time : {"t1", "t2"})
        EXPECT_TRUE(store.Store(ReadingTable::NoModule, time, "", Values()).failures.empty());
    EXPECT_FALSE(store.Drain(std::chrono::milliseconds(300)));
    EXPECT_EQ(store.PendingLines(), 2u);
    store.Close(std::chrono::milliseconds(300));
    const StoreReport told = store.TakeReport();
    EXPECT_EQ(told.failures, std::vector<std::string>{"Fail to write record file!"});
    EXPECT_EQ(told.logLines,
              (std::vector<std::string>{
                  "Fail to write record file! NoModule.csv: the file was still locked by another program "
                  "when the tool closed",
                  "NoModule.csv still failed when the store closed (2 readings are not in the CSV file)"}));
    EXPECT_EQ(RowsOf(folder.File("Data.db"), ReadingTable::NoModule), 2u);

    EXPECT_TRUE(lock.Release());
    EXPECT_TRUE(StoredAndDrained(store, ReadingTable::NoModule, "t3").failures.empty());
    EXPECT_EQ(ReadFileText(path), Header(false) + "t3," + kLineValues);
}

// A system with no thread to give the writers: each says so once, nothing
// waits for a thread that is not there, and no reading is lost: a thread
// given later writes those waiting, and the close writes what is left.
TEST(ReadingStore, WritersWithoutAThreadSayItOnceAndLoseNoReading) {
    struct NoThreads {
        NoThreads() { LimitThreadStarts(0); }
        ~NoThreads() { LimitThreadStarts(-1); }
    };
    testing::TempFolder folder;
    const std::string csv = folder.File("NoModule.csv");
    ReadingStore store(folder.Path().string());
    {
        NoThreads none;
        const StoreReport first = store.Store(ReadingTable::NoModule, "t1", "", Values());
        ASSERT_EQ(first.failures.size(), 2u);
        for (const std::string& failure : first.failures)
            EXPECT_EQ(failure.rfind("No thread can be started to write the ", 0), 0u) << failure;
        EXPECT_EQ(first.logLines, first.failures);
        EXPECT_TRUE(store.Store(ReadingTable::NoModule, "t2", "", Values()).failures.empty());
        const auto asked = std::chrono::steady_clock::now();
        EXPECT_FALSE(store.Drain(kDrain));
        EXPECT_LT(std::chrono::steady_clock::now() - asked, kDrain / 2);
        EXPECT_FALSE(FileExists(csv));
    }
    // Threads again: the next reading starts them, and they write all three.
    EXPECT_TRUE(StoredAndDrained(store, ReadingTable::NoModule, "t3").failures.empty());
    EXPECT_EQ(RowsOf(folder.File("Data.db"), ReadingTable::NoModule), 3u);
    EXPECT_EQ(ReadFileText(csv),
              Header(false) + "t1," + kLineValues + "t2," + kLineValues + "t3," + kLineValues);
    store.Close(kDrain);

    // None from the start to the close: the close writes them on its own thread.
    ReadingStore closing(folder.Path().string());
    {
        NoThreads none;
        for (const char* time : {"t4", "t5"}) closing.Store(ReadingTable::NoModule, time, "", Values());
        closing.Close(kDrain);
        EXPECT_TRUE(closing.TakeReport().failures.empty());
    }
    EXPECT_EQ(RowsOf(folder.File("Data.db"), ReadingTable::NoModule), 5u);
    EXPECT_EQ(ReadFileText(csv), Header(false) + "t1," + kLineValues + "t2," + kLineValues + "t3," +
                                     kLineValues + "t4," + kLineValues + "t5," + kLineValues);
}

// The database keeps its own room (WAL and shared memory) on a disk of 1 MB.
class ReadingStoreOnAFullDisk : public testing::SmallDisk {
protected:
    ReadingStoreOnAFullDisk() : SmallDisk("1m") {}
};

// A line that does not fit is cut back whole and said to be a write failure;
// the next line starts on a line of its own.
TEST_F(ReadingStoreOnAFullDisk, ALineThatDoesNotFitLeavesNoHalfLine) {
    ReadingStore store(Folder());
    ASSERT_TRUE(store.Store(ReadingTable::NoModule, "t0", "", Values()).failures.empty());
    ASSERT_TRUE(Drained(store).failures.empty());
    // Up to a few bytes before the end of the file's page, so the line starts to fit.
    const std::string path = File("NoModule.csv");
    std::string before = ReadFileText(path);
    const std::string padding = std::string(4096 - before.size() % 4096 - 12, 'x') + "\r\n";
    // In place: the file the store keeps open is the one filled.
    std::ofstream(path, std::ios::binary | std::ios::app) << padding;
    before += padding;
    Fill();
    // The row may not have fitted either, and its news may come first.
    const StoreReport full = StoredAndDrained(store, ReadingTable::NoModule, "t1");
    EXPECT_NE(std::find(full.failures.begin(), full.failures.end(), "Fail to write record file!"),
              full.failures.end());
    EXPECT_EQ(ReadFileText(path), before);

    Free();
    EXPECT_TRUE(StoredAndDrained(store, ReadingTable::NoModule, "t2").failures.empty());
    EXPECT_EQ(ReadFileText(path), before + "t2," + kLineValues);
}

// What the log says each store lost: the sum of the counts of the lines
// that end its runs, and how many such lines there are.
struct LostReadings {
    size_t csv = 0, database = 0;
    int csvRuns = 0, databaseRuns = 0;
};

LostReadings LostIn(const std::vector<std::string>& logLines) {
    static const std::regex count(R"(\((\d+) readings? (?:is|are) not in (the database|the CSV file)\)$)");
    LostReadings lost;
    for (const std::string& line : logLines) {
        std::smatch match;
        if (!std::regex_search(line, match, count)) continue;
        const size_t n = std::stoul(match[1]);
        if (match[2] == "the database") {
            lost.database += n;
            ++lost.databaseRuns;
        } else {
            lost.csv += n;
            ++lost.csvRuns;
        }
    }
    return lost;
}

// A full disk costs lines and rows while it lasts; once there is room the
// first line and row written end the runs, the log counts exactly the
// readings each store lacks, and the info line says both are written again.
TEST_F(ReadingStoreOnAFullDisk, EachStoreCountsTheReadingsItLostUntilItWritesAgain) {
    ReadingStore store(Folder());
    ASSERT_TRUE(StoredAndDrained(store, ReadingTable::NoModule, "t0").failures.empty());
    // Another connection stays open meanwhile: the store's writer, closing
    // its connection after a failure, would otherwise checkpoint and remove
    // the write-ahead log, and give the full disk room for a few lines.
    std::optional<ReadingDatabase> keepsTheLog(std::in_place, File("Data.db"));
    // Up to the end of the file's last page, so no line fits in it.
    const std::string path = File("NoModule.csv");
    std::string before = ReadFileText(path);
    const std::string padding = std::string(4096 - before.size() % 4096 - 2, 'x') + "\r\n";
    std::ofstream(path, std::ios::binary | std::ios::app) << padding;
    before += padding;
    Fill();

    constexpr size_t kReadings = 9;
    StoreReport told;
    for (size_t i = 1; i <= kReadings; ++i) {
        told = Joined(told, store.Store(ReadingTable::NoModule, "t" + std::to_string(i), "", Values()));
        // One at a time, as they come: each run is logged once however long it lasts.
        if (i % 3 == 0) told = Joined(told, Drained(store));
    }
    told = Joined(told, Drained(store));
    EXPECT_NE(std::find(told.failures.begin(), told.failures.end(), "Fail to write record file!"),
              told.failures.end());
    EXPECT_EQ(LostIn(told.logLines).csvRuns, 0) << "a run counted before it ended";
    std::vector<std::string> logged = told.logLines;
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(std::adjacent_find(logged.begin(), logged.end()), logged.end()) << "an error logged twice";

    Free();
    keepsTheLog.reset();
    const StoreReport again = StoredAndDrained(store, ReadingTable::NoModule, "t10");
    EXPECT_TRUE(again.failures.empty());
    EXPECT_EQ(ReadFileText(path), before + "t10," + kLineValues);
    const size_t rowsStored = RowsOf(File("Data.db"), ReadingTable::NoModule) - 2;
    const LostReadings lost = LostIn(Joined(told, again).logLines);
    EXPECT_EQ(lost.csv, kReadings);
    EXPECT_EQ(lost.csvRuns, 1);
    EXPECT_EQ(lost.database, kReadings - rowsStored);
    EXPECT_EQ(lost.databaseRuns, lost.database > 0 ? 1 : 0);
    EXPECT_NE(std::find(again.recovered.begin(), again.recovered.end(),
                        "The readings are written to NoModule.csv again"),
              again.recovered.end());
}

// The folder read-only: every line and row is lost, and the log counts
// them exactly, whether the folder is writable again before the store
// closes or not.
TEST_F(ReadingStoreOnAFullDisk, AReadOnlyFolderCountsEveryReadingLostInBothStores) {
    for (const bool writableAgain : {true, false}) {
        SCOPED_TRACE(writableAgain ? "writable again" : "closed while read-only");
        ReadingStore store(Folder());
        ASSERT_TRUE(StoredAndDrained(store, ReadingTable::MoreModule, "t0", "1").failures.empty());
        // Nothing is open for writing while the folder changes.
        store.Close(kDrain);
        ASSERT_TRUE(store.TakeReport().logLines.empty());
        SetReadOnly(true);

        constexpr size_t kReadings = 7;
        StoreReport told;
        for (size_t i = 1; i <= kReadings; ++i)
            told = Joined(told, StoredAndDrained(store, ReadingTable::MoreModule, "t", std::to_string(i)));
        EXPECT_EQ(told.failures.size(), 2 * kReadings);
        EXPECT_EQ(told.logLines.size(), 2u) << "each failure logged once";
        if (writableAgain) {
            SetReadOnly(false);
            told = Joined(told, StoredAndDrained(store, ReadingTable::MoreModule, "t", "8"));
            EXPECT_EQ(Sorted(told).recovered,
                      (std::vector<std::string>{"The readings are stored in the database again",
                                                "The readings are written to MoreModule.csv again"}));
        }
        store.Close(kDrain);
        told = Joined(told, store.TakeReport());
        const LostReadings lost = LostIn(told.logLines);
        EXPECT_EQ(lost.csv, kReadings);
        EXPECT_EQ(lost.database, kReadings);
        EXPECT_EQ(lost.csvRuns, 1);
        EXPECT_EQ(lost.databaseRuns, 1);
        SetReadOnly(false);
        const size_t kept = writableAgain ? 2 : 1;
        EXPECT_EQ(RowsOf(File("Data.db"), ReadingTable::MoreModule), kept);
        const std::string csv = ReadFileText(File("MoreModule.csv"));
        EXPECT_EQ(static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n')), 1 + kept);
        std::filesystem::remove(File("Data.db"));
        std::filesystem::remove(File("MoreModule.csv"));
    }
}

// Garbage over a page of a closed database is found when it opens again:
// reported on every reading, logged once, and the CSV lines go on.
TEST(ReadingStore, ADamagedDatabasePageIsReportedAndTheCsvGoesOn) {
    testing::TempFolder folder;
    const std::string path = folder.File("Data.db");
    {
        ReadingDatabase db(path);
        ReadingValues values;
        values.fill("1234567890");
        for (int i = 0; i < 200; ++i) db.Insert(ReadingTable::SingleModule, std::to_string(i), values);
    }
    ASSERT_GT(std::filesystem::file_size(path), 5u * 4096);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // Over the roots of the tables and their indexes, headers and all.
        file.seekp(2 * 4096);
        const std::string garbage(6 * 4096, '\x5A');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    EXPECT_THROW(ReadingDatabase{path}, EDatabaseDamaged);

    ReadingStore store(folder.Path().string());
    const StoreReport first = StoredAndDrained(store, ReadingTable::SingleModule, "t1", "1");
    ASSERT_EQ(first.failures.size(), 1u);
    EXPECT_NE(first.failures[0].find("damaged"), std::string::npos) << first.failures[0];
    EXPECT_EQ(first.logLines, first.failures);
    const StoreReport second = StoredAndDrained(store, ReadingTable::SingleModule, "t2", "1");
    EXPECT_EQ(second.failures, first.failures);
    EXPECT_TRUE(second.logLines.empty());
    const std::string csv = ReadFileText(folder.File("SingleModule.csv"));
    EXPECT_NE(csv.find("\r\nt1,"), std::string::npos);
    EXPECT_NE(csv.find("\r\nt2,"), std::string::npos);
}

}  // namespace
}  // namespace tarvel
