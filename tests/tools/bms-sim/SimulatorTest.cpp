/*
 * Drives the Simulator directly, with no serial line. OnBytes takes request bytes and a time and
 * returns Plans: lists of Transmissions, each with bytes, a pause before it and stops inside it,
 * plus flags such as dropLine and metRequest. Ask joins all sends into one byte string.
 * AsTheToolSees feeds each send to a ReplyScanner and judges every frame with ValidateReply, as
 * the tool would. Faults are added with AddFault, often parsed from text by ParseFault, and are
 * used up after their count; Module reads a module's state and UpdateModule changes it.
 */
#include "tools/bms-sim/Simulator.h"

#include <gtest/gtest.h>

#include "link/CommandTable.h"
#include "link/DeviceFrame.h"
#include "link/ReplyScanner.h"
#include "link/ReplyValidator.h"
#include "tools/bms-sim/ModuleCommands.h"

namespace tarvel::sim {
namespace {

// Sends one request to the simulator; the bytes it would write back, joined.
Bytes Ask(Simulator& sim, const Bytes& request, uint32_t now = 0) {
    Bytes out;
    // Pauses, stops and plan flags are dropped here, so tests about timing call OnBytes
    // themselves.
    for (const Plan& plan : sim.OnBytes(request, now))
        for (const Transmission& t : plan.sends) out.insert(out.end(), t.bytes.begin(), t.bytes.end());
    return out;
}

Bytes Request(uint8_t address, uint8_t code, const Bytes& data = {}) {
    return BuildFrame(address, code, data);
}

// An ASSERT inside a void helper returns only from the helper; the calling test goes on.
void Login(Simulator& sim, uint8_t address) { ASSERT_FALSE(Ask(sim, Request(address, CmdLogin)).empty()); }

SimConfig At(std::initializer_list<uint8_t> addresses) {
    SimConfig config;
    config.addresses = addresses;
    return config;
}

Fault Make(FaultKind kind, const std::function<void(Fault&)>& set = {}) {
    Fault fault;
    fault.kind = kind;
    if (set) set(fault);
    return fault;
}

// A fresh ReplyLayouts on every call, so anything ValidateReply records in it does not carry from
// one check to the next. The calibration test shows kbLayout being set there.
uint8_t Verdict(const Bytes& reply, int address, bool loggedIn = true) {
    ReplyLayouts layouts;
    return ValidateReply(reply, ReplyContext{address, loggedIn}, layouts);
}

// Walks every Framed command row and each of its non-zero request Lengths, and expects a reply the
// validator accepts, or refuses as the row's rule says.
TEST(Simulator, AnswersEveryCommandWithAReplyTheToolAccepts) {
    size_t count = 0;
    const CommandRow* rows = CommandRows(count);
    for (size_t i = 0; i < count; ++i) {
        const CommandRow& row = rows[i];
        if (row.requestForm != RequestForm::Framed) continue;
        for (uint16_t length : row.requestLengths) {
            if (length == 0) continue;
            SCOPED_TRACE(testing::Message()
                         << "code 0x" << std::hex << int(row.code) << std::dec << " L " << length);
            SimConfig config;
            // Only WriteKb at Length 62 needs the short calibration block: 62 - 4 = 58 data bytes,
            // the short block size used below.
            config.shortKb = row.code == CmdWriteKb && length == 62;
            Simulator sim(config);
            Login(sim, 0);
            // A request carries Length - 4 data bytes. At Length 24 that is 20 bytes, which the
            // module's serial then replaces, making it the query by serial number.
            Bytes data(length - 4, 0);
            if (row.code == CmdQuerySbs && length == 24) {
                const ModuleState m = sim.Module(0);
                data.assign(m.serial.begin(), m.serial.end());
            }
            const Bytes reply = Ask(sim, Request(0, row.code, data));
            ASSERT_GE(reply.size(), 9u);
            // A reply's code is the request code with the high bit set, except the query by serial
            // number, which is answered with 0x92.
            const uint8_t expectedCode = row.code == CmdQuerySbs && length == 24 ? 0x92 : row.code | 0x80;
            EXPECT_EQ(reply[4], expectedCode);
            // Rows marked Refused must come back with ReplyCmdIdError, not an error of length or
            // status.
            const uint8_t want = row.replyRule == ReplyRule::Refused ? ReplyCmdIdError : ReplyOk;
            EXPECT_EQ(Verdict(reply, 0), want);
        }
    }
}

// A short frame gets a 9-byte reply with code 0x96 and is logged exactly as it came.
TEST(Simulator, ShortFrameIsAnsweredAndLogged) {
    Simulator sim(At({3}));
    const Bytes reply = Ask(sim, BuildShortFrame(3));
    ASSERT_EQ(reply.size(), 9u);
    EXPECT_EQ(reply[4], 0x96);
    EXPECT_EQ(sim.Requests(), std::vector<Bytes>{BuildShortFrame(3)});
}

// Offsets are into the data after the 8-byte head. The 16 cell values start at 8, BATT equals
// their sum, and PACK is that sum plus 15 here.
TEST(Simulator, TelemetryRecordLayout) {
    Simulator sim(SimConfig{});
    const Bytes reply = Ask(sim, Request(0, CmdQuerySbs));
    ASSERT_EQ(reply.size(), 105u);
    const ByteSpan d = ByteSpan(reply).subspan(8);
    int32_t cells = 0;
    for (int k = 0; k < 16; ++k) {
        const uint16_t v = ReadU16(d, 8 + 2 * k);
        EXPECT_GE(v, 3290);
        EXPECT_LE(v, 3310);
        cells += v;
    }
    EXPECT_EQ(ReadI32(d, 4), cells);       // BATT
    EXPECT_EQ(ReadI32(d, 0), cells + 15);  // PACK
    EXPECT_LT(ReadI32(d, 40), 0);          // discharging
    EXPECT_EQ(ReadI16(d, 44), 24);         // T1
    EXPECT_EQ(ReadU16(d, 80), 2);          // BattState
    EXPECT_EQ(ReadU16(d, 82), 80);         // SOC
    EXPECT_EQ(ReadU32(d, 84), 98u);        // SOCHealth
    // The readings drift slowly between queries.
    const Bytes next = Ask(sim, Request(0, CmdQuerySbs));
    // Reply bytes 16 to 48 are data bytes 8 to 40, which is 16 cells of 2 bytes each.
    EXPECT_NE(Bytes(reply.begin() + 16, reply.begin() + 48), Bytes(next.begin() + 16, next.begin() + 48));
}

TEST(Simulator, VersionLayouts) {
    Simulator sim(SimConfig{});
    Login(sim, 0);
    const Bytes reply = Ask(sim, Request(0, CmdGetVer));
    // 89 bytes: the 8-byte head, 80 bytes of data and the sum.
    ASSERT_EQ(reply.size(), 89u);
    const ByteSpan d = ByteSpan(reply).subspan(8);
    EXPECT_EQ(ReadU16(d, 6), 2024);
    EXPECT_EQ(d[8], 5);
    EXPECT_EQ(d[9], 9);
    // Both texts are read up to their zero terminator, at offsets 10 and 40.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data() + 10)), "BMS-HW-V2.1,48V100AH");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data() + 40)), "16S LFP, balance, heater");

    SimConfig shortConfig;
    shortConfig.shortVersion = true;
    Simulator shortSim(shortConfig);
    Login(shortSim, 0);
    // The short version reply is 19 bytes, so 10 bytes of data.
    EXPECT_EQ(Ask(shortSim, Request(0, CmdGetVer)).size(), 19u);
}

TEST(Simulator, LoginIsNeededExceptForTelemetryAndParameters) {
    Simulator sim(SimConfig{});
    // Without a login, the telemetry query and the parameter read still pass, checked with
    // loggedIn false.
    EXPECT_EQ(Verdict(Ask(sim, Request(0, CmdQuerySbs)), 0, false), ReplyOk);
    EXPECT_EQ(Verdict(Ask(sim, Request(0, CmdReadBms)), 0, false), ReplyOk);
    const Bytes refused = Ask(sim, Request(0, CmdGetVer));
    ASSERT_EQ(refused.size(), 9u);
    // A refusal is a 9-byte reply with kStatusRefused in its status byte, 7. The validator calls
    // it ReplyOtherError even while logged in.
    EXPECT_EQ(refused[7], kStatusRefused);
    EXPECT_EQ(Verdict(refused, 0), ReplyOtherError);
    Login(sim, 0);
    EXPECT_EQ(Verdict(Ask(sim, Request(0, CmdGetVer)), 0), ReplyOk);
    // After a logout the session is gone and the same command is refused again.
    Ask(sim, Request(0, CmdLogout));
    EXPECT_EQ(Ask(sim, Request(0, CmdGetVer))[7], kStatusRefused);
    // A request of a wrong Length is refused too.
    Login(sim, 0);
    // WriteBms takes 140 data bytes, so 10 bytes are refused even after a login.
    EXPECT_EQ(Ask(sim, Request(0, CmdWriteBms, Bytes(10, 0)))[7], kStatusRefused);
}

TEST(Simulator, WritesAreReadBack) {
    Simulator sim(At({4}));
    Login(sim, 4);
    // dataOf strips the 8-byte head and the trailing sum.
    const auto dataOf = [&](uint8_t code) {
        const Bytes reply = Ask(sim, Request(4, code));
        EXPECT_EQ(Verdict(reply, 4), ReplyOk) << int(code);
        return Bytes(reply.begin() + 8, reply.end() - 1);
    };
    const auto write = [&](uint8_t code, const Bytes& data) {
        EXPECT_EQ(Verdict(Ask(sim, Request(4, code, data)), 4), ReplyOk) << int(code);
    };

    Bytes params(140);
    for (size_t i = 0; i < params.size(); ++i) params[i] = static_cast<uint8_t>(i + 1);
    write(CmdWriteBms, params);
    EXPECT_EQ(dataOf(CmdReadBms), params);

    Bytes kb(66, 0x21);
    write(CmdWriteKb, kb);
    EXPECT_EQ(dataOf(CmdReadKb), kb);

    Bytes serial(20, 0);
    std::copy_n("SN-0042", 7, serial.begin());
    write(CmdWriteSerialNum, serial);
    EXPECT_EQ(dataOf(CmdReadSerialNum), serial);

    Bytes capacity;
    AppendLe32(capacity, 150000);
    write(CmdSetCap, capacity);
    EXPECT_EQ(dataOf(CmdGetCap), capacity);

    const Bytes clock{0xEA, 0x07, 12, 4, 10, 14, 30, 5};
    write(CmdSetSysDate, clock);
    EXPECT_EQ(dataOf(CmdGetSysDate), clock);

    Bytes history;
    for (uint32_t v : {1000u, 20u, 7u, 255u}) AppendLe32(history, v);
    write(CmdSetHistory, history);
    EXPECT_EQ(dataOf(CmdGetHistory), history);

    // The life block is not read back as a whole. Its first u16 shows up as SOC at telemetry
    // offset 82, and its three u32 values at 84, 88 and 92.
    Bytes life;
    AppendLe16(life, 55);
    AppendLe16(life, 0);
    for (uint32_t v : {90u, 300u, 4000u}) AppendLe32(life, v);
    write(CmdSetLife, life);
    const Bytes telemetry = dataOf(CmdQuerySbs);
    EXPECT_EQ(ReadU16(telemetry, 82), 55);
    EXPECT_EQ(ReadU32(telemetry, 84), 90u);
    EXPECT_EQ(ReadU32(telemetry, 88), 300u);
    EXPECT_EQ(ReadU32(telemetry, 92), 4000u);

    write(CmdSetWorkMode, Bytes{0x01});
    EXPECT_EQ(dataOf(CmdGetWorkMode), Bytes{0x01});
    // The limit current answers as its code (16 for 10 A); the 5 A and 10 A
    // limit values are a setting of their own.
    EXPECT_EQ(dataOf(CmdGetLimitCurrent), Bytes{16});
    // The limit code and the limit value are separate. SetLimit5A and SetLimit10A carry no data
    // and change only limitValue.
    write(CmdSetLimitCurrent, Bytes{7});
    write(CmdSetLimit5A, {});
    EXPECT_EQ(dataOf(CmdGetLimitCurrent), Bytes{7});
    EXPECT_EQ(sim.Module(4).limitValue, 5);
    write(CmdSetLimit10A, {});
    EXPECT_EQ(sim.Module(4).limitValue, 10);
}

// Runs once for each calibration block size: 58 bytes short and 66 full, so replies of 67 and 75
// bytes.
TEST(Simulator, CalibrationBlockKeepsItsModulesLayout) {
    for (const bool shortKb : {false, true}) {
        SCOPED_TRACE(shortKb ? "short" : "full");
        SimConfig config;
        config.shortKb = shortKb;
        Simulator sim(config);
        Login(sim, 0);
        const size_t size = shortKb ? 58 : 66;
        const Bytes reply = Ask(sim, Request(0, CmdReadKb));
        ASSERT_EQ(reply.size(), size + 9);
        ReplyLayouts layouts;
        EXPECT_EQ(ValidateReply(reply, ReplyContext{0, true}, layouts), ReplyOk);
        // ValidateReply records in the layouts which block it saw: 0 for the short one, 1 for the
        // full one.
        EXPECT_EQ(layouts.kbLayout, shortKb ? 0 : 1);
        const ByteSpan block = ByteSpan(reply).subspan(8, size);
        EXPECT_EQ(ReadU16(block, 34), 10000);        // charge K
        EXPECT_EQ(ReadI16(block, 36), 0);            // charge B
        // The last two bytes of the block, at size - 2, in either layout.
        EXPECT_EQ(ReadU16(block, size - 2), 10000);  // temperature K 8

        // A block of the other layout is refused and changes nothing.
        const Bytes before = sim.Module(0).kb;
        // A block of the other size is refused with a status and leaves kb as it was. A block of
        // the module's own size gets status 0 and is stored.
        const Bytes other(shortKb ? 66 : 58, 0x21);
        EXPECT_EQ(Ask(sim, Request(0, CmdWriteKb, other))[7], kStatusRefused);
        EXPECT_EQ(sim.Module(0).kb, before);
        const Bytes own(size, 0x22);
        EXPECT_EQ(Ask(sim, Request(0, CmdWriteKb, own))[7], 0);
        EXPECT_EQ(sim.Module(0).kb, own);
    }
}

// With steady set, values written by UpdateModule come back unchanged from every query. Offset 8 +
// 2 * 15 = 38 is the sixteenth cell.
TEST(Simulator, SteadyReadingsStayAsSet) {
    Simulator sim(SimConfig{});
    sim.UpdateModule(0, [](ModuleState& m) {
        m.steady = true;
        m.telemetry.current = 20000;
        m.telemetry.pack = 53000;
        m.telemetry.cells.fill(3312);
    });
    for (int i = 0; i < 3; ++i) {
        const Bytes reply = Ask(sim, Request(0, CmdQuerySbs));
        const ByteSpan d = ByteSpan(reply).subspan(8);
        EXPECT_EQ(ReadI32(d, 40), 20000);
        EXPECT_EQ(ReadI32(d, 0), 53000);
        EXPECT_EQ(ReadU16(d, 8 + 2 * 15), 3312);
    }
}

TEST(Simulator, ParallelModulesAnswerTheirOwnAddress) {
    Simulator sim(At({1, 2, 3}));
    const Bytes reply = Ask(sim, Request(2, CmdQuerySbs));
    ASSERT_EQ(reply.size(), 105u);
    EXPECT_EQ(reply[0], 2);
    // Only listed addresses answer. Neither 5 nor 0 is in the list, so both get no reply at all.
    EXPECT_TRUE(Ask(sim, Request(5, CmdQuerySbs)).empty());
    EXPECT_TRUE(Ask(sim, Request(0, CmdQuerySbs)).empty());
    // The query by serial number reaches the module that carries it.
    const ModuleState third = sim.Module(3);
    // Sent to address 1 but carrying module 3's serial, so module 3 answers. The 125-byte reply is
    // the 104 bytes of telemetry without its sum, then the serial up to the sum.
    const Bytes bySerial = Ask(sim, Request(1, CmdQuerySbs, Bytes(third.serial.begin(), third.serial.end())));
    ASSERT_EQ(bySerial.size(), 125u);
    EXPECT_EQ(bySerial[0], 3);
    EXPECT_EQ(bySerial[4], 0x92);
    EXPECT_EQ(Bytes(bySerial.begin() + 104, bySerial.end() - 1),
              Bytes(third.serial.begin(), third.serial.end()));
    // Every request is logged, the unanswered ones included: four here.
    EXPECT_EQ(sim.Requests().size(), 4u);
}

TEST(Simulator, AModuleIgnoringACodeNeitherAnswersNorActsOnIt) {
    Simulator sim(At({1, 2, 3}));
    // Module 2 ignores WriteBms: it neither answers it nor stores the block. Modules 1 and 3
    // answer with status 0 and no data and keep the block.
    sim.UpdateModule(2, [](ModuleState& m) { m.ignored = {CmdWriteBms}; });
    for (uint8_t address : {1, 2, 3}) Login(sim, address);
    const Bytes block(140, 0x11);
    for (uint8_t address : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "module " << int(address));
        const Bytes reply = Ask(sim, Request(address, CmdWriteBms, block));
        if (address == 2) {
            EXPECT_TRUE(reply.empty());
            EXPECT_NE(sim.Module(address).protection, block);
        } else {
            EXPECT_EQ(reply, MakeReply(address, 0x89, 0, {}));
            EXPECT_EQ(sim.Module(address).protection, block);
        }
    }
    // Its other commands are answered as ever, and every request is logged.
    EXPECT_EQ(Ask(sim, Request(2, CmdReadBms)).size(), 149u);
    // Seven requests: three logins, three writes and the read.
    EXPECT_EQ(sim.Requests().size(), 7u);
}

TEST(Simulator, RequestsSplitOrWithNoiseAreStillFound) {
    Simulator sim(SimConfig{});
    const Bytes request = Request(0, CmdQuerySbs);
    // Two noise bytes, then the first three request bytes. On their own they give no reply.
    EXPECT_TRUE(Ask(sim, Bytes{0x13, 0x11, request[0], request[1], request[2]}).empty());
    // The rest comes in a later call at time 50 and completes the request. Only the two noise
    // bytes are counted as dropped.
    const Bytes reply = Ask(sim, Bytes(request.begin() + 3, request.end()), 50);
    EXPECT_EQ(reply.size(), 105u);
    EXPECT_EQ(sim.Requests(), std::vector<Bytes>{request});
    EXPECT_EQ(sim.DroppedBytes(), 2u);
}

TEST(Simulator, ScriptedFaultsShapeTheReply) {
    const Bytes request = Request(0, CmdQuerySbs);
    Simulator plain(SimConfig{});
    const Bytes normal = Ask(plain, request);

    // Each fault is tried on a fresh simulator. A second request must bring one normal plan, which
    // shows the fault was used once.
    const auto plansFor = [&](Fault fault) {
        Simulator sim(SimConfig{});
        sim.AddFault(std::move(fault));
        auto plans = sim.OnBytes(request, 0);
        auto again = sim.OnBytes(request, 0);  // the fault is used up
        EXPECT_EQ(again.size(), 1u);
        return plans;
    };

    // Silent gives no plan at all, not a plan with no sends.
    EXPECT_TRUE(plansFor(Make(FaultKind::Silent)).empty());

    auto late = plansFor(Make(FaultKind::Late, [](Fault& f) { f.ms = 500; }));
    ASSERT_EQ(late.size(), 1u);
    // Late puts its delay on the reply's first send.
    EXPECT_EQ(late[0].sends[0].pauseMs, 500u);

    auto badSum = plansFor(Make(FaultKind::WrongChecksum));
    EXPECT_EQ(Verdict(badSum[0].sends[0].bytes, 0, true), ReplyChecksumError);

    auto other = plansFor(Make(FaultKind::OtherAddress, [](Fault& f) { f.address = 9; }));
    EXPECT_EQ(Verdict(other[0].sends[0].bytes, 0, true), ReplyAddressError);

    auto split = plansFor(Make(FaultKind::Split, [](Fault& f) {
        f.ms = 150;
        f.at = 30;
    }));
    // Split at 30 makes two sends: 30 bytes, then the rest after a 150 ms pause. Together they are
    // still the 105 bytes of the normal reply.
    ASSERT_EQ(split[0].sends.size(), 2u);
    EXPECT_EQ(split[0].sends[0].bytes.size(), 30u);
    EXPECT_EQ(split[0].sends[1].pauseMs, 150u);
    Bytes joined = split[0].sends[0].bytes;
    joined.insert(joined.end(), split[0].sends[1].bytes.begin(), split[0].sends[1].bytes.end());
    EXPECT_EQ(joined.size(), normal.size());

    auto noise = plansFor(Make(FaultKind::NoiseBefore, [](Fault& f) { f.bytes = {0x55, 0xAA, 0x00}; }));
    // The noise goes into the same send, just ahead of the reply: 105 + 3 bytes.
    EXPECT_EQ(noise[0].sends[0].bytes.size(), normal.size() + 3);

    auto text = plansFor(Make(FaultKind::DeviceText, [](Fault& f) { f.text = "hello"; }));
    ASSERT_EQ(text[0].sends.size(), 2u);
    EXPECT_EQ(text[0].sends[0].bytes, Simulator::DeviceTextFrame(0, "hello"));
    // The text frame comes first and passes the check at any address, here 7, even with no login.
    EXPECT_EQ(Verdict(text[0].sends[0].bytes, 7, false), ReplyOk);

    auto autoSend = plansFor(Make(FaultKind::AutoSend, [](Fault& f) { f.bytes = {1, 2, 3}; }));
    // The unprompted frame carries code 0x80.
    EXPECT_EQ(autoSend[0].sends[0].bytes[4], 0x80);

    auto drop = plansFor(Make(FaultKind::DropOff));
    ASSERT_EQ(drop.size(), 1u);
    // A drop is a plan that only sets dropLine and sends nothing.
    EXPECT_TRUE(drop[0].dropLine);
    EXPECT_TRUE(drop[0].sends.empty());
}

TEST(Simulator, FaultsWaitForTheirCommandAndCount) {
    Simulator sim(SimConfig{});
    Login(sim, 0);
    // The fault waits for its own command: the telemetry query is answered. It then silences two
    // ReadBms requests, and the third is answered.
    sim.AddFault(Make(FaultKind::Silent, [](Fault& f) {
        f.command = CmdReadBms;
        f.times = 2;
    }));
    EXPECT_FALSE(Ask(sim, Request(0, CmdQuerySbs)).empty());
    EXPECT_TRUE(Ask(sim, Request(0, CmdReadBms)).empty());
    EXPECT_TRUE(Ask(sim, Request(0, CmdReadBms)).empty());
    EXPECT_FALSE(Ask(sim, Request(0, CmdReadBms)).empty());

    // times 0 keeps the fault for good: every later query stays silent.
    sim.AddFault(Make(FaultKind::Silent, [](Fault& f) { f.times = 0; }));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Ask(sim, Request(0, CmdQuerySbs)).empty());
}

// A fault for one module of a parallel system leaves the others alone,
// and each kept state is its module's own.
TEST(Simulator, FaultsForOneModuleTouchOnlyThatModule) {
    Simulator sim(At({1, 2, 3}));
    std::string error;
    // Each fault names its module. module 2's silence and module 3's bad sum are kept with times
    // 0, while module 1's delay is used once.
    for (const char* spec : {"silent:module=2,times=0", "bad-sum:module=3,times=0", "late:module=1,ms=700"}) {
        const std::optional<Fault> fault = ParseFault(spec, error);
        ASSERT_TRUE(fault) << spec << ": " << error;
        sim.AddFault(*fault);
    }
    sim.UpdateModule(3, [](ModuleState& m) {
        m.steady = true;
        m.telemetry.current = 4321;
    });
    for (int round = 0; round < 2; ++round) {
        const std::vector<Plan> first = sim.OnBytes(Request(1, CmdQuerySbs), 0);
        ASSERT_EQ(first.size(), 1u);
        // Round 0 sees the 700 ms delay and round 1 none, and modules 2 and 3 keep their faults in
        // both rounds.
        EXPECT_EQ(first[0].sends.front().pauseMs, round == 0 ? 700u : 0u) << "late once, for module 1 only";
        EXPECT_TRUE(Ask(sim, Request(2, CmdQuerySbs)).empty()) << "module 2 stays silent";
        const Bytes third = Ask(sim, Request(3, CmdQuerySbs));
        ASSERT_EQ(third.size(), 105u);
        EXPECT_EQ(Verdict(third, 3), ReplyChecksumError);
        // The bad-sum reply still carries module 3's steady current.
        EXPECT_EQ(ReadI32(ByteSpan(third).subspan(8), 40), 4321);
    }
    // The steady current was set on module 3 only, so module 1 drifts as before.
    EXPECT_NE(sim.Module(1).telemetry.current, 4321);
}

struct Found {
    size_t size;
    uint8_t verdict;
    bool operator==(const Found&) const = default;
};

// What the tool's scanner and check make of a plan's writes, each write a
// chunk of its own.
std::vector<Found> AsTheToolSees(const Plan& plan, ReplyScanner* scanner = nullptr) {
    // Each send is scanned as a chunk of its own, and stops inside a send do not cut it. Frames
    // are judged for address 0 with a login. A caller can pass its own scanner to read
    // SkippedBytes and HeldBytes afterwards.
    std::vector<Found> found;
    ReplyScanner own([&](ByteSpan f) {
        found.push_back(Found{f.size(), Verdict(Bytes(f.begin(), f.end()), 0)});
    });
    ReplyScanner& scan = scanner ? *scanner : own;
    for (const Transmission& t : plan.sends) scan.ScanFrames(t.bytes);
    return found;
}

std::vector<size_t> WriteSizes(const Plan& plan) {
    std::vector<size_t> sizes;
    for (const Transmission& t : plan.sends) sizes.push_back(t.bytes.size());
    return sizes;
}

TEST(Simulator, ReplyFaultsAsTheToolSeesThem) {
    // The telemetry reply is 105 bytes, L 101.
    const struct {
        const char* spec;
        std::vector<size_t> writes;
        std::vector<Found> found;
    } cases[] = {
        {"oversize:by=3", {108}, {{108, ReplyCmdLengthError}}},
        {"oversize", {106}, {{106, ReplyCmdLengthError}}},
        {"undersize:by=2", {103}, {{103, ReplyCmdLengthError}}},
        {"undersize:by=500", {4}, {}},  // L 0: nothing like a frame is left
        {"cut:at=40", {40}, {}},
        {"cut", {52}, {}},
        {"wrong-code", {105}, {{105, ReplyCmdIdError}}},
        {"wrong-code:code=0x84", {105}, {{105, ReplyCmdLengthError}}},
        {"status", {105}, {{105, ReplyOperationError}}},
        {"status:status=255", {105}, {{105, ReplyOtherError}}},
        {"duplicate", {105, 105}, {{105, ReplyOk}, {105, ReplyOk}}},
        {"flood:bytes=1500", {1024, 476, 105}, {{105, ReplyOk}}},
        {"flood:bytes=0", {105}, {{105, ReplyOk}}},
    };
    const Bytes request = Request(0, CmdQuerySbs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        std::string error;
        const auto fault = ParseFault(c.spec, error);
        ASSERT_TRUE(fault) << error;
        Simulator sim(SimConfig{});
        sim.AddFault(*fault);
        const auto plans = sim.OnBytes(request, 0);
        ASSERT_EQ(plans.size(), 1u);
        EXPECT_EQ(WriteSizes(plans[0]), c.writes);
        EXPECT_EQ(AsTheToolSees(plans[0]), c.found);
        // Used up: the next reply is whole again.
        EXPECT_EQ(AsTheToolSees(sim.OnBytes(request, 0).at(0)), (std::vector<Found>{{105, ReplyOk}}));
    }
}

TEST(Simulator, WrongLengthFramesKeepTheirSumAndData) {
    Simulator sim(SimConfig{});
    sim.AddFault(Make(FaultKind::Oversize, [](Fault& f) { f.by = 3; }));
    const Bytes over = Ask(sim, Request(0, CmdQuerySbs));
    ASSERT_EQ(over.size(), 108u);
    // Length is the frame size minus 4: 101 for 105 bytes, 104 for 108. The three added bytes are
    // zeros placed before the sum.
    EXPECT_EQ(FrameLengthField(over.data()), 104u);
    EXPECT_EQ(Bytes(over.end() - 4, over.end() - 1), Bytes(3, 0));  // the padding

    sim.AddFault(Make(FaultKind::Undersize, [](Fault& f) { f.by = 100; }));
    const Bytes under = Ask(sim, Request(0, CmdQuerySbs));
    // L 1: address, Length, board type and the sum of bytes 1 to 3.
    EXPECT_EQ(under, (Bytes{0x00, 0x00, 0x01, 0x01, 0x02}));

    // A wrong sum on top of a wrong Length stays wrong: no frame at all.
    sim.AddFault(Make(FaultKind::Oversize));
    sim.AddFault(Make(FaultKind::WrongChecksum));
    const Bytes both = Ask(sim, Request(0, CmdQuerySbs));
    // The Length is one too big and the sum wrong, so the scanner finds nothing in the 106 bytes.
    EXPECT_EQ(both.size(), 106u);
    EXPECT_TRUE(AsTheToolSees(Plan{{Transmission{0, both}}}).empty());
}

TEST(Simulator, DuplicateIsTheSameReplyAfterItsPause) {
    Simulator sim(SimConfig{});
    sim.AddFault(Make(FaultKind::Duplicate, [](Fault& f) { f.ms = 150; }));
    const auto plans = sim.OnBytes(Request(0, CmdQuerySbs), 0);
    ASSERT_EQ(plans.size(), 1u);
    ASSERT_EQ(plans[0].sends.size(), 2u);
    EXPECT_EQ(plans[0].sends[1].pauseMs, 150u);
    // The copy is byte for byte the same as the first send.
    EXPECT_EQ(plans[0].sends[0].bytes, plans[0].sends[1].bytes);
}

// A pause inside the reply: one write that stops after its first bytes, the
// pause stepping through its range reply by reply, the noise before it not
// counted.
TEST(Simulator, APauseInsideTheReplyStepsThroughItsRange) {
    Simulator sim(SimConfig{});
    sim.AddFault(Make(FaultKind::NoiseBefore, [](Fault& f) {
        f.bytes = {0x13, 0x11};
        f.times = 0;
    }));
    sim.AddFault(Make(FaultKind::Pause, [](Fault& f) {
        f.at = 10;
        f.ms = 950;
        f.upto = 1100;
        f.times = 0;
    }));
    // The pause grows by 50 ms per reply from 950 up to 1100 and then starts again at 950. The
    // stop sits at 12 in the send because the two noise bytes come before the reply's byte 10.
    for (const uint32_t ms : {950u, 1000u, 1050u, 1100u, 950u}) {
        const auto plans = sim.OnBytes(Request(0, CmdQuerySbs), 0);
        ASSERT_EQ(plans.size(), 1u);
        ASSERT_EQ(plans[0].sends.size(), 1u);
        const Transmission& t = plans[0].sends[0];
        EXPECT_EQ(t.bytes.size(), 2u + 105u);
        EXPECT_EQ(t.stops, (std::vector<PausePoint>{{12, ms}}));
        EXPECT_EQ(AsTheToolSees(plans[0]), (std::vector<Found>{{105, ReplyOk}}));
    }
}

// Several pauses on one reply: each stops it once, in the order of where
// they fall, whatever the order they were given in.
TEST(Simulator, EveryPauseAReplyTakesStopsItOnce) {
    Simulator sim(SimConfig{});
    for (const size_t at : {60u, 1u})
        sim.AddFault(Make(FaultKind::Pause, [&](Fault& f) {
            f.at = at;
            f.ms = 250;
        }));
    const auto plans = sim.OnBytes(Request(0, CmdQuerySbs), 0);
    ASSERT_EQ(plans.size(), 1u);
    ASSERT_EQ(plans[0].sends.size(), 1u);
    // The pauses were added at 60 and then at 1, but the stops come out sorted by where they fall.
    EXPECT_EQ(plans[0].sends[0].stops, (std::vector<PausePoint>{{1, 250}, {60, 250}}));
    EXPECT_EQ(AsTheToolSees(plans[0]), (std::vector<Found>{{105, ReplyOk}}));
}

TEST(Simulator, FloodIsSentInPiecesAndHidesNoFrame) {
    Simulator sim(SimConfig{});
    sim.AddFault(Make(FaultKind::Flood, [](Fault& f) { f.floodBytes = 64 * 1024; }));
    const auto plans = sim.OnBytes(Request(0, CmdQuerySbs), 0);
    ASSERT_EQ(plans.size(), 1u);
    const std::vector<size_t> writes = WriteSizes(plans[0]);
    ASSERT_EQ(writes.size(), 65u);
    // 64 pieces add up to the 65536 flood bytes, so each piece is 1024. The reply comes as a 65th
    // write of its own.
    EXPECT_EQ(std::count(writes.begin(), writes.end(), kFloodPiece), 64);
    std::vector<Found> found;
    ReplyScanner scanner([&](ByteSpan f) {
        found.push_back(Found{f.size(), Verdict(Bytes(f.begin(), f.end()), 0)});
    });
    AsTheToolSees(plans[0], &scanner);
    EXPECT_EQ(found, (std::vector<Found>{{105, ReplyOk}}));
    // Every flood byte is either skipped or still held by the scanner, and none of them makes a
    // false frame.
    EXPECT_EQ(scanner.SkippedBytes() + scanner.HeldBytes(), 64u * 1024u);
}

// A history download in either record layout: every batch straight after
// the one before, so the tool sees them run together in one chunk.
TEST(Simulator, RecordBatchesComeBackToBackInTheModulesLayout) {
    for (const bool shortKb : {false, true}) {
        SCOPED_TRACE(shortKb ? "80-byte records" : "84-byte records");
        SimConfig config;
        config.shortKb = shortKb;
        Simulator sim(config);
        Login(sim, 0);
        sim.UpdateModule(0, [](ModuleState& m) { m.records.alarms = 12; });
        const auto plans = sim.OnBytes(Request(0, CmdGetHisAlarm), 0);
        ASSERT_EQ(plans.size(), 1u);
        // The frames differ by 437 - 417 = 20 = 5 × (84 - 80) bytes, so a frame holds five
        // records, and 12 alarms take three frames.
        const size_t frame = shortKb ? 417 : 437;
        EXPECT_EQ(WriteSizes(plans[0]), (std::vector<size_t>{frame, frame, frame}));
        Bytes chunk;
        for (const Transmission& t : plans[0].sends) {
            EXPECT_EQ(t.pauseMs, 0u);
            chunk.insert(chunk.end(), t.bytes.begin(), t.bytes.end());
        }
        // Joined into one chunk, all three frames are still found and accepted.
        EXPECT_EQ(AsTheToolSees(Plan{{Transmission{0, chunk}}, false}),
                  (std::vector<Found>{{frame, ReplyOk}, {frame, ReplyOk}, {frame, ReplyOk}}));
    }
}

TEST(Simulator, HaltStopsARecordDownloadPartWay) {
    const struct {
        uint16_t alarms;
        const char* spec;
        size_t replies;
    } cases[] = {
        {12, "halt", 1},           // half of three, rounded down
        {12, "halt:at=2", 2},      //
        {12, "halt:at=3", 1},      // not inside the download: half
        {1000, "halt", 100},       //
        {5, "halt", 1},            // a download of one reply still sends it
        {12, "halt:cmd=0x2E", 3},  // waits for another download
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        Simulator sim(SimConfig{});
        Login(sim, 0);
        sim.UpdateModule(0, [&](ModuleState& m) { m.records.alarms = c.alarms; });
        std::string error;
        const auto fault = ParseFault(c.spec, error);
        ASSERT_TRUE(fault) << error;
        sim.AddFault(*fault);
        const auto plans = sim.OnBytes(Request(0, CmdGetHisAlarm), 0);
        ASSERT_EQ(plans.size(), 1u);
        EXPECT_EQ(plans[0].sends.size(), c.replies);
    }
}

// A module reading its flash between batches: each further batch comes
// after the pause, the first at once; one download is touched.
TEST(Simulator, AGapPausesARecordDownloadBetweenItsBatches) {
    Simulator sim(SimConfig{});
    Login(sim, 0);
    sim.UpdateModule(0, [](ModuleState& m) { m.records.alarms = 12; });
    std::string error;
    const auto fault = ParseFault("gap:cmd=0x19,ms=300", error);
    ASSERT_TRUE(fault) << error;
    sim.AddFault(*fault);
    const auto pauses = [&sim] {
        std::vector<uint32_t> before;
        const std::vector<Plan> plans = sim.OnBytes(Request(0, CmdGetHisAlarm), 0);
        for (const Transmission& t : plans.at(0).sends) before.push_back(t.pauseMs);
        return before;
    };
    // The first batch goes at once and the others after 300 ms. The fault is used up, so the next
    // download has no pauses.
    EXPECT_EQ(pauses(), (std::vector<uint32_t>{0, 300, 300}));
    EXPECT_EQ(pauses(), (std::vector<uint32_t>{0, 0, 0}));
}

TEST(Simulator, AForeignReadingMetAtTheWriteLosesTheRequestAndSpoilsWhatItSays) {
    const struct {
        const char* spec;
        size_t from, to;  // the bytes spoiled
        uint32_t ms;      // 0: the request lost; else answered, the reading this long after
    } cases[] = {
        {"foreign:cmd=0x1A,addr=5,by=3", 0, 3, 0},  // its opening: no head of it is read
        {"foreign:cmd=0x1A,addr=5,by=0", 0, 0, 0},  // whole
        {"foreign:cmd=0x1A,addr=5,at=10,by=8", 10, 18, 0},
        {"foreign:cmd=0x1A,addr=5,by=0,ms=120", 0, 0, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        Simulator sim(SimConfig{});
        Login(sim, 0);
        std::string error;
        const auto fault = ParseFault(c.spec, error);
        ASSERT_TRUE(fault) << error;
        const Bytes erase = Request(0, CmdClearHisAlarm);
        // The plain answer to the erase is taken before the fault is added, to compare with the
        // case that still answers.
        const Bytes answer = Ask(sim, erase);
        ASSERT_FALSE(answer.empty());
        sim.AddFault(*fault);
        const auto plans = sim.OnBytes(erase, 0);
        ASSERT_EQ(plans.size(), 1u);
        // Module 5's reading, as module 0 would lay it out.
        Simulator copy(SimConfig{});
        // A fresh simulator gives the reading the fault would send. It is readdressed to 5 and
        // inverted over from to to, as the fault spoils it.
        Bytes reading = Ask(copy, Request(0, CmdQuerySbs));
        reading[0] = 5;
        for (size_t i = c.from; i < c.to; ++i) reading[i] = static_cast<uint8_t>(~reading[i]);
        if (c.ms == 0) {
            EXPECT_EQ(plans[0].metRequest, erase);
            ASSERT_EQ(plans[0].sends.size(), 1u);
        } else {
            EXPECT_TRUE(plans[0].metRequest.empty());
            ASSERT_EQ(plans[0].sends.size(), 2u);
            EXPECT_EQ(plans[0].sends[0].bytes, answer);
        }
        EXPECT_EQ(plans[0].sends.back().bytes, reading);
        EXPECT_EQ(plans[0].sends.back().pauseMs, c.ms);
        // The fault is used up: the next erase is answered alone.
        EXPECT_EQ(sim.OnBytes(erase, 0)[0].sends.size(), 1u);
    }
}

TEST(Simulator, ForeignReadingsWaitTheirTurn) {
    Simulator sim(SimConfig{});
    std::string error;
    for (const char* spec : {"foreign:cmd=0x03,times=2,addr=5,by=0", "foreign:cmd=0x03,addr=6,by=0"})
        sim.AddFault(*ParseFault(spec, error));
    std::vector<uint8_t> from;
    for (int i = 0; i < 4; ++i) {
        const auto plans = sim.OnBytes(Request(0, CmdQuerySbs), 0);
        ASSERT_EQ(plans.size(), 1u);
        from.push_back(plans[0].sends.at(0).bytes.at(0));
    }
    // The first fault is used for two replies, then the queued second one for one reply, then the
    // module's own reply comes back.
    EXPECT_EQ(from, (std::vector<uint8_t>{5, 5, 6, 0}));
}

TEST(ParseFault, SpecsAndTheirErrors) {
    std::string error;
    auto f = ParseFault("late:cmd=0x03,ms=600,times=0", error);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, FaultKind::Late);
    EXPECT_EQ(f->command, 3);
    EXPECT_EQ(f->ms, 600u);
    EXPECT_EQ(f->times, 0);
    f = ParseFault("noise:bytes=55aa13", error);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->bytes, (Bytes{0x55, 0xAA, 0x13}));
    f = ParseFault("text:text=cell 3 hot", error);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->text, "cell 3 hot");
    EXPECT_TRUE(ParseFault("drop", error));
    f = ParseFault("status:cmd=0x06,times=2,status=255", error);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, FaultKind::Status);
    EXPECT_EQ(f->command, 6);
    EXPECT_EQ(f->times, 2);
    EXPECT_EQ(f->status, 255);
    f = ParseFault("flood:bytes=1048576", error);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->floodBytes, 1048576u);
    // Numbers may be hex with 0x or decimal: by 0x10 is 16 and cmd 21 is 0x15.
    f = ParseFault("undersize:by=0x10,cmd=21", error);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->by, 16);
    EXPECT_EQ(f->command, 0x15);
    f = ParseFault("pause:module=2,times=0,at=10,ms=950,upto=1100", error);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, FaultKind::Pause);
    EXPECT_EQ(f->module, 2);
    EXPECT_EQ(f->at, 10u);
    EXPECT_EQ(f->ms, 950u);
    EXPECT_EQ(f->upto, 1100u);
    f = ParseFault("halt:cmd=0x19,at=3", error);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->kind, FaultKind::Halt);
    EXPECT_EQ(f->at, 3u);

    // The error lists every kind by its spec name, in this order.
    const std::string kinds =
        "silent, late, bad-sum, other-address, split, pause, noise, text, auto, drop, oversize, undersize, "
        "cut, wrong-code, duplicate, status, flood, halt, gap, foreign";
    const std::pair<const char*, std::string> bad[] = {
        {"explode", "unknown fault 'explode' (kinds: " + kinds + ")"},
        {"", "unknown fault '' (kinds: " + kinds + ")"},
        {"late:ms", "expected key=value, got 'ms'"},
        {"late:ms=soon", "'soon' is not a number for ms"},
        {"oversize:by=", "'' is not a number for by"},
        {"late:speed=3",
         "unknown key 'speed' (keys: cmd, module, times, ms, upto, at, addr, by, code, status, text, bytes)"},
        {"late:cmd=0x99", "cmd 0x99 out of range 0..127"},
        {"status:status=256", "status 256 out of range 0..255"},
        {"status:status=-1", "status -1 out of range 0..255"},
        {"wrong-code:code=0x100", "code 0x100 out of range 0..255"},
        {"undersize:by=65536", "by 65536 out of range 0..65535"},
        {"flood:bytes=1048577", "bytes 1048577 out of range 0..1048576"},
        {"flood:bytes=ff", "'ff' is not a number for bytes"},
        {"noise:bytes=5", "bytes must be pairs of hex digits"},
    };
    for (const auto& [spec, message] : bad) {
        // Each bad spec is refused and leaves exactly this message in error.
        EXPECT_FALSE(ParseFault(spec, error)) << spec;
        EXPECT_EQ(error, message) << spec;
    }
}

}  // namespace
}  // namespace tarvel::sim
