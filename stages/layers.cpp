// Background layers table and camera. The projection and the per-kind motion
// come with the stage backgrounds; until then a layer only ages.
#include "stages/layers.h"

#include "gfx/sprite.h"
#include "shell/statehash.h"

// Keeps a fixed table of background layers together with its count, free flags and the camera
// pose. Sprites are made once per position; clearing the table keeps them, while a reset deletes
// them, so CreateLayerSprites has to run again afterwards. Hashing covers the free flags, the pose
// and the layers below the count.
BackgroundLayer BackgroundLayers[LAYER_SLOTS] = {};
uint8_t LayerFree[LAYER_SLOTS] = {};
int LayerCount = 0;
CameraPoseValue CameraPose = {};

void CreateLayerSprites() {
    for (int i = 0; i < LAYER_SLOTS; ++i) {
        if (!BackgroundLayers[i].sprite) BackgroundLayers[i].sprite = new hgeSprite(0, 0, 0, 0, 0);
        BackgroundLayers[i].sprite->SetZ(0.899f + 0.0001f * static_cast<float>(i));
        LayerFree[i] = 1;
    }
}

void ClearLayerTable() {
    for (uint8_t& f : LayerFree) f = 1;
    LayerCount = 0;
}

void DrawLayer(int i) {
    if (i < 0 || i >= LayerCount) return;
    BackgroundLayers[i].age += 1;
}

void ResetLayerState() {
    for (BackgroundLayer& layer : BackgroundLayers) {
        delete layer.sprite;
        layer = BackgroundLayer{};
    }
    // 0 marks a position as taken; CreateLayerSprites or ClearLayerTable sets it back to 1.
    for (uint8_t& f : LayerFree) f = 0;
    LayerCount = 0;
    CameraPose = {};
}

void HashLayerState(StateHasher& h) {
    h.Add(LayerCount);
    h.Add(CameraPose);
    h.Bytes(LayerFree, sizeof LayerFree);
    for (int i = 0; i < LayerCount && i < LAYER_SLOTS; ++i) {
        const BackgroundLayer& l = BackgroundLayers[i];
        h.AddSprite(l.sprite);
        h.Add(l.age);
    }
}
