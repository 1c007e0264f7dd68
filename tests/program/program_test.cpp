// The whole program through the headless engine: settings on first run,
// starting a game, pausing, continuing, leaving and restarting.
#include <filesystem>

#include "core/input.h"
#include "core/resources.h"
#include "core/settings.h"
#include "frontend/pause.h"
#include "playfield/field.h"
#include "playfield/items.h"
#include "shell/frame.h"
#include "shell/game_state.h"
#include "shell/lifecycle.h"
#include "support/program_harness.h"
#include "support/test_files.h"

namespace {

const char* const SYSTEM = "\xCF\xB5\xCD\xB3";                       // 系统
const char* const START_STAGE = "\xBF\xAA\xCA\xBC\xB9\xD8\xBF\xA8";  // 开始关卡

TEST_F(ProgramTest, FirstRunInEmptyFolderWritesTheTwelveDefaults) {
    Start();
    ASSERT_TRUE(std::filesystem::exists(dir.path() + "/按键设置.ini"));
    const std::string path = dir.path() + "/按键设置.ini";
    for (const SettingEntry& e : SettingEntries) {
        EXPECT_EQ(GetPrivateProfileIntA(e.section, e.key, -999, path.c_str()), e.defaultValue) << e.key;
        EXPECT_EQ(*e.value, e.defaultValue) << e.key;
    }
    // Exactly twelve keys: one line each plus the three section headers.
    int keyLines = 0;
    for (char c : dir.Read("按键设置.ini")) keyLines += c == '=';
    EXPECT_EQ(keyLines, 12);
}

TEST_F(ProgramTest, VolumeAboveHundredStartsAtHundred) {
    dir.Write("按键设置.ini", "[\xD2\xF4\xC6\xB5]\nBGM=250\nSE=37\n");
    Start();
    EXPECT_EQ(BgmVolume, 100);
    EXPECT_EQ(SeVolume, 37);
    // A binding the file lacks is played with its default; the file is not repaired.
    EXPECT_EQ(KeyBindings[4], 90);
    EXPECT_EQ(dir.Read("按键设置.ini"), "[\xD2\xF4\xC6\xB5]\nBGM=250\nSE=37\n");
}

struct StartStageCase {
    const char* written;
    int stage;
};

class StartStageTest : public ProgramTest, public ::testing::WithParamInterface<StartStageCase> {};

TEST_P(StartStageTest, GameBeginsAtAValidStage) {
    Start();
    const std::string path = SettingsPath();
    WritePrivateProfileStringA(SYSTEM, START_STAGE, GetParam().written, path.c_str());
    GameShutDown();
    running = false;
    ResetAllGameState();
    Start();
    StartGame();
    EXPECT_EQ(StageNumber, GetParam().stage);
    EXPECT_EQ(StartStage, GetParam().stage);
    // The file keeps its value until the options are saved.
    EXPECT_EQ(GetPrivateProfileIntA(SYSTEM, START_STAGE, -1, path.c_str()), std::atoi(GetParam().written));
}

INSTANTIATE_TEST_SUITE_P(Program, StartStageTest,
                         ::testing::Values(StartStageCase{"7", 1}, StartStageCase{"0", 1}, StartStageCase{"3", 3}));

TEST_F(ProgramTest, EnterThreeTimesStartsStageOneOnDifficultyOne) {
    Start();
    StartGame();
    EXPECT_EQ(StageNumber, 1);
    EXPECT_EQ(Difficulty, 1);
    EXPECT_EQ(EasyFlag, 0);
    EXPECT_EQ(ShipType, 1);
    EXPECT_EQ(Lives, 2);
    // NewGame set the lead-in; the frames since then have advanced it.
    EXPECT_LT(FrameCounter, 0);
    EXPECT_GT(FrameCounter, -64);
}

TEST_F(ProgramTest, FirstDifficultyEntrySetsEasyFlag) {
    Start();
    ToTitle();
    Press(13);
    Press(38);
    Press(13);
    Press(13);
    ASSERT_EQ(GameMode, 10);
    EXPECT_EQ(Difficulty, 1);
    EXPECT_EQ(EasyFlag, 1);
}

TEST_F(ProgramTest, CancelTwiceOnMainMenuEndsTheProgram) {
    Start();
    ToTitle();
    Press(27);
    EXPECT_FALSE(ended);
    Engine_SetKey(27, true);
    Step();
    EXPECT_EQ(Lives, -2);
    // The frame callback of the next frame ends the loop.
    Step();
    EXPECT_TRUE(ended);
}

TEST_F(ProgramTest, EscapePausesAndFreezesTheClockThenResumes) {
    Start();
    StartGame();
    Step(10);
    Engine_SetKey(27, true);
    Step();
    ASSERT_EQ(PauseState, 1);
    const int frozen = FrameCounter;
    Step(20);  // Escape still held: the pause menu waits for its release
    EXPECT_EQ(PauseState, 1);
    EXPECT_EQ(FrameCounter, frozen);
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/snapshot.dat"));
    Engine_SetKey(27, false);
    Step();
    Press(27);
    EXPECT_EQ(PauseState, 2);
    Step(12);
    EXPECT_EQ(PauseState, 0);
    EXPECT_GT(FrameCounter, frozen);
}

TEST_F(ProgramTest, FocusLossPausesPlay) {
    Start();
    StartGame();
    Engine_SetFocus(false);
    Step();
    EXPECT_EQ(PauseState, 1);
    const int frozen = FrameCounter;
    Step(5);
    EXPECT_EQ(FrameCounter, frozen);
}

struct ContinueCase {
    int64_t score, expected;
};

class ContinueTest : public ProgramTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueTest, ContinueKeepsTheLastDigitAdvanced) {
    Start();
    StartGame();
    Engine_SetKey(27, true);
    Step();
    Engine_SetKey(27, false);
    Step(12);
    ASSERT_EQ(PauseState, 1);
    Lives = -1;  // as at game over
    Score = GetParam().score;
    Press(13);
    EXPECT_EQ(PauseState, 2);
    EXPECT_EQ(Lives, 2);
    EXPECT_EQ(Score, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Program, ContinueTest,
                         ::testing::Values(ContinueCase{1234560, 1}, ContinueCase{1234565, 6}, ContinueCase{3, 4},
                                           ContinueCase{4, 4}));

TEST_F(ProgramTest, ReturnToTitleAndRestartNeitherLeakNorLoseTextures) {
    WritePictures();
    Start();
    ToTitle();
    const int atTitle = headless::LiveTextures();
    ASSERT_NE(TitleTexture, 0u);
    Press(13);
    Press(13);
    Press(13);
    ASSERT_EQ(GameMode, 10);
    const int inStage = headless::LiveTextures();
    EXPECT_EQ(inStage, atTitle - 4 + 2);  // title pictures out, stage 1's two in
    EXPECT_EQ(TitleTexture, 0u);
    EXPECT_NE(TextureTable[34], 0u);

    // Pause, then restart from the menu's third entry.
    Press(27);
    Step(12);
    Press(40);
    Press(40);
    Press(13);
    EXPECT_EQ(PauseState, 0);
    EXPECT_EQ(GameMode, 10);
    EXPECT_EQ(headless::LiveTextures(), inStage);
    Step(5);

    // Pause, then back to the title with the second entry.
    Press(27);
    Step(12);
    Press(40);
    Press(13);
    EXPECT_EQ(GameMode, 0);
    EXPECT_EQ(PauseState, 0);
    EXPECT_EQ(headless::LiveTextures(), atTitle);
    EXPECT_EQ(TextureTable[34], 0u);
    EXPECT_NE(TitleTexture, 0u);
    EXPECT_EQ(MenuTexture, 0u);
    EXPECT_EQ(SnapshotTexture, 0u);

    // And once more into a game.
    Step(30);
    Press(13);
    Press(13);
    Press(13);
    ASSERT_EQ(GameMode, 10);
    EXPECT_EQ(headless::LiveTextures(), inStage);
}

}  // namespace

TEST_F(ProgramTest, OneShotSoundsAreReleasedOnceFinished) {
    std::filesystem::create_directories(dir.path() + "/SE");
    dir.Write("SE/se_hyper.ogg", kltest::SilentWav(1102, 22050));  // 0.05 s
    Start();
    ToTitle();
    const int baseline = headless::LiveStreams();
    for (int i = 0; i < 30; ++i) PlayOneShot("SE/se_hyper.ogg", 100);
    EXPECT_LE(headless::LiveStreams(), baseline + 8);
    Step(10);  // every copy has finished
    PlayOneShot("SE/se_hyper.ogg", 100);
    EXPECT_EQ(headless::LiveStreams(), baseline + 1);
}

namespace {

const hgeQuad* QuadAtDepth(float z) {
    for (const hgeQuad& q : headless::FrameQuads())
        if (q.v[0].z == z) return &q;
    return nullptr;
}

TEST_F(ProgramTest, LeadInCoverGaugeBarAndFrameOfThePlayFrame) {
    Start();
    StartGame();
    ASSERT_LT(FrameCounter, -1);
    HitGauge = 20;
    Step();
    ASSERT_EQ(PauseState, 0);

    // The lead-in cover: 8 x 8 texels scaled by 60 from the corner, fading with the clock.
    const hgeQuad* cover = QuadAtDepth(0.22f);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->tex, TextureTable[5]);
    EXPECT_EQ(cover->v[0].x, 0.0f);
    EXPECT_EQ(cover->v[0].y, 0.0f);
    EXPECT_EQ(cover->v[2].x, 480.0f);
    EXPECT_EQ(cover->v[2].y, 480.0f);
    EXPECT_EQ(cover->v[0].col, (static_cast<uint32_t>(-FrameCounter * 4 % 256) << 24) | 0xFFFFFFu);

    // The hit-gauge bar stands on y 100 and is as tall as the gauge.
    const hgeQuad* bar = QuadAtDepth(0.21f);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tex, TextureTable[9]);
    EXPECT_EQ(bar->v[0].x, 183 + HudSlideX);
    EXPECT_EQ(bar->v[2].x, 183 + HudSlideX + 23);
    EXPECT_EQ(bar->v[2].y, 100 + HudSlideY);
    EXPECT_EQ(bar->v[2].y - bar->v[0].y, HitGauge);

    const hgeQuad* frame = QuadAtDepth(0.15f);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->tex, TextureTable[32]);
    EXPECT_EQ(frame->v[0].x, 0.0f);
    EXPECT_EQ(frame->v[2].x, 640.0f);
    EXPECT_EQ(frame->v[2].y, 480.0f);

    // Once the clock reaches 0 the cover is gone.
    FrameCounter = -1;
    Step();
    EXPECT_EQ(QuadAtDepth(0.22f), nullptr);
}

TEST_F(ProgramTest, NoPauseDuringStageClearNorByTheBombKey) {
    Start();
    StartGame();
    Engine_SetKey(88, true);  // Bomb: cancel in menus, not a pause in play
    Step();
    EXPECT_EQ(PauseState, 0);
    Engine_SetKey(88, false);
    Step();

    StageClearFlag = 1;
    Engine_SetFocus(false);
    Step();
    EXPECT_EQ(PauseState, 0);
    Engine_SetFocus(true);
    Engine_SetKey(27, true);
    Step();
    EXPECT_EQ(PauseState, 0);
}

TEST_F(ProgramTest, EscapeHeldWithLatchSetDoesNotPauseAgain) {
    Start();
    StartGame();
    Engine_SetKey(27, true);
    InputFlags[1] = 1.0f;  // the press that closed a pause is still handled
    Step();
    EXPECT_EQ(PauseState, 0);
    Engine_SetKey(27, false);
    Step();
    Engine_SetKey(27, true);
    Step();
    EXPECT_EQ(PauseState, 1);
    EXPECT_EQ(InputFlags[1], 1.0f);
}

}  // namespace

TEST_F(ProgramTest, EnteringThePauseTwiceInOneFrameKeepsOneCapture) {
    WritePictures();
    Start();
    StartGame();
    EnterPause();  // game over
    const int textures = headless::LiveTextures();
    EnterPause();  // and Escape in the same frame
    EXPECT_EQ(headless::LiveTextures(), textures);
    EXPECT_NE(SnapshotTexture, 0u);
}
