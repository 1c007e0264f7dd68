// Pad bindings: the pad control (engine/platform.h) of each KeyBindings entry,
// kept in the settings file's own [Pad] section beside the twelve settings.
// A pad control holds the key of the binding it drives, so the game reads a
// pad exactly as it reads the keyboard.
#pragma once

#include <string>

#include "core/state_vars.h"
#include "engine/platform.h"

extern const int PAD_BINDING_DEFAULTS[8];
using PadBindingArray = int[8];
// Quiet: a pad player and a keyboard player run the same game, so the pad's
// bindings (and whether the file read last had a [Pad] section) are no part
// of the digest.
#define PAD_SETTINGS_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)                                              \
    QUIET(PadBindingArray, PadBindings, {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT, PAD_A, PAD_X, PAD_B, PAD_Y}) \
    QUIET(bool, SectionInFile, false)
KL_DECLARE_STATE(PadSettingsState, PAD_SETTINGS_STATE)

// Reads the [Pad] section of the settings file at path: "up", "down", "left",
// "right", "shot", "rapid", "bomb", "hyper" = a control name (PadControlName).
// No section: the defaults. A line that is no such binding: the defaults for
// every binding, and the line named in the log.
void LoadPadSettings(const std::string& path);
// Writes the [Pad] section once it differs from the defaults or the file has
// one, so a keyboard player's file keeps the twelve settings alone.
void SavePadSettings(const std::string& path);
// ASCII name of a control, "UP" ... "BACK"; null when out of range.
const char* PadControlName(int control);

// Hands the pad controls their keys from KeyBindings and PadBindings; Start
// always pauses (Escape) unless a binding takes it.
void ApplyPadBindings();
