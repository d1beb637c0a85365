/*
 * Builds request frames and takes reply frames apart. BuildFrame lays out the header, data and
 * checksum, while BuildShortFrame makes the separate six-byte form of 0x16. RequestCommand and
 * RequestModule read requests back, testing for the short frame first. ReplyData checks a whole
 * reply and returns its data. The field helpers check a value against its width before it is
 * written into a request.
 */
#include "link/DeviceFrame.h"

#include <algorithm>
#include <limits>

#include "platform/base/Strings.h"

namespace tarvel {

uint8_t Checksum8(const uint8_t* bytes, size_t count) {
    uint8_t sum = 0;
    // Wraps modulo 256: 0xF0 + 0x20 gives 0x10.
    for (size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

std::string HexText(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Each byte takes three characters, and the blank after the last byte is kept: {0x0A, 0xFF}
    // gives "0A FF ".
    text.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
        text += ' ';
    }
    return text;
}

FrameBytes BuildFrame(uint8_t address, uint8_t command, ByteSpan data) {
    // Three data bytes give L = 7, and the frame size is L + kOverhead = 11 bytes.
    const uint32_t length = frame::kPlainLength + static_cast<uint32_t>(data.size());
    FrameBytes out;
    out.reserve(length + frame::kOverhead);
    out.push_back(address);
    // Length goes high byte first, unlike payload numbers.
    out.push_back(HiByte(length));
    out.push_back(LoByte(length));
    out.push_back(frame::kBoardTypeValue);
    out.push_back(command);
    out.push_back(frame::kHandshakeByte1);
    out.push_back(frame::kHandshakeByte2);
    out.insert(out.end(), data.begin(), data.end());
    // The sum starts at byte 1, covering everything from Length through the data but not the
    // address.
    out.push_back(Checksum8(out.data() + 1, out.size() - 1));
    return out;
}

FrameBytes BuildRequest(uint8_t address, uint8_t command) { return BuildFrame(address, command, {}); }

FrameBytes BuildShortFrame(uint8_t moduleIndex) {
    FrameBytes out{frame::kHandshakeByte1, frame::kHandshakeByte2, 0x16, 0x01, moduleIndex};
    // With no address byte, the sum covers all five bytes, starting from the handshake.
    out.push_back(Checksum8(out.data(), out.size()));
    return out;
}

namespace {

constexpr uint8_t kShortFrameCommand = 0x16;
constexpr size_t kShortFrameModule = 4;

// Requires exactly six bytes beginning 55 AA 16. Callers test this first because byte 4 of the
// short frame is the module index, not a command.
bool IsShortFrame(ByteSpan request) {
    constexpr size_t kShortFrameSize = 6;
    return request.size() == kShortFrameSize && request[0] == frame::kHandshakeByte1 &&
           request[1] == frame::kHandshakeByte2 && request[2] == kShortFrameCommand;
}

}  // namespace

std::optional<uint8_t> RequestCommand(ByteSpan request) {
    if (IsShortFrame(request)) return kShortFrameCommand;
    // A framed request needs at least five bytes to hold its command.
    if (request.size() <= frame::kCommand) return std::nullopt;
    return request[frame::kCommand];
}

std::optional<uint8_t> RequestModule(ByteSpan request) {
    if (IsShortFrame(request)) return request[kShortFrameModule];
    if (request.size() <= frame::kCommand) return std::nullopt;
    return request[frame::kAddress];
}

uint8_t RequestAddress(int itemIndex) {
    // Every negative index gives 0xFF, and an index above 255 keeps only its low byte, so 257
    // gives 1.
    return itemIndex < 0 ? 0xFF : static_cast<uint8_t>(itemIndex & 0xFF);
}

std::optional<ByteSpan> ReplyData(ByteSpan frame, uint8_t code, std::initializer_list<uint16_t> lengths) {
    if (frame.size() < frame::kMinReplyFrame || frame[frame::kCommand] != code) return std::nullopt;
    const uint32_t length = FrameLengthField(frame.data());
    // The frame must be exactly one frame long. For example, L = 13 needs 17 bytes.
    if (length < frame::kAckLength || frame.size() != static_cast<size_t>(length) + frame::kOverhead)
        return std::nullopt;
    if (lengths.size() != 0 && std::find(lengths.begin(), lengths.end(), length) == lengths.end())
        return std::nullopt;
    // The data runs L − 5 bytes from offset 8. With L = 13 that is offsets 8 to 15, leaving the
    // checksum at 16.
    return frame.subspan(frame::kReplyData, static_cast<size_t>(length) - frame::kAckLength);
}

std::string TextUntilZero(ByteSpan bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    // When the bytes hold no zero, the whole span becomes text.
    return std::string(bytes.begin(), end);
}

namespace {

struct FieldLimits {
    int size;
    int64_t min, max;
};

FieldLimits LimitsOf(FieldType type) {
    switch (type) {
        case FieldType::U8: return {1, 0, 255};
        case FieldType::U16: return {2, 0, 65535};
        case FieldType::I16: return {2, -32768, 32767};
        case FieldType::I32:
            return {4, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
        case FieldType::U32: return {4, 0, std::numeric_limits<uint32_t>::max()};
    }
    // Reached only for a value outside the enum, in which case FieldHolds accepts only 0.
    return {1, 0, 0};
}

}  // namespace

int FieldSize(FieldType type) { return LimitsOf(type).size; }

bool FieldHolds(FieldType type, int64_t value) {
    const FieldLimits limits = LimitsOf(type);
    return value >= limits.min && value <= limits.max;
}

std::string FieldRangeRefusal(FieldType type, int64_t value, std::string_view cell) {
    if (FieldHolds(type, value)) return {};
    const FieldLimits limits = LimitsOf(type);
    // For a U8 value of 300 in cell "Cap", this gives "Cap: 300 is out of range (0 to 255)".
    return std::string(cell) + ": " + IntToStr(value) + " is out of range (" + IntToStr(limits.min) + " to " +
           IntToStr(limits.max) + ")";
}

}  // namespace tarvel
