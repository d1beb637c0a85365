#include "link/SerialComm.h"

#include "link/SerialComm_Session.h"
#include "platform/base/ThreadStart.h"

namespace tarvel {

void TComm::Session::Post(std::function<void(TComm&)> event) {
    post([weak = weak_from_this(), event = std::move(event)] {
        if (const auto self = weak.lock(); self && self->owner) event(*self->owner);
    });
}

void TComm::Session::SignalStop() {
    stop.Signal();
    { std::lock_guard<std::mutex> lock(queueMutex); }
    queueReady.notify_all();
}

void TComm::Session::Stop(bool keepInput) {
    stopping = true;
    SignalStop();
    if (reader.joinable()) reader.join();
    if (!keepInput) port.Purge(true, false);
    if (writer.joinable()) writer.join();
    port.Purge(false, true);
    sendQueueEmpty->store(true);
}

void TComm::Session::Fail() {
    if (failed.exchange(true) || stopping) return;
    Post([](TComm& comm) {
        if (comm.OnRequestHangup) comm.OnRequestHangup(comm);
    });
    SignalStop();
}

TComm::TComm(PostToGui post) : post_(std::move(post)) {}

TComm::~TComm() { StopComm(); }

bool TComm::Failed() const { return session_ && session_->failed; }

size_t TComm::Undelivered() const { return session_ ? session_->Undelivered() : 0; }

std::chrono::steady_clock::time_point TComm::LastByteAt() const {
    return session_ ? session_->lastByte.load() : std::chrono::steady_clock::time_point{};
}

TComm::ChunkStart TComm::FiringChunkStart() const { return session_ ? session_->firingStart : ChunkStart{}; }

std::optional<std::chrono::steady_clock::time_point> TComm::FiringChunkCameAt() const {
    // Told while the window still handles the chunk, after it let the line go too.
    if (!session_ || session_->firingLastAt == std::chrono::steady_clock::time_point{}) return std::nullopt;
    return session_->firingLastAt;
}

bool TComm::LineQuiet() const { return !session_ || session_->LineQuiet(); }

void TComm::StartComm() {
    if (session_) throw ECommsError("This serial port already opened");
    auto session = std::make_shared<Session>();
    session->owner = this;
    session->post = post_;
    session->sendQueueEmpty = sendQueueEmpty_;
    session->replyUnderway = replyUnderway_;
    session->batchesOwed = batchesOwed_;
    session->replyHeadSince = replyHeadSince_;
    session->beforeRead = beforeRead_;
    replyUnderway_->store(false);
    batchesOwed_->store(false);
    const std::string path = ResolvePortName(commName_);
    switch (session->port.Open(path)) {
        case SerialPort::OpenResult::Ok: break;
        case SerialPort::OpenResult::CannotOpen:
            throw ECommsError("Error opening serial port (" + path +
                              "): " + OpenFailureReason(path, session->port.OpenError()));
        case SerialPort::OpenResult::NotATerminal: throw ECommsError("File handle is not a comm handle ");
    }
    // The driver keeps queues of its own; there is nothing to size here.
    session->port.Purge(true, true);
    sendQueueEmpty_->store(true);
    const std::string refused = session->port.Apply(settings_);
    if (!refused.empty()) throw ECommsError("Cannot set comm state (" + commName_ + ": " + refused + ")");
    session->readInterval = timeouts_.readInterval;
    session->ignoreNull = settings_.ignoreNullChar;
    session->byteTime = ByteTime();

    if (!session->stop.Valid()) throw ECommsError("Unable to create event");
    if (!StartThread(session->reader, [s = session.get()] { s->ReadLoop(); }))
        throw ECommsError("Unable to create read thread");
    // Failing, the session's end stops the reader and closes the port.
    if (!StartThread(session->writer, [s = session.get()] { s->WriteLoop(); }))
        throw ECommsError("Unable to create write thread");
    session_ = std::move(session);
}

void TComm::StopComm() {
    if (!session_) return;
    const std::shared_ptr<Session> session = std::move(session_);
    session_.reset();
    session->Stop();
    session->port.Close();
}

void TComm::StopCommHandingOn() {
    if (!session_) return;
    const std::shared_ptr<Session> session = std::move(session_);
    session_.reset();
    session->Stop(true);
    // The reader has ended: its chunk and the driver are ours now. The port
    // stays open until the last byte is read, then closes.
    session->HandOnRest(*this);
    session->port.Close();
}

void TComm::SetBeforeRead(std::function<void()> hook) {
    beforeRead_ = std::move(hook);
    if (!session_) return;
    std::lock_guard<std::mutex> lock(session_->hookMutex);
    session_->beforeRead = beforeRead_;
}

void TComm::SetReplyUnderway(bool underway) {
    // A head first held came with the chunk handed on now (its last byte
    // read then), or now when no chunk is.
    if (underway && !replyUnderway_->load())
        replyHeadSince_->store(session_ && session_->firing ? session_->firingLastAt
                                                            : std::chrono::steady_clock::now());
    // Let go of outside a chunk handed on, the head was given up, not completed.
    if (!underway && replyUnderway_->load() && session_ && !session_->firing) session_->NoteReplyGivenUp();
    replyUnderway_->store(underway);
    // The window has told what the chunk it was handed leaves held.
    if (session_) session_->firing = false;
}

std::chrono::nanoseconds TComm::ByteTime() const {
    return ByteTimeOnWire(settings_.baudRate, settings_.dataBits, settings_.parity != SerialParity::None,
                          settings_.stopBits == SerialStopBits::Two);
}

void TComm::SetBaudRate(uint32_t rate) {
    SerialLineSettings settings = settings_;
    settings.baudRate = rate;
    SetLineSettings(settings);
}

void TComm::SetLineSettings(const SerialLineSettings& settings) {
    if (settings == settings_) return;
    settings_ = settings;
    if (session_) {
        session_->ignoreNull = settings_.ignoreNullChar;
        session_->byteTime = ByteTime();
        ApplyOrClose();
    }
}

void TComm::SetTimeouts(const CommTimeouts& timeouts) {
    if (timeouts == timeouts_) return;
    timeouts_ = timeouts;
    if (session_) session_->readInterval = timeouts_.readInterval;
}

void TComm::ApplyOrClose() {
    const std::string refused = session_->port.Apply(settings_);
    if (refused.empty()) return;
    StopComm();
    throw ECommsError("Cannot set comm state (" + commName_ + ": " + refused + ")");
}

}  // namespace tarvel
