// Stage 6: the last regular stage. A three-picture backdrop scrolls with
// sideways drifts; Hoppers come in whatever the gate, the rest waits behind
// it: walkers, turrets, raiders, gunships, lancers, fans and double wheels;
// mid-bosses at 4000 and 11300 (neither moves the clock) and the boss from the
// final-boss sheet at 14700.
#include <cstdint>

#include "core/resources.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/enemy.h"
#include "enemies/enemy_type_ids.h"
#include "playfield/layers.h"
#include "stages/stage5.h"
#include "stages/stage_records.h"

// The stage's rows keep their columns.
// clang-format off

namespace {

// clang-format off
//                                 sheet  source                position   scale         heading depth speed type hp   alpha
constexpr Spawn HOPPER  = Template(6,  548, 138, 32,  34,  0,   0,   1,    1,    0,      0.7f, 0,    70,  8,   255);
// Same picture as the POD of stage 5, but with type 71 and 50 hp instead of 51 and 30. Both tables
// sit in unnamed namespaces, so the equal names do not clash and a change to one leaves the other
// alone.
constexpr Spawn POD     = Template(6,  0,   288, 32,  32,  0,   0,   1,    1,    180,    0.7f, 0.6,  71,  50,  255);
constexpr Spawn TURRET  = Template(6,  0,   384, 64,  64,  0,   0,   1,    1,    0,      0.7f, 0,    73,  10,  255);
// Unlike in stage 5, rows use this type and depth unchanged and set only heading and Params.
constexpr Spawn WALKER  = Template(6,  176, 512, 60,  66,  500, 0,   1.2f, 1.2f, 0,      0.7f, 1,    75,  1,   255);
constexpr Spawn GUNSHIP = Template(35, 190, 236, 322, 159, 0,   -90, 1,    1,    0,      0.7f, 0,    76,  200, 255);
constexpr Spawn LANCER  = Template(6,  0,   794, 192, 166, 0,   0,   1,    1,    0,      0.7f, 0,    79,  200, 255);
constexpr Spawn FAN     = Template(35, 116, 0,   51,  52,  0,   -16, 1,    1,    90,     0.7f, 0,    81,  1,   255);
// Holds the same values as the RAIDER of stage 5, in a separate copy: a change meant for both
// stages has to be made twice.
constexpr Spawn RAIDER  = Template(35, 0,   380, 164, 79,  0,   -32, 1.2f, 1.2f, 0,      0.7f, 0,    66,  50,  255);
// clang-format on

constexpr Spawn Turret(float x, float heading, int alpha) { return TURRET.X(x).Heading(heading).Alpha(alpha); }
// Sets no y, so gunships start at the template's -90.
constexpr Spawn Gunship(float x, float heading, int alpha) { return GUNSHIP.X(x).Heading(heading).Alpha(alpha); }
// In the rows the two sides take turns 200 frames apart for most of the stage, for example east at
// 4800 and 5200, west at 5000 and 5400. Moving one list alone breaks the rhythm.
constexpr Spawn RAIDER_EAST = RAIDER.X(520).Heading(160).Alpha(255);
constexpr Spawn RAIDER_WEST = RAIDER.X(120).Heading(200).Alpha(254);
// Lancers enter lower at the higher level: y 200 at level 1, 320 at level 2.
constexpr Spawn Lancer(float x, float heading) { return LANCER.Pos(x, Lvl(80, 120)).Heading(heading); }

// Two walkers facing each other: one starts at x 224 with heading 270, the other at x -16 with
// heading 90.
constexpr Spawn WALKERS_900[] = {WALKER.Heading(270).Params(224, 1370, -1), WALKER.Heading(90).Params(-16, 1320, 9)};
// Six walkers per firing, three from each side at the same heights 1800, 1850 and 2300. The third
// value differs for each, 10 to 15, going on from the 9 above.
constexpr Spawn WALKERS_1800[] = {WALKER.Heading(90).Params(-16, 1800, 10),  WALKER.Heading(90).Params(-16, 1850, 11),
                                  WALKER.Heading(90).Params(-16, 2300, 12),  WALKER.Heading(270).Params(496, 1800, 13),
                                  WALKER.Heading(270).Params(496, 1850, 14), WALKER.Heading(270).Params(496, 2300, 15)};
// Three pairs mirrored about x 320, at distances 32, 80 and 128; change both members of a pair to
// keep the symmetry.
constexpr Spawn FANS[] = {FAN.X(288), FAN.X(352), FAN.X(240), FAN.X(400), FAN.X(192), FAN.X(448)};

// The alarm value is 36512 - 40000 = -3488. The 4000 must equal the frame of the Arrive row that
// uses this entry.
constexpr Arrival MID_BOSS_ONE = {
    .alarmS = 36512 - 10 * 4000,
    .clearWork = true,
    .boss = Template(36, 336, 64, 48, 64, 320, 240, 1.5f, 1.5f, 80, 0.8f, 0, MT_MIDBOSS6A, 2000, 0),
};
// Same rule with 11300, giving -76488. This one starts at alpha 255, the first mid-boss at 0.
constexpr Arrival MID_BOSS_TWO = {
    .alarmS = 36512 - 10 * 11300,
    .clearWork = true,
    .boss = Template(36, 600, 80, 92, 104, 320, 120, 1.5f, 1.5f, 80, 0.8f, 0, MT_MIDBOSS6B, 1400, 255),
};
// The boss music follows the spawn (its own row).
constexpr Arrival BOSS = {
    .clearWork = true,
    .boss = Template(39, 300, 0, 200, 100, 320, -32, 1.5f, 1.5f, 180, 0.7f, 0, MT_BOSS6, 4500, 255),
};

// ---- backdrop -----------------------------------------------------------------

void Piece(int sheet, float srcX, float srcY, float x, float y) {
    // Takes x as well as y, since one sheet is not drawn at 320. Both name the centre of the
    // window, given the hot spot set in Backdrop.
    SharedSprite->SetTexture(TableTexture(sheet));
    SharedSprite->SetTextureRect(srcX, srcY, 224, 370);
    SharedSprite->RenderEx(x, y, 0, 1.3f, 1.3f);
}

// Sheet 38, then 38 over the far end of 34 as it slides away, then 34, then
// the looping sheet 40 (three pixels right of the others).
void Backdrop() {
    SharedSprite->SetZ(0.9f);
    SharedSprite->SetHotSpot(112, 185);
    const float s = BackdropScroll, ox = BackdropOffsetX;
    // The branches test the scroll from low to high, so each needs only its upper limit; their
    // order matters.
    if (s < 700) {
        Piece(38, ox, s, 320, 240);
    } else if (s < 1000) {
        // Sheet 34 goes first so that 38 is drawn over it. It moves at half the scroll speed, from
        // source y 2380 at scroll 700 to 2630 at 1200, exactly where the branch for sheet 34 alone
        // begins.
        Piece(34, ox, static_cast<float>(0.5 * (s - 700) + 2380), 320, 240);
        Piece(38, ox, s, 320, 240);
    } else if (s < 1200) {
        Piece(34, ox, static_cast<float>(0.5 * (s - 700) + 2380), 320, 240);
        // The source stops at 1000 and the piece itself now moves up, 1.3 screen pixels per scroll
        // pixel: at scroll 1100 its centre is at y 110.
        Piece(38, ox, 1000, 320, static_cast<float>(240 - 1.3 * (s - 1000)));
    } else if (s < 3736) {
        Piece(34, ox, 2630 - s + 1200, 320, 240);
    } else if (s < 13686) {
        // Source y runs from 630 at scroll 3736 down to 166 at 4200, where LastLoop sends it back
        // to about 616.
        Piece(40, 0, 630 - (s - 3736), 323, 240);
    }
    // The sprite is shared, so the centred hot spot must not stay set for the next drawing.
    SharedSprite->SetHotSpot(0, 0);
}

// The schedule only adds to scroll and offset, so both must start from zero here.
void Scene() {
    BackdropOffsetX = 0;
    BackdropScroll = 0;
    CameraFocal = 1000;
    CameraPose = MakeCameraPose(0, 0, 256, 0, 90 / 57.3f, 0);
}

// ---- scroll schedule ------------------------------------------------------------

void FirstLoop() {
    // Below frame 500 the rows add 2 + 2 + 2 + 1.2 = 7.2 per frame, so a lap takes 63 frames.
    // Setting 0 instead of subtracting 448 drops the few pixels of overshoot.
    if (BackdropScroll >= 448) BackdropScroll = 0;
}
void OffsetWrap() {
    // At 0.4 per frame a lap from 38 to 640 takes about 1505 frames. The row stops at 13500 while
    // the drift goes on to 14049, by when the offset is only near 630.
    if (BackdropOffsetX > 640) BackdropOffsetX = 38;
}
void LastLoop() {
    // Subtracting keeps the fraction. The result, at least 3750, stays above 3736, so the backdrop
    // does not fall back to sheet 34.
    if (BackdropScroll >= 4200) BackdropScroll -= 450;
}

// Rows that overlap add up: from 3920 to 3949 the offset steps 0.3 and -0.3 cancel, so the drift
// rests before it turns. Each loop row comes after the scroll rows it limits, so it sees the new
// value in the same frame.
constexpr Row CONTINUOUS[] = {
    Call(Below(500), AddScroll, 2),
    Call(Below(550), AddScroll, 2),
    Call(Below(600), AddScroll, 2),
    Call(Below(900), AddScroll, 1.2f),
    Call(Below(500), FirstLoop),
    Call(During(900, 2999), AddScroll, 0.6f),
    Call(During(3000, 3949), AddScroll, -0.7f),
    Call(During(3000, 3949), AddOffsetX, 0.3f),
    Call(During(3920, 4399), AddOffsetX, -0.3f),
    Call(During(3920, 4399), AddScroll, -0.1f),
    Call(During(4400, 6199), AddScroll, 0.3f),
    Call(During(6200, 6449), AddOffsetX, -0.5f),
    Call(During(6450, 8059), AddScroll, 0.5f),
    Call(During(8000, 14049), AddOffsetX, 0.4f),
    Call(During(8000, 13500), OffsetWrap),
    Call(From(14080), AddScroll, 0.5f),
    Call(From(14080), LastLoop),
};

// ---- events ---------------------------------------------------------------------

void SpawnOne(const Spawn& s) {
    // SpawnEntry wants a variable for the parent, not a bare number; the last slot number is used
    // for enemies that have no carrier.
    float parent = static_cast<float>(ENEMY_SLOTS - 1);
    SpawnEntry(s, FrameCounter, 0, parent);
}
// The two Hopper rules take turns: heading east on f mod 50 = 0, west on 25.
void HopperHeadingEast() {
    // The row covers 60 to 400, so the first one here comes at frame 100.
    if (FrameCounter % 50 == 0) SpawnOne(HOPPER.X(440).Heading(90));
}
void HopperHeadingWest() {
    // Offset by half a period, first at frame 75, so together the two rules send a Hopper every 25
    // frames.
    if (FrameCounter % 50 == 25) SpawnOne(HOPPER.X(200).Heading(270));
}

// Both rows share one window and run on each of its frames; the remainder tests in the handlers do
// the pacing.
constexpr Row UNGATED[] = {
    Call(During(60, 400), HopperHeadingEast),
    Call(During(60, 400), HopperHeadingWest),
};

// clang-format off
constexpr Row GATED[] = {
    // windows
    Spawns(Every(900, 1800, 50), WALKERS_900),
    Spawns(Every(1800, 6500, 50), WALKERS_1800),
    Spawns(Every(7700, 11100, 80), FANS),
    Spawns(Every(13500, 14000, 12), DART.X(Rnd(176, 288))),
    Spawns(Every(13500, 14200, 30), DIVER.X(Rnd(208, 224))),
    // exact frames
    Music(At(2), "Music/music6.mp3"),
    Spawns(At(600), POD.X(400)),
    Spawns(At(930), POD.X(240)),
    Spawns(At(750), Turret(384, 180, 255)),
    Spawns(At(810), Turret(392, 170, 255)),
    Spawns(At(870), Turret(400, 160, 255)),
    Spawns(At(1150), Turret(256, 180, 254)),
    Spawns(At(1210), Turret(248, 190, 254)),
    Spawns(At(1270), Turret(240, 200, 254)),
    Spawns(Frames(1600, 1800, 4800, 5200, 5600, 6000), RAIDER_EAST),
    Spawns(Frames(6200, 6400, 6600, 12000, 12400, 12800), RAIDER_EAST),
    Spawns(At(13200), RAIDER_EAST),
    Spawns(Frames(1700, 5000, 5400, 5800, 6100, 6300), RAIDER_WEST),
    Spawns(Frames(6501, 12200, 12600, 13000, 13400), RAIDER_WEST),
    Spawns(Frames(2200, 3450), Gunship(150, 90, 255)),
    Spawns(At(2900), Gunship(490, 270, 254)),
    Arrive(At(4000), MID_BOSS_ONE),
    Spawns(At(6800), Lancer(120, 65)),
    Spawns(At(7200), Lancer(520, 295)),
    Call(Frames(7600, 8400), DoubleWheelFromWest, 120),
    Call(At(9300), DoubleWheelFromWest, 360),
    Call(At(10000), DoubleWheelFromEast, 360),
    Arrive(At(11300), MID_BOSS_TWO),
    Warning(14400),
    Arrive(At(14700), BOSS),
    Music(At(14700), "Music/music6boss.mp3"),
    Hold(14300, 14750),
    Fade(14400, 14499),
};
// clang-format on

}  // namespace

// Gives no loop entry, unlike the record of stage 5, so that field keeps its default. The extern
// is needed because a const object would otherwise be private to this file.
extern const StageRecord STAGE6 = {
    .scene = Scene,
    .backdrop = Backdrop,
    .continuous = CONTINUOUS,
    .ungated = UNGATED,
    .gated = GATED,
};
