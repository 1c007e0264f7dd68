// A 64-bit FNV-1a digest of the game state, so two scripted runs can be
// compared. Every subsystem feeds its globals and tables through a
// Hash...State(StateHasher&) function; pointers are never fed (they differ
// between runs), only the values they lead to.
#pragma once

#include <cstddef>
#include <cstdint>

class hgeSprite;

struct StateHasher {
    uint64_t value = 14695981039346656037ull;

    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    template <typename T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    // A sprite's drawing state (quad, rectangle, hot spot, flips), or a mark
    // for none.
    void AddSprite(const hgeSprite* sprite);
};
