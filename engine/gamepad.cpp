// Pads by SDL's game-controller interface; see engine/gamepad.h.
#include "engine/gamepad.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/core.h"

namespace {

// Merges all open pads into one set of held controls and turns those into virtual keys. Device
// events passed to Event only open and close pads; Refresh does the reading, filling controlHeld_
// and from it heldVk_, and both do nothing until Start has succeeded. This table is indexed by pad
// control, like padKeys and virtualPadHeld, so its order must stay that of the control constants.
constexpr SDL_GameControllerButton kButtonOf[PAD_CONTROL_COUNT] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_BACK,
};

}  // namespace

// Only sets entries, so Refresh can lay the stick over the d-pad and one pad over another. The
// axes are judged apart: x = -20000, y = 15000 holds PAD_LEFT and PAD_DOWN together.
void StickDirections(int x, int y, bool (&held)[PAD_CONTROL_COUNT]) {
    if (x < -kStickDeadZone) held[PAD_LEFT] = true;
    if (x > kStickDeadZone) held[PAD_RIGHT] = true;
    if (y < -kStickDeadZone) held[PAD_UP] = true;
    if (y > kStickDeadZone) held[PAD_DOWN] = true;
}

bool PadSet::Start() {
    // SDL counts subsystem starts, so a repeated call must not add one that the single quit in
    // Stop would leave behind.
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        PlatformLog("No game controller support: %s", SDL_GetError());
        return false;
    }
    started_ = true;
    // SDL reads SDL_GAMECONTROLLERCONFIG by itself; a database file in the
    // data folder teaches it pads it does not know, without a rebuild.
    if (FILE* db = std::fopen("gamecontrollerdb.txt", "rb")) {
        // Opened only to see whether it exists: having no such file is normal and is not logged.
        std::fclose(db);
        const int added = SDL_GameControllerAddMappingsFromFile("gamecontrollerdb.txt");
        if (added < 0)
            PlatformLog("gamecontrollerdb.txt could not be read: %s", SDL_GetError());
        else
            PlatformLog("gamecontrollerdb.txt: %d pad mappings", added);
    }
    // Pads already plugged in arrive as device-added events.
    return true;
}

void PadSet::Stop() {
    if (!started_) return;
    // Pads are closed before the virtual device is detached and the subsystem quits, since their
    // handles belong to it.
    for (int i = 0; i < kMaxPads; ++i)
        if (pads_[i]) SDL_GameControllerClose(static_cast<SDL_GameController*>(pads_[i]));
    // ids_ may keep old values, as an id is read only where its pads_ entry is set.
    std::memset(pads_, 0, sizeof pads_);
    if (virtualIndex_ >= 0) SDL_JoystickDetachVirtual(virtualIndex_);
    virtualIndex_ = -1;
    virtualId_ = -1;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
    unplugged_ = false;
    std::memset(heldVk_, 0, sizeof heldVk_);
    std::memset(controlHeld_, 0, sizeof controlHeld_);
}

void PadSet::Open(int deviceIndex) {
    // The device index can shift as pads come and go; the instance id stays with a pad while it is
    // connected, so it is what finds duplicates here and the right slot in Close.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (int i = 0; i < kMaxPads; ++i)
        if (pads_[i] && ids_[i] == id) return;
    // Takes the first free slot, which may be a gap left by Close; with all kMaxPads slots full
    // the new pad is ignored.
    for (int i = 0; i < kMaxPads; ++i) {
        if (pads_[i]) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (!pad) {
            PlatformLog("A game controller could not be opened: %s", SDL_GetError());
            return;
        }
        pads_[i] = pad;
        ids_[i] = id;
        const char* name = SDL_GameControllerName(pad);
        PlatformLog("Game controller connected: %s", name ? name : "(no name)");
        return;
    }
}

bool PadSet::Close(int32_t instanceId) {
    for (int i = 0; i < kMaxPads; ++i) {
        if (!pads_[i] || ids_[i] != instanceId) continue;
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pads_[i]));
        pads_[i] = nullptr;
        // Stays set until TakeUnplugged reads it. Controls the pad was holding remain held until
        // the next Refresh rebuilds them.
        unplugged_ = true;
        PlatformLog("Game controller disconnected");
        return true;
    }
    return false;
}

bool PadSet::Event(const void* sdlEvent) {
    const auto& event = *static_cast<const SDL_Event*>(sdlEvent);
    if (!started_) return false;
    // In an added event, which is a device index; in a removed event it is an instance id. Hence
    // the different arguments of Open and Close.
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        Open(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        return Close(event.cdevice.which);
    }
    return false;
}

int PadSet::Connected() const {
    int count = 0;
    for (void* pad : pads_) count += pad ? 1 : 0;
    return count;
}

void PadSet::SyncVirtualPad() {
    const EngineControl& control = Engine_Control();
    // Attaching only makes the device known to SDL. It gets a slot when its added event reaches
    // Open, and until then the loop below finds no match.
    if (control.virtualPadPlugged && virtualIndex_ < 0) {
        SDL_VirtualJoystickDesc desc;
        std::memset(&desc, 0, sizeof desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Sized to SDL's whole controller enums, so the button and axis constants below can serve
        // as the joystick's raw indices.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Kestrelune virtual pad";
        virtualIndex_ = SDL_JoystickAttachVirtualEx(&desc);
        if (virtualIndex_ < 0)
            PlatformLog("The virtual pad could not be attached: %s", SDL_GetError());
        else
            virtualId_ = SDL_JoystickGetDeviceInstanceID(virtualIndex_);
    } else if (!control.virtualPadPlugged && virtualIndex_ >= 0) {
        SDL_JoystickDetachVirtual(virtualIndex_);
        virtualIndex_ = -1;
        virtualId_ = -1;
    }
    if (virtualIndex_ < 0) return;
    // The virtual pad is opened as a joystick by its game controller; set its
    // inputs through that joystick.
    for (int i = 0; i < kMaxPads; ++i) {
        if (!pads_[i] || ids_[i] != virtualId_) continue;
        SDL_Joystick* stick = SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(pads_[i]));
        // Every control is written on each call, released ones too, or a button would stay down
        // after the tool let go.
        for (int c = 0; c < PAD_CONTROL_COUNT; ++c)
            SDL_JoystickSetVirtualButton(stick, kButtonOf[c], control.virtualPadHeld[c] ? 1 : 0);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(control.virtualStickX));
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(control.virtualStickY));
    }
}

void PadSet::Refresh() {
    if (!started_) return;
    // Before the SDL update below, so that inputs a tool has just set count in this same frame.
    SyncVirtualPad();
    // Pads are read here, at the last moment before the frame, not at the
    // event pump a whole wait earlier.
    SDL_GameControllerUpdate();
    // Cleared once, ahead of the loop over the pads, so that a control is held when at least one
    // pad holds it.
    std::memset(controlHeld_, 0, sizeof controlHeld_);
    for (void* handle : pads_) {
        if (!handle) continue;
        auto* pad = static_cast<SDL_GameController*>(handle);
        for (int c = 0; c < PAD_CONTROL_COUNT; ++c)
            if (SDL_GameControllerGetButton(pad, kButtonOf[c])) controlHeld_[c] = true;
        StickDirections(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                        SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY), controlHeld_);
    }
    std::memset(heldVk_, 0, sizeof heldVk_);
    const int* keys = Engine_Control().padKeys;
    // A key of 0 means unbound. With the default keys, control 0 (d-pad up) sets heldVk_[38],
    // while control 8 (left shoulder) sets nothing. Controls sharing a key hold it until the last
    // one is released.
    for (int c = 0; c < PAD_CONTROL_COUNT; ++c)
        if (controlHeld_[c] && keys[c] > 0 && keys[c] < 256) heldVk_[keys[c]] = 1;
}

// Answers from the last Refresh, and for unbound controls too. The lowest index wins: with 0 and 4
// both held it returns 0.
int PadSet::HeldControl() const {
    for (int c = 0; c < PAD_CONTROL_COUNT; ++c)
        if (controlHeld_[c]) return c;
    return -1;
}
