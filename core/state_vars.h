// Every global of the game is written once, in its owner's list, from which
// its definition, reset, part of the state digest and `--state` text derive:
//
//   #define PLAYER_STATE(VALUE, TABLE, HANDLE, OBJECT, QUIET)
//       VALUE(float, PlayerX, 320.0f)
//       TABLE(ShotTableFields, ShotTable)        (one line each, joined by backslashes)
//   KL_DECLARE_STATE(PlayerState, PLAYER_STATE) // the owner's header
//   KL_DEFINE_STATE(PlayerState, PLAYER_STATE)  // the owner's source
//
// The kinds:
//   VALUE   plain data with its start-up value: reset to it, digested as its bytes.
//   TABLE   a slot table: reset to all free with its sprite pool kept, digested
//           whole but for the sprite pointers, plus the drawing state of the
//           sprites of the slots in use (TableRules, specialised by a table of
//           another shape).
//   HANDLE  engine handles (textures, streams, channels), 0 at start-up: digested
//           as loaded or not, since their values depend on the engine's history.
//   OBJECT  objects made at start-up (sprites, the font): reset deletes them, the
//           digest takes a sprite's drawing state.
//   QUIET   what the program knows of its surroundings (a failed save, say):
//           reset, but no part of the digest, which must not depend on the folder
//           a run happens in.
// The shell walks every group (shell/game_state.cpp); a test fails when a
// writable global of the game is in none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "core/slot_table.h"
#include "core/statehash.h"

struct StateVar {
    const char* name;
    void* value;
    void (*reset)(void* value);
    void (*hash)(StateHasher& h, const void* value);
    // The `--state` text of the value; false for one that has none.
    bool (*format)(const void* value, char* out, size_t n);
    // A VALUE's size in bytes (what a replay keeps of it); 0 for the other kinds.
    size_t valueSize = 0;
};

struct StateGroup {
    const StateVar* vars;
    int count;
};

inline void ResetStateGroup(const StateGroup& group) {
    for (int i = 0; i < group.count; ++i) group.vars[i].reset(group.vars[i].value);
}

inline void HashStateGroup(StateHasher& h, const StateGroup& group) {
    for (int i = 0; i < group.count; ++i) group.vars[i].hash(h, group.vars[i].value);
}

namespace state_rules {

template <typename T>
bool Format(const void* value, char* out, size_t n) {
    if constexpr (std::is_integral_v<T>) {
        std::snprintf(out, n, "%lld", static_cast<long long>(*static_cast<const T*>(value)));
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        std::snprintf(out, n, "%.9g", static_cast<double>(*static_cast<const T*>(value)));
        return true;
    }
    return false;
}

inline bool NoFormat(const void*, char*, size_t) { return false; }

template <typename T>
void HashBytes(StateHasher& h, const void* value) {
    static_assert(std::is_trivially_copyable_v<T>, "game state is plain data");
    h.Bytes(value, sizeof(T));
}

inline void HashNothing(StateHasher&, const void*) {}

template <typename T>
void ResetToZero(void* value) {
    std::memset(value, 0, sizeof(T));
}

// A value or array of handles, or of object pointers, one element at a time.
template <typename T, typename Visit>
void EachElement(T& v, Visit&& visit) {
    if constexpr (std::is_array_v<T>)
        for (auto& e : v) EachElement(e, visit);
    else
        visit(v);
}

template <typename T>
void HashPresence(StateHasher& h, const void* value) {
    EachElement(*static_cast<const T*>(value), [&](auto handle) { h.Add(static_cast<uint8_t>(handle != 0)); });
}

template <typename T>
void DeleteObjects(void* value) {
    EachElement(*static_cast<T*>(value), [](auto*& object) {
        delete object;
        object = nullptr;
    });
}

inline void HashObject(StateHasher& h, const hgeSprite* sprite) { h.AddSprite(sprite); }
inline void HashObject(StateHasher&, const void*) {}

template <typename T>
void HashObjects(StateHasher& h, const void* value) {
    EachElement(*static_cast<const T*>(value), [&](auto* object) { HashObject(h, object); });
}

}  // namespace state_rules

// How a table of slots is reset and digested. Tables are only ever cleared by
// memset, so their padding stays zero. The digest is that of the table laid
// out with 8-byte pointers: where 4-byte pointers leave out the padding around
// the sprite array, as many zeros are fed in its place, so a 32-bit build
// digests a table as a 64-bit one does.
template <typename T>
struct TableRules {
    static void Reset(void* value) { ResetSlotsKeepingSprites(*static_cast<T*>(value)); }
    static void Hash(StateHasher& h, const void* value) {
        static constexpr unsigned char zeros[8] = {};
        const T& table = *static_cast<const T*>(value);
        const auto* bytes = static_cast<const unsigned char*>(value);
        const size_t spritesAt = reinterpret_cast<const unsigned char*>(&table.sprite) - bytes;
        const size_t spritesEnd = spritesAt + sizeof table.sprite;
        const size_t after = sizeof(T) - spritesEnd;
        h.Bytes(bytes, spritesAt);
        h.Bytes(zeros, (8 - spritesAt % 8) % 8);
        h.Bytes(bytes + spritesEnd, after);
        h.Bytes(zeros, (8 - after % 8) % 8);
        for (int slot = 0; slot < SlotCount<T>(); ++slot)
            if (SlotInUse(table, slot)) h.AddSprite(table.sprite[slot]);
    }
};

#define KL_STATE_EXTERN_(type, name, ...) extern type name;
#define KL_STATE_VALUE_(type, name, ...) type name = __VA_ARGS__;
#define KL_STATE_ZERO_(type, name) type name = {};
#define KL_STATE_RESET_TO_(type, ...)            \
    [](void* v) {                                \
        static const type initial = __VA_ARGS__; \
        std::memcpy(v, &initial, sizeof(type));  \
    }
#define KL_STATE_VALUE_ENTRY_(type, name, ...)                                                    \
    StateVar{#name, &::name, KL_STATE_RESET_TO_(type, __VA_ARGS__), state_rules::HashBytes<type>, \
             state_rules::Format<type>, sizeof(type)},
#define KL_STATE_TABLE_ENTRY_(type, name) \
    StateVar{#name, &::name, TableRules<type>::Reset, TableRules<type>::Hash, state_rules::NoFormat},
#define KL_STATE_HANDLE_ENTRY_(type, name) \
    StateVar{#name, &::name, state_rules::ResetToZero<type>, state_rules::HashPresence<type>, state_rules::NoFormat},
#define KL_STATE_OBJECT_ENTRY_(type, name) \
    StateVar{#name, &::name, state_rules::DeleteObjects<type>, state_rules::HashObjects<type>, state_rules::NoFormat},
#define KL_STATE_QUIET_ENTRY_(type, name, ...) \
    StateVar{#name, &::name, KL_STATE_RESET_TO_(type, __VA_ARGS__), state_rules::HashNothing, state_rules::NoFormat},

// The header's part: the declarations.
#define KL_DECLARE_STATE(group, LIST)                                                              \
    LIST(KL_STATE_EXTERN_, KL_STATE_EXTERN_, KL_STATE_EXTERN_, KL_STATE_EXTERN_, KL_STATE_EXTERN_) \
    extern const StateGroup group;

// The owner's source: the definitions, and the group the shell walks.
#define KL_DEFINE_STATE(group, LIST)                                                                           \
    LIST(KL_STATE_VALUE_, KL_STATE_ZERO_, KL_STATE_ZERO_, KL_STATE_ZERO_, KL_STATE_VALUE_)                     \
    namespace {                                                                                                \
    const StateVar group##Vars[] = {LIST(KL_STATE_VALUE_ENTRY_, KL_STATE_TABLE_ENTRY_, KL_STATE_HANDLE_ENTRY_, \
                                         KL_STATE_OBJECT_ENTRY_, KL_STATE_QUIET_ENTRY_)};                      \
    }                                                                                                          \
    const StateGroup group = {group##Vars, static_cast<int>(std::size(group##Vars))};
