/*
 * Tests the INI-style profile reader and writer on real files in a per-test temporary folder.
 * Reads go through GetPrivateProfileInt and GetPrivateProfileString, which fall back to the
 * caller's default. Writes go through WritePrivateProfileString one key per call, or through
 * ProfileWrites, which gathers Set calls and writes them all on Save. The sample file mixes CRLF
 * ends, stray blanks, malformed lines and letter case, and the full-disk case runs on the
 * small-disk fixture.
 */
#include "platform/system/ProfileFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/Paths.h"
#include "tests/platform/base/SmallDiskFixture.h"

namespace tarvel {
namespace {

// Each test gets its own folder named from the process id and the test name, so concurrent runs
// and separate tests never share files; TearDown removes the folder with everything in it.
class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("ini-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        file_ = (dir_ / "BMSAdjust.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Write(std::string_view text) { WriteFileText(file_, text); }

    std::filesystem::path dir_;
    std::string file_;
};

// The unclosed "[broken" line does not open a section, so the keys after it are still read as
// 3UPara's. Blanks around keys, values and the bracketed section name are not part of them.
constexpr const char* kSample =
    "; initial values\r\n"
    "[3UPara]\r\n"
    "ChargeCurrent =5000\r\n"
    "  currentcheck= -35000  \r\n"
    "this line is malformed\r\n"
    "[broken\r\n"
    "Voltage=3650 mV\r\n"
    "Empty=\r\n"
    "Text=  COM12345678901  \r\n"
    "Huge=99999999999\r\n"
    "Word=abc\r\n"
    "\r\n"
    " [ CommSeting ] \r\n"
    "commset=COM3\r\n"
    "baudrate=19200\r\n";

// Case and surrounding blanks are ignored on both sides: the file's "  currentcheck= " matches the
// caller's "CurrentCheck ".
TEST_F(ProfileFiles, KeysMatchWithoutCaseAndBlanks) {
    Write(kSample);
    EXPECT_EQ(GetPrivateProfileInt("3UPara", "ChargeCurrent ", 0, file_), 5000);
    EXPECT_EQ(GetPrivateProfileInt("3upara", "ChargeCurrent", 0, file_), 5000);
    EXPECT_EQ(GetPrivateProfileInt("3UPara", "CurrentCheck ", 0, file_), -35000);
    EXPECT_EQ(GetPrivateProfileInt("commseting", "BAUDRATE", 9600, file_), 19200);
    EXPECT_EQ(GetPrivateProfileString("CommSeting", "commset", "COM1", 10, file_), "COM3");
}

// A value counts only if it starts with an integer that fits in 32 bits. "3650 mV" gives 3650,
// while an empty value, letters, or 99999999999 give the default, as a missing key, section or
// file does.
TEST_F(ProfileFiles, IntegersAndDefaults) {
    Write(kSample);
    const struct {
        const char* key;
        int32_t want;
    } cases[] = {
        {"Voltage", 3650},  // digits then text
        {"Empty", 77},      // no digits: the default
        {"Word", 77},       // no digits
        {"Huge", 77},       // beyond 32 bits
        {"Missing", 77},    // no key
    };
    for (const auto& c : cases) EXPECT_EQ(GetPrivateProfileInt("3UPara", c.key, 77, file_), c.want) << c.key;
    EXPECT_EQ(GetPrivateProfileInt("NoSection", "Voltage", -1, file_), -1);
    EXPECT_EQ(GetPrivateProfileInt("3UPara", "Voltage", 5, (dir_ / "none.ini").string()), 5);
}

// The size counts a terminator, as a C buffer would, so at most size - 1 bytes come back: 10 gives
// the nine bytes "COM123456", 3 cuts the default to "CO", and 0 gives nothing.
TEST_F(ProfileFiles, StringsAreCutToTheBufferSize) {
    Write(kSample);
    EXPECT_EQ(GetPrivateProfileString("3UPara", "Text", "", 10, file_), "COM123456");
    EXPECT_EQ(GetPrivateProfileString("3UPara", "Text", "", 100, file_), "COM12345678901");
    EXPECT_EQ(GetPrivateProfileString("3UPara", "Empty", "x", 10, file_), "");
    EXPECT_EQ(GetPrivateProfileString("3UPara", "Missing", "COM1", 10, file_), "COM1");
    EXPECT_EQ(GetPrivateProfileString("3UPara", "Missing", "COM1", 3, file_), "CO");
    EXPECT_EQ(GetPrivateProfileString("3UPara", "Text", "", 0, file_), "");
    // Never cut inside a character.
    Write("[S]\nName=电池组\n");
    // Each of these characters is three bytes in UTF-8. Size 5 leaves room for four bytes, so only
    // the first whole character is kept.
    EXPECT_EQ(GetPrivateProfileString("S", "Name", "", 5, file_), "电");
}

// A new file is written with \n ends, keys in the order they were first written, and a blank line
// before each later section. Writing an existing key again, in any case, replaces its value.
TEST_F(ProfileFiles, WritingCreatesFileSectionAndKey) {
    const std::string file = (dir_ / "ParaSeting.ini").string();
    EXPECT_TRUE(WritePrivateProfileString("CommSeting", "commset", "COM4", file));
    EXPECT_TRUE(WritePrivateProfileString("CommSeting", "baudrate", "9600", file));
    EXPECT_TRUE(WritePrivateProfileString("SequenceNum", "Num1", "", file));
    EXPECT_TRUE(WritePrivateProfileString("SequenceNum", "TotalNum", "3", file));
    EXPECT_EQ(ReadFileText(file),
              "[CommSeting]\ncommset=COM4\nbaudrate=9600\n\n[SequenceNum]\nNum1=\nTotalNum=3\n");
    EXPECT_TRUE(WritePrivateProfileString("commseting", "COMMSET", "COM7", file));
    EXPECT_EQ(GetPrivateProfileString("CommSeting", "commset", "", 10, file), "COM7");
    EXPECT_EQ(GetPrivateProfileInt("SequenceNum", "TotalNum", 1, file), 3);
}

// A rewritten line takes the trimmed key with no blanks around '='. A new key goes after the
// section's last key and before its blank line, and both take the file's CRLF ends. Other lines,
// malformed ones included, stay as they were.
TEST_F(ProfileFiles, WritingKeepsOtherLinesAndTheirLineEnds) {
    Write(kSample);
    EXPECT_TRUE(WritePrivateProfileString("3UPara", "ChargeCurrent ", "6000", file_));
    EXPECT_TRUE(WritePrivateProfileString("3UPara", "NewKey", "1", file_));
    const std::string text = ReadFileText(file_);
    EXPECT_NE(text.find("ChargeCurrent=6000\r\n"), std::string::npos);
    EXPECT_NE(text.find("Word=abc\r\nNewKey=1\r\n\r\n [ CommSeting ] \r\n"), std::string::npos);
    EXPECT_NE(text.find("this line is malformed\r\n"), std::string::npos);
    EXPECT_EQ(GetPrivateProfileInt("3UPara", "CurrentCheck", 0, file_), -35000);
}

// Keys written together make the file that writing them one by one makes:
// a key added early is found by a later one, in a section added early too.
TEST_F(ProfileFiles, KeysWrittenTogetherMakeTheFileKeyByKeyWritesMake) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } keys[] = {
        {"3UPara", "chargecurrent", "6000"},  {"3UPara", "NewKey", "1"},
        {"SequenceNum", "Num1", "SN-1"},      {"sequencenum", "Num2", ""},
        {"SequenceNum", "num1", "SN-9"},      {"3UPara", "NewKey ", "2"},
        {" CommSeting ", "baudrate", "9600"},
    };
    const std::string oneByOne = (dir_ / "one-by-one.ini").string();
    WriteFileText(oneByOne, kSample);
    Write(kSample);
    ProfileWrites together(file_);
    for (const auto& k : keys) {
        ASSERT_TRUE(WritePrivateProfileString(k.section, k.key, k.value, oneByOne));
        together.Set(k.section, k.key, k.value);
    }
    EXPECT_EQ(ReadFileText(file_), kSample) << "nothing is written before Save";
    ASSERT_TRUE(together.Save());
    EXPECT_EQ(ReadFileText(file_), ReadFileText(oneByOne));
    EXPECT_EQ(GetPrivateProfileString("SequenceNum", "Num1", "", 10, file_), "SN-9");
}

// A missing parent folder is not created, so the write fails.
TEST_F(ProfileFiles, UnwritableFileGivesFalse) {
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "V", (dir_ / "missing" / "x.ini").string()));
}

// A settings file that is there but cannot be read gives the defaults and is
// never replaced by one that holds only the key written.
TEST_F(ProfileFiles, UnreadableFileGivesDefaultsAndIsNotReplaced) {
    std::filesystem::create_directory(file_);
    EXPECT_EQ(GetPrivateProfileInt("3UPara", "Num1", 3000, file_), 3000);
    EXPECT_FALSE(WritePrivateProfileString("3UPara", "Num1", "2900", file_));
    EXPECT_TRUE(std::filesystem::is_directory(file_));
}

using ProfileFilesOnAFullDisk = testing::SmallDisk;

// Once the disk is full, the failed write must leave the old text byte for byte and no other file
// beside it in the folder.
TEST_F(ProfileFilesOnAFullDisk, AFailedWriteLeavesTheFileWhole) {
    const std::string file = File("ParaSeting.ini");
    std::string text = "[SequenceNum]\r\n";
    for (int i = 1; i <= 100; ++i) text += "Num" + std::to_string(i) + "=SN" + std::to_string(i) + "\r\n";
    WriteFileText(file, text);
    Fill();
    // The new text needs a second page of the full disk.
    EXPECT_FALSE(WritePrivateProfileString("SequenceNum", "Num1", std::string(4096, 'x'), file));
    EXPECT_EQ(ReadFileText(file), text);
    EXPECT_EQ(Names(), std::vector<std::string>{"ParaSeting.ini"});
}

}  // namespace
}  // namespace tarvel
