// Game controllers through SDL's game-controller interface, turned into held
// virtual keys, plus the virtual pad the tools plug in. Used by the SDL
// backend only; no SDL type shows here.
#pragma once

#include <cstdint>

#include "engine/platform.h"

class PadSet {
public:
    static constexpr int kMaxPads = 8;

    // Opens the pads already there and loads extra mappings; false without
    // the controller subsystem (the game then plays by keyboard alone).
    bool Start();
    void Stop();
    // One SDL event; true when it unplugged a pad.
    bool Event(const void* sdlEvent);
    // Brings the virtual pad in line with what the tools asked for, reads
    // every pad and fills the held keys. Call right before a frame runs.
    void Refresh();
    bool Held(int vk) const { return vk > 0 && vk < 256 && heldVk_[vk] != 0; }
    // True once after a pad went away, until taken.
    bool TakeUnplugged() {
        const bool was = unplugged_;
        unplugged_ = false;
        return was;
    }
    int Connected() const;
    // The first control held on some pad, or -1.
    int HeldControl() const;

private:
    void Open(int deviceIndex);
    bool Close(int32_t instanceId);
    void SyncVirtualPad();

    void* pads_[kMaxPads] = {};  // SDL_GameController*
    int32_t ids_[kMaxPads] = {};
    bool started_ = false, unplugged_ = false;
    int virtualIndex_ = -1;  // SDL's device index of the attached virtual pad
    int32_t virtualId_ = -1;
    uint8_t heldVk_[256] = {};
    bool controlHeld_[PAD_CONTROL_COUNT] = {};
};
