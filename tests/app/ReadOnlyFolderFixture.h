#pragma once
// A folder made read-only for a test's time: by its mode, or for root, whom
// modes do not bind, by an empty read-only file system mounted on it.

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tarvel::testing {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
        std::filesystem::create_directories(path_);
        if (::geteuid() != 0) {
            std::filesystem::permissions(
                path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
            made_ = true;
        } else {
            made_ = mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0;
        }
    }
    ~ReadOnlyFolder() {
        if (mounted_)
            ::umount(path_.c_str());
        else if (made_)
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Made() const { return made_; }

private:
    std::string path_;
    bool made_ = false, mounted_ = false;
};

}  // namespace tarvel::testing
