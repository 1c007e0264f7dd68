// Game controllers through SDL's game-controller interface, turned into held
// virtual keys, plus the virtual pad the tools plug in. Used by the SDL
// backend only; no SDL type shows here.
#pragma once

#include <cstdint>

#include "engine/platform.h"

// How far from the centre the left stick must be pushed (of 32767 either
// way) to count as a direction: 11000, about a third of its travel. Worn
// sticks rest well inside that, and a bullet dodge is a full push anyway.
constexpr int kStickDeadZone = 11000;

// The directions a left stick at x, y (-32768..32767, y down as SDL reports
// it) holds, set in held[PAD_UP..PAD_RIGHT]; a value inside the dead zone,
// its edge included, holds nothing on that axis. Other entries are left alone.
void StickDirections(int x, int y, bool (&held)[PAD_CONTROL_COUNT]);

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
