#pragma once
// A desktop of the test's own: XDG_CURRENT_DESKTOP and the configuration
// folders (the user's and the system's) in a fresh folder, where Xfce's
// window manager channel can be written; the environment is put back
// when it goes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "tests/TempFolderFixture.h"

namespace tarvel::testing {

class TestDesktop {
public:
    explicit TestDesktop(const char* currentDesktop) {
        for (const char* name : {"XDG_CURRENT_DESKTOP", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        if (currentDesktop)
            ::setenv("XDG_CURRENT_DESKTOP", currentDesktop, 1);
        else
            ::unsetenv("XDG_CURRENT_DESKTOP");
        ::setenv("XDG_CONFIG_HOME", tmp_.File("user").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", tmp_.File("system").c_str(), 1);
    }
    ~TestDesktop() {
        for (const auto& [name, value] : saved_)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // Writes the window manager's channel file, the user's or the system's.
    void WriteXfwm4(const std::string& text, bool user = true) const {
        const std::filesystem::path folder =
            std::filesystem::path(tmp_.File(user ? "user" : "system")) / "xfce4/xfconf/xfce-perchannel-xml";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "xfwm4.xml") << text;
    }
    // A channel file as the settings manager writes it, moving windows as a
    // box (true) or whole.
    static std::string Xfwm4WithBoxMove(bool box) {
        return std::string(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<channel name=\"xfwm4\" version=\"1.0\">\n"
                   "  <property name=\"general\" type=\"empty\">\n"
                   "    <property name=\"borderless_maximize\" type=\"bool\" value=\"true\"/>\n"
                   "    <property name=\"box_move\" type=\"bool\" value=\"") +
               (box ? "true" : "false") +
               "\"/>\n"
               "    <property name=\"box_resize\" type=\"bool\" value=\"false\"/>\n"
               "  </property>\n"
               "</channel>\n";
    }

private:
    TempFolder tmp_;
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace tarvel::testing
