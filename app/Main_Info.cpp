// What the tool tells the user: the info line in the tool bar, the result of
// each reply found, and the information logs with their files in "Info".

#include <cstdio>
#include <utility>

#include "app/InfoTexts.h"
#include "app/Main.h"
#include "app/Main_ReplyWait.h"
#include "app/ShownNames.h"
#include "link/CommandTable.h"
#include "link/DeviceFrame.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"

namespace tarvel {
namespace {

constexpr int kInfoLogLines = 20;  // one more and the log goes to its file
constexpr const char* kInfoFolder = "Info/";
constexpr const char* kSaveCaption = "保存并清空    ";

// What the tool's own check found wrong with a reply. A module's nonzero
// status byte is told apart: it shares the numbers.
struct CheckText {
    uint8_t verdict;
    const char* text;
};
constexpr CheckText kCheckTexts[] = {
    {ReplyRxLengthError, "wrong frame size"},  {ReplyCmdLengthError, "Length not accepted"},
    {ReplyBoardTypeError, "wrong board type"}, {ReplyCmdIdError, "unknown reply code"},
    {ReplyHandshakeError, "wrong handshake"},  {ReplyChecksumError, "wrong checksum"},
    {ReplyNotLoggedIn, "not logged in"},       {ReplyAddressError, "from another module"},
};

// A good reading thrown away because no request awaited it.
constexpr const char* kNotAsked = "not asked";

// A reply that began and never came whole, named by the module it came from.
String IncompleteText(int address) { return "module " + std::to_string(address) + ": reply incomplete"; }

// Bytes from the line that made no frame where that module's reply was due.
String SpoiledText(int address) {
    return "module " + std::to_string(address) + ": reply spoiled on the line";
}

String FailureEnding(const String& reason) { return "...  Failed! (" + reason + ")"; }

// The module took the request; its acknowledgement came after its wait.
String TooLateEnding(int address) {
    return "...  Succeed! (module " + std::to_string(address) + ": came too late)";
}

// Which of the poll timer's requests was outstanding goes to the log only.
String PollNote(int32_t tsbsQueryInProgress, int32_t pollInProgress) {
    String note;
    if (tsbsQueryInProgress == 1) note += "...单模块轮询";
    if (pollInProgress == 1) note += "......多模块轮询";
    return note;
}

String FailureText(ByteSpan frame, uint8_t verdict) {
    if (frame.size() >= frame::kMinReplyFrame && frame[frame::kStatus] != 0)
        return "device status " + std::to_string(frame[frame::kStatus]);
    for (const CheckText& check : kCheckTexts)
        if (check.verdict == verdict) return check.text;
    return "verdict " + std::to_string(verdict);
}

void AppendColouredLine(TRichEdit* memo, const String& line, TColor color) {
    memo->SetSelStart(memo->GetTextLen());
    memo->SelAttributes()->SetColor(color);
    memo->AddLine(line);
}

TRichEdit* MakeLog(TComponent* owner, TWinControl* parent, const char* name) {
    auto* memo = new TRichEdit(owner);
    memo->SetName(name);
    memo->SetParent(parent);
    memo->SetAlign(alClient);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    return memo;
}

TTeGroupBox* MakeGroup(TComponent* owner, TWinControl* parent, const char* name, const char* caption,
                       TRect bounds) {
    auto* group = new TTeGroupBox(owner);
    group->SetName(name);
    group->SetParent(parent);
    group->SetCaption(Utf8ToWide(caption));
    group->SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return group;
}

// The log's popup menu with its one item, which saves and clears the log.
TTePopupMenu* AttachSavePopup(TComponent* owner, TRichEdit* memo, const char* menuName, const char* itemName,
                              TTeItem*& item, TNotifyEvent onClick) {
    auto* menu = new TTePopupMenu(owner);
    menu->SetName(menuName);
    item = new TTeItem(owner);
    item->SetName(itemName);
    item->SetCaption(Utf8ToWide(kSaveCaption));
    item->OnClick = std::move(onClick);
    menu->Items()->Add(item);
    memo->SetPopupMenu(menu);
    return menu;
}

// The tool's own texts, as the handlers hand them to the info line.
constexpr const char* kOwnTexts[] = {
    "Please login frist!",
    "Please open port frist!",
    "Please turn off automatic query!",
    "Please turn off automatic query frist!",
    "请先关闭自动查询！",
    "Serial port lost!",
    "Serial port is not open...",
    "Succeed to open serail port!",
    "Succeed to close serail port!",
    "Storing the readings...",
    "No module saved, press Confirm!",
    "Please choose a module from 1 to 64!",
    "No module is selected: please save the polling set-up first!",
    "Single module period must be 1 to 120 seconds, nothing sent!",
    "Module number must be 1 to 64, nothing sent!",
    "Please check period setting: 1 to 4294967 seconds!",
    "设置自动查询功能成功!",
    "自动保存TSBS记录查询失败: 10 s 内未收到数据!",
    "Query run record fail: no records for 10 s!",
    "Get Alarm Records Fail: no records for 10 s!",
    "Please choose a serial number first!",
    "Fail to write record file!",
    "Fail to open record file!",
    "Fail to build record file!",
    "The limit value must be 5 or 10!",
    "Please choose a limit current first!",
    "ADC reply of a wrong length, not shown!",
    "Calibration reply of a wrong length, not shown!",
    "Capacity reply of a wrong length, not shown!",
    "Run-history reply of a wrong length, not shown!",
    "Daily-record reply of a wrong length, not shown!",
    "Version reply of a wrong length, not shown!",
    "Serial number reply of a wrong length, not shown!",
    "Device text of a wrong length, not shown!",
    "IO state reply of a wrong length, not shown!",
    "Protection parameter reply of a wrong length, not shown!",
    "Telemetry reply of a wrong length, not shown!",
    "Telemetry reply of a wrong length, no automatic-query column!",
    "Cannot write ParaSeting.ini!",
    "Cannot write Info/2026-12-31Information.txt: the log is kept",
    "4294967295",
};

// A log line no file could take, where the tool's failures are told.
void PassOnToStderr(const String& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The user asked for the save: a failure is said each time, and the lines
// stay for another try.
void SaveLogWhenAsked(TMainForm& form, TRichEdit* memo, const String& ending) {
    const String failure = form.SaveLogAndClear(memo, ending);
    if (!failure.empty()) form.ShowInfo(failure, kFailureColor);
}

}  // namespace

std::vector<String> InfoLineTexts() {
    std::vector<String> texts(std::begin(kOwnTexts), std::end(kOwnTexts));
    std::vector<String> endings = {"...  Succeed!",
                                   "...  No answer!",
                                   FailureEnding("device status 255"),
                                   FailureEnding(kNotAsked),
                                   FailureEnding(IncompleteText(64)),
                                   FailureEnding(SpoiledText(64)),
                                   kLineBusyEnding,
                                   MetReplyEnding(64),
                                   TooLateEnding(64)};
    for (const CheckText& check : kCheckTexts) endings.push_back(FailureEnding(check.text));
    size_t count = 0;
    const CommandRow* rows = CommandRows(count);
    for (size_t i = 0; i < count; ++i) {
        if (!rows[i].englishName) {
            texts.push_back("Request " + HexText(&rows[i].code, 1) + "...  No answer!");
            texts.push_back("Request " + HexText(&rows[i].code, 1) + kLineBusyEnding);
            texts.push_back("Request " + HexText(&rows[i].code, 1) + FailureEnding(SpoiledText(64)));
            continue;
        }
        for (const String& ending : endings) texts.push_back(rows[i].englishName + ending);
    }
    // Data a module sends unasked names itself by its first bytes.
    const uint8_t unasked[frame::kMinReplyFrame] = {63, 0, 6, 1, 0x80, 0x55, 0xAA, 0, 0xFF};
    texts.push_back(ReplyName(ByteSpan(unasked, sizeof unasked)) + "...  Succeed!");
    return texts;
}

void TMainForm::BuildInfoPage() {
    TTeGroupBox* page = ScrolledPanels[8];
    GB_Info = MakeGroup(this, page, "GB_Info", "信息", TRect{8, 8, 608, 592});
    RE_Info = MakeLog(this, GB_Info, "RE_Info");
    GB_CommData = MakeGroup(this, page, "GB_CommData", "通信数据", TRect{616, 8, 992, 592});
    RE_CommData = MakeLog(this, GB_CommData, "RE_CommData");
    PopupMenuInfo = AttachSavePopup(this, RE_Info, "PopupMenuInfo", "PM_SaveInfo", PM_SaveInfo,
                                    [this](TObject* sender) { PM_SaveInfoClick(sender); });
    PopupMenuCommData =
        AttachSavePopup(this, RE_CommData, "PopupMenuCommData", "PM_SaveCommData", PM_SaveCommData,
                        [this](TObject* sender) { PM_SaveCommDataClick(sender); });
    if (RE_ExtInfo) {
        PopupMenuExtInfo =
            AttachSavePopup(this, RE_ExtInfo, "PopupMenuExtInfo", "PM_SaveExtInfo", PM_SaveExtInfo,
                            [this](TObject* sender) { PM_SaveExtInfoClick(sender); });
    }
    if (TB_LOG) TB_LOG->OnClick = [this](TObject* sender) { TB_LOGClick(sender); };
    Scanner = std::make_unique<ReplyScanner>([this](ByteSpan frame) { HandleFrame(frame); },
                                             [this](ByteSpan bytes) {
                                                 // The rest of a reading said lost already is no other loss.
                                                 if (!ScanningChunk || LostReplyRestDue) return;
                                                 if (UnframedBytes == 0 && !bytes.empty())
                                                     UnframedFirst = bytes[0];
                                                 UnframedBytes += bytes.size();
                                             },
                                             [this](ByteSpan head) { TellLostReply(head); });
}

void TMainForm::ShowInfo(const String& text, TColor color) {
    ++InfoLineShows;
    if (!L_Info) return;
    L_Info->SetColor(color);
    // Refusals from below the window name cells and edits by their components.
    L_Info->SetCaption("    " + WithShownNames(*this, text));
    L_Info->SetVisible(true);
}

TMainForm::ReplyResultLine TMainForm::MakeReplyResult(ByteSpan frame, uint8_t verdict) const {
    ReplyNameOptions options;
    options.sampleVoltageOn = SampleVoltageOn != 0;
    options.sampleCurrentOn = SampleCurrentOn != 0;
    ReplyResultLine line;
    line.name = ReplyName(frame, options);
    line.ok = verdict == ReplyOk;
    line.ending = line.ok ? "...  Succeed!" : FailureEnding(FailureText(frame, verdict));
    line.pollNote = PollNote(TsbsQueryInProgress, PollInProgress);
    return line;
}

void TMainForm::MarkNotAsked(ReplyResultLine& line) {
    line.ok = false;
    line.ending = FailureEnding(kNotAsked);
}

TMainForm::ReplyResultLine TMainForm::SpoiledReplyResult(uint8_t command, int address) const {
    ReplyResultLine line;
    line.name = RequestResultText(command, "");
    line.ending = FailureEnding(SpoiledText(address));
    line.pollNote = PollNote(TsbsQueryInProgress, PollInProgress);
    return line;
}

void TMainForm::MarkIncomplete(ReplyResultLine& line, int address) {
    line.ok = false;
    line.ending = FailureEnding(IncompleteText(address));
}

void TMainForm::MarkTooLate(ReplyResultLine& line, int address) { line.ending = TooLateEnding(address); }

void TMainForm::ShowReplyResult(const ReplyResultLine& line, bool onInfoLine) {
    const String text = line.name + line.ending;
    if (onInfoLine) ShowInfo(text, line.ok ? kSuccessColor : kFailureColor);
    AddInfoLogLine(text + line.pollNote, line.ok ? kLogSuccessColor : kFailureColor);
}

void TMainForm::AddInfoLogLine(const String& text, TColor color) {
    if (!RE_Info) return;
    AppendColouredLine(RE_Info, "【" + DateTimeToStr(Now()) + "】  " + text, color);
    SpillInfoLog();
}

void TMainForm::SpillInfoLog() {
    if (!RE_Info || RE_Info->Lines()->Count() <= kInfoLogLines) return;
    const bool told = LogWritesFailing;
    const String failure = SaveLogAndClear(RE_Info, "Information.txt");
    if (failure.empty()) return;
    // Kept whole, the log would grow with every reply for as long as the
    // folder stays shut: the newest block waits for the next write, older
    // lines are not lost but handed to stderr.
    TStrings* lines = RE_Info->Lines();
    while (lines->Count() > kInfoLogLines + 1) {
        PassOnToStderr(lines->Get(0));
        lines->Delete(0);
    }
    // Once a run: after that each reply's result is what the line shows.
    if (!told) AddToInfoLine(failure, kFailureColor);
}

void TMainForm::ShowInfoAndExtLog(const String& text, TColor color) {
    ShowInfo(text, color);
    if (!RE_ExtInfo) return;
    AppendColouredLine(RE_ExtInfo, "【" + TimeToStr(Now()) + "】  " + text,
                       color == kSuccessColor ? kLogSuccessColor : color);
    RE_ExtInfo->ScrollCaret();
}

String TMainForm::SaveLogAndClear(TRichEdit* memo, const String& ending) {
    if (!memo) return {};
    const String text = memo->Lines()->Text();
    if (!text.empty()) {
        const String name = kInfoFolder + DateToStr(Date()) + ending;
        try {
            ForceDirectories(AppPath(kInfoFolder));
            AppendFileText(AppPath(name), text + "\r\n");
            LogWritesFailing = false;
        } catch (const Exception& e) {
            // Once a run, as the stores log a failure once a run; the lines
            // themselves follow as the log lets them go.
            if (!std::exchange(LogWritesFailing, true))
                std::fprintf(stderr, "tarvel-bms: %s: log lines that no file takes follow here\n",
                             e.Message().c_str());
            return "Cannot write " + name + ": the log is kept";
        }
    }
    memo->Lines()->Clear();
    return {};
}

void TMainForm::SaveLogOrPassOn(TRichEdit* memo, const String& ending) {
    const String failure = SaveLogAndClear(memo, ending);
    if (failure.empty()) return;
    ShowInfo(failure, kFailureColor);
    TStrings* lines = memo->Lines();
    for (int i = 0; i < lines->Count(); ++i) PassOnToStderr(lines->Get(i));
}

void TMainForm::AddToInfoLine(const String& text, TColor color) {
    if (!L_Info || !L_Info->Visible() || L_Info->Caption().empty()) return ShowInfo(text, color);
    ++InfoLineShows;
    L_Info->SetColor(color);
    L_Info->SetCaption(L_Info->Caption() + "  " + text);
    L_Info->SetVisible(true);
}

void TMainForm::PM_SaveInfoClick(TObject*) { SaveLogWhenAsked(*this, RE_Info, "信息.txt"); }
void TMainForm::PM_SaveExtInfoClick(TObject*) { SaveLogWhenAsked(*this, RE_ExtInfo, "外部信息.txt"); }
void TMainForm::PM_SaveCommDataClick(TObject*) { SaveLogWhenAsked(*this, RE_CommData, "通信数据.txt"); }

}  // namespace tarvel
