#pragma once
// The main window against one simulated module on a pseudo-terminal. The
// module serves before the window is made, and the window gets its device as
// the command line's port, so opening the port in the window reaches it.
// Replies come back through the serial component's reader thread, which
// posts them to the window system's queue: tests wait for them in real time
// with WaitUntil, which keeps the window's loop running meanwhile.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "link/CommandTable.h"
#include "link/DeviceFrame.h"
#include "platform/winsys/GuiTasks.h"
#include "tests/WaitFor.h"
#include "tests/app/MainWindowFixture.h"
#include "tools/bms-sim/SimLink.h"

namespace tarvel::testing {

class SimModuleTest : public MainWindowTest {
protected:
    // The module-address box starts on its first item, "0": the address of
    // every request and the one every reply must carry.
    static constexpr uint8_t kModuleAddress = 0;

    void SetUp() override {
        MainWindowTest::SetUp();
        sim::SimConfig config;
        config.addresses = ModuleAddresses();
        config.baud = Baud();
        config.halfDuplex = HalfDuplex();
        link_ = std::make_unique<sim::SimLink>(config);
        WatchLine(*link_);
        link_->onRequest = [this, traced = link_->onRequest](const sim::Bytes& request) {
            if (traced) traced(request);
            std::function<void(const sim::Bytes&)> hold;
            {
                std::lock_guard<std::mutex> lock(answerHoldMutex_);
                hold = answerHold_;
            }
            if (hold) hold(request);
        };
        // The window opens a link in the test's folder, never the terminal's
        // own name: once the module is gone that name may be another test's
        // terminal, and opening it again would take that test's line.
        port_ = folder_.File("ttyBMS");
        ASSERT_TRUE(link_->Start(port_)) << link_->Error();
        SetCommandLinePort(port_.c_str());
    }

    // The modules on the line, each at its own address.
    virtual std::vector<uint8_t> ModuleAddresses() const { return {kModuleAddress}; }
    // The line's pace: replies at once unless a test times the wire itself.
    virtual uint32_t Baud() const { return 0; }
    // Both ways on one pair of wires, as the modules of a parallel system share them.
    virtual bool HalfDuplex() const { return false; }
    // Sets the line's traces before it serves (they run on its own thread).
    virtual void WatchLine(sim::SimLink&) {}

    void TearDown() override {
        // The module goes first, while the window that may hold its port
        // still stands; what its going posts is dropped with the window.
        answersFreed_ = true;
        if (link_) link_->Stop();
        MainWindowTest::TearDown();
    }

    // A fault in bms-sim's --fault form, e.g. "status:cmd=0x06,status=7".
    void AddFault(const std::string& spec) {
        std::string error;
        const std::optional<sim::Fault> fault = sim::ParseFault(spec, error);
        if (!fault) {
            ADD_FAILURE() << "fault " << spec << ": " << error;
            return;
        }
        link_->Sim().AddFault(*fault);
    }

    // Runs the window's loop until `done` holds or `limit` of real time has
    // passed; whether it held. The default bound is for what must come: on a
    // loaded two-core machine an answer can take seconds.
    bool WaitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(20000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            ui_.RunUntilIdle();
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    sim::SimLink& Link() { return *link_; }

    // Runs on the module's thread for each request it hears, before it
    // answers: a test holds the answer there until a point of the protocol,
    // or until the test ends (answersFreed_).
    void HoldAnswers(std::function<void(const sim::Bytes& request)> hold) {
        std::lock_guard<std::mutex> lock(answerHoldMutex_);
        answerHold_ = std::move(hold);
    }
    std::atomic<bool> answersFreed_{false};

    // The tool's next write meets `frame`, another module's: the far end
    // begins it after the writer's last look, and the writer writes once the
    // reader has its first bytes. On a shared pair that write is lost and
    // the frame spoiled.
    void MeetNextWrite(TComm& comm, sim::Bytes frame) {
        auto met = std::make_shared<std::atomic<bool>>(false);
        comm.BeforeWrite = [this, &comm, met, frame = std::move(frame)] {
            if (met->exchange(true)) return;
            link_->Send(frame);
            WaitFor([&] { return comm.Undelivered() > 0; });
        };
    }

    // The tool's next write meets `frame`, another module's: its head comes
    // after the writer's last look, and the window holds it as a reply under
    // way, so the write is judged only once the rest has come. At the
    // window's first look in its wait for that write's answer, its clock
    // moves on by `waitMs` and the rest comes, its sum spoiled; the write
    // again is held until the window has looked once more and gone on from
    // that look to wait for it to go out. A wait still counted from the
    // first write has run out then. The module hears the write again (a
    // fault keeps it from answering the first) and answers it only at the
    // window's first look since it went out, which then holds until the
    // answer is in: a wait that did not start again has ended before.
    void MeetNextWriteJudgedAfterItsWait(TMainForm& form, sim::Bytes frame,
                                         std::chrono::milliseconds waitMs) {
        struct Meeting {
            std::atomic<int> writes{0};
            std::atomic<uint64_t> looks{0};
            std::atomic<bool> passed{false};
            std::atomic<int> heard{0};
            std::atomic<bool> answerFree{false};
            bool restSent = false;  // the window's thread only
        };
        auto meeting = std::make_shared<Meeting>();
        const auto headEnd = frame.begin() + frame::kHandshake2 + 2;
        sim::Bytes head(frame.begin(), headEnd);
        sim::Bytes rest(headEnd, frame.end());
        rest.back() = static_cast<uint8_t>(~rest.back());
        TComm& comm = *form.Comm1;
        HoldAnswers([this, meeting](const sim::Bytes&) {
            if (++meeting->heard != 2) return;
            WaitFor([&] { return meeting->answerFree || answersFreed_; }, std::chrono::seconds(60));
        });
        comm.BeforeWrite = [this, &comm, meeting, head, before = comm.BeforeWrite] {
            const int n = ++meeting->writes;
            if (n == 1) {
                link_->Send(head);
                // Whole before the write: on a shared pair the write would
                // spoil it. Taken by the reader and with the window before
                // the write: what is judged holds it from the write on.
                WaitFor([&] { return comm.Undelivered() >= head.size(); });
                WaitFor([&] { return comm.Undelivered() == 0; });
            } else if (n == 2) {
                // Past the window's look after the verdict, and what that
                // look's pass made of it: it waits for this write to go out.
                const uint64_t seen = meeting->looks;
                WaitFor([&] { return meeting->looks > seen; });
                PostGuiTask([meeting] { meeting->passed = true; });
                WaitFor([&] { return meeting->passed.load(); });
            }
            if (before) before();
        };
        form.OnReplyWaitLook = [this, &comm, meeting, rest, waitMs] {
            ++meeting->looks;
            if (meeting->passed && !meeting->answerFree) {
                // The window waits for the answer with the module, not
                // with the machine.
                meeting->answerFree = true;
                WaitFor([&] { return comm.Undelivered() > 0; });
                return;
            }
            if (meeting->writes != 1 || meeting->restSent) return;
            meeting->restSent = true;
            ui_.Backend().AdvanceClock(static_cast<uint32_t>(waitMs.count()));
            link_->Send(rest);
        };
    }

    // The reading a module with default state sends when queried.
    static sim::Bytes ReadingOf(uint8_t address) {
        sim::SimConfig config;
        config.addresses = {address};
        sim::Simulator module(config);
        const FrameBytes query = BuildRequest(address, CmdQuerySbs);
        sim::Bytes reading;
        for (const sim::Plan& plan : module.OnBytes(query, 0))
            for (const sim::Transmission& t : plan.sends)
                reading.insert(reading.end(), t.bytes.begin(), t.bytes.end());
        return reading;
    }
    // The path the window opens; it goes with the module.
    const std::string& Port() const { return port_; }
    sim::Simulator& Module() { return link_->Sim(); }

private:
    std::unique_ptr<sim::SimLink> link_;
    std::string port_;
    std::mutex answerHoldMutex_;
    std::function<void(const sim::Bytes&)> answerHold_;
};

}  // namespace tarvel::testing
