// The settings file: created with defaults, read at start-up, written by the
// options screen. Section and key names are GBK bytes, as the file is kept in
// the ANSI code page of the players' systems.
#include "shell/settings.h"

#include <cstdio>
#include <vector>

#include "engine/platform.h"

int KeyBindings[8] = {};
int BgmVolume = 0;
int SeVolume = 0;
int AutoBombSetting = 0;
int StartStage = 0;

// The name users see in their folder, hence UTF-8 here.
const char* const SETTINGS_FILE_NAME = "按键设置.ini";

namespace {

const char* const SECTION_KEYS = "\xB0\xB4\xBC\xFC";    // 按键
const char* const SECTION_AUDIO = "\xD2\xF4\xC6\xB5";   // 音频
const char* const SECTION_SYSTEM = "\xCF\xB5\xCD\xB3";  // 系统

}  // namespace

const SettingEntry SettingEntries[SETTING_COUNT] = {
    {SECTION_KEYS, "\xC9\xCF\xD2\xC6", &KeyBindings[0], 38},            // 上移
    {SECTION_KEYS, "\xCF\xC2\xD2\xC6", &KeyBindings[1], 40},            // 下移
    {SECTION_KEYS, "\xD7\xF3\xD2\xC6", &KeyBindings[2], 37},            // 左移
    {SECTION_KEYS, "\xD3\xD2\xD2\xC6", &KeyBindings[3], 39},            // 右移
    {SECTION_KEYS, "\xC9\xE4\xBB\xF7", &KeyBindings[4], 90},            // 射击
    {SECTION_KEYS, "\xC1\xAC\xB7\xA2", &KeyBindings[5], 67},            // 连发
    {SECTION_KEYS, "Bomb", &KeyBindings[6], 88},
    {SECTION_KEYS, "Hyper", &KeyBindings[7], 16},
    {SECTION_AUDIO, "BGM", &BgmVolume, 100},
    {SECTION_AUDIO, "SE", &SeVolume, 100},
    {SECTION_SYSTEM, "\xD7\xD4\xB6\xAF" "Bomb", &AutoBombSetting, 1},   // 自动Bomb
    {SECTION_SYSTEM, "\xBF\xAA\xCA\xBC\xB9\xD8\xBF\xA8", &StartStage, 1},  // 开始关卡
};

std::string SettingsPath() {
    // Grows until the directory fits, so deep folders work too.
    std::vector<char> dir(100);
    for (;;) {
        const uint32_t n = GetCurrentDirectoryA(static_cast<uint32_t>(dir.size()), dir.data());
        if (n == 0) {
            dir[0] = '\0';
            break;
        }
        if (n < dir.size()) break;
        dir.resize(n + 1);
    }
    std::string path(dir.data());
    path += '\\';
    path += SETTINGS_FILE_NAME;
    return path;
}

namespace {

void WriteSetting(const SettingEntry& e, int value, const std::string& path) {
    char text[100];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileStringA(e.section, e.key, text, path.c_str());
}

}  // namespace

void LoadSettings() {
    const std::string path = SettingsPath();
    if (!FileExists(SETTINGS_FILE_NAME)) {
        for (const SettingEntry& e : SettingEntries) WriteSetting(e, e.defaultValue, path);
    }
    for (const SettingEntry& e : SettingEntries) *e.value = GetPrivateProfileIntA(e.section, e.key, 0, path.c_str());
    if (BgmVolume > 100) BgmVolume = 100;
    if (SeVolume > 100) SeVolume = 100;
}

void SaveSettings() {
    const std::string path = SettingsPath();
    for (const SettingEntry& e : SettingEntries) WriteSetting(e, *e.value, path);
}

void ResetSettingsState() {
    for (const SettingEntry& e : SettingEntries) *e.value = 0;
}
