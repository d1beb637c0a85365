// The module address after a poll of module 64, as a person meets it, every
// press made by the X server: the poll leaves the address one past the
// box's items "0" to "63" while the box still shows what it showed; a
// choice in the box, from its list or with the keys, sends the next request
// to the module it then shows, also when that is the item it showed.

#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

class ModuleAddressE2e : public ToolOnX11 {
protected:
    sim::SimConfig Modules() const override { return ModulesAt({0, 63, 64}); }
    // The requests with that code the modules heard at `address`.
    size_t RequestsTo(uint8_t address, uint8_t code) const {
        size_t count = 0;
        for (const sim::Bytes& r : line->Sim().Requests())
            if (r.size() >= 8 && r[0] == address && r[4] == code) ++count;
        return count;
    }
    // From the single module's view (the port open) to the parallel one,
    // a poll that reaches module 64 and back: the address is then 64. The
    // first time it sets the poll up for module 64 alone.
    void PollModuleSixtyFour() {
        ASSERT_TRUE(Click("TB_SingleConvert"));
        ASSERT_TRUE(Await([] { return MainForm->PC_All->GetActivePage() == MainForm->TS_PraSet; }));
        Settle(MainForm->Handle());
        if (!pollSetUp) {
            ASSERT_TRUE(Click(MainForm->ModuleChecks[63]));
            ASSERT_TRUE(TypeInto(MainForm->PS_Cyc, "1"));
            ASSERT_TRUE(TypeInto(MainForm->TSBS_Cyc, "1"));
            ASSERT_TRUE(Click("TeButton1"));
            pollSetUp = true;
        }
        const size_t before = RequestsTo(64, 0x03);
        AnswerBox("Yes");  // the poll's set-up is right
        ASSERT_TRUE(Click("PC_All_Query"));
        ASSERT_TRUE(Await([&] { return RequestsTo(64, 0x03) > before; })) << "module 64 was never polled";
        ASSERT_TRUE(Click("PC_All_Query"));
        ASSERT_FALSE(MainForm->PC_All_Query->Checked());
        // Back to the single module, whose requests take the box's address.
        AnswerBox("Yes");  // the other modules are let go
        ASSERT_TRUE(Click("TB_SingleConvert"));
        ASSERT_TRUE(Await([] { return MainForm->MultiModuleMode == 0; }));
        ASSERT_EQ(MainForm->ModuleIndex(), 64);
    }
    // Gives the box the focus as a person does, the list opened and closed
    // with Escape, which chooses nothing.
    void FocusTheBox() {
        TTeComboBox* box = MainForm->CB_ModuleAddr;
        const int address = MainForm->ModuleIndex();
        ASSERT_TRUE(Click(box));
        ASSERT_TRUE(Await([&] { return box->DroppedDown(); })) << "the list never opened";
        ASSERT_TRUE(Key("Escape"));
        ASSERT_TRUE(Await([&] { return !box->DroppedDown() && box->Focused(); }))
            << "the list kept the focus";
        ASSERT_EQ(MainForm->ModuleIndex(), address);
    }
    // The login button's request goes to `address`, and the module answers.
    void ExpectTheNextRequestTo(uint8_t address) {
        line->Sim().ClearRequests();
        const uint8_t before = MainForm->LoggedIn;
        ASSERT_TRUE(Click("TB_LOG"));
        ASSERT_TRUE(Await([&] { return !line->Sim().Requests().empty(); })) << "no request went out";
        EXPECT_EQ(line->Sim().Requests().front()[0], address);
        ASSERT_TRUE(Await([&] { return MainForm->LoggedIn != before && LastCommand == 0; })) << InfoLine();
    }
    bool pollSetUp = false;
};

TEST_F(ModuleAddressE2e, ChoosingTheItemShownAfterAPollOfModuleSixtyFourAddressesIt) {
    StartTool();
    ASSERT_TRUE(Click("TB_COMSwitch"));
    ASSERT_TRUE(Await([] { return MainForm->PortOpen != 0; })) << InfoLine();
    ASSERT_NO_FATAL_FAILURE(PollModuleSixtyFour());
    TTeComboBox* box = MainForm->CB_ModuleAddr;
    EXPECT_EQ(box->Text(), "0");

    ASSERT_TRUE(Click(box));
    ASSERT_TRUE(Await([&] { return box->DroppedDown(); })) << "the list never opened";
    TTeListBox* list = box->ListBox();
    const TRect item = list->UiItemRect(0);
    ASSERT_EQ(list->UiItemText(0), "0");
    Settle(MainForm->Handle());
    EXPECT_TRUE(SaveScreen("e2e-module-address-list.png"));
    ASSERT_TRUE(Click(list, TPoint{item.left + item.Width() / 2, item.top + item.Height() / 2}));
    ASSERT_TRUE(Await([&] { return !box->DroppedDown(); })) << "the list never closed";
    EXPECT_EQ(box->Text(), "0");
    EXPECT_EQ(MainForm->ModuleIndex(), 0);

    line->Sim().ClearRequests();
    ASSERT_TRUE(Click("TB_LOG"));
    ASSERT_TRUE(Await([&] { return !line->Sim().Requests().empty(); })) << "no request went out";
    EXPECT_EQ(line->Sim().Requests().front(), (sim::Bytes{0x00, 0x00, 0x04, 0x01, 0x01, 0x55, 0xAA, 0x05}));
    ASSERT_TRUE(Await([] { return MainForm->LoggedIn != 0; })) << InfoLine();
    EXPECT_EQ(InfoLine(), "Login...  Succeed!");
}

// Each key that chooses, pressed in the closed box on the item it shows
// after the poll, keeps that item and makes it the address.
TEST_F(ModuleAddressE2e, EveryChoosingKeyAfterAPollOfModuleSixtyFourAddressesTheItemShown) {
    struct Case {
        const char* key;  // an X key name, or the character typed
        bool typed;
        const char* shown;  // what the box shows while the address is 64
        uint8_t address;
    };
    const Case cases[] = {
        {"Home", false, "0", 0},        {"Up", false, "0", 0},
        {"Page_Up", false, "0", 0},     {"0", true, "0", 0},
        {"End", false, "63", 63},       {"Down", false, "63", 63},
        {"Page_Down", false, "63", 63},
    };
    StartTool();
    ASSERT_TRUE(Click("TB_COMSwitch"));
    ASSERT_TRUE(Await([] { return MainForm->PortOpen != 0; })) << InfoLine();
    TTeComboBox* box = MainForm->CB_ModuleAddr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The box put on the item it is to show, by a person's key.
        if (box->Text() != c.shown) {
            ASSERT_NO_FATAL_FAILURE(FocusTheBox());
            ASSERT_TRUE(Key(String(c.shown) == "0" ? "Home" : "End"));
            ASSERT_TRUE(Await([&] { return box->Text() == c.shown; }));
        }
        ASSERT_NO_FATAL_FAILURE(PollModuleSixtyFour());
        ASSERT_EQ(box->Text(), c.shown);
        ASSERT_NO_FATAL_FAILURE(FocusTheBox());
        ASSERT_TRUE(c.typed ? Type(c.key) : Key(c.key));
        EXPECT_TRUE(Await([&] { return MainForm->ModuleIndex() == c.address; }))
            << "the address stayed " << MainForm->ModuleIndex();
        EXPECT_EQ(box->Text(), c.shown);
        EXPECT_FALSE(box->DroppedDown());
        if (String(c.key) == "End") {
            Settle(MainForm->Handle());
            EXPECT_TRUE(SaveScreen("e2e-module-address-end.png"));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectTheNextRequestTo(c.address));
    }
}

}  // namespace
}  // namespace tarvel
