/*
 * Turns the tool's bytes into plans of what the simulated modules send back. OnBytes feeds the
 * bytes to the request reader under the mutex and hands each request to Handle. Handle lets the
 * addressed module answer, takes the faults waiting for that request and lays the reply out as
 * timed writes, each fault bending it. A fault is used up by its count of replies, and AddFault
 * may add more at any time. The other public methods read or change the module state and the trace
 * under the same mutex.
 */
#include "tools/bms-sim/Simulator.h"

#include <algorithm>
#include <random>

#include "tools/bms-sim/ModuleCommands.h"
#include "tools/bms-sim/ModuleRecords.h"

namespace tarvel::sim {

namespace {

constexpr uint8_t kDeviceText = 0x94;
constexpr uint8_t kAutoSend = 0x80;

// The same noise every run, so a failure can be replayed.
void AddFlood(Plan& plan, size_t count) {
    // The fixed seed makes every flood the same bytes. 2500 bytes go as writes of 1024, 1024 and
    // 452, pushed before the reply's own write, so they come first.
    std::mt19937 noise(20240611);
    for (size_t done = 0; done < count; done += kFloodPiece) {
        Bytes piece(std::min(kFloodPiece, count - done));
        for (uint8_t& b : piece) b = static_cast<uint8_t>(noise() & 0xFF);
        plan.sends.push_back(Transmission{0, std::move(piece)});
    }
}

// Frames pushed onto plan.sends here go ahead of the reply, which Handle appends later. Silent and
// DropOff empty the reply, so Handle returns only what was pushed so far.
void ApplyFault(const Fault& fault, uint8_t address, Plan& plan, Bytes& reply, Transmission& first) {
    switch (fault.kind) {
        case FaultKind::Silent: reply.clear(); break;
        case FaultKind::DropOff:
            reply.clear();
            plan.dropLine = true;
            break;
        // Several Late faults add up.
        case FaultKind::Late: first.pauseMs += fault.ms; break;
        case FaultKind::WrongChecksum:
            // Flipping bits under 0x5A always changes the sum byte, so it cannot still match.
            if (!reply.empty()) reply.back() ^= 0x5A;
            break;
        case FaultKind::OtherAddress:
            if (!reply.empty()) reply[0] = fault.address;  // the address is not summed
            break;
        case FaultKind::NoiseBefore:
            // The noise shares the reply's write, in front of it.
            first.bytes.insert(first.bytes.end(), fault.bytes.begin(), fault.bytes.end());
            break;
        case FaultKind::DeviceText:
            plan.sends.push_back(Transmission{0, Simulator::DeviceTextFrame(address, fault.text)});
            break;
        case FaultKind::AutoSend:
            plan.sends.push_back(Transmission{0, Simulator::AutoSendFrame(address, fault.bytes)});
            break;
        case FaultKind::Flood: AddFlood(plan, fault.floodBytes); break;
        // Applied when the reply is laid out.
        case FaultKind::Split:
        case FaultKind::Pause:
        case FaultKind::Oversize:
        case FaultKind::Undersize:
        case FaultKind::CutShort:
        case FaultKind::WrongCode:
        case FaultKind::Duplicate:
        case FaultKind::Status:
        case FaultKind::Halt:
        case FaultKind::Gap:
        case FaultKind::Foreign: break;
    }
}

// The last matching fault wins, so of two faults of one kind only the later one's settings count.
const Fault* Find(const std::vector<Fault>& faults, FaultKind kind) {
    const Fault* found = nullptr;
    for (const Fault& fault : faults)
        if (fault.kind == kind) found = &fault;
    return found;
}

// Where a split or a cut falls: `at`, or half the frame when that is 0 or
// not inside it.
size_t CutPoint(size_t at, size_t size) { return at == 0 || at >= size ? size / 2 : at; }

// The pause of a fault's next reply: `ms`, or with `upto` the next of four
// steps from `ms` to `upto`.
uint32_t StepMs(const Fault& fault) {
    // With ms 100 and upto 400, the replies pause 100, 200, 300 and 400, then 100 again.
    if (fault.upto <= fault.ms) return fault.ms;
    return fault.ms + (fault.upto - fault.ms) * static_cast<uint32_t>(fault.used % 4) / 3;
}

}  // namespace

Simulator::Simulator(SimConfig config) : config_(std::move(config)) {
    for (uint8_t address : config_.addresses) {
        ModuleState m = ModuleState::Make(address, config_.shortKb);
        m.shortVersion = config_.shortVersion;
        modules_.emplace(address, std::move(m));
    }
    faults_.assign(config_.faults.begin(), config_.faults.end());
}

Bytes Simulator::DeviceTextFrame(uint8_t address, std::string_view text) {
    const Bytes data(text.begin(), text.end());
    return MakeReply(address, kDeviceText, 0, data);
}

Bytes Simulator::AutoSendFrame(uint8_t address, std::span<const uint8_t> data) {
    return MakeReply(address, kAutoSend, 0, data);
}

std::vector<Plan> Simulator::OnBytes(std::span<const uint8_t> bytes, uint32_t nowMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Plan> plans;
    for (const Request& request : reader_.Feed(bytes, nowMs)) {
        requests_.push_back(request.frame);
        Plan plan = Handle(request);
        // A request that draws no reply is still recorded in requests_.
        if (!plan.sends.empty() || plan.dropLine || !plan.metRequest.empty())
            plans.push_back(std::move(plan));
    }
    return plans;
}

std::vector<Fault> Simulator::TakeFaults(uint8_t code, uint8_t address, bool foreign) {
    std::vector<Fault> taken;
    for (auto it = faults_.begin(); it != faults_.end();) {
        // A fault matches when its code and address fit, or are -1. It must also be a Foreign
        // fault exactly when foreign is asked for, so the two calls in Handle never take each
        // other's faults.
        if ((it->command >= 0 && it->command != code) || (it->module >= 0 && it->module != address) ||
            (it->kind == FaultKind::Foreign) != foreign) {
            ++it;
            continue;
        }
        taken.push_back(*it);
        // The copy carries this reply's step of the pause, worked out from the use count before it
        // rises.
        taken.back().ms = StepMs(*it);
        ++it->used;
        // A times of 1 is the last use, and a larger one counts down. A times of 0 never counts
        // down, so the fault stays for every reply.
        if (it->times == 1) {
            it = faults_.erase(it);
        } else {
            if (it->times > 1) --it->times;
            ++it;
        }
        // One other module's reading at a time: the next such fault waits its turn.
        if (foreign) break;
    }
    return taken;
}

Bytes Simulator::ForeignReading(const Fault& fault) const {
    if (modules_.empty()) return {};
    // Laid out by a copy, so that it changes no module.
    ModuleState other = modules_.begin()->second;
    Request read;
    read.address = other.address;
    read.code = 0x03;
    const SimReply reply = Answer(other, read);
    if (reply.silent) return {};
    Bytes frame = MakeReply(fault.address, reply.code, reply.status, reply.data);
    // With at 8 and by 2, bytes 8 and 9 are inverted, and the sum byte too if it falls in that
    // range.
    for (size_t i = fault.at; i < frame.size() && i < fault.at + fault.by; ++i)
        frame[i] = static_cast<uint8_t>(~frame[i]);
    return frame;
}

Plan Simulator::Handle(const Request& request) {
    const std::vector<Fault> foreign = TakeFaults(request.code, request.address, true);
    // The request meets the reading at its write and is lost. No module answers it, and no other
    // fault is used.
    if (!foreign.empty() && foreign.front().ms == 0) {
        Plan plan;
        plan.metRequest = request.frame;
        Bytes reading = ForeignReading(foreign.front());
        if (!reading.empty()) plan.sends.push_back(Transmission{0, std::move(reading)});
        return plan;
    }
    // Which module answers: the addressed one; a query by serial number goes
    // to whichever module carries that number.
    SimReply reply = Silence();
    uint8_t from = request.address;
    // A long 0x03 request with 20 data bytes is put to every module in turn until one answers.
    const bool bySerial = !request.shortFrame && request.code == 0x03 && request.data.size() == 20;
    for (auto& [address, module] : modules_) {
        if (!bySerial && address != request.address) continue;
        reply = Answer(module, request);
        from = address;
        if (!reply.silent) break;
    }
    Plan plan;
    // With no reply, the non-Foreign faults stay for a later request.
    if (reply.silent) return plan;

    const std::vector<Fault> faults = TakeFaults(request.code, request.address);
    // Status and code are set before the frame is made, so its sum matches them.
    if (const Fault* status = Find(faults, FaultKind::Status)) reply.status = status->status;
    if (const Fault* code = Find(faults, FaultKind::WrongCode)) reply.code = code->code;
    Bytes frame = MakeReply(from, reply.code, reply.status, reply.data);
    // frame.size() - 4 is the L of the frame just made.
    const size_t length = frame.size() - 4;
    if (const Fault* over = Find(faults, FaultKind::Oversize)) frame = WithLength(frame, length + over->by);
    if (const Fault* under = Find(faults, FaultKind::Undersize))
        frame = WithLength(frame, under->by > length ? 0 : length - under->by);

    Transmission first;
    for (const Fault& fault : faults) ApplyFault(fault, from, plan, frame, first);
    // A Silent or DropOff fault emptied the frame, but frames pushed by other faults still go.
    if (frame.empty()) return plan;
    // The cut comes after the sum and address faults, so the part sent keeps their changes.
    if (const Fault* cut = Find(faults, FaultKind::CutShort)) frame.resize(CutPoint(cut->at, frame.size()));
    // Each pause the reply takes stops it once more.
    for (const Fault& pause : faults)
        if (pause.kind == FaultKind::Pause)
            first.stops.push_back(
                PausePoint{first.bytes.size() + CutPoint(pause.at, frame.size()), pause.ms});
    std::stable_sort(first.stops.begin(), first.stops.end(),
                     [](const PausePoint& a, const PausePoint& b) { return a.at < b.at; });

    if (const Fault* split = Find(faults, FaultKind::Split)) {
        // The first write carries the noise and the first at bytes. The rest follows split->ms
        // later as a write of its own.
        const auto at = static_cast<std::ptrdiff_t>(CutPoint(split->at, frame.size()));
        first.bytes.insert(first.bytes.end(), frame.begin(), frame.begin() + at);
        plan.sends.push_back(std::move(first));
        plan.sends.push_back(Transmission{split->ms, Bytes(frame.begin() + at, frame.end())});
    } else {
        first.bytes.insert(first.bytes.end(), frame.begin(), frame.end());
        plan.sends.push_back(std::move(first));
    }
    if (const Fault* twice = Find(faults, FaultKind::Duplicate))
        plan.sends.push_back(Transmission{twice->ms, frame});
    // The further batches of a record download follow back to back, as the
    // firmware sends them, unless the module stops half-way or pauses
    // between them.
    size_t following = reply.following.size();
    if (const Fault* halt = Find(faults, FaultKind::Halt))
        following = std::max<size_t>(1, CutPoint(halt->at, following + 1)) - 1;
    const Fault* gap = Find(faults, FaultKind::Gap);
    for (size_t i = 0; i < following; ++i)
        plan.sends.push_back(
            Transmission{gap ? gap->ms : 0, MakeReply(from, reply.code, 0, reply.following[i])});
    if (!foreign.empty()) {
        // With ms set, the request is answered as usual, and the reading follows ms after all that
        // is planned for it.
        Bytes reading = ForeignReading(foreign.front());
        if (!reading.empty()) plan.sends.push_back(Transmission{foreign.front().ms, std::move(reading)});
    }
    return plan;
}

void Simulator::AddFault(Fault fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(std::move(fault));
}

std::vector<Bytes> Simulator::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void Simulator::ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

uint64_t Simulator::DroppedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reader_.Dropped();
}

bool Simulator::Serves(uint8_t address) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return modules_.count(address) != 0;
}

ModuleState Simulator::Module(uint8_t address) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = modules_.find(address);
    // An unknown address gives a default ModuleState.
    return it == modules_.end() ? ModuleState{} : it->second;
}

void Simulator::UpdateModule(uint8_t address, const std::function<void(ModuleState&)>& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = modules_.find(address);
    // The change runs under the mutex, so it must not call back into this Simulator. An unknown
    // address leaves everything unchanged.
    if (it != modules_.end()) change(it->second);
}

}  // namespace tarvel::sim
