// Behaviour dispatch by enemy type, and the movement primitives the
// behaviours share.
#include "enemies/behaviours.h"

#include "enemies/enemy.h"
#include "enemies/enemy_types.h"

namespace {

// An enemy a tool's stand-in claims draws with mode 2 (its first frame) and
// does nothing else.
constexpr int STAND_IN_DRAW_MODE = 2;

}  // namespace

BehaviourStandInFn BehaviourStandIn = nullptr;

int RunBehaviour(int slot) {
    const int type = EnemyTable.type[slot];
    if (type < 1 || type > ENEMY_TYPES) return -1;  // no such type: not drawn
    if (BehaviourStandIn && BehaviourStandIn(slot)) return STAND_IN_DRAW_MODE;
    return EnemyType(type).behaviour(slot);
}

void EnemySpeedPulse(float amount, int endAge, int startAge, int slot) {
    const int age = EnemyTable.age[slot];
    if (age > endAge + 1) return;
    float& speed = EnemyTable.speed[slot];
    if (age == startAge + 1)
        speed += amount;
    else
        speed -= amount / (endAge - startAge);
    if (speed <= 0.2) speed = 0;
}
