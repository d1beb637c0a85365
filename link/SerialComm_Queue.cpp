// The frames queued for the writer, and what became of each by its number.

#include "link/SerialComm_Session.h"

namespace tarvel {

TComm::QuietWrite* TComm::Session::StateOf(uint64_t id) {
    for (auto& [number, state] : writes)
        if (number == id) return &state;
    return nullptr;
}

void TComm::Session::MarkHeld(uint64_t id) {
    std::lock_guard<std::mutex> lock(queueMutex);
    if (QuietWrite* state = StateOf(id)) state->held = true;
}

std::optional<TComm::Session::Block> TComm::Session::NextBlock(bool& noticeDue) {
    std::unique_lock<std::mutex> lock(queueMutex);
    if (queue.empty()) {
        sendQueueEmpty->store(true);
        if (noticeDue) {
            noticeDue = false;
            Post([](TComm& comm) {
                if (comm.OnSendDataEmpty) comm.OnSendDataEmpty(comm);
            });
        }
        queueReady.wait(lock, [this] { return stopping || failed || !queue.empty(); });
    }
    if (stopping || failed) return std::nullopt;
    Block block = std::move(queue.front());
    queue.pop_front();
    return block;
}

bool TComm::Queue(const uint8_t* buffer, uint16_t count, const WriteTerms& terms) {
    if (!session_ || session_->failed || buffer == nullptr || count == 0) return false;
    {
        std::lock_guard<std::mutex> lock(session_->queueMutex);
        const uint64_t id = ++session_->lastId;
        session_->queue.push_back(Session::Block{{buffer, buffer + count},
                                                 id,
                                                 terms,
                                                 BeforeLineCheck,
                                                 BeforeLastLook,
                                                 BeforeWrite,
                                                 BeforeVerdict});
        session_->writes.emplace_back(id, QuietWrite{true});
        if (session_->writes.size() > Session::kWritesKept) session_->writes.pop_front();
        sendQueueEmpty_->store(false);
    }
    session_->queueReady.notify_all();
    return true;
}

bool TComm::WriteCommData(const uint8_t* buffer, uint16_t count) {
    return Queue(buffer, count, WriteTerms{});
}

bool TComm::WriteCommData(const uint8_t* buffer, uint16_t count, const WriteTerms& terms) {
    return Queue(buffer, count, terms);
}

bool TComm::WriteOnQuietLine(const uint8_t* buffer, uint16_t count, std::chrono::milliseconds heldMost) {
    WriteTerms terms;
    terms.heldMost = heldMost;
    return Queue(buffer, count, terms);
}

uint64_t TComm::LastWriteId() const {
    if (!session_) return 0;
    std::lock_guard<std::mutex> lock(session_->queueMutex);
    return session_->lastId;
}

TComm::QuietWrite TComm::WriteState(uint64_t id) const {
    if (!session_) return {};
    // The writer gives its verdict under the queue's lock: a state read under
    // it is judged or still judging, never between the two.
    std::lock_guard<std::mutex> lock(session_->queueMutex);
    const QuietWrite* found = session_->StateOf(id);
    if (!found) return {};
    QuietWrite state = *found;
    state.judging = !state.pending && state.verdict == WriteVerdict::Open && session_->Judging(id);
    return state;
}

bool TComm::AnswerMayStillCome(uint64_t id, std::chrono::milliseconds pastLimit) const {
    return AnswerMayStillCome(id, pastLimit, WriteState(id).writtenAt);
}

bool TComm::AnswerMayStillCome(uint64_t id, std::chrono::milliseconds pastLimit,
                               std::chrono::steady_clock::time_point countedFrom) const {
    if (!session_) return false;
    const QuietWrite write = WriteState(id);
    // The writer gives up a head the window holds by counting it untold and
    // then letting the hold go: looked at in the other order, a head given
    // up between the two looks would be seen in neither.
    const bool headHeld = replyUnderway_->load();
    if (BetweenHeadLooks) BetweenHeadLooks();
    const bool headUntold = session_->headsGivenUpUntold.load() > 0;
    // Its loss is said as soon as the window runs the task that tells of
    // it: the wait gives no second line for it meanwhile, past the bound too.
    if (write.lost && !write.lossTold) return pastLimit < 2 * kLineBusyMost;
    // So too a head the writer gave up: its loss may be this wait's line.
    if (headUntold) return pastLimit < 2 * kLineBusyMost;
    if (pastLimit >= kLineBusyMost) return false;
    // Not out yet (written again after it met a reply, or still held by the
    // line), or out again since the wait began to count: its answer is due
    // only from that write. The writer may have judged and written it again
    // between the waiter's look at it and this one.
    if (write.pending || write.writtenAt != countedFrom) return true;
    return write.judging || Undelivered() > 0 || session_->firing || unread_ || headHeld ||
           session_->AnswerHeadHeldFor(id);
}

void TComm::Session::LossTold(uint64_t id) {
    std::lock_guard<std::mutex> lock(queueMutex);
    if (QuietWrite* state = StateOf(id)) state->lossTold = true;
}

namespace {
void RaiseTo(std::atomic<uint64_t>& last, uint64_t id) {
    uint64_t seen = last.load();
    while (seen < id && !last.compare_exchange_weak(seen, id)) {
    }
}
}  // namespace

void TComm::EndReplyWait(uint64_t id, bool lineSaid) {
    if (!session_) return;
    // Said before the wait counts as ended: the writer reads them in that order.
    if (lineSaid) RaiseTo(session_->waitLineSaid, id);
    RaiseTo(session_->waitEnded, id);
}

}  // namespace tarvel
