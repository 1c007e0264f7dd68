// Pictures: header reading and both decoders.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/picture.h"

// Gives the same bytes to the header reader and the decoder, and traps unless a decoded picture
// holds exactly four bytes per pixel.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int width = 0, height = 0;
    PictureInfo(data, size, width, height);
    std::vector<uint8_t> rgba;
    if (DecodePicture(data, size, rgba, width, height) && rgba.size() != size_t(width) * size_t(height) * 4)
        __builtin_trap();
    return 0;
}
