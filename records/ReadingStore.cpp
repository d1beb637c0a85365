/*
 * Each reading is queued twice, as a CSV line and as a database row, by two writers made on the
 * first Store and destroyed by Close, so the next Store starts new ones. Their news is gathered by
 * TakeReport, which every Store also returns. The writers' threads signal news through a Notifier
 * that holds only a weak pointer to the shared Sink, so a signal arriving after the store is gone
 * does nothing. No signal reaches the GUI thread until OnReport has set a post.
 */
#include "records/ReadingStore.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/base/DateTime.h"

namespace tarvel {

// Where the writers' news goes: set on the GUI thread, read by the writers.
struct ReadingStore::Sink {
    std::mutex mutex;
    PostToGui post;
    std::function<void()> show;
};

namespace {

// Called on a writer's thread: posts `show` to the GUI thread. The news is
// posted only while the store lives: a task that runs later finds the sink gone.
template <typename Sink>
std::function<void()> Notifier(std::weak_ptr<Sink> weak) {
    return [weak] {
        const auto sink = weak.lock();
        if (!sink) return;
        PostToGui post;
        {
            std::lock_guard<std::mutex> lock(sink->mutex);
            // Copied under the lock and called outside it, since OnReport may replace post and
            // show on the GUI thread meanwhile, and post should not run with the mutex held.
            post = sink->post;
        }
        if (!post) return;
        // The task checks the sink again, for it may run after the store is destroyed.
        post([weak] {
            const auto alive = weak.lock();
            if (!alive) return;
            std::function<void()> show;
            {
                std::lock_guard<std::mutex> lock(alive->mutex);
                show = alive->show;
            }
            if (show) show();
        });
    };
}

void Append(std::vector<std::string>& to, std::vector<std::string>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

void Append(StoreReport& report, WriterReport told) {
    Append(report.failures, told.failures);
    Append(report.logLines, told.logLines);
    Append(report.recovered, told.recovered);
}

}  // namespace

ReadingStore::ReadingStore(std::string folder, std::chrono::milliseconds giveUpAfter)
    : folder_(std::move(folder)), giveUpAfter_(giveUpAfter), sink_(std::make_shared<Sink>()) {}

ReadingStore::~ReadingStore() {
    // The CSV writer is reset first, then the database writer, while the sink still lives; sink_
    // goes last.
    csv_.reset();
    writer_.reset();
    sink_.reset();
}

void ReadingStore::OnReport(PostToGui post, std::function<void()> show) {
    std::lock_guard<std::mutex> lock(sink_->mutex);
    sink_->post = std::move(post);
    sink_->show = std::move(show);
}

void ReadingStore::StartWriters() {
    if (writer_) return;
    csv_ = std::make_unique<ReadingCsvWriter>(folder_, Notifier(std::weak_ptr<Sink>(sink_)));
    writer_ = std::make_unique<ReadingWriter>(folder_ + "/Data.db", Notifier(std::weak_ptr<Sink>(sink_)),
                                              giveUpAfter_);
}

StoreReport ReadingStore::Store(ReadingTable table, std::string_view timeText, std::string_view serialNo,
                                const TelemetryTexts& values) {
    StartWriters();
    csv_->Queue(table, ReadingCsvLine(table, timeText, serialNo, values));
    ReadingRowTexts texts;
    texts[0] = RecordTime();
    texts[1] = serialNo;
    std::copy(values.begin(), values.end(), texts.begin() + 2);
    writer_->Queue(table, texts);
    return TakeReport();
}

const std::string& ReadingStore::RecordTime() {
    // The text changes once a second and many readings may share it.
    const auto second = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    // Rebuilt only when the whole second changes: readings of 64 modules polled in the same second
    // reuse one text.
    if (second != recordSecond_) {
        recordTime_ = DateTimeToStr(Now());
        recordSecond_ = second;
    }
    return recordTime_;
}

StoreReport ReadingStore::TakeReport() {
    // closing_ comes first and is emptied, so what the writers told as they stopped is reported
    // once, before newer news.
    StoreReport report = std::exchange(closing_, {});
    if (!writer_) return report;
    Append(report, csv_->TakeReport());
    Append(report, writer_->TakeReport());
    return report;
}

void ReadingStore::Close(std::chrono::milliseconds timeout) {
    if (!writer_) return;
    Drain(timeout);
    csv_->Stop();
    writer_->Stop();
    // Saved before the writers are destroyed, for the next TakeReport; a later Store starts new
    // writers.
    closing_ = TakeReport();
    csv_.reset();
    writer_.reset();
}

bool ReadingStore::Drain(std::chrono::milliseconds timeout) {
    if (!writer_) return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto left = [&] {
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          deadline - std::chrono::steady_clock::now()));
    };
    // Both wait at once: the time left for the second is what the first left.
    const bool lines = csv_->Drain(left());
    // The database writer is drained even when the CSV lines were not, because its call comes
    // before the &&.
    return writer_->Drain(left()) && lines;
}

size_t ReadingStore::Pending() const { return writer_ ? writer_->Pending() : 0; }

size_t ReadingStore::PendingLines() const { return csv_ ? csv_->Pending() : 0; }

}  // namespace tarvel
