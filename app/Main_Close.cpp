// Closing the main window: the poll clock and the port stop, the on-screen
// logs go to the day's files in "Info", and the serial-number list goes to
// "ParaSeting.ini".

#include <cstdio>

#include "app/Main.h"
#include "platform/base/Paths.h"
#include "platform/base/Strings.h"
#include "platform/classlib/Application.h"
#include "platform/system/ProfileFiles.h"

namespace tarvel {
namespace {

constexpr int kSerialNumRows = 32;

}  // namespace

void TMainForm::FormCloseQuery(TObject*, bool& canClose) {
    // A clock the start-up never came to (the session ended during its
    // boxes) failed nothing.
    if (!KillPollTimer() && PollTimer.tried) Application->MessageBox("delete timer fail");
    canClose = true;
}

void TMainForm::FormClose(TObject*, TCloseAction&) {
    // The reader thread ends here, so no chunk is handled while the logs go.
    // What reached the port before the end is still handled and stored first:
    // a reply that came just before the end is a reading like any other.
    Comm1->StopCommHandingOn();
    if (AdcStream.IsOpen()) AdcStream.Close();
    // Before the logs go: a reading the database could not take is told there.
    DrainReadingStore();

    // The logs go with the window: what their files cannot take goes to stderr.
    SaveLogOrPassOn(RE_Info, "信息.txt");
    ShowInfoAndExtLog(UIntToStr(PollRequestCount), kLogSuccessColor);
    ShowInfoAndExtLog(UIntToStr(ReplyTimeoutCount), kLogSuccessColor);
    SaveLogOrPassOn(RE_ExtInfo, "外部信息.txt");
    SaveLogOrPassOn(RE_CommData, "通信数据.txt");

    // Every key is written, empty cells as empty values, so the list reads
    // back whole at the next start. The file is replaced once with all of
    // them: a second Ctrl+C during the close leaves the old list or the new.
    const std::string ini = AppPath("ParaSeting.ini");
    ProfileWrites list(ini);
    for (int n = 1; n <= kModuleCount; ++n) {
        const String cell =
            SG_SerialNum ? SG_SerialNum->Cells((n - 1) / kSerialNumRows, (n - 1) % kSerialNumRows) : String();
        list.Set("SequenceNum", "Num" + IntToStr(n), cell);
    }
    list.Set("SequenceNum", "TotalNum", IntToStr(LastSerialIndex + 1));
    if (list.Save()) return;
    ShowInfo("Cannot write " + ini + "!", kFailureColor);
    // The closing window's info line is seen by nobody.
    std::fprintf(stderr, "tarvel-bms: Cannot write file \"%s\": the serial-number list is not stored\n",
                 ini.c_str());
}

void TMainForm::TB_ExitClick(TObject*) { Close(); }

}  // namespace tarvel
