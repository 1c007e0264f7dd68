// Heading tables and normalisation, the painter's order of the play-field
// frame, the boss panel and the sound flush.
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/sound_place.h"
#include "playfield_fixture.h"

namespace kltest {
namespace {

// Checks the shared pieces of the play field: heading normalisation, the angle tables, what
// PlayFieldFrame draws and in which order, the boss panel, and how FlushSoundRequests turns raised
// entries into plays. Most tests set global state, run one or more frames or a flush, then read
// the quads of the frame or the audio log. Quads are told apart by size, depth or x, as they carry
// no name. A loop over several cases has to begin a new scene or clear the log for each, or
// earlier output would be counted again.
TEST(Heading, NormalisesIntoOneTurnKeepingTheFraction) {
    const struct {
        // Whole turns are added or taken away until the value is in range: 725.5 - 720 = 5.5 and
        // -30 + 360 = 330.
        float in, out;
    } cases[] = {{0, 0}, {359.5f, 359.5f}, {360, 0}, {725.5f, 5.5f}, {-30, 330}, {-0.5f, 359.5f}, {-2, 358}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(NormaliseHeading(c.in), c.out) << c.in;
    // Within a turn nothing moves by a bit; a heading of -0 comes out as +0.
    for (float h : {0.1f, 123.456f, 359.99997f})
        EXPECT_EQ(std::bit_cast<uint32_t>(NormaliseHeading(h)), std::bit_cast<uint32_t>(h)) << h;
    // The bits are compared because -0 and +0 are equal as floats, so an ordinary comparison could
    // not tell them apart.
    EXPECT_EQ(std::bit_cast<uint32_t>(NormaliseHeading(-0.0f)), 0u);
}

TEST(AngleTables, ExactAtTheRightAngles) {
    BuildAngleTables();
    // An index is a heading in tenths of a degree, so the steps of 900 are right angles. Index
    // 3600 is read too and must repeat index 0.
    const float sines[] = {0, 1, 0, -1, 0};
    // The cosine is negated: heading 0 gives -1, which is up on a screen where y grows downwards.
    const float cosines[] = {-1, 0, 1, 0, -1};
    for (int q = 0; q < 5; ++q) {
        EXPECT_EQ(AngleSinTable[q * 900], sines[q]) << q;
        EXPECT_EQ(AngleCosTable[q * 900], cosines[q]) << q;
    }
}

TEST(AngleTables, SineAndNegatedCosineWith573DegreesToTheRadian) {
    BuildAngleTables();
    // The right angles are left out, as the formula misses them slightly: at heading 0 it gives
    // cos(90 / 57.3), about 0.0001, where the test above wants exactly 0.
    for (int k : {1, 5, 450, 899, 901, 1799, 1801, 2250, 2701, 3599}) {
        const double a = (90 - k / 10.0) / 57.3;
        // The tolerance is tight enough to notice a true 57.2958 in place of 57.3: for index 3599
        // the angles differ by about 0.0003 radian.
        EXPECT_NEAR(AngleSinTable[k], std::cos(a), 1e-6) << k;
        EXPECT_NEAR(AngleCosTable[k], -std::sin(a), 1e-6) << k;
    }
}

class FieldTest : public PlayfieldTest {};

// Labels each quad of the frame by the object that drew it (its x), the ship
// by its depth, and collapses runs of the same label.
std::vector<std::string> DrawOrder(const std::map<int, std::string>& byX) {
    // The order of the tests matters: size first, then depth, then x. The ring is made of many
    // quads at many places, so its x could match some other object's.
    std::vector<std::string> order;
    for (const hgeQuad& q : headless::FrameQuads()) {
        const float cx = (q.v[0].x + q.v[1].x + q.v[2].x + q.v[3].x) / 4;
        // Edge lengths are measured along the sides, so a rotated quad, such as a tick of the
        // ring, still gives its true size.
        const float w = std::hypot(q.v[1].x - q.v[0].x, q.v[1].y - q.v[0].y);
        const float h = std::hypot(q.v[3].x - q.v[0].x, q.v[3].y - q.v[0].y);
        auto size = [&](float a, float b) { return std::fabs(w - a) < 0.01f && std::fabs(h - b) < 0.01f; };
        std::string label = "?";
        if (size(88, 88) || size(13, 4)) {
            label = "ring";
        } else if (q.v[0].z == 0.69f) {
            label = "player";
        } else {
            // Objects stand 12 apart and the match allows less than 1.5, so at most one name fits.
            // A quad that fits none stays "?" and fails the comparison.
            for (const auto& [x, name] : byX)
                if (std::fabs(cx - x) < 1.5f) label = name;
        }
        if (order.empty() || order.back() != label) order.push_back(label);
    }
    return order;
}

TEST_F(FieldTest, PassesDrawInTheFixedOrderByDepth) {
    std::map<int, std::string> byX;
    int x = 150;
    // Hands out a fresh x for each object and records its name, so the call that spawns an object
    // also registers its label. The first x is 162.
    auto next = [&](const char* name) {
        x += 12;
        byX[x] = name;
        return static_cast<float>(x);
    };
    auto effect = [&](const char* name, float depth, int kind = 3) {
        SpawnEffect(19, 0, 0, 44, 46, next(name), 100, 1, 1, 0, depth, kind, 255, 255, 255, 255, 0, 0);
    };
    auto bullet = [&](const char* name, float depth) {
        SpawnBullet(0, 0, 48, 16, 16, next(name), 100, 1, 1, 0, depth, 0, 0, 255);
    };
    // Slot order inside a pass is table order, so spawn in the order expected.
    effect("eff 0.89", 0.89f);  // between the passes: never drawn
    effect("eff 0.9", 0.9f);
    effect("eff 0.85", 0.85f);
    effect("eff 0.88", 0.88f);
    // This one is spawned at depth 0.3 but belongs before the player, not among the late effects,
    // because of its kind.
    effect("eff kind 1", 0.3f, 1);
    effect("eff 0.5", 0.5f);
    effect("eff 0.21", 0.21f);
    Enemy(next("enemy 0.86"), 100, 10, 16, 16, 0.86f);
    Enemy(next("enemy 0.85"), 100, 10, 16, 16, 0.85f);
    const int ground = Enemy(next("ground enemy"), 100, 10, 16, 16, 0.5f);
    // A groundY other than 0 moves the enemy to a pass after the items, although its depth of 0.5
    // is the nearest of the three.
    EnemyTable.groundY[ground] = 5;
    bullet("bullet 0.8", 0.8f);
    bullet("bullet 0.75", 0.75f);
    bullet("bullet 0.705", 0.705f);
    bullet("bullet 0.5", 0.5f);
    SpawnShot(19, 31, 149, 6, 35, next("shot"), 300, 1, 1, 0, 0.85f, 0, SHOT_BURST, 255, 1);
    SpawnItem(0, 208, 192, 16, 16, next("item"), 100, 0, 1);
    PlayerX = 320;
    PlayerY = 400;
    // A running timer is what puts the ring into the frame.
    HyperTimer = 100;

    PlayFieldFrame();

    const std::vector<std::string> expected = {"eff 0.9",    "enemy 0.86", "shot",        "eff 0.85",     "eff 0.88",
                                               "ring",       "bullet 0.8", "item",        "ground enemy", "enemy 0.85",
                                               "eff kind 1", "player",     "bullet 0.75", "bullet 0.705", "eff 0.5",
                                               "bullet 0.5", "eff 0.21"};
    // Depth picks the pass but does not sort inside it: the effect at 0.85 comes before the one at
    // 0.88, as spawned. The effect at 0.89 has a label yet no place in the list, so drawing it
    // would fail here.
    EXPECT_EQ(DrawOrder(byX), expected);
}

TEST_F(FieldTest, EndingModeOnlySlidesThePanel) {
    SpawnItem(0, 208, 192, 16, 16, 300, 100, 0, 1);
    GameMode = 11;
    BossActive = 1;
    PlayFieldFrame();
    EXPECT_TRUE(headless::FrameQuads().empty());
    // The item is neither drawn nor updated, while the boss panel still moves by its 2 for the
    // frame.
    EXPECT_EQ(ItemTable.age[0], 0);
    EXPECT_EQ(HudSlideY, 2);
}

TEST_F(FieldTest, BossPanelDropsThenSlidesAndPinsTheGauge) {
    BossActive = 1;
    BossSlot = Enemy(320, 100, 1000);
    EnemyTable.hp[BossSlot] = 1000;
    // The drop is 2 a frame, so 16 frames reach 32, and the last of them also takes the first step
    // of the slide, 4 to the left.
    for (int f = 0; f < 16; ++f) PlayFieldFrame();
    // the slide starts on the frame the drop ends
    EXPECT_EQ(HudSlideY, 32);
    EXPECT_EQ(HudSlideX, -4);
    EXPECT_EQ(HitGauge, 67);
    // 44 more steps of 4 on top of the first give 45 x 4 = 180.
    for (int f = 0; f < 44; ++f) PlayFieldFrame();
    EXPECT_EQ(HudSlideX, -180);
    EXPECT_EQ(HitGauge, 3);
    BossActive = 0;
    PlayFieldFrame();
    // With the boss gone the panel turns back at once, but the slide has to finish before the
    // height changes.
    EXPECT_EQ(HudSlideX, -176);
    EXPECT_EQ(HudSlideY, 32);
}

TEST_F(FieldTest, LowHealthCuePlaysOnceInsideItsWindow) {
    BossActive = 1;
    BossSlot = Enemy(320, 100, 1000);
    // Counts the plays since the log was last cleared, so the total runs on across the frames
    // below.
    auto cues = [] {
        int n = 0;
        for (const auto& e : headless::AudioLog()) n += e.op == headless::AudioEvent::Play;
        return n;
    };
    headless::ClearAudioLog();
    EnemyTable.hp[BossSlot] = 201;
    PlayFieldFrame();
    EXPECT_EQ(cues(), 0);
    EnemyTable.hp[BossSlot] = 200;
    PlayFieldFrame();
    EXPECT_EQ(cues(), 1);
    // Still 1 in all: once BossCuePlayed is set, a further drop in health does not raise the cue
    // again.
    EnemyTable.hp[BossSlot] = 100;
    PlayFieldFrame();
    EXPECT_EQ(cues(), 1);
    EXPECT_EQ(BossCuePlayed, 1);
}

TEST_F(FieldTest, LowHealthCueIsSkippedWhenHealthJumpsPastItsWindow) {
    BossActive = 1;
    BossSlot = Enemy(320, 100, 1000);
    headless::ClearAudioLog();
    // No frame ever sees a value inside the window: 500 is above it and 10 is already below. The
    // cue is then lost, not played late.
    for (float hp : {500.0f, 10.0f, 0.0f}) {
        EnemyTable.hp[BossSlot] = hp;
        PlayFieldFrame();
    }
    for (const auto& e : headless::AudioLog()) EXPECT_NE(e.op, headless::AudioEvent::Play);
    EXPECT_EQ(BossCuePlayed, 0);
}

TEST_F(FieldTest, BossPanelSlidesBackRightThenRises) {
    HudSlideX = -180;
    HudSlideY = 32;
    // 45 steps of 4 bring -180 back to 0.
    for (int f = 0; f < 45; ++f) PlayFieldFrame();
    EXPECT_EQ(HudSlideX, 0);
    EXPECT_EQ(HudSlideY, 32);  // the rise waits for the frame after the slide ends
    PlayFieldFrame();
    EXPECT_EQ(HudSlideY, 30);
    // From 30, 15 frames are enough. The sixteenth shows that the panel stops at 0 and does not
    // run past it.
    for (int f = 0; f < 16; ++f) PlayFieldFrame();
    EXPECT_EQ(HudSlideY, 0);
    EXPECT_EQ(HudSlideX, 0);
}

TEST_F(FieldTest, StageThreeFogDriftsInsideItsWindow) {
    StageNumber = 3;
    // Frames 1300 and 7000 are the first and last that show the fog, and 1299 and 7001 lie just
    // outside. At 1300 the remainder is 20, so the first copy stands at 64 - 40 = 24.
    const struct {
        int frame, copies;
        float x0;
    } cases[] = {{1299, 0, 0},
                 {1300, 2, 64 - 2 * (1300 % 256)},
                 {1555, 2, 64 - 2 * (1555 % 256)},
                 {7000, 2, 64 - 2 * (7000 % 256)},
                 {7001, 0, 0}};
    for (const auto& c : cases) {
        EngineInterface->Gfx_BeginScene();
        // A blend mode the fog does not leave behind, so the check at the end proves that the
        // frame sets it back to normal.
        SharedSprite->SetBlendMode(BLEND_COLORADD_ALPHAADD);
        FrameCounter = c.frame;
        PlayFieldFrame();
        std::vector<hgeQuad> fog;
        for (const hgeQuad& q : headless::FrameQuads())
            if (q.v[0].z == 0.86f) fog.push_back(q);
        ASSERT_EQ(static_cast<int>(fog.size()), c.copies) << c.frame;
        if (!c.copies) continue;
        EXPECT_EQ(fog[0].v[0].x, c.x0) << c.frame;
        // The drift covers 2 x 256 = 512 in one cycle, exactly one copy's width, so the jump at
        // the wrap does not show.
        EXPECT_EQ(fog[1].v[0].x, c.x0 + 512) << c.frame;
        EXPECT_EQ(fog[0].v[2].x - fog[0].v[0].x, 512);
        EXPECT_EQ(fog[0].v[0].col, 0x9BFFFFFFu);
        EXPECT_EQ(SharedSprite->GetBlendMode(), BLEND_COLORMUL_ALPHABLEND);
    }
}

TEST_F(FieldTest, StageFiveOverlayPicksItsPiecesByScroll) {
    StageNumber = 5;
    BackdropOffsetX = 10;
    // source y and screen centre y of each piece drawn (texture 0: raw source coordinates)
    const struct {
        float scroll;
        int pieces;
        float srcY[2], y[2];
    } cases[] = {
        {1000, 1, {1630}, {240}},
        {2177, 1, {453}, {240}},
        {2300, 2, {0, 2130}, {(2300 - 2177) * 1.3f + 240, 240 - (2546 - 2300) * 1.3f}},
        {2547, 2, {0, 2130}, {(2547 - 2177) * 1.3f + 240, 240 - (2546 - 2547) * 1.3f}},
        {3000, 1, {2130 - 453}, {240}},
        {4200, 1, {2130 - 1653}, {240}},
        {4201, 0, {}, {}},
    };
    for (const auto& c : cases) {
        EngineInterface->Gfx_BeginScene();
        BackdropScroll = c.scroll;
        PlayFieldFrame();
        std::vector<hgeQuad> pieces;
        for (const hgeQuad& q : headless::FrameQuads())
            if (q.v[0].z == 0.89f) pieces.push_back(q);
        ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces) << c.scroll;
        for (int p = 0; p < c.pieces; ++p) {
            const hgeQuad& q = pieces[p];
            EXPECT_EQ(q.v[0].tx, 10);
            EXPECT_EQ(q.v[0].ty, c.srcY[p]) << c.scroll;
            EXPECT_NEAR(q.v[0].x, 320 - 112 * 1.3f, 1e-3);
            // The top edge plus half the scaled height gives the centre, which is how the table
            // states the places.
            EXPECT_NEAR(q.v[0].y + 185 * 1.3f, c.y[p], 1e-3) << c.scroll;
            EXPECT_NEAR(q.v[2].x - q.v[0].x, 224 * 1.3f, 1e-3);
        }
    }
    // These are globals, so they are put back by hand for the tests that follow.
    BackdropScroll = 0;
    BackdropOffsetX = 0;
}

TEST_F(FieldTest, SoundEntriesPlayTheirStreamAtTheirLoudness) {
    // streams in load order; se_tan00 is loaded twice
    const char* const loadOrder[SOUND_EFFECT_COUNT] = {
        "tan00",   "tan00",    "tan01",   "tan02",  "kira00",  "kira01",   "kira02",  "shoot1", "enep01",
        "enep02",  "damage00", "item00",  "item01", "graze",   "pldead00", "border",  "gun00",  "cat00",
        "ch00",    "ex",       "timeout", "green",  "lazer00", "lazer01",  "lazer02", "power0", "power1",
        "powerup", "nep00",    "extend",  "slash",  "boon00",  "don00"};
    // A row's position is the entry number used in SoundRequest, and its name leads to the stream.
    // Two entries can share a stream at different loudness: lazer00 plays at 40 for entry 22 and
    // at 70 for entry 28.
    const struct {
        const char* name;
        int copy;    // which load of that name
        int factor;  // -1: never raised, loudness free
    } table[SOUND_ENTRY_COUNT] = {
        {"tan00", 0, 15},   {"tan01", 0, 20},  {"tan02", 0, 20},    {"kira00", 0, 50},   {"kira01", 0, 20},
        {"kira02", 0, 20},  {"shoot1", 0, 60}, {"enep01", 0, 50},   {"enep02", 0, 25},   {"damage00", 0, -1},
        {"item00", 0, 30},  {"item01", 0, 30}, {"graze", 0, 30},    {"pldead00", 0, 30}, {"border", 0, 100},
        {"gun00", 0, 40},   {"ch00", 0, 100},  {"timeout", 0, 100}, {"cat00", 0, 80},    {"tan00", 1, 45},
        {"ex", 0, 60},      {"green", 0, 60},  {"lazer00", 0, 40},  {"lazer01", 0, 40},  {"lazer02", 0, 40},
        {"power0", 0, 60},  {"power1", 0, 60}, {"nep00", 0, 60},    {"lazer00", 0, 70},  {"extend", 0, 50},
        {"powerup", 0, 60}, {"slash", 0, 60},  {"boon00", 0, 100},  {"don00", 0, 100}};
    // The stream handles are swapped for numbers that give away their index, and the real ones are
    // put back at the end.
    HSTREAM saved[SOUND_EFFECT_COUNT];
    std::memcpy(saved, SoundEffects, sizeof saved);
    for (int i = 0; i < SOUND_EFFECT_COUNT; ++i) SoundEffects[i] = 1000 + i;  // tags, not real streams
    // At full volume the logged loudness is the entry's own factor.
    SeVolume = 100;
    for (int e = 0; e < SOUND_ENTRY_COUNT; ++e) {
        int want = -1;
        // The counter moves only on a matching name, thanks to the short circuit. For the second
        // tan00 it passes index 0 and settles on 1.
        for (int i = 0, seen = 0; i < SOUND_EFFECT_COUNT; ++i)
            if (std::string(loadOrder[i]) == table[e].name && seen++ == table[e].copy) want = i;
        headless::ClearAudioLog();
        SoundRequest[e] = 1;
        FlushSoundRequests();
        int plays = 0;
        for (const auto& ev : headless::AudioLog()) {
            if (ev.op != headless::AudioEvent::Play) continue;
            ++plays;
            EXPECT_EQ(ev.stream, static_cast<HSTREAM>(1000 + want)) << e;
            EXPECT_FALSE(ev.loop) << e;
            if (table[e].factor >= 0) {
                EXPECT_EQ(ev.volume, table[e].factor) << e;
            }
        }
        EXPECT_EQ(plays, 1) << e;
    }
    std::memcpy(SoundEffects, saved, sizeof saved);
}

TEST_F(FieldTest, HyperRingTicksFollowTheTimer) {
    // The number of ticks is the share of a full timer out of 360, and what counts as full depends
    // on the ship: 1024 fills the ring for ship 1 but only half of it for ship 3.
    const struct { int ship, timer, ticks; } cases[] = {{1, 1024, 360}, {2, 512, 180}, {3, 2048, 360}, {3, 1024, 180}};
    for (const auto& c : cases) {
        EngineInterface->Gfx_BeginScene();
        ShipType = c.ship;
        HyperTimer = c.timer;
        PlayerX = 320;
        PlayerY = 400;
        PlayFieldFrame();
        int ring = 0;
        for (const hgeQuad& q : headless::FrameQuads()) ring += q.v[0].z == 0.85f;
        // the ring picture itself plus one quad per tick
        EXPECT_EQ(ring, c.ticks + 1) << c.ship << " " << c.timer;
    }
}

TEST_F(FieldTest, SoundFlushPlaysEachRaisedEntryOnceAndSeeksTheShot) {
    SeVolume = 70;
    SoundRequest[6] = 1;
    // Raised twice on purpose: a request is a flag and not a count, so it still plays once.
    SoundRequest[13] = 1;
    SoundRequest[13] = 1;
    // The table of entries ends at 33, so this request makes no sound, but the flush must clear it
    // with the rest.
    SoundRequest[40] = 1;
    headless::ClearAudioLog();
    FlushSoundRequests();
    std::vector<int> volumes;
    int seeks = 0;
    for (const auto& e : headless::AudioLog()) {
        if (e.op == headless::AudioEvent::Play) volumes.push_back(e.volume);
        if (e.op == headless::AudioEvent::SetPos) {
            ++seeks;
            EXPECT_FLOAT_EQ(e.position, 0.3f);
        }
    }
    EXPECT_EQ(volumes, (std::vector<int>{42, 21}));  // trunc(0.7 x 60), trunc(0.7 x 30)
    EXPECT_EQ(seeks, 1);
    for (uint8_t r : SoundRequest) EXPECT_EQ(r, 0);
}

// A sound is heard from where it happened: the ship's shot from the ship, an
// explosion from the enemy; raised twice in a frame, from between the two.
// The field's centre x 320 plays centred and the edges stop at +-60.
TEST_F(FieldTest, SoundFlushPansEachEntryByWhereItWasRaised) {
    // The pan is 60 for each 160 away from x 320, cut to a whole number: 450 gives 130 x 60 / 160
    // = 48.75, so 48. Two raises use the mean, here (240 + 400) / 2 = 320. The case without a
    // place comes right after the far left one, so a place left over from that flush would show as
    // -60.
    const struct {
        const char* what;
        std::vector<float> xs;  // empty: raised without a place
        int pan;
    } cases[] = {{"centre", {320}, 0},         {"right edge of the ship", {450}, 48},
                 {"left", {240}, -30},         {"two raises", {240, 400}, 0},
                 {"off the field", {700}, 60}, {"far left", {-50}, -60},
                 {"no place", {}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundRequest[SOUND_EXPLOSION] = 0;
        for (float x : c.xs) RaiseSoundAt(SOUND_EXPLOSION, x);
        // Setting the flag directly skips RaiseSoundAt, so the entry is raised with no x to pan by
        // and must play centred.
        if (c.xs.empty()) SoundRequest[SOUND_EXPLOSION] = 1;
        headless::ClearAudioLog();
        FlushSoundRequests();
        int plays = 0;
        for (const auto& e : headless::AudioLog()) {
            if (e.op != headless::AudioEvent::Play) continue;
            ++plays;
            EXPECT_EQ(e.pan, c.pan);
        }
        EXPECT_EQ(plays, 1);
        EXPECT_EQ(SoundRequest[SOUND_EXPLOSION], 0);
    }
}

}  // namespace
}  // namespace kltest
