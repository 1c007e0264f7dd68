// Enemy lasers: bullets of moveType 1 and 2 anchored to their owner enemy,
// growing after a delay, with their flickering strip and beam hit test.
#pragma once

// The movement programme of a laser slot (moveType 1 or 2): anchor, heading,
// growth and picture.
void LaserProgram(int slot);
// The beam test; m and o are the distances to the anchor divided by the scales.
bool LaserHitTest(float m, float o, int slot);

// How a laser keeps to its owner, by the owner's type (the type rows name them).
namespace LaserAnchor {
bool AtOwner(int bulletSlot, int enemySlot);
bool AtOwnerAimed(int bulletSlot, int enemySlot);
bool BelowOwner64(int bulletSlot, int enemySlot);
bool Turning(int bulletSlot, int enemySlot);
bool TwinGuns48(int bulletSlot, int enemySlot);
bool Below16Aimed(int bulletSlot, int enemySlot);
bool Arms32Aimed(int bulletSlot, int enemySlot);
bool OwnersHeading(int bulletSlot, int enemySlot);
bool FourGuns(int bulletSlot, int enemySlot);
bool Swinging(int bulletSlot, int enemySlot);
bool Sweep120(int bulletSlot, int enemySlot);
bool RotatingOnHull(int bulletSlot, int enemySlot);
bool Rotating(int bulletSlot, int enemySlot);
}  // namespace LaserAnchor
