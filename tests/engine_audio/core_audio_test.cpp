// Streams and channels through the engine interface, on the headless backend.
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "engine/backend.h"
#include "support/temp_dir.h"

using namespace audiotest;

namespace {

bool NeverQuit() { return false; }

// Gives each test a fresh headless engine and a temporary working folder holding its sound files.
// dir is declared before cwd, so even without TearDown the working directory would be restored
// before the folder object is destroyed.
class EngineAudio : public ::testing::Test {
protected:
    void SetUp() override {
        Engine_SelectBackend(Backend::Headless);
        engine = hgeCreate(HGE_VERSION);
        ASSERT_TRUE(engine);
        // The callbacks are set before System_Initiate, and the same function serves for both;
        // returning false means carry on.
        engine->System_SetState(HGE_FRAMEFUNC, NeverQuit);
        engine->System_SetState(HGE_RENDERFUNC, NeverQuit);
        ASSERT_TRUE(engine->System_Initiate());
        // From here on the relative names given to Stream_Load resolve inside the temporary
        // folder.
        cwd = std::make_unique<ScopedChdir>(dir.path());
        std::vector<uint8_t> wav = MakeWav16(44100, 1, Ramp(22050));  // 0.5 s
        dir.Write("tone.mp3", std::string(wav.begin(), wav.end()));   // a WAV under an MP3 name
        std::vector<uint8_t> ogg = ReadFile(DataPath("tone22k_mono.ogg"));
        dir.Write("music.ogg", std::string(ogg.begin(), ogg.end()));
        std::vector<uint8_t> mp3 = ReadFile(DataPath("tone44k_stereo.mp3"));
        dir.Write("boss.mp3", std::string(mp3.begin(), mp3.end()));
        dir.Write("broken.wav", "RIFF\x10\0\0\0WAVEfmt ");
    }
    void TearDown() override {
        // Leaves the temporary folder first, since dir is destroyed only after TearDown has
        // returned.
        cwd.reset();
        engine->Release();
    }

    TempDir dir;
    std::unique_ptr<ScopedChdir> cwd;
    HGE* engine = nullptr;
};

TEST_F(EngineAudio, MissingOrBrokenFilesGiveNoStream) {
    EXPECT_EQ(engine->Stream_Load("SE/none.wav"), 0u);
    EXPECT_EQ(engine->Stream_Load("broken.wav"), 0u);
    EXPECT_EQ(engine->Stream_Load(nullptr), 0u);
    EXPECT_EQ(headless::LiveStreams(), 0);
    // Failed loads are logged too, the null name included, each with stream 0.
    ASSERT_EQ(headless::AudioLog().size(), 3u);
    EXPECT_EQ(headless::AudioLog()[0].op, headless::AudioEvent::Load);
    EXPECT_EQ(headless::AudioLog()[0].stream, 0u);
}

TEST_F(EngineAudio, ChannelCallsOnNoStreamAreHarmless) {
    HSTREAM live = engine->Stream_Load("tone.mp3");
    ASSERT_NE(live, 0u);
    // None of these handles was given out: 0 means no stream, and the other two lie beyond the one
    // live stream.
    for (HCHANNEL chn : {static_cast<HCHANNEL>(0), static_cast<HCHANNEL>(live + 1), static_cast<HCHANNEL>(999999)}) {
        EXPECT_EQ(engine->Stream_Play(chn, true, 100), 0u);
        engine->Channel_SetVolume(chn, 50);
        engine->Channel_Pause(chn);
        engine->Channel_Resume(chn);
        engine->Channel_SetPos(chn, 1.0f);
        EXPECT_EQ(engine->Channel_GetPos(chn), 0.0f);
        engine->Stream_Free(chn);
        EXPECT_FALSE(headless::ChannelPlaying(chn));
    }
    // The live stream is the control: freeing a wrong handle must not touch it, nor may playing
    // one start it.
    EXPECT_EQ(headless::LiveStreams(), 1);
    EXPECT_FALSE(headless::ChannelPlaying(live));
}

TEST_F(EngineAudio, EachFormatLoadsByContentAndPlays) {
    for (const char* name : {"tone.mp3", "music.ogg", "boss.mp3"}) {
        HSTREAM s = engine->Stream_Load(name);
        ASSERT_NE(s, 0u) << name;
        HCHANNEL c = engine->Stream_Play(s, true, 80);
        // The channel handle equals the stream handle, which is why other tests pass the stream
        // straight to the channel calls.
        EXPECT_EQ(c, s) << name;
        EXPECT_TRUE(headless::ChannelPlaying(c)) << name;
        EXPECT_EQ(headless::ChannelVolume(c), 80) << name;
    }
    EXPECT_EQ(headless::LiveStreams(), 3);
}

TEST_F(EngineAudio, FramesMoveThePositionAndPauseHoldsIt) {
    HSTREAM s = engine->Stream_Load("tone.mp3");
    HCHANNEL c = engine->Stream_Play(s, false, 100);
    for (int i = 0; i < 12; ++i) headless::Step();
    // Each step advances a sixtieth of a second, so 12 steps make 0.2 s.
    EXPECT_FLOAT_EQ(engine->Channel_GetPos(c), 0.2f);
    engine->Channel_Pause(c);
    for (int i = 0; i < 30; ++i) headless::Step();
    EXPECT_FLOAT_EQ(engine->Channel_GetPos(c), 0.2f);
    EXPECT_TRUE(headless::ChannelPaused(c));
    engine->Channel_Resume(c);
    engine->Channel_SetPos(c, 0.4f);
    // 0.4 s plus 12 steps would be 0.6 s; without looping the sound stops and its position stays
    // at the end, 0.5 s.
    for (int i = 0; i < 12; ++i) headless::Step();  // past the 0.5 s end
    EXPECT_FALSE(headless::ChannelPlaying(c));
    EXPECT_FLOAT_EQ(engine->Channel_GetPos(c), 0.5f);
    engine->Stream_Play(s, true, 100);  // again: from the start, now looping
    // 36 steps are 0.6 s, so the 0.5 s loop wraps once and stands at 0.1 s. The check allows a
    // small error for the wrapped position.
    for (int i = 0; i < 36; ++i) headless::Step();
    EXPECT_TRUE(headless::ChannelPlaying(c));
    EXPECT_NEAR(engine->Channel_GetPos(c), 0.1f, 1e-6);
}

TEST_F(EngineAudio, FreeingThroughTheChannelReleasesTheStream) {
    HSTREAM a = engine->Stream_Load("music.ogg");
    HCHANNEL c = engine->Stream_Play(a, true, 100);
    engine->Stream_Free(c);
    EXPECT_EQ(headless::LiveStreams(), 0);
    EXPECT_FALSE(headless::ChannelPlaying(c));
    // A stale handle stays dead: the next stream gets a new one.
    HSTREAM b = engine->Stream_Load("music.ogg");
    EXPECT_NE(b, 0u);
    EXPECT_NE(b, a);
    // Uses the freed handle on purpose: the new stream's volume must stay at 100.
    engine->Channel_SetVolume(a, 10);
    EXPECT_EQ(headless::ChannelVolume(b), 100);
    EXPECT_EQ(headless::LiveStreams(), 1);
}

TEST_F(EngineAudio, EveryCallIsLogged) {
    HSTREAM s = engine->Stream_Load("tone.mp3");
    // Drops the Load entry so that index 0 is the Play.
    headless::ClearAudioLog();
    engine->Stream_Play(s, true, 70);
    engine->Channel_SetVolume(s, 40);
    engine->Channel_Pause(s);
    engine->Channel_Resume(s);
    engine->Channel_SetPos(s, 0.25f);
    // Reading the position leaves no entry, so the seven calls below the clear give six events.
    engine->Channel_GetPos(s);
    engine->Stream_Free(s);
    const auto& log = headless::AudioLog();
    ASSERT_EQ(log.size(), 6u);
    using E = headless::AudioEvent;
    E::Op ops[] = {E::Play, E::SetVolume, E::Pause, E::Resume, E::SetPos, E::Free};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(log[i].op, ops[i]) << i;
        EXPECT_EQ(log[i].channel, s) << i;
    }
    EXPECT_EQ(log[0].volume, 70);
    EXPECT_TRUE(log[0].loop);
    EXPECT_EQ(log[1].volume, 40);
    // Exact comparison works because 0.25 has an exact binary form.
    EXPECT_EQ(log[4].position, 0.25f);
}

TEST_F(EngineAudio, StreamFromMemory) {
    std::vector<uint8_t> wav = MakeWav16(44100, 1, Ramp(441));
    // With a size given, the first argument is the file's bytes and not a path. The vector
    // outlives the stream, so the test holds whether or not the engine copies them.
    HSTREAM s = engine->Stream_Load(reinterpret_cast<const char*>(wav.data()), static_cast<uint32_t>(wav.size()));
    ASSERT_NE(s, 0u);
    engine->Stream_Free(s);
    EXPECT_EQ(headless::LiveStreams(), 0);
}

}  // namespace
