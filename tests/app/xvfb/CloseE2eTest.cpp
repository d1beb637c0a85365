// Closing the tool as a person does it, every press made by the X server:
// Exit from the File menu (by pointer and by keys) and the frame's close
// button while the automatic query runs. The application ends its loop,
// the port is closed and nothing more is sent, and the day's logs and the
// serial-number list are on disk. A keyboard the program took goes back to
// the pointer when it ends.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/app/xvfb/ToolXvfbFixture.h"
#include "tests/app/xvfb/XTopWindows.h"
#include "tests/platform/winsys/sdl/session/SessionManagerProcess.h"

extern char** environ;

namespace tarvel {
namespace {

class CloseE2e : public ToolOnX11 {
protected:
    // Port open, logged in, one telemetry query answered: the logs hold text.
    void StartWorking() {
        StartTool();
        ASSERT_NO_FATAL_FAILURE(OpenAndLogIn());
        ASSERT_TRUE(ShowPage(MainForm->TS_TSBS));
        ASSERT_TRUE(Click("B_Query"));
        ASSERT_TRUE(Await([] { return MainForm->DoneTsbs != 0; })) << InfoLine();
        MainForm->SG_SerialNum->SetCells(0, 0, "SN-0001");
    }

    // The text of the one file in "Info" named "<yyyy-mm-dd><ending>": by its
    // whole name, as "信息.txt" is also the end of "外部信息.txt".
    std::string InfoFile(const std::string& ending) const {
        constexpr size_t kDateLength = 10;
        for (const auto& entry : fs::directory_iterator(folder.Path() / "Info")) {
            const std::string name = entry.path().filename().string();
            if (name.size() == kDateLength + ending.size() && name.ends_with(ending)) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream out;
                out << in.rdbuf();
                return out.str();
            }
        }
        return {};
    }

    // What the close left: the loop ended, the port shut, the files whole.
    void ExpectClosedAndFlushed() {
        ASSERT_TRUE(Await([] { return Application->Terminated(); })) << "the application runs on";
        EXPECT_FALSE(MainForm->Comm1->Active()) << "the port stays open";
        const std::string info = InfoFile("信息.txt");
        EXPECT_NE(info.find("Query SBS data...  Succeed!"), std::string::npos) << info;
        const std::string external = InfoFile("外部信息.txt");
        EXPECT_FALSE(external.empty()) << "no external information log";
        std::ifstream ini(folder.File("ParaSeting.ini"));
        std::ostringstream settings;
        settings << ini.rdbuf();
        EXPECT_NE(settings.str().find("Num1=SN-0001"), std::string::npos) << settings.str();
        EXPECT_NE(settings.str().find("Num64="), std::string::npos) << settings.str();
        EXPECT_NE(settings.str().find("TotalNum="), std::string::npos) << settings.str();
        // Nothing more goes out.
        const size_t sent = line->Sim().Requests().size();
        EXPECT_FALSE(Await([&] { return line->Sim().Requests().size() > sent; }, 1500));
    }

    // The program itself, started as people start it, beside files of its
    // own in `home`, on this display and the module's line, with the record
    // files of an earlier run, so that the boxes of a first start do not
    // come. Ended when the test ends, if it has not ended by then.
    void StartProgram(const fs::path& home) {
        fs::create_directories(home / "res/theme");
        fs::copy_file(fs::path(TARVEL_BINARY_DIR) / "app/tarvel-bms", home / "tarvel-bms");
        fs::copy_file(folder.Path() / "res/theme/dara.mskn", home / "res/theme/dara.mskn");
        for (const char* record : {"ParaRecord.dat", "Version.dat"})
            fs::copy_file(folder.File(record), home / record);
        const std::string program = (home / "tarvel-bms").string(), port = line->DevicePath();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--port"),
                        const_cast<char*>(port.c_str()), nullptr};
        // The system's message bus library keeps a buffer to the end, as in
        // every test program on this display; the sanitized program's leak
        // check is told so, and counts everything else.
        const fs::path suppressions = home / "lsan.supp";
        std::ofstream(suppressions) << "leak:libdbus-1.so\n";
        std::vector<std::string> settings;
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("LSAN_OPTIONS=")) settings.emplace_back(*e);
        settings.push_back("LSAN_OPTIONS=suppressions=" + suppressions.string());
        std::vector<char*> envp;
        for (std::string& e : settings) envp.push_back(e.data());
        envp.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&program_, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    }
    // The program's main window once it shows, painted (its menu bar no
    // longer black); a failure and nothing when it never does.
    std::optional<TRect> ProgramWindow() {
        std::optional<TRect> window;
        if (!Await([&] { return (window = testing::XMappedWindowTitled(kProgramTitle)).has_value(); },
                   60000)) {
            ADD_FAILURE() << "the program's window never showed";
            return std::nullopt;
        }
        const TPoint menuBar{window->left + 300, window->top + 38};
        if (!Await([&] { return ScreenPixel(menuBar) != 0; }, 60000)) {
            ADD_FAILURE() << "the program never painted";
            return std::nullopt;
        }
        return window;
    }
    // Waits for the program's end: its status, or a failure and nothing.
    std::optional<int> ProgramEnd() {
        int status = 0;
        if (!Await([&] { return waitpid(program_, &status, WNOHANG) == program_; })) {
            ADD_FAILURE() << "the program runs on";
            return std::nullopt;
        }
        program_ = 0;
        return status;
    }
    void TearDown() override {
        if (program_ > 0 && waitpid(program_, nullptr, WNOHANG) == 0) {
            kill(program_, SIGKILL);
            waitpid(program_, nullptr, 0);
        }
        ToolOnX11::TearDown();
    }

    static constexpr const char* kProgramTitle = "Tarvel BMS Software V1.1.0";
    pid_t program_ = 0;
};

TEST_F(CloseE2e, ExitFromTheFileMenuByPointer) {
    ASSERT_NO_FATAL_FAILURE(StartWorking());
    ASSERT_TRUE(ChooseMenu(MainForm->TeMenuBar1, {"File Option(&F)", "Exit(&X)"}, "e2e-close-file-menu.png"));
    ExpectClosedAndFlushed();
}

TEST_F(CloseE2e, ExitFromTheFileMenuByKeys) {
    ASSERT_NO_FATAL_FAILURE(StartWorking());
    ASSERT_TRUE(ChooseMenuByKeys(MainForm->TeMenuBar1, {"File Option(&F)", "Exit(&X)"}));
    ExpectClosedAndFlushed();
}

TEST_F(CloseE2e, TheFramesCloseButtonWhileTheAutomaticQueryRuns) {
    ASSERT_NO_FATAL_FAILURE(StartWorking());
    ASSERT_TRUE(TypeInto(Control("CB_AutoQueryInterval"), "1"));
    ASSERT_TRUE(Click("CB_AutoQuery"));
    const int32_t columns = MainForm->AutoQueryColumns;
    ASSERT_TRUE(Await([&] { return MainForm->AutoQueryColumns > columns; }));
    ASSERT_TRUE(ClickCaptionButton(MainForm->TeForm1, kbiClose));
    ExpectClosedAndFlushed();
}

// The desktop's session manager ends the session: the tool agrees to the
// shutdown, and at Die it ends as it does for SIGTERM, what it keeps on disk.
TEST_F(CloseE2e, TheSessionManagersShutdownEndsTheToolAsTheDesktopsSignalDoes) {
    SessionManagerProcess manager;
    std::string why;
    ASSERT_TRUE(manager.Start(why)) << why;
    setenv("SESSION_MANAGER", manager.Address().c_str(), 1);
    ASSERT_TRUE(sdl->JoinSessionManager({"tarvel-bms"}));
    unsetenv("SESSION_MANAGER");
    ASSERT_NO_FATAL_FAILURE(StartWorking());
    ASSERT_TRUE(Await([&] { return sdl->InSessionManager(); }));
    manager.Send("save 1 any");
    ASSERT_TRUE(Await([&] { return manager.Heard("done "); }));
    EXPECT_TRUE(manager.Heard("done 1"));
    // Agreeing ends nothing: the manager has the last word.
    Run(kSettleMs);
    EXPECT_FALSE(Application->Terminated());
    manager.Send("die");
    ExpectClosedAndFlushed();
    EXPECT_TRUE(Await([&] { return manager.Heard("closed"); }));
}

// The program itself, started as people start it, on this display and the
// module's line: its frame's close button ends it with exit code 0, its
// logs on disk beside it.
TEST_F(CloseE2e, TheProgramExitsCleanlyByItsCloseButton) {
    // Where its close button is, measured on the same window here, which
    // then leaves the screen to it.
    StartTool();
    const TRect close = MainForm->TeForm1->GetCaptionButtonRect(kbiClose);
    ASSERT_FALSE(close.IsEmpty());
    MainForm->Hide();
    Run(kSettleMs);

    ASSERT_NO_FATAL_FAILURE(StartProgram(folder.Path() / "program"));
    const std::optional<TRect> window = ProgramWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(SaveScreen("e2e-program-before-close.png"));
    ASSERT_TRUE(ClickScreen(
        TPoint{window->left + close.left + close.Width() / 2, window->top + close.top + close.Height() / 2},
        1, false));
    const std::optional<int> status = ProgramEnd();
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFEXITED(*status)) << "it ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    const fs::path home = folder.Path() / "program";
    bool external = false;
    for (const auto& entry : fs::directory_iterator(home / "Info"))
        external = external || entry.path().filename().string().ends_with("外部信息.txt");
    EXPECT_TRUE(external) << "no external information log";
    std::ifstream ini(home / "ParaSeting.ini");
    std::ostringstream stored;
    stored << ini.rdbuf();
    EXPECT_NE(stored.str().find("TotalNum="), std::string::npos) << stored.str();
}

// Where no window manager runs, the program takes the keyboard, on a press
// on its window, from a program beside it that holds it itself; when the
// program ends (Exit by its keys, or a kill from the desktop) the keyboard
// goes back to the pointer, as it was before either took it, never to
// nobody: keys typed over the other program reach it.
TEST_F(CloseE2e, TheKeyboardTheProgramTookGoesBackToThePointerWhenItEnds) {
    constexpr TRect kOtherPlace{1024 - 220, 768 - 140, 1024 - 20, 768 - 20};
    const struct {
        const char* how;
        bool kill;  // else Exit's keys
    } endings[] = {{"Exit by Ctrl+Alt+X", false}, {"SIGTERM", true}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.how);
        ASSERT_TRUE(XKeyboardToNobody());
        ASSERT_NO_FATAL_FAILURE(StartProgram(folder.Path() / (ending.kill ? "killed" : "exited")));
        const std::optional<TRect> window = ProgramWindow();
        ASSERT_TRUE(window);
        std::string why;
        const std::unique_ptr<XOtherClient> other = XOtherClient::Start(kOtherPlace, why);
        ASSERT_TRUE(other) << why;
        ASSERT_TRUE(other->TakeKeyboard());
        ASSERT_EQ(XInputFocus(), other->Window()) << XInputFocusName();
        // On the program's status bar, clear of the other program.
        ASSERT_TRUE(ClickScreen(TPoint{window->left + 100, window->bottom - 10}, 1, false));
        ASSERT_TRUE(Await([&] {
            const unsigned long focus = XInputFocus();
            return focus != other->Window() && focus != 0 && focus != 1;
        })) << "the press on the program did not take the keyboard: "
            << XInputFocusName();
        if (ending.kill)
            ASSERT_EQ(kill(program_, SIGTERM), 0);
        else
            ASSERT_TRUE(XKeyStroke({"Control_L", "Alt_L", "x"}));
        const std::optional<int> status = ProgramEnd();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(XInputFocusName(), "PointerRoot");
        ASSERT_TRUE(XMovePointer(kOtherPlace.left + 40, kOtherPlace.top + 40));
        ASSERT_TRUE(XKeyStroke({"a"}));
        std::vector<std::string> got;
        EXPECT_TRUE(Await([&] {
            for (const std::string& k : other->TakeKeys()) got.push_back(k);
            return !got.empty();
        })) << "the key typed over the other program reached nobody";
        EXPECT_EQ(got, std::vector<std::string>{"a"});
    }
}

}  // namespace
}  // namespace tarvel
