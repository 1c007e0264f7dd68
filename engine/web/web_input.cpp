// Browser keys and pads to virtual keys.
#include "engine/web/web_input.h"

#include <emscripten/html5.h>

#include <cstring>

namespace {

// Firefox's own codes for three punctuation keys.
struct KeyCodeVk {
    int keyCode;
    uint8_t vk;
};
// Each entry pairs a keyCode with the virtual key returned in its place: 59 gives 186.
constexpr KeyCodeVk kFirefoxCodes[] = {{59, 186}, {61, 187}, {173, 189}};

// The left stick counts as the d-pad past this, as on the desktop.
constexpr double kStickDeadZone = 11000.0 / 32768.0;

// Buttons of the standard mapping, by PadControl.
constexpr int kStandardButton[PAD_CONTROL_COUNT] = {12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 9, 8};

}  // namespace

// Sided modifiers are tried first, then the Firefox table; other codes pass through unchanged if
// they fit a byte.
int VirtualKeyFromBrowser(int keyCode, int location) {
    // Right Ctrl, keyCode 17 at location 2, gives 160 + 2 + 1 = 163. With any other location the
    // code stays 17.
    if (keyCode >= 16 && keyCode <= 18 && (location == 1 || location == 2))
        return 160 + (keyCode - 16) * 2 + (location - 1);
    for (const KeyCodeVk& e : kFirefoxCodes)
        if (e.keyCode == keyCode) return e.vk;
    return keyCode > 0 && keyCode < 256 ? keyCode : 0;
}

// The first count_ entries of pressed_ are the keys now down, one per physical code, and
// heldCount_ counts them by virtual key. Two physical keys with one virtual key thus keep it held
// until both are up.
void WebKeys::Event(const char* code, int keyCode, int location, bool down) {
    if (!code || !*code) return;
    int found = -1;
    for (int i = 0; i < count_; ++i)
        if (std::strncmp(pressed_[i].code, code, sizeof pressed_[i].code) == 0) found = i;
    if (down) {
        if (found >= 0 || count_ == kCodes) return;  // auto-repeat, or too many at once
        const int vk = VirtualKeyFromBrowser(keyCode, location);
        if (vk <= 0) return;
        Pressed& entry = pressed_[count_++];
        std::strncpy(entry.code, code, sizeof entry.code - 1);
        entry.code[sizeof entry.code - 1] = '\0';
        entry.vk = static_cast<uint8_t>(vk);
        ++heldCount_[vk];
    } else {
        // A release undoes what its press held, whatever it would mean now.
        if (found < 0) return;
        // Must come before the next line, which overwrites the entry that holds vk.
        --heldCount_[pressed_[found].vk];
        // The last entry fills the gap, so the list stays dense but not in press order.
        pressed_[found] = pressed_[--count_];
    }
}

// A plain modifier also answers for its sided keys: 17 checks 17, 162 and 163. Asking for 162 sees
// that side alone.
bool WebKeys::Held(int vk) const {
    if (vk < 0 || vk > 255) return false;
    if (vk >= 16 && vk <= 18) {
        const int left = 160 + (vk - 16) * 2;
        return heldCount_[vk] > 0 || heldCount_[left] > 0 || heldCount_[left + 1] > 0;
    }
    return heldCount_[vk] > 0;
}

// A release that arrives after this finds no entry and is ignored, so no count drops below zero.
void WebKeys::Clear() {
    count_ = 0;
    std::memset(heldCount_, 0, sizeof heldCount_);
}

// Rebuilds both tables on each call, merging all standard pads; padKeys needs PAD_CONTROL_COUNT
// entries.
void WebPads::Refresh(const int* padKeys) {
    std::memset(heldVk_, 0, sizeof heldVk_);
    std::memset(controlHeld_, 0, sizeof controlHeld_);
    int connected = 0;
    // Sampling comes first because the calls below read the sampled state. If it fails, connected
    // stays 0, which counts as unplugging any earlier pads.
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
        const int pads = emscripten_get_num_gamepads();
        for (int i = 0; i < pads; ++i) {
            EmscriptenGamepadEvent pad;
            if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
            // Other mappings number their buttons as they like.
            if (std::strcmp(pad.mapping, "standard") != 0) continue;
            ++connected;
            for (int c = 0; c < PAD_CONTROL_COUNT; ++c)
                if (kStandardButton[c] < pad.numButtons && pad.digitalButton[kStandardButton[c]])
                    controlHeld_[c] = true;
            if (pad.numAxes >= 2) {
                if (pad.axis[0] < -kStickDeadZone) controlHeld_[PAD_LEFT] = true;
                if (pad.axis[0] > kStickDeadZone) controlHeld_[PAD_RIGHT] = true;
                if (pad.axis[1] < -kStickDeadZone) controlHeld_[PAD_UP] = true;
                if (pad.axis[1] > kStickDeadZone) controlHeld_[PAD_DOWN] = true;
            }
        }
    }
    if (connected < connected_) unplugged_ = true;
    connected_ = connected;
    for (int c = 0; c < PAD_CONTROL_COUNT; ++c) {
        const int vk = padKeys[c];
        // A control without a usable key is still seen by HeldControl.
        if (controlHeld_[c] && vk > 0 && vk < 256) heldVk_[vk] = 1;
    }
}

// Answers from the last Refresh; with several controls held, the lowest index wins.
int WebPads::HeldControl() const {
    for (int c = 0; c < PAD_CONTROL_COUNT; ++c)
        if (controlHeld_[c]) return c;
    return -1;
}
