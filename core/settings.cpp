// The settings file: created with defaults, read at start-up, written by the
// options screen. Section and key names are GBK bytes, as the file is kept in
// the ANSI code page of the players' systems.
#include "core/settings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "core/display_settings.h"
#include "core/pad_settings.h"
#include "engine/keymap.h"
#include "engine/platform.h"

KL_DEFINE_STATE(SettingsState, SETTINGS_STATE)

// The name users see in their folder, hence UTF-8 here.
const char* const SETTINGS_FILE_NAME = "按键设置.ini";

namespace {

const char* const SECTION_KEYS = "\xB0\xB4\xBC\xFC";    // 按键
const char* const SECTION_AUDIO = "\xD2\xF4\xC6\xB5";   // 音频
const char* const SECTION_SYSTEM = "\xCF\xB5\xCD\xB3";  // 系统

}  // namespace

const SettingEntry SettingEntries[SETTING_COUNT] = {
    {SECTION_KEYS, "\xC9\xCF\xD2\xC6", &KeyBindings[BIND_UP], 38},          // 上移
    {SECTION_KEYS, "\xCF\xC2\xD2\xC6", &KeyBindings[BIND_DOWN], 40},        // 下移
    {SECTION_KEYS, "\xD7\xF3\xD2\xC6", &KeyBindings[BIND_LEFT], 37},        // 左移
    {SECTION_KEYS, "\xD3\xD2\xD2\xC6", &KeyBindings[BIND_RIGHT], 39},       // 右移
    {SECTION_KEYS, "\xC9\xE4\xBB\xF7", &KeyBindings[BIND_SHOT], 90},        // 射击
    {SECTION_KEYS, "\xC1\xAC\xB7\xA2", &KeyBindings[BIND_RAPID_FIRE], 67},  // 连发
    {SECTION_KEYS, "Bomb", &KeyBindings[BIND_BOMB], 88},
    {SECTION_KEYS, "Hyper", &KeyBindings[BIND_HYPER], 16},
    {SECTION_AUDIO, "BGM", &BgmVolume, 100},
    {SECTION_AUDIO, "SE", &SeVolume, 100},
    {SECTION_SYSTEM,
     "\xD7\xD4\xB6\xAF"
     "Bomb",
     &AutoBombSetting, 1},                                                 // 自动Bomb
    {SECTION_SYSTEM, "\xBF\xAA\xCA\xBC\xB9\xD8\xBF\xA8", &StartStage, 1},  // 开始关卡
};

namespace {

int ClampToInt(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace

int ScalePercent(int value, int factor) { return ClampToInt(static_cast<int64_t>(value) * factor / 100); }

int SaturatingAdd(int value, int delta) {
    constexpr int64_t most = std::numeric_limits<int>::max();
    const int64_t sum = static_cast<int64_t>(value) + delta;
    return static_cast<int>(sum < -most ? -most : sum > most ? most : sum);
}

std::string SettingsPath() {
    // Grows until the directory fits, so deep folders work too.
    std::vector<char> dir(100);
    for (;;) {
        const uint32_t n = GetCurrentDirectoryA(static_cast<uint32_t>(dir.size()), dir.data());
        if (n == 0) return std::string();
        if (n < dir.size()) break;
        dir.resize(n + 1);
    }
    std::string path(dir.data());
    path += '\\';
    path += SETTINGS_FILE_NAME;
    return path;
}

namespace {

// All twelve keys in one atomic replacement of the file.
ProfileStatus WriteAll(const int* values, const std::string& path) {
    char text[SETTING_COUNT][100];
    ProfileString items[SETTING_COUNT];
    for (int i = 0; i < SETTING_COUNT; ++i) {
        std::snprintf(text[i], sizeof text[i], "%d", values[i]);
        items[i] = ProfileString{SettingEntries[i].section, SettingEntries[i].key, text[i]};
    }
    return WritePrivateProfileStrings(items, SETTING_COUNT, path.c_str());
}

ProfileStatus ReadAll(const std::string& path) {
    ProfileInt items[SETTING_COUNT];
    for (int i = 0; i < SETTING_COUNT; ++i)
        items[i] = ProfileInt{SettingEntries[i].section, SettingEntries[i].key, 0, 0};
    const ProfileStatus status = GetPrivateProfileInts(items, SETTING_COUNT, path.c_str());
    for (int i = 0; i < SETTING_COUNT; ++i) *SettingEntries[i].value = items[i].value;
    return status;
}

void UseDefaults() {
    for (const SettingEntry& e : SettingEntries) *e.value = e.defaultValue;
}

// The path as this system spells it, for the log (SettingsPath joins with '\\').
std::string Shown(const std::string& path) { return NativePath(path.c_str()); }

// Why a file could not be written, said the same way at start-up and on saving.
std::string WriteFailure(ProfileStatus status, bool oldFileThere) {
    if (status == ProfileStatus::Failed)
        return oldFileThere ? "cannot be written here (the old file is kept)"
                            : "cannot be created here (the folder is not writable or is full)";
    return std::string("is ") + ProfileStatusText(status);
}

// The four values beside the key bindings (SettingEntries 8..11), and what a
// 0 in each plays as.
constexpr int FIRST_VALUE = 8;
const char* const VALUE_NAMES[4] = {"music volume", "effects volume", "automatic Bomb", "start stage"};
const char* const VALUE_AS_ZERO[4] = {"silent music", "silent effects", "automatic Bomb off", "start stage 1"};

// A file read whole that holds none of a value (an empty or damaged one)
// plays that value as 0, as the original reading gave it; the log says so
// once, naming them. A key present with 0 is the player's own choice.
void NoteMissingValues(const std::string& path) {
    ProfileInt probe[4];
    for (int i = 0; i < 4; ++i) {
        const SettingEntry& e = SettingEntries[FIRST_VALUE + i];
        probe[i] = ProfileInt{e.section, e.key, 1, 0};
    }
    if (GetPrivateProfileInts(probe, 4, path.c_str()) != ProfileStatus::Ok) return;
    std::string names, effects;
    int missing = 0;
    for (int i = 0; i < 4; ++i) {
        // Read as 0 with a default of 0 and as 1 with a default of 1: absent.
        if (*SettingEntries[FIRST_VALUE + i].value != 0 || probe[i].value != 1) continue;
        names += std::string(missing ? ", " : "") + VALUE_NAMES[i];
        effects += std::string(missing ? ", " : "") + VALUE_AS_ZERO[i];
        ++missing;
    }
    if (missing > 0)
        PlatformLog("Settings file %s has no %s (is it empty or damaged?); %s 0 until the options are saved: %s.",
                    Shown(path).c_str(), names.c_str(), missing > 1 ? "they play as" : "it plays as", effects.c_str());
}

const char* const BINDING_NAMES[8] = {"up", "down", "left", "right", "shot", "rapid fire", "Bomb", "Hyper"};

// A binding no key can give (a garbled file, one re-saved in another
// encoding) would leave the ship unable to move or shoot: such a binding is
// played with its default, and the file keeps its text until the options are saved.
void RepairBindings(const std::string& path) {
    char names[128] = "";
    int repaired = 0;
    for (int i = 0; i < 8; ++i) {
        if (IsKeyboardVirtualKey(KeyBindings[i])) continue;
        std::snprintf(names + std::strlen(names), sizeof names - std::strlen(names), "%s%s", repaired ? ", " : "",
                      BINDING_NAMES[i]);
        KeyBindings[i] = SettingEntries[i].defaultValue;
        ++repaired;
    }
    if (repaired > 0)
        PlatformLog("Settings file %s binds no key to %s; playing with the default key%s until the options are saved.",
                    Shown(path).c_str(), names, repaired > 1 ? "s" : "");
}

}  // namespace

bool LoadSettings() {
    const std::string path = SettingsPath();
    if (path.empty()) {
        PlatformLog(
            "Cannot start: the working directory cannot be found (was it deleted?); "
            "the settings file %s has no place to live.",
            SETTINGS_FILE_NAME);
        return false;
    }
    RemoveProfileTemporaries(path.c_str());
    ProfileStatus status = ReadAll(path);
    if (status == ProfileStatus::Missing) {
        int defaults[SETTING_COUNT];
        for (int i = 0; i < SETTING_COUNT; ++i) defaults[i] = SettingEntries[i].defaultValue;
        const ProfileStatus written = WriteAll(defaults, path);
        if (written != ProfileStatus::Ok) {
            PlatformLog("Settings file %s %s; playing with the defaults.", Shown(path).c_str(),
                        WriteFailure(written, false).c_str());
            // Said now; a save failing the same way later is not said again.
            LastSaveFailure = written;
        }
        status = ReadAll(path);
        if (status != ProfileStatus::Ok) UseDefaults();
    } else if (status != ProfileStatus::Ok) {
        PlatformLog("Settings file %s is %s; playing with the defaults and leaving the file alone.",
                    Shown(path).c_str(), ProfileStatusText(status));
        UseDefaults();
        SavesRefused = true;
    } else {
        NoteMissingValues(path);
    }
    if (BgmVolume > 100) BgmVolume = 100;
    if (SeVolume > 100) SeVolume = 100;
    RepairBindings(path);
    LoadPadSettings(path);
    if (SavesRefused)
        ResetStateGroup(DisplaySettingsState);
    else
        LoadDisplaySettings(path);
    return true;
}

void SaveSettings() {
    if (SavesRefused) return;
    const std::string path = SettingsPath();
    if (path.empty()) return;
    int values[SETTING_COUNT];
    for (int i = 0; i < SETTING_COUNT; ++i) values[i] = *SettingEntries[i].value;
    const ProfileStatus status = WriteAll(values, path);
    if (status == ProfileStatus::Ok) SavePadSettings(path);
    if (status != ProfileStatus::Ok && status != LastSaveFailure)
        PlatformLog("Settings not saved: %s %s.", Shown(path).c_str(),
                    WriteFailure(status, FileExists(path.c_str())).c_str());
    if (status != ProfileStatus::Ok) LastSaveFailure = status;
    if (status == ProfileStatus::Ok) SaveDisplaySettings(path);
}

void SaveDisplaySettingsNow() {
    if (SavesRefused) return;
    const std::string path = SettingsPath();
    if (!path.empty()) SaveDisplaySettings(path);
}

void ResetSettingsState() {
    for (const StateGroup* group : {&SettingsState, &PadSettingsState, &DisplaySettingsState}) ResetStateGroup(*group);
}
