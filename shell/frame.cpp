// The per-frame callbacks: the frame clock, the frame-rate rules, and the
// dispatch between front end, pause menu and the play frame.
#include "shell/frame.h"

#include "core/clock.h"
#include "core/display_settings.h"
#include "core/input.h"
#include "core/resources.h"
#include "core/state.h"
#include "enemies/enemy.h"
#include "enemies/enemy_types.h"
#include "engine/platform.h"
#include "frontend/ending.h"
#include "frontend/pause.h"
#include "frontend/stageclear.h"
#include "frontend/title.h"
#include "playfield/field.h"
#include "playfield/hud.h"
#include "playfield/items.h"
#include "playfield/player.h"
#include "shell/records_flow.h"
#include "shell/replay.h"
#include "shell/replay_viewer.h"
#include "stages/stages.h"

bool FrameFunc() {
    KeepFullscreenChoice();
    if (ReplayViewerHoldsClock()) return QuitFlag != 0;
    if (PauseState == 0) FrameCounter += 1;
    if (Lives == -2) return true;
    return QuitFlag != 0;
}

namespace {

// A boss may slow the game at level 1 for part of its fight.
int BossFrameRateNow() {
    const int slot = EnemySlotOf(static_cast<float>(BossSlot));
    if (EnemyTable.free[slot] != 0) return 0;
    const BossFrameRate& rate = EnemyType(EnemyTable.type[slot]).extra.frameRate;
    return rate.stage == StageNumber && During(EnemyTable.age[slot], rate.fromAge, rate.toAge) ? rate.fps : 0;
}

void DrawStageStartCover() {
    SharedSprite->SetZ(0.22f);
    SharedSprite->SetTexture(TextureTable[5]);
    SharedSprite->SetTextureRect(120, 104, 8, 8);
    const uint32_t alpha = static_cast<uint32_t>((-FrameCounter * 4) % 256);
    SharedSprite->SetColor((alpha << 24) | 0x00FFFFFF);
    SharedSprite->SetHotSpot(0, 0);
    SharedSprite->RenderEx(0, 0, 0, 60, 60);
}

void PlayFrame() {
    EngineInterface->Gfx_Clear(0xFF000000);
    if (HitPending > 0) HitPending -= 1;
    ResolveHit();
    // Stage 8 is the ending and staff roll, a screen rather than a stage.
    if (StageNumber == 8)
        EndingFrame();
    else
        RunStageScript(StageNumber);
    PlayFieldFrame();
    DrawGaugeAndFrame();
    if (StageClearFlag == 0 && FrameCounter < 0) DrawStageStartCover();
    DrawHud();
    if (EngineInterface->Input_GetKeyState(27) && GameMode == MODE_PLAY && InputFlags[LATCH_CANCEL] == 0.0f &&
        StageClearFlag == 0) {
        InputFlags[LATCH_CANCEL] = 1.0f;
        EnterPause();
    }
    if (!GameWindowInFront() && StageClearFlag == 0 && GameMode == MODE_PLAY && PauseState == 0) {
        InputFlags[LATCH_CANCEL] = 1.0f;
        EnterPause();
    }
    if (StageClearFlag == 1) StageClearFrame();
    DrawReplayViewerLine();
    EngineInterface->Gfx_EndScene();
}

}  // namespace

int FrameRateForFrame() {
    int fps = 60;
    if (StageNumber == 1 && During(FrameCounter, 2400, 2580)) {
        // Halved in floating point, then truncated: a dip to 30 and back.
        if (FrameCounter <= 2460) fps = static_cast<int>(60 - (FrameCounter - 2400) / 2.0);
        if (At(FrameCounter, 2460)) fps = 30;
        if (During(FrameCounter, 2460, 2520)) fps = static_cast<int>(60 - (2520 - FrameCounter) / 2.0);
    }
    if (Difficulty == 1) {
        if (const int bossFps = BossFrameRateNow()) fps = bossFps;
    }
    return fps;
}

bool RenderFunc() {
    if (ReplayViewerFrame()) return false;
    EngineInterface->System_SetState(HGE_FPS, ReplayViewerFrameRate(FrameRateForFrame()));
    EngineInterface->Gfx_BeginScene();
    // The one point of the frame where its input is taken (or replayed).
    ReplayFrameStart();
    RefreshInputLatches();
    if (GameMode <= MODE_FRONT_END_LAST) {
        EngineInterface->Gfx_Clear(0xFF000000);
        FrontEndFrame();
        DrawReplayViewerLine();
        EngineInterface->Gfx_EndScene();
    } else if (GameMode == MODE_PLAY && PauseState > 0) {
        PauseMenuFrame();
    } else {
        PlayFrame();
    }
    ReplayFrameEnd();
    RecordsAfterFrame();
    return false;
}
