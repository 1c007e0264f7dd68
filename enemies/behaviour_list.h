// Every behaviour routine, by family; the type table names them.
#pragma once

// ---- bosses: the framework runs every boss form (enemies/boss.h); the forms'
// attacks and the companions of stages 1-3
int BossBehaviour(int slot);
void Boss7Attack(int slot);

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
