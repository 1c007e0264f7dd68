// A boss fight in progress for the boss tests: the fight flag up, the boss
// work values and clear rewards at zero, the boss brought in as a stage
// script brings it in.
#pragma once

#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/boss.h"
#include "support/enemies_fixture.h"

namespace kltest {

class BossTest : public EnemiesTest {
protected:
    void SetUp() override {
        EnemiesTest::SetUp();
        BossActive = 1;
        StageClearFlag = 0;
        ClearBonusCount = 0;
        for (float& w : BossWork) w = 0;
        SecretKills = 0;
    }
    void TearDown() override {
        BossActive = 0;
        StageClearFlag = 0;
        BackdropScroll = 0;
        ClearBonusCount = 0;
        EnemiesTest::TearDown();
    }
    int Spawn(int type, float hp, int age) {
        const int s = SpawnEnemy(6, 0, 794, 192, 166, 320, 120, 1, 1, 180, 0.8f, 0, type, hp, 255);
        BossSlot = s;
        EnemyTable.age[s] = age;
        return s;
    }
    // One play frame: the clock advances, then the enemy step runs.
    static void Frame(int s) {
        FrameCounter += 1;
        UpdateEnemy(s);
    }
};

}  // namespace kltest
