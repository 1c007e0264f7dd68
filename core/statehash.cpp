/*
 * Adds a sprite to the digest field by field, so no pointer and no struct padding gets in.
 */
#include "core/statehash.h"

#include "gfx/sprite.h"

// The sprite's part of the state digest.
void StateHasher::AddSprite(const hgeSprite* sprite) {
    const uint8_t present = sprite != nullptr;
    // The presence byte goes in first: a missing sprite adds a single 0, a present one 1 and then
    // its fields.
    Add(present);
    if (!sprite) return;
    for (const hgeVertex& v : sprite->quad.v) {
        const float f[] = {v.x, v.y, v.z, v.tx, v.ty};
        Add(f);
        Add(v.col);
    }
    Add(sprite->quad.blend);
    const float f[] = {sprite->tx,        sprite->ty,         sprite->width, sprite->height,
                       sprite->tex_width, sprite->tex_height, sprite->hotX,  sprite->hotY};
    Add(f);
    const uint8_t flips[] = {sprite->bXFlip, sprite->bYFlip, sprite->bHSFlip};
    Add(flips);
}
