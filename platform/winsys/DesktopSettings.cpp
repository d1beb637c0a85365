/*
 * Reads desktop preferences out of plain text. XfconfBool scans an xfconf channel's XML for a bool
 * <property> tag, and Attribute pulls each quoted attribute value out of that tag's text.
 * ResourcesPixelsPerInch scans X resources text for an Xft.dpi line. DesktopDragsFullWindows ties
 * these to the environment: only when XDG_CURRENT_DESKTOP names XFCE does it walk the XDG
 * configuration folders in order, reading each folder's xfwm4 channel file until one of them gives
 * box_move. The parsing is string search with no XML parser, so only the attribute shapes
 * Attribute accepts are recognised.
 */
#include "platform/winsys/DesktopSettings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace tarvel {

namespace {

// A channel file is a few kilobytes; more is not one.
constexpr std::streamsize kMaxChannelFile = 1 << 20;

// The value of attribute `name` within the text of one tag; none without it.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    // Each occurrence of `name` is tried in turn, so a match inside a longer name, such as "type"
    // inside "subtype", is skipped because the character before it is not whitespace. A match at 0
    // is skipped too, since the tag text begins right after "<property".
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // A whole attribute name: after a space, followed by '=' and a quote.
        if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '\t' && tag[at - 1] != '\n')) continue;
        size_t i = at + name.size();
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t')) ++i;
        // The value may be in double or single quotes, and the closing quote searched for is the
        // same character as the opening one.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const size_t end = tag.find(tag[i], i + 1);
        // An unterminated quote ends the search instead of trying later occurrences.
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

std::optional<bool> ChannelFileBool(const std::string& path, std::string_view name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // At most kMaxChannelFile bytes are read, and a longer file is cut there. The resize keeps
    // only what was read, so a 3000-byte file leaves a 3000-character text.
    std::string text(static_cast<size_t>(kMaxChannelFile), '\0');
    in.read(text.data(), kMaxChannelFile);
    text.resize(static_cast<size_t>(in.gcount()));
    return XfconfBool(text, name);
}

// The desktop list of XDG_CURRENT_DESKTOP ("ubuntu:GNOME") names `desktop`.
bool CurrentDesktopIs(std::string_view desktop) {
    const char* list = std::getenv("XDG_CURRENT_DESKTOP");
    if (!list) return false;
    std::string_view rest = list;
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view one = rest.substr(0, colon);
        // The comparison is case-insensitive, so "xfce" matches "XFCE". "ubuntu:GNOME" is tried as
        // "ubuntu", then as "GNOME".
        if (one.size() == desktop.size()) {
            bool same = true;
            for (size_t i = 0; i < one.size() && same; ++i)
                same = std::toupper(static_cast<unsigned char>(one[i])) ==
                       std::toupper(static_cast<unsigned char>(desktop[i]));
            if (same) return true;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

// The configuration folders, the user's first (XDG base directories).
std::vector<std::string> ConfigFolders() {
    std::vector<std::string> folders;
    // XDG_CONFIG_HOME counts only when it is absolute; otherwise the user's folder is
    // $HOME/.config, and it is left out when HOME is not absolute either.
    if (const char* home = std::getenv("XDG_CONFIG_HOME"); home && home[0] == '/')
        folders.push_back(home);
    else if (const char* user = std::getenv("HOME"); user && user[0] == '/')
        folders.push_back(std::string(user) + "/.config");
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    // When XDG_CONFIG_DIRS is unset or empty, the system folder is /etc/xdg. Relative and empty
    // entries are dropped.
    std::string_view rest = dirs && dirs[0] ? dirs : "/etc/xdg";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view one = rest.substr(0, colon);
        if (!one.empty() && one[0] == '/') folders.emplace_back(one);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return folders;
}

}  // namespace

std::optional<bool> XfconfBool(std::string_view xml, std::string_view name) {
    constexpr std::string_view kOpen = "<property";
    for (size_t at = xml.find(kOpen); at != std::string_view::npos; at = xml.find(kOpen, at + kOpen.size())) {
        const size_t end = xml.find('>', at);
        if (end == std::string_view::npos) break;
        // The tag text starts right after "<property", so each attribute is preceded by the
        // whitespace that Attribute requires.
        const std::string_view tag = xml.substr(at + kOpen.size(), end - at - kOpen.size());
        // An absent attribute never compares equal, so a tag needs both the matching name and type
        // "bool".
        if (Attribute(tag, "name") != name || Attribute(tag, "type") != "bool") continue;
        const std::optional<std::string_view> value = Attribute(tag, "value");
        if (value == "true") return true;
        if (value == "false") return false;
        // The first matching property decides, and an unrecognised value gives none instead of
        // continuing to later tags.
        return std::nullopt;
    }
    return std::nullopt;
}

bool DesktopDragsFullWindows() {
    // Every desktop other than XFCE drags whole windows.
    if (!CurrentDesktopIs("XFCE")) return true;
    for (const std::string& folder : ConfigFolders())
        if (std::optional<bool> box =
                ChannelFileBool(folder + "/xfce4/xfconf/xfce-perchannel-xml/xfwm4.xml", "box_move"))
            return !*box;
    return true;
}

int ResourcesPixelsPerInch(std::string_view xResources) {
    constexpr std::string_view kKey = "Xft.dpi:";
    for (size_t at = xResources.find(kKey); at != std::string_view::npos;
         at = xResources.find(kKey, at + 1)) {
        // The key must start a line, so "XXft.dpi:" or "!Xft.dpi:" is passed over.
        if (at > 0 && xResources[at - 1] != '\n') continue;  // only a line of its own
        const size_t end = xResources.find('\n', at);
        // The value is the rest of the line after the colon, and strtod skips its leading
        // whitespace. For example, "Xft.dpi:\t144.4\n" gives 144.4.
        const std::string value(xResources.substr(
            at + kKey.size(), end == std::string_view::npos ? end : end - at - kKey.size()));
        char* rest = nullptr;
        const double dpi = std::strtod(value.c_str(), &rest);
        while (rest && (*rest == ' ' || *rest == '\t')) ++rest;
        // Beyond this no screen is, and no font size would make sense.
        if (rest == value.c_str() || !rest || *rest || !(dpi >= 1 && dpi <= 2000)) return 96;
        // lround rounds halves away from zero, so 120.5 becomes 121 and 144.4 becomes 144.
        return static_cast<int>(std::lround(dpi));
    }
    return 96;
}

}  // namespace tarvel
