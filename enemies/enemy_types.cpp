// The enemy type table.
#include "enemies/enemy_types.h"

#include "enemies/behaviour_list.h"
#include "enemies/enemy.h"
#include "enemies/lasers.h"
#include "playfield/effects.h"

namespace {

// Gives each enemy type its constants in one table, so shared code can look up a type's traits
// instead of branching on its number. EnemyType is the way in: KillEnemy takes explosions, items
// and the secret stage from a row, and EnemyOverlay takes the overlay function. The rows are
// constant and their order is checked while compiling; what changes during play stays in
// EnemyTable. Types may share a behaviour, as 5, 15, 51 and 71 share TurretCarrier, which tells
// them apart by type. The extras are designated initialisers, which must follow the order of the
// struct's declaration.
constexpr int16_t NEVER = ENTRY_NEVER, POS = ENTRY_BY_POSITION, ALWAYS = ENTRY_ALWAYS, OWN = ENTRY_OWN;

// Columns: type, behaviour, draw mode, entry, explosions, items, boss, and the
// extras a type has.
// One type a line.
// clang-format off
constexpr EnemyTypeRow Rows[ENEMY_TYPES + 1] = {
    {MT_NONE, nullptr, -1, NEVER, 1, 0, false},
    {MT_POPCORN, PopcornFlier, 0, 11, 1, 1, false},
    {MT_REVENGE, RevengeWreck, 1, 4, 1, 1, false},
    {MT_CARRIER, OrbitCarrier, 0, 41, 1, 5, false, {.laserAnchored = LaserAnchor::AtOwnerAimed}},
    {MT_ORBITER, Orbiter, 2, 11, 1, 2, false},
    {MT_TWIN_CARRIER, TurretCarrier, 0, 6, 1, 3, false},
    {MT_TWIN_TURRET, Turret, 3, 6, 1, 2, false},
    {MT_MIDBOSS1, BossBehaviour, 2, 101, 1, 0, true, {.overlay = Overlay::HoverShadow}},
    {MT_ORNAMENT, Ornament, 3, ALWAYS, 1, 0, false, {.laserAnchored = LaserAnchor::AtOwner}},
    {MT_BOSS1, BossBehaviour, 2, 121, 1, 0, true, {.laserCarried = LaserAnchor::Sweep120}},
    {MT_BOSS1_SIDE, SidePart10, 2, 121, 1, 10, false},
    {MT_BOSS1_DROPPER, Dropper11, 2, 6, 1, 0, false},
    {MT_TANK, GroundTank, 4, 11, 1, 2, false},
    {MT_TANK_HULL, TankHull, 4, NEVER, 1, 2, false},
    {MT_SUICIDE, SuicideFlier, 0, 11, 1, 1, false},
    {MT_TWIN_CARRIER2, TurretCarrier, 0, 11, 1, 3, false, {.laserAnchored = LaserAnchor::AtOwner}},
    {MT_TWIN_TURRET2, Turret, 3, 6, 1, 2, false},
    {MT_SPINNER, SpinnerTurret, 5, 21, 1, 8, false, {.secretStage = SECRET_ANY_STAGE}},
    {MT_GROUND_LASER, GroundLaserGun, 6, POS, 1, 3, false, {.laserCarried = LaserAnchor::AtOwner}},
    {MT_MIDBOSS2, BossBehaviour, 5, 101, 1, 0, true},
    {MT_MIDBOSS2_BARE, BossBehaviour, 5, 91, 1, 0, true, {.laserAnchored = LaserAnchor::BelowOwner64}},
    {MT_COUNTER, HyperCounterAttacker, 2, 51, 1, 1, false, {.laserAnchored = LaserAnchor::Turning}},
    {MT_GUNSHIP, Gunship, 2, 21, 1, 10, false},
    {MT_GUNSHIP_WRECK, GunshipWreck, 2, 21, 1, 10, false},
    {MT_BOSS2, BossBehaviour, 2, 121, 1, 0, true},
    {MT_BOSS2_CORE, BossBehaviour, 2, 101, 1, 0, true},
    {MT_LASER_FLIER, LaserFlier26, 2, 51, 1, 0, false, {.laserAnchored = LaserAnchor::AtOwner}},
    {MT_HULL, Hull, 2, 101, 1, 20, false, {.secretStage = 4}},
    {MT_HULL_CANNON, HullCannon, 2, POS, 1, 8, false},
    {MT_HULL_POD, HullPod, 2, POS, 1, 4, false},
    {MT_AIMER, AimingFlier, 3, 11, 1, 2, false},
    {MT_LASER_GUNSHIP, LaserGunship, 2, 21, 1, 10, false, {.laserAnchored = LaserAnchor::TwinGuns48}},
    {MT_MIDBOSS3, BossBehaviour, 2, 101, 1, 0, true, {.overlay = Overlay::Aura}},
    {MT_MIDBOSS3_LASERS, BossBehaviour, 2, 101, 1, 0, true, {.laserAnchored = LaserAnchor::Below16Aimed, .overlay = Overlay::Aura}},
    {MT_HULL_LASER, HullLaserTurret, 2, POS, 1, 5, false, {.laserCarried = LaserAnchor::RotatingOnHull}},
    {MT_BOSS3, BossBehaviour, 2, 211, 1, 0, true, {.laserAnchored = LaserAnchor::Arms32Aimed}},
    {MT_BOSS3_FORM2, BossBehaviour, 2, 51, 1, 0, true},
    {MT_SATELLITE, Satellite37, 3, 11, 2, 0, false},
    {MT_BOSS3_FORM3, BossBehaviour, 2, 51, 1, 0, true},
    {MT_BOMB, Bomb39, 3, OWN, 2, 0, false},
    {MT_TURNER, TurningFlier, 3, 11, 1, 2, false, {.overlay = Overlay::SpinningRing}},
    {MT_SAUCER, Saucer, 2, 21, 1, 20, false, {.laserAnchored = LaserAnchor::AtOwner, .laserCarried = LaserAnchor::AtOwner, .flame = Flame::TwinEngines48}},
    {MT_HULL_ESCORT, HullEscort, 2, POS, 1, 4, false},
    {MT_MIDBOSS4, BossBehaviour, 2, 121, 1, 0, true, {.overlay = Overlay::SideArms}},
    {MT_MIDBOSS4_FORM2, BossBehaviour, 2, 51, 1, 0, true, {.overlay = Overlay::SideArms}},
    {MT_BOSS4, BossBehaviour, 2, OWN, 1, 0, true, {.flame = Flame::SplitTrail}},
    {MT_FLEET_ESCORT, FleetEscort, 2, 61, 1, 0, false},
    {MT_BOSS4_FORM2, BossBehaviour, 2, 51, 1, 0, true, {.flame = Flame::Trail}},
    {MT_BOSS4_FORM3, BossBehaviour, 2, 51, 1, 0, true, {.frameRate = {4, 100, 160, 30}}},
    {MT_SUICIDE2, SuicideFlier, 0, 11, 1, 1, false},
    {MT_DIVER, DivingFlier, 3, 11, 1, 2, false, {.overlay = Overlay::SpinningRing}},
    {MT_LASER_CARRIER, TurretCarrier, 0, 11, 1, 6, false, {.laserAnchored = LaserAnchor::AtOwner}},
    {MT_LASER_TURRET, Turret, 3, 6, 1, 3, false},
    {MT_WALKER, Walker, 4, 11, 1, 2, false},
    {MT_WALKER_WRECK, WalkerHull, 4, NEVER, 1, 1, false},
    {MT_CARRIER2, OrbitCarrier, 0, 41, 1, 2, false},
    {MT_ORBITER2, Orbiter, 3, 11, 1, 2, false},
    {MT_BLADE, Blade, 3, OWN, 1, 0, false, {.laserAnchored = LaserAnchor::OwnersHeading}},
    {MT_HUB, Hub, 3, OWN, 1, 0, false},
    {MT_CRAWLER, Crawler, 5, 61, 1, 30, false},
    {MT_MIDBOSS5A, BossBehaviour, 7, 61, 1, 0, true},
    {MT_HOVER, Hover, 5, 61, 1, 30, false},
    {MT_FORTRESS, Fortress, 5, 61, 1, 50, false},
    {MT_SENTINEL, Sentinel, 5, 41, 1, 5, false},
    {MT_MIDBOSS5B, BossBehaviour, 2, 61, 1, 0, true},
    {MT_LASER_STAR, LaserStar, 2, 81, 1, 30, false, {.laserAnchored = LaserAnchor::AtOwner}},
    {MT_RAIDER, Raider, 2, 61, 1, 15, false},
    {MT_BOSS5, BossBehaviour, 8, 401, 1, 0, true},
    {MT_BOSS5_OPEN, BossBehaviour, 8, OWN, 1, 0, true, {.frameRate = {5, 1320, 2640, 45}}},
    {MT_BOSS5_FORM3, BossBehaviour, 8, OWN, 1, 0, true},
    {MT_LASER_DIVER, LaserDiver, 2, 51, 1, 0, false, {.laserAnchored = LaserAnchor::AtOwner}},
    {MT_TRI_CARRIER, TurretCarrier, 0, 11, 1, 5, false, {.laserAnchored = LaserAnchor::AtOwner}},
    {MT_TRI_TURRET, Turret, 3, 6, 1, 5, false},
    {MT_CARRIER3, OrbitCarrier, 0, 41, 1, 2, false},
    {MT_ORBITER3, Orbiter, 3, 11, 1, 2, false},
    {MT_LATE_WALKER, LateWalker, 4, 11, 1, 2, false},
    {MT_GUN_PLATFORM, GunPlatform, 2, 181, 1, 30, false},
    {MT_MIDBOSS6A, BossBehaviour, 9, 121, 1, 0, true},
    {MT_PILLAR, DronePillar, 3, ALWAYS, 1, 0, false},
    {MT_LANCER, Lancer, 2, 61, 1, 50, false, {.laserCarried = LaserAnchor::Sweep120}},
    {MT_BLADE2, Blade, 3, OWN, 1, 0, false},
    {MT_GUN_POD, GunPod, 3, 11, 1, 2, false},
    {MT_MIDBOSS6B, BossBehaviour, 2, 51, 1, 0, true},
    {MT_MINE, BastionMine, 3, 311, 1, 0, false},
    {MT_BOSS6, BossBehaviour, 2, 121, 1, 0, true, {.laserAnchored = LaserAnchor::FourGuns}},
    {MT_BOSS6_GUN, GunshipSideGun, 3, ALWAYS, 1, 0, false},
    {MT_SHELL, GunshipShell, 3, 311, 1, 0, false},
    {MT_BOSS6_FORM2, BossBehaviour, 2, 201, 1, 0, true, {.laserAnchored = LaserAnchor::FourGuns}},
    {MT_BOSS6_FINAL, BossBehaviour, 2, OWN, 1, 0, true},
    {MT_TRUEBOSS, BossBehaviour, 2, 101, 1, 0, true, {.overlay = Overlay::EntryRing}},
    {MT_TRUEBOSS_FORM2, BossBehaviour, 2, 101, 1, 0, true, {.laserAnchored = LaserAnchor::Swinging, .overlay = Overlay::EntryRing}},
    {MT_TRUEBOSS_SATELLITE, TrueBossSatellite, 3, 311, 1, 0, false, {.laserCarried = LaserAnchor::Rotating}},
    {MT_TRUEBOSS_FORM3, BossBehaviour, 2, 101, 1, 0, true, {.overlay = Overlay::EntryRing, .eraseResist = 2}},
};
// clang-format on

constexpr bool RowsInTypeOrder() {
    // The bound is inclusive because row 0 is kept for "no type", which makes ENEMY_TYPES + 1
    // rows. A row left out in the middle moves the later ones down by one: without the row of type
    // 5, index 5 would hold the row of type 6, and the loop would stop there with false. Two
    // swapped rows fail at the first of them. One row too many does not get this far, since the
    // array's fixed size already rejects it.
    for (int t = 0; t <= ENEMY_TYPES; ++t)
        if (Rows[t].id != t) return false;
    return true;
}
// EnemyType uses the type number directly as an index, so a row in the wrong place would give one
// type the behaviour, explosions and items of another with no error at run time. A new type
// therefore needs its row at its own number, and ENEMY_TYPES raised to match.
static_assert(RowsInTypeOrder(), "the type table's row t is type t");

// Answers for numbers outside the table, so callers get a usable row and need no null check. With
// this row KillEnemy still makes one explosion but skips KillScoring, because items is 0, and the
// draw mode of -1 lies outside the 0 to 9 that DrawEnemy accepts. The behaviour is null, so code
// that calls it has to test it first. The values repeat those of row 0; keep the two alike.
constexpr EnemyTypeRow NoType = {MT_NONE, nullptr, -1, NEVER, 1, 0, false};

}  // namespace

// Type 27 gives Rows[27], while 0, -1 and ENEMY_TYPES + 1 all give NoType, so row 0 is not handed
// out from here. Both branches name constants with static storage and the same type, so the caller
// gets a reference to the row itself, not to a temporary, and may keep it for the whole run.
const EnemyTypeRow& EnemyType(int type) { return type >= 1 && type <= ENEMY_TYPES ? Rows[type] : NoType; }
