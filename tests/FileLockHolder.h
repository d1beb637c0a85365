#pragma once
// Another process holding `flock -x` on a file, as another program (a copy
// of the tool, a script, `flock -x file sleep 10`) would: taken when this is
// made, let go when it is released or goes, and at the latest after
// `longest`, so a writer that waits for the lock cannot hang the test.

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace tarvel::testing {

class FileLockHolder {
public:
    explicit FileLockHolder(const std::string& path,
                            std::chrono::seconds longest = std::chrono::seconds(20)) {
        int ready[2], release[2];
        if (::pipe(ready) != 0) return;
        if (::pipe(release) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        const int timeoutMs = static_cast<int>(std::chrono::milliseconds(longest).count());
        child_ = ::fork();
        if (child_ == 0) {
            // Only calls that are safe after a fork of a threaded process.
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            if (::write(ready[1], "L", 1) != 1) ::_exit(1);
            pollfd wait{release[0], POLLIN, 0};
            ::poll(&wait, 1, timeoutMs);
            // Tells whether the lock was let go on time or on request.
            const char done = (wait.revents & (POLLIN | POLLHUP)) ? 'R' : 'T';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &done, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        ready_ = ready[0];
        release_ = release[1];
        if (child_ < 0) return;
        char taken = 0;
        pollfd wait{ready_, POLLIN, 0};
        held_ = ::poll(&wait, 1, 10000) == 1 && ::read(ready_, &taken, 1) == 1 && taken == 'L';
    }
    ~FileLockHolder() { Release(); }
    FileLockHolder(const FileLockHolder&) = delete;
    FileLockHolder& operator=(const FileLockHolder&) = delete;

    // The lock was taken.
    bool Held() const { return held_; }
    // Lets go of the lock; true when it was still held until now, false when
    // the holder had given up at `longest` already.
    bool Release() {
        if (child_ <= 0) return false;
        ::close(release_);
        char done = 0;
        const bool read = ::read(ready_, &done, 1) == 1;
        ::close(ready_);
        int status = 0;
        ::waitpid(child_, &status, 0);
        child_ = -1;
        return held_ && read && done == 'R';
    }

private:
    pid_t child_ = -1;
    int ready_ = -1, release_ = -1;
    bool held_ = false;
};

}  // namespace tarvel::testing
