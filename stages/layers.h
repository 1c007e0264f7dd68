// Pseudo-3D background layers and the stage camera.
#pragma once

#include <cstdint>

class hgeSprite;
struct StateHasher;

constexpr int LAYER_SLOTS = 400;

struct BackgroundLayer {
    hgeSprite* sprite;  // belongs to the table position, re-ordered with the record
    float x, y, z;
    float distance;
    float angleA, angleB;
    float alpha;
    int srcX, srcY, srcW, srcH;
    int age;
    int kind;
};

struct CameraPoseValue {
    float x, y, z;
    float yaw, pitch, roll;
};

extern BackgroundLayer BackgroundLayers[LAYER_SLOTS];
extern uint8_t LayerFree[LAYER_SLOTS];  // 1 = free
extern int LayerCount;
extern CameraPoseValue CameraPose;
extern float CameraFocal;
extern float ProjectionScale;

CameraPoseValue MakeCameraPose(float x, float y, float z, float yaw, float pitch, float roll);
// The 400 layer sprites, depth 0.899 + 0.0001 x position; once, at logo frame 200.
void CreateLayerSprites();
void ClearLayerTable();
// Advances and draws layer i (the play-field frame's layer pass).
void DrawLayer(int i);
inline void UpdateLayer(int slot) { DrawLayer(slot); }
void ResetLayerState();
void HashLayerState(StateHasher& h);
