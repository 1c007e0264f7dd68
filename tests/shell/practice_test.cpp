// Practice games: they start at the chosen stage, leave the settings' start
// stage alone, and only full games open stages to practise.
#include <gtest/gtest.h>

#include "core/practice.h"
#include "core/settings.h"
#include "core/state.h"
#include "shell/game_state.h"
#include "shell/lifecycle.h"
#include "support/fake_engine.h"
#include "support/temp_dir.h"

namespace {

// The practice file is opened by its bare name, so each test works inside its own folder. The
// order of dir and inside matters: members are destroyed in reverse, so the folder is left before
// it is removed.
class Practising : public ::testing::Test {
protected:
    FakeEngine engine;
    TempDir dir;
    ScopedChdir inside{dir.path()};
    void SetUp() override {
        ResetAllGameState();
        EngineInterface = &engine;
    }
    void TearDown() override { ResetAllGameState(); }
};

// Start stage 2 is none of the chosen stages, so mixing up the two values would show. A difficulty
// with nothing opened reads as reached stage 1.
TEST_F(Practising, StartsAtTheChosenStageAndKeepsTheStartStage) {
    for (int stage : {1, 3, 6}) {
        GameMode = MODE_PLAY;
        StartStage = 2;
        Difficulty = 2;
        PracticeStage = stage;
        NewGame();
        EXPECT_EQ(StageNumber, stage);
        EXPECT_EQ(StartStage, 2);
        // A practice game opens no stage.
        EXPECT_EQ(PracticeReached(2), 1);
    }
}

// Starting a full game at stage 3 is enough to open that stage, and only for the difficulty being
// played.
TEST_F(Practising, FullGamesOpenStagesAndTheRecordReadsBack) {
    GameMode = MODE_PLAY;
    Difficulty = 1;
    StartStage = 3;
    NewGame();
    EXPECT_EQ(PracticeReached(1), 3);
    EXPECT_EQ(PracticeReached(2), 1);
    PracticeStage = 3;
    // The score is filed under the current Difficulty and PracticeStage, here 1 and 3.
    NotePracticeClear(4500);
    NotePracticeClear(1200);  // not better: kept
    // Emptying the record in memory first means the values checked below can only come from the
    // file.
    Practice = PracticeRecord{};
    LoadPracticeRecord();
    EXPECT_EQ(PracticeReached(1), 3);
    EXPECT_EQ(Practice.best[1][3], 4500);
    EXPECT_EQ(dir.Read(PRACTICE_FILE_NAME), "reached 1 3\nbest 1 3 4500\n");
}

// Each line is judged alone: stage 9 is out of range and x is no number, so those lines leave the
// defaults, while the good line after them still counts.
TEST_F(Practising, DamagedLinesReadAsNothing) {
    dir.Write(PRACTICE_FILE_NAME, "reached 1 9\nbest 2 3 x\nreached 2 5\ngarbage\n");
    LoadPracticeRecord();
    EXPECT_EQ(PracticeReached(1), 1);
    EXPECT_EQ(PracticeReached(2), 5);
    EXPECT_EQ(Practice.best[2][3], 0);
}

}  // namespace
