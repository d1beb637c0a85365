// Stored readings: the CSV line and the database row of each, as every
// telemetry reply and every poll answer costs, against raw SQLite inserting
// the same rows into the same schema, 256 rows a transaction as the
// database writer batches them, with the same journal (WAL) and synchronous
// (NORMAL) settings, in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "records/ReadingStore.h"

namespace {

using namespace tarvel;
namespace fs = std::filesystem;

fs::path FreshFolder(const char* name) {
    const auto folder = fs::temp_directory_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A fresh folder holding the empty database as the store makes it, as it
// is installed beside the tool. The batched benchmarks below each time the
// same span on it: from opening the database to closing it, so each pays
// for its opening and for the last checkpoint when it closes.
fs::path FolderWithDatabase(const char* name) {
    const auto folder = FreshFolder(name);
    { ReadingDatabase made((folder / "Data.db").string()); }
    return folder;
}

TelemetryTexts SomeValues() {
    TelemetryRecord record;
    record.PACK = 52100;
    record.I = -1000;
    return TelemetryValueTexts(record);
}

// The GUI thread's part of one reading: its CSV line written and its row queued.
void BM_StoreOneReading(benchmark::State& state) {
    const auto folder = FreshFolder("tarvel_bench_reading_store");
    {
        ReadingStore store(folder.string());
        const TelemetryTexts values = SomeValues();
        for (auto _ : state) {
            const StoreReport report =
                store.Store(ReadingTable::MoreModule, "2018-11-22 14-05-09", "7", values);
            if (!report.failures.empty()) state.SkipWithError(report.failures.front().c_str());
        }
        store.Drain(std::chrono::minutes(5));
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_StoreOneReading)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// N readings stored, until the last row is in the database and the
// store is closed.
void BM_StoreReadings(benchmark::State& state) {
    const auto count = state.range(0);
    const TelemetryTexts values = SomeValues();
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = FolderWithDatabase("tarvel_bench_reading_store_n");
        state.ResumeTiming();
        {
            ReadingStore store(folder.string());
            for (int64_t i = 0; i < count; ++i) {
                const StoreReport report = store.Store(ReadingTable::MoreModule, "2018-11-22 14-05-09",
                                                       std::to_string(1 + i % 64), values);
                if (!report.failures.empty()) state.SkipWithError(report.failures.front().c_str());
            }
            if (!store.Drain(std::chrono::minutes(5))) state.SkipWithError("rows left in the queue");
            if (!store.TakeReport().failures.empty()) state.SkipWithError("rows refused");
        }
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StoreReadings)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The database layer alone: ReadingDatabase::Insert, 256 rows a transaction.
void BM_DatabaseInsertBatched(benchmark::State& state) {
    const auto count = state.range(0);
    const TelemetryTexts values = SomeValues();
    ReadingValues row;
    std::copy(values.begin(), values.end(), row.begin());
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = FolderWithDatabase("tarvel_bench_reading_db");
        state.ResumeTiming();
        {
            ReadingDatabase db((folder / "Data.db").string());
            for (int64_t i = 0; i < count; i += 256) {
                db.Connection().Execute("BEGIN IMMEDIATE");
                for (int64_t k = i; k < std::min(count, i + 256); ++k)
                    db.Insert(ReadingTable::MoreModule, "2018-11-22 14:05:09", std::to_string(1 + k % 64),
                              row);
                db.Connection().Execute("COMMIT");
            }
        }
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DatabaseInsertBatched)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The raw anchor: the same table (made by the store's own code, indexes
// and all), the same journal and synchronous settings, the same rows bound
// in place as the store binds them, 256 a transaction begun as the store
// begins it, timed from the opening to the closing as the store is: the
// best the raw library does with this work.
void BM_RawBatchedInserts(benchmark::State& state) {
    const auto count = state.range(0);
    const TelemetryTexts values = SomeValues();
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = FolderWithDatabase("tarvel_bench_reading_raw");
        const std::string path = (folder / "Data.db").string();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        std::string sql = "INSERT INTO MoreModule VALUES(?,?";
        for (int c = 0; c < kReadingValueCount; ++c) sql += ",?";
        sql += ")";
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
        for (int64_t i = 0; i < count; ++i) {
            if (i % 256 == 0) sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            // Every text bound in place, as the store binds its rows: the
            // texts outlive the step.
            sqlite3_bind_text(insert, 1, "2018-11-22 14:05:09", -1, SQLITE_STATIC);
            const std::string serial = std::to_string(1 + i % 64);
            sqlite3_bind_text(insert, 2, serial.c_str(), static_cast<int>(serial.size()), SQLITE_STATIC);
            for (int c = 0; c < kReadingValueCount; ++c) {
                const std::string& value = values[static_cast<size_t>(c)];
                sqlite3_bind_text(insert, 3 + c, value.c_str(), static_cast<int>(value.size()),
                                  SQLITE_STATIC);
            }
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(insert);
            if (i % 256 == 255 || i + 1 == count) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RawBatchedInserts)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
