// The single module's line at 9600 baud on one pair of wires, as the tool
// writes to it: a user's request waits for the reply a module has paused
// inside, and a box a reply put on the screen holds nothing back.

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>

#include "link/CommandTable.h"
#include "platform/classlib/DialogService.h"
#include "tests/app/LineTrace.h"
#include "tests/app/LinkFixture.h"

namespace tarvel::testing {
namespace {

using namespace std::chrono_literals;

class LineWriterTest : public LinkTest {
protected:
    uint32_t Baud() const override { return 9600; }
    bool HalfDuplex() const override { return true; }
    void WatchLine(sim::SimLink& link) override { trace_.Watch(link); }

    TMainForm* StartOnLine() {
        std::filesystem::create_directories(folder_.Path() / "DataAccess");
        TMainForm* form = StartLinked();
        form->BindCalibrationHandlers();
        form->BindCapacityHandlers();
        form->PC_All->SetActivePage(form->TS_Monitor);
        OpenLoggedIn();
        return form;
    }

    // The line's events of one kind carrying `code`.
    std::vector<sim::LineEvent> Events(bool reply, uint8_t code) const {
        std::vector<sim::LineEvent> found;
        for (const sim::LineEvent& e : trace_.Events())
            if (e.reply == reply && e.bytes.size() > frame::kCommand && e.bytes[frame::kCommand] == code)
                found.push_back(e);
        return found;
    }

    int RequestsIntoReplies() const {
        int met = 0;
        for (const sim::LineEvent& e : trace_.Events()) met += !e.reply && e.met;
        return met;
    }

    LineTrace trace_;
};

// The module pauses 0.7 s inside its reading; the user asks for the rated
// capacity meanwhile. The request waits for the reading's end, the reading
// is taken whole, and the answer, 0.6 s after the request went out and
// some 1.3 s after it was asked, is no "No answer!".
TEST_F(LineWriterTest, AUsersRequestWaitsOutItsModulesPausedReplyAndItsSecondCountsFromTheWrite) {
    TMainForm* form = StartOnLine();
    AddFault("pause:cmd=0x03,times=1,at=10,ms=700");
    AddFault("late:cmd=0x33,times=1,ms=600");
    ASSERT_TRUE(form->SendCommand(kModuleAddress, CmdQuerySbs));
    ASSERT_TRUE(WaitUntil([&] { return form->Scanner->UnderwayReplyAddress().has_value(); }))
        << "the reading's head never came";
    ui_.Click(form->Getcap);
    ASSERT_TRUE(WaitUntil([&] { return !Events(true, 0xB3).empty() && trace_.QuietFor(300ms); }));
    ASSERT_TRUE(WaitUntil([&] { return form->AwaitedCommand == 0 && form->Comm1->LineQuiet(); }));

    const std::vector<sim::LineEvent> readings = Events(true, 0x83), asked = Events(false, CmdGetCap);
    EXPECT_EQ(RequestsIntoReplies(), 0) << "written into the paused reading";
    ASSERT_EQ(readings.size(), 1u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_GT(asked[0].first, readings[0].last) << "asked before the reading ended";
    EXPECT_EQ(LogLinesWith("Query SBS data...  Succeed!"), 1) << "the reading taken whole";
    EXPECT_EQ(LogLinesWith("Get Capacity...  Succeed!"), 1);
    EXPECT_EQ(LogLinesWith("No answer!"), 0) << "its second counted from before the write";
    if (HasFailure()) std::cout << trace_.Timeline();
}

// A box that stands until the test closes it, the window's loop running
// meanwhile as a modal box runs it.
class StandingBoxes : public TDialogService {
public:
    StandingBoxes(TDialogService& scripted, std::function<void()> whileOpen)
        : scripted_(scripted), whileOpen_(std::move(whileOpen)) {}
    int ShowBox(const TBoxRequest& request) override {
        if (whileOpen_) std::exchange(whileOpen_, nullptr)();
        return scripted_.ShowBox(request);
    }
    bool InputQuery(const String& caption, const String& prompt, String& value) override {
        return scripted_.InputQuery(caption, prompt, value);
    }
    bool ChooseFile(TFileRequest& request) override { return scripted_.ChooseFile(request); }

private:
    TDialogService& scripted_;
    std::function<void()> whileOpen_;
};

// A reply whose handler shows a box: while the box stands, the automatic
// query asks, its request goes out on the quiet line at once, and its answer
// comes whole; the box holds nothing back.
TEST_F(LineWriterTest, ABoxOnTheScreenIsNoBusyLine) {
    TMainForm* form = StartOnLine();
    bool answeredWhileOpen = false;
    StandingBoxes boxes(ui_.Dialogs(), [&] {
        form->Timer1Timer(nullptr);
        // Less than a request may wait for the line: a held one is dropped at 5 s.
        answeredWhileOpen =
            WaitUntil([&] { return !Events(true, 0x83).empty() && trace_.QuietFor(150ms); }, 4000ms);
    });
    const size_t before = ui_.Boxes().size();
    TDialogService* const previous = SetDialogService(&boxes);
    Link().Send(Reply(kModuleAddress, 0xA7));
    const bool shown = WaitUntil([&] { return ui_.Boxes().size() > before; });
    SetDialogService(previous);
    ASSERT_TRUE(shown) << "no box";
    EXPECT_EQ(ui_.Boxes().back().text, "限流回路开启!");
    EXPECT_TRUE(answeredWhileOpen) << "the query waited for the box";
    ASSERT_TRUE(WaitUntil([&] { return LogLinesWith("Query SBS data...  Succeed!") == 1; }));
    EXPECT_EQ(RequestsIntoReplies(), 0);
    EXPECT_EQ(LogLinesWith("Line busy!"), 0);
    if (HasFailure()) std::cout << trace_.Timeline();
}

}  // namespace
}  // namespace tarvel::testing
