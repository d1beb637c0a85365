/*
 * Checks the command table against a full list of the command set: which codes have a row, the
 * Length values each row accepts for a request and for a reply, how a reply code leads back to its
 * row, the plain Length-4 request bytes, the names put on the result line and which requests may
 * be written a second time. The checks run over every byte value, so a code added to or dropped
 * from the table without a matching entry here fails. The count from CommandRows ties both
 * kExpected and the harmless-twice cases to the table's size.
 */
#include "link/CommandTable.h"

#include <gtest/gtest.h>

#include <set>

#include "link/DeviceFrame.h"

namespace tarvel {
namespace {

// One expected entry; in replyLengths a list of exactly {0} is a marker for any Length, not a
// check of Length 0 alone.
struct Row {
    uint8_t code;
    std::vector<uint32_t> requestLengths;  // empty: never sent as a DeviceFrame
    std::vector<uint32_t> replyLengths;    // empty: refused; {0}: any
};

// Every code of the command set with the Lengths the tool sends and accepts.
const Row kExpected[] = {
    {0x00, {}, {}},          {0x01, {4}, {5}},        {0x02, {4}, {5}},      {0x03, {4, 24}, {101}},
    {0x04, {4}, {59}},       {0x05, {4}, {}},         {0x06, {4}, {85, 15}}, {0x07, {4}, {71, 63}},
    {0x08, {70, 62}, {5}},   {0x09, {144}, {5}},      {0x0A, {4}, {5}},      {0x0B, {4}, {5}},
    {0x0C, {4}, {5}},        {0x0D, {4}, {5}},        {0x0E, {4}, {21}},     {0x0F, {20}, {5}},
    {0x10, {4}, {25}},       {0x11, {24}, {5}},       {0x12, {}, {121}},     {0x13, {20}, {5}},
    {0x14, {}, {0}},         {0x15, {4}, {145}},      {0x16, {}, {}},        {0x17, {4}, {6}},
    {0x18, {5}, {0}},        {0x19, {4}, {433, 413}}, {0x1A, {4}, {5}},      {0x20, {12}, {5}},
    {0x21, {4}, {393}},      {0x22, {4}, {5}},        {0x23, {4}, {5}},      {0x24, {4}, {5}},
    {0x25, {4}, {13}},       {0x26, {12}, {5}},       {0x27, {4}, {5}},      {0x28, {4}, {5}},
    {0x29, {4}, {13}},       {0x2A, {4}, {6}},        {0x2B, {4}, {5}},      {0x2C, {22}, {5}},
    {0x2D, {5}, {433, 413}}, {0x2E, {4}, {251}},      {0x2F, {24}, {5}},     {0x30, {4}, {5}},
    {0x31, {4}, {5}},        {0x32, {8}, {5}},        {0x33, {4}, {9}},      {0x35, {6}, {5}},
    {0x39, {5}, {5}},        {0x3A, {4}, {6}},
};

// For each expected code every L from 0 to 599 is tried both ways, so the table may accept no
// Length outside the list in that range; then the reply code, the command with bit 7 set (0x03
// gives 0x83), must lead back to the very same row.
TEST(CommandTable, EveryCodeHasItsRequestAndReplyLengths) {
    std::set<uint8_t> seen;
    for (const Row& want : kExpected) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int(want.code));
        const CommandRow* row = FindCommand(want.code);
        // ASSERT ends the test at the first code missing from the table, since the row is
        // dereferenced below.
        ASSERT_NE(row, nullptr);
        seen.insert(want.code);
        // 600 lies above the largest listed Length, 433; Lengths from 600 up are not checked.
        for (uint32_t l = 0; l < 600; ++l) {
            const bool sent = std::find(want.requestLengths.begin(), want.requestLengths.end(), l) !=
                              want.requestLengths.end();
            EXPECT_EQ(AcceptsRequestLength(*row, l), sent) << "request L " << l;
            bool accepted =
                std::find(want.replyLengths.begin(), want.replyLengths.end(), l) != want.replyLengths.end();
            // The any-length marker: every L in the range is expected to be accepted, not only 0.
            if (want.replyLengths == std::vector<uint32_t>{0}) accepted = true;
            EXPECT_EQ(AcceptsReplyLength(*row, l), accepted) << "reply L " << l;
        }
        EXPECT_EQ(FindReplyRow(static_cast<uint8_t>(want.code | 0x80)), row);
    }
    // The reverse direction: any byte not listed in kExpected must have no row at all.
    for (int code = 0; code < 256; ++code) {
        if (!seen.count(static_cast<uint8_t>(code))) {
            EXPECT_EQ(FindCommand(static_cast<uint8_t>(code)), nullptr) << code;
        }
    }
    size_t count = 0;
    // Only the count is used; with every listed code found and every other code absent, equal
    // counts mean the table holds no duplicate row.
    CommandRows(count);
    EXPECT_EQ(count, seen.size());
}

// Every code whose row accepts Length 4 gets the eight-byte plain request: address, Length 00 04,
// 0x01, the code, 55 AA and the sum. 0x04 + 0x01 + 0x55 + 0xAA is 0x104, so the sum's low byte is
// the code + 4, e.g. 0x15 gives 0x19; the address 0x3F is not in the sum.
TEST(CommandTable, PlainRequestOfEveryCodeThatHasOne) {
    size_t count = 0;
    const CommandRow* rows = CommandRows(count);
    for (size_t i = 0; i < count; ++i) {
        if (!AcceptsRequestLength(rows[i], 4)) continue;
        const uint8_t code = rows[i].code;
        EXPECT_EQ(BuildRequest(0x3F, code), (std::vector<uint8_t>{0x3F, 0x00, 0x04, 0x01, code, 0x55, 0xAA,
                                                                  static_cast<uint8_t>(code + 4)}))
            << std::hex << int(code);
    }
}

// Gaps in the set, and reply bytes with no row behind them: 0x9B, 0xB4 and 0xBB are 0x1B, 0x34 and
// 0x3B with bit 7 set, and bytes without bit 7 are no reply codes. 0x16 does have a row, but its
// request is the short frame, which is why kExpected gives it no request Length.
TEST(CommandTable, CodesOutsideTheSetHaveNoRow) {
    for (uint8_t code : {0x1B, 0x1F, 0x34, 0x36, 0x38, 0x3B, 0x7F})
        EXPECT_EQ(FindCommand(code), nullptr) << int(code);
    for (uint8_t reply : {0x00, 0x03, 0x7F, 0x9B, 0xB4, 0xBB, 0xFF})
        EXPECT_EQ(FindReplyRow(reply), nullptr) << int(reply);
    EXPECT_STREQ(FindCommand(0x16)->name, "CmdQueryExt");
    EXPECT_EQ(FindCommand(0x16)->requestForm, RequestForm::ShortFrame);
}

// An acknowledgement from module 1 with the single status byte 0, so the name depends on the code
// and the options alone.
std::string NameOf(uint8_t code, const ReplyNameOptions& options = {}) {
    const std::vector<uint8_t> frame = BuildFrame(1, code, std::vector<uint8_t>{0});
    return ReplyName(frame, options);
}

// Codes outside the named set still yield a line, only with an empty name; the trailing blank of
// "Get History " is part of the expected text.
TEST(CommandTable, ResultLineNames) {
    const std::pair<uint8_t, const char*> names[] = {
        {0x81, "Login"},
        {0x82, "Logout"},
        {0x83, "Query SBS data"},
        {0x84, "Query ADC"},
        {0x85, "Query IO state"},
        {0x86, "Query version"},
        {0x87, "Query KB"},
        {0x88, "Set KB"},
        {0x89, "set BMS"},
        {0x8A, "Open tube in charge"},
        {0x8B, "Turn off tube in charge"},
        {0x8C, "open tube in discharge"},
        {0x8D, "Turn off tube in discharge"},
        {0x8E, "Query reason for exit in history"},
        {0x90, "Query Seri number"},
        {0x91, "Set Seri number"},
        {0x92, "Query SBS data by serial number"},
        {0x93, "Set Life"},
        {0x95, "Query BMS"},
        {0x99, "Get History "},
        {0xAE, "Get Daily Records"},
        {0xB2, "Set Capacity"},
        {0xB3, "Get Capacity"},
        // No name: the line holds only the result text.
        {0x8F, ""},
        {0x94, ""},
        {0x96, ""},
        {0x97, ""},
        {0x9A, ""},
        {0xAD, ""},
        {0xBA, ""},
        {0xBB, ""},
        {0x03, ""},
    };
    // Compared with EXPECT, so each wrong name is reported and the loop goes on through the list.
    for (const auto& [code, name] : names) EXPECT_EQ(NameOf(code), name) << std::hex << int(code);
}

// With sampling on, 0x83 is named after the sample instead of "Query SBS data", and voltage wins
// when both are on; 0x86 keeps its name whatever the sampling options say. The chinese option
// switches to the other set of texts.
TEST(CommandTable, SampleNamesAndTheChineseSet) {
    EXPECT_EQ(NameOf(0x83, {.sampleVoltageOn = true, .sampleCurrentOn = true}), "Sample V");
    EXPECT_EQ(NameOf(0x83, {.sampleCurrentOn = true}), "Sample A");
    EXPECT_EQ(NameOf(0x86, {.sampleVoltageOn = true}), "Query version");
    EXPECT_EQ(NameOf(0x9A, {.chinese = true}), "成功擦除flash所有历史告警记录");
    EXPECT_EQ(NameOf(0x83, {.sampleCurrentOn = true, .chinese = true}), "采样电流");
}

// 0x80 is the automatic send: the whole frame goes on the line in HexText form; its sum 0x85 is 05
// + 01 + 80 + 55 + AA + 00 = 0x185 without the address 02.
TEST(CommandTable, AutomaticSendShowsTheFrameInHex) {
    const std::vector<uint8_t> frame = BuildFrame(2, 0x80, std::vector<uint8_t>{0});
    EXPECT_EQ(ReplyName(frame), "Automatic send data [02 00 05 01 80 55 AA 00 85 ]");
}

// Whether a request that met a reply on the line may go out a second time:
// a query, a login or a write of values leaves the module as once did; a
// switch of a tube, the buzzer, the limit circuit or the module's own query
// job acts again, and an erase clears what came since. Codes the tool never
// sends, and codes outside the set, are never written again.
TEST(CommandTable, OnlyRequestsThatDoNoHarmTwiceAreWrittenAgain) {
    struct Case {
        uint8_t code;
        bool harmless;
        const char* what;
    };
    // harmless false marks a request that must not be written again once a reply to it was seen on
    // the line.
    const Case cases[] = {
        {0x00, false, "automatic send: the module's own, never sent"},
        {0x01, true, "login"},
        {0x02, true, "logout"},
        {0x03, true, "telemetry query"},
        {0x04, true, "ADC query"},
        {0x05, true, "I/O query"},
        {0x06, true, "version query"},
        {0x07, true, "calibration read"},
        {0x08, true, "calibration write: values"},
        {0x09, true, "protection-parameter write: values"},
        {0x0A, false, "charge tube switched on"},
        {0x0B, false, "charge tube switched off"},
        {0x0C, false, "discharge tube switched on"},
        {0x0D, false, "discharge tube switched off"},
        {0x0E, true, "run-history read"},
        {0x0F, true, "run-history write: values"},
        {0x10, true, "serial-number read"},
        {0x11, true, "serial-number write: a value"},
        {0x12, false, "reading by serial number: a reply code, asked as 0x03"},
        {0x13, true, "capacity-life write: values"},
        {0x14, false, "device text: the module's own, never sent"},
        {0x15, true, "protection-parameter read"},
        {0x16, true, "battery-information query, the short frame"},
        {0x17, true, "work-mode read"},
        {0x18, true, "work-mode write: a value"},
        {0x19, true, "history-alarm read"},
        {0x1A, false, "history alarms erased"},
        {0x20, true, "clock set: a value"},
        {0x21, true, "logged-telemetry read"},
        {0x22, false, "logged telemetry erased"},
        {0x23, false, "buzzer switched on"},
        {0x24, false, "buzzer switched off"},
        {0x25, true, "over-current delays read"},
        {0x26, true, "over-current delays write: values"},
        {0x27, false, "current-limit circuit switched on"},
        {0x28, false, "current-limit circuit switched off"},
        {0x29, true, "clock read"},
        {0x2A, true, "automatic-query state read"},
        {0x2B, false, "the module's automatic query switched off"},
        {0x2C, false, "the module's automatic query switched on"},
        {0x2D, true, "history-alarm read from a record"},
        {0x2E, true, "daily-record read"},
        {0x2F, true, "protection switches: the whole table of flags written"},
        {0x30, true, "limit value 10 A: a value"},
        {0x31, true, "limit value 5 A: a value"},
        {0x32, true, "rated capacity write: a value"},
        {0x33, true, "rated capacity read"},
        {0x35, true, "charge circuit: its mode and rate written"},
        {0x39, true, "limit current write: a value"},
        {0x3A, true, "limit current read"},
    };
    std::set<uint8_t> listed;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int(c.code) << ": " << c.what);
        ASSERT_NE(FindCommand(c.code), nullptr);
        EXPECT_EQ(HarmlessTwice(c.code), c.harmless);
        listed.insert(c.code);
    }
    // Every code of the set has its row here; no other code is written again.
    size_t count = 0;
    CommandRows(count);
    EXPECT_EQ(listed.size(), count);
    // All 256 byte values are tried, so HarmlessTwice must answer false for any code without a
    // row, not only for the gaps between table codes.
    for (int code = 0; code <= 0xFF; ++code) {
        if (!listed.count(static_cast<uint8_t>(code))) {
            EXPECT_FALSE(HarmlessTwice(static_cast<uint8_t>(code))) << "code " << code;
        }
    }
}

// Known results print their enum's name; any other value prints Reply followed by its decimal
// number, e.g. 42 gives Reply42.
TEST(CommandTable, ResultNames) {
    EXPECT_EQ(ReplyResultName(ReplyOk), "ReplyOk");
    EXPECT_EQ(ReplyResultName(ReplyAddressError), "ReplyAddressError");
    EXPECT_EQ(ReplyResultName(ReplyOtherError), "ReplyOtherError");
    EXPECT_EQ(ReplyResultName(42), "Reply42");
}

}  // namespace
}  // namespace tarvel
