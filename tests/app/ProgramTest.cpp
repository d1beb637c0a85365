// The tool's program as people start it, where no window can be opened.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace tarvel {
namespace {

const std::string kProgram = std::string(TARVEL_BINARY_DIR) + "/app/tarvel-bms";

struct ProgramEnd {
    std::string err;  // its standard error
    int exitCode = -1;
    bool signalled = false;
};

// Runs the program with `environment` (env's own arguments) and no
// Wayland; what it wrote on standard error and how it ended. A program still
// running after `deadlineSeconds` is ended by a signal.
ProgramEnd RunProgram(const std::string& environment, const std::string& arguments,
                      int deadlineSeconds = 20) {
    // The system's message bus library, loaded as the display is tried,
    // keeps a buffer to the end; a sanitized program's leak check is told so
    // and counts everything else.
    const std::string suppressions =
        std::string(TARVEL_BINARY_DIR) + "/tests/app/program-" + std::to_string(::getpid()) + ".lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    const std::string command = "timeout -s KILL " + std::to_string(deadlineSeconds) +
                                " env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u BMS_HEADLESS " + environment +
                                " LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions + " " +
                                kProgram + " " + arguments + " 2>&1 >/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ProgramEnd ended;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) ended.err += buffer;
    const int status = pipe ? ::pclose(pipe) : -1;
    std::remove(suppressions.c_str());
    // timeout tells a program it ended by 128 + the signal.
    ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ended.signalled = ended.exitCode == -1 || ended.exitCode > 128;
    return ended;
}

bool ConnectsTo(int family, const sockaddr* address, socklen_t size) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, address, size) == 0;
    ::close(fd);
    return connected;
}

// An X display number no server answers on, by any of the ways a client
// tries: the socket file, the abstract socket, TCP on the local host.
int UnservedXDisplay() {
    for (int n = 4000; n < 4100; ++n) {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
        sockaddr_un file{};
        file.sun_family = AF_UNIX;
        std::snprintf(file.sun_path, sizeof file.sun_path, "%s", path.c_str());
        sockaddr_un abstract{};
        abstract.sun_family = AF_UNIX;
        std::snprintf(abstract.sun_path + 1, sizeof abstract.sun_path - 1, "%s", path.c_str());
        const auto abstractSize = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        sockaddr_in tcp{};
        tcp.sin_family = AF_INET;
        tcp.sin_port = htons(static_cast<uint16_t>(6000 + n));
        tcp.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (!ConnectsTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&file), sizeof file) &&
            !ConnectsTo(AF_UNIX, reinterpret_cast<const sockaddr*>(&abstract), abstractSize) &&
            !ConnectsTo(AF_INET, reinterpret_cast<const sockaddr*>(&tcp), sizeof tcp))
            return n;
    }
    return -1;
}

// As X clients do: one line naming the display, a status other than 0, and
// an end within a few seconds, not a tool left running unseen.
TEST(TarvelProgram, WithoutADisplayItNamesItInOneLineAndEndsNonZeroAtOnce) {
    const int unserved = UnservedXDisplay();
    ASSERT_GE(unserved, 0) << "every display tried is served";
    const std::string bad = ":" + std::to_string(unserved);
    const struct {
        const char* what;
        std::string environment, arguments, line;
    } cases[] = {
        {"DISPLAY unset", "-u DISPLAY", "",
         "tarvel-bms: cannot open display \"\" (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"},
        {"DISPLAY unset, a port", "-u DISPLAY", "--port /dev/ttyUSB0",
         "tarvel-bms: cannot open display \"\" (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"},
        {"DISPLAY nobody serves", "DISPLAY=" + bad, "", "tarvel-bms: cannot open display \"" + bad + "\"\n"},
        {"DISPLAY nobody serves, a port", "DISPLAY=" + bad, "--port /dev/ttyUSB0",
         "tarvel-bms: cannot open display \"" + bad + "\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramEnd ended = RunProgram(c.environment, c.arguments, 10);
        EXPECT_FALSE(ended.signalled) << "still running after 10 s, or ended by a signal";
        EXPECT_EQ(ended.exitCode, 1);
        EXPECT_EQ(ended.err, c.line);
    }
}

TEST(TarvelProgram, AnUnknownArgumentGetsTheUsage) {
    for (const char* arguments : {"--bogus", "--port"}) {
        SCOPED_TRACE(arguments);
        const ProgramEnd ended = RunProgram("-u DISPLAY", arguments);
        EXPECT_EQ(ended.exitCode, 2);
        EXPECT_EQ(ended.err, "usage: tarvel-bms [--port PATH]\n");
    }
}

}  // namespace
}  // namespace tarvel
