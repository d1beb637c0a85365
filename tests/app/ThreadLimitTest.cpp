// The threads the tool starts, started where the system gives none: the
// user's limit of processes reached, as `prlimit --nproc` makes it. Each
// start runs in a child of its own, as an unprivileged user whose limit is
// the one process it is; each must fail in its own words, never end the
// program.

#include <grp.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "link/SerialComm.h"
#include "platform/classlib/Threads.h"
#include "platform/serial/PseudoTerminal.h"
#include "platform/system/MultimediaTimer.h"
#include "platform/system/ShellChangeWatch.h"
#include "platform/winsys/SystemApi.h"
#include "records/ReadingStore.h"
#include "tests/TempFolderFixture.h"
#include "tests/telemetry/DeviceFixture.h"

namespace tarvel {
namespace {

constexpr uid_t kNobody = 65534;

// Exit codes of the child beside the body's own 0 (as asked) and 1 (not).
constexpr int kCannotDropRights = 3;
constexpr int kLimitDoesNotHold = 4;

void* Nothing(void*) { return nullptr; }

// Runs `body` as an unprivileged user that may have no process or thread
// beyond this one, and ends the process with what it answered.
[[noreturn]] void RunWithoutThreads(const std::function<bool()>& body) {
    const rlimit one{1, 1};
    if (setrlimit(RLIMIT_NPROC, &one) != 0 || setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 ||
        setuid(kNobody) != 0)
        _exit(kCannotDropRights);
    pthread_t probe;
    if (pthread_create(&probe, nullptr, Nothing, nullptr) == 0) {
        pthread_join(probe, nullptr);
        _exit(kLimitDoesNotHold);
    }
    _exit(body() ? 0 : 1);
}

class Idle : public TThread {
protected:
    void Execute() override {}
};

TelemetryTexts Values() {
    return TelemetryValueTexts(*DecodeTelemetryReply(testing::DeviceFixture("telemetry_83.hex")));
}

TEST(ThreadLimit, EveryThreadTheToolStartsFailsInItsOwnWords) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can run a child as another user";
    // A child of its own program: what this one started stays out of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Open());
    ASSERT_EQ(chmod(pty.SlavePath().c_str(), 0666), 0);

    struct Case {
        const char* thread;
        std::function<bool()> startsAndFails;
        const char* said = "";  // on stderr, besides what the body checks itself
    };
    const Case cases[] = {
        {"the watch of the session's signals", [] { return !WatchSessionSignals(); }},
        {"the 10 ms clock", [] { return TimeSetEvent(10, [](const TickRun&) {}) == 0; }},
        {"a thread of the class library",
         [] {
             Idle thread;
             try {
                 thread.Start();
             } catch (const EThread&) {
                 return true;
             }
             return false;
         }},
        {"the serial port's reader",
         [&] {
             TComm comm([](GuiTask) {});
             comm.SetCommName(pty.SlavePath());
             try {
                 comm.StartComm();
             } catch (const ECommsError& e) {
                 return e.Message() == "Unable to create read thread";
             }
             return false;
         }},
        {"the readings' writers",
         [] {
             // Made by the child, which runs the test anew and ends without
             // unwinding: a folder made above would be left behind by each.
             testing::TempFolder folder;
             {
                 ReadingStore store(folder.Path().string());
                 const StoreReport told = store.Store(ReadingTable::NoModule, "t1", "", Values());
                 store.Store(ReadingTable::NoModule, "t2", "", Values());
                 store.Close(std::chrono::seconds(20));
                 if (told.failures.size() != 2) return false;
             }
             ReadingDatabase db(folder.File("Data.db"));
             return db.SelectDays(ReadingTable::NoModule, "2000-01-01", "2999-12-31", std::nullopt, "")
                        .rows.size() == 2;
         }},
        {"the watch of a file list's folder",
         [] {
             TShellChangeWatch watch([](GuiTask) {}, [] {});
             return !watch.Watching();
         },
         "no thread can be started to watch folders: a list of files does not follow the changes in its "
         "folder"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(RunWithoutThreads(c.startsAndFails), ::testing::ExitedWithCode(0), c.said) << c.thread;
}

}  // namespace
}  // namespace tarvel
