// Stage 5: a long ground stage over a four-part scrolling picture whose scroll
// and sideways drift follow a schedule with two sine wobbles, and change while
// the mid-bosses (5500, 9600) are on screen; the boss arrives at 14550. Every
// event of this stage waits behind the gate.
#include "stages/stage5.h"

#include <cstdint>

#include "core/angles.h"
#include "core/resources.h"
#include "core/stage_state.h"
#include "core/state.h"
#include "enemies/enemy.h"
#include "enemies/enemy_type_ids.h"
#include "playfield/bomb_hyper.h"
#include "playfield/layers.h"
#include "stages/stage_records.h"

// The stage's rows keep their columns.
// clang-format off

namespace {

// clang-format off
//                                 sheet  source                position   scale         heading depth  speed type hp   alpha
constexpr Spawn POD      = Template(6,  0,   288, 32,  32,  0,   0,   1,    1,    180,    0.7f,  0.6, 51,  30,  255);
// The x, heading and alpha columns are only defaults, since each row goes through Turret(), which
// sets all three; y 0 stays as written here.
constexpr Spawn TURRET   = Template(6,  0,   384, 64,  64,  0,   0,   1,    1,    0,      0.7f,  0,   55,  10,  255);
constexpr Spawn WALKER   = Template(6,  176, 512, 60,  66,  500, 0,   1.2f, 1.2f, 0,      0.7f,  1,   12,  1,   255);
// The hp of 0 is a blank: the template is used only through Crawler(), which fills in hp and
// scale. FORTRESS works the same way with Fortress().
constexpr Spawn CRAWLER  = Template(35, 0,   271, 108, 97,  320, 0,   1,    1,    180,    0.7f,  0.7, 59,  0,   255);
constexpr Spawn HOVER    = Template(36, 9,   113, 87,  60,  320, 0,   2,    3,    180,    0.7f,  0,   61,  100, 255);
constexpr Spawn FORTRESS = Template(6,  531, 737, 259, 214, 320, 0,   0.7f, 0.7f, 0,      0.85f, 0,   62,  0,   255);
constexpr Spawn GUN      = Template(6,  406, 128, 29,  47,  500, 0,   1,    1,    0,      0.7f,  0,   18,  10,  255);
constexpr Spawn SENTINEL = Template(35, 170, 0,   46,  49,  70,  90,  1.2f, 1.2f, 180,    0.89f, 0.8, 63,  8,   255);
constexpr Spawn BASTION  = Template(35, 328, 42,  184, 179, 320, -96, 1,    1,    180,    0.8f,  0,   65,  100, 255);
constexpr Spawn RAIDER   = Template(35, 0,   380, 164, 79,  0,   -32, 1.2f, 1.2f, 0,      0.7f,  0,   66,  50,  255);
// clang-format on

constexpr Spawn Walker(int type, float heading, float depth) {
    // Heading() hands back a changed Spawn, so the edits below touch a copy and the constexpr
    // WALKER stays as it is. Type and depth are written as plain fields because they differ from
    // table to table: 12 or 53, and 0.7 or 0.89.
    Spawn s = WALKER.Heading(heading);
    s.type = type;
    s.depth = depth;
    return s;
}
// The rows pair x 384 to 400 with alpha 255 and x 240 to 256 with alpha 254. Keep that pairing
// when adding a turret.
constexpr Spawn Turret(float x, float heading, int alpha) { return TURRET.X(x).Heading(heading).Alpha(alpha); }
constexpr Spawn Crawler(float scale, float hp) { return CRAWLER.Scale(scale, scale).Hp(hp); }
constexpr Spawn Fortress(float hp) { return FORTRESS.Hp(hp); }
// Same pairing as the turrets: x 120 and 220 go with heading 200 and alpha 254, x 420 and 520 with
// heading 160 and alpha 255.
constexpr Spawn Raider(float x, float heading, int alpha) { return RAIDER.X(x).Heading(heading).Alpha(alpha); }
// Takes a Num rather than a float, so x can be a rule such as Rnd or Slide that gives each flier
// of a window its own value.
constexpr Spawn DartAt(Num x) { return DART.X(x); }
constexpr Spawn DiverAt(Num x) { return DIVER.X(x); }

constexpr Spawn WALKERS_1600[] = {Walker(53, 180, 0.7f).Params(134, 850, -1),
                                  Walker(53, 180, 0.7f).Params(88, 850, -1)};
constexpr Spawn WALKERS_4400[] = {Walker(12, 180, 0.89f).Params(134, 1170, -1),
                                  Walker(12, 180, 0.89f).Params(88, 1170, -1)};
// Two mirrored lines spreading from the centre. Slide(320, 2.5, 5200) is 2.5 f - 12680, so at
// frame 5200 both divers enter at 320 and at 5212 they enter at 350 and 290. The last argument
// must follow the start of the window in GATED, or the lines shift by 2.5 pixels per frame of
// difference.
constexpr Spawn DIVERS_5200[] = {DiverAt(Slide(320, 2.5f, 5200)), DiverAt(Slide(320, -2.5f, 5200))};
constexpr Spawn WALKERS_6300[] = {Walker(53, 180, 0.89f).Params(76, 2490, 7),
                                  Walker(53, 180, 0.89f).Params(32, 2490, 8)};
constexpr Spawn WALKERS_7600[] = {
    Walker(53, 180, 0.89f).Params(200, 3350, 8), Walker(53, 180, 0.89f).Params(156, 3400, 8),
    Walker(53, 180, 0.89f).Params(244, 3350, 7), Walker(53, 180, 0.89f).Params(288, 3400, 7)};
constexpr Spawn SENTINELS_7800[] = {SENTINEL.Params(32, 3600, -1), SENTINEL.Params(408, 3600, -1)};
constexpr Spawn DIVERS_9350[] = {DiverAt(Slide(320, 2.5f, 9350)), DiverAt(Slide(320, -2.5f, 9350))};
constexpr Spawn WALKERS_10200[] = {Walker(53, 270, 0.89f).Params(328, 4290, -1),
                                   Walker(53, 90, 0.89f).Params(120, 4240, -1),
                                   Walker(53, 270, 0.89f).Params(328, 4190, -1)};
constexpr Spawn DIVERS_11300[] = {DiverAt(Slide(320, 2.5f, 11300)), DiverAt(Slide(320, -2.5f, 11300))};
// Here the base frame is the end of the window, not its start, so the two lines close in instead
// of spreading: x 170 and 470 at frame 11500, meeting at 320 at 11560.
constexpr Spawn DIVERS_11500[] = {DiverAt(Slide(320, 2.5f, 11560)), DiverAt(Slide(320, -2.5f, 11560))};
// for i = 0..3: heading 90 at (120, 3450 + 50 i), then heading 270 at (280, 3450 + 50 i)
constexpr Spawn GUNS_7900[] = {GUN.Heading(90).Params(120, 3450, -1), GUN.Heading(270).Params(280, 3450, -1),
                               GUN.Heading(90).Params(120, 3500, -1), GUN.Heading(270).Params(280, 3500, -1),
                               GUN.Heading(90).Params(120, 3550, -1), GUN.Heading(270).Params(280, 3550, -1),
                               GUN.Heading(90).Params(120, 3600, -1), GUN.Heading(270).Params(280, 3600, -1)};
constexpr Spawn CRAWLERS_10200[] = {Crawler(1, 100).Params(180, 4170, -1), Crawler(1, 100).Params(268, 4170, -1)};

// The first mid-boss's death re-derives the clock from the scroll position, the
// second's moves it into 9900..10199 (both in their behaviours).
constexpr Arrival MID_BOSS_ONE = {
    .alarmS = 36512 - 10 * 5500,
    .clearWork = true,
    .boss = Template(36, 0, 0, 70, 82, 320, 120, 1.5f, 1.5f, 80, 0.8f, 0, MT_MIDBOSS5A, 1200, 0),
};
// The alarm value is 36512 less ten times the arrival frame, here -59488. The 9600 is repeated in
// the Arrive row of GATED and in the scroll rows, so move them together.
constexpr Arrival MID_BOSS_TWO = {
    .alarmS = 36512 - 10 * 9600,
    .clearWork = true,
    .boss = Template(36, 0, 210, 74, 76, 320, 120, 1, 1, 80, 0.8f, 0, MT_MIDBOSS5B, 2000, 0),
};
// The boss music starts with the warning, not here.
constexpr Arrival BOSS = {
    .clearWork = true,
    .boss = Template(36, 160, 160, 64, 80, 320, -32, 1, 1, 180, 0.7f, 0, MT_BOSS5, 5000, 255),
};

// Returns a reference, so callers can add to the backdrop scroll through it as well as read it.
float& Scroll() { return BackdropScroll; }

// ---- backdrop -----------------------------------------------------------------

void Piece(int sheet, float srcX, float srcY, float y) {
    // The 224 by 370 source window drawn at 1.3 is about 291 by 481 pixels. With the hot spot set
    // in Backdrop, x 320 and y are its centre, so y 240 covers the full 480 lines and x runs from
    // about 174 to 466.
    SharedSprite->SetTexture(TableTexture(sheet));
    SharedSprite->SetTextureRect(srcX, srcY, 224, 370);
    SharedSprite->RenderEx(320, y, 0, 1.3f, 1.3f);
}

// Four pictures one after another: sheet 34, the join into 39, sheet 39, and
// the looping sheet 44 (source x fixed at 10).
void Backdrop() {
    // SharedSprite keeps its settings between draws, so depth and hot spot are set before any
    // Piece. (112, 185) is the middle of the 224 by 370 window.
    SharedSprite->SetZ(0.9f);
    SharedSprite->SetHotSpot(112, 185);
    const float s = BackdropScroll, ox = BackdropOffsetX;
    // Source y falls as the scroll grows: 2177 at scroll 0, down to 0 at 2177, where the top of
    // the sheet is reached and the join has to take over.
    if (s <= 2177) {
        Piece(34, ox, 2177 - s, 240);
    } else if (s <= 2547) {
        // During the join sheet 34 slides down out of view while sheet 39 follows from above, 1.3
        // screen pixels per scroll pixel. At scroll 2362 their centres are 480.5 and 0.8. The
        // 2546, one less than the branch limit, makes the pieces overlap by 1.3 pixels so that no
        // gap shows between them.
        Piece(34, ox, 0, static_cast<float>(240 + 1.3 * (s - 2177)));
        Piece(39, ox, 2630, static_cast<float>(240 - 1.3 * (2546 - s)));
    } else if (s <= 5171) {
        // Starts at the source y 2630 that the join ended with, so the picture does not jump at
        // 2547, and runs down to 6 at 5171.
        Piece(39, ox, 2630 - (s - 2547), 240);
    } else if (s <= 15171) {
        Piece(44, 10, s - 5171, 240);
    }
    // Puts the shared sprite back to a corner hot spot; otherwise the next user that does not set
    // its own would draw shifted by (112, 185).
    SharedSprite->SetHotSpot(0, 0);
}

// Puts the scroll and offset at zero, which the schedule relies on because its rows only add to
// them. The camera angle is 90 degrees turned into radians with the rounded factor 57.3.
void Scene() {
    HyperGauge = 1000;
    BackdropOffsetX = 0;
    BackdropScroll = 0;
    CameraFocal = 1000;
    CameraPose = MakeCameraPose(0, 0, 256, 0, 90 / 57.3f, 0);
}

// ---- scroll schedule ------------------------------------------------------------

// The picture sways: offset += a sin, scroll += b (-cos) of the angle (f - k) r tenths.
void Wobble(int k, float r, float a, float b) {
    // The angle is cut to whole tenths of a degree to index the tables, 3600 entries to a turn.
    // For LateWobble at frame 9600 it is 75 * 12 = 900, or 90 degrees.
    int i = static_cast<int>(static_cast<float>(FrameCounter - k) * r);
    // Adds one turn only, so a frame before k is covered for at most one turn back.
    if (i < 0) i += 3600;
    // Needed by LateWobble, whose index reaches 3600 at frame 9825 and keeps growing while the
    // second mid-boss lives.
    if (i > 3599) i %= 3600;
    BackdropOffsetX += a * AngleSinTable[i];
    BackdropScroll += b * AngleCosTable[i];
}
// At 1.5 tenths per frame a turn takes 2400 frames, exactly the length of its row, 1580 to 3979.
// The sway therefore ends about where it began; changing the rate or the window alone would leave
// the picture displaced.
void EarlyWobble() { Wobble(1580, 1.5f, 0.5f, 0.3f); }
// At 12 tenths per frame a turn takes 300 frames, so the row 9600 to 10199 holds two whole turns.
// The range 9900 to 10199 is one turn, which is why a clock set into it can still match any phase
// of the sway.
void LateWobble() { Wobble(9525, 12, 2, 1.2f); }
// Ramps from 0 at frame 12500 to 3.98 at 12699, so the steady 4 per frame from 12700 follows
// without a jerk.
void SpeedUp() { BackdropScroll += static_cast<float>(0.02 * (FrameCounter - 12500)); }

// BossActive has to be tested too, because the type field of the slot can be read whether or not
// the slot is in use.
bool BossOfType(int type) { return BossActive && BossSlotType() == type; }

// Keeps the picture circling while the mid-boss lives: 0.7 per frame up to 1929, then back 232 to
// about 1697, a lap of some 331 frames. The window reaches far past 9600 because the boss, not the
// frame, ends this phase. The speed equals that of the first row below, so the scroll runs on
// evenly once the boss is gone.
void WhileFirstMidBoss() {
    if (::During(FrameCounter, 5500, 15499)) Scroll() += 0.7f;
    if (Scroll() >= 1929) Scroll() -= 232;
}
// The sideways rows move the source window by 400 * 0.56 = 224, its own width, then by 400 *
// -0.275 = -110, which leaves an offset of 114 for the frames after 9299.
constexpr Row WITHOUT_FIRST_MID_BOSS[] = {
    Call(During(5500, 8199), AddScroll, 0.7f),   Call(During(8200, 8599), AddOffsetX, 0.56f),
    Call(During(8200, 8599), AddScroll, -0.05f), Call(During(8600, 8899), AddScroll, 0.5f),
    Call(During(8900, 9299), AddScroll, 0.4f),   Call(During(8900, 9299), AddOffsetX, -0.275f),
    Call(During(9300, 9599), AddScroll, 0.7f),
};
// Runs on every frame and picks its branch afresh each time, so the schedule changes on the very
// frame the boss comes or goes. Before 5500 neither branch moves anything.
void FirstMidBossPart() {
    if (BossOfType(60))
        WhileFirstMidBoss();
    else
        RunRows(WITHOUT_FIRST_MID_BOSS, FrameCounter);
}

// Open-ended and without a steady scroll row, so the picture only sways in place for as long as
// the fight lasts.
constexpr Row WITH_SECOND_MID_BOSS[] = {
    Call(From(9600), LateWobble),
};
// No row covers 12371 to 12499: the picture rests there, and SpeedUp then starts from a
// standstill.
constexpr Row WITHOUT_SECOND_MID_BOSS[] = {
    Call(During(9600, 10199), LateWobble),
    Call(During(10200, 12370), AddScroll, 0.5f),
    Call(During(12500, 12699), SpeedUp),
    Call(From(12700), AddScroll, 4),
};
void SecondMidBossPart() {
    // The two tables differ in length and so in type; Rows() gives both sides of the choice one
    // common type.
    RunRows(BossOfType(64) ? Rows(WITH_SECOND_MID_BOSS) : Rows(WITHOUT_SECOND_MID_BOSS), FrameCounter);
}

// The looping sheet goes round by its height once the scroll passes 6100;
// the first row, so it falls between the drawing and the frame's scroll.
void WrapScroll() {
    // One subtraction per frame is enough, as the fastest row adds 4. Drawn from sheet 44, the
    // loop keeps source y between about 481 and 929.
    if (BackdropScroll > 6100) BackdropScroll -= 448;
}

constexpr Row CONTINUOUS[] = {
    Call(From(INT32_MIN), WrapScroll),
    Call(Below(30), AddScroll, 0.5f),           Call(Below(60), AddScroll, 0.5f),
    Call(Below(90), AddScroll, 0.5f),           Call(Below(1580), AddScroll, 0.4f),
    Call(During(1580, 2780), AddScroll, -0.1f), Call(During(1580, 3979), EarlyWobble),
    Call(During(3980, 5499), AddScroll, 0.7f),  Call(From(INT32_MIN), FirstMidBossPart),
    Call(From(INT32_MIN), SecondMidBossPart),
};

// The loop jump keeps going through both mid-bosses: it tests the boss slot's type.
bool NoStageBossYet() { return BossSlotType() <= 66; }

// ---- events that read the scroll, mark or pace their enemies ---------------------

void SpawnOne(const Spawn& s) {
    // The parent is kept in a local variable because SpawnEntry can write to it, as SpawnWheel
    // relies on. The last slot number stands in for enemies without a carrier.
    float parent = static_cast<float>(ENEMY_SLOTS - 1);
    SpawnEntry(s, FrameCounter, 0, parent);
}
void SpawnIntangible(const Spawn& s) {
    float parent = static_cast<float>(ENEMY_SLOTS - 1);
    const int slot = SpawnEntry(s, FrameCounter, 0, parent);
    // A negative slot means nothing was spawned, so the mark must be skipped or it would be
    // written in front of the table.
    if (slot >= 0) EnemyTable.intangible[slot] = 1;
}

// Walkers that start where the picture is now.
void WalkersOnScroll() {
    // The start y is taken at the moment of the call: at scroll 150 both walkers get 166. A
    // constexpr table cannot do this, hence a function row.
    SpawnOne(Walker(12, 180, 0.7f).Params(134, BackdropScroll + 16, 5));
    SpawnOne(Walker(12, 180, 0.7f).Params(88, BackdropScroll + 16, 6));
}
void WalkerOnScroll() { SpawnOne(Walker(53, 180, 0.7f).Params(196, BackdropScroll + 16, -1)); }
// Fixed picture positions, two lanes heading 0 at y 300, against the single lane heading 180 at y
// 800 in RoadWalkerSouth.
void RoadWalkersNorth() {
    SpawnIntangible(Walker(53, 0, 0.7f).Params(364, 300, -1));
    SpawnIntangible(Walker(53, 0, 0.7f).Params(318, 300, -1));
}
void RoadWalkerSouth() { SpawnIntangible(Walker(53, 180, 0.7f).Params(564, 800, -1)); }
// Every 15 frames at level 1, every 8 at level 2.
void LateDarts() {
    // The row calls this on every frame of the window and the pace is tested here, since
    // Difficulty is only known at run time while the step of a row is fixed in its table.
    if (::Every(FrameCounter, 12400, 14000, Difficulty == 1 ? 15 : 8)) SpawnOne(DartAt(Rnd(176, 288)));
}

// clang-format off
constexpr Row GATED[] = {
    // windows
    Call(Every(150, 500, 50), WalkersOnScroll),
    Spawns(Every(1600, 3800, 50), WALKERS_1600),
    Call(Every(1800, 3500, 50), RoadWalkersNorth),
    Call(Every(2200, 3000, 50), RoadWalkerSouth),
    Spawns(Every(4400, 5200, 50), WALKERS_4400),
    Spawns(Every(100, 200, 6), DartAt(Rnd(176, 144))),
    Spawns(Every(400, 500, 10), DartAt(Rnd(320, 144))),
    Spawns(Every(600, 700, 10), DartAt(Rnd(176, 144))),
    Spawns(Every(240, 340, 12), DiverAt(Rnd(320, 112))),
    Spawns(Every(1000, 1060, 12), DiverAt(Slide(320, -2.5f, 1000))),
    Spawns(Every(1340, 1400, 12), DiverAt(Slide(320, 2.5f, 1340))),
    Spawns(Every(5200, 5260, 12), DIVERS_5200),
    Spawns(Every(6800, 6860, 12), DiverAt(Slide(320, 2.5f, 6800))),
    Spawns(Every(6300, 6900, 50), WALKERS_6300),
    Call(Every(6700, 7600, 30), WalkerOnScroll),
    Spawns(Every(7600, 8500, 50), WALKERS_7600),
    Spawns(Every(7800, 9500, 60), SENTINELS_7800),
    Spawns(Every(7900, 7960, 12), DiverAt(Slide(320, -2.5f, 7900))),
    Spawns(Every(9350, 9410, 12), DIVERS_9350),
    Spawns(Every(10200, 10900, 50), WALKERS_10200),
    Spawns(Every(11300, 11360, 12), DIVERS_11300),
    Spawns(Every(11500, 11560, 12), DIVERS_11500),
    Call(During(12400, 14000), LateDarts),
    // exact frames
    Music(At(2), "Music/music5.mp3"),
    Spawns(Frames(380, 1330), POD.X(240)),
    Spawns(Frames(600, 930), POD.X(400)),
    Spawns(Frames(750, 4500, 10640, 11120), Turret(384, 180, 255)),
    Spawns(Frames(810, 4560, 10700, 11240), Turret(392, 170, 255)),
    Spawns(Frames(870, 4620, 11360), Turret(400, 160, 255)),
    Spawns(Frames(1150, 10880, 11180), Turret(256, 180, 254)),
    Spawns(Frames(1210, 10940, 11300), Turret(248, 190, 254)),
    Spawns(Frames(1270, 11000, 11420), Turret(240, 200, 254)),
    Spawns(At(6500), Turret(256, 180, 254)),
    Spawns(At(6600), Turret(248, 170, 254)),
    Spawns(At(6700), Turret(240, 160, 254)),
    Call(At(1600), WheelFromWest, 120),
    Call(At(2150), WheelFromEast, 360),
    Call(At(2700), WheelFromEast, 120),
    Call(At(3250), WheelFromWest, 360),
    Spawns(At(4200), Crawler(1.2f, 250).Params(110, 920, -1)),
    Spawns(At(4900), Crawler(1.2f, 250).Params(45, 1430, -1)),
    Arrive(At(5500), MID_BOSS_ONE),
    Spawns(At(5750), Crawler(1.2f, 150).Params(45, 1980, -1)),
    Spawns(At(6050), Crawler(1.2f, 150).Params(45, 2150, -1)),
    Spawns(At(6200), HOVER.Params(200, 2280, -1)),
    Spawns(At(7000), Fortress(300).Params(56, 2830, -1)),
    Spawns(At(7550), HOVER.Params(30, 3160, -1)),
    Spawns(At(7900), GUNS_7900),
    Spawns(At(8170), Fortress(400).Params(224, 3600, -1)),
    Arrive(At(9600), MID_BOSS_TWO),
    Spawns(At(10200), CRAWLERS_10200),
    Spawns(At(11800), BASTION.Alpha(254)),
    Spawns(At(12000), BASTION.Alpha(255)),
    Spawns(Frames(12700, 13300, 13650), Raider(220, 200, 254)),
    Spawns(Frames(13200, 13600, 13800), Raider(120, 200, 254)),
    Spawns(Frames(12900, 13400, 13700), Raider(420, 160, 255)),
    Spawns(Frames(13050, 13500, 13750), Raider(520, 160, 255)),
    Warning(14300),
    Music(At(14300), "Music/music5boss.mp3"),
    Arrive(At(14550), BOSS),
    Hold(14100, 14550),
    Fade(14200, 14299),
};
// clang-format on

// ---- wheels ----------------------------------------------------------------------

constexpr Spawn BLADE_80 = [] {
    // Copies the shared BLADE at compile time and changes only the type, so any later change to
    // BLADE reaches both rings of a double wheel.
    Spawn s = BLADE;
    s.type = 80;
    return s;
}();

void SpawnWheel(float x, float y, float heading, bool doubled) {
    float hub = NO_PARENT;
    // The Hub must come first: as the Carrier it leaves its slot in hub, which the Child entries
    // after it read as their parent.
    const int slot = SpawnEntry(HUB.Pos(x, y).Heading(heading).Carrier(), FrameCounter, 0, hub);
    if (slot >= 0) EnemyTable.groundY[slot] = 1;
    // Ten blades 36 degrees apart close the circle, at 0, 36 and so on to 324.
    for (int d = 0; d < 10; ++d) SpawnEntry(BLADE.Heading(36 * d).Child(), FrameCounter, 0, hub);
    if (!doubled) return;
    for (int d = 0; d < 10; ++d) SpawnEntry(BLADE_80.Heading(36 * d).Child(), FrameCounter, 0, hub);
}

}  // namespace

// x 140 lies just left of the picture's edge near 174, and 500 just right of the one near 466, so
// wheels roll in from outside. These four sit outside the unnamed namespace because stage 6 calls
// the double ones.
void WheelFromWest(float y, float) { SpawnWheel(140, y, 90, false); }
void WheelFromEast(float y, float) { SpawnWheel(500, y, 270, false); }
void DoubleWheelFromWest(float y, float) { SpawnWheel(140, y, 90, true); }
void DoubleWheelFromEast(float y, float) { SpawnWheel(500, y, 270, true); }

// Adds without any limit; a schedule that drifts for long has to wrap the offset itself.
void AddOffsetX(float step, float) { BackdropOffsetX += step; }

// Does not look at BossActive, so a caller that needs a living boss must test that as well, as
// BossOfType does.
int BossSlotType() { return EnemyTable.type[EnemySlotOf(static_cast<float>(BossSlot))]; }

// A const object at namespace scope is private to its file by default in C++; extern makes the
// record visible to the stage table's users.
extern const StageRecord STAGE5 = {
    .scene = Scene,
    .backdrop = Backdrop,
    .continuous = CONTINUOUS,
    .gated = GATED,
    .loop = {209.6f, 215, 121.7f, NoStageBossYet},
};
