// Each ship type flies in the colours the ship select shows it in.
//
// Type A flies the ship frames of player1.png as the game always has; types B
// and C fly the same frames painted in their own colours, in pictures of the
// same size (player1b.png, player1c.png) with the frames at the same places, so
// only the picture behind the ship's sprite changes.
#pragma once

class hgeSprite;
struct StateGroup;

// Points the sprite at the ship picture of ShipType, loading it on first use.
// A picture that cannot be loaded leaves the sprite as it is.
void WearShipLivery(hgeSprite* sprite);
// The pictures loaded and asked for.
extern const StateGroup ShipLiveryState;
