// Pad bindings and their keys.
#include "core/pad_settings.h"

#include "core/settings.h"
#include "engine/platform.h"

// Added with pads, outside the play state: a pad player and a keyboard player
// run the same game.
int PadBindings[8] = {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_A, PAD_X, PAD_B, PAD_Y};

void ApplyPadBindings() {
    for (int control = 0; control < PAD_CONTROL_COUNT; ++control) {
        int vk = control == PAD_START ? 27 : 0;
        for (int binding = 0; binding < 8; ++binding)
            if (PadBindings[binding] == control) vk = KeyBindings[binding];
        SetPadControlKey(control, vk);
    }
}
