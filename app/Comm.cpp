/*
 * Runs the serial-port settings dialog for the main window. The constructor builds the controls in
 * code: a group box with five label and combo rows, and a confirm button skinned like the main
 * window. FormCreate fills the captions and choices. The ports are listed with the by-id links
 * first, and the port in use is kept even when it is absent. Confirming stops the main window's
 * port, applies the baud rate and port name to Comm1, writes both to the port settings file and
 * reopens the port. CommForm points at the live dialog from its constructor until its destructor.
 */
#include "app/Comm.h"

#include <algorithm>

#include "app/Main.h"
#include "app/ThemeLinks.h"
#include "app/WindowKit.h"
#include "platform/base/Paths.h"
#include "platform/base/Strings.h"
#include "platform/classlib/Application.h"
#include "platform/serial/PortList.h"
#include "platform/system/ProfileFiles.h"

namespace tarvel {

TCommForm* CommForm = nullptr;

namespace {

// The choices FormCreate puts in the baud-rate box; the user may still type any other rate.
constexpr const char* kBaudRates[] = {"2400", "4800", "9600", "19200", "38400", "57600", "115200"};

// The rank of a port in the list: by-id links name the adapter and survive
// replugging, so they come first.
int PortRank(const std::string& path) {
    const std::string name = ExtractFileName(path);
    // The by-id test comes before the name tests, so a by-id link ranks 0 even if its own name
    // starts with "ttyUSB". "/dev/ttyUSB0" ranks 1, "/dev/ttyACM0" ranks 2 and "/dev/ttyS0" ranks
    // 3.
    if (path.find("/serial/by-id/") != std::string::npos) return 0;
    if (name.starts_with("ttyUSB")) return 1;
    if (name.starts_with("ttyACM")) return 2;
    return 3;
}

}  // namespace

std::vector<std::string> PortListForDialog(const std::string& inUse, const std::string& devRoot,
                                           const std::string& sysRoot) {
    std::vector<std::string> ports = ListSerialPorts(devRoot, sysRoot);
    // A stable sort keeps ListSerialPorts' own order among ports of equal rank.
    std::stable_sort(ports.begin(), ports.end(),
                     [](const std::string& a, const std::string& b) { return PortRank(a) < PortRank(b); });
    // A port in use that is no longer listed (an adapter unplugged, say) goes last so the dialog
    // can still show it. An empty name or one already listed adds nothing.
    if (!inUse.empty() && std::find(ports.begin(), ports.end(), inUse) == ports.end()) ports.push_back(inUse);
    return ports;
}

// A rate of zero or below becomes 9600: -5 and 0 give 9600, while 19200 stays 19200.
uint32_t UsableBaudRate(int32_t rate) { return rate > 0 ? static_cast<uint32_t>(rate) : 9600; }

// The text is trimmed first. Text that is not an integer falls to 9600, and " 57600 " gives 57600.
uint32_t BaudRateOf(std::string_view text) { return UsableBaudRate(StrToIntDef(Trim(text), 9600)); }

TCommForm::TCommForm(TComponent* owner) : TForm(owner) {
    CommForm = this;
    SetName("CommForm");
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetPosition(poMainFormCenter);
    SetClientWidth(400);
    SetClientHeight(232);
    {
        // Every control and the skin link are made before Finish is called.
        TLoadingScope scope(this);
        TeForm1 = new TTeForm2(this);
        TeForm1->SetName("TeForm1");

        TeEffectGroupBox1 = MakeNamed<TTeEffectGroupBox>(this, this, "TeEffectGroupBox1");
        // Wide enough for the by-id names of adapters, which share a long prefix.
        TeEffectGroupBox1->SetBounds(8, 4, 384, 180);
        // Each row holds pointers to the form's fields, so the loop below both creates each label
        // and combo box and stores it in its field.
        const struct {
            TTeAdvancedLabel** label;
            const char* labelName;
            TTeEffectComboBox** combo;
            const char* comboName;
        } rows[] = {
            {&TAL_ComPort, "TAL_ComPort", &TECB_ComPort, "TECB_ComPort"},
            {&TAL_BaudRate, "TAL_BaudRate", &TECB_BaudRate, "TECB_BaudRate"},
            {&TAL_DataBits, "TAL_DataBits", &TECB_DataBits, "TECB_DataBits"},
            {&TAL_Parity, "TAL_Parity", &TECB_Parity, "TECB_Parity"},
            {&TAL_StopBits, "TAL_StopBits", &TECB_StopBits, "TECB_StopBits"},
        };
        // The rows are 30 px apart, with tops at 26, 56, 86, 116 and 146. The last combo box ends
        // at 167, inside the group box's 180.
        int top = 26;
        for (const auto& row : rows) {
            *row.label = MakeNamed<TTeAdvancedLabel>(this, TeEffectGroupBox1, row.labelName);
            (*row.label)->SetBounds(14, top + 3, 84, 16);
            *row.combo = MakeNamed<TTeEffectComboBox>(this, TeEffectGroupBox1, row.comboName);
            (*row.combo)->SetBounds(100, top, 270, 21);
            top += 30;
        }

        TeEffectButton1 = MakeNamed<TTeEffectButton>(this, this, "TeEffectButton1");
        TeEffectButton1->SetBounds(157, 194, 85, 29);
        // When the dialog is shown modally, the button ends it with mrOk once the click is
        // handled.
        TeEffectButton1->SetModalResult(mrOk);
        // The dialog wears the main window's skin.
        if (MainForm) LinkSkinnedControls(this, MainForm->TeThemeLink1);
        scope.Finish();
    }
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    TeEffectButton1->OnClick = [this](TObject* sender) { TeEffectButton1Click(sender); };
}

TCommForm::~TCommForm() {
    // The global is cleared only while it still names this form, so a newer dialog's pointer
    // survives.
    if (CommForm == this) CommForm = nullptr;
}

void TCommForm::FormCreate(TObject*) {
    // The rates are added on each call, so this relies on OnCreate running once per form.
    for (const char* rate : kBaudRates) TECB_BaudRate->Items()->Add(rate);
    const std::pair<TControl*, const char*> captions[] = {
        {this, "Port Setting"},       {TeEffectGroupBox1, "Port Setting"}, {TAL_ComPort, "Port Number:"},
        {TAL_BaudRate, "Baud Rate:"}, {TAL_DataBits, "Data Bit:"},         {TAL_Parity, "Parity Bit:"},
        {TAL_StopBits, "Stop Bit:"},  {TeEffectButton1, "Confirm"},
    };
    for (const auto& [control, caption] : captions) control->SetText(caption);
    // The group box draws a caption of its own, apart from its text.
    TeEffectGroupBox1->SetCaption(u"Port Setting");
    // Data bits, parity and stop bits each get one fixed item in a list the user cannot type into.
    // The click handler does not read them.
    const std::pair<TTeEffectComboBox*, const char*> fixed[] = {
        {TECB_DataBits, "8"}, {TECB_Parity, "None"}, {TECB_StopBits, "1"}};
    for (const auto& [combo, text] : fixed) {
        combo->SetComboStyle(kcsDropDownList);
        combo->Items()->Add(text);
        combo->SetItemIndex(0);
        // After the group box has passed its own state on to its children.
        combo->SetEnabled(false);
    }
    // The rate box starts at the rate Comm1 holds now, not at a saved one.
    if (MainForm) TECB_BaudRate->SetText(UIntToStr(MainForm->Comm1->BaudRate()));
}

void TCommForm::FillPortList(const std::vector<std::string>& ports, const std::string& selected) {
    TECB_ComPort->Items()->Clear();
    for (const std::string& port : ports) TECB_ComPort->Items()->Add(port);
    // If the selected port is found its item is chosen, e.g. "b" in {"a","b"} gives index 1.
    // Otherwise the text is set directly, so an unlisted port still shows.
    const auto at = std::find(ports.begin(), ports.end(), selected);
    if (at != ports.end())
        TECB_ComPort->SetItemIndex(static_cast<int>(at - ports.begin()));
    else
        TECB_ComPort->SetText(selected);
}

void TCommForm::TeEffectButton1Click(TObject*) {
    TMainForm* main = MainForm;
    // Without a main window, no setting is applied or saved.
    if (!main) return;
    // StopPort shows "Open Port" at once, so a restart that fails leaves the switch true to the port.
    if (main->PortOpen) main->StopPort();
    // An unreadable rate is applied as 9600, and that is also the rate saved.
    const uint32_t rate = BaudRateOf(TECB_BaudRate->Text());
    const String port = TECB_ComPort->Text();
    main->Comm1->SetBaudRate(rate);
    // The line gets the prefixed device name, while the settings file stores the port text as
    // typed.
    main->Comm1->SetCommName(kDevicePrefix + port);
    const std::string ini = AppPath(kPortSettingsFile);
    ProfileWrites settings(ini);
    settings.Set(kPortSection, kPortKey, port);
    settings.Set(kPortSection, kBaudRateKey, UIntToStr(rate));
    // A failed save only warns: the new settings are still applied and the port is reopened.
    if (!settings.Save())
        Application->MessageBox(String(kPortSettingsFile) + " cannot be written!", "",
                                MB_OK | MB_ICONWARNING);
    // The result of OpenPort is not checked here.
    main->OpenPort();
}

}  // namespace tarvel
