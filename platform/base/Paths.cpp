/*
 * Path text helpers that accept both '/' and '\\', the program's folder, and file work built on
 * them: reads that refuse anything but a regular file and hold to a size limit, whole-file writes
 * that land by renaming a synced temporary beside the target, and appends under an flock. Two
 * globals are shared, each with its own mutex: the folder override, and the set of temporaries
 * this process is writing, which tells the sweep after each write which of its own files to leave.
 * An AppendFile keeps its path and the file's device and inode, and reopens once the path names
 * another file.
 */
#include "platform/base/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "platform/base/Exceptions.h"

namespace tarvel {

namespace {

// Guards only the override; the executable's folder is kept in a function-local static.
std::mutex gFolderMutex;
std::string gFolderOverride;

// readlink adds no terminator, so the text is taken by its length; when it fails the current
// folder stands in.
std::string ExecutableFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return GetCurrentDir();
    return ExtractFileDir(std::string_view(buf, static_cast<size_t>(n)));
}

// The last '/' or '\\'; npos when there is neither.
size_t LastDelimiter(std::string_view path) {
    const size_t p = path.find_last_of("/\\");
    return p;
}

}  // namespace

// A non-empty override wins on every call; otherwise the executable's folder, worked out on the
// first call and kept from then on.
std::string ApplicationFolder() {
    {
        std::lock_guard<std::mutex> lock(gFolderMutex);
        if (!gFolderOverride.empty()) return gFolderOverride;
    }
    static const std::string folder = ExecutableFolder();
    return folder;
}

// Stored with '/' separators and no trailing one; an empty folder clears the override, so the
// executable's folder is used again.
void SetApplicationFolder(std::string folder) {
    std::lock_guard<std::mutex> lock(gFolderMutex);
    gFolderOverride = ExcludeTrailingPathDelimiter(NativePath(folder));
}

std::string NativePath(std::string_view path) {
    std::string out(path);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// Leading separators are dropped so the join has one: "\\data\\a.ini" becomes the folder +
// "/data/a.ini".
std::string AppPath(std::string_view relative) {
    std::string rel = NativePath(relative);
    while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
    return ApplicationFolder() + "/" + rel;
}

// Keeps the delimiter: "a/b.txt" gives "a/", a bare name gives "".
std::string ExtractFilePath(std::string_view path) {
    const size_t p = LastDelimiter(path);
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

// Drops the delimiter: "a/b.txt" gives "a", "/b" gives "/", a bare name gives "".
std::string ExtractFileDir(std::string_view path) {
    const size_t p = LastDelimiter(path);
    if (p == std::string_view::npos) return std::string();
    if (p == 0) return std::string(path.substr(0, 1));  // the root stays "/"
    return std::string(path.substr(0, p));
}

std::string ExtractFileName(std::string_view path) {
    const size_t p = LastDelimiter(path);
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

// From the last dot of the name, dot included: "x/a.tar.gz" gives ".gz", "x.d/readme" gives "",
// ".profile" gives the whole name.
std::string ExtractFileExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// A dot only counts after the last delimiter: "a.b/c" with ".txt" becomes "a.b/c.txt".
std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    const size_t slash = LastDelimiter(path);
    const size_t dot = path.rfind('.');
    const bool hasExt = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return std::string(hasExt ? path.substr(0, dot) : path) + std::string(ext);
}

// Either separator counts as already there; an empty path becomes "/".
std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    if (out.empty() || (out.back() != '/' && out.back() != '\\')) out += '/';
    return out;
}

// Never cuts below one character: "/" and "//" give "/", "a//" gives "a".
std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    while (out.size() > 1 && (out.back() == '/' || out.back() == '\\')) out.pop_back();
    return out;
}

// "." when getcwd fails, as for a path longer than the buffer.
std::string GetCurrentDir() {
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return ".";
    return buf;
}

// stat follows links: a link to a file counts, a dangling link does not.
bool FileExists(std::string_view path) {
    struct stat st {};
    return stat(std::string(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
    struct stat st {};
    return stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An existing folder counts as made; an existing file of that name does not.
bool CreateDir(std::string_view path) {
    const std::string p = ExcludeTrailingPathDelimiter(path);
    if (mkdir(p.c_str(), 0777) == 0) return true;
    return errno == EEXIST && DirectoryExists(p);
}

// Makes missing parents first by recursion, stopping at a folder that exists or at a relative
// path's first part, whose parent is "": "a/b/c" makes "a", then "a/b", then "a/b/c".
bool ForceDirectories(std::string_view path) {
    const std::string p = ExcludeTrailingPathDelimiter(NativePath(path));
    if (p.empty()) return false;
    if (DirectoryExists(p)) return true;
    const std::string parent = ExtractFileDir(p);
    if (!parent.empty() && parent != p && !ForceDirectories(parent)) return false;
    return CreateDir(p);
}

bool DeleteFile(std::string_view path) { return unlink(std::string(path).c_str()) == 0; }

// std::rename replaces an existing `to`.
bool RenameFile(std::string_view from, std::string_view to) {
    return std::rename(std::string(from).c_str(), std::string(to).c_str()) == 0;
}

namespace {

// A descriptor that closes itself.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now; false when the close reports a failed write.
    bool Close() {
        // Marked closed before the close, so the destructor never closes it again, even when this
        // close fails.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string Quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }

// Loops over short writes and retries EINTR; a write of zero bytes counts as failure, so the loop
// cannot spin.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A name beside `path` that no other writer, in this process or another, uses.
std::string TemporaryNameBeside(const std::string& path) {
    // Atomic, so threads writing at once get different numbers; for "/d/cfg.ini" in process 42 the
    // first name is "/d/.cfg.ini.42-0.tmp", the form TemporaryOwner reads back.
    static std::atomic<unsigned> counter{0};
    const std::string folder = ExtractFilePath(path);
    return folder + "." + ExtractFileName(path) + "." + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + ".tmp";
}

// The file a replacement must land on: a link's target, not the link.
std::string ReplacementTarget(const std::string& path) {
    // lstat sees the link itself; realpath then follows the whole chain. A target that cannot be
    // resolved leaves the path, and the rename lands on the link.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

void SyncFolderOf(const std::string& path) {
    const std::string folder = ExtractFileDir(path);
    // Syncs the folder so the rename in it reaches the disk too; a folder that cannot be opened is
    // skipped, and "" means the current one.
    FileHandle dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace

namespace {

constexpr const char* kNotRegularFile = "Not a regular file";

// What stands at `path` when it is no regular file: the reason it is
// refused, or "" when it is regular or missing.
std::string NonRegularReason(const struct stat& st) {
    // A folder gets the system's EISDIR text, anything else the fixed message; OpenRegularFile
    // pairs these with EISDIR or EINVAL.
    if (S_ISREG(st.st_mode)) return {};
    return S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : kNotRegularFile;
}

std::string SizeText(uint64_t bytes) {
    // Whole units only: 2097152 gives "2 MiB", 3072 gives "3 KiB", 1536 gives "1536 bytes".
    if (bytes >= (uint64_t{1} << 20) && bytes % (uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::vector<uint8_t> ReadAll(int fd, const struct stat& st, std::string_view path, uint64_t limit) {
    std::vector<uint8_t> bytes;
    size_t used = 0;
    // The size is a hint only: files of the system report none, and a file may grow.
    bytes.resize(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096);
    for (;;) {
        // Doubles when full: 4096, 8192, 16384 and so on. The one byte over the reported size
        // means a file that keeps its size ends on a read of 0, with no doubling.
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EReadError("Cannot read file " + Quoted(path));
        if (n == 0) break;
        // Exactly `limit` bytes pass; the check follows each read, so one read may carry the total
        // past the limit before the throw.
        used += static_cast<size_t>(n);
        // A file that grows while it is read is held to the limit too.
        if (used > limit) throw EFileTooLarge(FileTooLargeMessage(path, limit));
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace

// The descriptor, or -1 with errno set and, when `reason` is given, a message. The look does not
// refuse a missing path, so O_CREAT in `flags` can still make it.
int OpenRegularFile(std::string_view path, int flags, std::string* reason) {
    const std::string name(path);
    const auto fail = [reason](std::string why, int error) {
        if (reason) *reason = std::move(why);
        errno = error;
        return -1;
    };
    // Looked at before the open: opening a device can act on it (a serial
    // line's control lines change), whatever is read afterwards.
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        if (std::string why = NonRegularReason(st); !why.empty())
            return fail(why, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    }
    int fd = -1;
    do {
        // O_NONBLOCK keeps a FIFO put there after the look from holding the open; O_NOCTTY keeps a
        // terminal from becoming the controlling one.
        fd = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    // Both arguments are read before the call, so errno is still the open's.
    if (fd < 0) return fail(std::strerror(errno), errno);
    // What was opened may have been put there after the look.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return fail(folder ? std::strerror(EISDIR) : kNotRegularFile, folder ? EISDIR : EINVAL);
    }
    // O_NONBLOCK is taken off again unless the caller asked for it; a failing fcntl leaves it on.
    if ((flags & O_NONBLOCK) == 0) {
        const int mode = ::fcntl(fd, F_GETFL);
        if (mode != -1) ::fcntl(fd, F_SETFL, mode & ~O_NONBLOCK);
    }
    return fd;
}

std::string FileTooLargeMessage(std::string_view path, uint64_t limit) {
    return "Cannot read file " + Quoted(path) + ": it is larger than the limit of " + SizeText(limit);
}

// What a read would refuse, as text, without reading: "" where nothing stands at the path and for
// a file within the limit; a dangling link reports as a file that cannot be opened.
std::string FileReadProblem(std::string_view path, uint64_t limit) {
    struct stat st {};
    if (::stat(std::string(path).c_str(), &st) != 0 && errno == ENOENT) {
        struct stat link {};
        // A dangling link is a file that is there and cannot be opened.
        if (::lstat(std::string(path).c_str(), &link) != 0) return {};
    }
    // Opened as a read opens, so a folder, device or unreadable file is reported here.
    FileHandle file(OpenRegularFile(path, O_RDONLY));
    if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0) return "Cannot open file " + Quoted(path);
    // The size at this moment only; ReadFileBytes holds to the limit again as it reads.
    if (static_cast<uint64_t>(st.st_size) > limit) return FileTooLargeMessage(path, limit);
    return {};
}

// Throws EFOpenError when the path cannot be opened as a regular file, EFileTooLarge when over
// `limit` before or during the read, and EReadError for a failed read or exhausted memory.
std::vector<uint8_t> ReadFileBytes(std::string_view path, uint64_t limit) {
    FileHandle file(OpenRegularFile(path, O_RDONLY));
    struct stat st {};
    if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0)
        throw EFOpenError("Cannot open file " + Quoted(path));
    if (static_cast<uint64_t>(st.st_size) > limit) throw EFileTooLarge(FileTooLargeMessage(path, limit));
    try {
        return ReadAll(file.Get(), st, path, limit);
    } catch (const std::bad_alloc&) {
        throw EReadError("Cannot read file " + Quoted(path) + ": it is too large");
    }
}

// The bytes unchanged: no decoding and no line-end changes.
std::string ReadFileText(std::string_view path, uint64_t limit) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path, limit);
    return std::string(bytes.begin(), bytes.end());
}

namespace {

// The temporary files this process is writing now: a sweep leaves them.
std::mutex gTemporaryMutex;
// Full temporary paths, compared as exact strings with the paths RemoveStaleTemporaryFiles builds.
std::set<std::string> gTemporariesInUse;

// Registers a path for its lifetime, so a sweep in another thread of this process leaves that
// temporary alone.
class TemporaryInUse {
public:
    explicit TemporaryInUse(std::string path) : path_(std::move(path)) {
        std::lock_guard<std::mutex> lock(gTemporaryMutex);
        gTemporariesInUse.insert(path_);
    }
    ~TemporaryInUse() {
        std::lock_guard<std::mutex> lock(gTemporaryMutex);
        gTemporariesInUse.erase(path_);
    }
    TemporaryInUse(const TemporaryInUse&) = delete;
    TemporaryInUse& operator=(const TemporaryInUse&) = delete;

private:
    std::string path_;
};

// Ten digits at most, as many as INT_MAX has; empty text is refused.
bool AllDigits(std::string_view text) {
    return !text.empty() && text.size() <= 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in a temporary file's name ".NAME.PID-N.tmp", or 0 when the
// name is not one; `file` receives NAME.
pid_t TemporaryOwner(std::string_view entry, std::string& file) {
    constexpr std::string_view kEnd = ".tmp";
    // The shortest accepted name is 10 characters: '.', a one-character NAME, '.', "P-N" and
    // ".tmp".
    if (entry.size() < 1 + 1 + 1 + 3 + kEnd.size() || entry.front() != '.' ||
        entry.substr(entry.size() - kEnd.size()) != kEnd)
        return 0;
    const std::string_view body = entry.substr(1, entry.size() - 1 - kEnd.size());  // NAME.PID-N
    // The last dot splits NAME from PID-N, so NAME may hold dots: ".cfg.ini.42-0.tmp" gives 42 and
    // "cfg.ini"; a dot at 0 would leave NAME empty.
    const size_t dot = body.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return 0;
    const std::string_view tail = body.substr(dot + 1);  // PID-N
    const size_t dash = tail.find('-');
    if (dash == std::string_view::npos || !AllDigits(tail.substr(0, dash)) ||
        !AllDigits(tail.substr(dash + 1)))
        return 0;
    const unsigned long pid = std::stoul(std::string(tail.substr(0, dash)));
    // 0 is kept for "not one", and ids above INT_MAX do not fit pid_t.
    if (pid == 0 || pid > static_cast<unsigned long>(INT_MAX)) return 0;
    file = std::string(body.substr(0, dot));
    return static_cast<pid_t>(pid);
}

// This process asks its own registry; for another, kill with signal 0 only asks whether the id
// exists. Any result but ESRCH, such as EPERM for another user's process, counts as still writing,
// so any live process with that id keeps the file.
bool StillWriting(pid_t owner, const std::string& path) {
    if (owner == ::getpid()) {
        std::lock_guard<std::mutex> lock(gTemporaryMutex);
        return gTemporariesInUse.count(path) != 0;
    }
    // Another process that still runs may be in the middle of its save.
    return ::kill(owner, 0) == 0 || errno != ESRCH;
}

}  // namespace

// Removes the temporaries of `name` in `folder` whose writer is gone, those of every name when
// `name` is empty, and returns how many; 0 when the folder cannot be opened. Paths are gathered
// first and unlinked after closedir, so the folder does not change while it is read.
int RemoveStaleTemporaryFiles(std::string_view folder, std::string_view name) {
    const std::string dir = folder.empty() ? std::string(".") : ExcludeTrailingPathDelimiter(folder);
    DIR* handle = ::opendir(dir.c_str());
    if (!handle) return 0;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(handle)) {
        std::string file;
        const pid_t owner = TemporaryOwner(entry->d_name, file);
        if (owner == 0 || (!name.empty() && file != name)) continue;
        const std::string path = dir + "/" + entry->d_name;
        struct stat st {};
        // Only the plain files a save makes; a link or folder of that name is not ours.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!StillWriting(owner, path)) stale.push_back(path);
    }
    ::closedir(handle);
    int removed = 0;
    // A file already gone or not removable is just not counted.
    for (const std::string& path : stale) removed += ::unlink(path.c_str()) == 0 ? 1 : 0;
    return removed;
}

// Replaces the whole file or leaves it as it was: the data goes to a new temporary beside the
// target and is synced and closed before it is renamed over it; a failure at any step unlinks the
// temporary and throws. The folder is then synced and stale temporaries of this name swept.
void WriteFileBytes(std::string_view path, const void* data, size_t size) {
    // Through a link, the file it points at is replaced and the link stays.
    const std::string target = ReplacementTarget(std::string(path));
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A device or pipe in the file's place is refused, never replaced.
    if (exists && !S_ISREG(old.st_mode)) throw EFCreateError("Cannot create file " + Quoted(path));
    const std::string temp = TemporaryNameBeside(target);
    const TemporaryInUse inUse(temp);
    // O_EXCL refuses a file already there, so an existing file is never written through.
    FileHandle file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (file.Get() < 0) throw EFCreateError("Cannot create file " + Quoted(path));
    // Keeps the old file's permission and special bits; a new file gets 0666 less the umask. The
    // fchmod's result is not checked.
    if (exists) ::fchmod(file.Get(), old.st_mode & 07777);
    // Each step runs only when the one before succeeded; the close's result counts, as it can
    // report a failed write.
    const bool written = WriteAll(file.Get(), static_cast<const char*>(data), size) &&
                         ::fsync(file.Get()) == 0 && file.Close();
    if (!written) {
        ::unlink(temp.c_str());
        throw EWriteError("Cannot write file " + Quoted(path));
    }
    // The rename swaps the file in one step: a reader opens either the old file or the new one,
    // whole.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw EFCreateError("Cannot create file " + Quoted(path));
    }
    SyncFolderOf(target);
    // Only temporaries of this target's name are swept; this write's own is already renamed away.
    RemoveStaleTemporaryFiles(ExtractFileDir(target), ExtractFileName(target));
}

void WriteFileText(std::string_view path, std::string_view text) {
    WriteFileBytes(path, text.data(), text.size());
}

// false for a failure thrown as an Exception, in place of the throw.
bool SaveFileText(std::string_view path, std::string_view text) {
    try {
        WriteFileText(path, text);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

AppendFile::~AppendFile() { Close(); }

void AppendFile::Open(std::string_view path) {
    // Any open descriptor goes first. A file we may not read is opened write-only, readable_ stays
    // false, and its last line end is not checked.
    Drop();
    // Kept when the open fails, so the next append tries again.
    path_ = std::string(path);
    std::string reason;
    // Read and write, so the last byte can be looked at; a file we may only write is appended blind.
    int fd = OpenRegularFile(path, O_RDWR | O_APPEND | O_CREAT, &reason);
    readable_ = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT, &reason);
    if (fd < 0) throw EFCreateError("Cannot create file " + Quoted(path));
    struct stat st {};
    ::fstat(fd, &st);
    // Device and inode let StillAtPath tell when the path comes to name another file, as after a
    // rename or replacement.
    fd_ = fd;
    device_ = static_cast<uint64_t>(st.st_dev);
    inode_ = static_cast<uint64_t>(st.st_ino);
    path_ = std::string(path);
}

// False when the path is gone or names another file than the one open.
bool AppendFile::StillAtPath() const {
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == device_ &&
           static_cast<uint64_t>(st.st_ino) == inode_;
}

// Keeps the path, so the next append opens the file again.
void AppendFile::Drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

namespace {

// Another copy of the tool holds the lock for one write; a longer hold is
// another program's, and the window's thread does not wait on that.
constexpr std::chrono::seconds kLockWait{2};
// Polled every 5 ms: about 400 tries in the 2 s wait.
constexpr std::chrono::milliseconds kLockPoll{5};

}  // namespace

// Waits up to kLockWait for the lock and throws when it stays taken.
void AppendFile::Append(std::string_view text, std::string_view header) { AppendLocked(text, header, true); }

// Does not wait: false at the first refusal of the lock, with nothing written.
bool AppendFile::TryAppend(std::string_view text, std::string_view header) {
    return AppendLocked(text, header, false);
}

// Reopens when the path has moved on to another file, then takes the exclusive lock by polling,
// since it is asked without blocking. Under the lock the header goes into an empty file, or a line
// end onto a last line without one, then the text; O_APPEND puts the write at the end.
bool AppendFile::AppendLocked(std::string_view text, std::string_view header, bool wait) {
    if (fd_ >= 0 && !StillAtPath()) Drop();
    if (fd_ < 0 && !path_.empty()) Open(std::string(path_));
    if (fd_ < 0) throw EWriteError("Cannot write file " + Quoted(path_));
    // With no wait the deadline is now, so the first refusal returns false.
    const auto deadline = std::chrono::steady_clock::now() + (wait ? kLockWait : std::chrono::seconds(0));
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) throw EWriteError("Cannot write file " + Quoted(path_));
        if (std::chrono::steady_clock::now() >= deadline) {
            if (!wait) return false;
            throw EWriteError("Cannot write file " + Quoted(path_) + ": another program holds its lock");
        }
        std::this_thread::sleep_for(kLockPoll);
    }
    // Unlocks on every way out; it reads fd_ by reference, so after Drop it does nothing, the
    // close having already let the lock go.
    struct Unlock {
        const int& fd;  // closed, and so unlocked, by a failed write
        ~Unlock() {
            if (fd >= 0) ::flock(fd, LOCK_UN);
        }
    } unlock{fd_};
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw EWriteError("Cannot write file " + Quoted(path_));
    std::string bytes;
    // The size is read under the lock, so of two writers only the first to an empty file writes
    // the header.
    if (st.st_size == 0) {
        bytes = header;
    } else if (readable_) {
        // A last line without its end (a cut-off write of another program,
        // an edited file) would get this text glued onto it.
        char last = '\n';
        // pread keeps the file position untouched. A bare '\r' is finished with "\n"; any other
        // last byte gets "\r\n".
        if (::pread(fd_, &last, 1, st.st_size - 1) == 1 && last != '\n') bytes = last == '\r' ? "\n" : "\r\n";
    }
    bytes += text;
    if (!WriteAll(fd_, bytes.data(), bytes.size())) {
        // No half line stays for the next line to be glued to.
        [[maybe_unused]] const int cut = ::ftruncate(fd_, st.st_size);
        Drop();
        throw EWriteError("Cannot write file " + Quoted(path_));
    }
    return true;
}

// Unlike Drop, forgets the path: a later append throws instead of reopening.
void AppendFile::Close() {
    Drop();
    path_.clear();
}

// Opens, appends with the lock wait, and closes on return: nothing stays open between calls.
void AppendFileText(std::string_view path, std::string_view text, std::string_view header) {
    AppendFile file;
    file.Open(path);
    file.Append(text, header);
}

}  // namespace tarvel
