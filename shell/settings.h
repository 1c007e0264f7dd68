// The settings file and the twelve settings it holds.
#pragma once

#include <string>

extern int KeyBindings[8];
// What each KeyBindings entry is for.
constexpr int BIND_UP = 0, BIND_DOWN = 1, BIND_LEFT = 2, BIND_RIGHT = 3, BIND_SHOT = 4, BIND_RAPID_FIRE = 5,
              BIND_BOMB = 6, BIND_HYPER = 7;
extern int BgmVolume;  // percent
extern int SeVolume;   // percent
extern int AutoBombSetting;
extern int StartStage;

// A file may hold any int in these (a hand-edited BGM=-2147483647 is read as
// it stands), so arithmetic on them is done here, where it cannot overflow.
// value * factor / 100, rounded toward zero, in 64 bits and brought back into
// the int range: the same as plain int arithmetic wherever that does not overflow.
int ScalePercent(int value, int factor);
// value + delta, held at the ends of what the file can hold (the reading
// saturates at -2147483647..2147483647) instead of wrapping.
int SaturatingAdd(int value, int delta);

// False when the working directory cannot be found (reported in the log).
bool LoadSettings();
void SaveSettings();

// The file's name in the working directory.
extern const char* const SETTINGS_FILE_NAME;
// The working directory, a backslash and the file name (any length); empty
// when the working directory cannot be found.
std::string SettingsPath();

// One setting of the file, in the order written.
struct SettingEntry {
    const char* section;  // GBK bytes
    const char* key;      // GBK bytes
    int* value;
    int defaultValue;
};
constexpr int SETTING_COUNT = 12;
extern const SettingEntry SettingEntries[SETTING_COUNT];

struct StateHasher;
void ResetSettingsState();
void HashSettingsState(StateHasher& h);
