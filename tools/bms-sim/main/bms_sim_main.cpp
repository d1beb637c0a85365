// bms-sim: simulated battery modules on a pseudo-terminal.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/Strings.h"
#include "tools/bms-sim/SimLink.h"

using namespace tarvel;
using namespace tarvel::sim;

namespace {

// Written only by OnSignal and polled by the wait loop at the end of main; `volatile sig_atomic_t`
// is the type a signal handler may set and the interrupted code may then read.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

// Printed whole by --help; Fail points every usage error back to it.
const char kHelp[] =
    "Usage: bms-sim [options]\n"
    "Simulated battery modules on a pseudo-terminal. Prints the device path to open\n"
    "and serves until interrupted.\n"
    "\n"
    "  --link PATH       also make a symlink at PATH to the device (replaced if it exists)\n"
    "  --address N       serve one module at address N (0..63; default 0)\n"
    "  --parallel LIST   serve a parallel system at addresses 1..64, e.g. 1-8 or 1,3,5-7\n"
    "  --baud N          pace replies at N baud in real wire time, each begun once its\n"
    "                    request is out whole at that pace (default 9600; 0 = at once)\n"
    "  --half-duplex     one pair of wires for both ways, as a bus: a request that\n"
    "                    comes while a reply goes out is lost, and the reply spoiled\n"
    "  --short-version   answer the version query with the short layout (10 data bytes)\n"
    "  --short-kb        keep the calibration block in the short layout (58 bytes)\n"
    "  --alarms N        history alarms each module keeps (default 5, five to a reply;\n"
    "                    0..65535): more make a download of several replies\n"
    "  --fault SPEC      misbehave, repeatable; SPEC is kind[:key=value,...]\n"
    "                    kinds: silent, late, bad-sum, other-address, split,\n"
    "                           pause (inside the reply, the line kept; each pause\n"
    "                             a reply takes stops it once more), noise,\n"
    "                           text (unprompted 0x94), auto (unprompted 0x80), drop,\n"
    "                           oversize, undersize (Length off by `by`; the frame is\n"
    "                             padded or cut to match that Length, its sum right),\n"
    "                           cut (only the first `at` bytes ever sent),\n"
    "                           wrong-code, duplicate, status,\n"
    "                           halt (a record download stops after `at` replies),\n"
    "                           gap (a record download pauses `ms` before each of\n"
    "                             its further replies, the line left quiet),\n"
    "                           flood (random noise before the reply; use --baud 0 for\n"
    "                             large floods: 64 KiB take over a minute at 9600)\n"
    "                           foreign (another module's reading, from addr, met at\n"
    "                             the request's write: the request lost, `by` bytes\n"
    "                             of the reading from `at` spoiled; by 1 by default;\n"
    "                             with ms, the request answered and the reading\n"
    "                             sent ms after that answer),\n"
    "                    keys:  cmd (request code it waits for; default any),\n"
    "                           module (request address it waits for; default any:\n"
    "                             one module of a parallel system misbehaves),\n"
    "                           times (replies it touches; 0 = all; default 1),\n"
    "                           ms (late: delay; split, pause, duplicate, gap: pause;\n"
    "                             foreign: after the answer),\n"
    "                           upto (with ms: the replies step from ms to upto),\n"
    "                           at (split: first part; pause: bytes before it;\n"
    "                             cut: bytes kept;\n"
    "                             halt: replies sent; 0 = half; foreign: the first\n"
    "                             byte spoiled),\n"
    "                           addr (other-address, foreign),\n"
    "                           by (oversize, undersize, foreign; 1),\n"
    "                           code (wrong-code; 0x9B), status (status; 7),\n"
    "                           text (text), bytes (noise, auto: hex digits;\n"
    "                             flood: a count, default 65536, sent 1024 at a time)\n"
    "                    e.g. --fault late:cmd=0x03,ms=600 --fault split:times=0,ms=150\n"
    "                         --fault status:cmd=0x06,status=7 --fault cut:at=20\n"
    "                         --fault oversize:cmd=3,by=2 --fault duplicate:ms=150\n"
    "                         --fault wrong-code:code=0x84 --fault flood:bytes=65536\n"
    "                         --parallel 1-8 --fault silent:module=3,times=0\n"
    "                         --fault pause:module=2,times=0,at=10,ms=950,upto=1100\n"
    "                         --fault pause:at=1,ms=250 --fault pause:at=60,ms=250\n"
    "                         --fault gap:cmd=0x19,ms=300\n"
    "  --quiet           do not print the requests received and the replies written\n"
    "  --help            show this text\n"
    "\n"
    "Telemetry (0x03) and the parameter read (0x15) are answered without a login;\n"
    "every other command wants a login (0x01) first and is refused with status 255.\n";

// Appends each comma-separated item of `list` to `out`, where an item is one address or a range
// `from-to`, and fails on any item it cannot read or any range outside 1..64. For example,
// "1,3,5-7" is read as "1", "3" and "5-7", which gives 1, 3, 5, 6, 7. Items are not merged, so
// "1,1-2" appends 1, 1, 2.
bool ParseAddresses(const std::string& list, std::vector<uint8_t>& out) {
    size_t start = 0;
    // The test uses `<=` so that the item after the last comma, or the whole list when there is no
    // comma, is still read. After that item, `start` becomes size()+1 and the loop ends.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(start, end - start);
        const size_t dash = item.find('-');
        int32_t from = 0, to = 0;
        // With no dash, substr(0, npos) is the whole item, so a single address sets `from` and
        // then, through the next line, `to` as well.
        if (!TryStrToInt(item.substr(0, dash), from)) return false;
        to = from;
        if (dash != std::string::npos && !TryStrToInt(item.substr(dash + 1), to)) return false;
        // A reversed range such as "8-1" fails here instead of quietly adding nothing. Every
        // address that passes lies in 1..64, so the cast below cannot wrap.
        if (from < 1 || to > 64 || from > to) return false;
        for (int32_t a = from; a <= to; ++a) out.push_back(static_cast<uint8_t>(a));
        start = end + 1;
    }
    // Fails on an empty result, so a caller that passes an empty vector never gets an empty
    // address list back.
    return !out.empty();
}

// One traced frame: its direction, then its bytes in hex.
void PrintFrame(const char* direction, const Bytes& frame) {
    std::string text;
    // Each byte becomes two hex digits and a space, so the trace is the frame's bytes in order,
    // one line per frame.
    for (uint8_t b : frame) text += IntToHex(b, 2) + " ";
    std::printf("%s %s\n", direction, text.c_str());
    // Flushed on every frame so traces show at once even when stdout is a pipe or a file and not a
    // terminal.
    std::fflush(stdout);
}

// Every usage error exits with status 2, with the message and the help hint both on stderr.
int Fail(const std::string& message) {
    std::fprintf(stderr, "bms-sim: %s\n%s", message.c_str(), "Try 'bms-sim --help'.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    SimConfig config;
    // SimConfig's own default for baud is 0 (at once), so paced replies are the default only for
    // this program; `--baud 0` brings back unpaced output.
    config.baud = 9600;
    std::string linkPath;
    bool quiet = false;
    // Left empty unless --alarms is given, so each module keeps its own alarm count. Only an
    // explicit count is written into the modules further down.
    std::optional<uint16_t> alarms;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as this option's value by advancing `i`, so the loop skips it.
        // It returns null when the option is last, and each caller turns that into Fail.
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--half-duplex") {
            config.halfDuplex = true;
        } else if (arg == "--short-version") {
            config.shortVersion = true;
        } else if (arg == "--short-kb") {
            config.shortKb = true;
        } else if (arg == "--alarms") {
            const char* v = value();
            int32_t n = 0;
            if (!v || !TryStrToInt(v, n) || n < 0 || n > 65535)
                return Fail("--alarms needs a count 0..65535");
            alarms = static_cast<uint16_t>(n);
        } else if (arg == "--link") {
            const char* v = value();
            if (!v) return Fail("--link needs a path");
            linkPath = v;
        } else if (arg == "--address") {
            const char* v = value();
            int32_t a = 0;
            // Each assignment replaces the whole address list, so among several --address and
            // --parallel options the last one wins.
            if (!v || !TryStrToInt(v, a) || a < 0 || a > 63) return Fail("--address needs a number 0..63");
            config.addresses = {static_cast<uint8_t>(a)};
        } else if (arg == "--parallel") {
            const char* v = value();
            std::vector<uint8_t> addresses;
            if (!v || !ParseAddresses(v, addresses))
                return Fail("--parallel needs addresses 1..64 like 1-8 or 1,3");
            config.addresses = addresses;
        } else if (arg == "--baud") {
            const char* v = value();
            int32_t b = 0;
            // The rate is checked as a signed number first, so a negative value fails before the
            // cast to uint32_t.
            if (!v || !TryStrToInt(v, b) || b < 0 || b > 4'000'000)
                return Fail("--baud needs a rate 0..4000000");
            config.baud = static_cast<uint32_t>(b);
        } else if (arg == "--fault") {
            const char* v = value();
            if (!v) return Fail("--fault needs a spec");
            std::string error;
            // Faults append in command-line order, so repeating --fault stacks them instead of
            // replacing earlier ones.
            const auto fault = ParseFault(v, error);
            if (!fault) return Fail("--fault " + std::string(v) + ": " + error);
            config.faults.push_back(*fault);
        } else {
            return Fail("unknown option " + arg);
        }
    }

    // The trace callbacks and the alarm counts are set after construction and before Start below.
    SimLink link(config);
    if (!quiet) {
        link.onRequest = [](const Bytes& request) { PrintFrame("<-", request); };
        link.onReply = [](const Bytes& written) { PrintFrame("->", written); };
        // A request lost on a half-duplex line never reaches a module.
        if (config.halfDuplex)
            link.onLine = [](const LineEvent& e) {
                // Only requests that met a reply are printed, marked "<x" beside the "<-" and "->"
                // traces. Lost requests never reach onRequest, so without this they would not show
                // at all.
                if (!e.reply && e.met) PrintFrame("<x", e.bytes);
            };
    }
    // Writes the same count into every served address; with --parallel 1-8 and --alarms 12, all
    // eight modules hold 12 alarms.
    if (alarms)
        for (uint8_t a : config.addresses)
            link.Sim().UpdateModule(a, [&](ModuleState& m) { m.records.alarms = *alarms; });
    if (!link.Start(linkPath)) return Fail(link.Error());
    std::string modules;
    // Builds the banner's list with commas between addresses, so addresses 1, 2, 3 print as
    // "1,2,3".
    for (uint8_t a : config.addresses) modules += (modules.empty() ? "" : ",") + UIntToStr(a);
    // The device path is the first line printed, alone on its line, before the link and serving
    // lines.
    std::printf("%s\n", link.DevicePath().c_str());
    if (!linkPath.empty()) std::printf("link %s -> %s\n", linkPath.c_str(), link.DevicePath().c_str());
    std::printf("serving module address %s at %u baud%s\n", modules.c_str(), config.baud,
                config.halfDuplex ? ", half duplex" : "");
    std::fflush(stdout);

    // The handlers are installed only after the banner, so an interrupt before this point ends the
    // process the default way, without Stop.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gStop && !link.LineDropped()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Both ways out of the loop, a signal or a dropped line, stop the link and exit with status 0.
    link.Stop();
    return 0;
}
