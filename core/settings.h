// The settings file and the twelve settings it holds.
#pragma once

#include <string>

#include "core/state_vars.h"
#include "engine/platform.h"

// What each KeyBindings entry is for.
constexpr int BIND_UP = 0, BIND_DOWN = 1, BIND_LEFT = 2, BIND_RIGHT = 3, BIND_SHOT = 4, BIND_RAPID_FIRE = 5,
              BIND_BOMB = 6, BIND_HYPER = 7;
using KeyBindingArray = int[8];

// The values read from the file; 0 until it is read. The file's own
// bookkeeping (a save refused for the whole run, the kind of failure last
// logged) is the settings code's, and no part of the digest.
// clang-format off
#define SETTINGS_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)   \
    VALUE(KeyBindingArray, KeyBindings, {})                   \
    VALUE(int, BgmVolume, 0) /* percent */                    \
    VALUE(int, SeVolume, 0)  /* percent */                    \
    VALUE(int, AutoBombSetting, 0)                            \
    VALUE(int, StartStage, 0)                                 \
    QUIET(bool, SavesRefused, false)                          \
    QUIET(ProfileStatus, LastSaveFailure, ProfileStatus::Ok)
// clang-format on
KL_DECLARE_STATE(SettingsState, SETTINGS_STATE)

// A file may hold any int in these (a hand-edited BGM=-2147483647 is read as
// it stands), so arithmetic on them is done here, where it cannot overflow.
// value * factor / 100, rounded toward zero, in 64 bits and brought back into
// the int range: the same as plain int arithmetic wherever that does not overflow.
int ScalePercent(int value, int factor);
// value + delta, held at the ends of what the file can hold (the reading
// saturates at -2147483647..2147483647) instead of wrapping.
int SaturatingAdd(int value, int delta);

// Every value the settings file holds (the twelve, [Pad], [Display] and
// [Comfort]) back to its start-up value.
void ResetSettingsState();

// False when the working directory cannot be found (reported in the log).
bool LoadSettings();
void SaveSettings();
// Writes only the [Display] and [Comfort] sections (core/display_settings.h),
// unless the file is one left alone for this run.
void SaveDisplaySettingsNow();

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
