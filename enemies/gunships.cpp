// Gunships, laser craft and heavy platforms: the large fliers with gun
// pairs, beams and the large-craft death sequence.
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "core/clock.h"
#include "core/state.h"
#include "enemies/behaviour_list.h"
#include "enemies/behaviours.h"
#include "enemies/bullets.h"
#include "enemies/kit.h"
#include "enemies/large_death.h"
#include "engine/platform.h"
#include "gfx/sprite.h"
#include "playfield/effects.h"

namespace {

// The large craft share one frame order: LargeDeathFrame first, which skips the rest of the
// routine while it returns true, then movement and guns, and last the hp check that calls
// BeginLargeDeath. Both calls must be given the same LargeDeath settings.
EnemyTableFields& T = EnemyTable;

constexpr LargeDeath WreckDeath = {.style = {.endAge = -100, .sink = 1}};
constexpr LargeDeath SaucerDeath = {.style = {.endAge = -130, .sink = 0.5f}, .cancelLasersAtStart = true};
constexpr LargeDeath BastionDeath = {.style = {.endAge = -100}, .cancelLasersAtStart = true};
constexpr LargeDeath RaiderDeath = {
    .style = {.endAge = -100}, .cancelLasersAtStart = true, .heavyMaxHp = true, .finalSound = false};
// This and LancerDeath are copies, so a change to RaiderDeath changes the death of three craft.
constexpr LargeDeath PlatformDeath = RaiderDeath;
constexpr LargeDeath LancerDeath = RaiderDeath;

// Lancer draws random numbers inside its loops over this, so swapping the order would change its
// shots.
constexpr int SIDES[] = {1, -1};  // right gun first

// ---- the gunship pair of guns at (x +- 48, y + 32)

float GunX(int s, int side) { return T.x[s] + 48 * side; }
float GunY(int s) { return T.y[s] + 32; }

void GunGlows(int s) {
    if (!Every(T.age[s], 5)) return;
    for (int side : SIDES) Glow(s, GunX(s, side), GunY(s), 2, 245, 255, 245, 81);
}

// The body the gunship and its wreck share: glows, entry, a burst of speed
// that settles, and from age 600 it drops off the bottom.
void GunshipBody(int s) {
    GunGlows(s);
    Entry(s);
    EnemySpeedPulse(4, 90, 0, s);
    if (T.age[s] >= 600) T.y[s] += 2.5;
}

// Two needles from each side at that side's gun's aim +- 1 degree, faster
// later in the 80-frame cycle.
void NeedleStreams(int s) {
    // Speed depends on the caller's window: StreamsInFirstHalf goes from 2 at the start of a cycle
    // to 6.375 at frame 35, while LaserGunship starts later in the cycle and so faster. Late
    // needles catch up with early ones.
    const float v = (T.age[s] % 80) / 8.0 + 2;
    for (int side : SIDES) {
        // The aim is taken once per side at the gun, and both needles use it, so they fly
        // parallel, 8 pixels apart. They start 64 pixels above the point the aim was taken from.
        const float h = AimJitterFrom(GunX(s, side), GunY(s));
        Fire(NEEDLE, T.x[s] + 52 * side, T.y[s] - 32, h, v);
        Fire(NEEDLE, T.x[s] + 44 * side, T.y[s] - 32, h, v);
    }
}

// The first 40 frames of every 80 from age 80, every 5.
void StreamsInFirstHalf(int s) {
    const int a = T.age[s];
    if (Every(a, 80)) T.variant[s] = 1;
    // Volleys come at 80, 85, up to 115, eight in all, then nothing until 160.
    if (a >= 80 && a % 80 < 40 && Every(a, 5)) NeedleStreams(s);
}

void BecomesWreck(int s) {
    KillEnemy(s);
    for (int i = 0; i < 8; ++i) DeathExplosion(s);
    // The slot, position and age carry over to the wreck. A gunship shot after age 600 therefore
    // leaves a wreck that is already dropping.
    T.type[s] = 23;
    T.hp[s] = 100;
    T.srcX[s] = 0;
    T.srcY[s] = 485;
    T.srcW[s] = 97;
    T.srcH[s] = 69;
    // The wreck's picture has its own size, so the hot spot moves to its middle, (48.5, 34.5). The
    // float division keeps the halves.
    T.sprite[s]->SetHotSpot(97 / 2.0f, 69 / 2.0f);
}

// Heading changes at given ages (turning by a varying step) then a cruise.
void TurnsThenCruises(int s, int until, float turn, float cruiseSpeed) {
    if (T.age[s] <= until) {
        // alpha 254 mirrors the turn. LaserStar passes age / 40, a turn that tightens to 3 degrees
        // a frame at 120; Raider passes 3 - age / 30, which eases out to 0 at 90.
        T.heading[s] += T.alpha[s] == 254 ? -turn : turn;
    } else {
        // Set every frame from here on, so whatever heading the turn ended with snaps to straight
        // down.
        T.heading[s] = 180;
        T.speed[s] = cruiseSpeed;
    }
}

// Leaves at the bottom: beams and all.
bool LeavesBelow560(int s) {
    if (T.y[s] < 560) return false;
    // The beams are cancelled while the slot still belongs to their owner. Callers must return at
    // once on true, since the slot has been given up, and so they skip the hp check.
    CancelEnemyLasers(s);
    FreeEnemy(s);
    return true;
}

// An aimed row of five darts across the line of fire, 8 pixels apart.
void DartRow(float x, float y) {
    const float a = AimFrom(x, y);
    // This step is at right angles to the heading: for a = 180 it is (-8, 0), a level row from x +
    // 16 to x - 16. All five darts share the aim taken at the centre, so the row keeps its shape.
    const float dx = 8 * std::cos(a / 57.3f), dy = 8 * std::sin(a / 57.3f);
    for (int k = -2; k <= 2; ++k) Fire(P(240, 256).Scale(1.2f).Depth(0.3f), x + k * dx, y + k * dy, a, 3);
}

}  // namespace

int Gunship(int s) {
    GunshipBody(s);
    const int a = T.age[s];
    if (T.y[s] <= 320) {
        if (PL() == 2) StreamsInFirstHalf(s);
        if (Every(a, ByLevel(15, 12))) {
            for (int side : SIDES) {
                // The two headings add up to 360, so the guns mirror each other about the
                // vertical. At age 90 both point straight down (180); by 120 they have swung to
                // 210 and 150 and their streams cross.
                const float h = side > 0 ? a + 90 : 270 - a;
                for (int k = 0; k < 5; ++k)
                    Fire(P(224, 240).Scale(1.2f).Depth(0.3f), GunX(s, side), GunY(s), h, 2 + 0.5 * k);
            }
            if (a >= 120) {
                // A ring of 15 has gaps of 24 degrees, so 0 to 23 covers every distinct turn. Both
                // guns and all speeds share r, which lines the bullets up in spokes.
                const float r = Rand() % 24;
                for (int side : SIDES)
                    for (int i = 0; i < ByLevel(3, 5); ++i)
                        Ring(P(240, 240).Scale(1.2f), GunX(s, side), GunY(s), 15, r, 1.5 + 0.5 * i);
            }
        }
    }
    if (T.hp[s] <= 0) BecomesWreck(s);
    return Mode(s);
}

int GunshipWreck(int s) {
    if (LargeDeathFrame(s, WreckDeath)) return Mode(s);
    GunshipBody(s);
    const int a = T.age[s];
    if (T.y[s] <= 320) {
        // The wreck streams on either PL, while the intact gunship does so only on PL 2.
        StreamsInFirstHalf(s);
        if (Every(a, 120)) {
            // Pairs of rings, the second turned half a gap.
            const float r = Rand() % 24;
            // Five pairs on PL 1, with speeds 1.5 to 3.5, and seven on PL 2, up to 4.5.
            for (int i = 0; i < 2 * PL() + 3; ++i) {
                Ring(P(240, 240).Scale(1.2f), T.x[s], T.y[s] + 16, 15, r, 1.5 + 0.5 * i);
                Ring(P(240, 240).Scale(1.2f), T.x[s], T.y[s] + 16, 15, r + 12, 1.5 + 0.5 * i);
            }
        }
    }
    if (T.hp[s] <= 0) BeginLargeDeath(s, WreckDeath);
    return Mode(s);
}

int LaserGunship(int s) {
    Entry(s);
    EnemySpeedPulse(2, 90, 0, s);
    const int a = T.age[s];
    // The drift falls from +1.8 pixels a frame at 0 to -1.8 at 90 and rises again. Over 180 frames
    // it sums to zero, so the craft bobs without losing height. The division must stay in floating
    // point, or the small steps would be cut to whole pixels.
    T.y[s] += (std::abs(a % 180 - 90) - 45) / 25.0;
    if (At(a, 1)) {
        Laser(s, T.x[s] + 48, T.y[s], 0, 0.3f, 1.4f, 0.8f, 1, 254);
        Laser(s, T.x[s] - 48, T.y[s], 0, 0.3f, 1.4f, 0.8f, 1, 255);
    }
    if (During(a % 80, 15, 40) && Every(a, 5)) NeedleStreams(s);
    if (a % 120 == 60)
        for (int i = 0; i < 3 + PL(); ++i) Ring(P(240, 240).Scale(1.2f), T.x[s], T.y[s] + 16, 15, 0, 1.5 + 0.5 * i);
    // Unlike its neighbours it has no large death sequence, so nothing has to be tested at the
    // top.
    if (T.hp[s] <= 0) KillAndFree(s);
    return Mode(s);
}

int Saucer(int s) {
    if (LargeDeathFrame(s, SaucerDeath)) return Mode(s);
    Entry(s);
    EnemySpeedPulse(4, 60, 0, s);
    const int a = T.age[s];
    const float x = T.x[s], y = T.y[s];
    // alpha tells the flames apart, 255 for the left and 254 for the right, and the slot number
    // passed as a float names the enemy they belong to.
    if (Every(a, 6))
        // Engine flames that follow it, 48 pixels either side.
        for (int alpha : {255, 254})
            SpawnEffect(19, 0, 192, 64, 64, alpha == 255 ? x - 48 : x + 48, y, 1.5, 1.5, 0, 0.85, 14, alpha, 255, 245,
                        81, static_cast<float>(s), 0);
    if (At(a, 50))
        for (float h : {0.0f, -30.0f, 30.0f}) Laser(s, x, y, h, 0.4f, 1.4f, 0.8f, 2);
    if (a >= 40 && Every(a, 5)) Muzzle(x, y);
    if (y <= 240 && a >= 100 && Every(a, 60)) {
        const float aim = Aim(s);
        // Joins every second volley, at 120, 240 and so on. On PL 1 it also waits for FrameCounter
        // to reach 1900.
        if ((FrameCounter >= 1900 || PL() == 2) && Every(a, 120))
            Fan(P(240, 256).Scale(1.5f).Depth(0.3f), x, y, aim, 2, -3, 3, 2.5);
        const BulletPic star = P(240, 240).Scale(1.5f).Depth(0.7f);
        // Each side covers 60 degrees outward from the aim in steps of 15, at six speeds from 2 to
        // 3.5: 60 stars a volley, with the aimed line itself doubled.
        for (int i = 0; i < 6; ++i) {
            Fan(star, x + 24, y + 4, aim, -15, 0, 4, 2 + 0.3 * i);
            Fan(star, x - 24, y + 4, aim, 15, 0, 4, 2 + 0.3 * i);
        }
    }
    if (a >= 600 || FrameCounter >= 3400) T.y[s] += 2.5;
    if (T.hp[s] <= 0) BeginLargeDeath(s, SaucerDeath);
    return Mode(s);
}

int LaserStar(int s) {
    if (LargeDeathFrame(s, BastionDeath)) return Mode(s);
    Entry(s);
    const int a = T.age[s];
    if (a <= 120) EnemySpeedPulse(5, 120, 0, s);
    TurnsThenCruises(s, 120, a / 40.0, 1.5);
    // The ten headings are five opposite pairs, such as 70 and 250, so the beams form lines
    // through the craft. Firing only at age 1 keeps them from piling up.
    if (At(a, 1))
        for (float h : {90, 270, 70, 250, 110, 290, 50, 230, 130, 310})
            Laser(s, T.x[s], T.y[s], h, 0.4f, 1.4f, 0.8f, 1, 254);
    if (T.y[s] <= 380 && Every(a, 40)) {
        // The fast and slow rings are turned 12 degrees, half of the 24-degree gap, so the middle
        // ring flies between their bullets.
        const float r = Rand() % 360;
        Ring(P(32, 176).Scale(1.2f), T.x[s], T.y[s], 15, r + 12, 3);
        Ring(P(32, 176), T.x[s], T.y[s], 15, r, 2.5);
        Ring(P(32, 176).Scale(0.8f), T.x[s], T.y[s], 15, r + 12, 2);
    }
    if (LeavesBelow560(s)) return Mode(s);
    if (T.hp[s] <= 0) BeginLargeDeath(s, BastionDeath);
    return Mode(s);
}

int Raider(int s) {
    if (LargeDeathFrame(s, RaiderDeath)) return Mode(s);
    Entry(s);
    const int a = T.age[s];
    if (a <= 90) EnemySpeedPulse(5, 90, 0, s);
    TurnsThenCruises(s, 90, 3 - a / 30.0, 0.5);
    GunGlows(s);
    if (a >= 90 && Every(a, 5)) {
        // Wall-bouncing stars fanned out below.
        for (float h : {140, 220}) Fire(P(224, 240).Move(10), T.x[s], T.y[s], h, 6);
        if (PL() == 2)
            for (float h : {150, 210}) Fire(P(224, 240).Move(10), T.x[s], T.y[s], h, 6);
    }
    // Five volleys at 40, 45, up to 60, then a pause until 80.
    if (a >= 40 && a % 40 <= 20 && Every(a, 5))
        for (int k = 0; k <= 2; ++k) {
            // The sides mirror each other: the left gun fires at 180, 195 and 210, the right at
            // 180, 165 and 150.
            Fire(NEEDLE, T.x[s] - 24, T.y[s], 180 + 15 * k, 4);
            Fire(NEEDLE, T.x[s] + 24, T.y[s], 180 - 15 * k, 4);
        }
    if (LeavesBelow560(s)) return Mode(s);
    if (T.hp[s] <= 0) BeginLargeDeath(s, RaiderDeath);
    return Mode(s);
}

int GunPlatform(int s) {
    if (LargeDeathFrame(s, PlatformDeath)) return Mode(s);
    Entry(s);
    const int a = T.age[s];
    if (a <= 180) {
        // alpha picks the drift during entry: 254 up, 255 down, anything else level. Together with
        // 0.7 pixels left a frame, that moves it about 126 pixels sideways by age 180.
        T.y[s] += T.alpha[s] == 254 ? -1 : (T.alpha[s] == 255 ? 1 : 0);
        T.x[s] -= 0.7;
        EnemySpeedPulse(5, 180, 0, s);
    } else if (a < 500) {
        T.speed[s] = 0;
    } else {
        T.heading[s] = 0;
        T.speed[s] = 3;
    }
    if (Every(a, 6))
        // A curtain of needles from eight points along the hull.
        for (int k = 0; k <= 3; ++k) {
            // The offsets are 24, 72, 120 and 168 on both sides, so the eight streams stand an
            // even 48 pixels apart, the middle gap included.
            Fire(NEEDLE.Depth(0.4f), T.x[s] - 24 - 48 * k, T.y[s], 180, 3);
            Fire(NEEDLE.Depth(0.4f), T.x[s] + 24 + 48 * k, T.y[s], 180, 3);
        }
    if (a >= 280 && Every(a, 40)) {
        // Each row takes its aim from its own starting point, so the two rows close in on the
        // target from both sides.
        DartRow(T.x[s] - 150, T.y[s]);
        DartRow(T.x[s] + 150, T.y[s]);
    }
    if (LeavesBelow560(s)) return Mode(s);
    if (T.hp[s] <= 0) BeginLargeDeath(s, PlatformDeath);
    return Mode(s);
}

int Lancer(int s) {
    if (LargeDeathFrame(s, LancerDeath)) return Mode(s);
    Entry(s);
    const int a = T.age[s];
    if (a <= 120)
        EnemySpeedPulse(4.5f, 120, 0, s);
    else
        T.speed[s] = 0;
    const float x = T.x[s], y = T.y[s];
    if (At(a, 1)) {
        // Two beams sweeping the same arc half a cycle apart.
        Laser(s, x, y - 64, 360, 0.45f, 1.4f, 0.5f, 2);
        const int b = Laser(s, x, y - 64, 360, 0.45f, 1.4f, 0.5f, 2);
        // Laser can return a negative slot, which must not be used as an index. Adding 240 frames
        // of age puts this beam half a cycle ahead, so the full sweep takes 480.
        if (b >= 0) BulletTable.age[b] = 240;
    }
    if (Every(a, 60))
        for (int side : SIDES) {
            const float gx = x + 32 * side, gy = y + 24;
            // One aim per gun for all six needles. Only their starting points scatter, by up to 4
            // pixels each way, so the burst is ragged but keeps its direction.
            const float h = AimFrom(gx, gy);
            for (int k = 0; k < 6; ++k) {
                const float jx = gx + Rand() % 9 - 4;
                const float jy = gy + Rand() % 9 - 4;
                Fire(NEEDLE, jx, jy, h, 1.5 + 0.5 * k);
            }
        }
    if (Every(a, 10))
        for (int pair = 0; pair < 3; ++pair)
            for (int side : SIDES) {
                // Headings 105 to 254 spread the shots about 75 degrees either side of straight
                // down, at speeds from 2 to 2.95.
                const float h = 105 + Rand() % 150;
                const float v = 2 + (Rand() % 20) / 20.0;
                Fire(P(32, 176), x + 32 * side, y + 24, h, v);
            }
    // 60 is also a multiple of 10, so this frame fires all three patterns: 12 needles, 6 loose
    // shots and these 28 fan bullets, 46 in all.
    if (Every(a, 60)) {
        const float aim = Aim(s);
        for (int i = 0; i < 4; ++i) Fan(P(96, 176), x, y + 8, aim, 10, -3, 3, 1.5 + 0.5 * i);
    }
    if (T.hp[s] <= 0) BeginLargeDeath(s, LancerDeath);
    return Mode(s);
}
