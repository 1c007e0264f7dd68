// The replay file reader: any bytes are refused with a reason or read into a
// replay that writes back to the very same bytes. Each input is also tried
// with its checksum made right, so the fuzzer reaches past the check.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/replay_file.h"

namespace {

void Check(const uint8_t* data, size_t size) {
    Replay replay;
    std::string why;
    if (!DecodeReplay(data, size, replay, why)) {
        if (why.empty()) __builtin_trap();
        return;
    }
    const std::vector<uint8_t> again = EncodeReplay(replay);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check(data, size);
    if (size < 4) return 0;
    std::vector<uint8_t> fixed(data, data + size);
    const uint32_t crc = static_cast<uint32_t>(crc32(0L, fixed.data(), static_cast<uInt>(size - 4)));
    for (int i = 0; i < 4; ++i) fixed[size - 4 + i] = static_cast<uint8_t>(crc >> (8 * i));
    Check(fixed.data(), fixed.size());
    return 0;
}
