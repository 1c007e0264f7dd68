// Audio decoders over bytes in memory: WAV, OGG Vorbis and MP3, recognised by
// their content, not by name.
#pragma once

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

// Null when the bytes are not a sound we can decode.
std::unique_ptr<AudioDecoder> OpenAudioDecoder(std::vector<uint8_t> bytes);
