// Stage 1: a corridor of wall panels flying at the camera, waves of small
// fliers, the mid-boss at 2400 and the boss with two escorts at 4960.
#include "enemies/enemy_type_ids.h"
#include "playfield/bomb_hyper.h"
#include "playfield/layers.h"
#include "playfield/player.h"
#include "stages/stage_records.h"
#include "stages/timeline.h"

// The stage's rows keep their columns.
// clang-format off

namespace {

// clang-format off
//                              sheet  source              position  scale  heading depth speed type  hp   alpha
constexpr Spawn DART     = Template(6, 0, 256,  32, 32,   0,   0,    1, 1,  180,    0.7f, 0,    1,  0.5, 255);
constexpr Spawn CROSSER  = Template(6, 0, 512,  32, 32,   0,   128,  1, 1,  0,      0.7f, 3,    2,  0.5, 255);
constexpr Spawn TURRET   = Template(6, 0, 384,  64, 64,   0,   0,    1, 1,  180,    0.7f, 0,    3,  0,   255);
constexpr Spawn DRIFTER  = Template(6, 0, 320,  32, 32,   0,   0,    1, 1,  180,    0.7f, 0.8,  5,  0,   255);
// clang-format on

// One Dart per firing frame: speed 4 + (rand() % 40) / 10 first, then x.
constexpr Spawn DartWave(float x0, int range) { return DART.Speed(RndDiv(4, 40, 10)).X(Rnd(x0, range)); }
constexpr Spawn Turret(float x, float hp, int alpha) { return TURRET.X(x).Hp(hp).Alpha(alpha); }
constexpr Spawn Drifter(Num x, float hp) { return DRIFTER.X(x).Hp(hp); }

constexpr Spawn CROSSER_PAIR[] = {CROSSER.X(182).Heading(90), CROSSER.X(448).Heading(270)};
// In this stage x 224 goes with alpha 255 and x 416 with alpha 254.
constexpr Spawn TURRET_PAIR_4240[] = {Turret(224, 20, 255), Turret(416, 20, 254)};

constexpr Spawn ESCORT =
    Template(6, 454, 128, 64, 82, 320, -64, 1, 1, 180, 0.7f, 0, MT_BOSS1_SIDE, Lvl(400, -100), 255);
// Both escorts start at the same point; alpha is the one thing that tells their records apart.
constexpr Spawn ESCORTS[] = {ESCORT, ESCORT.Alpha(254)};

constexpr Arrival MID_BOSS = {
    .boss = Template(35, 0, 883, 383, 141, 320, 556, 1.1f, 1.1f, 0, 0.85f, 0, MT_MIDBOSS1, 800, 255),
};
constexpr Arrival BOSS = {
    .music = "Music/music1boss.mp3",
    .boss = Template(6, 0, 794, 192, 166, 280, 120, 1, 1, 180, 0.8f, 0, MT_BOSS1, 1000, 255),
    .parts = ESCORTS,
};

void Scene() {
    CameraFocal = 1000;
    CameraPose = MakeCameraPose(0, 0, 256, 0, 90 / 57.3f, 0);
    // z runs 256, 768 and so on up to 4864. The step equals the 512-pixel panel size and the walls
    // sit 256 off the axis, so the panels line up into a corridor.
    for (int k = 0; k < 10; ++k) {
        const float z = static_cast<float>(256 + 512 * k);
        AddBackgroundLayer(38, 0, 0, 512, 512, 0, -256, z, 0, 90 / 57.3f, 1);
        AddBackgroundLayer(34, 0, 0, 512, 512, 0, 256, z, 0, 270 / 57.3f, 1);
        AddBackgroundLayer(38, 0, 0, 512, 512, 256, 0, z, 270 / 57.3f, 0, 1);
        AddBackgroundLayer(38, 0, 0, 512, 512, -256, 0, z, 90 / 57.3f, 0, 1);
    }
    HyperGauge = 1000;
}

// Sets the yaw outright, in radians, from the player's distance to x 320: x 390 gives 0.1, x 250
// gives -0.1.
void YawFollowsPlayer() { CameraPose.yaw = (PlayerX - 320) / 700; }
void YawBackToCentre() {
    // The step is 1/700, the yaw of one pixel of player offset, so an offset of 70 pixels takes 70
    // steps to undo. At exactly 0 the else branch still adds a step, so the yaw hovers near 0.
    if (CameraPose.yaw > 0)
        CameraPose.yaw -= 0.0014285714f;
    else
        CameraPose.yaw += 0.0014285714f;
}

// Order matters where the yaw rows overlap, from 2101 on: the first sets the yaw afresh, then the
// second takes one step off it. The steady return starts once the follow row ends.
constexpr Row CONTINUOUS[] = {
    Call(During(101, 2200), YawFollowsPlayer),
    Call(During(2101, 2300), YawBackToCentre),
    Call(During(2301, 2400), AddPitch, -0.008f),
    Call(During(3801, 3900), AddPitch, -0.00625f),
};

// Start 176 with range 144 covers the left half of the field, 320 the right half, and 176 with 288
// both. Hold ends on the boss frame, 4960, so the two must be moved together.
constexpr Row UNGATED[] = {
    Spawns(Every(0, 100, 7), DartWave(176, 144)),
    Spawns(Every(140, 270, 7), DartWave(320, 144)),
    Spawns(Every(440, 520, 7), DartWave(320, 144)),
    Spawns(Every(670, 750, 7), DartWave(176, 144)),
    Spawns(Every(1150, 1230, 10), CROSSER_PAIR),
    Spawns(Every(1380, 1460, 7), DartWave(176, 144)),
    Spawns(Every(1610, 1690, 7), DartWave(320, 144)),
    Spawns(Every(2120, 2350, 10), CROSSER_PAIR),
    Spawns(Every(4400, 4600, 5), DartWave(176, 288)),
    Hold(4700, 4960),
    Alarm(2400, 112),
};

// The list need not be in time order; position matters for rows due on the same frame. With EACH,
// the x values pair up with the frames: 870 gets 264, 1020 gets 384.
constexpr Row GATED[] = {
    Spawns(Every(2500, 3700, 10), CROSSER_PAIR),
    Music(At(2), "Music/music1.ogg"),
    Spawns(At(360), Turret(224, 50, 255)),
    Spawns(At(590), Turret(416, 50, 254)),
    Spawns(At(820), Drifter(224, 10)),
    Spawns(Frames(870, 920, 970, 1020), Drifter(EACH, 10), Each(264, 304, 344, 384)),
    Spawns(At(1070), Drifter(424, 10)),
    Spawns(At(1300), Turret(416, 50, 254)),
    Spawns(At(1530), Turret(224, 50, 255)),
    Spawns(Frames(1760, 1810, 1860, 1910, 1960, 2010), Drifter(EACH, 15), Each(352, 272, 224, 320, 368, 416)),
    Arrive(At(2400), MID_BOSS),
    Spawns(Frames(3800, 3820, 3840, 3860, 3880), Drifter(256, 15)),
    Spawns(Frames(3940, 3960, 3980, 4000, 4020), Drifter(320, 15)),
    Spawns(Frames(4080, 4100, 4120, 4140, 4160), Drifter(384, 15)),
    Spawns(At(4240), TURRET_PAIR_4240),
    Warning(4800),
    Arrive(At(4960), BOSS),
    Fade(4800),
};

}  // namespace

// No .backdrop is named, because Scene builds the scenery out of layers.
extern const StageRecord STAGE1 = {
    .scene = Scene,
    .continuous = CONTINUOUS,
    .ungated = UNGATED,
    .gated = GATED,
    .loop = {32, 48, 49.9f, NoBossActive},
};
