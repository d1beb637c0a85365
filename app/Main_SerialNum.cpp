// The list of the modules' serial numbers on TS_SerialNum (edited, sorted,
// saved to and loaded from a text file), the polling of the listed modules
// by serial number with its day's file in "SerialData", and the write of a
// module's serial number. No view shows these tabs and groups; the list
// itself reaches the detail window's caption and the settings file.

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/Main.h"
#include "app/Main_HiddenGroups.h"
#include "link/CommandTable.h"
#include "link/DeviceFrame.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/base/Strings.h"
#include "platform/classlib/Boxes.h"
#include "platform/winsys/MessageApi.h"
#include "telemetry/TelemetryRecord.h"

namespace tarvel {
namespace {

// Entries are laid out column by column in SG_SerialNum: index 37 sits in column 37 / 32 = 1, row
// 37 % 32 = 5.
constexpr int kRowsPerColumn = 32;
// The list's highest index. SerialEntry and SetSerialEntry ignore anything past it, and
// AddSerialNumber calls the list full once LastSerialIndex reaches it.
constexpr int kLastSerialIndex = kModuleCount - 1;
// The longest text the list takes. It is also the size of the field a serial number travels in.
constexpr size_t kSerialChars = 20;
// The index in ScrolledPanels of the page that holds the list's edits and buttons.
constexpr int kSerialPanel = 5;
constexpr TColor kGreyedColor = 0x808080;
// Timer3's interval is set here when the timer is made, and again each time polling is turned on.
constexpr uint32_t kSerialPollMs = 1000;  // a module of the list each second

// The save dialog's filter; the load dialog uses the next one.
constexpr const char* kSerialNumFilter = "Serial Number(*.txt)|*.txt";
constexpr const char* kSerialNumLoadFilter = "Serial Number (*.txt)|*.txt";

// Every box of the list is an information box, its questions too.
void Inform(const String& text) { MessageDlg(text, mtInformation, TMsgDlgButtons{mbOK}); }

// Any answer but Yes counts as a refusal.
bool Confirmed(const String& question) {
    return MessageDlg(question, mtInformation, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
}

// Hidden edits cannot take the focus; the list's checks work all the same.
void Focus(TWinControl* control) {
    if (control && control->CanFocus()) control->SetFocus();
}

void Enable(TControl* control, bool enabled) {
    if (control) control->SetEnabled(enabled);
}

// The 20 bytes a serial number travels in: zero-padded, and a text of 20
// characters or more cut to 19 so that a zero always ends it.
FrameBytes SerialField(const String& text) {
    FrameBytes field(kSerialChars, 0);
    // For example, a 25-character text keeps 19 characters and a zero, and so does a 20-character
    // one. A 5-character text keeps all 5, followed by 15 zeros.
    const size_t kept = text.size() >= kSerialChars ? kSerialChars - 1 : text.size();
    std::copy_n(text.begin(), kept, field.begin());
    return field;
}

// The serial-data file's header and rows: TAB after every field, an empty
// field before BattState, before SOC and before TotalDiscSOC.
String SerialDataHeader() {
    // 4 leading names, 16 cell voltages, the current, 8 temperatures and 10 trailing names make 39
    // names in all.
    std::vector<String> names = {"RecordTime", "SerialNum", "PackV", "BattV"};
    for (int i = 1; i <= 16; ++i) names.push_back("CellV" + IntToStr(i));
    names.push_back("Current");
    for (int i = 1; i <= 8; ++i) names.push_back("T" + IntToStr(i));
    for (const char* name : {"Other", "Alarm", "Protect", "Fail", "BalanceNo", "BattStatus", "SOC_Per", "SOC",
                             "DisTimes", "Dis_SOC"})
        names.push_back(name);
    String line;
    // Each name is followed by a TAB, the last one too, and the line then ends in CR LF.
    for (const String& name : names) line += name + "\t";
    return line + "\r\n";
}

String SerialDataRow(TDateTime time, const SerialTelemetry& reading) {
    const TelemetryRecord& r = reading.record;
    // The row holds only the time of day; the date is in the file's name (SerialDataPath).
    String row = TimeToStr(time) + "\t" + reading.serialNumber + "\t";
    const auto field = [&row](const String& value) { row += value + "\t"; };
    field(IntToStr(r.PACK));
    field(IntToStr(r.BATT));
    for (uint16_t v : r.V) field(UIntToStr(v));
    field(IntToStr(r.I));
    for (int16_t t : r.T) field(IntToStr(t));
    for (uint32_t word : {r.Others, r.Alarm, r.Protection, r.Fail, r.Balance}) field(UIntToStr(word));
    field("");
    field(UIntToStr(r.BattState));
    field("");
    // SOC is widened so that all three values share one type in the braced list.
    for (uint32_t value : {uint32_t{r.SOC}, r.SOCHealth, r.DiscTimes}) field(UIntToStr(value));
    field("");
    // The last field has no TAB after it, only the line end.
    return row + UIntToStr(r.TotalDiscSOC) + "\r\n";
}

// There is one file per calendar day, and it is opened when polling is turned on.
String SerialDataPath() { return AppPath("SerialData/" + DateToStr(Date()) + "数据.txt"); }

template <class Dialog>
void PrepareDialog(Dialog& dialog, const char* title, const char* filter) {
    dialog.Title = title;
    dialog.Filter = filter;
    dialog.DefaultExt = "txt";
    // Both the save and the load dialog open in the application's SequenceNum folder.
    dialog.InitialDir = AppPath("SequenceNum");
}

// A list of 64 numbers of 20 characters, one a line, takes under 1.5 KiB.
constexpr uint64_t kSerialListLimit = 16 << 10;

// Up to 64 words of the file; none, with the reason, when the file cannot be
// read or a word would not fit an entry.
std::optional<std::vector<String>> ReadSerialWords(const String& path, String& failure) {
    String text;
    try {
        text = ReadFileText(path, kSerialListLimit);
    } catch (const Exception& e) {
        // The failure text carries the exception's own message. The caller then shows it and
        // leaves the list as it was.
        failure = "fail!  " + e.Message();
        return std::nullopt;
    }
    // The character is cast to unsigned char because std::isspace is undefined for negative values
    // other than EOF.
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::vector<String> words;
    size_t at = 0;
    // Reading stops after kModuleCount words, and the rest of the file is ignored.
    while (words.size() < static_cast<size_t>(kModuleCount)) {
        while (at < text.size() && blank(text[at])) ++at;
        // Trailing blanks end the scan, so a blank file gives an empty list rather than a failure.
        if (at == text.size()) break;
        const size_t start = at;
        while (at < text.size() && !blank(text[at])) ++at;
        String word = text.substr(start, at - start);
        // One word that is too long refuses the whole file. For example, a 23-character word is
        // quoted as its first 20 characters followed by "...".
        if (word.size() > kSerialChars) {
            failure = "fail!  \"" + word.substr(0, kSerialChars) + "...\" is longer than 20 characters.";
            return std::nullopt;
        }
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace

void TMainForm::BindSerialNumHandlers() {
    // SerialEntry and SetSerialEntry address columns index / 32, so the grid needs at least as
    // many columns as that reaches.
    if (SG_SerialNum && SG_SerialNum->ColCount() < 4) SG_SerialNum->SetColCount(4);
    // Each part below is made only if its control does not exist yet, so a second call adds
    // nothing. The timer starts disabled until polling is turned on.
    if (!Timer3) {
        Timer3 = new TTimer(this);
        Timer3->SetName("Timer3");
        Timer3->SetEnabled(false);
        Timer3->SetInterval(kSerialPollMs);
        Timer3->OnTimer = [this](TObject* sender) { Timer3Timer(sender); };
    }
    if (TWinControl* page = ScrolledPanels[kSerialPanel]; page && !E_SerialNumScan) {
        // One key filter is shared by the scan edit and the old and new edits.
        const auto keys = [this](TObject* sender, char16_t& key) { E_SerialNumScanKeyPress(sender, key); };
        E_SerialNumScan = MakeControl<TTeEdit>(this, page, "E_SerialNumScan", 720, 16, 180, 21);
        E_SerialNumScan->OnKeyPress = keys;
        E_SerialNumScan->OnKeyDown = [this](TObject*, WORD& key, TShiftState) {
            // Enter in the scan edit adds the number; the key filter lets Enter's key code
            // through.
            if (key == VK_RETURN) AddSerialNumber();
        };
        BindButton(*this, page, "B_ScanSerialNum", "加 入", Area(910, 12, 70, 28),
                   [this] { AddSerialNumber(); });
        BindButton(*this, page, "B_DelSerialNum", "删除", Area(910, 46, 70, 28),
                   [this] { DeleteSerialNumber(); });
        E_SerialNumOld = MakeControl<TTeEdit>(this, page, "E_SerialNumOld", 720, 96, 180, 21);
        E_SerialNumNew = MakeControl<TTeEdit>(this, page, "E_SerialNumNew", 720, 126, 180, 21);
        for (TTeEdit* edit : {E_SerialNumOld, E_SerialNumNew}) edit->OnKeyPress = keys;
        BindButton(*this, page, "B_ReplaceSerialNum", "替换", Area(910, 108, 70, 28),
                   [this] { B_ReplaceSerialNumClick(nullptr); });
        // The sort button is made but hidden.
        BindButton(*this, page, "B_SortSerialNum", "排序", Area(910, 160, 70, 28), [this] {
            SortSerialNumbers();
        })->SetVisible(false);
        BindButton(*this, page, "SaveSerialNum", "保存序列号", Area(720, 200, 120, 28),
                   [this] { SaveSerialNumClick(nullptr); });
        BindButton(*this, page, "GetSerialNum", "导入序列号", Area(860, 200, 120, 28),
                   [this] { GetSerialNumClick(nullptr); });
    }
    // The polling group on the TSBS page: its check box, a button to query one chosen module, and
    // the combo box of the listed numbers.
    if (TWinControl* page = ScrolledPanels[kTsbsPanel]; page && !TeGroupBox14) {
        TeGroupBox14 = MakeHiddenGroup(*this, page, "TeGroupBox14", Area(180, 425, 380, 60), "");
        CB_SerailQuery = MakeControl<TTeCheckBox>(this, TeGroupBox14, "CB_SerailQuery", 10, 24, 110, 17);
        CB_SerailQuery->SetCaption(Utf8ToWide("Serial Query"));
        CB_SerailQuery->OnClick = [this](TObject* sender) { CB_SerailQueryClick(sender); };
        B_QuerySerialNum = BindButton(*this, TeGroupBox14, "B_QuerySerialNum", "Query", Area(130, 18, 75, 28),
                                      [this] { B_QuerySerialNumClick(nullptr); });
        CB_SerialNumBox = MakeControl<TTeComboBox>(this, TeGroupBox14, "CB_SerialNumBox", 215, 22, 155, 22);
    }
    // The group that writes one serial number, on the monitor page.
    if (TWinControl* page = ScrolledPanels[kMonitorPanel]; page && !E_WriteSerialNum) {
        auto* group = MakeHiddenGroup(*this, page, "GB_WriteSerialNum", Area(8, 560, 460, 60), "");
        E_WriteSerialNum = MakeControl<TTeEdit>(this, group, "E_WriteSerialNum", 10, 26, 260, 21);
        B_WriteSerialNum = BindButton(*this, group, "B_WriteSerialNum", "Write Serial Number",
                                      Area(290, 22, 150, 28), [this] { B_WriteSerialNumClick(nullptr); });
    }
}

// ---- the list ----

String TMainForm::SerialEntry(int index) const {
    // No grid, or an index out of range, gives an empty text, the same as an unused entry.
    if (!SG_SerialNum || index < 0 || index > kLastSerialIndex) return {};
    return SG_SerialNum->Cells(index / kRowsPerColumn, index % kRowsPerColumn);
}

// Writes outside 0..kLastSerialIndex, or with no grid, are dropped.
void TMainForm::SetSerialEntry(int index, const String& text) {
    if (SG_SerialNum && index >= 0 && index <= kLastSerialIndex)
        SG_SerialNum->SetCells(index / kRowsPerColumn, index % kRowsPerColumn, text);
}

namespace {

// The first used entry equal to `text`, -1 when none is.
int FindSerialEntry(const TMainForm& form, const String& text) {
    // Only the used part of the list, 0..LastSerialIndex, is searched.
    const int last = std::min<int>(form.LastSerialIndex, kLastSerialIndex);
    for (int i = 0; i <= last; ++i)
        if (form.SerialEntry(i) == text) return i;
    return -1;
}

}  // namespace

void TMainForm::AddSerialNumber() {
    const String text = E_SerialNumScan->GetText();
    const char* refusal = nullptr;
    // An empty refusal refuses without a box: an empty scan edit just gets the focus back.
    if (text.empty())
        refusal = "";
    else if (text.size() > kSerialChars)
        refusal = "Please check length of serial number!";
    else if (LastSerialIndex >= kLastSerialIndex)
        refusal = "Serial number is full!";
    else if (FindSerialEntry(*this, text) >= 0)
        refusal = "It exist. Please check again!";
    if (refusal) {
        if (*refusal) Inform(refusal);
    } else {
        // The text goes one past LastSerialIndex. The full check above keeps that index within
        // kLastSerialIndex.
        ++LastSerialIndex;
        SetSerialEntry(LastSerialIndex, text);
        E_SerialNumScan->SetText("");
    }
    // The scan edit takes the focus in every case, so the next scan can follow at once.
    Focus(E_SerialNumScan);
}

void TMainForm::B_ReplaceSerialNumClick(TObject*) { ReplaceSerialNumber(); }

void TMainForm::ReplaceSerialNumber() {
    const String oldText = E_SerialNumOld->GetText();
    const String newText = E_SerialNumNew->GetText();
    // An empty edit is refused without a box. The old edit is checked first and gets the focus
    // first.
    for (auto [edit, text] : {std::pair{E_SerialNumOld, oldText}, std::pair{E_SerialNumNew, newText}}) {
        if (!text.empty()) continue;
        Focus(edit);
        return;
    }
    for (auto [edit, text] : {std::pair{E_SerialNumOld, oldText}, std::pair{E_SerialNumNew, newText}}) {
        if (text.size() <= kSerialChars) continue;
        Inform("Length beyond. Please check again!");
        Focus(edit);
        return;
    }
    // The new text is checked before the old one is looked up, so replacing a number with itself
    // is refused as existing.
    if (FindSerialEntry(*this, newText) >= 0) {
        Inform("It exist. Please check again!");
        Focus(E_SerialNumNew);
        return;
    }
    const int index = FindSerialEntry(*this, oldText);
    if (index < 0) {
        Inform("It doesn't exist! Please check again!");
        Focus(E_SerialNumOld);
        return;
    }
    // Declining leaves both edits filled and focuses the new one.
    if (!Confirmed("Replace?")) {
        Focus(E_SerialNumNew);
        return;
    }
    SetSerialEntry(index, newText);
    E_SerialNumOld->SetText("");
    E_SerialNumNew->SetText("");
    Focus(E_SerialNumOld);
}

void TMainForm::DeleteSerialNumber() {
    const String text = E_SerialNumScan->GetText();
    if (text.empty()) {
        Focus(E_SerialNumScan);
        return;
    }
    if (text.size() > kSerialChars) {
        Inform("Length beyond. Please check again!");
        return;
    }
    const int index = FindSerialEntry(*this, text);
    if (index < 0) {
        Inform("It doesn't exist. Please check again!");
        return;
    }
    if (Confirmed("Delete?")) {
        // The last used entry fills the gap; the order is not kept.
        SetSerialEntry(index, SerialEntry(LastSerialIndex));
        SetSerialEntry(LastSerialIndex, "");
        E_SerialNumScan->SetText("");
        // Entry 0 always counts as used.
        if (LastSerialIndex > 0) --LastSerialIndex;
    }
    Focus(E_SerialNumScan);
}

void TMainForm::SortSerialNumbers() {
    // Only the used part is sorted; entries past LastSerialIndex stay where they are.
    const int last = std::min<int>(LastSerialIndex, kLastSerialIndex);
    std::vector<String> entries;
    for (int i = 0; i <= last; ++i) entries.push_back(SerialEntry(i));
    // Byte order: upper-case letters come before lower-case ones.
    std::stable_sort(entries.begin(), entries.end());
    for (int i = 0; i <= last; ++i) SetSerialEntry(i, entries[static_cast<size_t>(i)]);
}

void TMainForm::E_SerialNumScanKeyPress(TObject*, char16_t& key) {
    // Digits, ASCII letters, '-', '.' and three control codes pass. Any other key is set to 0 so
    // that the edit drops it.
    const bool accepted = (key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'Z') ||
                          (key >= u'a' && key <= u'z') || key == u'-' || key == u'.' || key == 8 ||
                          key == 13 || key == 17;
    if (!accepted) key = 0;
}

void TMainForm::SaveSerialNumClick(TObject*) {
    TSaveDialog dialog(nullptr);
    PrepareDialog(dialog, "Save", kSerialNumFilter);
    if (!dialog.Execute()) return;
    String text;
    // All kLastSerialIndex + 1 entries are written, the empty ones as blank lines. Loading skips
    // blanks, so any gaps close up when the file is read back.
    for (int i = 0; i <= kLastSerialIndex; ++i) text += SerialEntry(i) + "\r\n";
    ShowMessage(SaveFileText(dialog.FileName, text) ? "Succee!" : "fail!");
}

void TMainForm::GetSerialNumClick(TObject*) {
    TOpenDialog dialog(nullptr);
    PrepareDialog(dialog, "Load", kSerialNumLoadFilter);
    if (!dialog.Execute()) return;
    String failure;
    const std::optional<std::vector<String>> words = ReadSerialWords(dialog.FileName, failure);
    if (!words) {
        ShowMessage(failure);
        return;
    }
    // Every entry is rewritten, and those past the file's words are cleared.
    for (int i = 0; i <= kLastSerialIndex; ++i)
        SetSerialEntry(i, static_cast<size_t>(i) < words->size() ? (*words)[static_cast<size_t>(i)] : "");
    // For example, 3 words fill entries 0..2 and set LastSerialIndex to 2.
    if (!words->empty()) LastSerialIndex = static_cast<uint8_t>(words->size() - 1);
    ShowMessage("Succee!");
}

// ---- polling by serial number ----

void TMainForm::CB_SerailQueryClick(TObject*) {
    const bool on = CB_SerailQuery->Checked();
    // Turning polling on or off restarts the timer at the one-second period.
    Timer3->SetInterval(kSerialPollMs);
    Timer3->SetEnabled(on);
    SerialPollOn = on ? 1 : 0;
    // While polling runs, the buttons that query, add or replace are disabled.
    for (const char* name : {"B_QuerySerialNum", "B_ScanSerialNum", "B_ReplaceSerialNum"})
        Enable(dynamic_cast<TControl*>(FindComponent(name)), !on);
    if (!on) {
        // Turning polling off closes the day's file.
        SerialDataStream.Close();
        return;
    }
    // The poll asks the listed modules in the order of the list.
    SerialPollCount = 0;
    SerialPollIndex = 0;
    if (CB_SerialNumBox) CB_SerialNumBox->GetItems()->Clear();
    for (int i = 0; i <= std::min<int>(LastSerialIndex, kLastSerialIndex); ++i) {
        const String entry = SerialEntry(i);
        if (entry.empty()) continue;
        const FrameBytes field = SerialField(entry);
        // Each entry is stored as its 20-byte field, ready to be sent.
        std::copy(field.begin(), field.end(), SerialPollTable[SerialPollCount++].begin());
        if (CB_SerialNumBox) CB_SerialNumBox->GetItems()->Add(entry);
    }
    const String path = SerialDataPath();
    const bool exists = FileExists(path);
    try {
        SerialDataStream.Open(path);
        // The header is written only when the day's file is new.
        if (!exists) SerialDataStream.Append({}, SerialDataHeader());
        return;
    } catch (const Exception&) {
        // If opening fails, the timer keeps running but the stream is closed, so
        // WriteSerialDataRow writes no rows.
        SerialDataStream.Close();
    }
    // The message tells a failure to open an existing file apart from a failure to create a new
    // one.
    ShowInfo(exists ? "Fail to open record file!" : "Fail to build record file!", kFailureColor);
}

void TMainForm::Timer3Timer(TObject*) {
    LoggedIn = 1;
    // A tick that sends nothing (the line still holds the last request)
    // leaves the list where it was.
    PacedTick(SerialPollPace, *Timer3, kSerialPollMs, [this] {
        bool sent = false;
        if (SerialPollIndex < SerialPollCount) {
            // Columns 1 and 4 of SG_TSBS are cleared before each query, so the previous module's
            // values are not left standing under the next one.
            for (int row = 0; SG_TSBS && row < SG_TSBS->RowCount(); ++row) {
                SG_TSBS->SetCells(1, row, "");
                SG_TSBS->SetCells(4, row, "");
            }
            if (L_Info) {
                L_Info->SetCaption("");
                L_Info->SetColor(kGreyedColor);
                L_Info->SetVisible(false);
            }
            if (CB_SerialNumBox) CB_SerialNumBox->SetItemIndex(SerialPollIndex);
            const auto& entry = SerialPollTable[SerialPollIndex];
            sent = SendOwnFrame(
                tarvel::BuildFrame(ModuleAddress(), CmdQuerySbs, ByteSpan(entry.data(), entry.size())), true);
        }
        // The index wraps: with 3 entries it runs 0, 1, 2, 0. With none it stays at 0 and nothing
        // is sent.
        if (++SerialPollIndex >= SerialPollCount) SerialPollIndex = 0;
        return sent;
    });
}

void TMainForm::B_QuerySerialNumClick(TObject*) {
    // No combo box, or no choice, gives -1, which the check below refuses.
    const int chosen = CB_SerialNumBox ? CB_SerialNumBox->ItemIndex() : -1;
    if (chosen < 0 || chosen >= SerialPollCount) {
        ShowInfo("Please choose a serial number first!", kFailureColor);
        return;
    }
    LoggedIn = 1;
    const auto& entry = SerialPollTable[static_cast<size_t>(chosen)];
    SendOwnFrame(tarvel::BuildFrame(ModuleAddress(), CmdQuerySbs, ByteSpan(entry.data(), entry.size())),
                 true);
}

void TMainForm::B_WriteSerialNumClick(TObject*) {
    // A serial number is not written while the scheduled query is on.
    if (AutoQueryOn) {
        ShowInfo("Please turn off automatic query frist!", kFailureColor);
        return;
    }
    if (!IsLoggedIn()) return;
    const String text = E_WriteSerialNum->GetText();
    // The text "0" sends nothing. Longer texts are cut by SerialField as it pads them.
    if (text == "0") return;
    SendOwnFrame(tarvel::BuildFrame(ModuleAddress(), CmdWriteSerialNum, SerialField(text)), true);
}

void TMainForm::ShowSerialAnswer() { ShowModuleReading(); }

void TMainForm::WriteSerialDataRow() {
    // Rows are written only while polling by serial number is on.
    if (SerialPollOn != 1) return;
    // Only the answer to a query by serial number carries the number.
    const std::optional<SerialTelemetry> reading =
        DecodeSerialTelemetryReply(ByteSpan(RxFrame.data(), RxFrameLength));
    // A reply that does not decode, or a closed stream, writes nothing.
    if (reading && SerialDataStream.IsOpen()) {
        try {
            SerialDataStream.Append(SerialDataRow(Now(), *reading));
        } catch (const Exception&) {
            // A failed write closes the stream, so later rows are dropped until polling is turned
            // on again.
            SerialDataStream.Close();
            ShowInfo("Fail to write record file!", kFailureColor);
        }
    }
    // SG_AutoQuery scrolls to its end after every answer, whether or not a row was written.
    if (SG_AutoQuery) PostMessage(SG_AutoQuery->Handle(), WM_HSCROLL, SB_BOTTOM, 0);
}

}  // namespace tarvel
