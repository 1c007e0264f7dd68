// The whole game's state at once, for runs, tests and tools: each owner
// resets and digests its own globals; this only calls them all.
#pragma once

#include <cstdint>
#include <string>

// Sets every global of the game back to its start-up value, so the program
// can run more than once in one process.
void ResetAllGameState();
// The digest of every table, the random generator and the globals of play.
uint64_t ComputeStateHash();
// One Name=value line per watched value, the in-use counts, LayerCount and
// last the state hash (the scripted runner's --state output).
std::string StateReport();
