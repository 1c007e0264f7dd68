// Behaviour dispatch by enemy type, and the movement primitives the
// behaviours share.
#include "enemies/behaviours.h"

#include "enemies/enemy.h"

namespace {

// One routine per type 1..92. The per-type behaviours are not written yet:
// every type whose entry is empty draws with mode 2 (its first frame) and
// does nothing else, so it never fires, never becomes tangible and never dies.
constexpr int UNBUILT_TYPE_DRAW_MODE = 2;

const BehaviourFn Behaviours[93] = {};

}  // namespace

BehaviourFn BehaviourOf(int type) { return type >= 1 && type <= 92 ? Behaviours[type] : nullptr; }

int RunBehaviour(int slot) {
    const int type = EnemyTable.type[slot];
    if (type < 1 || type > 92) return -1;  // no such type: not drawn
    const BehaviourFn fn = Behaviours[type];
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
