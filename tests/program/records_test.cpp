// Records through the whole program: a full game that ends well asks for a
// name, keeps its replay and fills the table, whose best the next game's high
// score starts at; a practice game leaves the table alone.
#include <filesystem>
#include <string>
#include <vector>

#include "core/menu_state.h"
#include "core/records.h"
#include "core/settings.h"
#include "engine/platform.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "support/program_harness.h"

namespace {

namespace fs = std::filesystem;

class RecordsRun : public ProgramTest {
protected:
    // The ship is hit with its last life and no bomb: game over, then the
    // pause menu's second entry goes back to the title.
    void LoseTheGameWithScore(int64_t score) {
        Score = score;
        Lives = 0;
        Bombs = 0;
        InvulnTimer = 0;
        HitPending = 11;
        for (int i = 0; i < 2000 && !(PauseState > 0 && Lives < 0); ++i) Step();
        ASSERT_LT(Lives, 0);
        Step(30);
        Press(40);
        Press(13);
        Step(3);
    }
    std::vector<std::string> Files(const std::string& folder) { return ListFolderFiles(dir / folder); }
};

TEST_F(RecordsRun, AFullGameThatEntersAsksANameKeepsItsReplayAndSetsTheNextHighScore) {
    WritePictures();
    Start();
    StartGame();
    EXPECT_EQ(HiScore, 0);  // no records yet
    Step(120);
    const int combo = MaxCombo;
    LoseTheGameWithScore(123450);
    ASSERT_EQ(GameMode, MODE_NAME_ENTRY);
    for (int key : {int('A'), int('C'), int('E'), 13}) Press(key);
    ASSERT_EQ(GameMode, MODE_RECORDS);

    ASSERT_EQ(Files("replays/kept").size(), 1u);
    const std::string kept = "replays/kept/" + Files("replays/kept")[0];
    EXPECT_TRUE(Files("replays").empty());  // moved, not copied
    Records = RecordTable{};
    LoadRecords();
    ASSERT_EQ(Records.count[1], 1);
    const RecordRow& row = Records.rows[1][0];
    EXPECT_STREQ(row.name, "ACE");
    EXPECT_EQ(row.score, 123450);
    EXPECT_EQ(row.stage, 1);
    EXPECT_EQ(row.maxCombo, combo);
    EXPECT_EQ(row.replay, kept);

    // Back to the title and into the same difficulty: the table's best is the high score.
    Press(27);
    ASSERT_EQ(GameMode, MODE_TITLE);
    for (int i = 0; i < 2; ++i) {
        Step(40);
        Press(40);
    }
    Step(40);
    ASSERT_EQ(MenuCursor, 0);
    Press(13);
    Press(13);
    Press(13);
    ASSERT_EQ(GameMode, MODE_PLAY);
    EXPECT_EQ(HiScore, 123450);
}

TEST_F(RecordsRun, APracticeGameNeverTouchesTheTable) {
    WritePictures();
    Start();
    ToTitle();
    Press(40);
    Step(40);
    Press(13);
    ASSERT_EQ(GameMode, MODE_PRACTICE);
    Press(13);
    ASSERT_EQ(GameMode, MODE_PLAY);
    EXPECT_EQ(HiScore, 0);
    LoseTheGameWithScore(999999);
    Step(10);
    EXPECT_NE(GameMode, MODE_NAME_ENTRY);
    EXPECT_FALSE(fs::exists(dir / RECORDS_FILE_NAME));
    EXPECT_FALSE(fs::exists(dir / "replays/kept"));
}

}  // namespace
