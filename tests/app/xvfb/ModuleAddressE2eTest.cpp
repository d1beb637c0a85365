// The module address after a poll of module 64, as a person meets it, every
// press made by the X server: the poll leaves the address one past the
// box's items "0" to "63" while the box still shows "0"; choosing that "0"
// from the box's list sends the next request to module 0.

#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

class ModuleAddressE2e : public ToolOnX11 {
protected:
    sim::SimConfig Modules() const override { return ModulesAt({0, 64}); }
    // The requests with that code the modules heard at `address`.
    size_t RequestsTo(uint8_t address, uint8_t code) const {
        size_t count = 0;
        for (const sim::Bytes& r : line->Sim().Requests())
            if (r.size() >= 8 && r[0] == address && r[4] == code) ++count;
        return count;
    }
};

TEST_F(ModuleAddressE2e, ChoosingTheItemShownAfterAPollOfModuleSixtyFourAddressesIt) {
    StartTool();
    ASSERT_NO_FATAL_FAILURE(OpenInParallelMode());
    ASSERT_TRUE(Click(MainForm->ModuleChecks[63]));
    ASSERT_TRUE(TypeInto(MainForm->PS_Cyc, "1"));
    ASSERT_TRUE(TypeInto(MainForm->TSBS_Cyc, "1"));
    ASSERT_TRUE(Click("TeButton1"));
    AnswerBox("Yes");
    ASSERT_TRUE(Click("PC_All_Query"));
    ASSERT_TRUE(Await([&] { return RequestsTo(64, 0x03) > 0; })) << "module 64 was never polled";
    ASSERT_TRUE(Click("PC_All_Query"));
    EXPECT_FALSE(MainForm->PC_All_Query->Checked());
    // Back to the single module, whose requests take the box's address.
    AnswerBox("Yes");
    ASSERT_TRUE(Click("TB_SingleConvert"));
    ASSERT_TRUE(Await([] { return MainForm->MultiModuleMode == 0; }));
    TTeComboBox* box = MainForm->CB_ModuleAddr;
    EXPECT_EQ(MainForm->ModuleIndex(), 64);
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

}  // namespace
}  // namespace tarvel
