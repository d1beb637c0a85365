// The file-system namespace over a temporary tree: ID lists, what an item
// is, enumeration and order, renaming that never overwrites, the trash and
// the opener.

#include "platform/system/ShellNamespace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/TempFolderFixture.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;

// Parses an absolute path into an ID list. A failed parse marks the test failed without stopping
// it and returns whatever the list holds.
TIdList ListOf(const fs::path& path) {
    TIdList list;
    EXPECT_TRUE(ParseShellPath(path.string(), list)) << path;
    return list;
}

// The stream is a temporary, so it is closed and the text flushed before the next statement runs.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// sub/, sub/inner/, zeta/, .hidden/, a.txt, B.txt, .dot, run.sh (executable), link -> a.txt
class ShellNamespaceTest : public ::testing::Test {
protected:
    // run.sh is 10 bytes and made executable, and link is a relative symlink to a.txt. root_ is
    // the ID list of the temporary folder, which every test extends with ConcatIdLists.
    void SetUp() override {
        fs::create_directories(tmp_.Path() / "sub" / "inner");
        fs::create_directories(tmp_.Path() / "zeta");
        fs::create_directories(tmp_.Path() / ".hidden");
        Write(tmp_.Path() / "a.txt", "abc");
        Write(tmp_.Path() / "B.txt", "");
        Write(tmp_.Path() / ".dot", "");
        Write(tmp_.Path() / "run.sh", "#!/bin/sh\n");
        ::chmod((tmp_.Path() / "run.sh").c_str(), 0755);
        fs::create_symlink("a.txt", tmp_.Path() / "link");
        root_ = ListOf(tmp_.Path());
    }
    // Enumeration order is not relied on: the names are sorted with CompareShellItems, so the
    // expected lists show its order. Folders come before other items, and names are not compared
    // byte by byte (a.txt comes before B.txt, though 'B' sorts before 'a' in ASCII).
    std::vector<std::string> Sorted(unsigned flags) {
        std::vector<std::string> names;
        EXPECT_TRUE(EnumShellItems(root_, flags, names));
        std::sort(names.begin(), names.end(),
                  [&](auto& a, auto& b) { return CompareShellItems(root_, a, b) < 0; });
        return names;
    }

    testing::TempFolder tmp_;
    TIdList root_;
};

TEST_F(ShellNamespaceTest, IdListsArePathsSplitIntoNames) {
    TIdList list;
    ASSERT_TRUE(ParseShellPath("/", list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(IdListPath(list), "/");
    // "." and ".." are resolved and the trailing slash dropped. A relative path or one that does
    // not exist is refused, so the parse checks that the item is there.
    ASSERT_TRUE(ParseShellPath((tmp_.Path() / "sub" / "." / "inner" / ".." / "inner/").string(), list));
    EXPECT_EQ(IdListPath(list), (tmp_.Path() / "sub" / "inner").string());
    EXPECT_EQ(list.back(), "inner");
    EXPECT_FALSE(ParseShellPath("relative/path", list));
    EXPECT_FALSE(ParseShellPath((tmp_.Path() / "missing").string(), list));

    // The list helpers work on names alone. Ancestors run from the empty root list down to the
    // parent and leave out the list itself. NextIdItem drops the first name, LastIdItemCopy keeps
    // only the last, and stripping an empty list leaves it empty.
    const TIdList abc{"a", "b", "c"};
    EXPECT_EQ(AncestorIdLists(abc), (std::vector<TIdList>{{}, {"a"}, {"a", "b"}}));
    EXPECT_EQ(AncestorIdLists({"a"}), (std::vector<TIdList>{{}}));
    EXPECT_EQ(NextIdItem(abc), (TIdList{"b", "c"}));
    EXPECT_EQ(LastIdItemCopy(abc), (TIdList{"c"}));
    EXPECT_EQ(ConcatIdLists({}, abc), abc);
    TIdList stripped = abc;
    StripLastIdItem(stripped);
    EXPECT_EQ(stripped, (TIdList{"a", "b"}));
    TIdList empty;
    StripLastIdItem(empty);
    EXPECT_TRUE(empty.empty());
}

// The link reports size 3, which is a.txt's "abc" and not the five bytes of its target's name, so
// the size comes from the file the link leads to. run.sh's 10 is the length of "#!/bin/sh\n",
// folders give 0, and hidden means a leading dot.
TEST_F(ShellNamespaceTest, ItemsTellWhatTheyAreFromStat) {
    struct Case {
        const char* name;
        bool folder, link, executable, hidden;
        uint64_t size;
    } const cases[] = {
        {"sub", true, false, false, false, 0},     {"a.txt", false, false, false, false, 3},
        {"run.sh", false, false, true, false, 10}, {"link", false, true, false, false, 3},
        {".hidden", true, false, false, true, 0},
    };
    for (const Case& c : cases) {
        TShellItemInfo info;
        ASSERT_TRUE(ShellItemInfo(ConcatIdLists(root_, {c.name}), info)) << c.name;
        EXPECT_EQ(info.folder, c.folder) << c.name;
        EXPECT_EQ(info.link, c.link) << c.name;
        EXPECT_EQ(info.executable, c.executable) << c.name;
        EXPECT_EQ(info.hidden, c.hidden) << c.name;
        EXPECT_EQ(info.size, c.size) << c.name;
    }
    TShellItemInfo info;
    EXPECT_FALSE(ShellItemInfo(ConcatIdLists(root_, {"missing"}), info));
}

// sefHidden adds the dot entries to whichever kinds are asked for, and the symlink counts as a
// non-folder. FolderHasSubFolders and FolderHasObjects are checked on zeta, which is empty, and on
// sub, which holds inner.
TEST_F(ShellNamespaceTest, EnumerationWithAndWithoutHiddenEntriesFoldersFirst) {
    struct Case {
        unsigned flags;
        std::vector<std::string> names;
    } const cases[] = {
        {sefFolders, {"sub", "zeta"}},
        {sefFolders | sefHidden, {".hidden", "sub", "zeta"}},
        {sefFolders | sefNonFolders, {"sub", "zeta", "a.txt", "B.txt", "link", "run.sh"}},
        {sefFolders | sefNonFolders | sefHidden,
         {".hidden", "sub", "zeta", ".dot", "a.txt", "B.txt", "link", "run.sh"}},
        {sefNonFolders, {"a.txt", "B.txt", "link", "run.sh"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Sorted(c.flags), c.names) << "flags " << c.flags;

    std::vector<std::string> names;
    EXPECT_FALSE(EnumShellItems(ConcatIdLists(root_, {"missing"}), sefFolders, names));
    EXPECT_TRUE(FolderHasSubFolders(ConcatIdLists(root_, {"sub"}), sefFolders));
    EXPECT_FALSE(FolderHasSubFolders(ConcatIdLists(root_, {"zeta"}), sefFolders));
    EXPECT_FALSE(FolderHasObjects(ConcatIdLists(root_, {"zeta"}), sefFolders | sefNonFolders));
    EXPECT_TRUE(FolderHasObjects(root_, sefNonFolders));
}

// Each refusal leaves an error that says why: an empty name, one with a slash, "." or "..", or a
// name already taken by a file or a folder. B.txt must still be empty afterwards, showing it was
// not overwritten.
TEST_F(ShellNamespaceTest, RenamingRefusesBadNamesAndNeverOverwrites) {
    const TIdList a = ConcatIdLists(root_, {"a.txt"});
    struct Case {
        const char* name;
        const char* error;
    } const cases[] = {
        {"", "is not a valid name"},  {"x/y", "is not a valid name"}, {"..", "is not a valid name"},
        {".", "is not a valid name"}, {"B.txt", "exists already"},    {"sub", "exists already"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RenameShellItem(a, c.name, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
    std::ifstream stillB(tmp_.Path() / "B.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stillB), {}), "");

    std::string error;
    ASSERT_TRUE(RenameShellItem(a, "renamed.txt", error)) << error;
    EXPECT_FALSE(fs::exists(tmp_.Path() / "a.txt"));
    EXPECT_EQ(fs::file_size(tmp_.Path() / "renamed.txt"), 3u);
}

TEST_F(ShellNamespaceTest, DeletingMovesToTheTrashWithItsRecordOrIsRefused) {
    // XDG_DATA_HOME is pointed into the temporary tree, so the trash is data/Trash there; the old
    // value is put back at the end.
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string before = saved ? saved : "";
    const fs::path data = tmp_.Path() / "data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);

    std::string error;
    // Without data/Trash the delete is refused instead of the folder being made, and the item
    // stays where it was.
    EXPECT_FALSE(TrashShellItem(ConcatIdLists(root_, {"a.txt"}), error)) << "no trash folder yet";
    EXPECT_NE(error.find("no trash folder"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(tmp_.Path() / "a.txt"));

    fs::create_directories(data / "Trash");
    // Files and folders alike move to Trash/files and get a Trash/info record holding [Trash
    // Info], the original absolute Path and a DeletionDate, the layout of the freedesktop.org
    // trash specification.
    for (const char* name : {"a.txt", "sub"}) {
        ASSERT_TRUE(TrashShellItem(ConcatIdLists(root_, {name}), error)) << error;
        EXPECT_FALSE(fs::exists(tmp_.Path() / name));
        EXPECT_TRUE(fs::exists(data / "Trash" / "files" / name));
        std::ifstream record(data / "Trash" / "info" / (std::string(name) + ".trashinfo"));
        std::stringstream text;
        text << record.rdbuf();
        EXPECT_NE(text.str().find("[Trash Info]\nPath=" + (tmp_.Path() / name).string() + "\nDeletionDate="),
                  std::string::npos)
            << text.str();
    }
    // A second item of the same name keeps the first one in the trash.
    Write(tmp_.Path() / "a.txt", "second");
    // The clash is settled with a ".2" suffix on both the file and its record. The first a.txt
    // keeps its 3 bytes, and the second keeps the 6 of "second".
    ASSERT_TRUE(TrashShellItem(ConcatIdLists(root_, {"a.txt"}), error)) << error;
    EXPECT_EQ(fs::file_size(data / "Trash" / "files" / "a.txt"), 3u);
    EXPECT_EQ(fs::file_size(data / "Trash" / "files" / "a.txt.2"), 6u);
    EXPECT_TRUE(fs::exists(data / "Trash" / "info" / "a.txt.2.trashinfo"));

    if (saved)
        ::setenv("XDG_DATA_HOME", before.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(ShellNamespaceTest, TheOpenerGetsThePathInTheItemsFolderAndOursStays) {
    const fs::path opener = tmp_.Path() / "opener.sh";
    const fs::path out = tmp_.Path() / "opened";
    // The script writes its argument and its working folder to a temporary file and then renames
    // it, so the file the test polls for appears whole.
    Write(opener, "#!/bin/sh\necho \"$1 $(pwd)\" > " + out.string() + ".tmp && mv " + out.string() + ".tmp " +
                      out.string() + "\n");
    ::chmod(opener.c_str(), 0755);
    const std::string here = fs::current_path().string();
    std::string error;
    ASSERT_TRUE(OpenShellItem(ConcatIdLists(root_, {"sub", "inner"}), error, opener.string())) << error;
    // The wait lasts up to 1500 × 10 ms, that is 15 s.
    for (int i = 0; i < 1500 && !fs::exists(out); ++i)  // the opener runs as a program of its own
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    const std::string inner = (tmp_.Path() / "sub" / "inner").string();
    // For a folder item both halves are the folder itself: the opener gets its path and runs
    // inside it, while the test's own working folder stays as it was.
    EXPECT_EQ(line, inner + " " + inner);
    EXPECT_EQ(fs::current_path().string(), here);

    // An opener that cannot be run is reported through error, and a missing item fails too.
    EXPECT_FALSE(OpenShellItem(ConcatIdLists(root_, {"a.txt"}), error, "/nonexistent/opener"));
    EXPECT_NE(error.find("cannot be started"), std::string::npos) << error;
    EXPECT_FALSE(OpenShellItem(ConcatIdLists(root_, {"missing"}), error, opener.string()));
}

// The opener begins with the signals' defaults, whatever the program set
// for itself: no signal ignored (the program ignores broken pipes), none
// blocked. The opener here is cat, opening its own status, which it writes
// to the output it inherits: a pipe, read with a deadline.
TEST_F(ShellNamespaceTest, TheOpenerBeginsWithTheSignalsDefaults) {
    int ends[2];
    // O_CLOEXEC keeps both ends out of the opener. dup2 clears that flag on the copy it makes, so
    // cat inherits only the write end placed on stdout. Once this process closes its own copies,
    // the read sees end of file when cat exits.
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    sigset_t blocked, mask;
    ::sigemptyset(&blocked);
    ::sigaddset(&blocked, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &mask);
    // stdout is flushed first so that nothing the test has buffered lands in the pipe, and the old
    // stdout is kept so it can be put back.
    std::fflush(stdout);
    const int output = ::dup(STDOUT_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    std::string error;
    // /proc/self resolves to whichever process opens it, so cat prints its own status, signal
    // masks included.
    const bool started = OpenShellItem(ListOf("/proc/self/status"), error, "cat");
    ::dup2(output, STDOUT_FILENO);
    ::close(output);
    ::close(ends[1]);
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    ::sigaction(SIGPIPE, &before, nullptr);
    ASSERT_TRUE(started) << error;

    std::string status;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Reads until cat closes the pipe, a read fails, or the 15-second deadline runs out; each poll
    // waits only for the time that is left.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{ends[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[512];
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        if (got <= 0) break;  // cat ended
        status.append(buffer, static_cast<size_t>(got));
    }
    ::close(ends[0]);
    // The status file prints the blocked and ignored signal sets as hex masks, and all zeros means
    // none, even though the test blocked SIGUSR1 and ignored SIGPIPE before the call.
    EXPECT_NE(status.find("\nSigBlk:\t0000000000000000\n"), std::string::npos) << status;
    EXPECT_NE(status.find("\nSigIgn:\t0000000000000000\n"), std::string::npos) << status;
}

}  // namespace
}  // namespace tarvel
