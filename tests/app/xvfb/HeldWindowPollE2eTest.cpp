// The parallel poll while the window's thread is held up for seconds at a
// time, as a screenshot tool grabbing the X server or a long paint on a busy
// machine holds it: the clock's thread and the line's reader go on meanwhile.
// Polling is set up and started through the X server against four modules
// answering at 9600 baud; the line's far end notes when each request came
// and each reply went out.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Paths.h"
#include "records/ReadingDatabase.h"
#include "tests/CsvReader.h"
#include "tests/app/LineTrace.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kModules = 4;
// The poll's reply time-out. The far end sees each request a little after
// the tool wrote it, and a loaded machine may shift either end, so a request
// counts as early well inside it; the burst this guards against comes
// within a millisecond.
constexpr auto kReplyTimeout = 390ms;
constexpr auto kEarly = kReplyTimeout - 90ms;
// The tool hears a reply only once the line has been quiet this long after
// it (the reader's gap the fixture sets): a reply written later than that
// before the next request came was not heard when that request went out.
constexpr auto kReaderGap = 5ms;

struct LineEvent {
    Clock::time_point at;
    bool reply = false;
    uint8_t address = 0;
};

class HeldWindowPollE2e : public ToolOnX11 {
protected:
    virtual int ModuleCount() const { return kModules; }
    sim::SimConfig Modules() const override {
        sim::SimConfig config = ModulesFromOne(ModuleCount());
        config.baud = 9600;
        return config;
    }
    void WatchLine(sim::SimLink& link) override {
        link.onRequest = [this](const sim::Bytes& request) { Note(false, request); };
        link.onReply = [this](const sim::Bytes& written) { Note(true, written); };
    }
    void Note(bool reply, const sim::Bytes& frame) {
        if (frame.empty()) return;
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(LineEvent{Clock::now(), reply, frame[0]});
    }
    std::vector<LineEvent> Events() {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    size_t Count(bool reply) {
        const std::vector<LineEvent> all = Events();
        return static_cast<size_t>(
            std::count_if(all.begin(), all.end(), [&](const LineEvent& e) { return e.reply == reply; }));
    }

    // Waits until every request's answer, late or not, has been taken (once
    // the line has handed on every byte written) and its reading stored.
    void AwaitEveryAnswerStored() {
        ASSERT_TRUE(Await([&] {
            return Count(true) == Count(false) && MainForm->PollInProgress == 0 &&
                   MainForm->TsbsQueryInProgress == 0 && MainForm->Comm1->Undelivered() == 0;
        })) << Count(false)
            << " requests, " << Count(true) << " replies";
        ASSERT_TRUE(MainForm->Readings->Drain(40s));
    }
    // What the line's far end saw: the replies written per module, and when
    // each request came.
    struct LineTally {
        std::map<int, int> written;
        std::vector<Clock::time_point> requests;
    };
    LineTally Tally() {
        LineTally tally;
        for (const LineEvent& e : Events()) {
            if (e.reply)
                ++tally.written[e.address];
            else
                tally.requests.push_back(e.at);
        }
        return tally;
    }
    static int Total(const std::map<int, int>& perModule) {
        int all = 0;
        for (const auto& [module, n] : perModule) all += n;
        return all;
    }
    static long long Ms(Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    }
    // When the requests went out after each release, those within `within` of it.
    static void PrintRequestsAfterReleases(const std::vector<Clock::time_point>& releases,
                                           const std::vector<Clock::time_point>& requests,
                                           Clock::duration within) {
        for (const Clock::time_point release : releases) {
            const auto after = std::lower_bound(requests.begin(), requests.end(), release);
            std::cout << "[          ] after a release, requests within " << Ms(within) << " ms at";
            for (auto it = after; it != requests.end() && *it - release < within; ++it)
                std::cout << " +" << Ms(*it - release);
            std::cout << " ms\n";
        }
    }

    // The reader's own pause ends a reply, as the tool has it, not the
    // test's short one: a loaded machine may pace the far end's bytes a few
    // milliseconds apart, and a late reply still on the line when the next
    // request falls due would seem to end there.
    virtual bool ToolsOwnReaderGap() const { return false; }

    // Every module selected and both periods 1 s, confirmed.
    void SetUpEverySecond() {
        StartTool();
        if (ToolsOwnReaderGap()) MainForm->Comm1->SetTimeouts(CommTimeouts{});
        WatchWrites(*MainForm->Comm1);
        ASSERT_NO_FATAL_FAILURE(OpenInParallelMode());
        for (int k = 0; k < ModuleCount(); ++k) ASSERT_TRUE(Click(MainForm->ModuleChecks[k])) << k;
        ASSERT_TRUE(TypeInto(MainForm->PS_Cyc, "1"));
        ASSERT_TRUE(TypeInto(MainForm->TSBS_Cyc, "1"));
        ASSERT_TRUE(Click("TeButton1"));
    }
    // The tool polls every module once a second, and the first answers came.
    void StartPollingEverySecond() {
        ASSERT_NO_FATAL_FAILURE(SetUpEverySecond());
        AnswerBox("Yes");
        ASSERT_TRUE(Click("PC_All_Query"));
        ASSERT_TRUE(Await([] { return MainForm->PC_All->GetActivePage() == MainForm->TS_RunState; }));
        ASSERT_TRUE(Await([&] { return Count(true) >= 2; })) << "the modules never answered";
    }
    // The tool asks module 1 once a second with "Automatic Query", and the
    // first answers came.
    void StartCyclicQueryEverySecond() {
        ASSERT_NO_FATAL_FAILURE(SetUpEverySecond());
        ASSERT_TRUE(ShowPage(MainForm->TS_TSBS));
        ASSERT_TRUE(TypeInto(MainForm->TSBS_SeqNum, "1"));
        ASSERT_TRUE(Click("TSBS_CycQuery"));
        ASSERT_TRUE(Await([&] { return Count(true) >= 2; })) << "the module never answered";
    }

    // The rows of the readings per module number, in the table and in its
    // CSV file.
    static std::map<int, int> StoredPerModule(ReadingTable table = ReadingTable::MoreModule) {
        std::map<int, int> stored;
        ReadingDatabase db(AppPath("DataAccess/Data.db"));
        for (const auto& row : db.SelectDays(table, "2000-01-01", "2999-12-31", std::nullopt, "").rows)
            ++stored[std::atoi(row.at(1).c_str())];
        return stored;
    }
    static std::map<int, int> LinesPerModule(const char* file) {
        std::map<int, int> lines;
        const auto rows = testing::ParseCsv(ReadFileText(AppPath(std::string("DataAccess/") + file)));
        if (!rows) return {{-1, 1}};  // no CSV a reader takes
        for (size_t i = 1; i < rows->size(); ++i)
            if ((*rows)[i].size() > 1) ++lines[std::atoi((*rows)[i][1].c_str())];
        return lines;
    }

    // When the writer wrote each request, by its number; of one written
    // again, the last write, which its period counts from.
    void WatchWrites(TComm& comm) {
        comm.BeforeWrite = [this, &comm] {
            const uint64_t id = comm.LastWriteId();
            const Clock::time_point now = Clock::now();
            std::lock_guard<std::mutex> lock(mutex);
            if (!writes.empty() && writes.back().first == id)
                writes.back().second = now;
            else
                writes.emplace_back(id, now);
        };
    }
    std::vector<Clock::time_point> Writes() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Clock::time_point> at;
        for (const auto& [id, when] : writes) at.push_back(when);
        return at;
    }
    // Measured where the tool writes, not where the far end reads: a far
    // end whose thread a loaded machine holds back reads one request late
    // and the next on time. A writer held back as well writes late, and the
    // next period counts from that write; a tenth of the period is left.
    void ExpectWritesAPeriodApart(Clock::duration period) {
        const std::vector<Clock::time_point> wrote = Writes();
        for (size_t i = 1; i < wrote.size(); ++i)
            EXPECT_GE(wrote[i] - wrote[i - 1], period * 9 / 10)
                << "request " << i << " written " << Ms(wrote[i] - wrote[i - 1])
                << " ms after the one before";
    }

    std::mutex mutex;
    std::vector<LineEvent> events;
    std::vector<std::pair<uint64_t, Clock::time_point>> writes;
};

TEST_F(HeldWindowPollE2e, EveryAnswerIsStoredOnceAndNoRequestGoesOutInsideThePreviousOnesTimeOut) {
    ASSERT_NO_FATAL_FAILURE(StartPollingEverySecond());

    for (const auto hold : {1200ms, 2500ms, 1500ms, 2200ms}) {
        // Held right after a request went out, so its answer and the
        // clock's ticks wait for the window together.
        const uint32_t sent = MainForm->PollRequestCount;
        ASSERT_TRUE(Await([&] { return MainForm->PollRequestCount != sent; })) << "the poll stalled";
        std::this_thread::sleep_for(hold);  // the hold itself, not a wait for anything
    }
    // The window runs again for a round of every module.
    const uint32_t sent = MainForm->PollRequestCount;
    ASSERT_TRUE(Await([&] { return MainForm->PollRequestCount >= sent + kModules; })) << "the poll stalled";
    ASSERT_TRUE(Click("PC_All_Query"));
    ASSERT_FALSE(MainForm->PC_All_Query->Checked());
    // The last request's answer is still taken after the stop.
    ASSERT_TRUE(Await([&] { return Count(true) == Count(false) && MainForm->PollInProgress == 0; }))
        << Count(false) << " requests, " << Count(true) << " replies";
    ASSERT_TRUE(MainForm->Readings->Drain(40s));
    Settle(MainForm->Handle());
    EXPECT_TRUE(Save(MainForm, "e2e-poll-held-window.png"));

    const std::vector<LineEvent> line = Events();
    std::map<int, int> written;
    std::vector<const LineEvent*> requests;
    for (const LineEvent& e : line) {
        if (e.reply)
            ++written[e.address];
        else
            requests.push_back(&e);
    }
    EXPECT_EQ(MainForm->PollRequestCount, requests.size());
    // Every module answered each request it was sent, within 120 ms.
    EXPECT_EQ(MainForm->ReplyTimeoutCount, 0u);
    EXPECT_EQ(StoredPerModule(), written) << "each reply written is stored once";

    // A request goes out after the previous one was answered, or once its
    // whole time-out has passed.
    int early = 0;
    for (size_t i = 1; i < requests.size(); ++i) {
        const LineEvent& before = *requests[i - 1];
        const LineEvent& now = *requests[i];
        const bool answered = std::any_of(line.begin(), line.end(), [&](const LineEvent& e) {
            return e.reply && e.address == before.address && e.at >= before.at && e.at + kReaderGap <= now.at;
        });
        if (!answered && now.at - before.at < kEarly) {
            ++early;
            ADD_FAILURE() << "the request to module " << int(now.address) << " came "
                          << std::chrono::duration_cast<std::chrono::milliseconds>(now.at - before.at).count()
                          << " ms after the unanswered one to module " << int(before.address);
        }
    }
    EXPECT_EQ(early, 0);
}

// Modules that answer 450 ms after each request: after the poll's 0.39 s
// time-out, well inside its 1 s period. Held windows must cost none of
// their late readings: a hold makes one request due, sent at the release,
// and the next comes a whole period after it.
class HeldWindowSlowModulesE2e : public HeldWindowPollE2e {
protected:
    static constexpr auto kLate = 450ms;
    static constexpr auto kPeriod = 1000ms;
    sim::SimConfig Modules() const override {
        sim::SimConfig config = HeldWindowPollE2e::Modules();
        config.faults.push_back(
            sim::Fault{.kind = sim::FaultKind::Late, .times = 0, .ms = static_cast<uint32_t>(kLate.count())});
        return config;
    }
};

TEST_F(HeldWindowSlowModulesE2e, EveryLateReadingIsStoredOnceAndRequestsComeAPeriodApartAfterEachRelease) {
    ASSERT_NO_FATAL_FAILURE(StartPollingEverySecond());

    std::vector<Clock::time_point> releases;
    for (const auto hold : {2500ms, 700ms, 2500ms, 1200ms, 2000ms, 2500ms}) {
        // Held right after a request went out: its late answer and the
        // clock's ticks wait for the window together.
        const uint32_t sent = MainForm->PollRequestCount;
        ASSERT_TRUE(Await([&] { return MainForm->PollRequestCount != sent; })) << "the poll stalled";
        std::this_thread::sleep_for(hold);  // the hold itself, not a wait for anything
        releases.push_back(Clock::now());
        // Three requests after the release.
        const uint32_t released = MainForm->PollRequestCount;
        ASSERT_TRUE(Await([&] { return MainForm->PollRequestCount >= released + 3; })) << "the poll stalled";
    }
    ASSERT_TRUE(Click("PC_All_Query"));
    ASSERT_FALSE(MainForm->PC_All_Query->Checked());
    ASSERT_NO_FATAL_FAILURE(AwaitEveryAnswerStored());

    const auto [written, requests] = Tally();
    const std::map<int, int> stored = StoredPerModule();
    std::cout << "[          ] " << Total(stored) << " of " << Total(written) << " readings stored\n";
    EXPECT_EQ(stored, written) << "each reply written is stored once";
    PrintRequestsAfterReleases(releases, Writes(), 3s);
    // A whole period between requests: the next never meets the late
    // answer to the one before.
    ExpectWritesAPeriodApart(kPeriod);
}

// A hold of the X server by another client: it begins `afterMs` after it
// is asked for and lasts `ms`.
struct Hold {
    unsigned afterMs, ms;
};

// The X server held by another client (XGrabServer), as a screenshot tool,
// a window manager or a grab holds it: the window's thread then waits inside
// an X call, while the clock's ticks and the module's reply, on time or late,
// wait for it in the queue in whatever runs they came. Or the window's
// thread held up itself, in a long paint. The poll's requests stay a period
// apart, and every reply is stored once.
enum class Job { Poll, CyclicQuery };
enum class Held { Server, Window };
struct HeldServerCase {
    Job job;
    int modules;
    int lateMs;  // 0: on time
    Held held = Held::Server;
};
std::string CaseName(const ::testing::TestParamInfo<HeldServerCase>& info) {
    const HeldServerCase& c = info.param;
    return std::string(c.held == Held::Window ? "WindowHeld" : "") +
           (c.job == Job::Poll ? "Poll" : "CyclicQuery") + std::to_string(c.modules) + "Modules" +
           (c.lateMs ? std::to_string(c.lateMs) + "msLate" : "OnTime");
}

class HeldServerPollE2e : public HeldWindowPollE2e, public ::testing::WithParamInterface<HeldServerCase> {
protected:
    static constexpr auto kPeriod = 1000ms;
    bool ToolsOwnReaderGap() const override { return true; }
    void WatchLine(sim::SimLink& link) override {
        HeldWindowPollE2e::WatchLine(link);
        trace.Watch(link);
    }
    testing::LineTrace trace;
    int ModuleCount() const override { return GetParam().modules; }
    sim::SimConfig Modules() const override {
        sim::SimConfig config = HeldWindowPollE2e::Modules();
        if (GetParam().lateMs)
            config.faults.push_back(sim::Fault{
                .kind = sim::FaultKind::Late, .times = 0, .ms = static_cast<uint32_t>(GetParam().lateMs)});
        return config;
    }
};

TEST_P(HeldServerPollE2e, RequestsStayAPeriodApartAndEveryReplyIsStoredOnce) {
    const bool poll = GetParam().job == Job::Poll;
    if (poll)
        ASSERT_NO_FATAL_FAILURE(StartPollingEverySecond());
    else
        ASSERT_NO_FATAL_FAILURE(StartCyclicQueryEverySecond());
    std::unique_ptr<XServerHolder> holder;
    std::vector<Clock::time_point> windowReleases;
    if (GetParam().held == Held::Server) {
        std::string why;
        holder = XServerHolder::Start(why);
        ASSERT_TRUE(holder) << why;
    }

    // Each hold begins this long after a request went out (before its reply,
    // while it comes, after it, just before the next request) and lasts this
    // long: a screenshot's moment to a window manager's seconds.
    for (const Hold hold :
         {Hold{0, 2500}, Hold{450, 1}, Hold{200, 700}, Hold{900, 1200}, Hold{700, 2500}, Hold{950, 1}}) {
        const size_t sent = Count(false);
        ASSERT_TRUE(Await([&] { return Count(false) != sent; })) << "no request came";
        if (holder) {
            holder->Hold(hold.ms, hold.afterMs);
            ASSERT_TRUE(Await([&] { return holder->Released(); })) << "the server was never released";
        } else {
            // The window runs on until the hold begins; the hold itself is no wait for anything.
            Run(hold.afterMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(hold.ms));
            windowReleases.push_back(Clock::now());
        }
        // Three requests after the release.
        const size_t released = Count(false);
        ASSERT_TRUE(Await([&] { return Count(false) >= released + 3; })) << "the requests stopped";
    }
    ASSERT_TRUE(Click(poll ? "PC_All_Query" : "TSBS_CycQuery"));
    ASSERT_NO_FATAL_FAILURE(AwaitEveryAnswerStored());

    const auto [written, requests] = Tally();
    const std::map<int, int> stored =
        StoredPerModule(poll ? ReadingTable::MoreModule : ReadingTable::SingleModule);
    const int writtenAll = Total(written), storedAll = Total(stored);
    Clock::duration least = Clock::duration::max();
    for (size_t i = 1; i < requests.size(); ++i) least = std::min(least, requests[i] - requests[i - 1]);
    std::cout << "[          ] " << storedAll << " of " << writtenAll << " readings stored; least gap "
              << Ms(least) << " ms\n";
    const int intoReplies = trace.Tally(kPeriod).intoReplies;
    std::cout << "[          ] " << MainForm->ReplyTimeoutCount << " requests given up, " << intoReplies
              << " written into a reply\n";
    PrintRequestsAfterReleases(holder ? holder->Releases() : windowReleases, requests, 3s);
    EXPECT_EQ(intoReplies, 0) << "a request went out while a reply was on the line";
    // A time-out counts a request with no answer by the end of its wait, once.
    EXPECT_LE(MainForm->ReplyTimeoutCount, requests.size()) << "a request counted twice";
    EXPECT_EQ(stored, written) << "each reply written is stored once in the table";
    EXPECT_EQ(LinesPerModule(poll ? "MoreModule.csv" : "SingleModule.csv"), written)
        << "each reply written is stored once in the CSV file";
    ExpectWritesAPeriodApart(kPeriod);
}

// Modules 1, 3 and 4 on time and module 2 900 ms late, on one pair of wires
// at 4800 baud, where a reply takes about 0.22 s: the late reply is still on
// the line when module 3 falls due. Another client holds the X server while
// that reply comes and releases it while the reply is still coming, just
// after it, or a period later, so module 3 is due at once. The tool waits
// for the quiet line, stores the late reading on module 2's tile, then asks
// module 3; a request written into the reply would lose both readings.
class HeldServerSharedLineE2e : public HeldWindowPollE2e {
protected:
    bool ToolsOwnReaderGap() const override { return true; }
    sim::SimConfig Modules() const override {
        sim::SimConfig config = HeldWindowPollE2e::Modules();
        config.baud = 4800;
        config.halfDuplex = true;
        config.faults.push_back(sim::Fault{.kind = sim::FaultKind::Late, .module = 2, .times = 0, .ms = 900});
        return config;
    }
    void WatchLine(sim::SimLink& link) override {
        HeldWindowPollE2e::WatchLine(link);
        trace.Watch(link);
    }
    size_t RequestsTo(uint8_t module) {
        const std::vector<LineEvent> all = Events();
        return static_cast<size_t>(std::count_if(
            all.begin(), all.end(), [&](const LineEvent& e) { return !e.reply && e.address == module; }));
    }
    testing::LineTrace trace;
};

TEST_F(HeldServerSharedLineE2e, ALateReadingReleasedWithTheNextModuleDueIsStoredOnItsOwnTile) {
    ASSERT_NO_FATAL_FAILURE(StartPollingEverySecond());
    std::string why;
    const std::unique_ptr<XServerHolder> holder = XServerHolder::Start(why);
    ASSERT_TRUE(holder) << why;

    // Each hold begins this long after module 2 was asked, once its request
    // was given up, and lasts this long.
    for (const Hold hold : {Hold{450, 620}, Hold{450, 780}, Hold{450, 1600}, Hold{450, 620}}) {
        const size_t asked = RequestsTo(2);
        ASSERT_TRUE(Await([&] { return RequestsTo(2) > asked; })) << "module 2 was not asked";
        holder->Hold(hold.ms, hold.afterMs);
        ASSERT_TRUE(Await([&] { return holder->Released(); })) << "the server was never released";
        const size_t released = Count(false);
        ASSERT_TRUE(Await([&] { return Count(false) >= released + 2; })) << "the requests stopped";
    }
    ASSERT_TRUE(Click("PC_All_Query"));
    // The last reply is out once the line has rested longer than the late one takes.
    ASSERT_TRUE(Await([&] {
        return trace.QuietFor(1500ms) && MainForm->Comm1->LineQuiet() && MainForm->PollInProgress == 0;
    }));
    ASSERT_TRUE(MainForm->Readings->Drain(40s));

    const testing::LineTrace::Figures line = trace.Tally(1000ms);
    const std::map<int, int> stored = StoredPerModule();
    std::cout << testing::LineTrace::Describe(line, stored);
    const auto [written, requests] = Tally();
    PrintRequestsAfterReleases(holder->Releases(), requests, 2s);
    EXPECT_EQ(line.intoReplies, 0);
    EXPECT_EQ(line.answered, line.asked) << "each request answered whole";
    EXPECT_EQ(stored, line.answered) << "each reading stored once";
    EXPECT_EQ(LinesPerModule("MoreModule.csv"), line.answered) << "each reading in the CSV file once";
    EXPECT_FALSE(MainForm->ModuleReadings[1].timeText.empty()) << "module 2's tile has its reading";
    EXPECT_LE(MainForm->ReplyTimeoutCount, static_cast<uint32_t>(line.requests)) << "a request counted twice";
    // The information log, in the window and in the files it went to.
    String log = MainForm->RE_Info->Lines()->Text();
    for (const auto& file : fs::directory_iterator(AppPath("Info")))
        log += ReadFileText(file.path().string());
    EXPECT_EQ(log.find("from another module"), String::npos) << log;
}

// A few cases that show the fault run in CI; TARVEL_HELD_SERVER_MATRIX=1 runs
// every case, by hand.
std::vector<HeldServerCase> Cases() {
    if (!std::getenv("TARVEL_HELD_SERVER_MATRIX"))
        return {{Job::Poll, 4, 450}, {Job::Poll, 1, 0}, {Job::CyclicQuery, 1, 450}};
    std::vector<HeldServerCase> cases;
    for (const Held held : {Held::Server, Held::Window})
        for (const Job job : {Job::Poll, Job::CyclicQuery})
            for (const int modules : {1, 4, 16})
                for (const int lateMs : {0, 300, 450, 600, 900})
                    cases.push_back(HeldServerCase{job, modules, lateMs, held});
    return cases;
}
INSTANTIATE_TEST_SUITE_P(HeldServer, HeldServerPollE2e, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace tarvel
