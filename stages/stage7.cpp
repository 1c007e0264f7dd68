// Stage 7, the hidden final stage: no regular enemies. While play is frozen a
// short dialogue runs line by line beside a portrait, the music changes at
// 600, the backdrop turns into the tiled view at 900, and at 1500 the true
// boss arrives and play resumes.
//
// The dialogue keeps its state in BossWork: [2] is the line counter L, [3] the
// source y T of the line shown on the talk list (one line every 48 pixels).
#include "core/resources.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/enemy_type_ids.h"
#include "engine/platform.h"
#include "playfield/layers.h"
#include "playfield/player.h"
#include "stages/stage_records.h"

// The stage's rows keep their columns.
// clang-format off

namespace {

float& Line() { return BossWork[2]; }
float& TextY() { return BossWork[3]; }

constexpr int OLD_BACKDROP_UNTIL = 900;
constexpr int MUSIC_CHANGE = 600;
constexpr int BOSS_FRAME = 1500;

// ---- drawing ------------------------------------------------------------------

void OldBackdrop() {
    SharedSprite->SetTexture(TextureTable[34]);
    SharedSprite->SetTextureRect(BackdropOffsetX, 2630 - BackdropScroll, 224, 370);
    SharedSprite->RenderEx(320, 240, 0, 1.3f, 1.3f);
}

// Two copies of a 200 x 200 window on the tiled picture, sliding over 40 frames.
void TiledBackdrop(int f) {
    SharedSprite->SetHotSpot(0, 0);
    SharedSprite->SetColor(0xFFFFFFFF);
    SharedSprite->SetTexture(TextureTable[34]);
    SharedSprite->SetTextureRect(0, static_cast<float>(100 - 2 * (f % 40)), 200, 200);
    SharedSprite->RenderEx(180, 12, 0, 1.4f, 1.4f);
    SharedSprite->RenderEx(180, 236, 0, 1.4f, 1.4f);
}

int PortraitAlpha(int f) {
    if (f <= 651) return 5 * (f - 600);
    if (f <= 1499) return 255;
    return 255 - 5 * (f - 1500);
}

void Portrait(int f) {
    if (f < 600 || f > 1551) return;
    SharedSprite->SetColor((static_cast<uint32_t>(PortraitAlpha(f)) << 24) | 0x00FFFFFFu);
    SharedSprite->SetTexture(TextureTable[38]);
    SharedSprite->SetTextureRect(0, 0, 440, 560);
    SharedSprite->RenderEx(320, 10, 0, 0.85f, 0.85f);
    SharedSprite->SetColor(0xFFFFFFFF);
}

// The line slides up into place (only the first one has room to slide).
void DialogueLine(int f) {
    SharedSprite->SetHotSpot(150, 24);
    if (f < 400 || BossActive) return;
    if (Line() * 48 + 8 > TextY()) TextY() += 0.5f;
    SharedSprite->SetTexture(TextureTable[39]);
    SharedSprite->SetTextureRect(0, TextY(), 300, 48);
    SharedSprite->RenderEx(320, f < MUSIC_CHANGE ? 280.0f : 440.0f, 0, 0.9f, 0.9f);
}

void Backdrop() {
    const int f = FrameCounter;
    SharedSprite->SetZ(0.9f);
    SharedSprite->SetHotSpot(112, 185);
    if (f <= OLD_BACKDROP_UNTIL) OldBackdrop();
    if (f >= OLD_BACKDROP_UNTIL) TiledBackdrop(f);
    if (Line() >= 3) {
        SharedSprite->SetZ(0.16f);
        SharedSprite->SetHotSpot(220, 0);
        Portrait(f);
        DialogueLine(f);
    }
    SharedSprite->SetHotSpot(0, 0);
}

void Scene() {
    Line() = -1;
    TextY() = -4;
    BackdropOffsetX = 0;
    BackdropScroll = 0;
    CameraFocal = 1000;
    StartStageMusic("Music/staff.mp3");
    CameraPose = MakeCameraPose(0, 0, 256, 0, 90 / 57.3f, 0);
}

// ---- timeline -------------------------------------------------------------------

void ScrollLoop() {
    if (BackdropScroll > 626) BackdropScroll -= 404;
}

constexpr Row CONTINUOUS[] = {
    Call(Below(2110), AddScroll, 0.8f),
    Call(Below(2110), ScrollLoop),
};

void FirstLine() {
    Line() = 3;
    TextY() += 144;
}
void NextLine() {
    Line() += 1;
    TextY() += 48;
}
// The old picture has been drawn for the last time this frame.
void SwapBackdrop() {
    if (TextureTable[34]) EngineInterface->Texture_Free(TextureTable[34]);
    TextureTable[34] = EngineInterface->Texture_Load("Graphics/stage7ba.jpg");
    NextLine();
}
void Resume() {
    FreezeFlag = 0;
    NextLine();
    BossWork[0] = 0;
    BossWork[1] = 0;
}

constexpr Arrival TRUE_BOSS = {
    .boss = Template(36, 0, 0, 128, 150, 320, 160, 0.8f, 0.8f, 180, 0.7f, 0, MT_TRUEBOSS, 5000, 255),
};

constexpr Row GATED[] = {
    Call(At(400), FirstLine),
    Warning(400),
    Call(Frames(580, 700, 1100, 1300), NextLine),
    Music(At(MUSIC_CHANGE), "Music/ZRV.ogg"),
    Call(At(OLD_BACKDROP_UNTIL), SwapBackdrop),
    Call(At(BOSS_FRAME), Resume),
    Arrive(At(BOSS_FRAME), TRUE_BOSS),
    Fade(400),
};

}  // namespace

extern const StageRecord STAGE7 = {
    .scene = Scene,
    .backdrop = Backdrop,
    .continuous = CONTINUOUS,
    .gated = GATED,
};
