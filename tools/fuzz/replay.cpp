// The replay file reader: any bytes are refused with a reason or read into a
// replay that writes back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>

#include "core/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Replay replay;
    std::string why;
    if (!DecodeReplay(data, size, replay, why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    const std::vector<uint8_t> again = EncodeReplay(replay);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
    return 0;
}
