// Audio decoders over bytes in memory: WAV, OGG Vorbis and MP3, recognised by
// their content, not by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    virtual int Channels() const = 0;
    virtual int SampleRate() const = 0;
    // Reads up to `frames` frames of interleaved float samples; 0 at the end.
    virtual int Read(float* out, int frames) = 0;
    virtual bool Seek(int64_t frame) = 0;
    virtual int64_t LengthFrames() const = 0;  // -1 when unknown
};

enum class AudioFormat { Unknown, Wav, Vorbis, Mp3 };

// What the leading bytes say the sound is: RIFF/WAVE, OggS, an ID3 tag or an
// MPEG audio frame header.
AudioFormat DetectAudioFormat(const uint8_t* data, size_t size);

// Limits that keep a hostile or broken header from costing gigabytes.
constexpr int kAudioMaxChannels = 8;
constexpr int kAudioMinRate = 4000;
constexpr int kAudioMaxRate = 192000;
constexpr int64_t kAudioMaxSeconds = 30 * 60;

// Null when the bytes are not a sound we can decode. A decoder returned here
// always knows its length (LengthFrames() >= 0), at most kAudioMaxSeconds.
std::unique_ptr<AudioDecoder> OpenAudioDecoder(std::vector<uint8_t> bytes);
