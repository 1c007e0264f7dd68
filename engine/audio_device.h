// The SDL audio device that plays the mixer. Opening may fail (no device on
// a build machine): the game then runs silent.
#pragma once

class Mixer;

class AudioDevice {
public:
    ~AudioDevice();
    bool Open(Mixer* mixer);  // false: no device, stay silent
    void Close();
    bool IsOpen() const;
    // Serialise mixer calls with the device thread.
    void Lock();
    void Unlock();

private:
    unsigned device_ = 0;
    Mixer* mixer_ = nullptr;
};
