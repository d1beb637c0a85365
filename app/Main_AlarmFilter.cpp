// The history-alarm tab's date filter, a group the form keeps hidden: it
// empties the downloaded rows whose start lies outside a range of days, and
// saves the grid under a Chinese title line.

#include <cmath>
#include <tuple>

#include "app/Main_HiddenGroups.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Strings.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Boxes.h"
#include "records/HisAlarm.h"
#include "skin/extctrls/te_extctrls_datetime.h"

namespace tarvel {
namespace {

// Non-negative decimal digits only, at most `maxDigits` of them.
bool ReadNumber(std::string_view text, size_t maxDigits, int& value) {
    // Empty text and text longer than maxDigits are refused before any digit is read, so with 4
    // digits the value stays at most 9999 and cannot overflow an int. A sign, a blank or any other
    // non-digit anywhere returns false.
    if (text.empty() || text.size() > maxDigits) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Up to `count` numbers separated by `separator`, at least `least` of them.
bool ReadParts(std::string_view text, char separator, int least, int count, int* parts) {
    int n = 0;
    for (;;) {
        const size_t end = text.find(separator);
        // The part count is checked before each read, so "1-2-3-4" with count 3 fails at the
        // fourth part. An empty part, as in "2024--05", fails in ReadNumber.
        if (n == count || !ReadNumber(text.substr(0, end), 4, parts[n++])) return false;
        // The last part has no separator after it. With least 2 and count 3, "12:30" and
        // "12:30:15" are read, but "12" is refused.
        if (end == std::string_view::npos) return n >= least;
        text.remove_prefix(end + 1);
    }
}

// A start-time cell read strictly in the system's short formats, year-month-
// day and hours:minutes[:seconds], as the grid writes them.
TDateTime StrToDateTime(const String& text) {
    // The date runs up to the first blank and the trimmed rest is the time. With no blank the time
    // is empty and the clock parts stay 0, so "2024-5-6" reads as that day's midnight.
    const String trimmed = Trim(text);
    const size_t blank = trimmed.find(' ');
    const String date = trimmed.substr(0, blank);
    const String time = blank == String::npos ? String() : Trim(trimmed.substr(blank + 1));
    int day[3] = {};
    int clock[3] = {};
    TDateTime value = 0;
    // The parts are taken as year, month, day, then hour, minute, second. A false from
    // TryEncodeDateTime falls through to the exception, just as a parse failure does.
    if (ReadParts(date, '-', 3, 3, day) && (time.empty() || ReadParts(time, ':', 2, 3, clock)) &&
        TryEncodeDateTime(DateParts{day[0], day[1], day[2], clock[0], clock[1], clock[2], 0}, value))
        return value;
    // The message quotes the cell text as given, untrimmed. HAD_QueryClick catches this type.
    throw EConvertError("'" + text + "' is not a valid date and time");
}

// These nine titles are followed by four numbered temperature titles and sixteen numbered voltage
// titles, 29 in all, each ending in a comma.
constexpr const char* kTitles[] = {"序号",   "开始时间", "结束时间", "模式",    "电流",
                                   "总电压", "容量",     "告警",     "环境温度"};

std::string FilteredCsvText(const std::vector<RecordRow>& rows) {
    std::string text;
    for (const char* title : kTitles) text += std::string(title) + ",";
    for (int i = 1; i <= 4; ++i) text += "电池温度" + IntToStr(i) + ",";
    for (int i = 1; i <= 16; ++i) text += "电压" + IntToStr(i) + ",";
    // The title line keeps its trailing comma before the CRLF.
    return text + "\r\n" + CsvRows(rows, false);
}

void Warn(const char* text) { MessageDlg(text, mtWarning, TMsgDlgButtons{mbOK}); }

}  // namespace

void TMainForm::BindAlarmFilterHandlers() {
    // Once the group exists a second call returns at once, so the controls are never made twice.
    if (HAD_TimeQuery) return;
    HAD_TimeQuery =
        MakeHiddenGroup(*this, TS_HisAlarm, "HAD_TimeQuery", Area(8, 580, 600, 60), "时间段历史记录查询");
    const std::tuple<TDateTimePicker**, const char*, const char*> pickers[] = {
        {&HAD_BeginDatePiker, "HAD_BeginDatePiker", "开始时间"},
        {&HAD_EndDatePiker, "HAD_EndDatePiker", "结束时间"}};
    int left = 10;
    for (const auto& [slot, name, label] : pickers) {
        MakeCaptionLabel(*this, HAD_TimeQuery, label, left, 28, 56);
        *slot = MakeControl<TTeDateTimePicker>(this, HAD_TimeQuery, name, left + 58, 24, 110, 22);
        (*slot)->SetKind(dtkDate);
        (*slot)->SetDateTime(Now());
        // The second label starts at 190 and its picker at 248, ending at 358, short of the query
        // button at 370.
        left += 180;
    }
    HAD_Query = BindButton<TTeEffectButton>(*this, HAD_TimeQuery, "HAD_Query", "查询时间段数据",
                                            Area(370, 20, 110, 28), [this] { HAD_QueryClick(HAD_Query); });
    HAD_Save = BindButton(*this, HAD_TimeQuery, "HAD_Save", "保存时间段数据", Area(486, 20, 110, 28),
                          [this] { HAD_SaveClick(HAD_Save); });
}

void TMainForm::HAD_QueryClick(TObject*) {
    // An empty first cell of row 1 is taken to mean the full history has not been downloaded yet.
    if (SG_HisAlarm->Cells(0, 1).empty()) {
        Warn("请先查询全部历史数据!");
        return;
    }
    // Only whole days are compared, so a begin on day 5 and an end on day 6 keep the rows that
    // start on either day. Both ends are inclusive.
    const double begin = std::floor(HAD_BeginDatePiker->DateTime());
    const double end = std::floor(HAD_EndDatePiker->DateTime());
    if (begin >= end) {
        Warn("请确保结束时间大于开始时间!");
        return;
    }
    try {
        for (int row = 1; row < SG_HisAlarm->RowCount(); ++row) {
            // Column 1 holds the start time.
            const double day = std::floor(StrToDateTime(SG_HisAlarm->Cells(1, row)));
            if (day >= begin && day <= end) continue;
            // Rows outside the range are blanked cell by cell, not removed, so RowCount does not
            // change.
            for (int col = 0; col < static_cast<int>(kHisAlarmColumns); ++col)
                SG_HisAlarm->SetCells(col, row, "");
        }
    } catch (const EConvertError& e) {
        // The rows before the one that failed stay filtered.
        Application->ShowException(e);
    }
}

void TMainForm::HAD_SaveClick(TObject*) {
    // FilteredCsvText supplies the title line for the rows that HisAlarmGridRows returns.
    SaveRecordRows({"_时间段内历史告警记录.csv", "保存警告记录至", "历史警告记录(*.csv)|*.csv", "Alarm_Data",
                    "创建历史警告记录文件出错！", "打开历史警告记录文件出错!", FilteredCsvText},
                   HisAlarmGridRows());
}

}  // namespace tarvel
