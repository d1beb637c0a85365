/*
 * Builds and reads the frames of the simulated link. MakeReply lays out a reply with its sum, and
 * WithLength rewrites a reply's L for the Length faults. RequestReader::Feed gathers the tool's
 * bytes across calls, cuts out each whole request and counts the bytes it throws away. Look
 * decides, at one offset, whether a short 6-byte request, a long request, a possible start or
 * nothing lies there.
 */
#include "tools/bms-sim/SimFrame.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tarvel::sim {

namespace {

// Wraps modulo 256: 0xF0 plus 0x20 gives 0x10.
uint8_t Sum(const uint8_t* p, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i) sum += p[i];
    return static_cast<uint8_t>(sum & 0xFF);
}

constexpr size_t kMaxRequest = 600;  // the largest request is 148 bytes
constexpr uint32_t kStaleMs = 1000;

enum class Found { None, Partial, Frame };

// Each test of a fixed byte passes while that byte has not yet arrived, so a frame's prefix gives
// Partial rather than None. A long request is the address, a big-endian L, a byte, the code, 55
// AA, the data and a sum over all but the address, L+4 bytes in all.
Found Look(const Bytes& b, size_t at, Request& out) {
    const size_t left = b.size() - at;
    const uint8_t* p = b.data() + at;
    // The short frame 55 AA 16 01 index sum.
    if (p[0] == 0x55 && (left < 2 || p[1] == 0xAA) && (left < 3 || p[2] == 0x16) &&
        (left < 4 || p[3] == 0x01)) {
        if (left < 6) return Found::Partial;
        if (Sum(p, 5) == p[5]) {
            out = Request{Bytes(p, p + 6), true, p[4], 0x16, Bytes{p[4]}};
            return Found::Frame;
        }
    }
    // A short frame whose sum fails falls through to here and is tried as a long one.
    if (left > 5 && p[5] != 0x55) return Found::None;
    if (left > 6 && p[6] != 0xAA) return Found::None;
    if (left < 7) return Found::Partial;
    const size_t length = (size_t{p[1]} << 8) | p[2];
    // L below 4 cannot hold the fixed bytes. A frame longer than kMaxRequest is taken for noise
    // rather than waited for.
    if (length < 4 || length + 4 > kMaxRequest) return Found::None;
    if (left < length + 4) return Found::Partial;
    if (Sum(p + 1, length + 2) != p[length + 3]) return Found::None;
    out = Request{Bytes(p, p + length + 4), false, p[0], p[4], Bytes(p + 7, p + length + 3)};
    return Found::Frame;
}

}  // namespace

Bytes MakeReply(uint8_t address, uint8_t code, uint8_t status, std::span<const uint8_t> data) {
    // With two data bytes, L is 7 and the frame is 11 bytes, summed over bytes 1 to 9.
    const size_t length = 5 + data.size();
    const uint8_t head[] = {address,
                            static_cast<uint8_t>(length >> 8),
                            static_cast<uint8_t>(length & 0xFF),
                            0x01,
                            code,
                            0x55,
                            0xAA,
                            status};
    Bytes out(std::size(head) + data.size() + 1);
    std::copy(std::begin(head), std::end(head), out.begin());
    std::copy(data.begin(), data.end(), out.begin() + std::size(head));
    out.back() = Sum(out.data() + 1, out.size() - 2);
    return out;
}

Bytes WithLength(const Bytes& frame, size_t length) {
    length = std::min<size_t>(length, 0xFFFF);
    // The old sum is dropped, and the body is padded with zeros or cut to the new L, so the
    // frame's size agrees with the false L.
    Bytes out(frame.begin(), frame.end() - 1);
    out.resize(length + 3, 0);
    out[1] = static_cast<uint8_t>(length >> 8);
    out[2] = static_cast<uint8_t>(length & 0xFF);
    out.push_back(Sum(out.data() + 1, out.size() - 1));
    return out;
}

std::vector<Request> RequestReader::Feed(std::span<const uint8_t> bytes, uint32_t nowMs) {
    // The difference is unsigned, so a wrapped tick count still gives the gap. A partial frame
    // left for over a second is dropped.
    if (!held_.empty() && nowMs - lastMs_ > kStaleMs) {
        dropped_ += held_.size();
        held_.clear();
    }
    lastMs_ = nowMs;
    held_.insert(held_.end(), bytes.begin(), bytes.end());

    std::vector<Request> found;
    size_t at = 0;
    // Equal to the size means that no possible start has been seen yet. Otherwise it is the first
    // byte to hold for the next call.
    size_t keep = held_.size();
    while (at < held_.size()) {
        Request request;
        const Found f = Look(held_, at, request);
        if (f == Found::Frame) {
            // Bytes held as a possible start but passed over by this frame count as dropped.
            dropped_ += (keep < at ? at - keep : 0);
            at += request.frame.size();
            keep = held_.size();
            found.push_back(std::move(request));
            continue;
        }
        if (f == Found::Partial && keep == held_.size()) keep = at;
        if (f == Found::None && keep == held_.size()) ++dropped_;
        ++at;
    }
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(keep));
    return found;
}

void Put16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// Text longer than width is cut with no terminator.
void PutText(Bytes& out, const char* text, size_t width) {
    const size_t n = std::min(std::strlen(text), width);
    out.insert(out.end(), text, text + n);
    out.insert(out.end(), width - n, 0);
}

}  // namespace tarvel::sim
