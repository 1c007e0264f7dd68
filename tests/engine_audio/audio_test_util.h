// Sounds for the audio tests: WAV files built in memory, and the small OGG
// and MP3 fixtures in data/. The fixtures are 0.5 s tones made with
//   oggenc -q 0 / lame -b 32 (mono, 22050 Hz, 440 Hz at amplitude 0.5)
//   oggenc -q 0 / lame -b 64 (stereo, 44100 Hz, 440 Hz left, 660 Hz right)
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace audiotest {

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// A RIFF/WAVE file around raw sample bytes. formatTag 1 = PCM, 3 = float.
inline std::vector<uint8_t> MakeWav(int rate, int channels, int bits, const std::vector<uint8_t>& data,
                                    int formatTag = 1, uint32_t dataSizeField = 0xFFFFFFFFu) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, static_cast<uint32_t>(36 + data.size()));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, static_cast<uint32_t>(formatTag));
    Put16(b, static_cast<uint32_t>(channels));
    Put32(b, static_cast<uint32_t>(rate));
    Put32(b, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(b, static_cast<uint32_t>(channels * bits / 8));
    Put16(b, static_cast<uint32_t>(bits));
    PutTag(b, "data");
    Put32(b, dataSizeField != 0xFFFFFFFFu ? dataSizeField : static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// 16-bit samples, interleaved.
inline std::vector<uint8_t> MakeWav16(int rate, int channels, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> data;
    for (int16_t s : samples) Put16(data, static_cast<uint16_t>(s));
    return MakeWav(rate, channels, 16, data);
}

// A mono 16-bit sound whose frame i holds the value i, so a mixed sample
// tells which source frame it came from.
inline std::vector<int16_t> Ramp(int frames) {
    std::vector<int16_t> s(frames);
    for (int i = 0; i < frames; ++i) s[i] = static_cast<int16_t>(i);
    return s;
}
inline float RampSample(int64_t i) { return static_cast<float>(i) / 32768.0f; }

inline std::string DataPath(const std::string& name) {
    return std::string(KL_SOURCE_DIR) + "/tests/engine_audio/data/" + name;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace audiotest
