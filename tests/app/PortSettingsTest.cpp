// The serial port's settings, the port switch of the tool bar and the port
// dialog, on the headless window with real pseudo-terminals for ports.

#include <termios.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/Comm.h"
#include "platform/base/Strings.h"
#include "platform/serial/PseudoTerminal.h"
#include "platform/serial/SerialPort.h"
#include "platform/system/ProfileFiles.h"
#include "tests/app/MainWindowFixture.h"

namespace tarvel::testing {
namespace {

namespace fs = std::filesystem;

// Copies the combo's items in index order, so tests can compare the whole list with one EXPECT_EQ;
// an empty combo gives an empty vector.
std::vector<String> ItemsOf(const TTeComboBox* combo) {
    std::vector<String> items;
    for (int i = 0; i < combo->Items()->Count(); ++i) items.push_back(combo->Items()->Strings(i));
    return items;
}

// Each test gets its own pseudo-terminal, opened in SetUp; if it cannot be opened, the ASSERT ends
// that test before any window starts. TearDown deletes the port dialog before the base fixture's
// teardown runs.
class PortSettingsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(pty_.Open());
    }
    void TearDown() override {
        delete CommForm;
        MainWindowTest::TearDown();
    }

    // The main window and the port dialog, in the program's order, with the
    // switch, the login button and the menu item this needs.
    void StartTool() {
        // The main window starts first and the port dialog is created after it; the trailing
        // RunUntilIdle lets the start's queued work finish before the checks.
        Start();
        Application->CreateForm(CommForm);
        ui_.RunUntilIdle();
        // A first start in an empty folder says the record files were missing.
        ui_.Dialogs().Forget();
        ASSERT_NE(form_->TB_COMSwitch, nullptr);
        ASSERT_NE(form_->TB_LOG, nullptr);
        ASSERT_NE(form_->M_SetCOM, nullptr);
    }
    // The tool closed and started again on the same folder.
    void RestartTool() {
        // The dialog and the window are deleted, and form_ is cleared so no stale pointer remains.
        // The settings file in folder_ is left in place, so the new start reads whatever the
        // previous run stored.
        delete CommForm;
        delete form_;
        form_ = nullptr;
        ui_.RunUntilIdle();
        ASSERT_NO_FATAL_FAILURE(StartTool());
    }

    // The settings file lives in the test's own folder, so every test starts without one until it
    // stores settings.
    std::string Ini() const { return folder_.File(kPortSettingsFile); }
    void StoreSettings(const std::string& port, const std::string& rate) {
        ASSERT_TRUE(WritePrivateProfileString(kPortSection, kPortKey, port, Ini()));
        ASSERT_TRUE(WritePrivateProfileString(kPortSection, kBaudRateKey, rate, Ini()));
    }
    // Reads back with an empty default, so a missing file or key reads as "". The kPortNameSize
    // bound is what the long by-id test checks a full path still fits.
    std::string StoredPort() const {
        return GetPrivateProfileString(kPortSection, kPortKey, "", kPortNameSize, Ini());
    }
    std::string StoredRate() const {
        // Reads the stored rate back, with room for up to 64 characters.
        return GetPrivateProfileString(kPortSection, kBaudRateKey, "", 64, Ini());
    }

    // Maps the port's name to a device path; for example, the default "//./COM1" resolves to
    // "/dev/ttyS0".
    std::string Device() const { return ResolvePortName(form_->Comm1->CommName()); }
    String Info() const { return Trim(form_->L_Info->Caption()); }
    String SwitchCaption() const { return form_->TB_COMSwitch->Caption(); }
    int SwitchImage() const { return form_->TB_COMSwitch->ImageIndex(); }

    // Opens the dialog from the menu; `fill` sets it up while it shows, then
    // "Confirm" is pressed.
    void ConfirmInDialog(const std::function<void(TCommForm&)>& fill) {
        // The callback is registered before the menu click because the dialog shows modally during
        // that click. While it shows, `fill` sets it up and Confirm is pressed; Confirm's mrOk
        // result then ends the modal loop.
        ui_.WhenModal([this, fill] {
            fill(*CommForm);
            ui_.Click(CommForm->TeEffectButton1);
        });
        form_->M_SetCOM->Click();
        ui_.RunUntilIdle();
    }

    // Reads the output speed from the pseudo-terminal's master descriptor. If tcgetattr fails it
    // returns B0, which matches none of the rates these tests expect.
    speed_t LineSpeed() const {
        termios tio{};
        if (::tcgetattr(pty_.MasterFd(), &tio) != 0) return B0;
        return ::cfgetospeed(&tio);
    }

    PseudoTerminal pty_;
};

// With no settings file, the tool names COM1 at 9600, keeps the port closed and does not create
// the file.
TEST_F(PortSettingsTest, WithoutIniTheToolTakesCom1At9600AndCreatesNoFile) {
    ASSERT_NO_FATAL_FAILURE(StartTool());
    EXPECT_EQ(form_->Comm1->CommName(), "//./COM1");
    EXPECT_EQ(Device(), "/dev/ttyS0");
    EXPECT_EQ(form_->Comm1->BaudRate(), 9600u);
    EXPECT_EQ(form_->PortOpen, 0);
    EXPECT_FALSE(form_->Comm1->Active());
    EXPECT_FALSE(fs::exists(Ini()));
}

// Each case overwrites the file and restarts, so each start sees only that case's values. COM
// names map to ttyS with the number less one (COM12 becomes ttyS11), a bare tty name gains /dev/,
// and a full path is kept. A zero, negative or non-numeric rate gives 9600, and the port stays
// closed after every start.
TEST_F(PortSettingsTest, StoredSettingsBecomeTheDeviceAndRateOfTheNextStart) {
    const struct {
        const char* port;
        const char* rate;
        const char* device;
        uint32_t baud;
    } cases[] = {
        {"COM3", "19200", "/dev/ttyS2", 19200},
        {"COM12", "9600", "/dev/ttyS11", 9600},
        {"/dev/ttyUSB0", "115200", "/dev/ttyUSB0", 115200},
        {"ttyACM1", "57600", "/dev/ttyACM1", 57600},
        // Broken rates read as the default rather than hanging the line up.
        {"COM2", "0", "/dev/ttyS1", 9600},
        {"COM2", "-300", "/dev/ttyS1", 9600},
        {"COM2", "fast", "/dev/ttyS1", 9600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.port) + " " + c.rate);
        StoreSettings(c.port, c.rate);
        ASSERT_NO_FATAL_FAILURE(RestartTool());
        EXPECT_EQ(Device(), c.device);
        EXPECT_EQ(form_->Comm1->BaudRate(), c.baud);
        EXPECT_FALSE(form_->Comm1->Active());
    }
}

// Of the seven rates listed, the stored 38400 is the one shown. Data bits, parity and stop bits
// are fixed at 8, None and 1 and cannot be changed.
TEST_F(PortSettingsTest, TheDialogShowsTheRatesTheCurrentRateAndTheFixedLineFormat) {
    StoreSettings("COM1", "38400");
    ASSERT_NO_FATAL_FAILURE(StartTool());
    TCommForm& dialog = *CommForm;
    EXPECT_EQ(dialog.Caption(), "Port Setting");
    EXPECT_EQ(dialog.TeEffectGroupBox1->GetCaption(), u"Port Setting");
    EXPECT_EQ(ItemsOf(dialog.TECB_BaudRate),
              (std::vector<String>{"2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    EXPECT_EQ(dialog.TECB_BaudRate->Text(), "38400");
    const std::pair<TControl*, const char*> captions[] = {
        {dialog.TAL_ComPort, "Port Number:"}, {dialog.TAL_BaudRate, "Baud Rate:"},
        {dialog.TAL_DataBits, "Data Bit:"},   {dialog.TAL_Parity, "Parity Bit:"},
        {dialog.TAL_StopBits, "Stop Bit:"},   {dialog.TeEffectButton1, "Confirm"},
    };
    for (const auto& [control, caption] : captions) EXPECT_EQ(control->Caption(), caption);
    const std::pair<TTeEffectComboBox*, const char*> fixed[] = {
        {dialog.TECB_DataBits, "8"}, {dialog.TECB_Parity, "None"}, {dialog.TECB_StopBits, "1"}};
    for (const auto& [combo, text] : fixed) {
        EXPECT_EQ(combo->Text(), text);
        EXPECT_FALSE(combo->Enabled());
    }
    EXPECT_EQ(dialog.TeEffectButton1->ModalResult(), mrOk);
}

TEST_F(PortSettingsTest, ConfirmStoresTheChosenRateAndOpensThePortAtIt) {
    ASSERT_NO_FATAL_FAILURE(StartTool());
    bool lineFormatFixed = false;
    // The enabled state is captured inside the callback because the dialog can only be inspected
    // while it shows. The port is typed in, while the rate is picked from the list.
    ConfirmInDialog([&](TCommForm& dialog) {
        lineFormatFixed = !dialog.TECB_DataBits->Enabled() && !dialog.TECB_Parity->Enabled() &&
                          !dialog.TECB_StopBits->Enabled();
        dialog.TECB_ComPort->SetText(pty_.SlavePath());
        ui_.PickItem(dialog.TECB_BaudRate, "19200");
    });
    EXPECT_TRUE(lineFormatFixed);
    EXPECT_EQ(ui_.ModalForm(), nullptr);
    EXPECT_TRUE(ui_.Problems().empty());
    EXPECT_EQ(StoredPort(), pty_.SlavePath());
    EXPECT_EQ(StoredRate(), "19200");
    // Confirm both stores the settings and opens the port at the chosen rate. The switch then
    // reads "Close Port" with image 5, and no problems are recorded.
    EXPECT_EQ(form_->PortOpen, 1);
    EXPECT_TRUE(form_->Comm1->Active());
    EXPECT_EQ(LineSpeed(), static_cast<speed_t>(B19200));
    EXPECT_EQ(Info(), "Succeed to open serail port!");
    EXPECT_EQ(SwitchCaption(), "Close Port");
    EXPECT_EQ(SwitchImage(), 5);

    // After a restart the stored port and rate come back, but the port is closed again, so opening
    // is not carried across starts.
    ASSERT_NO_FATAL_FAILURE(RestartTool());
    EXPECT_EQ(Device(), pty_.SlavePath());
    EXPECT_EQ(form_->Comm1->BaudRate(), 19200u);
    EXPECT_EQ(form_->PortOpen, 0);
}

// A typed rate that is not a number is replaced by 9600, both in the file and on the line.
TEST_F(PortSettingsTest, ARateThatIsNoNumberIsStoredAsTheRateUsed) {
    ASSERT_NO_FATAL_FAILURE(StartTool());
    ConfirmInDialog([&](TCommForm& dialog) {
        dialog.TECB_ComPort->SetText(pty_.SlavePath());
        dialog.TECB_BaudRate->SetText("fast");
    });
    EXPECT_EQ(StoredRate(), "9600");
    EXPECT_EQ(form_->PortOpen, 1);
    EXPECT_EQ(LineSpeed(), static_cast<speed_t>(B9600));
}

// The adapter does not exist here, so Confirm shows one box, yet the full path is still stored.
// After a restart the name gains the "//./" prefix, and resolving strips it back to the exact
// path.
TEST_F(PortSettingsTest, ALongByIdPathSurvivesStoreAndReloadUncut) {
    const std::string path =
        "/dev/serial/by-id/usb-Battery_Lab_Isolated_RS485_Adapter_with_a_rather_long_product_name_"
        "0123456789ABCDEF0123456789ABCDEF-if00-port0";
    ASSERT_NO_FATAL_FAILURE(StartTool());
    ConfirmInDialog([&](TCommForm& dialog) { dialog.TECB_ComPort->SetText(path); });
    ASSERT_EQ(ui_.Boxes().size(), 1u);  // no such adapter here
    EXPECT_EQ(StoredPort(), path);

    ASSERT_NO_FATAL_FAILURE(RestartTool());
    EXPECT_EQ(form_->Comm1->CommName(), "//./" + path);
    EXPECT_EQ(Device(), path);
}

// The command-line port is set before the start, so the switch works on the pseudo-terminal. The
// three clicks open, close and open again, and each step checks the info text, caption, image and
// open flag together. The login stays at 0 throughout.
TEST_F(PortSettingsTest, OpenCloseOpenShowsTheTextsAndLeavesTheLoginCleared) {
    SetCommandLinePort(pty_.SlavePath().c_str());
    ASSERT_NO_FATAL_FAILURE(StartTool());
    const struct {
        const char* info;
        const char* caption;
        int image;
        uint8_t portOpen;
    } steps[] = {
        {"Succeed to open serail port!", "Close Port", 5, 1},
        {"Succeed to close serail port!", "Open Port", 4, 0},
        {"Succeed to open serail port!", "Close Port", 5, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.info);
        ui_.Click(form_->TB_COMSwitch);
        EXPECT_EQ(Info(), step.info);
        EXPECT_EQ(SwitchCaption(), step.caption);
        EXPECT_EQ(SwitchImage(), step.image);
        EXPECT_EQ(form_->PortOpen, step.portOpen);
        EXPECT_EQ(form_->Comm1->Active(), step.portOpen == 1);
        EXPECT_EQ(form_->LoggedIn, 0);
    }
    EXPECT_TRUE(ui_.Boxes().empty());
}

// The login is faked by hand, with LoggedIn set, the caption "Logout" and image 6. Closing through
// the switch resets all three, leaving "Login" with image 7.
TEST_F(PortSettingsTest, ClosingThePortEndsTheLogin) {
    SetCommandLinePort(pty_.SlavePath().c_str());
    ASSERT_NO_FATAL_FAILURE(StartTool());
    ui_.Click(form_->TB_COMSwitch);
    form_->LoggedIn = 1;
    form_->TB_LOG->SetText("Logout");
    form_->TB_LOG->SetImageIndex(6);

    ui_.Click(form_->TB_COMSwitch);
    EXPECT_EQ(form_->LoggedIn, 0);
    EXPECT_EQ(form_->TB_LOG->Caption(), "Login");
    EXPECT_EQ(form_->TB_LOG->ImageIndex(), 7);
    EXPECT_FALSE(form_->Comm1->Active());
}

// The missing device is a path inside the test folder. Opening it fails with one error box naming
// the path and the system's message, and the switch and open flag stay closed.
TEST_F(PortSettingsTest, AFailedOpenLeavesOpenPortAndNamesTheDevice) {
    const std::string missing = folder_.File("no-such-tty");
    SetCommandLinePort(missing.c_str());
    ASSERT_NO_FATAL_FAILURE(StartTool());
    ui_.Click(form_->TB_COMSwitch);
    ASSERT_EQ(ui_.Boxes().size(), 1u);
    EXPECT_EQ(ui_.Boxes()[0].type, mtError);
    EXPECT_EQ(ui_.Boxes()[0].text, "Error opening serial port (" + missing + "): No such file or directory.");
    EXPECT_EQ(form_->PortOpen, 0);
    EXPECT_FALSE(form_->Comm1->Active());
    EXPECT_EQ(SwitchCaption(), "Open Port");
    EXPECT_NE(Info(), "Succeed to open serail port!");
}

// Unlike the switch, the dialog's restart keeps the login, whether the
// port it restarts opens or not.
TEST_F(PortSettingsTest, TheDialogsRestartKeepsTheLogin) {
    const std::string missing = folder_.File("unplugged");
    const struct {
        const char* what;
        std::string device;
        uint8_t portOpen;
        size_t boxes;
    } cases[] = {
        {"another rate on the same port", pty_.SlavePath(), 1, 0},
        {"a missing device", missing, 0, 1},
    };
    // Set once for the whole loop, so each restart opens the pseudo-terminal even after the first
    // case stored another device. The command-line port overrides the stored one, which is why the
    // ASSERT on PortOpen holds in both cases.
    SetCommandLinePort(pty_.SlavePath().c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(RestartTool());
        ui_.Click(form_->TB_COMSwitch);
        ASSERT_EQ(form_->PortOpen, 1);
        form_->LoggedIn = 1;
        form_->TB_LOG->SetText("Logout");
        form_->TB_LOG->SetImageIndex(6);
        ConfirmInDialog([&](TCommForm& dialog) {
            dialog.TECB_ComPort->SetText(c.device);
            ui_.PickItem(dialog.TECB_BaudRate, "19200");
        });

        // Only the missing device produces a box, and that box names the device. In both cases the
        // device is stored and the faked login survives the restart.
        ASSERT_EQ(ui_.Boxes().size(), c.boxes);
        if (c.boxes) {
            EXPECT_NE(ui_.Boxes()[0].text.find(missing), std::string::npos);
        }
        // Clears the recorded dialogs, so the next case's count of boxes starts from none.
        ui_.Dialogs().Forget();
        EXPECT_EQ(StoredPort(), c.device);
        EXPECT_EQ(form_->PortOpen, c.portOpen);
        EXPECT_EQ(form_->Comm1->Active(), c.portOpen == 1);
        if (c.portOpen) {
            EXPECT_EQ(LineSpeed(), static_cast<speed_t>(B19200));
        }
        EXPECT_EQ(SwitchCaption(), c.portOpen ? "Close Port" : "Open Port");
        EXPECT_EQ(form_->LoggedIn, 1);
        EXPECT_EQ(form_->TB_LOG->Caption(), "Logout");
        EXPECT_EQ(form_->TB_LOG->ImageIndex(), 6);
    }
}

// The command line replaces only the device. The rate still comes from the file, so the line runs
// at 19200, and the stored port stays "COM3".
TEST_F(PortSettingsTest, ThePortOptionOverridesTheStoredPortForThisRunOnly) {
    StoreSettings("COM3", "19200");
    SetCommandLinePort(pty_.SlavePath().c_str());
    ASSERT_NO_FATAL_FAILURE(StartTool());
    EXPECT_EQ(Device(), pty_.SlavePath());
    EXPECT_EQ(form_->Comm1->BaudRate(), 19200u);
    ui_.Click(form_->TB_COMSwitch);
    EXPECT_EQ(form_->PortOpen, 1);
    EXPECT_EQ(LineSpeed(), static_cast<speed_t>(B19200));
    EXPECT_EQ(StoredPort(), "COM3");
}

// A /dev and /sys of a machine with three on-board UARTs and a port node
// with no chip behind it, a USB adapter (also linked by id), a modem and a
// virtual console.
class PortListTest : public PortSettingsTest {
protected:
    // Builds a fake /dev and /sys under the test folder. Every name gets a device directory under
    // sys/class/tty and a one-byte regular file under dev. Only the four ttyS names get a type
    // file, with ttyS2 given type "0". The by-id link is relative, so from dev/serial/by-id it
    // points at dev/ttyUSB0.
    void SetUp() override {
        PortSettingsTest::SetUp();
        fs::create_directories(Dev() / "serial" / "by-id");
        for (const char* name : {"ttyS0", "ttyS1", "ttyS2", "ttyS10", "ttyUSB0", "ttyACM0", "tty0"}) {
            fs::create_directories(Sys() / "class" / "tty" / name / "device");
            std::ofstream(Dev() / name).put('\n');
        }
        const std::pair<const char*, const char*> uartTypes[] = {
            {"ttyS0", "4"}, {"ttyS1", "4"}, {"ttyS2", "0"}, {"ttyS10", "14"}};
        for (const auto& [name, type] : uartTypes)
            std::ofstream(Sys() / "class" / "tty" / name / "type") << type;
        fs::create_symlink("../../ttyUSB0", ById());
    }
    fs::path Dev() const { return folder_.Path() / "dev"; }
    fs::path Sys() const { return folder_.Path() / "sys"; }
    fs::path ById() const { return Dev() / "serial" / "by-id" / "usb-Maker_RS485_Adapter-if00-port0"; }
    // ttyS2, whose type is "0", and tty0, which has no type file, are absent. The by-id link comes
    // before the device it points to.
    std::vector<std::string> Expected() const {
        return {ById().string(),
                (Dev() / "ttyUSB0").string(),
                (Dev() / "ttyACM0").string(),
                (Dev() / "ttyS0").string(),
                (Dev() / "ttyS1").string(),
                (Dev() / "ttyS10").string()};
    }
};

TEST_F(PortListTest, ListsByIdLinksThenUsbThenModemsThenOnBoardUartsThenThePortInUse) {
    std::vector<std::string> expected = Expected();
    // With no port in use the list is exactly the expected six entries. A port in use that is
    // already listed, such as expected[1], leaves the list unchanged.
    EXPECT_EQ(PortListForDialog("", Dev().string(), Sys().string()), expected);
    // A listed port in use is not listed twice.
    EXPECT_EQ(PortListForDialog(expected[1], Dev().string(), Sys().string()), expected);
    // A port in use that is not in the list is added as the last entry.
    expected.push_back(pty_.SlavePath());
    EXPECT_EQ(PortListForDialog(pty_.SlavePath(), Dev().string(), Sys().string()), expected);

    ASSERT_NO_FATAL_FAILURE(StartTool());
    // Filling with expected[4] chosen selects index 4, so the combo's text is that path
    // (dev/ttyS1).
    CommForm->FillPortList(expected, expected[4]);
    EXPECT_EQ(ItemsOf(CommForm->TECB_ComPort), std::vector<String>(expected.begin(), expected.end()));
    EXPECT_EQ(CommForm->TECB_ComPort->ItemIndex(), 4);
    EXPECT_EQ(CommForm->TECB_ComPort->Text(), expected[4]);
}

// The dialog lists the real machine's ports, so the check asks only that the port in use comes
// last and is chosen. Confirming without changes stores that same port and leaves it open.
TEST_F(PortListTest, TheDialogListsAndChoosesThePortInUse) {
    SetCommandLinePort(pty_.SlavePath().c_str());
    ASSERT_NO_FATAL_FAILURE(StartTool());
    std::vector<String> items;
    String chosen;
    ConfirmInDialog([&](TCommForm& dialog) {
        items = ItemsOf(dialog.TECB_ComPort);
        chosen = dialog.TECB_ComPort->Text();
    });
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), pty_.SlavePath());
    EXPECT_EQ(chosen, pty_.SlavePath());
    // Confirming what was chosen keeps the port.
    EXPECT_EQ(StoredPort(), pty_.SlavePath());
    EXPECT_EQ(form_->PortOpen, 1);
}

}  // namespace
}  // namespace tarvel::testing
