// Pseudo-3D background layers and the stage camera.
#pragma once

#include <cstdint>

class hgeSprite;
struct StateHasher;

constexpr int LAYER_SLOTS = 400;

// The layer fields beyond its sprite and age come with the stage backgrounds.
struct BackgroundLayer {
    hgeSprite* sprite;  // belongs to the table position, re-ordered with the record
    int age;
};

struct CameraPoseValue {
    float x, y, z;
    float yaw, pitch, roll;
};

extern BackgroundLayer BackgroundLayers[LAYER_SLOTS];
extern uint8_t LayerFree[LAYER_SLOTS];  // 1 = free
extern int LayerCount;
extern CameraPoseValue CameraPose;

// The 400 layer sprites, depth 0.899 + 0.0001 x position; once, at logo frame 200.
void CreateLayerSprites();
void ClearLayerTable();
// Advances and draws layer i (the play-field frame's layer pass).
void DrawLayer(int i);
inline void UpdateLayer(int slot) { DrawLayer(slot); }
void ResetLayerState();
void HashLayerState(StateHasher& h);
