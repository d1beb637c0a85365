// The program's end when nobody closes it: its X server ends while readings
// come in (a remote session drops), or Ctrl+C or a kill comes from the
// terminal. The program, started as people start it on an X server of its
// own and polling simulated modules, ends by itself within seconds with an
// exit code (never by a signal), every reading it took is in the database
// and in the CSV file once, and the ini and the logs are written.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "link/DeviceFrame.h"
#include "platform/winsys/Backend.h"
#include "records/ReadingStore.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"
#include "tests/app/xvfb/XTopWindows.h"
#include "tests/platform/winsys/sdl/session/SessionManagerProcess.h"

extern char** environ;

namespace tarvel {
namespace {

constexpr const char* kTitle = "Tarvel BMS Software V1.1.0";

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The first field of each reading line of the CSV file (its header left out).
std::vector<std::string> CsvTimes(const fs::path& csv) {
    std::vector<std::string> times;
    std::istringstream lines(FileText(csv));
    std::string line;
    for (bool header = true; std::getline(lines, line); header = false)
        if (!header && !line.empty() && line != "\r") times.push_back(line.substr(0, line.find(',')));
    return times;
}

std::vector<std::string> DatabaseTimes(const fs::path& db, const std::string& table) {
    std::vector<std::string> times;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* rows = nullptr;
        const std::string sql = "SELECT RecordTime FROM " + table;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &rows, nullptr) == SQLITE_OK) {
            while (sqlite3_step(rows) == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(rows, 0);
                times.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(handle);
    return times;
}

enum class Ending { XServerGone, XServerAndManagerGone, Interrupt, Terminate };

struct EndingCase {
    const char* what;
    Ending how;
    int exitCode;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.what; }

// The program, started as people start it on an X server of its own, and
// where its controls are.
class ProgramEndE2e : public ToolOnX11 {
protected:
    // Where the steps are clicked, from the main window's top-left corner:
    // measured on the same window here, which then leaves the screen.
    struct Spots {
        TPoint openPort, logIn, telemetryTab, autoQuery, exit;
    };
    Spots Measure() {
        StartTool();
        Spots spots;
        SDL_Window* window = sdl->SdlWindowOf(MainForm->Handle());
        int x = 0, y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        auto at = [&](TControl* control, std::optional<TPoint> client = {}) {
            const TRect r = control->ClientRect();
            const TPoint p = XPoint(control, client.value_or(TPoint{r.Width() / 2, r.Height() / 2}));
            return TPoint{p.x - x, p.y - y};
        };
        spots.openPort = at(Control("TB_COMSwitch"));
        spots.logIn = at(Control("TB_LOG"));
        spots.exit = at(Control("TB_Exit"));
        TTeTabControl* tabs = MainForm->TS_TSBS->TabControl();
        const TRect tab = tabs->TabRect(MainForm->TS_TSBS->TabIndex());
        spots.telemetryTab = at(tabs, TPoint{tab.left + tab.Width() / 2, tab.top + tab.Height() / 2});
        EXPECT_TRUE(ShowPage(MainForm->TS_TSBS));
        spots.autoQuery = at(Control("CB_AutoQuery"), TPoint{8, 8});
        MainForm->Hide();
        Run(kSettleMs);
        return spots;
    }

    void TearDown() override {
        if (program > 0 && waitpid(program, nullptr, WNOHANG) == 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        ToolOnX11::TearDown();
    }

    // The program beside files of its own in `home` (copied there at the
    // first start), on `display`, its errors in "stderr.txt" there.
    void StartProgram(const fs::path& home, const std::string& display, std::vector<std::string> settings,
                      const std::string& port) {
        if (!fs::exists(home / "tarvel-bms")) {
            fs::create_directories(home / "res/theme");
            fs::copy_file(fs::path(TARVEL_BINARY_DIR) / "app/tarvel-bms", home / "tarvel-bms");
            fs::copy_file(folder.Path() / "res/theme/dara.mskn", home / "res/theme/dara.mskn");
        }
        const std::string path = (home / "tarvel-bms").string();
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        if (!port.empty()) {
            argv.push_back(const_cast<char*>("--port"));
            argv.push_back(const_cast<char*>(port.c_str()));
        }
        argv.push_back(nullptr);
        // A program whose display went leaves what SDL held to the process's
        // end; the sanitized build's leak check would count it.
        settings.push_back("DISPLAY=" + display);
        settings.push_back("LSAN_OPTIONS=detect_leaks=0");
        for (char** e = environ; *e; ++e) {
            const std::string_view v(*e);
            if (!v.starts_with("DISPLAY=") && !v.starts_with("LSAN_OPTIONS=") &&
                !v.starts_with("SESSION_MANAGER="))
                settings.emplace_back(*e);
        }
        std::vector<char*> envp;
        for (std::string& e : settings) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string errors = (home / "stderr.txt").string();
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        const int spawned = posix_spawn(&program, path.c_str(), &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        ASSERT_EQ(spawned, 0);
    }

    // Clicks through the program's own screen, from its window's top-left corner.
    TPoint On(TPoint spot) const { return TPoint{origin.x + spot.x, origin.y + spot.y}; }

    // Waits for the program's window on `screen`, then opens the port, logs
    // in, brings the telemetry page to the front and starts the automatic
    // query: readings come in each second, and three are in the CSV file.
    void StartReadings(testing::XOtherScreen& screen, const std::string& display, const Spots& spots,
                       sim::SimLink& modules, const fs::path& csv) {
        ASSERT_TRUE(screen.Open()) << display;
        std::optional<TRect> window;
        ASSERT_TRUE(Await(
            [&] { return (window = testing::XMappedWindowTitled(kTitle, display.c_str())).has_value(); },
            60000))
            << "the program's window never showed";
        origin = TPoint{window->left, window->top};
        const TPoint menuBar{origin.x + 300, origin.y + 38};
        ASSERT_TRUE(Await([&] { return screen.Pixel(menuBar) != 0; }, 60000)) << "the program never painted";

        // The clicks are taken in order: the port is open by the login's.
        ASSERT_TRUE(screen.Click(On(spots.openPort)));
        ASSERT_TRUE(screen.Click(On(spots.logIn)));
        ASSERT_TRUE(Await([&] { return modules.Sim().Module(0).loggedIn; }))
            << "no login reached the modules";
        const uint32_t before = screen.Pixel(On(spots.autoQuery));
        ASSERT_TRUE(screen.Click(On(spots.telemetryTab)));
        ASSERT_TRUE(Await([&] { return screen.Pixel(On(spots.autoQuery)) != before; }))
            << "the telemetry page never came to the front";
        // The query refuses to start (and unchecks itself) until the module's
        // answer to the login is in; a loaded machine may take it late.
        for (int tries = 0; tries < 3 && CsvTimes(csv).empty(); ++tries) {
            ASSERT_TRUE(screen.Click(On(spots.autoQuery)));
            Await([&] { return !CsvTimes(csv).empty(); }, 8000);
        }
        ASSERT_TRUE(Await([&] { return CsvTimes(csv).size() >= 3; }, 30000)) << "no readings came in";
    }

    // Waits for the program's end: true when it exited with `code`.
    void ExpectExit(int code, const std::string& errors, const std::string& display, const char* after) {
        int status = 0;
        ASSERT_TRUE(Await([&] { return waitpid(program, &status, WNOHANG) == program; }, 15000))
            << "the program runs on after " << after;
        program = -1;
        ASSERT_TRUE(WIFEXITED(status)) << "it ended by signal " << WTERMSIG(status) << "\n"
                                       << FileText(errors);
        EXPECT_EQ(WEXITSTATUS(status), code) << FileText(errors);
        if (code != 0) {
            EXPECT_NE(FileText(errors).find("the display " + display + " was lost"), std::string::npos)
                << FileText(errors);
        }
    }

    void EndXServer() {
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        server = -1;
    }

    pid_t program = -1, server = -1;
    TPoint origin;
};

class SessionEndE2e : public ProgramEndE2e, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(SessionEndE2e, TheProgramEndsInOrderWithEveryReadingKept) {
    const EndingCase& c = GetParam();
    const Spots spots = Measure();

    std::string display, why;
    ASSERT_TRUE(LaunchXvfb(server, display, why)) << why;
    sim::SimLink modules{sim::SimConfig{}};
    const fs::path home = folder.Path() / "program";
    fs::create_directories(home);
    ASSERT_TRUE(modules.Start((home / "ttyBMS").string())) << modules.Error();
    for (const char* record : {"ParaRecord.dat", "Version.dat"})
        fs::copy_file(folder.File(record), home / record);
    // The desktop's session manager, where the case has one, goes with the display.
    SessionManagerProcess manager;
    std::vector<std::string> extra;
    if (c.how == Ending::XServerAndManagerGone) {
        ASSERT_TRUE(manager.Start(why)) << why;
        extra.push_back("SESSION_MANAGER=" + manager.Address());
    }
    ASSERT_NO_FATAL_FAILURE(StartProgram(home, display, extra, modules.LinkPath()));
    const std::string errors = (home / "stderr.txt").string();

    testing::XOtherScreen screen(display);
    const fs::path csv = home / "DataAccess" / ReadingCsvFileName(ReadingTable::NoModule);
    ASSERT_NO_FATAL_FAILURE(StartReadings(screen, display, spots, modules, csv));
    if (c.how == Ending::XServerGone) {
        EXPECT_TRUE(screen.SavePng(dir + "/e2e-program-before-display-lost.png"));
    }
    if (c.how == Ending::XServerAndManagerGone) {
        ASSERT_TRUE(manager.Heard("registered")) << "the program never joined the session manager";
    }

    switch (c.how) {
        case Ending::XServerAndManagerGone:
        case Ending::XServerGone:
            screen.Close();
            manager.Kill();
            EndXServer();
            break;
        case Ending::Interrupt: kill(program, SIGINT); break;
        case Ending::Terminate: kill(program, SIGTERM); break;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectExit(c.exitCode, errors, display, c.what));

    // Each reading once in each store. The database's row takes the time
    // of its writing, a loaded machine's second later at times: the count
    // is compared, and no row is older than the first line.
    std::vector<std::string> inCsv = CsvTimes(csv);
    std::vector<std::string> inDatabase = DatabaseTimes(home / "DataAccess/Data.db", "NoModule");
    // The file writes the time as the short time format shows it.
    for (std::string& time : inDatabase)
        std::replace(time.begin() + std::min<size_t>(time.size(), 10), time.end(), ':', '-');
    EXPECT_GE(inCsv.size(), 3u);
    // Kept in the report, so a run of many endings shows how much each kept.
    RecordProperty("readings_in_csv", static_cast<int>(inCsv.size()));
    RecordProperty("readings_in_database", static_cast<int>(inDatabase.size()));
    std::sort(inCsv.begin(), inCsv.end());
    std::sort(inDatabase.begin(), inDatabase.end());
    EXPECT_EQ(inDatabase.size(), inCsv.size()) << ::testing::PrintToString(inDatabase) << " in the database, "
                                               << ::testing::PrintToString(inCsv) << " in the file";
    if (!inDatabase.empty() && !inCsv.empty()) {
        EXPECT_GE(inDatabase.front(), inCsv.front());
    }
    EXPECT_LT(inCsv.size(), modules.Sim().Requests().size())
        << "more readings than the modules were asked for";

    const std::string ini = FileText(home / "ParaSeting.ini");
    EXPECT_NE(ini.find("Num64="), std::string::npos) << ini;
    EXPECT_NE(ini.find("TotalNum="), std::string::npos) << ini;
    bool external = false;
    for (const auto& entry : fs::directory_iterator(home / "Info"))
        external = external || entry.path().filename().string().ends_with("外部信息.txt");
    EXPECT_TRUE(external) << "no external information log";
}

// The end comes a moment after a reply has reached the port, while the
// serial reader still waits out the pause that ends its chunk: that reading
// is stored in the database and the CSV file like every other, whether the
// end is Exit, a kill or the X server's end.
enum class LastEnd { Exit, Terminate, XServerGone };

struct LastReplyCase {
    const char* name;
    LastEnd how;
    int afterMs;
    int exitCode;
};

void PrintTo(const LastReplyCase& c, std::ostream* out) { *out << c.name; }

class LastReplyE2e : public ProgramEndE2e, public ::testing::WithParamInterface<LastReplyCase> {};

TEST_P(LastReplyE2e, TheReplyJustBeforeTheEndIsStored) {
    const LastReplyCase& c = GetParam();
    const Spots spots = Measure();

    std::string display, why;
    ASSERT_TRUE(LaunchXvfb(server, display, why)) << why;
    sim::SimLink modules{sim::SimConfig{}};
    // The telemetry replies the module has written whole, and when the last went out.
    std::mutex mutex;
    std::condition_variable wrote;
    int replies = 0;
    std::chrono::steady_clock::time_point lastOut;
    modules.onReply = [&](const sim::Bytes& reply) {
        if (reply.size() <= frame::kCommand || reply[frame::kCommand] != 0x83) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++replies;
            lastOut = std::chrono::steady_clock::now();
        }
        wrote.notify_all();
    };
    const fs::path home = folder.Path() / "program";
    fs::create_directories(home);
    ASSERT_TRUE(modules.Start((home / "ttyBMS").string())) << modules.Error();
    for (const char* record : {"ParaRecord.dat", "Version.dat"})
        fs::copy_file(folder.File(record), home / record);
    ASSERT_NO_FATAL_FAILURE(StartProgram(home, display, {}, modules.LinkPath()));
    const std::string errors = (home / "stderr.txt").string();
    testing::XOtherScreen screen(display);
    const fs::path csv = home / "DataAccess" / ReadingCsvFileName(ReadingTable::NoModule);
    ASSERT_NO_FATAL_FAILURE(StartReadings(screen, display, spots, modules, csv));

    std::chrono::steady_clock::time_point endAt;
    {
        std::unique_lock<std::mutex> lock(mutex);
        const int seen = replies;
        ASSERT_TRUE(wrote.wait_for(lock, std::chrono::seconds(30), [&] { return replies > seen; }))
            << "no further reply was written";
        endAt = lastOut + std::chrono::milliseconds(c.afterMs);
    }
    // The moment of the end is the case itself.
    std::this_thread::sleep_until(endAt);
    switch (c.how) {
        case LastEnd::Exit: ASSERT_TRUE(screen.Click(On(spots.exit))); break;
        case LastEnd::Terminate: kill(program, SIGTERM); break;
        case LastEnd::XServerGone:
            screen.Close();
            EndXServer();
            break;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectExit(c.exitCode, errors, display, c.name));

    const int written = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return replies;
    }();
    const size_t inCsv = CsvTimes(csv).size();
    const size_t inDatabase = DatabaseTimes(home / "DataAccess/Data.db", "NoModule").size();
    RecordProperty("replies_written", written);
    RecordProperty("readings_in_csv", static_cast<int>(inCsv));
    RecordProperty("readings_in_database", static_cast<int>(inDatabase));
    EXPECT_EQ(inCsv, static_cast<size_t>(written));
    EXPECT_EQ(inDatabase, static_cast<size_t>(written));
}

// One instantiation per kind of end, so each runs as a test of its own
// beside the others.
const auto kLastReplyName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(ExitEndings, LastReplyE2e,
                         ::testing::Values(LastReplyCase{"Exit5ms", LastEnd::Exit, 5, 0},
                                           LastReplyCase{"Exit50ms", LastEnd::Exit, 50, 0},
                                           LastReplyCase{"Exit100ms", LastEnd::Exit, 100, 0}),
                         kLastReplyName);
INSTANTIATE_TEST_SUITE_P(TerminateEndings, LastReplyE2e,
                         ::testing::Values(LastReplyCase{"Terminate5ms", LastEnd::Terminate, 5, 0},
                                           LastReplyCase{"Terminate50ms", LastEnd::Terminate, 50, 0},
                                           LastReplyCase{"Terminate100ms", LastEnd::Terminate, 100, 0}),
                         kLastReplyName);
INSTANTIATE_TEST_SUITE_P(XServerEndings, LastReplyE2e,
                         ::testing::Values(LastReplyCase{"XServerGone5ms", LastEnd::XServerGone, 5, 1},
                                           LastReplyCase{"XServerGone50ms", LastEnd::XServerGone, 50, 1},
                                           LastReplyCase{"XServerGone100ms", LastEnd::XServerGone, 100, 1}),
                         kLastReplyName);

// The desktop ends the session (a logout, `timeout`) while the start-up
// still shows a box, here the one for a pipe standing where the polling
// set-up's file should be: the program ends at once and in order, by its
// own exit, with no box opened inside the box. The program is started from
// another folder: it still reads its files beside itself.
TEST_F(SessionEndE2e, AKillDuringAStartUpBoxEndsTheProgramInOrder) {
    std::string display, why;
    ASSERT_TRUE(LaunchXvfb(server, display, why)) << why;
    const fs::path home = folder.Path() / "program";
    fs::create_directories(home);
    ASSERT_EQ(::mkfifo((home / "ParaRecord.dat").c_str(), 0600), 0);
    fs::copy_file(folder.File("Version.dat"), home / "Version.dat");
    ASSERT_NO_FATAL_FAILURE(StartProgram(home, display, {}, ""));
    const std::string errors = (home / "stderr.txt").string();
    std::optional<TRect> box;
    ASSERT_TRUE(Await(
        [&] {
            return (box = testing::XMappedWindowTitled("Tarvel BMS Software", display.c_str())).has_value();
        },
        60000))
        << "no start-up box showed\n"
        << FileText(errors);
    testing::XOtherScreen screen(display);
    ASSERT_TRUE(screen.Open()) << display;
    const TPoint middle{box->left + box->Width() / 2, box->top + box->Height() / 2};
    ASSERT_TRUE(Await([&] { return screen.Pixel(middle) != 0; }, 60000)) << "the box was never painted";
    EXPECT_TRUE(screen.SavePng(dir + "/e2e-program-start-up-box.png"));
    screen.Close();

    kill(program, SIGTERM);
    int status = 0;
    ASSERT_TRUE(Await([&] { return waitpid(program, &status, WNOHANG) == program; }, 15000))
        << "the program runs on after a kill during its start-up box";
    program = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "it ended by signal " << WTERMSIG(status) << "\n" << FileText(errors);
    EXPECT_EQ(WEXITSTATUS(status), 0) << FileText(errors);
    EXPECT_TRUE(fs::is_fifo(home / "ParaRecord.dat")) << "the pipe was replaced";
    const std::string ini = FileText(home / "ParaSeting.ini");
    EXPECT_NE(ini.find("TotalNum="), std::string::npos) << ini;
}

// The desktop session ends as the program is told to end (a kill) and its
// X server goes at the same moment, at any moment of the program's own end:
// now and then another client holds the server just then, so the program
// waits on it as it goes. Each time the program ends within seconds, by its
// own exit, with its settings written whole.
class AbruptEndings : public ProgramEndE2e {};

TEST_F(AbruptEndings, AKillAsTheXServerGoesEndsTheProgramEveryTime) {
    constexpr int kTries = 12;
    // The kill to the server's end, over the tries: from at once to past the
    // program's own end, which takes some tens of milliseconds.
    constexpr int kLatestMs = 60;
    const fs::path home = folder.Path() / "program";
    fs::create_directories(home);
    for (const char* record : {"ParaRecord.dat", "Version.dat"})
        fs::copy_file(folder.File(record), home / record);
    const std::string errors = (home / "stderr.txt").string();
    long longestMs = 0;
    int ended = 0;
    for (int i = 0; i < kTries; ++i) {
        const bool held = i % 3 == 2;
        const auto gap = std::chrono::milliseconds(i * kLatestMs / kTries);
        SCOPED_TRACE(::testing::Message() << "try " << i << (held ? ", the server held" : "") << ", "
                                          << gap.count() << " ms from the kill to the server's end");
        std::string display, why;
        ASSERT_TRUE(LaunchXvfb(server, display, why)) << why;
        fs::remove(home / "ParaSeting.ini");
        ASSERT_NO_FATAL_FAILURE(StartProgram(home, display, {}, ""));
        testing::XOtherScreen screen(display);
        ASSERT_TRUE(screen.Open()) << display;
        std::optional<TRect> window;
        ASSERT_TRUE(Await(
            [&] { return (window = testing::XMappedWindowTitled(kTitle, display.c_str())).has_value(); },
            60000))
            << "the program's window never showed\n"
            << FileText(errors);
        const TPoint menuBar{window->left + 300, window->top + 38};
        ASSERT_TRUE(Await([&] { return screen.Pixel(menuBar) != 0; }, 60000)) << "the program never painted";
        if (held)
            ASSERT_TRUE(screen.Hold());
        else
            screen.Close();
        kill(program, SIGTERM);
        // The moment is the case.
        std::this_thread::sleep_for(gap);
        const auto gone = std::chrono::steady_clock::now();
        EndXServer();
        screen.Close();
        int status = 0;
        if (!Await([&] { return waitpid(program, &status, WNOHANG) == program; }, 10000)) {
            ADD_FAILURE() << "the program runs on\n" << FileText(errors);
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
            program = -1;
            continue;
        }
        program = -1;
        ++ended;
        longestMs = std::max<long>(longestMs, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::steady_clock::now() - gone)
                                                  .count());
        EXPECT_TRUE(WIFEXITED(status)) << "it ended by signal " << WTERMSIG(status) << "\n"
                                       << FileText(errors);
        const std::string ini = FileText(home / "ParaSeting.ini");
        EXPECT_NE(ini.find("TotalNum="), std::string::npos) << ini;
    }
    // Kept in the report: how many tries ended, and the longest end.
    RecordProperty("tries", kTries);
    RecordProperty("ended", ended);
    RecordProperty("longest_end_ms", static_cast<int>(longestMs));
}

// The size of this process in memory, in KiB.
long ResidentKib() {
    std::istringstream status(FileText("/proc/self/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
}

// Ends of the session keep coming (a second signal, a logout) while the
// close query's box is open and its loop reads the queue: the window is
// asked once, no box opens inside the box, and the one end goes on when the
// box is answered.
TEST_F(SessionEndE2e, EndsWhileTheCloseQueryBoxIsOpenAreNotAskedAgain) {
    StartTool();
    // The clock was made and has gone: the close query says so in a box.
    ASSERT_TRUE(MainForm->KillPollTimer());
    MainForm->SG_SerialNum->SetCells(0, 0, "SN-0001");
    int asked = 0;
    TCloseQueryEvent query = MainForm->OnCloseQuery;
    MainForm->OnCloseQuery = [&](TObject* sender, bool& canClose) {
        ++asked;
        query(sender, canClose);
    };
    const long before = ResidentKib();
    long during = 0;
    WhenModal(
        [&](TCustomForm* box) {
            for (int i = 0; i < 20; ++i) QueueSessionEnd();
            Run(kSettleMs * 5);
            during = ResidentKib();
            ASSERT_TRUE(Click(Control(box, "OK")));
        },
        "e2e-close-query-box-during-session-end.png");
    QueueSessionEnd();
    ASSERT_TRUE(Await([] { return Application->Terminated(); })) << "the tool runs on";
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "delete timer fail");
    EXPECT_LT(during - before, 64 * 1024) << before << " KiB before the box, " << during << " KiB in it";
    const std::string ini = FileText(folder.File("ParaSeting.ini"));
    EXPECT_NE(ini.find("Num1=SN-0001"), std::string::npos) << ini;
}

INSTANTIATE_TEST_SUITE_P(Endings, SessionEndE2e,
                         ::testing::Values(EndingCase{"the X server ended", Ending::XServerGone, 1},
                                           EndingCase{"the X server and the session manager ended",
                                                      Ending::XServerAndManagerGone, 1},
                                           EndingCase{"Ctrl+C", Ending::Interrupt, 0},
                                           EndingCase{"a kill", Ending::Terminate, 0}),
                         [](const auto& info) {
                             switch (info.param.how) {
                                 case Ending::XServerGone: return std::string("XServerGone");
                                 case Ending::XServerAndManagerGone:
                                     return std::string("XServerAndManagerGone");
                                 case Ending::Interrupt: return std::string("Interrupt");
                                 case Ending::Terminate: return std::string("Terminate");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace tarvel
