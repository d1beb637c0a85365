#pragma once
// The tool's benchmarks run it in a folder of its own.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Paths.h"

namespace tarvel {

// A fresh folder with the skin and the record files of an earlier run (so no
// box waits for a person), made the application and the current folder.
class ToolFolder {
public:
    ToolFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvel_bench_app_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(path_ / "res/theme");
        std::filesystem::copy_file(std::filesystem::path(TARVEL_BINARY_DIR) / "res/theme/dara.mskn",
                                   path_ / "res/theme/dara.mskn");
        std::ofstream(path_ / "ParaRecord.dat", std::ios::binary) << std::string(264, '\0');
        std::ofstream(path_ / "Version.dat", std::ios::binary) << std::string(1, '\0');
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        SetApplicationFolder(path_.string());
    }
    ~ToolFolder() {
        SetApplicationFolder("");
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_, previous_;
};

}  // namespace tarvel
