// Every writable global of the game belongs to exactly one state group, so the
// whole-game reset, digest and report cannot miss one.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "core/state_vars.h"
#include "playfield/player.h"
#include "shell/game_state.h"

namespace {

// Writable globals that are no state of the game, and why.
const std::map<std::string, std::string> NOT_GAME_STATE = {
    {"EngineInterface", "the engine object the game runs in"},
    {"hgeSprite::TurnTo(float)::turns", "cosines and sines of recent turns, a cache of pure functions"},
    {"LifeIconSprites", "the HUD's drawing objects: made once, drawn from the state, no part of it"},
    {"ScoreDigitSprites", "the HUD's drawing objects"},
    {"HiScoreDigitSprites", "the HUD's drawing objects"},
    {"FpsSprites", "the HUD's drawing objects"},
    {"PackRequired", "how the program was asked to start, set before the game state exists"},
    {"StartUpFailed", "how start-up went, for the program's exit status"},
    // The shots pass sorts the hittable enemies into a grid afresh each frame.
    {"CellEnemies", "per-frame scratch of the shots pass"},
    {"CellReach2", "per-frame scratch of the shots pass"},
    {"CellStart", "per-frame scratch of the shots pass"},
    {"CellX", "per-frame scratch of the shots pass"},
    {"CellY", "per-frame scratch of the shots pass"},
    {"EverywhereCount", "per-frame scratch of the shots pass"},
    {"EverywhereEnemies", "per-frame scratch of the shots pass"},
    {"HittableGathered", "per-frame scratch of the shots pass"},
    {"GatherHittable()::fill", "per-frame scratch of the shots pass"},
    {"GatherHittable()::spans", "per-frame scratch of the shots pass"},
    {"GatherHittable()::slots", "per-frame scratch of the shots pass"},
    // Hooks a tool sets for its whole run; the game never does.
    {"BehaviourStandIn", "a tool's hook"},
    {"StandIn", "a tool's hook"},
    {"FrameCounterAlways", "a tool's setting"},
    // Replays watch the game from outside: what they keep must never be in
    // its digest, or recording a game would change it.
    {"recorder", "the replay being recorded: the game's input and hashes, no part of it"},
    {"player", "the replay being played back, and how far"},
    {"viewer", "the replay viewer's own keys (pause, leaving)"},
    {"watching", "a replay watched from the records screen, and the player's settings to put back after it"},
};

// Turns objdump's spelling of a name into the one the state lists use: "(anonymous
// namespace)::GatherHittable()::fill" becomes "GatherHittable()::fill". The cut repeats because a
// name can hold the prefix more than once. Globals of one name in two unnamed namespaces come out
// as a single name.
std::string Strip(std::string name) {
    const std::string anon = "(anonymous namespace)::";
    for (size_t at; (at = name.find(anon)) != std::string::npos;) name.erase(at, anon.size());
    return name;
}

// The objects the game's library defines in writable sections, by name.
std::set<std::string> WritableGlobals() {
    // -C demangles, since the lists hold names as C++ spells them.
    const std::string cmd = std::string("objdump -t -C ") + KL_BINARY_DIR + "/libkl_game.a";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::set<std::string> names;
    // popen starts a shell, so a missing objdump gives empty output rather than a null pipe.
    // Either way the set comes back empty, and the size check in the test turns that into a
    // failure.
    if (!pipe) return names;
    char buf[1024];
    while (std::fgets(buf, sizeof buf, pipe)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        // value flags section<TAB>size name
        const size_t tab = line.find('\t');
        // The O flag marks a data object, so functions, section symbols and the headings between
        // archive members drop out here.
        if (tab == std::string::npos || line.find(" O ") == std::string::npos) continue;
        const size_t sectionAt = line.rfind(' ', tab);
        const std::string section = line.substr(sectionAt + 1, tab - sectionAt - 1);
        // Matching by prefix also takes per-variable sections such as .bss.Bombs. Sections with
        // .rel.ro hold constants that are written only while the loader relocates them, so they do
        // not count as writable.
        const bool writable = (section.rfind(".bss", 0) == 0 || section.rfind(".data", 0) == 0) &&
                              section.find(".rel.ro") == std::string::npos;
        if (!writable) continue;
        // The size ends at the first space after the tab. The rest of the line is the name, kept
        // whole because a demangled name can contain spaces.
        const size_t nameAt = line.find(' ', tab);
        if (nameAt == std::string::npos) continue;
        std::string name = line.substr(nameAt + 1);
        // rfind(x, 0) == 0 means "starts with x". Names the compiler makes for itself, such as the
        // guards of function-local statics, belong to no state list, and neither does a symbol
        // that objdump marks as hidden.
        if (name.rfind(".hidden ", 0) == 0 || name.rfind("guard variable", 0) == 0 || name.rfind("__", 0) == 0 ||
            name.rfind('.', 0) == 0 || name.rfind("DW.ref", 0) == 0)
            continue;
        names.insert(Strip(name));
    }
    pclose(pipe);
    return names;
}

// Counts how many times the groups declare each name, so that a global listed twice shows up as 2
// instead of merging into one entry.
std::map<std::string, int> DeclaredNames() {
    std::map<std::string, int> names;
    for (const StateGroup* group : GameStateGroups())
        for (int i = 0; i < group->count; ++i) ++names[group->vars[i].name];
    return names;
}

}  // namespace

TEST(StateLists, EveryWritableGlobalIsInOneGroupOrNamedAsNoState) {
    const std::set<std::string> globals = WritableGlobals();
    // Without this floor an empty symbol list would pass the first loop without checking anything.
    ASSERT_GT(globals.size(), 50u) << "objdump found too few globals in libkl_game.a";
    const std::map<std::string, int> declared = DeclaredNames();
    for (const std::string& name : globals)
        EXPECT_TRUE(declared.count(name) || NOT_GAME_STATE.count(name))
            << name << " is in no state group: add it to its owner's state list (core/state_vars.h)";
    // The other direction: a global that was removed or made constant must leave its group too, or
    // its name is reported here.
    for (const auto& [name, count] : declared) {
        EXPECT_EQ(count, 1) << name << " is declared in " << count << " groups";
        EXPECT_TRUE(globals.count(name)) << name << " is in a group but not a writable global of the game";
    }
}

TEST(StateLists, ResetPutsBackTheStartUpValuesAndTheDigestSeesEachValue) {
    ResetAllGameState();
    // Taken after a reset, so the reference does not depend on what earlier tests left in the
    // globals.
    const uint64_t atStart = ComputeStateHash();
    EXPECT_EQ(PlayerX, 320.0f);
    EXPECT_EQ(Bombs, 2);
    EXPECT_EQ(OptionSpread, 24);

    PlayerX = 100.0f;
    EXPECT_NE(ComputeStateHash(), atStart);
    // A second value is changed before the reset, and the closing digest comparison then covers
    // all the state the digest reads, not just the values checked by name.
    Bombs = 0;
    ResetAllGameState();
    EXPECT_EQ(PlayerX, 320.0f);
    EXPECT_EQ(Bombs, 2);
    EXPECT_EQ(ComputeStateHash(), atStart);
}
