// The SDL audio device: one output stream whose callback pulls the mixer.
#include "engine/audio_device.h"

#include <SDL.h>

#include "engine/mixer.h"

// Connects a Mixer to an SDL playback device. Open starts a stream whose callback, on SDL's audio
// thread, has the mixer fill each buffer, and Close undoes it. Code touching the mixer while the
// device is open should do so between Lock and Unlock, which hold the callback off.
AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(Mixer* mixer) {
    // With a device already open this returns true and keeps the first mixer; the argument is
    // ignored.
    if (device_ || !mixer) return device_ != 0;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        ownsSubsystem_ = true;
    }
    mixer_ = mixer;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = mixer->OutputRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        mixer_ = nullptr;
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::Close() {
    if (device_) {
        // This comes before mixer_ is cleared because the callback dereferences mixer_ without a
        // check.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    mixer_ = nullptr;
    if (ownsSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
    }
}

bool AudioDevice::IsOpen() const { return device_ != 0; }

void AudioDevice::Lock() {
    if (device_) SDL_LockAudioDevice(device_);
}

void AudioDevice::Unlock() {
    if (device_) SDL_UnlockAudioDevice(device_);
}

void AudioDevice::Callback(void* self, unsigned char* stream, int len) {
    auto* dev = static_cast<AudioDevice*>(self);
    // A stereo float frame takes 8 bytes, so 8192 bytes make 1024 frames.
    dev->mixer_->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}
