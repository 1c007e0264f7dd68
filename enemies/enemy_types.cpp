// The enemy type table.
#include "enemies/enemy_types.h"

#include "enemies/behaviour_list.h"
#include "enemies/enemy.h"
#include "enemies/lasers.h"
#include "playfield/effects.h"

namespace {

constexpr int16_t NEVER = ENTRY_NEVER, POS = ENTRY_BY_POSITION, ALWAYS = ENTRY_ALWAYS, OWN = ENTRY_OWN;

// Columns: behaviour, draw mode, entry, explosions, items, boss, and the
// extras a type has.
// One type a line.
// clang-format off
constexpr EnemyTypeRow Rows[ENEMY_TYPES + 1] = {
    /*  0 */ {nullptr, -1, NEVER, 1, 0, false},
    /*  1 */ {PopcornFlier, 0, 11, 1, 1, false},
    /*  2 */ {RevengeWreck, 1, 4, 1, 1, false},
    /*  3 */ {OrbitCarrier, 0, 41, 1, 5, false, {.laserAnchored = LaserAnchor::AtOwnerAimed}},
    /*  4 */ {Orbiter, 2, 11, 1, 2, false},
    /*  5 */ {TurretCarrier, 0, 6, 1, 3, false},
    /*  6 */ {Turret, 3, 6, 1, 2, false},
    /*  7 */ {BossBehaviour, 2, 101, 1, 0, true, {.overlay = Overlay::HoverShadow}},
    /*  8 */ {Ornament, 3, ALWAYS, 1, 0, false, {.laserAnchored = LaserAnchor::AtOwner}},
    /*  9 */ {BossBehaviour, 2, 121, 1, 0, true, {.laserCarried = LaserAnchor::Sweep120}},
    /* 10 */ {SidePart10, 2, 121, 1, 10, false},
    /* 11 */ {Dropper11, 2, 6, 1, 0, false},
    /* 12 */ {GroundTank, 4, 11, 1, 2, false},
    /* 13 */ {TankHull, 4, NEVER, 1, 2, false},
    /* 14 */ {SuicideFlier, 0, 11, 1, 1, false},
    /* 15 */ {TurretCarrier, 0, 11, 1, 3, false, {.laserAnchored = LaserAnchor::AtOwner}},
    /* 16 */ {Turret, 3, 6, 1, 2, false},
    /* 17 */ {SpinnerTurret, 5, 21, 1, 8, false, {.secretStage = SECRET_ANY_STAGE}},
    /* 18 */ {GroundLaserGun, 6, POS, 1, 3, false, {.laserCarried = LaserAnchor::AtOwner}},
    /* 19 */ {BossBehaviour, 5, 101, 1, 0, true},
    /* 20 */ {BossBehaviour, 5, 91, 1, 0, true, {.laserAnchored = LaserAnchor::BelowOwner64}},
    /* 21 */ {HyperCounterAttacker, 2, 51, 1, 1, false, {.laserAnchored = LaserAnchor::Turning}},
    /* 22 */ {Gunship, 2, 21, 1, 10, false},
    /* 23 */ {GunshipWreck, 2, 21, 1, 10, false},
    /* 24 */ {BossBehaviour, 2, 121, 1, 0, true},
    /* 25 */ {BossBehaviour, 2, 101, 1, 0, true},
    /* 26 */ {LaserFlier26, 2, 51, 1, 0, false, {.laserAnchored = LaserAnchor::AtOwner}},
    /* 27 */ {Hull, 2, 101, 1, 20, false, {.secretStage = 4}},
    /* 28 */ {HullCannon, 2, POS, 1, 8, false},
    /* 29 */ {HullPod, 2, POS, 1, 4, false},
    /* 30 */ {AimingFlier, 3, 11, 1, 2, false},
    /* 31 */ {LaserGunship, 2, 21, 1, 10, false, {.laserAnchored = LaserAnchor::TwinGuns48}},
    /* 32 */ {BossBehaviour, 2, 101, 1, 0, true, {.overlay = Overlay::Aura}},
    /* 33 */ {BossBehaviour, 2, 101, 1, 0, true, {.laserAnchored = LaserAnchor::Below16Aimed, .overlay = Overlay::Aura}},
    /* 34 */ {HullLaserTurret, 2, POS, 1, 5, false, {.laserCarried = LaserAnchor::RotatingOnHull}},
    /* 35 */ {BossBehaviour, 2, 211, 1, 0, true, {.laserAnchored = LaserAnchor::Arms32Aimed}},
    /* 36 */ {BossBehaviour, 2, 51, 1, 0, true},
    /* 37 */ {Satellite37, 3, 11, 2, 0, false},
    /* 38 */ {BossBehaviour, 2, 51, 1, 0, true},
    /* 39 */ {Bomb39, 3, OWN, 2, 0, false},
    /* 40 */ {TurningFlier, 3, 11, 1, 2, false, {.overlay = Overlay::SpinningRing}},
    /* 41 */ {Saucer, 2, 21, 1, 20, false, {.laserAnchored = LaserAnchor::AtOwner, .laserCarried = LaserAnchor::AtOwner, .flame = Flame::TwinEngines48}},
    /* 42 */ {HullEscort, 2, POS, 1, 4, false},
    /* 43 */ {BossBehaviour, 2, 121, 1, 0, true, {.overlay = Overlay::SideArms}},
    /* 44 */ {BossBehaviour, 2, 51, 1, 0, true, {.overlay = Overlay::SideArms}},
    /* 45 */ {BossBehaviour, 2, OWN, 1, 0, true, {.flame = Flame::SplitTrail}},
    /* 46 */ {FleetEscort, 2, 61, 1, 0, false},
    /* 47 */ {BossBehaviour, 2, 51, 1, 0, true, {.flame = Flame::Trail}},
    /* 48 */ {BossBehaviour, 2, 51, 1, 0, true, {.frameRate = {4, 100, 160, 30}}},
    /* 49 */ {SuicideFlier, 0, 11, 1, 1, false},
    /* 50 */ {DivingFlier, 3, 11, 1, 2, false, {.overlay = Overlay::SpinningRing}},
    /* 51 */ {TurretCarrier, 0, 11, 1, 6, false, {.laserAnchored = LaserAnchor::AtOwner}},
    /* 52 */ {Turret, 3, 6, 1, 3, false},
    /* 53 */ {Walker, 4, 11, 1, 2, false},
    /* 54 */ {WalkerHull, 4, NEVER, 1, 1, false},
    /* 55 */ {OrbitCarrier, 0, 41, 1, 2, false},
    /* 56 */ {Orbiter, 3, 11, 1, 2, false},
    /* 57 */ {Blade, 3, OWN, 1, 0, false, {.laserAnchored = LaserAnchor::OwnersHeading}},
    /* 58 */ {Hub, 3, OWN, 1, 0, false},
    /* 59 */ {Crawler, 5, 61, 1, 30, false},
    /* 60 */ {BossBehaviour, 7, 61, 1, 0, true},
    /* 61 */ {Hover, 5, 61, 1, 30, false},
    /* 62 */ {Fortress, 5, 61, 1, 50, false},
    /* 63 */ {Sentinel, 5, 41, 1, 5, false},
    /* 64 */ {BossBehaviour, 2, 61, 1, 0, true},
    /* 65 */ {LaserStar, 2, 81, 1, 30, false, {.laserAnchored = LaserAnchor::AtOwner}},
    /* 66 */ {Raider, 2, 61, 1, 15, false},
    /* 67 */ {BossBehaviour, 8, 401, 1, 0, true},
    /* 68 */ {BossBehaviour, 8, OWN, 1, 0, true, {.frameRate = {5, 1320, 2640, 45}}},
    /* 69 */ {BossBehaviour, 8, OWN, 1, 0, true},
    /* 70 */ {LaserDiver, 2, 51, 1, 0, false, {.laserAnchored = LaserAnchor::AtOwner}},
    /* 71 */ {TurretCarrier, 0, 11, 1, 5, false, {.laserAnchored = LaserAnchor::AtOwner}},
    /* 72 */ {Turret, 3, 6, 1, 5, false},
    /* 73 */ {OrbitCarrier, 0, 41, 1, 2, false},
    /* 74 */ {Orbiter, 3, 11, 1, 2, false},
    /* 75 */ {LateWalker, 4, 11, 1, 2, false},
    /* 76 */ {GunPlatform, 2, 181, 1, 30, false},
    /* 77 */ {BossBehaviour, 9, 121, 1, 0, true},
    /* 78 */ {DronePillar, 3, ALWAYS, 1, 0, false},
    /* 79 */ {Lancer, 2, 61, 1, 50, false, {.laserCarried = LaserAnchor::Sweep120}},
    /* 80 */ {Blade, 3, OWN, 1, 0, false},
    /* 81 */ {GunPod, 3, 11, 1, 2, false},
    /* 82 */ {BossBehaviour, 2, 51, 1, 0, true},
    /* 83 */ {BastionMine, 3, 311, 1, 0, false},
    /* 84 */ {BossBehaviour, 2, 121, 1, 0, true, {.laserAnchored = LaserAnchor::FourGuns}},
    /* 85 */ {GunshipSideGun, 3, ALWAYS, 1, 0, false},
    /* 86 */ {GunshipShell, 3, 311, 1, 0, false},
    /* 87 */ {BossBehaviour, 2, 201, 1, 0, true, {.laserAnchored = LaserAnchor::FourGuns}},
    /* 88 */ {BossBehaviour, 2, OWN, 1, 0, true},
    /* 89 */ {BossBehaviour, 2, 101, 1, 0, true, {.overlay = Overlay::EntryRing}},
    /* 90 */ {BossBehaviour, 2, 101, 1, 0, true, {.laserAnchored = LaserAnchor::Swinging, .overlay = Overlay::EntryRing}},
    /* 91 */ {TrueBossSatellite, 3, 311, 1, 0, false, {.laserCarried = LaserAnchor::Rotating}},
    /* 92 */ {BossBehaviour, 2, 101, 1, 0, true, {.overlay = Overlay::EntryRing, .eraseResist = 2}},
};
// clang-format on

constexpr EnemyTypeRow NoType = {nullptr, -1, NEVER, 1, 0, false};

}  // namespace

const EnemyTypeRow& EnemyType(int type) { return type >= 1 && type <= ENEMY_TYPES ? Rows[type] : NoType; }
