// Ordinary fliers: the popcorn flier and its wreck, the suicide fliers, the
// Hyper counter-attacker, the aiming, turning and diving fliers, the laser
// diver and the descending gun pod.
#include <cmath>

#include "core/clock.h"
#include "core/state.h"
#include "enemies/behaviour_list.h"
#include "enemies/behaviours.h"
#include "enemies/kit.h"
#include "engine/platform.h"
#include "playfield/bomb_hyper.h"

namespace {

// A routine here runs one frame for slot s and keeps what it needs between frames in this table.
// Bullets come from tests on age, and most routines end by checking hp, so an enemy shot down
// still gets its moves and shots for that frame.
EnemyTableFields& T = EnemyTable;

// The plain ending of a flier shot down.
void DiesWhenShot(int s) {
    if (T.hp[s] <= 0) KillAndFree(s);
}

// Types 40 and 50 drop three stars straight down as they die.
void DropStars(int s) {
    // Call it before KillAndFree, while the slot still holds the position of the enemy that died.
    for (int dx = -8; dx <= 8; dx += 8) Fire(P(240, 240).Scale(0.9f).Depth(0.7f), T.x[s] + dx, T.y[s], 180, 2);
}

// The suicide fliers: darts left behind along the heading when shot down.
struct SuicideRow {
    int type;
    float pl1Speed;
    // Two speeds make two darts on one heading that draw apart as they fly.
    float pl2Speeds[2];
};
constexpr SuicideRow Suicides[] = {
    {14, 0.2f, {0.2f, 0.24f}},
    {49, 0.2f, {0.25f, 0.3f}},
};

int SuicideFlier(int s, const SuicideRow& r) {
    Entry(s);
    // The heading follows the aim through age 60 and then stays fixed. The darts below use it, so
    // a late kill sends them along the flight path, not at the current aim.
    if (T.age[s] < 61) T.heading[s] = Aim(s);
    if (T.hp[s] <= 0) {
        // Shot down lower than y 360, it leaves no darts.
        if (T.y[s] <= 360) {
            const BulletPic dart = P(240, 256).Scale(1.2f).Depth(0.3f).Move(3);
            if (PL() == 2)
                for (float v : r.pl2Speeds) Fire(dart, T.x[s], T.y[s], T.heading[s], v);
            else
                Fire(dart, T.x[s], T.y[s], T.heading[s], r.pl1Speed);
        }
        KillAndFree(s);
    }
    return Mode(s);
}

}  // namespace

int PopcornFlier(int s) {
    int& age = T.age[s];
    // The jump lands on 2 to 11, so the test for 1 cannot match again, and the steps at 40 and 41
    // come 1 to 10 frames sooner.
    if (At(age, 1)) age = Rand() % 10 + 2;  // a random head start
    Entry(s);
    if (age < 41) EnemySpeedPulse(5, 40, 0, s);
    if (At(age, 40)) {
        const float h = AimJitter(s);
        // The bounds give one bullet on PL 1 (0 to 0) and three on PL 2 (-1 to 1), 30 degrees
        // apart.
        Fan(P(32, 176).Scale(0.7f), T.x[s], T.y[s], h, 30, 1 - PL(), PL() - 1, 4);
        // 180 is straight down, so -45 to 44 turns it back up the screen, where the growing speed
        // carries it off.
        T.heading[s] = Rand() % 90 - 45;
    }
    if (age >= 41) T.speed[s] += 0.02;
    if (T.hp[s] <= 0) {
        // shot down, it turns into its revenge wreck in the same slot
        KillEnemy(s);
        T.type[s] = 2;
        T.speed[s] = 0;
        // age is a reference into the table, so this restarts the clock that the wreck's own
        // timings count from.
        age = 0;
        // Must be above zero, or the wreck would die on its first frame.
        T.hp[s] = 0.5f;
        T.srcY[s] += 256;
    }
    return Mode(s);
}

int RevengeWreck(int s) {
    const int age = T.age[s];
    Entry(s);
    if (Every(age, 20, 50, ByLevel(12, 5))) Fire(NEEDLE, T.x[s], T.y[s], AimJitter(s), 3);
    // PopcornFlier left the speed at 0, so the wreck hangs still while it shoots and only now
    // climbs away.
    if (age >= 50) {
        T.heading[s] = 0;
        T.speed[s] += 0.04;
    }
    DiesWhenShot(s);
    return Mode(s);
}

int SuicideFlier(int s) {
    for (const SuicideRow& r : Suicides)
        if (r.type == T.type[s]) return SuicideFlier(s, r);
    // A type without a row in Suicides ends here with no aiming and no death check, so a new
    // suicide type needs its row.
    return Mode(s);
}

int HyperCounterAttacker(int s) {
    const int age = T.age[s];
    Entry(s);
    if (At(age, 1)) Laser(s, T.x[s], T.y[s], 180, 0.4f, 1.4f, 0.8f, 1);
    if (Every(age, 5)) Glow(s, T.x[s], T.y[s], 1.5f, 245, 255, 45, 81);
    // Running out of time or Hyper ends it through the same KillAndFree as being shot.
    if (T.hp[s] <= 0 || age >= 400 || FrameCounter >= 100000 || HyperTimer == 0) KillAndFree(s);
    return Mode(s);
}

int AimingFlier(int s) {
    const int age = T.age[s];
    Entry(s);
    if (age < 91) T.heading[s] = Aim(s);
    // Fires at ages 10, 50, 90, 130 and so on. The fan at 90 still has a fresh aim; the one at 130
    // follows the heading fixed at age 90.
    if (age % 40 == 10 && T.y[s] <= 300) Fan(P(224, 240).Depth(0.3f), T.x[s], T.y[s], T.heading[s], 10, -1, 1, 3);
    DiesWhenShot(s);
    return Mode(s);
}

int TurningFlier(int s) {
    const int age = T.age[s];
    Entry(s);
    // alpha doubles as the turn direction: 255 turns one way, other values the other. At 4 degrees
    // a frame the turn comes to roughly 240 degrees.
    const int turn = T.alpha[s] == 255 ? 1 : -1;
    if (During(age, 30, 90)) T.heading[s] += 4 * turn;
    if (At(age, 20)) {
        const float a = Aim(s);
        const BulletPic dart = P(240, 256).Scale(1.2f).Depth(0.3f);
        for (int k = 1 - PL(); k <= PL() - 1; ++k) {
            Fire(dart, T.x[s], T.y[s], a + 20 * k, 3);
            Fire(dart, T.x[s], T.y[s], a + 20 * k, 3.5f);
        }
    }
    if (T.hp[s] <= 0) {
        DropStars(s);
        KillAndFree(s);
    }
    return Mode(s);
}

int DivingFlier(int s) {
    const int age = T.age[s];
    Entry(s);
    if (age < 41) EnemySpeedPulse(5, 40, 0, s);
    if (During(age, 40, 120)) T.heading[s] = Aim(s);
    // Kept after the aiming step, so that the upward heading wins if both apply at age 120.
    if (At(age, 120)) {
        T.heading[s] = Rand() % 60 - 30;
        T.speed[s] = 1;
    } else if (age > 120) {
        T.speed[s] += 0.03;
    }
    if (At(age, 30)) {
        // three darts in a line along the aim, per fan heading
        const float a = Aim(s);
        // 57.3 is about the degrees in a radian. For a = 180 the step is (-8, 0), so the darts
        // start 0, 8 and 16 pixels to one side. The side fans reuse this step, so they share the
        // same three starting points.
        const float dx = static_cast<float>(8 * std::cos(a / 57.3)), dy = static_cast<float>(8 * std::sin(a / 57.3));
        const BulletPic dart = P(240, 256).Scale(1.2f).Depth(0.3f);
        for (int k = 1 - PL(); k <= PL() - 1; ++k)
            for (int j = 0; j <= 2; ++j) Fire(dart, T.x[s] + j * dx, T.y[s] + j * dy, a + 30 * k, 3);
    }
    if (Every(age, 60, 90, 5)) {
        Fire(NEEDLE, T.x[s], T.y[s], T.heading[s], 4);
        if (PL() == 2) {
            Fire(NEEDLE, T.x[s], T.y[s], T.heading[s] - 30, 4);
            Fire(NEEDLE, T.x[s], T.y[s], T.heading[s] + 30, 4);
        }
    }
    if (T.hp[s] <= 0) {
        DropStars(s);
        KillAndFree(s);
    }
    return Mode(s);
}

int LaserDiver(int s) {
    const int age = T.age[s];
    Entry(s);
    T.y[s] += 2.5;
    if (At(age, 1)) Laser(s, T.x[s], T.y[s], T.heading[s], 0.4f, 1.4f, 0.8f, 1);
    if (Every(age, 5)) Glow(s, T.x[s], T.y[s], 2, 247, 255, 204, 204);
    // 60 is a multiple of 3, so each cycle fires at 0, 3, up to 18: seven pairs, then a pause.
    if (PL() == 2 && age % 60 <= 20 && Every(age, 3)) {
        // two needles spread away from the nearer side
        const bool right = T.x[s] > 224;
        const BulletPic needle = NEEDLE.Depth(0.3f);
        Fire(needle, T.x[s] - 24, T.y[s], right ? 240 : 120, 4);
        Fire(needle, T.x[s] - 24, T.y[s], right ? 300 : 60, 4);
    }
    DiesWhenShot(s);
    return Mode(s);
}

int GunPod(int s) {
    Entry(s);
    T.y[s] += 1;
    // The offset runs from -2 to 1.8 degrees in steps of 0.2 and is drawn anew each frame, so the
    // barrel trembles around the aim.
    T.heading[s] = Aim(s) + (Rand() % 20) / 5.0f - 2;
    if (Every(T.age[s], 80)) Fire(P(32, 176), T.x[s], T.y[s], T.heading[s], PL() + 1);
    if (T.hp[s] <= 0) {
        // shot down, the pod is left as a wreck
        KillEnemy(s);
        // The same hull type the walkers in ground.cpp leave. The slot is kept, hence KillEnemy
        // and fresh hp, and age runs on.
        T.type[s] = 54;
        T.hp[s] = 5;
    }
    return Mode(s);
}
