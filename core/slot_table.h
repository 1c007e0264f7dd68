// The operations every object table shares (effects, shots, items, enemies,
// bullets). A table is a struct of parallel slot arrays with a byte marker
// `free` (1 = free, anything else in use), one sprite per slot that lives
// for the whole run, and `lowestFree`: every slot below it is in use, so the
// search for the lowest free slot starts there. Markers are therefore only
// written through FreeSlot, UseSlot and FreeAllSlots, never directly.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/statehash.h"
#include "gfx/sprite.h"

constexpr uint8_t SLOT_FREE = 1;

template <typename Table>
constexpr int SlotCount() {
    return static_cast<int>(sizeof(Table::free));
}

template <typename Table>
bool SlotInUse(const Table& table, int slot) {
    return table.free[slot] != SLOT_FREE;
}

// A table whose draw passes pick slots by depth keeps each slot's sprite
// depth in a `depth` field, written by the sprite whenever it changes.
template <typename Table>
constexpr bool KeepsDepths = requires(Table& table) {
    table.depth[0];
};

template <typename Table>
void MakeSlotSprite(Table& table, int slot) {
    table.sprite[slot] = new hgeSprite(0, 0, 0, 0, 0);
    if constexpr (KeepsDepths<Table>) table.sprite[slot]->MirrorDepthTo(&table.depth[slot]);
}

// Makes the sprite of every slot that has none (idempotent).
template <typename Table>
void CreateSlotSprites(Table& table) {
    for (int slot = 0; slot < SlotCount<Table>(); ++slot)
        if (!table.sprite[slot]) MakeSlotSprite(table, slot);
}

// Calls visit(slot) for each slot in use, lowest first. The markers are read
// as the walk goes, since a visit may take or free any slot; a run of eight
// free slots is passed over with one read.
template <typename Table, typename Visit>
void ForEachSlotInUse(const Table& table, Visit&& visit) {
    constexpr int n = SlotCount<Table>();
    constexpr uint64_t EIGHT_FREE = 0x0101010101010101ull * SLOT_FREE;
    int slot = 0;
    for (; slot + 8 <= n; slot += 8) {
        uint64_t markers;
        std::memcpy(&markers, table.free + slot, sizeof markers);
        if (markers == EIGHT_FREE) continue;
        for (int i = slot; i < slot + 8; ++i)
            if (SlotInUse(table, i)) visit(i);
    }
    for (; slot < n; ++slot)
        if (SlotInUse(table, slot)) visit(slot);
}

// Every slot free; the other fields keep their values.
template <typename Table>
void FreeAllSlots(Table& table) {
    std::memset(table.free, SLOT_FREE, sizeof table.free);
    table.lowestFree = 0;
}

template <typename Table>
void FreeSlot(Table& table, int slot) {
    table.free[slot] = SLOT_FREE;
    if (slot < table.lowestFree) table.lowestFree = slot;
}

template <typename Table>
void UseSlot(Table& table, int slot) {
    table.free[slot] = 0;
}

// The lowest free slot below `limit`, or -1 when there is none. A slot whose
// sprite has not been made yet (tools that skip the logo sequence) gets it here.
template <typename Table>
int TakeFreeSlot(Table& table, int limit = SlotCount<Table>()) {
    // A marker written directly would show here in debug builds.
    assert(!std::memchr(table.free, SLOT_FREE, std::min(table.lowestFree, limit)));
    int slot = table.lowestFree;
    if (slot < limit) {
        // A full table is searched to its end by many spawns in a frame.
        const void* found = std::memchr(table.free + slot, SLOT_FREE, limit - slot);
        slot = found ? static_cast<int>(static_cast<const uint8_t*>(found) - table.free) : limit;
    }
    table.lowestFree = slot;
    if (slot >= limit) return -1;
    if (!table.sprite[slot]) MakeSlotSprite(table, slot);
    return slot;
}

// Every field zeroed and every slot free; the sprite pool is kept.
template <typename Table>
void ResetSlotsKeepingSprites(Table& table) {
    static_assert(std::is_trivially_copyable_v<Table>);
    decltype(table.sprite) sprites;
    std::memcpy(sprites, table.sprite, sizeof sprites);
    std::memset(static_cast<void*>(&table), 0, sizeof table);
    std::memcpy(table.sprite, sprites, sizeof sprites);
    if constexpr (KeepsDepths<Table>)
        for (int slot = 0; slot < SlotCount<Table>(); ++slot)
            if (table.sprite[slot]) table.depth[slot] = table.sprite[slot]->GetZ();
    FreeAllSlots(table);
}

// Every sprite deleted; the next logo sequence makes the pool again.
template <typename Table>
void ReleaseSlotSprites(Table& table) {
    for (hgeSprite*& sprite : table.sprite) {
        delete sprite;
        sprite = nullptr;
    }
}

template <typename Table>
int CountSlotsInUse(const Table& table) {
    int n = 0;
    for (int slot = 0; slot < SlotCount<Table>(); ++slot) n += SlotInUse(table, slot);
    return n;
}

// Feeds every slot's marker and, for the slots in use, the fields that
// `hashFields(slot)` adds and the slot's sprite.
template <typename Table, typename HashFields>
void HashSlotsInUse(StateHasher& h, const Table& table, HashFields&& hashFields) {
    for (int slot = 0; slot < SlotCount<Table>(); ++slot) {
        h.Add(table.free[slot]);
        if (!SlotInUse(table, slot)) continue;
        hashFields(slot);
        h.AddSprite(table.sprite[slot]);
    }
}
