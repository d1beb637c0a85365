#pragma once
// Profile (ini) files: "[section]" lines and "key=value" lines. Sections and
// keys match without regard to ASCII case and to blanks around them, so
// "ChargeCurrent " finds both "ChargeCurrent=" and "ChargeCurrent =". Lines
// starting with ';' and lines that are neither a section nor a key are
// skipped. The first matching section and key win. Files are UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel {

// The value as a signed decimal integer (leading blanks, an optional sign and
// digits; what follows the digits is ignored). The default when the file,
// section or key is missing, the value holds no digits or leaves 32 bits.
int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             std::string_view file);

// The value, or the default when missing, cut to size - 1 bytes as a buffer
// of `size` bytes would hold it (never inside a UTF-8 character).
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, size_t size, std::string_view file);

// Sets key=value, creating the file, the section and the key when missing;
// other lines stay as they were. An empty value is written as "key=". False
// when the file cannot be written.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view file);

// Several keys of one file written together: the file is read once and
// replaced whole once, so a failure or an end between two keys leaves the
// old file or the new one, never a file with some of the keys.
class ProfileWrites {
public:
    explicit ProfileWrites(std::string file) : file_(std::move(file)) {}
    // As WritePrivateProfileString, at Save and in this order.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // False when the file cannot be read or written; it is then as it was.
    bool Save() const;

private:
    struct Key {
        std::string section, name, value;
    };
    std::string file_;
    std::vector<Key> keys_;
};

}  // namespace tarvel
