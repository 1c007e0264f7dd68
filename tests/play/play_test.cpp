// Whole play through the headless program: a game started from the title,
// with enemies and bullets from the test scene standing in for the stages.
#include <algorithm>
#include <filesystem>

#include "core/settings.h"
#include "core/slot_table.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "support/program_harness.h"
#include "tools/scene/scene.h"

namespace {

int InUse(const uint8_t* free, int n) {
    int used = 0;
    for (int i = 0; i < n; ++i) used += free[i] == 0;
    return used;
}
int Items() { return InUse(ItemTable.free, ITEM_SLOTS); }
int Bullets() { return InUse(BulletTable.free, BULLET_SLOTS); }
int Explosions() {
    int n = 0;
    for (int i = 0; i < EFFECT_SLOTS; ++i) n += EffectTable.free[i] == 0 && EffectTable.kind[i] == 1;
    return n;
}

class PlayTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ResetScene();
        const std::string pack = std::string(KL_BINARY_DIR) + "/orvalde.dat";
        if (std::filesystem::exists(pack))
            std::filesystem::create_symlink(pack, dir.path() + "/orvalde.dat");
        else
            WritePictures();
        Start();
    }
    void TearDown() override {
        ResetScene();
        ProgramTest::TearDown();
    }

    // A game from the title, past the stage's lead-in.
    void StartPlaying() {
        StartGame();
        Play(80);
        ASSERT_GE(FrameCounter, 0);
        ASSERT_EQ(PauseState, 0);
    }
    // n frames with the scene before each; waves only when asked.
    void Play(int n, bool waves = false) {
        for (int i = 0; i < n && !ended; ++i) {
            SceneStep(waves);
            Step();
        }
    }
    // Frames until the condition holds (at most n); true when it did.
    template <class Cond>
    bool PlayUntil(int n, Cond cond) {
        for (int i = 0; i < n && !ended; ++i) {
            if (cond()) return true;
            Play(1);
        }
        return cond();
    }
    static void Hold(int binding, bool held) { Engine_SetKey(KeyBindings[binding], held); }
    // A bare enemy that only the scene's entry and death rules drive.
    static int Target(int type, float x, float y, float hp) {
        const int e = SpawnEnemy(6, 0, 288, 32, 32, x, y, 1, 1, 180, 0.8f, 0, type, hp, 255);
        ClaimSceneEnemy(e);
        return e;
    }
};

TEST_F(PlayTest, BurstsDestroyAnEnemyWhoseItemsFlyToTheShip) {
    StartPlaying();
    const int slot = Target(5, PlayerX, PlayerY - 150, 6);  // type 5 drops three items
    ASSERT_GE(slot, 0);
    Hold(5, true);
    ASSERT_TRUE(PlayUntil(200, [&] { return EnemyTable.free[slot] == 1; }));
    Hold(5, false);
    EXPECT_EQ(SceneStats.kills, 1);
    EXPECT_GE(Explosions(), 1);
    EXPECT_EQ(ComboCount, 1);
    EXPECT_EQ(MaxCombo, 1);
    EXPECT_EQ(ChainBonus, 50);
    EXPECT_GT(Score, 50);  // shot hits and the chain bonus
    ASSERT_EQ(Items(), 3);

    // Within 200 pixels they home in; each is worth ComboCount x 10 + MaxCombo x 5.
    const int64_t before = Score;
    ASSERT_TRUE(PlayUntil(120, [] { return Items() == 0; }));
    EXPECT_EQ(GoldCount, 3);
    EXPECT_EQ(Score, before + 3 * 15);
}

TEST_F(PlayTest, KillsInQuickSuccessionChainACombo) {
    StartPlaying();
    int slots[5];
    for (int i = 0; i < 5; ++i) slots[i] = Target(1, PlayerX, PlayerY - 100 - 40 * i, 1);
    const int gauge = HyperGauge;
    Hold(5, true);
    ASSERT_TRUE(PlayUntil(400, [&] {
        for (int s : slots)
            if (EnemyTable.free[s] == 0) return false;
        return true;
    }));
    EXPECT_EQ(SceneStats.kills, 5);
    EXPECT_EQ(ComboCount, 5);
    EXPECT_EQ(MaxCombo, 5);
    // The first kill finds the gauge run dry, which clears the total after its step.
    EXPECT_EQ(ChainBonus, 250);
    EXPECT_EQ(ChainTotal, 100 + 150 + 200 + 250);
    EXPECT_EQ(HyperGauge, gauge + 5 * 2);
}

struct HitCase {
    const char* name;
    int autoBomb, bombs, lives;
    // after the resolution
    int livesAfter, bombsAfter;
    bool bombActive, dying, continueMenu;
};

class BulletHitTest : public PlayTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(BulletHitTest, AnAimedBulletHitsTheShipAndTheHitIsResolved) {
    const HitCase& c = GetParam();
    StartPlaying();
    AutoBombSetting = c.autoBomb;
    Bombs = c.bombs;
    Lives = c.lives;
    // A dart held in place: it fires one aimed pellet at age 40.
    const int dart = SpawnSceneEnemy(SCENE_DART, PlayerX + 60, PlayerY - 200);
    ASSERT_GE(dart, 0);
    EnemyTable.speed[dart] = 0;
    ASSERT_TRUE(PlayUntil(300, [] { return HitPending > 0; }));
    EXPECT_EQ(SceneStats.bullets, 1);
    EXPECT_EQ(HitPending, 11);
    EXPECT_EQ(InvulnTimer, 31);
    EXPECT_EQ(Lives, c.lives);  // nothing is lost before the resolution

    Play(10);
    EXPECT_EQ(HitPending, 0);
    EXPECT_EQ(Lives, c.livesAfter);
    EXPECT_EQ(Bombs, c.bombsAfter);
    EXPECT_EQ(BombActive != 0, c.bombActive);
    EXPECT_EQ(DeathFlag != 0, c.dying);
    // The player routine of the resolving frame already opened the menu.
    EXPECT_EQ(PauseState == 1, c.continueMenu);
    if (c.continueMenu) {
        EXPECT_LT(Lives, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Play, BulletHitTest,
                         ::testing::Values(HitCase{"AutoBombSpendsABomb", 1, 2, 2, 2, 1, true, false, false},
                                           HitCase{"AutoBombOffCostsALife", 0, 2, 2, 1, 3, false, true, false},
                                           HitCase{"NoBombLeftCostsALife", 1, 0, 2, 1, 3, false, true, false},
                                           HitCase{"LastLifeOpensTheContinueMenu", 0, 2, 0, -1, 3, false, true, true}),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

class TurretLaserTest : public PlayTest, public ::testing::WithParamInterface<bool> {};

// A turret's sweeping beam reaches the ship, unless the ship's own laser is
// firing: that overpowers thin beams.
TEST_P(TurretLaserTest, SweepingBeamHitsTheShipUnlessItsLaserFires) {
    const bool laser = GetParam();
    StartPlaying();
    const int turret = SpawnSceneEnemy(SCENE_TURRET, PlayerX - 40, 200);  // hovers at once
    ASSERT_GE(turret, 0);
    EnemyTable.hp[turret] = 1e6f;  // outlives the ship's fire
    Hold(4, laser);
    // Only the beam stays in play: the turret's orbs are taken away.
    const bool hit = PlayUntil(400, [] {
        for (int b = 0; b < BULLET_SLOTS; ++b)
            if (BulletTable.moveType[b] != 1 && BulletTable.moveType[b] != 2) FreeSlot(BulletTable, b);
        return HitPending > 0;
    });
    EXPECT_EQ(SceneStats.lasers, 1);
    EXPECT_EQ(EnemyTable.free[turret], 0);
    EXPECT_EQ(hit, !laser);
    if (laser) {
        EXPECT_GE(ShotHold, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Play, TurretLaserTest, ::testing::Bool());

TEST_F(PlayTest, ManualBombTurnsBulletsIntoItemsAndWoundsEnemies) {
    StartPlaying();
    const int carrier = SpawnSceneEnemy(SCENE_CARRIER, 320, 160);  // hovers at once and fires rings
    ASSERT_GE(carrier, 0);
    Play(20);
    const int bullets = Bullets();
    ASSERT_GE(bullets, 18);
    const float hp = EnemyTable.hp[carrier];

    Hold(6, true);
    Play(1);
    Hold(6, false);
    EXPECT_EQ(Bombs, 1);
    EXPECT_EQ(BombActive, 1);
    EXPECT_GT(InvulnTimer, 200);
    Play(1);
    EXPECT_EQ(Bullets(), 0);
    EXPECT_GE(Items(), bullets);
    Play(40);
    EXPECT_LT(EnemyTable.hp[carrier], hp - 10);
    ASSERT_TRUE(PlayUntil(150, [] { return BombActive == 0; }));
    EXPECT_GT(GoldCount, 0);  // the cancelled bullets were drawn in and collected
}

TEST_F(PlayTest, HyperStartsOnAFullGaugeAndRunsOut) {
    StartPlaying();
    const int carrier = SpawnSceneEnemy(SCENE_CARRIER, 320, 160);
    Play(20);
    ASSERT_GT(Bullets(), 0);
    HyperGauge = 1500;
    const int level = HyperLevel;
    Hold(7, true);
    Play(1);
    Hold(7, false);
    EXPECT_EQ(HyperStock, 1);
    EXPECT_EQ(HyperGauge, 500);
    EXPECT_EQ(HyperLevel, level + 1);
    EXPECT_EQ(HyperTimer, 1023);  // the run step follows the start in the same frame
    EXPECT_EQ(Bullets(), 0);
    FreeSlot(EnemyTable, carrier);  // nothing more to dodge
    int frames = 0;
    while (HyperTimer > 0 && frames < 1100) {
        Play(1);
        ++frames;
    }
    EXPECT_EQ(frames, 1023);
    EXPECT_EQ(HyperStock, 0);
    EXPECT_EQ(HyperGauge, 500);  // run out: nothing to refund
}

// The scene from the title with the scripted pilot: a real game with kills,
// combos, items, a Bomb, a Hyper and hits on the ship.
TEST_F(PlayTest, ScriptedPilotPlaysTheSceneFromTheTitle) {
    SetRandSeedOverride(true, 7);
    bool sawHyper = false, sawHit = false, sawBomb = false;
    int maxItems = 0, maxBullets = 0;
    for (int f = 1; f <= 3000 && !ended; ++f) {
        ScenePilot(f);
        SceneStep();
        Step();
        if (GameMode != 10) continue;
        sawHyper |= HyperTimer > 0;
        sawHit |= HitPending == 11;
        sawBomb |= BombActive != 0;
        maxItems = std::max(maxItems, Items());
        maxBullets = std::max(maxBullets, Bullets());
    }
    ASSERT_EQ(GameMode, 10);
    EXPECT_GE(SceneStats.kills, 40);
    EXPECT_GE(SceneStats.lasers, 2);
    EXPECT_GE(MaxCombo, 10);
    EXPECT_GT(GoldCount, 50);
    EXPECT_GT(Score, 100000);
    EXPECT_GE(maxBullets, 30);
    EXPECT_GE(maxItems, 10);
    EXPECT_TRUE(sawBomb);
    EXPECT_TRUE(sawHyper);
    EXPECT_TRUE(sawHit);
    Engine_ReleaseAllKeys();
}

}  // namespace
