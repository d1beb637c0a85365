/*
 * Tests the record-file helpers on real files. WriteRecordFile writes a buffer as the file's whole
 * content, ReadFileAt reads a span at an offset, and WriteFirstByte sets only byte 0. Two tests
 * use their own temporary folders. The full-disk test uses the small-disk fixture to check that a
 * failed write keeps the old record and leaves no other file.
 */
#include "platform/system/RecordFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Paths.h"
#include "tests/platform/base/SmallDiskFixture.h"

namespace tarvel {
namespace {

// Writing 264 bytes over a 300-byte file must leave exactly those 264, so the write truncates
// rather than overlaying.
TEST(RecordFile, ReadsWhatIsThereAndWritesTheRecordWhole) {
    const auto dir = std::filesystem::temp_directory_path() / ("rec-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "ParaRecord.dat").string();
    // Written over a longer file, nothing of that file's tail is left.
    const std::vector<uint8_t> longer(300, 0xAB);
    WriteFileBytes(path, longer.data(), longer.size());
    std::vector<uint8_t> record(264, 0);
    record[256] = 5;
    ASSERT_TRUE(WriteRecordFile(path, record.data(), record.size()));
    EXPECT_EQ(ReadFileBytes(path), record);

    uint8_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    // ReadFileAt returns the count of bytes read. From offset 260 of 264 bytes only 4 come back,
    // so buffer[3] is the record's last byte and buffer[4] keeps its fill. An offset past the end
    // reads 0, and a missing file gives -1.
    EXPECT_EQ(ReadFileAt(path, 256, buffer, 8), 8);
    EXPECT_EQ(buffer[0], 5);
    // Past the end: only what is there; the rest of the buffer stays.
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    EXPECT_EQ(ReadFileAt(path, 260, buffer, 8), 4);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(buffer[4], 0xEE);
    EXPECT_EQ(ReadFileAt(path, 10'000, buffer, 8), 0);

    EXPECT_EQ(ReadFileAt((dir / "none.dat").string(), 0, buffer, 8), -1);
    // The parent folder is not created.
    EXPECT_FALSE(WriteRecordFile((dir / "no" / "x.dat").string(), record.data(), record.size()));
    std::filesystem::remove_all(dir);
}

// The variant's byte goes first in the file; whatever follows it stays.
TEST(RecordFile, TheFirstByteIsWrittenInPlaceAndTheRestKept) {
    const auto dir = std::filesystem::temp_directory_path() / ("first-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "Version.dat").string();
    // Every case ends with byte 0 set to 1 and any later bytes as they were, whether the file was
    // missing, empty, a single byte, or longer than 4 KiB.
    const struct {
        const char* name;
        std::optional<std::string> before;
        std::string after;
    } cases[] = {
        {"missing", std::nullopt, "\x01"},
        {"empty", "", "\x01"},
        {"its byte alone", std::string("\0", 1), "\x01"},
        {"with a tail", std::string("\0tail", 5), "\x01tail"},
        {"past 4 KiB", std::string(5000, 'x'), "\x01" + std::string(4999, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (c.before) WriteFileText(path, *c.before);
        EXPECT_TRUE(WriteFirstByte(path, 1));
        EXPECT_EQ(ReadFileText(path), c.after);
    }
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(WriteFirstByte(path, 1)) << "a folder in its place";
    std::filesystem::remove_all(dir);
}

using RecordFileOnAFullDisk = testing::SmallDisk;

// The polling record is written whole or not at all.
TEST_F(RecordFileOnAFullDisk, AFailedWriteLeavesTheRecordAsItWas) {
    // After Fill, a 264-byte write fails and the old record stays, with no other file beside it.
    // After Free there is room, yet an 8192-byte record is still refused and the old one kept.
    const std::string path = File("ParaRecord.dat");
    std::vector<uint8_t> record(264, 0);
    record[256] = 1;
    ASSERT_TRUE(WriteRecordFile(path, record.data(), record.size()));
    Fill();
    const std::vector<uint8_t> other(264, 7);
    EXPECT_FALSE(WriteRecordFile(path, other.data(), other.size()));
    EXPECT_EQ(ReadFileBytes(path), record);
    EXPECT_EQ(Names(), std::vector<std::string>{"ParaRecord.dat"});
    Free();
    const std::vector<uint8_t> longer(8192, 7);
    EXPECT_FALSE(WriteRecordFile(path, longer.data(), longer.size()));  // no record is that long
    EXPECT_EQ(ReadFileBytes(path), record);
}

}  // namespace
}  // namespace tarvel
