#include "platform/base/Csv.h"

namespace tarvel {

namespace {

bool NeedsQuotes(std::string_view text) {
    for (const char c : text) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
}

// Appends the field to `to` in place: a line of many fields is built
// without a string for each.
void AppendField(std::string& to, std::string_view text) {
    if (!NeedsQuotes(text)) {
        to.append(text);
        return;
    }
    to += '"';
    for (const char c : text) {
        if (c == '"') to += '"';
        to += c;
    }
    to += '"';
}

}  // namespace

std::string CsvField(std::string_view text) {
    std::string field;
    AppendField(field, text);
    return field;
}

void AppendCsvField(std::string& line, std::string_view text) {
    AppendField(line, text);
    line += ',';
}

}  // namespace tarvel
