// Slot tables: taking the lowest free slot from the lowestFree hint gives the
// slot a plain scan from slot 0 gives, whatever was taken, freed or cleared.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/slot_table.h"
#include "gfx/sprite.h"

namespace {

constexpr int N = 48;

struct Table {
    uint8_t free[N];
    int lowestFree;
    hgeSprite* sprite[N];
    int value[N];
};

int PlainScan(const Table& t, int limit) {
    for (int s = 0; s < limit; ++s)
        if (t.free[s] == SLOT_FREE) return s;
    return -1;
}

class SlotTable : public ::testing::Test {
protected:
    Table t{};
    void SetUp() override {
        CreateSlotSprites(t);
        FreeAllSlots(t);
    }
    void TearDown() override {
        for (hgeSprite* s : t.sprite) delete s;
    }
    // Takes every free slot, so the hint stands past the end.
    void FillAll() {
        for (int s = TakeFreeSlot(t); s >= 0; s = TakeFreeSlot(t)) UseSlot(t, s);
        ASSERT_EQ(t.lowestFree, N);
    }
    void TakeAndCheck(int limit) {
        const int expected = PlainScan(t, limit);
        ASSERT_EQ(TakeFreeSlot(t, limit), expected);
        if (expected >= 0) UseSlot(t, expected);
    }
};

TEST_F(SlotTable, TakesFromTheBottomAndRefillsTheLowestFreedSlot) {
    for (int s = 0; s < N; ++s) {
        EXPECT_EQ(TakeFreeSlot(t), s);
        UseSlot(t, s);
    }
    EXPECT_EQ(TakeFreeSlot(t), -1);
    FreeSlot(t, 30);
    FreeSlot(t, 7);
    FreeSlot(t, 19);
    EXPECT_EQ(TakeFreeSlot(t, 5), -1);  // none below the limit
    for (int s : {7, 19, 30}) {
        EXPECT_EQ(TakeFreeSlot(t), s);
        UseSlot(t, s);
    }
    EXPECT_EQ(TakeFreeSlot(t), -1);
}

TEST_F(SlotTable, ClearsFreeEverySlotAgain) {
    FillAll();
    FreeAllSlots(t);
    EXPECT_EQ(TakeFreeSlot(t), 0);
    FillAll();
    t.value[3] = 9;
    ResetSlotsKeepingSprites(t);
    EXPECT_EQ(t.value[3], 0);
    EXPECT_EQ(TakeFreeSlot(t), 0);
}

// Random takes (some below a limit, as enemies keep their last slot), frees,
// markers set in use by hand and clears, each take against the plain scan.
TEST_F(SlotTable, MatchesAPlainScanUnderRandomTakesFreesAndClears) {
    std::mt19937 rng(15);
    for (int step = 0; step < 20000; ++step) {
        const int op = static_cast<int>(rng() % 100);
        const int slot = static_cast<int>(rng() % N);
        if (op < 45) {
            TakeAndCheck(op < 10 ? N - 1 - static_cast<int>(rng() % 8) : N);
        } else if (op < 85) {
            FreeSlot(t, slot);
        } else if (op < 98) {
            UseSlot(t, slot);
        } else if (op < 99) {
            FreeAllSlots(t);
        } else {
            ResetSlotsKeepingSprites(t);
        }
        if (HasFatalFailure()) return;
    }
}

// The walk over the slots in use visits what a slot-by-slot scan visits,
// while each visit takes and frees slots before and after it; the table's
// size is not a multiple of the eight markers read at once.
TEST(SlotWalk, VisitsWhatAPlainScanVisitsWhileVisitsTakeAndFreeSlots) {
    struct Markers {
        uint8_t free[45];
    };
    std::mt19937 rng(4);
    for (int round = 0; round < 300; ++round) {
        Markers start{};
        const unsigned inUsePercent = rng() % 101;
        for (uint8_t& m : start.free) m = rng() % 100 < inUsePercent ? 0 : SLOT_FREE;
        const unsigned seed = static_cast<unsigned>(rng());

        auto visitOrder = [&](auto walk) {
            Markers t = start;
            std::mt19937 actions(seed);
            std::vector<int> visited;
            walk(t, [&](int slot) {
                visited.push_back(slot);
                for (int k = static_cast<int>(actions() % 3); k > 0; --k)
                    t.free[actions() % 45] = actions() % 2 ? SLOT_FREE : 0;
            });
            return visited;
        };
        const std::vector<int> plain = visitOrder([](Markers& t, auto&& visit) {
            for (int slot = 0; slot < 45; ++slot)
                if (t.free[slot] != SLOT_FREE) visit(slot);
        });
        const std::vector<int> walked = visitOrder([](Markers& t, auto&& visit) { ForEachSlotInUse(t, visit); });
        ASSERT_EQ(walked, plain) << "round " << round;
    }
}

}  // namespace

// A table with a depth field: each slot's entry follows its sprite's depth
// from creation (made up front or when the slot is first taken), through
// SetZ of all corners or the first, and across a reset.
struct DepthTable {
    uint8_t free[N];
    int lowestFree;
    hgeSprite* sprite[N];
    float depth[N];
};

TEST(SlotTableDepths, FollowTheirSprites) {
    static DepthTable t{};
    FreeAllSlots(t);
    CreateSlotSprites(t);
    EXPECT_FLOAT_EQ(t.depth[N - 1], t.sprite[N - 1]->GetZ());
    const int s = TakeFreeSlot(t);
    UseSlot(t, s);
    t.sprite[s]->SetZ(0.85f);
    EXPECT_EQ(t.depth[s], 0.85f);
    t.sprite[s]->SetZ(0.3f, 2);  // not the corner depth is read from
    EXPECT_EQ(t.depth[s], 0.85f);
    t.sprite[s]->SetZ(0.21f, 0);
    EXPECT_EQ(t.depth[s], 0.21f);
    ResetSlotsKeepingSprites(t);
    EXPECT_EQ(t.depth[s], 0.21f);
    t.sprite[s]->SetZ(0.6f);
    EXPECT_EQ(t.depth[s], 0.6f);
    ReleaseSlotSprites(t);

    static DepthTable lazy{};
    FreeAllSlots(lazy);
    const int first = TakeFreeSlot(lazy);  // no sprites made beforehand
    lazy.sprite[first]->SetZ(0.7f);
    EXPECT_EQ(lazy.depth[first], 0.7f);
    ReleaseSlotSprites(lazy);
}
