/*
 * Shows one battery module's stored reading in a modal window: a six-column grid of titles, values
 * and units, plus groups of lamps lit from the reading's status words. The constructor builds
 * every control through DetailBuilder and links them to the theme. It then runs FormCreate, which
 * loads the theme file and has PanelInit write the fixed titles. Only after that can FillModule
 * write values into columns 1 and 4 and colour the lamps. ShowModule fills the window and shows it
 * modally; the hidden Save button appends the grid's values to a CSV file as one line.
 */
#include "app/SeriNum.h"

#include "app/Main_Pages.h"
#include "app/ThemeLinks.h"
#include "app/WindowKit.h"
#include "platform/base/Csv.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/base/Strings.h"
#include "platform/classlib/Dialogs.h"
#include "telemetry/StatusWords.h"

namespace tarvel {

// Points at the window while it exists; the constructor sets it and the destructor clears it.
TSerialNum* SerialNum = nullptr;

namespace {

// Lamp diameter, in pixels.
constexpr int kLamp = 12;
// Vertical pitch of lamp rows, in pixels.
constexpr int kLampRow = 20;
// Left edge of the wide groups: the grid spans x 8 to 544, so 552 leaves an 8 px gap.
constexpr int kGroupsLeft = 552;

// Grid titles, column 0 then column 3, blanks as the window shows them.
const char* const kColumn0[19] = {"  PACK     VOLT", "  BATT     VOLT", "CELL [1]   VOLT", "CELL [2]   VOLT",
                                  "CELL [3]   VOLT", "CELL [4]   VOLT", "CELL [5]   VOLT", "CELL [6]   VOLT",
                                  "CELL [7]   VOLT", "CELL [8]   VOLT", "CELL [9]   VOLT", "CELL [10]  VOLT",
                                  "CELL [11]  VOLT", "CELL [12]  VOLT", "CELL [13]  VOLT", "CELL [14]  VOLT",
                                  "CELL [15]  VOLT", "CELL [16]  VOLT", "CURRENT"};
// Rows 0 to 17 title the reading's entries 19 to 36 in column 4; row 18 titles the reading's time
// text.
const char* const kColumn3[19] = {
    "CELL [1]   TEMP.", "CELL [2]   TEMP.",  "CELL [3]   TEMP.",  "CELL [4]   TEMP.", "CELL [5]   TEMP.",
    "CELL [6]   TEMP.", "CELL [7]   TEMP.",  "CELL [8]   TEMP.",  "OTHERS",           "ALARM      STATE",
    "PROTECT  STATE",   "FAIL        STATE", "BALANCE  STATE",    "BATTERY  STATE",   "SOC",
    "SOC.HEALTH",       "DISCHG.TIMES",      "TOTLE  DISCHG.SOC", "RECORD  TIME"};

// "Alarm/Prot State" rows top to bottom; a bit of -1 is a lamp that is
// always green. The last row holds the two hidden lamps of bit 4.
struct AlarmRow {
    // Null for the hidden row, which then gets no label.
    const char* label;
    // Bit of the alarm word, entry 28 of a reading.
    int alarmBit;
    // Bit of the protection word, entry 29.
    int protectionBit;
};
// A row's index i is also its index into AlarmLamps and ProtectionLamps.
constexpr AlarmRow kAlarmRows[19] = {
    {"Pack Volt Over", 0, 0},
    {"Module Volt Over", 1, 1},
    {"Cell Volt Over", 2, 2},
    {"Module Volt Low", -1, -1},
    {"Cell Volt Low", 5, 5},
    {"Chg.Current Over", 6, 6},
    {"Dischg.Current Over", 7, 7},
    {"Chg.Temp Over", 8, 8},
    {"Dischg.Temp Over", 9, 9},
    {"Chg.Temp Low", 10, 10},
    {"Dischg.Temp Low", 11, 11},
    {"SOC Low", 12, 12},
    {"Dischg Short Circuit", 14, 14},
    {"Connection Reverse", 15, 15},
    {"Lew.Temp over Chg.Curr 0", -1, 16},
    {"Lew.Temp over Chg.Curr 1", -1, 17},
    {"Lew.Temp over Chg.Volt", -1, 18},
    {"Chg Short Circuit", -1, 19},
    {nullptr, 4, 4},
};
// "Fail State" by bit; bit 6's lamp and label are hidden.
constexpr const char* kFailLabels[9] = {"Volt.Sensor Fail", "Temp.Sensor Fail",    "Chg.Tube Fail",
                                        "Dischg.Tube Fail", "Cell Broken",         "Heater Fail",
                                        "Life Over",        "Switch Of Panel Off", "Chg.Circuit Fail"};
// This bit's lamp and label are still made, so FailLamps keeps one entry per bit.
constexpr int kHiddenFailBit = 6;
// Bits 0 to 4 of the others word, entry 27.
constexpr const char* kOthersLabels[5] = {"Heater", "Full.Count", "Volt.Cal", "Cur.Cal", "Chg.Cur"};
// Pairs by index with kStateCodes: the lamp whose code equals the battery state is the one lit.
constexpr const char* kStateLabels[4] = {"Charge", "Discharge", "Full", "Idle"};
constexpr uint16_t kStateCodes[4] = {1, 2, 4, 0};

// False for a negative bit, so the -1 rows always paint the unset colour. The word is cast to
// unsigned so that bit 31 shifts as a plain bit. Example: word 0x24 gives true for bits 2 and 5
// and false for bit 3.
bool Bit(int32_t word, int bit) { return bit >= 0 && ((static_cast<uint32_t>(word) >> bit) & 1u) != 0; }

// Skips a null lamp.
void Paint(TShape* lamp, TColor colour) {
    if (lamp) lamp->Brush()->SetColor(colour);
}

// The status part of a stored reading, as the colour rules take it.
TelemetryRecord StatusOf(const ModuleReading& reading) {
    // Entries 27 to 33 are the values in column 4, rows 8 to 14 (19 + 8 = 27): others, alarm,
    // protection, fail, balance, battery state and SOC. The casts keep the low bits, and the
    // record's other fields keep their defaults.
    const auto& e = reading.entries;
    TelemetryRecord record;
    record.Others = static_cast<uint32_t>(e[27]);
    record.Alarm = static_cast<uint32_t>(e[28]);
    record.Protection = static_cast<uint32_t>(e[29]);
    record.Fail = static_cast<uint32_t>(e[30]);
    record.Balance = static_cast<uint32_t>(e[31]);
    record.BattState = static_cast<uint16_t>(e[32]);
    record.SOC = static_cast<uint16_t>(e[33]);
    return record;
}

// Makes controls owned by the window, with the sizes this file uses.
class DetailBuilder {
public:
    explicit DetailBuilder(TSerialNum& window) : w_(window) {}

    // Starts silver; FillModule repaints it.
    TShape* Lamp(TWinControl* parent, int x, int y) {
        auto* lamp = MakeControl<TShape>(&w_, parent, "", x, y, kLamp, kLamp);
        lamp->SetShape(stCircle);
        lamp->Brush()->SetColor(clSilver);
        return lamp;
    }
    // Labels are 16 px high; drawn 2 px above a 12 px lamp, both are centred on y + 6.
    TTeLabel* Label(TWinControl* parent, const char* text, int x, int y, int width = 150) {
        auto* label = MakeControl<TTeLabel>(&w_, parent, "", x, y, width, 16);
        label->SetText(text);
        return label;
    }
    TTeGroupBox* Group(const char* name, int y, int w, int h) {
        // The 180 px groups go 250 px further right, to x 802, ending at 982 inside the 1016 px
        // window; the 240 px groups stay at 552 and end at 792.
        return MakeControl<TTeGroupBox>(&w_, &w_, name, kGroupsLeft + (w < 240 ? 250 : 0), y, w, h);
    }

private:
    TSerialNum& w_;
};

}  // namespace

// Sets SerialNum first. The theme link is made before any control so that LinkSkinnedControls at
// the end can give it to all of them. FormCreate comes last because PanelInit writes into the grid
// and groups made here.
TSerialNum::TSerialNum(TComponent* owner) : TForm(owner) {
    SerialNum = this;
    TLoadingScope scope(this);
    SetName("SerialNum");
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 1016, 560);
    TeThemeLink1 = new TTeThemeLink(this);
    TeThemeLink1->SetName("TeThemeLink1");
    TeForm1 = new TTeForm(this);
    TeForm1->SetName("TeForm1");
    TeForm1->SetThemeLink(TeThemeLink1);
    TeForm1->SetBorderIcons(TTeBorderIcons{kbiClose, kbiSystemMenu});

    SG_TSBS = MakeControl<TTeStringGrid>(this, this, "SG_TSBS", 8, 8, 536, 19 * 26 + 8);
    SG_TSBS->SetDefaultDrawing(false);
    // Default drawing is off, so every cell is drawn by PaintWhiteCell; the lambda holds the grid
    // pointer, not the window.
    SG_TSBS->OnDrawCell = [grid = SG_TSBS](TObject*, int col, int row, TRect rect, TGridDrawState state) {
        PaintWhiteCell(*grid, col, row, rect, state);
    };

    DetailBuilder make(*this);
    // Height 24 + 18 × 20 = 384 fits 18 rows; the hidden 19th row overlaps row 3.
    TeGroupBox3 = make.Group("TeGroupBox3", 8, 240, 24 + 18 * kLampRow);
    for (size_t i = 0; i < std::size(kAlarmRows); ++i) {
        // Row i sits at y = 22 + 20i; the hidden row sits at 22 + 3 × 20 = 82.
        const bool hidden = kAlarmRows[i].label == nullptr;
        // Bit 4's lamps sit under the "Module Volt Low" row, out of sight.
        const int y = 22 + static_cast<int>(hidden ? 3 : i) * kLampRow;
        AlarmLamps[i] = make.Lamp(TeGroupBox3, 10, y);
        ProtectionLamps[i] = make.Lamp(TeGroupBox3, 214, y);
        if (hidden) {
            AlarmLamps[i]->SetVisible(false);
            ProtectionLamps[i]->SetVisible(false);
        } else {
            make.Label(TeGroupBox3, kAlarmRows[i].label, 30, y - 2, 180);
        }
    }
    // Height 24 + 8 × 20 = 184 holds 8 rows, because the hidden bit takes no row.
    TeGroupBox1 = make.Group("TeGroupBox1", 8, 180, 24 + 8 * kLampRow);
    int y = 22;
    // For the hidden bit y is not advanced, so bit 7 lands on the same row, over the hidden lamp
    // and label.
    for (int bit = 0; bit < 9; ++bit) {
        FailLamps[bit] = make.Lamp(TeGroupBox1, 10, y);
        TTeLabel* label = make.Label(TeGroupBox1, kFailLabels[bit], 30, y - 2);
        if (bit == kHiddenFailBit) {
            FailLamps[bit]->SetVisible(false);
            label->SetVisible(false);
            continue;
        }
        y += kLampRow;
    }
    // y 196 is 8 + 184 + 4, just below the fail group.
    TeGroupBox5 = make.Group("TeGroupBox5", 196, 180, 24 + 5 * kLampRow);
    for (int bit = 0; bit < 5; ++bit) {
        OthersLamps[bit] = make.Lamp(TeGroupBox5, 10, 22 + bit * kLampRow);
        make.Label(TeGroupBox5, kOthersLabels[bit], 30, 20 + bit * kLampRow);
    }
    // y 324 is 196 + 124 + 4, just below the others group, whose height is 24 + 5 × 20.
    TeGroupBox4 = make.Group("TeGroupBox4", 324, 180, 140);
    for (int i = 0; i < 4; ++i) {
        StateLamps[i] = make.Lamp(TeGroupBox4, 10, 24 + i * 26);
        make.Label(TeGroupBox4, kStateLabels[i], 30, 22 + i * 26, 70);
    }
    // The battery picture's 16 × 8 cap is centred over the 36 px bar, since 116 + (36 − 16) / 2 =
    // 126, and its bottom at y 28 meets the bar's top.
    BatPositiveCG = MakeControl<TGauge>(this, TeGroupBox4, "BatPositiveCG", 126, 20, 16, 8);
    BatPositiveCG->SetShowText(false);
    BatPositiveCG->SetBackColor(StatusColour::LightEdge3D);
    TSBS_BatRunState = MakeControl<TGauge>(this, TeGroupBox4, "TSBS_BatRunState", 116, 28, 36, 100);
    // A vertical bar whose progress FillModule sets from SOC.
    TSBS_BatRunState->SetKind(gkVerticalBar);
    TSBS_BatRunState->SetForeColor(0x00FF00);
    TSBS_BatRunState->SetBackColor(clWhite);
    TSBS_BatRunState->SetProgress(0);

    // Hidden, yet its 16 lamps are still made and painted; at a 14 px pitch the last one ends at 8
    // + 15 × 14 + 12 = 230, inside the 240 px group.
    TeGroupBox2 = make.Group("TeGroupBox2", 470, 240, 40);
    TeGroupBox2->SetVisible(false);
    for (int cell = 0; cell < 16; ++cell) BalanceLamps[cell] = make.Lamp(TeGroupBox2, 8 + cell * 14, 20);
    // Hidden; its click writes the CSV line.
    SN_SaveData = MakeControl<TTeButton>(this, this, "SN_SaveData", kGroupsLeft, 480, 80, 25);
    SN_SaveData->SetVisible(false);
    SN_SaveData->OnClick = [this](TObject* sender) { SN_SaveDataClick(sender); };
    // Runs after all controls exist, so each skinned control that has no link yet takes this one.
    LinkSkinnedControls(this, TeThemeLink1);
    FormCreate(this);
    scope.Finish();
}

// Clears the global only while it still names this window, so another window's pointer is never
// cleared.
TSerialNum::~TSerialNum() {
    if (SerialNum == this) SerialNum = nullptr;
}

// Loads the theme file before PanelInit writes the titles.
void TSerialNum::FormCreate(TObject*) {
    TeThemeLink1->SetThemeFile(AppPath("res/theme/dara.mskn"));
    PanelInit();
}

// The column widths sum to 520, within the grid's 536 px. Column 2 gives mV for rows 0 to 17 and
// mA for the current in row 18. Column 5 gives Degree for the eight temperatures; rows 14 to 17
// then get their own units.
void TSerialNum::PanelInit() {
    SetCaption("Serial Number");
    SG_TSBS->SetColCount(6);
    SG_TSBS->SetRowCount(19);
    SG_TSBS->SetFixedCols(0);
    SG_TSBS->SetFixedRows(0);
    SG_TSBS->SetDefaultRowHeight(25);
    const int widths[6] = {120, 90, 40, 120, 110, 40};
    for (int col = 0; col < 6; ++col) SG_TSBS->SetColWidths(col, widths[col]);
    for (int row = 0; row < 19; ++row) {
        SG_TSBS->SetCells(0, row, kColumn0[row]);
        SG_TSBS->SetCells(2, row, row < 18 ? "mV" : "mA");
        SG_TSBS->SetCells(3, row, kColumn3[row]);
        SG_TSBS->SetCells(5, row, row < 8 ? "Degree" : "");
    }
    SG_TSBS->SetCells(5, 14, "%");
    SG_TSBS->SetCells(5, 15, "%");
    SG_TSBS->SetCells(5, 16, "Times");
    SG_TSBS->SetCells(5, 17, "AH");
    TeGroupBox3->SetCaption(u"Alarm/Prot State");
    TeGroupBox1->SetCaption(u"Fail State");
    TeGroupBox5->SetCaption(u"Others");
    TeGroupBox4->SetCaption(u"Battery State");
    SN_SaveData->SetCaption(u"Save");
}

// Column 1 shows entries 0 to 18 and column 4, rows 0 to 17, shows entries 19 to 36, so the
// reading needs at least 37 entries. Row 18 of column 4 takes the time text, which
// SN_SaveDataClick reads back.
void TSerialNum::FillModule(int module, const ModuleReading& reading, const String& serialNumber) {
    SetCaption("Module [" + IntToStr(module) + "]   Serial Number:  " + serialNumber);
    const auto& e = reading.entries;
    for (int row = 0; row < 19; ++row) SG_TSBS->SetCells(1, row, IntToStr(e[static_cast<size_t>(row)]));
    for (int row = 0; row < 18; ++row) SG_TSBS->SetCells(4, row, IntToStr(e[static_cast<size_t>(19 + row)]));
    SG_TSBS->SetCells(4, 18, reading.timeText);

    const TelemetryRecord status = StatusOf(reading);
    for (size_t i = 0; i < std::size(kAlarmRows); ++i) {
        // Reads the words straight from the entries; these are the same values StatusOf put into
        // status.
        Paint(AlarmLamps[i], Bit(e[28], kAlarmRows[i].alarmBit) ? StatusColour::Alarm : StatusColour::Normal);
        Paint(ProtectionLamps[i],
              Bit(e[29], kAlarmRows[i].protectionBit) ? StatusColour::Protection : StatusColour::Normal);
    }
    for (int bit = 0; bit < 9; ++bit)
        Paint(FailLamps[bit], Bit(e[30], bit) ? StatusColour::Protection : StatusColour::Normal);
    // Unlike the alarm lamps, a set bit here paints Normal and a clear bit paints Clear.
    for (int bit = 0; bit < 5; ++bit)
        Paint(OthersLamps[bit], Bit(e[27], bit) ? StatusColour::Normal : StatusColour::Clear);
    for (int cell = 0; cell < 16; ++cell)
        Paint(BalanceLamps[cell], Bit(e[31], cell) ? StatusColour::Normal : StatusColour::Clear);
    // A lit state lamp takes the body colour the battery picture would have in that lamp's state,
    // found from a record holding only that state; the other three lamps take Inactive.
    for (int i = 0; i < 4; ++i) {
        const bool on = status.BattState == kStateCodes[i];
        const BatteryPicture look = BatteryPictureColours(TelemetryRecord{.BattState = kStateCodes[i]});
        Paint(StateLamps[i], on ? look.body : StatusColour::Inactive);
    }
    // The picture itself follows the reading's whole status.
    const BatteryPicture picture = BatteryPictureColours(status);
    TSBS_BatRunState->SetBackColor(picture.body);
    BatPositiveCG->SetBackColor(picture.cap);
    TSBS_BatRunState->SetProgress(status.SOC);
}

// FillModule runs before ShowModal, which returns when the window closes.
void TSerialNum::ShowModule(int module, const ModuleReading& reading, const String& serialNumber) {
    FillModule(module, reading, serialNumber);
    ShowModal();
}

void TSerialNum::SN_SaveDataClick(TObject*) {
    const String caption = Caption();
    // Up to 35 characters from position 19 of the caption FillModule set; this is empty when the
    // caption is shorter.
    const String tail = caption.size() > 19 ? caption.substr(19, 35) : String();
    TSaveDialog dialog(nullptr);
    dialog.Title = "保存记录数据至";
    dialog.Filter = "电池记录数据(*.csv)|*.csv";
    dialog.InitialDir = AppPath("");
    // The suggested name is the caption's first 10 characters, the tail, a space and the record
    // time from column 4, row 18.
    dialog.FileName = caption.substr(0, 10) + tail + " " + SG_TSBS->Cells(4, 18) + ".csv";
    if (!dialog.Execute()) return;
    // Checked before writing, so the failure message can tell an existing file from a new one.
    const bool exists = FileExists(dialog.FileName);
    // The header names 39 fields: the time, the serial number, the 19 column-1 values and the 18
    // column-4 values, in the order of the line built below.
    String header = "记录时间,序列号,PACK电压,BATT电压,";
    for (int cell = 1; cell <= 16; ++cell) header += "第" + IntToStr(cell) + "节电压,";
    header += "电流,";
    for (int t = 1; t <= 8; ++t) header += "第" + IntToStr(t) + "个温度,";
    header += "其他信息,告警状态,保护状态,失效状态,均衡状态,电池状态,SOC,容量保持率,放电次数,总放电容量,\r\n";
    String line;
    AppendCsvField(line, SG_TSBS->Cells(4, 18));
    AppendCsvField(line, tail);
    // Column 1 rows 0 to 18, then column 4 rows 0 to 17; row 18 of column 4 is already the first
    // field.
    for (int row = 0; row < 19; ++row) AppendCsvField(line, SG_TSBS->Cells(1, row));
    for (int row = 0; row < 18; ++row) AppendCsvField(line, SG_TSBS->Cells(4, row));
    try {
        // The header goes into a file that is new, or empty.
        AppendFileText(dialog.FileName, line + "\r\n", header);
    } catch (const Exception&) {
        ShowMessage(exists ? "Fail to open file!" : "Fail to biuld file!");
    }
}

}  // namespace tarvel
