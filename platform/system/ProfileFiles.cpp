/*
 * Reads and rewrites ini files as a list of parsed lines that keep their own text, so a write
 * changes only the lines it sets and leaves comments, blank lines and odd lines as they were. Load
 * splits a file into IniLine records, FindSection and FindKey scan them, SetKey edits the list in
 * place, and Save joins every line's text with the one line end taken from the file's first line.
 * Each lookup reads the file again. ProfileWrites collects keys and applies them in order to one
 * fresh load before a single save.
 */
#include "platform/system/ProfileFiles.h"

#include <optional>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/Paths.h"
#include "platform/base/Strings.h"

namespace tarvel {

namespace {

// One line of the file. `text` is what gets written back, unchanged unless SetKey replaces the
// whole line. `name` and `value` stay empty for Other lines, and `value` also stays empty for
// Section lines.
struct IniLine {
    std::string text;  // without the line end
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;   // section or key, trimmed
    std::string value;  // trimmed
};

// Drops every trailing CR and LF. Load already splits at LF, so in practice this removes the CR of
// a CRLF file, and such a file parses the same as an LF one.
std::string_view StripLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

IniLine PlainLine(std::string text) {
    IniLine line;
    line.text = std::move(text);
    return line;
}

// Classifies by the trimmed text but keeps the untrimmed text for writing back. Example: "  Rate =
// 5 ;x" becomes a Key named "Rate" with value "5 ;x", since only lines starting with ';' are
// comments. A '[' line without ']' stays Other, and any text after ']' is ignored.
IniLine ParseLine(std::string_view raw) {
    IniLine line = PlainLine(std::string(StripLineEnd(raw)));
    const std::string trimmed = Trim(line.text);
    if (trimmed.empty() || trimmed[0] == ';') return line;
    if (trimmed[0] == '[') {
        const size_t close = trimmed.find(']');
        if (close == std::string::npos) return line;  // malformed: skipped
        line.kind = IniLine::Section;
        line.name = Trim(std::string_view(trimmed).substr(1, close - 1));
        return line;
    }
    // The first '=' splits the line, so "a=b=c" gives name "a" and value "b=c". A line such as
    // "=x" is a Key with an empty name.
    const size_t eq = trimmed.find('=');
    if (eq == std::string::npos) return line;
    line.kind = IniLine::Key;
    line.name = Trim(std::string_view(trimmed).substr(0, eq));
    line.value = Trim(std::string_view(trimmed).substr(eq + 1));
    return line;
}

// lineEnd starts as LF and becomes CRLF when the first line ends that way. Save writes every line
// with this one ending.
struct IniFile {
    std::vector<IniLine> lines;
    std::string lineEnd = "\n";
};

// The file's lines; an empty file when it is missing, nothing when it is
// there but cannot be read.
std::optional<IniFile> Load(std::string_view file) {
    IniFile ini;
    std::string text;
    try {
        // Only a path that is neither a file nor a folder counts as an empty file, so a first
        // write to a missing file creates it instead of failing.
        if (!FileExists(file) && !DirectoryExists(file)) return ini;
        text = ReadFileText(file, kMaxIniFileBytes);
    } catch (const Exception&) {
        return std::nullopt;
    }
    // A three-byte prefix, when present, is removed before splitting so it cannot become part of
    // the first line's name. Save does not write it back.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    const size_t firstEnd = text.find('\n');
    // The first line decides the ending for the whole file. The firstEnd > 0 test keeps the index
    // in range when the text starts with LF.
    if (firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r') ini.lineEnd = "\r\n";
    size_t start = 0;
    // Text ending in LF yields no trailing empty line: "a\nb\n" gives two lines, and Save writes
    // them back as "a\nb\n".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        ini.lines.push_back(ParseLine(std::string_view(text).substr(start, end - start)));
        start = end + 1;
    }
    return ini;
}

// Index of the section's header line, or none.
std::optional<size_t> FindSection(const IniFile& ini, std::string_view section) {
    const std::string wanted = Trim(section);
    for (size_t i = 0; i < ini.lines.size(); ++i)
        if (ini.lines[i].kind == IniLine::Section && SameText(ini.lines[i].name, wanted)) return i;
    return std::nullopt;
}

// One past the section's last line.
size_t SectionEnd(const IniFile& ini, size_t header) {
    // A section runs up to the next Section line, so Other lines, including a '[' line without
    // ']', stay inside it.
    size_t i = header + 1;
    while (i < ini.lines.size() && ini.lines[i].kind != IniLine::Section) ++i;
    return i;
}

// Only keys between the header and the next section count. The first match wins, so a duplicate
// key after it is never read or replaced.
std::optional<size_t> FindKey(const IniFile& ini, size_t header, std::string_view key) {
    const std::string wanted = Trim(key);
    const size_t end = SectionEnd(ini, header);
    for (size_t i = header + 1; i < end; ++i)
        if (ini.lines[i].kind == IniLine::Key && SameText(ini.lines[i].name, wanted)) return i;
    return std::nullopt;
}

// Sets key=value in the lines, adding the section and the key when missing.
// Lines added are parsed as the file's own, so a later key finds them.
void SetKey(IniFile& ini, std::string_view section, std::string_view key, std::string_view value) {
    // The new key line goes through ParseLine as if it had been read from the file, so its name
    // and value come out the same way a later lookup expects.
    const IniLine keyLine = ParseLine(Trim(key) + "=" + Trim(value));
    const auto header = FindSection(ini, section);
    if (!header) {
        // A new section is set off by one blank line, unless the file is empty or already ends in
        // a blank line.
        if (!ini.lines.empty() && !Trim(ini.lines.back().text).empty()) ini.lines.push_back(PlainLine(""));
        ini.lines.push_back(ParseLine("[" + Trim(section) + "]"));
        ini.lines.push_back(keyLine);
    } else if (const auto line = FindKey(ini, *header, key)) {
        ini.lines[*line] = keyLine;
    } else {
        // The key goes after the section's last non-blank line, so blank lines separating it from
        // the next section stay below the key. The loop stops at the header and never inserts
        // above it.
        size_t at = SectionEnd(ini, *header);
        while (at > *header + 1 && Trim(ini.lines[at - 1].text).empty()) --at;
        ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), keyLine);
    }
}

std::optional<std::string> Lookup(std::string_view section, std::string_view key, std::string_view file) {
    // A file that cannot be read is handled like an empty one, so the caller gets its default.
    const IniFile ini = Load(file).value_or(IniFile{});
    const auto header = FindSection(ini, section);
    if (!header) return std::nullopt;
    const auto line = FindKey(ini, *header, key);
    if (!line) return std::nullopt;
    return ini.lines[*line].value;
}

// Accumulates in 64 bits and gives up once the magnitude passes INT32_MAX + 1, the largest a
// negative int32 may have. So "-2147483648" is accepted, while "2147483648" is refused by the
// final range check. A sign with no digits after it gives nothing.
std::optional<int32_t> LeadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const size_t digits = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (i == digits) return std::nullopt;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             std::string_view file) {
    const auto value = Lookup(section, key, file);
    if (!value) return defaultValue;
    return LeadingInteger(*value).value_or(defaultValue);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, size_t size, std::string_view file) {
    std::string value = Lookup(section, key, file).value_or(std::string(defaultValue));
    // size counts a terminator the way a buffer would, so sizes 0 and 1 both give an empty string.
    if (size == 0) return "";
    if (value.size() > size - 1) {
        // Example: "héllo" (6 bytes) with size 3 allows 2 bytes. Byte 2 continues é, so cut backs
        // off to 1 and the result is "h".
        size_t cut = size - 1;
        // Back off to the start of a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
        value.resize(cut);
    }
    return value;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view file) {
    // A single key goes through the same read, modify and replace as a batch.
    ProfileWrites writes{std::string(file)};
    writes.Set(section, key, value);
    return writes.Save();
}

void ProfileWrites::Set(std::string_view section, std::string_view key, std::string_view value) {
    keys_.push_back({std::string(section), std::string(key), std::string(value)});
}

bool ProfileWrites::Save() const {
    // A file that cannot be read is not replaced by one that holds only these keys.
    std::optional<IniFile> loaded = Load(file_);
    if (!loaded) return false;
    // Keys are applied in the order Set was called, so a later Set of the same key overwrites an
    // earlier one in the result.
    for (const Key& key : keys_) SetKey(*loaded, key.section, key.name, key.value);
    std::string text;
    // Every line, the last included, gets the file's line end.
    for (const IniLine& line : loaded->lines) text += line.text + loaded->lineEnd;
    return SaveFileText(file_, text);
}

}  // namespace tarvel
