#pragma once
// Binary record files ("ParaRecord.dat", "Version.dat"), read at an offset;
// the polling record is written whole, the variant's byte in place.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvel {

// The largest record file is the 264-byte polling record; a record past
// this is a mistake, not a reason to make a huge file.
constexpr uint64_t kMaxRecordFileSize = 4 << 10;

// Reads up to `count` bytes at `offset`; a read past the end reads only what
// is there and leaves the rest of the buffer as it was. The bytes read, or -1
// when the file cannot be opened or is no regular file (never waiting on a
// pipe or device in its place).
int64_t ReadFileAt(std::string_view path, uint64_t offset, void* buffer, size_t count);

// Makes the file hold the `count` bytes of the record and nothing else,
// whatever was there (a longer or damaged file is replaced, never patched),
// through a temporary file, so a failed write leaves the old file as it
// was. False when the file cannot be written or the record is larger than
// kMaxRecordFileSize.
bool WriteRecordFile(std::string_view path, const void* data, size_t count);

// Writes `value` as the file's first byte and leaves every byte after it as
// it was, however long the file (created when missing). One byte is written
// whole or not at all, so no temporary file is needed to keep the old one.
// False when the file cannot be opened or written, or is no regular file.
bool WriteFirstByte(std::string_view path, uint8_t value);

}  // namespace tarvel
