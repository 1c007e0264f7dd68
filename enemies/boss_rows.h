// Short names for writing boss form rows; included only by the files that
// hold a stage's form rows.
#pragma once

#include <cstdint>

#include "enemies/boss.h"
#include "enemies/enemy_type_ids.h"

namespace boss_rows {
using E = BossEntryKind;
using L = BossLeaveRule;
using End = BossEnd;
using R = ResumeRule;
constexpr uint8_t CANCEL = ON_CANCEL_BOSS_LASERS, OWN = ON_CANCEL_OWN_LASERS, CONVERT = ON_CONVERT, BURST = ON_BURST;
}  // namespace boss_rows
