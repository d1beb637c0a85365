// The info line, the dated lines of the information logs, and the log files
// in "Info": the spill at 21 lines, the save items, and writes that fail.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>

#include <regex>
#include <set>
#include <sstream>

#include "app/InfoLine.h"
#include "app/InfoTexts.h"
#include "platform/classlib/StdCtrls_Draw.h"
#include "tests/app/LinkFixture.h"
#include "tests/app/ReadOnlyFolderFixture.h"

namespace tarvel::testing {
namespace {

namespace fs = std::filesystem;

String FileText(const String& path) {
    std::ifstream in(path, std::ios::binary);
    return String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The rest of a log line after its stamp "【<stamp>】  ", the stamp's shape
// given with a 9 for each digit; nothing when the line does not start so.
std::optional<String> AfterStamp(const String& line, std::string_view shape) {
    const String open = "【", close = "】  ";
    if (!line.starts_with(open) || line.size() < open.size() + shape.size() + close.size())
        return std::nullopt;
    for (size_t i = 0; i < shape.size(); ++i) {
        const char c = line[open.size() + i];
        if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i])
            return std::nullopt;
    }
    if (line.compare(open.size() + shape.size(), close.size(), close) != 0) return std::nullopt;
    return line.substr(open.size() + shape.size() + close.size());
}

int CountLines(const String& text) {
    int lines = 0;
    for (size_t at = text.find("】  "); at != String::npos; at = text.find("】  ", at + 1)) ++lines;
    return lines;
}

class InfoLineTest : public LinkTest {
protected:
    void ReportLogins(int count) {
        for (int i = 0; i < count; ++i) Receive(Reply(0, 0x81));
    }
    // The external log's page is built with the pages; stand in when it is not.
    void MakeExtInfo() {
        if (form_->RE_ExtInfo) return;
        form_->RE_ExtInfo = new TRichEdit(form_);
        form_->RE_ExtInfo->SetParent(form_);
    }
    // The box of the info line's text on the screen, from the line's top
    // left corner, counting only rows from `fromRow` down: the pixels that
    // are not the colour of the line's corner.
    TRect TextInk(int fromRow = 0) {
        ui_.RunUntilIdle();
        const std::unique_ptr<Surface> screen = ui_.Backend().WindowPixels(form_->Handle());
        if (!screen) return {};
        const TRect window = WindowRect(form_->Handle());
        const TPoint origin = form_->L_Info->ClientToScreen(TPoint{0, 0});
        auto rgb = [&](int x, int y) {
            return screen->Pixel(origin.x - window.left + x, origin.y - window.top + y) & 0xFFFFFFu;
        };
        const uint32_t fill = rgb(0, 0);
        TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int y = fromRow; y < form_->L_Info->ClientHeight(); ++y)
            for (int x = 0; x < form_->L_Info->ClientWidth(); ++x)
                if (rgb(x, y) != fill)
                    box = TRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                                std::max(box.bottom, y + 1)};
        return box.left == INT32_MAX ? TRect{} : box;
    }
};

TEST_F(InfoLineTest, TheInfoLineIsHiddenUntilItsFirstMessage) {
    TMainForm* form = Start();
    EXPECT_FALSE(ui_.Visible(form->L_Info));
    form->ShowInfo("Please login frist!", kFailureColor);
    EXPECT_TRUE(ui_.Visible(form->L_Info));
    form->ShowInfo("Login...  Succeed!", kSuccessColor);
    EXPECT_TRUE(ui_.Visible(form->L_Info)) << "and stays";
}

TEST_F(InfoLineTest, TheInfoLineShowsItsTextAfterFourBlanksOnItsColour) {
    TMainForm* form = StartLinked();
    form->ShowInfo("Please login frist!", kFailureColor);
    EXPECT_EQ(InfoLine(), "    Please login frist!");
    EXPECT_EQ(InfoColor(), kFailureColor);
    EXPECT_TRUE(form->L_Info->Visible());
}

// Each text the info line can show is read whole at once, as it is drawn:
// on one line in the line's own font where it fits (it stays in that font),
// else wrapped or smaller, never sliding; the failures' causes included.
TEST_F(InfoLineTest, EveryTextTheInfoLineCanShowIsSeenWholeAtOnce) {
    TMainForm* form = StartLinked();
    auto* line = dynamic_cast<TInfoLine*>(form->L_Info);
    ASSERT_TRUE(line);
    const int room = line->ClientWidth();
    const int fullHeight = line->Font()->Height();
    int fitted = 0;
    for (const String& text : InfoLineTexts()) {
        SCOPED_TRACE(text);
        form->ShowInfo(text, kFailureColor);
        EXPECT_TRUE(line->ShownWhole()) << line->TextWidth() << " pixels in " << room;
        if (line->Font()->Height() != fullHeight || line->WordWrap())
            ++fitted;
        else
            EXPECT_LE(line->TextWidth(), room);
    }
    form->ShowInfo("set BMS...  Failed! (device status 255)", kFailureColor);
    EXPECT_TRUE(line->ShownWhole());
    // A text that fits goes back to the form's own font, on one line.
    form->ShowInfo("Please login frist!", kSuccessColor);
    EXPECT_EQ(line->Font()->Height(), fullHeight);
    EXPECT_FALSE(line->WordWrap());
    EXPECT_GT(fitted, 0);
}

// The text stands at the left of the line, after its four blanks, and a
// wrapped text's further lines start at the line's left edge.
TEST_F(InfoLineTest, TheTextStandsAtTheLeftOfTheLine) {
    TMainForm* form = StartLinked();
    auto* line = dynamic_cast<TInfoLine*>(form->L_Info);
    ASSERT_TRUE(line);
    String widest;
    for (const String& text : InfoLineTexts())
        if (MeasureText(line->Font(), text, 0, true).cx > MeasureText(line->Font(), widest, 0, true).cx)
            widest = text;
    // A short text, one that wraps in the line's own font, and the widest.
    int wrapped = 0;
    for (const String& text :
         {String("Please login frist!"), String("Please turn off automatic query frist!"), widest}) {
        SCOPED_TRACE(text);
        form->ShowInfo(text, kFailureColor);
        const TSize blanks = MeasureText(line->Font(), "    ", 0, true);
        if (!line->WordWrap()) {
            EXPECT_NEAR(TextInk().left, blanks.cx, 2);
            continue;
        }
        ++wrapped;
        const TRect first = TextInk();
        const TRect rest = TextInk(first.top + blanks.cy);
        ASSERT_FALSE(rest.IsEmpty());
        EXPECT_LE(rest.left, 2);
    }
    EXPECT_GT(wrapped, 0);
}

// A line whose own font is already smaller than the least it shrinks to
// still shows a text that fits in that font whole, standing still.
TEST_F(InfoLineTest, AShortTextInAFontBelowTheLeastHeightStandsStill) {
    TMainForm* form = StartLinked();
    auto* line = dynamic_cast<TInfoLine*>(form->L_Info);
    ASSERT_TRUE(line);
    line->Font()->SetHeight(-(TInfoLine::kLeastFontHeight - 2));
    form->ShowInfo("Login...  Succeed!", kSuccessColor);
    EXPECT_FALSE(line->Sliding());
    EXPECT_TRUE(line->ShownWhole());
    EXPECT_EQ(line->Font()->Height(), -(TInfoLine::kLeastFontHeight - 2));
}

// A text longer than any fit (texts added one to another) slides in the
// line's own font until its right end has come inside and back to its
// start, so every part of it is seen.
TEST_F(InfoLineTest, ATextTooLongForAnyFitSlidesUntilEveryPartWasSeen) {
    TMainForm* form = StartLinked();
    auto* line = dynamic_cast<TInfoLine*>(form->L_Info);
    ASSERT_TRUE(line);
    const int fullHeight = line->Font()->Height();
    const String text = "Query SBS data by serial number...  Failed! (from another module)";
    form->ShowInfo(text + "  " + text + "  " + text, kFailureColor);
    const int room = line->ClientWidth();
    const int width = line->TextWidth();
    ASSERT_TRUE(line->Sliding()) << width << " pixels in " << room;
    EXPECT_EQ(line->Font()->Height(), fullHeight);
    EXPECT_EQ(line->TextOffset(), 0) << "a new text shows its start";
    bool endSeen = false, backHome = false;
    for (int tick = 0; tick < 4000 && !backHome; ++tick) {
        ui_.AdvanceClock(TInfoLine::kStepInterval);
        const int offset = line->TextOffset();
        if (offset + width <= room) endSeen = true;
        if (endSeen && offset >= 0) backHome = true;
    }
    EXPECT_TRUE(endSeen) << "the right end never came inside";
    EXPECT_TRUE(backHome) << "the start never came back";
}

// Every text a handler hands the info line as it stands in the source is
// one of those the line is known to show whole.
TEST_F(InfoLineTest, TheTableHoldsEveryTextTheHandlersShow) {
    const std::vector<String> texts = InfoLineTexts();
    const std::set<String> known(texts.begin(), texts.end());
    const std::regex call(R"re(ShowInfo(?:AndExtLog)?\(\s*"((?:[^"\\]|\\.)*)"\s*(\+?))re");
    std::ostringstream missing;
    int found = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(TARVEL_SOURCE_DIR) / "app")) {
        if (entry.path().extension() != ".cpp") continue;
        const String source = FileText(entry.path().string());
        for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
            ++found;
            // A text the handler goes on to build is known by its start.
            const String text = (*it)[1].str();
            const bool built = (*it)[2].length() > 0;
            const bool listed = built ? std::any_of(texts.begin(), texts.end(),
                                                    [&](const String& t) { return t.starts_with(text); })
                                      : known.contains(text);
            if (!listed) missing << " " << entry.path().filename() << ": " << text;
        }
    }
    EXPECT_GT(found, 30);
    EXPECT_TRUE(missing.str().empty()) << missing.str();
}

TEST_F(InfoLineTest, TheLogLineIsDatedAndNamesThePollRequestOutstanding) {
    struct Case {
        int32_t tsbsQuery;
        int32_t poll;
        const char* ending;
    };
    const Case cases[] = {
        {0, 0, ""},
        {1, 0, "...单模块轮询"},
        {0, 1, "......多模块轮询"},
        {1, 1, "...单模块轮询......多模块轮询"},
    };
    TMainForm* form = StartLinked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        form->TsbsQueryInProgress = c.tsbsQuery;
        form->PollInProgress = c.poll;
        Receive(Reply(0, 0x81));
        EXPECT_EQ(AfterStamp(LastLogLine(), "9999-99-99 99:99:99"), "Login...  Succeed!" + String(c.ending));
        // The endings are for the log alone.
        EXPECT_EQ(InfoLine(), "    Login...  Succeed!");
    }
}

TEST_F(InfoLineTest, The21stLineSpillsTheLogToTheDaysFileAndThe20thDoesNot) {
    TMainForm* form = StartLinked();
    const String path = LogPath("Information.txt");
    ReportLogins(20);
    EXPECT_EQ(LogLines(), 20);
    EXPECT_FALSE(fs::exists(path));

    ReportLogins(1);
    EXPECT_EQ(LogLines(), 0);
    EXPECT_EQ(form->RE_Info->GetTextLen(), 0);
    const String text = FileText(path);
    EXPECT_EQ(CountLines(text), 21);
    EXPECT_TRUE(text.ends_with("Login...  Succeed!\r\n\r\n"));

    // The next block is appended after the first.
    ReportLogins(21);
    EXPECT_EQ(CountLines(FileText(path)), 42);
}

TEST_F(InfoLineTest, ALogThatCannotBeWrittenIsKeptAndTheInfoLineSaysSo) {
    TMainForm* form = StartLinked();
    // A file where the log folder should be.
    fs::remove_all(AppPath("Info"));
    std::ofstream(AppPath("Info")) << "in the way";
    ReportLogins(21);
    EXPECT_EQ(LogLines(), 21);
    EXPECT_EQ(InfoLine(), "    Login...  Succeed!  Cannot write Info/" + DateToStr(Date()) +
                              "Information.txt: the log is kept");
    EXPECT_EQ(InfoColor(), kFailureColor);

    fs::remove(AppPath("Info"));
    ReportLogins(1);
    EXPECT_EQ(LogLines(), 0);
    EXPECT_EQ(CountLines(FileText(LogPath("Information.txt"))), 22);

    // The save item keeps its log the same way.
    fs::remove_all(AppPath("Info"));
    std::ofstream(AppPath("Info")) << "in the way";
    form->RE_Info->Lines()->Add("kept");
    form->PM_SaveInfoClick(nullptr);
    EXPECT_EQ(LogLines(), 1);
    EXPECT_EQ(InfoColor(), kFailureColor);
}

// With the log's folder read-only, each reply's result is still what the
// info line shows; the failure is said once, beside the result that met it;
// and the log stays as short as when its file takes it: the newest block
// waits for the folder, older lines go to stderr in their order, none lost.
TEST_F(InfoLineTest, AReadOnlyLogFolderLeavesEachResultSeenAndTheLogBounded) {
    TMainForm* form = StartLinked();
    const ReadOnlyFolder info(AppPath("Info"));
    if (!info.Made()) GTEST_SKIP() << "cannot make a folder read-only here";
    const String failure = "Cannot write Info/" + DateToStr(Date()) + "Information.txt: the log is kept";
    ::testing::internal::CaptureStderr();
    int longest = 0;
    for (int status = 1; status <= 60; ++status) {
        Receive(Reply(0, 0x81, static_cast<uint8_t>(status)));
        const String result = "    Login...  Failed! (device status " + IntToStr(status) + ")";
        EXPECT_EQ(InfoLine(), status == 21 ? result + "  " + failure : result);
        longest = std::max(longest, LogLines());
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(longest, 21);

    const std::regex line(R"(device status (\d+)\)$)");
    std::vector<int> statuses;
    std::istringstream saidLines(said);
    int headers = 0;
    for (std::string text; std::getline(saidLines, text);) {
        headers += text.starts_with("tarvel-bms: ") ? 1 : 0;
        if (std::smatch m; std::regex_search(text, m, line)) statuses.push_back(std::stoi(m[1].str()));
    }
    for (int i = 0; i < LogLines(); ++i) {
        const String text = form->RE_Info->Lines()->Get(i);
        if (std::smatch m; std::regex_search(text, m, line)) statuses.push_back(std::stoi(m[1].str()));
    }
    std::vector<int> all(60);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(statuses, all);
    EXPECT_EQ(headers, 1) << said;
}

TEST_F(InfoLineTest, EachSaveItemAppendsItsLogToItsFileAndClearsIt) {
    TMainForm* form = StartLinked();
    MakeExtInfo();
    struct Case {
        TRichEdit* memo;
        void (TMainForm::*click)(TObject*);
        const char* ending;
    };
    const Case cases[] = {
        {form->RE_Info, &TMainForm::PM_SaveInfoClick, "信息.txt"},
        {form->RE_ExtInfo, &TMainForm::PM_SaveExtInfoClick, "外部信息.txt"},
        {form->RE_CommData, &TMainForm::PM_SaveCommDataClick, "通信数据.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        const String path = LogPath(c.ending);
        (form->*c.click)(nullptr);
        EXPECT_FALSE(fs::exists(path)) << "an empty log writes no file";

        c.memo->Lines()->Add("first");
        c.memo->Lines()->Add("second");
        (form->*c.click)(nullptr);
        EXPECT_EQ(c.memo->Lines()->Count(), 0);
        EXPECT_EQ(FileText(path), "first\r\nsecond\r\n\r\n");
    }
}

TEST_F(InfoLineTest, TheInformationLogsPopupItemSavesIt) {
    TMainForm* form = StartLinked();
    ASSERT_EQ(form->RE_Info->PopupMenu(), form->PopupMenuInfo);
    EXPECT_EQ(form->PM_SaveInfo->Caption(), u"保存并清空    ");
    form->PC_All->SetActivePage(form->TS_Info);
    ReportLogins(3);
    ui_.WhenModal([&] {
        ui_.PressKey(VK_DOWN);
        ui_.PressKey(VK_RETURN);
    });
    ui_.RightClick(form->RE_Info);
    ui_.RunUntilIdle();
    EXPECT_EQ(LogLines(), 0);
    EXPECT_EQ(CountLines(FileText(LogPath("信息.txt"))), 3);
    EXPECT_TRUE(ui_.Problems().empty());
}

TEST_F(InfoLineTest, TheExternalLogTakesATimedLineInTheColourOfItsMessage) {
    TMainForm* form = StartLinked();
    MakeExtInfo();
    const struct {
        TColor shown;
        TColor logged;
    } cases[] = {{kSuccessColor, kLogSuccessColor}, {kFailureColor, kFailureColor}, {0x008000, 0x008000}};
    for (const auto& c : cases) {
        form->ShowInfoAndExtLog("1234", c.shown);
        EXPECT_EQ(InfoLine(), "    1234");
        EXPECT_EQ(InfoColor(), c.shown);
        TStrings* lines = form->RE_ExtInfo->Lines();
        EXPECT_EQ(AfterStamp(lines->Get(lines->Count() - 1), "99:99:99"), "1234");
        EXPECT_EQ(LastLineColor(form->RE_ExtInfo), c.logged);
    }
}

}  // namespace
}  // namespace tarvel::testing
