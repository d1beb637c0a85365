/*
 * Tests the path helpers: splitting paths into parts, moving the application folder, making
 * folders, whole-file reads and writes, and the tick clock with a swappable source. The TempFolder
 * fixture gives each of its tests a fresh folder under /tmp and removes it afterwards, resetting
 * the application folder first so no later test inherits a path into a removed folder.
 */
#include "platform/base/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/Exceptions.h"
#include "platform/base/Ticks.h"

using namespace tarvel;

namespace {

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarvel-base-XXXXXX";
        // mkdtemp rewrites the Xs of `pattern` in place, so `dir` receives the folder it made; a
        // failed ASSERT here stops the test before it runs.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        SetApplicationFolder("");
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string dir;
};

// Both slash kinds split a path; the folder part drops its trailing delimiter except for the root,
// where "/top" keeps "/".
TEST(Paths, NamePartsAsTheClassLibrarySplitsThem) {
    struct Case {
        const char* path;
        const char* filePath;
        const char* dir;
        const char* name;
        const char* ext;
    } const cases[] = {
        {"/a/b/c.kb", "/a/b/", "/a/b", "c.kb", ".kb"},
        {"res\\theme\\dara.mskn", "res\\theme\\", "res\\theme", "dara.mskn", ".mskn"},
        {"noext", "", "", "noext", ""},
        {"/a.b/c", "/a.b/", "/a.b", "c", ""},
        {"/x/2018-05-09信息.txt", "/x/", "/x", "2018-05-09信息.txt", ".txt"},
        {"/top", "/", "/", "top", ""},
        {"dir/", "dir/", "dir", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.filePath) << c.path;
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    EXPECT_EQ(ChangeFileExt("/a.b/c", ".bms"), "/a.b/c.bms");
    EXPECT_EQ(ChangeFileExt("/a/c.kb", ".csv"), "/a/c.csv");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a//"), "/a");
    EXPECT_EQ(NativePath("\\DataAccess\\Data.db"), "/DataAccess/Data.db");
}

TEST_F(TempFolder, ApplicationFolderCanBeMovedByTests) {
    SetApplicationFolder(dir + "/");
    // The trailing slash given to SetApplicationFolder is not kept.
    EXPECT_EQ(ApplicationFolder(), dir);
    // A leading backslash is not doubled after the folder, and backslashes become slashes.
    EXPECT_EQ(AppPath("\\ParaSeting.ini"), dir + "/ParaSeting.ini");
    EXPECT_EQ(AppPath("res\\theme\\dara.mskn"), dir + "/res/theme/dara.mskn");
    SetApplicationFolder("");
    EXPECT_NE(ApplicationFolder(), dir);
    EXPECT_FALSE(ApplicationFolder().empty());
}

TEST_F(TempFolder, FoldersAreCreatedOnceAndAgain) {
    EXPECT_TRUE(CreateDir(dir + "/Info"));
    EXPECT_TRUE(CreateDir(dir + "/Info"));  // an existing folder is fine
    EXPECT_TRUE(DirectoryExists(dir + "/Info"));
    EXPECT_FALSE(FileExists(dir + "/Info"));
    // CreateDir makes one level only, so a missing parent fails it; ForceDirectories below makes
    // the whole chain.
    EXPECT_FALSE(CreateDir(dir + "/missing/child"));
    EXPECT_TRUE(ForceDirectories(dir + "/Export DataAccess/a/b"));
    EXPECT_TRUE(DirectoryExists(dir + "/Export DataAccess/a/b"));
}

TEST_F(TempFolder, WholeFileHelpers) {
    const std::string path = dir + "/2018-05-09信息.txt";
    WriteFileText(path, "one\r\n");
    AppendFileText(path, "two\r\n");
    EXPECT_EQ(ReadFileText(path), "one\r\ntwo\r\n");
    EXPECT_TRUE(FileExists(path));
    EXPECT_TRUE(RenameFile(path, path + ".old"));
    EXPECT_TRUE(DeleteFile(path + ".old"));
    EXPECT_THROW(ReadFileBytes(dir + "/none"), EFOpenError);
    EXPECT_THROW(WriteFileText(dir + "/no/such/folder/x", "x"), EFCreateError);
}

TEST(Ticks, TestSourceReplacesTheClockAndDifferencesSurviveTheWrap) {
    uint32_t fake = 0xFFFFFFF0u;
    SetTickSource([&] { return fake; });
    const uint32_t start = GetTickCount();
    // 0xFFFFFFF0 + 0x20 wraps to 0x10, and the unsigned difference 0x10 - 0xFFFFFFF0 is still
    // 0x20.
    fake += 0x20;  // wraps past zero
    EXPECT_EQ(TicksSince(start, GetTickCount()), 0x20u);
    // nullptr gives back the real clock, so the sleep below is measured in real ticks, with one
    // tick of slack under 20.
    SetTickSource(nullptr);
    const uint32_t a = GetTickCount();
    Sleep(20);
    EXPECT_GE(TicksSince(a, GetTickCount()), 19u);
}

}  // namespace
