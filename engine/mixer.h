// Software mixer: any number of voices, each a decoder with its own volume,
// loop flag, pause and position, mixed to interleaved stereo float. It has no
// device of its own, so it runs the same offline (tests, headless) as under
// the SDL audio callback.
//
// Gain is linear: volume / 100. Voices at another rate are resampled by
// linear interpolation with an exact integer clock, so Render and Advance
// land on the same position to the sample. A voice that is not looping stops
// at its end and keeps its position there. Mono plays on both sides; more
// than two channels play their first two. A voice's pan weighs its sides with
// a constant-power law (centre: both sides as they are). The sum is clipped
// to [-1, 1].
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio_decode.h"

class Mixer {
public:
    explicit Mixer(int outputRate = 44100);
    ~Mixer();

    int OutputRate() const;

    // Takes the decoder; returns a voice id >= 0, or -1 for a null decoder.
    int AddVoice(std::unique_ptr<AudioDecoder> decoder);
    // Hands the decoder back so the caller can destroy it outside the lock.
    std::unique_ptr<AudioDecoder> RemoveVoice(int voice);

    // Starts the voice from its beginning (a voice playing already restarts),
    // panned -100 (left) .. 100 (right).
    void Play(int voice, bool loop, int volume, int pan = 0);
    void SetVolume(int voice, int volume);  // 0..100
    void Pause(int voice);
    void Resume(int voice);
    double Position(int voice) const;  // seconds
    // Past the end, a looping voice wraps and any other voice ends.
    void SetPosition(int voice, double seconds);
    double Length(int voice) const;  // seconds

    bool Playing(int voice) const;  // started, not finished (paused counts)
    bool Paused(int voice) const;
    int Volume(int voice) const;
    int VoiceCount() const;

    // Mixes `frames` stereo frames of every playing voice into out (overwritten).
    // Allocates nothing.
    void Render(float* out, int frames);
    // Moves every playing voice on by `seconds` without producing sound.
    void Advance(double seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
