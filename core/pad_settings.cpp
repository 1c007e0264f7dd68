// Pad bindings, their [Pad] section and their keys.
#include "core/pad_settings.h"

#include <strings.h>
#include <cstring>

#include <vector>

#include "core/settings.h"
#include "engine/platform.h"

// In KeyBindings order, so shot is on A, rapid on X, bomb on B and hyper on Y.
const int PAD_BINDING_DEFAULTS[8] = {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_A, PAD_X, PAD_B, PAD_Y};
KL_DEFINE_STATE(PadSettingsState, PAD_SETTINGS_STATE)

namespace {

constexpr const char* CONTROL_NAMES[PAD_CONTROL_COUNT] = {"UP", "DOWN", "LEFT", "RIGHT", "A",     "B",
                                                          "X",  "Y",    "LB",   "RB",    "START", "BACK"};
// In KeyBindings order.
constexpr const char* BINDING_KEYS[8] = {"up", "down", "left", "right", "shot", "rapid", "bomb", "hyper"};

// Ignores case, so "lb" finds LB; -1 when no name matches.
int IndexOf(const char* const* names, int count, const std::string& name) {
    for (int i = 0; i < count; ++i)
        if (strcasecmp(names[i], name.c_str()) == 0) return i;
    return -1;
}

void UsePadDefaults() { std::memcpy(PadBindings, PAD_BINDING_DEFAULTS, sizeof PadBindings); }

}  // namespace

const char* PadControlName(int control) {
    return control >= 0 && control < PAD_CONTROL_COUNT ? CONTROL_NAMES[control] : nullptr;
}

void LoadPadSettings(const std::string& path) {
    // Set first, so every early return below leaves a complete set of defaults.
    UsePadDefaults();
    SectionInFile = false;
    std::vector<ProfileLine> lines;
    if (GetPrivateProfileSectionLines("Pad", lines, path.c_str()) != ProfileStatus::Ok) return;
    // An empty section counts as none, so saving the defaults adds nothing to the file.
    SectionInFile = !lines.empty();
    // Lines are gathered in a copy and taken over only once all have passed, so a bad line cannot
    // leave half a layout. A binding the section omits keeps its default, and of two lines for one
    // binding the later counts.
    int read[8];
    std::memcpy(read, PAD_BINDING_DEFAULTS, sizeof read);
    for (const ProfileLine& line : lines) {
        const size_t eq = line.text.find('=');
        int binding = -1, control = -1;
        if (eq != std::string::npos) {
            std::string key = line.text.substr(0, eq), value = line.text.substr(eq + 1);
            while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
            binding = IndexOf(BINDING_KEYS, 8, key);
            control = IndexOf(CONTROL_NAMES, PAD_CONTROL_COUNT, value);
        }
        // A line without "=" also lands here, with both still -1.
        if (binding < 0 || control < 0) {
            PlatformLog("Settings file %s line %d, \"%s\", is no pad binding; playing with the pad defaults.",
                        path.c_str(), line.number, line.text.c_str());
            return;
        }
        read[binding] = control;
    }
    std::memcpy(PadBindings, read, sizeof PadBindings);
}

void SavePadSettings(const std::string& path) {
    if (!SectionInFile && std::memcmp(PadBindings, PAD_BINDING_DEFAULTS, sizeof PadBindings) == 0) return;
    ProfileString items[8];
    for (int i = 0; i < 8; ++i) items[i] = ProfileString{"Pad", BINDING_KEYS[i], PadControlName(PadBindings[i])};
    if (WritePrivateProfileStrings(items, 8, path.c_str()) == ProfileStatus::Ok) SectionInFile = true;
}

void ApplyPadBindings() {
    for (int control = 0; control < PAD_CONTROL_COUNT; ++control) {
        // Start falls back to 27, Escape; any other control without a binding gets 0.
        int vk = control == PAD_START ? 27 : 0;
        // There is no break on a match, so when two bindings share a control the later one wins.
        // With shot (4) and bomb (6) both on A, A gets the bomb key.
        for (int binding = 0; binding < 8; ++binding)
            if (PadBindings[binding] == control) vk = KeyBindings[binding];
        SetPadControlKey(control, vk);
    }
}
