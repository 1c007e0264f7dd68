// Behaviour dispatch by enemy type, and the movement primitives the
// behaviours share.
#include "enemies/behaviours.h"

#include "enemies/enemy.h"
#include "enemies/enemy_types.h"

namespace {

// A type whose behaviour is not built yet draws with mode 2 (its first
// frame) and does nothing else: it never fires, turns tangible or dies.
constexpr int UNBUILT_TYPE_DRAW_MODE = 2;

}  // namespace

BehaviourStandInFn BehaviourStandIn = nullptr;

BehaviourFn BehaviourOf(int type) { return EnemyType(type).behaviour; }

int RunBehaviour(int slot) {
    const int type = EnemyTable.type[slot];
    if (type < 1 || type > ENEMY_TYPES) return -1;  // no such type: not drawn
    if (BehaviourStandIn && BehaviourStandIn(slot)) return UNBUILT_TYPE_DRAW_MODE;
    const BehaviourFn fn = EnemyType(type).behaviour;
    return fn ? fn(slot) : UNBUILT_TYPE_DRAW_MODE;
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
