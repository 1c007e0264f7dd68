// Stages 5, 6 and 7 through the whole program, headless: arrival frames, the
// backdrop schedules, the stage-7 dialogue and backdrop swap. A test may jump
// the clock (the scripts keep no state between frames): RunFrame(n) runs
// exactly frame n.
#include <vector>

#include "core/slot_table.h"
#include "core/stage_state.h"
#include "enemies/enemy.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/player.h"
#include "shell/lifecycle.h"
#include "support/frontend_fixture.h"

namespace kltest {
namespace {

// Starts the game over small made-up pictures and silent music, then drives its clock. EnterStage
// comes first in a test; after it StepTo runs each frame on the way, for effects that build up,
// while RunFrame jumps straight to a single frame. The helpers are static because they work on the
// game's globals.
class LateStageTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        for (const char* name : {"stage2ba.jpg", "stage7boss.png", "truebossback.jpg", "talklist.png", "stage5boss.png",
                                 "stage6boss.png", "finalboss.png"})
            dir_.Write(std::string("Graphics/") + name, Ppm(SHEET, SHEET));
        // Drawn 200 wide, this picture's right edge has texture coordinate 200/200 = 1, while the
        // same width of a SHEET-wide picture gives 200/SHEET.
        dir_.Write("Graphics/stage7ba.jpg", Ppm(200, 300));  // told apart by its width
        for (const char* name :
             {"staff.mp3", "ZRV.ogg", "music5.mp3", "music5boss.mp3", "music6.mp3", "music6boss.mp3"})
            dir_.Write(std::string("Music/") + name, SilentWav(8000));
        StartGame();
    }
    // As the stage-clear sequence moves on to a stage.
    static void EnterStage(int stage) {
        // The order matters: StageEnd still sees the number of the stage being left, and
        // StageStart sees the new one.
        StageEnd();
        StageNumber = stage;
        StageStart();
    }
    static void Step() {
        InvulnTimer = 100;  // the ship must not die while a test runs the clock
        headless::Step();
    }
    // The step itself advances the clock, so it is set one short: RunFrame(5500) starts from 5499.
    // The check also catches a script that moves the clock. A failed ASSERT here leaves only this
    // helper, and the test goes on.
    static void RunFrame(int f) {
        FrameCounter = f - 1;
        Step();
        ASSERT_EQ(FrameCounter, f);
    }
    // Cannot go back: if the clock is already past f no frame runs and the check fails, so tables
    // of cases must list their frames in rising order.
    static void StepTo(int f) {
        while (FrameCounter < f) Step();
        ASSERT_EQ(FrameCounter, f);
    }
    static int Count(int type) {
        int n = 0;
        for (int i = 0; i < ENEMY_SPAWN_SLOTS; ++i) n += EnemyTable.free[i] == 0 && EnemyTable.type[i] == type;
        return n;
    }
    // Slots are listed from the lowest index up. Callers assert the size before they read element
    // 0.
    static std::vector<int> Slots(int type) {
        std::vector<int> out;
        for (int i = 0; i < ENEMY_SPAWN_SLOTS; ++i)
            if (EnemyTable.free[i] == 0 && EnemyTable.type[i] == type) out.push_back(i);
        return out;
    }
    // The boss left (what its behaviour does when it is destroyed).
    static void BossGone() {
        // Both halves are needed: the slot holds the enemy itself, and BossActive is the separate
        // flag the tests read to see a new arrival.
        FreeSlot(EnemyTable, BossSlot);
        BossActive = 0;
    }
    // Keeps the drawing order, which the backdrop tests index by. The test for 0 keeps a picture
    // that failed to load from matching untextured quads.
    static std::vector<hgeQuad> QuadsOf(HTEXTURE tex) {
        std::vector<hgeQuad> out;
        for (const hgeQuad& q : headless::FrameQuads())
            if (q.tex == tex && tex != 0) out.push_back(q);
        return out;
    }
    // The log also holds earlier sounds, so tests compare the counts from before and after a
    // frame.
    static int Plays() {
        int n = 0;
        for (const headless::AudioEvent& e : headless::AudioLog()) n += e.op == headless::AudioEvent::Play;
        return n;
    }
};

// ---- stage 7 -------------------------------------------------------------------

struct LineCase {
    int frame;
    float textY;   // source y drawn this frame
    float drawnY;  // centre of the line on screen
};

TEST_F(LateStageTest, Stage7DialogueSlidesOnceThenJumpsLineByLine) {
    EnterStage(7);
    const HTEXTURE talk = TextureTable[39];
    StepTo(400);
    EXPECT_TRUE(QuadsOf(talk).empty());  // the first line is set after this frame's drawing
    EXPECT_FLOAT_EQ(BossWork[2], 3);
    EXPECT_FLOAT_EQ(BossWork[3], 140);
    const LineCase cases[] = {
        {401, 140.5f, 280}, {423, 151.5f, 280}, {424, 152, 280},  {425, 152, 280},  {579, 152, 280},
        {580, 152, 280},    {581, 200, 280},    {599, 200, 280},  {600, 200, 440},  {701, 248, 440},
        {901, 296, 440},    {1101, 344, 440},   {1301, 392, 440}, {1500, 392, 440},
    };
    for (const LineCase& c : cases) {
        // StepTo runs all the frames between the cases, because the slide adds up in BossWork[3]
        // and a jumped clock would lose it.
        SCOPED_TRACE(c.frame);
        StepTo(c.frame);
        const std::vector<hgeQuad> quads = QuadsOf(talk);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_FLOAT_EQ(SourceOf(quads[0]).y, c.textY);
        // Vertices 0 and 2 are opposite corners, so their mean is the centre of the quad.
        EXPECT_NEAR((quads[0].v[0].y + quads[0].v[2].y) / 2, c.drawnY, 1e-3);
        EXPECT_NEAR((quads[0].v[0].x + quads[0].v[2].x) / 2, 320, 1e-3);
        EXPECT_NEAR(quads[0].v[2].x - quads[0].v[0].x, 270, 1e-3);  // 300 at scale 0.9
    }
    // Each later line lands exactly on L * 48 + 8: nothing left to slide.
    EXPECT_FLOAT_EQ(BossWork[3], BossWork[2] * 48 + 8);
    StepTo(1501);
    EXPECT_TRUE(QuadsOf(talk).empty());  // the boss closed the gate
}

// The fade moves alpha by 5 a frame: 10 frames after 600 it is 50, and after 51 frames it is full
// at 255. The way out begins at 1500, giving 255 - 40 * 5 = 55 on frame 1540 and 0 on 1551. A
// portrait at alpha 0 is still drawn on frames 600 and 1551, which differs from not being drawn at
// all.
TEST_F(LateStageTest, Stage7PortraitFadesInAndOut) {
    EnterStage(7);
    const HTEXTURE portrait = TextureTable[38];
    struct Case {
        int frame;
        int alpha;  // -1: not drawn
    };
    const Case cases[] = {{599, -1},   {600, 0},    {610, 50},  {651, 255}, {652, 255},
                          {1499, 255}, {1500, 255}, {1540, 55}, {1551, 0},  {1552, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        StepTo(c.frame);
        const std::vector<hgeQuad> quads = QuadsOf(portrait);
        if (c.alpha < 0) {
            EXPECT_TRUE(quads.empty());
            continue;
        }
        ASSERT_EQ(quads.size(), 1u);
        // The colour is packed with alpha in its top byte.
        EXPECT_EQ(static_cast<int>(quads[0].v[0].col >> 24), c.alpha);
        EXPECT_NEAR(quads[0].v[0].x, 320 - 220 * 0.85f, 1e-3);
        EXPECT_NEAR(quads[0].v[0].y, 10, 1e-3);
    }
}

TEST_F(LateStageTest, Stage7Frame900DrawsTheOldPictureThenSwapsIt) {
    EnterStage(7);
    StepTo(899);
    // The handle is kept from before the swap, so frame 900 can be checked against the old picture
    // even after the table entry has changed.
    const HTEXTURE sheet = TextureTable[34];
    EXPECT_EQ(QuadsOf(sheet).size(), 1u);
    StepTo(900);
    std::vector<hgeQuad> quads = QuadsOf(sheet);
    ASSERT_EQ(quads.size(), 3u);  // the scrolling view and the two tiles, all from the old picture
    for (const hgeQuad& q : quads) EXPECT_NE(q.v[1].tx, 1.0f);
    EXPECT_NEAR(quads[1].v[1].tx, 200.0f / SHEET, 1e-6);
    StepTo(901);
    // Read from the table again, since the entry now refers to the new picture.
    quads = QuadsOf(TextureTable[34]);
    ASSERT_EQ(quads.size(), 2u);
    for (const hgeQuad& q : quads) EXPECT_FLOAT_EQ(q.v[1].tx, 1.0f);  // 200 of 200: the new picture
    EXPECT_NEAR(quads[0].v[0].x, 180, 1e-3);
    EXPECT_NEAR(quads[0].v[0].y, 12, 1e-3);
    EXPECT_NEAR(quads[1].v[0].y, 236, 1e-3);
}

TEST_F(LateStageTest, Stage7MusicFreezeAndTrueBoss) {
    EnterStage(7);
    EXPECT_EQ(FreezeFlag, 1);
    StepTo(-62);
    EXPECT_EQ(headless::ChannelVolume(BgmChannel), BgmVolume);  // the opening music
    StepTo(450);
    EXPECT_EQ(headless::ChannelVolume(BgmChannel), 50 * BgmVolume / 100);
    StepTo(599);
    // Counted on the frame before, so the difference belongs to frame 600 alone.
    const int plays = Plays();
    StepTo(600);
    EXPECT_EQ(Plays(), plays + 1);
    EXPECT_EQ(headless::ChannelVolume(BgmChannel), BgmVolume);
    StepTo(1499);
    EXPECT_EQ(FreezeFlag, 1);
    EXPECT_EQ(BossActive, 0);
    // Values other than 0 are put in first; otherwise the checks for 0 after frame 1500 would
    // prove nothing.
    BossWork[0] = BossWork[1] = 5;
    StepTo(1500);
    EXPECT_EQ(FreezeFlag, 0);
    EXPECT_EQ(BossActive, 1);
    EXPECT_FLOAT_EQ(BossWork[0], 0);
    EXPECT_FLOAT_EQ(BossWork[1], 0);
    EXPECT_FLOAT_EQ(BossWork[2], 9);
    EXPECT_FLOAT_EQ(BossWork[3], 440);
    ASSERT_EQ(EnemyTable.free[BossSlot], 0);
    EXPECT_EQ(EnemyTable.type[BossSlot], 89);
    EXPECT_FLOAT_EQ(EnemyTable.maxHp[BossSlot], ShipType == 2 ? 5000 * 1.3f : 5000);
}

// ---- stage 5 -------------------------------------------------------------------

TEST_F(LateStageTest, Stage5MidBossesAndBossArriveOnTheirFrames) {
    EnterStage(5);
    StepTo(-62);
    EXPECT_EQ(HyperGauge, 1000);
    RunFrame(5499);
    EXPECT_EQ(BossActive, 0);
    // Filled with 7 so that the clearing on the arrival frame can be seen.
    for (float& w : BossWork) w = 7;
    RunFrame(5500);
    EXPECT_EQ(BossActive, 1);
    EXPECT_EQ(EnemyTable.type[BossSlot], 60);
    EXPECT_FLOAT_EQ(EnemyTable.maxHp[BossSlot], 1200);
    for (float w : BossWork) EXPECT_FLOAT_EQ(w, 0);
    RunFrame(5750);  // gated: lost while the mid-boss lives
    EXPECT_EQ(Count(59), 0);
    // With the flag down again, BossActive = 1 on frame 9600 can only come from a new arrival.
    BossGone();

    RunFrame(9600);
    EXPECT_EQ(BossActive, 1);
    EXPECT_EQ(EnemyTable.type[BossSlot], 64);
    EXPECT_FLOAT_EQ(EnemyTable.maxHp[BossSlot], 2000);
    BossGone();

    const int plays = Plays();
    RunFrame(14300);  // warning, and the boss music already
    EXPECT_EQ(Plays(), plays + 2);
    int tiles = 0;
    for (int i = 0; i < EFFECT_SLOTS; ++i) tiles += EffectTable.free[i] == 0 && EffectTable.kind[i] == 9;
    EXPECT_EQ(tiles, 280);
    // The boss comes 250 frames after the warning; the frame before must still be empty.
    RunFrame(14549);
    EXPECT_EQ(BossActive, 0);
    RunFrame(14550);
    EXPECT_EQ(BossActive, 1);
    EXPECT_EQ(EnemyTable.type[BossSlot], 67);
    EXPECT_FLOAT_EQ(EnemyTable.x[BossSlot], 320);
    EXPECT_FLOAT_EQ(EnemyTable.y[BossSlot], -32);
    EXPECT_FLOAT_EQ(EnemyTable.maxHp[BossSlot], 5000);
}

TEST_F(LateStageTest, Stage5LateDartsFollowTheLevel) {
    struct Case {
        int difficulty, frame, darts;
    };
    const Case cases[] = {{1, 12400, 0}, {1, 12405, 1}, {1, 12408, 0}, {2, 12400, 1}, {2, 12408, 1}, {2, 12405, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        EnterStage(5);
        // Each case enters the stage again, so enemies of the previous case must go before the
        // darts are counted.
        ClearEnemyTable();
        Difficulty = c.difficulty;
        RunFrame(c.frame);
        EXPECT_EQ(Count(49), c.darts);
    }
}

TEST_F(LateStageTest, Stage5ScrollFollowsTheFirstMidBoss) {
    EnterStage(5);
    RunFrame(5500);
    ASSERT_EQ(EnemyTable.type[BossSlot], 60);
    // One step takes the scroll to 1929.2, which is past 1929, so it drops by 232 to 1697.2.
    BackdropScroll = 1928.5f;
    RunFrame(5600);  // +0.7, then back by 232 once at 1929
    EXPECT_NEAR(BackdropScroll, 1697.2f, 1e-3);
    BackdropScroll = 100;
    RunFrame(8300);  // no drift while it lives
    EXPECT_NEAR(BackdropScroll, 100.7f, 1e-3);
    BossGone();
    // The same frame runs again with only the mid-boss gone. The scroll carries on from 100.7 and
    // ends at 100.65, a step of -0.05, while the sideways offset starts from 0 and shows one
    // frame's drift.
    BackdropOffsetX = 0;
    RunFrame(8300);
    EXPECT_NEAR(BackdropScroll, 100.65f, 1e-3);
    EXPECT_NEAR(BackdropOffsetX, 0.56f, 1e-6);
}

TEST_F(LateStageTest, Stage5BackdropJoinsItsPictures) {
    EnterStage(5);
    RunFrame(10);
    BackdropScroll = 2300;
    BackdropOffsetX = 0;
    RunFrame(20);  // drawn before this frame's scroll
    // Backdrop pieces are picked out by their depth, about 0.9, and checked in drawing order: the
    // lower one centred at 240 + 159.9 = 399.9, then the upper one at 240 - 319.8 = -79.8. The
    // bracket in centreY comes to 0, because 185 is half of 370.
    int pieces = 0;
    for (const hgeQuad& q : headless::FrameQuads())
        if (q.v[0].z > 0.899f && q.v[0].z < 0.901f) {
            const float centreY = (q.v[0].y + q.v[2].y) / 2 + (185 - 370 / 2.0f) * 1.3f;
            const float expected = pieces == 0 ? 240 + 1.3f * 123 : 240 - 1.3f * 246;
            EXPECT_NEAR(centreY, expected, 1e-2);
            ++pieces;
        }
    EXPECT_EQ(pieces, 2);
    BackdropScroll = 6102;
    RunFrame(13000);
    EXPECT_NEAR(BackdropScroll, 6102 - 448 + 4, 1e-3);  // looped after drawing, then +4
}

TEST_F(LateStageTest, Stage5MusicLoopKeepsGoingThroughTheMidBossesOnly) {
    // Replaces the short file from SetUp, and has to be in place before EnterStage for the stage
    // to load it.
    dir_.Write("Music/music5.mp3", SilentWav(8000 * 216));  // long enough to reach the loop
    struct Case {
        int bossType;
        bool jumps;
    };
    for (const Case& c : {Case{60, true}, Case{64, true}, Case{66, true}, Case{67, false}, Case{89, false}}) {
        SCOPED_TRACE(c.bossType);
        EnterStage(5);
        RunFrame(2);
        ASSERT_NE(BgmChannel, 0u);
        // Only the type in the boss slot is set, with no real boss spawned. Types 60 and 64 are
        // the mid-bosses of this stage and let the music loop; 67 is its boss and does not.
        EnemyTable.type[BossSlot] = c.bossType;
        BossActive = 1;  // a fight on screen does not stop the jump; only the slot's type does
        EngineInterface->Channel_SetPos(BgmChannel, 212);
        // Cleared after the test's own Channel_SetPos, which would otherwise be taken for the
        // game's jump back to 121.7.
        headless::ClearAudioLog();
        RunFrame(3);
        bool jumped = false;
        for (const headless::AudioEvent& e : headless::AudioLog())
            if (e.op == headless::AudioEvent::SetPos) {
                jumped = true;
                EXPECT_FLOAT_EQ(e.position, 121.7f);
            }
        EXPECT_EQ(jumped, c.jumps);
        BossActive = 0;
    }
}

// ---- stage 6 -------------------------------------------------------------------

TEST_F(LateStageTest, Stage6MidBossesAndBossArriveOnTheirFrames) {
    EnterStage(6);
    RunFrame(4000);
    EXPECT_EQ(BossActive, 1);
    EXPECT_EQ(EnemyTable.type[BossSlot], 77);
    EXPECT_FLOAT_EQ(EnemyTable.y[BossSlot], 240);
    BossGone();
    RunFrame(11300);
    EXPECT_EQ(EnemyTable.type[BossSlot], 82);
    EXPECT_EQ(EnemyTable.alpha[BossSlot], 255);
    BossGone();
    const int plays = Plays();
    RunFrame(14700);
    EXPECT_EQ(BossActive, 1);
    EXPECT_EQ(EnemyTable.type[BossSlot], 84);
    EXPECT_FLOAT_EQ(EnemyTable.maxHp[BossSlot], 4500);
    // Table entries are refilled from stage to stage: in stage 7 entry 39 holds the dialogue
    // lines. A handle therefore has to be read after EnterStage.
    EXPECT_EQ(EnemyTable.sprite[BossSlot]->GetTexture(), TextureTable[39]);
    EXPECT_EQ(Plays(), plays + 1);  // the boss music
}

TEST_F(LateStageTest, Stage6LancersEnterLowerAtTheHigherLevel) {
    for (int level : {1, 2}) {
        EnterStage(6);
        // The lancer of the first level would otherwise still be there in the second round and
        // make the count 2.
        ClearEnemyTable();
        Difficulty = level;
        RunFrame(6800);
        ASSERT_EQ(Slots(79).size(), 1u);
        EXPECT_FLOAT_EQ(EnemyTable.y[Slots(79)[0]], level == 1 ? 200 : 320);
        EXPECT_FLOAT_EQ(EnemyTable.x[Slots(79)[0]], 120);
    }
}

TEST_F(LateStageTest, Stage6HoppersTakeTurnsEvenDuringAFight) {
    EnterStage(6);
    ClearEnemyTable();
    // Held at 1 before each frame, so the spawns are shown not to depend on the fight being over.
    BossActive = 1;
    std::vector<int> frames;
    for (int f = 55; f <= 405; ++f) {
        const int before = Count(70);
        RunFrame(f);
        BossActive = 1;
        if (Count(70) > before) {
            frames.push_back(f);
            // Multiples of 50 come in at 440 and the frames halfway between at 200: 75 at 200, 100
            // at 440, 125 at 200.
            EXPECT_FLOAT_EQ(EnemyTable.x[LastSpawnedSlot], f % 50 == 0 ? 440 : 200);
        }
    }
    std::vector<int> expected;
    // Fourteen frames, 75 to 400. The run starts at 55, so a hopper that came too early would also
    // break the comparison.
    for (int f = 75; f <= 400; f += 25) expected.push_back(f);
    EXPECT_EQ(frames, expected);
}

TEST_F(LateStageTest, Stage6WestRaiderComesOneFrameAfterTheWalkers) {
    EnterStage(6);
    ClearEnemyTable();
    // The raider's frame is tested from both sides: none on 6500, when the six walkers come, and
    // exactly one on 6501.
    RunFrame(6500);
    EXPECT_EQ(Count(66), 0);
    EXPECT_EQ(Count(75), 6);
    RunFrame(6501);
    ASSERT_EQ(Slots(66).size(), 1u);
    EXPECT_FLOAT_EQ(EnemyTable.x[Slots(66)[0]], 120);
    EXPECT_EQ(EnemyTable.alpha[Slots(66)[0]], 254);
}

}  // namespace
}  // namespace kltest
