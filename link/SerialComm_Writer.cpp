// The writer: each frame waits for a free line, goes out, and is judged by
// what came around its write (WriteVerdict): a frame that met a reply goes
// out once more when that does no harm, or is given up.

#include <algorithm>
#include <thread>

#include "link/SerialComm_Session.h"

namespace tarvel {

namespace {

using comm_detail::Clock;
using comm_detail::Until;
using std::chrono::milliseconds;

// How often the writer looks for the verdict while bytes come.
constexpr milliseconds kVerdictLook{5};

}  // namespace

std::optional<Clock::time_point> TComm::Session::AnswerHeadHeldSince() const {
    std::lock_guard<std::mutex> lock(watchMutex);
    const std::optional<Clock::time_point> since = watch.HeadHeldSince();
    if (!since || Clock::now() >= *since + watchedHeldMost) return std::nullopt;
    return since;
}

bool TComm::Session::AnswerHeadHeldFor(uint64_t id) const {
    {
        std::lock_guard<std::mutex> lock(watchMutex);
        if (watchedId != id) return false;
    }
    return AnswerHeadHeldSince().has_value();
}

TComm::Session::Look TComm::Session::AwaitFreeLine(uint64_t id, Clock::time_point giveUp,
                                                   milliseconds heldMost, bool markHeld, bool headSpoiled) {
    bool held = !markHeld;
    for (;;) {
        const bool quiet = LineQuiet() && !firing;
        // The batches a download still owes come unasked, pauses between
        // them or not: a quiet line is theirs, as a busy one is.
        const bool owed = batchesOwed->load();
        const bool replyHeld = replyUnderway->load();
        const std::optional<Clock::time_point> answerHead = AnswerHeadHeldSince();
        if (quiet && !owed && !replyHeld && !answerHead) return Look::Free;
        const Clock::time_point now = Clock::now();
        if (quiet && !owed) {
            // The head held is of the reply the last write met: its rest will
            // never come whole, so a quiet line is free.
            if (headSpoiled && !answerHead) return Look::OnlyHeadHeld;
            // A head held on a quiet line holds it until the bound counted
            // from when that head came, whenever the frame was queued.
            Clock::time_point since = Clock::time_point::min();
            if (replyHeld) since = replyHeadSince->load();
            if (answerHead) since = std::max(since, *answerHead);
            if (now >= since + heldMost) return replyHeld ? Look::OnlyHeadHeld : Look::Free;
        } else if (now >= giveUp) {
            return Look::Busy;
        }
        if (!held) {
            held = true;
            MarkHeld(id);
        }
        // The line falls quiet a read interval after its last byte, once
        // the window has what came; until then look again now and then.
        const Clock::time_point quietAt = lastByte.load() + milliseconds(readInterval.load() + 1);
        const milliseconds wait =
            owed ? milliseconds(10) : std::clamp(Until(quietAt, now), milliseconds(2), milliseconds(10));
        if (stop.Wait(quiet ? wait : std::min(wait, std::max(Until(giveUp, now), milliseconds(1)))))
            return Look::Stopped;
    }
}

bool TComm::Session::InputWaiting() const {
    return port.Pending() > 0 || reading || taken.load() != handed.load();
}

TComm::Session::Clock::time_point TComm::Session::NoteWriteBegins() {
    // Bytes the reader has out of the driver but not yet watched are in
    // neither count: asked again once it has them. It cannot finish a read
    // without the watch's lock, so one not under way at the end of the
    // look was under way at no time of it.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(watchMutex);
            const bool before = reading;
            const size_t inDriver = port.Pending();
            if (!before && !reading) {
                const Clock::time_point at = Clock::now();
                watch.WriteBegins(inDriver, at);
                if (inDriver > 0 && seenInDriver.bytes == 0) seenInDriver = {at, inDriver};
                return at;
            }
        }
        std::this_thread::yield();
    }
}

bool TComm::Session::Judging(uint64_t id) const {
    if (judgedId.load() != id) return false;
    {
        std::lock_guard<std::mutex> lock(watchMutex);
        if (watch.CameAny() || watch.IntoGivenUpReply()) return true;
    }
    // Bytes still in the driver came around it too.
    return port.Pending() > 0 || reading;
}

WriteVerdict TComm::Session::AwaitVerdict(const Block& block, Clock::time_point writtenAt, bool& atBound) {
    const Clock::time_point waitEnds = writtenAt + block.terms.replyWithin;
    // A line that stays busy past the wait is judged by what came until then.
    Clock::time_point giveUp = waitEnds + block.terms.heldMost;
    bool held = !block.beforeVerdict;
    for (;;) {
        Clock::time_point now = Clock::now();
        const bool waitOver = now >= waitEnds || waitEnded.load() >= block.id;
        if (waitOver && !held) {
            held = true;
            block.beforeVerdict();
            now = Clock::now();
            giveUp = std::max(giveUp, now + block.terms.heldMost);
        }
        // What is still on its way belongs to the verdict; a head of its
        // answer that may be coming holds it up to the bound. A reply's head
        // the window holds on a quiet line does not: if this write met it,
        // its rest will not come whole.
        WaitStage stage = WaitStage::Running;
        if (now >= giveUp)
            stage = WaitStage::Bound;
        else if (waitOver && LineQuiet() && !firing)
            stage = WaitStage::Over;
        WriteVerdict verdict;
        {
            std::lock_guard<std::mutex> lock(watchMutex);
            verdict = watch.Verdict(stage);
        }
        if (verdict != WriteVerdict::Open) {
            atBound = stage == WaitStage::Bound;
            return verdict;
        }
        const milliseconds wait = waitOver ? kVerdictLook : std::min(kVerdictLook, Until(waitEnds, now));
        if (stop.Wait(std::max(wait, milliseconds(1)))) return WriteVerdict::Open;
    }
}

bool TComm::Session::WriteWhenQuiet(const Block& block) {
    if (block.beforeLineCheck) block.beforeLineCheck();
    Clock::time_point giveUp = Clock::now() + block.terms.heldMost;
    for (bool again = false;; again = true) {
        Look look = AwaitFreeLine(block.id, giveUp, block.terms.heldMost, true, again);
        // The last look, just before the write, asks the driver itself: a
        // reply begun while the writer went its way holds the frame still.
        for (;;) {
            if (look == Look::Free && block.beforeLastLook) block.beforeLastLook();
            {
                // What comes from the last look on is this frame's to judge.
                std::lock_guard<std::mutex> lock(watchMutex);
                watch.Begin(block.bytes, byteTime.load());
                watchedId = block.id;
                watchedHeldMost = block.terms.heldMost;
            }
            if (look != Look::Free || !InputWaiting()) break;
            MarkHeld(block.id);
            look = AwaitFreeLine(block.id, giveUp, block.terms.heldMost, true, again);
        }
        if (look == Look::Stopped || stopping || failed) return false;
        if (look == Look::Busy) {
            Settle(block.id, [](QuietWrite& state) { state.dropped = true; });
            Post([id = block.id, bytes = block.bytes](TComm& comm) {
                if (comm.OnWriteDropped)
                    comm.OnWriteDropped(comm, id, bytes.data(), static_cast<uint16_t>(bytes.size()));
            });
            return true;
        }
        if (look == Look::OnlyHeadHeld) {
            // The rest of that reply never came: the window gives it up.
            // Counted untold before the hold is let go: the waits' rule
            // looks at the hold first, so it sees the head in one or the other.
            NoteReplyGivenUp();
            ++headsGivenUpUntold;
            replyUnderway->store(false);
            Post([this](TComm& comm) {
                if (comm.OnReplyGivenUp) comm.OnReplyGivenUp(comm);
                --headsGivenUpUntold;
            });
        }
        if (block.beforeWrite) block.beforeWrite();
        judgedId = block.id;
        // A reply given up may only have paused: what comes once this is
        // written may be its rest, which this write meets.
        if (ReplyGivenUpAndQuiet()) {
            std::lock_guard<std::mutex> lock(watchMutex);
            watch.WrittenIntoGivenUpReply();
        }
        // Written from now on, for the caller's wait and the verdict alike.
        const Clock::time_point writtenAt = NoteWriteBegins();
        Settle(block.id, [writtenAt](QuietWrite& state) {
            state.writtenAt = writtenAt;
            state.verdict = WriteVerdict::Open;
        });
        if (!WriteBlock(block.bytes)) {
            judgedId = 0;
            return false;
        }
        port.Drain();
        bool atBound = false;
        const WriteVerdict verdict = AwaitVerdict(block, writtenAt, atBound);
        if (verdict == WriteVerdict::Open) {
            judgedId = 0;
            return false;
        }
        if (verdict != WriteVerdict::MetReply) {
            Settle(block.id, [this, verdict](QuietWrite& state) {
                state.verdict = verdict;
                judgedId = 0;
            });
            // Unanswered, it is watched on until the next write: its
            // module's answer may still begin, and its first bytes hold the line.
            if (verdict == WriteVerdict::CameThrough) {
                std::lock_guard<std::mutex> lock(watchMutex);
                watch.End();
            }
            return true;
        }
        // The frame met a reply: neither came through. That reply is the
        // window's to take, for the module that sent it.
        // At the bound its caller's wait has ended, or ends now: its answer
        // would come to nobody, so it is not written again.
        if (block.terms.harmlessTwice && !again && !atBound) {
            // Not out yet, for the caller: its wait counts from the second write.
            std::lock_guard<std::mutex> lock(queueMutex);
            if (QuietWrite* state = StateOf(block.id)) state->pending = state->held = state->repeated = true;
            judgedId = 0;
            giveUp = Clock::now() + block.terms.heldMost;
            continue;
        }
        // A caller whose wait ended at the bound with a line of its own has
        // said the request's one line; a job that only counts it has not.
        const bool told = atBound && waitLineSaid.load() >= block.id;
        Settle(block.id, [this, told](QuietWrite& state) {
            state.verdict = WriteVerdict::MetReply;
            state.lost = true;
            state.lossTold = told;
            judgedId = 0;
        });
        {
            std::lock_guard<std::mutex> lock(watchMutex);
            watch.End();
        }
        if (told) return true;
        Post([this, id = block.id, bytes = block.bytes](TComm& comm) {
            LossTold(id);
            if (comm.OnWriteLost)
                comm.OnWriteLost(comm, id, bytes.data(), static_cast<uint16_t>(bytes.size()));
        });
        return true;
    }
}

bool TComm::Session::WriteBlock(const std::vector<uint8_t>& block) {
    switch (port.WriteAll(block.data(), block.size(), &stop)) {
        case WaitResult::Ready: return true;
        case WaitResult::Stopped:
        case WaitResult::TimedOut: return false;
        case WaitResult::HungUp: break;
    }
    Fail();
    return false;
}

void TComm::Session::WriteLoop() {
    bool noticeDue = true;  // once at the start
    for (;;) {
        std::optional<Block> block = NextBlock(noticeDue);
        if (!block || !WriteWhenQuiet(*block)) break;
        noticeDue = true;
    }
}

}  // namespace tarvel
