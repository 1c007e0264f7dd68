/*
 * Keeps seven integer choices in step between variables, the settings file and the engine. Loading
 * and saving both walk DisplaySettingEntries, so a key's section, default and range are stated
 * once. ApplyDisplaySettings hands three of the values to the engine, while the small query
 * functions turn the others into answers for the drawing. SectionsInFile, set by a load that finds
 * a key or by a successful write, makes later saves write even when every value is at its default.
 */
#include "core/display_settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/settings.h"
#include "engine/platform.h"
#include "gfx/engine_handle.h"

KL_DEFINE_STATE(DisplaySettingsState, DISPLAY_SETTINGS_STATE)

namespace {
const char* const DISPLAY = "Display";
const char* const COMFORT = "Comfort";
// Whether the file holds either section, so saving keeps them up to date.
}  // namespace

const DisplaySettingEntry DisplaySettingEntries[DISPLAY_SETTING_COUNT] = {
    {DISPLAY, "Fullscreen", &DisplayFullscreen, 0, 0, 1},
    {DISPLAY, "Scale", &DisplayScale, SCALE_FIT_SHARP, SCALE_FIT_SHARP, SCALE_FIT_SMOOTH},
    {DISPLAY, "VSync", &DisplayVSync, 0, 0, 1},
    {DISPLAY, "FrameCounter", &DisplayFrameCounter, 0, 0, 1},
    {COMFORT, "Dimming", &ComfortDimming, 0, 0, DIMMING_MOST},
    {COMFORT, "HitBox", &ComfortHitBox, HITBOX_ALWAYS, HITBOX_ALWAYS, HITBOX_WHILE_SLOW},
    {COMFORT, "Flashes", &ComfortFlashes, FLASHES_FULL, FLASHES_FULL, FLASHES_SOFT},
};

namespace {

// Plain decimal only: "1x" or " 2 3" are damage, not 1 and 2.
bool ParseValue(const char* text, int lowest, int highest, int& out) {
    // With no digits strtol stops at once and returns 0, so an empty value would otherwise pass as
    // 0.
    if (!*text) return false;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || n < lowest || n > highest) return false;
    out = static_cast<int>(n);
    return true;
}

}  // namespace

void LoadDisplaySettings(const std::string& path, bool logDamage) {
    ProfileText items[DISPLAY_SETTING_COUNT];
    for (int i = 0; i < DISPLAY_SETTING_COUNT; ++i)
        items[i] = ProfileText{DisplaySettingEntries[i].section, DisplaySettingEntries[i].key, false, {}};
    GetPrivateProfileTexts(items, DISPLAY_SETTING_COUNT, path.c_str());
    for (int i = 0; i < DISPLAY_SETTING_COUNT; ++i) {
        const DisplaySettingEntry& e = DisplaySettingEntries[i];
        *e.value = e.defaultValue;
        if (items[i].found) SectionsInFile = true;
        // Parsing happens inside the condition, over the default just stored: Dimming=80 exceeds
        // 75, so the default 0 stands and, with logDamage, the line is logged.
        if (!items[i].found || ParseValue(items[i].value, e.lowest, e.highest, *e.value) || !logDamage) continue;
        PlatformLog("Settings file %s: [%s] %s=%s is not a value from %d to %d; using %d.", path.c_str(), e.section,
                    e.key, items[i].value, e.lowest, e.highest, e.defaultValue);
    }
}

bool SaveDisplaySettings(const std::string& path) {
    bool changed = false;
    for (const DisplaySettingEntry& e : DisplaySettingEntries) changed |= *e.value != e.defaultValue;
    // Nothing to write counts as success.
    if (!SectionsInFile && !changed) return true;
    // Sixteen bytes hold any 32-bit int: -2147483648 takes 11 characters and the terminator.
    char text[DISPLAY_SETTING_COUNT][16];
    ProfileString items[DISPLAY_SETTING_COUNT];
    for (int i = 0; i < DISPLAY_SETTING_COUNT; ++i) {
        const DisplaySettingEntry& e = DisplaySettingEntries[i];
        std::snprintf(text[i], sizeof text[i], "%d", *e.value);
        items[i] = ProfileString{e.section, e.key, text[i]};
    }
    if (WritePrivateProfileStrings(items, DISPLAY_SETTING_COUNT, path.c_str()) != ProfileStatus::Ok) return false;
    SectionsInFile = true;
    return true;
}

bool FrameCounterAlways = false;

bool FrameCounterShown() { return FrameCounterAlways || DisplayFrameCounter != 0; }

void ApplyDisplaySettingsAtStart() {
    // Read again, with the log, once the settings file is loaded.
    const std::string path = SettingsPath();
    if (!path.empty()) LoadDisplaySettings(path, false);
    ApplyDisplaySettings();
}

void ApplyDisplaySettings() {
    // The engine's state is the opposite of the setting: windowed, not fullscreen.
    EngineInterface->System_SetState(HGE_WINDOWED, DisplayFullscreen == 0);
    EngineInterface->System_SetState(HGE_VSYNC, DisplayVSync != 0);
    EngineInterface->System_SetState(HGE_SCALEMODE, DisplayScale);
}

void KeepFullscreenChoice() {
    if (!EngineInterface) return;
    const int fullscreen = EngineInterface->System_GetState(HGE_WINDOWED) ? 0 : 1;
    // Called each frame, so the file is written only when the mode differs from the remembered
    // one.
    if (fullscreen == DisplayFullscreen) return;
    DisplayFullscreen = fullscreen;
    SaveDisplaySettingsNow();
}

int BackdropDimAlpha() {
    const int percent = ComfortDimming < 0 ? 0 : ComfortDimming > DIMMING_MOST ? DIMMING_MOST : ComfortDimming;
    // Rounds down: 25 percent gives 63, 75 percent gives 191.
    return percent * 255 / 100;
}

bool HitBoxMarkerShown(bool slow) { return ComfortHitBox != HITBOX_WHILE_SLOW || slow; }

uint32_t FlashColour(uint32_t argb) {
    if (ComfortFlashes != FLASHES_SOFT) return argb;
    // Only the top byte changes: alpha 255 becomes 85, so FFFFFFFF turns into 55FFFFFF.
    return ((argb >> 24) / 3) << 24 | (argb & 0x00FFFFFFu);
}
