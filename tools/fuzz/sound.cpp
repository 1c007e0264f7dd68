// Sounds: content sniffing, the three decoders, reading and seeking.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto decoder = OpenAudioDecoder(std::vector<uint8_t>(data, data + size));
    if (!decoder) return 0;
    std::vector<float> out(size_t(1024) * size_t(decoder->Channels()));
    // Whole tracks: the longest plays under four minutes; a forged length stops at ten.
    int64_t total = 0;
    for (int n; total < 48000 * 600 && (n = decoder->Read(out.data(), 1024)) > 0;) total += n;
    decoder->Seek(decoder->LengthFrames() / 2);
    decoder->Read(out.data(), 1024);
    return 0;
}
