#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/backend.h"
#include "engine/platform.h"
#include "support/temp_dir.h"

namespace {

HGE* engine;
int framesSeen;
bool keyZSeen;
int quitAfter;

bool CountingFrame() {
    ++framesSeen;
    return framesSeen >= quitAfter;
}

bool DrawingRender() {
    engine->Gfx_BeginScene();
    engine->Gfx_Clear(0xFF000000);
    keyZSeen = engine->Input_GetKeyState('Z');
    hgeQuad quad{};
    quad.blend = framesSeen;  // lets the test tell frames apart
    engine->Gfx_RenderQuad(&quad);
    engine->Gfx_RenderQuad(&quad);
    engine->Gfx_EndScene();
    return false;
}

class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        framesSeen = 0;
        quitAfter = 1000;
        keyZSeen = false;
        Engine_SelectBackend(Backend::Headless);
        engine = hgeCreate(HGE_VERSION);
        engine->System_SetState(HGE_FRAMEFUNC, CountingFrame);
        engine->System_SetState(HGE_RENDERFUNC, DrawingRender);
        ASSERT_TRUE(engine->System_Initiate());
    }
    void TearDown() override {
        engine->Release();
        Engine_SetFrameHook(nullptr);
        Engine_ReleaseAllKeys();
        Engine_SetFocus(true);
    }
};

TEST_F(Headless, StepRunsBothCallbacksAndRecordsTheFrame) {
    EXPECT_FALSE(headless::Step());
    EXPECT_FALSE(headless::Step());
    EXPECT_EQ(framesSeen, 2);
    EXPECT_EQ(headless::FramesStepped(), 2);
    ASSERT_EQ(headless::FrameQuads().size(), 2u);  // this frame's only
    EXPECT_EQ(headless::FrameQuads()[0].blend, 2);
    EXPECT_EQ(headless::FrameClears(), 1);
}

// Counted whether or not copies are kept: a run is quads of one texture and blend.
TEST_F(Headless, QuadsAreCountedInRunsWithOrWithoutCopies) {
    for (bool copies : {true, false}) {
        headless::RecordQuads(copies);
        engine->Gfx_BeginScene();
        hgeQuad quad{};
        for (auto [tex, blend] : {std::pair{1, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 1}}) {
            quad.tex = static_cast<HTEXTURE>(tex);
            quad.blend = blend;
            engine->Gfx_RenderQuad(&quad);
        }
        engine->Gfx_EndScene();
        EXPECT_EQ(headless::FrameQuadCounts().quads, 6);
        EXPECT_EQ(headless::FrameQuadCounts().runs, 4);
        EXPECT_EQ(headless::FrameQuads().size(), copies ? 6u : 0u);
    }
    headless::RecordQuads(true);
}

TEST_F(Headless, HeldKeysReachTheGame) {
    Engine_SetKey('Z', true);
    headless::Step();
    EXPECT_TRUE(keyZSeen);
    EXPECT_TRUE(engine->Input_GetKeyState('Z'));
    EXPECT_FALSE(engine->Input_GetKeyState('X'));
    EXPECT_FALSE(engine->Input_GetKeyState(0));
    EXPECT_FALSE(engine->Input_GetKeyState(300));
    Engine_SetKey('Z', false);
    headless::Step();
    EXPECT_FALSE(keyZSeen);
}

TEST_F(Headless, StartRunsUntilTheFrameCallbackOrTheHookStops) {
    quitAfter = 5;
    EXPECT_TRUE(engine->System_Start());
    EXPECT_EQ(framesSeen, 5);

    framesSeen = 0;
    quitAfter = 1000;
    std::vector<int> hookFrames;
    Engine_SetFrameHook([&](int frame) {
        hookFrames.push_back(frame);
        Engine_SetKey('Z', frame == 3);
        return frame <= 9;
    });
    engine->System_Start();
    EXPECT_EQ(framesSeen, 4);
    EXPECT_EQ(hookFrames.front(), 6);  // frames keep counting across runs
    EXPECT_EQ(hookFrames.size(), 0u + (hookFrames.back() - hookFrames.front() + 1));
}

TEST_F(Headless, FocusFollowsTheOverride) {
    EXPECT_EQ(GetForegroundWindow(), engine->System_GetState(HGE_HWND));
    EXPECT_NE(GetForegroundWindow(), 0u);
    Engine_SetFocus(false);
    EXPECT_EQ(GetForegroundWindow(), 0u);
}

TEST_F(Headless, TexturesDecodeForRealAndBadPicturesGiveZero) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    engine->System_Snapshot("snap.dat");  // no picture headless: a black frame
    HTEXTURE snap = engine->Texture_Load("snap.dat");
    ASSERT_NE(snap, 0u);
    EXPECT_EQ(engine->Texture_GetWidth(snap), 640);
    EXPECT_EQ(engine->Texture_GetHeight(snap), 480);
    EXPECT_EQ(headless::LiveTextures(), 1);

    dir.Write("junk.png", "\x89PNG\r\n\x1a\n garbage");
    EXPECT_EQ(engine->Texture_Load("junk.png"), 0u);
    EXPECT_EQ(engine->Texture_Load("missing.png"), 0u);
    // A valid PNG header claiming a gigantic picture is refused before decoding.
    std::string png = dir.Read("snap.dat");
    auto putBigEndian = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    putBigEndian(16, 60000);
    putBigEndian(20, 60000);
    dir.Write("huge.png", png);
    EXPECT_EQ(engine->Texture_Load("huge.png"), 0u);

    engine->Texture_Free(snap);
    engine->Texture_Free(snap);  // twice is harmless
    EXPECT_EQ(headless::LiveTextures(), 0);
    EXPECT_EQ(engine->Texture_GetWidth(snap), 0);
    EXPECT_FALSE(Engine_SaveScreenshot((dir / "shot.png").c_str()));
}

TEST_F(Headless, LogGoesToAFileInTheWorkingDirectory) {
    TempDir dir;
    ScopedChdir cd(dir.path());
    engine->System_Log("Font %s has incorrect format.", "x.fnt");
    EXPECT_EQ(dir.Read("kestrelune.log"), "Font x.fnt has incorrect format.\n");
}

}  // namespace
