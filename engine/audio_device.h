// The SDL audio device that plays the mixer. Opening may fail (no device on
// a build machine): the game then runs silent.
#pragma once

class Mixer;

class AudioDevice {
public:
    ~AudioDevice();
    // 44100 Hz (the mixer's rate) stereo float, about 1024 frames a callback.
    bool Open(Mixer* mixer);  // false: no device, stay silent
    void Close();
    bool IsOpen() const;
    // Serialise mixer calls with the device thread; harmless when closed.
    void Lock();
    void Unlock();

private:
    static void Callback(void* self, unsigned char* stream, int len);

    unsigned device_ = 0;
    Mixer* mixer_ = nullptr;
    bool ownsSubsystem_ = false;
};
