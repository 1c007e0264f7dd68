// The bosses of stages 4 to 7: their form changes, loops, endings, the
// stage-5 third form, the stage-6 music change and the true boss's fall.
#include <cstdint>
#include <string>
#include <vector>

#include "boss_fixture.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/boss.h"
#include "enemies/enemy_types.h"
#include "support/temp_dir.h"

namespace kltest {
namespace {

// Drives one boss at a time through the shared tables and globals and checks the result frame by
// frame. The tests spawn a form just short of an age that matters, or with its health at a limit,
// call Frame, then read EnemyTable and globals such as BossActive and FrameCounter. A fall takes
// two steps: the trigger frame sets a negative age, and as that age counts up a later frame frees
// the slot or turns it into the next form. This state outlives a row, so the table-driven tests
// clear it before each one.
class LateBossTest : public BossTest {};

// ---- form changes, loops and time limits

struct TriggerRow {
    int type;
    float hp;  // health on the tested frame
    int age;   // age before the frame
    int typeAfter;
    float hpAfter;
    // Negative while a fall or form change plays out; it then counts up by one a frame, so the
    // size of the number sets how long the sequence can last.
    int ageAfter;
};

// Each row plays a single frame, so a loop row starts one short of the age that wraps: {67, 100,
// 2719} reaches 2720 and must read 499 in that same frame. Types 43, 89 and 90 have rows on both
// sides of their health limit, such as 3301 and 3300, to pin the comparison as "at or below".
TEST_F(LateBossTest, TriggerAndLoopRowsOfTheLateForms) {
    const TriggerRow rows[] = {
        // 43: hp <= 1500 keeps 1500 and starts the sequence
        {43, 1501, 400, 43, 1501, 401},
        {43, 1500, 400, 43, 1500, -200},
        {43, 900, 400, 43, 1500, -200},
        // 44 loops 410 -> 50, falls at hp <= 0
        {44, 100, 409, 44, 100, 50},
        {44, 0, 300, 44, 0, -200},
        // 45 loops 1800 -> 360; 47 1500 -> 100; 48 320 -> 99
        {45, 100, 1799, 45, 100, 360},
        {45, 0, 400, 45, 0, -200},
        {47, 100, 1499, 47, 100, 100},
        {47, 0, 400, 47, 0, -200},
        {48, 100, 319, 48, 100, 99},
        {48, 0, 200, 48, 0, -200},
        // stage 5
        {60, 0, 300, 60, 0, -200},
        {64, 0, 300, 64, 0, -200},
        {67, 100, 2719, 67, 100, 499},
        {67, 0, 600, 67, 0, -200},
        {68, 100, 2639, 68, 100, 0},
        {68, 0, 600, 68, 1, -200},  // hp := 1 (maxHp 1000) for the third form
        {69, 0, 600, 69, 0, -200},
        // stage 6
        {77, 0, 300, 77, 0, -200},
        {82, 100, 1299, 82, 100, 100},
        {82, 0, 300, 82, 0, -200},
        {84, 100, 2749, 84, 100, 499},
        {84, 0, 600, 84, 0, -200},
        {87, 100, 1399, 87, 100, 400},
        {87, 0, 600, 87, 0, -200},
        {88, 100, 1499, 88, 100, 300},
        {88, 0, 600, 88, 0, -200},
        // stage 7: the first two changes are immediate
        {89, 3301, 300, 89, 3301, 301},
        {89, 3300, 300, 90, 3300, 0},
        {90, 2000, 1499, 90, 2000, 100},
        {90, 1501, 300, 90, 1501, 301},
        {90, 1500, 300, 92, 1500, 0},
        {92, 0, 300, 92, 0, -300},
    };
    for (const TriggerRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << " hp " << r.hp << " age " << r.age);
        ResetStateGroup(EnemyState);
        ResetStateGroup(BulletState);
        FrameCounter = 5000;
        const int s = Spawn(r.type, 3000, r.age);
        EnemyTable.hp[s] = r.hp;
        Frame(s);
        EXPECT_EQ(EnemyTable.type[s], r.typeAfter);
        EXPECT_EQ(EnemyTable.hp[s], r.hpAfter);
        EXPECT_EQ(EnemyTable.age[s], r.ageAfter);
        // The sequence must not be cut short by further hits, so a negative age has to come with
        // the intangible flag.
        if (r.ageAfter < 0) {
            EXPECT_EQ(EnemyTable.intangible[s], 1);
        }
        if (r.type == 68 && r.ageAfter < 0) {
            EXPECT_EQ(EnemyTable.maxHp[s], 1000);
        }
    }
}

// ---- endings

struct EndingRow {
    int type;
    // Only the type 68 rows vary this: 3 ends the stage, while 4 and 5 lead on to type 69.
    float clearBonus;
    // Counted from the frame after the trigger, with the ending on the last one. From -200, a
    // value of 100 puts the ending at age -100 and 180 puts it at -20; type 92 starts at -300, so
    // its 250 ends at -50.
    int framesAfterTrigger;
    bool freed;
    int typeAfter;  // when not freed
    int ageAfter;
    uint8_t bossActive;
    uint8_t stageClear;
    int frameCounter;  // -1: the clock just runs on
};

TEST_F(LateBossTest, EndingRowsHandTheFightBack) {
    const int start = 10250;
    // The type 60 row works its resume time out from this scroll value, so changing it means
    // changing the 5831 in that row too.
    BackdropScroll = 1929;
    const EndingRow rows[] = {
        {43, 0, 100, false, 44, 0, 1, 0, -1},
        {44, 0, 100, true, 0, 0, 0, 0, 7610},
        {45, 0, 100, false, 47, 0, 1, 0, -1},
        {47, 0, 100, false, 48, 0, 1, 0, -1},
        {48, 0, 180, true, 0, 0, 0, 1, 99900},
        // trunc((1929 - 1697) / 0.7) + 5500 = 331 + 5500
        {60, 0, 120, true, 0, 0, 0, 0, 5831},
        // the ending frame is 10371: (10371 - 9600) mod 300 + 9900
        {64, 0, 120, true, 0, 0, 0, 0, 10071},
        {67, 0, 100, false, 68, 0, 1, 0, -1},
        // the third form only for a run with four clear rewards or more
        {68, 3, 180, true, 0, 0, 0, 1, 99850},
        {68, 4, 180, false, 69, 0, 1, 0, -1},
        {68, 5, 180, false, 69, 0, 1, 0, -1},
        {69, 0, 180, true, 0, 0, 0, 1, 99850},
        {77, 0, 120, true, 0, 0, 0, 0, -1},
        {82, 0, 160, true, 0, 0, 0, 0, -1},
        {84, 0, 100, false, 87, 150, 1, 0, -1},
        {88, 0, 150, true, 0, 0, 0, 1, 99850},
        {92, 0, 250, true, 0, 0, 0, 1, 99850},
    };
    for (const EndingRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "type " << r.type << " clear rewards " << r.clearBonus);
        ResetStateGroup(EnemyState);
        ResetStateGroup(BulletState);
        ClearItemTable();
        BossActive = 1;
        StageClearFlag = 0;
        ClearBonusCount = r.clearBonus;
        FrameCounter = start;
        const int s = Spawn(r.type, 3000, 400);
        EnemyTable.hp[s] = 0;
        Frame(s);  // the trigger
        ASSERT_LT(EnemyTable.age[s], 0);
        // Stops one frame short of the ending. Checking slot, type and both flags on every frame
        // here proves that the ending comes exactly on its frame and that no flag changes early.
        for (int f = 1; f < r.framesAfterTrigger; ++f) {
            Frame(s);
            ASSERT_EQ(EnemyTable.free[s], 0) << "frame " << f;
            ASSERT_EQ(EnemyTable.type[s], r.type) << "frame " << f;
            ASSERT_EQ(BossActive, 1) << "frame " << f;
            ASSERT_EQ(StageClearFlag, 0) << "frame " << f;
        }
        Frame(s);  // the ending
        EXPECT_EQ(EnemyTable.free[s], r.freed ? 1 : 0);
        if (!r.freed) {
            EXPECT_EQ(EnemyTable.type[s], r.typeAfter);
            EXPECT_EQ(EnemyTable.age[s], r.ageAfter);
            EXPECT_GT(EnemyTable.hp[s], 0);  // the new form starts alive
        }
        EXPECT_EQ(BossActive, r.bossActive);
        EXPECT_EQ(StageClearFlag, r.stageClear);
        // The trigger frame adds the extra one: type 77 ends after 120 more frames at 10250 + 120
        // + 1 = 10371. Rows with a time of their own expect the clock to be overwritten on the
        // ending frame.
        EXPECT_EQ(FrameCounter, r.frameCounter >= 0 ? r.frameCounter : start + r.framesAfterTrigger + 1);
    }
}

TEST_F(LateBossTest, TheSecondFleetFormLeavesItsPlaceToTheThird) {
    const int s = Spawn(47, 3000, 400);
    EnemyTable.x[s] = 287;
    EnemyTable.hp[s] = 0;
    // Pass 0 is the trigger and the next 100 carry the age from -200 to -100, where type 48 takes
    // over.
    for (int f = 0; f <= 100; ++f) Frame(s);
    ASSERT_EQ(EnemyTable.type[s], 48);
    // The old form's x is handed on through BossWork[0], so the value has to survive the change of
    // type.
    EXPECT_EQ(BossWork[0], 287);
}

TEST_F(LateBossTest, TheBareFighterMendsFromOneWhileUntouchable) {
    ClearBonusCount = 4;
    const int s = Spawn(68, 3000, 600);
    EnemyTable.hp[s] = 0;
    for (int f = 0; f <= 180; ++f) Frame(s);
    ASSERT_EQ(EnemyTable.type[s], 69);
    EXPECT_EQ(EnemyTable.hp[s], 1);
    EXPECT_EQ(EnemyTable.maxHp[s], 1000);
    // Health has to climb from 1 to the full 1000 within these 100 frames, and stop there rather
    // than run past maxHp.
    for (int f = 0; f < 100; ++f) Frame(s);
    EXPECT_EQ(EnemyTable.age[s], 100);
    EXPECT_EQ(EnemyTable.hp[s], 1000);
    EXPECT_EQ(EnemyTable.intangible[s], 1);
    // Age 101 is the first frame on which the new form can be hit, one frame after the check that
    // its health is full.
    Frame(s);
    EXPECT_EQ(EnemyTable.intangible[s], 0);
}

// ---- mid-bosses that outlast their cycle

TEST_F(LateBossTest, ResumingMidBossesLeaveAtTheEndOfTheirCycle) {
    struct Row {
        int type, lastAge, frame, resume;
    } rows[] = {
        {60, 1500, 6000, 5831},    // BackdropScroll 1929
        {64, 1600, 10000, 10000},  // (10000 - 9600) mod 300 + 9900
    };
    BackdropScroll = 1929;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        ResetStateGroup(EnemyState);
        BossActive = 1;
        FrameCounter = r.frame - 1;
        // One short of the last age, with the clock also set one short, so the next frame meets
        // both values of the row at once.
        const int s = Spawn(r.type, 3000, r.lastAge - 1);
        Frame(s);
        // Age 2000 lies beyond the normal cycle and marks the boss as leaving: the fight is
        // already over, yet the slot stays in use while it flies off.
        EXPECT_EQ(EnemyTable.age[s], 2000);
        EXPECT_EQ(BossActive, 0);
        EXPECT_EQ(FrameCounter, r.resume);
        EXPECT_EQ(EnemyTable.heading[s], 220);
        EXPECT_EQ(EnemyTable.speed[s], 3);
        // Shot down afterwards it is an ordinary kill: the clock is left alone.
        EnemyTable.hp[s] = 0;
        const int before = FrameCounter;
        // The fall still takes its full length, one trigger frame and 120 more. An earlier end
        // would stop the loop and fail the clock check below, which also shows that the clock is
        // not set a second time.
        for (int f = 0; f < 121 && !EnemyTable.free[s]; ++f) Frame(s);
        EXPECT_EQ(EnemyTable.free[s], 1);
        EXPECT_EQ(FrameCounter, before + 121);
        EXPECT_EQ(BossActive, 0);
    }
}

TEST_F(LateBossTest, TheBastionLeavesAfterItsSecondRound) {
    const int s = Spawn(82, 3000, 1299);
    Frame(s);
    EXPECT_EQ(EnemyTable.age[s], 100);
    EXPECT_EQ(BossActive, 1);
    // Only the age is wound back, so the boss must remember the finished round somewhere else; the
    // same age that led to 100 before now leads to 2000.
    EnemyTable.age[s] = 1299;
    Frame(s);
    EXPECT_EQ(EnemyTable.age[s], 2000);
    EXPECT_EQ(BossActive, 0);
}

// ---- the stage-6 music change

// A 16-bit mono WAV; the decoder goes by content, whatever the file's name.
std::string SmallWav() {
    std::vector<uint8_t> b;
    auto put32 = [&b](uint32_t v) {
        // Lowest byte first, as WAV requires, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&b](uint16_t v) {
        for (int i = 0; i < 2; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // A tenth of a second at 44100 samples a second. The sizes in the header follow from it: 4410
    // * 2 = 8820 bytes of data, and 36 + 8820 = 8856 for the RIFF chunk.
    const uint32_t frames = 4410;
    for (char c : std::string("RIFF")) b.push_back(c);
    put32(36 + frames * 2);
    for (char c : std::string("WAVEfmt ")) b.push_back(c);
    put32(16);
    put16(1);
    put16(1);
    put32(44100);
    put32(88200);
    put16(2);
    put16(16);
    for (char c : std::string("data")) b.push_back(c);
    put32(frames * 2);
    // A rising ramp that peaks at 4409 * 7 = 30863, which still fits a signed 16-bit sample.
    for (uint32_t i = 0; i < frames; ++i) put16(static_cast<uint16_t>(i * 7));
    return std::string(b.begin(), b.end());
}

TEST_F(LateBossTest, StageSixMusicFadesAsTheSecondFormFallsAndTheFinalFormBringsItsOwn) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Music");
    dir.Write("Music/finalboss.mp3", SmallWav());
    dir.Write("Music/music6boss.mp3", SmallWav());
    // The music is opened by relative path, so the working directory must be the temporary one
    // before PlayMusic is called.
    ScopedChdir cwd(dir.path());
    // The volume is a global shared with other tests, so it is put back at the end.
    const int savedVolume = BgmVolume;
    BgmVolume = 80;
    StageNumber = 6;
    PlayMusic("Music/music6boss.mp3", MusicVolume());
    // Kept because BgmChannel moves on to the new music later, while the fade and the Free event
    // must be matched to this channel.
    const HCHANNEL stageMusic = BgmChannel;
    ASSERT_NE(stageMusic, 0u);

    FrameCounter = 15000;
    const int s = Spawn(87, 4500, 600);
    EnemyTable.x[s] = 300;
    EnemyTable.y[s] = 150;
    EnemyTable.hp[s] = 0;
    Frame(s);  // the trigger: age -200, the music still at full volume
    ASSERT_EQ(EnemyTable.age[s], -200);
    // Drops the events from starting the music, so that whatever is logged from here on comes from
    // the boss's frames.
    headless::ClearAudioLog();
    std::vector<int> volumes;
    // Ages -199 to -21, one short of the change at -20. The fade is over by -101, so the remaining
    // 80 frames must log nothing at all.
    for (int f = 0; f < 179; ++f) {
        // Looks only at the events this frame added; any operation other than a volume change on
        // the stage's own channel fails the test.
        const size_t before = headless::AudioLog().size();
        Frame(s);
        for (size_t i = before; i < headless::AudioLog().size(); ++i) {
            const headless::AudioEvent& e = headless::AudioLog()[i];
            ASSERT_EQ(e.op, headless::AudioEvent::SetVolume) << "age " << EnemyTable.age[s];
            ASSERT_EQ(e.channel, stageMusic);
            volumes.push_back(e.volume);
        }
    }
    // Ages -199 .. -101, one setting a frame: trunc((-100 - age) * 80 / 100).
    ASSERT_EQ(volumes.size(), 99u);
    EXPECT_EQ(volumes[0], 79);   // age -199
    EXPECT_EQ(volumes[49], 40);  // age -150
    EXPECT_EQ(volumes[98], 0);   // age -101: trunc(0.8)
    for (size_t i = 1; i < volumes.size(); ++i) EXPECT_LE(volumes[i], volumes[i - 1]);
    ASSERT_EQ(EnemyTable.age[s], -21);
    EXPECT_EQ(EnemyTable.type[BossSlot], 87);

    // Emptied again so that the three events of the change can be checked by position: the old
    // music freed, the new file loaded, then played.
    headless::ClearAudioLog();
    Frame(s);  // age -20: the final form and its music
    // Read again after the change, since the checks should follow whichever slot now holds the
    // boss, not the one the old form used.
    const int boss = BossSlot;
    EXPECT_EQ(EnemyTable.free[boss], 0);
    EXPECT_EQ(EnemyTable.type[boss], 88);
    EXPECT_EQ(EnemyTable.age[boss], 0);
    EXPECT_EQ(EnemyTable.hp[boss], 3000);
    EXPECT_EQ(EnemyTable.x[boss], 300);
    EXPECT_EQ(EnemyTable.y[boss], 150);
    EXPECT_FLOAT_EQ(EnemyTable.hScale[boss], 0.5f);
    EXPECT_EQ(EnemyTable.srcW[boss], 150);
    EXPECT_EQ(EnemyTable.srcH[boss], 188);
    EXPECT_EQ(BossActive, 1);
    EXPECT_EQ(StageClearFlag, 0);
    EXPECT_EQ(SoundRequest[7], 1);
    const auto& log = headless::AudioLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].op, headless::AudioEvent::Free);
    EXPECT_EQ(log[0].channel, stageMusic);
    EXPECT_EQ(log[1].op, headless::AudioEvent::Load);
    EXPECT_NE(log[1].stream, 0u);  // only the final boss's file is there to load
    EXPECT_EQ(log[2].op, headless::AudioEvent::Play);
    EXPECT_TRUE(log[2].loop);
    // The new music starts at the full setting of 80, not at the 0 the fade had reached.
    EXPECT_EQ(log[2].volume, 80);
    EXPECT_EQ(BgmChannel, log[2].channel);
    EXPECT_TRUE(headless::ChannelPlaying(BgmChannel));
    StopMusic();
    BgmVolume = savedVolume;
}

// ---- pictures drawn as two mirrored halves

TEST_F(LateBossTest, FinalFormsTakeTheirMirroredPicturesWhenTheirEntryEnds) {
    struct Row {
        int type, revealAge;
        Rect picture;
        float hotX, hotY;
    } rows[] = {
        {88, 120, {243, 246, 312, 309}, 15, 70},
        {89, 100, {0, 388, 62, 124}, 54, 22},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        ResetStateGroup(EnemyState);
        // Two short, so the first frame ends at revealAge - 1 with the old picture and the second
        // lands on revealAge itself, which pins the switch to one exact frame.
        const int s = Spawn(r.type, 5000, r.revealAge - 2);
        Frame(s);
        EXPECT_EQ(EnemyTable.srcW[s], 192);  // still the spawn picture
        Frame(s);
        // The outer parentheses keep the commas inside the braces from being read as extra macro
        // arguments.
        EXPECT_EQ((Rect{EnemyTable.srcX[s], EnemyTable.srcY[s], EnemyTable.srcW[s], EnemyTable.srcH[s]}), r.picture);
        float hx, hy;
        EnemyTable.sprite[s]->GetHotSpot(&hx, &hy);
        EXPECT_EQ(hx, r.hotX);
        EXPECT_EQ(hy, r.hotY);
    }
}

// ---- the true boss's fall

TEST_F(LateBossTest, TheTrueBossTurnsBulletsIntoItemsEveryEightFramesAsItFalls) {
    StageNumber = 7;
    FrameCounter = 3000;
    const int s = Spawn(92, 2000, 500);
    EnemyTable.hp[s] = 0;
    Frame(s);
    ASSERT_EQ(EnemyTable.age[s], -300);
    std::vector<int> cleared;
    while (!EnemyTable.free[s]) {
        // Anything may still be firing: a bullet far from the ship each frame.
        ASSERT_GE(SpawnBullet(0, 32, 176, 16, 16, 200, 50, 1, 1, 180, 0.5, 0, 0, 255), 0);
        // Worked out before the frame because the last one frees the slot; the frame raises the
        // age by one, so this is the age it runs at.
        const int age = EnemyTable.age[s] + 1;
        Frame(s);
        // A bullet is added before each frame, so an empty table afterwards means that this very
        // frame cleared it. Between two clears they pile up, eight to a round.
        if (LiveBullets() == 0) cleared.push_back(age);
    }
    // -296, -288, ..., -56: every age that is a multiple of 8 before the end at -50.
    ASSERT_EQ(cleared.size(), 31u);
    // Comparing every entry catches a clear that is missing, extra or shifted, which the count
    // alone could not.
    for (size_t i = 0; i < cleared.size(); ++i) EXPECT_EQ(cleared[i], -296 + 8 * (int)i);
    EXPECT_EQ(FrameCounter, 99850);
    EXPECT_EQ(StageClearFlag, 1);
}

TEST_F(LateBossTest, OrbitersLockOntoTheRadiusTheyFlew) {
    StageNumber = 7;
    const int s = Spawn(92, 2000, 109);
    Frame(s);  // age 110: the first ring of clockwise orbiters
    int orbiters = 0;
    for (int b = 0; b < BULLET_SLOTS; ++b) {
        // Picks the orbiters out by their movement type, so that other bullets fired on the same
        // frame do not count.
        if (BulletTable.free[b] || BulletTable.moveType[b] != 18) continue;
        ++orbiters;
        // For this movement type the field holds the radius of the orbit.
        EXPECT_FLOAT_EQ(BulletTable.laserLength[b], 179);
        EXPECT_EQ(BulletTable.eraseResist[b], 10000 * 4 * 2);
    }
    EXPECT_EQ(orbiters, 12);
}

}  // namespace
}  // namespace kltest
