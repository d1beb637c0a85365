// Closing the main window: the clock and the port stop, the logs go to the
// day's files, the serial-number list to "ParaSeting.ini".

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/base/DateTime.h"
#include "platform/base/Paths.h"
#include "platform/base/ThreadStart.h"
#include "platform/system/ProfileFiles.h"
#include "platform/winsys/Backend.h"
#include "platform/winsys/MessageApi.h"
#include "platform/winsys/SystemApi.h"
#include "platform/winsys/WinMessages.h"
#include "tests/app/PollWindowFixture.h"
#include "tests/app/ReadOnlyFolderFixture.h"

namespace tarvel::testing {
namespace {

class CloseTest : public PollWindowTest {
protected:
    // The window as the program runs it, its timer ticking.
    TMainForm* StartRunning() {
        TMainForm* form = Start();
        SupplyControls(form);
        return form;
    }

    static std::string LogFile(const char* ending) { return AppPath("Info/" + DateToStr(Date()) + ending); }
    static std::string Ini() { return AppPath("ParaSeting.ini"); }
    static String IniKey(const char* key) {
        return GetPrivateProfileString("SequenceNum", key, "<missing>", 256, Ini());
    }
    // The lines of a log file that hold text; none when there is no file.
    static std::vector<String> Lines(const std::string& path) {
        std::vector<String> lines;
        if (!FileExists(path)) return lines;
        const String text = ReadFileText(path);
        size_t start = 0;
        for (size_t end = 0; start < text.size(); start = end + 2) {
            end = std::min(text.find("\r\n", start), text.size());
            if (end > start) lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }
    // Closes the window as its caption button does.
    void CloseWindow(TMainForm* form) {
        PostMessage(form->Handle(), WM_CLOSE, 0, 0);
        ui_.RunUntilIdle();
    }
};

// SIGTERM, as the desktop's logout or a plain kill sends it: the main
// window is asked (its close query may refuse, and the tool runs on), then
// the tool saves what its close saves and ends.
TEST_F(CloseTest, SigtermSavesAndEndsTheToolUnlessTheWindowRefuses) {
    TMainForm* form = StartRunning();
    ASSERT_TRUE(WatchSessionSignals());
    form->SG_SerialNum->SetCells(0, 0, "SN-TERM");
    int asked = 0;
    TCloseQueryEvent query = form->OnCloseQuery;
    form->OnCloseQuery = [&](TObject*, bool& canClose) {
        ++asked;
        canClose = false;
    };
    // The signal is heard on another thread; the window hears of it in the loop.
    auto runUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 1500 && !done(); ++i) {  // fifteen seconds on a loaded machine
            ui_.RunUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    };
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_TRUE(runUntil([&] { return asked == 1; }));
    EXPECT_FALSE(Application->Terminated());
    EXPECT_NE(form->PollTimerId, 0u);
    EXPECT_EQ(IniKey("Num1"), "<missing>");

    form->OnCloseQuery = query;
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_TRUE(runUntil([] { return Application->Terminated(); }));
    EXPECT_EQ(form->PollTimerId, 0u);
    EXPECT_FALSE(form->Comm1->Active());
    EXPECT_EQ(IniKey("Num1"), "SN-TERM");
    EXPECT_EQ(IniKey("TotalNum"), "1");
    EXPECT_EQ(Lines(LogFile("外部信息.txt")).size(), 2u);
}

bool EndsWith(const String& text, const String& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(CloseTest, ClosingWithEmptyLogsStillWritesTheTwoCountLines) {
    TMainForm* form = StartRunning();
    form->PollRequestCount = 12;
    form->ReplyTimeoutCount = 5;
    CloseWindow(form);

    EXPECT_TRUE(Application->Terminated());
    const std::vector<String> lines = Lines(LogFile("外部信息.txt"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(EndsWith(lines[0], "12")) << lines[0];
    EXPECT_TRUE(EndsWith(lines[1], "5")) << lines[1];
    EXPECT_FALSE(FileExists(LogFile("信息.txt")));
    EXPECT_FALSE(FileExists(LogFile("通信数据.txt")));
}

TEST_F(CloseTest, LogsThatHoldTextAreAppendedToTheDaysFiles) {
    TMainForm* form = StartRunning();
    std::filesystem::create_directories(AppPath("Info"));
    AppendFileText(LogFile("信息.txt"), "earlier\r\n");
    form->RE_Info->Lines()->Add("first");
    form->RE_Info->Lines()->Add("second");
    form->RE_CommData->Lines()->Add("01 02 03");
    CloseWindow(form);

    EXPECT_EQ(Lines(LogFile("信息.txt")), (std::vector<String>{"earlier", "first", "second"}));
    EXPECT_EQ(Lines(LogFile("通信数据.txt")), (std::vector<String>{"01 02 03"}));
}

TEST_F(CloseTest, TheSerialNumberListIsStoredWithEverySlot) {
    TMainForm* form = StartRunning();
    form->SG_SerialNum->SetCells(0, 0, "SN-001");
    form->SG_SerialNum->SetCells(0, 1, "SN-002");
    form->SG_SerialNum->SetCells(0, 2, "SN-003");
    form->SG_SerialNum->SetCells(1, 31, "SN-064");  // the second column holds 33..64
    form->LastSerialIndex = 2;
    CloseWindow(form);

    EXPECT_EQ(IniKey("Num1"), "SN-001");
    EXPECT_EQ(IniKey("Num2"), "SN-002");
    EXPECT_EQ(IniKey("Num3"), "SN-003");
    EXPECT_EQ(IniKey("Num64"), "SN-064");
    for (int n = 4; n <= 63; ++n) EXPECT_EQ(IniKey(("Num" + IntToStr(n)).c_str()), "") << n;
    EXPECT_EQ(IniKey("TotalNum"), "3");
}

// Writes that would make a file longer than `bytes` fail, as they do when
// the disk fills up in the middle of the close.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t previous_ = SIG_DFL;
};

// The list goes to the file in one replace: a write cut off part of the way
// (here the new file grows past what may be written) leaves the old file
// whole, never one with some of the new keys and the rest of the old.
TEST_F(CloseTest, AListWriteCutOffPartOfTheWayLeavesTheOldFileWhole) {
    TMainForm* form = StartRunning();
    const String old =
        "[CommSeting]\ncommset=ttyS3\nbaudrate=19200\n\n[SequenceNum]\nTotalNum=2\nNum1=OLD-1\nNum2=OLD-2\n";
    WriteFileText(Ini(), old);
    for (int n = 0; n < kModuleCount; ++n)
        form->SG_SerialNum->SetCells(n / 32, n % 32,
                                     "SN-" + std::string(17, static_cast<char>('A' + n % 26)));
    form->LastSerialIndex = 63;
    {
        // The logs written before the list stay well within the limit; the
        // new list does not.
        const FileSizeLimit limit(1024);
        CloseWindow(form);
    }

    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(ReadFileText(Ini()), old);
    EXPECT_NE(form->L_Info->Caption().find("Cannot write " + Ini()), String::npos) << form->L_Info->Caption();
    EXPECT_EQ(Lines(LogFile("外部信息.txt")).size(), 2u);
}

TEST_F(CloseTest, ClosingStopsTheClockAndThePort) {
    TMainForm* form = StartRunning();
    OpenPortOnPty(form);
    form->AdcStream.Open(AppPath("adc.csv"));
    form->ReplyTimeoutTicks = 1;
    const size_t boxes = ui_.Boxes().size();
    form->TB_ExitClick(form->TB_Exit);
    ui_.RunUntilIdle();

    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(form->PollTimerId, 0u);
    EXPECT_EQ(ui_.Boxes().size(), boxes);
    EXPECT_FALSE(form->Comm1->Active());
    EXPECT_FALSE(form->AdcStream.IsOpen());
    EXPECT_EQ(form->ReplyTimeoutTicks, 1) << "no tick after the close";
}

TEST_F(CloseTest, AWindowWithoutTimerSaysSoAndStillWritesEverything) {
    TMainForm* form = StartRunning();
    form->KillPollTimer();
    form->SG_SerialNum->SetCells(0, 0, "SN-001");
    CloseWindow(form);

    ASSERT_FALSE(ui_.Boxes().empty());
    EXPECT_EQ(ui_.Boxes().back().text, "delete timer fail");
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Lines(LogFile("外部信息.txt")).size(), 2u);
    EXPECT_EQ(IniKey("Num1"), "SN-001");
    EXPECT_EQ(IniKey("TotalNum"), "1");
}

// A system that cannot give the 10 ms clock a thread: the start says so and
// goes on, the window works without polling, and its close says the clock
// could not be stopped and still saves everything.
TEST_F(CloseTest, AClockThatCannotBeMadeIsSaidAtTheStartAndTheWindowStillCloses) {
    struct Refusal {
        Refusal() { LimitThreadStarts(0); }
        ~Refusal() { LimitThreadStarts(-1); }
    } refusal;
    TMainForm* form = StartRunning();
    ASSERT_FALSE(ui_.Boxes().empty());
    EXPECT_EQ(ui_.Boxes().back().text, "创建精确定时任务失败");
    EXPECT_EQ(form->PollTimerId, 0u);
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(Application->Terminated());

    form->SG_SerialNum->SetCells(0, 0, "SN-001");
    CloseWindow(form);
    EXPECT_EQ(ui_.Boxes().back().text, "delete timer fail");
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(IniKey("Num1"), "SN-001");
}

// The session ends while the start-up still shows its boxes, before the
// clock was made: nothing failed, so no box; the tool saves and ends.
TEST_F(CloseTest, ASessionEndBeforeTheClockWasMadeAsksNoBoxAndStillWritesEverything) {
    TMainForm* form = StartRunning();
    form->KillPollTimer();
    form->PollTimer.tried = false;
    form->SG_SerialNum->SetCells(0, 0, "SN-001");
    const size_t boxes = ui_.Boxes().size();
    QueueSessionEnd();
    ui_.RunUntilIdle();

    EXPECT_EQ(ui_.Boxes().size(), boxes) << ui_.Boxes().back().text;
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(Lines(LogFile("外部信息.txt")).size(), 2u);
    EXPECT_EQ(IniKey("Num1"), "SN-001");
}

TEST_F(CloseTest, ALogThatCannotBeWrittenKeepsItsTextAndTheInfoLineSaysSo) {
    TMainForm* form = StartRunning();
    std::filesystem::remove_all("Info");
    WriteFileText("Info", "a file where the folder should be");
    form->RE_Info->Lines()->Add("kept");
    form->SG_SerialNum->SetCells(0, 0, "SN-001");
    CloseWindow(form);

    EXPECT_EQ(form->RE_Info->Lines()->Count(), 1);
    EXPECT_NE(form->L_Info->Caption().find("Cannot write"), String::npos) << form->L_Info->Caption();
    EXPECT_EQ(IniKey("Num1"), "SN-001") << "the close goes on";
}

// With the log folder read-only no line reaches a file: stderr says so once,
// however many writes fail after, the close's included, and takes each line
// the window does not keep, and at the close the rest: none is lost.
TEST_F(CloseTest, LogsThatCannotBeWrittenAreSaidOnStderrOnceAndLoseNoLine) {
    TMainForm* form = StartRunning();
    const ReadOnlyFolder info(AppPath("Info"));
    if (!info.Made()) GTEST_SKIP() << "cannot make a folder read-only here";
    ::testing::internal::CaptureStderr();
    for (int i = 1; i <= 30; ++i) form->AddInfoLogLine("line " + IntToStr(i) + ".", TColor{0x008000});
    const String infoLine = form->L_Info->Caption();
    CloseWindow(form);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(
        infoLine.ends_with("Cannot write Info/" + DateToStr(Date()) + "Information.txt: the log is kept"))
        << infoLine;
    EXPECT_TRUE(Application->Terminated());
    size_t told = 0;
    for (size_t at = said.find("tarvel-bms: "); at != std::string::npos;
         at = said.find("tarvel-bms: ", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << said;
    EXPECT_NE(said.find(LogFile("Information.txt")), std::string::npos) << said;
    size_t previous = 0;
    for (int i = 1; i <= 30; ++i) {
        const std::string line = "】  line " + std::to_string(i) + ".\n";
        const size_t at = said.find(line);
        ASSERT_NE(at, std::string::npos) << line << " is lost:\n" << said;
        EXPECT_GT(at, previous) << line << " out of its order";
        EXPECT_EQ(said.find(line, at + 1), std::string::npos) << line << " twice";
        previous = at;
    }
}

// A settings file bound read-only on itself, as on a read-only disk: the
// root's writes fail on it too.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
        mounted_ = ::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
        made_ = mounted_ &&
                ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFile() {
        if (mounted_) ::umount(path_.c_str());
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool Made() const { return made_; }

private:
    std::string path_;
    bool mounted_ = false, made_ = false;
};

// The closing window's info line is seen by nobody: a serial-number list
// that cannot be stored is said on stderr too, naming the file, which stays
// as it was.
class SettingsFileTheCloseCannotWrite : public CloseTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsFileTheCloseCannotWrite, IsSaidOnStderr) {
    const bool readOnlyMount = GetParam();
    TMainForm* form = StartRunning();
    form->SG_SerialNum->SetCells(0, 0, "SN-001");
    std::optional<ReadOnlyFile> readOnly;
    if (readOnlyMount) {
        WriteFileText(Ini(), "[SequenceNum]\r\nTotalNum=0\r\n");
        readOnly.emplace(Ini());
        if (!readOnly->Made()) GTEST_SKIP() << "cannot mount a file read-only here";
    } else {
        std::filesystem::create_directory(Ini());
    }
    ::testing::internal::CaptureStderr();
    CloseWindow(form);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(Application->Terminated());
    EXPECT_NE(form->L_Info->Caption().find("ParaSeting.ini"), String::npos) << form->L_Info->Caption();
    EXPECT_EQ(form->L_Info->Color(), TColor{0x6A6AFF});
    EXPECT_NE(said.find("tarvel-bms: Cannot write file \"" + Ini() + "\""), std::string::npos) << said;
    if (readOnlyMount) {
        EXPECT_EQ(ReadFileText(Ini()), "[SequenceNum]\r\nTotalNum=0\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsFileTheCloseCannotWrite, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ReadOnlyMount" : "FolderInItsPlace"; });

}  // namespace
}  // namespace tarvel::testing
