// The reader: cuts what comes into chunks, hands them to the window in
// order, feeds the write being judged, and tells of the line's events.

#include <algorithm>
#include <utility>

#include "link/SerialComm_Session.h"
#include "platform/base/Ticks.h"

namespace tarvel {

namespace {

using comm_detail::Clock;
using comm_detail::Until;
using std::chrono::milliseconds;

constexpr milliseconds kLineCheckPeriod{100};

uint32_t ErrorFlags(const SerialPort::ErrorCounts& was, const SerialPort::ErrorCounts& now) {
    uint32_t flags = 0;
    if (now.bufferOverrun != was.bufferOverrun) flags |= CommErrorRxOver;
    if (now.overrun != was.overrun) flags |= CommErrorOverrun;
    if (now.parity != was.parity) flags |= CommErrorParity;
    if (now.frame != was.frame) flags |= CommErrorFrame;
    if (now.brk != was.brk) flags |= CommErrorBreak;
    return flags;
}

// Of two accounts of when a chunk's first byte came, the earlier: its first
// read's, or a write's that found it in the driver before the reader got to
// it (a reader running late makes a run look later than it began).
TComm::ChunkStart EarlierStart(TComm::ChunkStart read, TComm::ChunkStart seen,
                               std::chrono::nanoseconds byteTime) {
    if (seen.bytes == 0) return read;
    return FirstByteCameBy(seen.readAt, seen.bytes, byteTime) <
                   FirstByteCameBy(read.readAt, read.bytes, byteTime)
               ? seen
               : read;
}

}  // namespace

void TComm::Session::Deliver() {
    if (chunk.empty()) return;
    {
        std::lock_guard<std::mutex> lock(outboxMutex);
        outbox.push_back({std::move(chunk), lastByteTick, chunkStart, lastByte.load()});
    }
    chunk = {};
    chunk.reserve(kReadChunk);
    // Runs only while this session lives (Post holds it meanwhile).
    Post([this](TComm& comm) { FireOldest(comm); });
}

bool TComm::Session::FireOldest(TComm& comm) {
    Handed next;
    {
        std::lock_guard<std::mutex> lock(outboxMutex);
        if (outbox.empty()) return false;
        next = std::move(outbox.front());
        outbox.pop_front();
    }
    firing = true;
    firingStart = next.start;
    firingLastAt = next.lastAt;
    handed += next.bytes.size();
    if (comm.OnReceiveData)
        comm.OnReceiveData(comm, next.bytes.data(), static_cast<uint16_t>(next.bytes.size()), next.arrivedMs);
    firingStart = {};
    firingLastAt = {};
    firing = false;
    return true;
}

void TComm::Session::HandOnRest(TComm& comm) {
    for (std::optional<size_t> n = ReadMore(); n && *n > 0; n = ReadMore()) {
    }
    Deliver();
    while (FireOldest(comm)) {
    }
}

std::optional<size_t> TComm::Session::ReadMore() {
    uint8_t buffer[kReadChunk];
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(hookMutex);
            hook = beforeRead;
        }
        if (hook && !stopping) hook();
    }
    // A run of bytes begins after a pause longer than the one that ends a reply.
    const Clock::time_point readAt = Clock::now();
    const bool newRun = readAt - lastByte.load() > milliseconds(readInterval.load());
    reading = true;
    const std::optional<size_t> n = port.ReadSome(buffer, kReadChunk - chunk.size());
    if (!n || *n == 0) {
        reading = false;
        return n;
    }
    const size_t before = chunk.size();
    for (size_t i = 0; i < *n; ++i)
        if (buffer[i] != 0 || !ignoreNull) chunk.push_back(buffer[i]);
    ChunkStart seen;
    {
        // When the read was done: no byte of it came later.
        const Clock::time_point hadAt = Clock::now();
        std::lock_guard<std::mutex> lock(watchMutex);
        watch.Take(ByteSpan(chunk).subspan(before), newRun, hadAt);
        seen = std::exchange(seenInDriver, {});
    }
    taken += chunk.size() - before;
    reading = false;
    lastByte = Clock::now();
    lastByteTick = GetTickCount();
    if (before == 0) chunkStart = EarlierStart({lastByte.load(), chunk.size()}, seen, byteTime.load());
    if (chunk.size() >= kReadChunk) Deliver();
    return n;
}

void TComm::Session::HangUp() {
    for (std::optional<size_t> n = ReadMore(); n && *n > 0; n = ReadMore()) {
    }
    Deliver();
    Fail();
}

void TComm::Session::ReadLoop() {
    chunk.reserve(kReadChunk);
    auto lines = port.ReadModemLines();
    auto counts = port.ReadErrorCounts();
    const bool watchLines = lines || counts;
    Clock::time_point nextLineCheck = Clock::now() + kLineCheckPeriod;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const milliseconds interval{readInterval.load()};
        WaitTime timeout;
        if (!chunk.empty()) timeout = Until(lastByte.load() + interval + milliseconds(1), now);
        if (watchLines) timeout = std::min(timeout.value_or(milliseconds::max()), Until(nextLineCheck, now));
        switch (port.WaitReadable(&stop, timeout)) {
            case WaitResult::Stopped: return;
            case WaitResult::HungUp: HangUp(); return;
            case WaitResult::Ready:
                if (ReadMore()) continue;
                HangUp();
                return;
            case WaitResult::TimedOut: break;
        }
        const Clock::time_point after = Clock::now();
        if (!chunk.empty() && after - lastByte.load() > interval) Deliver();
        if (watchLines && after >= nextLineCheck) {
            CheckLines(lines, counts);
            nextLineCheck = after + kLineCheckPeriod;
        }
    }
}

void TComm::Session::CheckLines(std::optional<SerialPort::ModemLines>& lines,
                                std::optional<SerialPort::ErrorCounts>& counts) {
    if (lines) {
        if (const auto now = port.ReadModemLines()) {
            uint32_t event = 0;
            if (now->carrier != lines->carrier) event |= CommEventCarrier;
            if (now->ring && !lines->ring) event |= CommEventRing;
            lines = now;
            if (event != 0) {
                Post([event](TComm& comm) {
                    if (comm.OnModemStateChange) comm.OnModemStateChange(comm, event);
                });
            }
        }
    }
    if (counts) {
        if (const auto now = port.ReadErrorCounts()) {
            const uint32_t flags = ErrorFlags(*counts, *now);
            counts = now;
            if (flags != 0) {
                Post([flags](TComm& comm) {
                    if (comm.OnReceiveError) comm.OnReceiveError(comm, flags);
                });
            }
        }
    }
}

bool TComm::Session::LineQuiet() const {
    // In this order: a byte read after the first question is either still
    // undelivered or has moved the last byte's time on.
    if (Undelivered() > 0) return false;
    return Clock::now() - lastByte.load() > milliseconds(readInterval.load());
}

size_t TComm::Session::Undelivered() const {
    // In this order: bytes the reader took out of the driver after Pending()
    // was asked are either still flagged by `reading` or already in `taken`.
    const size_t pending = port.Pending();
    const size_t inRead = reading ? 1 : 0;
    return pending + inRead + static_cast<size_t>(taken - handed);
}

}  // namespace tarvel
