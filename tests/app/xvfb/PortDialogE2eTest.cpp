// The port dialog as a person uses it, opened by its shortcut and filled
// through the X server: the port in use listed and chosen, Ctrl+A selecting
// the port's text, the login kept over a restart, and a port that cannot be
// opened reported with its path and the system's reason.

#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "app/Comm.h"
#include "platform/system/ProfileFiles.h"
#include "tests/app/xvfb/ToolXvfbFixture.h"

namespace tarvel {
namespace {

class PortDialogE2e : public ToolOnX11 {
protected:
    // Types `path` into the port list's edit and presses Confirm; the box
    // that follows is answered OK.
    void ConfirmPort(const String& path, const std::string& shot = {}) {
        WhenModal([&](TCustomForm*) {
            TTeEffectComboBox* combo = CommForm->TECB_ComPort;
            EXPECT_TRUE(Click(combo, TPoint{20, combo->ClientHeight() / 2}));
            EXPECT_TRUE(Key("a", {"Control_L"}));
            EXPECT_TRUE(Type(path));
            AnswerBox("OK", shot);
            EXPECT_TRUE(Click(CommForm->TeEffectButton1));
            if (CommForm->ModalResult() == mrNone) {
                ADD_FAILURE() << "Confirm did not close the dialog";
                answers.clear();
                CommForm->SetModalResult(mrCancel);
            }
        });
        const size_t before = seen.size();
        // The main window has the keyboard, as a window manager gives it:
        // without one the keys go where the pointer is.
        ASSERT_TRUE(XGiveFocus(sdl->SdlWindowOf(MainForm->Handle())));
        ASSERT_TRUE(Key("s", {"Control_L", "Alt_L"}));
        ASSERT_TRUE(Await([&] { return seen.size() >= before + 2; })) << "no box after Confirm";
    }
};

// Root opens any file whatever its modes; this thread, which opens the port,
// gives that up for a while so the modes refuse it as they refuse a user.
class FileModesBind {
public:
    FileModesBind() {
        if (::geteuid() != 0) return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        bound_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~FileModesBind() {
        if (bound_) ::syscall(SYS_capset, &header_, saved_);
    }
    FileModesBind(const FileModesBind&) = delete;
    FileModesBind& operator=(const FileModesBind&) = delete;
    bool Holds() const { return ::geteuid() != 0 || bound_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool bound_ = false;
};

TEST_F(PortDialogE2e, ThePortInUseIsChosenAndAFailedPortIsExplained) {
    StartTool();
    ASSERT_TRUE(Click("TB_COMSwitch"));
    ASSERT_TRUE(Await([] { return MainForm->PortOpen != 0; }));

    std::vector<String> items;
    String chosen;
    int selected = -1;
    const String missing = "/nonexistent/ttyusb9";
    WhenModal(
        [&](TCustomForm*) {
            TTeEffectComboBox* combo = CommForm->TECB_ComPort;
            for (int i = 0; i < combo->Items()->Count(); ++i) items.push_back(combo->Items()->Strings(i));
            chosen = combo->Text();
            EXPECT_TRUE(Click(combo, TPoint{20, combo->ClientHeight() / 2}));
            EXPECT_TRUE(Key("a", {"Control_L"}));
            selected = combo->SelLength();
            EXPECT_TRUE(Type(missing));
            AnswerBox("OK", "e2e-port-open-failed.png");
            EXPECT_TRUE(Click(CommForm->TeEffectButton1));
            // A dialog the click did not close must not hold the test.
            if (CommForm->ModalResult() == mrNone) {
                ADD_FAILURE() << "Confirm did not close the dialog";
                answers.clear();
                CommForm->SetModalResult(mrCancel);
            }
        },
        "e2e-port-dialog.png");
    ASSERT_TRUE(Key("s", {"Control_L", "Alt_L"}));
    ASSERT_TRUE(Await([&] { return seen.size() >= 2; }));

    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), port);
    EXPECT_EQ(chosen, port);
    EXPECT_EQ(selected, static_cast<int>(port.size()));
    EXPECT_EQ(seen.back().text, "Error opening serial port (" + missing + "): No such file or directory.");
    // The settings were stored before the port was tried, as always.
    EXPECT_EQ(GetPrivateProfileString(kPortSection, kPortKey, "", kPortNameSize, AppPath(kPortSettingsFile)),
              missing);
    EXPECT_EQ(MainForm->PortOpen, 0);
    EXPECT_EQ(MainForm->TB_COMSwitch->Caption(), "Open Port");
}

// Confirm restarts the port in use and the login holds: the next query
// goes out and is answered without a new login.
TEST_F(PortDialogE2e, ConfirmKeepsTheLogin) {
    StartTool();
    ASSERT_NO_FATAL_FAILURE(OpenAndLogIn());
    WhenModal([&](TCustomForm*) { EXPECT_TRUE(Click(CommForm->TeEffectButton1)); });
    ASSERT_TRUE(Key("s", {"Control_L", "Alt_L"}));
    ASSERT_TRUE(Await([&] { return !seen.empty() && !CommForm->Visible(); })) << "the dialog never closed";
    EXPECT_TRUE(MainForm->Comm1->Active());
    EXPECT_EQ(InfoLine(), "Succeed to open serail port!");
    EXPECT_EQ(MainForm->LoggedIn, 1);
    EXPECT_EQ(MainForm->TB_LOG->Caption(), "Logout");

    ASSERT_TRUE(ShowPage(MainForm->TS_TSBS));
    ASSERT_TRUE(Click("B_Query"));
    ASSERT_TRUE(Await([] { return MainForm->DoneTsbs != 0; })) << InfoLine();
    EXPECT_FALSE(MainForm->SG_TSBS->Cells(1, 1).empty());
}

// A device the user may not open: the refusal names the group to join only
// when that group may read and write the device, else the owner.
TEST_F(PortDialogE2e, ARefusedPortNamesTheGroupOnlyWhenJoiningItWouldHelp) {
    const passwd* user = ::getpwuid(::geteuid());
    const group* team = ::getgrgid(::getegid());
    ASSERT_TRUE(user && team);
    const std::string owner = user->pw_name, groupName = team->gr_name;
    // The owner's own rights are none, so the owner is refused as well. The
    // box ends a text without a stop with one.
    const struct {
        const char* name;
        mode_t mode;
        std::string advice;
    } cases[] = {
        {"ttyGroupRw", 0060,
         "the user must be in the group \"" + groupName + "\" that owns the device (then log in again)"},
        {"ttyOwnerOnly", 0000, "only its owner \"" + owner + "\" may open the device."},
        {"ttyGroupRead", 0040, "only its owner \"" + owner + "\" may open the device."},
    };
    StartTool();
    for (const auto& c : cases) {
        const std::string device = folder.File(c.name);
        std::ofstream(device).flush();
        ASSERT_EQ(::chmod(device.c_str(), c.mode), 0);
        {
            FileModesBind bind;
            ASSERT_TRUE(bind.Holds());
            ASSERT_NO_FATAL_FAILURE(ConfirmPort(device, std::string("e2e-port-refused-") + c.name + ".png"));
        }
        EXPECT_EQ(seen.back().text,
                  "Error opening serial port (" + device + "): Permission denied; " + c.advice)
            << c.name;
        EXPECT_EQ(MainForm->PortOpen, 0);
    }
}

// A port name of 10 kB in the settings: the box that says the port cannot
// be opened wraps the name, stays on the screen, and its OK button is there
// to be pressed.
TEST_F(PortDialogE2e, TheBoxOfAPortNameOf10kBStaysOnTheScreen) {
    SetCommandLinePort("");
    ASSERT_TRUE(WritePrivateProfileString(kPortSection, kPortKey, "COM" + std::string(10000, 'A'),
                                          AppPath(kPortSettingsFile)));
    StartTool();
    const TRect screen{0, 0, Screen->Width(), Screen->Height()};
    const auto inside = [&](const TRect& r) {
        return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right &&
               r.bottom <= screen.bottom;
    };
    WhenModal([&](TCustomForm* box) {
        auto* message = dynamic_cast<TControl*>(box->FindComponent("Message"));
        auto* ok = dynamic_cast<TControl*>(box->FindComponent("OK"));
        if (!message || !ok) {
            ADD_FAILURE() << "no message or no OK in " << box->Name();
            box->SetModalResult(mrCancel);
            return;
        }
        EXPECT_TRUE(inside(ScreenRect(box))) << ScreenRect(box).right << "," << ScreenRect(box).bottom;
        EXPECT_TRUE(inside(ScreenRect(message)));
        EXPECT_TRUE(inside(ScreenRect(ok))) << ScreenRect(ok).left << "," << ScreenRect(ok).top;
        EXPECT_TRUE(SaveScreen("e2e-port-name-10kB.png"));
        EXPECT_TRUE(Click(ok));
        if (box->ModalResult() == mrNone) {
            ADD_FAILURE() << "the OK button did not close the box";
            box->SetModalResult(mrCancel);
        }
    });
    ASSERT_TRUE(Click("TB_COMSwitch"));
    ASSERT_TRUE(Await([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back().text.rfind("Error opening serial port (", 0), 0u) << seen.back().text.substr(0, 80);
    EXPECT_EQ(MainForm->PortOpen, 0);
}

// The port list dropped with its button: whole rows, every port in sight.
TEST_F(PortDialogE2e, ThePortListDropsDownInWholeRows) {
    StartTool();
    ASSERT_TRUE(Click("TB_COMSwitch"));
    ASSERT_TRUE(Await([] { return MainForm->PortOpen != 0; }));
    WhenModal([&](TCustomForm*) {
        TTeEffectComboBox* combo = CommForm->TECB_ComPort;
        const TRect button = combo->GetButtonRect();
        EXPECT_TRUE(Click(combo, TPoint{(button.left + button.right) / 2, (button.top + button.bottom) / 2}));
        EXPECT_TRUE(Await([&] { return combo->DroppedDown(); })) << "the list never dropped";
        Settle(CommForm->Handle());
        EXPECT_TRUE(SaveScreen("e2e-port-list-dropped.png"));
        // The rows the list has room for are whole, and every port has one
        // up to the most a list shows.
        std::function<TTeListBox*(TComponent*)> findList = [&](TComponent* c) -> TTeListBox* {
            for (int i = 0; i < c->ComponentCount(); ++i) {
                if (auto* found = dynamic_cast<TTeListBox*>(c->Components(i))) return found;
                if (TTeListBox* found = findList(c->Components(i))) return found;
            }
            return nullptr;
        };
        TTeListBox* list = findList(combo);
        ASSERT_NE(list, nullptr);
        const int rows = std::min(combo->Count(), combo->DropDownCount());
        EXPECT_EQ(list->GetItemArea().Height(), rows * combo->ItemHeight()) << rows << " rows";
        EXPECT_TRUE(Key("Escape"));
        CommForm->SetModalResult(mrCancel);
    });
    ASSERT_TRUE(Key("s", {"Control_L", "Alt_L"}));
    ASSERT_TRUE(Await([&] { return !seen.empty() && !CommForm->Visible(); }));
}

}  // namespace
}  // namespace tarvel
