// The whole game's state at once, for runs, tests and tools: every global is
// declared once in its owner's state list (core/state_vars.h), and these walk
// the groups.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct StateGroup;

// Sets every global of the game back to its start-up value, so the program
// can run more than once in one process.
void ResetAllGameState();
// Every group of the game's state (each global is in exactly one).
std::span<const StateGroup* const> GameStateGroups();
// The digest of every table, the random generator and the globals of play.
uint64_t ComputeStateHash();
// One Name=value line per watched value, the in-use counts, LayerCount and
// last the state hash (the scripted runner's --state output).
std::string StateReport();
