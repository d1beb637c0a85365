// The bms-sim program as people and scripts/run start it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "link/DeviceFrame.h"
#include "link/SerialComm.h"
#include "tests/link/GuiQueueFixture.h"
#include "tools/bms-sim/Faults.h"

namespace tarvel {
namespace {

using namespace std::chrono_literals;

// The simulator binary as the build puts it under the binary directory.
const std::string kProgram = std::string(TARVEL_BINARY_DIR) + "/tools/bms-sim/bms-sim";

// The shell merges stderr into stdout, so error messages come back in the returned text. status
// holds pclose's wait status, or -1 if popen failed.
std::string RunProgram(const std::string& arguments, int& status) {
    FILE* pipe = ::popen((kProgram + " " + arguments + " 2>&1").c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    status = pipe ? ::pclose(pipe) : -1;
    return out;
}

TEST(BmsSimProgram, HelpDocumentsItsOptions) {
    int status = 0;
    const std::string help = RunProgram("--help", status);
    EXPECT_EQ(status, 0);
    for (const char* option : {"--link", "--address", "--parallel", "--baud", "--half-duplex", "--fault",
                               "--short-version", "--short-kb", "--alarms"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // Every fault kind is named, and shown by example.
    const std::string kinds = sim::FaultKindNames();
    // Splits the ", "-separated list. On the last kind, find gives npos and min clamps it to size,
    // so at becomes size + 2 and the loop ends. For "silent, late": "silent" ends at 6, at goes to
    // 8, then "late" runs to 12.
    for (size_t at = 0; at < kinds.size();) {
        const size_t end = std::min(kinds.find(", ", at), kinds.size());
        const std::string kind = kinds.substr(at, end - at);
        // The leading space makes the kind count only where it starts a word.
        EXPECT_NE(help.find(" " + kind), std::string::npos) << kind;
        at = end + 2;
    }
    for (const char* example : {"--fault status:", "--fault cut:", "--fault oversize:", "--fault flood:"})
        EXPECT_NE(help.find(example), std::string::npos) << example;
    // Out-of-range option values must print their message and exit non-zero.
    EXPECT_NE(RunProgram("--address 64", status).find("--address needs a number 0..63"), std::string::npos);
    EXPECT_NE(status, 0);
    EXPECT_NE(RunProgram("--alarms 65536", status).find("--alarms needs a count 0..65535"),
              std::string::npos);
    EXPECT_NE(status, 0);
    EXPECT_NE(RunProgram("--fault boom", status).find("unknown fault 'boom'"), std::string::npos);
}

// Starts the real program on a temporary symlink, reads a reply through TComm, then stops it with
// SIGTERM.
TEST(BmsSimProgram, ServesOnItsLink) {
    const std::string linkPath =
        (std::filesystem::temp_directory_path() / ("bms-sim-prog-" + std::to_string(::getpid()) + ".tty"))
            .string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reaches _exit(127) only when execl fails.
    if (child == 0) {
        ::execl(kProgram.c_str(), kProgram.c_str(), "--link", linkPath.c_str(), "--baud", "0", "--quiet",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The simulator makes its link once it runs: fifteen seconds on a loaded machine at most.
    for (int i = 0; i < 750 && !std::filesystem::exists(linkPath); ++i) std::this_thread::sleep_for(20ms);

    testing::GuiQueue gui;
    TComm comm(gui.Poster());
    comm.SetCommName(linkPath);
    std::vector<uint8_t> received;
    comm.OnReceiveData = [&](TComm&, const uint8_t* b, uint16_t n, uint32_t) {
        received.insert(received.end(), b, b + n);
    };
    comm.StartComm();
    const std::vector<uint8_t> query = BuildRequest(0, 0x03);
    comm.WriteCommData(query.data(), 8);
    // 105 bytes is the size of the telemetry reply that the other simulator tests check.
    EXPECT_TRUE(gui.RunUntil([&] { return received.size() >= 105; }, 3000ms));
    comm.StopComm();

    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A death by the signal leaves WIFEXITED false, so this needs the program to catch SIGTERM and
    // exit with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // symlink_status looks at the link itself, so a dangling link left behind still fails this
    // check.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(linkPath)));
}

}  // namespace
}  // namespace tarvel
