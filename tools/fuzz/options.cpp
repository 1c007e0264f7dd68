// The settings values and the options screen: any twelve values a settings
// file can hold, read by the game's own loader, then the options and key
// configuration screens driven by random keys, through the whole program on
// the headless backend. Every time the options are left (and saved), the file
// must read back as the values in play; arithmetic on a value must never
// overflow (UBSan stops the run).
//
// Input: twelve little-endian 32-bit values in the file's order (missing
// bytes are zero), then one byte per key press: 0..247 picks one of the menu
// keys, 248..255 presses the key code in the next byte (for the key
// configuration's capture). Each press is one frame held, one frame released.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "core/menu_state.h"
#include "core/settings.h"
#include "core/state.h"
#include "engine/backend.h"
#include "engine/platform.h"
#include "shell/game_state.h"
#include "shell/startup.h"

namespace {

constexpr int MENU_KEYS[8] = {38, 40, 37, 39, 13, 27, 'Z', 'X'};  // up down left right enter escape Z X
constexpr size_t MAX_PRESSES = 300;

void Step(int frames) {
    for (int i = 0; i < frames; ++i) headless::Step();
}

// The game works in a scratch folder (tmpfs: its saves cost nothing there);
// libFuzzer's own paths are relative to the folder it was started in, so each
// input goes in and comes back out.
int FuzzerFolder = -1;
std::string GameFolder;

void EnterGameFolder() {
    if (FuzzerFolder < 0) {
        FuzzerFolder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        char pattern[] = "/dev/shm/kl-fuzz-options-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (FuzzerFolder < 0 || !dir) std::abort();
        GameFolder = dir;
    }
    if (chdir(GameFolder.c_str()) != 0) std::abort();
}

void LeaveGameFolder() {
    if (fchdir(FuzzerFolder) != 0) std::abort();
}

// Once per process: the program started and run past its logo to the title,
// so each input costs only its own frames.
void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    Engine_SelectBackend(Backend::Headless);
    ResetAllGameState();
    if (!GameStartUp()) std::abort();
    for (int i = 0; i < 400 && !(GameMode == MODE_TITLE && FrameCounter > 300); ++i) Step(1);
}

void WriteSettings(const int32_t (&values)[SETTING_COUNT]) {
    std::string text;
    const char* section = nullptr;
    for (int i = 0; i < SETTING_COUNT; ++i) {
        if (!section || std::strcmp(section, SettingEntries[i].section) != 0) {
            section = SettingEntries[i].section;
            text += std::string("[") + section + "]\r\n";
        }
        text += std::string(SettingEntries[i].key) + "=" + std::to_string(values[i]) + "\r\n";
    }
    std::ofstream(SETTINGS_FILE_NAME, std::ios::binary | std::ios::trunc) << text;
}

// What was saved reads back as what is in play.
void CheckSaved() {
    ProfileInt items[SETTING_COUNT];
    for (int i = 0; i < SETTING_COUNT; ++i)
        items[i] = ProfileInt{SettingEntries[i].section, SettingEntries[i].key, 0, 0};
    if (GetPrivateProfileInts(items, SETTING_COUNT, SETTINGS_FILE_NAME) != ProfileStatus::Ok) return;
    for (int i = 0; i < SETTING_COUNT; ++i)
        if (items[i].value != *SettingEntries[i].value) __builtin_trap();
}

void EnterOptions() {
    GameMode = MODE_OPTIONS;
    MenuCursor = 0;
    CursorY = 0;
    EasyFlag = 0;  // the key configuration's "waiting for a key"
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterGameFolder();
    StartOnce();
    int32_t values[SETTING_COUNT] = {};
    const size_t head = sizeof values < size ? sizeof values : size;
    std::memcpy(values, data, head);
    WriteSettings(values);
    ResetSettingsState();
    if (!LoadSettings()) __builtin_trap();

    Engine_ReleaseAllKeys();
    Step(1);
    EnterOptions();
    size_t presses = 0;
    for (size_t i = head; i < size && presses < MAX_PRESSES; ++i, ++presses) {
        int key = MENU_KEYS[data[i] % 8];
        if (data[i] >= 248 && i + 1 < size) key = data[++i];
        Engine_SetKey(key, true);
        Step(1);
        Engine_SetKey(key, false);
        Step(1);
        if (GameMode != MODE_OPTIONS && GameMode != MODE_KEYS && GameMode != MODE_DISPLAY) {
            // Left the options, which saved them: back in for the next keys.
            CheckSaved();
            Engine_ReleaseAllKeys();
            Step(1);
            EnterOptions();
        }
    }
    Engine_ReleaseAllKeys();
    LeaveGameFolder();
    return 0;
}
