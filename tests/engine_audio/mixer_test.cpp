// Mixer: positions, pause, loops, volume, seeking, several voices, restart,
// resampling, and Advance keeping step with Render.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_util.h"
#include "engine/mixer.h"

using namespace audiotest;

namespace {

// Source rate that matches the mixer's output: at 44100 one rendered frame uses one source frame,
// so most tests here can compare samples for exact equality. A test that passes another rate
// brings resampling in.
constexpr int kRate = 44100;

std::unique_ptr<AudioDecoder> RampDecoder(int frames, int rate = kRate) {
    return OpenAudioDecoder(MakeWav16(rate, 1, Ramp(frames)));
}

// Two interleaved floats per frame, left at 2 * i and right at 2 * i + 1. The 99.0f fill lies far
// outside the sample range, so a frame that Render fails to write, silence included, shows up as a
// wrong value.
std::vector<float> Render(Mixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
    m.Render(out.data(), frames);
    return out;
}

// Position counts source time, not output frames. 1000 frames rendered from a 22050 Hz source
// consume 500 source frames, and 441 frames (10 ms) from a 48000 Hz source consume 480.
TEST(Mixer, PositionFollowsRenderedFramesAtAnyRate) {
    struct Case {
        int rate, rendered;
        double seconds;
    } cases[] = {{44100, 1000, 1000.0 / 44100}, {22050, 1000, 500.0 / 22050}, {48000, 441, 480.0 / 48000}};
    for (const Case& c : cases) {
        Mixer m;
        int v = m.AddVoice(RampDecoder(20000, c.rate));
        ASSERT_GE(v, 0);
        m.Play(v, false, 100);
        Render(m, c.rendered);
        EXPECT_DOUBLE_EQ(m.Position(v), c.seconds) << c.rate;
        EXPECT_TRUE(m.Playing(v));
    }
}

TEST(Mixer, RenderedSampleIsSourceTimesVolume) {
    for (int volume : {100, 50, 37, 1, 0}) {
        Mixer m;
        int v = m.AddVoice(RampDecoder(3000));
        m.Play(v, false, volume);
        std::vector<float> out = Render(m, 2000);
        for (int i : {0, 1, 999, 1999}) {
            // Exact equality holds only while the mixer forms its gain as the same float product;
            // 37 / 100.0f has no exact binary value, so another order of operations could differ
            // in the last bit.
            EXPECT_EQ(out[2 * i], RampSample(i) * (volume / 100.0f)) << volume << " frame " << i;
            EXPECT_EQ(out[2 * i + 1], out[2 * i]);
        }
    }
    Mixer m;
    int v = m.AddVoice(RampDecoder(3000));
    m.Play(v, false, 100);
    Render(m, 100);
    // The new volume applies from the very next frame with no ramp: 100 frames are already
    // consumed, so frame 100 comes out at a quarter.
    m.SetVolume(v, 25);
    EXPECT_EQ(m.Volume(v), 25);
    EXPECT_EQ(Render(m, 1)[0], RampSample(100) * 0.25f);
}

// A one-shot panned by where it happens: constant power, the centre as it is,
// and a stereo source keeps its own sides under the pan.
TEST(Mixer, PanWeighsTheSidesWithConstantPower) {
    // For pan 50 the angle is 150 / 400 * pi, or 67.5 degrees, which gives 0.5412 on the left and
    // 1.3066 on the right. The squares of the two gains add up to 2 at whatever pan. A pan of -250
    // is clamped to -100.
    struct Case {
        int pan;
        float left, right;  // side gains: sqrt(2) cos and sin of (pan + 100) / 400 * pi
    } cases[] = {{0, 1.0f, 1.0f},
                 {-100, 1.41421356f, 0.0f},
                 {100, 0.0f, 1.41421356f},
                 {50, 0.5411961f, 1.3065630f},
                 {-60, 1.3449970f, 0.4370160f},
                 {-250, 1.41421356f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        Mixer m;
        int v = m.AddVoice(RampDecoder(3000));
        m.Play(v, false, 50, c.pan);
        std::vector<float> out = Render(m, 1000);
        for (int i : {1, 500, 999}) {
            EXPECT_NEAR(out[2 * i], RampSample(i) * 0.5f * c.left, 1e-6f);
            EXPECT_NEAR(out[2 * i + 1], RampSample(i) * 0.5f * c.right, 1e-6f);
        }
        // sqrt(2) * cos(pi / 4) need not round to exactly 1 in float, so the centre is also
        // compared without a tolerance.
        if (c.pan == 0) {
            EXPECT_EQ(out[2 * 500], RampSample(500) * 0.5f);  // untouched, to the bit
        }
    }
    // Three equal stereo frames whose sides differ in size and sign, so swapped or mixed-down
    // sides could not pass.
    std::vector<int16_t> lr = {8000, -4000, 8000, -4000, 8000, -4000};
    Mixer m;
    int v = m.AddVoice(OpenAudioDecoder(MakeWav16(kRate, 2, lr)));
    m.Play(v, false, 100, 50);
    std::vector<float> out = Render(m, 2);
    EXPECT_NEAR(out[0], 8000 / 32768.0f * 0.5411961f, 1e-5f);
    EXPECT_NEAR(out[1], -4000 / 32768.0f * 1.3065630f, 1e-5f);
    // Replaying without a pan centres the voice again.
    m.Play(v, false, 100);
    out = Render(m, 1);
    EXPECT_EQ(out[0], 8000 / 32768.0f);
    EXPECT_EQ(out[1], -4000 / 32768.0f);
}

TEST(Mixer, PausedVoiceNeitherMovesNorSounds) {
    Mixer m;
    int v = m.AddVoice(RampDecoder(5000));
    m.Play(v, false, 100);
    Render(m, 300);
    m.Pause(v);
    std::vector<float> out = Render(m, 500);
    // Half a second is 22050 frames, more than the 5000 in the source: if Advance counted while
    // paused, the voice would have run to its end.
    m.Advance(0.5);
    EXPECT_DOUBLE_EQ(m.Position(v), 300.0 / kRate);
    for (float s : out) EXPECT_EQ(s, 0.0f);
    EXPECT_TRUE(m.Paused(v));
    // A paused voice still counts as playing; just the end of a one-shot or a removal clears that
    // state in these tests.
    EXPECT_TRUE(m.Playing(v));
    m.Resume(v);
    EXPECT_EQ(Render(m, 1)[0], RampSample(300));
}

TEST(Mixer, LoopWrapsSeamlessly) {
    const int length = 2500;  // more than one decode chunk
    Mixer m;
    int v = m.AddVoice(RampDecoder(length));
    m.Play(v, true, 100);
    // 5100 frames cross the loop point twice. Position then reports the place inside the loop, 100
    // frames, not the total played.
    std::vector<float> out = Render(m, 2 * length + 100);
    for (int i = 0; i < 2 * length + 100; ++i) ASSERT_EQ(out[2 * i], RampSample(i % length)) << i;
    EXPECT_DOUBLE_EQ(m.Position(v), 100.0 / kRate);
    EXPECT_TRUE(m.Playing(v));
}

TEST(Mixer, OneShotStopsAtItsEnd) {
    const int length = 1500;
    Mixer m;
    int v = m.AddVoice(RampDecoder(length));
    m.Play(v, false, 100);
    std::vector<float> out = Render(m, length + 200);
    EXPECT_EQ(out[2 * (length - 1)], RampSample(length - 1));
    for (int i = length; i < length + 200; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
    EXPECT_FALSE(m.Playing(v));
    // An ended one-shot keeps its position at the end and does not fall back to zero.
    EXPECT_DOUBLE_EQ(m.Position(v), double(length) / kRate);
}

TEST(Mixer, SetPositionSeeks) {
    Mixer m;
    int v = m.AddVoice(RampDecoder(20000));
    m.Play(v, false, 100);
    Render(m, 5000);
    m.SetPosition(v, 0.1);
    EXPECT_DOUBLE_EQ(m.Position(v), 4410.0 / kRate);
    EXPECT_EQ(Render(m, 1)[0], RampSample(4410));
    // Rendering one frame left the voice at 4411, so 441 forces the decoder to go back.
    m.SetPosition(v, 0.01);  // backwards
    EXPECT_EQ(Render(m, 1)[0], RampSample(441));
    // A negative time is clamped to the start.
    m.SetPosition(v, -3.0);
    EXPECT_EQ(Render(m, 1)[0], RampSample(0));
    m.SetPosition(v, 100.0);  // past the end of a one-shot: it ends
    EXPECT_FALSE(m.Playing(v));
    // The seek past the end stopped the voice, so it has to be played again before the loop case.
    // There the target is frame 20441, which wraps to 441 in a source of 20000.
    m.Play(v, true, 100);
    m.SetPosition(v, 20000.0 / kRate + 0.01);  // past the end of a loop: it wraps
    EXPECT_EQ(Render(m, 1)[0], RampSample(441));
}

TEST(Mixer, VoicesAreSummed) {
    Mixer m;
    int a = m.AddVoice(RampDecoder(4000));
    int b = m.AddVoice(RampDecoder(4000));
    int c = m.AddVoice(RampDecoder(4000));
    // Voice a gets a head start of 1000 frames, so the sum must combine two different source
    // positions. Voice c is paused and adds nothing, yet VoiceCount still includes it.
    m.Play(a, false, 100);
    Render(m, 1000);
    m.Play(b, true, 50);
    m.Play(c, false, 20);
    m.Pause(c);
    std::vector<float> out = Render(m, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], RampSample(1000 + i) + RampSample(i) * 0.5f) << i;
    EXPECT_EQ(m.VoiceCount(), 3);
}

TEST(Mixer, SecondPlayRestartsFromTheBeginning) {
    Mixer m;
    int v = m.AddVoice(RampDecoder(4000));
    m.Play(v, false, 100);
    Render(m, 3000);
    m.Pause(v);
    // Play on a paused voice clears the pause, rewinds and takes the new volume in one call.
    m.Play(v, false, 60);
    EXPECT_DOUBLE_EQ(m.Position(v), 0.0);
    EXPECT_FALSE(m.Paused(v));
    EXPECT_EQ(Render(m, 1)[0], RampSample(0) * 0.6f);
    EXPECT_EQ(Render(m, 1)[0], RampSample(1) * 0.6f);
    // Two frames are consumed already, so 5000 more run past the 4000 in the source and end the
    // voice.
    Render(m, 5000);  // ended
    m.Play(v, false, 100);
    EXPECT_TRUE(m.Playing(v));
    EXPECT_EQ(Render(m, 3)[4], RampSample(2));
}

TEST(Mixer, LowerRateIsInterpolated) {
    Mixer m;
    int v = m.AddVoice(RampDecoder(2000, 22050));
    m.Play(v, false, 100);
    std::vector<float> out = Render(m, 4);
    EXPECT_EQ(out[0], RampSample(0));
    // Each output frame moves half a source frame: output frame 1 falls at 0.5 and frame 3 at 1.5,
    // midway between neighbours.
    EXPECT_FLOAT_EQ(out[2], (RampSample(0) + RampSample(1)) / 2);
    EXPECT_EQ(out[4], RampSample(1));
    EXPECT_FLOAT_EQ(out[6], (RampSample(1) + RampSample(2)) / 2);
}

TEST(Mixer, UnknownVoicesAreIgnored) {
    Mixer m;
    EXPECT_EQ(m.AddVoice(nullptr), -1);
    for (int v : {-1, 0, 7}) {
        m.Play(v, true, 100);
        m.SetVolume(v, 50);
        m.Pause(v);
        m.Resume(v);
        m.SetPosition(v, 1.0);
        EXPECT_EQ(m.Position(v), 0.0);
        EXPECT_FALSE(m.Playing(v));
        EXPECT_FALSE(m.RemoveVoice(v));
    }
    int v = m.AddVoice(RampDecoder(100));
    EXPECT_TRUE(m.RemoveVoice(v));
    EXPECT_EQ(m.VoiceCount(), 0);
    // A removed id is unknown from then on; Play does not revive it.
    m.Play(v, false, 100);
    EXPECT_FALSE(m.Playing(v));
}

// Advancing by frame times must land where rendering the same time lands,
// and rendering afterwards must pick up the same samples.
struct AgreeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool loop;
    // Largest difference allowed per sample between the two mixers. The wav cases must match
    // exactly; ogg and mp3 get 2e-3.
    double tolerance;
};

TEST(Mixer, AdvanceAgreesWithRender) {
    const AgreeCase cases[] = {
        {"one-shot wav", MakeWav16(kRate, 1, Ramp(20000)), false, 0.0},
        {"looping wav", MakeWav16(kRate, 1, Ramp(3000)), true, 0.0},
        {"looping 22 kHz wav", MakeWav16(22050, 1, Ramp(3000)), true, 0.0},
        {"looping ogg", ReadFile(DataPath("tone22k_mono.ogg")), true, 2e-3},
        {"looping mp3", ReadFile(DataPath("tone44k_stereo.mp3")), true, 2e-3},
    };
    for (const AgreeCase& c : cases) {
        // Each mixer gets its own decoder over the same bytes, so reading in one cannot move the
        // other.
        Mixer rendered, advanced;
        int a = rendered.AddVoice(OpenAudioDecoder(c.bytes));
        int b = advanced.AddVoice(OpenAudioDecoder(c.bytes));
        ASSERT_GE(a, 0) << c.name;
        ASSERT_GE(b, 0) << c.name;
        rendered.Play(a, c.loop, 100);
        advanced.Play(b, c.loop, 100);
        for (int frame = 0; frame < 40; ++frame) {
            // 735 frames are 44100 / 60. Forty steps make 29400 frames, so the 20000-frame
            // one-shot ends during the 28th step and the 3000-frame loop at 44100 Hz wraps nine
            // times.
            Render(rendered, 735);  // 1/60 s
            advanced.Advance(1.0 / 60);
            ASSERT_DOUBLE_EQ(rendered.Position(a), advanced.Position(b)) << c.name << " frame " << frame;
            ASSERT_EQ(rendered.Playing(a), advanced.Playing(b)) << c.name << " frame " << frame;
        }
        std::vector<float> x = Render(rendered, 3000), y = Render(advanced, 3000);
        for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(x[i], y[i], c.tolerance) << c.name << " sample " << i;
    }
}

TEST(Mixer, OddFrameTimesCarryOver) {
    Mixer m;
    int v = m.AddVoice(RampDecoder(45000));
    m.Play(v, false, 100);
    // 1.0 / 70 is not exact in binary, so dropping the fraction on each call could lose frames; 70
    // steps of 630 must still total 44100.
    for (int i = 0; i < 70; ++i) m.Advance(1.0 / 70);  // 630 frames each
    EXPECT_DOUBLE_EQ(m.Position(v), 1.0);
    EXPECT_TRUE(m.Playing(v));
    Mixer n;
    int w = n.AddVoice(RampDecoder(40000));
    n.Play(w, false, 100);
    for (int i = 0; i < 3; ++i) n.Advance(1.0 / 7);  // 6300 frames each
    EXPECT_EQ(Render(n, 1)[0], RampSample(18900));
}

}  // namespace
