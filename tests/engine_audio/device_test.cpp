// The audio device over SDL's silent "dummy" driver: opening, feeding the
// mixer from the device thread under the lock, closing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_test_util.h"
#include "engine/audio_device.h"
#include "engine/mixer.h"

using namespace audiotest;

TEST(AudioDevice, OpensFeedsTheMixerAndCloses) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer mixer;
    AudioDevice device;
    EXPECT_FALSE(device.Open(nullptr));
    if (!device.Open(&mixer)) {
        unsetenv("SDL_AUDIODRIVER");
        GTEST_SKIP() << "no dummy audio driver in this SDL";
    }
    EXPECT_TRUE(device.IsOpen());
    for (int i = 0; i < 50; ++i) {
        device.Lock();
        int v = mixer.AddVoice(OpenAudioDecoder(MakeWav16(44100, 1, Ramp(2000))));
        mixer.Play(v, true, 100);
        device.Unlock();
        device.Lock();
        mixer.RemoveVoice(v);
        device.Unlock();
    }
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    device.Lock();  // harmless when closed
    device.Unlock();
    unsetenv("SDL_AUDIODRIVER");
}
