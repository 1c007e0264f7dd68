// Display and comfort settings: kept in the settings file beside the twelve
// settings, in sections of their own ([Display], [Comfort]) with ASCII keys,
// so a file without them plays exactly as before.
#pragma once

#include <cstdint>
#include <string>

#include "core/state_vars.h"

constexpr int SCALE_FIT_SHARP = 0, SCALE_INTEGER = 1, SCALE_FIT_SMOOTH = 2;
constexpr int HITBOX_ALWAYS = 0, HITBOX_WHILE_SLOW = 1;
constexpr int FLASHES_FULL = 0, FLASHES_SOFT = 1;
constexpr int DIMMING_STEP = 25, DIMMING_MOST = 75;

// Quiet: they change how the game is shown, never what it does.
// clang-format off
#define DISPLAY_SETTINGS_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)                                        \
    QUIET(int, DisplayFullscreen, 0)           /* 0 window, 1 fullscreen (Alt+Enter changes it too) */     \
    QUIET(int, DisplayScale, SCALE_FIT_SHARP)  /* SCALE_* */                                               \
    QUIET(int, DisplayVSync, 0)                /* 0 the game's own 60 fps pacer, 1 vertical sync */        \
    QUIET(int, DisplayFrameCounter, 0)         /* 0 hidden, 1 shown */                                     \
    QUIET(int, ComfortDimming, 0)              /* backdrop dimming in percent, 0..75 (DIMMING_STEP apart) */ \
    QUIET(int, ComfortHitBox, HITBOX_ALWAYS)   /* HITBOX_* */                                              \
    QUIET(int, ComfortFlashes, FLASHES_FULL)   /* FLASHES_* */                                             \
    QUIET(bool, SectionsInFile, false)         /* the file read last holds the sections */
// clang-format on
KL_DECLARE_STATE(DisplaySettingsState, DISPLAY_SETTINGS_STATE)

// One key of the two sections, in the order written.
struct DisplaySettingEntry {
    const char* section;
    const char* key;
    int* value;
    int defaultValue;
    int lowest, highest;
};
constexpr int DISPLAY_SETTING_COUNT = 7;
extern const DisplaySettingEntry DisplaySettingEntries[DISPLAY_SETTING_COUNT];

// Reads both sections from the file at path: a missing key is its default; a
// value that is not a whole number in its range is its default too, and is
// named in the log.
void LoadDisplaySettings(const std::string& path, bool logDamage = true);
// Writes both sections, leaving every other line of the file as it is, once
// the file has them or a value differs from its default: a player who never
// touches them keeps a file of the twelve settings alone. False when the file
// could not be written.
bool SaveDisplaySettings(const std::string& path);

// The tools show the frame counter whatever the file says.
extern bool FrameCounterAlways;
bool FrameCounterShown();

// Before the window opens: whether it opens fullscreen, as last chosen.
void ApplyDisplaySettingsAtStart();
// Hands the window, sync and scale choices to the engine, which follows them
// from the next frame.
void ApplyDisplaySettings();
// Each frame: a fullscreen change made with Alt+Enter is remembered in the file.
void KeepFullscreenChoice();

// What the comfort settings ask of the drawing. None of them touches play:
// they only change the colour a few things are drawn with, never a value the
// game keeps.

// Alpha of the black laid over the stage backdrop; 0 for none.
int BackdropDimAlpha();
// Whether the hit-box marker is drawn, the ship moving slowly or not.
bool HitBoxMarkerShown(bool slow);
// The colour a flash (a full-screen flash, a Bomb's blast, a burst) is drawn
// with: softened flashes keep a third of their alpha.
uint32_t FlashColour(uint32_t argb);
