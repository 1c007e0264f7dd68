// Web Audio output that plays the mixer: a script processor node whose
// callback pulls the mixer, on the page's one thread (no locking needed).
#pragma once

#include <vector>

class Mixer;

class WebAudio {
public:
    ~WebAudio();
    // false: the browser has no Web Audio; the game runs silent. The
    // browser holds the sound back until the player first presses a key
    // or clicks.
    bool Open(Mixer* mixer);
    void Close();
    bool IsOpen() const { return mixer_ != nullptr; }
    // Fills the buffer with frames of interleaved stereo; the node's callback.
    float* Render(int frames);

    // About 23 ms a callback at 44,100 Hz, as the desktop's device.
    static constexpr int kFrames = 1024;

private:
    Mixer* mixer_ = nullptr;
    std::vector<float> buffer_;
};
