// The ending and staff roll, entered as the stage-clear sequence leaves it
// (stage 8, GameMode 11) and read back from the quads of each frame.
#include <algorithm>
#include <vector>

#include "playfield/effects.h"
#include "playfield/items.h"
#include "shell/lifecycle.h"
#include "support/frontend_fixture.h"

namespace kltest {
namespace {

// Holds both the expected strips and the measured quads: src is the part of the sheet shown, x and
// y the top left corner on screen, h the drawn height.
struct Drawn {
    SrcRect src;
    float x, y, h;
};

class EndingTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        dir_.Write("Graphics/stage2ba.jpg", Ppm(SHEET, SHEET));
        dir_.Write("Graphics/staff.png", Ppm(SHEET, SHEET));
        dir_.Write("Music/staff.mp3", SilentWav(8000));
        StartGame();
    }
    // What the last step of the stage-clear sequence does when the run is over.
    static void EnterEnding() {
        // StageEnd runs while the old stage number and mode are still set; StageStart must come
        // last, so that it sees stage 8 and mode 11.
        StageEnd();
        StageNumber = 8;
        GameMode = 11;
        StageClearFlag = 0;
        StageStart();
    }
    // Steps until the frame just run is `frame`.
    static void StepTo(int frame) {
        while (FrameCounter < frame) headless::Step();
        // The loop only goes forward, so a counter already past the target, or one that jumps over
        // it, fails here. The assertion leaves this helper only, not the calling test.
        ASSERT_EQ(FrameCounter, frame);
    }
    // Quads of the staff picture (title and credits) in the last frame.
    static std::vector<Drawn> StaffQuads() {
        std::vector<Drawn> out;
        // The test against 0 matters once the stage's pictures are released: the table entry is
        // then 0 and would match quads drawn without a texture.
        for (const hgeQuad& q : headless::FrameQuads())
            if (q.tex == TextureTable[36] && q.tex != 0)
                out.push_back({SourceOf(q), q.v[0].x, q.v[0].y, q.v[3].y - q.v[0].y});
        return out;
    }
};

TEST_F(EndingTest, StaffMusicPlaysAtFullVolumeWhateverTheSetting) {
    BgmVolume = 0;
    EnterEnding();
    headless::ClearAudioLog();
    headless::Step();
    EXPECT_EQ(FrameCounter, -63);
    headless::Step();  // set-up frame
    // Without this flag a log with no Play event would pass, since the checks inside the loop
    // would never run.
    bool played = false;
    for (const headless::AudioEvent& e : headless::AudioLog())
        if (e.op == headless::AudioEvent::Play) {
            EXPECT_EQ(e.volume, 100);
            EXPECT_TRUE(e.loop);
            played = e.stream != 0;
        }
    EXPECT_TRUE(played);
    EXPECT_EQ(headless::ChannelVolume(BgmChannel), 100);
}

TEST_F(EndingTest, CreditStripsOpenHoldAndCloseOnTheirFrames) {
    EnterEnding();
    struct Case {
        int frame;
        std::vector<Drawn> strips;  // source y, source h, drawn y
    };
    // Frames must ascend, because StepTo cannot go back. Strip 1 opens about y 240: 30 rows start
    // at 240 - 15 = 225, all 60 at 210. While it closes, the source start moves from 40 to 70 but
    // the drawn top stays at 210. Strip 3 has its top at 240 - 45 = 195 when half open and at 240
    // - 90 = 150 when full.
    const Case cases[] = {
        {350, {{{0, 40, 300, 30}, 170, 225, 30}}},                                    // strip 1 half open
        {400, {{{0, 40, 300, 60}, 170, 210, 60}, {{0, 40, 300, 60}, 170, 210, 60}}},  // boundary: both
        {650, {{{0, 70, 300, 30}, 170, 210, 30}}},                                    // wiped from its top
        {1150, {{{0, 220, 300, 85}, 170, 195, 85}}},                                  // strip 3 rises 0.9
        {1300, {{{0, 220, 300, 170}, 170, 150, 170}}},
        {2950, {{{0, 590, 300, 60}, 170, 210, 60}}},  // the last one never closes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        StepTo(c.frame);
        const std::vector<Drawn> got = StaffQuads();
        // Has to stop the test on a mismatch, as the loop below indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.strips.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].src.y, c.strips[i].src.y, 1e-3);
            EXPECT_NEAR(got[i].src.w, 300, 1e-3);
            EXPECT_NEAR(got[i].src.h, c.strips[i].src.h, 1e-3);
            EXPECT_NEAR(got[i].x, 170, 1e-3);
            EXPECT_NEAR(got[i].y, c.strips[i].y, 1e-3);
        }
    }
}

TEST_F(EndingTest, TitleStripIsRevealedThenErasedBehindSparkles) {
    EnterEnding();
    StepTo(49);
    int live = 0;
    for (int i = 0; i < EFFECT_SLOTS; ++i) live += EffectTable.free[i] == 0;
    EXPECT_EQ(live, 0);
    StepTo(50);
    // The count carries on from the 0 checked above, so it needs no reset; a slot is in use when
    // its free entry is 0.
    for (int i = 0; i < EFFECT_SLOTS; ++i) live += EffectTable.free[i] == 0;
    EXPECT_EQ(live, 3);
    EXPECT_EQ(EffectTable.kind[LastEffectSlot], 19);
    EXPECT_FLOAT_EQ(EffectTable.x[LastEffectSlot], 254);
    // Only the band is fixed: the sparkle may lie anywhere in the 64 pixels from 208, while its x
    // is the strip's left edge, 254.
    EXPECT_GE(EffectTable.y[LastEffectSlot], 208);
    EXPECT_LT(EffectTable.y[LastEffectSlot], 272);

    StepTo(75);
    std::vector<Drawn> got = StaffQuads();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].src.x, 84, 1e-3);
    EXPECT_NEAR(got[0].src.w, 65, 1e-3);
    EXPECT_NEAR(got[0].x, 254, 1e-3);
    EXPECT_NEAR(got[0].y, 220, 1e-3);

    // The erasing edge has moved 65 pixels: source 84 + 65 = 149, screen 254 + 65 = 319. The right
    // half is left, and the newest sparkle sits on that edge.
    StepTo(225);
    got = StaffQuads();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0].src.x, 149, 1e-3);
    EXPECT_NEAR(got[0].src.w, 65, 1e-3);
    EXPECT_NEAR(got[0].x, 319, 1e-3);
    EXPECT_FLOAT_EQ(EffectTable.x[LastEffectSlot], 319);
}

TEST_F(EndingTest, ReturnsToTheTitleAtFrame3000) {
    EnterEnding();
    StepTo(2999);
    EXPECT_EQ(GameMode, 11);
    headless::Step();
    EXPECT_EQ(GameMode, 0);
    EXPECT_EQ(StageNumber, 0);
    EXPECT_EQ(FrameCounter, 300);
    EXPECT_NE(TitleTexture, 0u);
    EXPECT_EQ(TextureTable[36], 0u);  // the staff picture went with the stage
}

TEST_F(EndingTest, EscapeHeldWhenTheEndingBeginsSkipsAtOnce) {
    // The key goes down before the ending starts, so its first step already jumps to 3873 instead
    // of counting to -63.
    Engine_SetKey(VK_ESCAPE, true);
    EnterEnding();
    headless::Step();
    EXPECT_EQ(FrameCounter, 3873);
    StepTo(3999);
    EXPECT_EQ(GameMode, 11);
    headless::Step();
    EXPECT_EQ(GameMode, 0);
    EXPECT_EQ(FrameCounter, 300);
}

TEST_F(EndingTest, EachNewEscapePressRestartsTheFinalFade) {
    EnterEnding();
    StepTo(500);
    Engine_SetKey(VK_ESCAPE, true);
    headless::Step();
    EXPECT_EQ(FrameCounter, 3873);
    // 3873 + 40 = 3913: a held key that restarted the fade on each frame would leave the counter
    // at 3873.
    Steps(40);  // held: no restart
    EXPECT_EQ(FrameCounter, 3913);
    const std::vector<hgeQuad>& quads = headless::FrameQuads();
    const auto backdrop =
        std::find_if(quads.begin(), quads.end(), [](const hgeQuad& q) { return q.tex == TextureTable[34]; });
    ASSERT_NE(backdrop, quads.end());
    // Opacity is twice the frames left before 4000: 254 at 3873, and 87 * 2 = 174 here.
    EXPECT_EQ(backdrop->v[0].col >> 24, (4000u - 3913u) * 2u);  // fading
    Engine_SetKey(VK_ESCAPE, false);
    Steps(30);
    ASSERT_EQ(FrameCounter, 3943);
    Engine_SetKey(VK_ESCAPE, true);
    headless::Step();
    EXPECT_EQ(FrameCounter, 3873);
    Engine_SetKey(VK_ESCAPE, false);
    StepTo(3999);
    headless::Step();
    EXPECT_EQ(GameMode, 0);
}

TEST_F(EndingTest, BombKeyDoesNotSkip) {
    EnterEnding();
    StepTo(100);
    Engine_SetKey(KeyBindings[6], true);
    Steps(5);
    // The Bomb key cancels in the title menus, but here the counter just runs on from 100 to 105
    // with no jump to 3873.
    EXPECT_EQ(FrameCounter, 105);
}

}  // namespace
}  // namespace kltest
