// The link as a person uses it, every press made by the X server: the port
// opened and closed from the tool bar, login and logout, one query and the
// automatic query on the telemetry page.

#include <optional>
#include <string>

#include "tests/app/xvfb/ToolXvfbFixture.h"
#include "tools/bms-sim/Faults.h"

namespace tarvel {
namespace {

// At the line's pace, as on a wire: the tool tells its answer's first bytes
// from a reply it met by when they began.
class LinkE2e : public ToolOnX11 {
protected:
    sim::SimConfig Modules() const override {
        sim::SimConfig config;
        config.baud = 9600;
        return config;
    }
};

TEST_F(LinkE2e, OpenLoginQueryLogoutClose) {
    StartTool();
    ASSERT_TRUE(Click("TB_COMSwitch"));
    ASSERT_TRUE(Await([] { return MainForm->PortOpen != 0; }));
    EXPECT_EQ(InfoLine(), "Succeed to open serail port!");
    EXPECT_EQ(MainForm->TB_COMSwitch->Caption(), "Close Port");

    ASSERT_TRUE(Click("TB_LOG"));
    ASSERT_TRUE(Await([] { return MainForm->LoggedIn != 0; })) << InfoLine();
    EXPECT_EQ(MainForm->TB_LOG->Caption(), "Logout");

    MainForm->PC_All->SetActivePage(MainForm->TS_TSBS);
    ASSERT_TRUE(Click("B_Query"));
    ASSERT_TRUE(Await([] { return MainForm->DoneTsbs != 0; })) << InfoLine();
    EXPECT_FALSE(MainForm->SG_TSBS->Cells(1, 1).empty());
    // The captions left of the query controls show whole, colon included.
    for (const char* name : {"TeLabel7", "TeLabel31"}) {
        auto* label = dynamic_cast<TTeLabel*>(Control(name));
        ASSERT_NE(label, nullptr);
        const int width = label->Canvas()->TextWidth(label->Caption());
        EXPECT_LE(label->Left() + width, 96) << name << " " << label->Left() << "+" << width;
        EXPECT_LE(width, label->Width()) << name;
    }
    Settle(MainForm->Handle());
    EXPECT_TRUE(Save(MainForm, "e2e-query-once.png"));

    ASSERT_TRUE(Click("TB_LOG"));
    ASSERT_TRUE(Await([] { return MainForm->LoggedIn == 0; })) << InfoLine();
    EXPECT_EQ(MainForm->TB_LOG->Caption(), "Login");
    ASSERT_TRUE(Click("TB_COMSwitch"));
    EXPECT_EQ(MainForm->PortOpen, 0);
    EXPECT_EQ(InfoLine(), "Succeed to close serail port!");
    EXPECT_EQ(MainForm->TB_COMSwitch->Caption(), "Open Port");
    // The info line shows its text in the success colour on the screen.
    EXPECT_TRUE(ShowsColour(MainForm->L_Info, TPoint{2, 2}, kSuccessColor));
}

// A module that pauses after the first two bytes of each answer, longer
// than the tool's second: the login and the query pressed by hand are each
// written once, answered, and never said unanswered.
TEST_F(LinkE2e, AModulePausingInsideItsAnswersIsAnsweredAndAskedOnce) {
    StartTool();
    ASSERT_TRUE(Click("TB_COMSwitch"));
    ASSERT_TRUE(Await([] { return MainForm->PortOpen != 0; }));
    for (const char* fault : {"pause:cmd=0x01,times=1,at=2,ms=1500", "pause:cmd=0x03,times=1,at=2,ms=1500"}) {
        std::string error;
        const std::optional<sim::Fault> parsed = sim::ParseFault(fault, error);
        ASSERT_TRUE(parsed) << error;
        line->Sim().AddFault(*parsed);
    }

    ASSERT_TRUE(Click("TB_LOG"));
    ASSERT_TRUE(Await([] { return MainForm->LoggedIn != 0; })) << InfoLine();
    EXPECT_EQ(InfoLine(), "Login...  Succeed!");
    MainForm->PC_All->SetActivePage(MainForm->TS_TSBS);
    ASSERT_TRUE(Click("B_Query"));
    ASSERT_TRUE(Await([] { return MainForm->DoneTsbs != 0; })) << InfoLine();
    EXPECT_EQ(InfoLine(), "Query SBS data...  Succeed!");

    const String log = MainForm->RE_Info->Lines()->Text();
    EXPECT_EQ(log.find("No answer!"), String::npos) << log;
    EXPECT_EQ(log.find("Failed!"), String::npos) << log;
    int logins = 0, queries = 0;
    for (const sim::Bytes& r : line->Sim().Requests()) {
        logins += r.size() > 4 && r[4] == 0x01;
        queries += r.size() > 4 && r[4] == 0x03;
    }
    EXPECT_EQ(logins, 1) << "the login written into its own answer";
    EXPECT_EQ(queries, 1) << "the query written into its own answer";
}

}  // namespace
}  // namespace tarvel
