// Game and stage lifecycle: new game, stage start and end, return to title,
// and the pause menu's restart.
#include "shell/lifecycle.h"

#include "shell/loading.h"
#include "shell/records_flow.h"
#include "shell/replay.h"

#include "core/input.h"
#include "core/menu_state.h"
#include "core/practice.h"
#include "core/records.h"
#include "core/resources.h"
#include "core/settings.h"
#include "core/shell_calls.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/bullets.h"
#include "enemies/enemy.h"
#include "engine/platform.h"
#include "playfield/bomb_hyper.h"
#include "playfield/effects.h"
#include "playfield/field.h"
#include "playfield/items.h"
#include "playfield/layers.h"
#include "playfield/player.h"
#include "playfield/shots.h"

namespace {

void ClearEntityTables() {
    ClearBulletTable();
    ClearEnemyTable();
    ClearEffectTable();
    ClearShotTable();
    ClearItemTable();
    LayerCount = 0;
}

// Zeroing the caller's handle makes a second call on it do nothing.
void FreeTexture(HTEXTURE& tex) {
    if (tex) EngineInterface->Texture_Free(tex);
    tex = 0;
}

}  // namespace

// Outside MODE_PLAY this only clears FreezeFlag. ReplayGameBegins has to come before the settings
// are read: a recording copies them there, and a playback overwrites them there, so both continue
// from the same values.
void NewGame() {
    FreezeFlag = 0;
    if (GameMode != MODE_PLAY) return;
    ReplayGameBegins();
    RenewEntitySpritePools();
    // Start stages outside 1 to 6 fall back to 1, so 7 becomes 1. A practice stage above 0 takes
    // precedence over the result.
    if (StartStage >= 7 || StartStage <= 0) StartStage = 1;
    StageNumber = PracticeStage > 0 ? PracticeStage : StartStage;
    // Difficulty 0 is played as 1 with EasyFlag set. The replay has already noted the 0, which is
    // the menu row a playback must choose.
    if (Difficulty == 0) {
        Difficulty = 1;
        EasyFlag = 1;
    }
    // Seeded before StageStart, so whatever is drawn from here on follows the seed the replay
    // holds.
    SeedRand(ReplayGameSeed(ClockSeed()));
    ClearBonusCount = 0.0f;
    StageStart();

    Score = 0;
    Bombs = 2;
    ExtendCount = 0;
    HyperGauge = 0;
    MaxCombo = 0;
    DeathCount = 0;
    OptionSpread = 24;
    OptionLift = 0;
    HyperLevel = 0;
    PlayerX = 320;
    PlayerY = 412;
    DeathStretch = 1.0f;
    PointValue = 400;
    Lives = 2;
    HitGauge = 0;
    InvulnTimer = 0;
    HitPending = 0;
    DeathFlag = 0;
    RespawnFlag = 0;
    // A full game chases the records table's best; practice chases nothing.
    HiScore = ReplayGameHiScore(PracticeStage > 0 ? 0 : RecordsBest(DifficultyEntry()));

    ClearEntityTables();
    PauseFade = 0;
}

// StageNumber must be set before the call, because the textures and the stage 7 case depend on it.
// Score, Lives and Bombs are left alone and so carry over between stages, while HyperLevel drops
// by one, from 3 to 2 for example, and stays at 0 once there.
void StageStart() {
    StageWork = StageWorkBlock{};
    GoldCount = 0;
    ComboCount = 0;
    ComboDisplay = 0;
    ChainBonus = 0;
    ChainTotal = 0;
    HyperTimer = 0;
    HyperStock = 0;
    BossCuePlayed = 0;
    HudSlideX = 0;
    HudSlideY = 0;
    LayerCount = 0;
    if (HyperLevel > 0) HyperLevel -= 1;
    FrameCounter = -64;
    NotePracticeStageReached(StageNumber);
    LoadStageTextures(StageNumber);
    // NewGame clears FreezeFlag before it calls StageStart, so the freeze set here lasts.
    if (StageNumber == 7) {
        FreezeFlag = 1;
        PlayerX = 320;
        PlayerY = 412;
    }
}

// Frees by the current StageNumber, so callers must run it before they change that number.
void StageEnd() { FreeStageTextures(StageNumber); }

// The records test comes first because Lives and StageNumber are cleared further down. A full game
// lost on stage 3 with Lives at -1 is noted; one left from the pause there with Lives at 1 is not.
void ReturnToTitle(bool fromPause) {
    // A full game from stage 1 that ended at game over or in the ending may
    // enter the records; its name is asked once its replay is saved.
    if (PracticeStage == 0 && StartStage == 1 && (Lives < 0 || StageNumber == 8))
        NoteFullGameEnded(ReplayRecordingPlainGame(), DifficultyEntry(), Score, StageNumber, MaxCombo);
    GameMode = MODE_TITLE;
    if (fromPause) PauseState = 0;
    Lives = 0;
    ClearEntityTables();
    BossActive = 0;
    if (fromPause) FreeTexture(MenuTexture);
    StageEnd();
    InvulnTimer = 0;
    BombActive = 0;
    StopMusic();
    StageNumber = 0;
    PanelSlideA = 0;
    PanelSlideB = 0;
    StageClearFlag = 0;
    PlayMusic("Music/title.ogg", 0);
    TitleTexture = EngineInterface->Texture_Load("Graphics/title.jpg");
    if (fromPause) FreeTexture(SnapshotTexture);
    ScreenSprite->SetTexture(TitleTexture);
    ScreenSprite->SetTextureRect(0, 0, 640, 480);
    TitleMenuTexture = EngineInterface->Texture_Load("Graphics/titlechose.png");
    SelectTexture = EngineInterface->Texture_Load("Graphics/chose2.png");
    OptionsTexture = EngineInterface->Texture_Load("Graphics/chose3.png");
    SharedSprite->SetTexture(TitleMenuTexture);
    HoldLatches(LATCH_CANCEL, LATCH_DOWN);
    MenuCursor = 0;
    // FeedMenuInput presses keys only while this counter is above 200, so a playback can start on
    // the menus at once.
    FrameCounter = 300;
}

// StageEnd runs while StageNumber still names the stage being left. A recording is not closed by a
// restart: ReplayGameBegins leaves the active one running, and ReplayGameSeed adds the new seed to
// it as an event.
void RestartFromPause() {
    FreeTexture(MenuTexture);
    StopMusic();
    FreeTexture(SnapshotTexture);
    PauseState = 0;
    StageClearFlag = 0;
    HoldLatches(LATCH_CANCEL, LATCH_DOWN);
    BossActive = 0;
    MenuCursor = 0;
    InvulnTimer = 0;
    BombActive = 0;
    StageEnd();
    StageNumber = StartStage;
    Score = 0;
    NewGame();
}

// The entries are matched by position, so their order must follow the members of ShellCalls.
const ShellCalls Shell = {NewGame,          StageStart,         StageEnd,          ReturnToTitle,
                          RestartFromPause, RunLoadingSchedule, WatchRecordReplay};
