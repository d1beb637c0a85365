/*
 * Reads and writes small binary record files through plain POSIX descriptors opened by
 * OpenRegularFile, with Fd closing each descriptor when it leaves scope.
 */
#include "platform/system/RecordFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"

namespace tarvel {

namespace {

// Owns one descriptor. A negative value means the open failed, and nothing is closed.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

int64_t ReadFileAt(std::string_view path, uint64_t offset, void* buffer, size_t count) {
    // An offset past INT64_MAX cannot be passed as a file position, so it fails the same way an
    // unopenable file does.
    if (offset > static_cast<uint64_t>(INT64_MAX)) return -1;
    Fd file{OpenRegularFile(NativePath(path), O_RDONLY)};
    if (file.fd < 0) return -1;
    size_t done = 0;
    // pread may return fewer bytes than asked. The loop goes on until count is reached, end of
    // file (0) or an error other than EINTR, and returns what was read so far in every case.
    while (done < count) {
        const ssize_t n = ::pread(file.fd, static_cast<char*>(buffer) + done, count - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool WriteRecordFile(std::string_view path, const void* data, size_t count) {
    if (count > kMaxRecordFileSize) return false;
    try {
        WriteFileBytes(path, data, count);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool WriteFirstByte(std::string_view path, uint8_t value) {
    Fd file{OpenRegularFile(NativePath(path), O_WRONLY | O_CREAT)};
    if (file.fd < 0) return false;
    ssize_t n = 0;
    do {
        // pwrite at position 0 keeps the file's length and later bytes. fsync must also succeed
        // before true is returned.
        n = ::pwrite(file.fd, &value, 1, 0);
    } while (n < 0 && errno == EINTR);
    return n == 1 && ::fsync(file.fd) == 0;
}

}  // namespace tarvel
