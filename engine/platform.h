// Operating-system and C-runtime services the game uses beside the engine:
// the private-profile settings calls, the working directory, the foreground
// window, file existence and the program's own pseudo-random generator.
#pragma once

#include <cstdint>

#include "engine/hge.h"

// Private-profile settings file. Section and key names are byte strings
// compared case-insensitively; '\' in the path is a directory separator.
// Missing file, section or key, or a value without leading digits: the default.
int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* path);
// Writes key=value under [section], keeping every other line of the file.
// The old file is replaced atomically, so a crash never leaves half a file.
bool WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path);

// Copies the working directory into buffer (zero-terminated) when it fits and
// returns its length; when it does not fit, returns the size needed
// (terminator included) and leaves the buffer alone. 0 on failure.
uint32_t GetCurrentDirectoryA(uint32_t bufferLength, char* buffer);

// The window that has the keyboard focus, comparable with
// System_GetState(HGE_HWND); 0 when the game is not in front.
HWND GetForegroundWindow();

bool FileExists(const char* path);

// The classic 15-bit linear congruential generator, so a seed gives the same
// run everywhere: state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF.
constexpr int RAND_MAX_15 = 0x7FFF;
int Rand();
void SeedRand(uint32_t seed);
uint32_t RandState();  // for state hashes and tests
// Seeds from the clock, or with the override when one is set (scripted runs).
void SeedRandFromClock();
void SetRandSeedOverride(bool enabled, uint32_t seed = 0);
