/*
 * Pins the byte layout of device frames: address, a two-byte Length high byte first, 0x01, the
 * command, 55 AA, the data, then an 8-bit sum of every byte after the address. Length counts the
 * four bytes from 0x01 to 0xAA plus the data, so a frame is Length + 4 bytes long. Also checked:
 * the six-byte short frame, how a request's command and module are read back from either form, the
 * guards ReplyData puts on a reply before it hands out the data, and the helpers for sums, hex
 * text, address bytes and module text.
 */
#include "link/DeviceFrame.h"

#include <gtest/gtest.h>

#include <optional>

#include "link/CommandTable.h"

namespace tarvel {
namespace {

using Bytes = std::vector<uint8_t>;

// With no data the sum is 0x104 plus the command, so the last byte is the command + 4: 0x03 gives
// 0x07, 0x15 gives 0x19; the address, 0x40 for module 64, stays out of it.
TEST(DeviceFrame, PlainRequestsHaveTheDocumentedBytes) {
    EXPECT_EQ(BuildRequest(0, CmdQuerySbs), (Bytes{0x00, 0x00, 0x04, 0x01, 0x03, 0x55, 0xAA, 0x07}));
    EXPECT_EQ(BuildRequest(5, CmdReadBms), (Bytes{0x05, 0x00, 0x04, 0x01, 0x15, 0x55, 0xAA, 0x19}));
    // The poll of slot 63 addresses module 64.
    EXPECT_EQ(BuildRequest(64, CmdQuerySbs), (Bytes{0x40, 0x00, 0x04, 0x01, 0x03, 0x55, 0xAA, 0x07}));
    // The automatic addressing's probe of module 3.
    EXPECT_EQ(BuildRequest(3, CmdLogin), (Bytes{0x03, 0x00, 0x04, 0x01, 0x01, 0x55, 0xAA, 0x05}));
}

// One status byte makes Length 5 and a 9-byte frame: 05 + 01 + 89 + 55 + AA + 00 = 0x18E, kept as
// 0x8E; with data 05 and command 2D the sum is 0x137, kept as 0x37.
TEST(DeviceFrame, AcknowledgementLayoutSumsWithoutTheAddress) {
    const Bytes status{0x00};
    EXPECT_EQ(BuildFrame(1, 0x89, status), (Bytes{0x01, 0x00, 0x05, 0x01, 0x89, 0x55, 0xAA, 0x00, 0x8E}));
    // The request for five alarm records: the data byte counts in the sum.
    EXPECT_EQ(BuildFrame(0, CmdGetAnyHisAlarm, Bytes{0x05}),
              (Bytes{0x00, 0x00, 0x05, 0x01, 0x2D, 0x55, 0xAA, 0x05, 0x37}));
    // The address byte never changes the sum.
    EXPECT_EQ(BuildFrame(0x3F, 0x89, status).back(), 0x8E);
}

// 100000 is 0x000186A0, written A0 86 01 00, while Length 8 still goes 00 08. Sum: 08 + 01 + 32 +
// 55 + AA = 0x13A, plus A0 + 86 + 01 = 0x261, kept as 0x61.
TEST(DeviceFrame, CapacityWriteIsLittleEndianWithBigEndianLength) {
    Bytes data;
    AppendLe32(data, 100000);
    EXPECT_EQ(BuildFrame(0, CmdSetCap, data),
              (Bytes{0x00, 0x00, 0x08, 0x01, 0x32, 0x55, 0xAA, 0xA0, 0x86, 0x01, 0x00, 0x61}));
}

// A 140-byte block makes Length 144 = 0x0090, so byte 1 is 0x00 and byte 2 is 0x90; the block
// fills bytes 7 to 146 and the sum is byte 147.
TEST(DeviceFrame, LengthAboveOneByteGoesHighByteFirst) {
    // The first and the last byte of the block count in the sum.
    Bytes block(140, 0);
    block.front() = 0x10;
    block.back() = 0x01;
    const Bytes frame = BuildFrame(2, CmdWriteBms, block);
    ASSERT_EQ(frame.size(), 148u);
    EXPECT_EQ(frame[1], 0x00);
    EXPECT_EQ(frame[2], 0x90);
    EXPECT_EQ(FrameLengthField(frame.data()), 144u);
    EXPECT_EQ(frame[7], 0x10);
    EXPECT_EQ(frame[146], 0x01);
    // 00 + 90 + 01 + 09 + 55 + AA = 0x199, and 10 + 01 of the block: 0x1AA.
    EXPECT_EQ(frame.back(), 0xAA);
}

// No address or Length: 55 AA 16 01 and the module index, then their sum, 55 + AA + 16 + 01 + 03 =
// 0x119, kept as 0x19.
TEST(DeviceFrame, ShortFrameSumsAllFiveBytes) {
    EXPECT_EQ(BuildShortFrame(3), (Bytes{0x55, 0xAA, 0x16, 0x01, 0x03, 0x19}));
}

// The short frame carries its command in byte 2 and the module index in
// byte 4, where a framed request has its command: an index is never read
// as a command, and the handshake's 0x55 never as the module asked.
TEST(DeviceFrame, RequestCommandAndModuleAreTheShortFramesOwnOrThoseOfAFramedRequest) {
    // A framed request to module 0x55 starts with 0x55, but its second byte is Length's high byte
    // 00 rather than AA, and it still reads as framed; four bytes and none give neither a command
    // nor a module.
    const struct Case {
        const char* what;
        Bytes request;
        std::optional<uint8_t> command;
        std::optional<uint8_t> module;
    } cases[] = {
        {"plain request", BuildRequest(1, 0x03), 0x03, 1},
        {"request with data", BuildFrame(2, 0x35, Bytes{1, 5}), 0x35, 2},
        {"short frame, module 0", BuildShortFrame(0), 0x16, 0},
        {"short frame, module 3", BuildShortFrame(3), 0x16, 3},
        {"short frame, module 10", BuildShortFrame(10), 0x16, 10},
        {"short frame, module 63", BuildShortFrame(63), 0x16, 63},
        {"framed request to module 0x55", BuildFrame(0x55, 0x0A, {}), 0x0A, 0x55},
        {"four bytes", Bytes{0x55, 0xAA, 0x16, 0x01}, std::nullopt, std::nullopt},
        {"none", Bytes{}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequestCommand(c.request), c.command) << c.what;
        EXPECT_EQ(RequestModule(c.request), c.module) << c.what;
    }
}

// FF + FF + 03 = 0x201; only the low byte 0x01 is returned, and an empty range sums to 0.
TEST(DeviceFrame, Checksum8DropsTheCarry) {
    const Bytes bytes{0xFF, 0xFF, 0x03};
    EXPECT_EQ(Checksum8(bytes), 0x01);
    EXPECT_EQ(Checksum8(nullptr, 0), 0);
}

// Upper-case digits and a blank after every byte, the last one included; no bytes give an empty
// string.
TEST(DeviceFrame, HexTextTwoDigitsAndABlankPerByte) {
    EXPECT_EQ(HexText(nullptr, 0), "");
    const Bytes bytes{0x00, 0x55, 0xAA};
    EXPECT_EQ(HexText(bytes), "00 55 AA ");
    const Bytes two{0x0A, 0xFF};
    EXPECT_EQ(HexText(two), "0A FF ");
}

// -1 stands for no module chosen and becomes 0xFF; other values keep their low byte, so 64 stays
// 64.
TEST(DeviceFrame, RequestAddressIsTheLowByteOrFFWithoutChoice) {
    EXPECT_EQ(RequestAddress(-1), 0xFF);
    EXPECT_EQ(RequestAddress(5), 5);
    EXPECT_EQ(RequestAddress(64), 64);
    EXPECT_EQ(LoByte(0x1234), 0x34);
    EXPECT_EQ(HiByte(0x1234), 0x12);
}

// Each case changes one thing of a valid 0x86 reply with status 0 and data 34 12, Length 7 and 10
// bytes in all; the data handed back is what follows the status byte, and an empty list of lengths
// accepts any Length.
TEST(DeviceFrame, ReplyDataIsTakenOnlyFromAWholeFrameOfItsCodeAndLength) {
    // 0x86 with Length 7: status 0 and two data bytes.
    const Bytes reply = BuildFrame(1, 0x86, Bytes{0x00, 0x34, 0x12});
    const Bytes ack = BuildFrame(1, 0x86, Bytes{0x00});
    const Bytes cut(reply.begin(), reply.end() - 1);
    Bytes longer = reply;
    longer.push_back(0x00);
    Bytes tooShortLength = reply;
    // Length 4 with the ten bytes still there: below the 5 of a reply holding only its status
    // byte.
    tooShortLength[frame::kLengthLow] = 4;
    // Eight bytes, one fewer than the 9 of the smallest reply.
    const Bytes eight(reply.begin(), reply.begin() + 8);
    struct Case {
        const char* what;
        const Bytes& frame;
        uint8_t code;
        std::initializer_list<uint16_t> lengths;
        std::optional<Bytes> data;
    };
    const Case cases[] = {
        {"any length", reply, 0x86, {}, Bytes{0x34, 0x12}},
        {"a listed length", reply, 0x86, {5, 7}, Bytes{0x34, 0x12}},
        {"no data", ack, 0x86, {}, Bytes{}},
        {"another code", reply, 0x87, {}, std::nullopt},
        {"a length not listed", reply, 0x86, {5, 8}, std::nullopt},
        {"bytes missing", cut, 0x86, {}, std::nullopt},
        {"bytes beyond the frame", longer, 0x86, {}, std::nullopt},
        {"Length below 5", tooShortLength, 0x86, {}, std::nullopt},
        {"fewer than 9 bytes", eight, 0x86, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ByteSpan> data = ReplyData(c.frame, c.code, c.lengths);
        ASSERT_EQ(data.has_value(), c.data.has_value()) << c.what;
        if (data) {
            EXPECT_EQ(Bytes(data->begin(), data->end()), *c.data) << c.what;
        }
    }
}

// Stops at the first zero and drops what follows; without a zero the whole field becomes the text.
TEST(DeviceFrame, ModuleTextEndsAtTheFirstZeroOrTheField) {
    EXPECT_EQ(TextUntilZero(Bytes{'V', '2', 0, 'x'}), "V2");
    EXPECT_EQ(TextUntilZero(Bytes{'A', 'B'}), "AB");
    EXPECT_EQ(TextUntilZero(Bytes{}), "");
}

}  // namespace
}  // namespace tarvel
