#pragma once
// Runs over the modules of a parallel system, on a line they share at 9600
// baud on one pair of wires when a test asks for it: a frame written while a
// reply is on the line is lost and spoils that reply. The far end's trace
// tells what the wire saw.

#include <map>
#include <set>

#include "tests/app/LineTrace.h"
#include "tests/app/ParallelRunFixture.h"

namespace tarvel::testing {

class SharedLineRunTest : public ParallelRunTest {
protected:
    virtual bool SharedLine() const { return false; }
    uint32_t Baud() const override { return SharedLine() ? 9600 : 0; }
    bool HalfDuplex() const override { return SharedLine(); }
    void WatchLine(sim::SimLink& link) override { trace_.Watch(link); }

    // The frames the tool wrote while a reply was on the line.
    int RequestsIntoReplies() const {
        int met = 0;
        for (const sim::LineEvent& e : trace_.Events()) met += !e.reply && e.met;
        return met;
    }

    // The modules whose reply `code` went over the line whole.
    std::set<int> WholeReplies(uint8_t code) const {
        std::set<int> whole;
        for (const sim::LineEvent& e : trace_.Events())
            if (e.reply && !e.met && e.bytes.size() > frame::kCommand && e.bytes[frame::kCommand] == code)
                whole.insert(e.bytes[frame::kAddress]);
        return whole;
    }

    // Requests of `code` written whole, by module.
    std::map<int, int> Written(uint8_t code) const {
        std::map<int, int> written;
        for (const sim::LineEvent& e : trace_.Events())
            if (!e.reply && e.bytes.size() > frame::kCommand && e.bytes[frame::kCommand] == code)
                ++written[e.bytes[frame::kAddress]];
        return written;
    }

    bool LineQuietFor(std::chrono::milliseconds quiet) {
        return WaitUntil([&] { return trace_.QuietFor(quiet) && form_->Comm1->LineQuiet(); });
    }

    LineTrace trace_;
};

}  // namespace tarvel::testing
