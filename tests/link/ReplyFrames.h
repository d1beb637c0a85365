#pragma once
// Reply frames for the link's tests: a module's answer whose data bytes are
// not all alike, so a shifted or cut frame does not pass for a whole one.

#include <cstdint>
#include <vector>

#include "link/DeviceFrame.h"

namespace tarvel::testing {

inline std::vector<uint8_t> Reply(uint8_t address, uint8_t code, size_t dataSize = 0) {
    std::vector<uint8_t> data(dataSize + 1, 0);
    for (size_t i = 1; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    return BuildFrame(address, code, data);
}

}  // namespace tarvel::testing
