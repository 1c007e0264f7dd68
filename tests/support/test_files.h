// Small stand-in files for a test's data folder.
#pragma once

#include <cstdint>
#include <string>

namespace kltest {

// A grey binary PPM: any picture name takes it, the decoder goes by content.
inline std::string Ppm(int w, int h) {
    std::string bytes = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    bytes.append(static_cast<size_t>(w) * h * 3, '\x80');
    return bytes;
}

// A silent mono 16-bit WAV of that many frames; any sound or music name takes it.
inline std::string SilentWav(int frames, uint32_t rate = 8000) {
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
        return s;
    };
    const uint32_t data = static_cast<uint32_t>(frames) * 2;
    return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4) +
           le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

}  // namespace kltest
