// Pad bindings: the pad control (engine/platform.h) of each KeyBindings entry.
// A pad control holds the key of the binding it drives, so the game reads a
// pad exactly as it reads the keyboard.
#pragma once

extern int PadBindings[8];

// Hands the pad controls their keys from KeyBindings and PadBindings; Start
// always pauses (Escape) unless a binding takes it.
void ApplyPadBindings();
