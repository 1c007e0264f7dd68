// Every behaviour routine, by family; the type table names them.
#pragma once

// ---- bosses: the framework runs every boss form (enemies/boss.h; each form's
// row and routines are in its stage's boss file); the companions of stages 1-3
int BossBehaviour(int slot);
int SidePart10(int slot);
int Dropper11(int slot);
int LaserFlier26(int slot);
int Satellite37(int slot);
int Bomb39(int slot);

// Ordinary fliers (enemies/fliers.cpp)
int PopcornFlier(int slot);          // 1
int RevengeWreck(int slot);          // 2
int SuicideFlier(int slot);          // 14, 49
int HyperCounterAttacker(int slot);  // 21
int AimingFlier(int slot);           // 30
int TurningFlier(int slot);          // 40
int DivingFlier(int slot);           // 50
int LaserDiver(int slot);            // 70
int GunPod(int slot);                // 81

// Carriers and their children (enemies/carriers.cpp)
int OrbitCarrier(int slot);   // 3, 55, 73
int Orbiter(int slot);        // 4, 56, 74
int TurretCarrier(int slot);  // 5, 15, 51, 71
int Turret(int slot);         // 6, 16, 52, 72

// Riders (enemies/riders.cpp)
int Ornament(int slot);  // 8
int Blade(int slot);     // 57, 80
int Hub(int slot);       // 58

// ---- ground vehicles, ground turrets and batteries (enemies/ground.cpp)
int GroundTank(int slot);      // 12
int TankHull(int slot);        // 13
int SpinnerTurret(int slot);   // 17
int GroundLaserGun(int slot);  // 18
int Walker(int slot);          // 53
int WalkerHull(int slot);      // 54
int Crawler(int slot);         // 59
int Hover(int slot);           // 61
int Fortress(int slot);        // 62
int Sentinel(int slot);        // 63
int LateWalker(int slot);      // 75

// ---- hulls and the turrets they carry (enemies/hulls.cpp)
int Hull(int slot);             // 27
int HullCannon(int slot);       // 28
int HullPod(int slot);          // 29
int HullLaserTurret(int slot);  // 34
int HullEscort(int slot);       // 42

// ---- gunships, laser craft and platforms (enemies/gunships.cpp)
int Gunship(int slot);       // 22
int GunshipWreck(int slot);  // 23
int LaserGunship(int slot);  // 31
int Saucer(int slot);        // 41
int LaserStar(int slot);     // 65
int Raider(int slot);        // 66
int GunPlatform(int slot);   // 76
int Lancer(int slot);        // 79

// ---- companions of the bosses of stages 4-7 (enemies/boss_stage4.cpp ..
// boss_stage7.cpp)
int FleetEscort(int slot);        // 46
int DronePillar(int slot);        // 78
int BastionMine(int slot);        // 83
int GunshipSideGun(int slot);     // 85
int GunshipShell(int slot);       // 86
int TrueBossSatellite(int slot);  // 91
