// Pseudo-3D background layers and the stage camera.
//
// A layer is a textured rectangle placed in a 3D world. Each frame the
// play-field frame calls DrawLayer for every layer in table order: it moves
// the layer by its kind, projects its four corners through the camera and
// draws it as 45 thin strips. The stage scripts add layers, move the camera
// and run OrderLayers once per frame so that nearer layers sit in front.
#pragma once

#include "core/state_vars.h"

#include <cstdint>

class hgeSprite;

constexpr int LAYER_SLOTS = 400;

struct BackgroundLayer {
    hgeSprite* sprite;           // belongs to the table position, re-ordered with the record
    float x, y, z;               // centre in world units
    float distance;              // from the camera, as of the last DrawLayer
    float angleA;                // turn about the vertical axis, radians
    float angleB;                // tilt, radians
    float alpha;                 // 0..255, animated by kind 1
    int srcX, srcY, srcW, srcH;  // source rectangle; also the size in world units
    int age;                     // DrawLayer calls since creation
    int kind;                    // motion rule 1..3; anything else stands still
};

struct CameraPoseValue {
    float x, y, z;
    float yaw, pitch, roll;
};

struct ScreenPoint {
    float x, y;  // offsets from the projection centre (320, 272)
};

// The records carry their own sprites and are in use up to LayerCount.
using BackgroundLayerRecords = BackgroundLayer[LAYER_SLOTS];
template <>
struct TableRules<BackgroundLayerRecords> {
    static void Reset(void* value);
    static void Hash(StateHasher& h, const void* value);
};
using LayerFreeMarks = uint8_t[LAYER_SLOTS];

// clang-format off
#define LAYER_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)                                   \
    TABLE(BackgroundLayerRecords, BackgroundLayers)                                        \
    VALUE(LayerFreeMarks, LayerFree, {}) /* 1 = free */                                    \
    VALUE(int, LayerCount, 0)                                                              \
    VALUE(CameraPoseValue, CameraPose, {})                                                 \
    VALUE(float, CameraFocal, 0.0f)                                                        \
    VALUE(float, ProjectionScale, 0.0f) /* perspective factor of the latest projection */
// clang-format on
KL_DECLARE_STATE(LayerState, LAYER_STATE)

// The 400 layer sprites, depth 0.899 + 0.0001 x position; once, at logo frame 200.
void CreateLayerSprites();
// Every layer freed, LayerCount 0 (stage start, stage clear, title).
void ClearLayerTable();

CameraPoseValue MakeCameraPose(float x, float y, float z, float yaw, float pitch, float roll);
// Appends a layer at position LayerCount. A full table refuses it.
void AddBackgroundLayer(int sheet, int srcX, int srcY, int srcW, int srcH, float x, float y, float z, float angleA,
                        float angleB, int kind);
// Bubble pass by last frame's distances, nearest first; depths stay with positions.
void OrderLayers();
ScreenPoint ProjectPoint(float px, float py, float pz);
bool LayerOnScreen(const ScreenPoint (&corners)[4]);
// Advances and draws layer i (the play-field frame's layer pass).
void DrawLayer(int i);
inline void UpdateLayer(int slot) { DrawLayer(slot); }
// Every layer's frame as the layer pass runs it, drawing nothing (a stage
// skipping frames).
void StepLayersUndrawn();
