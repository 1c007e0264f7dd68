// Shared by the enemy and bullet tables: both are structs of parallel slot
// arrays whose sprite pool outlives a reset.
#pragma once

#include <cstring>
#include <type_traits>

// Zeroes every field of the table but keeps its sprite pool.
template <typename Table>
void ZeroTableKeepingSprites(Table& table) {
    static_assert(std::is_trivially_copyable_v<Table>);
    decltype(table.sprite) sprites;
    std::memcpy(sprites, table.sprite, sizeof sprites);
    std::memset(&table, 0, sizeof table);
    std::memcpy(table.sprite, sprites, sizeof sprites);
}
