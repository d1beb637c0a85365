// Sending requests and logging in: what is refused before anything goes out,
// and the login button against a simulated module.

#include "tests/app/LinkFixture.h"

namespace tarvel::testing {
namespace {

using namespace std::chrono_literals;

// Each case sets up one reason for refusal and checks four things together: the attempt reports
// false, the info line shows that reason after four blanks, the line is in the failure colour, and
// LastCommand keeps the value planted before the attempt, so a refused request never replaces the
// outstanding one.
TEST_F(LinkTest, RefusedRequestsSayWhyAndLeaveTheOutstandingRequestAlone) {
    struct Case {
        const char* what;
        uint8_t loggedIn;
        // send makes the attempt and returns what the form reported; the login-button case returns
        // false itself, because a click gives no result to check.
        std::function<bool(TMainForm&)> send;
        const char* message;
    };
    // The port is never opened in this test. In the first case both the login and the port are
    // missing, and the expected message shows that the login is checked before the port.
    const Case cases[] = {
        {"plain request, not logged in", 0, [](TMainForm& f) { return f.SendCommand(0, CmdQuerySbs); },
         "Please login frist!"},
        {"plain request, port closed", 1, [](TMainForm& f) { return f.SendCommand(0, CmdQuerySbs); },
         "Please open port frist!"},
        {"own frame, port closed", 1,
         [](TMainForm& f) {
             // A frame the test builds itself goes straight to WriteFrame, and the open-port check
             // still stops it there.
             const FrameBytes frame = BuildRequest(0, CmdReadBms);
             return f.WriteFrame(frame.data(), static_cast<uint16_t>(frame.size()));
         },
         "Please open port frist!"},
        {"login button, port closed", 0,
         [](TMainForm& f) {
             // The button case runs with LoggedIn at 0, yet it expects the button's own port
             // message rather than the send path's login message.
             f.TB_LOG->Click();
             return false;
         },
         "Serial port is not open..."},
    };
    TMainForm* form = StartLinked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting the info line to the success colour before each case makes sure the text and
        // colour checked below come from this case, not from the one before.
        form->ShowInfo("", kSuccessColor);
        form->LoggedIn = c.loggedIn;
        // A marker for an outstanding request, which a refused attempt must leave unchanged.
        LastCommand = 0x15;
        EXPECT_FALSE(c.send(*form));
        EXPECT_EQ(InfoLine(), String("    ") + c.message);
        EXPECT_EQ(InfoColor(), kFailureColor);
        EXPECT_EQ(LastCommand, 0x15);
    }
    // After the refused click the button still offers Login.
    EXPECT_EQ(form->TB_LOG->Caption(), "Login");
}

TEST_F(LinkTest, TheLoginButtonLogsInAndOutWhenTheModuleAnswers) {
    TMainForm* form = StartLinked();
    // The port is open here, so the refusal that follows is for the missing login alone.
    ASSERT_TRUE(form->OpenPort());

    // Not logged in: nothing reaches the module.
    EXPECT_FALSE(form->SendCommand(kModuleAddress, CmdReadBms));
    EXPECT_EQ(InfoLine(), "    Please login frist!");

    // The click only sends the login. The caption changes once the module's reply has been
    // handled, which WaitUntil polls for.
    form->TB_LOG->Click();
    // The button waits for the module's answer.
    EXPECT_EQ(form->TB_LOG->Caption(), "Login");
    EXPECT_EQ(LastCommand, CmdLogin);
    ASSERT_TRUE(WaitUntil([&] { return form->LoggedIn == 1; }));
    EXPECT_EQ(form->TB_LOG->Caption(), "Logout");
    EXPECT_EQ(form->TB_LOG->ImageIndex(), 6);
    // LastCommand drops back to 0 once the reply is handled, so no request is outstanding.
    EXPECT_EQ(LastCommand, 0);
    EXPECT_EQ(InfoLine(), "    Login...  Succeed!");
    EXPECT_EQ(InfoColor(), kSuccessColor);

    // A stale receive length, planted to show that sending a request resets it to 0 before any
    // answer comes.
    form->RxLength = 99;
    ASSERT_TRUE(form->SendCommand(kModuleAddress, CmdReadBms));
    EXPECT_EQ(LastCommand, CmdReadBms);
    EXPECT_EQ(form->RxLength, 0);
    // The query's reply clears LastCommand, as the login's reply did.
    ASSERT_TRUE(WaitUntil([&] { return LastCommand == 0; }));
    EXPECT_EQ(InfoLine(), "    Query BMS...  Succeed!");

    form->TB_LOG->Click();
    ASSERT_TRUE(WaitUntil([&] { return form->LoggedIn == 0; }));
    EXPECT_EQ(form->TB_LOG->Caption(), "Login");
    EXPECT_EQ(form->TB_LOG->ImageIndex(), 7);

    // The module hears exactly three requests, in the order of the login click, the query and the
    // second click. The query refused before the login never reached it.
    const std::vector<Bytes> heard = {
        {0x00, 0x00, 0x04, 0x01, 0x01, 0x55, 0xAA, 0x05},
        {0x00, 0x00, 0x04, 0x01, 0x15, 0x55, 0xAA, 0x19},
        {0x00, 0x00, 0x04, 0x01, 0x02, 0x55, 0xAA, 0x06},
    };
    EXPECT_EQ(Module().Requests(), heard);
}

TEST_F(LinkTest, APlainRequestCarriesTheAddressItIsGiven) {
    TMainForm* form = StartLinked();
    form->LoggedIn = 1;
    ASSERT_TRUE(form->OpenPort());
    // Address 5 lands in the first byte of the sent frame. The other seven bytes match the
    // module-0 query heard in the login test.
    EXPECT_TRUE(form->SendCommand(5, CmdReadBms));
    EXPECT_EQ(Bytes(form->TxFrame.begin(), form->TxFrame.begin() + 8),
              (Bytes{0x05, 0x00, 0x04, 0x01, 0x15, 0x55, 0xAA, 0x19}));
}

// After module 64, one past its items, the address box still shows what it
// showed; every choice in it, the item shown too, addresses what follows:
// from its list, with the keys, by typing and with the wheel.
TEST_F(LinkTest, AChoiceFromTheAddressBoxAfterModuleSixtyFourAddressesTheNextRequest) {
    using Choose = std::function<void(TUiDriver&, TTeComboBox*)>;
    // key builds a choice that focuses the box and presses one virtual key, so all the keyboard
    // cases share one shape.
    auto key = [](UINT vk) -> Choose {
        return [vk](TUiDriver& ui, TTeComboBox* box) {
            box->SetFocus();
            ui.PressKey(vk);
        };
    };
    struct Case {
        const char* what;
        int shown;  // the item the box shows while the address is 64
        Choose choose;
        // The module the next request must carry; 64 means no choice was taken and the out-of-list
        // address stays.
        uint8_t address;
    };
    // Keys that cannot move past the first or last item still select the item shown, so the
    // address goes from 64 to 0 or 63 rather than staying at 64.
    const Case cases[] = {
        {"the item shown from the list", 0, [](TUiDriver& ui, TTeComboBox* box) { ui.PickItem(box, "0"); },
         0},
        {"another item from the list", 0, [](TUiDriver& ui, TTeComboBox* box) { ui.PickItem(box, "5"); }, 5},
        {"the list closed unchosen", 0,
         [](TUiDriver& ui, TTeComboBox* box) {
             // Opening the list and closing it with Escape chooses nothing, so the address stays
             // at 64 rather than falling back to the item shown.
             box->UiDropDown();
             ui.RunUntilIdle();
             ui.PressKey(VK_ESCAPE);
         },
         64},
        {"Home on the first item", 0, key(VK_HOME), 0},
        {"Up on the first item", 0, key(VK_UP), 0},
        {"Page Up on the first item", 0, key(VK_PRIOR), 0},
        {"Down to the next item", 0, key(VK_DOWN), 1},
        {"End on the last item", 63, key(VK_END), 63},
        {"Down on the last item", 63, key(VK_DOWN), 63},
        {"Page Down on the last item", 63, key(VK_NEXT), 63},
        {"typing the item shown", 0,
         [](TUiDriver& ui, TTeComboBox* box) {
             box->SetFocus();
             ui.Type("0");
         },
         0},
        {"the wheel on the first item", 0, [](TUiDriver& ui, TTeComboBox* box) { ui.Wheel(box, 120); }, 0},
    };
    TMainForm* form = StartLinked();
    ASSERT_TRUE(form->OpenPort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->CB_ModuleAddr->SetItemIndex(c.shown);
        form->SetModuleIndex(64);  // as the poll of the last module leaves it
        // Precondition: moving the index to 64 must not have changed the text the box shows.
        ASSERT_EQ(form->CB_ModuleAddr->Text(), IntToStr(c.shown));
        c.choose(ui_, form->CB_ModuleAddr);
        ui_.RunUntilIdle();
        // However the choice was made, the list must end up closed.
        EXPECT_FALSE(form->CB_ModuleAddr->DroppedDown());
        EXPECT_EQ(form->ModuleIndex(), c.address);
        // The text is not checked for 64, since 64 is one past the items and has no item of its
        // own.
        if (c.address < 64) {
            EXPECT_EQ(form->CB_ModuleAddr->Text(), IntToStr(c.address));
        }
        // Clearing the heard requests first makes the check below read the frame sent after this
        // case's choice, not one left from an earlier case.
        Module().ClearRequests();
        form->TB_LOG->Click();
        ASSERT_TRUE(WaitUntil([&] { return !Module().Requests().empty(); }));
        EXPECT_EQ(Module().Requests().front()[frame::kAddress], c.address);
    }
}

// The fault keeps the module silent, so neither click gets an answer and LoggedIn stays 0.
TEST_F(LinkTest, TheLoginButtonSendsTheLoginAgainWhilePressedBeforeTheAnswer) {
    AddFault("silent:cmd=0x01,times=2");
    TMainForm* form = StartLinked();
    ASSERT_TRUE(form->OpenPort());
    // A request is planted as outstanding before the clicks. Both requests the module hears are
    // still logins.
    LastCommand = CmdReadBms;

    form->TB_LOG->Click();
    form->TB_LOG->Click();
    // Exactly two requests: the second click, made before any answer, sends the login again
    // instead of being ignored.
    ASSERT_TRUE(WaitUntil([&] { return Module().Requests().size() == 2; }));
    for (const Bytes& request : Module().Requests()) EXPECT_EQ(request[frame::kCommand], CmdLogin);
    EXPECT_EQ(form->LoggedIn, 0);
}

TEST_F(LinkTest, LoginRepliesInParallelModeLeaveTheLoginAsItWas) {
    TMainForm* form = StartLinked();
    // In parallel mode, login replies only report on the info line.
    form->MultiModuleMode = 1;
    // The first reply reports success, yet LoggedIn stays 0. The second reply, with LoggedIn set
    // to 1 by hand, leaves it at 1.
    Receive(Reply(0, 0x81));
    EXPECT_EQ(form->LoggedIn, 0);
    EXPECT_EQ(InfoLine(), "    Login...  Succeed!");
    form->LoggedIn = 1;
    Receive(Reply(0, 0x82));
    EXPECT_EQ(form->LoggedIn, 1);
}

}  // namespace
}  // namespace tarvel::testing
